/*
 * Sorts SENT frames into classes, applies the keep or drop rule and adds frames to the counters.
 */
#include "sentfilter.h"

namespace SentFilter {

quint8 frameClass(const SENT_MSG &msg)
{
    const quint8 type = msg.MsgType & 0x07;
    // Tested before the CRC bit, so a serial message with a CRC error is still class 2, not 0.
    if (type & 0x06)
        return 2;
    if (msg.CRC & 0x80)
        return 0;
    return type & 0x01;
}

bool passes(const SENT_FILTER_SETTING &s, const SENT_MSG &msg)
{
    const bool classCompared = s.FrameType <= 2;
    const bool statusCompared = !s.StatusList.isEmpty();
    const bool classMatches = classCompared && frameClass(msg) == s.FrameType;
    const bool statusMatches = statusCompared && s.StatusList.contains(quint8(msg.Nibbles & 0x0F));
    if (s.FilterType == 1)
        return (!classCompared || classMatches) && (!statusCompared || statusMatches);
    return !classMatches && !statusMatches;
}

void count(const SENT_MSG &msg, MSG_NUM &num)
{
    // Only the CRC bit matters here: a type 0 frame without it leaves ErrMsgNum unchanged.
    if (msg.CRC & 0x80)
        ++num.ErrMsgNum;
    if (msg.MsgType & 0x80)
        ++num.SendMsgNum;
    else
        ++num.RevMsgNum;
}

} // namespace SentFilter
