#include "hubreceivethreads.h"

#include "hubconnect.h"
#include "logfile.h"
#include "receivethread.h"

#include <QDeadlineTimer>

HubReceiveThreads::HubReceiveThreads(QObject *hub, QObject *deviceDock)
    : m_hub(hub)
    , m_deviceDock(deviceDock)
{
}

HubReceiveThreads::~HubReceiveThreads()
{
    stopAll();
    deleteAll();
}

void HubReceiveThreads::startFor(const DEV_STATE &DevState)
{
    start(Hub::ThreadFamily::LINPort, DevState);
    // The CAN-port thread once a CAN-port channel was started on the device.
    const bool can = DevState.CANChStarted[0] || DevState.CANChStarted[1];
    if ((thread(Hub::ThreadFamily::CANPort, DevState.DevHandle) || can)
        && start(Hub::ThreadFamily::CANPort, DevState))
        qCDebug(logReceive) << "CAN-port reception started on device" << Qt::hex << DevState.DevHandle;
    start(Hub::ThreadFamily::SENT, DevState);
    start(Hub::ThreadFamily::SIF, DevState);
}

bool HubReceiveThreads::start(Hub::ThreadFamily family, const DEV_STATE &state)
{
    QList<Entry> &list = m_lists[int(family)];
    for (const Entry &entry : qAsConst(list)) {
        if (entry.devHandle != state.DevHandle)
            continue;
        // A running thread follows the device list on its own; one that has
        // ended starts again with the new state and its old connections.
        if (!entry.thread->isRunning()) {
            entry.thread->setDevState(state);
            entry.thread->start(QThread::InheritPriority);
        }
        return false;
    }

    const Hub::ThreadFamilyInfo &info = Hub::threadFamily(family);
    if (!info.create)
        return false;
    ReceiveThread *thread = info.create(state);
    if (!thread)
        return false;
    list.append(Entry{state.DevHandle, thread});
    // Connected before the start, so that the first batch has a receiver.
    HubConnect::bySignature(m_hub, "DevStateChanged(QList<DEV_STATE>)", thread, "on_DevStateChanged(QList<DEV_STATE>)");
    if (info.pauseSignal)
        HubConnect::bySignature(m_hub, info.pauseSignal, thread, "pauseFlagStateChanged(int,int,bool)");
    for (const char *recordList : info.recordLists) {
        // Each record type the thread declares goes to the relay of its type.
        const QByteArray signal = QByteArrayLiteral("gotNewData(int,char,") + recordList + ')';
        if (thread->metaObject()->indexOfSignal(signal.constData()) < 0)
            continue;
        const QByteArray slot = QByteArrayLiteral("on_gotNewData(int,char,") + recordList + ')';
        HubConnect::bySignature(thread, signal.constData(), m_hub, slot.constData());
    }
    HubConnect::bySignature(thread, "RetryInitDev(int)", m_hub, "on_RetryInitDev(int)");
    // A thread that could not reconnect its device tells the device dock,
    // which marks the device disconnected.
    if (m_deviceDock && thread->metaObject()->indexOfSignal("DevConnectLost(int)") >= 0)
        HubConnect::bySignature(thread, "DevConnectLost(int)", m_deviceDock, "on_DevConnectLost(int)");
    thread->start(QThread::InheritPriority);
    return true;
}

ReceiveThread *HubReceiveThreads::thread(Hub::ThreadFamily family, int devHandle) const
{
    for (const Entry &entry : m_lists[int(family)]) {
        if (entry.devHandle == devHandle)
            return entry.thread;
    }
    return nullptr;
}

int HubReceiveThreads::count(Hub::ThreadFamily family) const
{
    return m_lists[int(family)].size();
}

QList<ReceiveThread *> HubReceiveThreads::threads(Hub::ThreadFamily family) const
{
    QList<ReceiveThread *> out;
    for (const Entry &entry : m_lists[int(family)])
        out << entry.thread;
    return out;
}

void HubReceiveThreads::stopAll()
{
    for (const QList<Entry> &list : m_lists) {
        for (const Entry &entry : list)
            entry.thread->stopGetData();
    }
}

void HubReceiveThreads::endAll(int timeoutMs)
{
    // A thread that has ended goes now, while its device is open: its end
    // stops the reception of its channels. One still running stays for
    // deleteAll().
    const QDeadlineTimer deadline(timeoutMs);
    for (QList<Entry> &list : m_lists) {
        for (int i = list.size() - 1; i >= 0; --i) {
            const Entry entry = list.at(i);
            if (!entry.thread->wait(deadline)) {
                qCWarning(logWindow) << "receive thread did not end in time, DevHandle" << entry.devHandle;
                continue;
            }
            list.removeAt(i);
            delete entry.thread;
        }
    }
}

void HubReceiveThreads::deleteAll()
{
    for (QList<Entry> &list : m_lists) {
        for (const Entry &entry : qAsConst(list)) {
            entry.thread->wait();
            delete entry.thread;
        }
        list.clear();
    }
}
