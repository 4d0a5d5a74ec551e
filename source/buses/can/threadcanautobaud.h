#ifndef THREADCANAUTOBAUD_H
#define THREADCANAUTOBAUD_H

#include "canbaudcandidates.h"
#include "canbauddetector.h"
#include "channelprobe.h"
#include "devstate.h"

#include <QThread>

#include <atomic>
#include <functional>

// Runs a bit-rate detection in its own thread: builds the candidate list
// (the enumeration or a standard table), opens the device when needed and
// tries every candidate with CanBaudDetector.
//
// Signals, in this order: progress (enumeration share, 0..100) while the
// list is built; candidatesReady with the count; one candidateTried per
// candidate; detectFinished once, whatever ended the run. stopDetect() may
// be called at any time from any thread: it cuts an enumeration or a wait
// short, the candidate in hand is not reported, and detectFinished follows
// with Stopped. closeDetect() (every way the window goes away) does the
// same and returns once the adapter call in flight has returned: no call of
// the detection follows it (ChannelProbe). The SJW limit, TDC and listening
// settings can change while it runs and apply from the next candidate on.
//
// Whatever ended a run that reached the channel, the thread's last calls set
// the channel back as the running record had it (ChannelProbe::setBack),
// before detectFinished. Whoever owns the thread either waits for it (the
// destructor closes and waits) or leaves it to end by itself (LeftWork).
class ThreadCANAutoBaud : public QThread
{
    Q_OBJECT

public:
    enum Source { Enumeration, StandardTable };
    enum End { Completed, Stopped, OpenFailed, InitFailed, ProbeError };
    Q_ENUM(End)

    // dev: the record whose settings the candidates start from (the form's
    // current ones); running: the record as the program runs the device,
    // which says how the channel is set back.
    ThreadCANAutoBaud(const DEV_STATE &dev, const DEV_STATE &running, uint8_t mode, uint8_t channelIndex,
                      int minKbps, int maxKbps, Source source, QObject *parent = nullptr);
    ~ThreadCANAutoBaud() override;

    void stopDetect();
    void closeDetect();
    void setSjwLimit(int sjw) { m_sjw.store(sjw); }
    void setTdc(int tdc) { m_tdc.store(tdc); }
    void setListen(bool on) { m_listen.store(on); }

    // How the waits of a candidate pass. The default sleeps on a condition
    // that stopDetect() wakes; tests install one that moves the adapter
    // simulator's clock. A thread takes the function in force at its
    // construction; an empty function restores the default.
    using WaitFunction = std::function<void(int ms)>;
    static void setWaitFunction(WaitFunction wait);

signals:
    void progress(int percent);
    void candidatesReady(int count);
    // sjwShown: the SJW limit in force for this candidate (what a row shows).
    void candidateTried(int index, CAN_BAUD_PARA candidate, int sjwShown, bool works);
    // code: the adapter's result for InitFailed and ProbeError; channel: the probed channel.
    void detectFinished(int end, int code, int channel);

protected:
    void run() override;

private:
    End detect(int *code);

    const DEV_STATE m_dev;
    const uint8_t m_mode;
    const uint8_t m_channelIndex;
    const int m_min;
    const int m_max;
    const Source m_source;
    ChannelProbe m_probe;
    std::atomic<int> m_sjw{2};
    std::atomic<int> m_tdc{0};
    std::atomic<bool> m_listen{false};
};

#endif // THREADCANAUTOBAUD_H
