#ifndef CANSENDMSG_H
#define CANSENDMSG_H

// One thing to send on a CAN channel: a frame and how to repeat it. The send
// pages build these records from their panel and table rows; the send engine
// (ThreadSendCANListData) consumes them. Copied by value.
//
// Frame kind: a model text containing "KQV05" sends the CANFD_MSG part with
// the CAN FD call, any other the CAN_MSG part with the classic calls. The
// frame's 32-bit time-stamp field holds its period in ms (the wait after
// each block of frames). For adapter schedules the send count also sits in
// the frame's spare bytes: classic TimeStampHigh (≤ 255); CAN FD Reserved
// (high byte) and TimeStampHigh (low byte) (≤ 65535).

#include "podlink_types.h"

#include <QList>
#include <QMetaType>
#include <QString>

#include <cstdint>

struct CAN_SEND_MSG
{
    QString DevTypeStr;            // model text of the device the record was built for
    int32_t SendTimes = 0;         // repetitions per pass; below 1 the record is skipped
    int64_t SendMsgNum = 0;        // frames per repetition; 0 or less sends none
    int32_t IntervalTimeMs = 0;    // pause after each repetition, ms
    uint8_t IDIncrease = 0;        // step the identifier after every frame
    uint8_t DataIncrease = 0;      // step the data counter after every frame
    int32_t DataIncreaseStart = 0; // first byte of the data counter
    int32_t DataIncreaseBytes = 0; // bytes of the data counter, least significant first
    CAN_MSG CANMsg{};
    CANFD_MSG CANFDMsg{};
    uint8_t Selected = 0;          // 0: skipped
    uint8_t E2EEnable = 0;         // apply the channel's E2E plug-in to every frame
    uint32_t DID = 0;              // data identifier handed to the plug-in
    uint32_t E2EState = 0;         // start value of the record's E2E counter
};

Q_DECLARE_METATYPE(CAN_SEND_MSG)

// True when a record built for model text `model` sends CAN FD frames.
inline bool isCanFdModel(const QString &model)
{
    return model.contains(QLatin1String("KQV05"));
}

#endif // CANSENDMSG_H
