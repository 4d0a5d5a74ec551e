#ifndef LUMIBUSCODEC_H
#define LUMIBUSCODEC_H

// The LUMIBUS frame rules the program relies on, free of widgets: the fields
// of a LUMIBUS_MSG (FrameCtrl bit 7 H2S, clear S2H; bit 6 read; bit 5 BW,
// clear SDWR; bits 0-4 CMD), its channel (Channel bits 4-6), 40-bit µs time
// stamp (high byte at offset 4), the data length kept within Data, and the
// view's counting. Plain functions, any thread.

#include "elinsmsg.h"
#include "msgnum.h"

namespace LumibusCodec {

constexpr int kMaxData = 32;
constexpr int kRecordSize = int(sizeof(LUMIBUS_MSG));

inline bool isH2S(const LUMIBUS_MSG &m) { return m.FrameCtrl & 0x80; }
inline bool isRead(const LUMIBUS_MSG &m) { return m.FrameCtrl & 0x40; }
inline bool isBW(const LUMIBUS_MSG &m) { return m.FrameCtrl & 0x20; }
inline int dataLength(const LUMIBUS_MSG &m) { return m.DataLen < kMaxData ? int(m.DataLen) : kMaxData; }
inline int channelOf(const LUMIBUS_MSG &m) { return (m.Channel >> 4) & 7; }
inline quint64 timeOf(const LUMIBUS_MSG &m) { return (quint64(m.TimeStampHigh) << 32) | m.TimeStamp; }
inline bool isError(const LUMIBUS_MSG &m) { return (m.EventFlag & 0xFE) != 0; }
// Rows in the sent colours: S2H frames (the slave's).
inline bool isSend(const LUMIBUS_MSG &m) { return !isH2S(m); }
// The view's counters: an error for any event bit; an H2S write counts as
// sent, an H2S read as received; an S2H frame counts as neither.
void count(const LUMIBUS_MSG &m, MSG_NUM &n);

} // namespace LumibusCodec

#endif // LUMIBUSCODEC_H
