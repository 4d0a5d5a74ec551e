#ifndef THREADEXPORTTRACE_H
#define THREADEXPORTTRACE_H

#include "tracewriter.h"

#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <memory>

// Writes the first `count` records of a view's record file into a trace
// file, in its own thread: reads them in blocks through a handle of its own
// (the view goes on appending to the file meanwhile; records beyond `count`
// are never read) and hands them to the writer, which formats them with the
// view's immutable formatter. progressChanged() reports whole percentages,
// each once; requestStop() ends early, and the writer still writes its
// tail, so the file stays well-formed with the records written so far.
// The file replaces one of the same name only when it is complete: a record
// file that cannot be opened or read to `count`, or a failed write, is
// reported (succeeded() false, errorString()) and leaves the old file as it
// was.
class ThreadExportTrace : public QThread
{
    Q_OBJECT

public:
    ThreadExportTrace(QString recordFile, int recordSize, qint64 count, std::unique_ptr<TraceWriter> writer,
                      QString outFile);
    ~ThreadExportTrace() override;

    void requestStop() { m_stop.store(true); }
    // Stops and leaves no file (the view that asked for it is going).
    void abandon()
    {
        m_discard.store(true);
        m_stop.store(true);
    }
    // Valid once the thread has finished.
    bool succeeded() const { return m_ok; }
    QString errorString() const { return m_error; }
    qint64 written() const { return m_written; }
    // What the file did not keep of the records written (TraceWriter::notKept).
    QStringList notKept() const { return m_notKept; }

signals:
    void progressChanged(int percent);

protected:
    void run() override;

private:
    const QString m_recordFile;
    const int m_recordSize;
    const qint64 m_count;
    std::unique_ptr<TraceWriter> m_writer;
    const QString m_outFile;
    std::atomic_bool m_stop{false};
    std::atomic_bool m_discard{false};
    bool m_ok = false;
    QString m_error;
    qint64 m_written = 0;
    QStringList m_notKept;
};

#endif // THREADEXPORTTRACE_H
