#ifndef CANBAUDCANDIDATES_H
#define CANBAUDCANDIDATES_H

// Where the bit-rate detection gets the timings it tries.
//
// Two sources, both pure computations on the detection dialog's inputs:
//  - enumerateBaudCandidates: every (BRP, BS1, BS2) of the device's
//    controller whose rate lies in a range, filtered by rate deviation and
//    sample point; a true range keeps the best timing per whole kbit/s, a
//    single rate keeps every timing that gives it exactly;
//  - standardBaudCandidates: the rows of the built-in table for the device
//    and phase that lie in a range, in table order.
//
// The controller profile comes from the top byte of the device handle:
// 0x55/0x56 160 MHz CAN FD, 0x53/0x54 40 MHz CAN FD, 0x31 100 MHz classic,
// anything else 42 MHz classic. Mode 0 is the nominal phase, mode 1 the CAN
// FD data phase. Ranges are given in kbit/s, both ends included.

#include <QList>
#include <QMetaType>
#include <QString>

#include <functional>
#include <stdint.h>

struct DEV_STATE;

// One timing candidate.
struct CAN_BAUD_PARA {
    uint8_t BS1 = 0;      // time segment 1 in time quanta
    uint8_t BS2 = 0;      // time segment 2 in time quanta
    uint16_t BRP = 0;     // prescaler
    int32_t BaudRate = 0; // resulting bit rate, bit/s (a table row's nominal rate)
};
Q_DECLARE_METATYPE(CAN_BAUD_PARA)

namespace CanBaud {

struct ControllerProfile
{
    uint32_t clockHz;
    int brpMax;
    int bs1Max;
    int bs2Max;
};

ControllerProfile controllerProfile(int32_t devHandle, uint8_t mode);

// 100 * (1 + BS1) / (1 + BS1 + BS2), truncated; and the exact quotient.
int samplePoint(const CAN_BAUD_PARA &c);
double exactSamplePoint(const CAN_BAUD_PARA &c);

// Whether a sample point is recommended for a rate of k whole kbit/s:
// k >= 800: 70..85; 500..799: 75..85; below: 85..90 (inclusive).
bool recommendedSamplePoint(int k, int sp);

// Called every so often with the share done (0..100); returning false
// cancels: the list built so far is dropped and an empty list returned.
using Progress = std::function<bool(int percent)>;

// The enumeration. A range whose lower bound exceeds its upper bound gives
// an empty list. Order: true range by descending rate; single rate by
// descending exact sample point (equal sample points keep enumeration order).
QList<CAN_BAUD_PARA> enumerateBaudCandidates(int32_t devHandle, uint8_t mode, int minKbps, int maxKbps,
                                             const Progress &progress = Progress());

// The standard table chosen for a device and mode: A (160 MHz data),
// B (160 MHz nominal), C (40 MHz data), D (40 MHz nominal) on CAN FD
// devices by the handle's top byte; E for classic models containing
// "KQV04", F for other classic devices. Returns the table's name letter.
QChar standardTableFor(const DEV_STATE &dev, uint8_t mode);
// The rows of that table whose rate lies in the range, in table order.
QList<CAN_BAUD_PARA> standardBaudCandidates(const DEV_STATE &dev, uint8_t mode, int minKbps, int maxKbps);
// All rows of a table by letter ('A'..'F'); empty for another letter.
QList<CAN_BAUD_PARA> standardTable(QChar letter);

} // namespace CanBaud

#endif // CANBAUDCANDIDATES_H
