/*
 * Turns batches of trace records into display lists, HTML tables, raw record files or ASC logs.
 * The format writers gather bytes in m_out through put(); drain() passes them, compressed when
 * m_gzip is set, to m_file. open() prepares the file, append() adds records in order, and close()
 * writes the tail and completes the output. Unless it appends, a writer works in a temporary file
 * that takes the target's name only when close() finds no error, so a failed or abandoned export
 * leaves the old target alone.
 */
#include "tracewriter.h"

#include "csvtext.h"
#include "gzipstream.h"
#include "logfile.h"
#include "safefile.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>

namespace {
// 1 MiB. Text writers compare m_out with it after each record, so one large append() holds at most
// about this much text plus one row.
const int kDrainAt = 1 << 20;
}

// The extension may stand anywhere in the name, so "run.asc.gz" gives Asc. With several extensions
// the table's order decides, not their place in the name: "a.csv.txt" and "a.txt.csv" both give
// Txt.
TraceFormat traceFormatFromName(const QString &fileName)
{
    const QString lower = fileName.toLower();
    static const struct {
        const char *ext;
        TraceFormat format;
    } order[] = {
        {".blf", TraceFormat::Blf},   {".txt", TraceFormat::Txt},  {".csv", TraceFormat::Csv},
        {".html", TraceFormat::Html}, {".cdat", TraceFormat::Raw}, {".ldat", TraceFormat::Raw},
        {".asc", TraceFormat::Asc},
    };
    for (const auto &o : order) {
        if (lower.contains(QLatin1String(o.ext)))
            return o.format;
    }
    return TraceFormat::None;
}

TraceWriter::TraceWriter() = default;

TraceWriter::~TraceWriter()
{
    // Still replacing means close() never completed: the temporary file is dropped and the target
    // stays as it was.
    if (m_replacing)
        TraceWriter::discard();
    else if (m_file.isOpen())
        close();
}

bool TraceWriter::writeOut(const QByteArray &bytes)
{
    // Nothing to write counts as success, which drain() needs when the gzip encoder takes input
    // but has no output to give yet.
    if (bytes.isEmpty() || !m_file.isOpen())
        return true;
    if (m_file.write(bytes) != bytes.size()) {
        setError(m_file.errorString());
        return false;
    }
    return true;
}

// Reserves the temporary file and remembers both names for finishReplace(). Returns the name to
// write to, or an empty string with the error set.
QString TraceWriter::beginReplace(const QString &path)
{
    QString error;
    const QString temp = SafeFile::createTemporaryFor(path, &error);
    if (temp.isEmpty()) {
        setError(error);
        return QString();
    }
    m_replacing = true;
    m_target = path;
    m_temporary = temp;
    return temp;
}

bool TraceWriter::finishReplace(bool ok)
{
    if (!m_replacing)
        return ok;
    // Cleared before anything else, so a second call, or one for a file opened to append, touches
    // no file and just hands back `ok`.
    m_replacing = false;
    if (!ok) {
        QFile::remove(m_temporary);
        return false;
    }
    QString error;
    if (!SafeFile::replace(m_temporary, m_target, &error)) {
        setError(error);
        return false;
    }
    return true;
}

bool TraceWriter::open(const QString &path, bool append)
{
    QString name = path;
    if (!append) {
        name = beginReplace(path);
        if (name.isEmpty()) {
            qCDebug(logData) << "Open file error" << path << errorString();
            return false;
        }
    }
    m_file.setFileName(name);
    const QIODevice::OpenMode mode = append ? (QIODevice::WriteOnly | QIODevice::Append)
                                            : (QIODevice::WriteOnly | QIODevice::Truncate);
    if (!m_file.open(mode)) {
        setError(m_file.errorString());
        qCDebug(logData) << "Open file error" << path << m_file.errorString();
        finishReplace(false);
        return false;
    }
    // Appending to an empty or new file counts as starting one, so it still gets its head.
    m_appending = append && m_file.size() > 0;
    m_gzip.reset();
    // Tested on the requested path, because m_file may carry the temporary name here.
    if (path.endsWith(QLatin1String(".gz"), Qt::CaseInsensitive)) {
        m_gzip = std::make_unique<GzipEncoder>();
        if (!m_gzip->ok()) {
            setError(QStringLiteral("gzip compression is not available"));
            m_file.close();
            finishReplace(false);
            return false;
        }
    }
    if (!m_appending)
        writeHead();
    return drain();
}

// Abandons the output without a tail. Bytes still in m_out are lost and the temporary file is
// removed; in append mode, what already reached the file stays there.
void TraceWriter::discard()
{
    if (m_file.isOpen())
        m_file.close();
    m_out.clear();
    finishReplace(false);
}

void TraceWriter::put(const char *data, int n)
{
    m_out.append(data, n);
}

bool TraceWriter::drain()
{
    if (m_out.isEmpty())
        return m_error.isEmpty();
    writeOut(m_gzip ? m_gzip->feed(m_out.constData(), m_out.size()) : m_out);
    // Emptied even when the write failed: the block is not tried again, and the recorded error
    // makes this call return false.
    m_out.clear();
    return m_error.isEmpty();
}

// Pushes out what the file buffer holds. With gzip, data the encoder still keeps back comes out
// only with finish() in close().
bool TraceWriter::flush()
{
    const bool ok = drain();
    if (m_file.isOpen() && !m_file.flush())
        setError(m_file.errorString());
    return ok && m_error.isEmpty();
}

bool TraceWriter::close()
{
    if (!m_file.isOpen())
        return false;
    // The order matters: the tail must be drained into the encoder before finish() ends the gzip
    // stream, and both must be written before the file closes.
    writeTail();
    drain();
    if (m_gzip) {
        writeOut(m_gzip->finish());
        m_gzip.reset();
    }
    m_file.close();
    // Closing flushes the file's own buffer and can fail, for instance on a full disk, so the
    // error is looked at before the target is replaced.
    if (m_file.error() != QFileDevice::NoError)
        setError(m_file.errorString());
    return finishReplace(m_error.isEmpty()) && m_error.isEmpty();
}

// Keeps the time base between calls, so records must come once each and in file order. For times
// 1000, 1250, 1400 and no traceFirstTime(), the calls pass (first, previous) as (1000, 1000),
// (1000, 1000) and (1000, 1250).
QStringList TraceRows::cells(const char *record)
{
    const quint64 t = m_format->traceTime(record);
    if (!m_haveFirst) {
        m_haveFirst = true;
        m_first = m_format->traceFirstTime() ? m_format->traceFirstTime() : t;
        m_prev = t;
    }
    QStringList out = m_format->traceCells(record, m_first, m_prev);
    m_prev = t;
    return out;
}

// ------------------------------------------------------------ display list

namespace {

// Control characters other than the line breaks the writer quotes.
QString listCell(QString cell)
{
    QChar *p = cell.data();
    for (int i = 0; i < cell.size(); ++i) {
        const ushort u = p[i].unicode();
        // A tab, for example, becomes one dot, so the length stays the same. CR and LF are left
        // for csvLine() to quote.
        if ((u < 0x20 && u != '\r' && u != '\n') || u == 0x7F)
            p[i] = QLatin1Char('.');
    }
    return cell;
}

} // namespace

QString displayListLine(const QStringList &cells)
{
    QStringList out;
    out.reserve(cells.size());
    for (const QString &c : cells)
        out << listCell(c);
    return csvLine(out);
}

DisplayListWriter::DisplayListWriter(std::shared_ptr<const TraceRowFormat> format, const QString &listTitle, bool crlf,
                                     bool titleTrailingComma, qint64 firstRowNumber)
    : m_rows(std::move(format))
    , m_listTitle(listTitle)
    , m_eol(crlf ? "\r\n" : "\n")
    , m_trailingComma(titleTrailingComma)
    , m_row(firstRowNumber)
{
}

void DisplayListWriter::writeHead()
{
    put("\xEF\xBB\xBF", 3);
    put(m_listTitle.toUtf8());
    put(m_eol, int(qstrlen(m_eol)));
    // The titles are used as traceHeader() gives them, while append() puts a row number before the
    // cells, so the first title has to be the number column's.
    QByteArray line = displayListLine(m_rows.format().traceHeader()).toUtf8();
    if (m_trailingComma)
        line += ',';
    put(line);
    put(m_eol, int(qstrlen(m_eol)));
}

bool DisplayListWriter::append(const char *records, int count)
{
    const int size = m_rows.format().traceRecordSize();
    const int eolLen = int(qstrlen(m_eol));
    for (int i = 0; i < count; ++i) {
        // The offset is computed in 64 bits, as the index times the record size can pass the range
        // of int in a large batch.
        QStringList cells = m_rows.cells(records + qint64(i) * size);
        cells.prepend(QString::number(m_row++));
        put(displayListLine(cells).toUtf8());
        put(m_eol, eolLen);
        if (m_out.size() >= kDrainAt && !drain())
            return false;
    }
    m_records += count;
    return drain();
}

// ------------------------------------------------------------------- HTML

QString HtmlTraceWriter::escape(const QString &text)
{
    return text.toHtmlEscaped();
}

HtmlTraceWriter::HtmlTraceWriter(std::shared_ptr<const TraceRowFormat> format, qint64 firstRowNumber)
    : m_rows(std::move(format))
    , m_row(firstRowNumber)
{
}

void HtmlTraceWriter::writeHead()
{
    QString head = QStringLiteral("<!DOCTYPE html>\r\n<html>\r\n<head>\r\n<meta charset=\"utf-8\"/>\r\n<title>")
        + escape(fileName()) + QStringLiteral("</title>\r\n</head>\r\n<body>\r\n<table border=\"1\">\r\n<tr>\r\n");
    for (const QString &t : m_rows.format().traceHeader())
        head += QStringLiteral("<th>") + escape(t) + QStringLiteral("</th>\r\n");
    // Leaves a row open, which is why append() writes no <tr> for its first record.
    head += QStringLiteral("</tr>\r\n<tr>");
    put(head.toUtf8());
}

bool HtmlTraceWriter::append(const char *records, int count)
{
    const int size = m_rows.format().traceRecordSize();
    for (int i = 0; i < count; ++i) {
        const QStringList cells = m_rows.cells(records + qint64(i) * size);
        // The first row was opened by the head.
        QString row = m_anyRow ? QStringLiteral("<tr>") : QString();
        m_anyRow = true;
        row += QStringLiteral("<td>") + QString::number(m_row++) + QStringLiteral("</td>\r\n");
        for (const QString &c : cells)
            row += QStringLiteral("<td>") + escape(c) + QStringLiteral("</td>\r\n");
        row += QStringLiteral("</tr>\r\n");
        put(row.toUtf8());
        if (m_out.size() >= kDrainAt && !drain())
            return false;
    }
    m_records += count;
    return drain();
}

QString HtmlTraceWriter::notOpenedText()
{
    return QCoreApplication::translate("TraceWriter", "报文本身：HTML表格只供阅读，任何视图都不能再次打开它");
}

void HtmlTraceWriter::writeTail()
{
    put(QByteArray("</table>\r\n</body>\r\n</html>"));
}

// -------------------------------------------------------------- raw records

RawRecordWriter::RawRecordWriter(QByteArray header, int recordSize)
    : m_header(std::move(header))
    , m_recordSize(recordSize)
{
}

void RawRecordWriter::writeHead()
{
    put(m_header);
}

bool RawRecordWriter::append(const char *records, int count)
{
    if (!m_file.isOpen())
        return false;
    if (count <= 0)
        return true;
    // The header may still wait in m_out. It must go out first, because uncompressed records are
    // written straight to m_file, past that buffer.
    drain();
    const qint64 bytes = qint64(count) * m_recordSize;
    if (compressed()) {
        put(records, int(bytes));
        drain();
    } else if (m_file.write(records, bytes) != bytes) {
        setError(m_file.errorString());
    }
    m_records += count;
    return errorString().isEmpty();
}

// ---------------------------------------------------------------------- ASC

QString AscTraceWriter::startText(const QDateTime &local)
{
    // A fixed English locale keeps day and month names the same whatever language the user runs.
    // 15:04:05.250 is written as "03:04:05.250 pm".
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    return english.toString(local, QStringLiteral("ddd MMM d hh:mm:ss.zzz ap yyyy"));
}

QDateTime AscTraceWriter::startOf(const QString &text)
{
    // The forms ASC writers give the start: with or without milliseconds,
    // on a 12-hour clock with "am"/"pm" or on a 24-hour clock.
    // A fraction of the second with fewer or more than three digits counts
    // as the fraction it writes (".25": 250 ms).
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    QString t = text.simplified();
    static const QRegularExpression fraction(QStringLiteral("\\d:\\d\\d:\\d\\d\\.(\\d+)"));
    const QRegularExpressionMatch m = fraction.match(t);
    // Pads with zeros and cuts to the three digits "zzz" reads: "25" becomes "2500", then "250";
    // "1234567" becomes "123". Only the captured digits are replaced.
    if (m.hasMatch())
        t.replace(m.capturedStart(1), m.capturedLength(1), (m.captured(1) + QStringLiteral("00")).left(3));
    // The first form that gives a valid date wins; text that fits none yields an invalid
    // QDateTime.
    for (const char *form : {"ddd MMM d hh:mm:ss.zzz ap yyyy", "ddd MMM d hh:mm:ss.zzz AP yyyy",
                             "ddd MMM d hh:mm:ss ap yyyy", "ddd MMM d hh:mm:ss AP yyyy",
                             "ddd MMM d HH:mm:ss.zzz yyyy", "ddd MMM d HH:mm:ss yyyy"}) {
        const QDateTime d = english.toDateTime(t, QLatin1String(form));
        if (d.isValid())
            return d;
    }
    return QDateTime();
}

// Written with the first records rather than at opening, since without a set m_start the date
// comes from the first record. A null record means there was none, and the current time is used.
void AscTraceWriter::head(const char *firstRecord)
{
    m_headDone = true;
    if (appending())
        return;
    QDateTime start = m_start;
    if (!start.isValid())
        start = firstRecord ? QDateTime::fromMSecsSinceEpoch(m_format->traceAbsoluteMs(firstRecord))
                            : QDateTime::currentDateTime();
    const QString text = startText(start.toLocalTime());
    // No byte-order mark: other tools' readers take the first line as
    // they find it.
    put(QStringLiteral("date %1\r\nbase hex timestamps absolute\r\nBegin TriggerBlock %1\r\n").arg(text).toUtf8());
}

bool AscTraceWriter::append(const char *records, int count)
{
    if (count <= 0)
        return true;
    if (!m_headDone)
        head(records);
    const int size = m_format->traceRecordSize();
    for (int i = 0; i < count; ++i) {
        putRecord(records + qint64(i) * size);
        if (m_out.size() >= kDrainAt && !drain())
            return false;
    }
    m_records += count;
    return drain();
}

void AscTraceWriter::writeTail()
{
    // A file closed without records still gets its head, so the closing line has a block to end.
    if (!m_headDone)
        head(nullptr);
    put(QByteArray("End TriggerBlock\r\n"));
}
