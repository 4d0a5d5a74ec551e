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

} // namespace

bool HexField::isByte(const QString &part, quint8 *value)
{
    int start = 0;
    if (part.size() > 2 && part.at(0) == QLatin1Char('0') && (part.at(1) == QLatin1Char('x') || part.at(1) == QLatin1Char('X')))
        start = 2;
    const int n = part.size() - start;
    if (n < 1 || n > 2)
        return false;
    int v = 0;
    for (int i = start; i < part.size(); ++i) {
        const int d = digit(part.at(i));
        if (d < 0)
            return false;
        v = v * 16 + d;
    }
    if (value)
        *value = quint8(v);
    return true;
}

HexField::Result HexField::parse(const QString &text, int maxBytes)
{
    Result r;
    const int n = text.size();
    int i = 0;
    while (i < n) {
        while (i < n && text.at(i).isSpace())
            ++i;
        if (i >= n)
            break;
        int end = i;
        while (end < n && !text.at(end).isSpace())
            ++end;
        const QString part = text.mid(i, end - i);
        i = end;
        ++r.parts;
        quint8 v = 0;
        if (!isByte(part, &v)) {
            if (r.badPart == 0) {
                r.badPart = r.parts;
                r.badText = part;
            }
            continue;
        }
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
    return problem(parse(text));
}

QString HexField::refusal(const QString &text, int row)
{
    const QString p = problemOf(text);
    if (p.isEmpty())
        return p;
    return row < 0 ? tr("数据格式错误：%1").arg(p) : tr("第%1行数据格式错误：%2").arg(row + 1).arg(p);
}
