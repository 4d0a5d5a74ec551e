#ifndef SIMDEVICE_H
#define SIMDEVICE_H

// Simulated adapters and clocks for the tests that send through the
// simulator (header only; include it where podlink, the device service and
// the send clock are on the path).

#include "deviceservice.h"
#include "devstate.h"
#include "podlink.h"
#include "podlink_sim.h"
#include "simdrain.h"
#include "virtualsendclock.h"

#include <QtGlobal>

#include <algorithm>
#include <memory>
#include <vector>

namespace SimDevice {

// Creates the adapter and opens it: the DEV_STATE with handle, model,
// channel counts, CAN FD support and firmware as the device dock would fill
// them; the channels are the caller's to start. Give the channel counts and
// set canfd to 1 for a CAN FD device (anything else reads as classic).
inline DEV_STATE open(const podsim::DeviceSetup &setup)
{
    std::string error;
    if (!podsim::createDevice(setup, &error))
        qFatal("createDevice: %s", error.c_str());
    DEV_STATE d;
    d.DevHandle = int32_t(setup.handle);
    d.ModelName = QString::fromStdString(podsim::modelName(setup.handle));
    d.CANFDSupport = setup.canfd == 1 ? 1 : 0;
    d.CANChannelNum = std::max(0, setup.canChannels);
    d.LINChannelNum = std::max(0, setup.linChannels);
    d.DeviceInfo.FirmwareVersion = setup.firmware;
    d.DevOpened = (DEV_OpenUsb(d.DevHandle) & 0xFF) ? 1 : 0;
    return d;
}

// Reconnect waits of the device service on the simulator's virtual clock.
inline void useVirtualDeviceClock()
{
    DeviceService::Clock c;
    c.nowMs = [] { return podsim::nowUs() / 1000; };
    c.sleepMs = [](int ms) { podsim::advanceMs(ms); };
    DeviceService::setClock(c);
}

// One test function's simulator: a fresh simulator, a virtual send clock
// and the device service on the virtual clock; undone when it goes.
class Session
{
public:
    Session()
    {
        podsim::reset();
        clock = std::make_unique<VirtualSendClock>();
        useVirtualDeviceClock();
    }
    ~Session()
    {
        clock.reset();
        DeviceService::resetTimingsAndClock();
        podsim::reset();
    }
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    std::unique_ptr<VirtualSendClock> clock;
};

} // namespace SimDevice

#endif // SIMDEVICE_H
