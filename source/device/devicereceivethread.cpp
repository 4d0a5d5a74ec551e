#include "devicereceivethread.h"

#include "devicerecovery.h"
#include "deviceservice.h"
#include "logfile.h"

#include <QDebug>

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
        emit DevConnectLost(handle);
        return Recovery::Lost;
    }
    // Of the threads that noticed the loss, one asks for the channels.
    if (back.askInit) {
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
} // namespace

void DeviceReceiveThread::refreshLinPortShifts(const DEV_STATE &state, bool force)
{
    const quint64 serial = DeviceRecovery::timeShiftSerial();
    if (!force && serial == m_linShiftSerial)
        return;
    m_linShiftSerial = serial;
    for (int ch = 0; ch < LIN_PORT_CHANNELS; ++ch)
        m_linShiftMs[ch] = DeviceRecovery::timeShiftMs(state.DevHandle, false, ch, state.LINStartTime[ch]);
}

qint64 DeviceReceiveThread::linPortShiftMs(int channel) const
{
    return channel >= 0 && channel < LIN_PORT_CHANNELS ? m_linShiftMs[channel] : 0;
}

quint64 DeviceReceiveThread::readBegins()
{
    return DeviceRecovery::reinitSerial();
}

void DeviceReceiveThread::readEnded(quint64 begun, const DEV_STATE &state)
{
    if (!(begun & 1) && DeviceRecovery::reinitSerial() == begun)
        return;
    // Records of a channel started again: their shift first.
    DeviceRecovery::waitReinitDone(kReinitWaitMs, [this] { return stopRequested(); });
    refreshLinPortShifts(state, true);
}
