#ifndef BLFTRACE_H
#define BLFTRACE_H

#include "binlog.h"
#include "tracereport.h"
#include "tracewriter.h"

#include <QDateTime>
#include <QString>

#include <cstddef>
#include <cstring>

class QIODevice;

// BLF traces through the BLF library, the same for every bus: the writer's
// set-up and object loop, and the reader's object loop. Each bus supplies
// only its objects.

// The date and time fields of a BLF header for a local time (day of the
// week 0 = Sunday).
BLSystemTime blfSystemTime(const QDateTime &local);
// The local time such fields hold; invalid when they hold no date and time
// (a file that names no start).
QDateTime blfStartTime(const BLSystemTime &fields);

// BLF writer: application 6 1.0.1, zlib level 6, one object per record
// (blfObject), time stamps in ns: the records' own times. The measurement
// start is the absolute time of record time 0 (the first record's absolute
// time less its time stamp), or the time set by setStartTime. A file whose set-up fails is given up (closed) and
// reported, never filled with unprepared objects.
class BlfTraceWriter : public TraceWriter
{
public:
    ~BlfTraceWriter() override;
    void setStartTime(const QDateTime &start) override { m_start = start; }
    bool open(const QString &path, bool append = false) override;
    bool append(const char *records, int count) override;
    bool flush() override;
    bool close() override;
    void discard() override;

protected:
    // `nsPerUnit`: nanoseconds per unit of the format's traceTime.
    BlfTraceWriter(std::shared_ptr<const TraceRowFormat> format, quint64 nsPerUnit)
        : m_format(std::move(format))
        , m_nsPerUnit(nsPerUnit)
    {
    }
    // The object of a record at `ns` nanoseconds (kept by the writer until
    // the next call).
    virtual const BLObjectHeaderBase *blfObject(const char *record, quint64 ns) = 0;
    // An object written before the record's own (kept until the next call);
    // null for none.
    virtual const BLObjectHeaderBase *blfObjectBefore(const char *record, quint64 ns)
    {
        Q_UNUSED(record)
        Q_UNUSED(ns)
        return nullptr;
    }
    const TraceRowFormat &format() const { return *m_format; }

private:
    std::shared_ptr<const TraceRowFormat> m_format;
    quint64 m_nsPerUnit;
    BLHANDLE m_handle = BL_INVALID_HANDLE;
    QDateTime m_start;
    bool m_started = false;
};

// The reading side: a BLF source read through the library from the open
// device `in` (a file, a buffer, a gzip stream), from where it stands.
class BlfSource
{
public:
    BlfSource(QIODevice &in, const QString &fileName) : m_in(in), m_fileName(fileName) {}
    ~BlfSource();
    BlfSource(const BlfSource &) = delete;
    BlfSource &operator=(const BlfSource &) = delete;
    // The library's handle; BL_INVALID_HANDLE when the source is no BLF file
    // (the report says why). Sets the report's format.
    BLHANDLE open(TraceReadReport &report);
    // Closes the handle and puts a read error of the library into the report.
    void close(TraceReadReport &report);

private:
    static size_t readFrom(void *context, void *buffer, size_t size);
    QIODevice &m_in;
    QString m_fileName;
    BLHANDLE m_handle = BL_INVALID_HANDLE;
};
// An object's time stamp in nanoseconds, whatever unit its flags name.
inline quint64 blfObjectNs(const BLObjectHeader &h)
{
    return (h.ObjectFlags & BL_OBJ_FLAG_TIME_TEN_MICS) ? h.ObjectTimeStamp * 10000u : h.ObjectTimeStamp;
}

// Reads every object of an open source: `readSize(type)` gives the bytes to
// read an object of that type with (0: skipped), at most `Buffer`'s size;
// `take(buffer)` gets each object read, zero-filled beyond what the object
// holds, and returns false to stop. Progress ticks per object.
template <class Buffer, class ReadSize, class Take>
void blfReadObjects(BLHANDLE h, TraceProgress &progress, TraceReadReport &report, ReadSize readSize, Take take)
{
    Buffer buf;
    BLObjectHeaderBase base;
    while (BLPeekObject(h, &base)) {
        const size_t size = qMin(size_t(readSize(base.ObjectType)), sizeof buf);
        if (!size) {
            ++report.skipped;
            if (!BLSkipObject(h, &base))
                break;
            continue;
        }
        std::memset(&buf, 0, sizeof buf);
        buf.base = base;
        if (!BLReadObjectSecure(h, &buf.base, size))
            break;
        BLFreeObject(h, &buf.base);
        if (!progress.tickAt([h] { return qint64(BLGetReadPosition(h)); }, report))
            break;
        if (!take(buf))
            break;
    }
}

// An object's time stamp in nanoseconds from its stored header (version 1
// or 2: both keep the flags at byte 16 and the time stamp at byte 24).
inline quint64 blfStoredObjectNs(const BLObjectHeaderBase &base, const uint8_t *p)
{
    if (base.HeaderSize < 32)
        return 0;
    BLObjectHeader h;
    std::memcpy(&h.ObjectFlags, p + 16, sizeof h.ObjectFlags);
    std::memcpy(&h.ObjectTimeStamp, p + 24, sizeof h.ObjectTimeStamp);
    return blfObjectNs(h);
}

// A field of an object's body: `offset` is the field's offset in the
// object's structure (header included).
template <class T>
inline T blfField(const uint8_t *body, size_t offset)
{
    T v;
    std::memcpy(&v, body + offset - sizeof(BLObjectHeader), sizeof v);
    return v;
}
#define BLF_FIELD(body, Struct, field) blfField<decltype(Struct::field)>(body, offsetof(Struct, field))

// Reads every object of an open source where it stands, without copying:
// `need(type)` gives the body bytes an object of that type is read with (0:
// skipped; at most 256); `take(base, ns, body)` gets each object's base
// header, time stamp in nanoseconds and body, of which `need` bytes can be
// read (zero beyond what the object holds), and returns false to stop.
// Progress ticks per object.
template <class Need, class Take>
void blfReadObjectsInPlace(BLHANDLE h, TraceProgress &progress, TraceReadReport &report, Need need, Take take)
{
    BLObjectHeaderBase base;
    const uint8_t *p = nullptr;
    uint8_t shortBody[256];
    while (BLReadObjectInPlace(h, &base, &p)) {
        const size_t n = qMin(size_t(need(base.ObjectType)), sizeof shortBody);
        if (!n) {
            ++report.skipped;
            continue;
        }
        const uint8_t *body = p + base.HeaderSize;
        const size_t held = base.ObjectSize - base.HeaderSize;
        if (held < n) {
            std::memcpy(shortBody, body, held);
            std::memset(shortBody + held, 0, n - held);
            body = shortBody;
        }
        if (!progress.tickAt([h] { return qint64(BLGetReadPosition(h)); }, report))
            break;
        if (!take(base, blfStoredObjectNs(base, p), body))
            break;
    }
}

#endif // BLFTRACE_H
