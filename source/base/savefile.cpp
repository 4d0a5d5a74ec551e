/*
 * Saves bytes through a QSaveFile so that the target changes only after a successful flush;
 * write() opens and fills the file, then leaves the last step to commit().
 */
#include "savefile.h"

#include <QCoreApplication>
#include <QSaveFile>

namespace SaveFile {

namespace {

QString reason(const QSaveFile &file)
{
    // An unset error would give an empty or meaningless message, so a general text stands in for
    // it.
    const QString text = file.errorString();
    if (file.error() == QFileDevice::NoError || text.isEmpty() || text == QLatin1String("Unknown error"))
        return QCoreApplication::translate("SaveFile", "文件没有完整写入（磁盘已满？）");
    return text;
}

} // namespace

bool commit(QSaveFile &file, QString *error)
{
    if (!file.isOpen()) {
        if (error)
            *error = reason(file);
        return false;
    }
    // The reason is read before cancelWriting(), which sets an error of its own; the commit()
    // after it only cleans up.
    if (!file.flush()) {
        if (error)
            *error = reason(file);
        file.cancelWriting();
        file.commit(); // removes the temporary file; the target stays
        return false;
    }
    if (!file.commit()) {
        if (error)
            *error = reason(file);
        return false;
    }
    return true;
}

bool write(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    if (file.write(bytes) != bytes.size()) {
        if (error)
            *error = reason(file);
        file.cancelWriting();
        file.commit();
        return false;
    }
    return commit(file, error);
}

} // namespace SaveFile
