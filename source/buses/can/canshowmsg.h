#ifndef CANSHOWMSG_H
#define CANSHOWMSG_H

#include "podlink_types.h"

#include <QColor>
#include <QStringList>
#include <QtGlobal>

// One row of the latest-frame-per-ID table: the last frame of one key
// (identifier, identifier format, direction, channel), how many frames of
// the key were seen, and the fade state of its colours.
struct CAN_SHOW_MSG
{
    quint32 ID = 0;            // identifier bits 0..28
    quint32 KeyFlags = 0;      // bit0 extended, bit1 sent by the adapter, bits2-3 channel
    quint32 MsgNum = 0;        // frames merged into the row
    quint32 GrayLevel = 0;     // 0 just updated, +10 per fade step up to 200
    qint32 DataChangeCnt[64] = {}; // 240 when the byte changed at the last update, -12 per step
    QColor DataColor[64];      // colour of each data byte
    CAN_MSG CANMsg[2] = {};    // previous and last frame, classic devices
    CANFD_MSG CANFDMsg[2] = {}; // previous and last frame, CAN FD devices
    QStringList StrList;       // cell texts, filled when a snapshot is taken

    bool IsFD = false;         // which pair of frames is in use
    quint32 RowNum = 0;        // running number of the first cell: position + 1 at the last update
    qint32 IntervalMs = -1;    // period between the last two frames; -1 after the first frame

    quint64 key() const { return (quint64(ID) << 32) | KeyFlags; }
};

#endif // CANSHOWMSG_H
