#ifndef SENDSTAMP_H
#define SENDSTAMP_H

// Frames the send engines report as sent carry what an adapter puts on its
// echoes: the time in µs since the channel's start (40 bits), the sent bit
// and the channel in the flags byte. The frame's own FD, bit-rate-switch,
// error-state and remote bits stay.

#include <QtGlobal>

#include <cstdint>

namespace SendStamp {

// Adapters up to this firmware do not echo the classic frames sent with
// CAN_SendMsg / CAN_SendMsgEx: the send engines report those themselves.
// CAN FD frames sent with CANFD_SendMsg are never echoed.
constexpr uint32_t kLastFirmwareWithoutClassicEcho = 0x01080001;

// µs since the channel's start (ms since the epoch) at the wall-clock time
// epochUs; 0 before the start.
inline uint64_t channelTimeUs(qint64 epochUs, qint64 startMs)
{
    const qint64 since = epochUs - startMs * 1000;
    return uint64_t(since < 0 ? 0 : since) & 0xFFFFFFFFFFull;
}

template <class Msg>
void asSent(Msg &m, uint64_t us, int channel)
{
    m.TimeStamp = uint32_t(us);
    m.TimeStampHigh = uint8_t(us >> 32);
    m.Flags = uint8_t((m.Flags & 0x1F) | 0x80 | ((channel & 3) << 5));
}

} // namespace SendStamp

#endif // SENDSTAMP_H
