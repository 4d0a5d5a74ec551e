#ifndef MODELIDENTIFICATION_H
#define MODELIDENTIFICATION_H

// Identification of an adapter's model and channel counts from its device
// information and handle.

#include "podlink_types.h"

#include <QByteArray>
#include <QString>

#include <stdint.h>

// What a model has: its name, CAN FD capability and channel counts.
struct DeviceModel {
    QString ModelName;
    uint8_t CANFDSupport = 0;
    int CANChannelNum = 0;
    int LINChannelNum = 0;
    int PWMChannelNum = 0;
    int SENTChannelNum = 0;
    int SIFChannelNum = 0;
};

// The 8-character product text of the device information: words 0 and 1 of
// SerialNumber, four characters per word from the most significant byte.
QByteArray productText(const DEV_INFO &info);

// The model of a device from its product text T and the top byte B of its
// handle. The first rule that holds decides:
//   T "PODLCANF" or B 0x53                 -> KQV0503
//   T "PODLCANB" or handle bits 31..28 = 4 -> KQV0401/0402/0403/0404/0405/0406 by B
//   T "PODLCFLI" or B 0x54                 -> KQV0504 (full counts only with B 0x54)
//   T "NODLCFLI" or B 0x55                 -> KQV0505 (full counts only with B 0x55)
//   B 0x56                                 -> KQV0506
//   otherwise                              -> KQV0201/0301/0302 by B, else KQV0101
// SENT channels of the 0503, the 04xx models and the 0504/0505 with their own
// top byte exist only with firmware newer than 1.8.0.
DeviceModel identifyDeviceModel(const DEV_INFO &info, int32_t devHandle);

#endif // MODELIDENTIFICATION_H
