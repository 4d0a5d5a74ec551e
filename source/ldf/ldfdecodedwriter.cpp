/*
 * Turns LIN messages into CSV text: one line per frame, followed by a row per signal or per
 * diagnostic field. append() looks up a CompiledFrame by the 6-bit ID, built on the first message
 * of that ID, so names and value texts are formatted once and reused. The running number and these
 * caches change with each call, so one writer's calls depend on their order.
 */
#include "ldfdecodedwriter.h"
#include "csvtext.h"
#include "ldfrowtext.h"

namespace {

const char kHex[] = "0123456789ABCDEF";
// Values of wider signals cached per writer and signal, at most.
constexpr int kMaxCachedWideValues = 4096;

// Digits come out lowest first and are then copied in reverse; 64 bits need at most 20 of the 24
// places. The do-while makes 0 print as "0".
void appendUInt(QByteArray &out, uint64_t v)
{
    char buf[24];
    int n = 0;
    do {
        buf[n++] = char('0' + v % 10);
        v /= 10;
    } while (v);
    while (n)
        out.append(buf[--n]);
}

void appendHex2(QByteArray &out, uint8_t v)
{
    out.append(kHex[v >> 4]);
    out.append(kHex[v & 15]);
}

void appendHexNoLead(QByteArray &out, uint64_t v)
{
    char buf[16];
    int n = 0;
    do {
        buf[n++] = kHex[v & 15];
        v >>= 4;
    } while (v);
    while (n)
        out.append(buf[--n]);
}

QByteArray cell(const QString &text)
{
    return csvCell(text.toUtf8());
}

// A 64-bit shift by 64 is undefined, hence the separate case. Size 12 gives 0xFFF.
uint64_t maskOf(uint32_t size)
{
    return size >= 64 ? ~uint64_t(0) : ((uint64_t(1) << size) - 1);
}

} // namespace

// What is known of one ID before a message arrives. The frame and source pointers point into the
// writer's Frames, so that list must not change once a slot is compiled.
struct LDFDecodedWriter::CompiledFrame
{
    struct Signal
    {
        const LDFDecoder::LIN_SIGNAL *source = nullptr;
        QByteArray nameCell;
        uint32_t shift = 0;
        uint64_t mask = 0;
        QVector<QByteArray> byRaw; // "value,unit" per raw value, widths up to 16 bits
        QHash<uint64_t, QByteArray> wide;

        // Raw must already be masked to the signal's width, since it indexes byRaw directly. A
        // null slot means not yet computed; compute() returns at least a comma, so a filled slot
        // is not null.
        QByteArray valueCells(uint64_t raw)
        {
            if (!byRaw.isEmpty()) {
                QByteArray &slot = byRaw[int(raw)];
                if (slot.isNull())
                    slot = compute(raw);
                return slot;
            }
            auto it = wide.constFind(raw);
            if (it != wide.constEnd())
                return it.value();
            QByteArray text = compute(raw);
            if (wide.size() < kMaxCachedWideValues)
                wide.insert(raw, text);
            return text;
        }

        QByteArray compute(uint64_t raw) const
        {
            QString unit;
            const QString value = ldfSignalValueText(*source, raw, &unit);
            return cell(value) + ',' + cell(unit);
        }
    };

    const LDFDecoder::LIN_FRAME *frame = nullptr; // null: the LDF has no frame of this ID
    QByteArray publisherAndName;                  // cells 2 and 3 with their commas
    QVector<Signal> signalRows;                   // empty: no signal rows
};

LDFDecodedWriter::LDFDecodedWriter(const QList<LDFDecoder::LIN_FRAME> &frames, Style style)
    : Frames(frames)
    , Mode(style)
{
    for (int &i : FrameIndex)
        i = -1;
    // Runs backwards so that the first of several frames with the same ID is the one kept.
    for (int i = Frames.size() - 1; i >= 0; --i)
        FrameIndex[Frames.at(i).ID & 0x3F] = i;
}

LDFDecodedWriter::~LDFDecodedWriter() = default;

QByteArray LDFDecodedWriter::header()
{
    QStringList titles = ldfHeaderList();
    return QByteArray("\xEF\xBB\xBF") + csvLine(titles).toUtf8() + "\r\n";
}

// The id must be 0..63; append() masks the PID to that range.
LDFDecodedWriter::CompiledFrame *LDFDecodedWriter::compiled(uint8_t id)
{
    std::unique_ptr<CompiledFrame> &slot = Compiled[id];
    if (slot)
        return slot.get();
    slot.reset(new CompiledFrame);
    CompiledFrame &c = *slot;
    const int index = FrameIndex[id];
    if (index >= 0)
        c.frame = &Frames.at(index);
    // The two LIN diagnostic IDs get fixed names, whether or not the LDF describes them, and no
    // signal rows below.
    if (id == 0x3C || id == 0x3D) {
        c.publisherAndName = (id == 0x3C ? QByteArray(",MasterReq") : QByteArray(",SlaveResp")) + ",Diagnostic_frames";
    } else if (c.frame) {
        c.publisherAndName = ',' + cell(c.frame->Publisher) + ',' + cell(c.frame->Name);
    } else {
        c.publisherAndName = ",,";
    }
    if (c.frame && !c.frame->Name.isEmpty() && id != 0x3C && id != 0x3D) {
        for (const auto &s : c.frame->Signals) {
            CompiledFrame::Signal r;
            r.source = &s;
            r.nameCell = cell(s.Name);
            r.shift = uint32_t(s.Offset) % 64u;
            r.mask = maskOf(s.Size);
            // One slot per possible value: 8 bits take 256 slots, 16 bits take 65536. Wider
            // signals use the capped hash.
            if (s.Size <= 16)
                r.byRaw.resize(int(r.mask) + 1);
            c.signalRows.append(r);
        }
    }
    return slot.get();
}

bool LDFDecodedWriter::append(const LIN_EX_MSG &msg, QByteArray &out)
{
    if (msg.MsgType == 5)
        return false;
    const uint8_t id = msg.PID & 0x3F;
    CompiledFrame *c = compiled(id);
    if (!c->frame && Mode == BatchStyle)
        return false;
    // Counted after both early returns, so skipped messages leave no gap in the numbering.
    const int64_t k = ++Count;

    // Frame line.
    appendUInt(out, uint64_t(k));
    out.append(',');
    const int64_t stamp = (int64_t(msg.TimestampHigh) << 32) | msg.Timestamp;
    if (Mode == BatchStyle) {
        // A stamp of 12345 is written as 12.345, with the zeros of the fraction kept: 12005 gives
        // 12.005.
        appendUInt(out, uint64_t(stamp / 1000));
        out.append('.');
        const int ms = int(stamp % 1000);
        out.append(char('0' + ms / 100));
        out.append(char('0' + ms / 10 % 10));
        out.append(char('0' + ms % 10));
    } else {
        out.append(ldfTimeText(StartTimeMs, msg).toUtf8());
    }
    out.append(c->publisherAndName);
    out.append(", , , ,");
    appendHex2(out, id);
    out.append(" [");
    appendHex2(out, msg.PID);
    out.append("],");
    const int length = msg.DataLen > 8 ? 8 : msg.DataLen;
    for (int i = 0; i < length; ++i) {
        if (i)
            out.append(' ');
        appendHex2(out, msg.Data[i]);
    }
    out.append("\r\n");
    if (!c->frame)
        return true;

    // For message 7 and row 0 this writes "[7]0" in BatchStyle and "7[0]" otherwise.
    const auto rowNumber = [&](int i) {
        if (Mode == BatchStyle) {
            out.append('[');
            appendUInt(out, uint64_t(k));
            out.append(']');
            appendUInt(out, uint64_t(i));
        } else {
            appendUInt(out, uint64_t(k));
            out.append('[');
            appendUInt(out, uint64_t(i));
            out.append(']');
        }
    };

    if (isDiagnosticPid(msg.PID)) {
        LDF_VIEW_FRAME view;
        view.Msg = msg;
        const QList<QStringList> rows = decodeDiagnosticFrame(view);
        for (int i = 0; i < rows.size(); ++i) {
            rowNumber(i);
            // Column 0 is skipped because rowNumber() has already written that cell.
            for (int col = 1; col < rows.at(i).size(); ++col) {
                out.append(',');
                out.append(cell(rows.at(i).at(col)));
            }
            out.append("\r\n");
        }
        return true;
    }
    if (msg.DataLen == 0 || c->signalRows.isEmpty())
        return true;
    // Data[0] becomes the lowest byte. Bytes 34 12 with the rest zero give 0x1234; a signal at
    // offset 4 with 8 bits then reads 0x23.
    uint64_t w = 0;
    for (int i = 7; i >= 0; --i)
        w = (w << 8) | msg.Data[i];
    for (int i = 0; i < c->signalRows.size(); ++i) {
        CompiledFrame::Signal &s = c->signalRows[i];
        const uint64_t raw = (w >> s.shift) & s.mask;
        rowNumber(i);
        out.append(", , , ,");
        out.append(s.nameCell);
        out.append(',');
        out.append(s.valueCells(raw));
        out.append(", ,0x");
        appendHexNoLead(out, raw);
        out.append("\r\n");
    }
    return true;
}
