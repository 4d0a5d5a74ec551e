#ifndef CHIPTESTFILE_H
#define CHIPTESTFILE_H

// The bit-rate line of a ".lin" test file: the chip loaders re-initialise
// the channel at that rate before they send the file's frames.
//
// Each line is simplified and then stripped of every blank; empty lines and
// lines starting with "*" are skipped. The first line that contains "=" and
// "LINBAUDRATE" (both case-sensitive) counts: its text after the first "=",
// read as a decimal integer, is the rate. The scan ends there, also when
// the number is unusable (not a number, or outside 1000..200000 bit/s: no
// re-initialisation then).
//
// Bounded: at most kMaxScanBytes of the file are read, a line is taken up
// to kMaxLineBytes (the rest of a longer line is passed over).

#include <QByteArray>
#include <QString>

class QIODevice;

namespace ChipTestFile {

constexpr qint64 kMaxScanBytes = 4 * 1024 * 1024;
constexpr int kMaxLineBytes = 1024;

struct BaudLine
{
    bool found = false;  // a LINBAUDRATE line was there
    int rate = 0;        // its rate; 0 when unusable
    int line = 0;        // its 1-based line number
};

BaudLine scanBaudRate(QIODevice &device);
BaudLine scanBaudRate(const QByteArray &text);
// The file at path; a file that cannot be opened has no line.
BaudLine scanBaudRateFile(const QString &path);

// "lin", "linlist" or another suffix (lower case) of a test file.
QString suffixOf(const QString &path);

} // namespace ChipTestFile

#endif // CHIPTESTFILE_H
