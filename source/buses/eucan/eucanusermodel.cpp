#include "eucanusermodel.h"

#include <QDebug>

#include <cstring>

EUCANFileData::EUCANFileData(const QString &fileName, const BUS_DISPLAY_SETTING &setting)
    : FormattedRecordReader(fileName, UcanRecord::kRecordSize, std::make_shared<EucanFormatter>(setting))
{
}

QString EUCANFileData::getRawDataText(qint64 index)
{
    UCAN_RAW_MSG m;
    if (index < 0 || !readRecord(qulonglong(index), &m))
        return QString();
    return EucanFormatter::rawText(m);
}

RecordRowKind EUCANFileData::recordKind(const char *record) const
{
    UCAN_RAW_MSG m;
    std::memcpy(&m, record, sizeof m);
    return EucanFormatter::kindOf(m);
}

EUCANUserModel::EUCANUserModel(const QString &fileName, const DEV_STATE &, const BUS_DISPLAY_SETTING &setting)
    : m_fileName(fileName)
    , m_setting(setting)
    , m_fileData(new EUCANFileData(fileName, setting))
{
    setRowColors(setting);
    qDebug() << "dataFileName = " << fileName;
}

EUCANUserModel::~EUCANUserModel() = default;

QString EUCANUserModel::cellText(qulonglong record, int column) const
{
    return m_fileData->cellData(record, column).toString();
}

int EUCANUserModel::dataColumn() const
{
    return EucanFormatter::columnIndex(m_setting.ShowMask, EucanFormatter::BitData);
}

QStringList EUCANUserModel::sampleRow() const
{
    // An HD4 write of 16 bytes, a long time.
    UCAN_RAW_MSG m;
    std::memset(&m, 0, sizeof m);
    m.BreakBits = 26;
    m.DataLen = 28;
    std::memset(m.Data, 0xCC, 28);
    const quint64 t = 86399999999ull;
    m.TimeStamp = quint32(t);
    m.TimeStampHigh = quint8(t >> 32);
    QStringList row = m_fileData->formatter().cells(m, 0);
    row.prepend(QStringLiteral("10000000"));
    return row;
}
