/*
 * Converts one ELINS trace into a new playback cache and reports the outcome. The convertFile
 * override forwards to convertOne, which opens the source, creates the cache, has
 * ElinsPlaybackFile fill it and copies the counts into the report. A refused line is reported but
 * does not by itself decide the result, which is what the conversion returns.
 */
#include "threadconvelinsfile.h"

#include "elinsplaybackfile.h"
#include "logfile.h"
#include "playbackcache.h"

#include <QDebug>
#include <QFile>

ThreadConvElinsFile::~ThreadConvElinsFile()
{
    // The stop request comes first so that wait can end early; the thread must be finished before
    // this part of the object, with its convertFile override, is gone.
    requestStop();
    wait();
}

bool ThreadConvElinsFile::convertOne(const QString &name, QString *cache, TraceReadReport *report,
                                     const std::atomic_bool *cancel)
{
    // Cleared up front, so each failing return leaves an empty name.
    cache->clear();
    QFile source(name);
    if (!source.open(QIODevice::ReadOnly)) {
        if (report)
            report->fail(TraceReadReport::OpenFailed, QStringLiteral("the file cannot be opened"));
        qCDebug(logData) << "Load playback file error: " << name;
        return false;
    }
    QTemporaryFile *file = PlaybackCache::create(name, QStringLiteral(".elinsplayback"));
    if (!file) {
        if (report)
            report->fail(TraceReadReport::SinkFailed, QStringLiteral("no playback cache can be created"));
        return false;
    }
    ElinsPlaybackFile::Counts counts;
    const bool ok = ElinsPlaybackFile::convertFile(name, source, *file, &counts, cancel);
    // Filled in before ok is tested, so a failed conversion still delivers its counts and refused
    // lines.
    if (report) {
        report->format = QStringLiteral("ELINS");
        report->frames = counts.records();
        if (counts.refusedLines > 0) {
            report->skip(TraceReadReport::SkipInvalid, counts.refusedLines);
            report->invalidLines = counts.refusedLineNumbers;
            report->invalidReasons = counts.refusedReasons;
            QStringList numbers;
            for (qint64 n : qAsConst(counts.refusedLineNumbers))
                numbers << QString::number(n);
            report->detail = QStringLiteral("lines that are no row: %1").arg(numbers.join(QStringLiteral(", ")));
            qCWarning(logWindow).noquote() << "ELINS playback:" << name << counts.refusedLines << report->detail;
        }
    }
    // The name must be read while the object exists. Closing before the removal below matters on
    // Windows, where an open file usually cannot be deleted.
    const QString made = file->fileName();
    file->close();
    delete file;
    if (!ok) {
        qCDebug(logData) << "Load playback file error: " << name;
        QFile::remove(made);
        return false;
    }
    *cache = made;
    return true;
}

// The unnamed flag, keepTimeStamp in the header, has no effect on this conversion.
bool ThreadConvElinsFile::convertFile(const QString &name, bool, QString *cache, TraceReadReport *report,
                                      const std::atomic_bool *cancel)
{
    return convertOne(name, cache, report, cancel);
}
