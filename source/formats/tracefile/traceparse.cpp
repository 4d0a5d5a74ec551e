/*
 * Turns the bytes of trace lines into numbers, text and data bytes, and reads the first line of a
 * file as a normalised title. The byte parsers take a pointer and a length, so they work on slices
 * of a line that have no terminating zero. The number parsers go digit by digit and give 0 with ok
 * false when the slice does not read. Hex digits go through one lookup table, which with the two
 * cached codecs is the only data kept between calls. Display-list cells take a separate path
 * through HexField and NumberField, which also word the reason for a refusal.
 */
#include "traceparse.h"

#include "gzipstream.h"
#include "hexfield.h"
#include "textlines.h"
#include "tracereport.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QTextCodec>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

inline bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Maps each byte value to its hex digit, or to -1 when it is none, so one sign test tells
// validity: 'b' and 'B' give 11, 'g' gives -1.
struct HexTable {
    signed char v[256];
    HexTable()
    {
        for (int i = 0; i < 256; ++i)
            v[i] = -1;
        for (int i = 0; i < 10; ++i)
            v['0' + i] = char(i);
        for (int i = 0; i < 6; ++i) {
            v['a' + i] = char(10 + i);
            v['A' + i] = char(10 + i);
        }
    }
};
const HexTable kHexTable;

inline int hexDigit(char c)
{
    // The cast matters where char is signed: a byte such as 0xE4 would otherwise index before the
    // start of the table.
    return kHexTable.v[static_cast<unsigned char>(c)];
}

inline bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Moves the caller's own pointer and length and copies nothing. A slice of blanks alone ends with
// n at 0, which the number parsers then refuse.
void trim(const char *&p, int &n)
{
    while (n > 0 && isBlank(*p)) {
        ++p;
        --n;
    }
    while (n > 0 && isBlank(p[n - 1]))
        --n;
}

QTextCodec *utf8Codec()
{
    // The lookup by name runs once, on the first call, and later calls reuse the pointer.
    static QTextCodec *c = QTextCodec::codecForName("UTF-8");
    return c;
}

QTextCodec *gbkCodec()
{
    static QTextCodec *c = QTextCodec::codecForName("GBK");
    return c;
}

} // namespace

bool isDecText(const QString &text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        const ushort u = c.unicode();
        if (!((u >= '0' && u <= '9') || u == '.'))
            return false;
    }
    return true;
}

bool isDecBytes(const char *p, int n)
{
    if (n <= 0)
        return false;
    for (int i = 0; i < n; ++i) {
        if (!isDigit(p[i]) && p[i] != '.')
            return false;
    }
    return true;
}

bool isHexText(QString &text)
{
    // The caller's text stays rewritten even when the result is false. Upper case comes first so
    // that one removal covers both "0x" and "0X": "0x1a0x2b" becomes "1A2B".
    text = text.toUpper();
    text.remove(QStringLiteral("0X"));
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        const ushort u = c.unicode();
        if (!((u >= '0' && u <= '9') || (u >= 'A' && u <= 'F')))
            return false;
    }
    return true;
}

bool isHexBytes(const char *p, int n, quint32 *value)
{
    if (n == 2) {
        // The common case: one data byte.
        const int hi = hexDigit(p[0]), lo = hexDigit(p[1]);
        // A -1 on either side makes the OR negative. "1A" gives 1 << 4 | 10 = 26, while "0x" fails
        // here and goes on to the loop, which finds no digit in it.
        if ((hi | lo) >= 0) {
            if (value)
                *value = quint32(hi << 4 | lo);
            return true;
        }
    }
    // Same rewriting as isHexText: every "0X" (any case) goes, left to right.
    quint32 v = 0;
    int digits = 0;
    int i = 0;
    while (i < n) {
        // Tested before the digit lookup, as the 0 of a prefix would otherwise count as a digit
        // and the x would refuse the text.
        if (i + 1 < n && p[i] == '0' && (p[i + 1] == 'x' || p[i + 1] == 'X')) {
            i += 2;
            continue;
        }
        const int d = hexDigit(p[i]);
        if (d < 0)
            return false;
        // Higher digits are shifted out without an error: "123456789" gives 0x23456789.
        v = (v << 4) | quint32(d);
        ++digits;
        ++i;
    }
    if (value)
        *value = v;
    return digits > 0;
}

QString decodeFileText(const char *p, int n)
{
    if (n <= 0)
        return QString();
    bool ascii = true;
    int zero = n;
    for (int i = 0; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(p[i]);
        if (c == 0) {
            if (zero == n)
                zero = i;
        } else if (c >= 0x80) {
            ascii = false;
        }
    }
    // ASCII bytes read the same in UTF-8 and GBK, so plain lines skip the codecs. `zero` is still
    // n when no zero byte was found.
    if (ascii)
        return QString::fromLatin1(p, zero);
    QTextCodec::ConverterState state;
    // This pass only counts invalid sequences; its text is dropped. It covers all n bytes, so a
    // bad byte after the first zero byte also sends the line to GBK.
    utf8Codec()->toUnicode(p, n, &state);
    if (state.invalidChars == 0) {
        int start = 0;
        if (zero >= 3 && static_cast<unsigned char>(p[0]) == 0xEF && static_cast<unsigned char>(p[1]) == 0xBB
            && static_cast<unsigned char>(p[2]) == 0xBF)
            start = 3;
        return QString::fromUtf8(p + start, zero - start);
    }
    QTextCodec *gbk = gbkCodec();
    // Unlike the two returns above, this one converts all n bytes, including a zero byte and what
    // follows it. Latin-1 stands in when Qt offers no GBK codec.
    return gbk ? gbk->toUnicode(p, n) : QString::fromLatin1(p, n);
}

QString decodeFileText(const QByteArray &line)
{
    return decodeFileText(line.constData(), line.size());
}

QString titleText(const char *p, int n)
{
    QString s;
    s.reserve(n);
    int i = 0;
    if (n >= 3 && static_cast<unsigned char>(p[0]) == 0xEF && static_cast<unsigned char>(p[1]) == 0xBB
        && static_cast<unsigned char>(p[2]) == 0xBF)
        i = 3; // a UTF-8 byte-order mark is not part of the title
    for (; i < n && p[i] != 0; ++i) {
        // Each byte becomes one character whatever the file's encoding, so the title does not
        // depend on the choice decodeFileText makes.
        if (p[i] != '\r' && p[i] != '\n' && p[i] != ',')
            s.append(QChar(ushort(static_cast<unsigned char>(p[i]))));
    }
    return s;
}

quint64 parseUDec(const char *p, int n, bool *ok)
{
    trim(p, n);
    quint64 v = 0;
    bool good = n > 0;
    if (good && *p == '+') {
        ++p;
        --n;
        good = n > 0;
    }
    for (int i = 0; good && i < n; ++i) {
        // The bound is tested before the multiplication. With v at most 1844674407370955160, v *
        // 10 + 9 is at most 18446744073709551609, which fits 64 bits.
        if (!isDigit(p[i]) || v > (~quint64(0) - 9) / 10) {
            good = false;
            break;
        }
        v = v * 10 + quint64(p[i] - '0');
    }
    if (ok)
        *ok = good;
    return good ? v : 0;
}

quint32 parseHex32(const char *p, int n, bool *ok)
{
    trim(p, n);
    if (n >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        p += 2;
        n -= 2;
    }
    quint64 v = 0;
    bool good = n > 0;
    for (int i = 0; good && i < n; ++i) {
        const int d = hexDigit(p[i]);
        if (d < 0) {
            good = false;
            break;
        }
        v = (v << 4) | quint64(d);
        // Checking after every digit keeps v within 32 bits before the next shift, so the 64-bit v
        // cannot overflow. Leading zeros are free: "0000000001FF" still reads as 511.
        if (v > 0xFFFFFFFFull)
            good = false;
    }
    if (ok)
        *ok = good;
    return good ? quint32(v) : 0;
}

qint64 parseAutoBase(const char *p, int n, bool *ok)
{
    trim(p, n);
    bool neg = false;
    if (n > 0 && (*p == '-' || *p == '+')) {
        neg = *p == '-';
        ++p;
        --n;
    }
    int base = 10;
    if (n >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        base = 16;
        p += 2;
        n -= 2;
    } else if (n >= 2 && p[0] == '0') {
        // A lone "0" stays decimal because two characters are needed here. "010" gives 8, and "08"
        // fails since 8 is no octal digit.
        base = 8;
        ++p;
        --n;
    }
    quint64 v = 0;
    bool good = n > 0;
    for (int i = 0; good && i < n; ++i) {
        const int d = hexDigit(p[i]);
        if (d < 0 || d >= base) {
            good = false;
            break;
        }
        v = v * quint64(base) + quint64(d);
        if (v > 0xFFFFFFFFull)
            good = false;
    }
    if (ok)
        *ok = good;
    if (!good)
        return 0;
    return neg ? -qint64(v) : qint64(v);
}

// Keeps the whole part and the decimals as separate integers, so no binary double is involved.
// "1841.25" with 3 decimals gives whole 1841 and frac 25, padded to 250, hence 1841 * 1000 + 250 =
// 1841250.
quint64 parseDecimalScaled(const char *p, int n, int decimals, bool *ok)
{
    if (ok)
        *ok = false;
    if (!isDecBytes(p, n))
        return 0;
    quint64 scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    const quint64 limit = ~quint64(0) / scale / 10;
    quint64 whole = 0;
    int i = 0;
    for (; i < n && isDigit(p[i]); ++i) {
        if (whole > limit)
            return 0; // the result would not fit 64 bits
        whole = whole * 10 + quint64(p[i] - '0');
    }
    quint64 frac = 0;
    int digits = 0;
    bool up = false; // the first decimal past the unit is 5 or more
    if (i < n && p[i] == '.') {
        ++i;
        for (; i < n && isDigit(p[i]); ++i) {
            if (digits < decimals) {
                frac = frac * 10 + quint64(p[i] - '0');
                ++digits;
            } else if (digits == decimals) {
                // Only the first surplus decimal decides the rounding; digits then passes
                // `decimals`, so later ones are ignored. "0.9996" with 3 gives frac 999 and up,
                // and the sum carries to 1000.
                up = p[i] >= '5';
                ++digits;
            }
        }
    }
    if (i < n)
        return 0; // a second full stop: not one number
    for (; digits < decimals; ++digits)
        frac *= 10;
    if (ok)
        *ok = true;
    return whole * scale + frac + (up ? 1 : 0);
}

qint64 fileTimeUnits(double value, double scale)
{
    const double v = value * scale;
    // Must come before the range test: a NaN compares false there and would reach llround, which
    // has no defined result for it.
    if (!std::isfinite(v))
        return 0;
    if (std::fabs(v) >= kMaxFileTimeUnits)
        return v < 0 ? -qint64(kMaxFileTimeUnits) : qint64(kMaxFileTimeUnits);
    return qint64(std::llround(v));
}

quint64 parseSecondsUs(const char *p, int n, bool *ok)
{
    return parseDecimalScaled(p, n, 6, ok);
}

// The three texts go in with one arg() call, so a "%1" inside a cell is kept as written and not
// replaced by a later argument.
QString cellProblem(const QString &column, const QString &cell, const QString &problem)
{
    // The list files' words for a field that does not read.
    return QCoreApplication::translate("ListFile", "“%1”列的“%2”：%3").arg(column, cell, problem);
}

int parseDisplayListData(const QString &cell, const QString &title, quint8 *out, int max, QString *problem)
{
    int n = 0;
    // The tests run in the order Str, Hex, Dec, Bin and respect case, so a title that holds two of
    // these words takes the earlier form.
    if (title.contains(QLatin1String("Str"))) {
        for (int i = 0; i < cell.size() && n < max; ++i) {
            const ushort u = cell.at(i).unicode();
            out[n++] = u < 256 ? quint8(u) : 0;
        }
        return n;
    }
    enum { None, Hex, Dec, Bin } form = None;
    if (title.contains(QLatin1String("Hex")))
        form = Hex;
    else if (title.contains(QLatin1String("Dec")))
        form = Dec;
    else if (title.contains(QLatin1String("Bin")))
        form = Bin;
    if (form == None)
        return 0;
    const auto refuse = [problem](const QString &why) {
        if (problem)
            *problem = why;
        return -1;
    };
    if (form == Hex) {
        const HexField::Result r = HexField::parse(cell, max);
        if (!r.ok())
            return refuse(HexField::problem(r));
        if (r.more(max))
            return refuse(HexField::tooManyBytes(r.parts, max));
        std::copy(r.bytes.begin(), r.bytes.end(), out);
        return r.bytes.size();
    }
    const QStringList parts = cell.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() > max)
        return refuse(HexField::tooManyBytes(parts.size(), max));
    // Bytes are stored as the parts are read, so after a -1 `out` may already hold the parts
    // before the refused one; a caller must not use them.
    for (const QString &part : parts) {
        if (form == Dec) {
            const NumberField::Integer v = NumberField::parseInteger(part, 0, 255);
            if (!v.ok())
                return refuse(NumberField::problem(v, part));
            out[n++] = quint8(v.value);
            continue;
        }
        // Binary: one to eight digits 0 and 1.
        bool binary = part.size() <= 8;
        quint8 v = 0;
        for (const QChar c : part) {
            binary = binary && (c == QLatin1Char('0') || c == QLatin1Char('1'));
            // v keeps just the low eight bits, which is why the length is checked first. "101"
            // runs through 1, 2 and 5.
            v = quint8((v << 1) | (c == QLatin1Char('1') ? 1 : 0));
        }
        if (!binary)
            return refuse(NumberField::outOfRange(part, QStringLiteral("0"), QStringLiteral("11111111")));
        out[n++] = v;
    }
    return n;
}

int splitBlank(const char *line, int n, const char **fields, int *lens, int max, bool *more)
{
    // Blanks, tabs, CR, LF and the other control characters separate fields.
    const auto sep = [line](int i) { return static_cast<unsigned char>(line[i]) <= ' '; };
    int count = 0;
    int i = 0;
    if (more)
        *more = false;
    while (i < n) {
        while (i < n && sep(i))
            ++i;
        if (i >= n)
            break;
        const int start = i;
        while (i < n && !sep(i))
            ++i;
        // Checked only once a further field has been found, so trailing blanks do not set *more:
        // with max 2, "a b " leaves it false and "a b c" sets it.
        if (count == max) {
            if (more)
                *more = true;
            break;
        }
        fields[count] = line + start;
        lens[count] = i - start;
        ++count;
    }
    return count;
}

bool hasHighBytes(const char *p, int n)
{
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        quint64 w;
        // memcpy allows a pointer of any alignment. The mask picks the top bit of all eight bytes
        // at once, so byte order does not matter; the last n % 8 bytes go through the loop below.
        std::memcpy(&w, p + i, 8);
        if (w & 0x8080808080808080ull)
            return true;
    }
    for (; i < n; ++i) {
        if (static_cast<unsigned char>(p[i]) >= 0x80)
            return true;
    }
    return false;
}

QString traceFirstLine(const QString &fileName, bool *opened)
{
    TraceInput input(fileName);
    const bool ok = input.open();
    // Tells a file that did not open from one whose first line is empty, as both return an empty
    // string.
    if (opened)
        *opened = ok;
    if (!ok)
        return QString();
    // The first line as every text reader ends it (LF, CR LF or CR).
    const QByteArray head = input.device().read(4096);
    return titleText(head.constData(), TextLines::findEnd(head.constData(), head.size()));
}

QString traceNoteClassicLong(qint64 frames)
{
    return QCoreApplication::translate("TraceReadNotes",
                                       "%1 帧经典 CAN 报文的 DLC 大于 8，按 8 个数据字节读取（python-can 保留其 DLC）")
        .arg(frames);
}
