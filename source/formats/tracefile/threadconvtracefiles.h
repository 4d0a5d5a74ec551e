#ifndef THREADCONVTRACEFILES_H
#define THREADCONVTRACEFILES_H

#include "tracereport.h"

#include <QList>
#include <QMutex>
#include <QStringList>
#include <QThread>

#include <atomic>

// Converts a batch of traces into playback caches, one after the other, in
// its own thread, and emits ConvEnded() once after the last file (also for
// an empty batch). A file that cannot be converted does not stop the batch.
// The caches (one per file, "" where none was made) and the reports of the
// readings are there to be taken after ConvEnded(); the caller owns the
// caches. requestStop() makes the thread end the current file early and skip
// the rest; whoever starts the thread waits for it before deleting it (the
// destructor does). Each bus supplies the conversion of one file.
class ThreadConvTraceFiles : public QThread
{
    Q_OBJECT

public:
    ~ThreadConvTraceFiles() override;

    // Keep the recorded time stamps in the caches instead of the pauses to
    // the next record; set before start().
    void setKeepTimeStamp(bool keep) { m_keep = keep; }
    void requestStop() { m_stop.store(true); }
    QStringList cacheFiles() const;
    QList<TraceReadReport> reports() const;

signals:
    void ConvEnded();

protected:
    explicit ThreadConvTraceFiles(QStringList fileList);
    void run() override;
    // Converts one file into a new cache (its name to `cache`).
    virtual bool convertFile(const QString &name, bool keepTimeStamp, QString *cache, TraceReadReport *report,
                             const std::atomic_bool *cancel) = 0;

private:
    const QStringList m_files;
    bool m_keep = false;
    std::atomic_bool m_stop{false};
    mutable QMutex m_mutex;
    QStringList m_caches;
    QList<TraceReadReport> m_reports;
};

#endif // THREADCONVTRACEFILES_H
