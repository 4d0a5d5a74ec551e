#include "threadautosavemelibu.h"

#include "melibutracefiles.h"

#include <QVector>

ThreadAutoSaveMeLiBu::ThreadAutoSaveMeLiBu(DEV_STATE DevState, uint8_t Ch, AUTO_SAVE_SETTING Setting,
                                     std::shared_ptr<const MelibuFormatter> formatter, QObject *parent)
    : ThreadAutoSave(Setting, saveFormat(DevState, formatter), parent)
    , m_dev(DevState)
    , m_channel(Ch)
    , m_formatter(std::move(formatter))
{
}

std::shared_ptr<const AutoSaveFormat> ThreadAutoSaveMeLiBu::saveFormat(const DEV_STATE &device,
                                                                    std::shared_ptr<const MelibuFormatter> formatter)
{
    const QString model = device.ModelName;
    return AutoSaveFormat::make(formatter, model, QString::fromLatin1(MelibuTraceFiles::kAutoSaveTitle), true,
                                [formatter, model](TraceFormat type) {
                                    return MelibuTraceFiles::createWriter(type, formatter, model);
                                });
}

void ThreadAutoSaveMeLiBu::setDevChannel(DEV_STATE DevState, uint8_t Ch, std::shared_ptr<const MelibuFormatter> formatter)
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

void ThreadAutoSaveMeLiBu::on_gotNewData(int DevHandle, char Ch, QList<MELIBU2_MSG> MsgList)
{
    if (DevHandle != m_dev.DevHandle || (m_channel != ALL_CHANNELS && quint8(Ch) != m_channel))
        return;
    QVector<MELIBU2_MSG> block;
    block.reserve(MsgList.size());
    for (const MELIBU2_MSG &m : MsgList)
        block.append(m);
    appendRecords(reinterpret_cast<const char *>(block.constData()), block.size());
}
