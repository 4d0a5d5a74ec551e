/*
 * Joins the SENT pass rule and the SENT counter into one record filter; the setting is captured by
 * value, so the filter keeps its own copy.
 */
#include "sentsoftfilter.h"

ThreadSoftFilterMsg::RecordFilter SENTSoftFilter::recordFilter(const SENT_FILTER_SETTING &setting)
{
    return recordFilterOf<SENT_MSG>([setting](const SENT_MSG &m) { return SentFilter::passes(setting, m); },
                                    [](const SENT_MSG &m, MSG_NUM &n) { SentFilter::count(m, n); });
}
