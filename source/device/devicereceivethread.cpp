#include "devicereceivethread.h"

#include "devicerecovery.h"
#include "deviceservice.h"

#include <QDebug>

DeviceReceiveThread::Recovery DeviceReceiveThread::recoverAfterFailedRead(int handle, const char *call, int ret)
{
    const QString device = QStringLiteral("%1").arg(uint32_t(handle), 8, 16, QLatin1Char('0'));
    qWarning().noquote() << QStringLiteral("[%1]%2 ret = %3").arg(device, QLatin1String(call)).arg(ret);
    const DeviceRecovery::Outcome back = DeviceRecovery::reconnect(handle, DeviceService::DefaultRetryConnectTimeOutMs,
                                                                   [this] { return stopRequested(); });
    if (!back.answered) {
        // A stop asked meanwhile is no loss.
        if (stopRequested())
            return Recovery::Lost;
        qWarning().noquote() << QStringLiteral("%1: device %2 lost, reconnect failed")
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
