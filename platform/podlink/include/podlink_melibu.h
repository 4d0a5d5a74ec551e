/*
 * podlink_melibu.h: MeLiBu traffic of the adapter library (C interface).
 *
 * A CAN-port channel initialised by MELIBU_InitChannel (bus version V1.0) or
 * MELIBU_InitChannelEx (V2.0) (podlink.h) carries MeLiBu. A master channel
 * sends frames: the adapter plays an array of records by itself, each
 * record MsgSendTimes times, one every max(frame time, FrameTimeUs) µs, the
 * whole array sendTimes times (-1: until MELIBU_StopSend). A frame on the
 * wire is the sync break (BreakBits bit times), the 16-bit header word ID,
 * DataLen data bytes, a 16-bit CRC and the slave's acknowledge byte, ten
 * bit times per byte at the channel's bit rate.
 *
 * Header word, V1.0 (MELIBU_BuildIDV1):
 *   bits 15..10 slave address (6 bits), 9 R/T (1 = read from the slave),
 *   8 F, 7..2 the six-bit length field (with F = 0: bits 7..5 the
 *   instruction 0..7, bits 4..2 the length part), 1..0 zero.
 *   Length part: F = 0 and F = 1 in normal mode: length / 6 set bits (the
 *   lowest ones when built); F = 1 in enhanced mode: length / 2 - 1.
 * Header word, V2.0 (MELIBU_BuildID):
 *   bits 7..0 slave address, 8 direction (1 = read from the slave), 9 F,
 *   10 I (the record carries an instruction word), 13..11 the length code,
 *   15..14 zero. Length code: the position of the data length in
 *   {0, 2, 4, 6, 8, 10, 18, 24} (F = 0) or {6, 12, 24, 36, 48, 60, 84, 128}
 *   (F = 1).
 *
 * A read frame (direction bit set) is answered by the slave of its address
 * with DataLen bytes; a write frame is acknowledged. Every frame comes back
 * to the master through MELIBU_GetMsg when it was sent with readBack set
 * (answered reads always come back); every other MeLiBu channel on the bus
 * hears every frame. Received records: MELIBU2_MSG with the channel in
 * BreakBits bits 4-6, a 40-bit time stamp in µs from the channel's start
 * time (TimeStampHigh, FrameTimeUs), CRC, ACK and ErrorFlags (bit 0 a write
 * without acknowledge, bit 1 a read without answer, bit 2 CRC error, bit 4
 * length error, bit 5 ID check error, bit 6 no instruction word).
 *
 * Conventions as in podlink.h: handle and 0-based channel first, negative
 * PODLINK_ERR_* results on failure.
 */
#ifndef PODLINK_MELIBU_H
#define PODLINK_MELIBU_H

#include "podlink.h"

#ifdef __cplusplus
extern "C" {
#endif

#define PODLINK_MELIBU_LIST_MAX 192 /* records per MELIBU_SendMsg / MELIBU_SendMsgEx */

/* V1.0 records (144 bytes apart), count 1..192, sendTimes passes (-1 endless, 0 none), readBack
 * nonzero: the frames come back through MELIBU_GetMsg. Returns at once; replaces a running send.
 * Result: 0, or negative (PODLINK_ERR_STATE on a channel that is not a MeLiBu master,
 * PODLINK_ERR_PARAM for a count outside 0..192 or DataLen > 128). */
PODLINK_API int MELIBU_SendMsg(int handle, uint8_t channel, const MELIBU_MSG *msgs, int count, int sendTimes,
                               uint8_t readBack);
/* The same with V2.0 records (148 bytes apart). */
PODLINK_API int MELIBU_SendMsgEx(int handle, uint8_t channel, const MELIBU2_MSG *msgs, int count, int sendTimes,
                                 uint8_t readBack);
/* Ends a running send; nothing to stop is no failure. Result: 0 or negative. */
PODLINK_API int MELIBU_StopSend(int handle, uint8_t channel);
/* The V2.0 header word (layout above); lengthCode 0..7. */
PODLINK_API uint16_t MELIBU_BuildID(uint8_t slaveAddr, uint8_t direction, uint8_t funSel, uint8_t instrFlag,
                                    uint8_t lengthCode);
/* The V1.0 header word (layout above) of a frame of dataLen bytes; instruction 0..7 (F = 0 only). */
PODLINK_API uint16_t MELIBU_BuildIDV1(uint8_t mode, uint8_t slaveAddr, uint8_t direction, uint8_t funSel,
                                      uint8_t dataLen, uint8_t instruction);
/* msgs, capacity: room for records. Result: records written, oldest first (<= capacity); 0 for
 * the demonstration device; negative = failure. Safe from any thread. */
PODLINK_API int MELIBU_GetMsg(int handle, uint8_t channel, MELIBU2_MSG *msgs, int capacity);

#ifdef __cplusplus
}
#endif

#endif /* PODLINK_MELIBU_H */
