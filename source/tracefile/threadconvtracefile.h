#ifndef THREADCONVTRACEFILE_H
#define THREADCONVTRACEFILE_H

#include "tracereport.h"

#include <QList>
#include <QMutex>
#include <QStringList>
#include <QThread>

#include <atomic>

// Converts a batch of traces into playback caches, one after the other, in
// its own thread, and emits ConvEnded() once after the last file (also for
// an empty batch). The conversion of one file is the bus's converter (its
// ConverterToPlaybackFile); a file that cannot be converted does not stop
// the batch. The caches (one per file, "" where none was made) and the
// reports of the readings are there to be taken after ConvEnded(); the
// caller owns the caches. requestStop() makes the thread end the current
// file early and skip the rest; whoever starts the thread waits for it
// before deleting it (the destructor does).
//
// The file list and the flag are set before start() and only read by the
// worker afterwards.
class ThreadConvTraceFile : public QThread
{
    Q_OBJECT

public:
    // One file into a new cache: (source, keep time stamps, cache name out,
    // report out, stop flag); false when no cache was made.
    using Converter = bool (*)(const QString &, bool, QString *, TraceReadReport *, const std::atomic_bool *);

    ThreadConvTraceFile(QStringList fileList, Converter convert);
    ~ThreadConvTraceFile() override;

    void setKeepTimeStamp(bool keep) { m_keep = keep; }
    void requestStop() { m_stop.store(true); }
    QStringList cacheFiles() const;
    QList<TraceReadReport> reports() const;

signals:
    void ConvEnded();

protected:
    void run() override;

private:
    const QStringList m_files;
    const Converter m_convert;
    bool m_keep = false;
    std::atomic_bool m_stop{false};
    mutable QMutex m_mutex;
    QStringList m_caches;
    QList<TraceReadReport> m_reports;
};

#endif // THREADCONVTRACEFILE_H
