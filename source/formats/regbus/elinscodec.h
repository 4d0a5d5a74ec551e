#ifndef ELINSCODEC_H
#define ELINSCODEC_H

// The ELINS frame rules the program relies on, free of widgets: command
// names and length tables of CmdCode, the fields of a received ELINS_MSG
// (channel, 40-bit µs time stamp, data length kept within Data) and the
// view's counting. Plain functions, any thread.
//
// CmdCode bits 0-2: 0/1 "Reserved", 2/6 "S_WRITE", 3/7 "S_READ", 4/5
// "B_WRITE"; a read has both low bits set. Bits 3-5 the length code used when
// DataLen is 0: codes 0-4 index 1, 2, 3, 4, 12, 16, 25, 32; codes 5-7 index
// (bits 3-4) 36, 45, 54, 64.

#include "elinsmsg.h"
#include "msgnum.h"

#include <QString>

namespace ElinsCodec {

constexpr int kMaxData = 64;
constexpr int kRecordSize = int(sizeof(ELINS_MSG));

inline int command(const ELINS_MSG &m) { return m.CmdCode & 7; }
inline bool isRead(const ELINS_MSG &m) { return (m.CmdCode & 3) == 3; }
// Codes 2, 4, 5 and 6: writes, painted and counted as sent.
bool isSend(const ELINS_MSG &m);
QString commandName(int code);
// The length of CmdCode's length code.
int tableLength(quint8 cmdCode);
// DataLen, or the table length when it is 0 (the "长度" cell).
int shownLength(const ELINS_MSG &m);
// Data bytes that may be read: DataLen kept within Data.
inline int dataLength(const ELINS_MSG &m) { return m.DataLen < kMaxData ? int(m.DataLen) : kMaxData; }
inline int channelOf(const ELINS_MSG &m) { return m.Channel & 3; }
inline quint64 timeOf(const ELINS_MSG &m) { return (quint64(m.TimeStampHigh) << 32) | m.TimeStamp; }
// An error frame: an event bit other than bit 0.
inline bool isError(const ELINS_MSG &m) { return (m.EventFlag & 0xFE) != 0; }
// The view's counters: an error for an event bit other than bit 0, then sent
// (codes 2, 4, 5, 6) or received; an error frame counts twice.
void count(const ELINS_MSG &m, MSG_NUM &n);

} // namespace ElinsCodec

#endif // ELINSCODEC_H
