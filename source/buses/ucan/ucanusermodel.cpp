#include "ucanusermodel.h"

#include <QDebug>

#include <cstring>

UCANFileData::UCANFileData(const QString &fileName, const BUS_DISPLAY_SETTING &setting)
    : FormattedRecordReader(fileName, UcanRecord::kRecordSize, std::make_shared<UcanFormatter>(setting))
{
}

RecordRowKind UCANFileData::recordKind(const char *record) const
{
    UCAN_RAW_MSG m;
    std::memcpy(&m, record, sizeof m);
    return UcanFormatter::kindOf(m);
}

UCANUserModel::UCANUserModel(const QString &fileName, const DEV_STATE &, const BUS_DISPLAY_SETTING &setting)
    : m_fileName(fileName)
    , m_setting(setting)
    , m_fileData(new UCANFileData(fileName, setting))
{
    setRowColors(setting);
    qDebug() << "dataFileName = " << fileName;
}

UCANUserModel::~UCANUserModel() = default;

QString UCANUserModel::cellText(qulonglong record, int column) const
{
    return m_fileData->cellData(record, column).toString();
}

int UCANUserModel::dataColumn() const
{
    return UcanFormatter::columnIndex(m_setting.ShowMask, UcanFormatter::BitData);
}

QStringList UCANUserModel::sampleRow() const
{
    // A 24-byte frame, a long time.
    UCAN_RAW_MSG m;
    std::memset(&m, 0, sizeof m);
    m.BreakBits = 26;
    m.DataLen = 24;
    std::memset(m.Data, 0xCC, 24);
    const quint64 t = 86399999999ull;
    m.TimeStamp = quint32(t);
    m.TimeStampHigh = quint8(t >> 32);
    QStringList row = m_fileData->formatter().cells(m, 0);
    row.prepend(QStringLiteral("10000000"));
    return row;
}
