#ifndef WINDOWLAYOUTFILE_H
#define WINDOWLAYOUTFILE_H

// The window layout file "Layout.bin": one byte array as QDataStream writes
// it (a 32-bit big-endian length, then the bytes), holding what
// QMainWindow::saveState(0) gave: a 32-bit marker 0x000000FF and the
// version 0 first. The program reads such a file; it writes none.
//
// Reading refuses a file larger than kMaxBytes before reading it, a length
// beyond the file's end and a state without the marker and version, each
// with its reason; bytes after the array are ignored. The state itself is handed to
// QMainWindow::restoreState, which checks the rest.
// Plain functions; safe from any thread.

#include <QByteArray>
#include <QString>

class QIODevice;

namespace WindowLayoutFile {

constexpr qint64 kMaxBytes = 1024 * 1024;

enum class Read { Ok, CannotOpen, TooLarge, Broken };

struct Result
{
    Read read = Read::Broken;
    QByteArray state; // Ok: the window state
    QString reason;   // otherwise: why not (English, for the log)
};

// The file's content, already read.
Result parse(const QByteArray &file);
// The file at `path`.
Result readFile(const QString &path);

} // namespace WindowLayoutFile

#endif // WINDOWLAYOUTFILE_H
