#include "adapterwatch.h"

#include "deviceservice.h"
#include "logfile.h"
#include "podlink.h"

#include <QDebug>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <QWaitCondition>

namespace AdapterWatch {

// What a hold and its thread share; it outlives a thread left to end by
// itself.
struct Hold::State
{
    QMutex mutex;
    QWaitCondition wake;
    bool run = false;
    int handle = 0;
};

namespace {

// The polls of one hold, until its release or the device's loss.
void loop(Hold::State &s)
{
    const auto stopped = [&s] {
        QMutexLocker lock(&s.mutex);
        return !s.run;
    };
    QMutexLocker lock(&s.mutex);
    while (s.run) {
        const int h = s.handle;
        lock.unlock();
        DEV_INFO info{};
        const bool answers = (DEV_GetDeviceInfo(h, &info, nullptr) & 0xFF) != 0;
        bool lost = false;
        if (!answers && !stopped()) {
            qCWarning(logAdapter).noquote()
                << QStringLiteral("adapter %1 does not answer while it plays work by itself: reconnecting")
                       .arg(QStringLiteral("%1").arg(quint32(h), 8, 16, QLatin1Char('0')).toUpper());
            lost = !DeviceService::reconnectAndAsk(h, DeviceService::DefaultRetryConnectTimeOutMs, stopped)
                   && !stopped();
        }
        lock.relock();
        if (lost) {
            // The dock hears of the loss; the work ends with it.
            s.run = false;
            break;
        }
        if (s.run)
            s.wake.wait(&s.mutex, kPollMs);
    }
}

QMutex g_countMutex;
QHash<int, int> g_counts; // holds per watched device

void count(int handle, int by)
{
    QMutexLocker lock(&g_countMutex);
    const int n = g_counts.value(handle) + by;
    if (n > 0)
        g_counts.insert(handle, n);
    else
        g_counts.remove(handle);
}

bool virtualHandle(int handle)
{
    const quint32 h = quint32(handle);
    return h >= DeviceService::FirstVirtualHandle && h <= DeviceService::LastVirtualHandle;
}

} // namespace

Hold::Hold() = default;

Hold::~Hold()
{
    release();
}

void Hold::watch(int handle)
{
    if (m_state && m_state->handle == handle && m_thread) {
        QMutexLocker lock(&m_state->mutex);
        if (m_state->run)
            return;
    }
    release();
    if (handle == 0 || virtualHandle(handle))
        return;
    m_state = std::make_shared<State>();
    m_state->run = true;
    m_state->handle = handle;
    count(handle, 1);
    const std::shared_ptr<State> state = m_state;
    m_thread = QThread::create([state] { loop(*state); });
    m_thread->setObjectName(QStringLiteral("AdapterWatch"));
    m_thread->start();
}

void Hold::release()
{
    QThread *thread = m_thread;
    m_thread = nullptr;
    forget();
    if (!thread)
        return;
    if (thread->wait(kReleaseWaitMs)) {
        delete thread;
        return;
    }
    // A call that does not come back: the thread ends by itself once it
    // returns, and calls nothing more.
    qCWarning(logAdapter) << "The adapter watch did not end in time; it is left to end by itself";
    QObject::connect(thread, &QThread::finished, thread, &QObject::deleteLater);
}

void Hold::forget()
{
    if (!m_state)
        return;
    {
        QMutexLocker lock(&m_state->mutex);
        m_state->run = false;
        m_state->wake.wakeAll();
    }
    count(m_state->handle, -1);
    m_state.reset();
}

int Hold::handle() const
{
    return m_state ? m_state->handle : 0;
}

bool watched(int handle)
{
    QMutexLocker lock(&g_countMutex);
    return g_counts.contains(handle);
}

} // namespace AdapterWatch
