#include "textlines.h"

namespace TextLines {

int findEnd(const char *p, int n)
{
    for (int i = 0; i < n; ++i) {
        const char c = p[i];
        if (c == '\n' || c == '\r')
            return i;
    }
    return n;
}

End endAt(const char *p, int n, int at, int *length)
{
    if (p[at] == '\n') {
        *length = 1;
        return Lf;
    }
    if (at + 1 < n && p[at + 1] == '\n') {
        *length = 2;
        return CrLf;
    }
    *length = 1;
    return Cr;
}

QList<QByteArray> split(const QByteArray &bytes, bool *lastEnded)
{
    QList<QByteArray> lines;
    const char *p = bytes.constData();
    const int n = bytes.size();
    int at = 0;
    bool ended = false;
    while (at < n) {
        const int end = at + findEnd(p + at, n - at);
        lines << QByteArray(p + at, end - at);
        if (end >= n) {
            ended = false;
            break;
        }
        int length = 0;
        endAt(p, n, end, &length);
        at = end + length;
        ended = true;
    }
    if (lastEnded)
        *lastEnded = ended;
    return lines;
}

QStringList split(const QString &text, bool *lastEnded)
{
    QStringList lines;
    const int n = text.size();
    int at = 0;
    bool ended = false;
    while (at < n) {
        int end = at;
        while (end < n && text.at(end) != QLatin1Char('\n') && text.at(end) != QLatin1Char('\r'))
            ++end;
        lines << text.mid(at, end - at);
        if (end >= n) {
            ended = false;
            break;
        }
        at = end + (text.at(end) == QLatin1Char('\r') && end + 1 < n && text.at(end + 1) == QLatin1Char('\n') ? 2 : 1);
        ended = true;
    }
    if (lastEnded)
        *lastEnded = ended;
    return lines;
}

bool readLine(QIODevice &device, QByteArray *line, qint64 maxBytes, bool *ended, qint64 *budget)
{
    line->clear();
    if (ended)
        *ended = false;
    bool any = false;
    char c;
    while ((!budget || *budget > 0) && device.getChar(&c)) {
        if (budget)
            --*budget;
        any = true;
        if (c == '\n' || c == '\r') {
            char next;
            if (c == '\r' && (!budget || *budget > 0) && device.peek(&next, 1) == 1 && next == '\n') {
                device.getChar(&next);
                if (budget)
                    --*budget;
            }
            if (ended)
                *ended = true;
            return true;
        }
        if (line->size() < maxBytes)
            line->append(c);
    }
    return any;
}

} // namespace TextLines
