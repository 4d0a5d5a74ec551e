/*
 * Passes the file name and display settings to the shared family table and adds the sample row
 * used for sizing columns.
 */
#include "ucanusermodel.h"

UCANUserModel::UCANUserModel(const QString &fileName, const DEV_STATE &, const BUS_DISPLAY_SETTING &setting)
    : UcanFamilyTableModel(fileName, setting)
{
}

UCANUserModel::~UCANUserModel() = default;

QStringList UCANUserModel::sampleRow() const
{
    // A 24-byte frame, a long time.
    return sampleOf(longFrame(26, 24));
}
