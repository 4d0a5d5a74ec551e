/*
 * Joins the LUMIBUS record file, its formatter and the shared trace table. The model creates its
 * own file data, which holds a shared formatter built from the device state and display settings.
 * The sample row is an invented record sent through that same formatter, so its texts follow the
 * current display settings.
 */
#include "lumibususermodel.h"

#include "lumibuscodec.h"

#include <cstring>

LumibusFileData::LumibusFileData(const QString &fileName, const DEV_STATE &devState, const BUS_DISPLAY_SETTING &setting)
    : RegisterBusFileDataOf(fileName, std::make_shared<LumibusFormatter>(setting, devState))
{
}

LumibusUserModel::LumibusUserModel(const QString &fileName, const DEV_STATE &devState, const BUS_DISPLAY_SETTING &setting)
    : RegisterBusModel(fileName, setting, std::make_unique<LumibusFileData>(fileName, devState, setting))
{
}

int LumibusUserModel::dataColumn() const
{
    return LumibusFormatter::columnIndex(setting().ShowMask, LumibusFormatter::ColData);
}

QStringList LumibusUserModel::sampleRow() const
{
    // A 32-byte S2H answer with an event text and a long time.
    LUMIBUS_MSG m;
    std::memset(&m, 0, sizeof m);
    m.FrameCtrl = 0x10;
    m.DevID = 0xFF;
    m.RegAddr = 0xFF;
    m.DataLen = 32;
    std::memset(m.Data, 0xCC, 32);
    m.EventFlag = 0x20;
    const quint64 t = 86399999999ull;
    // The time is stored as a 32-bit low part and an 8-bit high part: 86399999999 splits into low
    // 500654079 and high 20.
    m.TimeStamp = quint32(t);
    m.TimeStampHigh = quint8(t >> 32);
    QStringList row = fileData()->formatter().cells(m, 0, 0);
    row.prepend(QStringLiteral("10000000"));
    return row;
}
