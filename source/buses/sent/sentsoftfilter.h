#ifndef SENTSOFTFILTER_H
#define SENTSOFTFILTER_H

#include "msgnum.h"
#include "sentfilter.h"
#include "sentmsg.h"
#include "threadsoftfiltermsg.h"

// The SENT views' software filter on the shared filter pass: the rule and
// the counting of sentfilter.h over recorded SENT_MSG records.
class SENTSoftFilter
{
public:
    // 0 error (CRC error on a fast-channel frame), 1 fast channel, 2 slow channel.
    static quint8 sentFrameKind(const SENT_MSG &msg) { return SentFilter::frameClass(msg); }
    static bool filterSENTMsg(const SENT_FILTER_SETTING &setting, const SENT_MSG &msg)
    {
        return SentFilter::passes(setting, msg);
    }
    // CRC errors in ErrMsgNum; every frame also in SendMsgNum (sent bit) or RevMsgNum.
    static void countSENTMsg(const SENT_MSG &msg, MSG_NUM &num) { SentFilter::count(msg, num); }
    static ThreadSoftFilterMsg::RecordFilter recordFilter(const SENT_FILTER_SETTING &setting);
};

#endif // SENTSOFTFILTER_H
