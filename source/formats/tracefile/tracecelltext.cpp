/*
 * Formats data bytes, column positions and time stamps as text for the cells and headers of trace
 * tables. The functions keep no state between calls; the hexadecimal ones share one digit table.
 */
#include "tracecelltext.h"

#include <QDateTime>

namespace {
const char kHex[] = "0123456789ABCDEF";
} // namespace

namespace TraceText {

QString dataText(const quint8 *data, int len, int format)
{
    // Without this, a length of 0 would ask for a text of -1 characters below.
    if (len <= 0)
        return QString();
    QString s;
    switch (format) {
    case 0: {
        // Two digits per byte and a blank between bytes: 2 bytes take 5 characters. The loop fills
        // exactly this many through the raw pointer.
        s.resize(len * 3 - 1);
        QChar *p = s.data();
        for (int i = 0; i < len; ++i) {
            if (i)
                *p++ = QLatin1Char(' ');
            *p++ = QLatin1Char(kHex[data[i] >> 4]);
            *p++ = QLatin1Char(kHex[data[i] & 0xF]);
        }
        return s;
    }
    case 1:
        s.reserve(len * 4);
        for (int i = 0; i < len; ++i) {
            s += QString::number(data[i]);
            s += QLatin1Char(' ');
        }
        return s;
    case 2: {
        s.resize(len * 9);
        QChar *p = s.data();
        for (int i = 0; i < len; ++i) {
            for (int b = 7; b >= 0; --b)
                *p++ = QLatin1Char((data[i] >> b) & 1 ? '1' : '0');
            *p++ = QLatin1Char(' ');
        }
        return s;
    }
    case 3:
        s.resize(len);
        for (int i = 0; i < len; ++i)
            s[i] = QChar(ushort(data[i]));
        return s;
    default:
        return QString();
    }
}

QString dataFormatSuffix(int format)
{
    static const char *const suffix[4] = {"(Hex)", "(Dec)", "(Bin)", "(Str)"};
    return format >= 0 && format < 4 ? QLatin1String(suffix[format]) : QString();
}

int columnIndex(uint showMask, int bit, int bitCount)
{
    if (bit == -1)
        return 0;
    // The range is tested before the shift, because shifting by a negative count or by the width
    // of the mask or more is undefined.
    if (bit < 0 || bit >= bitCount || !(showMask & (1u << bit)))
        return -1;
    // Counts the shown columns to the left: with mask 1011 (binary), bit 3 has bits 0 and 1 below
    // it and gets column 3.
    int index = 1;
    for (int b = 0; b < bit; ++b) {
        if (showMask & (1u << b))
            ++index;
    }
    return index;
}

QString hexByte(quint8 v)
{
    const QChar c[2] = {QLatin1Char(kHex[v >> 4]), QLatin1Char(kHex[v & 0xF])};
    return QString(c, 2);
}

QString registerBusTime(int format, quint64 t, quint64 first, quint64 prev, qint64 startMs)
{
    switch (format) {
    case 0:
        // The stamps are unsigned, so an earlier one would wrap to a huge difference without this
        // test.
        return t < first ? QStringLiteral("0.000000") : QString::asprintf("%.6f", double(t - first) / 1000000.0);
    case 1:
        return t < prev ? QStringLiteral("0.000000") : QString::asprintf("%.6f", double(t - prev) / 1000000.0);
    case 2:
        return QDateTime::fromMSecsSinceEpoch(startMs + qint64(t / 1000)).toString(QStringLiteral("hh:mm.ss.zzz"));
    case 3:
        // The signed difference keeps the sign: t = 1500000 and first = 2000000 give "-0.500000".
        return QString::asprintf("%.6f", double(qint64(t) - qint64(first)) / 1000000.0);
    default:
        return QString();
    }
}

} // namespace TraceText
