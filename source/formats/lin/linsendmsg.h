#ifndef LINSENDMSG_H
#define LINSENDMSG_H

// One LIN send request as the send page hands it to ThreadSendLINData: the
// frame template and how often and how it is sent. Built from the page's
// single-send panel or from one row of its list.
//
// The template Msg: Timestamp = the frame period (single send) or the row's
// delay (list row) in ms; MsgType 1 master write, 2 master read, 5 sync
// break; CheckType 0 classic, 1 enhanced; DataLen and Data; PID = the bare ID
// (0..63), or 255 for a sync break. A list row also sets TimestampHigh (the
// channel's break length) and ChannelKind (the type in bits 4..7).

#include "podlink_types.h"

#include <QMetaType>
#include <QString>

#include <cstdint>

struct LIN_SEND_MSG_INFO
{
    QString DevTypeStr;              // model text of the device (not used for sending)
    int32_t SendTimes = 1;           // rounds; negative: until stopped
    int64_t SendMsgNum = 1;          // frames per round
    uint32_t SendIntervalTimeMs = 0; // pause after each round
    uint8_t IDIncrease = 0;          // raise the ID after every frame
    uint8_t DataIncrease = 0;        // count the data up after every frame
    uint32_t DataIncreaseStart = 0;  // first data byte of the counter, 0..7
    uint32_t DataIncreaseBytes = 1;  // width of the counter, 1..8
    LIN_EX_MSG Msg{};                // the frame template
    uint8_t E2EEnable = 0;           // protect the data through the channel's E2E library
    uint32_t DID = 0;                // the per-message E2E parameter
    uint32_t E2EState = 0;           // the E2E state cell's first value
};

Q_DECLARE_METATYPE(LIN_SEND_MSG_INFO)

#endif // LINSENDMSG_H
