#ifndef LUMIBUSDISPLAYLIST_H
#define LUMIBUSDISPLAYLIST_H

// The CSV and TXT exports of the LUMIBUS trace view read back as records,
// with the register-bus views' reading (regbusdisplaylist.h: titles in the
// words of either catalogue, lines that are no row refused with their
// numbers, the time forms). The titles ("序号", "FRM_TYPE", "W/R", "BCON",
// "CMD(Hex)", "设备ID(Hex)", "寄存器地址(Hex)", "长度",
// "数据(Hex|Dec|Bin|Str)", "校验(Hex)", "应答(Hex)", "时间标识", "通道",
// "事件"; any subset, in any order) must name "序号", "CMD(Hex)" and
// "设备ID(Hex)"; a file without them is no export.
//
// A row gives: FrameCtrl from FRM_TYPE ("H2S" bit 7), W/R ("R" bit 6),
// BCON ("BW" bit 5) and CMD (bits 0-4); DevID, RegAddr, CheckSum and Ack
// (hexadecimal); DataLen (at most 32) and the data in the form the data
// title names; the channel (0-7, Channel bits 4-6); the event text as its
// EventFlag bit. A frame type, W/R or BCON word the view never writes, or an
// event text of neither catalogue, refuses the row with its line.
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
