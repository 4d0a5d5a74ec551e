#ifndef THREADAUTOBAUDRATE_H
#define THREADAUTOBAUDRATE_H

#include <QMutex>
#include <QString>
#include <QThread>
#include <QWaitCondition>

#include <atomic>
#include <functional>

#include <stdint.h>

// Finds the bit rate of a LIN bus by trying candidate rates on one LIN-port
// channel: every 50 bit/s from BaudRateMin up to BaudRateMax (both included
// when the maximum lies on that grid).
//
// Each candidate is tried one of two ways:
//  - HaveMaster set (another master drives the bus): the channel listens as a
//    plain UART at the candidate rate for CheckDelayMs; a sync byte 0x55
//    followed by a valid protected identifier in what it heard is a match.
//  - HaveMaster clear (only slaves on the bus): the channel becomes LIN master
//    at the candidate rate, sends a break, waits CheckDelayMs and asks
//    identifiers 0 to 63; the first slave answer is a match.
//
// Every candidate is reported by autoBaudRateStatus: a probe line, then a
// verdict ("[匹配]" with state true, or "[不匹配]"; verdict true marks it,
// whatever the language of its text). autoBaudRateEnd follows
// once, whatever ends the sweep: the range is exhausted, stopDetect was
// called, or the adapter failed (the failure is reported first).
//
// stopDetect ends the sweep within one adapter call: the thread looks at the
// stop before every call, cuts a listening period short, and the candidate
// in hand gets no verdict. Whatever ends the sweep, the probed channel is
// then set back as it was (setRestore): LIN at its configured rate and mode,
// a running channel with its start time kept, so that its records go on on
// their time line. Whoever owns the thread stops it and either waits for it
// (the destructor does both) or leaves it to end by itself (LeftWork).
class ThreadAutoBaudRate : public QThread
{
    Q_OBJECT

public:
    ThreadAutoBaudRate(int DevHandle, unsigned char LINIndex, int BaudRateMin, int BaudRateMax, int CheckDelayMs,
                       bool HaveMaster, QObject *parent = nullptr);
    ~ThreadAutoBaudRate() override;

    // Clears the run flag and wakes a listening period; returns at once.
    void stopDetect();
    // How the channel is set back after the sweep: LIN_EX_Init at `rate`
    // and `masterMode`, and the start time `startMs` (ms since the epoch;
    // 0 for a channel that did not run, whose origin the sweep's set-up
    // made anew). Before start(). Without it the channel is left as the
    // last candidate set it.
    void setRestore(uint32_t rate, uint8_t masterMode, qint64 startMs);

    // True when a protected identifier's two parity bits agree with its six
    // identifier bits (bit 6 = ID0^ID1^ID2^ID4, bit 7 = !(ID1^ID3^ID4^ID5)).
    static bool isValidPID(uint8_t pid);
    // True when one of the bytes at positions 1 .. n-2 is 0x55 and the next
    // byte is a valid protected identifier. The byte at position 0 is never
    // taken as the sync byte.
    static bool containsSyncAndPID(const uint8_t *data, int n);

    // How a candidate's listening period is waited. The default sleeps (and
    // wakes early on stopDetect); tests install a function that moves the
    // adapter simulator's clock instead. A thread takes the function in
    // force when it is constructed; an empty function restores the default.
    using WaitFunction = std::function<void(int ms)>;
    static void setWaitFunction(WaitFunction wait);

signals:
    void autoBaudRateStatus(QString msg, int BaudRate, bool state, bool verdict);
    void autoBaudRateEnd();

protected:
    void run() override;

private:
    // One candidate; false when an adapter failure ends the sweep.
    bool tryListening(int rate);
    bool tryPolling(int rate);
    void waitCheckDelay();
    bool stopped() const { return !RunFlag.load(); }
    void restoreChannel();
    QString probeText(int rate) const;

    const int DevHandle;
    const unsigned char LINIndex;
    const int BaudRateMin;
    const int BaudRateMax;
    const int CheckDelayMs;
    const bool HaveMaster;
    bool m_restore = false;
    uint32_t m_restoreRate = 0;
    uint8_t m_restoreMaster = 0;
    qint64 m_restoreStartMs = 0;
    std::atomic<bool> RunFlag{true};
    const WaitFunction m_wait;
    QMutex m_mutex; // guards the listening period
    QWaitCondition m_wake;
};

#endif // THREADAUTOBAUDRATE_H
