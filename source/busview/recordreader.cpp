/*
 * Turns records of an open file into table rows, using one buffer that holds two records side by
 * side. openFile() sizes that buffer and must come first; rowData() fills it and refreshes the
 * time bases, and cellData() keeps the resulting row. kindOf() borrows the buffer's second half,
 * so no pointer into it may be kept across calls.
 */
#include "recordreader.h"

#include <cstring>

void RecordReader::openFile(const QString &fileName, int recordSize)
{
    m_buf.assign(size_t(2 * qMax(1, recordSize)), 0);
    m_file.openForRead(fileName, recordSize);
    m_rowIndex = -1;
    if (m_file.readRange(0, 1, m_buf.data()) == 1) {
        const quint64 t = recordTime(m_buf.data());
        m_first.store(t, std::memory_order_relaxed);
        m_prev.store(t, std::memory_order_relaxed);
    }
}

void RecordReader::closeFile()
{
    m_file.close();
    m_rowIndex = -1;
    m_row.clear();
}

RecordTimeBases RecordReader::timeBases() const
{
    RecordTimeBases b;
    b.first = m_first.load(std::memory_order_relaxed);
    b.prev = m_prev.load(std::memory_order_relaxed);
    return b;
}

void RecordReader::resetTimeBase()
{
    m_first.store(0, std::memory_order_relaxed);
    m_prev.store(0, std::memory_order_relaxed);
    // Index -1 matches no row, so the next cellData() builds its row again. The zero time base
    // makes the next rowData() fetch record 0 anew, even for a later row.
    m_rowIndex = -1;
    m_row.clear();
    m_file.invalidateCache();
}

QStringList RecordReader::rowData(qulonglong n)
{
    if (n >= recordCount())
        return {};
    const int size = m_file.recordSize();
    const char *rec = nullptr;
    // A first time of 0 counts as unset. Row 0 has no predecessor, so its own time serves as both
    // bases.
    if (n == 0 || m_first.load(std::memory_order_relaxed) == 0) {
        if (m_file.readRange(0, 1, m_buf.data()) != 1)
            return {};
        const quint64 t = recordTime(m_buf.data());
        m_first.store(t, std::memory_order_relaxed);
        m_prev.store(t, std::memory_order_relaxed);
        rec = m_buf.data();
    }
    if (n > 0) {
        // For n = 5 this reads records 4 and 5: record 4 supplies the previous time, record 5 in
        // the second half is formatted, and the row is numbered 6.
        if (m_file.readRange(qint64(n - 1), 2, m_buf.data()) != 2)
            return {};
        m_prev.store(recordTime(m_buf.data()), std::memory_order_relaxed);
        rec = m_buf.data() + size;
    }
    QStringList row = formatRecord(rec, timeBases());
    row.prepend(QString::number(n + 1));
    return row;
}

QVariant RecordReader::cellData(qulonglong n, int column)
{
    if (!m_file.isOpen())
        return QString();
    if (qint64(n) != m_rowIndex) {
        m_row = rowData(n);
        m_rowIndex = qint64(n);
    }
    if (column < 0 || column >= m_row.size())
        return QString();
    return m_row.at(column);
}

RecordRowKind RecordReader::kindOf(qulonglong n)
{
    // The second half of the row buffer is free between row builds.
    char *rec = m_buf.data() + m_file.recordSize();
    return m_file.read(qint64(n), rec) ? recordKind(rec) : RecordRowKind::Received;
}

bool RecordReader::readRecord(qulonglong n, void *out)
{
    if (m_file.readRange(qint64(n), 1, out) == 1)
        return true;
    std::memset(out, 0, size_t(m_file.recordSize()));
    return false;
}

bool RecordReader::cachedRecord(qulonglong n, void *out)
{
    return m_file.read(qint64(n), out);
}
