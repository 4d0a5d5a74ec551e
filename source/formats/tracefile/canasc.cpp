// The ASC line writer and the ASC trace reader for CAN records.
#include "canasc.h"

#include "cantracereaders.h"
#include "tracelinereader.h"
#include "traceparse.h"
#include "tracewriter.h"

#include <QCoreApplication>
#include <QDebug>
#include <QIODevice>

#include <cstring>

namespace {

const char kHex[] = "0123456789ABCDEF";
const char kHexLower[] = "0123456789abcdef";

// Builds the fields of one ASC line end to end in the buffer of AscFields, noting the start and
// length of each. begin() hands out the write position and end() takes the pointer past the last
// character; m_pos moves only in end(), so the two must be paired and cannot nest. No blanks are
// stored between fields: ascJoin() adds them.
class FieldWriter
{
public:
    explicit FieldWriter(AscFields &f) : m_f(f) { m_f.count = 0; }
    char *begin()
    {
        m_start = m_pos;
        return m_f.buf + m_pos;
    }
    void end(char *p)
    {
        const int n = int(p - (m_f.buf + m_start));
        m_f.start[m_f.count] = quint16(m_start);
        m_f.len[m_f.count] = quint16(n);
        ++m_f.count;
        m_pos += n;
    }
    void text(const char *s)
    {
        char *p = begin();
        while (*s)
            *p++ = *s++;
        end(p);
    }
    void number(unsigned v)
    {
        char tmp[12];
        int n = 0;
        // The loop runs at least once, so 0 still gives a digit. Digits come out lowest first and
        // are copied backwards: 120 is collected as 0, 2, 1.
        do {
            tmp[n++] = char('0' + v % 10);
            v /= 10;
        } while (v);
        char *p = begin();
        while (n)
            *p++ = tmp[--n];
        end(p);
    }
    void time(quint64 us)
    {
        // Built from the right: six fraction digits, the point, then the whole seconds. 1234567 us
        // becomes "1.234567", which three leading blanks bring to the width of 11.
        char tmp[32];
        int n = 0;
        quint64 frac = us % 1000000u;
        for (int i = 0; i < 6; ++i) {
            tmp[n++] = char('0' + frac % 10);
            frac /= 10;
        }
        tmp[n++] = '.';
        quint64 whole = us / 1000000u;
        do {
            tmp[n++] = char('0' + whole % 10);
            whole /= 10;
        } while (whole);
        char *p = begin();
        for (int pad = 11 - n; pad > 0; --pad)
            *p++ = ' ';
        while (n)
            *p++ = tmp[--n];
        end(p);
    }
    void id(quint32 id, bool extended)
    {
        // Drops the flag bits that CANFD_MSG keeps at the top of its ID and limits the number to
        // the 8 digits tmp can hold. 0x7DF becomes five blanks and "7df"; the "x" of an extended
        // ID comes on top of the 8 characters.
        id &= 0x1FFFFFFFu;
        char tmp[8];
        int n = 0;
        do {
            tmp[n++] = kHexLower[id & 0xF];
            id >>= 4;
        } while (id);
        char *p = begin();
        for (int pad = 8 - n; pad > 0; --pad)
            *p++ = ' ';
        while (n)
            *p++ = tmp[--n];
        if (extended)
            *p++ = 'x';
        end(p);
    }
    void data(const quint8 *d, int len)
    {
        // All bytes form a single field with the blanks inside it, such as "01 AB", though the
        // reader splits them into one field per byte. A length of 0 still records an empty field.
        char *p = begin();
        for (int i = 0; i < len; ++i) {
            if (i)
                *p++ = ' ';
            *p++ = kHex[d[i] >> 4];
            *p++ = kHex[d[i] & 0xF];
        }
        end(p);
    }
    void hex(unsigned v)
    {
        char tmp[8];
        int n = 0;
        do {
            tmp[n++] = kHex[v & 0xF];
            v >>= 4;
        } while (v);
        char *p = begin();
        while (n)
            *p++ = tmp[--n];
        end(p);
    }

private:
    AscFields &m_f;
    int m_pos = 0;
    int m_start = 0;
};

quint64 timeOf(quint8 high, quint32 low)
{
    // Gives a 40-bit time. The cast comes before the shift, because a quint8 would be promoted to
    // int, and shifting that by 32 is undefined.
    return (quint64(high) << 32) | low;
}

void classicFields(FieldWriter &w, quint64 time, int channel, quint32 id, bool ext, bool tx, bool remote,
                   const quint8 *data, int len)
{
    w.time(time);
    w.number(unsigned(channel + 1));
    w.id(id, ext);
    w.text(tx ? "Tx" : "Rx");
    // A remote frame carries no data, and its length is written only when above 0. Both callers
    // limit len to 8, so it is one digit in hex as in decimal.
    if (remote) {
        w.text("r");
        if (len > 0)
            w.hex(unsigned(len));
        return;
    }
    w.text("d");
    w.number(unsigned(len));
    w.data(data, len);
}

} // namespace

void ascFields(const CAN_MSG &msg, AscFields &out)
{
    FieldWriter w(out);
    const int channel = (msg.Flags >> 5) & 3;
    // Error frames are recognised by this one ID value, so the test has to come before the ID is
    // taken apart; their line ends after the keyword.
    if (msg.ID == kCanErrorId) {
        w.time(timeOf(msg.TimeStampHigh, msg.TimeStamp));
        w.number(unsigned(channel + 1));
        w.text("ErrorFrame");
        return;
    }
    classicFields(w, timeOf(msg.TimeStampHigh, msg.TimeStamp), channel, msg.ID, msg.Extended & 1, msg.Flags & 0x80,
                  msg.Flags & 1, msg.Data, qMin<int>(msg.DataLen, 8));
}

void ascFields(const CANFD_MSG &msg, AscFields &out)
{
    FieldWriter w(out);
    const int channel = (msg.Flags >> 5) & 3;
    const quint64 time = timeOf(msg.TimeStampHigh, msg.TimeStamp);
    if (msg.ID == kCanErrorId) {
        w.time(time);
        w.number(unsigned(channel + 1));
        w.text("ErrorFrame");
        return;
    }
    // Here the extended and remote marks sit in the top bits of the ID, while CAN_MSG has them in
    // Extended and in bit 0 of Flags. In this record bit 0 of Flags is the BRS field and bit 1 the
    // ESI field.
    const bool ext = msg.ID & 0x80000000u;
    const bool remote = msg.ID & 0x40000000u;
    const bool tx = msg.Flags & 0x80;
    const int len = qMin<int>(msg.DLC, 64);
    // Bit 0x04 marks a CAN FD frame; without it the record becomes a classic line with at most 8
    // bytes.
    if (!(msg.Flags & 0x04)) {
        classicFields(w, time, channel, msg.ID, ext, tx, remote, msg.Data, qMin(len, 8));
        return;
    }
    w.time(time);
    w.text("CANFD");
    w.number(unsigned(channel + 1));
    w.text(tx ? "Tx" : "Rx");
    w.id(msg.ID, ext);
    w.text(msg.Flags & 0x01 ? "1" : "0");
    w.text(msg.Flags & 0x02 ? "1" : "0");
    // The DLC code and the byte count are separate fields: 64 bytes give "F" and "64". A remote
    // frame writes a count of 0 but keeps its requested length in the code, from which
    // parseFrame() restores it.
    w.hex(unsigned(getDLCFromDataLen(len)));
    w.number(unsigned(remote ? 0 : len));
    w.data(msg.Data, remote ? 0 : len);
    // 0x1000 marks the frame as CAN FD. With BRS set and ESI clear the field reads 3000; a remote
    // frame without either reads 1010.
    unsigned flags = 0x1000;
    if (msg.Flags & 0x01)
        flags |= 0x2000;
    if (msg.Flags & 0x02)
        flags |= 0x4000;
    if (remote)
        flags |= 0x10;
    // These two fields must stay between the data and the flags, since parseFrame() looks for the
    // flags two places after the last data byte.
    w.text("0"); // message duration
    w.text("0"); // message length
    w.hex(flags);
    for (int i = 0; i < 5; ++i)
        w.text("0"); // CRC and bit timings
}

int ascJoin(const AscFields &fields, char *out)
{
    // No terminating zero is written, so the caller has to use the returned length.
    int n = 0;
    for (int i = 0; i < fields.count; ++i) {
        if (i)
            out[n++] = ' ';
        std::memcpy(out + n, fields.buf + fields.start[i], fields.len[i]);
        n += fields.len[i];
    }
    return n;
}

// ------------------------------------------------------------------ reader

namespace {

// The pieces of one line, as pointers into its text: they hold only as long as that text does. Max
// leaves room for the longest frame line read here: with a symbolic name and 64 data bytes, a line
// laid out as ascFields() does it has 82 fields.
struct Fields {
    enum { Max = 100 };
    const char *p[Max];
    int n[Max];
    int count = 0;
    bool is(int i, const char *s) const
    {
        const int l = int(std::strlen(s));
        return i < count && n[i] == l && std::memcmp(p[i], s, size_t(l)) == 0;
    }
    bool isNoCase(int i, const char *s) const
    {
        const int l = int(std::strlen(s));
        if (i >= count || n[i] != l)
            return false;
        for (int k = 0; k < l; ++k) {
            // Setting bit 0x20 turns upper-case letters into lower-case ones, which is enough for
            // the plain keywords compared here.
            if ((p[i][k] | 0x20) != (s[k] | 0x20))
                return false;
        }
        return true;
    }
};

// A number in the file's base ("base hex" or "base dec").
bool ascNumber(const Fields &f, int i, bool hex, quint32 *value)
{
    if (i >= f.count)
        return false;
    if (hex)
        return isHexBytes(f.p[i], f.n[i], value);
    // Parsed in 64 bits first, so that a value above 0xFFFFFFFF is refused instead of wrapping
    // into range.
    bool ok = false;
    const quint64 v = parseUDec(f.p[i], f.n[i], &ok);
    if (ok && v <= 0xFFFFFFFFull) {
        *value = quint32(v);
        return true;
    }
    return false;
}

// Identifier text: the number, "x" after it marking an extended ID.
bool ascId(const Fields &f, int i, bool hex, quint32 *id)
{
    // Field i must exist: the callers test f.count before they come here. In a hex file
    // "18FF50E5x" gives 0x98FF50E5, the number with bit 31 set for extended.
    int n = f.n[i];
    const bool ext = n > 0 && (f.p[i][n - 1] == 'x' || f.p[i][n - 1] == 'X');
    if (ext)
        --n;
    quint32 v = 0;
    bool ok;
    if (hex) {
        ok = n > 0 && isHexBytes(f.p[i], n, &v);
    } else {
        // The limit is tested on the 64-bit value, because the narrowed one could have wrapped
        // back into the valid range.
        const quint64 d = parseUDec(f.p[i], n, &ok);
        v = quint32(d);
        ok = ok && d <= 0x1FFFFFFFu;
    }
    if (!ok || v > 0x1FFFFFFFu)
        return false;
    *id = v | (ext ? 0x80000000u : 0);
    return true;
}

// `count` data bytes from field `first` on; false when fewer are there or
// one is no byte.
bool readData(const Fields &f, int first, int count, bool hex, quint8 *out)
{
    // All fields must be there before the first is read. When a later one proves bad, the bytes
    // before it are already in `out`, so the callers drop the whole message.
    if (first + count > f.count)
        return false;
    for (int i = 0; i < count; ++i) {
        quint32 v;
        if (!ascNumber(f, first + i, hex, &v) || v > 0xFF)
            return false;
        out[i] = quint8(v);
    }
    return true;
}

// The file's channel number of field i (1 = first); 0 when it is none.
int fileChannel(const Fields &f, int i)
{
    bool ok;
    const quint64 ch = parseUDec(f.p[i], f.n[i], &ok);
    return ok && ch >= 1 && ch <= 0xFFFF ? int(ch) : 0;
}

bool isFdLength(quint64 n)
{
    // The lengths a CAN FD DLC can express: codes 0 to 8 stand for themselves, codes 9 to 15 for
    // the seven larger values.
    return n <= 8 || n == 12 || n == 16 || n == 20 || n == 24 || n == 32 || n == 48 || n == 64;
}

// readCanAsc() merely counts a NotFrame line as skipped, but reports an Invalid one with its line
// number.
enum class Line { NotFrame, Invalid, Frame };

// What the reader noticed about a frame line that other tools read otherwise.
struct AscNotes {
    qint64 classicLong = 0;   // classic line with a DLC above 8
    qint64 fdWithoutEdl = 0;  // CANFD line whose flags say EDL 0: a classic frame
    qint64 fdEmpty = 0;       // CANFD data frame without data bytes
};

// Parses one collapsed line into `m` and its file channel; NotFrame for
// lines of other kinds (header, events, statistics), Invalid for a frame
// line that cannot be a valid frame.
Line parseFrame(const Fields &f, bool hex, CANFD_MSG &m, int &channel, AscNotes &notes)
{
    // The code below ORs bits into ID and Flags and fills just the data bytes the line has, so
    // everything must start at zero.
    std::memset(&m, 0, sizeof m);
    channel = 0;
    // Error frames: "<t> <ch> ErrorFrame" and "<t> CANFD <ch> <dir> ErrorFrame".
    if (f.count >= 3 && f.isNoCase(2, "ErrorFrame") && isDecBytes(f.p[1], f.n[1])) {
        channel = fileChannel(f, 1);
        if (!channel)
            return Line::Invalid;
        m.ID = kCanErrorId;
        return Line::Frame;
    }
    if (f.count >= 4 && f.is(1, "CANFD") && (f.isNoCase(3, "ErrorFrame") || f.isNoCase(4, "ErrorFrame"))) {
        channel = fileChannel(f, 2);
        if (!channel)
            return Line::Invalid;
        m.ID = kCanErrorId;
        m.Flags = quint8(f.is(3, "Tx") ? 0x80 : 0);
        return Line::Frame;
    }
    // Tested after the error frames, which can have as few as three fields. From here on fields 0
    // to 4 exist and need no further check.
    if (f.count < 5)
        return Line::NotFrame;
    if (f.is(1, "CANFD")) {
        if (!isDecBytes(f.p[2], f.n[2]))
            return Line::NotFrame;
        channel = fileChannel(f, 2);
        if (!channel)
            return Line::Invalid;
        m.Flags = 0x04;
        if (f.is(3, "Tx") || f.is(3, "Rx")) {
            // "<t> CANFD <ch> <dir> <id> [<name>] <brs> <esi> <dlc> <len> <data> <duration> <length>
            //  <flags> ...": the direction first; a symbolic name may follow the ID.
            if (f.is(3, "Tx"))
                m.Flags |= 0x80;
            if (f.count < 9 || !ascId(f, 4, hex, &m.ID))
                return Line::Invalid;
            // A field after the ID that is not decimal is taken as the symbolic name; s is then 1
            // and moves every later field along by one.
            const int s = isDecBytes(f.p[5], f.n[5]) ? 0 : 1;
            if (f.count < 9 + s)
                return Line::Invalid;
            const int brs = 5 + s;
            quint32 code = 0;
            bool ok = false;
            // The byte count is decimal whatever the file's base, while the DLC before it follows
            // the base: "F 64" in a hex file is code 15 with 64 bytes.
            const quint64 count = parseUDec(f.p[8 + s], f.n[8 + s], &ok);
            if (!ascNumber(f, 7 + s, hex, &code) || code > 15 || !ok || count > 64)
                return Line::Invalid;
            const int dataAt = 9 + s;
            // The flags field after the data, duration and length: EDL (0x1000), remote (0x10).
            const int flagsAt = dataAt + int(count) + 2;
            quint32 flags = 0x1000;
            const bool haveFlags = flagsAt < f.count && isHexBytes(f.p[flagsAt], f.n[flagsAt], &flags);
            // A missing or unreadable flags field counts as EDL set, so the line stays CAN FD.
            if (!haveFlags)
                flags = 0x1000;
            // The remote bit decides when there is a flags field. Without one, a DLC above 0 with
            // no data bytes is taken as the sign of a remote frame; with one whose remote bit is
            // clear, the same line is an empty data frame.
            const bool remote = (flags & 0x10) || (count == 0 && code > 0 && !haveFlags);
            if (f.is(brs, "1"))
                m.Flags |= 0x01;
            if (f.is(brs + 1, "1"))
                m.Flags |= 0x02;
            if (remote) {
                m.ID |= 0x40000000u;
                // DLC in the record holds a length in bytes, not the code: code 9 is stored as 12.
                m.DLC = quint8(getDataLenFromDLC(qint8(code)));
                if (!(flags & 0x1000))
                    m.Flags = quint8(m.Flags & 0x80); // a classic remote frame
                return Line::Frame;
            }
            // More than 8 bytes make a CAN FD frame whatever the flags say;
            // up to 8 with EDL clear are a classic frame on a CAN FD channel.
            if (count > 8 || !isFdLength(count))
                m.Flags |= 0x04;
            if (!isFdLength(count))
                return Line::Invalid;
            if (count <= 8 && !(flags & 0x1000)) {
                // Keeps just the direction and drops the CAN FD, BRS and ESI bits, which a classic
                // frame does not have.
                m.Flags = quint8(m.Flags & 0x80);
                ++notes.fdWithoutEdl;
            } else if (count == 0) {
                ++notes.fdEmpty;
            }
            m.DLC = quint8(count);
            return readData(f, dataAt, int(count), hex, m.Data) ? Line::Frame : Line::Invalid;
        }
        // ID first (this program's older layout), with "d" or "r".
        if (f.count < 10 || !ascId(f, 3, hex, &m.ID))
            return Line::Invalid;
        if (f.is(4, "Tx"))
            m.Flags |= 0x80;
        if (f.is(5, "1"))
            m.Flags |= 0x01;
        if (f.is(6, "1"))
            m.Flags |= 0x02;
        if (f.is(7, "r"))
            m.ID |= 0x40000000u;
        // In this layout the length comes from the DLC code in field 8, read as decimal in either
        // base. Field 9 is not looked at, and the data start at field 10. The cap at 127 makes the
        // code fit into qint8.
        const qint64 code = qint64(parseUDec(f.p[8], f.n[8]));
        const int count = qBound(0, getDataLenFromDLC(qint8(qMin<qint64>(code, 127))), 64);
        m.DLC = quint8(count);
        if (m.ID & 0x40000000u)
            return Line::Frame;
        return readData(f, 10, count, hex, m.Data) ? Line::Frame : Line::Invalid;
    }
    // Classic: "<t> <ch> <id> <dir> d <dlc> <data>" or "... r [dlc]".
    if (!(f.isNoCase(3, "Tx") || f.isNoCase(3, "Rx")) || !isDecBytes(f.p[1], f.n[1]))
        return Line::NotFrame; // statistics and other event lines
    channel = fileChannel(f, 1);
    if (!channel || !ascId(f, 2, hex, &m.ID))
        return Line::Invalid;
    if (f.isNoCase(3, "Tx"))
        m.Flags |= 0x80;
    if (f.isNoCase(4, "r")) {
        m.ID |= 0x40000000u;
        // The length after "r" is optional: when field 5 is absent or no number, the frame is kept
        // with length 0.
        quint32 dlc = 0;
        if (f.count > 5 && isDecBytes(f.p[5], f.n[5]) && ascNumber(f, 5, hex, &dlc))
            m.DLC = quint8(qMin<quint32>(dlc, 8));
        return Line::Frame;
    }
    if (!f.isNoCase(4, "d"))
        return Line::Invalid;
    quint32 dlc = 0;
    if (f.count < 6 || !ascNumber(f, 5, hex, &dlc) || dlc > 15)
        return Line::Invalid;
    // A classic frame may state a DLC of 9 to 15 but carries 8 bytes all the same; such a line is
    // read with 8 and counted for the closing note.
    if (dlc > 8)
        ++notes.classicLong;
    const int count = int(qMin<quint32>(dlc, 8));
    m.DLC = quint8(count);
    return readData(f, 6, count, hex, m.Data) ? Line::Frame : Line::Invalid;
}

} // namespace

TraceReadReport readCanAsc(const CanTraceSource &src, RecordSink<CANFD_MSG> &out)
{
    TraceReadReport report;
    report.format = QStringLiteral("ASC");
    TraceLineReader lines(src.in);
    TraceEmitter<CANFD_MSG> emitter(out, src.keepTimeStamp);
    // Decided by name before any line is read. contains() also accepts a name such as
    // "trace.asc.gz".
    if (!src.fileName.toLower().contains(QLatin1String(".asc"))) {
        report.fail(TraceReadReport::WrongFormat, QStringLiteral("the file name does not end in .asc"));
        emitter.finish();
        return report;
    }
    Fields f;
    AscNotes notes;
    bool hex = true; // "base hex" unless the header says "base dec"
    quint64 prevT = 0;
    const char *p;
    int n;
    bool overlong;
    QByteArray decoded;
    while (lines.next(p, n, &overlong)) {
        if (!src.progress.tick(lines.position(), report))
            break;
        if (overlong) {
            ++report.skipped;
            continue;
        }
        if (report.skipCutLine(lines.lastLineEnded(), lines.lineNumber(), p, n))
            continue;
        if (hasHighBytes(p, n)) {
            // Non-ASCII (a symbolic name in GBK, say): decode first.
            decoded = decodeFileText(p, n).toUtf8();
            // The fields will point into `decoded`, which is declared outside the loop so that it
            // outlives this pass.
            p = decoded.constData();
            n = decoded.size();
        }
        f.count = splitBlank(p, n, f.p, f.n, Fields::Max);
        if (f.count >= 2 && f.isNoCase(0, "date")) {
            // The file's date, the start its times count from unless the
            // trigger block names another.
            if (!report.start.isValid())
                report.start = AscTraceWriter::startOf(QString::fromUtf8(f.p[1], int(p + n - f.p[1])));
            ++report.skipped;
            continue;
        }
        if (f.count >= 3 && f.isNoCase(0, "begin") && f.isNoCase(1, "triggerblock")) {
            // Takes everything from field 2 to the end of the line, because a date spans several
            // blank-separated fields. One that cannot be read leaves the start from the "date"
            // line in place.
            const QDateTime start = AscTraceWriter::startOf(QString::fromUtf8(f.p[2], int(p + n - f.p[2])));
            if (start.isValid())
                report.start = start;
            ++report.skipped;
            continue;
        }
        if (f.count >= 2 && f.isNoCase(0, "base")) {
            // Holds for the lines that follow; any word other than "dec" means hex.
            hex = !f.isNoCase(1, "dec");
            ++report.skipped;
            continue;
        }
        if (f.count < 3 || !isDecBytes(f.p[0], f.n[0])) {
            ++report.skipped;
            continue;
        }
        CANFD_MSG m;
        int channel;
        const Line kind = parseFrame(f, hex, m, channel, notes);
        if (kind != Line::Frame) {
            if (kind == Line::Invalid)
                report.skipLine(lines.lineNumber());
            else
                ++report.skipped;
            continue;
        }
        // A negative result leaves the frame out. Otherwise the view channel goes into bits 5 and
        // 6 of Flags, where ascFields() looks for it: channel 2 is stored as 0x40.
        const int view = report.mapChannel(channel);
        if (view < 0)
            continue;
        m.Flags |= quint8(view << 5);
        const quint64 t = parseSecondsUs(f.p[0], f.n[0]);
        // Subtracted as doubles, so a time stamp that runs backwards gives a negative gap and not
        // a huge unsigned one. From 1.000000 to 1.250000 s the gap is 250 ms. prevT starts at 0,
        // so the first frame's gap is its own time stamp, and lines left out above do not move it.
        const double gapMs = (double(t) - double(prevT)) / 1000.0;
        prevT = t;
        if (src.keepTimeStamp) {
            setRecordTime(m, t);
            emitter.push(m);
        } else {
            emitter.push(m, gapMs);
        }
        if (emitter.failed())
            break;
    }
    // The loop also ends when the source cannot be read further, so a read error has to be told
    // from the normal end here.
    if (lines.readError())
        report.fail(TraceReadReport::Corrupt, QStringLiteral("read error"));
    // The remarks are given once with their totals after the loop, not for each line.
    if (notes.classicLong)
        report.note(traceNoteClassicLong(notes.classicLong));
    if (notes.fdWithoutEdl)
        report.note(QCoreApplication::translate("TraceReadNotes",
                                                "%1 行 CANFD 报文的标志中 EDL 为 0，按经典 CAN 报文读取"
                                                "（python-can 将其标为 CAN FD）")
                        .arg(notes.fdWithoutEdl));
    if (notes.fdEmpty)
        report.note(QCoreApplication::translate("TraceReadNotes",
                                                "%1 帧没有数据字节的 CAN FD 报文按长度为 0 的数据帧读取"
                                                "（python-can 将其读作远程帧）")
                        .arg(notes.fdEmpty));
    return finishReading(emitter, report, "no ASC frame line found");
}
