#include "sifrecord.h"

#include "hexfield.h"

#include <QStringList>

#include <cstring>

namespace SifRecord {

bool parseHexBytes(const QString &text, int maxBytes, QVector<quint8> *bytes, QString *bad, bool *more)
{
    const HexField::Result r = HexField::parse(text, maxBytes);
    *bytes = r.bytes;
    if (more)
        *more = r.ok() && r.more(maxBytes);
    if (!r.ok() && bad)
        *bad = r.badText;
    return r.ok();
}

QString hexText(const quint8 *bytes, int count)
{
    static const char digits[] = "0123456789ABCDEF";
    if (count <= 0)
        return QString();
    QString s(count * 3 - 1, QLatin1Char(' '));
    QChar *out = s.data();
    for (int i = 0; i < count; ++i) {
        out[i * 3] = QLatin1Char(digits[bytes[i] >> 4]);
        out[i * 3 + 1] = QLatin1Char(digits[bytes[i] & 0xF]);
    }
    return s;
}

SIF_MSG sendRecord(const QVector<quint8> &bytes, quint32 periodMs, quint8 sendCount)
{
    SIF_MSG m;
    std::memset(&m, 0, sizeof m);
    m.TimeStamp = periodMs;
    m.TimeStampHigh = sendCount;
    const int n = qMin(bytes.size(), kMaxData);
    m.DataLen = quint8(n);
    for (int i = 0; i < n; ++i)
        m.Data[i] = bytes.at(i);
    return m;
}

} // namespace SifRecord
