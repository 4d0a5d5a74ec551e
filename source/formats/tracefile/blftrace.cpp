/*
 * Writes trace records to BLF files and opens BLF sources for reading, both through the BLF
 * library. On the writing side open() obtains the handle, the first non-empty append() prepares
 * the header before any object goes out, and close() or discard() ends the file. On the reading
 * side BlfSource holds the handle between open() and close(), and both turn the library's error
 * code into a report status and text. In both classes BL_INVALID_HANDLE means that nothing is
 * open.
 */
#include "blftrace.h"

#include "logfile.h"

#include <QDebug>
#include <QFile>

QDateTime blfStartTime(const BLSystemTime &s)
{
    const QDate d(s.Year, s.Month, s.Day);
    const QTime t(s.Hour, s.Minute, s.Second, s.Milliseconds);
    // A header filled with zeros has month 0 and day 0, which is no valid date, so it ends here as
    // a null QDateTime.
    if (!d.isValid() || !t.isValid())
        return QDateTime();
    return QDateTime(d, t, Qt::LocalTime);
}

BLSystemTime blfSystemTime(const QDateTime &local)
{
    const QDate d = local.date();
    const QTime t = local.time();
    BLSystemTime s;
    s.Year = quint16(d.year());
    s.Month = quint16(d.month());
    // 7 % 7 = 0 makes Sunday 0, while Monday to Saturday keep 1 to 6.
    s.DayOfWeek = quint16(d.dayOfWeek() % 7); // Qt: Monday 1 .. Sunday 7
    s.Day = quint16(d.day());
    s.Hour = quint16(t.hour());
    s.Minute = quint16(t.minute());
    s.Second = quint16(t.second());
    s.Milliseconds = quint16(t.msec());
    return s;
}

// ------------------------------------------------------------------ writer

BlfTraceWriter::~BlfTraceWriter()
{
    // A writer destroyed while still open gives its file up; after close() the handle is invalid
    // and nothing happens here.
    if (m_handle != BL_INVALID_HANDLE)
        discard();
}

bool BlfTraceWriter::open(const QString &path, bool append)
{
    // The library writes by path: a new file goes to a temporary name that
    // replaces `path` on close(); an appended one (always empty: BLF cannot
    // be continued) is written where it is.
    QString name = path;
    if (!append) {
        name = beginReplace(path);
        if (name.isEmpty())
            return false;
    }
    m_handle = BLCreateFile(QFile::encodeName(name).constData(), BL_GENERIC_WRITE);
    if (m_handle == BL_INVALID_HANDLE) {
        setError(QStringLiteral("BLCreateFile failed"));
        qCDebug(logData) << "Open file error" << path;
        finishReplace(false);
        return false;
    }
    m_file.setFileName(name);
    return true;
}

void BlfTraceWriter::discard()
{
    if (m_handle != BL_INVALID_HANDLE)
        BLCloseHandle(m_handle);
    m_handle = BL_INVALID_HANDLE;
    finishReplace(false);
}

bool BlfTraceWriter::append(const char *records, int count)
{
    if (m_handle == BL_INVALID_HANDLE)
        return false;
    // An empty batch succeeds without starting the file, because the set-up below reads the first
    // record.
    if (count <= 0)
        return true;
    if (!m_started) {
        m_started = true;
        // Objects keep the records' own times, counted from the measurement
        // start: the absolute time of record time 0 (so a file saved and
        // opened again shows the times it was saved with, as ASC does).
        const quint64 first = m_format->traceTime(records);
        QDateTime start = m_start;
        // The start is the first record's absolute time less its own time stamp. With 1000 ns per
        // unit, a stamp of 2500000 is 2500 ms, so a record at absolute 10000 ms gives a start of
        // 7500 ms.
        if (!start.isValid())
            start = QDateTime::fromMSecsSinceEpoch(m_format->traceAbsoluteMs(records)
                                                   - qint64(first * m_nsPerUnit / 1000000u));
        const BLSystemTime st = blfSystemTime(start.toLocalTime());
        if (!BLSetApplication(m_handle, 6, 1, 0, 1) || !BLSetMeasurementStartTime(m_handle, &st)
            || !BLSetWriteOptions(m_handle, 6, 0)) {
            // The chain stops at the first call that fails; with the handle invalid, later
            // append() calls return false at once.
            setError(QStringLiteral("the BLF file cannot be prepared"));
            BLCloseHandle(m_handle);
            m_handle = BL_INVALID_HANDLE;
            return false;
        }
    }
    const int size = m_format->traceRecordSize();
    for (int i = 0; i < count; ++i) {
        // Widened to 64 bits before multiplying, so that a large batch cannot overflow int.
        const char *rec = records + qint64(i) * size;
        const quint64 ns = m_format->traceTime(rec) * m_nsPerUnit;
        const BLObjectHeaderBase *before = blfObjectBefore(rec, ns);
        if ((before && !BLWriteObject(m_handle, before)) || !BLWriteObject(m_handle, blfObject(rec, ns))) {
            setError(QStringLiteral("writing the BLF file failed"));
            return false;
        }
    }
    // Added after the whole batch: when a write fails midway, the objects already written are not
    // counted.
    m_records += count;
    return true;
}

bool BlfTraceWriter::flush()
{
    if (m_handle == BL_INVALID_HANDLE)
        return false;
    if (!BLFlushFileBuffers(m_handle, 2))
        setError(QStringLiteral("writing the BLF file failed"));
    return errorString().isEmpty();
}

bool BlfTraceWriter::close()
{
    if (m_handle == BL_INVALID_HANDLE)
        return false;
    if (!BLCloseHandle(m_handle))
        setError(QStringLiteral("writing the BLF file failed"));
    m_handle = BL_INVALID_HANDLE;
    // The first look at errorString() decides whether the new file replaces the target; the second
    // lets an error recorded during the replacement count as a failure too.
    return finishReplace(errorString().isEmpty()) && errorString().isEmpty();
}

// ------------------------------------------------------------------ reader

namespace {

TraceReadReport::Status statusOf(int blError)
{
    switch (blError) {
    case BL_ERR_OPEN: return TraceReadReport::OpenFailed;
    case BL_ERR_NOT_BLF: return TraceReadReport::WrongFormat;
    case BL_ERR_TRUNCATED: return TraceReadReport::Truncated;
    case BL_ERR_UNSUPPORTED: return TraceReadReport::Unsupported;
    // Codes without a case of their own count as Corrupt, BL_ERR_IO included, although errorText()
    // words that one separately.
    default: return TraceReadReport::Corrupt;
    }
}

QString errorText(int blError)
{
    switch (blError) {
    case BL_ERR_OPEN: return QStringLiteral("the file cannot be opened");
    case BL_ERR_NOT_BLF: return QStringLiteral("no BLF file header");
    case BL_ERR_TRUNCATED: return QStringLiteral("the file ends inside an object");
    case BL_ERR_UNSUPPORTED: return QStringLiteral("a container uses an unknown compression");
    case BL_ERR_IO: return QStringLiteral("read error");
    default: return QStringLiteral("the object structure breaks off (bad signature, size or compressed data)");
    }
}

} // namespace

BlfSource::~BlfSource()
{
    if (m_handle != BL_INVALID_HANDLE)
        BLCloseHandle(m_handle);
}

size_t BlfSource::readFrom(void *context, void *buffer, size_t size)
{
    auto *in = static_cast<QIODevice *>(context);
    // One request is capped at 1 GiB, and a larger one gets a short read. A failed read returns
    // size_t(-1), which stays distinct from 0 bytes.
    const qint64 got = in->read(static_cast<char *>(buffer), qint64(qMin<size_t>(size, 1u << 30)));
    return got < 0 ? size_t(-1) : size_t(got);
}

BLHANDLE BlfSource::open(TraceReadReport &report)
{
    report.format = QStringLiteral("BLF");
    m_handle = BLCreateFileFromStream(&BlfSource::readFrom, &m_in);
    if (m_handle == BL_INVALID_HANDLE) {
        const int e = BLGetLastError(BL_INVALID_HANDLE);
        report.fail(statusOf(e), errorText(e));
        qCDebug(logData) << "Opening the BLF file" << m_fileName << "failed:" << errorText(e);
        return m_handle;
    }
    BLFileStatistics stats;
    std::memset(&stats, 0, sizeof stats);
    // Set after the memset, which would wipe it. If the statistics cannot be read, the source
    // stays open and just the report's start is left alone.
    stats.StatisticsSize = sizeof stats;
    if (BLGetFileStatisticsEx(m_handle, &stats))
        report.start = blfStartTime(stats.MeasurementStartTime);
    return m_handle;
}

void BlfSource::close(TraceReadReport &report)
{
    if (m_handle == BL_INVALID_HANDLE)
        return;
    // Asked before the handle is closed. The object loops simply stop when the library returns
    // false, so this is where an error is told from a plain end.
    const int e = BLGetLastError(m_handle);
    if (e != BL_OK)
        report.fail(statusOf(e), errorText(e));
    BLCloseHandle(m_handle);
    m_handle = BL_INVALID_HANDLE;
}
