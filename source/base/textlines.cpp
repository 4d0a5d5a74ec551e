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

QList<LineFault> faults(const QByteArray &bytes, bool lastLineEnds)
{
    QList<LineFault> out;
    const unsigned char *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const int n = bytes.size();
    int line = 1;
    Fault fault = Fault::None; // of the current line
    int need = 0;              // continuation bytes still expected
    unsigned char lo = 0x80, hi = 0xBF;
    const auto mark = [&](Fault f) {
        if (fault == Fault::None)
            fault = f;
    };
    const auto endLine = [&] {
        if (fault != Fault::None)
            out.append({line, fault});
        fault = Fault::None;
        ++line;
    };
    int i = (n >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) ? 3 : 0;
    for (; i < n; ++i) {
        const unsigned char c = p[i];
        if (need > 0) {
            if (c >= lo && c <= hi) {
                --need;
                lo = 0x80;
                hi = 0xBF;
                continue;
            }
            mark(Fault::NotUtf8);
            need = 0;
        }
        if (c == '\n' || c == '\r') {
            if (c == '\r' && i + 1 < n && p[i + 1] == '\n')
                ++i;
            endLine();
            continue;
        }
        if (c == 0) {
            mark(Fault::ZeroByte);
        } else if (c >= 0x80) {
            lo = 0x80;
            hi = 0xBF;
            if (c >= 0xC2 && c <= 0xDF) {
                need = 1;
            } else if (c >= 0xE0 && c <= 0xEF) {
                need = 2;
                if (c == 0xE0)
                    lo = 0xA0;
                else if (c == 0xED)
                    hi = 0x9F;
            } else if (c >= 0xF0 && c <= 0xF4) {
                need = 3;
                if (c == 0xF0)
                    lo = 0x90;
                else if (c == 0xF4)
                    hi = 0x8F;
            } else {
                mark(Fault::NotUtf8);
            }
        }
    }
    const bool open = n > 0 && p[n - 1] != '\n' && p[n - 1] != '\r';
    if (open) {
        // The text ends inside its last line: cut inside a character, or
        // (where every line is ended) cut at all.
        if (fault == Fault::None && (need > 0 || lastLineEnds))
            fault = Fault::Cut;
        endLine();
    }
    return out;
}

} // namespace TextLines
