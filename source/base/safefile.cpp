/*
 * Writes files so that the target changes only by a final rename. The SafeFile functions create
 * the temporary file, swap it in, or do both through a QSaveFile; ReplacingFile builds on the
 * first two for streamed data, from open() through the writes to close() or discard().
 */
#include "safefile.h"
#include "logfile.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace SafeFile {

QString createTemporaryFor(const QString &target, QString *error)
{
    QTemporaryFile temp(target + QStringLiteral(".XXXXXX.part"));
    // Without this the file would be deleted when temp goes out of scope, before the caller can
    // write to the returned name.
    temp.setAutoRemove(false);
    if (!temp.open()) {
        if (error)
            *error = temp.errorString();
        qCWarning(logData).noquote() << "cannot create a file beside" << target << ":" << temp.errorString();
        return QString();
    }
    const QString name = temp.fileName();
    temp.close();
    // A temporary file is private; the saved one gets the old file's
    // permissions, or those of a new file.
    const QFileInfo old(target);
    // A new target gets read and write for the owner and read for group and others (0644).
    QFile::setPermissions(name, old.exists() ? old.permissions()
                                             : (QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser
                                                | QFile::WriteUser | QFile::ReadGroup | QFile::ReadOther));
    return name;
}

bool replace(const QString &temporary, const QString &target, QString *error)
{
    // POSIX rename() replaces an existing target atomically.
    if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData()) == 0)
        return true;
    // errno is turned into text first, since the logging below may change it.
    const QString why = QString::fromLocal8Bit(std::strerror(errno));
    if (error)
        *error = why;
    qCWarning(logData).noquote() << "cannot replace" << target << ":" << why;
    return false;
}


namespace {

QString reason(const QSaveFile &file)
{
    const QString text = file.errorString();
    if (file.error() == QFileDevice::NoError || text.isEmpty() || text == QLatin1String("Unknown error"))
        return QCoreApplication::translate("SafeFile", "文件没有完整写入（磁盘已满？）");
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
    // Flushing on its own brings a failed write to light while the save can still be cancelled.
    // The reason is read before cancelWriting(), which sets an error of its own.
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

} // namespace SafeFile

// Only the target's name is remembered here; no file exists until open() has created the temporary
// one.
ReplacingFile::ReplacingFile(const QString &target, QObject *parent) : QFile(parent), m_target(target) {}

ReplacingFile::~ReplacingFile()
{
    // A destructor does not dispatch to derived classes, and QFile's own would close the file
    // without the rename, so this class's close() is named outright.
    ReplacingFile::close();
}

bool ReplacingFile::open(OpenMode mode)
{
    if (isOpen())
        return false;
    QString error;
    const QString temp = SafeFile::createTemporaryFor(m_target, &error);
    if (temp.isEmpty()) {
        setErrorString(error);
        return false;
    }
    setFileName(temp);
    m_committed = false;
    m_failed = false;
    m_commitError.clear();
    m_keptAs.clear();
    // Whatever mode is asked for, the file is writable and starts empty; Append is masked out
    // because it contradicts Truncate.
    if (!QFile::open((mode | QIODevice::WriteOnly | QIODevice::Truncate) & ~QIODevice::Append)) {
        QFile::remove(temp);
        return false;
    }
    return true;
}

void ReplacingFile::close()
{
    // Makes a second close() harmless, including the destructor's after an explicit close() or
    // discard().
    if (!isOpen())
        return;
    // Write state, name and size are taken while the file is still open, as closing can reset the
    // error.
    const bool wrote = flush() && error() == QFileDevice::NoError && !m_failed;
    const QString temp = fileName();
    const qint64 bytes = size();
    QFile::close();
    if (!wrote || error() != QFileDevice::NoError) {
        // What reached the disk is not thrown away, but it does not replace
        // the target either.
        m_commitError = errorString();
        // An empty file holds nothing worth keeping and is removed; one with data stays and is
        // named in m_keptAs.
        if (bytes > 0)
            m_keptAs = temp;
        else
            QFile::remove(temp);
        return;
    }
    QString why;
    m_committed = SafeFile::replace(temp, m_target, &why);
    if (!m_committed) {
        m_commitError = why;
        m_keptAs = temp;
    }
}

QString ReplacingFile::failureText() const
{
    if (m_committed)
        return QString();
    // Both parts are empty while the file is open and after discard(), so the text is empty then
    // too, although nothing was committed.
    QString text = m_commitError;
    if (!m_keptAs.isEmpty())
        text += QStringLiteral("\n") + QCoreApplication::translate("ReplacingFile", "已写入的数据保存在：%1").arg(m_keptAs);
    return text;
}

void ReplacingFile::discard()
{
    if (!isOpen())
        return;
    m_failed = true;
    const QString temp = fileName();
    // QFile's close() is called directly, because the override would rename the file over the
    // target.
    QFile::close();
    QFile::remove(temp);
}
