#ifndef TRACEREPORT_H
#define TRACEREPORT_H

#include <QString>

class QIODevice;
#include <QtGlobal>

#include <atomic>
#include <functional>

// What one reading of a trace file came to. Readers never show anything to
// the user; callers turn a report into a message (the bus views do).
struct TraceReadReport {
    enum Status {
        Ok,          // read to its end (possibly with lines that were not frames)
        OpenFailed,  // the source cannot be opened
        SinkFailed,  // the records could not be stored (cache or view file not writable, disk full)
        WrongFormat, // the content is not what the chosen reader reads
        Unsupported, // a version or variant of the format this program cannot read
        Truncated,   // the file ends inside a record; the records before are kept
        Corrupt,     // the file's structure breaks off; the records before are kept
        Cancelled,   // stopped on request; the records before are kept
    };
    Status status = Ok;
    qint64 frames = 0;  // records delivered
    qint64 skipped = 0; // lines or objects that were not taken
    QString format;     // name of the format read ("ASC", "BLF", ...)
    QString detail;     // English detail for the log

    bool failed() const { return status == OpenFailed || status == SinkFailed || status == WrongFormat || status == Unsupported; }
    // Sets the status unless an earlier, more important one is set.
    void fail(Status s, const QString &text)
    {
        if (status == Ok) {
            status = s;
            detail = text;
        }
    }
};

// The end of a reading: what is held goes out, the count and a refusing
// sink are reported, and a reading that found no frame at all is reported
// as a wrong format with `noFrames` (unless something else went wrong).
template <class Emitter>
TraceReadReport finishReading(Emitter &emitter, TraceReadReport report, const char *noFrames = nullptr)
{
    if (!emitter.finish())
        report.fail(TraceReadReport::SinkFailed, QStringLiteral("the records could not be stored"));
    report.frames = emitter.count();
    if (noFrames && report.frames == 0 && report.status == TraceReadReport::Ok)
        report.fail(TraceReadReport::WrongFormat, QString::fromLatin1(noFrames));
    return report;
}

// Progress and cancellation of a long read. tick() is cheap enough to call
// per line or record: every 4096 calls it reports the position through
// `progress` and looks at `cancel`.
class TraceProgress
{
public:
    TraceProgress() = default;
    TraceProgress(std::function<void(qint64, qint64)> progress, const std::atomic_bool *cancel, qint64 total)
        : m_progress(std::move(progress))
        , m_cancel(cancel)
        , m_total(total)
    {
    }

    // False when the caller asked to stop.
    bool tick(qint64 position)
    {
        if (++m_calls & 4095)
            return true;
        return report(position);
    }
    // tick(), and on a stop request the report says so: false then.
    bool tick(qint64 position, TraceReadReport &r)
    {
        if (tick(position))
            return true;
        r.fail(TraceReadReport::Cancelled, QStringLiteral("cancelled"));
        return false;
    }
    bool report(qint64 position)
    {
        if (m_progress)
            m_progress(position, m_total);
        return !(m_cancel && m_cancel->load(std::memory_order_relaxed));
    }
    bool cancelled() const { return m_cancel && m_cancel->load(std::memory_order_relaxed); }
    void setTotal(qint64 total) { m_total = total; }

private:
    std::function<void(qint64, qint64)> m_progress;
    const std::atomic_bool *m_cancel = nullptr;
    qint64 m_total = 0;
    quint32 m_calls = 0;
};

// What a trace reader of any bus reads: an open, seekable source, its name
// (some formats are told apart or read differently by their extension),
// whether records keep their time stamps, and the reading's progress.
struct TraceSource {
    QIODevice &in;
    QString fileName;
    bool keepTimeStamp;
    TraceProgress &progress;
};

// The first line of a file as recognition compares it (titleText of at most
// its first 4 KiB); empty, with *opened false, when the file cannot be read.
QString traceFirstLine(const QString &fileName, bool *opened = nullptr);

#endif // TRACEREPORT_H
