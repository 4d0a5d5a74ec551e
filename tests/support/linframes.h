#ifndef LINFRAMES_H
#define LINFRAMES_H

// LIN_EX_MSG records for the LIN tests (header only; include it where
// podlink_types.h is on the path).

#include "podlink_types.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstring>
#include <initializer_list>

namespace LinFrames {

inline QByteArray bytes(std::initializer_list<int> b)
{
    QByteArray a;
    for (int v : b)
        a.append(char(v));
    return a;
}

inline quint8 pid(quint8 id)
{
    id &= 0x3F;
    const auto bit = [id](int n) { return (id >> n) & 1; };
    return quint8(id | ((bit(0) ^ bit(1) ^ bit(2) ^ bit(4)) << 6) | ((!(bit(1) ^ bit(3) ^ bit(4) ^ bit(5))) << 7));
}

// Inverted 8-bit sum with end-around carry over `start` and the data.
inline quint8 checksum(unsigned start, const quint8 *data, int n)
{
    unsigned sum = start;
    for (int i = 0; i < n; ++i) {
        sum += data[i];
        if (sum > 255)
            sum -= 255;
    }
    return quint8(~sum);
}

// A frame of `id` with a correct PID and an enhanced checksum; `kind` goes
// to bits 4..6 of ChannelKind, `channel` to bits 0..3; `t` is the time in ms.
inline LIN_EX_MSG frame(quint8 id, quint8 type, quint8 kind, const QByteArray &data, quint8 checkType = 1,
                        quint8 channel = 0, quint64 t = 0)
{
    LIN_EX_MSG m;
    std::memset(&m, 0, sizeof m);
    m.PID = pid(id);
    m.MsgType = type;
    m.CheckType = checkType;
    m.DataLen = quint8(data.size());
    std::memcpy(m.Data, data.constData(), size_t(qMin(data.size(), 8)));
    m.Check = checksum(m.PID, m.Data, qMin(data.size(), 8));
    m.ChannelKind = quint8((kind << 4) | channel);
    m.Timestamp = quint32(t);
    m.TimestampHigh = quint8(t >> 32);
    return m;
}

} // namespace LinFrames

#endif // LINFRAMES_H
