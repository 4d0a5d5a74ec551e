// The ASC line writer and the ASC trace reader for CAN records.
#include "canasc.h"

#include "cantracereaders.h"
#include "tracelinereader.h"
#include "traceparse.h"

#include <QDebug>
#include <QIODevice>

#include <cstring>

namespace {

const char kHex[] = "0123456789ABCDEF";
const char kHexLower[] = "0123456789abcdef";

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
    return (quint64(high) << 32) | low;
}

void classicFields(FieldWriter &w, quint64 time, int channel, quint32 id, bool ext, bool tx, bool remote,
                   const quint8 *data, int len)
{
    w.time(time);
    w.number(unsigned(channel + 1));
    w.id(id, ext);
    w.text(tx ? "Tx" : "Rx");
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
    const bool ext = msg.ID & 0x80000000u;
    const bool remote = msg.ID & 0x40000000u;
    const bool tx = msg.Flags & 0x80;
    const int len = qMin<int>(msg.DLC, 64);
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
    w.hex(unsigned(getDLCFromDataLen(len)));
    w.number(unsigned(remote ? 0 : len));
    w.data(msg.Data, remote ? 0 : len);
    unsigned flags = 0x1000;
    if (msg.Flags & 0x01)
        flags |= 0x2000;
    if (msg.Flags & 0x02)
        flags |= 0x4000;
    if (remote)
        flags |= 0x10;
    w.text("0"); // message duration
    w.text("0"); // message length
    w.hex(flags);
    for (int i = 0; i < 5; ++i)
        w.text("0"); // CRC and bit timings
}

int ascJoin(const AscFields &fields, char *out)
{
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
            if ((p[i][k] | 0x20) != (s[k] | 0x20))
                return false;
        }
        return true;
    }
    bool hasX(int i) const
    {
        return std::memchr(p[i], 'x', size_t(n[i])) || std::memchr(p[i], 'X', size_t(n[i]));
    }
};

// Identifier text with an "x" marking an extended ID anywhere in it.
quint32 ascId(const Fields &f, int i)
{
    char tmp[64];
    int k = 0;
    for (int j = 0; j < f.n[i] && k < int(sizeof tmp); ++j) {
        if (f.p[i][j] != 'x' && f.p[i][j] != 'X')
            tmp[k++] = f.p[i][j];
    }
    quint32 id = parseHex32(tmp, k) & 0x1FFFFFFFu;
    if (f.hasX(i))
        id |= 0x80000000u;
    return id;
}

int readData(const Fields &f, int first, int count, quint8 *out)
{
    int i = 0;
    for (; i < count && first + i < f.count; ++i) {
        quint32 v;
        if (!isHexBytes(f.p[first + i], f.n[first + i], &v))
            break;
        out[i] = quint8(v);
    }
    return i;
}

// Channel number 1..4 as an index; -1 otherwise.
int channelIndex(const Fields &f, int i)
{
    bool ok;
    const quint64 ch = parseUDec(f.p[i], f.n[i], &ok);
    return ok && ch >= 1 && ch <= 4 ? int(ch) - 1 : -1;
}

// Parses one collapsed line into `m`; false when it is no frame line.
bool parseFrame(const Fields &f, CANFD_MSG &m)
{
    std::memset(&m, 0, sizeof m);
    // Error frames: "<t> <ch> ErrorFrame" and "<t> CANFD <ch> <dir> ErrorFrame".
    if (f.count >= 3 && f.isNoCase(2, "ErrorFrame") && isDecBytes(f.p[1], f.n[1])) {
        const int ch = channelIndex(f, 1);
        if (ch < 0)
            return false;
        m.ID = kCanErrorId;
        m.Flags = quint8(ch << 5);
        return true;
    }
    if (f.count >= 4 && f.is(1, "CANFD") && (f.isNoCase(3, "ErrorFrame") || f.isNoCase(4, "ErrorFrame"))) {
        const int ch = channelIndex(f, 2);
        if (ch < 0)
            return false;
        m.ID = kCanErrorId;
        m.Flags = quint8((ch << 5) | (f.is(3, "Tx") ? 0x80 : 0));
        return true;
    }
    if (f.count < 5)
        return false;
    if (f.is(1, "CANFD")) {
        if (!isDecBytes(f.p[2], f.n[2]))
            return false;
        const int ch = channelIndex(f, 2);
        if (ch < 0)
            return false;
        m.Flags = quint8((ch << 5) | 0x04);
        int brs, count, dataAt;
        bool remoteDlc = false; // a remote frame's DLC came from its code
        if (f.is(3, "Tx") || f.is(3, "Rx")) {
            // Direction first; a symbolic message name may follow the ID.
            if (f.count < 9)
                return false;
            if (f.is(3, "Tx"))
                m.Flags |= 0x80;
            m.ID = ascId(f, 4);
            const int s = (f.is(5, "0") || f.is(5, "1")) ? 0 : 1;
            if (f.count < 9 + s)
                return false;
            brs = 5 + s;
            quint32 code = 0;
            isHexBytes(f.p[7 + s], f.n[7 + s], &code);
            bool ok;
            count = int(qMin<quint64>(parseUDec(f.p[8 + s], f.n[8 + s], &ok), 64));
            dataAt = 9 + s;
            // The flags field after duration and length: EDL, remote.
            const int flagsAt = dataAt + count + 2;
            quint32 flags = 0x1000;
            if (flagsAt < f.count && !isHexBytes(f.p[flagsAt], f.n[flagsAt], &flags))
                flags = 0x1000;
            const bool remote = (flags & 0x10) || (count == 0 && code > 0);
            if (!(flags & 0x1000))
                m.Flags &= quint8(~0x04);
            if (remote) {
                m.ID |= 0x40000000u;
                m.DLC = quint8(getDataLenFromDLC(qint8(qMin<quint32>(code, 15))));
                remoteDlc = true;
            }
        } else {
            // ID first (this program's older layout), with "d" or "r".
            if (f.count < 10)
                return false;
            m.ID = ascId(f, 3);
            if (f.is(4, "Tx"))
                m.Flags |= 0x80;
            brs = 5;
            if (f.is(7, "r"))
                m.ID |= 0x40000000u;
            const qint64 code = qint64(parseUDec(f.p[8], f.n[8]));
            count = qBound(0, getDataLenFromDLC(qint8(qMin<qint64>(code, 127))), 64);
            dataAt = 10;
        }
        if (f.is(brs, "1"))
            m.Flags |= 0x01;
        if (f.is(brs + 1, "1"))
            m.Flags |= 0x02;
        if (!remoteDlc) {
            m.DLC = quint8(count);
            readData(f, dataAt, count, m.Data);
        }
        return true;
    }
    // Classic: "<t> <ch> <id> <dir> d <dlc> <data>" or "... r [dlc]".
    if (!(f.isNoCase(3, "Tx") || f.isNoCase(3, "Rx")))
        return false; // statistics and other event lines
    if (isDecBytes(f.p[1], f.n[1])) {
        const int ch = channelIndex(f, 1);
        if (ch < 0)
            return false;
        m.Flags = quint8(ch << 5);
    }
    m.ID = ascId(f, 2);
    if (f.isNoCase(3, "Tx"))
        m.Flags |= 0x80;
    if (f.is(4, "r")) {
        m.ID |= 0x40000000u;
        quint32 dlc = 0;
        if (f.count > 5 && isHexBytes(f.p[5], f.n[5], &dlc))
            m.DLC = quint8(qMin<quint32>(dlc, 8));
        return true;
    }
    if (f.count < 6)
        return false;
    const qint64 dlc = parseAutoBase(f.p[5], f.n[5]);
    const int count = int(qBound<qint64>(0, dlc, 8));
    m.DLC = quint8(count);
    readData(f, 6, count, m.Data);
    return true;
}

} // namespace

TraceReadReport readCanAsc(const CanTraceSource &src, RecordSink<CANFD_MSG> &out)
{
    TraceReadReport report;
    report.format = QStringLiteral("ASC");
    TraceLineReader lines(src.in);
    TraceEmitter<CANFD_MSG> emitter(out, src.keepTimeStamp);
    const char *p;
    int n;
    if (lines.next(p, n)) {
        QString title = decodeFileText(p, n);
        title.remove(QLatin1Char('\r'));
        title.remove(QLatin1Char(','));
        qDebug() << title;
    }
    if (!src.fileName.toLower().contains(QLatin1String(".asc"))) {
        report.fail(TraceReadReport::WrongFormat, QStringLiteral("the file name does not end in .asc"));
        emitter.finish();
        return report;
    }
    Fields f;
    quint64 prevT = 0;
    bool overlong;
    QByteArray decoded;
    while (lines.next(p, n, &overlong)) {
        if (!src.progress.tick(lines.position(), report))
            break;
        if (overlong) {
            ++report.skipped;
            continue;
        }
        if (hasHighBytes(p, n)) {
            // Non-ASCII (a symbolic name in GBK, say): decode first.
            decoded = decodeFileText(p, n).toUtf8();
            p = decoded.constData();
            n = decoded.size();
        }
        f.count = splitBlank(p, n, f.p, f.n, Fields::Max);
        if (f.count < 3 || !isDecBytes(f.p[0], f.n[0])) {
            ++report.skipped;
            continue;
        }
        CANFD_MSG m;
        if (!parseFrame(f, m)) {
            ++report.skipped;
            continue;
        }
        const quint64 t = parseSecondsUs(f.p[0], f.n[0]);
        const bool first = emitter.count() == 0;
        const double gapMs = (double(t) - double(prevT)) / 1000.0;
        if (!first && gapMs > 1000.0 && !(m.Flags & 0x04))
            qDebug() << "lastTime = " << double(prevT) / 1e6 << QByteArray(p, n);
        prevT = t;
        if (src.keepTimeStamp) {
            setRecordTime(m, t);
            emitter.push(m);
        } else {
            emitter.push(m, gapMs);
        }
    }
    return finishReading(emitter, report, "no ASC frame line found");
}
