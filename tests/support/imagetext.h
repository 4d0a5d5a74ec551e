#ifndef IMAGETEXT_H
#define IMAGETEXT_H

// Test data of program images and UDS exchanges.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// "10 03" or "1003" to bytes.
QByteArray hexBytes(const char *text);

// One Intel HEX record with its length and checksum, ending with a line feed.
QByteArray intelHexRecord(int type, quint16 offset, const QByteArray &data);

// Blocks (start address, bytes) as an Intel HEX file: data records of up to
// 32 bytes, extended linear address records where needed, the end record.
// `unit` data bytes per address (word-addressed memories).
QByteArray intelHexImage(const QList<QPair<quint32, QByteArray>> &blocks, int unit = 1);

// `n` pseudo-random bytes, the same for the same seed.
QByteArray randomBytes(int n, unsigned seed);

// Writes `bytes` to `path` (replacing it); false when it cannot.
bool writeFileBytes(const QString &path, const QByteArray &bytes);

#endif // IMAGETEXT_H
