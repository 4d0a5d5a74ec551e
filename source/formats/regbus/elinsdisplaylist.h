#ifndef ELINSDISPLAYLIST_H
#define ELINSDISPLAYLIST_H

// The CSV and TXT exports of the ELINS trace view read back as records,
// with the register-bus views' reading (regbusdisplaylist.h: titles in the
// words of either catalogue, lines that are no row refused with their
// numbers, the time forms). The titles are ElinsFormatter's ("序号", "命令",
// "设备ID(Hex)", "地址(Hex)", "长度", "数据(Hex|Dec|Bin|Str)", "校验(Hex)",
// "应答(Hex)", "时间标识", "方向", "通道", "事件"; any subset, in any
// order); a file that does not name "序号", "命令" and "设备ID(Hex)" is no
// export (hand-written playback texts are the playback converter's).
//
// A row gives: CmdCode from the command name ("S_WRITE" 2, "S_READ" 3,
// "B_WRITE" 4, "Reserved" 0; 6, 7, 5 for data of 36 bytes or more), with
// the length code of its length in bits 3-5 for a row whose data cell is
// empty (a record of DataLen 0: its length is the code's); DevID (5 bits), RegAddr (11 bits), CheckSum and Ack (hexadecimal);
// DataLen from "长度" (at most 64) and the data bytes in the form the data
// title names (missing bytes 0); the channel (0-3); the event text as its
// EventFlag bit ("写数据从机无应答" 0x01, "CRC错误" 0x04, "读数据从机无响应"
// and "帧长度错误" 0x10). A command name the view never writes, a direction
// or event text of neither catalogue, refuses the row with its line.
//
// Plain functions, any thread.

#include "elinsmsg.h"
#include "traceemitter.h"
#include "tracereport.h"

class QIODevice;

namespace ElinsDisplayList {

// True when the first line of `in` has the export's titles; `in` is back
// where it was (it must be seekable).
bool isExport(QIODevice &in);
TraceReadReport read(QIODevice &in, RecordSink<ELINS_MSG> &out, TraceProgress &progress);

} // namespace ElinsDisplayList

#endif // ELINSDISPLAYLIST_H
