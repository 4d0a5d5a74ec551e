/*
 * Classifies LIN records and decides which ones a view's filter lets through. linFrameKind reduces
 * a record to its kind, or to 0 for an error, filterLINMsg collects the conditions in a
 * FilterCriteria, and recordFilter joins that test with the counting rule for a pass over stored
 * records.
 */
#include "linsoftfilter.h"

#include "filtercriteria.h"
#include "linrecord.h"

quint8 LINSoftFilter::linFrameKind(const LIN_EX_MSG &msg)
{
    const quint8 k = LinRecord::kindOf(msg);
    const quint8 t = msg.MsgType;
    if (t == 5)
        return k;
    if (t > 6 && !LinRecord::parityOk(msg.PID))
        return 0;
    if (msg.CheckType == 4)
        return 0;
    if (t == 7 && msg.DataLen == 0)
        return 0;
    if (t > 6 && k >= 1 && k <= 4)
        return k;
    // MsgType 1 with stored kind 3 gives 0, so a disagreement counts as an error frame.
    return k == t ? k : 0;
}

bool LINSoftFilter::filterLINMsg(const LIN_FILTER_SETTING &s, const LIN_EX_MSG &msg)
{
    FilterCriteria c;
    const quint8 id = msg.PID & 0x3F;
    if (s.IDType != 0) {
        c.idCompared = true;
        c.idMatch = s.MinID <= id && id <= s.MaxID;
    } else if (!s.IDList.isEmpty()) {
        c.idCompared = true;
        c.idMatch = s.IDList.contains(char(id));
    }
    c.add(!s.DataPattern.isEmpty(), containsBytePattern(msg.Data, qMin<int>(msg.DataLen, 8), s.DataPattern));
    c.add(s.DLC <= 8, msg.DataLen == s.DLC);
    c.add(s.FrameType <= 5, s.FrameType == linFrameKind(msg));
    return c.passes(s.FilterType);
}

ThreadSoftFilterMsg::RecordFilter LINSoftFilter::recordFilter(const LIN_FILTER_SETTING &setting,
                                                              quint8 masterChannels, bool showErrors)
{
    // The setting is captured by value, so the filter does not depend on the caller's object
    // staying alive.
    return recordFilterOf<LIN_EX_MSG>(
        [setting](const LIN_EX_MSG &m) { return filterLINMsg(setting, m); },
        [masterChannels, showErrors](const LIN_EX_MSG &m, MSG_NUM &n) {
            LinRecord::count(m, n, masterChannels, showErrors);
        });
}
