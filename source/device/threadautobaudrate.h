#ifndef THREADAUTOBAUDRATE_H
#define THREADAUTOBAUDRATE_H

#include "channelprobe.h"
#include "devstate.h"

#include <QString>
#include <QThread>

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
// stopDetect (the Stop button) lets the current candidate finish with its
// verdict and ends the sweep; it cuts a running listening period short.
// closeDetect (every way the dialog goes away) ends it at once: it returns
// once the adapter call in flight has returned, and no call of the sweep
// follows it (ChannelProbe); the candidate in hand gets no verdict.
// Whatever ends the sweep, its last calls set the probed channel back as
// the record handed in had it (ChannelProbe::setBack), then
// autoBaudRateEnd follows. Whoever owns the thread either waits for it (the
// destructor closes and waits) or leaves it to end by itself (LeftWork).
class ThreadAutoBaudRate : public QThread
{
    Q_OBJECT

public:
    // dev: the device record as the channel dialog got it (the handle, and
    // whether and how the program runs the channel).
    ThreadAutoBaudRate(const DEV_STATE &dev, unsigned char LINIndex, int BaudRateMin, int BaudRateMax,
                       int CheckDelayMs, bool HaveMaster, QObject *parent = nullptr);
    ~ThreadAutoBaudRate() override;

    // Ends the sweep after the current candidate; wakes a listening period;
    // returns at once.
    void stopDetect();
    // Ends the sweep now: returns once the adapter call in flight (if any)
    // has returned; nothing of the sweep reaches the adapter afterwards.
    void closeDetect();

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
    void sweep();
    // One candidate; false when an adapter failure or a close ends the sweep.
    bool tryListening(int rate);
    bool tryPolling(int rate);
    QString probeText(int rate) const;

    const int DevHandle;
    const unsigned char LINIndex;
    const int BaudRateMin;
    const int BaudRateMax;
    const int CheckDelayMs;
    const bool HaveMaster;
    ChannelProbe m_probe;
};

#endif // THREADAUTOBAUDRATE_H
