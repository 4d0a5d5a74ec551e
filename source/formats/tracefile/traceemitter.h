#ifndef TRACEEMITTER_H
#define TRACEEMITTER_H

#include <QFile>
#include <QList>
#include <QtGlobal>

#include <type_traits>
#include <vector>

// Streaming of the records a trace reader produces, the same for every bus.
//
// A reader builds one record per frame and hands it to a TraceEmitter with
// either its time (kept time stamps) or the gap to the frame before it (in
// milliseconds). Without kept time stamps the emitter holds each record back
// until the next one has fixed its delay, so every record carries the delay
// to the frame after it and the last one carries 0 (the form playback
// sends). Records leave in batches through a RecordSink: a list, a cache
// file, or a bus view's record path. At most one batch and one held record
// are in memory, whatever the size of the file.
//
// A record type supplies two overloads found by argument-dependent lookup:
// setRecordTime(Rec &, quint64 us) and setRecordDelayMs(Rec &, double ms).

// Writes a delay in milliseconds into a 40-bit microsecond time stamp (a
// 32-bit field and a high byte): negative delays give 0; delays above
// 10000 ms are logged ("abnormal frame interval") and clamped to 1 ms;
// otherwise the delay in whole microseconds (truncated).
void setDeltaTimeUs(quint32 &timeStamp, quint8 &timeStampHigh, double deltaMs);

template <class Rec>
class RecordSink
{
public:
    virtual ~RecordSink() = default;
    // Stores `count` records; false when they could not be stored (the
    // reader then stops).
    virtual bool write(const Rec *records, int count) = 0;
};

// Appends to a list (small files, tests).
template <class Rec>
class ListSink : public RecordSink<Rec>
{
public:
    explicit ListSink(QList<Rec> &list) : m_list(list) {}
    bool write(const Rec *records, int count) override
    {
        m_list.reserve(m_list.size() + count);
        for (int i = 0; i < count; ++i)
            m_list.append(records[i]);
        return true;
    }

private:
    QList<Rec> &m_list;
};

// Only counts the records (benchmarks, fuzz targets).
template <class Rec>
class CountingSink : public RecordSink<Rec>
{
public:
    qint64 n = 0;
    bool write(const Rec *, int count) override
    {
        n += count;
        return true;
    }
};

// Writes the records' bytes to an open file, one write per batch.
template <class Rec>
class FileSink : public RecordSink<Rec>
{
    static_assert(std::is_trivially_copyable<Rec>::value, "records are raw bytes");

public:
    explicit FileSink(QFileDevice &file) : m_file(file) {}
    bool write(const Rec *records, int count) override
    {
        const qint64 bytes = qint64(count) * qint64(sizeof(Rec));
        return m_file.write(reinterpret_cast<const char *>(records), bytes) == bytes;
    }

private:
    QFileDevice &m_file;
};

// Converts each record before passing it on (a classic CAN reader feeding a
// cache of CAN FD records, for instance).
template <class From, class To>
class ConvertingSink : public RecordSink<From>
{
public:
    ConvertingSink(RecordSink<To> &next, To (*convert)(From)) : m_next(next), m_convert(convert) {}
    bool write(const From *records, int count) override
    {
        m_buf.resize(size_t(count));
        for (int i = 0; i < count; ++i)
            m_buf[size_t(i)] = m_convert(records[i]);
        return m_next.write(m_buf.data(), count);
    }

private:
    RecordSink<To> &m_next;
    To (*m_convert)(From);
    std::vector<To> m_buf;
};

template <class Rec>
class TraceEmitter
{
public:
    TraceEmitter(RecordSink<Rec> &sink, bool keepTimeStamp, int batch = 4096)
        : m_sink(sink)
        , m_keep(keepTimeStamp)
        , m_batchSize(qMax(1, batch))
    {
        m_batch.reserve(size_t(qMin(m_batchSize, 256))); // grows to a batch on demand
    }

    bool keepTimeStamp() const { return m_keep; }
    // Records handed to the emitter so far (the held one included).
    qint64 count() const { return m_count; }
    // True once the sink refused a batch; later records are dropped.
    bool failed() const { return m_failed; }

    // A record whose time stamp the reader has set (kept time stamps), or a
    // record that sets no delay for the one before it.
    void push(const Rec &r)
    {
        if (!m_keep && m_have)
            release();
        append(r);
    }
    // A record that is `deltaMs` after the previous one: without kept time
    // stamps the previous record gets that delay.
    void push(const Rec &r, double deltaMs)
    {
        if (!m_keep && m_have) {
            setRecordDelayMs(m_held, deltaMs);
            release();
        }
        append(r);
    }
    // A record at `timeUs` (kept time stamps) that is `deltaMs` after the
    // previous one (delays): whichever the emitter keeps.
    void pushTimed(Rec r, quint64 timeUs, double deltaMs)
    {
        if (m_keep) {
            setRecordTime(r, timeUs);
            push(r);
        } else {
            push(r, deltaMs);
        }
    }
    // The same with kept time stamps counted from the first record pushed
    // this way (earlier times give 0).
    void pushRelative(Rec r, quint64 timeUs, double deltaMs)
    {
        if (!m_haveBase) {
            m_haveBase = true;
            m_base = timeUs;
        }
        pushTimed(r, timeUs >= m_base ? timeUs - m_base : 0, deltaMs);
    }
    // With kept time stamps, a record can be built where the batch keeps it
    // (cheaper than building it apart and copying it in): draft() gives a
    // zeroed record, valid until the next call on the emitter, which
    // commit() hands on (its time stamp set) or drop() takes back.
    Rec &draft()
    {
        Q_ASSERT(m_keep);
        m_batch.emplace_back();
        return m_batch.back();
    }
    void commit()
    {
        ++m_count;
        if (int(m_batch.size()) >= m_batchSize)
            flush();
    }
    void drop() { m_batch.pop_back(); }
    // Sends what is held; the last record gets delay 0 without kept time
    // stamps. False when the sink refused records.
    bool finish()
    {
        if (m_have) {
            if (!m_keep)
                setRecordTime(m_held, 0);
            release();
        }
        flush();
        return !m_failed;
    }

private:
    void append(const Rec &r)
    {
        ++m_count;
        if (m_keep) {
            m_batch.push_back(r);
            if (int(m_batch.size()) >= m_batchSize)
                flush();
            return;
        }
        m_held = r;
        setRecordTime(m_held, 0);
        m_have = true;
    }
    void release()
    {
        m_batch.push_back(m_held);
        m_have = false;
        if (int(m_batch.size()) >= m_batchSize)
            flush();
    }
    void flush()
    {
        if (!m_batch.empty() && !m_failed)
            m_failed = !m_sink.write(m_batch.data(), int(m_batch.size()));
        m_batch.clear();
    }

    RecordSink<Rec> &m_sink;
    bool m_keep;
    int m_batchSize;
    std::vector<Rec> m_batch;
    Rec m_held{};
    bool m_have = false;
    bool m_failed = false;
    qint64 m_count = 0;
    bool m_haveBase = false;
    quint64 m_base = 0;
};

#endif // TRACEEMITTER_H
