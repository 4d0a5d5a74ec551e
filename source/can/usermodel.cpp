/*
 * Serves a record view with the text, row kinds and colours of one recorded file. A CFileData
 * created in the constructor does the reading and formatting, and the methods here mainly forward
 * to it. Colours and column headers are worked out once at construction. Cell, row and kind
 * queries then go to the file by absolute record number, while a displayed row is first shifted by
 * rowOffset().
 */
#include "usermodel.h"

#include "cfiledata.h"
#include "devstate.h"

#include <QColor>
#include <QDebug>

// The header list is read from m_fileData during initialisation, so the class must declare
// m_fileData ahead of m_headers: members are initialised in declaration order.
UserModel::UserModel(const QString &fileName, const DEV_STATE &DevState, const CAN_DISPLAY_SETTING &DisplaySetting)
    : m_setting(DisplaySetting)
    , m_fileName(fileName)
    , m_fileData(new CFileData(fileName, DevState, DisplaySetting))
    , m_headers(m_fileData->getHeaderList())
{
    setRowColors(RecordRowKind::Received, colorAt(m_setting.GetMsgColorIndex), colorAt(m_setting.GetMsgBackColorIndex));
    setRowColors(RecordRowKind::Sent, colorAt(m_setting.SendMsgColorIndex), colorAt(m_setting.SendMsgBackColorIndex));
    setRowColors(RecordRowKind::Error, colorAt(m_setting.ErrorMsgColorIndex), colorAt(m_setting.ErrorMsgBackColorIndex));
    qDebug() << "ShowMask = " << QStringLiteral("0x%1").arg(m_setting.ShowMask, 8, 16, QLatin1Char('0'));
    qDebug() << "curent display file" << fileName;
}

UserModel::~UserModel()
{
    m_fileData->closeDataFile();
}

QColor UserModel::colorAt(int index)
{
    // An index is a position in Qt's own colour name list, which is fetched once, on the first
    // call. A negative or too large index gives an invalid QColor.
    static const QStringList names = QColor::colorNames();
    if (index < 0 || index >= names.size())
        return QColor();
    return QColor(names.at(index));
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

// With rowOffset() at 1000, row 5 is record 1005; getRowData() takes the 1005 directly.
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
