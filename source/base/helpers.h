#ifndef HELPERS_H
#define HELPERS_H

#include <QByteArray>
#include <QString>
#include <QVector>
#include <QtGlobal>

#include <functional>

class QFileDevice;

// Small free functions shared by the whole program: text forms of byte
// buffers, the model tag of a device handle, the data-cache folder, a
// once-a-second file flush and a test on a DLL's export table.

// `length` characters: bytes 0x20..0x7E as themselves, every other byte as a
// space. A length of 0 or less gives an empty string.
QString bytesToPrintable(const quint8 *data, int length);

// Upper-case hexadecimal text of `length` bytes separated by single spaces,
// no trailing space. `digits` 2 writes both nibbles of each byte; any other
// value writes the low nibble only (buffers that hold one nibble per byte).
// A length of 0 or less gives an empty string.
QString bytesToHexText(const quint8 *data, int length, int digits = 2);

// The bytes of a hexadecimal text as send lists hold it, the first maxBytes
// of them (HexField::parse): a text with a part that is no byte gives none.
// Windows refuse such a text with HexField::problem before they use it.
QVector<quint8> hexTextToBytes(const QString &text, int maxBytes);

// "M" + the top 12 bits of the device handle as three upper-case hex digits.
QString modelTag(quint32 handle);

// Flushes `device` unless it was flushed by this function less than 1000 ms
// ago (a clock set back also counts as "less than 1000 ms"). A null device is
// ignored. Callers flush their record files after every appended batch; the
// files reach the disk at most once a second however fast data arrives.
void throttledFlush(QFileDevice *device);

// Replaces the millisecond clock of throttledFlush (default: wall-clock
// milliseconds since the epoch). An empty function restores the default.
// For tests.
void setThrottledFlushClock(std::function<qint64()> clock);

// Forgets every file's last flush time. For tests.
void resetThrottledFlush();

// True when the 32-bit (i386) Windows DLL at `dllPath` exports a name that
// begins with `exportName` and holds an at sign: the stdcall-decorated form
// such as "GenerateKeyExOpt@28". Reads the file without loading it; any
// unreadable, truncated, malformed, non-PE, non-i386 or export-less file
// gives false.
bool isStdcallExport(const QString &dllPath, const QString &exportName);

// The same test on an image in memory. `why`, when given, receives the
// reason an image was rejected as malformed (null when it was not).
// `work`, when given, receives the number of elementary steps taken (bytes
// and table entries looked at): it stays linear in the image size, which a
// crafted export table cannot change. For the fuzz target and tests.
bool isStdcallExportInImage(const QByteArray &image, const QByteArray &exportName, const char **why = nullptr,
                            quint64 *work = nullptr);

// The folder of the views' temporary record files, ending with "/":
// "Ferrolyzer/DataCacheDir" of the main settings file (trimmed), or the
// application data location + "/DataCache" when that is empty. Read once per
// run and created when missing.
QString dataCacheDir();

// Forgets the kept data-cache folder so that the next dataCacheDir() reads
// the setting again. For tests.
void resetDataCacheDir();

#endif // HELPERS_H
