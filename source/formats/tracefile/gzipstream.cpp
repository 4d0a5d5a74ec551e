/*
 * Reads trace files that may be gzip-compressed through one QIODevice interface, and compresses
 * output into gzip data piece by piece. TraceInput looks at the first bytes of a file and, for
 * gzip, puts a GzipReadDevice in front of it; callers use device() either way. The read device
 * inflates strictly forwards, with m_out as the count of bytes delivered since the start, so
 * seeking backwards means starting over. GzipEncoder works in the other direction: feed() any
 * number of times, then finish() once.
 */
#include "gzipstream.h"

#include "logfile.h"

#include <QDebug>

#include <zlib.h>

#include <cstring>

namespace {
const int kInBlock = 64 * 1024;
}

bool isGzipHead(const QByteArray &head)
{
    // The casts matter where char is signed: 0x8B would compare as a negative number. The third
    // byte, 8, is the deflate method.
    return head.size() >= 3 && uchar(head.at(0)) == 0x1F && uchar(head.at(1)) == 0x8B && uchar(head.at(2)) == 8;
}

// "trace.asc.GZ" gives "trace.asc", so the inner extension can be examined.
QString traceBaseName(const QString &fileName)
{
    if (fileName.endsWith(QLatin1String(".gz"), Qt::CaseInsensitive))
        return fileName.left(fileName.size() - 3);
    return fileName;
}

// ------------------------------------------------------------------ reading

struct GzipReadDevice::State {
    z_stream zs;
    // True while zs holds an initialised inflate state; only then may inflateEnd() run.
    bool ready = false;
    // zs.next_in points into this buffer, so it must not be reallocated while input is left.
    QByteArray in;
    qint64 consumed = 0; // source bytes given to inflate
};

GzipReadDevice::GzipReadDevice(QIODevice &source, QObject *parent)
    : QIODevice(parent)
    , m_source(source)
    , m_z(new State)
{
    // Null allocator fields make zlib use its default allocation functions.
    std::memset(&m_z->zs, 0, sizeof m_z->zs);
}

GzipReadDevice::~GzipReadDevice()
{
    if (m_z->ready)
        inflateEnd(&m_z->zs);
}

bool GzipReadDevice::open(OpenMode mode)
{
    if ((mode & WriteOnly) || !m_source.isOpen())
        return false;
    // The trailer of the (last) member states its size modulo 4 GiB.
    if (!m_source.isSequential() && m_source.size() >= 18) {
        const qint64 at = m_source.pos();
        if (m_source.seek(m_source.size() - 4)) {
            const QByteArray t = m_source.read(4);
            if (t.size() == 4)
                m_sizeHint = qint64(quint32(uchar(t[0])) | quint32(uchar(t[1])) << 8 | quint32(uchar(t[2])) << 16
                                    | quint32(uchar(t[3])) << 24);
            // Deflate expands at most about 1032 times: a trailer that
            // claims more is no size at all.
            m_sizeHint = qMin(m_sizeHint, m_source.size() * 1032);
        }
        m_source.seek(at);
    }
    if (!restart())
        return false;
    // Unbuffered, because seek() calls readData() directly and a read-ahead buffer in QIODevice
    // would get out of step with m_out.
    return QIODevice::open(ReadOnly | Unbuffered);
}

void GzipReadDevice::close()
{
    QIODevice::close();
}

// Serves both the first start and a backward seek. Zeroing the stream also discards leftover
// input, so the next read fetches fresh bytes.
bool GzipReadDevice::restart()
{
    if (m_z->ready)
        inflateEnd(&m_z->zs);
    std::memset(&m_z->zs, 0, sizeof m_z->zs);
    // Adding 16 to the window bits makes zlib expect a gzip header and trailer.
    m_z->ready = inflateInit2(&m_z->zs, 16 + MAX_WBITS) == Z_OK;
    m_z->consumed = 0;
    m_out = 0;
    m_end = false;
    m_error = false;
    if (!m_source.isSequential() && !m_source.seek(0))
        return false;
    return m_z->ready;
}

// Call it only when avail_in is 0, as it overwrites the buffer. False means the end of the source
// or a failed read.
bool GzipReadDevice::fillInput()
{
    // One input buffer for the whole stream (no allocation per block).
    if (m_z->in.size() != kInBlock)
        m_z->in.resize(kInBlock);
    const qint64 got = m_source.read(m_z->in.data(), kInBlock);
    m_z->zs.next_in = reinterpret_cast<Bytef *>(m_z->in.data());
    m_z->zs.avail_in = got > 0 ? uInt(got) : 0;
    return got > 0;
}

// Can still be false after the last byte was delivered, if inflate has not yet processed the end
// of the stream; the next read then returns 0.
bool GzipReadDevice::atEnd() const
{
    return m_end;
}

qint64 GzipReadDevice::readData(char *data, qint64 maxSize)
{
    if (!m_z->ready || maxSize <= 0)
        return m_error ? -1 : 0;
    z_stream &zs = m_z->zs;
    qint64 produced = 0;
    while (produced < maxSize && !m_end) {
        if (zs.avail_in == 0) {
            if (!fillInput()) {
                // The source ended inside a member.
                if (zs.total_in > 0 || zs.total_out > 0) {
                    m_error = true;
                    setErrorString(QStringLiteral("the gzip stream ends early"));
                }
                m_end = true;
                break;
            }
        }
        // avail_out is a 32-bit count, so larger requests are served in several rounds.
        const uInt room = uInt(qMin<qint64>(maxSize - produced, 1 << 30));
        zs.next_out = reinterpret_cast<Bytef *>(data + produced);
        zs.avail_out = room;
        const uInt inBefore = zs.avail_in;
        const int ret = inflate(&zs, Z_NO_FLUSH);
        m_z->consumed += inBefore - zs.avail_in;
        produced += room - zs.avail_out;
        if (ret == Z_STREAM_END) {
            // Another member may follow; anything else (zero padding, a
            // tail of other bytes) ends the data.
            if (zs.avail_in == 0)
                fillInput();
            if (zs.avail_in >= 2 && zs.next_in[0] == 0x1F && zs.next_in[1] == 0x8B) {
                // The reset keeps next_in and avail_in, so decoding goes on at the next member's
                // header and its output follows without a gap.
                inflateReset(&zs);
                continue;
            }
            m_end = true;
            break;
        }
        // Z_BUF_ERROR with no input left only asks for more input, which the next round fetches.
        if (ret != Z_OK && !(ret == Z_BUF_ERROR && zs.avail_in == 0)) {
            m_error = true;
            m_end = true;
            setErrorString(QStringLiteral("the gzip stream is corrupt"));
            qCDebug(logData) << "gzip:" << (zs.msg ? zs.msg : "corrupt data");
            break;
        }
    }
    m_out += produced;
    // Data decoded before a failure is delivered first: after 1000 good bytes this call returns
    // 1000 and the next one -1.
    if (produced == 0 && m_error)
        return -1;
    return produced;
}

// A forward seek inflates and discards the bytes between. Going back from 50,000 to 20 restarts
// the stream and inflates 20 bytes, so backward seeks cost more the later their target lies. A
// target past the end fails.
bool GzipReadDevice::seek(qint64 pos)
{
    if (pos < 0)
        return false;
    if (pos < m_out && !restart())
        return false;
    char scratch[16384];
    while (m_out < pos) {
        const qint64 got = readData(scratch, qMin<qint64>(sizeof scratch, pos - m_out));
        if (got <= 0)
            return false;
    }
    return QIODevice::seek(pos);
}

// ------------------------------------------------------------- trace input

TraceInput::TraceInput(const QString &fileName)
    : m_file(fileName)
{
}

TraceInput::~TraceInput() = default;

bool TraceInput::open()
{
    if (!m_file.open(QIODevice::ReadOnly))
        return false;
    // peek() leaves the position at 0, so a plain file is still read from its first byte. The
    // content decides, not the extension.
    const QByteArray head = m_file.peek(3);
    if (isGzipHead(head)) {
        m_gzip = std::make_unique<GzipReadDevice>(m_file);
        if (!m_gzip->open(QIODevice::ReadOnly)) {
            // The read device refers to m_file, so it goes before the file is closed.
            m_gzip.reset();
            m_file.close();
            return false;
        }
    }
    return true;
}

QIODevice &TraceInput::device()
{
    if (m_gzip)
        return *m_gzip;
    return m_file;
}

qint64 TraceInput::size() const
{
    // The larger value is used, so the result is not below the compressed size even when the
    // trailer's size has wrapped at 4 GiB.
    if (m_gzip)
        return qMax(m_gzip->size(), m_file.size());
    return m_file.size();
}

// ------------------------------------------------------------------ writing

struct GzipEncoder::State {
    z_stream zs;
};

GzipEncoder::GzipEncoder()
    : m_z(new State)
{
    std::memset(&m_z->zs, 0, sizeof m_z->zs);
    // If this fails, m_ok stays false and each later call returns an empty array.
    m_ok = deflateInit2(&m_z->zs, 6, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK;
}

GzipEncoder::~GzipEncoder()
{
    if (m_ok)
        deflateEnd(&m_z->zs);
}

QByteArray GzipEncoder::run(const char *data, int n, int flush)
{
    QByteArray out;
    if (!m_ok)
        return out;
    z_stream &zs = m_z->zs;
    // zlib declares next_in without const, but deflate only reads from it.
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
    zs.avail_in = uInt(n);
    char buf[65536];
    for (;;) {
        zs.next_out = reinterpret_cast<Bytef *>(buf);
        zs.avail_out = sizeof buf;
        const int ret = deflate(&zs, flush);
        out.append(buf, int(sizeof buf - zs.avail_out));
        if (ret == Z_STREAM_ERROR) {
            m_ok = false;
            break;
        }
        // When finishing, only Z_STREAM_END proves that the trailer is out. Otherwise all input
        // must be taken and room left in buf; a full buffer can mean that more output is waiting.
        if (flush == Z_FINISH ? ret == Z_STREAM_END : (zs.avail_in == 0 && zs.avail_out > 0))
            break;
    }
    return out;
}

// The result is often empty, since deflate collects input before it emits a block.
QByteArray GzipEncoder::feed(const char *data, int n)
{
    return run(data, n, Z_NO_FLUSH);
}

// Writes what deflate still holds and the gzip trailer; without this call the stream is
// incomplete.
QByteArray GzipEncoder::finish()
{
    return run(nullptr, 0, Z_FINISH);
}
