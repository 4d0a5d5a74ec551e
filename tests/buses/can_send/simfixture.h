/*
 * Opens a simulated two-channel adapter and brings both channels up in the order they need: bit
 * timing first, then initialisation, then reception. device() comes first in a test, because the
 * DEV_STATE it returns carries the handle and channel configurations that the send engines and the
 * drain helpers work with. A test sends on one channel and drains the other to see what crossed
 * the wire.
 */
#ifndef SIMFIXTURE_H
#define SIMFIXTURE_H

// Simulated adapters for the CAN send tests: a device whose CAN1 and CAN2
// are wired together, both initialised and receiving, and its DEV_STATE.

#include "../support/simdevice.h"

#include <QtGlobal>

#include <vector>

namespace SimFixture {

constexpr uint32_t kFdHandle = 0x53010203;      // KQV0503, CAN FD
constexpr uint32_t kClassicHandle = 0x43010305; // KQV0403, classic

// With echo off by default, a channel's queue holds what its partner sent and no copies of its own
// frames, so drained counts can be compared directly with sent counts.
inline DEV_STATE device(uint32_t handle, bool canfd, uint32_t firmware = 0x01080001,
                        podsim::EchoMode echo = podsim::EchoMode::Never)
{
    podsim::DeviceSetup desc;
    desc.handle = handle;
    desc.product = canfd ? "PODLCANF" : "PODLCANB";
    desc.canfd = canfd ? 1 : 0;
    desc.canChannels = 2;
    desc.linChannels = 2;
    desc.firmware = firmware;
    desc.echo = echo;
    DEV_STATE d = SimDevice::open(desc);
    for (int ch = 0; ch < 2; ++ch) {
        bool ok;
        if (canfd) {
            ok = CANFD_CalcBaudRate(d.DevHandle, &d.CANFDConfig[ch], 500000, 2000000) == 0
                 && CANFD_InitChannel(d.DevHandle, uint8_t(ch), &d.CANFDConfig[ch]) == 0
                 && CANFD_StartReceive(d.DevHandle, uint8_t(ch)) == 0;
            d.CANStartTime[ch] = CANFD_ReadStartTime(d.DevHandle, uint8_t(ch));
        } else {
            ok = CAN_CalcBaudRate(d.DevHandle, &d.CANConfig[ch], 500000) == 0
                 && CAN_InitChannel(d.DevHandle, uint8_t(ch), &d.CANConfig[ch]) == 0
                 && CAN_StartReceive(d.DevHandle, uint8_t(ch)) == 0;
            d.CANStartTime[ch] = CAN_ReadStartTime(d.DevHandle, uint8_t(ch));
        }
        // The && chains stop at the first failing call; qFatal then ends the whole run, since
        // later checks would mean nothing without the channel.
        if (!ok)
            qFatal("channel %d not started", ch);
        d.CANChStarted[ch] = 1;
        d.CANChEnable[ch] = 1;
        d.CANBusType[ch] = BUS_CAN;
    }
    return d;
}

// Everything queued on a channel.
inline std::vector<CANFD_MSG> drainFd(const DEV_STATE &d, int ch)
{
    return SimDevice::drain<CANFD_MSG, 1000>(
        [&](CANFD_MSG *buf, int n) { return CANFD_GetMsg(d.DevHandle, uint8_t(ch), buf, n); });
}

inline std::vector<CAN_MSG> drainCan(const DEV_STATE &d, int ch)
{
    return SimDevice::drain<CAN_MSG, 1000>(
        [&](CAN_MSG *buf, int n) { return CAN_GetMsgWithSize(d.DevHandle, uint8_t(ch), buf, n); });
}

using SimDevice::useVirtualDeviceClock;

} // namespace SimFixture

#endif // SIMFIXTURE_H
