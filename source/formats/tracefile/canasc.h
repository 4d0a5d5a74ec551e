#ifndef CANASC_H
#define CANASC_H

#include "podlink_types.h"

#include <QtGlobal>

// Lines of the Vector ASC trace format for CAN records, as this program
// writes them:
//   classic:  "   1.000001 1      123 Rx d 3 01 02 03"  (extended IDs end in
//             "x"; a remote frame ends "r" and its DLC when it has one)
//   CAN FD:   "   1.000001 CANFD 2 Tx 18ff50e5x 1 0 f 64 <64 bytes> 0 0 3000 0 0 0 0 0"
//             (direction before ID, BRS, ESI, DLC as one hex digit, byte
//             count, data, then duration, length, flags (EDL 0x1000, BRS
//             0x2000, ESI 0x4000, remote 0x10), CRC and bit timings)
//   error:    "   1.000001 1 ErrorFrame"
// The time is the record's 40-bit time stamp in seconds with six decimals,
// right-aligned in 11 characters; channels count from 1. A CANFD_MSG
// without the FD flag is written as a classic line.
struct AscFields {
    enum { MaxFields = 24, BufSize = 512 };
    char buf[BufSize];
    quint16 start[MaxFields];
    quint16 len[MaxFields];
    int count = 0;
};

// The fields of one record's line (the data bytes form one field).
void ascFields(const CAN_MSG &msg, AscFields &out);
void ascFields(const CANFD_MSG &msg, AscFields &out);
// The fields joined with single spaces, no line end; out holds
// AscFields::BufSize bytes. Returns the length.
int ascJoin(const AscFields &fields, char *out);

#endif // CANASC_H
