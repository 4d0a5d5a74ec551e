#include "threadautosaveelins.h"

#include "elinstracefiles.h"

#include <QVector>

ThreadAutoSaveELINS::ThreadAutoSaveELINS(DEV_STATE DevState, uint8_t Ch, AUTO_SAVE_SETTING Setting,
                                     std::shared_ptr<const ElinsFormatter> formatter, QObject *parent)
    : ThreadAutoSave(Setting, saveFormat(DevState, formatter), parent)
    , m_dev(DevState)
    , m_channel(Ch)
    , m_formatter(std::move(formatter))
{
}

std::shared_ptr<const AutoSaveFormat> ThreadAutoSaveELINS::saveFormat(const DEV_STATE &device,
                                                                    std::shared_ptr<const ElinsFormatter> formatter)
{
    const QString model = device.ModelName;
    return AutoSaveFormat::make(formatter, model, QString::fromLatin1(ElinsTraceFiles::kAutoSaveTitle), true,
                                [formatter, model](TraceFormat type) {
                                    return ElinsTraceFiles::createWriter(type, formatter, model);
                                });
}

void ThreadAutoSaveELINS::setDevChannel(DEV_STATE DevState, uint8_t Ch, std::shared_ptr<const ElinsFormatter> formatter)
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

void ThreadAutoSaveELINS::on_gotNewData(int DevHandle, char Ch, QList<ELINS_MSG> MsgList)
{
    if (DevHandle != m_dev.DevHandle || (m_channel != ALL_CHANNELS && quint8(Ch) != m_channel))
        return;
    QVector<ELINS_MSG> block;
    block.reserve(MsgList.size());
    for (const ELINS_MSG &m : MsgList)
        block.append(m);
    appendRecords(reinterpret_cast<const char *>(block.constData()), block.size());
}
