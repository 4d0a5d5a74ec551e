#ifndef CANVIEWENTRY_H
#define CANVIEWENTRY_H

#include "channelboxrefill.h"
#include "msgnum.h"
#include "podlink_types.h"

#include <QList>
#include <QString>
#include <QStringList>

struct DEV_STATE;

// Device-and-channel entries of a CAN trace view and the counting rule of
// its record path.

// M + "-[HHHHHHHH][CAN<n>]" (n counted from 1); the part after M upper case.
QString canChannelEntryText(const QString &model, int handle, int channel);
// M + "-[HHHHHHHH][CAN-ALL]".
QString canAllChannelsEntryText(const QString &model, int handle);

// The entries of a device list with their identities (ViewEntry), device by
// device: one per started CAN channel among the first two that carries plain
// CAN, then the device's all-channels entry when every visited channel had
// one.
ChannelEntries canViewEntries(const QList<DEV_STATE> &devices);

// Counts one record: error frames (identifier 0xFFFFFFFF) in ErrMsgNum,
// else frames with the sent bit in SendMsgNum, else RevMsgNum.
inline void countCANRecord(const CAN_MSG &m, MSG_NUM &n)
{
    if (m.ID == 0xFFFFFFFFu)
        ++n.ErrMsgNum;
    else if (m.Flags & 0x80)
        ++n.SendMsgNum;
    else
        ++n.RevMsgNum;
}

inline void countCANRecord(const CANFD_MSG &m, MSG_NUM &n)
{
    if (m.ID == 0xFFFFFFFFu)
        ++n.ErrMsgNum;
    else if (m.Flags & 0x80)
        ++n.SendMsgNum;
    else
        ++n.RevMsgNum;
}

#endif // CANVIEWENTRY_H
