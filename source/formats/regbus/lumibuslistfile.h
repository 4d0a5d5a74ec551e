#ifndef LUMIBUSLISTFILE_H
#define LUMIBUSLISTFILE_H

// LUMIBUS send lists: ".LUMIBUSlist" files and the pages' temporary list
// file, in the list-file family of ListFile (magic "QUELLAN LUMIBUS List File
// V1.0", the column titles, one row per line of the twelve fields of
// LumibusSendFrame; fields holding "," are quoted). Reading is all or
// nothing; writing replaces the file only when complete.
//
// Plain functions, any thread.

#include "listformat.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace LumibusListFile {

// The format: its columns over the list files' reader and writer.
const ListFile::Format &format();

constexpr const char *kMagic = "QUELLAN LUMIBUS List File V1.0";
constexpr const char *kExtension = ".LUMIBUSlist";

QStringList titles();
// home + "/quellan/ferrolyzer/LUMIBUSListTempFile.lumibuslist".
QString tempFileName();

// The hex field, the data bytes: reading refuses a line whose data does not
// read (Content::errors) with its line, column and place.
QList<ListFile::HexColumn> hexColumns();
// The ranges of a row: FRM_TYPE, W/R and BCON 0..1, CMD 0..2, device ID
// and register address 0..255 ("0x" and hex digits, or decimal), data
// length 1..16 or 32, at most 32 data bytes, frame period 0..2147483647 µs
// (may be empty), send count 0..65535. Reading refuses a line outside them
// (Content::errors) with the range allowed.
QList<ListFile::FieldRange> fieldRanges(const QStringList &row);
ListFile::Content parse(const QByteArray &bytes);
ListFile::Content read(const QString &path);
bool write(const QString &path, const QList<QStringList> &rows, QString *error = nullptr);

} // namespace LumibusListFile

#endif // LUMIBUSLISTFILE_H
