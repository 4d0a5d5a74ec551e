/*
 * Reads SENT raw files into a byte sink and builds the writers that save SENT records as raw or
 * text files. writerFor() wraps the chosen writer in a ReplacingTraceWriter, so callers fill a
 * temporary file and the target changes only in close(). A writer must go through open(), append()
 * and close() in that order; destroying it before close() drops the temporary file. readSdat()
 * works alone and returns its outcome, with the count of records, in a TraceReadReport.
 */
#include "senttracefiles.h"

#include "csvtext.h"
#include "logfile.h"
#include "rawrecordfile.h"
#include "sentformatter.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {
const char kKind[] = "_SENT_DATA";
const int kRecord = int(sizeof(SENT_MSG));
// Each block costs one progress report and one sink write, so a cancel takes effect between blocks
// of at most 4096 records.
const qint64 kBlockRecords = 4096;
} // namespace

namespace SentTraceFiles {

QByteArray sdatHeader(const QString &model)
{
    return RawRecordFile::header(model, kKind);
}

bool isSdatHeaderLine(const QString &line)
{
    return line.endsWith(QLatin1String(kKind));
}

// The size is taken once, so bytes added to the file while it is read are left out. With 256 + 50
// bytes and 20-byte records, two records are delivered and the 10 bytes left over give Truncated.
TraceReadReport readSdat(const QString &fileName, TraceByteSink &sink, TraceProgress &progress)
{
    TraceReadReport r;
    r.format = QStringLiteral("SENT raw");
    QFile in(fileName);
    if (!in.open(QIODevice::ReadOnly)) {
        r.fail(TraceReadReport::OpenFailed, in.errorString());
        return r;
    }
    const qint64 size = in.size();
    progress.setTotal(size);
    if (size < RawRecordFile::HeaderSize) {
        r.fail(TraceReadReport::WrongFormat, QStringLiteral("shorter than the 256-byte header"));
        return r;
    }
    const QString line = RawRecordFile::headerLine(in);
    if (!isSdatHeaderLine(line)) {
        r.fail(TraceReadReport::WrongFormat, QStringLiteral("header \"%1\" names no SENT raw file").arg(line.left(80)));
        return r;
    }
    // The records begin at a fixed offset, wherever reading the header line left the file
    // position.
    if (!in.seek(RawRecordFile::HeaderSize)) {
        r.fail(TraceReadReport::OpenFailed, in.errorString());
        return r;
    }
    const qint64 body = size - RawRecordFile::HeaderSize;
    const qint64 records = body / kRecord;
    std::vector<char> buf(size_t(kBlockRecords * kRecord));
    qint64 done = 0;
    while (done < records) {
        // Positions include the header because the total set above is the whole file size.
        if (!progress.report(RawRecordFile::HeaderSize + done * kRecord)) {
            r.fail(TraceReadReport::Cancelled, QStringLiteral("cancelled"));
            break;
        }
        const qint64 want = qMin(kBlockRecords, records - done);
        const qint64 got = in.read(buf.data(), want * kRecord);
        // read() returns -1 on an error, which counts as no records here; a record read only in
        // part is not passed on.
        const qint64 whole = got > 0 ? got / kRecord : 0;
        if (whole > 0 && !sink.write(buf.data(), int(whole))) {
            r.fail(TraceReadReport::SinkFailed, QStringLiteral("the records could not be stored"));
            done += whole;
            break;
        }
        done += whole;
        // The loop asks only for records that the measured size promised, so a short block means a
        // failed read or a file that has shrunk.
        if (whole < want) {
            r.fail(TraceReadReport::Corrupt, QStringLiteral("read error: %1").arg(in.errorString()));
            break;
        }
    }
    r.frames = done;
    // These two checks run only when the loop ended without a failure, so they don't hide an
    // earlier cause. A body of 10 bytes reports Truncated, while an empty body reports that there
    // are no records.
    if (r.status == TraceReadReport::Ok && body % kRecord != 0)
        r.fail(TraceReadReport::Truncated, QStringLiteral("%1 bytes after the last whole record").arg(body % kRecord));
    if (r.status == TraceReadReport::Ok && done == 0)
        r.fail(TraceReadReport::WrongFormat, QStringLiteral("no records"));
    return r;
}

// A null formatter gives a null writer for every name, ".sdat" included. The last extension is
// tested first: "run.csv.sdat" becomes a raw file, "run.txt.bak" a text file with titles and
// "run.log" text without them.
std::unique_ptr<TraceWriter> writerFor(const QString &fileName, std::shared_ptr<const SentFormatter> formatter,
                                       const QString &model)
{
    if (!formatter)
        return nullptr;
    const QString lower = fileName.toLower();
    std::unique_ptr<TraceWriter> inner;
    if (QFileInfo(fileName).suffix().toLower() == QLatin1String("sdat"))
        inner = std::make_unique<RawRecordWriter>(sdatHeader(model), kRecord);
    else
        inner = std::make_unique<SentTextWriter>(
            formatter, lower.contains(QLatin1String(".txt")) || lower.contains(QLatin1String(".csv")));
    return std::make_unique<ReplacingTraceWriter>(std::move(inner));
}

} // namespace SentTraceFiles

// ------------------------------------------------------------ text

SentTextWriter::SentTextWriter(std::shared_ptr<const TraceRowFormat> format, bool titles)
    : m_rows(std::move(format))
    , m_titles(titles)
{
}

void SentTextWriter::writeHead()
{
    // The byte-order mark is written with or without the title line.
    put("\xEF\xBB\xBF", 3);
    if (m_titles)
        put(csvLine(m_rows.format().traceHeader()).toUtf8() + "\r\n");
}

bool SentTextWriter::append(const char *records, int count)
{
    const int size = m_rows.format().traceRecordSize();
    for (int i = 0; i < count; ++i) {
        QStringList cells = m_rows.cells(records + qint64(i) * size);
        // m_row lives as long as the writer, so the numbering runs on from one block to the next.
        cells.prepend(QString::number(m_row++));
        put(csvLine(cells).toUtf8() + '\n');
        ++m_records;
    }
    return drain();
}

// ------------------------------------------------------------ replace

ReplacingTraceWriter::ReplacingTraceWriter(std::unique_ptr<TraceWriter> inner)
    : m_inner(std::move(inner))
{
}

// The inner writer is destroyed before the temporary file is removed, so it no longer works on
// that file.
ReplacingTraceWriter::~ReplacingTraceWriter()
{
    if (m_open) {
        // Never finished: the target keeps what it had.
        m_inner.reset();
        discard();
    }
}

void ReplacingTraceWriter::discard()
{
    if (!m_temp.isEmpty())
        QFile::remove(m_temp);
    m_temp.clear();
    m_open = false;
}

// The temporary file is made in the target's own directory, which keeps the later rename within
// one file system.
bool ReplacingTraceWriter::open(const QString &path, bool append)
{
    Q_UNUSED(append) // a replacement always starts empty
    m_target = path;
    const QFileInfo info(path);
    QTemporaryFile temp(info.absoluteDir().filePath(info.fileName() + QStringLiteral(".XXXXXX.part")));
    // The QTemporaryFile object ends with this method, and the file has to outlive it for the
    // inner writer.
    temp.setAutoRemove(false);
    if (!temp.open()) {
        setError(QStringLiteral("%1: %2").arg(info.absolutePath(), temp.errorString()));
        qCDebug(logData) << "Open file error" << path << temp.errorString();
        return false;
    }
    m_temp = temp.fileName();
    temp.close();
    if (!m_inner->open(m_temp)) {
        setError(m_inner->errorString());
        m_inner.reset();
        discard();
        return false;
    }
    m_open = true;
    return true;
}

bool ReplacingTraceWriter::append(const char *records, int count)
{
    if (!m_open)
        return false;
    const bool ok = m_inner->append(records, count);
    // The count is copied even when the append failed, so it stays in step with the inner writer.
    m_records = m_inner->recordsWritten();
    // A message stored here also makes close() discard the file, even if the inner writer closes
    // without trouble.
    if (!ok)
        setError(m_inner->errorString());
    return ok;
}

bool ReplacingTraceWriter::flush()
{
    if (!m_open)
        return false;
    const bool ok = m_inner->flush();
    if (!ok)
        setError(m_inner->errorString());
    return ok;
}

bool ReplacingTraceWriter::close()
{
    if (!m_open)
        return false;
    const bool ok = m_inner->close();
    // From here the destructor has nothing to clean up; the failure paths below call discard()
    // themselves.
    m_open = false;
    if (!ok || !errorString().isEmpty()) {
        setError(m_inner->errorString());
        discard();
        return false;
    }
    // A file the user had keeps its permissions; a new one gets the usual ones.
    const QFileDevice::Permissions usual = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
        | QFileDevice::ReadOther;
    // QTemporaryFile creates its file for the owner alone, so the permissions are set before the
    // rename and the target appears with its final ones.
    QFile::setPermissions(m_temp, QFile::exists(m_target) ? QFile::permissions(m_target) : usual);
    // One rename puts the complete file in the target's place.
    if (std::rename(QFile::encodeName(m_temp).constData(), QFile::encodeName(m_target).constData()) != 0) {
        setError(QStringLiteral("cannot replace %1: %2").arg(m_target, QString::fromLocal8Bit(std::strerror(errno))));
        discard();
        return false;
    }
    // The temporary name no longer exists after the rename, so it is forgotten.
    m_temp.clear();
    return true;
}
