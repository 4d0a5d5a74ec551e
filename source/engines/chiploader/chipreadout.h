#ifndef CHIPREADOUT_H
#define CHIPREADOUT_H

// Read-out files of the chip stations: the bytes read from a chip, saved
// either raw (a file whose suffix is ".bin", any case; folders and inner
// dots of the name do not count) or as Intel HEX with the read-out's start address as base:
//   :020000040000FA          the upper 16 address bits, and again before
//   :10100000...             every record whose upper bits differ
//   :00000001FF
// 16 data bytes per record, upper-case digits, each line ending with LF.
//
// save() writes through QSaveFile: an existing file is replaced only when
// the new one is complete, and is left as it was when anything fails. Call
// it only with a complete read-out (a partial one is a failed read-out).
//
// The read ranges of the stations go up to 64 KiB from a 16-bit start:
// readRangeOk() says whether start and size describe such a range, carried
// in 32 bits (start at most 0xFFFF, size 1..0x10000 - start).

#include <QByteArray>
#include <QCoreApplication>
#include <QString>

#include <stdint.h>

class QIODevice;

class ChipReadOut
{
    Q_DECLARE_TR_FUNCTIONS(ChipReadOut)

public:
    // One record as a line: ":" count, address, type, data, checksum, "\n".
    static QString makeHexRecord(uint8_t count, uint16_t address, uint8_t type, const uint8_t *data);
    // The whole file text of `data` from `base` on.
    static QByteArray hexText(const QByteArray &data, uint32_t base);
    // Writes hexText to the device; false when a write fails.
    static bool writeHexFile(const QByteArray &data, QIODevice &file, uint32_t base);

    static bool isRawPath(const QString &path);
    static bool readRangeOk(uint32_t start, uint32_t size);

    struct Result
    {
        bool ok = false;
        QString error; // translated, with the path
    };
    static Result save(const QString &path, const QByteArray &data, uint32_t base);
};

#endif // CHIPREADOUT_H
