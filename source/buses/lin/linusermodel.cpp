/*
 * Presents recorded LIN frames as table rows while a LINFileData object holds the records and does
 * the reading and formatting. Two numberings meet here: record indices address the whole
 * recording, and shown rows become record indices by adding rowOffset(). Column positions depend
 * on ShowMask, so code that needs a certain column asks LINFormatter::columnIndex for it. The
 * header texts are fetched once, during construction.
 */
#include "linusermodel.h"

#include "linfiledata.h"
#include "linrecord.h"
#include "logfile.h"
#include "tracedisplaysetting.h"

#include <QCoreApplication>
#include <QDebug>

#include <cstring>

// m_headers is filled through m_fileData, so the class has to declare m_fileData first; members
// are initialised in declaration order, whatever the order written here.
LINUserModel::LINUserModel(const QString &fileName, const DEV_STATE &devState, const LIN_DISPLAY_SETTING &setting)
    : m_setting(setting)
    , m_fileName(fileName)
    , m_devState(devState)
    , m_fileData(new LINFileData(fileName, devState, setting))
    , m_headers(m_fileData->getHeaderList())
{
    using TraceDisplaySetting::colorAt;
    setRowColors(RecordRowKind::Received, colorAt(m_setting.GetMsgColorIndex), colorAt(m_setting.GetMsgBackColorIndex));
    setRowColors(RecordRowKind::Sent, colorAt(m_setting.SendMsgColorIndex), colorAt(m_setting.SendMsgBackColorIndex));
    setRowColors(RecordRowKind::Error, colorAt(m_setting.ErrorMsgColorIndex), colorAt(m_setting.ErrorMsgBackColorIndex));
    qCDebug(logData) << "View records kept in" << fileName;
}

LINUserModel::~LINUserModel()
{
    m_fileData->closeDataFile();
}

QString LINUserModel::cellText(qulonglong record, int column) const
{
    return m_fileData->getCellData(qint64(record), column).toString();
}

RecordRowKind LINUserModel::rowKind(qulonglong record) const
{
    // One cached read answers the error and the sent question.
    return m_fileData->rowKindOf(qint64(record));
}

qint64 LINUserModel::getMsgNum() const
{
    return m_fileData->getMsgNum();
}

qulonglong LINUserModel::recordCount() const
{
    return qulonglong(m_fileData->getMsgNum());
}

int LINUserModel::getColumnCount() const
{
    return m_headers.size();
}

QStringList LINUserModel::getHeaderList() const
{
    return m_headers;
}

QStringList LINUserModel::getRowData(qint64 index)
{
    return m_fileData->getRowData(index);
}

QStringList LINUserModel::getShownRowData(qint64 row)
{
    // With an offset of 1000000, shown row 5 reads record 1000005. The sum is made in 64 bits, so
    // large recordings do not overflow an int. getRowData takes the record index directly.
    return m_fileData->getRowData(qint64(rowOffset()) + row);
}

bool LINUserModel::getShownMsg(int row, LIN_EX_MSG *out)
{
    return m_fileData->getMsg(qint64(rowOffset()) + row, out);
}

QStringList LINUserModel::getAscRowData(qint64 index)
{
    return m_fileData->getAscRowData(index);
}

QStringList LINUserModel::convertMsgToStrList(const LIN_EX_MSG &msg, uint showMask) const
{
    return m_fileData->convertMsgToStrList(msg, showMask);
}

QStringList LINUserModel::convertMsgToAscStrList(const LIN_EX_MSG &msg) const
{
    return m_fileData->convertMsgToAscStrList(msg);
}

void LINUserModel::resetTimeBase()
{
    m_fileData->resetTimeBase();
}

std::shared_ptr<const LINFormatter> LINUserModel::formatterSnapshot() const
{
    return m_fileData->snapshot();
}

int LINUserModel::dataColumn() const
{
    // The position moves with the columns the mask hides, so ColData itself cannot serve as a
    // table column.
    return LINFormatter::columnIndex(m_setting.ShowMask, LINFormatter::ColData);
}

QList<QStringList> LINUserModel::columnWords() const
{
    const LINFormatter &format = m_fileData->formatter();
    QList<QStringList> words;
    const auto put = [&](int column, const QStringList &texts) {
        const int at = LINFormatter::columnIndex(m_setting.ShowMask, column);
        // A negative position means the column is hidden, and its words are dropped.
        if (at < 0)
            return;
        // Pads with empty lists so that a list's index equals its table column; if the first words
        // belong to column 3, entries 0 to 2 stay empty.
        while (words.size() <= at)
            words << QStringList();
        words[at] = texts;
    };
    put(LINFormatter::ColDataType, format.dataTypeWords());
    put(LINFormatter::ColCheckType, format.checkTypeWords());
    put(LINFormatter::ColEvent, format.eventWords());
    return words;
}

QStringList LINUserModel::sampleRow() const
{
    // A full diagnostic frame on the last channel with a checksum error, a
    // time of a day's length.
    LIN_EX_MSG m;
    std::memset(&m, 0, sizeof m);
    m.MsgType = 9;
    m.CheckType = 1;
    m.DataLen = 8;
    m.PID = LinRecord::pidOf(0x3C);
    std::memset(m.Data, 0xCC, sizeof m.Data);
    m.Check = 0;
    // This is 23:59:59.999 in milliseconds; it fits in 32 bits, so TimestampHigh becomes 0.
    const quint64 t = 86399999;
    m.Timestamp = quint32(t);
    m.TimestampHigh = quint8(t >> 32);
    // Gives 0x47: kind 4 in the upper bits, channel index 7 in the low nibble.
    m.ChannelKind = quint8((4 << 4) | 7);
    QStringList row = m_fileData->formatter().convertMsgToStrList(m, m_setting.ShowMask, RecordTimeBases());
    // The widest texts of the columns that vary most.
    const int type = LINFormatter::columnIndex(m_setting.ShowMask, LINFormatter::ColDataType) - 1;
    if (type >= 0 && type < row.size())
        row[type] = QCoreApplication::translate("LINFileData", "同步间隔");
    const int event = LINFormatter::columnIndex(m_setting.ShowMask, LINFormatter::ColEvent) - 1;
    if (event >= 0 && event < row.size())
        row[event] = QCoreApplication::translate("LINFileData", "帧类型错误");
    // The row number goes in last, because the replacements above index the row without it;
    // afterwards the entries line up with the table columns.
    row.prepend(QStringLiteral("10000000"));
    return row;
}
