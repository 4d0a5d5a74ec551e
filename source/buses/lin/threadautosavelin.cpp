#include "threadautosavelin.h"

#include "linformatter.h"
#include "lintracewriters.h"

ThreadAutoSaveLIN::ThreadAutoSaveLIN(DEV_STATE DevState, uint8_t LINIndex, AUTO_SAVE_SETTING AutoSaveSetting,
                                     std::shared_ptr<const LINFormatter> formatter, QObject *parent)
    : ThreadAutoSave(AutoSaveSetting,
                     saveFormat(DevState, formatter, AutoSaveFormat::isTextType(AutoSaveSetting.FileTypeStr)), parent)
    , m_dev(DevState)
    , m_channel(LINIndex)
    , m_textRows(AutoSaveFormat::isTextType(AutoSaveSetting.FileTypeStr))
    , m_formatter(std::move(formatter))
{
}

std::shared_ptr<const AutoSaveFormat> ThreadAutoSaveLIN::saveFormat(const DEV_STATE &device,
                                                                    std::shared_ptr<const LINFormatter> formatter,
                                                                    bool textRows)
{
    const QString model = device.ModelName;
    return AutoSaveFormat::make(formatter, model, QString::fromLatin1(kLinDisplayListTitle), textRows,
                                [formatter, model](TraceFormat type) {
                                    return createLinTraceWriter(type, formatter, model);
                                });
}

void ThreadAutoSaveLIN::setDevChannel(DEV_STATE DevState, uint8_t LINIndex,
                                      std::shared_ptr<const LINFormatter> formatter)
{
    const bool sameDevice = DevState.DevHandle == m_dev.DevHandle && DevState.ModelName == m_dev.ModelName;
    const bool sameText =
        m_formatter && formatter && sameDevice && (!m_textRows || formatter->sameTexts(*m_formatter));
    m_dev = DevState;
    m_channel = LINIndex;
    if (!formatter || sameText)
        return;
    m_formatter = formatter;
    setFormat(saveFormat(m_dev, formatter, m_textRows));
}

void ThreadAutoSaveLIN::on_gotNewData(int DevHandle, uint8_t LINIndex, QList<LIN_EX_MSG> MsgList)
{
    if (DevHandle != m_dev.DevHandle || (m_channel != ALL_CHANNELS && LINIndex != m_channel))
        return;
    // QList<LIN_EX_MSG> of a 20-byte POD stores pointers; copy into one block.
    QVector<LIN_EX_MSG> block;
    block.reserve(MsgList.size());
    for (const LIN_EX_MSG &m : MsgList)
        block.append(m);
    appendRecords(reinterpret_cast<const char *>(block.constData()), block.size());
}
