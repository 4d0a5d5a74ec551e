/*
 * Chooses, writes and reads the trace files of the MeLiBu view. createWriter() pairs the text
 * formats with a display-list writer and the raw format with a record writer whose header comes
 * from rawHeader(). loader() goes the other way: it opens a raw file and streams its records into
 * a sink, with failures carried in the report.
 */
#include "melibutracefiles.h"

#include "melibucodec.h"
#include "rawrecordfile.h"
#include "rawrecordreader.h"

#include <QFile>

namespace {

// Display list of the view's save: titles with CR LF, rows with LF, each
// line through the program's CSV writer (displayListLine).
class MelibuListWriter : public TraceWriter
{
public:
    explicit MelibuListWriter(std::shared_ptr<const MelibuFormatter> format) : m_rows(std::move(format)) {}

    // Row numbers continue from one call to the next, as m_row belongs to the writer. Output is
    // drained once 1048576 bytes have gathered and again at the end; if a drain inside the loop
    // fails, m_records is not raised for this block.
    bool append(const char *records, int count) override
    {
        for (int i = 0; i < count; ++i) {
            // The offset is computed in 64 bits: with 148-byte records, index 14510025 already
            // gives 2147483700, more than a 32-bit int can hold.
            QStringList cells = m_rows.cells(records + qint64(i) * MelibuCodec::kRecordSize);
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
        // These three bytes are the UTF-8 byte order mark and must come before the titles.
        put("\xEF\xBB\xBF", 3);
        put(displayListLine(m_rows.format().traceHeader()).toUtf8());
        put("\r\n", 2);
    }

private:
    TraceRows m_rows;
    qint64 m_row = 0;
};

} // namespace

namespace MelibuTraceFiles {

// The extension is looked for anywhere in the name, without regard to case, and the order of the
// tests decides: "A.CSV" gives Csv, "a.csv.txt" gives Txt, and a name with none of them gives
// None.
TraceFormat formatOf(const QString &fileName)
{
    const QString lower = fileName.toLower();
    if (lower.contains(QLatin1String(".txt")))
        return TraceFormat::Txt;
    if (lower.contains(QLatin1String(".csv")))
        return TraceFormat::Csv;
    if (lower.contains(QLatin1String(".mlbdat")))
        return TraceFormat::Raw;
    return TraceFormat::None;
}

QByteArray rawHeader(const QString &model)
{
    QString tag = model;
    // Line ends and zero characters would break up the header text, so they go before the cut,
    // which then counts only characters that are kept.
    tag.remove(QLatin1Char('\r'));
    tag.remove(QLatin1Char('\n'));
    tag.remove(QChar(0));
    // A model string too long for the header is cut so that the kind, CR LF
    // and the closing zero byte still fit (readers look for the kind).
    tag.truncate(RawRecordFile::HeaderSize - 3 - int(qstrlen(kRawKind)));
    return RawRecordFile::header(tag, kRawKind);
}

// Csv and Txt produce the same display list. Any format without a writer gives a null pointer,
// which the caller has to check.
std::unique_ptr<TraceWriter> createWriter(TraceFormat format, std::shared_ptr<const MelibuFormatter> formatter,
                                          const QString &model)
{
    switch (format) {
    case TraceFormat::Csv:
    case TraceFormat::Txt:
        return std::make_unique<MelibuListWriter>(std::move(formatter));
    case TraceFormat::Raw:
        return std::make_unique<RawRecordWriter>(rawHeader(model), MelibuCodec::kRecordSize);
    default:
        return nullptr;
    }
}

TraceReadReport readRaw(QIODevice &in, const std::function<bool(const char *, int)> &deliver, TraceProgress *progress)
{
    return RawRecordFile::readRecords(in, kRawKind, MelibuCodec::kRecordSize, deliver, progress,
                                      QStringLiteral("MeLiBu raw"));
}

TraceLoader loader(const QString &fileName)
{
    // The name is captured by value because the function may run after loader() has returned; the
    // file is opened only then. A false result from the sink is handed back to readRaw().
    return [fileName](TraceByteSink &sink, TraceProgress &progress) {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly)) {
            TraceReadReport r;
            r.format = QStringLiteral("MeLiBu raw");
            r.fail(TraceReadReport::OpenFailed, file.errorString());
            return r;
        }
        return readRaw(file, [&sink](const char *records, int count) { return sink.write(records, count); },
                       &progress);
    };
}

} // namespace MelibuTraceFiles
