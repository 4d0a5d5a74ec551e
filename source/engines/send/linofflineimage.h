#ifndef LINOFFLINEIMAGE_H
#define LINOFFLINEIMAGE_H

// The offline LIN schedule an adapter keeps in its user flash and sends as
// LIN master on its own after power-up, unconditionally or on a key input.
// The layout is shared with the adapter firmware (all numbers little-endian):
//
//   0   u32 magic 0x7BB0F5C0
//   4   u32 format 0x00010001
//   8   u32 bytes after the first 12: 40 + 24 n
//   12  four 8-byte channel entries, LIN1 to LIN4, laid out like LIN_CONFIG;
//       only the sending channel's is filled: its bit rate, 1, 1, 0, 0
//   44  u8 start condition: bits 0-3 key index (0 = none), bits 4-5 trigger
//       (0 low level, 1 rising edge, 2 falling edge, 3 high level)
//   48  u32 n (at most 512), then n 24-byte records from offset 52:
//       u32 delay after the frame (ms), u32 send count, u8 bits 0-2 type
//       (1 write, 2 read, 5 sync break) | bit 3 enhanced checksum | bits 4-7
//       data length (8 stored as 0x80), u8 channel (bits 0-3), u8 reserved,
//       u8 protected identifier, 8 data bytes (with fewer than 8 the
//       checksum also in the byte after the data), u8 checksum, 3 zero bytes.
//
// Where it lives: on firmware above 1.8.0 in a 64 KiB area per channel at
// 0x080C0000 + channel × 0x10000 (LIN1 and LIN2, LIN3 and LIN4 share one
// erase unit); on older firmware at address 0 of the default user area. Only
// LIN1 to LIN4 can hold an image. The frame of the image and where it lives
// are shared with the other buses (offlineimage.h); writing and reading go
// through the shared user-flash helpers (userflash.h).
//
// Plain functions; safe from any thread.

#include "devstate.h"
#include "linsendmsg.h"
#include "offlineimage.h"
#include "userflash.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

namespace LinOffline {

constexpr uint32_t kMagic = OfflineImage::kMagic;
constexpr uint32_t kFormat = 0x00010001u;
constexpr int kHeadBytes = 52;
constexpr int kRecordBytes = 24;
constexpr OfflineImage::Layout kLayout{kFormat, kHeadBytes, kRecordBytes, 44, 48};
constexpr int kMaxRecords = OfflineImage::kMaxRecords;
constexpr int kMaxReadRecords = kLayout.maxReadRecords(); // 2728
constexpr uint32_t kAreaBase = 0x080C0000u;
constexpr uint32_t kAreaSize = OfflineImage::kAreaSize;
constexpr uint32_t kLastFirmwareWithoutAreas = OfflineImage::kLastFirmwareWithoutAreas; // 1.8.0
constexpr uint32_t kLastOldFirmware = 0x01070000u;          // 1.7.0 and below: the user decides
constexpr int kAreaReadChunk = 8192;
constexpr int kDefaultReadChunk = 32768;

inline bool usesChannelAreas(const DEV_STATE &dev)
{
    return OfflineImage::usesChannelAreas(dev.DeviceInfo.FirmwareVersion);
}
inline bool channelCanHoldImage(int channel)
{
    return channel >= 0 && channel < 4;
}
inline uint32_t areaAddress(int channel)
{
    return OfflineImage::areaAddress(kAreaBase, channel);
}
inline UserFlash::Place placeOf(const DEV_STATE &dev, int channel)
{
    return OfflineImage::placeOf(dev.DeviceInfo.FirmwareVersion, kAreaBase, channel);
}
// "v1.8.1" for a firmware word.
using OfflineImage::firmwareText;

// The image of the requests (at most kMaxRecords; `left` receives how many
// more there were) for `channel` at bit rate `baud`, with the start condition.
QByteArray buildImage(const QList<LIN_SEND_MSG_INFO> &requests, uint32_t baud, int channel, uint8_t key,
                      uint8_t trigger, int *left = nullptr);

// Table rows (8 fields: select, type, checksum, ID, data, delay, count,
// remark) of an image read back; false when the bytes hold no LIN offline
// image or one without records. No record beyond the bytes given is read.
// A record whose type is none of 1, 2, 5 reads as a master write.
bool parseImage(const QByteArray &bytes, QList<QStringList> *rows);

} // namespace LinOffline

#endif // LINOFFLINEIMAGE_H
