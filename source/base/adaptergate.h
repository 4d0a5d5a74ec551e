#ifndef ADAPTERGATE_H
#define ADAPTERGATE_H

// The way a worker's adapter calls go while its window may end the work at
// any moment: every call passes the gate, and the window shuts it. Shutting
// waits for the one call in flight at most (never for the worker's sleeps
// and waits between calls, which hold no lock); from its return on, every
// call the worker tries is refused without reaching the adapter, so the
// window knows that nothing of the work follows its close. The worker sees
// a refusal as the end of its work.
//
//     if (!gate.pass([&] { r = LIN_EX_MasterRead(h, ch, id, data); }))
//         return Cancelled; // shut: nothing reached the adapter
//
// Thread-safe; shut() may be called from any thread, more than once. A call
// passed the gate must not wait for the thread that shuts it.

#include <mutex>
#include <utility>

class AdapterGate
{
public:
    // Runs `call` while the gate is open and returns true; false, without
    // running it, once the gate has been shut.
    template <class Call>
    bool pass(Call &&call)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_open)
            return false;
        std::forward<Call>(call)();
        return true;
    }

    // Shuts the gate; returns once the call in flight (if any) has returned.
    void shut()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = false;
    }

    bool isOpen() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_open;
    }

private:
    mutable std::mutex m_mutex;
    bool m_open = true;
};

#endif // ADAPTERGATE_H
