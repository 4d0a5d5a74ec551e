#include "hexfield.h"

namespace {

int digit(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// The part of `size` characters at `part`: one or two hex digits, with or
// without "0x".
bool isByteAt(const QChar *part, int size, quint8 *value)
{
    int start = 0;
    if (size > 2 && part[0] == QLatin1Char('0') && (part[1] == QLatin1Char('x') || part[1] == QLatin1Char('X')))
        start = 2;
    const int n = size - start;
    if (n < 1 || n > 2)
        return false;
    int v = 0;
    for (int i = start; i < size; ++i) {
        const int d = digit(part[i]);
        if (d < 0)
            return false;
        v = v * 16 + d;
    }
    if (value)
        *value = quint8(v);
    return true;
}

} // namespace

bool HexField::isByte(const QString &part, quint8 *value)
{
    return isByteAt(part.constData(), part.size(), value);
}

HexField::Result HexField::parse(const QString &text, int maxBytes)
{
    Result r;
    const int n = text.size();
    const QChar *chars = text.constData();
    int i = 0;
    while (i < n) {
        while (i < n && chars[i].isSpace())
            ++i;
        if (i >= n)
            break;
        int end = i;
        while (end < n && !chars[end].isSpace())
            ++end;
        const int start = i;
        i = end;
        ++r.parts;
        quint8 v = 0;
        if (!isByteAt(chars + start, end - start, &v)) {
            if (r.badPart == 0) {
                r.badPart = r.parts;
                r.badText = text.mid(start, end - start);
            }
            continue;
        }
        if (r.badPart == 0 && r.bytes.isEmpty() && maxBytes > 0)
            r.bytes.reserve(qMin(maxBytes, (n - start + 1) / 2));
        if (r.badPart == 0 && r.bytes.size() < maxBytes)
            r.bytes.append(v);
    }
    if (r.badPart != 0)
        r.bytes.clear();
    return r;
}

QString HexField::problem(const Result &result)
{
    if (result.ok())
        return QString();
    return tr("第%1个字节“%2”不是十六进制数（00～FF）").arg(result.badPart).arg(result.badText);
}

QString HexField::problemOf(const QString &text)
{
    return problem(parse(text, 0)); // no bytes kept: only whether they read
}

QString HexField::refusal(const QString &text, int row)
{
    const QString p = problemOf(text);
    if (p.isEmpty())
        return p;
    return row < 0 ? tr("数据格式错误：%1").arg(p) : tr("第%1行数据格式错误：%2").arg(row + 1).arg(p);
}

HexField::Number HexField::parseNumber(const QString &text, int maxDigits)
{
    Number r;
    r.maxDigits = maxDigits;
    int begin = 0, end = text.size();
    while (begin < end && text.at(begin).isSpace())
        ++begin;
    while (end > begin && text.at(end - 1).isSpace())
        --end;
    int start = begin;
    if (end - begin > 2 && text.at(begin) == QLatin1Char('0')
        && (text.at(begin + 1) == QLatin1Char('x') || text.at(begin + 1) == QLatin1Char('X')))
        start += 2;
    if (start == end) {
        r.flaw = Number::Empty;
        return r;
    }
    quint64 v = 0;
    for (int i = start; i < end; ++i) {
        const int d = digit(text.at(i));
        if (d < 0) {
            r.flaw = Number::BadDigit;
            r.badPosition = i + 1;
            r.badText = text.at(i);
            return r;
        }
        if (i - start < 16)
            v = v * 16 + quint64(d);
    }
    if (end - start > maxDigits) {
        r.flaw = Number::TooLong;
        return r;
    }
    r.value = v;
    return r;
}

QString HexField::problem(const Number &number)
{
    switch (number.flaw) {
    case Number::None: break;
    case Number::Empty: return tr("是空的，应为十六进制数");
    case Number::BadDigit:
        return tr("第%1个字符“%2”不是十六进制数字").arg(number.badPosition).arg(number.badText);
    case Number::TooLong: return tr("多于%1位十六进制数字").arg(number.maxDigits);
    }
    return QString();
}
