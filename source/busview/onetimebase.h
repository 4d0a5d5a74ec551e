#ifndef ONETIMEBASE_H
#define ONETIMEBASE_H

// One time base for the records of every channel a view shows at once (its
// all-channels entry, "...-ALL"). The adapter stamps the records of each
// channel from that channel's own start time, so channels started at
// different moments give one moment different stamps. Such a view takes as
// its base the earliest start time of the device's started channels of the
// port (kept for the entry as long as the view lives) and shifts the
// records of each channel by how far the channel's start lies after it,
// before they go to its record file and to its auto-save; its table model
// gets the device with those channels' start times set to the base, so that
// absolute times stay right. The view, its record file and every file saved
// from it then show all channels on one time line. Records loaded from a
// file into such an entry (channel 255) keep their times.

#include "devstate.h"
#include "podlink_sif.h"
#include "podlink_types.h"
#include "podlink_ucan.h"

#include <QList>
#include <QtGlobal>

#include <algorithm>
#include <type_traits>

namespace OneTimeBase {

// The earliest start times (ms since the epoch) of a device's started
// channels, per port; 0 where none is started.
struct Bases
{
    qint64 canPortMs = 0;
    qint64 linPortMs = 0;
};

inline Bases basesOf(const DEV_STATE &dev)
{
    Bases b;
    const int can = qBound(0, int(dev.CANChannelNum), int(CAN_PORT_CHANNELS));
    for (int ch = 0; ch < can; ++ch) {
        const qint64 s = dev.CANStartTime[ch];
        if (dev.CANChStarted[ch] && s > 0 && (!b.canPortMs || s < b.canPortMs))
            b.canPortMs = s;
    }
    const int lin = qBound(0, int(dev.LINChannelNum), int(LIN_PORT_CHANNELS));
    for (int ch = 0; ch < lin; ++ch) {
        const qint64 s = dev.LINStartTime[ch];
        if (dev.LINChStarted[ch] && s > 0 && (!b.linPortMs || s < b.linPortMs))
            b.linPortMs = s;
    }
    return b;
}

// The device as the model of an all-channels entry sees it: every started
// channel counts from its port's base.
inline DEV_STATE onBases(DEV_STATE dev, const Bases &b)
{
    for (int ch = 0; ch < CAN_PORT_CHANNELS; ++ch) {
        if (dev.CANChStarted[ch] && b.canPortMs)
            dev.CANStartTime[ch] = b.canPortMs;
    }
    for (int ch = 0; ch < LIN_PORT_CHANNELS; ++ch) {
        if (dev.LINChStarted[ch] && b.linPortMs)
            dev.LINStartTime[ch] = b.linPortMs;
    }
    return dev;
}

// How far (ms) the records of `channel` lie after the base: its start time
// in `dev` less the port's base; 0 for no such channel, no base, or a start
// before the base.
inline qint64 shiftMs(const DEV_STATE &dev, const Bases &b, bool canPort, int channel)
{
    if (channel < 0 || channel >= (canPort ? int(CAN_PORT_CHANNELS) : int(LIN_PORT_CHANNELS)))
        return 0;
    const qint64 base = canPort ? b.canPortMs : b.linPortMs;
    const qint64 start = canPort ? dev.CANStartTime[channel] : dev.LINStartTime[channel];
    return base && start > base ? start - base : 0;
}

// The time stamp of a record type: its 40-bit count and how many counts
// make a millisecond.
template <class Msg>
struct Stamp
{
    static constexpr quint64 perMs = 1000; // µs
    static quint64 get(const Msg &m) { return quint64(m.TimeStampHigh) << 32 | m.TimeStamp; }
    static void set(Msg &m, quint64 t)
    {
        m.TimeStamp = quint32(t);
        m.TimeStampHigh = quint8(t >> 32);
    }
};

template <>
struct Stamp<LIN_EX_MSG>
{
    static constexpr quint64 perMs = 1;
    static quint64 get(const LIN_EX_MSG &m) { return quint64(m.TimestampHigh) << 32 | m.Timestamp; }
    static void set(LIN_EX_MSG &m, quint64 t)
    {
        m.Timestamp = quint32(t);
        m.TimestampHigh = quint8(t >> 32);
    }
};

template <>
struct Stamp<MELIBU2_MSG>
{
    static constexpr quint64 perMs = 1000;
    static quint64 get(const MELIBU2_MSG &m) { return quint64(m.TimeStampHigh) << 32 | m.FrameTimeUs; }
    static void set(MELIBU2_MSG &m, quint64 t)
    {
        m.FrameTimeUs = quint32(t);
        m.TimeStampHigh = quint8(t >> 32);
    }
};

// SIF and K-line stamps count ms.
template <>
struct Stamp<SIF_MSG>
{
    static constexpr quint64 perMs = 1;
    static quint64 get(const SIF_MSG &m) { return quint64(m.TimeStampHigh) << 32 | m.TimeStamp; }
    static void set(SIF_MSG &m, quint64 t)
    {
        m.TimeStamp = quint32(t);
        m.TimeStampHigh = quint8(t >> 32);
    }
};
template <>
struct Stamp<KWP_MSG>
{
    static constexpr quint64 perMs = 1;
    static quint64 get(const KWP_MSG &m) { return quint64(m.TimeStampHigh) << 32 | m.TimeStamp; }
    static void set(KWP_MSG &m, quint64 t)
    {
        m.TimeStamp = quint32(t);
        m.TimeStampHigh = quint8(t >> 32);
    }
};

// Whether a record type comes from the CAN port (else the LIN port).
template <class Msg>
constexpr bool onCanPort()
{
    return !std::is_same<Msg, LIN_EX_MSG>::value && !std::is_same<Msg, SENT_MSG>::value
        && !std::is_same<Msg, SIF_MSG>::value && !std::is_same<Msg, KWP_MSG>::value;
}

// `ms` added to the time stamps of every record of `list`.
template <class Msg>
void shift(QList<Msg> &list, qint64 ms)
{
    if (ms <= 0)
        return;
    const quint64 by = quint64(ms) * Stamp<Msg>::perMs;
    for (Msg &m : list)
        Stamp<Msg>::set(m, (Stamp<Msg>::get(m) + by) & 0xFFFFFFFFFFull);
}

// The records of `list` in time order, in place: a stable sort, so that
// records of one moment keep the order they came in. A list in order (the
// usual case) is only looked at.
template <class Msg>
void inTimeOrder(QList<Msg> &list)
{
    const auto before = [](const Msg &a, const Msg &b) { return Stamp<Msg>::get(a) < Stamp<Msg>::get(b); };
    // Looked at through const iterators: a list shared with the other
    // views that receive it is not copied unless it must be sorted.
    if (!std::is_sorted(list.cbegin(), list.cend(), before))
        std::stable_sort(list.begin(), list.end(), before);
}

} // namespace OneTimeBase

#endif // ONETIMEBASE_H
