/*
 * Lets a test move simulated time while engine threads sleep on it. sleepUntil files the sleeper's
 * deadline in a set shared under one mutex and blocks; run, on the test thread, waits until enough
 * sleepers are filed, reads the earliest deadline and advances the simulator's clock to it. A
 * sleeper that finds its deadline reached leaves the set.
 */
#include "virtualsendclock.h"

#include "podlink_sim.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <chrono>

VirtualSendClock::VirtualSendClock()
{
    podsim::useVirtualClock(true);
    setSendClock(this);
}

VirtualSendClock::~VirtualSendClock()
{
    setSendClock(nullptr);
}

qint64 VirtualSendClock::nowUs()
{
    return podsim::nowUs();
}

qint64 VirtualSendClock::epochUs()
{
    return podsim::nowUs();
}

void VirtualSendClock::sleepUntil(qint64 deadlineUs, SendWaker &waker)
{
    std::unique_lock<std::mutex> lk(m_m);
    auto it = m_deadlines.insert(deadlineUs);
    ++m_serial;
    m_cv.notify_all();
    // The clock and the waker are polled, since podsim can move its clock without notifying m_cv.
    while (podsim::nowUs() < deadlineUs && !waker.woken())
        m_cv.wait_for(lk, std::chrono::milliseconds(1));
    m_deadlines.erase(it);
    m_cv.notify_all();
}

bool VirtualSendClock::waitForSleepers(int sleepers, const std::function<bool()> &done, quint64 afterSerial)
{
    QElapsedTimer real;
    real.start();
    while (real.elapsed() < 20000) {
        QCoreApplication::processEvents();
        if (done && done())
            return true;
        std::unique_lock<std::mutex> lk(m_m);
        // A sleeper due at the last advance may still be in the set; asking for a sleep begun
        // after afterSerial keeps it from counting for the next step.
        if (int(m_deadlines.size()) >= sleepers && m_serial > afterSerial)
            return true;
        m_cv.wait_for(lk, std::chrono::milliseconds(1));
    }
    return false;
}

bool VirtualSendClock::runUntil(const std::function<bool()> &done, qint64 maxVirtualUs, int sleepers)
{
    return run(done, maxVirtualUs, sleepers, true);
}

bool VirtualSendClock::run(const std::function<bool()> &done, qint64 maxVirtualUs, int sleepers, bool settle)
{
    const qint64 end = podsim::nowUs() + maxVirtualUs;
    quint64 serial = 0;
    while (true) {
        if (!waitForSleepers(sleepers, done, serial))
            return false;
        QCoreApplication::processEvents();
        if (done())
            return true;
        qint64 next;
        {
            std::lock_guard<std::mutex> g(m_m);
            if (m_deadlines.empty())
                continue;
            next = *m_deadlines.begin();
            serial = m_serial;
        }
        if (next > end && !settle)
            return false;
        if (next > end) {
            // Nothing is due within the budget: an engine that was told to
            // stop may still end on its own.
            QElapsedTimer real;
            real.start();
            while (real.elapsed() < 2000) {
                QCoreApplication::processEvents();
                if (done())
                    return true;
                std::unique_lock<std::mutex> lk(m_m);
                if (m_serial != serial || m_deadlines.empty() || *m_deadlines.begin() != next)
                    break;
                m_cv.wait_for(lk, std::chrono::milliseconds(1));
            }
            if (done())
                return true;
            std::lock_guard<std::mutex> g(m_m);
            // The same deadline still lies past the budget, so the run gives up; a changed set is
            // judged afresh in the next round.
            if (m_serial == serial && !m_deadlines.empty() && *m_deadlines.begin() == next)
                return false;
            continue;
        }
        const qint64 now = podsim::nowUs();
        if (next > now)
            podsim::advanceUs(next - now);
        m_cv.notify_all();
    }
}

bool VirtualSendClock::advance(qint64 us, int sleepers)
{
    const qint64 end = podsim::nowUs() + us;
    // Without settle the run ends at the first deadline past the end. From 0 with us = 1000 and an
    // engine sleeping 400 at a time, it steps to 400 and 800, stops at 1200, and the last 200 are
    // added below.
    run([end] { return podsim::nowUs() >= end; }, us, sleepers, false);
    const qint64 now = podsim::nowUs();
    if (now < end)
        podsim::advanceUs(end - now);
    m_cv.notify_all();
    return true;
}
