#include "elinstracefiles.h"

#include "elinscodec.h"
#include "elinsdisplaylist.h"
#include "elinsplaybackfile.h"
#include "rawrecordfile.h"
#include "rawrecordreader.h"
#include "registerbustracefiles.h"

#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cstring>

namespace {

// Takes the playback records that the playback importer writes (each with
// the delay before it in µs) and hands them to the view as trace records,
// each at the sum of the delays so far.
class DelaysToTrace : public QIODevice
{
public:
    DelaysToTrace(TraceByteSink &sink, TraceProgress &progress, const QIODevice &source, std::atomic_bool &stop)
        : m_sink(sink)
        , m_progress(progress)
        , m_source(source)
        , m_stop(stop)
    {
        open(QIODevice::WriteOnly);
    }
    qint64 records() const { return m_records; }
    bool sinkFailed() const { return m_failed; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 length) override
    {
        if (m_failed)
            return -1;
        m_pending.append(data, int(length));
        const int n = m_pending.size() / ElinsCodec::kRecordSize;
        for (int i = 0; i < n; ++i) {
            char *at = m_pending.data() + qint64(i) * ElinsCodec::kRecordSize;
            ELINS_MSG m;
            std::memcpy(&m, at, sizeof m);
            m_time = qMin(m_time + m.TimeStamp, kMaxTime);
            m.TimeStamp = quint32(m_time & 0xFFFFFFFFu);
            m.TimeStampHigh = quint8(m_time >> 32);
            m.MsgSendTimes = 0;
            std::memcpy(at, &m, sizeof m);
        }
        if (n > 0 && !m_sink.write(m_pending.constData(), n)) {
            m_failed = true;
            m_stop = true;
            return -1;
        }
        m_records += n;
        m_pending.remove(0, n * ElinsCodec::kRecordSize);
        if (!m_progress.report(m_source.pos()))
            m_stop = true;
        return length;
    }

private:
    static constexpr quint64 kMaxTime = (quint64(1) << 40) - 1; // 40-bit stamps
    TraceByteSink &m_sink;
    TraceProgress &m_progress;
    const QIODevice &m_source;
    std::atomic_bool &m_stop;
    QByteArray m_pending;
    quint64 m_time = 0;
    qint64 m_records = 0;
    bool m_failed = false;
};

// Records of the display-list reader into the view's byte sink.
class RecordsToBytes : public RecordSink<ELINS_MSG>
{
public:
    explicit RecordsToBytes(TraceByteSink &sink) : m_sink(sink) {}
    bool write(const ELINS_MSG *records, int count) override
    {
        return m_sink.write(reinterpret_cast<const char *>(records), count);
    }

private:
    TraceByteSink &m_sink;
};

// True when the first bytes hold the raw file's kind (its header).
bool hasRawHeader(QIODevice &in, const char *kind)
{
    const QByteArray head = in.peek(RawRecordFile::HeaderSize);
    return head.contains(kind);
}

} // namespace

namespace ElinsTraceFiles {

TraceFormat formatOf(const QString &fileName)
{
    return RegisterBusTraceFiles::formatOf(fileName, ".elinsdat");
}

QByteArray rawHeader(const QString &model)
{
    return RegisterBusTraceFiles::rawHeader(model, kRawKind);
}

std::unique_ptr<TraceWriter> createWriter(TraceFormat format, std::shared_ptr<const TraceRowFormat> formatter,
                                          const QString &model)
{
    return RegisterBusTraceFiles::createWriter(format, std::move(formatter), rawHeader(model),
                                               ElinsCodec::kRecordSize);
}

TraceReadReport readRaw(QIODevice &in, const std::function<bool(const char *, int)> &deliver, TraceProgress *progress)
{
    return RawRecordFile::readRecords(in, kRawKind, ElinsCodec::kRecordSize, deliver, progress,
                                      QStringLiteral("ELINS raw"));
}

TraceReadReport readText(QIODevice &in, TraceByteSink &sink, TraceProgress &progress)
{
    TraceReadReport r;
    r.format = QStringLiteral("ELINS display list");
    std::atomic_bool stop{false};
    DelaysToTrace out(sink, progress, in, stop);
    ElinsPlaybackFile::Counts counts;
    const bool ok = ElinsPlaybackFile::convertText(in, out, &counts, &stop);
    r.frames = out.records();
    // Lines that are no row, overlong ones among them, with their numbers
    // and reasons.
    if (counts.refusedLines > 0) {
        r.skip(TraceReadReport::SkipInvalid, counts.refusedLines);
        r.invalidLines = counts.refusedLineNumbers;
        r.invalidReasons = counts.refusedReasons;
    }
    if (out.sinkFailed())
        r.fail(TraceReadReport::SinkFailed, QStringLiteral("the records could not be stored"));
    else if (progress.cancelled())
        r.fail(TraceReadReport::Cancelled, QStringLiteral("cancelled"));
    else if (!ok || r.frames == 0)
        r.fail(TraceReadReport::WrongFormat, QStringLiteral("no ELINS rows"));
    return r;
}

TraceLoader loader(const QString &fileName)
{
    return [fileName](TraceByteSink &sink, TraceProgress &progress) {
        QFile file(fileName);
        if (!QFileInfo(fileName).isFile() || !file.open(QIODevice::ReadOnly)) {
            TraceReadReport r;
            r.format = QStringLiteral("ELINS raw");
            r.fail(TraceReadReport::OpenFailed, file.errorString());
            return r;
        }
        progress.setTotal(file.size());
        // The view's own exports: a display list with no raw header, every
        // column read back; other texts (playback texts written by hand)
        // through the playback converter.
        const QString lower = fileName.toLower();
        if (!hasRawHeader(file, kRawKind)
            && (lower.endsWith(QLatin1String(".csv")) || lower.endsWith(QLatin1String(".txt")))) {
            if (ElinsDisplayList::isExport(file)) {
                RecordsToBytes out(sink);
                return ElinsDisplayList::read(file, out, progress);
            }
            return readText(file, sink, progress);
        }
        return readRaw(file, [&sink](const char *records, int count) { return sink.write(records, count); },
                       &progress);
    };
}

} // namespace ElinsTraceFiles
