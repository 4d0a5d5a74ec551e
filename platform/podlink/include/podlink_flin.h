/* podlink_flin.h: the fast-LIN mode of a LIN channel (the byte protocol some
 * chip boot loaders switch to after a LIN request) and the digital input
 * pins of the pin-capable adapters.
 *
 * Fast LIN: FLIN_Init puts the channel into fast mode at a bit rate; every
 * FLIN_WriteData is one frame (a break, then the bytes) that the chips on
 * the bus in fast mode at that rate hear. flags: 0x80 a request whose
 * answer the chip queues for FLIN_ReadData, 0x00 a data frame without
 * answer, 0x40 a restart (the chip leaves fast mode). LIN_EX_Init brings
 * the channel back to normal LIN.
 *
 * Pins: IO_ConfigInputs makes pins inputs; IO_ReadPins gives their levels
 * (bit set: high). Outputs are in podlink_boot.h (IO_ConfigOutputs,
 * IO_WritePins). */
#ifndef PODLINK_FLIN_H
#define PODLINK_FLIN_H

#include "podlink.h"

#define PODLINK_FLIN_FRAME_MAX 300u /* bytes of one fast-LIN frame or answer */
#define PODLINK_FLIN_REQUEST   0x80u
#define PODLINK_FLIN_DATA      0x00u
#define PODLINK_FLIN_RESTART   0x40u

#ifdef __cplusplus
extern "C" {
#endif

/* bitrate: bit/s (1000..200000). Result: 0 or negative (channel not a LIN channel, bad rate). */
PODLINK_API int FLIN_Init(int handle, uint8_t channel, uint32_t bitrate);
/* data, count: 1..PODLINK_FLIN_FRAME_MAX bytes. Result: 0 sent, negative failure
 * (PODLINK_ERR_STATE when the channel is not in fast mode). */
PODLINK_API int FLIN_WriteData(int handle, uint8_t channel, uint8_t flags, const uint8_t *data, int count);
/* buffer, capacity: where the answer of the last request goes. Result: its byte count (at most
 * capacity; a longer answer is cut), 0 when none came, negative failure. */
PODLINK_API int FLIN_ReadData(int handle, uint8_t channel, uint8_t *buffer, int capacity);

/* pinMask: pins to make inputs; mode: input mode code (2 as the stations pass). Result: 0 or negative. */
PODLINK_API int IO_ConfigInputs(int handle, uint32_t pinMask, uint8_t mode);
/* value: receives the levels of the masked input pins (nonzero when any is high). Result: 0 or negative. */
PODLINK_API int IO_ReadPins(int handle, uint32_t pinMask, uint32_t *value);

#ifdef __cplusplus
}
#endif

#endif /* PODLINK_FLIN_H */
