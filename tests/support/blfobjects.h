#ifndef BLFOBJECTS_H
#define BLFOBJECTS_H

// BLF objects for the trace tests (header only; include it where binlog.h is
// on the path): an object of any type with a version 1 header and its time
// stamp in nanoseconds, the rest zero until the test fills it.

#include "binlog.h"

#include <QByteArray>

#include <cstring>

template <class Obj>
Obj blfObject(quint32 type, quint64 ns)
{
    Obj o;
    std::memset(&o, 0, sizeof o);
    o.Header.Base.Signature = BL_OBJ_SIGNATURE;
    o.Header.Base.HeaderSize = sizeof(BLObjectHeader);
    o.Header.Base.HeaderVersion = 1;
    o.Header.Base.ObjectSize = sizeof o;
    o.Header.Base.ObjectType = type;
    o.Header.ObjectFlags = BL_OBJ_FLAG_TIME_ONE_NANS;
    o.Header.ObjectTimeStamp = ns;
    return o;
}

template <class Obj>
QByteArray blfObjectBytes(const Obj &o)
{
    return QByteArray(reinterpret_cast<const char *>(&o), sizeof o);
}

#endif // BLFOBJECTS_H
