#include "lintracereaders.h"

#include "blftrace.h"
#include "linfileconverter.h"
#include "linrecord.h"
#include "lintracewriters.h"
#include "rawrecordfile.h"
#include "tracelinereader.h"
#include "traceparse.h"
#include "tracereaderutil.h"

#include <QCoreApplication>
#include <QHash>
#include <QIODevice>

#include <cmath>
#include <cstring>

void setRecordTime(LIN_EX_MSG &m, quint64 ms)
{
    m.Timestamp = quint32(ms);
    m.TimestampHigh = quint8(ms >> 32);
}

void setRecordDelayMs(LIN_EX_MSG &m, double ms)
{
    // To the nearest ms, the rule of every reader of file times
    // (fileTimeUnits): a gap of 20 ms held as a double may be 19.999...
    const double t = std::round(ms);
    m.Timestamp = t > 0 ? (t < 4294967295.0 ? quint32(t) : 0xFFFFFFFFu) : 0;
    m.TimestampHigh = 0;
}

namespace {

const int kMaxFields = 64;
// Fields split at first: enough for every field of a LTRC line and for the
// head of an ASC frame line (up to its length).
const int kFirstFields = 16;

// One blank-separated line: its fields as pointers into the line. At first
// only the first kFirstFields (or fewer) are split (`more` tells that
// others follow); splitTo() splits further, up to kMaxFields.
struct Fields {
    const char *line = nullptr;
    int length = 0;
    const char *p[kMaxFields];
    int n[kMaxFields];
    int count = 0;
    bool more = false;
    void split(const char *l, int len, int first = kFirstFields)
    {
        line = l;
        length = len;
        count = splitBlank(line, length, p, n, first, &more);
    }
    // Splits until `want` fields (at most kMaxFields) or the end of the line.
    void splitTo(int want)
    {
        want = qMin(want, kMaxFields);
        if (!more || count >= want)
            return;
        const int pos = count ? int(p[count - 1] - line) + n[count - 1] : 0;
        count += splitBlank(line + pos, length - pos, p + count, n + count, want - count, &more);
    }
    bool is(int i, const char *text) const
    {
        const int len = int(std::strlen(text));
        return i < count && n[i] == len && std::memcmp(p[i], text, size_t(len)) == 0;
    }
    // The first field from `from` on that is `text`; -1 for none.
    int find(int from, const char *text) const
    {
        for (int i = from; i < count; ++i) {
            if (is(i, text))
                return i;
        }
        return -1;
    }
};

// A hexadecimal identifier field ("3c", "0x3c"): its six bits; false when
// the field is no hexadecimal number.
bool hexId(const char *p, int n, quint8 &id)
{
    quint32 v = 0;
    if (!isHexBytes(p, n, &v))
        return false;
    id = quint8(v & 0x3F);
    return true;
}

int dataLength(const char *p, int n)
{
    const qint64 v = parseAutoBase(p, n);
    return v < 0 ? 0 : (v >= 8 ? 8 : int(v));
}

// Reads the lines of a text trace, handing each with its first `first`
// fields split to `take`.
template <class Take>
void readLines(const LinTraceSource &src, TraceReadReport &report, int first, Take take)
{
    TraceLineReader lines(src.in);
    Fields f;
    forEachTraceLine(lines, src, report, [&](const char *line, int len, bool &) {
        f.split(line, len, first);
        return take(line, len, f);
    });
}

// True when the line holds "enhanced" (found by its rarer third letter).
bool containsEnhanced(const char *line, int len)
{
    const char *end = line + len;
    for (const char *h = line + 2; h < end;) {
        h = static_cast<const char *>(std::memchr(h, 'h', size_t(end - h)));
        if (!h)
            return false;
        if (end - h >= 6 && std::memcmp(h - 2, "enhanced", 8) == 0)
            return true;
        ++h;
    }
    return false;
}

} // namespace

// ---------------------------------------------------------------------- raw

TraceReadReport readLinRaw(const LinTraceSource &src, RecordSink<LIN_EX_MSG> &out)
{
    TraceReadReport report;
    report.format = QStringLiteral("LIN raw data");
    TraceEmitter<LIN_EX_MSG> emitter(out, src.keepTimeStamp);
    if (!LINFileConverter::isRawLINHeader(RawRecordFile::headerLine(src.in)) || !src.in.seek(RawRecordFile::HeaderSize)) {
        report.fail(TraceReadReport::WrongFormat, QStringLiteral("no LIN raw data header"));
        return finishReading(emitter, report);
    }
    if (src.in.size() < RawRecordFile::HeaderSize) {
        report.fail(TraceReadReport::Truncated, QStringLiteral("the file ends inside its header"));
        return finishReading(emitter, report);
    }
    const int recSize = int(sizeof(LIN_EX_MSG));
    QByteArray block;
    bool havePrev = false;
    qint32 prev = 0;
    qint64 pos = RawRecordFile::HeaderSize;
    for (;;) {
        block = src.in.read(recSize * 4096);
        if (block.isEmpty())
            break;
        const int n = block.size() / recSize;
        for (int i = 0; i < n; ++i) {
            LIN_EX_MSG m;
            std::memcpy(&m, block.constData() + i * recSize, sizeof m);
            // The record as the receive thread stored it: its frame type
            // too (an undirected frame keeps its type beside the kind in
            // ChannelKind, as in the live view), so that a file opened and
            // saved again holds the same bytes.
            const qint32 t = qint32(m.Timestamp);
            if (src.keepTimeStamp)
                emitter.push(m);
            else
                emitter.push(m, havePrev ? double(qint64(t) - qint64(prev)) : 0.0);
            havePrev = true;
            prev = t;
        }
        pos += block.size();
        if (block.size() % recSize) {
            report.fail(TraceReadReport::Truncated, QStringLiteral("the last record is cut short"));
            break;
        }
        if (!src.progress.tick(pos, report) || emitter.failed())
            break;
    }
    return finishReading(emitter, report);
}

// ---------------------------------------------------------------------- ASC

TraceReadReport readLinAsc(const LinTraceSource &src, RecordSink<LIN_EX_MSG> &out)
{
    TraceReadReport report;
    report.format = QStringLiteral("ASC");
    TraceEmitter<LIN_EX_MSG> emitter(out, src.keepTimeStamp);
    bool havePrev = false;
    quint64 prevUs = 0;
    // The role each channel's comment line named (none: slave, as other
    // tools' files read: Tx a slave write, Rx a slave read).
    LinTraceRole role[16] = {};
    readLines(src, report, 5, [&](const char *line, int len, Fields &f) {
        if (f.count >= 2 && f.is(0, "//")) {
            int fileChannel = 0;
            const LinTraceRole named = linRoleOf(f.p[1], int(line + len - f.p[1]), &fileChannel);
            if (named == LinTraceRole::Unnamed || fileChannel < 1 || fileChannel > 16)
                return false;
            role[fileChannel - 1] = named;
            return true;
        }
        // The start the file's times count from: the trigger block's, or
        // the file's date.
        if (f.count >= 2 && !report.start.isValid() && f.is(0, "date"))
            report.start = AscTraceWriter::startOf(QString::fromUtf8(f.p[1], int(line + len - f.p[1])));
        if (f.count >= 3 && f.is(0, "Begin") && (f.is(1, "TriggerBlock") || f.is(1, "Triggerblock"))) {
            const QDateTime start = AscTraceWriter::startOf(QString::fromUtf8(f.p[2], int(line + len - f.p[2])));
            if (start.isValid())
                report.start = start;
        }
        if (f.count < 5 || !isDecBytes(f.p[0], f.n[0]) || !std::memchr(f.p[1], 'L', size_t(f.n[1])))
            return false;
        LIN_EX_MSG m;
        std::memset(&m, 0, sizeof m);
        // "Li" is channel 1; "L<n>" channel n (counted from 1 as the writer does).
        int channel = 0;
        if (f.n[1] > 1 && f.p[1][1] != 'i') {
            const quint64 n = parseUDec(f.p[1] + 1, f.n[1] - 1);
            channel = n >= 1 && n <= 16 ? int(n - 1) : 0;
        }
        if (f.is(2, "WakeupFrame")) {
            m.MsgType = 5;
            m.PID = 0xFF;
            m.ChannelKind = quint8(channel | 0x50);
        } else {
            quint8 id;
            if (!hexId(f.p[2], f.n[2], id))
                return false;
            m.PID = LinRecord::pidOf(id);
            const bool tx = f.is(3, "Tx");
            const bool master = role[channel] == LinTraceRole::Master;
            m.MsgType = quint8(master ? (tx ? 1 : 2) : (tx ? 3 : 4));
            m.ChannelKind = quint8(channel | m.MsgType << 4);
            if (tx || f.is(3, "Rx")) {
                const int dlc = dataLength(f.p[4], f.n[4]);
                // The data and, in the writer's layout, "checksum = <value>".
                f.splitTo(5 + dlc + 3);
                m.DataLen = quint8(dlc);
                for (int i = 0; i < dlc && 5 + i < f.count; ++i)
                    m.Data[i] = quint8(parseHex32(f.p[5 + i], f.n[5 + i]));
                const quint8 classic = LinRecord::checksum(0, m.Data, dlc, false);
                int at = f.find(5, "checksum");
                if (at < 0 || at + 2 >= f.count) {
                    f.splitTo(kMaxFields);
                    at = f.find(5, "checksum");
                }
                if (containsEnhanced(line, len)) {
                    m.CheckType = 1;
                    m.Check = LinRecord::checksum(m.PID, m.Data, dlc, true);
                } else if (at >= 0 && at + 2 < f.count) {
                    m.Check = quint8(parseHex32(f.p[at + 2], f.n[at + 2]));
                    m.CheckType = m.Check == classic ? 0 : 1;
                } else {
                    m.Check = classic;
                }
            }
        }
        bool ok = false;
        const quint64 us = parseSecondsUs(f.p[0], f.n[0], &ok);
        // The delay between the times rounded to the ms the records keep:
        // the delays add up to the times.
        emitter.pushTimed(m, fileTimeUnits(us, 1000u),
                          havePrev ? double(fileTimeUnits(us, 1000u)) - double(fileTimeUnits(prevUs, 1000u)) : 0.0);
        havePrev = true;
        prevUs = us;
        return !emitter.failed();
    });
    return finishReading(emitter, report, "no LIN frame lines");
}

// --------------------------------------------------------------------- LTRC

TraceReadReport readLinLtrc(const LinTraceSource &src, RecordSink<LIN_EX_MSG> &out)
{
    TraceReadReport report;
    report.format = QStringLiteral("LTRC");
    TraceEmitter<LIN_EX_MSG> emitter(out, src.keepTimeStamp);
    bool havePrev = false;
    qint64 prevUs = 0;
    readLines(src, report, kFirstFields, [&](const char *line, int len, const Fields &f) {
        if (len > 0 && line[0] == ';')
            return true; // comment
        if (f.count < 7 || !std::memchr(f.p[0], ')', size_t(f.n[0])))
            return false;
        LIN_EX_MSG m;
        std::memset(&m, 0, sizeof m);
        if (f.is(3, "WakeupFrame")) {
            m.MsgType = 5;
            m.PID = 0xFF;
            m.ChannelKind = 0x50;
        } else {
            quint8 id;
            if (!hexId(f.p[3], f.n[3], id))
                return false;
            m.PID = LinRecord::pidOf(id);
            const bool pub = f.is(2, "Pub");
            m.MsgType = pub ? 3 : 4;
            m.ChannelKind = pub ? 0x30 : 0x40;
            const int dlc = dataLength(f.p[4], f.n[4]);
            m.DataLen = quint8(dlc);
            for (int i = 0; i < dlc && 5 + i < f.count; ++i)
                m.Data[i] = quint8(parseHex32(f.p[5 + i], f.n[5 + i]));
            if (5 + dlc < f.count)
                m.Check = quint8(parseHex32(f.p[5 + dlc], f.n[5 + dlc]));
            if (f.is(6 + dlc, "EH"))
                m.CheckType = 1;
            else if (m.Check == LinRecord::checksum(0, m.Data, dlc, false)
                     || m.Check == LinRecord::checksum(m.PID, m.Data, dlc, true))
                m.CheckType = 0;
            else
                m.CheckType = 4;
        }
        // Times in µs as 64-bit values: long recordings pass 2^31 µs.
        bool ok = false;
        const quint64 us = parseUDec(f.p[1], f.n[1], &ok);
        const qint64 t = ok && us < (1ull << 62) ? qint64(us) : 0;
        const quint64 ms = fileTimeUnits(quint64(t), 1000u);
        emitter.pushTimed(m, ms, havePrev ? double(ms) - double(fileTimeUnits(quint64(prevUs), 1000u)) : 0.0);
        havePrev = true;
        prevUs = t;
        return !emitter.failed();
    });
    return finishReading(emitter, report, "no LTRC frame lines");
}

// ---------------------------------------------------------------------- BLF

namespace {
union LinBlfBuffer {
    BLObjectHeaderBase base;
    BLObjectHeader header;
    BLLinMessage lin;
    BLLinMessage2 lin2;
    LinBlfAppText text;
};

size_t linBlfReadSize(quint32 type)
{
    switch (type) {
    case BL_OBJ_TYPE_LIN_MESSAGE:
    case BL_OBJ_TYPE_LIN_WAKEUP: return sizeof(BLLinMessage);
    case BL_OBJ_TYPE_APP_TEXT: return sizeof(LinBlfAppText);
    case BL_OBJ_TYPE_LIN_MESSAGE2:
    case kBlfLinCrcError2:
    case BL_OBJ_TYPE_LIN_SND_ERROR2:
    case BL_OBJ_TYPE_LIN_RCV_ERROR2:
    case BL_OBJ_TYPE_LIN_WAKEUP2: return sizeof(BLLinMessage2);
    default: return 0;
    }
}

// The frame type of a LIN message object's direction byte on a channel of
// the given role: transmit a write, a transmit request a master read,
// receive a read (a master's when the channel is named master).
quint8 blfLinType(quint8 dir, LinTraceRole role)
{
    if (dir == 2)
        return 2;
    if (role == LinTraceRole::Slave)
        return dir == 1 ? 3 : 4;
    if (role == LinTraceRole::Master)
        return dir == 1 ? 1 : 2;
    return dir == 1 ? 1 : 4;
}

} // namespace

// The direction of LIN message objects is their direction byte: 1 sent (a
// master write), 2 a sent header whose response came from a slave (a master
// read), 0 received without a header of ours (a slave read); the wake-up
// objects name their channel too. File channels map onto the view's
// as TraceReadReport::mapChannel says; object times are kept.
TraceReadReport readLinBlf(const LinTraceSource &src, RecordSink<LIN_EX_MSG> &out)
{
    TraceReadReport report;
    report.viewChannels = 16;
    BlfSource source(src.in, src.fileName);
    const BLHANDLE h = source.open(report);
    TraceEmitter<LIN_EX_MSG> emitter(out, src.keepTimeStamp);
    if (h == BL_INVALID_HANDLE)
        return finishReading(emitter, report);
    bool havePrev = false;
    quint64 prevMs = 0;
    // The roles application texts named, by file channel.
    QHash<int, LinTraceRole> roles;
    const auto roleOf = [&roles](int channel) { return roles.value(channel, LinTraceRole::Unnamed); };
    blfReadObjects<LinBlfBuffer>(h, src.progress, report, linBlfReadSize, [&](const LinBlfBuffer &buf) {
        LIN_EX_MSG m;
        std::memset(&m, 0, sizeof m);
        int channel;
        switch (buf.base.ObjectType) {
        case BL_OBJ_TYPE_APP_TEXT: {
            const LinBlfAppText &t = buf.text;
            int fileChannel = 0;
            const int n = int(qMin<quint32>(t.TextLength, sizeof t.Text));
            const LinTraceRole named = linRoleOf(t.Text, n, &fileChannel);
            if (named == LinTraceRole::Unnamed)
                ++report.skipped; // a text of another kind
            else
                roles.insert(fileChannel, named);
            return true;
        }
        case BL_OBJ_TYPE_LIN_MESSAGE: {
            const BLLinMessage &o = buf.lin;
            channel = o.Channel;
            m.MsgType = blfLinType(o.Dir, roleOf(channel));
            m.CheckType = 1;
            m.DataLen = quint8(qMin<int>(o.Dlc, 8));
            m.PID = o.Id;
            std::memcpy(m.Data, o.Data, m.DataLen);
            break;
        }
        case BL_OBJ_TYPE_LIN_WAKEUP:
            channel = buf.lin.Channel;
            m.MsgType = 5;
            m.CheckType = 1;
            m.PID = 0xFF;
            break;
        case BL_OBJ_TYPE_LIN_WAKEUP2:
            // Bus-event header (start of frame, event baud rate, ...), then
            // the channel at the same place as in LIN message 2.
            channel = buf.lin2.Channel;
            m.MsgType = 5;
            m.PID = 0xFF;
            break;
        case BL_OBJ_TYPE_LIN_SND_ERROR2: {
            // A header this channel sent that no slave answered (the object
            // holds the frame's descriptor, no data).
            const BLLinMessage2 &o = buf.lin2;
            channel = o.Channel;
            m.MsgType = 2;
            m.CheckType = o.ChecksumModel <= 3 ? o.ChecksumModel : 0;
            m.PID = o.Id;
            break;
        }
        default: { // LIN message 2, its checksum error and receive error
            const BLLinMessage2 &o = buf.lin2;
            channel = o.Channel;
            const int n = qMin<int>(o.Dlc, 8);
            const quint32 type = buf.base.ObjectType;
            m.MsgType = type == BL_OBJ_TYPE_LIN_RCV_ERROR2 ? 0 : blfLinType(o.Dir, roleOf(channel));
            m.CheckType = type == kBlfLinCrcError2 ? 4 : o.ChecksumModel;
            m.DataLen = o.Dlc;
            m.PID = o.Id;
            std::memcpy(m.Data, o.Data, size_t(n));
            // The check byte as the object holds it; files that hold none
            // (0) get the one of their checksum model.
            if (o.Crc != 0 || type == kBlfLinCrcError2)
                m.Check = quint8(o.Crc);
            else if (o.ChecksumModel == 0)
                m.Check = LinRecord::checksum(0, m.Data, n, false);
            else
                m.Check = o.Dlc == 255 ? 0xFF : LinRecord::checksum(m.PID, m.Data, n, true);
            break;
        }
        }
        const int view = report.mapChannel(channel);
        if (view < 0)
            return true;
        const bool wake = m.MsgType == 5;
        m.ChannelKind = quint8((view & 0x0F) | (wake ? 0x50 : m.MsgType << 4));
        // A protected identifier without its parity bits: a header nobody
        // could trust, which the adapter reports undirected.
        if (!wake && m.MsgType != 0 && buf.base.ObjectType != BL_OBJ_TYPE_LIN_MESSAGE && !LinRecord::parityOk(m.PID))
            m.MsgType = m.DataLen ? 9 : 7;
        const quint64 ms = fileTimeUnits(blfObjectNs(buf.header), 1000000u);
        emitter.pushTimed(m, ms, havePrev && ms > prevMs ? double(ms - prevMs) : 0.0);
        havePrev = true;
        prevMs = ms;
        return !emitter.failed();
    });
    source.close(report);
    return finishReading(emitter, report);
}
