#ifndef TRACEREADERUTIL_H
#define TRACEREADERUTIL_H

#include "traceparse.h"

#include <QString>
#include <QStringList>

// Small pieces the text trace readers of every bus share.

// The line as text (decodeFileText) with every CR and LF removed.
inline QString lineText(const char *p, int n)
{
    while (n > 0 && (p[n - 1] == '\r' || p[n - 1] == '\n'))
        --n;
    QString s = decodeFileText(p, n);
    s.remove(QLatin1Char('\r'));
    return s;
}

// Field `i` of a split line, empty beyond its end.
inline QString fieldAt(const QStringList &f, int i)
{
    return i >= 0 && i < f.size() ? f.at(i) : QString();
}

// Unsigned decimal of a text, 0 when it is none.
inline quint64 udec(const QString &s)
{
    return s.trimmed().toULongLong();
}

// Hexadecimal of a text (an "0x" prefix accepted), 0 when it is none.
inline quint32 uhex(const QString &s)
{
    const QByteArray b = s.toLatin1();
    return parseHex32(b.constData(), b.size());
}

// Integer with C-style base, 0 when it is none.
inline qint64 autoBase(const QString &s)
{
    const QByteArray b = s.toLatin1();
    return parseAutoBase(b.constData(), b.size());
}

// Decimal seconds as whole microseconds (exact to six decimals); 0 when the
// text is no decimal number.
inline quint64 secondsUs(const QString &s)
{
    const QByteArray b = s.trimmed().toLatin1();
    return parseSecondsUs(b.constData(), b.size());
}

// Milliseconds of the clock parts h, m, s, f (the first four of `parts`).
inline quint64 clockMs(const QStringList &parts)
{
    return udec(parts.at(0)) * 3600000ull + udec(parts.at(1)) * 60000ull + udec(parts.at(2)) * 1000ull
        + udec(parts.at(3));
}

// "CAN<n>" with n 1..4 as a channel index 0..3; -1 for any other text.
inline int canChannelIndex(const QString &cell)
{
    if (cell.size() == 4 && cell.startsWith(QLatin1String("CAN")) && cell.at(3) >= QLatin1Char('1')
        && cell.at(3) <= QLatin1Char('4'))
        return cell.at(3).unicode() - '1';
    return -1;
}

#endif // TRACEREADERUTIL_H
