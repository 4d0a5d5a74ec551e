#ifndef PWMCONTROL_H
#define PWMCONTROL_H

// The CAN-to-PWM control frame: its first eight data bytes set the PWM
// outputs of an adapter (little-endian values).
//
//   Data[0..1]  prescaler, 12 bits (Data[1] low nibble)
//   Data[1]     bits 4-7: output bits (bit 0 the first output)
//   Data[2..3]  precision, 12 bits (Data[3] low nibble)
//   Data[3]     bit 4 run, bit 5 VBAT at 12 V (else 5 V), bit 6 idle high
//   Data[4..5]  pulse, Data[6..7] phase
//
// Frequency = clock / (prescaler x precision), duty = pulse / precision; a
// zero prescaler or precision has neither (no division by zero). Plain
// functions; safe from any thread.

#include <QString>

#include <cstdint>

namespace PwmControl {

struct Settings {
    uint16_t prescaler = 0;
    uint16_t precision = 0;
    uint16_t pulse = 0;
    uint16_t phase = 0;
    uint8_t outputs = 0; // 4 bits
    bool run = false;
    bool vbat12 = false;
    bool idleHigh = false;
};

Settings decode(const uint8_t *data8);

// False when prescaler or precision is 0 (then `hz`/`percent` are 0).
bool frequency(const Settings &s, uint32_t clockHz, double *hz);
bool duty(const Settings &s, double *percent);

// Clock of the PWM device's model ("KQV0503" 220 MHz, containing "KQV04"
// 84 MHz, "KQV0504" 240 MHz, else 200 MHz) and its text ("" for the last).
uint32_t clockOf(const QString &model);
QString clockText(const QString &model);

// Output bits of a PWM entry text ("LIN1".."LIN4", "DO0", "DO1", "ALL")
// on a device of `model`; 0 for a model without PWM outputs.
uint8_t channelMask(const QString &model, const QString &entryText);
// The same for LIN-port output `linChannel` (0-based; 255: every output).
uint8_t channelMask(const QString &model, int linChannel);

// "22.000 KHz" style text of a frequency, "50.000 %" of a duty.
QString frequencyText(double hz);
QString dutyText(double percent);

} // namespace PwmControl

#endif // PWMCONTROL_H
