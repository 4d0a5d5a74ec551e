#ifndef BUSLOADMETER_H
#define BUSLOADMETER_H

// Frame rate and bus load of one channel, measured per refresh period.
//
// The meter takes the frame lists the hub relays and keeps those of its
// channel (the list's device handle and channel index must match; every
// other list is ignored whole). Each frame counts once and adds its time on
// the bus: CAN and CAN FD frames as the adapter library computes it
// (CAN_CalcMsgTime, CANFD_CalcMsgTime; see podlink_cantools.h for the bit
// counting and stuffing rule), LIN frames from the channel's configuration
// (break, then 10 bits per byte field: sync, identifier, data, checksum).
// In self-receive mode CAN FD frames count only with the sent flag; classic
// frames are skipped when the mode byte's low seven bits are 1 and bit 3 of
// the record's flag byte is set.
//
// closePeriod(P) turns the sums into one frame-rate value (thousands of
// frames per second) and one load value (percent, capped at 100: bus time
// beyond the period's budget is cut) and appends them to two histories of
// exactly kHistory values (the oldest dropped), referring both to the
// nominal period P in milliseconds.
//
// GUI-free and not thread-safe: the bus load window uses it from the GUI
// thread.

#include "devstate.h"

#include <QList>
#include <QVector>

class BusLoadMeter
{
public:
    static constexpr int kHistory = 100;

    BusLoadMeter();

    // The measured channel: a CAN-port channel (canIndex >= 0) or a LIN-port
    // channel (linIndex >= 0) of dev; both -1: nothing is measured.
    void setChannel(const DEV_STATE &dev, int canIndex, int linIndex);
    int canIndex() const { return m_canIndex; }
    int linIndex() const { return m_linIndex; }
    int devHandle() const { return m_handle; }

    void addFrames(int devHandle, char channel, const QList<CANFD_MSG> &frames);
    void addFrames(int devHandle, char channel, const QList<CAN_MSG> &frames);
    void addFrames(int devHandle, char channel, const QList<LIN_EX_MSG> &frames);

    // Bus time of one LIN record in µs for a break of breakLen bits at bitrate (0 when bitrate <= 0).
    static double linFrameUs(const LIN_EX_MSG &m, int breakLen, int bitrate);

    // Starts a fresh period: counts and bus time back to 0; histories stay.
    void restartPeriod();
    void closePeriod(int periodMs);

    int msgCount() const { return m_msgCount; }
    double busTimeUs() const { return m_busTimeUs; }
    const QVector<double> &rateHistory() const { return m_rate; }  // thousands of frames per second
    const QVector<double> &loadHistory() const { return m_load; }  // percent
    double latestRate() const { return m_rate.last(); }
    double latestLoad() const { return m_load.last(); }

    // "%1" of a value in general format with 6 significant digits and a
    // decimal point whatever the locale (0, 37.5, 750, 1.23457e+06).
    static QString valueText(double v);

private:
    int m_handle = 0;
    int m_canIndex = -1;
    int m_linIndex = -1;
    uint32_t m_nbr = 0, m_dbr = 0;
    uint8_t m_classicMode = 0; // CAN_INIT_CONFIG mode byte
    uint8_t m_fdMode = 0;
    uint8_t m_isoCrc = 0;
    int m_linBaud = 0;
    int m_breakLen = 0;
    int m_msgCount = 0;
    double m_busTimeUs = 0;
    QVector<double> m_rate;
    QVector<double> m_load;
};

#endif // BUSLOADMETER_H
