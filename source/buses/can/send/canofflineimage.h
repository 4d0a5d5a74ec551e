#ifndef CANOFFLINEIMAGE_H
#define CANOFFLINEIMAGE_H

// The offline send list an adapter keeps in its user flash and sends on its
// own after power-up. The image layout is shared with the adapter firmware
// (all numbers little-endian):
//
//   0   u32 magic 0x7BB0F5C0
//   4   u32 image type 0x00030001 (CAN send list)
//   8   u32 bytes after this head: 48 + 80 n
//   12  20-byte channel entry of CAN1, 32: of CAN2 (only the page's channel
//       is filled: bit timing, ISO CRC, termination, 1 = used, TDC)
//   52  u8 start condition: bits 0-3 key index, bits 4-5 trigger index
//   56  u32 n, then n 80-byte frame records from offset 60:
//       u32 identifier (bit 30 remote, bit 31 extended), u32 period (ms),
//       u32 send count, u8 flags (bit 0 BRS, bit 1 ESI, bit 2 CAN FD,
//       bits 3-4 channel), 2 zero bytes, u8 length, 64 data bytes.
//
// Where it lives: on firmware above 1.8.0 in a 64 KiB area per channel at
// 0x080A0000 + channel × 0x10000 (CAN1 and CAN2 share one erase unit); on
// older firmware in the default user area at address 0. At most 512
// records; only CAN1 and CAN2 can hold an image.
//
// Everything here is free of widgets. The frame of the image and where it
// lives are shared with the other buses (offlineimage.h); writing, reading
// back and erasing are the shared user-flash helpers (userflash.h).

#include "cansendmsg.h"
#include "devstate.h"
#include "offlineimage.h"
#include "userflash.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

namespace CanOffline {

constexpr uint32_t kMagic = OfflineImage::kMagic;
constexpr uint32_t kImageType = 0x00030001u;
constexpr int kHeadBytes = 60;
constexpr int kRecordBytes = 80;
constexpr OfflineImage::Layout kLayout{kImageType, kHeadBytes, kRecordBytes, 52, 56};
constexpr int kMaxRecords = OfflineImage::kMaxRecords;
constexpr int kReadBytes = UserFlash::kImageReadBytes;
constexpr int kMaxReadRecords = kLayout.maxReadRecords(); // 818
constexpr uint32_t kAreaBase = 0x080A0000u;
constexpr uint32_t kAreaSize = OfflineImage::kAreaSize;
constexpr uint32_t kLastFirmwareWithoutAreas = OfflineImage::kLastFirmwareWithoutAreas;
constexpr uint32_t kLastOldFirmware = 0x01060007u; // below 1.6.8 the function may not work
constexpr int kReadChunk = 8192;

// True when the device keeps one area per channel.
inline bool usesChannelAreas(const DEV_STATE &dev)
{
    return OfflineImage::usesChannelAreas(dev.DeviceInfo.FirmwareVersion);
}
inline uint32_t areaAddress(int channel)
{
    return OfflineImage::areaAddress(kAreaBase, channel);
}
inline bool channelCanHoldImage(int channel)
{
    return channel == 0 || channel == 1;
}

// The image of the records (at most kMaxRecords; `left` receives how many
// more there were) for the page's channel with the start condition.
QByteArray buildImage(const QList<CAN_SEND_MSG> &records, const DEV_STATE &dev, int channel, uint8_t key,
                      uint8_t trigger, int *left = nullptr);

// Table rows (10 fields) of an image read back, or false when the bytes hold
// no CAN send-list image or one without records. At most kMaxReadRecords
// records, and no record beyond the bytes given.
bool parseImage(const QByteArray &bytes, QList<QStringList> *rows);

// Where the channel's image lives (UserFlash::Place).
inline UserFlash::Place placeOf(const DEV_STATE &dev, int channel)
{
    return OfflineImage::placeOf(dev.DeviceInfo.FirmwareVersion, kAreaBase, channel);
}

} // namespace CanOffline

#endif // CANOFFLINEIMAGE_H
