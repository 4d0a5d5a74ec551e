/*
 * podlink_elins.h: ELINS and LUMIBUS traffic of the adapter library (C interface).
 *
 * A CAN-port channel initialised by ELINS_InitChannel or LUMIBUS_InitChannel
 * (podlink.h) carries that register bus. A master channel plays an array of
 * records by itself: each record MsgSendTimes times, one every
 * max(frame time, TimeStamp) µs, the whole array runTimes times (-1: until
 * stopped); a new start replaces a running one. The frame time follows from
 * the bit rate, the break (ELINS: the record's BreakLen, 13 when 0; LUMIBUS:
 * 13 bits) and the length: break + (4 header + data + 2 checksum + 1 ack)
 * bytes of ten bit times.
 *
 * With readBack set every frame comes back to the master through *_GetMsg;
 * answered reads always come back; every other channel of the same protocol
 * on the bus hears every frame. Received records carry a 40-bit µs time stamp
 * from the channel's start time, the channel (ELINS: Channel bits 0-1;
 * LUMIBUS: Channel bits 4-6), the checksum, the slave's Ack and EventFlag
 * (podlink_types.h); MsgSendTimes is 0. A LUMIBUS read (H2S with FrameCtrl
 * bit 6) is answered by a separate S2H record.
 *
 * Conventions as in podlink.h: handle and 0-based channel first; results are
 * exactly 0 on success, negative PODLINK_ERR_* on failure.
 */
#ifndef PODLINK_ELINS_H
#define PODLINK_ELINS_H

#include "podlink.h"

#ifdef __cplusplus
extern "C" {
#endif

#define PODLINK_ELINS_LIST_MAX 256   /* records per ELINS_MasterStartSch / LUMIBUS_SendMsg */

/* count 1..256 records, runTimes passes (-1 endless, 0 none), readBack nonzero: the frames come back
 * through ELINS_GetMsg. Returns at once. Result: 0, or negative (PODLINK_ERR_STATE on a channel that
 * is not an ELINS master, PODLINK_ERR_PARAM for a count out of range or DataLen > 64). */
PODLINK_API int ELINS_MasterStartSch(int handle, uint8_t channel, const ELINS_MSG *msgs, int count, int runTimes,
                                     uint8_t readBack);
/* Ends a running schedule; nothing to stop is no failure. */
PODLINK_API int ELINS_MasterStopSch(int handle, uint8_t channel);
/* Up to capacity records, oldest first; 0 for the demonstration device; negative = failure.
 * Safe from any thread. */
PODLINK_API int ELINS_GetMsg(int handle, uint8_t channel, ELINS_MSG *msgs, int capacity);

/* The same for LUMIBUS (DataLen <= 32). */
PODLINK_API int LUMIBUS_SendMsg(int handle, uint8_t channel, const LUMIBUS_MSG *msgs, int count, int runTimes,
                                uint8_t readBack);
PODLINK_API int LUMIBUS_StopSend(int handle, uint8_t channel);
PODLINK_API int LUMIBUS_GetMsg(int handle, uint8_t channel, LUMIBUS_MSG *msgs, int capacity);

#ifdef __cplusplus
}
#endif

#endif /* PODLINK_ELINS_H */
