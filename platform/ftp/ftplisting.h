#ifndef FTPLISTING_H
#define FTPLISTING_H

// Reads the answer of an FTP LIST command: Unix "ls -l" lines
// ("-rw-r--r--   1 ftp  ftp   24048 Jan 15 10:30 KQV0503_firmware_v1.9.0.bin")
// and MS-DOS lines ("01-15-25  10:30AM   24048 name", "<DIR>" for folders).
// Lines of neither form ("total 12", symbolic links, devices) are skipped.
// A name that could leave the folder it was listed in (".", "..", a "/" or
// "\" in it, control characters) is skipped too, so every name returned is
// safe to join to a local folder. Pure function; any input is handled.

#include <QByteArray>
#include <QString>
#include <QVector>

namespace FtpListing {

struct Entry
{
    QString name;
    bool folder = false;
    qint64 size = -1; // -1 when not given
};

QVector<Entry> parse(const QByteArray &listing);

// True for a plain file name: no path separators, no "." or "..", no
// control characters, at most 255 characters.
bool safeName(const QString &name);

} // namespace FtpListing

#endif // FTPLISTING_H
