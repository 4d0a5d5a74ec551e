#ifndef THREADCAN2LIN_H
#define THREADCAN2LIN_H

// The online CAN-to-LIN conversion: reads the chosen CAN channel and LIN
// channel of one adapter, runs the CAN-to-LIN rules on every frame and on
// their periods, sends the converted frames through the adapter library
// and hands every frame it read or sent to the window for the views.
//
// Per pass: CAN frames (master write, slave answer rules), master reads
// (LIN to CAN), slave records (LIN to CAN), then 1 ms of sleep. A rule is
// due when its countdown is 9 or less; firing sets it to the period; the
// window's 10 ms timer lowers it (tick()). Countdowns are atomics. Frames
// the adapter sent itself (the echo of converted frames) are shown but
// never converted, so nothing bounces. A failed call reconnects the adapter
// through the program's one reconnect path (setReconnect:
// DeviceService::RetryConnectDev, shared with the adapter's other threads;
// one that does not answer is marked lost and the device dock shows it) for
// at most 3 s, abandoned at once on stop(); without it a failed call is
// only logged. Never touches widgets.

#include "bridgeimages.h"
#include "devstate.h"

#include <QList>
#include <QThread>

#include <atomic>
#include <functional>

class ThreadCAN2LIN : public QThread
{
    Q_OBJECT

public:
    static constexpr int kRules = 128;

    ThreadCAN2LIN(const DEV_STATE &canDev, const DEV_STATE &linDev, int canIndex, int linIndex,
                  const CAN2LIN_HEAD &head, const QList<CAN2LIN_DATA> &rules, QObject *parent = nullptr);
    ~ThreadCAN2LIN() override;

    void stop() { m_running = false; }
    void tick();

    // The reconnect after a failed call (handle, time-out in ms, stop);
    // true when the adapter answered. Set before start().
    using Reconnect = std::function<bool(int, int, const std::function<bool()> &)>;
    void setReconnect(Reconnect reconnect) { m_reconnect = std::move(reconnect); }

    // Steps of a pass (run() calls them; public for tests).
    void pass();
    void readCANData();
    void masterReadToCAN();
    void readLINSlaveData();

    std::atomic_int CAN2LINTime[kRules];

signals:
    void gotNewData(int DevHandle, char LINIndex, QList<LIN_EX_MSG> LINMsgList);
    void gotNewData(int DevHandle, char CANIndex, QList<CANFD_MSG> CANFDMsgList);
    void gotNewData(int DevHandle, char CANIndex, QList<CAN_MSG> CANMsgList);

protected:
    void run() override;

private:
    bool due(int rule) const { return CAN2LINTime[rule].load(std::memory_order_relaxed) <= 9; }
    void fire(int rule);
    bool retryConnect(int handle);
    template <class Msg>
    void canFrame(const Msg &m, bool fd);
    void executeCanToLin(int rule, const uint8_t *data, int len);
    bool sendCan(int rule, const uint8_t *linData, int linLen);
    void slaveReadToCAN(const LIN_EX_MSG &rec);
    LIN_EX_MSG linFrameOf(const CAN2LIN_DATA &r) const;

    const DEV_STATE m_canDev;
    const DEV_STATE m_linDev;
    const int m_canIndex;
    const int m_linIndex;
    const CAN2LIN_HEAD m_head;
    const QList<CAN2LIN_DATA> m_rules;
    std::atomic_bool m_running{true};
    Reconnect m_reconnect;
    static constexpr int kCanBatch = 1000;
    static constexpr int kLinBatch = 500;
    CAN_MSG m_can[kCanBatch];
    CANFD_MSG m_fd[kCanBatch];
    LIN_EX_MSG m_lin[kLinBatch];
};

#endif // THREADCAN2LIN_H
