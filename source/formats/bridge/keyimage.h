#ifndef KEYIMAGE_H
#define KEYIMAGE_H

// Key-triggered sending images: the adapter watches its key inputs and
// sends stored CAN, CAN FD or LIN frames when a key changes.
//
//   single keys   0x00060001  head, OFFLINE_KEY_CAN_LIN (216), frame records
//                             from offset 228; at most 65536 bytes in all
//   combinations  0x00060002  head and key record (228 bytes) in the default
//                             user area; the frame records in user area 2
//                             from 0x080A0000 (FrameOffset counts from there)
//
// Frame records: OFFLINE_CAN_DATA (80 bytes) for CAN keys, OFFLINE_LIN_DATA
// (24 bytes) for LIN keys. The key window reads them from the send lists
// (source/tools/keytrigger/keylistframes.h).
// Plain functions; safe from any thread.

#include "bridgeimages.h"

#include <QByteArray>
#include <QList>

#include <cstdint>

#pragma pack(push, 1)

struct OFFLINE_KEY_CAN_LIN {
    OFFLINE_CAN_CONFIG CANChConfig[2];
    OFFLINE_LIN_CONFIG LINChConfig[4];
    uint16_t KeyMask;  // bit k: key number k takes part
    uint16_t Reserved;
    uint32_t TrigTypes; // 2 bits per slot: 0 low, 1 rising, 2 falling, 3 high
    uint32_t DataTypes; // 2 bits per slot: 0 CAN, 1 LIN
    uint32_t SendChs;   // 2 bits per slot: send channel code
    uint32_t FrameNum[16];
    uint32_t FrameOffset[16];
};

struct OFFLINE_CAN_DATA {
    uint32_t ID; // bits 0-28 identifier, bit 30 remote, bit 31 extended
    uint32_t DelayMs;
    uint32_t SendTimes;
    uint8_t Flags; // bit 2 CAN FD, bit 0 BRS (with bit 2 only)
    uint8_t Reserved[2];
    uint8_t DataLen;
    uint8_t Data[64];
};

struct OFFLINE_LIN_DATA {
    uint32_t FramePeriodMs;
    uint32_t SendTimes;
    uint8_t FrameInfo; // bits 0-2 type (1 write, 2 read, 5 break), bit 3 enhanced, bits 4-7 length
    uint8_t Reserved0;
    uint8_t Sync; // 0x55
    uint8_t FrameID;
    uint8_t Data[8];
    uint32_t Reserved1;
};

#pragma pack(pop)

static_assert(sizeof(OFFLINE_KEY_CAN_LIN) == 216 && offsetof(OFFLINE_KEY_CAN_LIN, KeyMask) == 72 &&
                  offsetof(OFFLINE_KEY_CAN_LIN, FrameNum) == 88 && offsetof(OFFLINE_KEY_CAN_LIN, FrameOffset) == 152,
              "OFFLINE_KEY_CAN_LIN layout");
static_assert(sizeof(OFFLINE_CAN_DATA) == 80 && offsetof(OFFLINE_CAN_DATA, DataLen) == 15, "OFFLINE_CAN_DATA layout");
static_assert(sizeof(OFFLINE_LIN_DATA) == 24 && offsetof(OFFLINE_LIN_DATA, FrameID) == 11, "OFFLINE_LIN_DATA layout");

namespace KeyImage {

constexpr int kKeyRecordEnd = BridgeImage::kHeadBytes + int(sizeof(OFFLINE_KEY_CAN_LIN)); // 228
constexpr int kCanBytes = int(sizeof(OFFLINE_CAN_DATA));
constexpr int kLinBytes = int(sizeof(OFFLINE_LIN_DATA));
constexpr int kSlots = 16;
constexpr int kMaxSingleFrames = 600;
constexpr int kMaxComboCanFrames = 100;
constexpr int kMaxComboLinFrames = 128;
constexpr int kMaxComboKeys = 4;
constexpr int kMaxSingleFrameBytes = BridgeImage::kMaxImageBytes - kKeyRecordEnd; // 65308
constexpr uint32_t kArea2 = 0x080A0000u;
constexpr uint32_t kArea3 = 0x080C0000u;
constexpr uint32_t kArea4 = 0x080E0000u;
constexpr int kAreaBytes = 0x60000; // areas 2 to 4 together

inline uint32_t field2(uint32_t word, int slot)
{
    return (word >> (2 * slot)) & 3u;
}

// The frames of one slot: CAN or LIN records (only one list is used).
struct SlotFrames {
    QList<OFFLINE_CAN_DATA> can;
    QList<OFFLINE_LIN_DATA> lin;
    bool isLin = false;
};

// The single-key image: head (length 216 + frame bytes), `keys` with
// FrameNum/FrameOffset filled from `frames` (slot k = key number k, in the
// order of `order`), the records. Empty when the image would exceed 65536
// bytes (nothing may be erased for it).
QByteArray buildSingle(const OFFLINE_KEY_CAN_LIN &keys, const QList<int> &order, const QList<SlotFrames> &frames);

// The combination image: the 228 bytes for the default area and the frame
// bytes for area 2 (FrameOffset from its start). Slot r = combination row r.
struct Combination {
    QByteArray head;   // 228 bytes
    QByteArray frames; // for 0x080A0000 onwards
};
Combination buildCombination(const OFFLINE_KEY_CAN_LIN &keys, const QList<SlotFrames> &rows);

// Head and key record read back (at least 228 bytes): false on a wrong
// magic or type, a length below 228 (single) or 0 (combination), or a slot
// whose count or place no writer can produce: counts above the limits, and
// for single keys frames outside the 65536-byte image. `keys` is set only
// on success.
bool parseKeys(const QByteArray &bytes, uint32_t type, OFFLINE_KEY_CAN_LIN *keys);

// The records of `bytes` (count whole records; extra bytes ignored).
QList<OFFLINE_CAN_DATA> canRecords(const QByteArray &bytes, int count);
QList<OFFLINE_LIN_DATA> linRecords(const QByteArray &bytes, int count);

} // namespace KeyImage

#endif // KEYIMAGE_H
