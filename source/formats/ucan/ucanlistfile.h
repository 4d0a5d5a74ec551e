#ifndef UCANLISTFILE_H
#define UCANLISTFILE_H

// UART-CAN send lists: ".ucanlist" files and the pages' temporary list files,
// in the list-file family of ListFile (magic "QUELLAN UCAN List File V1.0",
// the column titles, one row per line of 5 fields: select "1"/"0", data
// (hexadecimal bytes separated by blanks), frame period (µs), send count,
// remark; fields holding "," are quoted). Reading is all or nothing and
// bounded (ListFile::kMaxFileBytes); writing replaces the file only when
// complete. Lines of fewer than 5 fields add no row.
//
// Plain functions, any thread.

#include "listformat.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace UcanListFile {

// The format: its columns over the list files' reader and writer.
const ListFile::Format &format();

constexpr const char *kMagic = "QUELLAN UCAN List File V1.0";
constexpr int kFields = 5;

// The column titles of line 2, in the current language.
QStringList titles();
// The temporary list of send page `page`: home +
// "/quellan/ferrolyzer/UCANListTempFile.ucanlist" for page 0,
// "UCANListTempFile_<page>.ucanlist" for the others.
QString tempFileName(int page = 0);

// The hex field, the data bytes: reading refuses a line whose data does not
// read (Content::errors) with its line, column and place.
QList<ListFile::HexColumn> hexColumns();
// The ranges of a row: at most 64 data bytes, frame period 0..4294967295
// µs (may be empty), send count 1..255. Reading refuses a line outside
// them (Content::errors) with the range allowed.
QList<ListFile::FieldRange> fieldRanges(const QStringList &row);
ListFile::Content read(const QString &path);
ListFile::Content parse(const QByteArray &bytes);
bool write(const QString &path, const QList<QStringList> &rows, QString *error = nullptr);
// A row read from a file cut to 5 fields; false for fewer than 5.
bool normalise(QStringList *row);

} // namespace UcanListFile

#endif // UCANLISTFILE_H
