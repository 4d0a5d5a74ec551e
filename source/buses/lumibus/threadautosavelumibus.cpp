/*
 * Feeds accepted LUMIBUS records to the shared auto-save writer. The slot filters batches by
 * device and channel and passes them on as one block, while setDevChannel() changes the target and
 * replaces the format only when the output would differ.
 */
#include "threadautosavelumibus.h"

#include "lumibustracefiles.h"

#include <QVector>

// The base is initialised before the members, so saveFormat() takes its copy of the pointer before
// the move into m_formatter empties it.
ThreadAutoSaveLUMIBUS::ThreadAutoSaveLUMIBUS(DEV_STATE DevState, uint8_t Ch, AUTO_SAVE_SETTING Setting,
                                     std::shared_ptr<const LumibusFormatter> formatter, QObject *parent)
    : ThreadAutoSave(Setting, saveFormat(DevState, formatter), parent)
    , m_dev(DevState)
    , m_channel(Ch)
    , m_formatter(std::move(formatter))
{
}

std::shared_ptr<const AutoSaveFormat> ThreadAutoSaveLUMIBUS::saveFormat(const DEV_STATE &device,
                                                                    std::shared_ptr<const LumibusFormatter> formatter)
{
    const QString model = device.ModelName;
    // The writer factory captures the formatter and model name by value, which keeps the formatter
    // alive as long as the format exists.
    return AutoSaveFormat::make(formatter, model, QString::fromLatin1(LumibusTraceFiles::kAutoSaveTitle), true,
                                [formatter, model](TraceFormat type) {
                                    return LumibusTraceFiles::createWriter(type, formatter, model);
                                });
}

void ThreadAutoSaveLUMIBUS::setDevChannel(DEV_STATE DevState, uint8_t Ch, std::shared_ptr<const LumibusFormatter> formatter)
{
    // Compared before m_dev is overwritten, otherwise the device would match itself.
    const bool same = m_formatter && formatter && DevState.DevHandle == m_dev.DevHandle
                      && DevState.ModelName == m_dev.ModelName && formatter->sameTexts(*m_formatter);
    m_dev = DevState;
    m_channel = Ch;
    // A null formatter still changes the device and channel but leaves the current format in
    // place.
    if (!formatter || same)
        return;
    m_formatter = formatter;
    setFormat(saveFormat(m_dev, formatter));
}

void ThreadAutoSaveLUMIBUS::on_gotNewData(int DevHandle, char Ch, QList<LUMIBUS_MSG> MsgList)
{
    // The cast matters where char is signed: channel 200 arrives as -56 and would not equal
    // m_channel without it.
    if (DevHandle != m_dev.DevHandle || (m_channel != ALL_CHANNELS && quint8(Ch) != m_channel))
        return;
    // The records are copied into a vector because appendRecords() gets a plain pointer and a
    // count, so they must lie next to each other.
    QVector<LUMIBUS_MSG> block;
    block.reserve(MsgList.size());
    for (const LUMIBUS_MSG &m : MsgList)
        block.append(m);
    appendRecords(reinterpret_cast<const char *>(block.constData()), block.size());
}
