#include "imagefile.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

namespace ImageFile {

namespace {

// Hexadecimal digit values, -1 for anything else.
struct HexTable
{
    signed char v[256];
    constexpr HexTable() : v()
    {
        for (int i = 0; i < 256; ++i)
            v[i] = -1;
        for (int i = 0; i < 10; ++i)
            v['0' + i] = static_cast<signed char>(i);
        for (int i = 0; i < 6; ++i) {
            v['A' + i] = static_cast<signed char>(10 + i);
            v['a' + i] = static_cast<signed char>(10 + i);
        }
    }
};
constexpr HexTable kHex;

// One data record's bytes at its address, before sorting.
struct Segment
{
    quint64 start = 0;  // in memory units
    QByteArray data;
};

// Collects data records; joins a record to the previous one when it
// continues it, which is the common case and keeps the segment list short.
class Collector
{
public:
    explicit Collector(int memType) : m_unit(memType) {}

    bool add(quint64 address, const uint8_t *bytes, int n, int line, Result &r)
    {
        if (n == 0)
            return true;
        const quint64 units = (quint64(n) + m_unit - 1) / m_unit;
        if (address + units - 1 > 0xFFFFFFFFull) {
            r.error = Error::AddressOverflow;
            r.line = line;
            r.address = address > 0xFFFFFFFFull ? 0xFFFFFFFFu : uint32_t(address);
            return false;
        }
        if (!m_segments.isEmpty()) {
            Segment &last = m_segments.last();
            if (last.data.size() % m_unit == 0 && last.start + quint64(last.data.size()) / m_unit == address) {
                last.data.append(reinterpret_cast<const char *>(bytes), n);
                return true;
            }
        }
        Segment s;
        s.start = address;
        s.data = QByteArray(reinterpret_cast<const char *>(bytes), n);
        m_segments.append(std::move(s));
        m_lines.append(line);
        return true;
    }

    // Sorts, refuses overlaps, merges neighbours and hands the blocks over.
    bool finish(Result &r)
    {
        QVector<int> order(m_segments.size());
        for (int i = 0; i < order.size(); ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(),
                         [this](int a, int b) { return m_segments[a].start < m_segments[b].start; });
        QVector<Block> blocks;
        quint64 end = 0;      // first unit after the current block
        bool whole = true;    // the current block ends on a unit boundary
        for (int idx : order) {
            Segment &s = m_segments[idx];
            if (!blocks.isEmpty() && s.start < end) {
                r.error = Error::Overlap;
                r.line = m_lines[idx];
                r.address = uint32_t(s.start);
                return false;
            }
            if (!blocks.isEmpty() && whole && s.start == end) {
                blocks.last().data.append(s.data);
            } else {
                Block b;
                b.start = uint32_t(s.start);
                b.data = std::move(s.data);
                blocks.append(std::move(b));
            }
            const Block &cur = blocks.last();
            whole = cur.data.size() % m_unit == 0;
            end = cur.start + (quint64(cur.data.size()) + m_unit - 1) / m_unit;
        }
        r.blocks = std::move(blocks);
        return true;
    }

private:
    int m_unit;
    QVector<Segment> m_segments;
    QVector<int> m_lines;
};

// Walks the lines of a text buffer.
class Lines
{
public:
    Lines(const char *text, qint64 length) : m_p(text), m_end(text + (length > 0 ? length : 0)) {}

    // The next line without its end and without surrounding blanks; false
    // at the end of the buffer.
    bool next(const char *&begin, const char *&end)
    {
        if (m_p >= m_end)
            return false;
        ++m_line;
        const char *p = m_p;
        // One pass to the first line end of either kind (searching for each
        // kind through the rest of the buffer would make files of many lines
        // quadratic).
        const char *stop = p;
        while (stop < m_end && *stop != '\n' && *stop != '\r')
            ++stop;
        m_p = stop;
        if (m_p < m_end) {
            if (*m_p == '\r' && m_p + 1 < m_end && m_p[1] == '\n')
                m_p += 2;
            else
                m_p += 1;
        }
        while (p < stop && (*p == ' ' || *p == '\t'))
            ++p;
        while (stop > p && (stop[-1] == ' ' || stop[-1] == '\t'))
            --stop;
        begin = p;
        end = stop;
        return true;
    }

    int line() const { return m_line; }

private:
    const char *m_p;
    const char *m_end;
    int m_line = 0;
};

// Decodes the hexadecimal digits [begin, end) into bytes; false for an odd
// count or a character that is no digit.
bool decodeHex(const char *begin, const char *end, QByteArray &out)
{
    const qint64 digits = end - begin;
    if (digits % 2 != 0)
        return false;
    out.resize(int(digits / 2));
    uint8_t *o = reinterpret_cast<uint8_t *>(out.data());
    for (qint64 i = 0; i < digits; i += 2) {
        const int hi = kHex.v[uint8_t(begin[i])];
        const int lo = kHex.v[uint8_t(begin[i + 1])];
        if (hi < 0 || lo < 0)
            return false;
        *o++ = uint8_t(hi << 4 | lo);
    }
    return true;
}

bool validMemType(int memType)
{
    return memType == 1 || memType == 2 || memType == 4;
}

Result fail(Error e, int line)
{
    Result r;
    r.error = e;
    r.line = line;
    return r;
}

// What a record does to the parse: go on, end it (termination record), or
// stop it with the failure the record left in the result.
enum class Step { Next, End, Stop };

uint8_t byteSum(const QByteArray &rec)
{
    uint8_t sum = 0;
    for (const char c : rec)
        sum = uint8_t(sum + uint8_t(c));
    return sum;
}

// The course HEX and S19 share: every line that is not blank goes to
// record(line, begin, end, collector, result); the collected bytes then
// form the blocks (Error::Empty when there are none). needEnd: a file
// without a termination record fails with Error::NoEnd.
template <class Record>
Result parseRecords(const char *text, qint64 length, int memType, bool needEnd, Record record)
{
    if (!validMemType(memType))
        return fail(Error::BadMemType, 0);
    Collector collector(memType);
    Result r;
    Lines lines(text, length);
    const char *b = nullptr;
    const char *e = nullptr;
    bool ended = false;
    while (!ended && lines.next(b, e)) {
        if (b == e)
            continue;
        const Step step = record(lines.line(), b, e, collector, r);
        if (step == Step::Stop)
            return r;
        ended = step == Step::End;
    }
    if (needEnd && !ended)
        return fail(Error::NoEnd, lines.line());
    if (!collector.finish(r))
        return r;
    if (r.blocks.isEmpty())
        r.error = Error::Empty;
    return r;
}

} // namespace

Format formatOfPath(const QString &path)
{
    const QString up = path.toUpper();
    if (up.endsWith(QLatin1String(".HEX")))
        return Format::Hex;
    if (up.endsWith(QLatin1String(".S19")))
        return Format::S19;
    if (up.endsWith(QLatin1String(".BIN")))
        return Format::Bin;
    return Format::Unknown;
}

Result parseHex(const char *text, qint64 length, int memType)
{
    QByteArray rec;
    quint64 base = 0;
    return parseRecords(text, length, memType, true,
                        [&](int line, const char *b, const char *e, Collector &collector, Result &r) {
        const auto stop = [&](Error error) {
            r = fail(error, line);
            return Step::Stop;
        };
        if (*b != ':')
            return stop(Error::NoStartCode);
        if (!decodeHex(b + 1, e, rec))
            return stop(Error::BadDigits);
        if (rec.size() < 5 || uint8_t(rec[0]) != rec.size() - 5)
            return stop(Error::BadLength);
        if (byteSum(rec) != 0)
            return stop(Error::BadChecksum);
        const uint8_t *p = reinterpret_cast<const uint8_t *>(rec.constData());
        const int n = p[0];
        const quint32 offset = quint32(p[1]) << 8 | p[2];
        const uint8_t type = p[3];
        const uint8_t *data = p + 4;
        switch (type) {
        case 0x00:
            return collector.add(base + offset, data, n, line, r) ? Step::Next : Step::Stop;
        case 0x01:
            return n != 0 ? stop(Error::BadRecordLength) : Step::End;
        case 0x02:
            if (n != 2)
                return stop(Error::BadRecordLength);
            base = (quint64(data[0]) << 8 | data[1]) << 4;
            return Step::Next;
        case 0x04:
            if (n != 2)
                return stop(Error::BadRecordLength);
            base = (quint64(data[0]) << 8 | data[1]) << 16;
            return Step::Next;
        case 0x03:
        case 0x05:
            return n != 4 ? stop(Error::BadRecordLength) : Step::Next;
        default:
            return stop(Error::BadRecordType);
        }
    });
}

// The termination record is optional: tools leave it out when the image
// has no start address.
Result parseS19(const char *text, qint64 length, int memType)
{
    QByteArray rec;
    quint64 dataRecords = 0;
    return parseRecords(text, length, memType, false,
                        [&](int line, const char *b, const char *e, Collector &collector, Result &r) {
        const auto stop = [&](Error error) {
            r = fail(error, line);
            return Step::Stop;
        };
        if (e - b < 2 || (*b != 'S' && *b != 's'))
            return stop(Error::NoStartCode);
        const char type = b[1];
        if (type < '0' || type > '9')
            return stop(Error::BadRecordType);
        if (!decodeHex(b + 2, e, rec))
            return stop(Error::BadDigits);
        if (rec.size() < 2 || uint8_t(rec[0]) != rec.size() - 1)
            return stop(Error::BadLength);
        if (byteSum(rec) != 0xFF)
            return stop(Error::BadChecksum);
        const uint8_t *p = reinterpret_cast<const uint8_t *>(rec.constData());
        const int body = rec.size() - 2;  // address and data
        auto addressOf = [p](int bytes) {
            quint64 a = 0;
            for (int i = 0; i < bytes; ++i)
                a = a << 8 | p[1 + i];
            return a;
        };
        switch (type) {
        case '0':
            return body < 2 ? stop(Error::BadRecordLength) : Step::Next;
        case '1':
        case '2':
        case '3': {
            const int ab = type - '0' + 1;
            if (body < ab)
                return stop(Error::BadRecordLength);
            if (!collector.add(addressOf(ab), p + 1 + ab, body - ab, line, r))
                return Step::Stop;
            ++dataRecords;
            return Step::Next;
        }
        case '5':
        case '6': {
            const int ab = type == '5' ? 2 : 3;
            if (body != ab)
                return stop(Error::BadRecordLength);
            if (addressOf(ab) != (dataRecords & (ab == 2 ? 0xFFFFu : 0xFFFFFFu)))
                return stop(Error::BadCount);
            return Step::Next;
        }
        case '7':
        case '8':
        case '9': {
            const int ab = 11 - (type - '0');  // S7: 4, S8: 3, S9: 2
            return body != ab ? stop(Error::BadRecordLength) : Step::End;
        }
        default:
            return stop(Error::BadRecordType);
        }
    });
}

Result readImage(const QString &path, int memType, uint32_t binStart, int maxBlocks)
{
    const Format format = formatOfPath(path);
    if (format == Format::Unknown)
        return fail(Error::BadRecordType, 0);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(Error::Unreadable, 0);
    if (file.size() > MaxFileBytes)
        return fail(Error::TooLarge, 0);
    QByteArray bytes;
    try {
        // As much as the file holds (a read of the limit itself would set
        // aside the whole limit first); a file of no known size (a device)
        // up to the limit.
        bytes = file.read(file.size() > 0 ? file.size() : MaxFileBytes);
    } catch (const std::bad_alloc &) {
        return fail(Error::Unreadable, 0);
    }
    if (file.error() != QFileDevice::NoError)
        return fail(Error::Unreadable, 0);
    Result r;
    switch (format) {
    case Format::Hex:
        r = parseHex(bytes, memType);
        break;
    case Format::S19:
        r = parseS19(bytes, memType);
        break;
    default:
        if (bytes.isEmpty())
            return fail(Error::Empty, 0);
        if (quint64(binStart) + quint64(bytes.size()) - 1 > 0xFFFFFFFFull) {
            r.error = Error::AddressOverflow;
            r.address = binStart;
            return r;
        }
        r.blocks.append(Block{binStart, bytes});
        break;
    }
    if (r.ok() && maxBlocks > 0 && r.blocks.size() > maxBlocks)
        r.error = Error::TooManyBlocks;
    return r;
}

QByteArray flatten(const QVector<Block> &blocks, char fill)
{
    if (blocks.isEmpty())
        return QByteArray();
    quint64 lo = blocks.first().start;
    quint64 hi = lo;
    for (const Block &b : blocks) {
        lo = std::min<quint64>(lo, b.start);
        hi = std::max<quint64>(hi, b.start + quint64(b.data.size()));
    }
    QByteArray image(int(hi - lo), fill);
    for (const Block &b : blocks)
        memcpy(image.data() + (b.start - lo), b.data.constData(), size_t(b.data.size()));
    return image;
}

QString errorText(const Result &r)
{
    const char *what = nullptr;
    switch (r.error) {
    case Error::None: return QString();
    case Error::Unreadable: what = QT_TRANSLATE_NOOP("ImageFile", "文件无法读取"); break;
    case Error::Empty: what = QT_TRANSLATE_NOOP("ImageFile", "文件中没有数据"); break;
    case Error::NoStartCode: what = QT_TRANSLATE_NOOP("ImageFile", "记录起始符错误"); break;
    case Error::BadDigits: what = QT_TRANSLATE_NOOP("ImageFile", "非法十六进制字符"); break;
    case Error::BadLength: what = QT_TRANSLATE_NOOP("ImageFile", "记录长度错误"); break;
    case Error::BadChecksum: what = QT_TRANSLATE_NOOP("ImageFile", "校验和错误"); break;
    case Error::BadRecordType: what = QT_TRANSLATE_NOOP("ImageFile", "不支持的记录类型或文件类型"); break;
    case Error::BadRecordLength: what = QT_TRANSLATE_NOOP("ImageFile", "记录数据长度错误"); break;
    case Error::BadCount: what = QT_TRANSLATE_NOOP("ImageFile", "记录计数不符"); break;
    case Error::NoEnd: what = QT_TRANSLATE_NOOP("ImageFile", "缺少结束记录，文件可能不完整"); break;
    case Error::Overlap: what = QT_TRANSLATE_NOOP("ImageFile", "数据地址重叠"); break;
    case Error::AddressOverflow: what = QT_TRANSLATE_NOOP("ImageFile", "数据超出32位地址范围"); break;
    case Error::BadMemType: what = QT_TRANSLATE_NOOP("ImageFile", "不支持的存储类型"); break;
    case Error::TooManyBlocks: what = QT_TRANSLATE_NOOP("ImageFile", "数据块过多"); break;
    case Error::TooLarge: what = QT_TRANSLATE_NOOP("ImageFile", "文件过大"); break;
    }
    QString text = QCoreApplication::translate("ImageFile", what);
    if (r.error == Error::Overlap || r.error == Error::AddressOverflow)
        text += QStringLiteral(" 0x%1").arg(r.address, 8, 16, QLatin1Char('0'));
    if (r.error == Error::TooManyBlocks)
        text += QStringLiteral(" (%1)").arg(r.blocks.size());
    if (r.line > 0)
        text = QCoreApplication::translate("ImageFile", "第%1行：%2").arg(r.line).arg(text);
    return text;
}

} // namespace ImageFile

// ---------------------------------------------------------------------------

int FILE_ReadFile(const char *path, uint8_t *buffer, uint32_t size)
{
    if (!path || !buffer)
        return -1;
    QFile file(QFile::decodeName(path));
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const qint64 n = file.size();
    if (n < 0 || n > qint64(size) || n > 0x7FFFFFFF)
        return -1;
    qint64 got = 0;
    while (got < n) {
        const qint64 k = file.read(reinterpret_cast<char *>(buffer) + got, n - got);
        if (k <= 0)
            return -1;
        got += k;
    }
    return int(got);
}

namespace {

int parseToBlocks(bool hex, const uint8_t *buffer, int length, FILE_BLOCK *blocks, int capacity, int8_t memType)
{
    if (!buffer || length < 0 || (capacity > 0 && !blocks))
        return -int(ImageFile::Error::Unreadable);
    const char *text = reinterpret_cast<const char *>(buffer);
    const ImageFile::Result r = hex ? ImageFile::parseHex(text, length, memType)
                                    : ImageFile::parseS19(text, length, memType);
    if (r.error == ImageFile::Error::Empty)
        return 0;
    if (!r.ok())
        return -int(r.error);
    const int n = std::min(capacity, r.blocks.size());
    for (int i = 0; i < n; ++i) {
        const ImageFile::Block &b = r.blocks[i];
        uint8_t *copy = static_cast<uint8_t *>(malloc(size_t(std::max(b.data.size(), 1))));
        if (!copy) {
            FILE_FreeBlocks(blocks, i);
            return -int(ImageFile::Error::Unreadable);
        }
        memcpy(copy, b.data.constData(), size_t(b.data.size()));
        blocks[i].StartAddr = b.start;
        blocks[i].DataLen = uint32_t(b.data.size());
        blocks[i].pData = copy;
    }
    return n;
}

} // namespace

int FILE_ParseHex(const uint8_t *buffer, int length, FILE_BLOCK *blocks, int capacity, int8_t memType)
{
    return parseToBlocks(true, buffer, length, blocks, capacity, memType);
}

int FILE_ParseS19(const uint8_t *buffer, int length, FILE_BLOCK *blocks, int capacity, int8_t memType)
{
    return parseToBlocks(false, buffer, length, blocks, capacity, memType);
}

void FILE_FreeBlocks(FILE_BLOCK *blocks, int count)
{
    if (!blocks)
        return;
    for (int i = 0; i < count; ++i) {
        free(blocks[i].pData);
        blocks[i].pData = nullptr;
        blocks[i].DataLen = 0;
        blocks[i].StartAddr = 0;
    }
}
