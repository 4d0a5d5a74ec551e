/*
 * Answers a CAN trace table's questions about texts, titles and row colours by forwarding them to
 * one CFileData, created with the model and destroyed with it. Titles and colours are fixed in the
 * constructor from the copied settings, while cells are read from the file data on demand.
 * cellText(), rowKind() and getRowData() take absolute record numbers; getShowRowData() takes a
 * row of the visible window instead.
 */
#include "usermodel.h"

#include "cfiledata.h"
#include "devstate.h"
#include "logfile.h"
#include "tracedisplaysetting.h"

#include <QColor>
#include <QDebug>

#include <cstring>

// Members are initialised in the order the class declares them, and m_headers is read through
// m_fileData, so m_fileData must stay declared before m_headers.
UserModel::UserModel(const QString &fileName, const DEV_STATE &DevState, const CAN_DISPLAY_SETTING &DisplaySetting)
    : m_setting(DisplaySetting)
    , m_fileName(fileName)
    , m_fileData(new CFileData(fileName, DevState, DisplaySetting))
    , m_headers(m_fileData->getHeaderList())
{
    setRowColors(RecordRowKind::Received, colorAt(m_setting.GetMsgColorIndex), colorAt(m_setting.GetMsgBackColorIndex));
    setRowColors(RecordRowKind::Sent, colorAt(m_setting.SendMsgColorIndex), colorAt(m_setting.SendMsgBackColorIndex));
    setRowColors(RecordRowKind::Error, colorAt(m_setting.ErrorMsgColorIndex), colorAt(m_setting.ErrorMsgBackColorIndex));
    // The mask is logged as eight zero-padded hex digits: 0x7FF appears as 0x000007ff.
    qCDebug(logData).noquote() << "CAN view data file" << fileName << "shown columns"
                               << QStringLiteral("0x%1").arg(m_setting.ShowMask, 8, 16, QLatin1Char('0'));
}

// The header only forward-declares CFileData, so the destructor must be defined here, where
// unique_ptr can see the complete type to delete it.
UserModel::~UserModel()
{
    m_fileData->closeDataFile();
}

QColor UserModel::colorAt(int index)
{
    return TraceDisplaySetting::colorAt(index);
}

QStringList UserModel::columnTitles() const
{
    return m_headers;
}

QString UserModel::cellText(qulonglong record, int column) const
{
    return m_fileData->getCellData(record, column).toString();
}

RecordRowKind UserModel::rowKind(qulonglong record) const
{
    // Error frames take precedence over the direction; one cached read
    // answers both questions.
    return m_fileData->kindOf(record);
}

qulonglong UserModel::getMsgNum() const
{
    return m_fileData->getMsgNum();
}

int UserModel::getColumnNum() const
{
    return m_headers.size();
}

QStringList UserModel::getHeaderList() const
{
    return m_headers;
}

QStringList UserModel::getRowData(qulonglong n)
{
    return m_fileData->getRowData(n);
}

// The window's offset turns the row into a record number: with the window at record 5000, row 3
// reads record 5003.
QStringList UserModel::getShowRowData(qulonglong row)
{
    return m_fileData->getRowData(rowOffset() + row);
}

QStringList UserModel::getAscRowData(qulonglong n)
{
    return m_fileData->getAscRowData(n);
}

QStringList UserModel::convertMsgToStrList(const CAN_MSG &msg, uint ShowMask) const
{
    return m_fileData->convertMsgToStrList(msg, ShowMask);
}

QStringList UserModel::convertMsgToStrList(const CANFD_MSG &msg, uint ShowMask) const
{
    return m_fileData->convertMsgToStrList(msg, ShowMask);
}

QStringList UserModel::convertMsgToAscStrList(const CAN_MSG &msg) const
{
    return m_fileData->convertMsgToAscStrList(msg);
}

QStringList UserModel::convertMsgToAscStrList(const CANFD_MSG &msg) const
{
    return m_fileData->convertMsgToAscStrList(msg);
}

void UserModel::resetTimeBase()
{
    m_fileData->resetTimeBase();
}

std::shared_ptr<const CANFormatter> UserModel::formatterSnapshot() const
{
    return m_fileData->snapshot();
}

int UserModel::dataColumn() const
{
    return CANFormatter::columnIndex(m_setting.ShowMask, CANFormatter::ColData);
}

QStringList UserModel::sampleRow() const
{
    // A long frame of the device's kind: extended identifier, eight data
    // bytes (sixteen on a CAN FD device; longer rows end in an ellipsis and
    // show their text as a tooltip), a time stamp of a day's length.
    const quint64 t = 86399999999ull;
    QStringList row;
    if (m_fileData->formatter().canFD()) {
        CANFD_MSG m;
        // The fill gives every data byte the text CC; fields not assigned below keep this pattern
        // too.
        std::memset(&m, 0xCC, sizeof m);
        m.ID = 0x98FF1234u;
        m.DLC = 16;
        m.Flags = 0x85;
        // The stamp is split into 32 low and 8 high bits: 86399999999 is 20 * 2^32 + 500654079, so
        // the fields get 500654079 and 20.
        m.TimeStamp = quint32(t);
        m.TimeStampHigh = quint8(t >> 32);
        row = m_fileData->formatter().convertMsgToStrList(m, m_setting.ShowMask, RecordTimeBases());
    } else {
        CAN_MSG m;
        std::memset(&m, 0xCC, sizeof m);
        m.ID = 0x18FF1234u;
        m.Extended = 1;
        m.DataLen = 8;
        m.Flags = 0x80;
        m.TimeStamp = quint32(t);
        m.TimeStampHigh = quint8(t >> 32);
        row = m_fileData->formatter().convertMsgToStrList(m, m_setting.ShowMask, RecordTimeBases());
    }
    // The formatter's cells lack the running number; without this one every sample text would sit
    // one column too far left.
    row.prepend(QStringLiteral("10000000"));
    return row;
}
