#ifndef OFFLINEIMAGE_H
#define OFFLINEIMAGE_H

// The frame every bus's offline image shares with the adapter firmware (all
// numbers little-endian):
//
//   0             u32 magic 0x7BB0F5C0
//   4             u32 image type (the bus's own)
//   8             u32 bytes after the first 12: head - 12 + record × n
//   12            the bus's channel entries
//   startOffset   u8 start condition: bits 0-3 key index, bits 4-5 trigger
//   countOffset   u32 n, then n records of recordBytes from headBytes
//
// At most kMaxRecords records are written; a read-back is parsed up to what
// UserFlash::kImageReadBytes can hold and never beyond the bytes given.
// Where the image lives (own area per channel on firmware above 1.8.0, else
// address 0 of the default user area) is the same rule for every bus with a
// bus-specific area base.
//
// The bus layers (CanOffline, LinOffline) fill the channel entry and the
// records and turn a read-back record into table fields. Plain functions;
// safe from any thread.

#include "userflash.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtEndian>

#include <algorithm>
#include <cstdint>

namespace OfflineImage {

constexpr uint32_t kMagic = 0x7BB0F5C0u;
constexpr int kMaxRecords = 512;
constexpr uint32_t kAreaSize = 0x10000u;
constexpr uint32_t kLastFirmwareWithoutAreas = 0x01080000u; // 1.8.0

struct Layout
{
    uint32_t type;   // the word at offset 4
    int headBytes;   // where the first record starts
    int recordBytes; // bytes per record
    int startOffset; // the start-condition byte
    int countOffset; // the record count

    // Records a full read-back (UserFlash::kImageReadBytes) can hold.
    constexpr int maxReadRecords() const { return (UserFlash::kImageReadBytes - headBytes) / recordBytes; }
};

inline void put16(uint8_t *p, uint16_t v)
{
    qToLittleEndian(v, p);
}
inline void put32(uint8_t *p, uint32_t v)
{
    qToLittleEndian(v, p);
}
inline uint32_t get32(const uint8_t *p)
{
    return qFromLittleEndian<uint32_t>(p);
}

// A zeroed image for `records` records (already capped) with magic, type,
// length, start condition and count filled in.
QByteArray newImage(const Layout &layout, int records, uint8_t key, uint8_t trigger);

// How many records of `bytes` to read (those the bytes hold in full): -1
// when the bytes hold no image of this layout or one that counts no records.
int recordsToRead(const Layout &layout, const QByteArray &bytes);

// The image of `records` (at most kMaxRecords; `left` receives how many more
// there were); fill(uint8_t *record, const Record &) writes one record.
template <typename Record, typename Fill>
QByteArray build(const Layout &layout, const QList<Record> &records, uint8_t key, uint8_t trigger, int *left,
                 Fill fill)
{
    const int n = std::min<int>(records.size(), kMaxRecords);
    if (left)
        *left = records.size() - n;
    QByteArray image = newImage(layout, n, key, trigger);
    auto *p = reinterpret_cast<uint8_t *>(image.data()) + layout.headBytes;
    for (int i = 0; i < n; ++i)
        fill(p + layout.recordBytes * i, records.at(i));
    return image;
}

// The table rows of an image read back, one row(const uint8_t *record) a
// record; false when the bytes hold no image of this layout or one without
// records (`rows` is then left alone).
template <typename Row>
bool parse(const Layout &layout, const QByteArray &bytes, QList<QStringList> *rows, Row row)
{
    const int take = recordsToRead(layout, bytes);
    if (take < 0)
        return false;
    const auto *p = reinterpret_cast<const uint8_t *>(bytes.constData()) + layout.headBytes;
    QList<QStringList> out;
    for (int i = 0; i < take; ++i)
        out << row(p + layout.recordBytes * i);
    *rows = out;
    return true;
}

// True when the device's firmware keeps one area per channel.
inline bool usesChannelAreas(uint32_t firmware)
{
    return firmware > kLastFirmwareWithoutAreas;
}
inline uint32_t areaAddress(uint32_t areaBase, int channel)
{
    return areaBase + uint32_t(channel) * kAreaSize;
}
// Where the channel's image lives.
inline UserFlash::Place placeOf(uint32_t firmware, uint32_t areaBase, int channel)
{
    UserFlash::Place p;
    p.ownArea = usesChannelAreas(firmware);
    p.address = p.ownArea ? areaAddress(areaBase, channel) : 0;
    return p;
}

// "v1.8.1" for a firmware word.
QString firmwareText(uint32_t firmware);

} // namespace OfflineImage

#endif // OFFLINEIMAGE_H
