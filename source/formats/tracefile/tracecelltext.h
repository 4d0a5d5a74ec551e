#ifndef TRACECELLTEXT_H
#define TRACECELLTEXT_H

#include <QString>
#include <QtGlobal>

// Cell texts every bus's trace table writes the same way.
namespace TraceText {

// Data bytes in the data formats of the display settings: 0 upper-case
// hexadecimal pairs separated by single blanks ("0A FF"); 1 decimal, each
// followed by a blank; 2 eight binary digits, each followed by a blank;
// 3 the bytes as Latin-1 characters; any other format an empty text.
QString dataText(const quint8 *data, int len, int format);
// The title suffix of a data format: "(Hex)", "(Dec)", "(Bin)", "(Str)";
// empty outside 0..3.
QString dataFormatSuffix(int format);
// Index of the column of mask bit `bit` in a header of the running number
// followed by one title per set bit of `showMask` below `bitCount` (-1, the
// running number, is column 0); -1 when the bit is clear or out of range.
int columnIndex(uint showMask, int bit, int bitCount);
// Two upper-case hexadecimal digits.
QString hexByte(quint8 v);

// The time column of the register buses (ELINS, LUMIBUS) for a 40-bit µs
// stamp `t`: format 0 seconds since `first` ("%.6f", 0.000000 for a stamp
// before it), 1 seconds since `prev` (0.000000 when before it), 2 the local
// time of day "hh:mm.ss.zzz" of startMs + t / 1000, 3 seconds since `first`
// signed (a stamp before it shows a negative time); any other format an
// empty text.
QString registerBusTime(int format, quint64 t, quint64 first, quint64 prev, qint64 startMs);

} // namespace TraceText

#endif // TRACECELLTEXT_H
