#ifndef LINSENDCORE_H
#define LINSENDCORE_H

// What the LIN send engines (ThreadSendLINData, ThreadSendLINListData) share:
// the frame-time models, how frames read back from the master channel are
// attributed to what was sent, and the frames the demonstration device makes
// up itself. Plain functions without state; safe from any thread.
//
// Frame-time models, all in whole milliseconds (unsigned 32-bit arithmetic):
//  - the single-send model: (B + 30 + BreakLen) × 1000 / Baudrate, truncated,
//    with B = 320 for a master read (MsgType 2) or a sync break (5) and
//    10 × DataLen otherwise; the slot of a frame is the larger of that and
//    its period (the template's Timestamp);
//  - the list model: bit count = break + (DataLen + 3) × 11 + 3 for a master
//    write (MsgType 1), break + 124 for anything else; bit time = that ×
//    1000 / baud rounded up; getFrameTime = the larger of bit time and the
//    item's delay.
// Both refuse a bit rate of 0: the functions return 0 and the engines do not
// send on such a channel (the caller checks usableBitrate first).
//
// Host timing (when to poll, when the next batch may start) follows the
// frame's nominal bus time instead, which is what an adapter puts on the
// wire: break, delimiter, sync and PID fields, then (N + 1) bytes of 10 bits
// for N data bytes and the checksum.

#include "channelconfig.h"
#include "podlink_types.h"

#include <QList>

#include <cstdint>

namespace LinSend {

// Handles of the demonstration device: all upper 24 bits set. No adapter call
// is ever made for them.
inline bool isVirtualHandle(int32_t handle)
{
    return (uint32_t(handle) & 0xFFFFFF00u) == 0xFFFFFF00u;
}

// A channel can send when its bit rate is not 0.
inline bool usableBitrate(uint32_t baud)
{
    return baud != 0;
}

// The single-send model (ms) and the slot of a template.
uint32_t frameTimeMs(const LIN_EX_MSG &frame, const LIN_CONFIG &config);
uint32_t slotTimeMs(const LIN_EX_MSG &frame, const LIN_CONFIG &config);

// The list model.
uint32_t bitTimeMs(const LIN_EX_MSG &item, uint32_t baud);
uint32_t getFrameTime(const LIN_EX_MSG &item, uint32_t baud);
// Sum of getFrameTime × repeat count (ChannelKind) over n items; 0 for n < 1.
uint64_t getNeedSendTime(const LIN_EX_MSG *items, int n, uint32_t baud);
// Largest bit time + delay over n items; 0 for n < 1.
uint32_t getMaxFrameTime(const LIN_EX_MSG *items, int n, uint32_t baud);

// The nominal bus time of a frame in µs: a break (breakBits, 13 when 0) with
// its delimiter, sync and PID fields, and for dataBytes > 0 the data and the
// checksum at 10 bits each. A master read is counted with 8 data bytes.
int64_t nominalFrameUs(const LIN_EX_MSG &item, uint32_t baud);

// Attribution of frames read back from the master channel: byte 19
// (ChannelKind) becomes channel & 0x0F; a break (MsgType 5) is kept with
// 0x50 added; any other frame is kept when its PID equals the protected
// identifier of one of the n items (the first such item), and gets that
// item's MsgType in bits 4..7; frames matching no item are dropped. The kept
// frames are appended to `kept`; returns how many were kept.
int attribute(LIN_EX_MSG *frames, int count, const LIN_EX_MSG *items, int n, uint8_t channel,
              QList<LIN_EX_MSG> *kept);

// What the demonstration device reports for a frame it "sends": MsgType 9 for
// a master write, 7 for a master read, 5 otherwise; the frame's CheckType;
// DataLen (0 for a master read); the protected identifier; the data; the
// checksum of the data (enhanced unless CheckType is 0). Timestamp and
// TimestampHigh hold timeMs (40 bits), Reserved and ChannelKind are 0.
LIN_EX_MSG demoAnswer(const LIN_EX_MSG &frame, uint64_t timeMs);

// A frame made up for a list item on the demonstration device: the item's
// bytes 4..17 with the protected identifier in byte 8 and, for a master
// write, its checksum (classic, enhanced or the given byte 17 by CheckType 0,
// 1, 2) in byte 17 and, with fewer than 8 data bytes, in the byte after the
// data; 40-bit time timeMs; ChannelKind = (MsgType << 4) | channel.
LIN_EX_MSG demoListFrame(const LIN_EX_MSG &item, uint64_t timeMs, uint8_t channel);

// Frames the adapter stamped on `channel` of device `handle`, whose record
// start time is `startMs`, put on the channel's first time line: after the
// channel was initialised again (a replugged adapter) the adapter counts from
// its new start, and the shift the device dock published for the channel
// (DeviceRecovery::timeShiftMs) is added to their 40-bit time stamps (ms).
// Nothing changes while no shift is published.
void keepTimeLine(LIN_EX_MSG *frames, int count, int handle, int channel, int64_t startMs);
void keepTimeLine(QList<LIN_EX_MSG> &frames, int handle, int channel, int64_t startMs);

} // namespace LinSend

#endif // LINSENDCORE_H
