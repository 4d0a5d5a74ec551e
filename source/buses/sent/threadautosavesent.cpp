/*
 * Feeds accepted SENT frames to the shared auto-save loop. saveFormat() packs the record size, a
 * key and a writer factory around a formatter snapshot; on_gotNewData() checks device and channel
 * and appends the frames as raw records. setDevChannel() retargets the run and hands over a new
 * format only when the texts would differ.
 */
#include "threadautosavesent.h"

#include "sentformatter.h"

#include <QVector>

#include <atomic>

const char kSentDisplayListTitle[] = "PODLSENT Display List File v1.0";

// The base is constructed before the members, so saveFormat() copies the formatter pointer before
// it is moved into m_formatter.
ThreadAutoSaveSENT::ThreadAutoSaveSENT(DEV_STATE DevState, uint8_t Ch, AUTO_SAVE_SETTING Setting,
                                       std::shared_ptr<const SentFormatter> formatter, QObject *parent)
    : ThreadAutoSave(Setting, saveFormat(DevState, formatter), parent)
    , m_dev(DevState)
    , m_channel(Ch)
    , m_formatter(std::move(formatter))
{
}

std::shared_ptr<const AutoSaveFormat> ThreadAutoSaveSENT::saveFormat(const DEV_STATE &device,
                                                                     std::shared_ptr<const SentFormatter> formatter)
{
    auto f = std::make_shared<AutoSaveFormat>();
    f->recordSize = int(sizeof(SENT_MSG));
    // Every formatter makes texts of its own: a new one that formats alike
    // is not handed over (setDevChannel), so each key is unique.
    static std::atomic_int serial{0};
    f->key = QStringLiteral("SENT|%1|%2").arg(device.ModelName).arg(serial.fetch_add(1));
    // The factory holds its own reference to the formatter, so writers can still be made after the
    // view has dropped it. Formats other than CSV and text get no writer.
    f->createWriter = [formatter](TraceFormat type) -> std::unique_ptr<TraceWriter> {
        if (type != TraceFormat::Csv && type != TraceFormat::Txt)
            return nullptr;
        return std::make_unique<DisplayListWriter>(formatter, QString::fromLatin1(kSentDisplayListTitle), false, true,
                                                   0);
    };
    return f;
}

void ThreadAutoSaveSENT::setDevChannel(DEV_STATE DevState, uint8_t Ch, std::shared_ptr<const SentFormatter> formatter)
{
    // Compared before m_dev is overwritten below; afterwards the device would always look the
    // same.
    const bool sameDevice = DevState.DevHandle == m_dev.DevHandle && DevState.ModelName == m_dev.ModelName;
    const bool sameText = m_formatter && formatter && sameDevice && formatter->sameTexts(*m_formatter);
    m_dev = DevState;
    m_channel = Ch;
    // The device and channel change in any case; without a formatter, or with one that formats
    // alike, the current format stays in use.
    if (!formatter || sameText)
        return;
    m_formatter = formatter;
    setFormat(saveFormat(m_dev, formatter));
}

void ThreadAutoSaveSENT::on_gotNewData(int DevHandle, uint8_t Ch, QList<SENT_MSG> SentMsgList)
{
    if (DevHandle != m_dev.DevHandle || (m_channel != ALL_CHANNELS && Ch != m_channel))
        return;
    // QList of a 20-byte record stores pointers; copy into one block.
    QVector<SENT_MSG> block;
    block.reserve(SentMsgList.size());
    for (const SENT_MSG &m : SentMsgList)
        block.append(m);
    // The second argument counts records, not bytes.
    appendRecords(reinterpret_cast<const char *>(block.constData()), block.size());
}
