/*
 * Reads a LIN description file, given as a path or as the text itself, into records for nodes,
 * signals, frames, node attributes and schedule tables, and converts between signal values, frame
 * bytes and physical units. The constructor loads the text and hands it to parse(), which drops
 * comments and blanks, finds the top-level sections, stores their texts and reads them in order of
 * dependency: signals, then their encodings, then the frames that copy them. The section readers
 * work on those stored texts, so the texts must be filled first. Malformed input does not stop the
 * parse; it is noted through Diagnostics, which turns a position in the normalised text into a
 * line of the source. The packing and conversion functions near the end need only the record they
 * are given.
 */
#include "ldfdecoder.h"

#include "filewords.h"

#include "logfile.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <limits>

namespace {

// Looked for in the raw text, before comments and blanks are removed, and anywhere in it.
const QString kMagic = QStringLiteral("LIN_description_file");

// A piece of the normalised text: its characters and the position of its
// first character in LdfFileStr (-1 when unknown).
struct Piece
{
    QString text;
    int pos = -1;
};

// Keeps "unknown" unknown: a plain sum would turn -1 into a position that looks real. shifted(10,
// 5) is 15, shifted(-1, 5) stays -1.
int shifted(int base, int by)
{
    return base < 0 ? -1 : base + by;
}

// Cuts `s` at every `sep` outside double quotes, keeping empty parts.
QVector<Piece> splitPieces(const QString &s, QChar sep, int base)
{
    // The result holds at least one piece, even for an empty `s`, so callers may take at(0)
    // unchecked. With base 100, "ab,cd" cut at "," gives "ab" at 100 and "cd" at 103.
    QVector<Piece> parts;
    bool quoted = false;
    int start = 0;
    const int n = s.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = s.at(i);
        // The quotes stay in the pieces, and each one flips the state: there is no escape
        // character.
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (c == sep && !quoted) {
            parts.append({s.mid(start, i - start), shifted(base, start)});
            start = i + 1;
        }
    }
    // Runs for a trailing separator too: "a;" gives "a" and an empty piece, which is why callers
    // skip empty items.
    parts.append({s.mid(start), shifted(base, start)});
    return parts;
}

// Cuts `s` into the texts that each end with the "}" that brings the brace
// depth back to 0 (outside quotes); text after the last such brace forms a
// last piece when it is not empty.
QVector<Piece> splitBlocks(const QString &s, int base)
{
    // The name before a block stays with it: "A{x}B{y{z}}" gives "A{x}" and "B{y{z}}".
    QVector<Piece> parts;
    bool quoted = false;
    int depth = 0;
    int start = 0;
    const int n = s.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = s.at(i);
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (quoted) {
            continue;
        } else if (c == QLatin1Char('{')) {
            ++depth;
        } else if (c == QLatin1Char('}')) {
            // A surplus "}" must not take the depth below 0, or no later block would be seen to
            // end. It closes a piece of its own instead.
            if (depth > 0)
                --depth;
            if (depth == 0) {
                parts.append({s.mid(start, i + 1 - start), shifted(base, start)});
                start = i + 1;
            }
        }
    }
    if (start < n)
        parts.append({s.mid(start), shifted(base, start)});
    return parts;
}

// Position of the first `c` outside quotes at or after `from`, -1 if none.
int findOutside(const QString &s, QChar c, int from = 0)
{
    // The scan starts at 0 whatever `from` is, because whether `from` lies inside quotes depends
    // on every quote before it.
    bool quoted = false;
    for (int i = 0; i < s.size(); ++i) {
        const QChar x = s.at(i);
        if (x == QLatin1Char('"'))
            quoted = !quoted;
        else if (!quoted && x == c && i >= from)
            return i;
    }
    return -1;
}

// Removes one leading "{" and one trailing "}"; `base` follows.
QString stripBraces(const QString &block, int *base)
{
    // Only the leading brace moves `base`, so that it still names the first character of the
    // returned text. An unknown position is left alone.
    QString s = block;
    if (s.startsWith(QLatin1Char('{'))) {
        s.remove(0, 1);
        if (*base >= 0)
            ++*base;
    }
    if (s.endsWith(QLatin1Char('}')))
        s.chop(1);
    return s;
}

// Takes out every quote, not just an outer pair.
QString unquoted(QString s)
{
    s.remove(QLatin1Char('"'));
    return s;
}

// Base-0 integers: decimal, "0x" hexadecimal or leading-0 octal; anything
// that does not convert, or lies outside the type, is 0.
int32_t toSigned0(const QString &s)
{
    // "0x1F" gives 31 and "010" gives 8, while "08" gives 0 because 8 is no octal digit.
    bool ok = false;
    const int v = s.toInt(&ok, 0);
    return ok ? v : 0;
}

uint32_t toUnsigned0(const QString &s)
{
    // A text with a minus sign does not convert here and so becomes 0; toSigned0() is the one that
    // reads negative numbers.
    bool ok = false;
    const uint v = s.toUInt(&ok, 0);
    return ok ? v : 0;
}

float toFloat0(const QString &s)
{
    // Qt converts "inf" and "nan" successfully, so `ok` alone would let them into times and
    // delays.
    bool ok = false;
    const float v = s.toFloat(&ok);
    return ok && std::isfinite(v) ? v : 0.0f;
}

double toDouble0(const QString &s)
{
    // Scales, offsets and the bus speed pass through here, so later arithmetic starts from finite
    // numbers.
    bool ok = false;
    const double v = s.toDouble(&ok);
    return ok && std::isfinite(v) ? v : 0.0;
}

// A version text "major.minor" as major * 100 + minor, read as text (never
// through a floating-point number, which made "2.1" 209): "2.1" gives 210,
// "1.3" 130, "2.2" 220, "2.10" 210 too (a minor of one digit counts in
// tenths), "2" 200. J2602 and ISO 17987 versions count as 2.0 (as a
// protocol; as a language version they are no number: 0); anything else
// that is no version gives 0.
int versionTimes100(const QString &value, bool standardsAre200 = true)
{
    const QString v = unquoted(value).trimmed();
    if (v.contains(QLatin1String("J2602")) || v.contains(QLatin1String("ISO17987")))
        return standardsAre200 ? 200 : 0;
    // At most four digits are read for the major number, which keeps the result within int: the
    // largest is 9999 * 100 + 99 = 999999.
    int i = 0;
    int major = 0;
    while (i < v.size() && v.at(i).isDigit() && i < 4)
        major = major * 10 + v.at(i++).digitValue();
    if (i == 0)
        return 0;
    int minor = 0;
    if (i < v.size() && v.at(i) == QLatin1Char('.')) {
        ++i;
        // The number of digits is counted because "1" and "01" have the same value but differ in
        // meaning: "2.1" gives 210, "2.01" gives 201. Digits after the second are ignored.
        int digits = 0;
        while (i < v.size() && v.at(i).isDigit() && digits < 2) {
            minor = minor * 10 + v.at(i++).digitValue();
            ++digits;
        }
        if (digits == 1)
            minor *= 10;
    }
    return major * 100 + minor;
}

// The value of `key` (e.g. "LIN_speed") up to the next ";": the text after
// the key, or a null string when the key is absent.
QString keyValue(const QString &text, const QString &key)
{
    // Takes the first occurrence anywhere in the text. The key is matched as it stands, so a key
    // that includes "=" relies on blanks having been removed.
    const int at = text.indexOf(key);
    if (at < 0)
        return QString();
    const int start = at + key.size();
    // A last statement without its ";" still gives a value, running to the end of the text.
    int end = text.indexOf(QLatin1Char(';'), start);
    if (end < 0)
        end = text.size();
    return text.mid(start, end - start);
}

uint64_t maskOf(uint32_t size)
{
    // Shifting a 64-bit number by 64 or more is undefined, hence the separate case. A width of 10
    // gives 0x3FF and a width of 0 gives 0.
    return size >= 64 ? ~uint64_t(0) : ((uint64_t(1) << size) - 1);
}

// 2^size - 1 as a double (all 64 bits for widths of 64 and more).
double fullScale(uint32_t size)
{
    // A width of 8 gives 255. Above 53 bits a double cannot hold every integer, so the result is
    // rounded; a width of 64 gives 2^64.
    if (size == 0)
        return 0;
    return double(maskOf(size));
}

// A double cut toward zero to an integer, kept to its low 32 bits; values
// outside the 64-bit range saturate first.
uint32_t low32OfTruncated(double v)
{
    // Converting a double that does not fit the integer type is undefined, so each range is tested
    // before its cast.
    if (!std::isfinite(v))
        return 0;
    const double t = std::trunc(v);
    // As a double this constant is 2^64, so ">=" catches exactly the values that are too large for
    // uint64_t.
    if (t >= 18446744073709551615.0)
        return 0xFFFFFFFFu;
    if (t <= -9223372036854775808.0)
        return 0;
    if (t >= 9223372036854775808.0)
        return uint32_t(uint64_t(t));
    // Negative values go through the signed type and keep their two's complement bits: -1.5 is cut
    // to -1 and gives 0xFFFFFFFF.
    return uint32_t(uint64_t(int64_t(t)));
}

// Byte 0 is the least significant: bytes 0x34, 0x12 and six zeros give 0x1234. `data` must hold 8
// bytes, whatever length the frame has.
uint64_t frameWord(const uint8_t *data)
{
    uint64_t w = 0;
    for (int i = 7; i >= 0; --i)
        w = (w << 8) | data[i];
    return w;
}

// The inverse of frameWord(). All 8 bytes are written, also for a shorter frame.
void putFrameWord(uint8_t *data, uint64_t w)
{
    for (int i = 0; i < 8; ++i)
        data[i] = uint8_t(w >> (8 * i));
}

// A template because plain and changed frames keep lists of different signal types; it needs only
// Size, Offset and Value. A 4-bit signal of value 0xB at offset 6 adds 0x2C0, which is 0xC0 in
// byte 0 and 0x02 in byte 1.
template <class Signal>
uint64_t packSignals(const QList<Signal> &signalList)
{
    uint64_t w = 0;
    for (const auto &s : signalList) {
        const uint64_t mask = maskOf(s.Size);
        // The modulo keeps the shift below 64 for an offset that is negative or too large, since a
        // wider shift is undefined. Offset 70 acts as 6. Bits pushed past bit 63 are lost.
        const int offset = int(uint32_t(s.Offset) % 64u);
        // The field is cleared before it is filled, so where signals overlap the later one in the
        // list decides the shared bits.
        w &= ~(mask << offset);
        w |= (s.Value & mask) << offset;
    }
    return w;
}

// Frame bytes of LIN 1.3, told by the identifier.
uint8_t lin13Length(uint8_t id)
{
    // Only the low six bits count. Identifier 31 gives 2 bytes, 32 to 47 give 4, and 48 to 63 give
    // 8.
    const uint8_t i = id & 0x3F;
    return i < 32 ? 2 : i < 48 ? 4 : 8;
}

// Index of the first signal of each name.
QHash<QString, int> firstByName(const QList<LDFDecoder::LIN_SIGNAL> &signalList)
{
    // QHash::insert() replaces an existing entry, so the test before it is what keeps the first
    // signal when a name occurs twice.
    QHash<QString, int> index;
    index.reserve(signalList.size());
    for (int i = 0; i < signalList.size(); ++i)
        if (!index.contains(signalList.at(i).Name))
            index.insert(signalList.at(i).Name, i);
    return index;
}

// The signal items "name,offset;" (diagnostic frames also "name:offset;")
// between the frame text's "{" at `open` and its last "}": each a copy of
// the first signal of that name (an empty one when none has it) placed at
// the offset.
void placeSignals(const QString &t, int open, int pos, const QString &section,
                  const QList<LDFDecoder::LIN_SIGNAL> &signalList, const QHash<QString, int> &index,
                  LDFDecoder::LIN_FRAME *f, LDFDecoder::Diagnostics *diag)
{
    // Diagnostic frames differ in two ways here: they accept ":" between name and offset, and
    // their offsets are not checked against the 8 data bytes.
    const bool diagnostic = section == QLatin1String("Diagnostic_frames");
    // When the closing brace is missing, the end of the text stands in for it, so the items
    // already written are still read.
    int close = t.lastIndexOf(QLatin1Char('}'));
    if (close < open)
        close = t.size();
    for (const Piece &item : splitPieces(t.mid(open + 1, close - open - 1), QLatin1Char(';'), shifted(pos, open + 1))) {
        if (item.text.isEmpty())
            continue;
        // In a diagnostic item a "," takes precedence; ":" separates only when the item has no
        // comma.
        const QChar sep = !diagnostic || item.text.contains(QLatin1Char(',')) ? QLatin1Char(',') : QLatin1Char(':');
        const QVector<Piece> parts = splitPieces(item.text, sep, -1);
        if (parts.size() < 2) {
            if (diagnostic)
                qCDebug(logData) << "A diagnostic frame item has no separator";
            if (diag)
                diag->add(item.pos, QStringLiteral("%1: %2: \"%3\" is not signal, offset").arg(section, f->Name, item.text.left(40)));
            continue;
        }
        LDFDecoder::LIN_SIGNAL s;
        // An unknown name leaves `s` as a default record, yet it is still appended below, so it
        // also counts toward the length of a diagnostic frame.
        const int si = index.value(parts.at(0).text, -1);
        if (si >= 0)
            s = signalList.at(si);
        else if (diag)
            diag->add(item.pos, QStringLiteral("%1: %2 names unknown signal \"%3\"").arg(section, f->Name, parts.at(0).text));
        // The offset belongs to this frame's copy of the signal, so one signal can sit in several
        // frames at different places.
        s.Offset = toSigned0(parts.at(1).text);
        // The sum is formed in 64 bits so that a huge offset cannot overflow. Offset 60 with 8
        // bits reaches 68 and is noted, but the signal stays in the frame.
        if (!diagnostic && (s.Offset < 0 || s.Offset + int64_t(qMin<uint32_t>(s.Size, 64)) > 64) && diag)
            diag->add(item.pos, QStringLiteral("Frames: %1: signal %2 lies outside the 8 data bytes").arg(f->Name, s.Name));
        f->Signals.append(s);
    }
}

// The top-level "{...}" blocks of a section's text, which starts at `base`
// in the file (-1 when unknown).
QVector<Piece> sectionBlocks(const QString &section, int base)
{
    // Must run before the split, because it moves `base` past the section's "{" and the block
    // positions are counted from there.
    const QString body = stripBraces(section, &base);
    return splitBlocks(body, base);
}

// Position of the "{" of a block of `section`; -1, with a note for a block
// that is not empty, when it has none.
int blockOpen(const Piece &block, const char *section, LDFDecoder::Diagnostics *diag)
{
    const int open = findOutside(block.text, QLatin1Char('{'));
    if (open < 0 && diag && !block.text.isEmpty())
        diag->add(block.pos, QStringLiteral("%1: \"%2\" has no \"{\"").arg(QLatin1String(section), block.text.left(40)));
    return open;
}

// The ":" and "{" of a frame definition "<name> : <head> { <signal items> }"
// of `section`; false, with a note, for text that is not one.
bool frameDefinition(const Piece &text, const QString &section, LDFDecoder::Diagnostics *diag, int *colon, int *open)
{
    const QString &t = text.text;
    *colon = findOutside(t, QLatin1Char(':'));
    *open = findOutside(t, QLatin1Char('{'));
    // A ":" that stands only inside the braces, as in a diagnostic "name:offset" item, does not
    // make a head. Both positions are written on failure too, possibly as -1, so callers may use
    // them only after true.
    if (*colon >= 0 && *open >= 0 && *colon <= *open)
        return true;
    if (diag)
        diag->add(text.pos, QStringLiteral("%1: \"%2\" is not a frame definition").arg(section, t.left(40)));
    return false;
}

// The rest of a frame definition once its head is read: the signal items
// placed, then the record fields every frame carries (a diagnostic frame is
// as long as it has signals) and the data encoded.
void finishFrame(const Piece &text, int open, const QString &section, const QList<LDFDecoder::LIN_SIGNAL> &signalList,
                 const QHash<QString, int> &index, LDFDecoder::LIN_FRAME *f, LDFDecoder::Diagnostics *diag)
{
    // The signals come first: the length of a diagnostic frame is their number, and the data below
    // is packed from them.
    placeSignals(text.text, open, text.pos, section, signalList, index, f, diag);
    const bool diagnostic = section == QLatin1String("Diagnostic_frames");
    if (diagnostic)
        f->Length = uint8_t(qMin(f->Signals.size(), 255));
    // Copied from the record, so ID and, for ordinary frames, Length must be set before this
    // function is called.
    f->Msg.DataLen = f->Length;
    f->Msg.PID = f->ID;
    f->Msg.TimestampHigh = 13;
    f->Msg.ChannelKind = diagnostic ? 0 : 1;
    LDFDecoder::encodeFrameData(*f);
}

} // namespace

// ------------------------------------------------------------ records

LDFDecoder::LIN_CHG_FRAME::LIN_CHG_FRAME(const LIN_FRAME &frame)
    : LIN_FRAME(frame)
{
    // ChgSignals follows the order of the frame's signals. encodeChgFrameData() packs this list,
    // not the inherited Signals.
    ChgSignals.reserve(frame.Signals.size());
    for (const LIN_SIGNAL &s : frame.Signals)
        ChgSignals.append(LIN_CHG_SIGNAL(s));
}

void LDFDecoder::Diagnostics::add(int position, const QString &text)
{
    // Source lines count from 1, so 0 stands for "unknown", and the message then carries only the
    // file label. A position past the end takes the line of the last character; parse() uses that
    // for faults found at the end of the text.
    int line = 0;
    if (lines && position >= 0 && position < lines->size())
        line = lines->at(position);
    else if (lines && !lines->isEmpty() && position >= lines->size())
        line = lines->last();
    if (line > 0)
        problems.append(QStringLiteral("%1:%2: %3").arg(fileLabel).arg(line).arg(text));
    else
        problems.append(QStringLiteral("%1: %2").arg(fileLabel, text));
}

// ------------------------------------------------------- construction

LDFDecoder::LDFDecoder(const QString &pathOrText)
{
    // Done before any early return, so that frameById() finds nothing instead of reading unset
    // indices when loading fails.
    for (int &i : FrameIndexById)
        i = -1;
    Diagnostics diag;
    // The table is still empty here. normalizeText() fills it through the same member, and notes
    // added after that get their line.
    diag.lines = &LineOfChar;

    QString text;
    QStringList textProblems;
    const QFileInfo info(pathOrText);
    // The tests on the string come first, so a text with line breaks or of 4096 characters and
    // more is not looked up on disk. A short text in one line is taken as a path only if such an
    // entry exists.
    if (!pathOrText.contains(QLatin1Char('\n')) && !pathOrText.contains(QLatin1Char('\r')) && pathOrText.size() < 4096
        && info.exists()) {
        diag.fileLabel = pathOrText;
        QFile file(pathOrText);
        // exists() is true for folders as well, so they have to be turned away here.
        if (!info.isFile()) {
            qCDebug(logData) << "open ldf file error:" << pathOrText;
            Problems << QStringLiteral("%1: not a file").arg(pathOrText);
            return;
        }
        if (info.size() > kMaxFileBytes) {
            qCDebug(logData) << "open ldf file error:" << pathOrText << "size" << info.size();
            Problems << QStringLiteral("%1: file too large (%2 bytes, at most %3)")
                            .arg(pathOrText)
                            .arg(info.size())
                            .arg(kMaxFileBytes);
            return;
        }
        // Not in text mode, which drops every CR: lines that end in a lone
        // CR would run together.
        if (!file.open(QIODevice::ReadOnly)) {
            qCDebug(logData) << "open ldf file error:" << pathOrText;
            Problems << QStringLiteral("%1: %2").arg(pathOrText, file.errorString());
            return;
        }
        // A file that grows while it is read still stops at the limit.
        const QByteArray bytes = file.read(kMaxFileBytes + 1);
        file.close();
        text = QString::fromUtf8(bytes);
        // Lines that are no text (a zero byte, bytes that are no UTF-8, a
        // file that ends inside a character) are named with their line:
        // what is read of them is not what the file's writer wrote.
        if (bytes.size() <= kMaxFileBytes) {
            for (const FileLineError &e : FileLineErrors::textFaults(bytes, false))
                textProblems << QStringLiteral("%1:%2: %3").arg(pathOrText).arg(e.line).arg(e.message);
        }
        if (text.size() > kMaxFileBytes) {
            Problems << QStringLiteral("%1: file too large").arg(pathOrText);
            return;
        }
        if (!text.contains(kMagic)) {
            Problems << QStringLiteral("%1: not an LDF file (no %2)").arg(pathOrText, kMagic);
            return;
        }
        // Set only once the content has been accepted, so it stays unset for a rejected file and
        // for text passed directly.
        LdfFilePath = pathOrText;
    } else {
        // Text passed directly has no name to report, so this label stands in its messages.
        // Without the magic word, as with a path that does not exist, the constructor returns with
        // no entry in Problems and without parsing.
        diag.fileLabel = QStringLiteral("<text>");
        if (!pathOrText.contains(kMagic))
            return;
        text = pathOrText;
    }
    // normalizeText() keeps a byte order mark, since it is none of the blanks it drops, and the
    // mark would become part of the first word.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    parse(text, diag);
    // Puts the faults of the raw bytes ahead of the notes from the parse. It is an assignment, so
    // an entry made in Problems before this point would be lost.
    Problems = textProblems + diag.problems;
}

void LDFDecoder::parse(const QString &text, Diagnostics &diag)
{
    // Has to come first: every position used from here on is an index into LdfFileStr and,
    // equally, into LineOfChar.
    LdfFileStr = normalizeText(text, &LineOfChar);

    // Offsets of the top-level sections: a name directly followed by "{",
    // standing at brace depth 0 after a ";" or "}" (or at the start).
    {
        bool quoted = false;
        int depth = 0;
        // Start of the text since the last ";" or "}" at depth 0. In "LIN_speed=19.2kbps;Nodes{"
        // it stands after the ";", so the name found at the brace is "Nodes".
        int nameStart = 0;
        const int n = LdfFileStr.size();
        for (int i = 0; i < n; ++i) {
            const QChar c = LdfFileStr.at(i);
            if (c == QLatin1Char('"')) {
                quoted = !quoted;
            } else if (quoted) {
                continue;
            } else if (c == QLatin1Char('{')) {
                if (depth == 0) {
                    const QString name = LdfFileStr.mid(nameStart, i - nameStart);
                    // The first section of a name wins. The stored offset is that of the "{", not
                    // of the name, and getAttribute() relies on this.
                    if (!name.isEmpty() && !SectionOffsets.contains(name))
                        SectionOffsets.insert(name, i);
                }
                ++depth;
            } else if (c == QLatin1Char('}')) {
                if (depth > 0)
                    --depth;
                if (depth == 0)
                    nameStart = i + 1;
            } else if (c == QLatin1Char(';') && depth == 0) {
                nameStart = i + 1;
            }
        }
        if (depth != 0 || quoted)
            diag.add(n, QStringLiteral("unbalanced braces or quotes at the end of the file"));
    }
    // A section hidden by an unclosed brace before it is still found where
    // its name follows a ";" or "}".
    static const char *const kSections[] = {"Signal_encoding_types", "Signal_representation", "Frames",
                                            "Signals", "Schedule_tables", "Node_attributes", "Nodes",
                                            "Diagnostic_signals", "Diagnostic_frames"};
    for (const char *section : kSections) {
        const QString name = QLatin1String(section);
        if (SectionOffsets.contains(name))
            continue;
        // With the brace included, a section name that appears elsewhere as a plain word does not
        // match.
        const QString head = name + QLatin1Char('{');
        for (int at = LdfFileStr.indexOf(head); at >= 0; at = LdfFileStr.indexOf(head, at + 1)) {
            // The character before must end a statement or block, so the tail of a longer name,
            // such as "MyNodes{", is not taken for "Nodes{". At the very start of the text a ";"
            // is assumed.
            const QChar before = at > 0 ? LdfFileStr.at(at - 1) : QLatin1Char(';');
            if (before == QLatin1Char(';') || before == QLatin1Char('}')) {
                // The position of the "{", as in the scan above.
                SectionOffsets.insert(name, at + name.size());
                diag.add(at, QStringLiteral("section %1 stands inside another block (a brace is not closed before it)")
                                 .arg(name));
                break;
            }
        }
    }

    // The readers called further down take their input from these strings, so all of them are cut
    // out before the first reader runs.
    SignalEncodingTypesStr = getAttribute(QStringLiteral("Signal_encoding_types"), &diag);
    SignalRepresentationStr = getAttribute(QStringLiteral("Signal_representation"), &diag);
    FramesStr = getAttribute(QStringLiteral("Frames"), &diag);
    SingnalsStr = getAttribute(QStringLiteral("Signals"), &diag);
    ScheduleTablesStr = getAttribute(QStringLiteral("Schedule_tables"), &diag);
    NodeAttributesStr = getAttribute(QStringLiteral("Node_attributes"), &diag);
    NodeStr = getAttribute(QStringLiteral("Nodes"), &diag);
    DiagnosticSignalsStr = getAttribute(QStringLiteral("Diagnostic_signals"), &diag);
    DiagnosticFramesStr = getAttribute(QStringLiteral("Diagnostic_frames"), &diag);

    Nodes = getNodes(&diag);
    // Ordinary signals stand before the diagnostic ones. Frames look up the first signal of a
    // name, so a name in both sections means the ordinary one.
    QList<LIN_SIGNAL> signalList = getSignals(&diag) + getDiagnosticSignals(&diag);
    // Must precede the frames: they hold copies of the signals, and an encoding applied later
    // would not reach those copies.
    signalList = setSignalsCoding(signalList, &diag);
    AllFrames = getFrames(signalList, &diag);
    // Taken before the diagnostic frames are added to AllFrames below.
    UnconditionalFrames = AllFrames;
    DiagnosticFrames = getDiagnosticFrames(signalList, &diag);
    AllFrames += DiagnosticFrames;
    NodeAttributes = getNodeAttribute(&diag);
    ProtocolVersion = getProtocolVersion();
    ScheduleTables = getScheduleTables(&diag);

    // Runs backward so that the first frame of an identifier is written last and stays: if frames
    // 2 and 5 share one, the entry ends as 2. The mask keeps the index within 0 to 63.
    for (int i = AllFrames.size() - 1; i >= 0; --i)
        FrameIndexById[AllFrames.at(i).ID & 0x3F] = i;
    // Means that the parse ran to its end, not that the text had no faults; Problems may hold
    // entries all the same.
    valid = true;
}

QString LDFDecoder::normalizeText(const QString &text, QVector<int> *lines)
{
    enum State { Outside, InString, LineComment, BlockComment };
    State state = Outside;
    QString out;
    out.reserve(text.size());
    if (lines) {
        lines->clear();
        lines->reserve(text.size());
    }
    int line = 1;
    const int n = text.size();
    const QChar *p = text.constData();
    for (int i = 0; i < n; ++i) {
        const QChar c = p[i];
        const ushort u = c.unicode();
        // LF, CR LF and a lone CR each end a line (TextLines' rule).
        const bool lineEnd = u == '\n' || (u == '\r' && (i + 1 >= n || p[i + 1] != QLatin1Char('\n')));
        switch (state) {
        case Outside:
            if (u == '"') {
                out.append(c);
                if (lines)
                    lines->append(line);
                state = InString;
            } else if (u == '/' && i + 1 < n && p[i + 1] == QLatin1Char('/')) {
                state = LineComment;
                ++i;
            } else if (u == '/' && i + 1 < n && p[i + 1] == QLatin1Char('*')) {
                state = BlockComment;
                ++i;
            } else if ((u >= 9 && u <= 13) || u == ' ') {
                // dropped
            } else {
                out.append(c);
                if (lines)
                    lines->append(line);
            }
            break;
        case InString:
            // Inside quotes everything is kept, including blanks, line breaks and what looks like
            // a comment.
            out.append(c);
            if (lines)
                lines->append(line);
            if (u == '"')
                state = Outside;
            break;
        case LineComment:
            if (lineEnd)
                state = Outside;
            break;
        case BlockComment:
            if (u == '*' && i + 1 < n && p[i + 1] == QLatin1Char('/')) {
                state = Outside;
                ++i;
            } else if (lineEnd) {
                // Line ends inside a block comment are counted here, because the common count
                // below leaves this state out.
                ++line;
            }
            break;
        }
        // `state` may have changed above: a line end that closes a "//" comment finds the state
        // Outside and is counted here once.
        if (lineEnd && state != BlockComment)
            ++line;
    }
    return out;
}

int LDFDecoder::sectionOffset(const QString &name) const
{
    // -1 is the same "unknown" that shifted() and Diagnostics::add() understand, so the result can
    // be passed on as a base unchecked.
    return SectionOffsets.value(name, -1);
}

// ------------------------------------------------------------ sections

QString LDFDecoder::getAttribute(const QString &name, Diagnostics *diag) const
{
    if (LdfFileStr.isEmpty()) {
        qCDebug(logData) << "LdfFileStr is empty";
        return QString();
    }
    int start = sectionOffset(name);
    if (start < 0)
        return QString();
    bool quoted = false;
    int depth = 0;
    const int n = LdfFileStr.size();
    // `start` is the "{" itself, so the depth becomes 1 at once and returns to 0 at its partner.
    // The text returned includes both braces.
    for (int i = start; i < n; ++i) {
        const QChar c = LdfFileStr.at(i);
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == QLatin1Char('{'))
            ++depth;
        else if (c == QLatin1Char('}') && --depth == 0)
            return LdfFileStr.mid(start, i + 1 - start);
    }
    // For an unclosed section the whole rest of the text is returned, so that the items before the
    // missing brace can still be read.
    if (diag)
        diag->add(start, QStringLiteral("section %1 is not closed").arg(name));
    return LdfFileStr.mid(start);
}

int LDFDecoder::getProtocolVersion() const
{
    if (LdfFileStr.isEmpty()) {
        qCDebug(logData) << "LdfFileStr is empty";
        return 0;
    }
    // Reads the text instead of the member ProtocolVersion, so getFrames() can call it before
    // parse() has set that member.
    const QString v = keyValue(LdfFileStr, QStringLiteral("LIN_protocol_version="));
    return v.isNull() ? 0 : versionTimes100(v);
}

int LDFDecoder::getLanguageVersion() const
{
    if (LdfFileStr.isEmpty()) {
        qCDebug(logData) << "LdfFileStr is empty";
        return 0;
    }
    const QString v = keyValue(LdfFileStr, QStringLiteral("LIN_language_version="));
    // With false, a J2602 or ISO 17987 name gives 0 here, where the protocol version gives 200.
    return v.isNull() ? 0 : versionTimes100(v, false);
}

int LDFDecoder::getBaudrate() const
{
    if (LdfFileStr.isEmpty()) {
        qCDebug(logData) << "LdfFileStr is empty";
        return 0;
    }
    // The key has no "=", so the sign is still in the value and is removed below:
    // "LIN_speed=19.2kbps" leaves "19.2", which gives 19200.
    QString v = keyValue(LdfFileStr, QStringLiteral("LIN_speed"));
    if (v.isNull())
        return 0;
    v.remove(QLatin1Char('='));
    v.remove(QLatin1String("kbps"));
    // Adding 0.5 before the floor rounds to the nearest whole number, so a product that falls just
    // below 19200 does not come out as 19199.
    const double rate = std::floor(toDouble0(v) * 1000.0 + 0.5);
    // Tested before the cast, which is undefined for a double outside int. An infinite product
    // fails the test as well and gives 0.
    if (!(rate >= 0 && rate <= 2147483647.0))
        return 0;
    return int(rate);
}

LDFDecoder::LIN_NODE LDFDecoder::getNodes(Diagnostics *diag) const
{
    LIN_NODE nodes;
    if (NodeStr.isEmpty()) {
        qCDebug(logData) << "NodeStr is empty";
        return nodes;
    }
    int base = sectionOffset(QStringLiteral("Nodes"));
    const QString body = stripBraces(NodeStr, &base);
    for (const Piece &item : splitPieces(body, QLatin1Char(';'), base)) {
        if (item.text.isEmpty())
            continue;
        const int colon = findOutside(item.text, QLatin1Char(':'));
        if (colon < 0) {
            if (diag)
                diag->add(item.pos, QStringLiteral("Nodes: item \"%1\" has no \":\"").arg(item.text.left(40)));
            continue;
        }
        // Only the key is compared without regard to case; node names keep the case they were
        // written in.
        const QString key = item.text.left(colon).toUpper();
        const QString value = item.text.mid(colon + 1);
        if (key == QLatin1String("MASTER")) {
            // "ECU,5ms,0.1ms" gives the name ECU, a time base of 5 and a jitter of 0.1. When a
            // part is missing, its field keeps the record's default.
            const QVector<Piece> parts = splitPieces(value, QLatin1Char(','), -1);
            nodes.MasterName = parts.value(0).text;
            if (parts.size() > 1)
                nodes.TimeBase = toFloat0(QString(parts.at(1).text).remove(QLatin1String("ms")));
            if (parts.size() > 2)
                nodes.Jitter = toFloat0(QString(parts.at(2).text).remove(QLatin1String("ms")));
            if (parts.size() < 3 && diag)
                diag->add(item.pos, QStringLiteral("Nodes: master without time base and jitter"));
        } else if (key == QLatin1String("SLAVES")) {
            for (const Piece &p : splitPieces(value, QLatin1Char(','), -1))
                nodes.Slaves.append(p.text);
        }
    }
    return nodes;
}

// An item takes one of two forms. "S1:10,0,A,B" has a plain initial value; "S2:16,{18,52},A,B" has
// one in bytes. Both end up as a "name:size" head and a `rest` with the publisher first and the
// subscribers after it.
QList<LDFDecoder::LIN_SIGNAL> LDFDecoder::getSignals(Diagnostics *diag) const
{
    QList<LIN_SIGNAL> list;
    if (SingnalsStr.isEmpty()) {
        qCDebug(logData) << "SingnalsStr is empty";
        return list;
    }
    int base = sectionOffset(QStringLiteral("Signals"));
    const QString body = stripBraces(SingnalsStr, &base);
    const QVector<Piece> items = splitPieces(body, QLatin1Char(';'), base);
    list.reserve(items.size());
    for (const Piece &item : items) {
        if (item.text.isEmpty())
            continue;
        LIN_SIGNAL s;
        const QString &t = item.text;
        const int open = findOutside(t, QLatin1Char('{'));
        const int close = findOutside(t, QLatin1Char('}'));
        QString head;
        QVector<Piece> rest;
        if (open < 0 && close < 0) {
            const QVector<Piece> parts = splitPieces(t, QLatin1Char(','), item.pos);
            head = parts.at(0).text;
            if (parts.size() > 1)
                s.Value = toUnsigned0(parts.at(1).text);
            // Empty when the item has no more than two parts; publisher and subscribers are then
            // left unset.
            rest = parts.mid(2);
        } else {
            s.IsArray = 1;
            if (open < 0 || close < open) {
                if (diag)
                    diag->add(item.pos, QStringLiteral("Signals: malformed initial value of \"%1\"").arg(t.left(40)));
                // Only the head can be recovered. The value stays at its default and `rest` stays
                // empty, so no publisher is read either.
                head = t.left(qMax(0, open < 0 ? close : open));
            } else {
                head = t.left(open);
                const QVector<Piece> bytes = splitPieces(t.mid(open + 1, close - open - 1), QLatin1Char(','), -1);
                if (bytes.size() > 8 && diag)
                    diag->add(item.pos, QStringLiteral("Signals: \"%1\" has more than 8 initial bytes; the rest is ignored")
                                            .arg(head.section(QLatin1Char(':'), 0, 0)));
                // The first byte is the least significant, matching the order of the frame bytes:
                // {18,52} gives 0x3412.
                for (int i = 0; i < bytes.size() && i < 8; ++i)
                    s.Value |= uint64_t(toUnsigned0(bytes.at(i).text) & 0xFF) << (8 * i);
                // Skips the "}" and the comma after it. The test keeps `rest` empty when nothing
                // follows the brace.
                if (close + 2 <= t.size())
                    rest = splitPieces(t.mid(close + 2), QLatin1Char(','), -1);
            }
            // In the byte form the head still ends with the comma that stood before the "{", as in
            // "S2:16,", which would spoil the size.
            head.remove(QLatin1Char(','));
        }
        const QVector<Piece> nameSize = splitPieces(head, QLatin1Char(':'), -1);
        if (nameSize.size() == 2) {
            s.Name = nameSize.at(0).text;
            s.Size = toUnsigned0(nameSize.at(1).text);
        } else if (diag) {
            diag->add(item.pos, QStringLiteral("Signals: \"%1\" is not name: size").arg(head.left(40)));
        }
        // The width is only noted; the signal is kept, so that frames can still find it by name.
        if ((s.Size == 0 || s.Size > 64) && diag && !s.Name.isEmpty())
            diag->add(item.pos, QStringLiteral("Signals: \"%1\" has a width of %2 bits").arg(s.Name).arg(s.Size));
        if (!rest.isEmpty()) {
            s.Publisher = rest.at(0).text;
            for (int i = 1; i < rest.size(); ++i)
                s.Subscribers.append(rest.at(i).text);
        }
        // The raw range for now, 0 to 1023 for 10 bits. setSignalsCoding() reads it and then
        // replaces or widens it with the physical range.
        s.MinValue = 0;
        s.MaxValue = fullScale(s.Size);
        list.append(s);
    }
    return list;
}

QList<LDFDecoder::LIN_SIGNAL> LDFDecoder::getDiagnosticSignals(Diagnostics *diag) const
{
    QList<LIN_SIGNAL> list;
    if (DiagnosticSignalsStr.isEmpty()) {
        qCDebug(logData) << "DiagnosticSignalsStr is empty";
        return list;
    }
    int base = sectionOffset(QStringLiteral("Diagnostic_signals"));
    const QString body = stripBraces(DiagnosticSignalsStr, &base);
    for (const Piece &item : splitPieces(body, QLatin1Char(';'), base)) {
        // The shortest "name:size" has three characters, so anything below that is a leftover.
        if (item.text.size() <= 2)
            continue;
        LIN_SIGNAL s;
        s.IsDiagnostic = 1;
        // Only name, size and initial value are read; publisher and subscribers stay unset for
        // diagnostic signals.
        const QVector<Piece> parts = splitPieces(item.text, QLatin1Char(','), -1);
        const QVector<Piece> nameSize = splitPieces(parts.at(0).text, QLatin1Char(':'), -1);
        if (nameSize.size() == 2) {
            s.Name = nameSize.at(0).text;
            s.Size = toUnsigned0(nameSize.at(1).text);
        } else if (diag) {
            diag->add(item.pos, QStringLiteral("Diagnostic_signals: \"%1\" is not name: size").arg(item.text.left(40)));
        }
        if (parts.size() > 1)
            s.Value = toUnsigned0(parts.at(1).text);
        // The physical range of a diagnostic signal is its raw range, so
        // that editors bound its value as they bound any other signal's.
        s.MaxValue = fullScale(s.Size);
        list.append(s);
    }
    return list;
}

// Works on its own copy of the list and returns it. When either section is missing, the signals
// come back unchanged with their raw range.
QList<LDFDecoder::LIN_SIGNAL> LDFDecoder::setSignalsCoding(QList<LIN_SIGNAL> signalList, Diagnostics *diag) const
{
    if (SignalEncodingTypesStr.isEmpty() || SignalRepresentationStr.isEmpty()) {
        qCDebug(logData) << "SignalEncodingTypesStr or  SignalRepresentationStr is empty";
        return signalList;
    }

    // Encodings, first of each name.
    QList<LIN_ENCODING> encodings;
    QHash<QString, int> encodingIndex;
    int base = sectionOffset(QStringLiteral("Signal_encoding_types"));
    const QString types = stripBraces(SignalEncodingTypesStr, &base);
    for (const Piece &part : splitBlocks(types, base)) {
        if (part.text.size() < 6)
            continue;
        const int open = findOutside(part.text, QLatin1Char('{'));
        if (open < 0) {
            if (diag)
                diag->add(part.pos, QStringLiteral("Signal_encoding_types: \"%1\" has no \"{\"").arg(part.text.left(40)));
            continue;
        }
        LIN_ENCODING e;
        e.Name = part.text.left(open);
        QString inner = part.text.mid(open + 1);
        if (inner.endsWith(QLatin1Char('}')))
            inner.chop(1);
        for (const Piece &item : splitPieces(inner, QLatin1Char(';'), shifted(part.pos, open + 1))) {
            if (item.text.size() <= 5)
                continue;
            const QVector<Piece> f = splitPieces(item.text, QLatin1Char(','), -1);
            const QString kind = f.at(0).text;
            if (kind == QLatin1String("logical_value")) {
                LIN_LOGICAL_VALUE v;
                // Widened with its sign, so -1 becomes 64 one bits, the same form in which
                // physicalToRaw() stores a negative raw value.
                v.Value = uint64_t(int64_t(toSigned0(f.value(1).text)));
                v.Text = unquoted(f.value(2).text);
                e.LogicalValues.append(v);
            } else if (kind == QLatin1String("physical_value")) {
                LIN_PHYSICAL_VALUE v;
                // QVector::value() gives an empty piece past the end, so missing numbers read as 0
                // and an incomplete item is still kept. The unit may be absent without a note.
                v.Min = toUnsigned0(f.value(1).text);
                v.Max = toUnsigned0(f.value(2).text);
                v.Scale = toDouble0(f.value(3).text);
                v.Offset = toDouble0(f.value(4).text);
                v.Unit = unquoted(f.value(5).text);
                if (f.size() < 5 && diag)
                    diag->add(item.pos, QStringLiteral("Signal_encoding_types: incomplete physical_value in %1").arg(e.Name));
                e.PhysicalValues.append(v);
            } else if (kind == QLatin1String("ascii_value") || kind == QLatin1String("bcd_value")) {
                // recognised, adds nothing
            } else if (diag) {
                diag->add(item.pos, QStringLiteral("Signal_encoding_types: unknown value kind \"%1\" in %2")
                                        .arg(kind.left(40), e.Name));
            }
        }
        // A repeated name is stored again, but the index keeps pointing at the first, so the later
        // ones are not used.
        if (!encodingIndex.contains(e.Name))
            encodingIndex.insert(e.Name, encodings.size());
        encodings.append(e);
    }

    // Signals by name (several may share one).
    QHash<QString, QList<int>> byName;
    // An encoding applies to every signal of the name, for example one in each of the two signal
    // sections.
    for (int i = 0; i < signalList.size(); ++i)
        byName[signalList.at(i).Name].append(i);

    base = sectionOffset(QStringLiteral("Signal_representation"));
    const QString representation = stripBraces(SignalRepresentationStr, &base);
    for (const Piece &item : splitPieces(representation, QLatin1Char(';'), base)) {
        if (item.text.size() <= 2)
            continue;
        const int colon = findOutside(item.text, QLatin1Char(':'));
        if (colon < 0) {
            if (diag)
                diag->add(item.pos, QStringLiteral("Signal_representation: \"%1\" has no \":\"").arg(item.text.left(40)));
            continue;
        }
        const QString encodingName = item.text.left(colon);
        const int ei = encodingIndex.value(encodingName, -1);
        if (ei < 0 && diag)
            diag->add(item.pos, QStringLiteral("Signal_representation: unknown encoding \"%1\"").arg(encodingName));
        // The names are walked even when the encoding is unknown, so that unknown signals are
        // noted as well.
        for (const Piece &name : splitPieces(item.text.mid(colon + 1), QLatin1Char(','), -1)) {
            const QList<int> targets = byName.value(name.text);
            if (targets.isEmpty() && diag)
                diag->add(item.pos, QStringLiteral("Signal_representation: unknown signal \"%1\"").arg(name.text));
            if (ei < 0)
                continue;
            const LIN_ENCODING &e = encodings.at(ei);
            for (int si : targets) {
                LIN_SIGNAL &s = signalList[si];
                // A copy for each signal, because the step below fills in limits that depend on
                // the signal's width.
                QList<LIN_PHYSICAL_VALUE> ranges = e.PhysicalValues;
                for (LIN_PHYSICAL_VALUE &r : ranges) {
                    // A range of 0 to 0 stands for the signal's whole range: 0 to 255 for 8 bits.
                    // This has to come before the loop further down, which turns MinValue and
                    // MaxValue into physical values.
                    if (r.Min == 0 && r.Max == 0) {
                        r.Min = low32OfTruncated(s.MinValue);
                        r.Max = low32OfTruncated(s.MaxValue);
                    }
                }
                s.EncodingName = e.Name;
                s.LogicalValues = e.LogicalValues;
                s.PhysicalValues = ranges;
                for (int k = 0; k < ranges.size(); ++k) {
                    const LIN_PHYSICAL_VALUE &r = ranges.at(k);
                    const double lo = double(r.Min) * r.Scale + r.Offset;
                    const double hi = double(r.Max) * r.Scale + r.Offset;
                    // The first range, if it has a real span, replaces the raw limits; the others
                    // only widen them. Raw 0 to 250 with scale 0.5 and offset -40 gives -40 to 85;
                    // a second range 251 to 255 with scale 1 and offset 0 then raises the maximum
                    // to 255.
                    if (k == 0 && r.Max != 0 && r.Max != r.Min) {
                        s.MinValue = lo;
                        s.MaxValue = hi;
                    } else {
                        if (lo < s.MinValue)
                            s.MinValue = lo;
                        if (hi > s.MaxValue)
                            s.MaxValue = hi;
                    }
                }
            }
        }
    }
    return signalList;
}

QList<LDFDecoder::LIN_FRAME> LDFDecoder::getFrames(const QList<LIN_SIGNAL> &signalList, Diagnostics *diag) const
{
    QList<LIN_FRAME> frames;
    if (FramesStr.isEmpty()) {
        qCDebug(logData) << "FramesStr is empty";
        return frames;
    }
    const QHash<QString, int> index = firstByName(signalList);
    // LIN 1.3 frames have no length: it follows from the identifier.
    const int version = getProtocolVersion();
    // An absent or unreadable version is 0 and does not count as 1.x, so such a file gets the
    // default length of 8.
    const bool lin1x = version > 0 && version < 200;
    const QString section = QStringLiteral("Frames");
    for (const Piece &text : sectionBlocks(FramesStr, sectionOffset(section))) {
        const QString &t = text.text;
        int colon, open;
        if (t.isEmpty() || !frameDefinition(text, section, diag, &colon, &open))
            continue;
        LIN_FRAME f;
        f.Name = t.left(colon);
        // For "F1:0x10,A,4{S1,0;}" the head is "0x10,A,4": identifier 16, publisher A, length 4.
        const QVector<Piece> head = splitPieces(t.mid(colon + 1, open - colon - 1), QLatin1Char(','), -1);
        f.ID = uint8_t(toSigned0(head.at(0).text));
        f.Publisher = head.value(1).text;
        if (head.size() > 2) {
            const uint32_t length = toUnsigned0(head.at(2).text);
            f.Length = uint8_t(qMin<uint32_t>(length, 8));
            if (length > 8 && diag)
                diag->add(text.pos, QStringLiteral("Frames: %1 has a length of %2; LIN frames carry at most 8 bytes")
                                        .arg(f.Name)
                                        .arg(length));
        } else {
            f.Length = lin1x ? lin13Length(f.ID) : 8;
        }
        if (head.size() < 2 && diag)
            diag->add(text.pos, QStringLiteral("Frames: %1 has no publisher").arg(f.Name));
        // Tests the full number, because f.ID has already been cut to 8 bits: 300 would appear
        // there as 44.
        if (toSigned0(head.at(0).text) > 63 && diag)
            diag->add(text.pos, QStringLiteral("Frames: %1 has identifier %2 above 63").arg(f.Name, head.at(0).text));
        finishFrame(text, open, section, signalList, index, &f, diag);
        frames.append(f);
    }
    return frames;
}

QList<LDFDecoder::LIN_FRAME> LDFDecoder::getDiagnosticFrames(const QList<LIN_SIGNAL> &signalList, Diagnostics *diag) const
{
    QList<LIN_FRAME> frames;
    if (DiagnosticFramesStr.isEmpty()) {
        qCDebug(logData) << "DiagnosticFramesStr is empty";
        return frames;
    }
    const QHash<QString, int> index = firstByName(signalList);
    const QString section = QStringLiteral("Diagnostic_frames");
    for (const Piece &text : sectionBlocks(DiagnosticFramesStr, sectionOffset(section))) {
        const QString &t = text.text;
        int colon, open;
        if (t.isEmpty() || !frameDefinition(text, section, diag, &colon, &open))
            continue;
        LIN_FRAME f;
        f.Name = t.left(colon);
        // The head is the identifier alone, with no publisher or length; finishFrame() derives the
        // length from the number of signals.
        f.ID = uint8_t(toSigned0(t.mid(colon + 1, open - colon - 1)));
        finishFrame(text, open, section, signalList, index, &f, diag);
        frames.append(f);
    }
    return frames;
}

QList<LDFDecoder::NODE_ATTR> LDFDecoder::getNodeAttribute(Diagnostics *diag) const
{
    QList<NODE_ATTR> list;
    if (NodeAttributesStr.isEmpty()) {
        qCDebug(logData) << "NodeAttributesStr is empty";
        return list;
    }
    const QString keyword = QStringLiteral("configurable_frames");
    for (const Piece &node : sectionBlocks(NodeAttributesStr, sectionOffset(QStringLiteral("Node_attributes")))) {
        const QString &t = node.text;
        const int open = blockOpen(node, "Node_attributes", diag);
        if (open < 0)
            continue;
        NODE_ATTR a;
        a.Name = t.left(open);
        QString inner = t.mid(open + 1);
        if (inner.endsWith(QLatin1Char('}')))
            inner.chop(1);
        const int innerPos = shifted(node.pos, open + 1);

        // The configurable frames are the items of the braces after the
        // keyword; attributes may stand before and after that block.
        QString attributes = inner;
        int kw = -1;
        // Accepts the keyword only where a statement can begin, so that a match inside a longer
        // name or value is passed over and the search goes on behind it.
        for (int from = 0; (kw = inner.indexOf(keyword, from)) >= 0; from = kw + 1) {
            if (kw == 0 || inner.at(kw - 1) == QLatin1Char(';') || inner.at(kw - 1) == QLatin1Char('}'))
                break;
        }
        if (kw >= 0) {
            const int blockOpen = kw + keyword.size();
            QString frameText;
            int after = inner.size();
            if (blockOpen < inner.size() && inner.at(blockOpen) == QLatin1Char('{')) {
                const int blockClose = findOutside(inner, QLatin1Char('}'), blockOpen);
                const int end = blockClose < 0 ? inner.size() : blockClose;
                frameText = inner.mid(blockOpen + 1, end - blockOpen - 1);
                after = blockClose < 0 ? inner.size() : blockClose + 1;
            } else {
                // Without a brace after the keyword, `after` stays at the end, so the rest of the
                // node's text counts as frame items.
                frameText = inner.mid(blockOpen);
            }
            frameText.remove(QLatin1Char('{'));
            frameText.remove(QLatin1Char('}'));
            for (const Piece &item : splitPieces(frameText, QLatin1Char(';'), -1)) {
                if (item.text.isEmpty())
                    continue;
                // Only the name is kept: "F1=0x1001" and "F1" both add "F1".
                const int eq = item.text.indexOf(QLatin1Char('='));
                a.ConfigurableFrames.append(eq < 0 ? item.text : item.text.left(eq));
            }
            // The ";" keeps the text before the block and the text after it from joining into one
            // item. Since the block is cut out, positions in `attributes` no longer match the
            // file, which is why the note below passes -1 when the keyword was found.
            attributes = inner.left(kw) + QLatin1Char(';') + inner.mid(after);
        }
        for (const Piece &item : splitPieces(attributes, QLatin1Char(';'), innerPos)) {
            if (item.text.size() <= 3)
                continue;
            const QVector<Piece> kv = splitPieces(item.text, QLatin1Char('='), -1);
            if (kv.size() < 2) {
                if (diag && item.text != QLatin1String("}"))
                    diag->add(kw >= 0 ? -1 : item.pos,
                              QStringLiteral("Node_attributes: %1: \"%2\" is not key = value").arg(a.Name, item.text.left(40)));
                continue;
            }
            // Keys that are not listed below are ignored without a note.
            const QString key = kv.at(0).text;
            const QString value = kv.at(1).text;
            if (key == QLatin1String("LIN_protocol")) {
                a.LINProtocol = uint16_t(versionTimes100(value));
            } else if (key == QLatin1String("configured_NAD")) {
                a.ConfiguredNAD = uint8_t(toUnsigned0(value));
            } else if (key == QLatin1String("initial_NAD")) {
                a.InitialNAD = uint8_t(toUnsigned0(value));
            } else if (key == QLatin1String("product_id")) {
                // "0x1E,0x1,0" gives supplier 30, function 1 and variant 0. Missing parts read as
                // 0.
                const QVector<Piece> ids = splitPieces(value, QLatin1Char(','), -1);
                a.SupplierID = toUnsigned0(ids.value(0).text);
                a.FunctionID = toUnsigned0(ids.value(1).text);
                a.Variant = toUnsigned0(ids.value(2).text);
            } else if (key == QLatin1String("response_error")) {
                a.ResponseError = value;
            } else if (key == QLatin1String("fault_state_signals")) {
                for (const Piece &p : splitPieces(value, QLatin1Char(','), -1))
                    a.FaultStateSignals.append(p.text);
            } else if (key == QLatin1String("P2_min")) {
                a.P2Min = toFloat0(QString(value).remove(QLatin1String("ms")));
            } else if (key == QLatin1String("ST_min")) {
                a.STMin = toFloat0(QString(value).remove(QLatin1String("ms")));
            } else if (key == QLatin1String("N_As_timeout")) {
                a.NAsTimeout = toFloat0(QString(value).remove(QLatin1String("ms")));
            } else if (key == QLatin1String("N_Cr_timeout")) {
                a.NCrTimeout = toFloat0(QString(value).remove(QLatin1String("ms")));
            }
        }
        list.append(a);
    }
    return list;
}

QList<LDFDecoder::LIN_SCH> LDFDecoder::getScheduleTables(Diagnostics *diag) const
{
    QList<LIN_SCH> tables;
    if (ScheduleTablesStr.isEmpty()) {
        qCDebug(logData) << "ScheduleTablesStr is empty";
        return tables;
    }
    const QString word = QStringLiteral("delay");
    for (const Piece &table : sectionBlocks(ScheduleTablesStr, sectionOffset(QStringLiteral("Schedule_tables")))) {
        const QString &t = table.text;
        if (t.size() <= 5)
            continue;
        const int open = blockOpen(table, "Schedule_tables", diag);
        if (open < 0)
            continue;
        LIN_SCH sch;
        sch.Name = t.left(open);
        QString inner = t.mid(open + 1);
        if (inner.endsWith(QLatin1Char('}')))
            inner.chop(1);
        for (const Piece &item : splitPieces(inner, QLatin1Char(';'), shifted(table.pos, open + 1))) {
            const QString &s = item.text;
            if (s.size() < 6)
                continue;
            // The slot time is the number after the last "delay" that ends
            // the item ("<number>ms"); a frame or command text may itself
            // hold the word.
            int at = -1;
            int digitsEnd = -1;
            // Searches from the right, so in "delayFdelay5ms" the second "delay" is taken and the
            // frame name stays "delayF". In "F1delay10ms" the match is at 2 and the number ends at
            // 9.
            for (int from = s.size() - word.size(); from >= 0; --from) {
                from = s.lastIndexOf(word, from);
                if (from < 0)
                    break;
                int k = from + word.size();
                int j = k;
                while (j < s.size() && (s.at(j).isDigit() || s.at(j) == QLatin1Char('.')))
                    ++j;
                // The number must be followed by "ms" and nothing else, which tells the slot time
                // from the same word inside a name.
                if (j > k && s.mid(j) == QLatin1String("ms")) {
                    at = from;
                    digitsEnd = j;
                    break;
                }
            }
            if (at < 0) {
                // No proper slot time was found. The item still becomes an entry if it holds the
                // word at all, with the first occurrence as the cut.
                at = s.indexOf(word);
                if (at < 0)
                    continue; // not a slot
                if (diag)
                    diag->add(item.pos, QStringLiteral("Schedule_tables: %1: slot \"%2\" has no delay in ms")
                                            .arg(sch.Name, s.left(40)));
            }
            LIN_SCH_CMD cmd;
            const QString slot = s.left(at);
            // "Cmd{A,B}" is a command with the parameters A and B; a slot without braces is a name
            // alone.
            const int bo = findOutside(slot, QLatin1Char('{'));
            const int bc = findOutside(slot, QLatin1Char('}'));
            if (bo >= 0 || bc >= 0) {
                cmd.Name = slot.left(bo >= 0 ? bo : bc);
                if (bo >= 0) {
                    // When the closing brace is missing, the parameters run to the end of the slot
                    // text.
                    const int end = bc > bo ? bc : slot.size();
                    for (const Piece &p : splitPieces(slot.mid(bo + 1, end - bo - 1), QLatin1Char(','), -1))
                        cmd.Params.append(p.text);
                }
            } else {
                cmd.Name = slot;
            }
            if (digitsEnd > 0) {
                // The text between the word and the "ms", which may have a fraction: "delay7.5ms"
                // gives 7.5.
                cmd.Delay = toFloat0(s.mid(at + word.size(), digitsEnd - at - word.size()));
            } else {
                // The looser reading for a slot that was noted above: the first run of digits
                // after the word, so "delay10s" gives 10. With no digits the delay is 0.
                const QString after = s.mid(at + word.size());
                int k = 0;
                while (k < after.size() && !after.at(k).isDigit())
                    ++k;
                int j = k;
                while (j < after.size() && after.at(j).isDigit())
                    ++j;
                cmd.Delay = j > k ? float(after.mid(k, j - k).toDouble()) : 0.0f;
            }
            sch.Entries.append(cmd);
        }
        tables.append(sch);
    }
    return tables;
}

// ------------------------------------------------------------- packing

double LDFDecoder::rawToPhysical(const LIN_SIGNAL &signal)
{
    // Logical values are tried first: a raw value that has a text of its own is returned as it is,
    // without scaling.
    const uint64_t v = signal.Value;
    for (const LIN_LOGICAL_VALUE &l : signal.LogicalValues)
        if (l.Value == v)
            return double(v);
    // Range limits are read as 32-bit numbers, so a larger raw value lies in none. The first range
    // that fits is used, whereas physicalToRaw() takes the last. With scale 0.5 and offset -40,
    // raw 100 gives 10.
    if (v <= 0xFFFFFFFFull) {
        for (const LIN_PHYSICAL_VALUE &r : signal.PhysicalValues)
            if (r.Min <= v && v <= r.Max)
                return double(v) * r.Scale + r.Offset;
    }
    return double(v);
}

namespace {

// The integer nearest to x, halves upward, as a signed 32-bit number
// (saturated); false when x is not a number.
bool nearestInt32(double x, int32_t *r)
{
    // NaN has to be sorted out first: it fails both comparisons below and would reach the cast,
    // which is undefined for it.
    if (std::isnan(x))
        return false;
    // 2.5 gives 3 and -2.5 gives -2. The limits are tested before the cast, so infinity saturates
    // as well.
    const double f = std::floor(x + 0.5);
    if (f >= 2147483647.0)
        *r = std::numeric_limits<int32_t>::max();
    else if (f <= -2147483648.0)
        *r = std::numeric_limits<int32_t>::min();
    else
        *r = int32_t(f);
    return true;
}

// The raw candidate of x in range r; false when the range cannot give one.
bool candidate(const LDFDecoder::LIN_PHYSICAL_VALUE &r, double x, int32_t *raw)
{
    // Handled apart because the general formula would divide by zero.
    if (r.Scale == 0) {
        // Every raw value of the range has the physical value Offset.
        if (x != r.Offset)
            return false;
        *raw = int32_t(r.Min);
        return true;
    }
    return nearestInt32((x - r.Offset) / r.Scale, raw);
}

// Tries every range without stopping early, so the last match wins. `raw` is left untouched when
// none fits. With raw 0 to 250, scale 0.5 and offset -40, a physical 10 gives (10 + 40) / 0.5 =
// 100, which lies inside.
bool lastMatch(const QList<LDFDecoder::LIN_PHYSICAL_VALUE> &ranges, double x, int32_t *raw)
{
    bool found = false;
    for (const auto &r : ranges) {
        int32_t c = 0;
        // The limits are unsigned, so a negative candidate is compared as its 32-bit pattern: -1
        // counts as 4294967295 and fits only a range that reaches that high.
        if (candidate(r, x, &c) && r.Min <= uint32_t(c) && uint32_t(c) <= r.Max) {
            *raw = c;
            found = true;
        }
    }
    return found;
}

} // namespace

// Makes up to three attempts when the signal has ranges: the value as given, the value clamped to
// the span of the ranges, and at last the nearest range end. Only signal.Value is changed, and
// every path returns true.
bool LDFDecoder::physicalToRaw(LIN_SIGNAL &signal, double physical)
{
    const QList<LIN_PHYSICAL_VALUE> &ranges = signal.PhysicalValues;
    if (ranges.isEmpty()) {
        // Without ranges the physical value is the raw value, cut toward zero: 10.9 gives 10. The
        // limits are tested first because casting a double that does not fit is undefined.
        const double t = std::trunc(physical);
        if (std::isnan(t))
            signal.Value = 0;
        else if (t >= 18446744073709551615.0)
            signal.Value = ~uint64_t(0);
        else if (t >= 9223372036854775808.0)
            signal.Value = uint64_t(t);
        else if (t <= -9223372036854775808.0)
            signal.Value = uint64_t(std::numeric_limits<int64_t>::min());
        else
            signal.Value = uint64_t(int64_t(t));
        return true;
    }
    int32_t raw = 0;
    if (lastMatch(ranges, physical, &raw)) {
        // Widened with its sign, so the high bits may all be set; packSignals() masks the value to
        // the signal's width.
        signal.Value = uint64_t(int64_t(raw));
        return true;
    }
    // Outside every range: clamp into the span of the ranges and try again.
    double lo = std::numeric_limits<double>::infinity();
    double hi = -lo;
    for (const auto &r : ranges) {
        const double a = double(r.Min) * r.Scale + r.Offset;
        const double b = double(r.Max) * r.Scale + r.Offset;
        // Both ends are compared both ways, because a negative scale puts the physical minimum at
        // r.Max.
        lo = qMin(lo, qMin(a, b));
        hi = qMax(hi, qMax(a, b));
    }
    double x = physical;
    if (std::isnan(x))
        x = lo;
    // With a span of -40 to 85, a physical 200 becomes 85 and then finds raw 250 at scale 0.5 and
    // offset -40.
    x = qBound(lo, x, hi);
    if (lastMatch(ranges, x, &raw)) {
        signal.Value = uint64_t(int64_t(raw));
        return true;
    }
    // In a gap between ranges (or lost to rounding): the nearest range end.
    double best = std::numeric_limits<double>::infinity();
    // Starts from a real limit, so there is a result even if no distance below compares as
    // smaller.
    uint32_t bestRaw = ranges.first().Min;
    for (const auto &r : ranges) {
        const double a = double(r.Min) * r.Scale + r.Offset;
        const double b = double(r.Max) * r.Scale + r.Offset;
        // With ranges 0 to 10 and 20 to 30 at scale 1 and offset 0, a value of 14 is 4 away from
        // 10 and 6 away from 20, so raw 10 is chosen. The strict "<" keeps the earlier end on a
        // tie.
        if (std::fabs(a - x) < best) {
            best = std::fabs(a - x);
            bestRaw = r.Min;
        }
        if (std::fabs(b - x) < best) {
            best = std::fabs(b - x);
            bestRaw = r.Max;
        }
    }
    signal.Value = uint64_t(int64_t(int32_t(bestRaw)));
    return true;
}

// Builds the data from the signals alone: bits that no signal covers become 0, and what the bytes
// held before is not kept.
void LDFDecoder::encodeFrameData(LIN_FRAME &frame)
{
    putFrameWord(frame.Msg.Data, packSignals(frame.Signals));
}

// Packs the changed signals by the same rules; the values in the inherited Signals list play no
// part.
void LDFDecoder::encodeChgFrameData(LIN_CHG_FRAME &frame)
{
    putFrameWord(frame.Msg.Data, packSignals(frame.ChgSignals));
}

// The reverse of encodeFrameData(). Bytes 0xC0, 0x02 and zeros give 0xB for 4 bits at offset 6.
// Values come back unsigned: a -1 packed into 8 bits reads as 255.
void LDFDecoder::decodeFrameData(LIN_FRAME &frame)
{
    const uint64_t w = frameWord(frame.Msg.Data);
    for (LIN_SIGNAL &s : frame.Signals)
        s.Value = (w >> (uint32_t(s.Offset) % 64u)) & maskOf(s.Size);
}

// Compares the normalised texts, so two files that differ only in comments or in blanks outside
// quotes are the same, and the path does not matter. Two null pointers are the same; one null and
// one decoder are not.
bool LDFDecoder::sameLdf(const LDFDecoder *a, const LDFDecoder *b)
{
    if (a == b)
        return true;
    return a && b && a->valid == b->valid && a->LdfFileStr == b->LdfFileStr;
}

// The mask drops the top two bits, so an identifier that carries its parity bits finds the frame
// too. The pointer refers to an element of AllFrames and holds only while that list exists
// unchanged. Diagnostic frames are found as well.
const LDFDecoder::LIN_FRAME *LDFDecoder::frameById(uint8_t id) const
{
    const int i = FrameIndexById[id & 0x3F];
    return i < 0 ? nullptr : &AllFrames.at(i);
}

// Returns the first maxLines problems and, if there are more, one further line with the number
// left out: 12 problems and a limit of 10 give 11 lines, the last of which counts 2.
QString LDFDecoder::errorText(int maxLines) const
{
    if (Problems.isEmpty())
        return QString();
    QStringList lines = Problems.mid(0, maxLines);
    if (Problems.size() > maxLines)
        lines << QCoreApplication::translate("LDFDecoder", "……另有 %1 处问题").arg(Problems.size() - maxLines);
    return lines.join(QLatin1Char('\n'));
}
