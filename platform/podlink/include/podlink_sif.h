/*
 * podlink_sif.h: SIF traffic of the adapter library (C interface).
 *
 * A LIN-port channel initialised by SIF_InitChannel (podlink.h) carries SIF,
 * a single-wire, pulse-width coded frame bus of up to 20 data bytes a frame.
 * A frame takes the time its channel's bit timings give: sync low and high,
 * then per bit of the data and of the check byte its logic-0 or logic-1
 * high and low times. Every SIF channel on the bus receives it with its
 * check byte (sum or XOR after the sender's CheckType) in Data[DataLen]
 * while DataLen <= 19; a receiver whose CheckType gives another check byte
 * sees Flags bit 2 (check error), one whose MsbFirst differs reads every
 * byte mirrored. The sender reads its frames back with Flags bit 7. Time
 * stamps count ms from the channel's start time (40 bits); received records
 * leave Flags bits 4-6 (the channel) at 0.
 *
 * Conventions as in podlink.h: handle and 0-based channel first, negative
 * PODLINK_ERR_* results on failure.
 */
#ifndef PODLINK_SIF_H
#define PODLINK_SIF_H

#include "podlink.h"

#pragma pack(push, 1)

/* SIF frame, 28 bytes. Received: time stamp in ms from the channel's start
 * time, the check byte after the data. To send: TimeStamp = period (ms) and
 * TimeStampHigh = send count of a list record. */
typedef struct _SIF_MSG {
    uint32_t TimeStamp;     /* received: time stamp bits 0..31 (ms); list record: period (ms) */
    uint8_t  TimeStampHigh; /* received: time stamp bits 32..39; to send: send count */
    uint8_t  Flags;         /* bits0-3 errors (bit2 check error), bits4-6 channel, bit7 sent by the adapter */
    uint8_t  Reserved;
    uint8_t  DataLen;       /* 0..20 */
    uint8_t  Data[20];
} SIF_MSG;

#pragma pack(pop)

PODLINK_STATIC_ASSERT(sizeof(SIF_MSG) == 28, "SIF_MSG is 28 bytes");
PODLINK_STATIC_ASSERT(offsetof(SIF_MSG, TimeStampHigh) == 4, "SIF_MSG.TimeStampHigh");
PODLINK_STATIC_ASSERT(offsetof(SIF_MSG, Flags) == 5, "SIF_MSG.Flags");
PODLINK_STATIC_ASSERT(offsetof(SIF_MSG, DataLen) == 7, "SIF_MSG.DataLen");
PODLINK_STATIC_ASSERT(offsetof(SIF_MSG, Data) == 8, "SIF_MSG.Data");

#ifdef __cplusplus
extern "C" {
#endif

#define PODLINK_SIF_LIST_MAX 64 /* records per SIF_StartList */

/* msgs, capacity: room for records. Result: records written, oldest first (<= capacity), negative = failure. */
PODLINK_API int SIF_GetMsg(int handle, uint8_t channel, SIF_MSG *msgs, int capacity);
/* msgs, count: frames (DataLen 0..20) sent in turn on a master channel. Result: 0, or negative
 * (PODLINK_ERR_STATE on a channel that is not a SIF master). */
PODLINK_API int SIF_SendMsg(int handle, uint8_t channel, const SIF_MSG *msgs, int count);
/* The adapter plays the list by itself: each record TimeStampHigh times, one every max(frame time,
 * TimeStamp ms), then the next record; `repeat` passes (-1 endless, 0 none). Replaces a running list.
 * Result: 0, or negative (not a SIF master, more than PODLINK_SIF_LIST_MAX records, DataLen > 20). */
PODLINK_API int SIF_StartList(int handle, uint8_t channel, const SIF_MSG *msgs, int count, int repeat);
/* Stops the channel's list; nothing to stop is no failure. Result: 0 or negative. */
PODLINK_API int SIF_StopList(int handle, uint8_t channel);

#ifdef __cplusplus
}
#endif

#endif /* PODLINK_SIF_H */
