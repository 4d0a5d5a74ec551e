/*
 * Builds a simulated LIN master and UDS slave, and describes the same adapter in a device record.
 * device() only fills a struct and asks the simulator nothing, so its handle, channel count and
 * roles must be kept in step with setUp() by hand.
 */
#include "simlinudsslave.h"

#include "podlink.h"
#include "podlink_sim.h"
#include "podlink_sim_linuds.h"

#include <QtGlobal>

namespace SimLinUdsSlave {

const char *const Node = "slave";

bool setUp()
{
    using namespace podsim;
    reset();
    useVirtualClock(true);
    DeviceSetup d;
    d.handle = Handle;
    d.linChannels = 2;
    d.canChannels = 2;
    if (!createDevice(d) || DEV_OpenUsb(int(Handle)) != 1 || LIN_EX_Init(int(Handle), 0, 19200, 1) != 0) {
        qWarning("LIN UDS set-up: the adapter did not open");
        return false;
    }
    if (addNode("linUdsSlave", Handle, 1, Node) != Node) {
        qWarning("LIN UDS set-up: no slave on LIN2");
        return false;
    }
    LinUdsSlaveConfig link;
    link.nad = 0x01;
    UdsEcuConfig c;
    if (!setLinUdsSlaveConfig(Node, link) || !udsEcuConfig(Node, &c)) {
        qWarning("LIN UDS set-up: the slave's settings");
        return false;
    }
    // The settings were read back above so that only the delay changes here and the rest keep
    // their values.
    c.responseDelayMs = 2;
    return setUdsEcuConfig(Node, c);
}

DEV_STATE device(const char *model)
{
    DEV_STATE d;
    d.DevHandle = int(Handle);
    d.ModelName = QString::fromUtf8(model);
    d.LINChannelNum = 2;
    for (int ch = 0; ch < 2; ++ch) {
        d.LINChStarted[ch] = 1;
        d.LINChBusType[ch] = BUS_LIN;
        // Channel 0 gets 1 (master) and channel 1 gets 0 (slave).
        d.LINConfig[ch] = LIN_CONFIG{19200, uint8_t(ch == 0 ? 1 : 0), 1, 13};
    }
    return d;
}

} // namespace SimLinUdsSlave
