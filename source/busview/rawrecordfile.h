#ifndef RAWRECORDFILE_H
#define RAWRECORDFILE_H

// Raw record files of every bus (".cdat", ".ldat", ...): a 256-byte head
// holding one Latin-1 line, a tag (the device's model text) followed by the
// bus word ("_CAN_DATA", "_LIN_DATA", ...) and CR LF, padded with zero bytes;
// then the bus's fixed-size records back to back from offset 256. The record
// layouts and what a head line announces are the buses' own
// (CanRawFile, LinListFile); the head and the writing are shared here.
//
// Plain functions; safe from any thread.

#include <QByteArray>
#include <QString>

namespace RawRecordFile {

constexpr int kHeadBytes = 256;

// The head for `tag` and `word`: tag + word + "\r\n" in Latin-1, zero-padded
// to 256 bytes. A tag too long to fit with the word, the line end and one
// zero byte is cut.
QByteArray head(const QString &tag, const char *word);

// The head line of a file image: the first 256 bytes up to the first LF or
// zero byte, CR removed, as Latin-1.
QString headLine(const QByteArray &bytes);

// Writes the head and `size` bytes of records. The file is replaced only
// when everything was written; false (with the reason in `error`) otherwise.
bool write(const QString &path, const QByteArray &head, const char *records, qint64 size, QString *error = nullptr);

} // namespace RawRecordFile

#endif // RAWRECORDFILE_H
