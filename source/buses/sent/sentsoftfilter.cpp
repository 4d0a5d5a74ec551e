#include "sentsoftfilter.h"

#include "filtercriteria.h"

quint8 SENTSoftFilter::sentFrameKind(const SENT_MSG &msg)
{
    const quint8 type = msg.MsgType & 0x07;
    if (type & 0x06)
        return 2;
    if (msg.CRC & 0x80)
        return 0;
    return type & 0x01;
}

bool SENTSoftFilter::filterSENTMsg(const SENT_FILTER_SETTING &s, const SENT_MSG &msg)
{
    FilterCriteria c;
    c.add(s.FrameType <= 2, s.FrameType == sentFrameKind(msg));
    c.add(!s.StatusList.isEmpty(), s.StatusList.contains(uchar(msg.Nibbles & 0x0F)));
    return c.passes(s.FilterType);
}

void SENTSoftFilter::countSENTMsg(const SENT_MSG &msg, MSG_NUM &num)
{
    if (msg.CRC & 0x80)
        ++num.ErrMsgNum;
    if (msg.MsgType & 0x80)
        ++num.SendMsgNum;
    else
        ++num.RevMsgNum;
}

ThreadSoftFilterMsg::RecordFilter SENTSoftFilter::recordFilter(const SENT_FILTER_SETTING &setting)
{
    return recordFilterOf<SENT_MSG>([setting](const SENT_MSG &m) { return filterSENTMsg(setting, m); },
                                    [](const SENT_MSG &m, MSG_NUM &n) { countSENTMsg(m, n); });
}
