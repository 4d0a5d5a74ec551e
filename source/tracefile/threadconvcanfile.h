#ifndef THREADCONVCANFILE_H
#define THREADCONVCANFILE_H

#include "tracereport.h"

#include <QList>
#include <QMutex>
#include <QStringList>
#include <QThread>

#include <atomic>

// Converts a batch of CAN traces into playback caches, one after the other,
// in its own thread, and emits ConvEnded() once after the last file. The
// caches (one per file, "" where none was made) and the reports of the
// readings are there to be taken after ConvEnded(); the caller owns the
// caches. requestStop() makes the thread end the current file early and skip
// the rest; whoever starts the thread waits for it before deleting it.
class ThreadConvCANFile : public QThread
{
    Q_OBJECT

public:
    explicit ThreadConvCANFile(QStringList fileList);
    ~ThreadConvCANFile() override;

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
    bool m_keep = false;
    std::atomic_bool m_stop{false};
    mutable QMutex m_mutex;
    QStringList m_caches;
    QList<TraceReadReport> m_reports;
};

#endif // THREADCONVCANFILE_H
