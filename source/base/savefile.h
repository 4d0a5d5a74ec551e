#ifndef SAVEFILE_H
#define SAVEFILE_H

#include <QByteArray>
#include <QString>

class QSaveFile;

// Files users keep are written through a QSaveFile, which replaces the
// target only when it is committed. QSaveFile buffers what it is given, and
// a write the disk takes only in part (a full disk, a file-size limit)
// leaves no error behind for commit(): the target would be replaced by a
// cut file and the save reported as done. These helpers flush first and
// commit only when every byte reached the temporary file; otherwise the
// temporary file goes and the old target stays as it was.
namespace SaveFile {

// Flushes and commits `file` (open for writing, every byte handed over);
// false, with the reason in `error`, when not all of it reached the disk.
bool commit(QSaveFile &file, QString *error = nullptr);

// Writes `bytes` as the whole file `path` (see above).
bool write(const QString &path, const QByteArray &bytes, QString *error = nullptr);

} // namespace SaveFile

#endif // SAVEFILE_H
