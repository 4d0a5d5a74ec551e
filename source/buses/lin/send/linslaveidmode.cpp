#include "linslaveidmode.h"

#include "helpers.h"
#include "hexfield.h"

#include <QStringList>

#include <algorithm>
#include <climits>
#include <cstring>

namespace LinSlaveIdMode {

Build build(const QList<Row> &rows)
{
    Build b;
    for (int id = 0; id < kIds && id < rows.size(); ++id) {
        const Row &row = rows.at(id);
        if (!row.checked || !row.slaveWrite)
            continue;
        b.dataRefusal = HexField::refusal(row.data, id);
        if (!b.dataRefusal.isEmpty())
            return b;
    }
    b.table.resize(kIds);
    b.valid.fill(false, kIds);
    for (int id = 0; id < kIds && id < rows.size(); ++id) {
        const Row &row = rows.at(id);
        if (!row.checked)
            continue;
        const int length = std::clamp(row.length, 1, 8);
        // Every part of the data text (a sequence may be longer than one frame).
        const QVector<quint8> parts = hexTextToBytes(row.data, INT_MAX);
        LIN_EX_MSG r;
        std::memset(&r, 0, sizeof r);
        r.MsgType = row.slaveWrite ? (row.once ? 0x83 : 3) : 4;
        r.CheckType = uint8_t(row.checkType & 1);
        r.PID = uint8_t(id);
        const int take = row.slaveWrite ? std::min(length, parts.size()) : 0;
        std::copy(parts.begin(), parts.begin() + take, r.Data);
        r.DataLen = uint8_t(take);
        b.table[id] = r;
        b.valid[id] = true;
        if (row.slaveWrite && parts.size() > length) {
            if (parts.size() > kMaxStream) {
                b.refused << id;
                continue;
            }
            Stream s;
            s.id = uint8_t(id);
            s.frameLength = uint8_t(length);
            s.bytes = QByteArray(reinterpret_cast<const char *>(parts.constData()), parts.size());
            s.checkType = r.CheckType;
            s.times = row.once ? 1 : -1;
            b.streams << s;
            continue;
        }
        b.records << r;
    }
    return b;
}

Row rowOf(const LIN_EX_MSG &record, const Row &keep)
{
    Row row = keep;
    row.slaveWrite = (record.MsgType & 0x7F) == 3;
    row.checkType = record.CheckType & 1;
    row.once = (record.MsgType & 0x80) != 0;
    row.data = row.slaveWrite ? bytesToHexText(record.Data, std::min<int>(record.DataLen, 8)) : QString();
    row.length = record.DataLen == 0 ? 8 : std::min<int>(record.DataLen, 8);
    return row;
}

} // namespace LinSlaveIdMode
