#include "melibuusermodel.h"

#include "melibucodec.h"

#include <cstring>

MeLiBuFileData::MeLiBuFileData(const QString &fileName, const DEV_STATE &devState, const BUS_DISPLAY_SETTING &setting)
    : RegisterBusFileDataOf(fileName, std::make_shared<MelibuFormatter>(setting, devState))
{
}

MeLiBuUserModel::MeLiBuUserModel(const QString &fileName, const DEV_STATE &devState, const BUS_DISPLAY_SETTING &setting)
    : RegisterBusModel(fileName, setting, std::make_unique<MeLiBuFileData>(fileName, devState, setting))
{
}

int MeLiBuUserModel::dataColumn() const
{
    return MelibuFormatter::columnIndex(setting().ShowMask, MelibuFormatter::ColData);
}

QStringList MeLiBuUserModel::sampleRow() const
{
    // A 24-byte read with an instruction word and an event text, a long time.
    MELIBU2_MSG m;
    std::memset(&m, 0, sizeof m);
    m.ID = 0x07FF;
    m.Instruction = 0xFFFF;
    m.DataLen = 24;
    std::memset(m.Data, 0xCC, 24);
    m.ErrorFlags = 0x02;
    const quint64 t = 86399999999ull;
    m.FrameTimeUs = quint32(t);
    m.TimeStampHigh = quint8(t >> 32);
    QStringList row = fileData()->formatter().cells(m, 0, 0);
    row.prepend(QStringLiteral("10000000"));
    return row;
}
