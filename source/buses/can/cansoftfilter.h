#ifndef CANSOFTFILTER_H
#define CANSOFTFILTER_H

#include "filtersetting.h"
#include "podlink_types.h"
#include "threadsoftfiltermsg.h"

// The software filter of the CAN trace view: whether a frame passes the
// view's CAN_FILTER_SETTING. The view applies the predicates to live frames
// and the filter pass (ThreadSoftFilterMsg) to recorded ones, with the same
// counting rule (countCANRecord, canviewentry.h).
class CANSoftFilter
{
public:
    static bool filterCANMsg(const CAN_FILTER_SETTING &setting, const CAN_MSG &msg);
    static bool filterCANFDMsg(const CAN_FILTER_SETTING &setting, const CANFD_MSG &msg);

    // The filter pass over 76-byte CANFD_MSG (canFD) or 20-byte CAN_MSG
    // records for a copy of `setting`.
    static ThreadSoftFilterMsg::RecordFilter recordFilter(const CAN_FILTER_SETTING &setting, bool canFD);
};

#endif // CANSOFTFILTER_H
