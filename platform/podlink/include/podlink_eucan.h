/*
 * podlink_eucan.h: EUCAN requests of the adapter library (C interface).
 *
 * EUCAN runs on a CAN-port channel started by UCAN_InitChannel (podlink.h)
 * whose UCAN_CONFIG.BusProtocol is 1 (ELMOS); a channel that sends with
 * EUCAN_SendMsg speaks EUCAN from then on as well. Its frames come out of
 * UCAN_GetMsg as UCAN_RAW_MSG records (podlink_ucan.h), one record per whole
 * transfer: the master's request and the slave's answer together.
 *
 * The frame in Data (all checks reflected, no final XOR):
 *   [0]  sync 0x55
 *   [1]  storage address
 *   [2]  bits 0-4 device address, bit 5 write (1) / read (0),
 *        bits 6-7 length code bits 0-1
 *   [3]  bits 0-1 length code bits 2-3; bits 2-7 HD4: the master's running
 *        counter, HD3: the 6-bit header check (polynomial 0x19, start 0x3F,
 *        over [1], [2] and [3] with bits 2-7 clear)
 *   HD4: [4] 8-bit header check over [1..3], [5] header acknowledge;
 *   HD3: [4] header acknowledge.
 *   Then the data, E = ceil(10 * L / 8) bytes for the data length
 *   L = length code + 1 (1..16): written by the master or answered by the
 *   slave; then the 8-bit data check over the data (polynomial 0x2F for up
 *   to 13 bytes, 0x4D from 14 bytes, start 0xFF); a write ends with the
 *   slave's data acknowledge.
 * An acknowledge byte with at most four 0 bits means OKAY. A slave that does
 * not answer leaves the record at the request's end.
 *
 * Conventions as in podlink.h: handle and 0-based channel first, negative
 * PODLINK_ERR_* results on failure.
 */
#ifndef PODLINK_EUCAN_H
#define PODLINK_EUCAN_H

#include "podlink_ucan.h"

#ifdef __cplusplus
extern "C" {
#endif

#pragma pack(push, 1)
/* One EUCAN request to send, 40 bytes, little-endian. */
typedef struct _EUCAN_MSG {
    int32_t  FrameTimeUs;   /* period, µs */
    uint8_t  Reserved0;
    uint8_t  Cmd;           /* 0 HD4 read, 1 HD4 write, 2 HD3 read, 3 HD3 write */
    uint16_t SendTimes;     /* sends per pass */
    uint8_t  BreakBits;     /* sync break, bit times */
    uint8_t  DLC;           /* data length - 1, 0..15 */
    uint8_t  Reserved1;
    uint8_t  MemAddr;       /* storage address */
    uint8_t  DevAddr;       /* device address, 0..31 */
    uint8_t  Reserved2[3];
    uint8_t  Data[20];      /* write data; E = ceil(10 * (DLC + 1) / 8) bytes are sent */
    uint8_t  Reserved3[4];
} EUCAN_MSG;
#pragma pack(pop)

PODLINK_STATIC_ASSERT(sizeof(EUCAN_MSG) == 40, "EUCAN_MSG is 40 bytes");

#define PODLINK_EUCAN_LIST_MAX 1024 /* requests per EUCAN_SendMsg */

/* count 0..1024 requests, sendTimes passes (-1 endless, 0 none); readBack nonzero: every transfer
 * comes back through UCAN_GetMsg with Flags bit 7. Returns at once; replaces a running send.
 * Result: 0, or negative (PODLINK_ERR_STATE on a channel that is not a started UART master,
 * PODLINK_ERR_PARAM for a count outside 0..1024, a Cmd above 3 or a DLC above 15). */
PODLINK_API int EUCAN_SendMsg(int handle, uint8_t channel, const EUCAN_MSG *msgs, int count, int sendTimes,
                              uint8_t readBack);
/* Ends a running send; the channel keeps running. Nothing to stop is no failure. */
PODLINK_API int EUCAN_StopSend(int handle, uint8_t channel);

#ifdef __cplusplus
}
#endif

#endif /* PODLINK_EUCAN_H */
