#ifndef CANTRACEREADERS_H
#define CANTRACEREADERS_H

#include "canrecords.h"
#include "traceemitter.h"
#include "tracereport.h"

#include <QString>

class QIODevice;

// The readers of the CAN trace formats. Each reads an open, seekable source
// from its start, streams its frames into `out` in file order and returns a
// report; none shows anything to the user. `fileName` is the source's name
// (some formats are told apart or read differently by their extension).
//
// keepTimeStamp true: each record carries its time (µs, 40 bits), for most
// formats relative to the first frame read; false: each record carries the
// delay to the next frame and the last one 0 (see TraceEmitter).
//
// Records keep only what the format carries; identifiers are cut to 29 bits
// (a file cannot forge the error-frame marker), channels outside 1..4 are
// refused, and no size or count in a file is trusted beyond what was read.
using CanTraceSource = TraceSource;

// Display lists of this program (current layout, with the other tools' CSV
// layouts it also reads when the first line is not its own title).
TraceReadReport readCanDisplayList(const CanTraceSource &src, RecordSink<CANFD_MSG> &out);
// The older CAN-only display list.
TraceReadReport readCanDisplayListOld(const CanTraceSource &src, RecordSink<CAN_MSG> &out);
// The CSV layouts of other tools (first line already read and not this
// program's title); called by readCanDisplayList.
TraceReadReport readCanForeignCsv(const CanTraceSource &src, const QString &title, RecordSink<CANFD_MSG> &out);
TraceReadReport readVehicleSpy(const CanTraceSource &src, RecordSink<CAN_MSG> &out);
// PEAK traces: version 1.x lines and the 2.x layouts named by $COLUMNS.
TraceReadReport readPeakTrc(const CanTraceSource &src, RecordSink<CANFD_MSG> &out);
TraceReadReport readEucleia(const CanTraceSource &src, RecordSink<CAN_MSG> &out);
TraceReadReport readCanAsc(const CanTraceSource &src, RecordSink<CANFD_MSG> &out);
// Raw record files: the records the header names go to the matching sink;
// a header of the other kind is a wrong format for this reader.
TraceReadReport readCanRaw(const CanTraceSource &src, RecordSink<CANFD_MSG> *fdOut, RecordSink<CAN_MSG> *canOut);
TraceReadReport readZev(const CanTraceSource &src, RecordSink<CAN_MSG> &out);
// BLF: the source is read through the BLF library from memory when it is a
// buffer, else by its file name.
TraceReadReport readCanBlf(const CanTraceSource &src, RecordSink<CANFD_MSG> &out);

#endif // CANTRACEREADERS_H
