/*
 * podlink_pwm.h: PWM output and capture of the adapter library; included by
 * podlink.h.
 *
 * Outputs
 *  - An adapter's PWM outputs are named by the bits of an 8-bit channel mask.
 *    Which bit drives which output is the model's:
 *      KQV0503                 bit 1 LIN1, bit 2 LIN2
 *      KQV04xx except KQV0406  bit 6 LIN1, bit 7 LIN2
 *      KQV0406                 bits 0-3 LIN1-LIN4
 *      KQV0504, KQV0505        bits 0-3 LIN1-LIN4, bit 4 DO0, bit 5 DO1
 *      other models            none (a mask without outputs is refused)
 *    Arrays of eight values are indexed by mask bit; entries of bits outside
 *    the mask are ignored.
 *  - Each output's timer runs from the model's PWM clock (KQV0503 220 MHz,
 *    KQV04xx 84 MHz, KQV0504 240 MHz, KQV0505 320 MHz, other models
 *    200 MHz): one period lasts Prescaler x Precision clock cycles, the
 *    active part Pulse cycles of Precision. The active level is the opposite
 *    of Polarity (the idle level: 0 low, 1 high). Pulse 0 holds the idle
 *    level, Pulse >= Precision the active level. Prescaler and Precision must
 *    not be 0.
 *  - A stopped output holds its idle level.
 *
 * Capture
 *  - A LIN-port channel captures the signal on its line: what an output
 *    driving a channel of the same LIN bus puts there. It counts the low and
 *    the high time of every period in steps of stepUs microseconds (at most
 *    0xFFFF steps each).
 *  - A line that does not change is reported as a steady level: LowTime 0
 *    with HighTime 0xFFFF for a high line, HighTime 0 with LowTime 0xFFFF for
 *    a low one.
 *  - The adapter keeps the periods it measured since the last
 *    PWM_ReadCaptureSamples in a buffer of finite size (the oldest are
 *    dropped when it is full).
 */
#ifndef PODLINK_PWM_H
#define PODLINK_PWM_H

#include "podlink_types.h"

#include <stdint.h>

#ifndef PODLINK_API
#  if defined(_WIN32)
#    define PODLINK_API __declspec(dllexport)
#  else
#    define PODLINK_API __attribute__((visibility("default")))
#  endif
#endif

#pragma pack(push, 1)

/* Output settings for PWM_Configure, 73 bytes; index = mask bit. */
typedef struct _PWM_OUTPUT_CONFIG {
    uint16_t Prescaler[8];
    uint16_t Precision[8];
    uint16_t Pulse[8];
    uint16_t Phase[8];
    uint8_t  Polarity[8];
    uint8_t  ChannelMask;
} PWM_OUTPUT_CONFIG;

/* One measured period, 4 bytes; times in capture steps. */
typedef struct _PWM_CAPTURE_SAMPLE {
    uint16_t LowTime;
    uint16_t HighTime;
} PWM_CAPTURE_SAMPLE;

/* One step of a PWM list as the adapter plays it from its user flash,
 * 16 bytes. OutputTime 0xFFFFFFFF holds the step without end. */
typedef struct _PWM_LIST_STEP {
    uint16_t Prescaler;
    uint16_t Precision;
    uint16_t Pulse;
    uint16_t Phase;
    uint8_t  Polarity;
    uint8_t  ChannelMask;
    uint8_t  VbatOut;
    uint8_t  Reserved;
    uint32_t OutputTime; /* ms */
} PWM_LIST_STEP;

/* Header of a stand-alone image in the user flash, 12 bytes. */
typedef struct _OFFLINE_TYPE_HEAD {
    uint32_t Magic;    /* 0x7BB0F5C0 */
    uint32_t TypeTag;  /* the image's kind */
    uint32_t DataSize; /* bytes after the header */
} OFFLINE_TYPE_HEAD;

#pragma pack(pop)

PODLINK_STATIC_ASSERT(sizeof(PWM_OUTPUT_CONFIG) == 73, "PWM_OUTPUT_CONFIG is 73 bytes");
PODLINK_STATIC_ASSERT(offsetof(PWM_OUTPUT_CONFIG, Precision) == 16, "PWM_OUTPUT_CONFIG.Precision");
PODLINK_STATIC_ASSERT(offsetof(PWM_OUTPUT_CONFIG, Pulse) == 32, "PWM_OUTPUT_CONFIG.Pulse");
PODLINK_STATIC_ASSERT(offsetof(PWM_OUTPUT_CONFIG, Phase) == 48, "PWM_OUTPUT_CONFIG.Phase");
PODLINK_STATIC_ASSERT(offsetof(PWM_OUTPUT_CONFIG, Polarity) == 64, "PWM_OUTPUT_CONFIG.Polarity");
PODLINK_STATIC_ASSERT(offsetof(PWM_OUTPUT_CONFIG, ChannelMask) == 72, "PWM_OUTPUT_CONFIG.ChannelMask");
PODLINK_STATIC_ASSERT(sizeof(PWM_CAPTURE_SAMPLE) == 4, "PWM_CAPTURE_SAMPLE is 4 bytes");
PODLINK_STATIC_ASSERT(offsetof(PWM_CAPTURE_SAMPLE, HighTime) == 2, "PWM_CAPTURE_SAMPLE.HighTime");
PODLINK_STATIC_ASSERT(sizeof(PWM_LIST_STEP) == 16, "PWM_LIST_STEP is 16 bytes");
PODLINK_STATIC_ASSERT(offsetof(PWM_LIST_STEP, Polarity) == 8, "PWM_LIST_STEP.Polarity");
PODLINK_STATIC_ASSERT(offsetof(PWM_LIST_STEP, ChannelMask) == 9, "PWM_LIST_STEP.ChannelMask");
PODLINK_STATIC_ASSERT(offsetof(PWM_LIST_STEP, VbatOut) == 10, "PWM_LIST_STEP.VbatOut");
PODLINK_STATIC_ASSERT(offsetof(PWM_LIST_STEP, OutputTime) == 12, "PWM_LIST_STEP.OutputTime");
PODLINK_STATIC_ASSERT(sizeof(OFFLINE_TYPE_HEAD) == 12, "OFFLINE_TYPE_HEAD is 12 bytes");

#ifdef __cplusplus
extern "C" {
#endif

/* Most samples one PWM_ReadCaptureSamples call is asked for by the program. */
#define PODLINK_PWM_SAMPLES_MAX 20000

/* config: timer values of the outputs in config->ChannelMask (every one must exist). The outputs keep running
 * or stay stopped. Result: 0, PODLINK_ERR_PARAM for a mask without outputs or a zero Prescaler or Precision. */
PODLINK_API int PWM_Configure(int handle, const PWM_OUTPUT_CONFIG *config);
/* mask: configured outputs to start; runTimeUs: the outputs stop by themselves after this time (0 = endless).
 * Result: 0, PODLINK_ERR_STATE for an output never configured, other negative codes. */
PODLINK_API int PWM_StartOutput(int handle, uint8_t mask, uint32_t runTimeUs);
/* mask: outputs to stop (they hold their idle level). Result: 0 or negative. */
PODLINK_API int PWM_StopOutput(int handle, uint8_t mask);
/* pulse: eight Pulse values by mask bit. Result: 0, PODLINK_ERR_STATE for an output never configured,
 * other negative codes. */
PODLINK_API int PWM_SetDuty(int handle, uint8_t mask, const uint16_t *pulse);
/* prescaler, precision: eight values each by mask bit (none 0 under the mask). Result: as PWM_SetDuty. */
PODLINK_API int PWM_SetFrequency(int handle, uint8_t mask, const uint16_t *prescaler, const uint16_t *precision);
/* phase: eight phase values by mask bit. Result: as PWM_SetDuty. */
PODLINK_API int PWM_SetPhase(int handle, uint8_t mask, const uint16_t *phase);
/* output: 0-based output (LIN1.. then DO0, DO1) or 255 for all; on: pull-up resistor on (1) or off (0).
 * Result: 0 or negative. */
PODLINK_API int PWM_SetPullUp(int handle, uint8_t output, uint8_t on);
/* Starts measuring the line of LIN-port channel `channel` in steps of stepUs µs (1..255); the sample buffer is
 * emptied. Result: 0 or negative. */
PODLINK_API int PWM_StartCapture(int handle, uint8_t channel, uint8_t stepUs);
/* word: receives the last period measured (bits 0-15 LowTime, 16-31 HighTime, in steps) or the steady-level
 * code. Result: 0, PODLINK_ERR_STATE when the channel does not capture, other negative codes. */
PODLINK_API int PWM_ReadCapture(int handle, uint8_t channel, uint32_t *word);
/* samples, capacity: room for records. Result: the periods measured since the last call, oldest first
 * (≤ capacity; the rest stays for the next call), negative = failure. */
PODLINK_API int PWM_ReadCaptureSamples(int handle, uint8_t channel, PWM_CAPTURE_SAMPLE *samples, int capacity);

#ifdef __cplusplus
}
#endif

#endif /* PODLINK_PWM_H */
