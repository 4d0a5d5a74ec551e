#ifndef TEXTLINES_H
#define TEXTLINES_H

// The one rule of line ends for every text file the program reads (trace
// files, list files, signal and key lists): LF, CR LF and a lone CR each
// end a line, so a file whose lines end in any mix of them reads line for
// line as it shows in an editor. A line end is not part of its line. The
// last line of a text may lack its line end; an empty text has no line.
// Plain functions; safe from any thread.

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>

namespace TextLines {

enum End {
    NoEnd, // the end of the data
    Lf,
    CrLf,
    Cr,
};

// The index of the first CR or LF in the n bytes at p; n when there is none.
int findEnd(const char *p, int n);
// The line end starting at index `at` of the n bytes at p (a CR or an LF
// there): its kind and, in *length, its bytes (1 or 2). A CR as the last
// byte is a lone CR.
End endAt(const char *p, int n, int at, int *length);

// The lines of a whole text, without their ends; *lastEnded (when given)
// tells whether the last line had its line end.
QList<QByteArray> split(const QByteArray &bytes, bool *lastEnded = nullptr);
QStringList split(const QString &text, bool *lastEnded = nullptr);

// Reads the next line of `device` (for small files read a line at a time):
// its first maxBytes bytes without the line end, the rest of a longer line
// passed over. False at the end of the data. `*ended` (when given) tells
// whether the line had its line end; `*budget` (when given) counts down the
// bytes read and ends the reading at 0.
bool readLine(QIODevice &device, QByteArray *line, qint64 maxBytes, bool *ended = nullptr, qint64 *budget = nullptr);

// What is wrong with a line of a text file, in the order a line is checked.
enum class Fault {
    None,
    ZeroByte, // a zero byte in it
    NotUtf8,  // bytes that are no UTF-8
    Cut,      // the last line, without its line end or ending inside a character
};
// A line of a text that is not read as it stands: its number (from 1) and
// why.
struct LineFault {
    int line = 0;
    Fault fault = Fault::None;
};
// The faulty lines of a whole UTF-8 text (a byte-order mark at its start is
// no fault): every line with a zero byte or bytes that are no UTF-8, and a
// text that ends inside a multi-byte character or, when `lastLineEnds`
// (the file's writer ends every line), a last line without its line end,
// which were cut short. Lines in order, one fault each (the first found).
QList<LineFault> faults(const QByteArray &bytes, bool lastLineEnds);

} // namespace TextLines

#endif // TEXTLINES_H
