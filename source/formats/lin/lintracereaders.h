#ifndef LINTRACEREADERS_H
#define LINTRACEREADERS_H

#include "podlink_types.h"
#include "traceemitter.h"
#include "tracereport.h"

#include <QList>
#include <QString>

class QIODevice;

// The readers of the LIN trace formats. Each reads an open, seekable source
// from its start, streams its frames into `out` in file order and returns a
// report; none shows anything to the user. Every record starts as 20 zero
// bytes.
//
// Times are milliseconds. keepTimeStamp true: each record carries the time
// the format gives (see each reader); false: each record carries the delay
// to the next frame (to the nearest ms, negative gaps give 0) and the last
// one 0.

// Record times for TraceEmitter: a time in ms (low 32 bits, bits 32-39 in
// TimestampHigh) and a delay in ms.
void setRecordTime(LIN_EX_MSG &m, quint64 ms);
void setRecordDelayMs(LIN_EX_MSG &m, double ms);

using LinTraceSource = TraceSource;

// Raw record files ("<model>_LIN_DATA" header, 20-byte records from byte
// 256): the kind of byte 19 becomes the frame type of every record that is
// not an error (LinRecord::isError; error records keep theirs); kept times
// as stored.
TraceReadReport readLinRaw(const LinTraceSource &src, RecordSink<LIN_EX_MSG> &out);
// Vector ASC LIN frame lines ("1.2345 L1 3c Rx 2 01 02 checksum = fc ...").
// Tx is a write and Rx (or TransmErr, a header nobody answered) a read; they
// are a slave's unless a comment line "// L<n> LIN master" named the
// channel a master (until "// L<n> LIN slave"). A wake-up line is a break.
TraceReadReport readLinAsc(const LinTraceSource &src, RecordSink<LIN_EX_MSG> &out);
// LTRC traces ("12) 1500250 Pub 3C 2 01 02 FC CL", times in µs as 64-bit).
TraceReadReport readLinLtrc(const LinTraceSource &src, RecordSink<LIN_EX_MSG> &out);
// BLF LIN objects (types 11, 21, 57, 58, 60, 61, 62, and the application
// texts that name a channel's role); other objects are skipped. The
// direction gives the kind: transmit request a master read; transmit a
// master write and receive a slave read, or a slave write and a slave read
// on a channel named slave, or a master write and a master read on one
// named master. A send error is a master read nobody answered, a checksum
// error a frame with CheckType 4, a receive error an error frame (MsgType
// 0), a wake-up a break. A LIN message 2 whose identifier lacks its parity
// bits is an undirected frame (type 7, 9 with data); its checksum is the
// check byte (0: the one of its checksum model). Kept times count from the
// first LIN object.
TraceReadReport readLinBlf(const LinTraceSource &src, RecordSink<LIN_EX_MSG> &out);
// This program's V2.0 display lists (".csv", ".txt"): columns by name.
// `startTime` (when given) receives the time of day, in ms, of a first row
// whose time has hours, minutes, seconds and milliseconds.
TraceReadReport readLinDisplayList(const LinTraceSource &src, RecordSink<LIN_EX_MSG> &out,
                                   qint64 *startTime = nullptr);
// The older display lists ("PODLCAN&LIN Display List File"): fixed columns
// after a "行号" title row, times "h-m-s-ms".
TraceReadReport readLinDisplayListOld(const LinTraceSource &src, RecordSink<LIN_EX_MSG> &out);
// LIN send-list files ("QUELLAN LIN List File V1.0"): selected master
// frames and breaks, each with the delay of its own row (the last one too)
// and its send count in ChannelKind; with kept time stamps (a trace of the
// list) each frame lies on channel 1 at the sum of the delays of the rows
// before it, its kind in ChannelKind. A last row without its line end is
// cut short: it is refused with its line and the reading is Truncated. With both lists given, each frame appends its E2E
// flag and data identifier.
TraceReadReport readLinListFile(const LinTraceSource &src, RecordSink<LIN_EX_MSG> &out, QList<bool> *e2e = nullptr,
                                QList<uint> *did = nullptr);
// Vehicle Spy 3 bus-traffic exports: master writes and breaks on channel 0
// with the bare 6-bit identifier; kept times are the file's seconds in ms.
TraceReadReport readLinVehicleSpy(const LinTraceSource &src, RecordSink<LIN_EX_MSG> &out);
// The LIN CSV export (columns "序号" to "状态"): kept times count from the
// first row's local date and time.
TraceReadReport readLinCsv(const LinTraceSource &src, RecordSink<LIN_EX_MSG> &out);
// Melexis-style ".lin" lists ("Req: M2S, $3C, $01, CK20;"): master writes
// and reads with the identifier byte as written and the time 10 ms.
TraceReadReport readLinMlx(const LinTraceSource &src, RecordSink<LIN_EX_MSG> &out);

#endif // LINTRACEREADERS_H
