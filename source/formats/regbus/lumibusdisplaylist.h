#ifndef LUMIBUSDISPLAYLIST_H
#define LUMIBUSDISPLAYLIST_H

// The CSV and TXT exports of the LUMIBUS trace view read back as records.
// An export is UTF-8 (byte-order marks dropped), one line of column titles
// (the view's titles in the words of either catalogue: "序号", "FRM_TYPE",
// "W/R", "BCON", "CMD(Hex)", "设备ID(Hex)", "寄存器地址(Hex)", "长度",
// "数据(Hex|Dec|Bin|Str)", "校验(Hex)", "应答(Hex)", "时间标识", "通道",
// "事件"; any subset, in any order), then one row per record whose first
// cell is its running number. The titles must name "序号", "CMD(Hex)" and
// "设备ID(Hex)"; a file without them is no export.
//
// A row gives: FrameCtrl from FRM_TYPE ("H2S" bit 7), W/R ("R" bit 6),
// BCON ("BW" bit 5) and CMD (bits 0-4); DevID, RegAddr, CheckSum and Ack
// (hexadecimal); DataLen (at most 32) and the data in the form the data
// title names; the channel (0-7, Channel bits 4-6); the event text as its
// EventFlag bit. Times ("时间标识") are seconds or "hh:mm.ss.zzz" times of
// day; records get µs stamps counted from the first row, or, when the
// seconds ever go back (intervals, the incremental time form), the sum of
// the intervals. A row whose running number is no number is skipped and
// counted as invalid (its line kept for the report); lines are read with a
// bounded length (longer ones are skipped), so a file of any size costs a
// bounded amount of memory. The source must be seekable (it is read twice:
// the time form first).
//
// Plain functions, any thread.

#include "elinsmsg.h"
#include "traceemitter.h"
#include "tracereport.h"

class QIODevice;

namespace LumibusDisplayList {

TraceReadReport read(QIODevice &in, RecordSink<LUMIBUS_MSG> &out, TraceProgress &progress);

} // namespace LumibusDisplayList

#endif // LUMIBUSDISPLAYLIST_H
