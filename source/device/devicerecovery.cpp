#include "devicerecovery.h"
#include "logfile.h"

#include "deviceservice.h"
#include "podlink.h"

#include <QDebug>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>

#include <atomic>
#include <map>

namespace DeviceRecovery {

namespace {

// How long after the adapter answered a failing thread takes it for the
// re-initialisation under way rather than a new loss.
constexpr qint64 kAwaitInitMs = 3000;
// How often a waiting thread looks at the polling one's outcome, and how
// long past the polling thread's own deadline it waits for it (its last
// attempt may come a poll interval late).
constexpr int kFollowSleepMs = 20;
constexpr int kFollowGraceMs = 1000;

enum class End { None, Answered, Lost, Stopped };

// The reconnects of one adapter.
struct Episode {
    bool polling = false;    // a thread polls the reconnect now
    quint64 started = 0;     // polling runs begun
    quint64 ended = 0;       // the last run that ended
    End lastEnd = End::None; // how it ended
    qint64 deadlineMs = 0;   // when the polling thread gives up
    bool awaitingInit = false;
    qint64 answeredAtMs = 0;
    quint64 comeback = 0; // comebackSerial of the last run that answered
};

struct Shift {
    qint64 startMs = 0;
    qint64 shiftMs = 0;
};

QMutex g_mutex;
std::map<int, Episode> g_episodes; // references stay valid while others are added
QSet<int> g_lost;
QSet<int> g_shown; // losses the device dock shows
QHash<quint64, Shift> g_shifts;
std::atomic<quint64> g_shiftSerial{0};
std::atomic<quint64> g_reinitSerial{0};
quint64 g_comebacks = 0; // under g_mutex; forget() keeps it

quint64 shiftKey(int handle, bool canPort, int channel)
{
    return (quint64(quint32(handle)) << 16) | (canPort ? 0x100u : 0u) | quint64(channel & 0xFF);
}

QString hexHandle(int handle)
{
    return QStringLiteral("%1").arg(quint32(handle), 8, 16, QLatin1Char('0')).toUpper();
}

// With g_mutex held; the dock's connection is queued.
void announceLoss(int handle, int timeOutMs)
{
    qCWarning(logAdapter).noquote() << QStringLiteral("adapter %1 did not answer within %2 ms: lost")
                                .arg(hexHandle(handle))
                                .arg(timeOutMs);
    emit notifier()->deviceLost(handle);
}

} // namespace

Outcome reconnect(int handle, int timeOutMs, const std::function<bool()> &stop)
{
    const auto now = [] { return DeviceService::clockNowMs(); };
    const auto stopped = [&stop] { return stop && stop(); };
    const qint64 ownDeadline = now() + qMax(0, timeOutMs);

    QMutexLocker lock(&g_mutex);
    Episode &e = g_episodes[handle];
    if (e.awaitingInit) {
        if (now() - e.answeredAtMs < kAwaitInitMs) {
            // The adapter came back a moment ago and its channels are being
            // set up: this failure belongs to the same loss.
            lock.unlock();
            const bool back = (DEV_ReconnectUsb(handle) & 0xFF) != 0;
            lock.relock();
            if (back)
                return {true, false};
        }
        e.awaitingInit = false;
    }

    for (;;) {
        if (!e.polling) {
            e.polling = true;
            const quint64 run = ++e.started;
            e.deadlineMs = ownDeadline;
            lock.unlock();
            const bool back = DeviceService::pollReconnect(handle, int(qMax<qint64>(0, ownDeadline - now())), stop);
            const bool byStop = !back && stopped();
            lock.relock();
            e.polling = false;
            e.ended = run;
            if (back) {
                e.lastEnd = End::Answered;
                e.comeback = ++g_comebacks;
                e.awaitingInit = true;
                e.answeredAtMs = now();
                g_lost.remove(handle);
                return {true, true};
            }
            if (byStop) {
                e.lastEnd = End::Stopped;
                return {};
            }
            e.lastEnd = End::Lost;
            g_lost.insert(handle);
            // Told before any waiting thread can see the outcome: the dock
            // hears of the loss before anything these threads report.
            announceLoss(handle, timeOutMs);
            return {};
        }

        // Another thread polls: its outcome is ours.
        const quint64 run = e.started;
        const qint64 deadline = qMax(ownDeadline, e.deadlineMs + kFollowGraceMs);
        while (e.ended < run) {
            if (stopped())
                return {};
            if (now() >= deadline) {
                // The polling thread has not ended even so: the adapter
                // did not answer in our time either.
                g_lost.insert(handle);
                announceLoss(handle, timeOutMs);
                return {};
            }
            lock.unlock();
            DeviceService::clockSleepMs(int(qBound<qint64>(1, deadline - now(), kFollowSleepMs)));
            lock.relock();
        }
        if (e.lastEnd == End::Answered)
            return {true, false};
        if (e.lastEnd == End::Lost)
            return {};
        // It was stopped: go on with our own time.
        if (stopped() || now() >= ownDeadline)
            return {};
    }
}

quint64 comebackSerial(int handle)
{
    QMutexLocker lock(&g_mutex);
    const auto it = g_episodes.find(handle);
    return it != g_episodes.end() ? it->second.comeback : 0;
}

void reinitialised(int handle)
{
    QMutexLocker lock(&g_mutex);
    const auto it = g_episodes.find(handle);
    if (it != g_episodes.end())
        it->second.awaitingInit = false;
    g_lost.remove(handle);
}

void initNotAsked(int handle)
{
    QMutexLocker lock(&g_mutex);
    const auto it = g_episodes.find(handle);
    if (it != g_episodes.end())
        it->second.awaitingInit = false;
}

bool isLost(int handle)
{
    QMutexLocker lock(&g_mutex);
    return g_lost.contains(handle);
}

void markLost(int handle)
{
    QMutexLocker lock(&g_mutex);
    g_lost.insert(handle);
}

void clearLost(int handle)
{
    QMutexLocker lock(&g_mutex);
    g_lost.remove(handle);
}

void setLossShown(int handle, bool shown)
{
    QMutexLocker lock(&g_mutex);
    if (shown)
        g_shown.insert(handle);
    else
        g_shown.remove(handle);
}

bool lossShown(int handle)
{
    QMutexLocker lock(&g_mutex);
    return g_shown.contains(handle);
}

Notifier *notifier()
{
    // Made on first use and kept: threads emit through it until the end.
    static Notifier *const n = new Notifier;
    return n;
}

void setTimeShift(int handle, bool canPort, int channel, qint64 startMs, qint64 shiftMs)
{
    {
        QMutexLocker lock(&g_mutex);
        g_shifts.insert(shiftKey(handle, canPort, channel), Shift{startMs, shiftMs});
    }
    g_shiftSerial.fetch_add(1, std::memory_order_release);
}

qint64 timeShiftMs(int handle, bool canPort, int channel, qint64 startMs)
{
    QMutexLocker lock(&g_mutex);
    const auto it = g_shifts.constFind(shiftKey(handle, canPort, channel));
    return it != g_shifts.constEnd() && it->startMs == startMs ? it->shiftMs : 0;
}

quint64 timeShiftSerial()
{
    return g_shiftSerial.load(std::memory_order_acquire);
}

void beginReinit()
{
    g_reinitSerial.fetch_add(1, std::memory_order_acq_rel);
}

void endReinit()
{
    g_reinitSerial.fetch_add(1, std::memory_order_acq_rel);
}

quint64 reinitSerial()
{
    return g_reinitSerial.load(std::memory_order_acquire);
}

bool waitReinitDone(int timeOutMs, const std::function<bool()> &stop)
{
    const qint64 deadline = DeviceService::clockNowMs() + qMax(0, timeOutMs);
    while (reinitSerial() & 1) {
        if ((stop && stop()) || DeviceService::clockNowMs() >= deadline)
            return false;
        DeviceService::clockSleepMs(5);
    }
    return true;
}

void forget()
{
    {
        QMutexLocker lock(&g_mutex);
        g_episodes.clear();
        g_lost.clear();
        g_shown.clear();
        g_shifts.clear();
    }
    g_shiftSerial.fetch_add(1, std::memory_order_release);
}

} // namespace DeviceRecovery
