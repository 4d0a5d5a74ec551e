#include "ncanusermodel.h"

RecordRowKind NCANFileData::rowKind(qulonglong n)
{
    if (qint64(n) != m_kindRow) {
        m_kind = kindOf(n);
        m_kindRow = qint64(n);
    }
    return m_kind;
}

NCANUserModel::NCANUserModel(const QString &fileName, const DEV_STATE &, const BUS_DISPLAY_SETTING &setting)
    : UcanFamilyTableModel(fileName, setting)
{
}

NCANUserModel::~NCANUserModel() = default;

QStringList NCANUserModel::sampleRow() const
{
    // A write of 96 bytes, a long time.
    UCAN_RAW_MSG m = longFrame(0, 4 + 96 + 3);
    m.Data[0] = PODLINK_NCAN_SYNC;
    m.Data[2] = 0x1F;
    return sampleOf(m);
}
