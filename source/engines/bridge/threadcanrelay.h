#ifndef THREADCANRELAY_H
#define THREADCANRELAY_H

// The software CAN relay: reads CAN1 and CAN2 of one adapter, applies the
// relay rules (relayrules.h) and sends the result on the other channel;
// hands every frame it kept or sent to the window for the views. Never
// touches widgets; the window lowers the countdowns with tick() every
// 10 ms. stop() ends the loop after its current pass; the owner joins the
// thread (it sleeps 1 ms per pass, so the join is short).
//
// A failed read is logged and reconnects the adapter through the program's
// one reconnect path (setReconnect: DeviceService::RetryConnectDev, shared
// with the adapter's other threads; one that does not answer is marked lost
// and the device dock shows it, and the window ends the relay with the
// channels) for at most 5 s, abandoned at once on stop(); an adapter that
// did not answer is not read again by this run. Without a reconnect a failed
// read is only logged.

#include "devstate.h"
#include "relayrules.h"

#include <QList>
#include <QMutex>
#include <QThread>

#include <atomic>
#include <functional>

class ThreadCANRelay : public QThread
{
    Q_OBJECT

public:
    ThreadCANRelay(const DEV_STATE &dev, const QList<CAN_RELAY_DATA> &rules, QObject *parent = nullptr);
    ~ThreadCANRelay() override;

    void stop() { m_run = false; }
    void setDevState(const DEV_STATE &dev);
    void setFilterOutMsg(bool on) { m_filterOut = on; }
    void tick() { RelayRules::tick(m_countdown, RelayRules::kMaxRules); }
    // (handle, time-out ms, stop) -> whether the adapter answered again.
    using Reconnect = std::function<bool(int, int, const std::function<bool()> &)>;
    void setReconnect(Reconnect reconnect) { m_reconnect = std::move(reconnect); }

    // One pass over CAN1 and CAN2 (the body of run(); callable for tests).
    void pass();

    std::atomic_int m_countdown[RelayRules::kMaxRules];

signals:
    void gotNewData(int DevHandle, char CANIndex, QList<CANFD_MSG> CANFDMsgList);
    void gotNewData(int DevHandle, char CANIndex, QList<CAN_MSG> CANMsgList);

protected:
    void run() override;

private:
    struct Snapshot {
        int handle;
        bool fd;
        QList<uint32_t> ids[2];
        uint8_t reject[2];
        DEV_STATE dev;
    };
    Snapshot snapshot();

    // A read of `ch` failed with `result`: logs it and reconnects.
    void readFailed(int handle, int ch, int result);

    QMutex m_devMutex;
    Reconnect m_reconnect;
    bool m_gone = false; // the adapter did not answer again
    DEV_STATE m_dev;
    const QList<CAN_RELAY_DATA> m_rules;
    std::atomic_bool m_run{true};
    std::atomic_bool m_filterOut{false};
    static constexpr int kBatch = 1000;
    static constexpr int kRetryTimeoutMs = 5000;
    CAN_MSG m_canIn[kBatch], m_canOut[kBatch];
    CANFD_MSG m_fdIn[kBatch], m_fdOut[kBatch];
};

// Microseconds on the time base of the device's CAN-port channel, as the
// adapter stamps the frames it reports (adapterTimeUs).
uint64_t bridgeStampUs(const DEV_STATE &dev, int canChannel);
void bridgeStamp(CAN_MSG *m, uint64_t us);
void bridgeStamp(CANFD_MSG *m, uint64_t us);

#endif // THREADCANRELAY_H
