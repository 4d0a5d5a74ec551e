/*
 * podlink_ucan.h: UART-CAN traffic of the adapter library (C interface).
 *
 * A CAN-port channel started by UCAN_InitChannel (UART-CAN and EUCAN) or
 * NCAN_InitChannel (podlink.h) runs a UART on its CAN-port wiring: it hears
 * only UART frames, and a channel that runs CAN hears none of them. Every
 * frame seen on such a channel, received or sent by the adapter itself,
 * comes out of UCAN_GetMsg as one UCAN_RAW_MSG.
 *
 * Received records: TimeStamp and TimeStampHigh are bits 0-31 and 32-39 of a
 * 40-bit count of microseconds from the channel's start time (it wraps after
 * 2^40 µs); BreakBits the sync break before the frame in bit times; DataLen
 * the valid bytes of Data (0..128); Flags bits 0-1 the channel index, bit 7
 * set for a frame the adapter sent on the channel (read-back).
 *
 * Send records (UCAN_SendMsg): TimeStamp is the frame period in µs,
 * TimeStampHigh how many times the record is sent per pass, BreakBits the
 * break before the frame, Data and DataLen the bytes, Flags 0. The adapter
 * plays the array by itself: every pass sends each record its count of
 * times, one every max(period, frame time) µs; sendTimes passes (-1 until
 * UCAN_StopSend or UCAN_StopChannel). Every other UART channel on the bus
 * hears each frame; the sending channel gets it back with Flags bit 7 when
 * readBack is set.
 *
 * Conventions as in podlink.h: handle and 0-based channel first, negative
 * PODLINK_ERR_* results on failure.
 */
#ifndef PODLINK_UCAN_H
#define PODLINK_UCAN_H

#include "podlink.h"

#ifdef __cplusplus
extern "C" {
#endif

#pragma pack(push, 1)
/* One UART frame, 136 bytes, little-endian. */
typedef struct _UCAN_RAW_MSG {
    uint32_t TimeStamp;     /* time stamp bits 0..31, µs; send records: frame period, µs */
    uint8_t  TimeStampHigh; /* time stamp bits 32..39; send records: sends per pass */
    uint8_t  BreakBits;     /* sync break before the frame, bit times */
    uint8_t  DataLen;       /* valid bytes of Data, 0..128 */
    uint8_t  Flags;         /* bits 0-1 channel index, bit 7 sent by the adapter */
    uint8_t  Data[128];
} UCAN_RAW_MSG;
#pragma pack(pop)

PODLINK_STATIC_ASSERT(sizeof(UCAN_RAW_MSG) == 136, "UCAN_RAW_MSG is 136 bytes");

#define PODLINK_UCAN_LIST_MAX 1024 /* records per UCAN_SendMsg */

/* msgs, capacity: room for records. Result: records written, oldest first (<= capacity); 0 when
 * none waits; negative = failure. Safe from any thread. */
PODLINK_API int UCAN_GetMsg(int handle, uint8_t channel, UCAN_RAW_MSG *msgs, int capacity);
/* count 0..1024 records, sendTimes passes (-1 endless, 0 none), readBack nonzero: the frames come
 * back through UCAN_GetMsg with Flags bit 7. Returns at once; replaces a running send.
 * Result: 0, or negative (PODLINK_ERR_STATE on a channel that is not a started UART-CAN master,
 * PODLINK_ERR_PARAM for a count outside 0..1024 or DataLen > 128). */
PODLINK_API int UCAN_SendMsg(int handle, uint8_t channel, const UCAN_RAW_MSG *msgs, int count, int sendTimes,
                             uint8_t readBack);
/* Ends a running send; the channel keeps running. Nothing to stop is no failure. */
PODLINK_API int UCAN_StopSend(int handle, uint8_t channel);

#ifdef __cplusplus
}
#endif

#endif /* PODLINK_UCAN_H */
