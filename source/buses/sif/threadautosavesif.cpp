/*
 * Feeds a view's SIF frames to the shared auto-save writer. The view's lists are filtered by
 * device and channel, packed into one block and queued as raw records; the writer made by the
 * format's factory turns them into text. A change of device or texts installs a new format, while
 * a mere channel change goes on in the current one.
 */
#include "threadautosavesif.h"

#include "sifformatter.h"
#include "siftracefiles.h"

#include <QVector>

#include <atomic>

ThreadAutoSaveSif::ThreadAutoSaveSif(DEV_STATE DevState, uint8_t Channel, AUTO_SAVE_SETTING AutoSaveSetting,
                                     std::shared_ptr<const SifFormatter> formatter, QObject *parent)
    : ThreadAutoSave(AutoSaveSetting, saveFormat(DevState, formatter), parent)
    , m_dev(DevState)
    , m_channel(Channel)
    , m_formatter(std::move(formatter))
{
}

std::shared_ptr<const AutoSaveFormat> ThreadAutoSaveSif::saveFormat(const DEV_STATE &device,
                                                                    std::shared_ptr<const SifFormatter> formatter)
{
    auto f = std::make_shared<AutoSaveFormat>();
    f->recordSize = int(sizeof(SIF_MSG));
    // Another formatter writes other texts: a new one starts a new file.
    static std::atomic_int serial{0};
    f->key = QStringLiteral("%1|SIF|%2").arg(device.ModelName).arg(serial.fetch_add(1));
    // The lambda holds its own reference, so the formatter lives as long as the format that may
    // still create writers. Other file types get no writer.
    f->createWriter = [formatter](TraceFormat type) -> std::unique_ptr<TraceWriter> {
        if (type == TraceFormat::Csv || type == TraceFormat::Txt)
            return std::make_unique<SifAutoSaveWriter>(formatter);
        return nullptr;
    };
    return f;
}

void ThreadAutoSaveSif::setDevChannel(DEV_STATE DevState, uint8_t Channel, std::shared_ptr<const SifFormatter> formatter)
{
    // Must be compared before m_dev is overwritten below.
    const bool sameDevice = DevState.DevHandle == m_dev.DevHandle && DevState.ModelName == m_dev.ModelName;
    const bool sameText = m_formatter && formatter && sameDevice && formatter->sameTexts(*m_formatter);
    m_dev = DevState;
    m_channel = Channel;
    // The filter has already moved to the new channel here; without a formatter, or with equal
    // texts, the running format stays.
    if (!formatter || sameText)
        return;
    m_formatter = formatter;
    setFormat(saveFormat(m_dev, formatter));
}

void ThreadAutoSaveSif::on_gotNewData(int DevHandle, char Ch, QList<SIF_MSG> SifMsgList)
{
    if (DevHandle != m_dev.DevHandle || (m_channel != ALL_CHANNELS && quint8(Ch) != m_channel))
        return;
    // QList of a 28-byte record stores pointers; copy into one block.
    QVector<SIF_MSG> block;
    block.reserve(SifMsgList.size());
    for (const SIF_MSG &m : SifMsgList)
        block.append(m);
    appendRecords(reinterpret_cast<const char *>(block.constData()), block.size());
}
