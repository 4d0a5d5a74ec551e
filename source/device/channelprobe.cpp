/*
 * Carries a bit-rate detection's stop and close signals to its worker and afterwards puts the
 * probed channel back from the device record copied at construction. Stopping raises a flag and
 * wakes a waiting worker; closing shuts the adapter gate before doing the same. The restoring
 * calls go past the gate, so they still reach the adapter after a close.
 */
#include "channelprobe.h"

#include "deviceservice.h"
#include "logfile.h"
#include "podlink.h"

#include <QDebug>

#include <algorithm>
#include <chrono>

ChannelProbe::ChannelProbe(const DEV_STATE &asRunning, Port port, uint8_t channel, WaitFunction wait)
    : m_dev(asRunning)
    , m_port(port)
    , m_channel(channel)
    , m_wait(std::move(wait))
{
}

void ChannelProbe::stop()
{
    {
        // Setting the flag under the mutex closes a gap: a worker that has just found it false but
        // does not sleep yet would otherwise miss the wake-up and wait its full time.
        std::lock_guard<std::mutex> lock(m_waitMutex);
        m_stopped.store(true);
    }
    m_wake.notify_all();
}

void ChannelProbe::close()
{
    // The call in flight returns first; nothing of the detection after it.
    m_gate.shut();
    // Comes after the gate is shut, because a worker woken earlier could still get another call
    // through.
    stop();
}

bool ChannelProbe::wait(int ms)
{
    if (stopped())
        return false;
    // A supplied wait function is not interrupted by stop(); the flag is looked at again once it
    // returns.
    if (m_wait) {
        m_wait(ms);
        return !stopped();
    }
    std::unique_lock<std::mutex> lock(m_waitMutex);
    // The predicate sends the worker back to sleep after a spurious wake-up. A negative time
    // counts as 0.
    m_wake.wait_for(lock, std::chrono::milliseconds(std::max(0, ms)), [this] { return m_stopped.load(); });
    return !stopped();
}

void ChannelProbe::setBack()
{
    if (m_setBack || !touched())
        return;
    // Set before the adapter calls, so a restore that fails is logged and not tried again by a
    // second setBack().
    m_setBack = true;
    if (m_port == Port::CAN)
        setBackCan();
    else
        setBackLin();
}

void ChannelProbe::setBackCan()
{
    const int h = m_dev.DevHandle;
    const int c = m_channel;
    if (c >= CAN_PORT_CHANNELS)
        return;
    if (m_dev.CANChStarted[c] && m_dev.DevOpened) {
        // RetryInitDev takes a writable state, and m_dev is const, so it works on a copy.
        DEV_STATE d = m_dev;
        const bool ok = DeviceService::RetryInitDev(&d, d.CANBusType[c], uint8_t(c));
        if (ok)
            qCDebug(logAdapter) << "CAN channel" << c << "runs again as started after the bit-rate detection";
        else
            qCWarning(logAdapter) << "CAN channel" << c << "could not be started again after the bit-rate detection";
        return;
    }
    const int r = m_dev.CANFDSupport ? CANFD_StopChannel(h, uint8_t(c)) : CAN_StopChannel(h, uint8_t(c));
    if (r != 0)
        qCWarning(logAdapter) << "Stopping CAN channel" << c << "after the bit-rate detection failed:" << r;
    else
        qCDebug(logAdapter) << "CAN channel" << c << "stopped after the bit-rate detection";
}

void ChannelProbe::setBackLin()
{
    const int h = m_dev.DevHandle;
    const int c = m_channel;
    if (c >= LIN_PORT_CHANNELS)
        return;
    if (m_dev.LINChStarted[c] && m_dev.DevOpened) {
        DEV_STATE d = m_dev;
        const uint8_t protocol = d.LINChBusType[c];
        bool ok = DeviceService::RetryInitDev(&d, protocol, uint8_t(c));
        // The initialisation after a UART candidate starts a new time base.
        if (ok && protocol == BUS_LIN && m_dev.LINStartTime[c] > 0)
            ok = LIN_EX_SetStartTime(h, uint8_t(c), m_dev.LINStartTime[c]) == 0;
        if (ok)
            qCDebug(logAdapter) << "LIN-port channel" << c << "runs again as started after the bit-rate sweep";
        else
            qCWarning(logAdapter) << "LIN-port channel" << c << "could not be started again after the bit-rate sweep";
        return;
    }
    // Nobody started it, and no call undoes an initialisation: a slave at
    // the configured rate drives nothing on the bus.
    uint32_t rate = m_dev.LINConfig[c].Baudrate;
    // A rate below 1000 counts as not configured: 0 gives the default rate, while 19200 is kept.
    if (rate < 1000)
        rate = defaultLINConfig().Baudrate;
    const int r = LIN_EX_Init(h, uint8_t(c), rate, 0);
    if (r != 0)
        qCWarning(logAdapter) << "Leaving LIN channel" << c << "a slave after the bit-rate sweep failed:" << r;
    else
        qCDebug(logAdapter) << "LIN channel" << c << "left a slave at" << rate << "bit/s after the bit-rate sweep";
}
