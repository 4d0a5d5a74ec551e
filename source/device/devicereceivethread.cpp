/*
 * Runs the receive loop shared by the LIN port's families and the recovery after a failed read.
 * Each pass takes the newest device state, reads the served channels in turn and then pauses. A
 * negative read result leads to a reconnect shared with the adapter's other threads, after which
 * either the channels are asked for again or the loss is announced. Time shifts are cached per
 * channel and looked up again when the state or the published serial changes, so that records keep
 * their time line.
 */
#include "devicereceivethread.h"

#include "devicerecovery.h"
#include "deviceservice.h"
#include "logfile.h"

#include <QDebug>

#include <atomic>

DeviceReceiveThread::Recovery DeviceReceiveThread::recoverAfterFailedRead(int handle, const char *call, int ret)
{
    const QString device = QStringLiteral("%1").arg(uint32_t(handle), 8, 16, QLatin1Char('0'));
    qCWarning(logAdapter).noquote() << QStringLiteral("Device %1: %2 failed with %3, reconnecting").arg(device, QLatin1String(call)).arg(ret);
    const DeviceRecovery::Outcome back = DeviceRecovery::reconnect(handle, DeviceService::DefaultRetryConnectTimeOutMs,
                                                                   [this] { return stopRequested(); });
    if (!back.answered) {
        // A stop asked meanwhile is no loss.
        if (stopRequested())
            return Recovery::Lost;
        qCWarning(logAdapter).noquote() << QStringLiteral("%1: device %2 lost, reconnect failed")
                                    .arg(QLatin1String(metaObject()->className()), device);
        // Each thread that waited for the same failed reconnect gets here too, so a receiver can
        // see this signal several times for one loss.
        emit DevConnectLost(handle);
        return Recovery::Lost;
    }
    // Of the threads that noticed the loss, one asks for the channels.
    if (back.askInit) {
        // askInit is set for the thread whose own polling brought the adapter back; threads that
        // merely waited for that outcome skip this and just read on.
        msleep(kAfterReconnectSleepMs);
        askRetryInit(handle);
    }
    return Recovery::Back;
}

void DeviceReceiveThread::askRetryInit(int handle)
{
    emit RetryInitDev(handle);
}

namespace {
// How long a read waits for the end of a re-initialisation it overlapped.
constexpr int kReinitWaitMs = 2000;
std::atomic<int> retryInitIntervalMs{1000};
} // namespace

quint64 DeviceReceiveThread::readBegins()
{
    return DeviceRecovery::reinitSerial();
}

// The serial is odd while a re-initialisation runs and even otherwise. With begun at 4, a serial
// still at 4 means no overlap; 5 means one is running, and 6 that one began and ended during the
// read. The result is true even when the wait below runs out.
bool DeviceReceiveThread::reinitOverlapped(quint64 begun)
{
    // Odd: one was under way as the read began.
    if (!(begun & 1) && DeviceRecovery::reinitSerial() == begun)
        return false;
    DeviceRecovery::waitReinitDone(kReinitWaitMs, [this] { return stopRequested(); });
    return true;
}

LinPortReceiveThread::LinPortReceiveThread(const Family &family, const DEV_STATE &state, QObject *parent)
    : DeviceReceiveThread(state, parent)
    , m_family(family)
{
}

void LinPortReceiveThread::setRetryInitInterval(int ms)
{
    // With 0 the limit is off, since no elapsed time is below it. The value is shared by the loops
    // of all families.
    retryInitIntervalMs.store(qMax(0, ms));
}

void LinPortReceiveThread::pauseFlagStateChanged(int DevHandle, int Index, bool state)
{
    qCDebug(logReceive).noquote() << QStringLiteral("%1 reception of channel %2 %3")
                                         .arg(QLatin1String(m_family.bus))
                                         .arg(Index)
                                         .arg(state ? QStringLiteral("paused") : QStringLiteral("resumed"));
    if (Index < 0 || Index >= LIN_PORT_CHANNELS)
        return;
    ReceiveThread::pauseFlagStateChanged(DevHandle, Index, state);
}

void LinPortReceiveThread::run()
{
    qCDebug(logReceive).noquote() << QStringLiteral("%1 reception started on device %2")
                                         .arg(QLatin1String(m_family.bus))
                                         .arg(uint32_t(devHandle()), 8, 16, QLatin1Char('0'));
    DEV_STATE state = devStateSnapshot();
    // Forced, because m_shiftSerial starts at 0 and could equal the published serial before any
    // shift was looked up.
    refreshShifts(state, true);
    for (;;) {
        // The safe point: a new device list takes effect here.
        refreshShifts(state, takeDevState(state));
        // Later channels can set this again. With channels 0 to 2 served, a loss on channel 1 is
        // overridden by a good read of channel 2, but a loss on channel 2 leaves it false and the
        // loop may end.
        bool served = false;
        for (int ch = 0; ch < std::clamp(channelCount(state), 0, int(LIN_PORT_CHANNELS)); ++ch) {
            if (stopRequested())
                break;
            if (!serves(state, ch))
                continue;
            served = true;
            if (isChannelPaused(ch) || state.VirtualDevice)
                continue;
            // A failed reconnect counts as though nothing had been served so
            // far in this pass.
            served = visit(state, ch) == Visit::Served;
        }
        // Quiet passes back off; a stop or a new state ends the pause.
        pauseAfterPass(m_family.passSleepMs);
        if (stopRequested() || (!served && mayEnd()))
            break;
    }
    qCDebug(logReceive).noquote() << QStringLiteral("%1 reception ended on device %2")
                                         .arg(QLatin1String(m_family.bus))
                                         .arg(uint32_t(devHandle()), 8, 16, QLatin1Char('0'));
}

LinPortReceiveThread::Visit LinPortReceiveThread::visit(DEV_STATE &state, int ch)
{
    const int ret = readChannel(state, ch);
    // 0 is a good read without records; only a negative result starts the recovery.
    if (ret >= 0)
        return Visit::Served;
    if (recoverAfterFailedRead(state.DevHandle, m_family.readCall, ret) == Recovery::Lost)
        return Visit::Lost;
    // The reconnect took a while: a newer device state first.
    refreshShifts(state, takeDevState(state));
    // The loop's own checks are repeated, since the state taken after the reconnect may have
    // stopped, paused or reassigned this channel.
    if (stopRequested() || !serves(state, ch) || isChannelPaused(ch) || state.VirtualDevice)
        return Visit::Served;
    // One more read in this visit; should it fail too (the channels are being
    // initialised again), the next pass tries again.
    readChannel(state, ch);
    return Visit::Served;
}

void LinPortReceiveThread::askRetryInit(int handle)
{
    const int interval = retryInitIntervalMs.load();
    // The timer is invalid until the first request, which therefore always goes out. With an
    // interval of 1000, a failure 400 ms after a request is held back.
    if (m_lastRetryInit.isValid() && m_lastRetryInit.elapsed() < interval) {
        qCDebug(logAdapter).noquote() << QStringLiteral("%1 reception: the channels of device %2 were asked for "
                                                        "%3 ms ago, not again yet")
                                             .arg(QLatin1String(m_family.bus))
                                             .arg(uint32_t(handle), 8, 16, QLatin1Char('0'))
                                             .arg(m_lastRetryInit.elapsed());
        // Clears the mark that an initialisation is awaited. If it stayed, failures in the next
        // 3000 ms would be taken for the same loss whenever the adapter answers, and no thread
        // would be told to ask.
        DeviceRecovery::initNotAsked(handle);
        return;
    }
    m_lastRetryInit.start();
    DeviceReceiveThread::askRetryInit(handle);
}

void LinPortReceiveThread::refreshShifts(const DEV_STATE &state, bool force)
{
    // Read before the shifts: one published during the loop below then leaves the stored serial
    // behind, and the next call looks them all up again.
    const quint64 serial = DeviceRecovery::timeShiftSerial();
    if (!force && serial == m_shiftSerial)
        return;
    m_shiftSerial = serial;
    // A shift published for a different start time comes back as 0, so a channel started anew does
    // not inherit the old one.
    for (int ch = 0; ch < LIN_PORT_CHANNELS; ++ch)
        m_shiftMs[ch] = DeviceRecovery::timeShiftMs(state.DevHandle, false, ch, state.LINStartTime[ch]);
}

qint64 LinPortReceiveThread::shiftMs(int channel) const
{
    return channel >= 0 && channel < LIN_PORT_CHANNELS ? m_shiftMs[channel] : 0;
}
