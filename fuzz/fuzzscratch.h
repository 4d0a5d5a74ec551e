// A scratch folder for the targets that must hand their input to a reader
// as a file: in memory-backed storage where there is one, made on first use
// and removed with everything in it when the target ends, so that neither a
// fuzzing run nor a replay leaves files behind.
#pragma once

#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <cerrno>

// The folder is named after the target, so that a replay can tell its own
// leftovers from those of targets running beside it.
inline const QTemporaryDir &fuzzScratchFolder()
{
    static const QTemporaryDir dir((QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/")
                                                                              : QDir::tempPath() + QLatin1Char('/'))
                                   + QString::fromLocal8Bit(program_invocation_short_name)
                                   + QStringLiteral("-XXXXXX"));
    return dir;
}

inline QString fuzzScratchFile(const QString &name)
{
    return fuzzScratchFolder().filePath(name);
}
