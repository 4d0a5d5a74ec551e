#ifndef EUCANLISTFILE_H
#define EUCANLISTFILE_H

// EUCAN send lists: ".eucanlist" files and the pages' temporary list files,
// in the list-file family of ListFile (magic "QUELLAN EUCAN List File V1.0",
// the column titles, one row per line of 9 fields: select "1"/"0", command
// index 0..3, storage address, device address (decimal), data length
// "1".."16", data (hexadecimal bytes separated by blanks), frame period (µs),
// send count, remark; fields holding "," are quoted). Reading is all or
// nothing and bounded (ListFile::kMaxFileBytes); writing replaces the file
// only when complete. Lines of fewer than 8 fields add no row; a line of 8
// gets an empty remark.
//
// Plain functions, any thread.

#include "listformat.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace EucanListFile {

// The format: its columns over the list files' reader and writer.
const ListFile::Format &format();

constexpr const char *kMagic = "QUELLAN EUCAN List File V1.0";
constexpr int kFields = 9;

QStringList titles();
// The temporary list of send page `page`: home +
// "/quellan/ferrolyzer/EUCANListTempFile.eucanlist" for page 0,
// "EUCANListTempFile_<page>.eucanlist" for the others.
QString tempFileName(int page = 0);

// The hex field, the data bytes: reading refuses a line whose data does not
// read (Content::errors) with its line, column and place.
QList<ListFile::HexColumn> hexColumns();
// The ranges of a row: command 0..3, storage address 0..255, device
// address 0..31, data length 1..16, at most 20 data bytes, frame period
// 0..2147483647 µs (may be empty), send count 1..65535. Reading refuses a
// line outside them (Content::errors) with the range allowed.
QList<ListFile::FieldRange> fieldRanges(const QStringList &row);
ListFile::Content read(const QString &path);
ListFile::Content parse(const QByteArray &bytes);
bool write(const QString &path, const QList<QStringList> &rows, QString *error = nullptr);
// A row read from a file made 9 fields; false for fewer than 8.
bool normalise(QStringList *row);

} // namespace EucanListFile

#endif // EUCANLISTFILE_H
