#ifndef SENTSOFTFILTER_H
#define SENTSOFTFILTER_H

#include "msgnum.h"
#include "sentmsg.h"
#include "threadsoftfiltermsg.h"

#include <QVector>
#include <QtGlobal>

// Conditions of a SENT view's software filter.
struct SENT_FILTER_SETTING
{
    quint8 FilterType = 1;  // 1 keep matching frames, 0 drop them
    quint8 FrameType = 255; // 0 error, 1 fast channel, 2 slow channel, 255 not compared
    QVector<uchar> StatusList; // status nibbles; empty = not compared
};

// The software filter of the SENT views: the frame kind the filter compares,
// whether a frame passes, the counting rule, and the filter pass over
// recorded SENT_MSG records.
class SENTSoftFilter
{
public:
    // 0 error (CRC error on a fast-channel frame), 1 fast channel, 2 slow channel.
    static quint8 sentFrameKind(const SENT_MSG &msg);
    static bool filterSENTMsg(const SENT_FILTER_SETTING &setting, const SENT_MSG &msg);
    // CRC errors in ErrMsgNum; every frame also in SendMsgNum (sent bit) or RevMsgNum.
    static void countSENTMsg(const SENT_MSG &msg, MSG_NUM &num);
    static ThreadSoftFilterMsg::RecordFilter recordFilter(const SENT_FILTER_SETTING &setting);
};

#endif // SENTSOFTFILTER_H
