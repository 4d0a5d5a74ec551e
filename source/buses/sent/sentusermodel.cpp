/*
 * Serves a SENT record file to a table: requests for rows and cells go to one SentFileData, which
 * the model owns. Calls that take a record number pass straight through, while those that take a
 * table row first add the window's rowOffset(). The checked copy of the display settings decides
 * the row colours, the columns shown and the sample texts.
 */
#include "sentusermodel.h"

#include "logfile.h"
#include "sentdecode.h"
#include "sentfiledata.h"
#include "tracedisplaysetting.h"

#include <QCoreApplication>
#include <QDebug>

#include <cstring>

// The file data is built from m_setting, not from the raw argument, so it works with checked
// settings. This relies on m_setting being declared before m_fileData.
SentUserModel::SentUserModel(const QString &dataFileName, const DEV_STATE &devState,
                             const SENT_DISPLAY_SETTING &setting, QObject *parent)
    : RecordTableModel(parent)
    , m_setting(checkedSENTDisplaySetting(setting))
    , m_fileName(dataFileName)
    , m_fileData(new SentFileData(dataFileName, devState, m_setting))
{
    using TraceDisplaySetting::colorAt;
    setRowColors(RecordRowKind::Received, colorAt(m_setting.GetMsgColorIndex), colorAt(m_setting.GetMsgBackColorIndex));
    setRowColors(RecordRowKind::Sent, colorAt(m_setting.SendMsgColorIndex), colorAt(m_setting.SendMsgBackColorIndex));
    setRowColors(RecordRowKind::Error, colorAt(m_setting.ErrorMsgColorIndex), colorAt(m_setting.ErrorMsgBackColorIndex));
    qCDebug(logData) << "View records kept in" << dataFileName;
}

SentUserModel::~SentUserModel()
{
    m_fileData->closeDataFile();
}

QStringList SentUserModel::columnTitles() const
{
    return m_fileData->getHeaderList();
}

QString SentUserModel::cellText(qulonglong record, int column) const
{
    return m_fileData->getData(qint64(record), column).toString();
}

RecordRowKind SentUserModel::rowKind(qulonglong record) const
{
    return m_fileData->rowKindOf(qint64(record));
}

qint64 SentUserModel::getMsgNum() const
{
    return m_fileData->getMsgNum();
}

qulonglong SentUserModel::recordCount() const
{
    return qulonglong(m_fileData->getMsgNum());
}

int SentUserModel::getColumnCount() const
{
    return m_fileData->getColumnCount();
}

QStringList SentUserModel::getHeaderList() const
{
    return m_fileData->getHeaderList();
}

QStringList SentUserModel::getRowData(qint64 record)
{
    return m_fileData->getRowData(record);
}

QStringList SentUserModel::getShowRowData(int row)
{
    // The sum is made in 64 bits: with a row offset of 5000, table row 3 is record 5003.
    return m_fileData->getRowData(qint64(rowOffset()) + row);
}

bool SentUserModel::readMsg(int row, SENT_MSG *out)
{
    return m_fileData->readMsg(qint64(rowOffset()) + row, out);
}

QStringList SentUserModel::convertMsgToStrList(const SENT_MSG &msg, uint mask) const
{
    return m_fileData->convertMsgToStrList(msg, mask);
}

void SentUserModel::clearTimeBase()
{
    m_fileData->clearTimeBase();
}

void SentUserModel::closeDataFile()
{
    m_fileData->closeDataFile();
}

std::shared_ptr<const SentFormatter> SentUserModel::formatterSnapshot() const
{
    return m_fileData->snapshot();
}

int SentUserModel::dataColumn() const
{
    // The position among the columns shown, so it moves with ShowMask; a hidden column gives a
    // negative value.
    return SentFormatter::columnIndex(m_setting.ShowMask, SentFormatter::ColData);
}

QList<QStringList> SentUserModel::columnWords() const
{
    // Every frame type, both directions, the event.
    // The formatter's texts, as it translates them.
    const auto shown = [](const char *text) { return QCoreApplication::translate("QObject", text); };
    QList<QStringList> words;
    // Stores the texts at the column's shown position and skips hidden columns. Columns without
    // fixed words get empty lists, so list positions keep matching table columns.
    const auto put = [&](int column, const QStringList &texts) {
        const int at = SentFormatter::columnIndex(m_setting.ShowMask, column);
        if (at < 0)
            return;
        while (words.size() <= at)
            words << QStringList();
        words[at] = texts;
    };
    put(SentFormatter::ColType, {shown("错误帧"), shown("快速通道帧"), shown("简短串行帧"), shown("增强串行帧")});
    put(SentFormatter::ColDirection, {shown("发送"), shown("接收")});
    put(SentFormatter::ColEvent, {shown("校验错误")});
    return words;
}

QStringList SentUserModel::sampleRow() const
{
    // A full fast frame of an F3 format on the last channel with a CRC error,
    // a day's worth of time, for the first column widths.
    SENT_MSG m;
    std::memset(&m, 0, sizeof m);
    // The three parts add up to 0x79; the 7 sits in bits 4..6, where the channel is kept.
    m.MsgType = quint8(0x01 | 0x08 | (7 << 4));
    m.Nibbles = 0x8F;
    for (int i = 0; i < 8; ++i)
        m.Data[i] = 0x0F;
    m.CRC = 0x8F;
    m.TrigTotalTime = 65535;
    m.TrigLowTime = 65535;
    // One microsecond short of 24 hours: 23:59:59.999999.
    SentRecord::setTimeUs(m, 86399999999ull);
    // Fresh time bases are passed, so the sample leaves those of the view alone.
    QStringList row = m_fileData->formatter().convertMsgToStrList(m, m_setting.ShowMask, RecordTimeBases());
    // The formatted row still lacks the running number, so every cell sits one place before its
    // table column. A hidden type column gives a negative index and is skipped below.
    const int type = SentFormatter::columnIndex(m_setting.ShowMask, SentFormatter::ColType) - 1;
    if (type >= 0 && type < row.size())
        row[type] = QCoreApplication::translate("QObject", "增强串行帧");
    // Added last, because the index above counts without it.
    row.prepend(QStringLiteral("10000000"));
    return row;
}
