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

} // namespace TextLines

#endif // TEXTLINES_H
