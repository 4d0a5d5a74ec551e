/*
 * Keeps fixed-size records back to back in a file, so record i starts at byte i times the record
 * size. A file opened for writing is locked first and emptied only then; appends realign to whole
 * records, and reads go by position. A pair of such files, one for all records and one for the
 * filtered ones, takes its names from a cleaned-up entry text plus a number. The same lock tells
 * the cleanup of leftover files which ones are still in use.
 */
#include "recordfile.h"

#include "logfile.h"

#include <QDebug>
#include <QFileInfo>

#include <cstring>

#include <QDir>
#include <QRegularExpression>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {
// Takes the exclusive advisory lock of an open file without waiting. False
// only when another open file description (another instance) holds it.
bool lockFile(QFile &file)
{
#ifdef Q_OS_UNIX
    // The lock belongs to the open file description, so closing the file releases it and no unlock
    // call is needed. A signal that interrupts the call only leads to another try.
    while (::flock(file.handle(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        // Filesystems without locks: nobody can hold the file either.
        return errno != EWOULDBLOCK;
    }
#else
    Q_UNUSED(file)
#endif
    return true;
}
} // namespace

RecordFile::RecordFile() = default;

RecordFile::~RecordFile()
{
    close();
}

bool RecordFile::open(const QString &path, int recordSize)
{
    close();
    m_path = path;
    // At least 1, because count(), append() and readRange() divide by the record size.
    m_recordSize = qMax(1, recordSize);
    m_cache.assign(size_t(m_recordSize), 0);
    m_lastError.clear();
    m_appendCalls = 0;
    m_heldElsewhere = false;
    m_file.setFileName(path);
    // Opened without truncation first: a file another instance holds stays
    // as it is.
    if (!m_file.open(QIODevice::ReadWrite | QIODevice::Unbuffered)) {
        m_lastError = m_file.errorString();
        qCWarning(logData) << "record file cannot be created:" << path << m_lastError;
        return false;
    }
    if (!lockFile(m_file)) {
        m_file.close();
        m_heldElsewhere = true;
        m_lastError = QStringLiteral("in use by another instance");
        return false;
    }
    // Emptied only once the lock is held, which is why the open mode itself must not truncate.
    if (m_file.size() != 0)
        m_file.resize(0);
    return true;
}

// Takes no lock and leaves the content alone, so it can also read a file that a writer has locked;
// the lock is only advisory.
bool RecordFile::openForRead(const QString &path, int recordSize)
{
    close();
    m_path = path;
    m_recordSize = qMax(1, recordSize);
    m_cache.assign(size_t(m_recordSize), 0);
    m_lastError.clear();
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        m_lastError = m_file.errorString();
        qCWarning(logData) << "record file cannot be opened:" << path << m_lastError;
        return false;
    }
    return true;
}

void RecordFile::close()
{
    if (m_file.isOpen())
        m_file.close();
    // The cached record belongs to the file just closed; a stale index would let read() answer
    // from it after another file is opened.
    m_cacheIndex = -1;
}

// The path outlives close(), so a file that is already closed can still be deleted. A missing file
// or an empty path counts as success.
bool RecordFile::remove()
{
    close();
    if (m_path.isEmpty())
        return true;
    if (!QFile::exists(m_path))
        return true;
    const bool ok = QFile::remove(m_path);
    if (!ok)
        qCWarning(logData) << "record file cannot be deleted:" << m_path;
    return ok;
}

bool RecordFile::append(const void *records, int count)
{
    if (count <= 0)
        return true;
    if (!isWritable())
        return false;
    // Widened before multiplying, so a large batch does not overflow int.
    const qint64 len = qint64(count) * m_recordSize;
    // Another handle may have cut the file (a filter pass, a clear): always
    // write at the end of the last whole record, never into a hole past it
    // nor after a partial record.
    qint64 before = m_file.size();
    // With 16-byte records and a size of 50, 50 % 16 = 2 is taken off and writing starts at 48,
    // over the partial record.
    before -= before % m_recordSize;
    if (m_file.pos() != before)
        m_file.seek(before);
    ++m_appendCalls;
    const qint64 written = m_file.write(static_cast<const char *>(records), len);
    if (written == len) {
        // A non-empty m_lastError marks a failing stretch; the first full write ends it, so the
        // next failure is logged again.
        if (!m_lastError.isEmpty()) {
            qCInfo(logData) << "record file writable again:" << m_path;
            m_lastError.clear();
        }
        return true;
    }
    // Full disk or I/O error: drop the partial tail so that the records that
    // follow stay aligned, and report the failure once per failing stretch.
    const bool firstFailure = m_lastError.isEmpty();
    m_lastError = m_file.errorString();
    // A short write may come without an error text, yet the text must not stay empty or the
    // following failure would count as a first one.
    if (m_lastError.isEmpty())
        m_lastError = QStringLiteral("short write");
    m_file.unsetError();
    if (m_file.size() != before)
        m_file.resize(before);
    m_file.seek(before);
    if (firstFailure)
        qCWarning(logData) << "record file write failed:" << m_path << m_lastError << "records lost:" << count;
    return false;
}

qint64 RecordFile::count() const
{
    if (!m_file.isOpen())
        return 0;
#ifdef Q_OS_UNIX
    // fstat on the descriptor keeps no state in the QFile object, so a
    // worker may count while the owner appends.
    struct stat st;
    if (::fstat(m_file.handle(), &st) != 0)
        return 0;
    // The division rounds down, so a partial record at the end is not counted: 50 bytes of 16-byte
    // records give 3.
    return qint64(st.st_size) / m_recordSize;
#else
    return m_file.size() / m_recordSize;
#endif
}

// Returns the bytes read before the end of the file or an error, which may be fewer than asked
// for. pread leaves the file position alone, so reading does not disturb append(); the other
// branch moves it, and append() seeks back when needed.
qint64 RecordFile::preadBytes(qint64 offset, char *out, qint64 len) const
{
#ifdef Q_OS_UNIX
    const int fd = m_file.handle();
    qint64 done = 0;
    while (done < len) {
        const ssize_t r = ::pread(fd, out + done, size_t(len - done), off_t(offset + done));
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return done;
        }
        if (r == 0)
            break;
        done += r;
    }
    return done;
#else
    QFile &f = const_cast<QFile &>(m_file);
    if (!f.seek(offset))
        return 0;
    const qint64 r = f.read(out, len);
    return r < 0 ? 0 : r;
#endif
}

// Keeps the last record read, so repeated reads of one index need no file access. On failure `out`
// is filled with zeros, so the caller never sees old bytes. The negative check must come before
// the cache test, because -1 marks an empty cache.
bool RecordFile::read(qint64 index, void *out)
{
    if (index < 0 || !m_file.isOpen()) {
        std::memset(out, 0, size_t(m_recordSize));
        return false;
    }
    if (index == m_cacheIndex) {
        std::memcpy(out, m_cache.data(), size_t(m_recordSize));
        return true;
    }
    const qint64 got = preadBytes(index * m_recordSize, m_cache.data(), m_recordSize);
    if (got != m_recordSize) {
        // A short read may already have overwritten part of the cache, so its old index no longer
        // holds.
        m_cacheIndex = -1;
        std::memset(out, 0, size_t(m_recordSize));
        return false;
    }
    m_cacheIndex = index;
    std::memcpy(out, m_cache.data(), size_t(m_recordSize));
    return true;
}

// Bypasses the one-record cache. `out` needs room for n records; fewer come back near the end: 10
// asked from index 95 of 100 records give 5.
qint64 RecordFile::readRange(qint64 first, qint64 n, void *out) const
{
    if (first < 0 || n <= 0 || !m_file.isOpen())
        return 0;
    const qint64 got = preadBytes(first * m_recordSize, static_cast<char *>(out), n * m_recordSize);
    return got / m_recordSize;
}

bool RecordFile::clear()
{
    // Dropped before the writable check, so the next read goes to the file even when nothing is
    // emptied.
    m_cacheIndex = -1;
    if (!isWritable())
        return false;
    const bool ok = m_file.resize(0) && m_file.seek(0);
    if (!ok)
        qCWarning(logData) << "record file cannot be emptied:" << m_path << m_file.errorString();
    return ok;
}

// Turns any text into a single file name component that is never empty. Separators, wildcards,
// control characters and invisible format characters each become "_".
QString sanitizeFileComponent(const QString &text)
{
    QString out;
    out.reserve(text.size());
    int dots = 0;
    // Dots are counted and written only when their run ends: a single dot stays, a longer run
    // becomes one "_". So "v1.2" is kept, "a..b" gives "a_b" and "../x" gives "__x".
    auto flushDots = [&]() {
        if (dots == 1)
            out.append(QLatin1Char('.'));
        else if (dots > 1)
            out.append(QLatin1Char('_'));
        dots = 0;
    };
    for (const QChar c : text) {
        if (c == QLatin1Char('.')) {
            ++dots;
            continue;
        }
        flushDots();
        const ushort u = c.unicode();
        const bool bad = u < 0x20 || u == 0x7F || (u >= 0x80 && u < 0xA0) || c == QLatin1Char('/')
            || c == QLatin1Char('\\') || c == QLatin1Char(':') || c == QLatin1Char('*')
            || c == QLatin1Char('?') || c == QLatin1Char('"') || c == QLatin1Char('<')
            || c == QLatin1Char('>') || c == QLatin1Char('|') || c.category() == QChar::Other_Format
            || c.category() == QChar::Separator_Line || c.category() == QChar::Separator_Paragraph;
        out.append(bad ? QChar(QLatin1Char('_')) : c);
    }
    // A run at the very end has no following character to flush it.
    flushDots();
    // Names ending in a dot or a blank misbehave on Windows; leading dots make
    // hidden files.
    while (!out.isEmpty() && (out.at(0) == QLatin1Char('.') || out.at(0) == QLatin1Char(' ')))
        out.remove(0, 1);
    while (!out.isEmpty() && (out.endsWith(QLatin1Char('.')) || out.endsWith(QLatin1Char(' '))))
        out.chop(1);
    if (out.isEmpty())
        out = QStringLiteral("_");
    return out;
}

namespace {
// Variant 0 gives the plain number: 7 stays "7", while variant 2 of it gives "7-2".
QString markText(int markNum, int variant)
{
    return variant > 0 ? QStringLiteral("%1-%2").arg(markNum).arg(variant) : QString::number(markNum);
}
} // namespace

QString RecordFilePair::allRecordsName(const QString &dir, const QString &entryText, int markNum, int variant)
{
    return dir + sanitizeFileComponent(entryText) + QStringLiteral("_%1.dat").arg(markText(markNum, variant));
}

QString RecordFilePair::filteredName(const QString &dir, const QString &entryText, int markNum, int variant)
{
    return dir + sanitizeFileComponent(entryText) + QStringLiteral("_Filtered_%1.dat").arg(markText(markNum, variant));
}

bool RecordFilePair::open(const QString &dir, const QString &entryText, int markNum, int recordSize)
{
    // Another instance's view with the same number has the same names: take
    // the next variant instead of touching its files.
    const int kVariants = 100;
    for (int variant = 0; variant < kVariants; ++variant) {
        const bool a = m_all.open(allRecordsName(dir, entryText, markNum, variant), recordSize);
        // Only a file held elsewhere leads to the next variant; any other failure ends the search
        // and returns false, since another number would not cure it.
        if (m_all.heldElsewhere())
            continue;
        const bool b = m_filtered.open(filteredName(dir, entryText, markNum, variant), recordSize);
        if (m_filtered.heldElsewhere()) {
            // Both files must carry the same variant, so the first one, already created and
            // locked, is given up again.
            m_all.remove();
            continue;
        }
        return a && b;
    }
    return false;
}

int removeStaleRecordFiles(const QString &dir)
{
    // Fits the endings the pair's names get, such as "_3.dat" or "_Filtered_3-1.dat"; a plain
    // "trace.dat" does not match and is left alone.
    static const QRegularExpression pattern(QStringLiteral("_(Filtered_)?\\d+(-\\d+)?\\.dat$"));
    const QFileInfoList files = QDir(dir).entryInfoList({QStringLiteral("*.dat")}, QDir::Files | QDir::Hidden);
    int removed = 0;
    for (const QFileInfo &info : files) {
        if (!pattern.match(info.fileName()).hasMatch() || info.isSymLink())
            continue;
        // Stays open, and so keeps the lock it gained, until the file has been deleted and this
        // pass of the loop ends.
        QFile f(info.absoluteFilePath());
        if (!f.open(QIODevice::ReadOnly) || !lockFile(f))
            continue; // unreadable, or a running instance holds it
        if (QFile::remove(info.absoluteFilePath())) {
            ++removed;
            qCInfo(logData).noquote() << "removed stale temporary record file" << info.absoluteFilePath();
        }
    }
    if (removed > 0)
        qCInfo(logData).noquote() << "removed" << removed << "temporary record files left by earlier runs from" << dir;
    return removed;
}

void RecordFilePair::remove()
{
    {
        // RecordFile::remove() does not lock by itself, so the mutex is held here to keep other
        // users of it away while the file is closed and deleted. The block releases it before the
        // filtered file goes.
        QMutexLocker lock(&m_all.mutex());
        m_all.remove();
    }
    m_filtered.remove();
}
