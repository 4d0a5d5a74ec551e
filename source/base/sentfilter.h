#ifndef SENTFILTER_H
#define SENTFILTER_H

// The software filter of the SENT views and the way they count frames.
//
// The frame class a filter compares: 2 (slow channel) for the serial frame
// types 2..7 (MsgType bits 1 or 2 set), else 0 (error) when the CRC-error
// bit is set, else the frame type itself (0 error, 1 fast channel). The
// status value is the low nibble of Nibbles.
//
// Keep (FilterType 1): a frame passes when its class matches FrameType (or
// FrameType is above 2) and its status is in StatusList (or the list is
// empty). Drop (FilterType 0): a frame is dropped when any given criterion
// holds: its class equals FrameType (when 0..2), or its status is in a
// non-empty StatusList.

#include "msgnum.h"
#include "podlink_types.h"

#include <QVector>
#include <QtGlobal>

struct SENT_FILTER_SETTING
{
    quint8 FilterType = 1;     // 1 keep matching frames, 0 drop them
    quint8 FrameType = 255;    // 0 error, 1 fast channel, 2 slow channel, above 2 not compared
    QVector<quint8> StatusList; // status nibbles, at most 16; empty = not compared
};

namespace SentFilter {

quint8 frameClass(const SENT_MSG &msg);
bool passes(const SENT_FILTER_SETTING &setting, const SENT_MSG &msg);
// A CRC error adds to ErrMsgNum; every frame also to SendMsgNum (sent bit)
// or RevMsgNum.
void count(const SENT_MSG &msg, MSG_NUM &num);

} // namespace SentFilter

#endif // SENTFILTER_H
