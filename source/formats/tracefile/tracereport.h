#ifndef TRACEREPORT_H
#define TRACEREPORT_H

#include "filewords.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QtGlobal>

class QIODevice;

#include <atomic>
#include <cstring>
#include <functional>
#include <vector>

// One channel of a trace file and the view channel its frames went to.
struct TraceChannel {
    int file = 0;       // the channel's number in the file (as the file counts, 1 = first)
    int view = -1;      // the view channel (0-based) it shows as; -1: not shown
    qint64 frames = 0;  // frames of this channel read
};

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
    // Why something was not taken. Lines and objects that are no frame at
    // all (headers, comments, events, objects of other kinds) are the rest
    // of `skipped`.
    enum SkipKind {
        SkipInvalid, // a frame line or object that cannot be a valid frame
        SkipStatus,  // error, status and bus-state lines not shown as frames
        SkipChannel, // frames of a channel no view channel was left for
        SkipKindCount
    };
    Status status = Ok;
    qint64 frames = 0;  // records delivered
    qint64 skipped = 0; // lines or objects that were not taken, of every kind
    qint64 skippedBy[SkipKindCount] = {};
    QString format;     // name of the format read ("ASC", "BLF", ...)
    // The start the file names for its times (the BLF measurement start, the
    // ASC "date" line): the absolute time of record time 0. Invalid when the
    // file names none. A view that saves what it opened keeps it.
    QDateTime start;
    // Line numbers (1-based) of the first lines skipped as invalid, where a
    // reader keeps them for its report (at most kLinesKept; rememberLine).
    QList<qint64> invalidLines;
    // Why each of them was refused (running language; empty where the
    // reader gives no reason), as many as `invalidLines` where kept.
    QStringList invalidReasons;
    static constexpr int kLinesKept = 10;
    // The last line, refused as cut short (skipCutLine); 0: none.
    qint64 cutLine = 0;
    // Column titles of the file that the reader does not read: what their
    // cells hold is not in the records (shown with the report).
    QStringList unreadColumns;
    QString detail;     // English detail for the log
    // The file's channels in order of first appearance and where they went.
    std::vector<TraceChannel> channels;
    // View channels the file's channels are mapped onto (see mapChannel).
    int viewChannels = 4;
    // Differences from how other tools read the file, in English, one line
    // each (shown with the report).
    QStringList notes;

    void skip(SkipKind kind, qint64 n = 1)
    {
        skippedBy[kind] += n;
        skipped += n;
    }
    // Lines and objects skipped that are no frame.
    qint64 skippedOther() const
    {
        qint64 n = skipped;
        for (qint64 k : skippedBy)
            n -= k;
        return n;
    }
    // A line skipped as invalid, its number (and why) kept for the report.
    void skipLine(qint64 line, const QString &reason = QString())
    {
        skip(SkipInvalid);
        if (invalidLines.size() < kLinesKept) {
            while (invalidReasons.size() < invalidLines.size())
                invalidReasons << QString();
            invalidLines << line;
            invalidReasons << reason;
        }
    }
    // The one rule for a text trace cut short, for every reader of lines
    // or rows: every writer ends each line, so a last line without its line
    // end (`ended` false) that holds more than blanks was cut in the middle
    // and is refused with its number and "cut short" rather than read as
    // what is left of it; a reading that found frames before it is then
    // Truncated (finishReading). A line with a zero byte (no text writes
    // one) is refused with its number too, never read up to it. True when
    // the line was refused so.
    bool skipCutLine(bool ended, qint64 line, const char *p, int n)
    {
        if (n > 0 && std::memchr(p, 0, size_t(n))) {
            skipLine(line, FileLineErrors::zeroByte());
            return true;
        }
        if (ended)
            return false;
        bool blank = true;
        for (int i = 0; i < n && blank; ++i)
            blank = p[i] == ' ' || p[i] == '\t' || p[i] == '\x1A';
        if (blank)
            return false;
        skipLine(line, FileLineErrors::cutShort());
        cutLine = line;
        return true;
    }
    // The same for a row already split into its fields.
    bool skipCutRow(bool ended, qint64 line, const QStringList &fields)
    {
        if (ended)
            return false;
        for (const QString &f : fields) {
            if (!f.trimmed().isEmpty()) {
                skipLine(line, FileLineErrors::cutShort());
                cutLine = line;
                return true;
            }
        }
        return false;
    }
    void note(const QString &text)
    {
        if (!notes.contains(text))
            notes.append(text);
    }
    // The view channel (0-based) of a frame on file channel `fileChannel`,
    // counting the frame; -1 (and the frame counted as skipped) when no view
    // channel is left. A file channel keeps its own number when that view
    // channel is free (files of up to `viewChannels` channels map one to
    // one); the others take, in order of first appearance, the lowest view
    // channel not yet taken.
    int mapChannel(int fileChannel)
    {
        if (m_last >= 0 && channels[size_t(m_last)].file == fileChannel)
            return countOn(channels[size_t(m_last)]);
        for (size_t i = 0; i < channels.size(); ++i) {
            if (channels[i].file == fileChannel) {
                m_last = int(i);
                return countOn(channels[i]);
            }
        }
        TraceChannel c;
        c.file = fileChannel;
        const auto taken = [this](int v) {
            for (const TraceChannel &t : channels) {
                if (t.view == v)
                    return true;
            }
            return false;
        };
        if (fileChannel >= 1 && fileChannel <= viewChannels && !taken(fileChannel - 1)) {
            c.view = fileChannel - 1;
        } else {
            for (int v = 0; v < viewChannels; ++v) {
                if (!taken(v)) {
                    c.view = v;
                    break;
                }
            }
        }
        channels.push_back(c);
        m_last = int(channels.size()) - 1;
        return countOn(channels.back());
    }
    // The file channel shown on view channel `view`, or 0.
    int fileChannelOf(int view) const
    {
        for (const TraceChannel &c : channels) {
            if (c.view == view)
                return c.file;
        }
        return 0;
    }

    bool failed() const { return status == OpenFailed || status == SinkFailed || status == WrongFormat || status == Unsupported; }
    // Sets the status unless an earlier, more important one is set.
    void fail(Status s, const QString &text)
    {
        if (status == Ok) {
            status = s;
            detail = text;
        }
    }

private:
    int countOn(TraceChannel &c)
    {
        ++c.frames;
        if (c.view < 0)
            skip(SkipChannel);
        return c.view;
    }
    int m_last = -1;
};

// The end of a reading: what is held goes out, the count and a refusing
// sink are reported, and a reading that found no frame at all is reported
// as a wrong format with `noFrames` (unless something else went wrong), one
// whose last line was cut short as Truncated.
template <class Emitter>
TraceReadReport finishReading(Emitter &emitter, TraceReadReport report, const char *noFrames = nullptr)
{
    if (!emitter.finish())
        report.fail(TraceReadReport::SinkFailed, QStringLiteral("the records could not be stored"));
    report.frames = emitter.count();
    if (noFrames && report.frames == 0 && report.status == TraceReadReport::Ok)
        report.fail(TraceReadReport::WrongFormat, QString::fromLatin1(noFrames));
    if (report.cutLine)
        report.fail(TraceReadReport::Truncated, QStringLiteral("the last line (line %1) is cut short").arg(report.cutLine));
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
    // tick() with a position found only when it is reported.
    template <class Position>
    bool tickAt(Position position, TraceReadReport &r)
    {
        if (++m_calls & 4095)
            return true;
        if (report(position()))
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

// Where a trace loader puts the records it reads: `count` records of the
// view's record size, back to back. False tells the loader to stop.
class TraceByteSink
{
public:
    virtual ~TraceByteSink() = default;
    virtual bool write(const char *records, int count) = 0;
};

// Reads a trace file, in the worker thread: streams its records into the
// sink and reports how the reading went.
using TraceLoader = std::function<TraceReadReport(TraceByteSink &sink, TraceProgress &progress)>;

// The note (translated) on classic frames whose DLC is above 8: they are
// read with 8 data bytes (python-can keeps the DLC).
QString traceNoteClassicLong(qint64 frames);

// The first line of a file as recognition compares it (titleText of at most
// its first 4 KiB); empty, with *opened false, when the file cannot be read.
QString traceFirstLine(const QString &fileName, bool *opened = nullptr);

#endif // TRACEREPORT_H
