/* podlink_bmm.h: single master frames, frame lists, and the raw byte mode of
 * a LIN-port channel (a boot protocol that frames its LIN frames itself).
 *
 * Raw byte mode: BMM_LIN_SetBaudRate puts the channel into it at a rate;
 * every BMM_LIN_WriteData is one frame: the adapter drives a break, then the
 * given bytes (sync 0x55 and PID first). What the channel then hears is the
 * frame of that write: one artefact byte of the break (0x00), the echo of
 * the written bytes and, after a two-byte header, the answer a node sends
 * (data and checksum). BMM_LIN_ReadData copies the bytes of the current
 * frame, from the artefact byte on, at most `capacity` of them (at most
 * PODLINK_BMM_FRAME_MAX are kept); the next write starts a new frame.
 * LIN_EX_Init on the channel leaves raw byte mode. */
#ifndef PODLINK_BMM_H
#define PODLINK_BMM_H

#include "podlink.h"

#ifdef __cplusplus
extern "C" {
#endif

#define PODLINK_BMM_FRAME_MAX 512 /* bytes of one raw frame the channel keeps */

/* id 0..63, data: length bytes (1..8), checkType 0 classic, 1 enhanced. One master write frame.
 * Result: 0 or negative. */
PODLINK_API int LIN_EX_MasterWrite(int handle, uint8_t channel, uint8_t id, const uint8_t *data, uint8_t length,
                                   uint8_t checkType);
/* msgs: count records as for LIN_EX_MasterTransfer, sent one after the other (Timestamp: ms after the frame);
 * answers: room for count records. Result: records written to answers (≤ count), negative = failure. */
PODLINK_API int LIN_EX_MasterTransferList(int handle, uint8_t channel, const LIN_EX_MSG *msgs, LIN_EX_MSG *answers,
                                          uint32_t count);

/* bitrate 1000..200000: raw byte mode at that rate. Result: 0 or negative. */
PODLINK_API int BMM_LIN_SetBaudRate(int handle, uint8_t channel, uint32_t bitrate);
/* data, count (1..PODLINK_BMM_FRAME_MAX - 1): one frame's bytes after the break; returns when they are on the
 * bus. Result: 0 or negative (not in raw byte mode: PODLINK_ERR_STATE). */
PODLINK_API int BMM_LIN_WriteData(int handle, uint8_t channel, const uint8_t *data, int count);
/* Waits up to timeoutMs until the current frame holds count bytes. Result: the bytes it holds, negative = failure. */
PODLINK_API int BMM_LIN_WaitDataNum(int handle, uint8_t channel, int count, int timeoutMs);
/* buffer, capacity: room for bytes. Result: bytes of the current frame written (≤ capacity), negative = failure. */
PODLINK_API int BMM_LIN_ReadData(int handle, uint8_t channel, uint8_t *buffer, int capacity);

#ifdef __cplusplus
}
#endif

#endif
