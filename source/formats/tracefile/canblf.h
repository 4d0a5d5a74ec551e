#ifndef CANBLF_H
#define CANBLF_H

#include "binlog.h"
#include "podlink_types.h"

#include <QtGlobal>

// BLF objects of CAN records. Classic records become CAN message objects
// (type 1, 48 bytes), CAN FD records CAN FD message objects (type 100, 120
// bytes), error records extended CAN error frame objects (type 73, their
// first 8 data bytes kept), all with version 1 headers and time stamps in
// nanoseconds. Channels count from 1 in the objects.
union CanBlfObject {
    BLObjectHeaderBase base;
    BLCanMessage can;
    BLCanFdMessage fd;
    BLCanErrorFrameExt error;
};

// Fills `out` for a record `ns` nanoseconds after the file's start and
// returns the object to write.
const BLObjectHeaderBase *canBlfObject(const CAN_MSG &msg, quint64 ns, CanBlfObject &out);
const BLObjectHeaderBase *canBlfObject(const CANFD_MSG &msg, quint64 ns, CanBlfObject &out);

#endif // CANBLF_H
