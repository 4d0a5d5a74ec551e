#ifndef LINTRACEREADERS_H
#define LINTRACEREADERS_H

#include "podlink_types.h"
#include "traceemitter.h"
#include "tracereport.h"

#include <QString>

class QIODevice;

// The readers of the LIN trace formats. Each reads an open, seekable source
// from its start, streams its frames into `out` in file order and returns a
// report; none shows anything to the user. Every record starts as 20 zero
// bytes.
//
// Times are milliseconds. keepTimeStamp true: each record carries the time
// the format gives (see each reader); false: each record carries the delay
// to the next frame (truncated, negative gaps give 0) and the last one 0.

// Record times for TraceEmitter: a time in ms (low 32 bits, bits 32-39 in
// TimestampHigh) and a delay in ms.
void setRecordTime(LIN_EX_MSG &m, quint64 ms);
void setRecordDelayMs(LIN_EX_MSG &m, double ms);

using LinTraceSource = TraceSource;

// Raw record files ("<model>_LIN_DATA" header, 20-byte records from byte
// 256): the kind of byte 19 becomes the frame type; kept times as stored.
TraceReadReport readLinRaw(const LinTraceSource &src, RecordSink<LIN_EX_MSG> &out);
// Vector ASC LIN frame lines ("1.2345 L1 3c Rx 2 01 02 checksum = fc ...").
TraceReadReport readLinAsc(const LinTraceSource &src, RecordSink<LIN_EX_MSG> &out);
// LTRC traces ("12) 1500250 Pub 3C 2 01 02 FC CL", times in µs as 64-bit).
TraceReadReport readLinLtrc(const LinTraceSource &src, RecordSink<LIN_EX_MSG> &out);
// BLF LIN objects (types 11, 21, 57, 58, 61, 62); other objects are skipped.
// Kept times count from the first LIN object.
TraceReadReport readLinBlf(const LinTraceSource &src, RecordSink<LIN_EX_MSG> &out);
// This program's V2.0 display lists (".csv", ".txt"): columns by name.
TraceReadReport readLinDisplayList(const LinTraceSource &src, RecordSink<LIN_EX_MSG> &out);

#endif // LINTRACEREADERS_H
