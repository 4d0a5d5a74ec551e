/*
 * Packs form values into SENT_MSG send records and computes list run times. Each builder starts
 * from zero(), so the bytes it does not set go out as 0, and narrows its inputs to the field
 * widths. The fields are reused for sending: TimeStamp carries the period and TimeStampHigh the
 * number of sends.
 */
#include "sentsendrecord.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace SentSendRecord {

namespace {

SENT_MSG zero()
{
    SENT_MSG m;
    std::memset(&m, 0, sizeof m);
    return m;
}

// The negated test also catches NaN, which fails every comparison. 56.9 gives 56.
quint16 ticks(double v)
{
    if (!(v > 0))
        return 0;
    return quint16(std::min(v, 65535.0)); // truncated
}

quint64 msOf(long double product)
{
    if (!(product > 0))
        return 0;
    // The small allowance keeps rounding noise from adding a millisecond: 30.0000000001 gives 30,
    // but 30.2 gives 31.
    const long double up = std::ceil(product - 1e-9L);
    // Stops just short of 2^64, as converting a larger value to quint64 is undefined.
    if (up >= 1.8e19L)
        return UINT64_MAX;
    return quint64(up);
}

} // namespace

// Reports only the first bad group. A bad group still adds a 0 nibble, so later ones keep their
// places, and groups beyond the eighth are still checked though not stored.
bool parseNibbles(const QString &text, QVector<quint8> *nibbles, QString *bad)
{
    nibbles->clear();
    QStringList groups = text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (groups.isEmpty())
        groups << QStringLiteral("0");
    bool good = true;
    for (const QString &g : groups) {
        bool ok = false;
        const qulonglong v = g.toULongLong(&ok, 16);
        if (!ok && good) {
            good = false;
            if (bad)
                *bad = g;
        }
        if (nibbles->size() < kMaxNibbles)
            nibbles->append(quint8(ok ? (v & 0x0F) : 0));
    }
    return good;
}

quint8 parseStatus(const QString &text)
{
    bool ok = false;
    const qulonglong v = text.trimmed().toULongLong(&ok, 2);
    return ok ? quint8(v & 0x0F) : 0;
}

quint32 periodUnits(double periodMs, int handle)
{
    if (!(periodMs > 0))
        return 0;
    const double units = (quint32(handle) & 0x800000u) ? periodMs * 10.0 : periodMs;
    // Saturates, because converting a larger double to quint32 is undefined.
    if (units >= 4294967295.0)
        return 0xFFFFFFFFu;
    return quint32(units + 1e-9); // truncated; 12.5 x 10 stays 125
}

SENT_MSG fastSingle(quint8 masterMode, bool sendData, const QVector<quint8> &nibbles, double triggerTotal,
                    double triggerLow)
{
    SENT_MSG m = zero();
    m.TimeStampHigh = 1;
    if (isSpc(masterMode)) {
        // 0x89 joins 0x80 (adapter sends), 0x08 (trigger times valid) and frame type 1.
        m.MsgType = sendData ? 0x89 : 0x09;
        m.TrigTotalTime = ticks(triggerTotal);
        m.TrigLowTime = ticks(triggerLow);
    } else {
        m.MsgType = 0x81;
    }
    const int n = std::min<int>(nibbles.size(), kMaxNibbles);
    m.Nibbles = quint8(n << 4);
    for (int i = 0; i < n; ++i)
        m.Data[i] = nibbles.at(i) & 0x0F;
    return m;
}

SENT_MSG fastEntry(quint8 masterMode, bool sendData, int handle, double periodMs, double triggerTotal,
                   double triggerLow, quint8 status, const QVector<quint8> &nibbles, int sends)
{
    SENT_MSG m = zero();
    m.TimeStamp = periodUnits(periodMs, handle);
    m.TimeStampHigh = quint8(std::clamp(sends, 0, 255));
    m.MsgType = quint8((sendData ? 0x81 : 0x01) | (isSpc(masterMode) ? 0x08 : 0));
    const int n = std::min<int>(nibbles.size(), kMaxNibbles);
    // Six nibbles with status 0xA give 0x6A. Read entries keep 0 here even though the nibbles
    // below are still copied.
    if (sendData)
        m.Nibbles = quint8((n << 4) | (status & 0x0F));
    for (int i = 0; i < n; ++i)
        m.Data[i] = nibbles.at(i) & 0x0F;
    m.TrigTotalTime = ticks(triggerTotal);
    m.TrigLowTime = ticks(triggerLow);
    return m;
}

SENT_MSG slowRecord(int typeIndex, int id, int data, int sends)
{
    SENT_MSG m = zero();
    m.TimeStampHigh = quint8(sends & 0xFF);
    m.MsgType = quint8(typeIndex + 2);
    m.Data[0] = quint8(id & 0xFF);
    if (typeIndex == 0) {
        m.Data[1] = quint8(data & 0xFF);
    } else {
        // High byte first: 0xABC is stored as 0x0A, 0xBC.
        m.Data[1] = quint8((data >> 8) & 0xFF);
        m.Data[2] = quint8(data & 0xFF);
    }
    return m;
}

int slowIdMax(int typeIndex)
{
    return typeIndex == 1 ? 255 : 15;
}

int slowDataMax(int typeIndex)
{
    return typeIndex == 0 ? 255 : typeIndex == 1 ? 4095 : 65535;
}

quint64 fastListMs(double periodMs, qint64 cycles, qint64 entries)
{
    if (cycles <= 0 || entries <= 0)
        return 0;
    // The cast comes first so that the whole product is floating point and cannot overflow qint64:
    // 12.5 ms × 3 cycles × 2 entries gives 75.
    return msOf((long double)periodMs * cycles * entries);
}

quint64 slowListMs(double periodMs, int typeIndex, qint64 cycles)
{
    if (cycles <= 0)
        return 0;
    // A short serial message spans 16 SENT frames, an enhanced one 18.
    return msOf((long double)periodMs * (typeIndex == 0 ? 16 : 18) * cycles);
}

} // namespace SentSendRecord
