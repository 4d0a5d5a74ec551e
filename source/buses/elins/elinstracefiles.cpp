#include "elinstracefiles.h"

#include "elinscodec.h"
#include "elinsdisplaylist.h"
#include "elinsplaybackfile.h"
#include "rawrecordfile.h"
#include "rawrecordreader.h"

#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <cstring>

namespace {

// Display list of the view's save: titles with CR LF, rows with LF, each
// line through the program's CSV writer (displayListLine).
class ElinsListWriter : public TraceWriter
{
public:
    explicit ElinsListWriter(std::shared_ptr<const ElinsFormatter> format) : m_rows(std::move(format)) {}

    bool append(const char *records, int count) override
    {
        for (int i = 0; i < count; ++i) {
            QStringList cells = m_rows.cells(records + qint64(i) * ElinsCodec::kRecordSize);
            cells.prepend(QString::number(++m_row));
            put(displayListLine(cells).toUtf8());
            put("\n", 1);
            if (m_out.size() >= (1 << 20) && !drain())
                return false;
        }
        m_records += count;
        return drain();
    }

protected:
    void writeHead() override
    {
        put("\xEF\xBB\xBF", 3);
        put(displayListLine(m_rows.format().traceHeader()).toUtf8());
        put("\r\n", 2);
    }

private:
    TraceRows m_rows;
    qint64 m_row = 0;
};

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
    const QString lower = fileName.toLower();
    if (lower.contains(QLatin1String(".txt")))
        return TraceFormat::Txt;
    if (lower.contains(QLatin1String(".csv")))
        return TraceFormat::Csv;
    if (lower.contains(QLatin1String(".elinsdat")))
        return TraceFormat::Raw;
    return TraceFormat::None;
}

QByteArray rawHeader(const QString &model)
{
    QString tag = model;
    tag.remove(QLatin1Char('\r'));
    tag.remove(QLatin1Char('\n'));
    tag.remove(QChar(0));
    // A model string too long for the header is cut so that the kind, CR LF
    // and the closing zero byte still fit (readers look for the kind).
    tag.truncate(RawRecordFile::HeaderSize - 3 - int(qstrlen(kRawKind)));
    return RawRecordFile::header(tag, kRawKind);
}

std::unique_ptr<TraceWriter> createWriter(TraceFormat format, std::shared_ptr<const ElinsFormatter> formatter,
                                          const QString &model)
{
    switch (format) {
    case TraceFormat::Csv:
    case TraceFormat::Txt:
        return std::make_unique<ElinsListWriter>(std::move(formatter));
    case TraceFormat::Raw:
        return std::make_unique<RawRecordWriter>(rawHeader(model), ElinsCodec::kRecordSize);
    default:
        return nullptr;
    }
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
