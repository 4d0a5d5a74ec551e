#include "threadautosaveucan.h"

#include "ucantracefiles.h"

#include <QVector>

ThreadAutoSaveUCAN::ThreadAutoSaveUCAN(DEV_STATE DevState, uint8_t Ch, AUTO_SAVE_SETTING Setting,
                                       std::shared_ptr<const UcanFormatter> formatter, QObject *parent)
    : ThreadAutoSave(Setting, saveFormat(DevState, formatter), parent)
    , m_dev(DevState)
    , m_channel(Ch)
    , m_formatter(std::move(formatter))
{
}

std::shared_ptr<const AutoSaveFormat> ThreadAutoSaveUCAN::saveFormat(const DEV_STATE &device,
                                                                     std::shared_ptr<const UcanFormatter> formatter)
{
    const QString model = device.ModelName;
    return AutoSaveFormat::make(formatter, model, QString::fromLatin1(UcanTraceFiles::kAutoSaveTitle), true,
                                [formatter, model](TraceFormat type) {
                                    // The shared name rule knows no ".ucandat": the one
                                    // further type the options dialog offers.
                                    if (type == TraceFormat::None)
                                        type = TraceFormat::Raw;
                                    return UcanTraceFiles::createWriter(type, formatter, model);
                                });
}

void ThreadAutoSaveUCAN::setDevChannel(DEV_STATE DevState, uint8_t Ch, std::shared_ptr<const UcanFormatter> formatter)
{
    const bool same = m_formatter && formatter && DevState.DevHandle == m_dev.DevHandle
                      && DevState.ModelName == m_dev.ModelName && formatter->sameTexts(*m_formatter);
    m_dev = DevState;
    m_channel = Ch;
    if (!formatter || same)
        return;
    m_formatter = formatter;
    setFormat(saveFormat(m_dev, formatter));
}

void ThreadAutoSaveUCAN::on_gotNewData(int DevHandle, char Ch, QList<UCAN_RAW_MSG> MsgList)
{
    if (DevHandle != m_dev.DevHandle || (m_channel != ALL_CHANNELS && quint8(Ch) != m_channel))
        return;
    QVector<UCAN_RAW_MSG> block;
    block.reserve(MsgList.size());
    for (const UCAN_RAW_MSG &m : MsgList)
        block.append(m);
    appendRecords(reinterpret_cast<const char *>(block.constData()), block.size());
}
