#ifndef THREADLOADTRACE_H
#define THREADLOADTRACE_H

#include "tracereport.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <atomic>

// Runs a TraceLoader (tracereport.h) in its own thread and hands the
// records to the GUI thread in batches: batchesReady() announces them,
// takeBatches() collects them. At most a few batches wait at any time (the
// reader waits for the view to take them), so a file of any size costs a
// few megabytes of memory. progressChanged() reports whole percentages of
// the file read, each once. requestStop() ends the reading early (what was
// read stays); whoever starts the thread waits for it before deleting it
// (the destructor does).
class ThreadLoadTrace : public QThread
{
    Q_OBJECT

public:
    ThreadLoadTrace(TraceLoader loader, int recordSize, int batchRecords = 4096, int maxWaiting = 4);
    ~ThreadLoadTrace() override;

    void requestStop();
    // The batches read so far (each a whole number of records), oldest first.
    QList<QByteArray> takeBatches();
    // How the reading went; valid once the thread has finished.
    TraceReadReport report() const;
    int recordSize() const { return m_recordSize; }

signals:
    void batchesReady();
    void progressChanged(int percent);

protected:
    void run() override;

private:
    class Sink;
    bool push(QByteArray batch);

    const TraceLoader m_loader;
    const int m_recordSize;
    const int m_batchRecords;
    const int m_maxWaiting;
    std::atomic_bool m_stop{false};
    std::atomic_int m_percent{-1};
    mutable QMutex m_mutex;
    QWaitCondition m_taken;
    QList<QByteArray> m_batches;
    TraceReadReport m_report;
};

#endif // THREADLOADTRACE_H
