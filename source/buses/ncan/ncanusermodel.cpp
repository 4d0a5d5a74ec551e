#include "ncanusermodel.h"

#include "tracecelltext.h"

#include <QDebug>

#include <cstring>

NCANFileData::NCANFileData(const QString &fileName, const BUS_DISPLAY_SETTING &setting)
    : FormattedRecordReader(fileName, UcanRecord::kRecordSize, std::make_shared<NcanFormatter>(setting))
{
}

QString NCANFileData::getRawDataText(qint64 index)
{
    UCAN_RAW_MSG m;
    if (index < 0 || !readRecord(qulonglong(index), &m))
        return QString();
    return TraceText::dataText(m.Data, UcanRecord::dataLength(m), 0);
}

RecordRowKind NCANFileData::rowKind(qulonglong n)
{
    if (qint64(n) != m_kindRow) {
        m_kind = kindOf(n);
        m_kindRow = qint64(n);
    }
    return m_kind;
}

RecordRowKind NCANFileData::recordKind(const char *record) const
{
    UCAN_RAW_MSG m;
    std::memcpy(&m, record, sizeof m);
    return m_fmt->kindOf(m);
}

NCANUserModel::NCANUserModel(const QString &fileName, const DEV_STATE &, const BUS_DISPLAY_SETTING &setting)
    : m_fileName(fileName)
    , m_setting(setting)
    , m_fileData(new NCANFileData(fileName, setting))
{
    setRowColors(setting);
    qDebug() << "dataFileName = " << fileName;
}

NCANUserModel::~NCANUserModel() = default;

QString NCANUserModel::cellText(qulonglong record, int column) const
{
    return m_fileData->cellData(record, column).toString();
}

int NCANUserModel::dataColumn() const
{
    return NcanFormatter::columnIndex(m_setting.ShowMask, NcanFormatter::BitData);
}

QStringList NCANUserModel::sampleRow() const
{
    // A write of 96 bytes, a long time.
    UCAN_RAW_MSG m;
    std::memset(&m, 0, sizeof m);
    m.DataLen = 4 + 96 + 3;
    std::memset(m.Data, 0xCC, m.DataLen);
    m.Data[0] = PODLINK_NCAN_SYNC;
    m.Data[2] = 0x1F;
    const quint64 t = 86399999999ull;
    m.TimeStamp = quint32(t);
    m.TimeStampHigh = quint8(t >> 32);
    QStringList row = m_fileData->formatter().cells(m, 0);
    row.prepend(QStringLiteral("10000000"));
    return row;
}
