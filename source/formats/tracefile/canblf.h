#ifndef CANBLF_H
#define CANBLF_H

#include "binlog.h"
#include "podlink_types.h"

#include <QtGlobal>

// BLF objects of CAN records, as other tools write them: classic frames
// (CAN_MSG records, and CANFD_MSG records without the FD flag) become CAN
// message 2 objects (type 86, 56 bytes with their 8-byte payload), CAN FD
// frames CAN FD message 64 objects (type 101, 72 bytes and the frame's
// data bytes), error records extended CAN error frame objects (type 73,
// their first 8 data bytes kept), all with version 1 headers and time
// stamps in nanoseconds. Channels count from 1 in the objects.
union CanBlfObject {
    BLObjectHeaderBase base;
    BLCanMessage2 can;
    BLCanFdMessage64 fd;
    BLCanErrorFrameExt error;
};

// Fills `out` for a record `ns` nanoseconds after the file's start and
// returns the object to write.
const BLObjectHeaderBase *canBlfObject(const CAN_MSG &msg, quint64 ns, CanBlfObject &out);
const BLObjectHeaderBase *canBlfObject(const CANFD_MSG &msg, quint64 ns, CanBlfObject &out);

#endif // CANBLF_H
