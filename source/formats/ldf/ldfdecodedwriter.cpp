/*
 * Turns LIN records into CSV lines, compiling the fixed text of an identifier when it first
 * appears. append() masks the identifier, fetches its CompiledFrame through compiled(), and writes
 * the frame line, then diagnostic or signal rows. Signal texts come from valueCells(), which fills
 * its cache as values occur. Output goes through a Sink that owns the tail of the caller's buffer
 * for the length of one append(). Compiled frames point into Frames, so that list must stay
 * unchanged while the writer lives.
 */
#include "ldfdecodedwriter.h"
#include "csvtext.h"
#include "ldfrowtext.h"

#include <cstring>

namespace {

const char kHex[] = "0123456789ABCDEF";
// Values of wider signals cached per writer and signal, at most.
constexpr int kMaxCachedWideValues = 4096;

// Appends to a QByteArray through a raw pointer: QByteArray::append per
// character costs more than the whole decoding.
class Sink
{
public:
    explicit Sink(QByteArray &out)
        : Out(out)
        , Used(out.size())
        , Base(out.data())
        , Room(out.size())
    {
    }
    // Cuts off the spare room that ensure() added; until this runs, the size of Out is larger than
    // the text in it.
    ~Sink() { Out.resize(Used); }

    // Room for n more bytes.
    void ensure(int n)
    {
        if (Room - Used >= n)
            return;
        // At least doubling keeps repeated growth cheap: with 100 bytes used and no room left,
        // ensure(200) makes the buffer 4396 bytes. The resize may move the data, so Base is
        // fetched again.
        Out.resize(qMax(Used + n + 4096, Room * 2));
        Base = Out.data();
        Room = Out.size();
    }
    // The put functions do not check Room; an ensure() covering the whole line has to come first.
    void put(char c) { Base[Used++] = c; }
    void put(const char *text, int n)
    {
        std::memcpy(Base + Used, text, size_t(n));
        Used += n;
    }
    template <int N>
    void lit(const char (&text)[N])
    {
        put(text, N - 1);
    }
    void put(const QByteArray &bytes) { put(bytes.constData(), bytes.size()); }
    void putUInt(uint64_t v)
    {
        char buf[24];
        int n = 0;
        // Digits come out lowest first and are then written backwards; the do loop makes 0 print
        // as one digit.
        do {
            buf[n++] = char('0' + v % 10);
            v /= 10;
        } while (v);
        while (n)
            put(buf[--n]);
    }
    void putHex2(uint8_t v)
    {
        put(kHex[v >> 4]);
        put(kHex[v & 15]);
    }
    void putHexNoLead(uint64_t v)
    {
        char buf[16];
        int n = 0;
        do {
            buf[n++] = kHex[v & 15];
            v >>= 4;
        } while (v);
        while (n)
            put(buf[--n]);
    }

private:
    QByteArray &Out;
    int Used;
    char *Base;
    int Room;
};

QByteArray cell(const QString &text)
{
    return csvCell(text.toUtf8());
}

uint64_t maskOf(uint32_t size)
{
    // Shifting a 64-bit value by 64 is undefined, so full width is handled apart; size 12 gives
    // 0xFFF.
    return size >= 64 ? ~uint64_t(0) : ((uint64_t(1) << size) - 1);
}

} // namespace

struct LDFDecodedWriter::CompiledFrame
{
    struct Signal
    {
        // Points into the writer's Frames and is not owned.
        const LDFDecoder::LIN_SIGNAL *source = nullptr;
        QByteArray nameCell;
        uint32_t shift = 0;
        uint64_t mask = 0;
        bool plain = false; // no encoding: the value is the raw value, the unit blank
        // "value,unit" per raw value: pages of 256 values made on first use
        // for widths up to 16 bits, a bounded hash for wider signals.
        QVector<QVector<QByteArray>> pages;
        QHash<uint64_t, QByteArray> wide;
        QByteArray scratch;

        // The cells, valid until the next call.
        const QByteArray &valueCells(uint64_t raw)
        {
            // A 12-bit signal has 16 pages; raw 0x123 is slot 0x23 of page 1, and only pages that
            // are hit get their 256 slots.
            if (!pages.isEmpty()) {
                QVector<QByteArray> &page = pages[int(raw >> 8)];
                if (page.isEmpty())
                    page.resize(256);
                QByteArray &slot = page[int(raw & 0xFF)];
                // Null means not computed yet; a computed text holds at least the comma, so it is
                // never null.
                if (slot.isNull())
                    slot = compute(raw);
                return slot;
            }
            auto it = wide.constFind(raw);
            if (it != wide.constEnd())
                return it.value();
            // Once the hash is full, further values are computed on each call and live in scratch
            // only.
            scratch = compute(raw);
            if (wide.size() < kMaxCachedWideValues)
                wide.insert(raw, scratch);
            return scratch;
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
    // Walks backwards so that the first of several frames with the same identifier wins; the mask
    // keeps the index within 0..63.
    for (int i = Frames.size() - 1; i >= 0; --i)
        FrameIndex[Frames.at(i).ID & 0x3F] = i;
}

// Defined here because the unique_ptr members need the complete CompiledFrame to delete it.
LDFDecodedWriter::~LDFDecodedWriter() = default;

QByteArray LDFDecodedWriter::header()
{
    QStringList titles = ldfHeaderList();
    return QByteArray("\xEF\xBB\xBF") + csvLine(titles).toUtf8() + "\r\n";
}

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
    // These two identifiers get fixed names whatever the LDF calls them, and no signal rows, since
    // append() decodes them as diagnostic frames.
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
            r.plain = !s.IsArray && s.LogicalValues.isEmpty() && s.PhysicalValues.isEmpty();
            // Empty pages send valueCells() to the hash, so signals wider than 16 bits never
            // allocate a page table.
            if (!r.plain && s.Size <= 16)
                r.pages.resize(int(r.mask >> 8) + 1);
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
    // Counted after the skips, so frame numbers have no gaps.
    const int64_t k = ++Count;
    Sink sink(out);

    // Frame line.
    const QByteArray timeText = Mode == ViewStyle ? ldfTimeText(StartTimeMs, msg).toUtf8() : QByteArray();
    // 96 covers the numbers, separators, identifiers and at most eight data bytes (23 characters);
    // the texts of variable length are added.
    sink.ensure(96 + c->publisherAndName.size() + timeText.size());
    sink.putUInt(uint64_t(k));
    sink.put(',');
    if (Mode == BatchStyle) {
        const int64_t stamp = (int64_t(msg.TimestampHigh) << 32) | msg.Timestamp;
        sink.putUInt(uint64_t(stamp / 1000));
        sink.put('.');
        // Padded to three digits: stamp 12045 is written as 12.045.
        const int ms = int(stamp % 1000);
        sink.put(char('0' + ms / 100));
        sink.put(char('0' + ms / 10 % 10));
        sink.put(char('0' + ms % 10));
    } else {
        sink.put(timeText);
    }
    sink.put(c->publisherAndName);
    // Closes the name cell and leaves three blank ones, which puts the identifier in cell 8 and
    // the data in cell 9.
    sink.lit(", , , ,");
    sink.putHex2(id);
    sink.lit(" [");
    sink.putHex2(msg.PID);
    sink.lit("],");
    const int length = msg.DataLen > 8 ? 8 : msg.DataLen;
    for (int i = 0; i < length; ++i) {
        if (i)
            sink.put(' ');
        sink.putHex2(msg.Data[i]);
    }
    sink.lit("\r\n");
    // Only ViewStyle gets here without a frame, as BatchStyle has already returned.
    if (!c->frame)
        return true;

    const auto rowNumber = [&](int i) {
        if (Mode == BatchStyle) {
            sink.put('[');
            sink.putUInt(uint64_t(k));
            sink.put(']');
            sink.putUInt(uint64_t(i));
        } else {
            sink.putUInt(uint64_t(k));
            sink.put('[');
            sink.putUInt(uint64_t(i));
            sink.put(']');
        }
    };

    if (isDiagnosticPid(msg.PID)) {
        LDF_VIEW_FRAME view;
        view.Msg = msg;
        const QList<QStringList> rows = decodeDiagnosticFrame(view);
        for (int i = 0; i < rows.size(); ++i) {
            QByteArray line;
            // Starts at 1 because rowNumber() replaces the row's own first cell.
            for (int col = 1; col < rows.at(i).size(); ++col)
                line += ',' + cell(rows.at(i).at(col));
            sink.ensure(64 + line.size());
            rowNumber(i);
            sink.put(line);
            sink.lit("\r\n");
        }
        return true;
    }
    if (msg.DataLen == 0 || c->signalRows.isEmpty())
        return true;
    // Joins the bytes with Data[0] lowest, so a signal's offset counts from the low bit of the
    // first byte. Bytes 34 12 followed by zeros give 0x1234; a signal at offset 4 with 8 bits
    // reads 0x23. If plain, it is row 0 of batch frame 7 as "[7]0, , , ,name,35, , ,0x23".
    uint64_t w = 0;
    for (int i = 7; i >= 0; --i)
        w = (w << 8) | msg.Data[i];
    for (int i = 0; i < c->signalRows.size(); ++i) {
        CompiledFrame::Signal &s = c->signalRows[i];
        const uint64_t raw = (w >> s.shift) & s.mask;
        // The conditional yields a QByteArray by value, which the reference keeps alive for this
        // pass; the copy shares its data with the cache.
        const QByteArray &values = s.plain ? QByteArray() : s.valueCells(raw);
        sink.ensure(96 + s.nameCell.size() + values.size());
        rowNumber(i);
        sink.lit(", , , ,");
        sink.put(s.nameCell);
        sink.put(',');
        if (s.plain) {
            sink.putUInt(raw);
            // A blank unit cell, so that plain rows have as many cells as rows with "value,unit"
            // text.
            sink.lit(", ");
        } else {
            sink.put(values);
        }
        sink.lit(", ,0x");
        sink.putHexNoLead(raw);
        sink.lit("\r\n");
    }
    return true;
}
