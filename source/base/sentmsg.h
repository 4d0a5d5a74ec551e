#ifndef SENTMSG_H
#define SENTMSG_H

#include "podlink_types.h"

#include <QMetaType>

// SENT_MSG, the 20-byte SENT frame of the adapter library (podlink_types.h),
// travels by value in queued signals and lies raw in the SENT views' record
// files. Its fields and the SENT description tables are read through
// senttables.h and sentdecode.h.
Q_DECLARE_METATYPE(SENT_MSG)

#endif // SENTMSG_H
