#ifndef BENCHHOME_H
#define BENCHHOME_H

// A temporary home for a benchmark program: settings, the data cache (record
// files) and the temporary list files of the send pages live under it and
// go with it, so that no run sees what an earlier one left. Construct it
// first in main, before the QApplication.

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

class BenchHome
{
public:
    explicit BenchHome(const char *name)
        : m_dir(QDir::tempPath() + QLatin1Char('/') + QLatin1String(name) + QStringLiteral("-XXXXXX"))
    {
        if (!m_dir.isValid()) {
            std::fprintf(stderr, "cannot create a temporary home\n");
            return;
        }
        const QByteArray home = QFile::encodeName(m_dir.path());
        qputenv("HOME", home);
        qputenv("XDG_DATA_HOME", home + "/.local/share");
        qputenv("XDG_CONFIG_HOME", home + "/.config");
        qputenv("XDG_CACHE_HOME", home + "/.cache");
    }

    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }

    // Removes the send pages' temporary list files ("...ListTempFile...")
    // under this home: a page made after this starts with an empty list,
    // whatever a benchmark before it left.
    void clearSavedLists() const
    {
        if (!m_dir.isValid())
            return;
        QDirIterator it(m_dir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            if (it.fileName().contains(QLatin1String("ListTempFile")))
                QFile::remove(file);
        }
    }

private:
    QTemporaryDir m_dir;
};

#endif // BENCHHOME_H
