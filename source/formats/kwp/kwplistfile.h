#ifndef KWPLISTFILE_H
#define KWPLISTFILE_H

// KWP send lists: ".kwplist" files and the pages' temporary list file, in
// the list-file family of ListFile (magic "QUELLAN KWP List File V1.0", the
// column titles, one row per line: select "1"/"0", the type text, format,
// target, source and service identifier as "0x%02x", data text, period
// text, remark; fields holding "," are quoted). Reading is all or nothing;
// writing replaces the file only when complete.
//
// The type field is a word (typeWords): written in its stored form
// ("5波特率初始化", "快速初始化", "请求数据", "响应数据") whatever the
// interface language, read in the form of either catalogue and handed on
// in the running language's form; a line whose type is neither is refused
// and reported (Content::errors) with its line number.
//
// The list actions work on the rows in memory: move the checked rows up or
// down by one place (a run of them as a block), delete the checked ones.
//
// Plain functions, any thread.

#include "listformat.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace KwpListFile {

// The format: its columns over the list files' reader and writer.
const ListFile::Format &format();

constexpr const char *kMagic = "QUELLAN KWP List File V1.0";

// The column titles of line 2, in the current language.
QStringList titles();
// The message types in the order of the page's selector (KWP_MSG types).
FileWords typeWords();
// "0x" and at least two lower-case hexadecimal digits.
QString byteField(int value);
// The temporary list file: home + "/quellan/ferrolyzer/SifListTempFile.kwplist".
QString tempFileName();

// The hex fields: format, target, source and service identifier (up to 2
// digits each, "0x" allowed) and the data bytes; a line with one that does
// not read is refused (Content::errors) with its line, column and place.
QList<ListFile::HexColumn> hexColumns();
// The ranges of a row: as many data bytes as the format's low six bits
// allow (254 when they are 0) and the period 0..2147483647 ms (may be
// empty). A line outside them is refused (Content::errors) with the range
// allowed, never cut into it.
QList<ListFile::FieldRange> fieldRanges(const QStringList &row);
ListFile::Content read(const QString &path);
ListFile::Content parse(const QByteArray &bytes);
bool write(const QString &path, const QList<QStringList> &rows, QString *error = nullptr);

bool isChecked(const QStringList &row);

} // namespace KwpListFile

#endif // KWPLISTFILE_H
