#include "chipcrc32.h"

#include "crc.h"

namespace {

struct Table
{
    CrcTable t;
    Table()
    {
        for (const CrcModel &model : crcModelTable()) {
            if (model.name == QLatin1String("CRC32")) {
                buildCrcTable(model, t);
                return;
            }
        }
        Q_ASSERT_X(false, "ChipCrc32", "CRC32 model missing");
    }
};

const Table &table()
{
    static const Table t;
    return t;
}

} // namespace

namespace ChipCrc32 {

quint32 update(quint32 reg, const quint8 *data, qint64 length)
{
    if (!data)
        return reg;
    const CrcTable &t = table().t;
    for (qint64 i = 0; i < length; ++i)
        reg = (reg >> 8) ^ t[(reg ^ data[i]) & 0xFFu];
    return reg;
}

quint32 standard(const quint8 *data, qint64 length)
{
    return length > 0 ? ~update(kStart, data, length) : 0;
}

} // namespace ChipCrc32
