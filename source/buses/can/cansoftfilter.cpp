/*
 * Tests a frame against the view's filter setting. Each predicate hands its comparisons to a
 * FilterCriteria, every one with a condition telling whether the setting uses it, and FilterType
 * decides how the result is taken. recordFilter wraps the predicate and the matching counting rule
 * for recorded data.
 */
#include "cansoftfilter.h"

#include "canviewentry.h"
#include "filtercriteria.h"

bool CANSoftFilter::filterCANMsg(const CAN_FILTER_SETTING &s, const CAN_MSG &msg)
{
    FilterCriteria c;
    c.setIdentifier(s.IDType, uint(s.MinID), uint(s.MaxID), s.IDList, uint(msg.ID));
    const bool sent = msg.Flags & 0x80;
    c.add(!s.DataList.isEmpty(), containsBytePattern(msg.Data, qMin<int>(msg.DataLen, 8), s.DataList));
    // A setting above the valid range switches its criterion off, here a DLC of 9 or more.
    c.add(s.DLC <= 8, msg.DataLen == s.DLC);
    c.add(s.Dir <= 1, (s.Dir == 0) == sent);
    c.add(s.FrameType <= 1, s.FrameType == (msg.Extended & 1));
    c.add(s.Format <= 1, s.Format == (msg.Flags & 1));
    // A classic frame counts as type 0, so a setting of 1 or 2 does not match it.
    c.add(s.CANType <= 2, s.CANType == 0);
    return c.passes(s.FilterType);
}

bool CANSoftFilter::filterCANFDMsg(const CAN_FILTER_SETTING &s, const CANFD_MSG &msg)
{
    FilterCriteria c;
    // The flag bits share the word with the identifier and must go before the comparison.
    c.setIdentifier(s.IDType, uint(s.MinID), uint(s.MaxID), s.IDList, uint(msg.ID & 0x1FFFFFFFu));
    const bool sent = msg.Flags & 0x80;
    // 0x04 alone gives 1, 0x05 gives 2; without 0x04 the type is 0 whatever bit 0 says.
    const quint8 canType = !(msg.Flags & 0x04) ? 0 : ((msg.Flags & 0x01) ? 2 : 1);
    c.add(!s.DataList.isEmpty(), containsBytePattern(msg.Data, qMin<int>(msg.DLC, 64), s.DataList));
    c.add(s.DLC <= 64, msg.DLC == s.DLC);
    c.add(s.Dir <= 1, (s.Dir == 0) == sent);
    c.add(s.FrameType <= 1, s.FrameType == ((msg.ID >> 31) & 1));
    c.add(s.Format <= 1, s.Format == ((msg.ID >> 30) & 1));
    c.add(s.CANType <= 2, s.CANType == canType);
    return c.passes(s.FilterType);
}

ThreadSoftFilterMsg::RecordFilter CANSoftFilter::recordFilter(const CAN_FILTER_SETTING &setting, bool canFD)
{
    if (canFD)
        return recordFilterOf<CANFD_MSG>([setting](const CANFD_MSG &m) { return filterCANFDMsg(setting, m); },
                                         [](const CANFD_MSG &m, MSG_NUM &n) { countCANRecord(m, n); });
    return recordFilterOf<CAN_MSG>([setting](const CAN_MSG &m) { return filterCANMsg(setting, m); },
                                   [](const CAN_MSG &m, MSG_NUM &n) { countCANRecord(m, n); });
}
