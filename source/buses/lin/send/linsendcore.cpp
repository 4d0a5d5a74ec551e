#include "linsendcore.h"

#include "devicerecovery.h"
#include "devstate.h"
#include "linrecord.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace LinSend {

uint32_t frameTimeMs(const LIN_EX_MSG &frame, const LIN_CONFIG &config)
{
    if (!usableBitrate(config.Baudrate))
        return 0;
    const uint32_t b = (frame.MsgType == 2 || frame.MsgType == 5) ? 320u : 10u * frame.DataLen;
    return (b + 30u + config.BreakLen) * 1000u / config.Baudrate;
}

uint32_t slotTimeMs(const LIN_EX_MSG &frame, const LIN_CONFIG &config)
{
    return std::max(frameTimeMs(frame, config), frame.Timestamp);
}

uint32_t bitTimeMs(const LIN_EX_MSG &item, uint32_t baud)
{
    if (!usableBitrate(baud))
        return 0;
    const uint32_t bits = item.MsgType == 1 ? item.TimestampHigh + (uint32_t(item.DataLen) + 3u) * 11u + 3u
                                            : item.TimestampHigh + 124u;
    return uint32_t((uint64_t(bits) * 1000u + baud - 1) / baud);
}

uint32_t getFrameTime(const LIN_EX_MSG &item, uint32_t baud)
{
    // Signed comparison, as the delay is read as a signed count.
    return uint32_t(std::max<int64_t>(int64_t(bitTimeMs(item, baud)), int32_t(item.Timestamp)));
}

uint64_t getNeedSendTime(const LIN_EX_MSG *items, int n, uint32_t baud)
{
    uint64_t sum = 0;
    for (int i = 0; i < n; ++i)
        sum += uint64_t(getFrameTime(items[i], baud)) * items[i].ChannelKind;
    return sum;
}

uint32_t getMaxFrameTime(const LIN_EX_MSG *items, int n, uint32_t baud)
{
    uint32_t m = 0;
    for (int i = 0; i < n; ++i)
        m = std::max(m, bitTimeMs(items[i], baud) + items[i].Timestamp);
    return m;
}

int64_t nominalFrameUs(const LIN_EX_MSG &item, uint32_t baud)
{
    if (!usableBitrate(baud))
        return 0;
    const int breakBits = item.TimestampHigh ? item.TimestampHigh : 13;
    int bits = breakBits + 1 + 10 + 10;
    if (item.MsgType != 5) {
        const int len = item.MsgType == 1 ? std::min<int>(item.DataLen, 8) : 8;
        if (len > 0)
            bits += 10 * (len + 1);
    }
    return int64_t(std::ceil(bits * 1e6 / baud));
}

int attribute(LIN_EX_MSG *frames, int count, const LIN_EX_MSG *items, int n, uint8_t channel,
              QList<LIN_EX_MSG> *kept)
{
    int k = 0;
    for (int i = 0; i < count; ++i) {
        LIN_EX_MSG &f = frames[i];
        f.ChannelKind = channel & 0x0F;
        if (f.MsgType == 5) {
            f.ChannelKind |= 0x50;
            kept->append(f);
            ++k;
            continue;
        }
        for (int j = 0; j < n; ++j) {
            if (LinRecord::pidOf(items[j].PID & 0x3F) == f.PID) {
                f.ChannelKind |= uint8_t(items[j].MsgType << 4);
                kept->append(f);
                ++k;
                break;
            }
        }
    }
    return k;
}

namespace {

void setTime(LIN_EX_MSG &m, uint64_t timeMs)
{
    m.Timestamp = uint32_t(timeMs);
    m.TimestampHigh = uint8_t(timeMs >> 32);
}

} // namespace

LIN_EX_MSG demoAnswer(const LIN_EX_MSG &frame, uint64_t timeMs)
{
    LIN_EX_MSG r;
    std::memset(&r, 0, sizeof r);
    setTime(r, timeMs);
    r.MsgType = frame.MsgType == 1 ? 9 : frame.MsgType == 2 ? 7 : 5;
    r.CheckType = frame.CheckType;
    r.DataLen = frame.MsgType == 2 ? 0 : frame.DataLen;
    r.PID = LinRecord::pidOf(frame.PID & 0x3F);
    std::memcpy(r.Data, frame.Data, sizeof r.Data);
    const int n = std::min<int>(r.DataLen, 8);
    r.Check = LinRecord::checksum(r.PID, r.Data, n, frame.CheckType != 0);
    return r;
}

LIN_EX_MSG demoListFrame(const LIN_EX_MSG &item, uint64_t timeMs, uint8_t channel)
{
    LIN_EX_MSG f = item;
    setTime(f, timeMs);
    f.PID = LinRecord::pidOf(item.PID & 0x3F);
    f.ChannelKind = uint8_t((item.MsgType << 4) | (channel & 0x0F));
    if (f.MsgType == 1 && f.CheckType <= 2) {
        const int n = std::min<int>(f.DataLen, 8);
        if (f.CheckType != 2)
            f.Check = LinRecord::checksum(f.PID, f.Data, n, f.CheckType == 1);
        if (n < 8)
            f.Data[n] = f.Check;
    }
    return f;
}

namespace {
void keepTimeLineStamp(LIN_EX_MSG &m, qint64 shiftMs)
{
    const quint64 t = (quint64(m.TimestampHigh) << 32 | m.Timestamp) + quint64(shiftMs);
    m.Timestamp = uint32_t(t);
    m.TimestampHigh = uint8_t(t >> 32);
}

qint64 keepTimeLineShift(int handle, int channel, int64_t startMs)
{
    if (channel < 0 || channel >= LIN_PORT_CHANNELS)
        return 0;
    return DeviceRecovery::timeShiftMs(handle, false, channel, startMs);
}
} // namespace

void keepTimeLine(LIN_EX_MSG *frames, int count, int handle, int channel, int64_t startMs)
{
    const qint64 shift = count > 0 ? keepTimeLineShift(handle, channel, startMs) : 0;
    for (int i = 0; shift && i < count; ++i)
        keepTimeLineStamp(frames[i], shift);
}

void keepTimeLine(QList<LIN_EX_MSG> &frames, int handle, int channel, int64_t startMs)
{
    const qint64 shift = frames.isEmpty() ? 0 : keepTimeLineShift(handle, channel, startMs);
    if (!shift)
        return;
    for (LIN_EX_MSG &m : frames)
        keepTimeLineStamp(m, shift);
}

} // namespace LinSend
