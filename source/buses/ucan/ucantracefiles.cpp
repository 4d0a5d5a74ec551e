/*
 * Supplies both directions of trace files: createWriter picks a writer for the requested format,
 * and loader wraps UcanDat::readFile in a callable that passes record blocks to a sink. The two
 * text formats share one list writer, which turns records into cells through TraceRows and adds
 * the row number itself.
 */
#include "ucantracefiles.h"

#include "ucandat.h"

namespace {

// Display list of the view's save: titles with CR LF, rows with LF.
class UcanListWriter : public TraceWriter
{
public:
    explicit UcanListWriter(std::shared_ptr<const UcanFormatter> format) : m_rows(std::move(format)) {}

    bool append(const char *records, int count) override
    {
        for (int i = 0; i < count; ++i) {
            // The offset is computed in 64 bits: at 136 bytes a record, an int would overflow
            // after about 15.8 million records.
            QStringList cells = m_rows.cells(records + qint64(i) * UcanRecord::kRecordSize);
            // m_row lives as long as the writer, so numbering starts at 1 and runs on across
            // append calls.
            cells.prepend(QString::number(++m_row));
            put(cells.join(QLatin1Char(',')).toUtf8());
            put("\n", 1);
            // Draining at 1 MiB keeps a large batch from piling up in memory; a failure here
            // returns before m_records counts the batch.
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
        put(m_rows.format().traceHeader().join(QLatin1Char(',')).toUtf8());
        put("\r\n", 2);
    }

private:
    TraceRows m_rows;
    qint64 m_row = 0;
};

} // namespace

namespace UcanTraceFiles {

std::unique_ptr<TraceWriter> createWriter(TraceFormat format, std::shared_ptr<const UcanFormatter> formatter,
                                          const QString &model)
{
    switch (format) {
    case TraceFormat::Csv:
    case TraceFormat::Txt:
        return std::make_unique<UcanListWriter>(std::move(formatter));
    case TraceFormat::Raw:
        return std::make_unique<RawRecordWriter>(UcanDat::rawHeader(model), UcanRecord::kRecordSize);
    // Other formats have no writer here, so callers must check for null.
    default:
        return nullptr;
    }
}

TraceLoader loader(const QString &fileName)
{
    // The name is captured by value because the loader may run after the caller's string is gone.
    return [fileName](TraceByteSink &sink, TraceProgress &progress) {
        return UcanDat::readFile(
            fileName, [&sink](const char *records, int count) { return sink.write(records, count); }, &progress);
    };
}

} // namespace UcanTraceFiles
