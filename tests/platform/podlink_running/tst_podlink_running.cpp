// The running-work query of the simulated adapter library: each kind of work
// an adapter runs by itself is reported with its device, channel and the
// call that started it until it is stopped; work that runs out ends by
// itself; a device close keeps what was running at that moment.
#include "bridgeimages.h"
#include "podlink.h"
#include "podlink_elins.h"
#include "podlink_ncan.h"
#include "podlink_pwm.h"
#include "podlink_sif.h"
#include "podlink_sim.h"
#include "podlink_sim_autorun.h"
#include "testenv.h"

#include <QtTest>

#include <cstring>
#include <functional>

using namespace podsim;

namespace {

// Selects the one adapter all tests here share; the rows need every kind of channel on a single
// device, so that each query can be checked against one handle.
const uint32_t kMulti = 0x55000101; // KQV0505: CAN FD, LIN, SENT, SIF, PWM

// The library calls take the handle as an int while the simulator uses uint32_t. The value lies
// below 0x80000000, so the cast keeps it positive and unchanged.
int h()
{
    return int(kMulti);
}

// The start helpers use QCOMPARE, which on failure returns only from the helper itself. A caller
// has to look at QTest::currentTestFailed() to notice that the work was not started.
void startCanFd(int ch)
{
    CANFD_INIT_CONFIG cfg;
    std::memset(&cfg, 0, sizeof cfg);
    // Fills the bit timing in cfg for 500 kbit/s arbitration and 2 Mbit/s data, so it has to come
    // before the init that takes cfg.
    QCOMPARE(CANFD_CalcBaudRate(h(), &cfg, 500000, 2000000), 0);
    QCOMPARE(CANFD_InitChannel(h(), uint8_t(ch), &cfg), 0);
}

void startCanSchedule()
{
    startCanFd(0);
    CANFD_MSG table[1];
    std::memset(table, 0, sizeof table);
    table[0].ID = 0x201;
    table[0].DLC = 8;
    table[0].TimeStamp = 5; // period, ms
    table[0].TimeStampHigh = 1;
    // The count of messages in the table; n and repeat are passed by address, one element for each
    // table, and there is one table here.
    uint8_t n = 1;
    uint16_t repeat = 0xFFFF; // endless
    QCOMPARE(CANFD_SetSch(h(), 0, table, &n, &repeat, 1), 0);
    QCOMPARE(CANFD_StartSch(h(), 0, 0, 1, 1), 0);
}

// Needs two frames: the gap after the first keeps the send pending for two seconds. That outlasts
// the 530 ms for which reportedUntilStopped expects it, and ends within the 3000 ms that
// workThatRunsOutEnds waits.
void startTimedSend()
{
    startCanFd(1);
    CANFD_MSG tx[2];
    std::memset(tx, 0, sizeof tx);
    tx[0].ID = 0x10;
    tx[0].TimeStamp = 2000000; // two seconds to the next one
    tx[1].ID = 0x11;
    QCOMPARE(CANFD_SendMsgWithTime(h(), 1, tx, 2), 2);
}

// runTimes is the number of passes, with -1 for a schedule that goes on until it is stopped. The
// start call takes no pass count, so the count is set on the channel before it.
void startLinSchedule(int runTimes)
{
    QCOMPARE(LIN_EX_Init(h(), 1, 19200, 1), 0);
    LIN_EX_MSG item;
    std::memset(&item, 0, sizeof item);
    item.PID = 0x10;
    item.MsgType = 1;
    item.DataLen = 2;
    item.Timestamp = 10;
    QCOMPARE(LIN_EX_MasterSetSchRunTimes(h(), 1, runTimes), 0);
    QCOMPARE(LIN_EX_MasterStartSch(h(), 1, &item, 1), 0);
}

void startElins()
{
    QCOMPARE(ELINS_InitChannel(h(), 2, 1000000, 1, 1, 0), 0);
    ELINS_MSG w;
    std::memset(&w, 0, sizeof w);
    w.CmdCode = 0x02;
    w.DataLen = 1;
    w.DevID = 1;
    w.MsgSendTimes = 1;
    w.TimeStamp = 1000;
    QCOMPARE(ELINS_MasterStartSch(h(), 2, &w, 1, -1, 0), 0);
}

// Uses CAN channel 3, and the query reports it under the CAN port. With a period of 10 ms the list
// gets through about three periods in the first 30 ms of the test.
void startNcan()
{
    NCAN_CONFIG c;
    std::memset(&c, 0, sizeof c);
    c.BaudRate = 500000;
    c.MasterMode = 1;
    c.BreakBits = 13;
    QCOMPARE(NCAN_InitChannel(h(), 3, &c), 0);
    NCAN_MSG m;
    std::memset(&m, 0, sizeof m);
    m.TimeStamp = 10000; // period, µs
    m.TimeStampHigh = 1;
    m.DataNum = 2;
    QCOMPARE(NCAN_SendMsg(h(), 3, &m, 1, -1, 0), 0);
}

void startSif()
{
    SIF_CONFIG c;
    std::memset(&c, 0, sizeof c);
    c.SyncLowTimeUs = 500;
    c.SyncHighTimeUs = 100;
    // The two bit values differ only in which part is longer: a 0 is 50 µs high and 100 µs low, a
    // 1 the reverse, so both last 150 µs.
    c.Data0HighTimeUs = 50;
    c.Data0LowTimeUs = 100;
    c.Data1HighTimeUs = 100;
    c.Data1LowTimeUs = 50;
    c.MasterMode = 1;
    c.CheckType = 1;
    c.MsbFirst = 1;
    QCOMPARE(SIF_InitChannel(h(), 0, &c), 0);
    SIF_MSG m;
    std::memset(&m, 0, sizeof m);
    m.TimeStamp = 20;
    m.TimeStampHigh = 1;
    m.DataLen = 1;
    QCOMPARE(SIF_StartList(h(), 0, &m, 1, -1), 0);
}

// Shared by the endless fast list on channel 1 and the send queue on channel 0. The channel must
// be a master, since a plain slave refuses to send.
void initSentMaster(int ch)
{
    SENT_CONFIG c;
    std::memset(&c, 0, sizeof c);
    c.TicksTime = 3;
    c.MasterMode = 1;
    c.LowTicks = 5;
    c.PausePulse = 1;
    c.NibbleNum = 6;
    c.IdleLevel = 1;
    c.DataFormat = 1;
    QCOMPARE(SENT_InitChannel(h(), uint8_t(ch), &c), 0);
    QCOMPARE(SENT_SetTickTime(h(), uint8_t(ch), 3.0), 0);
}

void startSent()
{
    initSentMaster(1);
    SENT_MSG e;
    std::memset(&e, 0, sizeof e);
    e.TimeStamp = 10;
    e.TimeStampHigh = 1;
    e.MsgType = 0x81;
    // The upper half is the nibble count, 6, matching NibbleNum of the channel; the lower half is
    // the status nibble, 0.
    e.Nibbles = 0x60;
    QCOMPARE(SENT_StartFastList(h(), 1, &e, 1, -1), 0);
}

void startPwmOutput()
{
    PWM_OUTPUT_CONFIG c;
    std::memset(&c, 0, sizeof c);
    // Index 2 belongs to mask bit 2, the only one set below. At 320 MHz the output runs at 320 MHz
    // / (320 x 1000) = 1 kHz, and a pulse of 500 out of 1000 gives 50 % duty.
    c.Prescaler[2] = 320;
    c.Precision[2] = 1000;
    c.Pulse[2] = 500;
    c.ChannelMask = 0x04; // LIN3
    QCOMPARE(PWM_Configure(h(), &c), 0);
    // A run time of 0 means no end of its own; a nonzero one would let the output stop by itself
    // and drop out of the query.
    QCOMPARE(PWM_StartOutput(h(), 0x04, 0), 0);
}

// Puts the whole list into a failure message, so that a wrong entry count shows which work was
// there. An empty list gives an empty string.
QString described(const std::vector<RunningWorkEntry> &work)
{
    QStringList out;
    for (const RunningWorkEntry &w : work)
        out << QString::fromStdString(describeWork(w));
    return out.join(QStringLiteral("; "));
}

// One kind of work with the calls that start and stop it and what the query must say about it.
// start returns nothing because it contains QCOMPARE; stop returns the library's result, 0 for
// success. channel counts from 0, and -1 stands for work of the whole device.
struct Row
{
    std::function<void()> start;
    std::function<int()> stop;
    const char *port;
    int channel;
    const char *kind;
    const char *startedBy;
};

} // namespace

// Lets Row travel through QTest::addColumn and QFETCH. The macro specialises a Qt template, so it
// has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Row)

class TestPodlinkRunning : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        reset();
        useVirtualClock(true);
        DeviceSetup d;
        d.handle = kMulti;
        d.product = "NODLCFLI";
        // The ELINS and NCAN rows use CAN channels 2 and 3, so fewer than four would make their
        // init calls fail.
        d.canChannels = 4;
        QVERIFY(createDevice(d));
        QCOMPARE(DEV_OpenUsb(h()), 1);
    }
    void cleanup() { reset(); }

    void reportedUntilStopped_data();
    void reportedUntilStopped();
    void workThatRunsOutEnds();
    void closeKeepsWhatRan();
    void storedImageNamesItsWrite();
};

void TestPodlinkRunning::reportedUntilStopped_data()
{
    QTest::addColumn<Row>("row");
    QTest::newRow("CAN schedule") << Row{startCanSchedule, [] { return CANFD_StopSch(h(), 0); }, "CAN", 0,
                                         "CAN schedule", "CANFD_StartSch"};
    // Stopped through its channel, unlike the schedules and lists, which have stop calls of their
    // own.
    QTest::newRow("timed send") << Row{startTimedSend, [] { return CANFD_StopChannel(h(), 1); }, "CAN", 1,
                                       "timed send", "CANFD_SendMsgWithTime"};
    QTest::newRow("ELINS schedule") << Row{startElins, [] { return ELINS_MasterStopSch(h(), 2); }, "CAN", 2,
                                           "ELINS schedule", "ELINS_MasterStartSch"};
    QTest::newRow("NCAN list") << Row{startNcan, [] { return NCAN_StopSend(h(), 3); }, "CAN", 3, "NCAN list",
                                      "NCAN_SendMsg"};
    QTest::newRow("LIN schedule") << Row{[] { startLinSchedule(-1); }, [] { return LIN_EX_MasterStopSch(h(), 1); },
                                         "LIN", 1, "LIN schedule", "LIN_EX_MasterStartSch"};
    QTest::newRow("SIF list") << Row{startSif, [] { return SIF_StopList(h(), 0); }, "LIN", 0, "SIF list",
                                     "SIF_StartList"};
    QTest::newRow("SENT fast list") << Row{startSent, [] { return SENT_StopFastList(h(), 1); }, "LIN", 1,
                                           "SENT fast list", "SENT_StartFastList"};
    // The output is addressed by mask but reported by channel: mask 0x04 is bit 2, thus LIN
    // channel 2 counted from 0.
    QTest::newRow("PWM output") << Row{startPwmOutput, [] { return PWM_StopOutput(h(), 0x04); }, "LIN", 2,
                                       "PWM output", "PWM_StartOutput"};
    QTest::newRow("PWM capture") << Row{[] { QCOMPARE(PWM_StartCapture(h(), 3, 1), 0); },
                                        [] { return PWM_StopCapture(h(), 3); }, "LIN", 3, "PWM capture",
                                        "PWM_StartCapture"};
    // The relay needs both CAN channels running first. Its stop only clears the relay and leaves
    // them initialised, so the empty query afterwards also shows that an initialised channel alone
    // does not count as work.
    QTest::newRow("relay") << Row{[] {
                                      startCanFd(0);
                                      startCanFd(1);
                                      QCOMPARE(CANFD_SetRelay(h(), 0x11), 0);
                                  },
                                  [] { return CANFD_SetRelay(h(), 0); }, "DEV", -1, "relay", "CANFD_SetRelay"};
}

void TestPodlinkRunning::reportedUntilStopped()
{
    QFETCH(Row, row);
    QVERIFY(runningWork(kMulti).empty());
    const int64_t startedUs = nowUs();
    row.start();
    // A failed check inside start() does not leave this function. Without this return the test
    // would go on and report a misleading missing entry.
    if (QTest::currentTestFailed())
        return;
    advanceMs(30); // a few of its steps
    const std::vector<RunningWorkEntry> work = runningWork();
    // Must come before front(), which is undefined on an empty vector. The query without a handle
    // covers all devices, so work reported for the wrong one would show up here too.
    QVERIFY2(work.size() == 1, qPrintable(described(work)));
    const RunningWorkEntry &w = work.front();
    QCOMPARE(w.handle, kMulti);
    QCOMPARE(QString::fromStdString(w.port), QLatin1String(row.port));
    QCOMPARE(w.channel, row.channel);
    QCOMPARE(QString::fromStdString(w.kind), QLatin1String(row.kind));
    QCOMPARE(QString::fromStdString(w.startedBy), QLatin1String(row.startedBy));
    // A range rather than an exact time: work may begin at any moment from the call up to now, but
    // not before it was asked for.
    QVERIFY(w.sinceUs >= startedUs && w.sinceUs <= nowUs());
    // The text begins with the handle as eight hex digits and also names the kind and the starting
    // call.
    const QString text = QString::fromStdString(describeWork(w));
    QVERIFY2(text.startsWith(QLatin1String("55000101")) && text.contains(QLatin1String(row.kind))
                 && text.contains(QLatin1String(row.startedBy)),
             qPrintable(text));
    // Still there a while later; gone once stopped.
    advanceMs(500);
    QCOMPARE(int(runningWork(kMulti).size()), 1);
    QCOMPARE(row.stop(), 0);
    // Gives a step that was already under way at the stop time to finish before the query has to
    // be empty.
    advanceMs(10);
    QVERIFY2(runningWork().empty(), qPrintable(described(runningWork())));
}

void TestPodlinkRunning::workThatRunsOutEnds()
{
    // A schedule of two passes, a timed send of two frames and 64 SENT
    // frames queued for the wire end by themselves: the query follows the
    // adapter, not the calls.
    startLinSchedule(2);
    startTimedSend();
    initSentMaster(0);
    SENT_MSG frames[64];
    std::memset(frames, 0, sizeof frames);
    for (SENT_MSG &f : frames) {
        f.MsgType = 0x81;
        f.Nibbles = 0x60;
    }
    QCOMPARE(SENT_SendMsg(h(), 0, frames, 64), 0);
    // The virtual clock has not moved since the starts, so none of the three can have run out yet.
    QVERIFY2(runningWork(kMulti).size() == 3, qPrintable(described(runningWork(kMulti))));
    // The text counts channels from 1: SENT channel 0 appears as LIN1, while the channel field of
    // an entry would hold 0.
    QVERIFY2(described(runningWork(kMulti)).contains(QLatin1String("55000101 LIN1 SENT send queue (SENT_SendMsg)")),
             qPrintable(described(runningWork(kMulti))));
    // Longer than the slowest of them, the two-second gap of the timed send. The 64 SENT frames
    // need only about 55 ms at 852 µs each.
    advanceMs(3000);
    QVERIFY(runningWork(kMulti).empty());
    // A refused start runs nothing, whatever the call was.
    QVERIFY(PWM_StartOutput(h(), 0x08, 0) < 0); // not configured
    QVERIFY(runningWork(kMulti).empty());
}

void TestPodlinkRunning::closeKeepsWhatRan()
{
    startLinSchedule(-1);
    startPwmOutput();
    QVERIFY(deviceCloses().empty());
    // The DEV_ calls return 1 for success, unlike the channel calls, which return 0.
    QCOMPARE(DEV_CloseUsb(h()), 1);
    const std::vector<DeviceCloseRecord> closes = deviceCloses();
    QCOMPARE(int(closes.size()), 1);
    QCOMPARE(closes.front().handle, kMulti);
    QCOMPARE(QString::fromStdString(closes.front().function), QStringLiteral("DEV_CloseUsb"));
    QStringList kinds;
    // The record holds its own list of the work, so it can still be read after the close has ended
    // that work.
    for (const RunningWorkEntry &w : closes.front().work)
        kinds << QString::fromStdString(w.kind);
    // Sorted so that the comparison does not depend on the order in which the simulator lists the
    // work.
    kinds.sort();
    QCOMPARE(kinds, QStringList({"LIN schedule", "PWM output"}));
    // The close stopped the channels; a close of an idle device keeps nothing.
    QVERIFY(runningWork().empty());
    QCOMPARE(DEV_OpenUsb(h()), 1);
    QCOMPARE(DEV_CloseUsb(h()), 1);
    // Each successful close adds a record, even with nothing running; the newest is at the back.
    QCOMPARE(int(deviceCloses().size()), 2);
    QVERIFY(deviceCloses().back().work.empty());
    reset();
    QVERIFY(deviceCloses().empty());
}

void TestPodlinkRunning::storedImageNamesItsWrite()
{
    // The relay image, written into the user flash, runs once the host has
    // closed the adapter (on a charger): the write that stored it started it.
    CAN_RELAY_HEAD head = {};
    for (OFFLINE_CAN_CONFIG &c : head.CANConfig) {
        c.NBT_BRP = 5; // 40 MHz / (5 x 16) = 500 kbit/s
        // The 16 time quanta of a bit are the fixed sync quantum plus 13 and 2, which puts the
        // sample point at 14/16 = 87.5 %.
        c.NBT_SEG1 = 13;
        c.NBT_SEG2 = 2;
        c.NBT_SJW = 2;
        c.Enable = 1;
    }
    CAN_RELAY_DATA rule = {};
    rule.CAN1.ID = 0x100;
    rule.CAN2.ID = 0x200;
    const QByteArray image = BridgeImage::buildRelay(head, {rule});
    // Flash is erased before it is written. The time is taken after the erase, so that it marks
    // the write alone.
    QVERIFY(DEV_EraseDefaultUserData(h()));
    const int64_t writtenUs = nowUs();
    QVERIFY(DEV_WriteUserData(h(), 0, reinterpret_cast<const uint8_t *>(image.constData()), uint32_t(image.size())));
    // Power is switched on while the host still has the adapter open, so the two queries around
    // the close differ in nothing but the close.
    QVERIFY(setChargerPower(kMulti, true));
    QVERIFY2(runningWork(kMulti).empty(), qPrintable(described(runningWork(kMulti)))); // the host has it open
    QCOMPARE(DEV_CloseUsb(h()), 1);
    const std::vector<RunningWorkEntry> work = runningWork(kMulti);
    QVERIFY2(work.size() == 1, qPrintable(described(work)));
    QCOMPARE(QString::fromStdString(work.front().kind), QStringLiteral("stored image"));
    QCOMPARE(QString::fromStdString(work.front().startedBy), QStringLiteral("DEV_WriteUserData"));
    // Only a lower bound: the image was stored by the write but starts running no earlier than the
    // close.
    QVERIFY(work.front().sinceUs >= writtenUs);
}

FERRO_TEST_MAIN(TestPodlinkRunning)
#include "tst_podlink_running.moc"
