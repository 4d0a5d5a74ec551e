#ifndef THREADDECODELINDATA_H
#define THREADDECODELINDATA_H

#include "ldfdecoder.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>

// The batch LIN decode in its own thread: reads each input trace as a
// stream (never the whole file in memory) and writes its decoded CSV file
// beside the output name, which the file takes when complete. Everything it
// needs is handed over at construction; it reports through queued signals.
// requestStop() ends the run within a few thousand records; the file being
// written then is abandoned (an existing file of its name stays as it was).
class ThreadDecodeLINData : public QThread
{
    Q_OBJECT

public:
    struct Job
    {
        QString input;  // full path
        QString output; // full path
    };

    ThreadDecodeLINData(QList<Job> jobs, QList<LDFDecoder::LIN_FRAME> frames, QObject *parent = nullptr);
    ~ThreadDecodeLINData() override;

    void requestStop() { m_stop.store(true); }
    bool stopRequested() const { return m_stop.load(); }
    // Valid once finished.
    QStringList failures() const { return m_failures; }

signals:
    // File `index` (0-based) is being read.
    void fileStarted(int index);
    // File `index` is finished: written, or not with `error`.
    void fileFinished(int index, qint64 records, bool ok, QString error);
    // The whole batch, in thousandths.
    void progressChanged(int permille);

protected:
    void run() override;

private:
    const QList<Job> m_jobs;
    const QList<LDFDecoder::LIN_FRAME> m_frames;
    std::atomic_bool m_stop{false};
    int m_done = 0;
    QStringList m_failures;
};

#endif // THREADDECODELINDATA_H
