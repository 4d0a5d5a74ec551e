// The library's clock and the scheduler that runs timed events on it.
#include "core.h"

#include <algorithm>
#include <chrono>
#ifdef __linux__
#include <pthread.h>
#endif
#include <cstdio>

namespace podsim {
namespace detail {

int64_t realNowUs()
{
    using namespace std::chrono;
    // Wall time once, then a steady clock, so that time never jumps.
    static const int64_t baseEpoch = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    static const steady_clock::time_point baseSteady = steady_clock::now();
    return baseEpoch + duration_cast<microseconds>(steady_clock::now() - baseSteady).count();
}

int64_t Clock::nowUs() const
{
    // The acquire pairs with the release store at the end of setVirtual: a reader that sees the
    // new mode also sees the time or offset stored just before it.
    if (m_virtual.load(std::memory_order_acquire))
        return m_virtUs.load(std::memory_order_acquire);
    return realNowUs() + m_realOffsetUs.load(std::memory_order_acquire);
}

void Clock::setVirtual(bool on)
{
    if (on == isVirtual())
        return;
    if (on) {
        int64_t now = realNowUs() + m_realOffsetUs.load();
        m_virtUs.store((now / 1000) * 1000); // whole milliseconds
        m_virtual.store(true, std::memory_order_release);
    } else {
        // Real time resumes where the virtual clock stopped if that was later.
        int64_t virt = m_virtUs.load();
        int64_t real = realNowUs();
        int64_t offset = m_realOffsetUs.load();
        // Example: stopped at 5,000,000 with real time at 4,000,000 and offset 0, the offset
        // becomes 1,000,000 and nowUs goes on from 5,000,000. If real time is already later, the
        // offset stays and the clock steps forward.
        if (virt > real + offset)
            m_realOffsetUs.store(virt - real);
        m_virtual.store(false, std::memory_order_release);
    }
}

Scheduler::Scheduler(Clock &clock)
    : m_clock(clock)
{
    m_thread = std::thread([this] { run(); });
}

Scheduler::~Scheduler()
{
    shutdown();
}

// Pending events are dropped, not run; one already running finishes first. The join happens
// without m_m because run needs that lock to leave its loop. Not to be called from an event on the
// scheduler's own thread, which cannot join itself.
void Scheduler::shutdown()
{
    {
        std::lock_guard<std::mutex> g(m_m);
        if (m_stop)
            return;
        m_stop = true;
        while (!m_queue.empty())
            m_queue.pop();
    }
    m_cv.notify_all();
    m_waitCv.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void Scheduler::post(int64_t dueUs, Fn fn)
{
    {
        std::lock_guard<std::mutex> g(m_m);
        if (m_stop)
            return;
        // The sequence number keeps events with the same due time in the order they were posted.
        m_queue.push(Event{dueUs, m_seq++, std::move(fn)});
    }
    m_cv.notify_one();
}

void Scheduler::clear()
{
    std::priority_queue<Event, std::vector<Event>, Later> old;
    {
        std::lock_guard<std::mutex> g(m_m);
        std::swap(old, m_queue);
    }
    // Destroyed outside the lock: events may hold the last references.
}

void Scheduler::wake()
{
    {
        // Taking the lock for a moment ensures that no thread is between checking its condition
        // and going to sleep, where it would miss the notification.
        std::lock_guard<std::mutex> g(m_m);
    }
    m_cv.notify_all();
    m_waitCv.notify_all();
}

void Scheduler::run()
{
#ifdef __linux__
    // Named, so that tools can tell the simulator's CPU time from the
    // program's (bench/app/cpu).
    pthread_setname_np(pthread_self(), "podlink-sim");
#endif
    std::unique_lock<std::mutex> lk(m_m);
    while (!m_stop) {
        if (m_clock.isVirtual() || m_queue.empty()) {
            m_cv.wait_for(lk, std::chrono::milliseconds(200));
            continue;
        }
        int64_t now = m_clock.nowUs();
        int64_t due = m_queue.top().due;
        if (due > now) {
            // Long waits are cut into slices of 200 ms, so a clock change is noticed even without
            // a notification; an event due in 50 ms waits just 50 ms.
            int64_t waitUs = std::min<int64_t>(due - now, 200000);
            m_cv.wait_for(lk, std::chrono::microseconds(waitUs));
            continue;
        }
        // Moving out of the const top is possible because only fn is emptied; due and seq keep
        // their values, so pop still orders the heap correctly.
        Event ev = std::move(const_cast<Event &>(m_queue.top()));
        m_queue.pop();
        lk.unlock();
        {
            std::lock_guard<std::mutex> ex(m_exec);
            ev.fn(ev.due);
            // Releases what the event captured while m_m is free; otherwise ev would be destroyed
            // after the lock is retaken, and a destructor that posts would deadlock.
            ev.fn = nullptr;
        }
        lk.lock();
    }
}

void Scheduler::advanceTo(int64_t targetUs, const std::function<bool()> &done)
{
    std::lock_guard<std::mutex> adv(m_advance);
    for (;;) {
        Event ev;
        {
            std::lock_guard<std::mutex> g(m_m);
            // The queue is read afresh in each round, so events posted by an event run in this
            // same call if they are due by the target.
            if (m_stop || m_queue.empty() || m_queue.top().due > targetUs)
                break;
            ev = std::move(const_cast<Event &>(m_queue.top()));
            m_queue.pop();
        }
        // An overdue event runs without moving the clock back, though it still receives its own
        // due time.
        if (ev.due > m_clock.virtualNow())
            m_clock.setVirtualNow(ev.due);
        {
            std::lock_guard<std::mutex> ex(m_exec);
            ev.fn(ev.due);
        }
        if (done && done()) {
            // Lowering the target keeps the code after the loop from moving the clock on to the
            // original one.
            targetUs = m_clock.virtualNow();
            break;
        }
    }
    if (targetUs > m_clock.virtualNow())
        m_clock.setVirtualNow(targetUs);
    {
        std::lock_guard<std::mutex> g(m_m); // waiters check the clock under m_m
    }
    m_waitCv.notify_all();
}

bool Scheduler::waitVirtual(int64_t targetUs, int realTimeoutMs)
{
    std::unique_lock<std::mutex> lk(m_m);
    // Several threads may wait for the same time; erasing by iterator later removes just this
    // thread's entry.
    const auto at = m_waitTargets.insert(targetUs);
    const bool reached = m_waitCv.wait_for(lk, std::chrono::milliseconds(realTimeoutMs), [&] {
        // Shutdown and a switch to the real clock also end the wait, and both return true.
        return m_stop || !m_clock.isVirtual() || m_clock.virtualNow() >= targetUs;
    });
    m_waitTargets.erase(at);
    return reached;
}

int Scheduler::virtualWaiters()
{
    std::lock_guard<std::mutex> g(m_m);
    const int64_t now = m_clock.virtualNow();
    return int(std::count_if(m_waitTargets.begin(), m_waitTargets.end(), [now](int64_t t) { return t > now; }));
}

} // namespace detail
} // namespace podsim
