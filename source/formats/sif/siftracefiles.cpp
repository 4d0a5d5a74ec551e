#include "siftracefiles.h"

#include "csvtext.h"
#include "rawrecordfile.h"

#include <QFile>
#include <QIODevice>

#include <cstring>

namespace SifDatFile {

const char kKind[] = "_SIF_DATA";

QByteArray header(const QString &model)
{
    return RawRecordFile::header(model, kKind);
}

bool checkHeader(const QByteArray &head, QString *model)
{
    if (head.size() < kHeaderSize)
        return false;
    const int end = head.indexOf('\0');
    if (end < 0 || end >= kHeaderSize)
        return false;
    const QByteArray line = head.left(end);
    const QByteArray tail = QByteArray(kKind) + "\r\n";
    if (!line.endsWith(tail))
        return false;
    const QByteArray name = line.left(line.size() - tail.size());
    for (char c : name) {
        if (uchar(c) < 0x20 || uchar(c) == 0x7F)
            return false;
    }
    if (model)
        *model = QString::fromLatin1(name);
    return true;
}

TraceReadReport read(QIODevice &in, RecordSink<SIF_MSG> &sink, TraceProgress &progress)
{
    TraceReadReport r;
    r.format = QStringLiteral("SIFDAT");
    const qint64 size = in.size();
    progress.setTotal(size);
    const QByteArray head = in.read(kHeaderSize);
    if (!checkHeader(head)) {
        r.fail(TraceReadReport::WrongFormat, QStringLiteral("no SIF raw data header"));
        return r;
    }
    constexpr int kChunk = 1024;
    std::vector<SIF_MSG> chunk(kChunk);
    std::vector<SIF_MSG> kept;
    kept.reserve(kChunk);
    qint64 pos = kHeaderSize;
    for (;;) {
        const qint64 got = in.read(reinterpret_cast<char *>(chunk.data()), qint64(kChunk) * kRecordSize);
        if (got < 0) {
            r.fail(TraceReadReport::Corrupt, in.errorString());
            break;
        }
        const int whole = int(got / kRecordSize);
        kept.clear();
        for (int i = 0; i < whole; ++i) {
            if (chunk[size_t(i)].DataLen > 20)
                ++r.skipped; // a damaged record: no frame has more than 20 data bytes
            else
                kept.push_back(chunk[size_t(i)]);
        }
        if (!kept.empty()) {
            if (!sink.write(kept.data(), int(kept.size()))) {
                r.fail(TraceReadReport::SinkFailed, QStringLiteral("the records could not be stored"));
                break;
            }
            r.frames += qint64(kept.size());
        }
        pos += got;
        if (got % kRecordSize != 0) {
            r.fail(TraceReadReport::Truncated, QStringLiteral("the file ends inside a record"));
            break;
        }
        if (got < qint64(kChunk) * kRecordSize)
            break;
        if (!progress.report(pos)) {
            r.fail(TraceReadReport::Cancelled, QStringLiteral("cancelled"));
            break;
        }
    }
    if (r.status == TraceReadReport::Ok && r.skipped > 0)
        r.fail(TraceReadReport::Corrupt, QStringLiteral("%1 records with more than 20 data bytes").arg(r.skipped));
    return r;
}

TraceReadReport read(const QString &fileName, RecordSink<SIF_MSG> &sink, TraceProgress &progress)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) {
        TraceReadReport r;
        r.format = QStringLiteral("SIFDAT");
        r.fail(TraceReadReport::OpenFailed, f.errorString());
        return r;
    }
    return read(f, sink, progress);
}

} // namespace SifDatFile

namespace {

const char kBom[] = "\xEF\xBB\xBF";

// A cell as one field of a line, through the program's CSV writer.
QByteArray field(const QString &cell)
{
    return csvCell(cell.toUtf8());
}

} // namespace

SifTextWriter::SifTextWriter(std::shared_ptr<const SifFormatter> format)
    : m_rows(std::move(format))
{
}

void SifTextWriter::writeHead()
{
    put(kBom, 3);
    QByteArray line;
    const QStringList titles = m_rows.format().traceHeader();
    for (int i = 0; i < titles.size(); ++i) {
        if (i)
            line += ',';
        line += field(titles.at(i));
    }
    line += "\r\n";
    put(line);
}

bool SifTextWriter::append(const char *records, int count)
{
    const int size = m_rows.format().traceRecordSize();
    QByteArray line;
    for (int i = 0; i < count; ++i) {
        const QStringList cells = m_rows.cells(records + qint64(i) * size);
        line.clear();
        line += QByteArray::number(m_row++);
        for (const QString &c : cells) {
            line += ',';
            line += field(c);
        }
        line += '\n';
        put(line);
    }
    m_records += count;
    return drain();
}

const char SifAutoSaveWriter::kTitle[] = "PODLSENT Display List File v1.0";

SifAutoSaveWriter::SifAutoSaveWriter(std::shared_ptr<const SifFormatter> format)
    : m_rows(std::move(format))
{
}

void SifAutoSaveWriter::writeHead()
{
    put(kBom, 3);
    QByteArray line(kTitle);
    line += '\n';
    for (const QString &t : m_rows.format().traceHeader()) {
        line += field(t);
        line += ',';
    }
    line += '\n';
    put(line);
}

bool SifAutoSaveWriter::append(const char *records, int count)
{
    const int size = m_rows.format().traceRecordSize();
    QByteArray line;
    for (int i = 0; i < count; ++i) {
        const QStringList cells = m_rows.cells(records + qint64(i) * size);
        line.clear();
        line += QByteArray::number(m_row++);
        for (const QString &c : cells) {
            line += ',';
            line += field(c);
        }
        line += '\n';
        put(line);
    }
    m_records += count;
    return drain();
}

std::unique_ptr<TraceWriter> createSifTraceWriter(TraceFormat format, std::shared_ptr<const SifFormatter> formatter,
                                                  const QString &model)
{
    switch (format) {
    case TraceFormat::Csv:
    case TraceFormat::Txt: return std::make_unique<SifTextWriter>(std::move(formatter));
    case TraceFormat::Raw: return std::make_unique<RawRecordWriter>(SifDatFile::header(model), SifDatFile::kRecordSize);
    default: return nullptr;
    }
}

TraceFormat sifTraceFormat(const QString &fileName)
{
    if (fileName.toLower().contains(QLatin1String(".sifdat")))
        return TraceFormat::Raw;
    const TraceFormat f = traceFormatFromName(fileName);
    return f == TraceFormat::Csv || f == TraceFormat::Txt ? f : TraceFormat::None;
}
