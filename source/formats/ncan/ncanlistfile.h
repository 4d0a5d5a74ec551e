#ifndef NCANLISTFILE_H
#define NCANLISTFILE_H

// NCAN send lists: ".ncanlist" files and the pages' temporary list files,
// in the list-file family of ListFile (magic "QUELLAN NCAN List File V1.0",
// the column titles, one row per line of 10 fields: select "1"/"0",
// "写数据"/"读数据", address, command (decimal), DLT "0"/"1", DLEN "0".."15",
// data (hexadecimal bytes separated by blanks), frame period (µs), send
// count, remark; fields holding "," are quoted). Reading is all or nothing
// and bounded (ListFile::kMaxFileBytes); writing replaces the file only when
// complete. Lines of fewer than 9 fields add no row; a line of 9 gets an
// empty remark.
//
// The read/write field is a word (readWriteWords): written in its stored
// form "写数据"/"读数据" whatever the interface language, read in the form of
// either catalogue and handed on in the running language's form; a line
// whose word is neither is refused and reported (Content::errors) with its
// line number, the other lines are read.
//
// Plain functions, any thread.

#include "listformat.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace NcanListFile {

// The format: its columns over the list files' reader and writer.
const ListFile::Format &format();

constexpr const char *kMagic = "QUELLAN NCAN List File V1.0";
constexpr int kFields = 10;

QStringList titles();
// The read/write words: 0 "写数据", 1 "读数据" (the order of the page's
// selector and the NCAN_MSG ReadFlag).
FileWords readWriteWords();
// The temporary list of send page `page`: home +
// "/quellan/ferrolyzer/NCANListTempFile.ncanlist" for page 0,
// "NCANListTempFile_<page>.ncanlist" for the others.
QString tempFileName(int page = 0);

// The hex field, the data bytes: reading refuses a line whose data does not
// read (Content::errors) with its line, column and place.
QList<ListFile::HexColumn> hexColumns();
// The ranges of a row: address 0..63 and command 0..63 (decimal, as the
// page's boxes write them), DLT 0..1, DLEN 0..15, at most 96 data bytes,
// frame period 0..4294967295 µs (may be empty), send count 1..255. Reading
// refuses a line outside them (Content::errors) with the range allowed.
QList<ListFile::FieldRange> fieldRanges(const QStringList &row);
ListFile::Content read(const QString &path);
ListFile::Content parse(const QByteArray &bytes);
bool write(const QString &path, const QList<QStringList> &rows, QString *error = nullptr);
// A row read from a file made 10 fields; false for fewer than 9.
bool normalise(QStringList *row);

} // namespace NcanListFile

#endif // NCANLISTFILE_H
