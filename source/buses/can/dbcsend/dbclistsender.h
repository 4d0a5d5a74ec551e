#ifndef DBCLISTSENDER_H
#define DBCLISTSENDER_H

// Sends the DBC send page's list on one CAN channel in one of four modes,
// without widgets:
//   Sequential          one send engine (ThreadSendCANListData) sends the
//                       ticked records one after another, each followed by
//                       its period;
//   Parallel            one engine per record, each on its own timeline;
//   HardwareSequential  the ticked records as the adapter's schedule table,
//   HardwareParallel    frames one after another or each on its own period
//                       (DbcSend::hardwareSchedule).
//
// A running send takes changed records without restarting: the sequential
// engine picks them up at its next record, a parallel row's engine at its
// next pass (only the rows whose record changed are handed anything), and a
// hardware table gets the ticked frames' new data. Ticking a row during a
// parallel send starts its engine, unticking stops it; rows added during a
// parallel send get an engine of their own.
//
// A software send ends by itself after its passes (sendEnded), on a failure
// (sendError, then sendEnded) or by stop(), which returns to idle at once.
// A hardware table runs until stop().
//
// Engines are owned here: replaced or stopped ones are deleted once their
// thread has finished, and the destructor stops and waits for every engine.
//
// GUI thread only; the engines report through queued connections.

#include "cansendmsg.h"
#include "cansendplanner.h"
#include "devstate.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QVector>

class ThreadSendCANListData;

class DbcListSender : public QObject
{
    Q_OBJECT

public:
    enum Mode { Sequential = 0, Parallel = 1, HardwareSequential = 2, HardwareParallel = 3 };
    static bool isHardware(int mode) { return mode == HardwareSequential || mode == HardwareParallel; }

    enum class StartResult { Started, ScheduleSetFailed, ScheduleStartFailed };

    explicit DbcListSender(QObject *parent = nullptr);
    ~DbcListSender() override;

    // The page's device and channel; running software engines follow them.
    void setDevice(const DEV_STATE &dev, int channel);
    // A device's new state (same handle as the page's device): kept for the
    // engines that send on it.
    void updateDeviceState(const DEV_STATE &dev);

    // failType: 0 stop on a refused frame, 1 send it again. sendTimes:
    // passes over the list, -1 until stopped (0 counts as 1).
    StartResult start(Mode mode, int failType, int sendTimes, const QList<CAN_SEND_MSG> &entries);
    // Ends what start() started; idle at once.
    void stop();
    // The list's records changed (any edit, tick, row added).
    void update(const QList<CAN_SEND_MSG> &entries, int sendTimes);
    void setSendTimes(int sendTimes);

    // The adapter came back after a replug: a hardware table that ran on
    // it is started again as it ran (its frames as last updated). NotMine
    // when none ran there; Failed (with the adapter's result in *code)
    // ends the send.
    enum class Resume { NotMine, Resumed, Failed };
    Resume resumeAfterReplug(int handle, int *code);

    bool isSending() const { return m_sending; }
    Mode mode() const { return m_mode; }
    // Engines of the current parallel send (one per row) and how many run.
    int rowEngineCount() const { return m_rows.size(); }
    int runningRowEngines() const;

signals:
    void dataSended(int DevHandle, char CANIndex, QList<CANFD_MSG> CANFDMsgList);
    void dataSended(int DevHandle, char CANIndex, QList<CAN_MSG> CANMsgList);
    void setGetDataPauseFlag(int DevHandle, int CANIndex, bool state);
    void RetryInitDev(int DevHandle);
    // An engine stopped on a failure (ThreadSendCANListData::gotError).
    void sendError(int err);
    // A software send has ended by itself.
    void sendEnded();

private:
    struct RowEngine
    {
        ThreadSendCANListData *engine = nullptr;
        CAN_SEND_MSG entry;
        bool active = false;        // started and not yet reported its end
        bool stopRequested = false;
    };

    ThreadSendCANListData *newEngine(const QList<CAN_SEND_MSG> &records, int sendTimes);
    void retire(ThreadSendCANListData *engine);
    void startRow(int i);
    void addRow(const CAN_SEND_MSG &entry);
    void engineEnded();
    void engineError(int err);
    bool isCurrent(const ThreadSendCANListData *engine) const;

    DEV_STATE m_dev;
    int m_channel = 0;
    DEV_STATE m_tableDev; // where a hardware table runs
    int m_tableChannel = 0;
    CanSendPlan::Schedule m_table; // the table as it runs, updates included

    ThreadSendCANListData *m_seq = nullptr;
    QVector<RowEngine> m_rows;
    QSet<ThreadSendCANListData *> m_retired;

    bool m_sending = false;
    Mode m_mode = Sequential;
    int m_failType = 0;
    int m_sendTimes = 1;
};

#endif // DBCLISTSENDER_H
