/*
 * Connects the trace table to its record file. The model stores no records: it adds the row offset
 * to a table row and asks its SifFileData for the cells, the colour class or the message. Settings
 * are copied at construction and give the row colours and the place of the data column.
 */
#include "sifusermodel.h"

#include "logfile.h"
#include "siffiledata.h"
#include "sifrecord.h"
#include "tracedisplaysetting.h"

#include <QCoreApplication>
#include <QDebug>

#include <cstring>

// The headers are read from m_fileData, so that member must stay declared before m_headers;
// members are initialised in declaration order.
SifUserModel::SifUserModel(const QString &fileName, const DEV_STATE &devState, const SIF_DISPLAY_SETTING &setting)
    : m_setting(setting)
    , m_fileName(fileName)
    , m_fileData(new SifFileData(fileName, devState, setting))
    , m_headers(m_fileData->getHeaderList())
{
    using TraceDisplaySetting::colorAt;
    setRowColors(RecordRowKind::Received, colorAt(m_setting.GetMsgColorIndex), colorAt(m_setting.GetMsgBackColorIndex));
    setRowColors(RecordRowKind::Sent, colorAt(m_setting.SendMsgColorIndex), colorAt(m_setting.SendMsgBackColorIndex));
    setRowColors(RecordRowKind::Error, colorAt(m_setting.ErrorMsgColorIndex), colorAt(m_setting.ErrorMsgBackColorIndex));
    qCDebug(logData) << "View records kept in" << fileName;
}

SifUserModel::~SifUserModel()
{
    m_fileData->closeDataFile();
}

QString SifUserModel::cellText(qulonglong record, int column) const
{
    return m_fileData->getData(qint64(record), column).toString();
}

RecordRowKind SifUserModel::rowKind(qulonglong record) const
{
    return m_fileData->kindOf(record);
}

qint64 SifUserModel::getMsgNum() const
{
    return m_fileData->getMsgNum();
}

qulonglong SifUserModel::recordCount() const
{
    return m_fileData->recordCount();
}

QStringList SifUserModel::getRowData(qint64 index)
{
    return m_fileData->getRowData(index);
}

// With a row offset of 1000, table row 5 is record 1005. The sum is 64-bit, as offsets can exceed
// the int range of table rows.
QStringList SifUserModel::getShowRowData(qint64 row)
{
    return m_fileData->getRowData(qint64(rowOffset()) + row);
}

bool SifUserModel::getShownMsg(int row, SIF_MSG *out)
{
    return m_fileData->getMsg(qint64(rowOffset()) + row, out);
}

QStringList SifUserModel::convertMsgToStrList(const SIF_MSG &msg, uint showMask) const
{
    return m_fileData->convertMsgToStrList(msg, showMask);
}

std::shared_ptr<const SifFormatter> SifUserModel::formatterSnapshot() const
{
    return m_fileData->snapshot();
}

void SifUserModel::resetTimeBase()
{
    m_fileData->resetTimeBase();
}

// The index depends on the mask, since hidden columns shift the ones after them.
int SifUserModel::dataColumn() const
{
    return SifFormatter::columnIndex(m_setting.ShowMask, SifFormatter::ColData);
}

QStringList SifUserModel::sampleRow() const
{
    // A full frame of a day's time with a check error, received on SIF8.
    SIF_MSG m;
    // Clears the fields not set below, so the sample text is the same each time.
    std::memset(&m, 0, sizeof m);
    m.DataLen = 19;
    std::memset(m.Data, 0xCC, sizeof m.Data);
    // 86399999 ms is one less than 24 * 3600000, thus 23:59:59.999.
    SifRecord::setTimeStamp(m, 86399999);
    m.Flags = 0x74;
    QStringList row = m_fileData->formatter().convertMsgToStrList(m, m_setting.ShowMask, RecordTimeBases());
    // The formatter returns the record's cells alone; the row number goes in front, here with
    // eight digits.
    row.prepend(QStringLiteral("10000000"));
    return row;
}
