/*
 * Reads and writes a log file made of a header followed by containers, whose payloads form one
 * continuous run of objects. Reading pulls top-level units from a ByteSource, unpacks them into
 * one buffer and parses objects from it, so an object may start in one container and end in the
 * next. Callers peek at an object first, then read or skip it. Writing gathers objects in a
 * buffer, cuts it into payloads of fixed size, compresses those on a worker pool and writes them
 * in the order they were queued. A flush empties the buffer and the queue before it rewrites the
 * header with the new totals.
 */
#include "blfile.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

namespace binlog {

namespace {

// Size of the header the writer produces. The reader takes the size from the file instead and
// accepts kFileHeaderParsed up to BL_MAX_FILE_HEADER.
const uint32_t kFileHeaderSize = 144;
const uint32_t kFileHeaderParsed = 72; // signature .. last object time
const uint32_t kContainerHeader = 32;  // base header + method, size and padding

// These helpers build values byte by byte, lowest byte first, so they work at unaligned addresses
// and on hosts of either byte order. The bytes 01 02 give 0x0201.
uint16_t rd16(const uint8_t *p)
{
    return uint16_t(p[0] | (p[1] << 8));
}

uint32_t rd32(const uint8_t *p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

uint64_t rd64(const uint8_t *p)
{
    return uint64_t(rd32(p)) | (uint64_t(rd32(p + 4)) << 32);
}

void wr16(uint8_t *p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

void wr32(uint8_t *p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

void wr64(uint8_t *p, uint64_t v)
{
    wr32(p, uint32_t(v));
    wr32(p + 4, uint32_t(v >> 32));
}

// Walks eight 16-bit values starting at Year, so the fields of BLSystemTime must stay in file
// order.
void rdTime(const uint8_t *p, BLSystemTime *t)
{
    uint16_t *f = &t->Year;
    for (int i = 0; i < 8; ++i)
        f[i] = rd16(p + 2 * i);
}

void wrTime(uint8_t *p, const BLSystemTime &t)
{
    const uint16_t *f = &t.Year;
    for (int i = 0; i < 8; ++i)
        wr16(p + 2 * i, f[i]);
}

class FileSource : public ByteSource
{
public:
    // The buffer has to be set before the first read, since setvbuf must come before other
    // operations on the stream. The source owns the file and closes it when destroyed.
    explicit FileSource(FILE *f) : m_file(f) { setvbuf(m_file, nullptr, _IOFBF, 256 * 1024); }
    ~FileSource() override { fclose(m_file); }
    size_t read(void *out, size_t n) override
    {
        const size_t got = fread(out, 1, n, m_file);
        m_pos += got;
        return got;
    }
    bool failed() const override { return ferror(m_file) != 0; }
    uint64_t position() const override { return m_pos; }

private:
    FILE *m_file;
    uint64_t m_pos = 0;
};

class MemorySource : public ByteSource
{
public:
    MemorySource(const void *data, size_t size) : m_data(static_cast<const uint8_t *>(data)), m_size(size) {}
    size_t read(void *out, size_t n) override
    {
        // m_pos does not pass m_size, so the subtraction cannot wrap. At the end it gives 0 and
        // the copy is left out.
        const size_t got = std::min(n, m_size - m_pos);
        if (got)
            std::memcpy(out, m_data + m_pos, got);
        m_pos += got;
        return got;
    }
    bool failed() const override { return false; }
    uint64_t position() const override { return m_pos; }

private:
    const uint8_t *m_data;
    size_t m_size;
    size_t m_pos = 0;
};

class StreamSource : public ByteSource
{
public:
    StreamSource(BLReadFunction read, void *context) : m_read(read), m_context(context) {}
    size_t read(void *out, size_t n) override
    {
        size_t got = 0;
        // The callback may deliver less than asked for, so it is called until the request is
        // filled. A short result therefore means the end or a failure, as it does for the other
        // sources.
        while (got < n && !m_failed && !m_end) {
            const size_t r = m_read(m_context, static_cast<uint8_t *>(out) + got, n - got);
            // Both flags stick: after a failure or an end the callback is not called again. A
            // count larger than the request also ends the stream, and those bytes are not counted.
            if (r == size_t(-1))
                m_failed = true;
            else if (r == 0 || r > n - got)
                m_end = true;
            else
                got += r;
        }
        m_pos += got;
        return got;
    }
    bool failed() const override { return m_failed; }
    uint64_t position() const override { return m_pos; }

private:
    BLReadFunction m_read;
    void *m_context;
    uint64_t m_pos = 0;
    bool m_failed = false;
    bool m_end = false;
};

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d)
{
    // Years are counted from March, which puts the leap day at the end of the year and gives the
    // months a regular pattern. January and February belong to the year before.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era is 400 years or 146097 days, and 719468 moves day 0 to 1970-01-01. For that date y is
    // 1969, era 4, yoe 369, doy 306 and doe 135080, so 584388 + 135080 - 719468 = 0.
    return era * 146097 + int64_t(doe) - 719468;
}

void civilFromDays(int64_t z, int64_t *y, unsigned *m, unsigned *d)
{
    z += 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    // Takes the leap days out of doe before dividing by 365, so that the last day of a leap year
    // does not spill into the next year.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    *d = doy - (153 * mp + 2) / 5 + 1;
    *m = mp < 10 ? mp + 3 : mp - 9;
    *y = int64_t(yoe) + era * 400 + (*m <= 2);
}

} // namespace

std::unique_ptr<ByteSource> openFileSource(const char *path)
{
    FILE *f = path ? fopen(path, "rb") : nullptr;
    if (!f)
        return nullptr;
    return std::make_unique<FileSource>(f);
}

std::unique_ptr<ByteSource> memorySource(const void *data, size_t size)
{
    // Null data counts as empty whatever size says, and opening it then fails with BL_ERR_NOT_BLF.
    return std::make_unique<MemorySource>(data, data ? size : 0);
}

std::unique_ptr<ByteSource> streamSource(BLReadFunction read, void *context)
{
    return std::make_unique<StreamSource>(read, context);
}

// DayOfWeek is ignored; the date fields alone decide the result.
int64_t systemTimeToMs(const BLSystemTime &t)
{
    const int64_t days = daysFromCivil(t.Year, t.Month, t.Day);
    return ((days * 24 + t.Hour) * 60 + t.Minute) * 60000 + int64_t(t.Second) * 1000 + t.Milliseconds;
}

BLSystemTime msToSystemTime(int64_t ms)
{
    int64_t days = ms / 86400000;
    int64_t rest = ms % 86400000;
    // Division rounds toward zero, so times before 1970 leave a negative rest. For ms = -1, days
    // is 0 and rest -1; this turns them into day -1 and 86399999, which is 1969-12-31
    // 23:59:59.999.
    if (rest < 0) {
        rest += 86400000;
        --days;
    }
    BLSystemTime t{};
    int64_t y;
    unsigned m, d;
    civilFromDays(days, &y, &m, &d);
    t.Year = uint16_t(y);
    t.Month = uint16_t(m);
    t.Day = uint16_t(d);
    // Adding 11, which is 4 + 7, keeps the sum positive for days before 1970. Day -1 gives (-1 +
    // 11) % 7 = 3, a Wednesday.
    t.DayOfWeek = uint16_t(((days % 7) + 11) % 7); // 1970-01-01 was a Thursday (4)
    t.Hour = uint16_t(rest / 3600000);
    t.Minute = uint16_t(rest / 60000 % 60);
    t.Second = uint16_t(rest / 1000 % 60);
    t.Milliseconds = uint16_t(rest % 1000);
    return t;
}

// ------------------------------------------------------------------ reader

Reader::Reader(std::unique_ptr<ByteSource> source) : m_source(std::move(source)) {}

// Reads the header and leaves the source at the first object. m_header keeps the parsed part for
// statistics().
bool Reader::open()
{
    const size_t n = m_source->read(m_header, kFileHeaderParsed);
    // Four bytes are enough to tell a foreign file from a cut one: a file of 40 bytes with the
    // right signature is reported as truncated, not as another format.
    if (n < 4 || rd32(m_header) != BL_FILE_SIGNATURE) {
        m_error = m_source->failed() ? BL_ERR_IO : BL_ERR_NOT_BLF;
        return false;
    }
    if (n < kFileHeaderParsed) {
        m_error = BL_ERR_TRUNCATED;
        return false;
    }
    m_headerSize = rd32(m_header + 4);
    if (m_headerSize < kFileHeaderParsed || m_headerSize > BL_MAX_FILE_HEADER) {
        m_error = BL_ERR_CORRUPT;
        return false;
    }
    // The rest of the header (reserved bytes, or fields of a later version)
    // is read past.
    uint8_t scratch[512];
    size_t rest = m_headerSize - kFileHeaderParsed;
    while (rest > 0) {
        const size_t want = std::min(rest, sizeof scratch);
        // A header cut in its unparsed part still opens, because the statistics are already in
        // memory. m_sourceDone makes the first pull end the file without reading further.
        if (m_source->read(scratch, want) != want) {
            setError(m_source->failed() ? BL_ERR_IO : BL_ERR_TRUNCATED);
            m_sourceDone = true;
            break;
        }
        rest -= want;
    }
    return true;
}

namespace {

// Inflates a zlib container payload into `out`: BL_OK, BL_ERR_TRUNCATED
// (the input ran out; what was decoded is kept) or BL_ERR_CORRUPT (nothing
// kept). Never produces more than a container may hold.
int inflatePayload(const uint8_t *in, size_t inLen, bool complete, ByteBuffer &out)
{
    z_stream zs;
    std::memset(&zs, 0, sizeof zs);
    out.clear();
    if (inflateInit(&zs) != Z_OK)
        return BL_ERR_CORRUPT;
    zs.next_in = const_cast<Bytef *>(in);
    zs.avail_in = uInt(inLen);
    size_t produced = 0;
    int status = BL_OK;
    for (;;) {
        if (produced >= BL_MAX_CONTAINER_SIZE) {
            // More data than any container may hold: a broken or hostile file.
            status = BL_ERR_CORRUPT;
            break;
        }
        // The output grows one step at a time, so memory follows what the data really yields and
        // not a size the file claims.
        const size_t room = std::min<size_t>(BL_CONTAINER_PAYLOAD, BL_MAX_CONTAINER_SIZE - produced);
        out.resize(produced + room);
        zs.next_out = out.data() + produced;
        zs.avail_out = uInt(room);
        const int ret = inflate(&zs, Z_NO_FLUSH);
        produced += room - zs.avail_out;
        if (ret == Z_STREAM_END)
            break;
        // Z_BUF_ERROR means that no progress was possible in this call and is not fatal. Decoding
        // goes on while input is left or the output was filled. No input with room to spare means
        // the stream wants bytes that are not there.
        if ((ret == Z_OK || ret == Z_BUF_ERROR) && !(zs.avail_in == 0 && zs.avail_out > 0))
            continue;
        if (ret == Z_OK || ret == Z_BUF_ERROR) {
            // The input ran out before the stream ended: what was decoded is
            // kept; the file is cut (or the container lies about its end).
            status = complete ? BL_ERR_CORRUPT : BL_ERR_TRUNCATED;
            if (complete)
                break;
            out.resize(produced);
            inflateEnd(&zs);
            return status;
        }
        status = BL_ERR_CORRUPT;
        break;
    }
    inflateEnd(&zs);
    if (status == BL_ERR_CORRUPT)
        produced = 0;
    out.resize(produced);
    return status;
}

// One libdeflate decompressor per thread (they are not shareable, and
// allocating one per container would cost more than small containers).
struct Decompressor {
    libdeflate_decompressor *d = libdeflate_alloc_decompressor();
    ~Decompressor() { libdeflate_free_decompressor(d); }
};

// Inflates a whole container payload that states its size: true when the
// payload inflates to exactly `stated` bytes. Anything else (a wrong stated
// size, bad data) is left to the streaming inflate, which keeps what it can.
bool inflateWhole(const uint8_t *in, size_t inLen, size_t stated, uint8_t *out)
{
    thread_local Decompressor dec;
    size_t got = 0;
    // Because it is given a place for the output size, libdeflate also reports success when the
    // data comes out shorter than the buffer, hence the check of got. If no decompressor could be
    // allocated, the result is false and zlib takes over.
    return dec.d
        && libdeflate_zlib_decompress(dec.d, in, inLen, out, stated, &got) == LIBDEFLATE_SUCCESS && got == stated;
}

// True when a container's stated size can be taken for a whole inflate:
// non-zero, within a container's limit, and no more than deflate can
// expand its payload to (about 1032:1). A size beyond that is a lie, and
// the streaming inflate copes with it without reserving it first.
bool plausibleSize(size_t stated, size_t inLen)
{
    // For a payload of 1000 bytes, stated / 1032 may be at most 1064, so sizes up to 1099079 pass
    // if the container limit allows them. The 64 gives small payloads some slack.
    return stated > 0 && stated <= BL_MAX_CONTAINER_SIZE && stated / 1032 <= inLen + 64;
}

} // namespace

// Reads one top-level object, container or not, without inflating it. `end` is set when there is
// nothing to use. An object cut short instead leaves `end` false with an error in `status`, so
// that pullTopLevel() can still use the part that arrived.
void Reader::readUnit(Unit &u)
{
    u.reset();
    Unit *unit = &u;
    const auto end = [&](int status) {
        m_sourceDone = true;
        unit->end = true;
        unit->status = status;
    };
    uint8_t base[16];
    size_t n = m_source->read(base, 16);
    // Running out exactly between two objects is the normal end of a file.
    if (n == 0)
        return end(m_source->failed() ? BL_ERR_IO : BL_OK);
    if (n == 16 && std::all_of(base, base + 16, [](uint8_t b) { return b == 0; })) {
        // A zero tail after the last container ends the file quietly.
        uint8_t chunk[4096];
        size_t got;
        while ((got = m_source->read(chunk, sizeof chunk)) > 0) {
            if (!std::all_of(chunk, chunk + got, [](uint8_t b) { return b == 0; }))
                return end(BL_ERR_CORRUPT);
        }
        return end(BL_OK);
    }
    if (n < 4 || rd32(base) != BL_OBJ_SIGNATURE) {
        // Padding after the previous object: find the signature in what was read.
        size_t k = 1;
        // Up to 8 padding bytes are passed over. With two of them in the 16 bytes read, k stops at
        // 2, 14 bytes move to the front and 2 more are read to complete the header.
        while (k <= 8 && k + 4 <= n && rd32(base + k) != BL_OBJ_SIGNATURE)
            ++k;
        if (k > 8 || k + 4 > n) {
            const bool allZero = std::all_of(base, base + n, [](uint8_t b) { return b == 0; });
            // Zeros too few to fill a header are still just padding at the end of the file. Other
            // leftovers count as cut when fewer than 16 bytes came, and as corrupt otherwise.
            return end(allZero ? BL_OK : (n < 16 ? BL_ERR_TRUNCATED : BL_ERR_CORRUPT));
        }
        std::memmove(base, base + k, n - k);
        n -= k;
        n += m_source->read(base + n, 16 - n);
    }
    if (n < 16)
        return end(m_source->failed() ? BL_ERR_IO : BL_ERR_TRUNCATED);
    const uint32_t objSize = rd32(base + 8);
    const uint32_t objType = rd32(base + 12);
    const bool container = objType == BL_OBJ_TYPE_LOG_CONTAINER;
    const uint32_t limit = container ? BL_MAX_CONTAINER_SIZE + kContainerHeader : BL_MAX_OBJECT_SIZE;
    // The sizes are checked before the buffer is resized, so a damaged size field cannot ask for
    // more memory than the limit. A container has to cover at least its own 32-byte header.
    if (rd16(base + 4) < 16 || objSize < (container ? kContainerHeader : 16u) || objSize > limit)
        return end(BL_ERR_CORRUPT);
    unit->raw.resize(objSize);
    std::memcpy(unit->raw.data(), base, 16);
    const size_t got = 16 + m_source->read(unit->raw.data() + 16, objSize - 16);
    unit->complete = got == objSize;
    if (!unit->complete) {
        m_sourceDone = true;
        unit->status = m_source->failed() ? BL_ERR_IO : BL_ERR_TRUNCATED;
        unit->raw.resize(got);
    }
    // An object outside a container is passed on as if it were a payload. One that was cut is
    // dropped, since the parser needs whole objects.
    if (!container) {
        if (unit->complete)
            unit->payloadAt = 0; // the object itself
        else
            unit->raw.clear();
        return;
    }
    if (got < kContainerHeader) {
        unit->raw.clear(); // a container cut inside its header gives nothing
        return;
    }
    const uint16_t method = rd16(unit->raw.data() + 16);
    if (method == BL_COMPRESSION_NONE) {
        unit->payloadAt = kContainerHeader;
        return;
    }
    if (method != BL_COMPRESSION_ZLIB) {
        unit->raw.clear();
        return end(BL_ERR_UNSUPPORTED);
    }
    unit->payloadAt = kContainerHeader;
    // The stated size is a hint for the fast path; a wrong one does not make the container
    // unreadable.
    unit->stated = rd32(unit->raw.data() + 24);
    unit->inflate = true;
}

// Appends the payload of the next unit to the unread bytes. True means that a unit was handled,
// not that bytes were added, as a cut unit may give none; ensure() therefore checks again after
// each pull.
bool Reader::pullTopLevel()
{
    if (m_finished)
        return false;
    if (m_sourceDone) {
        m_finished = true; // the source ended inside its last object
        return false;
    }
    Unit &unit = m_unit;
    readUnit(unit);
    if (unit.end) {
        m_finished = true;
        setError(unit.status);
        return false;
    }
    // Unread bytes move to the front; the unit's bytes follow them. A
    // container inflates straight into place (on this thread: the bytes
    // are read next, while they are still in this core's cache).
    if (m_pos > 0) {
        const size_t left = available();
        if (left)
            std::memmove(m_data.data(), m_data.data() + m_pos, left);
        m_data.resize(left);
        m_pos = 0;
    }
    const size_t at = m_data.size();
    const uint8_t *in = unit.raw.data() + unit.payloadAt;
    // The std::min keeps the length at 0 when raw was cleared and is shorter than payloadAt.
    const size_t inLen = unit.raw.size() - std::min(unit.payloadAt, unit.raw.size());
    if (!unit.inflate) {
        m_data.resize(at + inLen);
        if (inLen)
            std::memcpy(m_data.data() + at, in, inLen);
    } else {
        bool whole = false;
        // The fast path inflates directly behind the unread bytes. If it fails, m_data is cut back
        // to `at`, so no half-written output is left for the parser.
        if (unit.complete && plausibleSize(unit.stated, inLen)) {
            m_data.resize(at + unit.stated);
            whole = inflateWhole(in, inLen, unit.stated, m_data.data() + at);
            if (!whole)
                m_data.resize(at);
        }
        if (!whole) {
            // A wrong stated size or bad data: the streaming inflate keeps
            // what it can.
            const int readStatus = unit.status;
            unit.status = inflatePayload(in, inLen, unit.complete, m_scratch);
            // inflatePayload() can tell that input is missing but not why, so a read error noted
            // earlier takes precedence. A stream that ended well inside a cut container is still
            // reported as truncated.
            if (readStatus == BL_ERR_IO)
                unit.status = readStatus;
            else if (!unit.complete && unit.status == BL_OK)
                unit.status = BL_ERR_TRUNCATED;
            m_data.resize(at + m_scratch.size());
            if (m_scratch.size())
                std::memcpy(m_data.data() + at, m_scratch.data(), m_scratch.size());
        }
    }
    if (unit.status != BL_OK) {
        setError(unit.status);
        // After a truncation the decoded bytes stay in use, so the whole objects before the cut
        // can be read. Other errors end the file here.
        if (unit.status != BL_ERR_TRUNCATED) {
            m_finished = true;
            return false;
        }
    }
    return true;
}

// Pulls units until n unread bytes are buffered, as one object may span several containers. On
// false, the bytes that did arrive stay buffered. A pull may move m_data and change m_pos, so
// pointers into the buffer must be taken again afterwards.
bool Reader::ensure(size_t n)
{
    while (available() < n) {
        if (!pullTopLevel())
            return available() >= n;
    }
    return true;
}

bool Reader::peek(BLObjectHeaderBase *base)
{
    if (!base) {
        setError(BL_ERR_ARGUMENT);
        return false;
    }
    // Repeated peeks return the same header without moving on; read(), readInPlace() or skip()
    // consume the object.
    if (m_peeked) {
        *base = m_peek;
        return true;
    }
    // BL_ERR_TRUNCATED is not in this list, because whole objects may still be buffered ahead of
    // the cut.
    if (m_error == BL_ERR_CORRUPT || m_error == BL_ERR_UNSUPPORTED || m_error == BL_ERR_IO)
        return false;
    // Objects are followed by up to a few padding bytes; find the signature.
    // A run of zero bytes is passed over (padding, or the zero tail of the
    // last container).
    size_t k = 0;
    for (;;) {
        // Twelve bytes cover 8 bytes of padding and the 4 of a signature. The result is ignored
        // because fewer may be left near the end, and the scan below works with what there is.
        ensure(12);
        const size_t avail = available();
        if (avail == 0)
            return false;
        const uint8_t *p = m_data.data() + m_pos;
        k = 0;
        while (k + 4 <= avail && k <= 8 && rd32(p + k) != BL_OBJ_SIGNATURE)
            ++k;
        if (k + 4 <= avail && k <= 8)
            break;
        // A first byte that is not zero cannot start a zero run, so the position in the stream is
        // lost. When it is zero, at least one byte is consumed below, and the loop makes progress.
        if (p[0] != 0) {
            setError(avail >= 12 ? BL_ERR_CORRUPT : BL_ERR_TRUNCATED);
            return false;
        }
        size_t z = 0;
        while (z < avail && p[z] == 0)
            ++z;
        m_pos += z;
    }
    m_pos += k;
    if (!ensure(16)) {
        setError(BL_ERR_TRUNCATED);
        return false;
    }
    const uint8_t *p = m_data.data() + m_pos;
    BLObjectHeaderBase h;
    h.Signature = rd32(p);
    h.HeaderSize = rd16(p + 4);
    h.HeaderVersion = rd16(p + 6);
    h.ObjectSize = rd32(p + 8);
    h.ObjectType = rd32(p + 12);
    // Checked before ensure(), so that a damaged size does not pull in much of the file while
    // waiting for an object that does not exist.
    if (h.HeaderSize < 16 || h.ObjectSize < h.HeaderSize || h.ObjectSize > BL_MAX_OBJECT_SIZE) {
        setError(BL_ERR_CORRUPT);
        return false;
    }
    // m_peeked is set only once the whole object is buffered. The calls that consume it rely on
    // this and do not check the length again.
    if (!ensure(h.ObjectSize)) {
        setError(BL_ERR_TRUNCATED);
        return false;
    }
    m_peek = h;
    m_peeked = true;
    *base = h;
    return true;
}

bool Reader::skip()
{
    if (!m_peeked) {
        setError(BL_ERR_ARGUMENT);
        return false;
    }
    m_pos += m_peek.ObjectSize;
    m_peeked = false;
    ++m_objectsRead;
    return true;
}

// Hands out a pointer into m_data instead of a copy. The next pull moves or resizes that buffer,
// so the object must be used or copied before the next call that may read on.
bool Reader::readInPlace(BLObjectHeaderBase *base, const uint8_t **object)
{
    if (!peek(base))
        return false;
    *object = m_data.data() + m_pos;
    m_pos += m_peek.ObjectSize;
    m_peeked = false;
    ++m_objectsRead;
    return true;
}

bool Reader::read(BLObjectHeaderBase *object, size_t bufferSize)
{
    // The caller states the type it expects in object->ObjectType, and it must match the peeked
    // one. After a mismatch the object stays peeked and can be read again with the right type.
    if (!m_peeked || !object || bufferSize < sizeof(BLObjectHeaderBase) || object->ObjectType != m_peek.ObjectType) {
        setError(BL_ERR_ARGUMENT);
        return false;
    }
    const uint8_t *p = m_data.data() + m_pos;
    const uint32_t hs = m_peek.HeaderSize;
    // Headers differ in length between files, so the object is rebuilt with a BLObjectHeader
    // followed by its body. A 40-byte header in a 100-byte object leaves a body of 60, and
    // ObjectSize becomes sizeof(BLObjectHeader) + 60.
    const uint32_t body = m_peek.ObjectSize - hs;
    BLObjectHeader h;
    std::memset(&h, 0, sizeof h);
    h.Base = m_peek;
    h.Base.HeaderSize = sizeof(BLObjectHeader);
    h.Base.HeaderVersion = 1;
    h.Base.ObjectSize = uint32_t(sizeof(BLObjectHeader)) + body;
    // A shorter header does not hold these fields, and they stay zero.
    if (hs >= 32) {
        // Versions 1 and 2 agree on flags, object version and time stamp.
        h.ObjectFlags = rd32(p + 16);
        if (m_peek.HeaderVersion == 1)
            h.ClientIndex = rd16(p + 20);
        h.ObjectVersion = rd16(p + 22);
        h.ObjectTimeStamp = rd64(p + 24);
    }
    uint8_t *out = reinterpret_cast<uint8_t *>(object);
    std::memcpy(out, &h, std::min(bufferSize, sizeof h));
    if (bufferSize > sizeof h) {
        const size_t room = bufferSize - sizeof h;
        // A body longer than the buffer is cut, and a shorter one is followed by zeros so that the
        // caller's struct keeps no stale bytes. The file position moves past the full object in
        // both cases.
        const size_t take = std::min<size_t>(room, body);
        std::memcpy(out + sizeof h, p + hs, take);
        std::memset(out + sizeof h + take, 0, room - take);
    }
    m_pos += m_peek.ObjectSize;
    m_peeked = false;
    ++m_objectsRead;
    return true;
}

// The figures come from the file header as it was at open(), except ObjectsRead, which counts the
// objects consumed so far, skipped ones included.
void Reader::statistics(BLFileStatistics *stats) const
{
    BLFileStatistics s;
    std::memset(&s, 0, sizeof s);
    s.StatisticsSize = sizeof s;
    s.ApplicationId = m_header[8];
    s.ApplicationMajor = m_header[9];
    s.ApplicationMinor = m_header[10];
    s.ApplicationBuild = m_header[11];
    s.FileSize = rd64(m_header + 16);
    s.UncompressedFileSize = rd64(m_header + 24);
    s.ObjectCount = rd32(m_header + 32);
    s.ObjectsRead = m_objectsRead;
    rdTime(m_header + 40, &s.MeasurementStartTime);
    rdTime(m_header + 56, &s.LastObjectTime);
    // The caller must set StatisticsSize before the call, as it limits the copy. A caller with a
    // shorter struct gets just the leading fields.
    const size_t n = std::min<size_t>(stats->StatisticsSize, sizeof s);
    std::memcpy(stats, &s, n);
}

// ------------------------------------------------------------------ writer

Writer::~Writer()
{
    // A failure is lost here; call close() first to learn whether the last data was written.
    if (m_file)
        close();
}

bool Writer::put(const void *data, size_t n)
{
    // Keeps the first error and counts only complete writes in m_fileSize.
    if (n && fwrite(data, 1, n, m_file) != n) {
        if (m_error == BL_OK)
            m_error = BL_ERR_IO;
        return false;
    }
    m_fileSize += n;
    return true;
}

bool Writer::create(const char *path)
{
    m_file = path ? fopen(path, "wb") : nullptr;
    if (!m_file) {
        m_error = BL_ERR_OPEN;
        return false;
    }
    m_buf.reserve(BL_CONTAINER_PAYLOAD + 4096);
    // Written now to reserve its place ahead of the containers; flush() fills in the real totals
    // later.
    return writeFileHeader();
}

void Writer::setApplication(uint8_t id, uint8_t major, uint8_t minor, uint8_t build)
{
    m_app[0] = id;
    m_app[1] = major;
    m_app[2] = minor;
    m_app[3] = build;
}

bool Writer::writeFileHeader()
{
    uint8_t h[kFileHeaderSize];
    std::memset(h, 0, sizeof h);
    wr32(h, BL_FILE_SIGNATURE);
    wr32(h + 4, kFileHeaderSize);
    std::memcpy(h + 8, m_app, 4);
    h[12] = 4; // version of this library's file layout
    h[13] = 1;
    // On the first call nothing has been counted, and the maximum makes the header state its own
    // 144 bytes.
    const uint64_t size = std::max<uint64_t>(m_fileSize, kFileHeaderSize);
    wr64(h + 16, size);
    wr64(h + 24, kFileHeaderSize + m_uncompressed);
    wr32(h + 32, m_objects);
    wrTime(h + 40, m_start);
    BLSystemTime last = m_start;
    // A start year of 0 means that no start time was set, and the last time then equals it.
    // Otherwise a start at 10:00:00.000 and a last stamp of 1500000000 ns give 10:00:01.500.
    if (m_haveLast && m_start.Year != 0)
        last = msToSystemTime(systemTimeToMs(m_start) + int64_t(m_lastTimeNs / 1000000u));
    wrTime(h + 56, last);
    // Goes back to the end afterwards so that the next container is appended. The header bypasses
    // put(), because rewriting it does not make the file longer.
    if (fseek(m_file, 0, SEEK_SET) != 0 || fwrite(h, 1, sizeof h, m_file) != sizeof h
        || fseek(m_file, 0, SEEK_END) != 0) {
        if (m_error == BL_OK)
            m_error = BL_ERR_IO;
        return false;
    }
    if (m_fileSize < kFileHeaderSize)
        m_fileSize = kFileHeaderSize;
    return true;
}

// ------------------------------------------------------------ worker pool

WorkerPool::WorkerPool(int threads)
{
    for (int i = 0; i < threads; ++i)
        m_threads.emplace_back([this] { work(); });
}

WorkerPool::~WorkerPool()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Set under the lock, or a worker that has just tested the condition but is not yet asleep
        // could miss the wake-up and the join would hang.
        m_stop = true;
    }
    m_wake.notify_all();
    for (std::thread &t : m_threads)
        t.join();
}

int WorkerPool::helpers(int most)
{
    const unsigned cores = std::thread::hardware_concurrency();
    // Leaves one core to the caller, which helps out in wait(). With most = 8, 4 cores give 3
    // threads and 16 give 8; a count of 0, meaning unknown, gives 1.
    return int(std::min(unsigned(most), cores > 1 ? cores - 1 : 1u));
}

void WorkerPool::submit(const std::shared_ptr<Job> &job)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_todo.push_back(job);
    }
    m_wake.notify_one();
}

void WorkerPool::wait(Job &job)
{
    // The caller runs queued jobs itself while its own is not done, so that
    // it adds a core rather than sleeping (it takes a job from the queue, so
    // no helper runs that one).
    std::unique_lock<std::mutex> lock(m_mutex);
    // `done` is read and set under m_mutex, so the change cannot slip in between this test and the
    // wait. The job itself runs unlocked, which lets the other threads take and finish work
    // meanwhile.
    while (!job.done) {
        if (m_todo.empty()) {
            m_done.wait(lock);
            continue;
        }
        std::shared_ptr<Job> next = m_todo.front();
        m_todo.pop_front();
        lock.unlock();
        next->run();
        lock.lock();
        next->done = true;
        m_done.notify_all();
    }
}

void WorkerPool::work()
{
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stop || !m_todo.empty(); });
            // A stopping worker leaves once the queue is empty, so jobs already submitted are
            // still run.
            if (m_todo.empty())
                return;
            job = m_todo.front();
            m_todo.pop_front();
        }
        job->run();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            job->done = true;
        }
        m_done.notify_all();
    }
}

namespace {

// One libdeflate compressor per thread and level (not shareable).
libdeflate_compressor *compressorFor(int level)
{
    struct Compressors {
        libdeflate_compressor *c[10] = {};
        ~Compressors()
        {
            for (libdeflate_compressor *p : c)
                libdeflate_free_compressor(p);
        }
    };
    thread_local Compressors all;
    // Levels are clamped to 1 to 9, so slot 0 stays empty. A failed allocation leaves the slot
    // null and is tried again on the next call.
    level = std::max(1, std::min(level, 9));
    if (!all.c[level])
        all.c[level] = libdeflate_alloc_compressor(level);
    return all.c[level];
}

} // namespace

// One payload on its way through the pool. It owns its input and output, so the worker shares no
// buffer with the writer, and the buffers are used again when the job is recycled.
struct Writer::CompressJob : WorkerPool::Job {
    std::vector<uint8_t> in;
    ByteBuffer out;
    int level = 6;
    bool ok = false;
    void run() override
    {
        // A whole container at once, in the zlib wrapper every reader expects.
        libdeflate_compressor *c = compressorFor(level);
        if (!c) {
            ok = false;
            out.clear();
            return;
        }
        // The bound is the largest size the result can have, so the compressor does not run out of
        // room; the buffer is then cut to the real length.
        out.resize(libdeflate_zlib_compress_bound(c, in.size()));
        const size_t n = libdeflate_zlib_compress(c, in.data(), in.size(), out.data(), out.size());
        ok = n > 0;
        out.resize(n);
    }
};

bool Writer::writeContainer(uint16_t method, const uint8_t *payload, size_t payloadLen, size_t uncompressed)
{
    uint8_t h[kContainerHeader];
    std::memset(h, 0, sizeof h);
    const uint32_t objSize = uint32_t(kContainerHeader + payloadLen);
    wr32(h, BL_OBJ_SIGNATURE);
    wr16(h + 4, 16);
    wr16(h + 6, 1);
    wr32(h + 8, objSize);
    wr32(h + 12, BL_OBJ_TYPE_LOG_CONTAINER);
    wr16(h + 16, method);
    wr32(h + 24, uint32_t(uncompressed));
    static const uint8_t zeros[4] = {0, 0, 0, 0};
    // Counts the container as if it were stored uncompressed, header included. The file header
    // reports this total.
    m_uncompressed += kContainerHeader + uncompressed;
    // The padding is not part of objSize. Its length is objSize % 4, so a size of 35 is followed
    // by 3 zeros; the reader finds the next object by searching for its signature.
    return put(h, sizeof h) && put(payload, payloadLen) && put(zeros, objSize % 4);
}

// Waits for the front job even if later ones have finished, which keeps the compressed containers
// in the order they were queued.
bool Writer::writeOldest()
{
    std::shared_ptr<CompressJob> job = m_jobs.front();
    m_jobs.pop_front();
    m_pool->wait(*job);
    if (!job->ok) {
        m_error = BL_ERR_IO;
        return false;
    }
    const bool ok = writeContainer(BL_COMPRESSION_ZLIB, job->out.data(), job->out.size(), job->in.size());
    // Has to be cleared before the job is used again, or wait() would return before the new
    // payload is compressed.
    job->done = false;
    m_spareJobs.push_back(job);
    return ok;
}

bool Writer::drainJobs()
{
    bool ok = true;
    while (!m_jobs.empty())
        ok = writeOldest() && ok;
    return ok;
}

// Sends off the first n bytes of m_buf, which must hold at least that many. They leave the buffer
// even when writing fails.
bool Writer::emitContainer(size_t n)
{
    bool ok = true;
    if (m_level <= 0) {
        ok = writeContainer(BL_COMPRESSION_NONE, m_buf.data(), n, n);
    } else {
        if (!m_pool)
            m_pool = std::make_unique<WorkerPool>(WorkerPool::helpers(8));
        std::shared_ptr<CompressJob> job;
        if (!m_spareJobs.empty()) {
            job = std::move(m_spareJobs.back());
            m_spareJobs.pop_back();
        } else {
            job = std::make_shared<CompressJob>();
        }
        // Copied because m_buf changes below while a worker may still be compressing.
        job->in.assign(m_buf.begin(), m_buf.begin() + std::ptrdiff_t(n));
        job->level = m_level;
        m_jobs.push_back(job);
        m_pool->submit(job);
        // A few containers in flight at most; the oldest are written first.
        while (ok && m_jobs.size() > 12)
            ok = writeOldest();
    }
    m_buf.erase(m_buf.begin(), m_buf.begin() + std::ptrdiff_t(n));
    return ok;
}

bool Writer::write(const BLObjectHeaderBase *object)
{
    // Containers are refused because the writer builds them itself. A rejected object leaves the
    // buffer and the counts untouched.
    if (!m_file || !object || object->Signature != BL_OBJ_SIGNATURE || object->HeaderSize < 16
        || object->ObjectSize < object->HeaderSize || object->ObjectSize > BL_MAX_OBJECT_SIZE
        || object->ObjectType == BL_OBJ_TYPE_LOG_CONTAINER) {
        if (m_error == BL_OK)
            m_error = BL_ERR_ARGUMENT;
        return false;
    }
    const uint8_t *p = reinterpret_cast<const uint8_t *>(object);
    const uint32_t size = object->ObjectSize;
    m_buf.insert(m_buf.end(), p, p + size);
    // Appends size % 4 zeros, so an object of 50 bytes is followed by 2. The object is copied, and
    // the caller may reuse its memory at once.
    m_buf.resize(m_buf.size() + size % 4, 0);
    ++m_objects;
    if (object->HeaderSize >= 32) {
        const uint32_t flags = rd32(p + 16);
        const uint64_t ts = rd64(p + 24);
        // With the flag set, stamps count units of 10 microseconds: 150 becomes 1500000 ns.
        // Otherwise they are nanoseconds already.
        m_lastTimeNs = (flags & BL_OBJ_FLAG_TIME_TEN_MICS) ? ts * 10000u : ts;
        m_haveLast = true;
    }
    bool ok = true;
    // A large object can fill several payloads. Cuts are made by size alone, so an object may
    // continue in the next container.
    while (ok && m_buf.size() >= BL_CONTAINER_PAYLOAD)
        ok = emitContainer(BL_CONTAINER_PAYLOAD);
    return ok;
}

bool Writer::flush()
{
    if (!m_file)
        return false;
    bool ok = true;
    // The rest goes out as a container of its own, however short, so frequent flushes make many
    // small containers.
    if (!m_buf.empty())
        ok = emitContainer(m_buf.size());
    // The queue must be empty before the header is written, because the sizes it states are added
    // up as containers are written.
    ok = drainJobs() && ok;
    ok = writeFileHeader() && ok;
    if (fflush(m_file) != 0) {
        m_error = BL_ERR_IO;
        ok = false;
    }
    return ok;
}

bool Writer::close()
{
    if (!m_file)
        return false;
    bool ok = flush();
    // The flush has emptied the queue, so the workers are idle and join without delay.
    m_pool.reset();
    if (fclose(m_file) != 0) {
        m_error = BL_ERR_IO;
        ok = false;
    }
    // Marks the writer as closed, so the destructor does not close the file again and a second
    // close() returns false.
    m_file = nullptr;
    // An earlier error still counts here, even a rejected object, so callers that ignored the
    // result of write() learn of it on closing.
    return ok && m_error == BL_OK;
}

} // namespace binlog
