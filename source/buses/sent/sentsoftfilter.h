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
    static ThreadSoftFilterMsg::RecordFilter recordFilter(const SENT_FILTER_SETTING &setting);
};

#endif // SENTSOFTFILTER_H
