#ifndef RECORDROW_H
#define RECORDROW_H

#include <QtGlobal>

// What a bus's formatter tells a trace table of a record besides its cells.

// How a record is coloured in a trace table.
enum class RecordRowKind { Received = 0, Sent = 1, Error = 2 };

// Time bases of relative and delta time cells: the time stamp of record 0
// and of the record before the one formatted last. Units are the bus's own.
struct RecordTimeBases {
    quint64 first = 0;
    quint64 prev = 0;
};

#endif // RECORDROW_H
