#ifndef CHANNELPROBE_H
#define CHANNELPROBE_H

#include "adaptergate.h"
#include "devstate.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

// What a bit-rate detection's worker (the LIN sweep, the CAN detection)
// holds of the one channel it probes: every adapter call of the detection
// goes through the gate here, its waits end early on a stop, and its last
// calls set the channel back as the program had it before the detection.
//
// The window's side (any thread, returns at once):
//  - stop(): the Stop button. The worker sees stopped() at its next look and
//    may finish the candidate in hand with its verdict; waits end early.
//  - close(): every way the window goes away. The gate is shut: close()
//    returns once the call in flight (if any) has returned, and no later
//    call of the detection reaches the adapter; waits end at once. The
//    window then leaves the worker to end by itself (LeftWork).
//
// The worker's side: call() for each adapter call that probes the channel,
// callDevice() for one that only opens the device; both return false,
// without calling, once closed (the worker then ends its candidate as
// cancelled). wait() sleeps unless stopped. setBack() is the worker's last
// step, whatever ended the run; it passes no gate and runs only when a call
// of the detection reached the channel:
//  - a CAN-port channel the program runs (CANChStarted in the record the
//    window got) is initialised again with its protocol and configuration
//    as its start did (DeviceService::RetryInitDev) and receives again; any
//    other is stopped (CAN_StopChannel / CANFD_StopChannel): not
//    initialised, not receiving, as the adapter has a channel nobody
//    started.
//  - a LIN-port channel the program runs is initialised again as its start
//    did, and a LIN channel keeps its time base (LIN_EX_SetStartTime with
//    the record's start time), so its records go on on their time line. The
//    adapter has no call that undoes a LIN initialisation: a channel the
//    program had not started is left a LIN slave at its configured rate
//    (the default rate when the record has none) - it drives nothing on the
//    bus and takes no UART bytes, which is the nearest the adapter comes to
//    a channel nobody started.
// The record is the one the channel dialog got from the device dock
// (whether the program started the channel, and with what), never the
// form's unsaved values.
class ChannelProbe
{
public:
    enum class Port { CAN, LIN };
    // How a wait passes instead of sleeping (tests move the simulator's
    // clock); empty: sleep, woken by stop() and close().
    using WaitFunction = std::function<void(int ms)>;

    ChannelProbe(const DEV_STATE &asRunning, Port port, uint8_t channel, WaitFunction wait = {});

    ChannelProbe(const ChannelProbe &) = delete;
    ChannelProbe &operator=(const ChannelProbe &) = delete;

    void stop();
    void close();

    bool stopped() const { return m_stopped.load(); }
    bool closed() const { return !m_gate.isOpen(); }

    template <class Call>
    bool call(Call &&adapterCall)
    {
        return m_gate.pass([&] {
            m_touched = true;
            adapterCall();
        });
    }
    template <class Call>
    bool callDevice(Call &&adapterCall)
    {
        return m_gate.pass(std::forward<Call>(adapterCall));
    }

    // Waits ms milliseconds; false (at once) when stopped before or meanwhile.
    bool wait(int ms);

    // True once a call of the detection reached the channel.
    bool touched() const { return m_touched.load(); }
    // Sets the channel back (see above) when touched(); once.
    void setBack();

private:
    void setBackCan();
    void setBackLin();

    const DEV_STATE m_dev;
    const Port m_port;
    const uint8_t m_channel;
    const WaitFunction m_wait;
    AdapterGate m_gate;
    std::atomic<bool> m_stopped{false};
    std::atomic<bool> m_touched{false};
    bool m_setBack = false;
    std::mutex m_waitMutex;
    std::condition_variable m_wake;
};

#endif // CHANNELPROBE_H
