#ifndef KWPLISTFILE_H
#define KWPLISTFILE_H

// KWP send lists: ".kwplist" files and the pages' temporary list file, in
// the list-file family of ListFile (magic "QUELLAN KWP List File V1.0", the
// column titles, one row per line: select "1"/"0", the type text, format,
// target, source and service identifier as "0x%02x", data text, period
// text, remark; fields holding "," are quoted). Reading is all or nothing;
// writing replaces the file only when complete.
//
// The list actions work on the rows in memory: move the checked rows up or
// down by one place (a run of them as a block), delete the checked ones.
//
// Plain functions, any thread.

#include "listfile.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace KwpListFile {

constexpr const char *kMagic = "QUELLAN KWP List File V1.0";

// The column titles of line 2, in the current language.
QStringList titles();
// "0x" and at least two lower-case hexadecimal digits.
QString byteField(int value);
// The temporary list file: home + "/quellan/ferrolyzer/SifListTempFile.kwplist".
QString tempFileName();

ListFile::Content read(const QString &path);
ListFile::Content parse(const QByteArray &bytes);
bool write(const QString &path, const QList<QStringList> &rows, QString *error = nullptr);

bool isChecked(const QStringList &row);
QList<QStringList> moveCheckedUp(QList<QStringList> rows);
QList<QStringList> moveCheckedDown(QList<QStringList> rows);
QList<QStringList> removeChecked(QList<QStringList> rows);

} // namespace KwpListFile

#endif // KWPLISTFILE_H
