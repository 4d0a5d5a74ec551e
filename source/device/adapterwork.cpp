#include "adapterwork.h"

#include "logfile.h"
#include "podlink.h"
#include "podlink_elins.h"
#include "podlink_eucan.h"
#include "podlink_melibu.h"
#include "podlink_ncan.h"
#include "podlink_pwm.h"
#include "podlink_sif.h"
#include "podlink_ucan.h"

#include <QDebug>
#include <QHash>

#include <algorithm>

namespace AdapterWork {

namespace {

QHash<int, uint8_t> &relays()
{
    static QHash<int, uint8_t> table;
    return table;
}

int bounded(int n, int limit)
{
    return std::clamp(n, 0, limit);
}

// A channel that ran in this program: started now, or started before and
// stopped since (its protocol is still recorded).
bool used(uint8_t started, uint8_t protocol)
{
    return started != 0 || protocol != 0;
}

void stopCANPort(const DEV_STATE &dev, int c)
{
    const int h = dev.DevHandle;
    const auto ch = static_cast<uint8_t>(c);
    switch (dev.CANBusType[c] != 0 ? dev.CANBusType[c] : uint8_t(BUS_CAN)) {
    case BUS_CAN:
        // Frames waiting in the timed FIFO end with the channel only.
        if (dev.CANFDSupport) {
            CANFD_StopSch(h, ch);
            CANFD_StopChannel(h, ch);
        } else {
            CAN_StopSch(h, ch);
            CAN_StopChannel(h, ch);
        }
        break;
    case BUS_ELINS:
        ELINS_MasterStopSch(h, ch);
        break;
    case BUS_LUMIBUS:
        LUMIBUS_StopSend(h, ch);
        break;
    case BUS_MELIBU:
        MELIBU_StopSend(h, ch);
        break;
    case BUS_UARTCAN:
        UCAN_StopSend(h, ch);
        break;
    case BUS_EUCAN:
        EUCAN_StopSend(h, ch);
        break;
    case BUS_NCAN:
        NCAN_StopSend(h, ch);
        break;
    default:
        break;
    }
}

void stopLINPort(const DEV_STATE &dev, int c)
{
    const int h = dev.DevHandle;
    const auto ch = static_cast<uint8_t>(c);
    switch (dev.LINChBusType[c] != 0 ? dev.LINChBusType[c] : uint8_t(BUS_LIN)) {
    case BUS_LIN:
        LIN_EX_MasterStopSch(h, ch);
        break;
    case BUS_SENT:
        if (dev.SentConfig[c].MasterMode & 0x80)
            SENT_StopFastListEx(h, ch);
        else
            SENT_StopFastList(h, ch);
        SENT_StopSlowList(h, ch);
        break;
    case BUS_SIF:
        SIF_StopList(h, ch);
        break;
    case BUS_PWM:
        PWM_StopCapture(h, ch);
        break;
    default:
        break;
    }
}

} // namespace

void stopAll(const DEV_STATE &dev)
{
    if (dev.VirtualDevice)
        return;
    const int can = bounded(dev.CANChannelNum, CAN_PORT_CHANNELS);
    const int lin = bounded(dev.LINChannelNum, LIN_PORT_CHANNELS);
    for (int c = 0; c < can; ++c) {
        if (used(dev.CANChStarted[c], dev.CANBusType[c]))
            stopCANPort(dev, c);
    }
    for (int c = 0; c < lin; ++c) {
        if (used(dev.LINChStarted[c], dev.LINChBusType[c]))
            stopLINPort(dev, c);
    }
    // PWM outputs run on LIN-port pins whatever their channel runs, and on
    // digital outputs.
    if (lin > 0 || dev.PWMChannelNum > 0)
        PWM_StopOutput(dev.DevHandle, 0xFF);
    // The relay is switched off where the program switched one on (it has
    // no stop call of its own; switching off is a setting like any other).
    if (relays().value(dev.DevHandle, 0) != 0) {
        if (dev.CANFDSupport)
            CANFD_SetRelay(dev.DevHandle, 0);
        else
            CAN_SetRelay(dev.DevHandle, 0);
    }
    relays().remove(dev.DevHandle);
}

void stopAndClose(const DEV_STATE &dev)
{
    if (dev.VirtualDevice)
        return;
    stopAll(dev);
    qCDebug(logAdapter).noquote() << "closing device" << QString::number(uint32_t(dev.DevHandle), 16).toUpper();
    if (isNetworkHandle(dev.DevHandle))
        NET_DisconnectDevice(dev.DevHandle);
    else
        DEV_CloseUsb(dev.DevHandle);
}

void noteRelay(int handle, uint8_t code)
{
    if (code == 0)
        relays().remove(handle);
    else
        relays().insert(handle, code);
}

uint8_t relayOf(int handle)
{
    return relays().value(handle, 0);
}

} // namespace AdapterWork
