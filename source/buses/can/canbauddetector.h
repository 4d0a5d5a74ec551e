#ifndef CANBAUDDETECTOR_H
#define CANBAUDDETECTOR_H

// Tries one bit-timing candidate on a CAN channel and decides whether the
// bus works at it. GUI-free; ThreadCANAutoBaud runs it for a list.
//
// Per candidate:
//  1. SJW = the smallest of the SJW limit, BS1 and BS2.
//  2. CAN FD device: a CANFD_INIT_CONFIG from the channel's configured one
//     with the candidate in the phase being detected (mode 0 nominal, mode 1
//     data, where TDC is the TDC setting), retransmission off, monitor mode
//     and error frames when listening; CANFD_ResetChannel, CANFD_StopChannel,
//     CANFD_InitChannel. Classic device: a CAN_INIT_CONFIG with the
//     candidate, SJW, NART 1 and the flag byte 0x42 (listening) or 0x40 with
//     the configured termination bit; CAN_InitChannel. Then the channel's
//     reception is started (the adapter queues nothing before).
//  3. One wake frame (all zero, a CAN FD record with length 8), result
//     ignored; wait 100 ms.
//  4. Listening: wait 500 ms, read once (2048 records); it works when at
//     least one record came and none was an error record. Probing: send one
//     frame (CAN FD: extended 0xAAAAAAAA with eight 0x55 bytes, a CAN FD
//     frame with bit-rate switch in mode 1; classic: all zero); 1 means an
//     acknowledged frame (works), 0 none (fails), anything else is an error
//     that ends the run.
//
// Waits go through a wait function that returns false when the run was
// cancelled meanwhile; the candidate is then Cancelled and the caller stops.
// With a ChannelProbe (setProbe), every adapter call passes its gate: once
// the probe is closed no further call is made and the candidate is
// Cancelled. Thread: whatever thread calls; the adapter library is
// thread-safe.

#include "canbaudcandidates.h"
#include "channelprobe.h"
#include "devstate.h"

#include <functional>
#include <utility>

class CanBaudDetector
{
public:
    enum Outcome { Works, Fails, InitFailed, ProbeError, Cancelled };

    struct Settings
    {
        int sjwLimit = 2;
        int tdc = 0;
        bool listen = false;
    };

    // Waits ms milliseconds; false when cancelled.
    using WaitFunction = std::function<bool(int ms)>;

    // mode: 0 nominal, 1 data phase. channelIndex as the caller passes it:
    // 255 probes channel 0, any other index its lowest bit.
    CanBaudDetector(const DEV_STATE &dev, uint8_t mode, uint8_t channelIndex, WaitFunction wait);

    static uint8_t probedChannel(uint8_t channelIndex) { return channelIndex == 255 ? 0 : (channelIndex & 1); }
    uint8_t channel() const { return m_channel; }

    // The gate every adapter call of the detector passes (none: the calls
    // are made directly). Not owned; outlives the detector's calls.
    void setProbe(ChannelProbe *probe) { m_probe = probe; }

    // Opens the device when the record says it is not open. False when the
    // device cannot be opened (or the probe was closed).
    bool openDevice();

    // One candidate; *code receives the adapter's result on InitFailed and
    // ProbeError.
    Outcome tryCandidate(const CAN_BAUD_PARA &c, const Settings &settings, int *code = nullptr);

    // The configurations tryCandidate hands to the adapter (for tests and logs).
    CANFD_INIT_CONFIG fdConfig(const CAN_BAUD_PARA &c, const Settings &settings) const;
    CAN_INIT_CONFIG classicConfig(const CAN_BAUD_PARA &c, const Settings &settings) const;
    static int sjwFor(const CAN_BAUD_PARA &c, int sjwLimit);

private:
    // Runs one adapter call; false, without it, once the probe was closed.
    template <class Call>
    bool pass(Call &&call)
    {
        if (!m_probe) {
            call();
            return true;
        }
        return m_probe->call(std::forward<Call>(call));
    }

    DEV_STATE m_dev;
    uint8_t m_mode;
    uint8_t m_channel;
    bool m_fd;
    WaitFunction m_wait;
    ChannelProbe *m_probe = nullptr;
};

#endif // CANBAUDDETECTOR_H
