/*
 * Writes KWP records as text lists or raw files and reads raw files back. createWriter() picks the
 * writer for a format, which formatOf() can derive from a file name. loader() returns a function
 * that opens the file when it is called and streams it through readRaw(). rawHeader() and
 * isRawHeader() have to agree on the layout: a text ending in the kind and CR LF, closed by a zero
 * byte within HeaderSize bytes.
 */
#include "kwptracefiles.h"

#include "csvtext.h"
#include "kwprecord.h"
#include "rawrecordfile.h"

#include <QBuffer>
#include <QFile>

namespace {

// Display list of the view's save: titles with CR LF, rows with LF.
class KwpListWriter : public TraceWriter
{
public:
    explicit KwpListWriter(std::shared_ptr<const KwpFormatter> format) : m_rows(std::move(format)) {}

    bool append(const char *records, int count) override
    {
        for (int i = 0; i < count; ++i) {
            // The offset is computed in 64 bits; at 268 bytes a record an int product would
            // overflow after about 8 million records.
            QStringList cells = m_rows.cells(records + qint64(i) * KwpRecord::kSize);
            // m_row is a member, so the numbering starts at 1 and runs on from one batch to the
            // next.
            cells.prepend(QString::number(++m_row));
            put(csvLine(cells).toUtf8());
            put("\n", 1);
            // Drains whenever about 1 MiB has gathered, so a large batch does not pile up in
            // memory. After a failed drain m_records is not raised, although earlier rows of the
            // batch may be out already.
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
        put(csvLine(m_rows.format().traceHeader()).toUtf8());
        put("\r\n", 2);
    }

private:
    TraceRows m_rows;
    qint64 m_row = 0;
};

} // namespace

namespace KwpTraceFiles {

TraceFormat formatOf(const QString &fileName)
{
    const QString lower = fileName.toLower();
    if (lower.contains(QLatin1String(".txt")))
        return TraceFormat::Txt;
    if (lower.contains(QLatin1String(".csv")))
        return TraceFormat::Csv;
    if (lower.contains(QLatin1String(".kwpdat")))
        return TraceFormat::Raw;
    return TraceFormat::None;
}

QByteArray rawHeader(const QString &model)
{
    QString tag = model;
    // A zero byte inside the model would end the header text early, and isRawHeader() would then
    // not find the kind at its end.
    tag.remove(QLatin1Char('\r'));
    tag.remove(QLatin1Char('\n'));
    tag.remove(QChar(0));
    // A model string too long for the header is cut so that the kind, CR LF
    // and the closing zero byte still fit (readers look for the kind).
    tag.truncate(RawRecordFile::HeaderSize - 3 - int(qstrlen(kRawKind)));
    return RawRecordFile::header(tag, kRawKind);
}

std::unique_ptr<TraceWriter> createWriter(TraceFormat format, std::shared_ptr<const KwpFormatter> formatter,
                                          const QString &model)
{
    switch (format) {
    case TraceFormat::Csv:
    case TraceFormat::Txt:
        return std::make_unique<KwpListWriter>(std::move(formatter));
    case TraceFormat::Raw:
        return std::make_unique<RawRecordWriter>(rawHeader(model), KwpRecord::kSize);
    // No writer exists for the remaining formats, so the result has to be tested for null.
    default:
        return nullptr;
    }
}

bool isRawHeader(const QByteArray &head)
{
    if (head.size() < RawRecordFile::HeaderSize)
        return false;
    // The text runs to the first zero byte and ends with "_KWP_DATA" CR LF.
    int end = head.indexOf('\0');
    // The given bytes may be longer than the header; a zero byte found beyond it does not count.
    if (end < 0 || end > RawRecordFile::HeaderSize - 1)
        return false;
    return QByteArray::fromRawData(head.constData(), end).endsWith(QByteArray(kRawKind) + "\r\n");
}

TraceReadReport readRaw(QIODevice &in, const std::function<bool(const char *, int)> &deliver, TraceProgress *progress)
{
    TraceReadReport report;
    report.format = QStringLiteral("KWP raw");
    const QByteArray head = in.read(RawRecordFile::HeaderSize);
    if (!isRawHeader(head)) {
        report.fail(TraceReadReport::WrongFormat, QStringLiteral("no _KWP_DATA header"));
        return report;
    }
    constexpr int kChunk = 64;
    QByteArray buf(kChunk * KwpRecord::kSize, '\0');
    qint64 pos = RawRecordFile::HeaderSize;
    for (;;) {
        // Reads up to 64 records a pass, and a short read ends the loop. A file of 100 records
        // takes two passes, 64 and 36; one of exactly 128 needs a third that reads 0 bytes.
        const qint64 got = in.read(buf.data(), buf.size());
        if (got < 0) {
            report.fail(TraceReadReport::Corrupt, QStringLiteral("read error"));
            break;
        }
        // Whole records ahead of a cut-off tail are delivered and counted before the file is
        // reported as truncated.
        const int whole = int(got / KwpRecord::kSize);
        if (whole > 0) {
            if (!deliver(buf.constData(), whole)) {
                report.fail(TraceReadReport::SinkFailed, QStringLiteral("the records could not be stored"));
                break;
            }
            report.frames += whole;
        }
        pos += got;
        if (got % KwpRecord::kSize) {
            report.fail(TraceReadReport::Truncated, QStringLiteral("the file ends inside a record"));
            break;
        }
        if (got < buf.size())
            break;
        if (progress && !progress->tick(pos, report))
            break;
    }
    // A header with nothing after it counts as the wrong format, while an earlier failure keeps
    // its own status.
    if (report.frames == 0 && report.status == TraceReadReport::Ok)
        report.fail(TraceReadReport::WrongFormat, QStringLiteral("no records"));
    return report;
}

TraceLoader loader(const QString &fileName)
{
    // The name is captured by value because the function runs after loader() has returned.
    return [fileName](TraceByteSink &sink, TraceProgress &progress) {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly)) {
            TraceReadReport r;
            r.format = QStringLiteral("KWP raw");
            r.fail(TraceReadReport::OpenFailed, file.errorString());
            return r;
        }
        return readRaw(file, [&sink](const char *records, int count) { return sink.write(records, count); },
                       &progress);
    };
}

} // namespace KwpTraceFiles
