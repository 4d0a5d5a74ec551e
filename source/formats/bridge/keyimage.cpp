#include "keyimage.h"

#include <algorithm>
#include <cstring>

namespace KeyImage {

namespace {

// Appends up to `limit` records of the slot; returns how many.
int appendFrames(QByteArray *out, const SlotFrames &f, int limit)
{
    if (f.isLin) {
        const int m = std::min<int>(f.lin.size(), limit);
        for (int i = 0; i < m; ++i)
            out->append(reinterpret_cast<const char *>(&f.lin.at(i)), kLinBytes);
        return m;
    }
    const int m = std::min<int>(f.can.size(), limit);
    for (int i = 0; i < m; ++i)
        out->append(reinterpret_cast<const char *>(&f.can.at(i)), kCanBytes);
    return m;
}

QByteArray headBytes(uint32_t type, const OFFLINE_KEY_CAN_LIN &keys, int frameBytes)
{
    QByteArray out(kKeyRecordEnd, '\0');
    const OFFLINE_TYPE_HEAD h = BridgeImage::headOf(type, uint32_t(int(sizeof keys) + frameBytes));
    std::memcpy(out.data(), &h, sizeof h);
    std::memcpy(out.data() + BridgeImage::kHeadBytes, &keys, sizeof keys);
    return out;
}

} // namespace

QByteArray buildSingle(const OFFLINE_KEY_CAN_LIN &keysIn, const QList<int> &order, const QList<SlotFrames> &frames)
{
    OFFLINE_KEY_CAN_LIN keys = keysIn;
    QByteArray body;
    for (int i = 0; i < order.size() && i < frames.size(); ++i) {
        const int slot = order.at(i);
        if (slot < 0 || slot >= kSlots)
            continue;
        const int offset = kKeyRecordEnd + body.size();
        const int m = appendFrames(&body, frames.at(i), kMaxSingleFrames);
        if (m == 0)
            continue;
        keys.FrameNum[slot] = uint32_t(m);
        keys.FrameOffset[slot] = uint32_t(offset);
        if (body.size() > kMaxSingleFrameBytes)
            return {};
    }
    return headBytes(BridgeImage::kTypeKeySingle, keys, body.size()) + body;
}

Combination buildCombination(const OFFLINE_KEY_CAN_LIN &keysIn, const QList<SlotFrames> &rows)
{
    OFFLINE_KEY_CAN_LIN keys = keysIn;
    Combination c;
    for (int r = 0; r < rows.size() && r < kSlots; ++r) {
        const SlotFrames &f = rows.at(r);
        const int offset = c.frames.size();
        const int m = appendFrames(&c.frames, f, f.isLin ? kMaxComboLinFrames : kMaxComboCanFrames);
        if (m == 0)
            continue;
        keys.FrameNum[r] = uint32_t(m);
        keys.FrameOffset[r] = uint32_t(offset);
    }
    c.head = headBytes(BridgeImage::kTypeKeyCombination, keys, c.frames.size());
    return c;
}

bool parseKeys(const QByteArray &bytes, uint32_t type, OFFLINE_KEY_CAN_LIN *out)
{
    if (bytes.size() < kKeyRecordEnd || !BridgeImage::checkHead(bytes, type))
        return false;
    OFFLINE_TYPE_HEAD h;
    std::memcpy(&h, bytes.constData(), sizeof h);
    const bool single = type == BridgeImage::kTypeKeySingle;
    if (single ? h.DataSize < uint32_t(kKeyRecordEnd) : h.DataSize == 0)
        return false;
    OFFLINE_KEY_CAN_LIN keys;
    std::memcpy(&keys, bytes.constData() + BridgeImage::kHeadBytes, sizeof keys);
    for (int s = 0; s < kSlots; ++s) {
        const uint32_t n = keys.FrameNum[s];
        if (n == 0)
            continue;
        const bool lin = field2(keys.DataTypes, s) == 1;
        const uint32_t size = lin ? kLinBytes : kCanBytes;
        const uint64_t end = uint64_t(keys.FrameOffset[s]) + uint64_t(n) * size;
        if (single) {
            if (n > uint32_t(kMaxSingleFrames) || keys.FrameOffset[s] < uint32_t(kKeyRecordEnd) ||
                end > uint64_t(BridgeImage::kMaxImageBytes))
                return false;
        } else {
            if (n > uint32_t(lin ? kMaxComboLinFrames : kMaxComboCanFrames) || end > uint64_t(kAreaBytes))
                return false;
        }
    }
    *out = keys;
    return true;
}

QList<OFFLINE_CAN_DATA> canRecords(const QByteArray &bytes, int count)
{
    QList<OFFLINE_CAN_DATA> out;
    const int n = std::min(count, bytes.size() / kCanBytes);
    for (int i = 0; i < n; ++i) {
        OFFLINE_CAN_DATA r;
        std::memcpy(&r, bytes.constData() + kCanBytes * i, sizeof r);
        r.DataLen = std::min<uint8_t>(r.DataLen, 64);
        out << r;
    }
    return out;
}

QList<OFFLINE_LIN_DATA> linRecords(const QByteArray &bytes, int count)
{
    QList<OFFLINE_LIN_DATA> out;
    const int n = std::min(count, bytes.size() / kLinBytes);
    for (int i = 0; i < n; ++i) {
        OFFLINE_LIN_DATA r;
        std::memcpy(&r, bytes.constData() + kLinBytes * i, sizeof r);
        out << r;
    }
    return out;
}

} // namespace KeyImage
