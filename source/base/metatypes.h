#ifndef METATYPES_H
#define METATYPES_H

// Meta types of the records that travel by value through queued signal-slot
// connections. DEV_STATE's declaration sits beside the record (devstate.h),
// so that every file that sees the record can use it in a signal; the adapter
// library's frame records are declared here. Records of the other buses are
// declared with their subsystems.

#include "devstate.h"
#include "msgnum.h"
#include "podlink_types.h"
#include "sentmsg.h"

#include <QList>
#include <QMetaType>

Q_DECLARE_METATYPE(CAN_MSG)
Q_DECLARE_METATYPE(CANFD_MSG)
Q_DECLARE_METATYPE(LIN_EX_MSG)
Q_DECLARE_METATYPE(KWP_MSG)

// Registers "DEV_STATE", "QList<DEV_STATE>", "CAN_MSG", "QList<CAN_MSG>",
// "CANFD_MSG", "QList<CANFD_MSG>", "LIN_EX_MSG", "QList<LIN_EX_MSG>",
// "SENT_MSG", "QList<SENT_MSG>", "KWP_MSG", "QList<KWP_MSG>" and "MSG_NUM" by
// these exact names, for connections made with signature strings. Called
// once at start-up; further calls do nothing.
void registerCoreMetaTypes();

#endif // METATYPES_H
