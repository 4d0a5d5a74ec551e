/*
 * podlink_ncan.h: NCAN frames of the adapter library (C interface).
 *
 * NCAN runs on a CAN-port channel started by NCAN_InitChannel (podlink.h).
 * Its frames come out of UCAN_GetMsg as UCAN_RAW_MSG records (podlink_ucan.h),
 * one record per whole transfer, and NCAN_DecodeRawMsg turns a record into an
 * NCAN_MSG.
 *
 * The NCAN frame in Data:
 *   [0]  sync 0x55
 *   [1]  PIDH: bits 0-5 address (0..63), bit 6 read (1) / write (0),
 *        bit 7 parity: bits 0-7 hold an even number of 1 bits
 *   [2]  PIDL: bits 0-3 DLEN, bit 4 DLT, bits 5-6 the frame class (0..3,
 *        chosen by the master, answered unchanged), bit 7 parity as PIDH
 *   [3]  CMD: bits 0-5 command (0..63), bits 6-7 the command check
 *        (bit 6 = XOR of bits 0, 2, 4; bit 7 = NOT XOR of bits 1, 3, 5)
 *   then N data bytes, N = DLEN when DLT is 0 and 6 * (DLEN + 1) when DLT is
 *   1 (0..96): written by the master or answered by the slave;
 *   then the check, CRC-16/XMODEM (polynomial 0x1021, start 0) over [1] up to
 *   the last data byte, low byte first;
 *   a write ends with the slave's acknowledge byte (0x5A from the simulated
 *   slave).
 * A read that no slave answered ends after CMD.
 *
 * NCAN_DecodeRawMsg(msg, raw, 1, 1): the argument order of the program's
 * record store (message out, raw record in, then two values that must both
 * be 1: the decoding of one record, with the check tested). It fills:
 * TimeStamp/TimeStampHigh from the record; ReadFlag, Addr from PIDH; DLT,
 * DLEN and MsgFlags bits 0-1 (the frame class) from PIDL; Cmd from CMD;
 * DataNum and Data with the data bytes found (at most 96); CheckValue with
 * the received check; AckData and MsgFlags bit 2 when an acknowledge byte
 * follows the check of a write. ErrFlags:
 *   bit 0 data content: no sync byte, fewer than 4 bytes, or a data part
 *         whose length is not N (a read without any answer is no error:
 *         DataNum 0, no bits set);
 *   bit 1 PIDH parity, bit 2 PIDL parity, bit 3 command check,
 *   bit 4 the 16-bit check differs.
 * Re-entrant: any thread, no state. Result 0, or PODLINK_ERR_PARAM (null
 * pointers, or the two values not 1; msg is then left zeroed when given).
 *
 * Send messages (NCAN_SendMsg) use the same record: bytes 0-3 the period in
 * µs, byte 4 the sends per pass, byte 5 the break in bit times, ReadFlag,
 * DLT, DLEN, Addr (0..63), Cmd (0..63), MsgFlags bits 0-1 the frame class,
 * Data the write data (N bytes are sent; a read sends none). A second
 * NCAN_SendMsg while a list is being sent replaces that list: the new list
 * starts with the next frame, without a gap.
 *
 * Conventions as in podlink.h: handle and 0-based channel first, negative
 * PODLINK_ERR_* results on failure.
 */
#ifndef PODLINK_NCAN_H
#define PODLINK_NCAN_H

#include "podlink_ucan.h"

#ifdef __cplusplus
extern "C" {
#endif

#pragma pack(push, 1)
/* One NCAN message, 116 bytes, little-endian. */
typedef struct _NCAN_MSG {
    uint32_t TimeStamp;     /* µs bits 0..31; send: period, µs */
    uint8_t  TimeStampHigh; /* µs bits 32..39; send: sends per pass */
    uint8_t  BreakBits;     /* send: sync break, bit times */
    uint8_t  ReadFlag;      /* nonzero: read frame */
    uint8_t  DLT;
    uint8_t  DLEN;
    uint8_t  DataNum;       /* valid bytes of Data, 0..96 */
    uint8_t  Addr;
    uint8_t  Cmd;
    uint8_t  Data[96];
    uint16_t CheckValue;
    uint8_t  AckData;
    uint8_t  MsgFlags;      /* bits 0-1 frame class, bit 2 acknowledge received */
    uint8_t  ErrFlags;      /* bit 0 data, 1 PIDH, 2 PIDL, 3 CMD, 4 check */
    uint8_t  Reserved[3];
} NCAN_MSG;
#pragma pack(pop)

PODLINK_STATIC_ASSERT(sizeof(NCAN_MSG) == 116, "NCAN_MSG is 116 bytes");

#define PODLINK_NCAN_LIST_MAX 1024 /* messages per NCAN_SendMsg */
#define PODLINK_NCAN_SYNC 0x55
#define PODLINK_NCAN_ACK 0x5A

/* count 0..1024 messages, sendTimes passes (-1 endless, 0 none), readBack nonzero: every transfer
 * comes back through UCAN_GetMsg with Flags bit 7. Returns at once; replaces a running list.
 * Result: 0, or negative (PODLINK_ERR_STATE on a channel that is not a started NCAN master,
 * PODLINK_ERR_PARAM for a count outside 0..1024 or a DLEN above 15). */
PODLINK_API int NCAN_SendMsg(int handle, uint8_t channel, const NCAN_MSG *msgs, int count, int sendTimes,
                             uint8_t readBack);
/* Ends a running send; the channel keeps running. */
PODLINK_API int NCAN_StopSend(int handle, uint8_t channel);
PODLINK_API int NCAN_DecodeRawMsg(NCAN_MSG *msg, const UCAN_RAW_MSG *raw, int one, int check);

#ifdef __cplusplus
}
#endif

#endif /* PODLINK_NCAN_H */
