#ifndef BENCHDEVICE_H
#define BENCHDEVICE_H

// The simulated CAN FD adapter of the send benchmarks: CAN1 and CAN2 wired
// together at 1 Mbit/s and 5 Mbit/s data rate, both receiving, a deep
// receive queue, and its DEV_STATE.

#include "devstate.h"
#include "podlink.h"
#include "podlink_sim.h"

inline DEV_STATE benchDevice(uint32_t handle, podsim::EchoMode echo)
{
    podsim::reset();
    podsim::DeviceSetup s;
    s.handle = handle;
    s.echo = echo;
    s.rxQueue = 1 << 20;
    podsim::createDevice(s);
    DEV_OpenUsb(int(handle));
    DEV_STATE d;
    d.DevHandle = int(handle);
    d.ModelName = QString::fromStdString(podsim::modelName(handle));
    d.CANFDSupport = 1;
    d.CANChannelNum = 2;
    d.DeviceInfo.FirmwareVersion = 0x01080001;
    for (uint8_t ch = 0; ch < 2; ++ch) {
        CANFD_CalcBaudRate(d.DevHandle, &d.CANFDConfig[ch], 1000000, 5000000);
        CANFD_InitChannel(d.DevHandle, ch, &d.CANFDConfig[ch]);
        CANFD_StartReceive(d.DevHandle, ch);
        d.CANStartTime[ch] = CANFD_ReadStartTime(d.DevHandle, ch);
        d.CANChStarted[ch] = 1;
    }
    podsim::setLogEmptyReads(false);
    return d;
}

#endif // BENCHDEVICE_H
