#include "eucanusermodel.h"

EUCANUserModel::EUCANUserModel(const QString &fileName, const DEV_STATE &, const BUS_DISPLAY_SETTING &setting)
    : UcanFamilyTableModel(fileName, setting)
{
}

EUCANUserModel::~EUCANUserModel() = default;

QStringList EUCANUserModel::sampleRow() const
{
    // An HD4 write of 16 bytes, a long time.
    return sampleOf(longFrame(26, 28));
}
