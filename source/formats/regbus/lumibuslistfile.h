#ifndef LUMIBUSLISTFILE_H
#define LUMIBUSLISTFILE_H

// LUMIBUS send lists: ".LUMIBUSlist" files and the pages' temporary list
// file, in the list-file family of ListFile (magic "QUELLAN LUMIBUS List File
// V1.0", the column titles, one row per line of the twelve fields of
// LumibusSendFrame; fields holding "," are quoted). Reading is all or
// nothing; writing replaces the file only when complete.
//
// Plain functions, any thread.

#include "listfile.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace LumibusListFile {

constexpr const char *kMagic = "QUELLAN LUMIBUS List File V1.0";
constexpr const char *kExtension = ".LUMIBUSlist";

QStringList titles();
// home + "/quellan/ferrolyzer/LUMIBUSListTempFile.lumibuslist".
QString tempFileName();

// The hex field, the data bytes: reading refuses a line whose data does not
// read (Content::errors) with its line, column and place.
QList<ListFile::HexColumn> hexColumns();
ListFile::Content parse(const QByteArray &bytes);
ListFile::Content read(const QString &path);
bool write(const QString &path, const QList<QStringList> &rows, QString *error = nullptr);

} // namespace LumibusListFile

#endif // LUMIBUSLISTFILE_H
