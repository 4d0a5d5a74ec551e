#ifndef TRACEPARSE_H
#define TRACEPARSE_H

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// Parsing helpers shared by every trace reader (CAN, LIN and the other
// buses).
// All are reentrant and keep no state.

// True when the text is not empty and every character of its Latin-1 form is
// a digit 0-9 or a full stop ("12", "1.5", "." and "1.2.3" pass; "", "-1",
// "1e3" and "1 " fail). Readers use it to tell frame lines from titles.
bool isDecText(const QString &text);
// The same test on raw bytes.
bool isDecBytes(const char *p, int n);

// Rewrites `text` to upper case with every "0X" removed wherever it stands,
// then: true when the result is not empty and all hexadecimal digits
// ("0x1a" becomes "1A" and passes; "0x" becomes "" and fails).
bool isHexText(QString &text);
// isHexText on raw bytes, giving the value (low 32 bits) instead of the
// rewritten text; `value` may be null.
bool isHexBytes(const char *p, int n, quint32 *value);

// One line of a file as text: UTF-8 when the bytes are valid UTF-8 (up to
// the first zero byte, without a leading byte-order mark), otherwise GBK.
QString decodeFileText(const QByteArray &line);
QString decodeFileText(const char *p, int n);

// The bytes up to the first zero byte as Latin-1 with every CR, LF and comma
// removed (and a leading UTF-8 byte-order mark dropped): the normalised
// first line that recognition compares.
QString titleText(const char *p, int n);

// Numbers in the forms the readers use; `ok` (when given) tells whether the
// whole text was a number. Unparsable text gives 0.
// Unsigned decimal (optional blanks around it).
quint64 parseUDec(const char *p, int n, bool *ok = nullptr);
// Unsigned hexadecimal with an optional "0x" prefix; more than 32 bits fail.
quint32 parseHex32(const char *p, int n, bool *ok = nullptr);
// Integer with C-style base: "0x" hexadecimal, a leading 0 octal, else
// decimal; an optional sign. More than 32 bits fail.
qint64 parseAutoBase(const char *p, int n, bool *ok = nullptr);
// Times in files are decimal numbers of one unit (seconds, milliseconds)
// that a record keeps in whole units of a smaller one (milliseconds,
// microseconds). The one rule for every reader: the time is rounded to the
// nearest whole unit it is kept in, never cut off, so that a time written
// as "4.020" reads as 4020 ms, not as the 4019.999... ms of its binary
// double. The readers of decimal text take it exactly (parseDecimalScaled,
// parseSecondsUs); a time already held as a double goes through
// fileTimeUnits.
constexpr double kMaxFileTimeUnits = 9e15;
// value × scale rounded to the nearest whole number; 0 for a value that is
// no finite number, ±kMaxFileTimeUnits beyond it.
qint64 fileTimeUnits(double value, double scale = 1.0);
// A whole time in a small unit (µs, ns) in `unit` times that unit, to the
// nearest (half up): 4020500 µs are 4021 ms.
inline quint64 fileTimeUnits(quint64 value, quint64 unit)
{
    return value / unit + (value % unit >= unit - unit / 2 ? 1 : 0);
}

// Decimal seconds with up to six decimals ("1.000001") as whole
// microseconds, exactly (further decimals round to the nearest µs). Text that
// isDecBytes rejects gives 0 with ok false.
quint64 parseSecondsUs(const char *p, int n, bool *ok = nullptr);

// A decimal number with a fraction scaled by 10^decimals into a whole
// number, exactly: "1841.25" with 3 gives
// 1841250; further decimals round to the nearest (half up). Only digits and
// one full stop; anything else gives 0, ok false.
quint64 parseDecimalScaled(const char *p, int n, int decimals, bool *ok = nullptr);

// Data bytes of a display-list data cell in the form its column title names:
// "Str" one byte per character (0 above 255), "Hex" bytes as HexField reads
// them, "Dec" blank-separated decimal numbers 0..255, "Bin" blank-separated
// groups of one to eight binary digits; no bytes for any other title.
// Returns their count, at most `max`. A part that is no byte in the form,
// or more than `max` parts, refuses the whole cell: -1, and `problem` says
// which part and the range allowed (never read as 0, masked or cut).
int parseDisplayListData(const QString &cell, const QString &title, quint8 *out, int max,
                         QString *problem = nullptr);
// The reason a row is refused for a cell that does not read: "“%1”列的
// “%2”：%3" (the column's title, the cell, the problem), as the list files
// say it.
QString cellProblem(const QString &column, const QString &cell, const QString &problem);

// Splits `line` at runs of blanks, tabs and other control characters into
// at most `max` fields
// (pointers into the line). Returns the number of fields; a line with more
// fields sets *more.
int splitBlank(const char *line, int n, const char **fields, int *lens, int max, bool *more = nullptr);

// True when the bytes hold one at or above 0x80 (text that is not ASCII).
bool hasHighBytes(const char *p, int n);

#endif // TRACEPARSE_H
