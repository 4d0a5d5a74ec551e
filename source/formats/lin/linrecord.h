#ifndef LINRECORD_H
#define LINRECORD_H

#include "msgnum.h"
#include "podlink_types.h"

#include <QtGlobal>

// What the LIN components read out of a LIN_EX_MSG record (20 bytes, see
// podlink_types.h): channel and frame kind of the ChannelKind byte, the 40-bit
// frame time, the protected identifier, the error condition, the checksum
// test and the counting rule of the trace views.
//
// Frame kinds (bits 4..6 of ChannelKind, written by the receive thread):
// 0 error frame, 1 master write, 2 master read, 3 slave write, 4 slave read,
// 5 break. MsgType 1..5 mean the same; MsgType 0 and 6 are error frames;
// MsgType 7 and above carry no direction (the receive thread takes the kind
// from the channel's slave table).
namespace LinRecord {

enum Kind : quint8 { KindError = 0, MasterWrite = 1, MasterRead = 2, SlaveWrite = 3, SlaveRead = 4, Break = 5 };

// What is wrong with a frame, in the order the checks are made.
enum class Fault : quint8 {
    None,
    FrameType,  // MsgType and kind disagree
    Pid,        // undirected frame whose PID lacks the parity of its ID
    NoResponse, // a read without data: the slave did not answer
    CheckType,  // the adapter reported a checksum error (CheckType 4)
    Checksum,   // the check byte fits neither checksum model
};

inline quint8 channelOf(const LIN_EX_MSG &m) { return m.ChannelKind & 0x0F; }
// Bits 4..6 of ChannelKind.
inline quint8 kindOf(const LIN_EX_MSG &m) { return (m.ChannelKind >> 4) & 0x07; }
// Milliseconds since the channel's start time (TimestampHigh:Timestamp).
inline quint64 timeOf(const LIN_EX_MSG &m) { return (quint64(m.TimestampHigh) << 32) | m.Timestamp; }
inline quint8 idOf(const LIN_EX_MSG &m) { return m.PID & 0x3F; }

// The protected identifier of an ID (0..63): bit 6 = ID0^ID1^ID2^ID4,
// bit 7 = !(ID1^ID3^ID4^ID5).
quint8 pidOf(quint8 id);
// True when pid carries the parity bits of its own six identifier bits.
bool parityOk(quint8 pid);
// (MsgType > 6 and kind 1..4) or MsgType equal to the kind.
bool isConsistent(const LIN_EX_MSG &m);
// The error condition: MsgType is not 5 and the frame has a fault (faultOf:
// an inconsistent record, an undirected frame with a wrong PID parity, a
// read without data, CheckType 4, a check byte that fits neither model) or
// is MsgType 7 without data. A break (MsgType 5) is never an error. The same
// rule colours a row and counts it (count), so that a file which holds a
// row's cells gives it back as the same kind of row.
bool isError(const LIN_EX_MSG &m);
// The LIN checksum of n data bytes (at most 8): the inverted 8-bit sum with
// end-around carry, over pid and the data when enhanced, else over the data
// only (0xFF for a classic checksum over no data).
quint8 checksum(quint8 pid, const quint8 *data, int n, bool enhanced);
// The check byte fits the enhanced checksum (PID and data) or the classic one
// (data only): the inverted 8-bit sum with end-around carry. A frame without
// data passes; length 255 passes only with check byte 0xFF; other lengths
// above 8 are checked over the record's 8 data bytes.
bool checksumOk(const LIN_EX_MSG &m);
// The first fault of the frame, or Fault::None: frame type, PID, no response,
// checksum error reported, checksum test.
Fault faultOf(const LIN_EX_MSG &m);

// The counting rule of a trace view: a faulty frame counts as an error (only
// when errors are shown; otherwise it is not counted), master and slave
// writes as sent, reads as received, and a break as sent on a channel where
// the adapter is master (bit `channel` of masterChannels), else as received.
void count(const LIN_EX_MSG &m, MSG_NUM &num, quint8 masterChannels, bool showErrors);

} // namespace LinRecord

#endif // LINRECORD_H
