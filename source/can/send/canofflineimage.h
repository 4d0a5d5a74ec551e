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
// Everything here is free of widgets. The transfer functions call the
// adapter and block for as long as the flash takes; the page runs the write
// in ThreadWriteCANOffline behind a progress dialog.

#include "cansendmsg.h"
#include "devstate.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <functional>

namespace CanOffline {

constexpr uint32_t kMagic = 0x7BB0F5C0u;
constexpr uint32_t kImageType = 0x00030001u;
constexpr int kHeadBytes = 60;
constexpr int kRecordBytes = 80;
constexpr int kMaxRecords = 512;
constexpr int kReadBytes = 65536;
constexpr int kMaxReadRecords = (kReadBytes - kHeadBytes) / kRecordBytes; // 818
constexpr uint32_t kAreaBase = 0x080A0000u;
constexpr uint32_t kAreaSize = 0x10000u;
constexpr uint32_t kLastFirmwareWithoutAreas = 0x01080000u;
constexpr uint32_t kLastOldFirmware = 0x01060007u; // below 1.6.8 the function may not work
constexpr int kWriteChunk = 5120;
constexpr int kReadChunk = 8192;

// True when the device keeps one area per channel.
inline bool usesChannelAreas(const DEV_STATE &dev)
{
    return dev.DeviceInfo.FirmwareVersion > kLastFirmwareWithoutAreas;
}
inline uint32_t areaAddress(int channel)
{
    return kAreaBase + uint32_t(channel) * kAreaSize;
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

enum class Result { Ok, ReadFailed, EraseFailed, WriteFailed, Mismatch };

// Reads the first word of the channel's area: `occupied` is true when it is
// not 0xFFFFFFFF. False when the read failed.
bool areaOccupied(int handle, int channel, bool *occupied);

// Writes `image` for `channel`: per-channel area (erasing its unit first when
// eraseFirst) in chunks of chunkBytes, each read back and compared; or the
// default area (erased, written, read back, compared). progress(done, total)
// is called after each verified chunk.
//
// The image's first word (the magic number) is left erased until everything
// after it is written and verified, and written (and verified) last: an
// area whose write failed half-way reads as empty, so the adapter never
// sends half a list on its own.
Result writeImage(int handle, bool channelAreas, int channel, bool eraseFirst, const QByteArray &image,
                  const std::function<void(int, int)> &progress = {}, int chunkBytes = kWriteChunk);

// Reads the 64 KiB that may hold the channel's image.
Result readImage(int handle, bool channelAreas, int channel, QByteArray *out);

} // namespace CanOffline

// Runs CanOffline::writeImage in a thread of its own; reports progress in
// per cent and the result (CanOffline::Result as int) through queued
// signals.
class ThreadWriteCANOffline : public QThread
{
    Q_OBJECT

public:
    ThreadWriteCANOffline(int handle, bool channelAreas, int channel, bool eraseFirst, QByteArray image,
                          QObject *parent = nullptr, int chunkBytes = CanOffline::kWriteChunk);
    ~ThreadWriteCANOffline() override;

signals:
    void progress(int percent);
    void writeFinished(int result);

protected:
    void run() override;

private:
    const int m_handle;
    const bool m_channelAreas;
    const int m_channel;
    const bool m_eraseFirst;
    const QByteArray m_image;
    const int m_chunkBytes;
};

#endif // CANOFFLINEIMAGE_H
