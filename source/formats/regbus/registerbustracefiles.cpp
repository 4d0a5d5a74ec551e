/*
 * Chooses a trace format from a file name and builds the matching writer for it. Display lists are
 * written here, with the title line and the rows going through the same line function, so both
 * follow one cell syntax. Raw records go to RawRecordWriter behind the block that rawHeader
 * prepares.
 */
#include "registerbustracefiles.h"

#include "rawrecordfile.h"

namespace {

// Display list of the view's save: titles with CR LF, rows with LF.
class RegisterBusListWriter : public TraceWriter
{
public:
    // m_rows copies the pointer rather than moving it, as the next initializer still reads format.
    // It must not be null; createWriter checks that first.
    RegisterBusListWriter(std::shared_ptr<const TraceRowFormat> format, RegisterBusTraceFiles::LineText line)
        : m_rows(format)
        , m_size(format->traceRecordSize())
        , m_line(line)
    {
    }

    bool append(const char *records, int count) override
    {
        for (int i = 0; i < count; ++i) {
            // The offset is computed in 64 bits, so a large batch cannot overflow int.
            QStringList cells = m_rows.cells(records + qint64(i) * m_size);
            cells.prepend(QString::number(++m_row));
            put(m_line(cells).toUtf8());
            put("\n", 1);
            // Draining at 1 MiB bounds the text held for one large batch; a failure returns before
            // m_records counts the batch.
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
        put(m_line(m_rows.format().traceHeader()).toUtf8());
        put("\r\n", 2);
    }

private:
    TraceRows m_rows;
    int m_size;
    RegisterBusTraceFiles::LineText m_line;
    // Kept across append calls: after a first batch of 3 records the next row is number 4.
    qint64 m_row = 0;
};

} // namespace

namespace RegisterBusTraceFiles {

TraceFormat formatOf(const QString &fileName, const char *rawExtension)
{
    const QString lower = fileName.toLower();
    if (lower.contains(QLatin1String(".txt")))
        return TraceFormat::Txt;
    if (lower.contains(QLatin1String(".csv")))
        return TraceFormat::Csv;
    // The name is already lower case, so rawExtension must be lower case to match.
    if (lower.contains(QLatin1String(rawExtension)))
        return TraceFormat::Raw;
    return TraceFormat::None;
}

QByteArray rawHeader(const QString &model, const char *rawKind)
{
    QString tag = model;
    tag.remove(QLatin1Char('\r'));
    tag.remove(QLatin1Char('\n'));
    tag.remove(QChar(0));
    // The 3 bytes are CR, LF and the closing zero: a kind of 6 characters leaves 256 - 3 - 6 = 247
    // for the model.
    tag.truncate(RawRecordFile::HeaderSize - 3 - int(qstrlen(rawKind)));
    return RawRecordFile::header(tag, rawKind);
}

std::unique_ptr<TraceWriter> createWriter(TraceFormat format, std::shared_ptr<const TraceRowFormat> rows,
                                          const QByteArray &rawHeader, int recordSize, LineText line)
{
    switch (format) {
    case TraceFormat::Csv:
    case TraceFormat::Txt:
        if (!rows)
            return nullptr;
        return std::make_unique<RegisterBusListWriter>(std::move(rows), line);
    case TraceFormat::Raw:
        return std::make_unique<RawRecordWriter>(rawHeader, recordSize);
    default:
        return nullptr;
    }
}

} // namespace RegisterBusTraceFiles
