/*
 * Brings up a simulated CAN FD adapter in a fixed order: reset, clock, device, ECU node, channels,
 * optional reception. The first failing step makes setUp() return false and leaves what was
 * already built in place until the next reset.
 */
#include "simudsecu.h"

#include "podlink.h"
#include "podlink_sim.h"

#include <QtGlobal>

#include <cstring>

namespace SimUdsEcu {

const char *const Node = "ecu";

bool setUp(bool virtualClock, bool receiveOnCan2)
{
    podsim::reset();
    podsim::useVirtualClock(virtualClock);
    podsim::DeviceSetup fd;
    fd.handle = Handle;
    fd.product = "PODLCANF";
    fd.canChannels = 2;
    if (!podsim::createDevice(fd) || DEV_OpenUsb(int(Handle)) != 1) {
        qWarning("SimUdsEcu: the adapter cannot be created or opened");
        return false;
    }
    if (podsim::addNode("udsEcu", Handle, 1, Node) != Node) {
        qWarning("SimUdsEcu: the ECU cannot be added");
        return false;
    }
    for (int ch = 0; ch < 2; ++ch) {
        CANFD_INIT_CONFIG cfg;
        // Zeroed so that no field is indeterminate when the struct is passed on.
        std::memset(&cfg, 0, sizeof cfg);
        if (CANFD_CalcBaudRate(int(Handle), &cfg, 500000, 2000000) != 0
            || CANFD_InitChannel(int(Handle), uint8_t(ch), &cfg) != 0) {
            qWarning("SimUdsEcu: CAN%d cannot be initialised", ch + 1);
            return false;
        }
    }
    if (receiveOnCan2 && CANFD_StartReceive(int(Handle), 1) != 0) {
        qWarning("SimUdsEcu: CAN2 does not receive");
        return false;
    }
    // Drops the calls made by the set-up itself, so the log a test reads starts with its own.
    podsim::clearCallLog();
    return true;
}

} // namespace SimUdsEcu
