#ifndef ELINSLISTFILE_H
#define ELINSLISTFILE_H

// ELINS send lists: ".elinslist" files and the pages' temporary list file,
// in the list-file family of ListFile (magic "QUELLAN ELINS List File V1.0",
// the column titles, one row per line of the nine fields of ElinsSendFrame;
// fields holding "," are quoted). Reading is all or nothing; writing
// replaces the file only when complete.
//
// Plain functions, any thread.

#include "listformat.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace ElinsListFile {

// The format: its columns over the list files' reader and writer.
const ListFile::Format &format();

constexpr const char *kMagic = "QUELLAN ELINS List File V1.0";
constexpr const char *kExtension = ".elinslist";

QStringList titles();
// home + "/quellan/ferrolyzer/ELINSListTempFile.elinslist".
QString tempFileName();

// The hex field, the data bytes: reading refuses a line whose data does not
// read (Content::errors) with its line, column and place.
QList<ListFile::HexColumn> hexColumns();
// The ranges of a row: command 0..2, device ID 0..31, register address
// 0..2047, a data length of a protocol version (1..4, 8, 12, 16, 25, 32,
// 36, 37, 45, 49, 54, 64), at most 64 data bytes, frame period
// 0..2147483647 µs (may be empty), send count 0..65535. Reading refuses a
// line outside them (Content::errors) with the range allowed.
QList<ListFile::FieldRange> fieldRanges(const QStringList &row);
ListFile::Content parse(const QByteArray &bytes);
ListFile::Content read(const QString &path);
bool write(const QString &path, const QList<QStringList> &rows, QString *error = nullptr);

} // namespace ElinsListFile

#endif // ELINSLISTFILE_H
