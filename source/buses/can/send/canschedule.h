#ifndef CANSCHEDULE_H
#define CANSCHEDULE_H

// The adapter's own send schedule for a list: the send page loads the
// selected rows as one table (CanSendPlan::schedule: at most 64 frames with
// period and send count, the repeat count), starts it, updates single frames
// while it runs and stops it. The adapter sends on its own; its frames reach
// the program as the channel's echoes. No widgets; GUI thread or any.

#include "cansendmsg.h"
#include "cansendplanner.h"
#include "devstate.h"

namespace CanSchedule {

enum class Result { Ok, SetFailed, StartFailed };

// *_SetSch with one table, then *_StartSch(first table 0, one table,
// sequential 1 / parallel 0).
Result start(const DEV_STATE &dev, int channel, const CanSendPlan::Schedule &schedule, bool sequential,
             int *code = nullptr);
// *_StopSch; the result is not used.
void stop(const DEV_STATE &dev, int channel);
// *_UpdateSchMsg of message `index` of table 0; the result is returned.
int update(const DEV_STATE &dev, int channel, int index, const CAN_SEND_MSG &record);
// *_UpdateSchMsg of table 0 from its first frame with the schedule's
// frames (its count); the result is returned.
int updateFrames(const DEV_STATE &dev, int channel, const CanSendPlan::Schedule &frames);

} // namespace CanSchedule

#endif // CANSCHEDULE_H
