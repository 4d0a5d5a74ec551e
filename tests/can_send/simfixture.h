#ifndef SIMFIXTURE_H
#define SIMFIXTURE_H

// Simulated adapters for the CAN send tests: a device whose CAN1 and CAN2
// are wired together, both initialised and receiving, and its DEV_STATE.

#include "deviceservice.h"
#include "devstate.h"
#include "podlink.h"
#include "podlink_sim.h"

#include <QtGlobal>

#include <vector>

namespace SimFixture {

constexpr uint32_t kFdHandle = 0x53010203;      // KQV0503, CAN FD
constexpr uint32_t kClassicHandle = 0x43010305; // KQV0403, classic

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
    std::string error;
    if (!podsim::createDevice(desc, &error))
        qFatal("createDevice: %s", error.c_str());
    DEV_STATE d;
    d.DevHandle = int32_t(handle);
    d.ModelName = QString::fromStdString(podsim::modelName(handle));
    d.CANFDSupport = canfd;
    d.CANChannelNum = 2;
    d.LINChannelNum = 2;
    d.DeviceInfo.FirmwareVersion = firmware;
    d.DevOpened = (DEV_OpenUsb(d.DevHandle) & 0xFF) ? 1 : 0;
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
    std::vector<CANFD_MSG> all;
    CANFD_MSG buf[1000];
    int n;
    while ((n = CANFD_GetMsg(d.DevHandle, uint8_t(ch), buf, 1000)) > 0)
        all.insert(all.end(), buf, buf + n);
    return all;
}

inline std::vector<CAN_MSG> drainCan(const DEV_STATE &d, int ch)
{
    std::vector<CAN_MSG> all;
    CAN_MSG buf[1000];
    int n;
    while ((n = CAN_GetMsgWithSize(d.DevHandle, uint8_t(ch), buf, 1000)) > 0)
        all.insert(all.end(), buf, buf + n);
    return all;
}

// Reconnect waits of the device service on the simulator's virtual clock.
inline void useVirtualDeviceClock()
{
    DeviceService::Clock c;
    c.nowMs = [] { return podsim::nowUs() / 1000; };
    c.sleepMs = [](int ms) { podsim::advanceMs(ms); };
    DeviceService::setClock(c);
}

} // namespace SimFixture

#endif // SIMFIXTURE_H
