/*
 * Turns UART records into raw files and display lists, and raw files back into records. The Kind
 * chosen by the caller decides the header word, the format name in reports and the accepted raw
 * suffix. Reading runs from readFile through readRaw, which can refuse a file before
 * RawRecordFile::readRecords takes over; failures come back in the TraceReadReport. List rows are
 * gathered in the buffer of TraceWriter and drained from there.
 */
#include "ucandat.h"

#include "csvtext.h"
#include "rawrecordfile.h"
#include "rawrecordreader.h"

#include <QFile>
#include <QFileInfo>

namespace UcanDat {

namespace {

const char *kindWord(Kind kind)
{
    return kind == Kind::Ncan ? kNcanRawKind : kRawKind;
}

QString formatName(Kind kind)
{
    return kind == Kind::Ncan ? QStringLiteral("NCAN raw") : QStringLiteral("UCAN raw");
}

// Display list of the views' saves: titles with CR LF, rows with LF.
class ListWriter : public TraceWriter
{
public:
    explicit ListWriter(std::shared_ptr<const TraceRowFormat> format) : m_rows(std::move(format)) {}

    // The row number lives in the writer, so a second batch continues the count: after 100 rows
    // the next one is 101.
    bool append(const char *records, int count) override
    {
        const int size = m_rows.format().traceRecordSize();
        for (int i = 0; i < count; ++i) {
            QStringList cells = m_rows.cells(records + qint64(i) * size);
            cells.prepend(QString::number(++m_row));
            put(csvLine(cells).toUtf8());
            put("\n", 1);
            // Draining at 1 MiB bounds the buffer within a large batch. A failure leaves before
            // m_records grows, so a batch that broke off is not counted.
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

std::unique_ptr<TraceWriter> createListWriter(std::shared_ptr<const TraceRowFormat> format)
{
    return std::make_unique<ListWriter>(std::move(format));
}

// Unlike traceFormatFromName, this looks at the last suffix: "x.csv.txt" is text, and "x.ucandat"
// asked for as Ncan gives None.
TraceFormat formatOf(const QString &fileName, Kind kind)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("csv"))
        return TraceFormat::Csv;
    if (suffix == QLatin1String("txt"))
        return TraceFormat::Txt;
    if (suffix == QLatin1String(kind == Kind::Ncan ? "ncandat" : "ucandat"))
        return TraceFormat::Raw;
    return TraceFormat::None;
}

QByteArray rawHeader(const QString &model, Kind kind)
{
    const char *word = kindWord(kind);
    QString tag;
    for (const QChar c : model) {
        if (c.unicode() >= 0x20 && c.unicode() < 0x7F)
            tag.append(c);
    }
    // Leaves room for the word, CR LF and one zero byte: with a 10-character word, 256 - 3 - 10
    // keeps 243 characters of the model, so a long name cannot push the word out of the header.
    tag.truncate(RawRecordFile::HeaderSize - 3 - int(qstrlen(word)));
    return RawRecordFile::header(tag, word);
}

TraceReadReport readRaw(QIODevice &in, const std::function<bool(const char *, int)> &deliver,
                        TraceProgress *progress, Kind kind)
{
    const QString kFormatName = formatName(kind);
    const char *word = kindWord(kind);
    if (!in.isSequential()) {
        const qint64 size = in.size();
        // At least one record is required: 392 bytes (256 + 136) pass, while a bare header or 400
        // bytes are refused.
        if (size < RawRecordFile::HeaderSize + kRecordSize || (size - RawRecordFile::HeaderSize) % kRecordSize != 0) {
            TraceReadReport r;
            r.format = kFormatName;
            r.fail(TraceReadReport::WrongFormat,
                   QStringLiteral("%1 bytes are no header and whole 136-byte records").arg(size));
            return r;
        }
        // Peeking leaves the read position alone, so readRecords still finds the header in front
        // of the records.
        const QByteArray head = in.peek(RawRecordFile::HeaderSize);
        if (!RawRecordFile::isHeaderOf(head, word)) {
            TraceReadReport r;
            r.format = kFormatName;
            r.fail(TraceReadReport::WrongFormat, QStringLiteral("the header names no %1 file").arg(kFormatName));
            return r;
        }
    }
    return RawRecordFile::readRecords(in, word, kRecordSize, deliver, progress, kFormatName);
}

TraceReadReport readFile(const QString &fileName, const std::function<bool(const char *, int)> &deliver,
                         TraceProgress *progress, Kind kind)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        TraceReadReport r;
        r.format = formatName(kind);
        r.fail(TraceReadReport::OpenFailed, file.errorString());
        return r;
    }
    return readRaw(file, deliver, progress, kind);
}

} // namespace UcanDat
