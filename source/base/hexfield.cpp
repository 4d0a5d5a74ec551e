#include "hexfield.h"

#include <QLocale>

#include <cmath>
#include <limits>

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
    int significant = 0; // digits from the first that is not 0
    for (int i = start; i < end; ++i) {
        const int d = digit(text.at(i));
        if (d < 0) {
            r.flaw = Number::BadDigit;
            r.badPosition = i + 1;
            r.badText = text.at(i);
            return r;
        }
        if (significant > 0 || d != 0)
            ++significant;
        if (significant <= 16)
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
    case Number::OutOfRange:
        return tr("%1超出范围（0～%2）").arg(number.badText, QString::number(number.maxValue, 16).toUpper());
    }
    return QString();
}

HexField::Number HexField::parseNumberUpTo(const QString &text, quint64 maxValue)
{
    // Any number of leading zeros; past 16 significant digits a value is
    // out of range whatever its range.
    Number r = parseNumber(text, INT_MAX);
    r.maxDigits = 16;
    r.maxValue = maxValue;
    if (!r.ok())
        return r;
    QString digits = text.trimmed();
    if (digits.size() > 2 && digits.at(0) == QLatin1Char('0') && (digits.at(1) == QLatin1Char('x') || digits.at(1) == QLatin1Char('X')))
        digits = digits.mid(2);
    int lead = 0;
    while (lead < digits.size() - 1 && digits.at(lead) == QLatin1Char('0'))
        ++lead;
    if (digits.size() - lead > 16 || r.value > maxValue) {
        r.flaw = Number::OutOfRange;
        r.badText = text.trimmed();
    }
    return r;
}

QString HexField::tooManyBytes(int parts, int maxBytes)
{
    return tr("共%1个字节，最多%2个").arg(parts).arg(maxBytes);
}

QString HexField::cellRefusal(int row, const QString &column, const QString &problem)
{
    return tr("第%1行“%2”：%3").arg(row + 1).arg(column, problem);
}

// ---------------------------------------------------------------- decimal

NumberField::Integer NumberField::parseInteger(const QString &text, qint64 min, qint64 max)
{
    Integer r;
    r.min = min;
    r.max = max;
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        r.flaw = Empty;
        return r;
    }
    int i = 0;
    bool negative = false;
    if (t.at(0) == QLatin1Char('-') || t.at(0) == QLatin1Char('+')) {
        negative = t.at(0) == QLatin1Char('-');
        i = 1;
    }
    if (i == t.size()) {
        r.flaw = NotNumber;
        return r;
    }
    bool big = false;
    quint64 v = 0;
    for (; i < t.size(); ++i) {
        const ushort u = t.at(i).unicode();
        if (u < '0' || u > '9') {
            r.flaw = NotNumber;
            return r;
        }
        if (v > (quint64(1) << 62))
            big = true;
        else
            v = v * 10 + (u - '0');
    }
    if (big || v > quint64(std::numeric_limits<qint64>::max())) {
        r.flaw = OutOfRange;
        r.value = negative ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
        return r;
    }
    r.value = negative ? -qint64(v) : qint64(v);
    if (r.value < min || r.value > max)
        r.flaw = OutOfRange;
    return r;
}

NumberField::Real NumberField::parseReal(const QString &text, double min, double max)
{
    Real r;
    r.min = min;
    r.max = max;
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        r.flaw = Empty;
        return r;
    }
    bool ok = false;
    r.value = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(r.value)) {
        r.flaw = NotNumber;
        r.value = 0;
        return r;
    }
    if (min < max && (r.value < min || r.value > max))
        r.flaw = OutOfRange;
    return r;
}

namespace {

QString realText(double v)
{
    return QString::number(v, 'g', 15);
}

} // namespace

QString NumberField::outOfRange(const QString &value, const QString &min, const QString &max)
{
    return tr("%1超出范围（%2～%3）").arg(value, min, max);
}

QString NumberField::problem(const Integer &number, const QString &text)
{
    const QString lo = QString::number(number.min), hi = QString::number(number.max);
    switch (number.flaw) {
    case None: break;
    case Empty: return tr("是空的，应为%1～%2之间的数").arg(lo, hi);
    case NotNumber: return tr("“%1”不是数字，应为%2～%3").arg(text.trimmed(), lo, hi);
    case OutOfRange: return outOfRange(text.trimmed(), lo, hi);
    }
    return QString();
}

QString NumberField::problem(const Real &number, const QString &text)
{
    const bool ranged = number.min < number.max;
    const QString lo = realText(number.min), hi = realText(number.max);
    switch (number.flaw) {
    case None: break;
    case Empty: return ranged ? tr("是空的，应为%1～%2之间的数").arg(lo, hi) : tr("是空的，应为数字");
    case NotNumber:
        return ranged ? tr("“%1”不是数字，应为%2～%3").arg(text.trimmed(), lo, hi)
                      : tr("“%1”不是数字").arg(text.trimmed());
    case OutOfRange: return outOfRange(text.trimmed(), lo, hi);
    }
    return QString();
}
