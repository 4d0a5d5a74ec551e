// The LIN send engines against the simulated adapter on its virtual clock:
// the frame send thread (ThreadSendLINData), the list planner and the list
// send thread (ThreadSendLINListData).
#include "deviceservice.h"
#include "ldfdecoder.h"
#include "quiet.h"
#include "siggen.h"
#include "linlistplanner.h"
#include "linrecord.h"
#include "linsendcore.h"
#include "linsimfixture.h"
#include "metatypes.h"
#include "testenv.h"
#include "threadsendlinchanged.h"
#include "threadsendlindata.h"
#include "threadsendlinlistdata.h"
#include "virtualsendclock.h"

#include <QMutex>
#include <QtTest>

#include <memory>

using namespace LinSimFixture;

// Lets SigGen::Params travel in a QVariant, which QTest::addColumn and QFETCH need for the
// "params" column of generatorPatterns.
Q_DECLARE_METATYPE(SigGen::Params)

namespace {

// What an engine reported, collected in its own thread.
struct Reports
{
    // Guards the lists below. The engine's thread appends to them while the test thread may call
    // endCount() or frameCount(). The tests read the lists directly once the thread has finished
    // and nothing appends any more.
    QMutex m;
    QList<LIN_EX_MSG> frames;
    QList<int> rets;
    QList<QPair<int, int>> ends;
    QList<int> progress;
    QList<int> errors;
    QList<int> retries;

    // A template, so that the frame engine and the list engine, which have signals of the same
    // names, share one recorder. Call it before the engine starts, or early signals are missed.
    // The connections are direct: the engine object lives in the test thread, so an automatic
    // connection would queue the calls there until an event loop ran, and the counts would lag
    // behind the engine.
    template <class T>
    void watch(T *e)
    {
        QObject::connect(e, &T::dataSendEnd, e,
                         [this](int n, int ms) {
                             QMutexLocker l(&m);
                             ends << qMakePair(n, ms);
                         },
                         Qt::DirectConnection);
        QObject::connect(e, qOverload<int>(&T::currentProgress), e,
                         [this](int p) {
                             QMutexLocker l(&m);
                             progress << p;
                         },
                         Qt::DirectConnection);
        QObject::connect(e, &T::gotError, e,
                         [this](int err) {
                             QMutexLocker l(&m);
                             errors << err;
                         },
                         Qt::DirectConnection);
        QObject::connect(e, &T::RetryInitDev, e,
                         [this](int h) {
                             QMutexLocker l(&m);
                             retries << h;
                         },
                         Qt::DirectConnection);
        // Keeps the first and the last argument of the five-argument overload. The two can differ:
        // ret counts the frames read from the adapter, the list holds those that were kept, as in
        // readBackDropsForeignFrames with 5 read and 4 kept.
        QObject::connect(e, qOverload<int, int, int, char, QList<LIN_EX_MSG>>(&T::dataSended), e,
                         [this](int ret, int, int, char, QList<LIN_EX_MSG> l) {
                             QMutexLocker lock(&m);
                             rets << ret;
                             frames += l;
                         },
                         Qt::DirectConnection);
    }
    int endCount()
    {
        QMutexLocker l(&m);
        return ends.size();
    }
    int frameCount()
    {
        QMutexLocker l(&m);
        return frames.size();
    }
};

// Builds a frame send job of sendTimes rounds with frames frames each, so 2 and 3 give 6 frames on
// the bus; -1 rounds run until stopped. The period goes into Msg.Timestamp. The data must fit into
// Msg.Data, since its size is taken as it is.
LIN_SEND_MSG_INFO request(uint8_t type, uint8_t id, QList<int> data, uint32_t periodMs, int sendTimes, int64_t frames)
{
    LIN_SEND_MSG_INFO r;
    r.SendTimes = sendTimes;
    r.SendMsgNum = frames;
    r.Msg.MsgType = type;
    r.Msg.CheckType = 1;
    // A sync break (type 5) has no ID, so it gets 255 whatever id the caller passes.
    r.Msg.PID = type == 5 ? 255 : id;
    r.Msg.DataLen = uint8_t(data.size());
    for (int i = 0; i < data.size(); ++i)
        r.Msg.Data[i] = uint8_t(data[i]);
    r.Msg.Timestamp = periodMs;
    return r;
}

// Builds one list entry: delayMs is its slot, count its transmissions per pass. Just writes (type
// 1) carry a length; a read gets 0, since the answering slave supplies the data.
LIN_MSG_INFO entry(uint8_t type, uint8_t id, uint32_t delayMs, int32_t count, uint8_t len = 2)
{
    LIN_MSG_INFO e;
    // Zeroes the E2E fields too, which are not set below: an entry is without E2E until a test
    // switches it on.
    std::memset(&e, 0, sizeof e);
    e.Msg.MsgType = type;
    e.Msg.CheckType = 1;
    e.Msg.PID = id;
    e.Msg.DataLen = type == 1 ? len : 0;
    // Fills all eight bytes whatever DataLen says. plannerE2EOneItemPerTransmission relies on this
    // pattern: byte 1 is still 2 in the entry that the plug-in must not touch.
    for (int i = 0; i < 8; ++i)
        e.Msg.Data[i] = uint8_t(i + 1);
    e.Msg.Timestamp = delayMs;
    e.Msg.TimestampHigh = 13;
    // In an entry the high nibble holds the frame type. In a planned batch the same field holds
    // the number of repeats, which is what repeatsOf() reads.
    e.Msg.ChannelKind = uint8_t(type << 4);
    e.SendCount = count;
    return e;
}

// The records handed to the adapter, one inner list per schedule start still in the call log.
// Tests that run several engines clear the log in between, so that first() belongs to the latest
// one.
QList<QList<LIN_EX_MSG>> startedSchedules()
{
    QList<QList<LIN_EX_MSG>> out;
    for (const podsim::CallRecord &c : podsim::callLog("LIN_EX_MasterStartSch"))
        out << callRecords(c);
    return out;
}

// A planner over a fixed list that records the batches it sends.
struct PlanRun
{
    QList<LIN_MSG_INFO> list;
    // Passes over the list; -1 means cyclic.
    int32_t times = 1;
    uint64_t limit = LinListPlan::kNoLimit;
    QList<QVector<LIN_EX_MSG>> batches;
    int idles = 0;

    // Stands in for the send thread. The hooks capture this object by address, so it has to
    // outlive the planner and must not be moved or copied while one is using it.
    LinListPlan::Hooks hooks()
    {
        LinListPlan::Hooks h;
        // Returning false past the last entry is how the planner learns that a pass is over. The
        // entry is handed out as a copy, so changes reach the list through writeBack alone.
        h.entryAt = [this](int pos, LIN_MSG_INFO *e) {
            if (pos >= list.size())
                return false;
            *e = list.at(pos);
            return true;
        };
        h.writeBack = [this](int pos, const LIN_MSG_INFO &e) { list[pos] = e; };
        // Never asks for a stop, so a pass ends by its own plan or by the time limit, and
        // PassResult::stopped has to stay false.
        h.running = [] { return true; };
        h.sendTimes = [this] { return times; };
        h.limitMs = [this] { return limit; };
        // The clock stands still. A time limit can therefore be reached through the planned slot
        // times alone, which makes the result exact.
        h.elapsedMs = [] { return uint64_t(0); };
        // Copies the records, so the recorded batch does not depend on the planner's buffer after
        // the call.
        h.sendBatch = [this](const LIN_EX_MSG *items, int n) { batches << QVector<LIN_EX_MSG>(items, items + n); };
        h.idle = [this] { ++idles; };
        return h;
    }
};

// The repeat count of each planned record, flattened over the batches. One entry with count 600
// yields 250, 250, 100, because a repeat count has to fit the 8-bit ChannelKind.
QList<int> repeatsOf(const QList<QVector<LIN_EX_MSG>> &batches)
{
    QList<int> out;
    for (const auto &b : batches)
        for (const LIN_EX_MSG &m : b)
            out << m.ChannelKind;
    return out;
}

} // namespace

// QtTest runs the private slots, and feeds a test from the slot of the same name ending in _data.
// Each test drives a real engine thread while the test thread moves the virtual clock, then
// compares three views: the calls made to the adapter, the frames on the simulated bus and the
// signals the engine sent.
class TestLinSendEngine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    // Pure models and planning.
    void frameAndSlotTimes_data();
    void frameAndSlotTimes();
    void listFrameTimeModel();
    void plannerBatches_data();
    void plannerBatches();
    void plannerTimeLimit();
    void plannerE2EOneItemPerTransmission();
    void hardwareChoiceAndRunCount();
    void attributionByProtectedId();

    // The frame send thread.
    void batchesOfThirtyTwo_data();
    void batchesOfThirtyTwo();
    void slotsBackToBackAcrossBatches();
    void countersAndSyncBreakLength();
    void readBackDropsForeignFrames();
    void endlessUntilStopped();
    void demoDeviceMakesNoCalls();
    void refusedAndFailingSends();
    void e2eStateAcrossFrames();

    // The list send thread.
    void listSentCountedAndReadBack();
    void listHardwareScheduleUntilStopped();
    void listScheduleStoppingEarly();
    void listSyncDataKeepsE2EState();
    void listE2EProblemSaidOnce_data();
    void listE2EProblemSaidOnce();
    void listVirtualDeviceGroupsOfFive();
    void listEmptyWaitsAndRestartIsAsynchronous();
    void listRefusesChannelWithoutBitrate();
    void listDeviceLostEndsJob();
    void listWaitsForChannelLock();

    // Signal generators and the signal-change thread.
    void generatorPatterns_data();
    void generatorPatterns();
    void generatorGuards();
    void changeThreadPassesAndDelays();
    void changeThreadStopsAtOnceAndWaitsOnEmptyList();
    void listRepetitionsLeaveTheLogAlone();

private:
    // Created anew by init() for each test and each data row, so call logs, bus logs and time do
    // not carry over.
    std::unique_ptr<SimDevice::Session> sim; // podsim, send and device clocks
    // Points into sim, which owns the clock; valid between init() and cleanup().
    VirtualSendClock *clock = nullptr;
};

void TestLinSendEngine::initTestCase()
{
    registerCoreMetaTypes();
}

void TestLinSendEngine::init()
{
    sim = std::make_unique<SimDevice::Session>();
    clock = sim->clock.get();
}

void TestLinSendEngine::cleanup()
{
    // Cleared first, because the next line destroys the clock it points to.
    clock = nullptr;
    sim.reset();
}

// ------------------------------------------------------------ pure models

void TestLinSendEngine::frameAndSlotTimes_data()
{
    // In these rows the slot is the larger of period and frame time: an 8-byte write taking 6 ms
    // fills a 10 ms period, but stretches a 5 ms period to 6. Reads and breaks are reckoned at 18
    // ms, so periods of 10 and 1 both give 18.
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("len");
    QTest::addColumn<int>("period");
    QTest::addColumn<int>("baud");
    QTest::addColumn<int>("frame");
    QTest::addColumn<int>("slot");
    QTest::newRow("write 8, period 10") << 1 << 8 << 10 << 19200 << 6 << 10;
    QTest::newRow("write 8, period 5") << 1 << 8 << 5 << 19200 << 6 << 6;
    QTest::newRow("read") << 2 << 0 << 10 << 19200 << 18 << 18;
    QTest::newRow("sync break") << 5 << 0 << 1 << 19200 << 18 << 18;
    QTest::newRow("write 2 at 9600") << 1 << 2 << 1 << 9600 << 6 << 6;
    // Without a bit rate there is no frame time to compute: the frame counts 0 ms and the period
    // alone makes the slot.
    QTest::newRow("bit rate 0") << 1 << 8 << 10 << 0 << 0 << 10;
}

void TestLinSendEngine::frameAndSlotTimes()
{
    QFETCH(int, type);
    QFETCH(int, len);
    QFETCH(int, period);
    QFETCH(int, baud);
    QFETCH(int, frame);
    QFETCH(int, slot);
    LIN_EX_MSG m;
    std::memset(&m, 0, sizeof m);
    m.MsgType = uint8_t(type);
    m.DataLen = uint8_t(len);
    m.Timestamp = uint32_t(period);
    LIN_CONFIG cfg{uint32_t(baud), 1, 1, 13};
    QCOMPARE(int(LinSend::frameTimeMs(m, cfg)), frame);
    QCOMPARE(int(LinSend::slotTimeMs(m, cfg)), slot);
}

// The list engine has its own time model, which rounds up: the 8-byte write at 19200 that counts 6
// ms in frameAndSlotTimes counts 8 ms here.
void TestLinSendEngine::listFrameTimeModel()
{
    LIN_MSG_INFO w = entry(1, 0x10, 0, 1, 8);
    // 13 + 11 × 11 + 3 = 137 bits at 19200: 7.1 ms, rounded up.
    QCOMPARE(LinSend::bitTimeMs(w.Msg, 19200), 8u);
    QCOMPARE(LinSend::getFrameTime(w.Msg, 19200), 8u);
    // A delay longer than the frame wins: 20 ms instead of 8.
    w.Msg.Timestamp = 20;
    QCOMPARE(LinSend::getFrameTime(w.Msg, 19200), 20u);
    const LIN_MSG_INFO r = entry(2, 0x11, 0, 1); // 13 + 124 bits as well
    QCOMPARE(LinSend::bitTimeMs(r.Msg, 19200), 8u);
    LIN_EX_MSG items[2] = {w.Msg, r.Msg};
    // In a batch ChannelKind is the repeat count, so the time needed is 3 × 20 + 2 × 8 = 76 ms.
    // The 28 ms expected from getMaxFrameTime equal 20 + 8, with no repeats in them.
    items[0].ChannelKind = 3;
    items[1].ChannelKind = 2;
    QCOMPARE(LinSend::getNeedSendTime(items, 2, 19200), uint64_t(3 * 20 + 2 * 8));
    QCOMPARE(LinSend::getMaxFrameTime(items, 2, 19200), 28u);
    QCOMPARE(LinSend::getNeedSendTime(items, 0, 19200), uint64_t(0));
    // A bit rate of 0 gives 0 rather than a division by zero.
    QCOMPARE(LinSend::bitTimeMs(w.Msg, 0), 0u);
}

void TestLinSendEngine::plannerBatches_data()
{
    QTest::addColumn<int>("entries");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("times");
    QTest::addColumn<QList<int>>("batchSizes");
    QTest::addColumn<QList<int>>("repeats");
    // Passes are joined while they fit: 3 passes of 5 entries make one batch of 15 records, each
    // sent once.
    QTest::newRow("3 × 5 entries") << 5 << 1 << 3 << QList<int>{15} << QVector<int>(15, 1).toList();
    // A record repeats at most 250 times here, so 600 transmissions are split into 250 + 250 +
    // 100, still in one batch.
    QTest::newRow("count 600") << 1 << 600 << 1 << QList<int>{3} << QList<int>{250, 250, 100};
    // A batch holds 64 records; the 65th entry opens a second one.
    QTest::newRow("65 entries") << 65 << 1 << 1 << QList<int>{64, 1} << QVector<int>(65, 1).toList();
    // A count of 0 plans no record. Run cyclically, such a list would spin without pause, so the
    // planner has to call idle once and return.
    QTest::newRow("count 0, cyclic") << 2 << 0 << -1 << QList<int>{} << QList<int>{};
}

void TestLinSendEngine::plannerBatches()
{
    QFETCH(int, entries);
    QFETCH(int, count);
    QFETCH(int, times);
    QFETCH(QList<int>, batchSizes);
    QFETCH(QList<int>, repeats);
    PlanRun run;
    // IDs have six bits, so the 65th entry starts again at ID 0.
    for (int i = 0; i < entries; ++i)
        run.list << entry(1, uint8_t(i & 0x3F), 10, count);
    run.times = times;
    // The two null arguments are the E2E function and its state cells, which the plain plan does
    // without.
    LinListPlan::Planner p(run.hooks(), 19200, nullptr, nullptr);
    const LinListPlan::PassResult res = p.plain();
    QVERIFY(!res.stopped);
    QList<int> sizes;
    for (const auto &b : run.batches)
        sizes << b.size();
    QCOMPARE(sizes, batchSizes);
    QCOMPARE(repeatsOf(run.batches), repeats);
    // A list of nothing to send waits instead of looping.
    QCOMPARE(run.idles, count == 0 ? 1 : 0);
}

void TestLinSendEngine::plannerTimeLimit()
{
    // Cyclic, 1000 ms, a 10 ms frame sent 500 times: one item of 100.
    PlanRun run;
    run.list << entry(1, 0x10, 10, 500);
    run.times = -1;
    run.limit = 1000;
    // The elapsedMs hook stays at 0, so timeReached comes from planning alone: 100 transmissions
    // of 10 ms fill the 1000 ms, and the other 400 of the entry are dropped.
    LinListPlan::Planner p(run.hooks(), 19200, nullptr, nullptr);
    const LinListPlan::PassResult res = p.plain();
    QVERIFY(res.timeReached);
    QCOMPARE(repeatsOf(run.batches), QList<int>{100});
}

// With E2E each transmission carries its own counter, so the adapter cannot repeat a record by
// itself. Two passes of 3 + 2 transmissions have to become ten records with a repeat of 1.
void TestLinSendEngine::plannerE2EOneItemPerTransmission()
{
    PlanRun run;
    run.list << entry(1, 0x10, 10, 3) << entry(1, 0x11, 10, 2);
    run.list[0].E2EEnable = 1;
    run.list[0].E2EDID = 0x1234;
    run.list[0].E2EState = 5;
    run.times = 2;
    // One state cell per list entry, in list order. The first starts at the entry's own E2EState
    // of 5.
    std::vector<uint32_t> cells{5, 0};
    QString problem;
    auto fn = E2EPlugin::resolve(QStringLiteral(FERRO_TEST_E2E), &problem);
    QVERIFY2(fn, qPrintable(problem));
    LinListPlan::Planner p(run.hooks(), 19200, fn, &cells);
    p.withE2E();
    QCOMPARE(repeatsOf(run.batches), QVector<int>(10, 1).toList());
    // The plug-in counts in the low nibble of byte 1, from the entry's state,
    // across repetitions; the entry without E2EEnable is left alone.
    const QVector<LIN_EX_MSG> &b = run.batches.first();
    QList<int> counters;
    for (const LIN_EX_MSG &m : b)
        if (m.PID == 0x10)
            counters << (m.Data[1] & 0x0F);
    QCOMPARE(counters, (QList<int>{5, 6, 7, 8, 9, 10}));
    // The last frame carried 10, so 11 is the state for the next one. It must stand both in the
    // cell and, through writeBack, in the list, or a later pass would repeat counters.
    QCOMPARE(cells[0], 11u);
    QCOMPARE(run.list[0].E2EState, 11);
    // Records 0 to 2 belong to ID 0x10, so record 3 is the first of ID 0x11. Its byte 1 still has
    // the 2 that entry() put there.
    QCOMPARE(b[3].Data[1], uint8_t(2));
}

// The adapter can run a schedule by itself if the list fits one batch, runs cyclically and has
// counts that fit a record. Each check below breaks one condition: a pass count of 1, the flag in
// the third argument, a 65th entry and a count of 300.
void TestLinSendEngine::hardwareChoiceAndRunCount()
{
    QList<LIN_MSG_INFO> list;
    for (int i = 0; i < 64; ++i)
        list << entry(1, uint8_t(i), 10, 1);
    QVERIFY(LinListPlan::hardwareEligible(list, -1, false));
    QVERIFY(LinListPlan::hardwareEligible(list, 0, false));
    QVERIFY(!LinListPlan::hardwareEligible(list, 1, false));
    QVERIFY(!LinListPlan::hardwareEligible(list, -1, true));
    QList<LIN_MSG_INFO> big = list;
    big << entry(1, 0x20, 10, 1);
    QVERIFY(!LinListPlan::hardwareEligible(big, -1, false));
    QList<LIN_MSG_INFO> many = list.mid(0, 2);
    many[1].SendCount = 300;
    QVERIFY(!LinListPlan::hardwareEligible(many, -1, false));
    many[1].SendCount = 0;
    QCOMPARE(LinListPlan::hardwareItems(many).size(), 1); // nothing to send for a count of 0

    // 2000 ms per pass and a limit of 5000 ms: two runs, and the job ends.
    QVector<LIN_EX_MSG> items = LinListPlan::hardwareItems({entry(1, 0x10, 1000, 2)});
    bool computed = false;
    QCOMPARE(LinListPlan::hardwareRunCount(items, 19200, 5000, &computed), 2);
    QVERIFY(computed);
    // The limit is shorter than one pass, so no run count fits. The answer is -1 with computed
    // false, the same as without a limit.
    QCOMPARE(LinListPlan::hardwareRunCount(items, 19200, 1000, &computed), -1);
    QVERIFY(!computed);
    QCOMPARE(LinListPlan::hardwareRunCount(items, 19200, LinListPlan::kNoLimit, &computed), -1);
}

// The items hold plain IDs while frames read back hold protected IDs, the ID plus two parity bits,
// so attribution has to convert before it compares. A sync break has no ID and is kept although no
// item is of type 5.
void TestLinSendEngine::attributionByProtectedId()
{
    LIN_EX_MSG items[2];
    std::memset(items, 0, sizeof items);
    items[0].PID = 0x10;
    items[0].MsgType = 1;
    items[1].PID = 0x10; // the same ID again: frames go to the first
    items[1].MsgType = 2;
    LIN_EX_MSG frames[3];
    std::memset(frames, 0, sizeof frames);
    frames[0].PID = LinRecord::pidOf(0x10);
    frames[0].MsgType = 1;
    frames[1].PID = LinRecord::pidOf(0x22); // another master's frame
    frames[1].MsgType = 1;
    frames[2].MsgType = 5;
    QList<LIN_EX_MSG> kept;
    QCOMPARE(LinSend::attribute(frames, 3, items, 2, 3, &kept), 2);
    QCOMPARE(kept.size(), 2);
    // High nibble the type, low nibble the channel: type 1 on channel 3 is 0x13. Attributed to the
    // second item, the frame would show 0x23.
    QCOMPARE(kept[0].ChannelKind, uint8_t(0x13));
    QCOMPARE(kept[1].ChannelKind, uint8_t(0x53));
}

// ------------------------------------------------------ frame send thread

void TestLinSendEngine::batchesOfThirtyTwo_data()
{
    QTest::addColumn<int>("frames");
    QTest::addColumn<QList<int>>("batches");
    // The frame send thread starts schedules of at most 32 records, half of what the list planner
    // puts in a batch: 40 frames go out as 32 and 8.
    QTest::newRow("40") << 40 << QList<int>{32, 8};
    QTest::newRow("64") << 64 << QList<int>{32, 32};
    QTest::newRow("5") << 5 << QList<int>{5};
}

void TestLinSendEngine::batchesOfThirtyTwo()
{
    QFETCH(int, frames);
    QFETCH(QList<int>, batches);
    const DEV_STATE d = device();
    ThreadSendLINData t(d, 0, d.LINConfig[0], request(1, 0x12, {1, 2, 3}, 10, 1, frames));
    Reports rep;
    rep.watch(&t);
    t.start();
    // Moves virtual time on until the engine has finished. The second argument is the limit in
    // microseconds, so 10'000'000 gives up after 10 s of virtual time instead of hanging.
    QVERIFY(clock->runUntil([&] { return t.isFinished(); }, 10'000'000));
    QCOMPARE(callCounts("LIN_EX_MasterStartSch"), batches);
    const QList<QList<LIN_EX_MSG>> sch = startedSchedules();
    for (const QList<LIN_EX_MSG> &b : sch) {
        for (int i = 0; i < b.size(); ++i) {
            QCOMPARE(b[i].Timestamp, uint32_t(i + 1 < b.size() ? 10 : 0)); // the last slot is the host's
            QCOMPARE(b[i].TimestampHigh, uint8_t(13));
            QCOMPARE(b[i].ChannelKind, uint8_t(1));
            QCOMPARE(b[i].PID, uint8_t(0x12));
        }
    }
    // Each schedule is set to run exactly once. A higher run count would send its frames again.
    QCOMPARE(callCounts("LIN_EX_MasterSetSchRunTimes"), QVector<int>(batches.size(), 1).toList());
    // Stopped once for the whole job and not after each batch, which would cost time between
    // batches.
    QCOMPARE(podsim::callCount("LIN_EX_MasterStopSch"), 1);
    QCOMPARE(rep.frameCount(), frames);
    QCOMPARE(rep.ends.size(), 1);
    QCOMPARE(rep.ends.first().first, frames);
    // Type 1 on channel 0. Frames read back carry the protected ID, unlike the records sent, which
    // carry the plain one.
    QCOMPARE(rep.frames.first().ChannelKind, uint8_t(0x10));
    QCOMPARE(rep.frames.first().PID, LinRecord::pidOf(0x12));
    // The slave heard every frame.
    QCOMPARE(int(drain(d, 1).size()), frames);
}

void TestLinSendEngine::slotsBackToBackAcrossBatches()
{
    const DEV_STATE d = device();
    // 70 frames go out as 32, 32 and 6, so the check below covers two batch boundaries.
    ThreadSendLINData t(d, 0, d.LINConfig[0], request(1, 0x12, {1, 2, 3, 4, 5, 6, 7, 8}, 10, 1, 70));
    t.start();
    QVERIFY(clock->runUntil([&] { return t.isFinished(); }, 10'000'000));
    const std::vector<podsim::LinWireFrame> log = podsim::linScheduleLog(kHandle, 0);
    QCOMPARE(int(log.size()), 70);
    for (size_t i = 1; i < log.size(); ++i)
        QCOMPARE(log[i].startUs - log[i - 1].startUs, qint64(10'000)); // batch boundaries included
    // Period below the frame time: slots of the frame alone.
    podsim::clearLinScheduleLog(kHandle, 0);
    ThreadSendLINData fast(d, 0, d.LINConfig[0], request(1, 0x12, {1, 2, 3, 4, 5, 6, 7, 8}, 1, 1, 40));
    fast.start();
    QVERIFY(clock->runUntil([&] { return fast.isFinished(); }, 10'000'000));
    const std::vector<podsim::LinWireFrame> f = podsim::linScheduleLog(kHandle, 0);
    QCOMPARE(int(f.size()), 40);
    // A period of 1 ms cannot hold an 8-byte frame, so the frame's own duration sets the pace. The
    // gap runs from the end of one frame to the start of the next: never negative, and at most 1
    // ms because slots are whole milliseconds.
    for (size_t i = 1; i < f.size(); ++i) {
        const qint64 gap = f[i].startUs - f[i - 1].endUs;
        QVERIFY2(gap >= 0 && gap <= 1000, qPrintable(QString("gap %1 us before frame %2").arg(gap).arg(i)));
    }
}

void TestLinSendEngine::countersAndSyncBreakLength()
{
    const DEV_STATE d = device();
    LIN_SEND_MSG_INFO r = request(1, 0x3F, {0, 0, 0, 0, 0, 0, 0xFF, 0xFF}, 10, 1, 3);
    // The ID counts up within six bits: 0x3F is followed by 0x00.
    r.IDIncrease = 1;
    r.DataIncrease = 1;
    // A two-byte counter whose low byte comes first, at byte 6. FF FF overflows to 00 00 in the
    // second frame and reaches 01 00 in the third.
    r.DataIncreaseStart = 6;
    r.DataIncreaseBytes = 2;
    ThreadSendLINData t(d, 0, d.LINConfig[0], r);
    t.start();
    QVERIFY(clock->runUntil([&] { return t.isFinished(); }, 10'000'000));
    QList<LIN_EX_MSG> b = startedSchedules().first();
    QCOMPARE(b[0].PID, uint8_t(0x3F));
    QCOMPARE(b[1].PID, uint8_t(0x00));
    QCOMPARE(b[1].Data[6], uint8_t(0x00));
    QCOMPARE(b[1].Data[7], uint8_t(0x00));
    QCOMPARE(b[2].Data[6], uint8_t(0x01));

    // FF 12 over bytes 6 and 7 carries into byte 7: 00 13.
    podsim::clearCallLog();
    r = request(1, 0x10, {0, 0, 0, 0, 0, 0, 0xFF, 0x12}, 10, 1, 2);
    r.DataIncrease = 1;
    r.DataIncreaseStart = 6;
    r.DataIncreaseBytes = 2;
    ThreadSendLINData c(d, 0, d.LINConfig[0], r);
    c.start();
    QVERIFY(clock->runUntil([&] { return c.isFinished(); }, 10'000'000));
    b = startedSchedules().first();
    QCOMPARE(b[1].Data[6], uint8_t(0x00));
    QCOMPARE(b[1].Data[7], uint8_t(0x13));

    // Reads and breaks: the first frame keeps the template's length, later
    // ones carry 32; the data counter leaves a read alone.
    podsim::clearCallLog();
    r = request(2, 0x21, {}, 20, 1, 3);
    r.DataIncrease = 1;
    ThreadSendLINData rd(d, 0, d.LINConfig[0], r);
    rd.start();
    QVERIFY(clock->runUntil([&] { return rd.isFinished(); }, 10'000'000));
    b = startedSchedules().first();
    QCOMPARE(b[0].DataLen, uint8_t(0));
    QCOMPARE(b[1].DataLen, uint8_t(32));
    QCOMPARE(b[2].DataLen, uint8_t(32));
    QCOMPARE(b[1].Data[0], uint8_t(0));
    // A 20 ms period is longer than the 18 ms reckoned for a read, so the period stays the slot.
    QCOMPARE(b[0].Timestamp, 20u);

    podsim::clearCallLog();
    ThreadSendLINData brk(d, 0, d.LINConfig[0], request(5, 0, {}, 1, 1, 2));
    Reports rep;
    rep.watch(&brk);
    brk.start();
    QVERIFY(clock->runUntil([&] { return brk.isFinished(); }, 10'000'000));
    b = startedSchedules().first();
    QCOMPARE(b[0].PID, uint8_t(255));
    QCOMPARE(b[0].MsgType, uint8_t(5));
    QCOMPARE(rep.frameCount(), 2);
    // Type 5 on channel 0. The breaks are reported back like frames, although they have no ID to
    // match.
    QCOMPARE(rep.frames.first().ChannelKind, uint8_t(0x50));
}

void TestLinSendEngine::readBackDropsForeignFrames()
{
    const DEV_STATE d = device();
    // A frame of another ID waits in the adapter before the send: the backlog
    // is drained; one injected during the send is read back and dropped.
    LIN_EX_MSG foreign;
    std::memset(&foreign, 0, sizeof foreign);
    foreign.PID = LinRecord::pidOf(0x30);
    foreign.MsgType = 1;
    QCOMPARE(podsim::injectLin(kHandle, 0, &foreign, 1), 1);
    ThreadSendLINData t(d, 0, d.LINConfig[0], request(1, 0x12, {1}, 10, 1, 4));
    Reports rep;
    rep.watch(&t);
    t.start();
    // 15 ms falls inside the four slots of 10 ms, so the second foreign frame arrives while the
    // engine is reading back and not before its start.
    QVERIFY(clock->advance(15'000));
    QCOMPARE(podsim::injectLin(kHandle, 0, &foreign, 1), 1);
    QVERIFY(clock->runUntil([&] { return t.isFinished(); }, 10'000'000));
    QCOMPARE(rep.frameCount(), 4);
    for (const LIN_EX_MSG &m : qAsConst(rep.frames))
        QCOMPARE(m.PID, LinRecord::pidOf(0x12));
    QCOMPARE(rep.ends.first().first, 4);
    // ret counts what was read, the foreign frame too.
    QCOMPARE(rep.rets.last(), 5);
}

void TestLinSendEngine::endlessUntilStopped()
{
    const DEV_STATE d = device();
    // -1 rounds of 3 frames each: the round is repeated until stopSend().
    ThreadSendLINData t(d, 0, d.LINConfig[0], request(1, 0x12, {1}, 10, -1, 3));
    Reports rep;
    rep.watch(&t);
    t.start();
    QVERIFY(clock->advance(200'000));
    t.stopSend();
    QVERIFY(clock->runUntil([&] { return t.isFinished(); }, 10'000'000));
    // 200 ms hold about 20 slots of 10 ms; 15 leaves room for starting up and for frames not yet
    // read back at the stop.
    QVERIFY(rep.frameCount() >= 15);
    // The progress restarts in every round: 1, 2, 3, 1, 2, 3, ...
    QVERIFY(rep.progress.size() >= 6);
    QCOMPARE(rep.progress.mid(0, 6), (QList<int>{1, 2, 3, 1, 2, 3}));
    QCOMPARE(rep.endCount(), 1);
}

void TestLinSendEngine::demoDeviceMakesNoCalls()
{
    // Cleared before the virtual device is created, so the check for an empty log at the end
    // covers its creation too.
    podsim::clearCallLog();
    const DEV_STATE d = virtualDevice();
    for (int type : {1, 2, 5}) {
        ThreadSendLINData t(d, 0, d.LINConfig[0], request(uint8_t(type), 0x3C, {1, 2}, 10, 1, 2));
        Reports rep;
        rep.watch(&t);
        t.start();
        QVERIFY(clock->runUntil([&] { return t.isFinished(); }, 10'000'000));
        QCOMPARE(rep.frameCount(), 2);
        const LIN_EX_MSG &m = rep.frames.first();
        // The virtual device reports other types than were asked for: a write comes back as type
        // 9, a read without an answer as type 7 with no data. The high nibble of ChannelKind still
        // tells the type requested.
        if (type == 1) {
            QCOMPARE(m.MsgType, uint8_t(9));
            QCOMPARE(m.DataLen, uint8_t(2));
            const uint8_t data[2] = {1, 2};
            QCOMPARE(m.Check, LinRecord::checksum(LinRecord::pidOf(0x3C), data, 2, true));
            QCOMPARE(m.ChannelKind, uint8_t(0x10));
        } else if (type == 2) {
            QCOMPARE(m.MsgType, uint8_t(7));
            QCOMPARE(m.DataLen, uint8_t(0));
            QCOMPARE(m.ChannelKind, uint8_t(0x20));
        } else {
            QCOMPARE(m.MsgType, uint8_t(5));
            QCOMPARE(m.ChannelKind, uint8_t(0x50));
        }
    }
    QCOMPARE(int(podsim::callLog().size()), 0);
}

void TestLinSendEngine::refusedAndFailingSends()
{
    DEV_STATE d = device();
    // No bit rate: refused, nothing sent.
    LIN_CONFIG none = d.LINConfig[0];
    // Zeroed in a copy that is passed as the configuration of this one run; the later runs use the
    // unchanged d.LINConfig[0].
    none.Baudrate = 0;
    {
        ThreadSendLINData t(d, 0, none, request(1, 0x12, {1}, 10, 1, 3));
        Reports rep;
        rep.watch(&t);
        t.start();
        QVERIFY(clock->runUntil([&] { return t.isFinished(); }, 1'000'000));
        // The refusal is reported as one error, and the job still ends with one dataSendEnd, so a
        // listener waiting for the end is not left hanging.
        QCOMPARE(rep.errors, QList<int>{ThreadSendLINData::ErrNoBitrate});
        QCOMPARE(rep.ends.size(), 1);
        QCOMPARE(podsim::callCount("LIN_EX_MasterStartSch"), 0);
    }
    // A refused start reconnects, asks for re-initialisation and tries again.
    podsim::failNext("LIN_EX_MasterStartSch", 1, PODLINK_ERR_IO);
    {
        ThreadSendLINData t(d, 0, d.LINConfig[0], request(1, 0x12, {1}, 10, 1, 3));
        Reports rep;
        rep.watch(&t);
        t.start();
        QVERIFY(clock->runUntil([&] { return t.isFinished(); }, 10'000'000));
        // RetryInitDev carries the device handle, once for the one refused start. The three frames
        // below show that the refused batch was sent again and not skipped.
        QCOMPARE(rep.retries, QList<int>{int(kHandle)});
        QCOMPARE(rep.frameCount(), 3);
    }
    // An unplugged adapter: the reconnect fails, the run ends without
    // sending the rest, once.
    podsim::clearCallLog();
    {
        ThreadSendLINData t(d, 0, d.LINConfig[0], request(1, 0x12, {1}, 10, 1, 100));
        Reports rep;
        rep.watch(&t);
        t.start();
        // 30 ms into the first batch of 32 slots of 10 ms, so the adapter disappears in the middle
        // of a schedule.
        QVERIFY(clock->advance(30'000));
        podsim::unplug(kHandle);
        QVERIFY(clock->runUntil([&] { return t.isFinished(); }, 60'000'000));
        QCOMPARE(rep.endCount(), 1);
        QVERIFY(rep.frameCount() < 100);
        // One start in all: after the failed reconnect none of the remaining batches is tried.
        QCOMPARE(podsim::callCount("LIN_EX_MasterStartSch"), 1);
    }
}

void TestLinSendEngine::e2eStateAcrossFrames()
{
    DEV_STATE d = device();
    d.LINE2EFileName[0] = QStringLiteral(FERRO_TEST_E2E);
    // Two rounds of three frames, to show that the E2E counter runs on from one round to the next.
    LIN_SEND_MSG_INFO r = request(1, 0x12, {0, 0, 3, 4}, 10, 2, 3);
    r.E2EEnable = 1;
    r.DID = 0x42;
    // Starts just below the limit of the four-bit counter, so it wraps inside the first round: 14,
    // 15, 0, then 1, 2, 3.
    r.E2EState = 14;
    ThreadSendLINData t(d, 0, d.LINConfig[0], r);
    t.start();
    QVERIFY(clock->runUntil([&] { return t.isFinished(); }, 10'000'000));
    QList<int> counters;
    for (const QList<LIN_EX_MSG> &b : startedSchedules())
        for (const LIN_EX_MSG &m : b)
            counters << (m.Data[1] & 0x0F);
    QCOMPARE(counters, (QList<int>{14, 15, 0, 1, 2, 3}));

    // A missing library: frames go out unprotected.
    podsim::clearCallLog();
    // This library has no calculation function to call. Byte 1 then keeps the 0 of the request;
    // with protection it would carry 14, the starting state.
    d.LINE2EFileName[0] = QStringLiteral(FERRO_TEST_E2E_NOEXPORT);
    ThreadSendLINData u(d, 0, d.LINConfig[0], r);
    u.start();
    QVERIFY(clock->runUntil([&] { return u.isFinished(); }, 10'000'000));
    QCOMPARE(startedSchedules().first().first().Data[1], uint8_t(0));
}

// ------------------------------------------------------- list send thread

void TestLinSendEngine::listSentCountedAndReadBack()
{
    DEV_STATE d = device();
    podsim::clearCallLog();
    // The slave answers 0x21 with two bytes.
    LIN_EX_MSG mode;
    std::memset(&mode, 0, sizeof mode);
    mode.PID = 0x21;
    // Sets the slave on channel 1 to answer ID 0x21, so that the read entry of the list on channel
    // 0 gets data back.
    mode.MsgType = 3;
    mode.CheckType = 1;
    mode.DataLen = 2;
    mode.Data[0] = 0xAB;
    QCOMPARE(LIN_EX_SlaveSetIDMode(d.DevHandle, 1, &mode, 1), 0);
    podsim::advanceMs(250); // the pass re-initialises the channel later than the dock did
    // Declared before the thread that holds its address, so it is destroyed after it.
    QMutex lock;
    ThreadSendLINListData t(d, 0, d.LINConfig[0], {entry(1, 0x10, 10, 2), entry(2, 0x21, 15, 1)}, 3, &lock);
    Reports rep;
    rep.watch(&t);
    t.startSend();
    QVERIFY(clock->runUntil([&] { return t.isFinished(); }, 10'000'000));
    QCOMPARE(rep.ends.size(), 1);
    QCOMPARE(rep.ends.first().first, 9);
    QCOMPARE(rep.frameCount(), 9);
    // Six records for nine frames: each of the three passes adds one record with a repeat of 2 for
    // the write and one for the read.
    QCOMPARE(callCounts("LIN_EX_MasterStartSch"), QList<int>{6}); // one batch: 3 × (2 + 1)
    QCOMPARE(callCounts("LIN_EX_MasterSetSchRunTimes"), QList<int>{1});
    // The channel is initialised once for the job, not once per pass.
    QCOMPARE(podsim::callCount("LIN_EX_Init"), 1);
    int answered = 0;
    for (const LIN_EX_MSG &m : qAsConst(rep.frames)) {
        // The high nibble is the type of the entry a frame was attributed to; 2 marks the answers
        // to the read.
        if ((m.ChannelKind >> 4) == 2) {
            QCOMPARE(m.DataLen, uint8_t(2));
            QCOMPARE(m.Data[0], uint8_t(0xAB));
            ++answered;
        }
    }
    QCOMPARE(answered, 3);
    // Slots back to back: 10, 10, 15 ms.
    const std::vector<podsim::LinWireFrame> log = podsim::linScheduleLog(kHandle, 0);
    QCOMPARE(int(log.size()), 9);
    // A slot's length belongs to the frame that opens it. Frames 0, 1 and 2 are write, write,
    // read, so the 15 ms of the read lie before frames 3 and 6, where i % 3 is 0.
    for (size_t i = 1; i < log.size(); ++i)
        QCOMPARE(log[i].startUs - log[i - 1].startUs, qint64(i % 3 == 0 ? 15'000 : 10'000));
    // The time base of the channel survives the pass's re-initialisation.
    QCOMPARE(LIN_EX_ReadStartTime(d.DevHandle, 0), d.LINStartTime[0]);
}

void TestLinSendEngine::listHardwareScheduleUntilStopped()
{
    DEV_STATE d = device();
    // Cyclic, two entries and small counts: the list qualifies for the adapter's own schedule. It
    // is started once with a run count of -1, and the adapter then repeats it without the host
    // starting further batches.
    ThreadSendLINListData t(d, 0, d.LINConfig[0], {entry(1, 0x10, 10, 2), entry(1, 0x11, 10, 1)}, -1);
    Reports rep;
    rep.watch(&t);
    t.startSend();
    QVERIFY(clock->advance(300'000));
    QCOMPARE(callCounts("LIN_EX_MasterSetSchRunTimes"), QList<int>{-1});
    QCOMPARE(callCounts("LIN_EX_MasterStartSch"), QList<int>{2});
    QVERIFY(podsim::channelState(podsim::BusKind::Lin, kHandle, 0).scheduleRunning);
    const qint64 stopAt = podsim::nowUs();
    t.stopSend();
    QVERIFY(clock->runUntil([&] { return t.isFinished(); }, 10'000'000));
    // Stopped within one poll.
    QVERIFY(podsim::nowUs() - stopAt <= 50'000);
    QVERIFY(!podsim::channelState(podsim::BusKind::Lin, kHandle, 0).scheduleRunning);
    QCOMPARE(rep.endCount(), 1);
    // 300 ms of 10 ms slots are about 30 frames; 25 allows for starting up and reading back.
    QVERIFY(rep.frameCount() >= 25);
}

void TestLinSendEngine::listScheduleStoppingEarly()
{
    DEV_STATE d = device();
    // The adapter's schedule breaks off after 3 of 5 frames: the batch ends,
    // the next batch goes on.
    QVERIFY(podsim::stopLinScheduleAfter(kHandle, 0, 3));
    // One entry with five transmissions, run twice. The job has to end normally with the three
    // frames that went out, without waiting for the missing ones.
    ThreadSendLINListData t(d, 0, d.LINConfig[0], {entry(1, 0x10, 10, 5)}, 2);
    Reports rep;
    rep.watch(&t);
    t.startSend();
    QVERIFY(clock->runUntil([&] { return t.isFinished(); }, 10'000'000));
    QCOMPARE(rep.endCount(), 1);
    QCOMPARE(rep.frameCount(), 3);
    QCOMPARE(podsim::callCount("LIN_EX_MasterReadSch") >= 1, true);
}

void TestLinSendEngine::listSyncDataKeepsE2EState()
{
    DEV_STATE d = device();
    d.LINE2EFileName[0] = QStringLiteral(FERRO_TEST_E2E);
    LIN_MSG_INFO e = entry(1, 0x10, 10, 1, 4);
    e.E2EEnable = 1;
    e.E2EDID = 7;
    ThreadSendLINListData t(d, 0, d.LINConfig[0], {e}, -1);
    t.startSend();
    QVERIFY(clock->advance(200'000));
    // The same entry again, with a new data byte: the plug-in's count goes on.
    LIN_MSG_INFO e2 = e;
    // e2 is a copy of e, whose E2EState is still 0. If the engine took the state from the new
    // list, the counter would jump back to 0; it has to keep its own for an entry that stays the
    // same.
    e2.Msg.Data[3] = 0x99;
    t.syncData({e2});
    QVERIFY(clock->advance(1'500'000)); // past the 64 transmissions planned before
    t.stopSend();
    QVERIFY(clock->runUntil([&] { return t.isFinished(); }, 10'000'000));
    QList<int> counters;
    bool sawNew = false;
    for (const QList<LIN_EX_MSG> &b : startedSchedules()) {
        for (const LIN_EX_MSG &m : b) {
            counters << (m.Data[1] & 0x0F);
            sawNew = sawNew || m.Data[3] == 0x99;
        }
    }
    QVERIFY(sawNew);
    // Makes sure the loop below has a real run of counters to check, long enough to pass the wrap
    // at 16.
    QVERIFY(counters.size() > 20);
    // Each counter must be its predecessor plus one modulo 16, over all batches and across
    // syncData. A lost, repeated or reset state breaks the chain.
    for (int i = 1; i < counters.size(); ++i)
        QCOMPARE(counters[i], (counters[i - 1] + 1) & 0x0F);
}

namespace {

// File-level variables, because a Qt message handler is a plain function and cannot carry an
// object. The lock is needed as messages may come from the engine's thread as well as the test's.
QMutex e2eWarningLock;
QStringList e2eWarnings;
QtMessageHandler e2eOuterHandler = nullptr;

// Keeps a copy of the warnings that mention E2E and passes each message on to the handler
// installed before, so the test output stays complete.
void keepE2EWarnings(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (type == QtWarningMsg && text.contains(QLatin1String("E2E"))) {
        // Held for the append alone and released before the outer handler is called.
        QMutexLocker l(&e2eWarningLock);
        e2eWarnings << text;
    }
    if (e2eOuterHandler)
        e2eOuterHandler(type, context, text);
}

} // namespace

void TestLinSendEngine::listE2EProblemSaidOnce_data()
{
    QTest::addColumn<QString>("library");
    QTest::addColumn<QString>("reason"); // empty: nothing is said
    QTest::newRow("none set") << QString() << QString();
    QTest::newRow("missing file") << QStringLiteral("/nonexistent/e2e_lin.so") << QStringLiteral("找不到E2E库");
    QTest::newRow("no export") << QStringLiteral(FERRO_TEST_E2E_NOEXPORT) << QStringLiteral("没有E2E_Calculate函数");
}

// The channel's E2E library at a list send: none set, frames go out
// without E2E and nothing is said; one that cannot be used is said once,
// naming the file and the reason, not at every pass or restart.
void TestLinSendEngine::listE2EProblemSaidOnce()
{
    QFETCH(QString, library);
    QFETCH(QString, reason);
    DEV_STATE d = device();
    d.LINE2EFileName[0] = library;
    LIN_MSG_INFO e = entry(1, 0x10, 10, 3, 4);
    e.E2EEnable = 1;
    {
        QMutexLocker l(&e2eWarningLock);
        e2eWarnings.clear();
    }
    // The handler that was active is kept twice over for a reason: keepE2EWarnings forwards to it,
    // and it is put back after the runs.
    e2eOuterHandler = qInstallMessageHandler(keepE2EWarnings);
    QStringList said;
    {
        ThreadSendLINListData t(d, 0, d.LINConfig[0], {e}, 2);
        QSignalSpy spy(&t, &ThreadSendLINListData::e2eUnavailable);
        // The same engine runs twice with two passes each, which gives four occasions to repeat
        // the message. It has to remember across the restart that it has spoken.
        for (int run = 0; run < 2; ++run) {
            t.startSend();
            QVERIFY(clock->runUntil([&] { return t.isFinished(); }, 10'000'000));
        }
        for (const QList<QVariant> &args : qAsConst(spy))
            said << args.at(0).toString();
    }
    // Restored after the inner block has destroyed the engine, so its last messages are still
    // caught, and before the checks, which may leave the function early.
    qInstallMessageHandler(e2eOuterHandler);
    QMutexLocker l(&e2eWarningLock);
    if (reason.isEmpty()) {
        QVERIFY2(said.isEmpty(), qPrintable(said.join('\n')));
        QVERIFY2(e2eWarnings.isEmpty(), qPrintable(e2eWarnings.join('\n')));
        return;
    }
    QCOMPARE(said.size(), 1);
    // The message shows the path with the platform's separators, so the expected path is converted
    // in the same way.
    QVERIFY2(said.first().contains(QDir::toNativeSeparators(library)) && said.first().contains(reason),
             qPrintable(said.first()));
    // The signal is accompanied by exactly one warning in the log.
    QCOMPARE(e2eWarnings.size(), 1);
}

void TestLinSendEngine::listVirtualDeviceGroupsOfFive()
{
    podsim::clearCallLog();
    const DEV_STATE d = virtualDevice();
    ThreadSendLINListData t(d, 1, d.LINConfig[1], {entry(1, 0x3C, 10, 12, 2)}, 1);
    Reports rep;
    rep.watch(&t);
    t.startSend();
    QVERIFY(clock->runUntil([&] { return t.isFinished(); }, 10'000'000));
    // Twelve transmissions are reported in groups of at most five: 5, 5 and the remaining 2.
    QCOMPARE(rep.rets, (QList<int>{5, 5, 2}));
    QCOMPARE(rep.frameCount(), 12);
    const LIN_EX_MSG &m = rep.frames.first();
    QCOMPARE(m.PID, LinRecord::pidOf(0x3C));
    // Type 1 on channel 1, the channel this thread was created for.
    QCOMPARE(m.ChannelKind, uint8_t(0x11));
    QCOMPARE(m.Check, LinRecord::checksum(m.PID, m.Data, 2, true));
    // The checksum is also stored directly behind the data, at index 2 for a length of 2.
    QCOMPARE(m.Data[2], m.Check);
    QVERIFY(LinRecord::checksumOk(m));
    // Time since the channel's start: the first frame after its 10 ms slot.
    QVERIFY(m.Timestamp >= 10 && m.Timestamp < 1000);
    QCOMPARE(int(podsim::callLog().size()), 0);
}

void TestLinSendEngine::listEmptyWaitsAndRestartIsAsynchronous()
{
    DEV_STATE d = device();
    ThreadSendLINListData t(d, 0, d.LINConfig[0], {}, -1);
    Reports rep;
    rep.watch(&t);
    QList<int> times;
    connect(&t, &ThreadSendLINListData::currentTimeProgress, &t, [&](int ms) { times << ms; }, Qt::DirectConnection);
    t.startSend();
    QVERIFY(clock->advance(100'000));
    QVERIFY(t.isRunning());
    // An empty cyclic list keeps the thread alive and reporting its time: at least nine reports in
    // 100 ms, about one every 10 ms.
    QVERIFY(times.size() >= 9);
    QCOMPARE(podsim::callCount("LIN_EX_MasterStartSch"), 0);
    // A restart returns at once; the ended run reports no end of its own.
    t.startSend();
    // The job counts as sending right after startSend() returns, although the old run may still be
    // winding down.
    QVERIFY(t.isSending());
    QVERIFY(clock->advance(50'000));
    QVERIFY(t.isRunning());
    QCOMPARE(rep.endCount(), 0);
    t.stopSend();
    // Waits for the end report as well as for the thread, since the restart before must not have
    // produced one: exactly one end for both runs.
    QVERIFY(clock->runUntil([&] { return t.isFinished() && rep.endCount() == 1; }, 1'000'000));
    QCOMPARE(rep.ends.first().first, 0);
}

void TestLinSendEngine::listRefusesChannelWithoutBitrate()
{
    DEV_STATE d = device();
    d.LINConfig[0].Baudrate = 0;
    ThreadSendLINListData t(d, 0, d.LINConfig[0], {entry(1, 0x10, 10, 1)}, -1);
    Reports rep;
    rep.watch(&t);
    t.startSend();
    QVERIFY(clock->runUntil([&] { return t.isFinished(); }, 1'000'000));
    QCOMPARE(rep.errors, QList<int>{ThreadSendLINListData::ErrNoBitrate});
    QCOMPARE(rep.endCount(), 1);
    QCOMPARE(podsim::callCount("LIN_EX_MasterStartSch"), 0);
}

void TestLinSendEngine::listWaitsForChannelLock()
{
    // While another job of the page holds the channel, the list puts nothing
    // on the bus; once released it sends, and it leaves the lock free.
    DEV_STATE d = device();
    podsim::clearCallLog();
    // Declared first, so that it outlives both threads that hold a pointer to it.
    QMutex lock;
    lock.lock();
    ThreadSendLINListData t(d, 0, d.LINConfig[0], {entry(1, 0x10, 10, 2)}, 1, &lock);
    Reports rep;
    rep.watch(&t);
    t.startSend();
    expectQuietFor(100); // nothing is sent while the lock is held
    QCOMPARE(podsim::callCount("LIN_EX_MasterStartSch"), 0);
    QCOMPARE(rep.frameCount(), 0);
    lock.unlock();
    QVERIFY(clock->runUntil([&] { return t.isFinished(); }, 10'000'000));
    QCOMPARE(rep.frameCount(), 2);
    // Succeeds if the engine has released the mutex; a lock left held would block the next job on
    // the channel. tryLock() takes it, hence the unlock after it.
    QVERIFY(lock.tryLock());
    lock.unlock();

    // Stopped while waiting for the lock: the job ends without a send.
    podsim::clearCallLog();
    lock.lock();
    ThreadSendLINListData held(d, 0, d.LINConfig[0], {entry(1, 0x10, 10, 2)}, 1, &lock);
    Reports heldRep;
    heldRep.watch(&held);
    held.startSend();
    expectQuietFor(50); // it waits for the lock, sending nothing
    held.stopSend();
    // QThread::wait blocks in real time, and the test does not move the virtual clock here. The
    // job has to notice the stop while the mutex is still locked by the test.
    QVERIFY(held.wait(5000));
    QCOMPARE(heldRep.endCount(), 1);
    QCOMPARE(podsim::callCount("LIN_EX_MasterStartSch"), 0);
    lock.unlock();
}

void TestLinSendEngine::listDeviceLostEndsJob()
{
    DEV_STATE d = device();
    // Cyclic on the plain planner (65 entries): the adapter vanishes, the
    // reconnect fails, the job ends once with a report.
    QList<LIN_MSG_INFO> list;
    // 65 entries are one more than the adapter's own schedule takes, so the host has to start
    // batch after batch and meets the lost adapter itself.
    for (int i = 0; i < 65; ++i)
        list << entry(1, uint8_t(i & 0x3F), 10, 1);
    ThreadSendLINListData t(d, 0, d.LINConfig[0], list, -1);
    Reports rep;
    rep.watch(&t);
    t.startSend();
    QVERIFY(clock->advance(100'000));
    podsim::unplug(kHandle);
    QVERIFY(clock->runUntil([&] { return t.isFinished(); }, 60'000'000));
    // Exactly one error and one end, however many times reconnecting was tried.
    QCOMPARE(rep.errors, QList<int>{ThreadSendLINListData::ErrDeviceLost});
    QCOMPARE(rep.endCount(), 1);
    // A refused start is no lost device: the job goes on with the next batch.
    podsim::replug(kHandle);
    // Plugging in again is not enough: the device has to be opened and the channel initialised
    // anew before the second job. The low byte of the result must not be 0.
    QVERIFY(DEV_OpenUsb(d.DevHandle) & 0xFF);
    QCOMPARE(LIN_EX_Init(d.DevHandle, 0, 19200, 1), 0);
    podsim::failNext("LIN_EX_MasterStartSch", 1, PODLINK_ERR_REFUSED);
    ThreadSendLINListData u(d, 0, d.LINConfig[0], list.mid(0, 3), 2);
    Reports rep2;
    rep2.watch(&u);
    u.startSend();
    QVERIFY(clock->runUntil([&] { return u.isFinished(); }, 10'000'000));
    QVERIFY(rep2.errors.isEmpty());
    QCOMPARE(rep2.endCount(), 1);
    QCOMPARE(rep2.frameCount(), 0); // one batch held both passes: refused, nothing sent
}

// -------------------------------------------------- generators and changes

void TestLinSendEngine::generatorPatterns_data()
{
    // The patterns as the signal-change thread steps them, one call per frame.
    QTest::addColumn<SigGen::Params>("params");
    QTest::addColumn<double>("start");
    QTest::addColumn<QList<double>>("values");
    SigGen::Params p;
    p.type = SigGen::EqualDiff;
    p.maxValue = 10;
    p.minValue = 0;
    p.diffValue = 3;
    p.changeTimeMs = 0;
    // Starting at 9, the first step would give 12, above the maximum of 10, so the series restarts
    // at the minimum 0.
    QTest::newRow("arithmetic up") << p << 9.0 << QList<double>{0, 3, 6, 9, 0};
    p.diffValue = -3;
    // A negative step wraps the other way: 1 - 3 is below 0, so the next value is the maximum 10.
    QTest::newRow("arithmetic down") << p << 1.0 << QList<double>{10, 7, 4, 1, 10};
    SigGen::Params g;
    g.type = SigGen::EqualRatio;
    g.maxValue = 100;
    g.initValue = 1;
    g.ratioValue = 2;
    // 64 × 2 = 128 is cut to the maximum 100, which is sent once before the series restarts at the
    // initial value 1.
    QTest::newRow("geometric") << g << 0.0 << QList<double>{1, 2, 4, 8, 16, 32, 64, 100, 1, 2};
    SigGen::Params sq;
    sq.type = SigGen::Square;
    sq.maxValue = 10;
    sq.cycle = 10;
    sq.duty = 30;
    sq.valueA = 5;
    sq.valueB = 0;
    // 30 percent of a cycle of 10 steps: three times valueA, seven times valueB, then the next
    // cycle.
    QTest::newRow("square") << sq << 0.0 << QList<double>{5, 5, 5, 0, 0, 0, 0, 0, 0, 0, 5};
    SigGen::Params tri;
    tri.type = SigGen::Triangle;
    tri.maxValue = 100;
    tri.cycle = 4;
    tri.amplitude = 8;
    // A cycle of 4 climbs to the amplitude 8 in two steps and falls back in two, 4 per step.
    QTest::newRow("triangle") << tri << 0.0 << QList<double>{0, 4, 8, 4, 0, 4};
    SigGen::Params seq;
    seq.type = SigGen::UserData;
    seq.maxValue = 10;
    seq.valueList = {1, 5, 9};
    QTest::newRow("sequence") << seq << 0.0 << QList<double>{1, 5, 9, 1};
    SigGen::Params sine;
    sine.type = SigGen::Sine;
    sine.maxValue = 10;
    sine.minValue = -10;
    sine.amplitude = 20;
    sine.angularSpeed = 3.14159265358979 / 2;
    // A quarter turn per step gives 20 × sin = 0, 20, 0, -20, which the limits cut to 10 and -10.
    QTest::newRow("sine, clamped") << sine << 0.0 << QList<double>{0, 10, 0, -10};
}

void TestLinSendEngine::generatorPatterns()
{
    QFETCH(SigGen::Params, params);
    QFETCH(double, start);
    QFETCH(QList<double>, values);
    // A fixed seed keeps the test repeatable.
    QRandomGenerator random(1);
    SigGen::State state;
    state.value = start;
    QList<double> got;
    // The loop index is passed as the time and the state is carried from call to call. Rounding to
    // six decimals removes floating-point remainders: the sine at half a turn is about 1e-14, not
    // exactly 0.
    for (int i = 0; i < values.size(); ++i)
        got << std::round(SigGen::next(params, state, i, random) * 1e6) / 1e6;
    QCOMPARE(got, values);
}

void TestLinSendEngine::generatorGuards()
{
    QRandomGenerator random(7);
    SigGen::Params p;
    // Together with the minimum of 10 a range of 0.4, which rounds to 0. A random bound of 0 has
    // no valid result, so the generator has to answer with the minimum.
    p.maxValue = 10.4;
    p.minValue = 10;
    SigGen::State s;
    s.value = 3;
    // A random range that rounds to 0: the lower limit.
    p.type = SigGen::Random;
    QCOMPARE(SigGen::next(p, s, 0, random), 10.0);
    p.maxValue = 15;
    for (int i = 0; i < 20; ++i) {
        const double v = SigGen::next(p, s, 0, random);
        // Whole numbers from 10 to 14; the upper limit itself is not reached.
        QVERIFY(v >= 10 && v < 15 && v == std::floor(v));
    }
    // Periods of 0 or less compute a value within the limits.
    p.cycle = 0;
    for (int type : {int(SigGen::Triangle), int(SigGen::Square)}) {
        p.type = type;
        const double v = SigGen::next(p, s, 0, random);
        QVERIFY(v >= 10 && v <= 15);
    }
    // No step while the arithmetic interval runs; an empty sequence and an
    // unknown type keep the value.
    p.type = SigGen::EqualDiff;
    p.diffValue = 1;
    p.changeTimeMs = 100;
    SigGen::State d;
    d.value = 11;
    // The first call steps from 11 to 12 at time 1000. At 1050 just 50 of the 100 ms have passed,
    // so the value stays; at 1100 the interval is complete and it becomes 13.
    QCOMPARE(SigGen::next(p, d, 1000, random), 12.0);
    QCOMPARE(SigGen::next(p, d, 1050, random), 12.0);
    QCOMPARE(SigGen::next(p, d, 1100, random), 13.0);
    p.type = SigGen::UserData;
    QCOMPARE(SigGen::next(p, d, 0, random), 13.0);
    p.type = 42;
    QCOMPARE(SigGen::next(p, d, 0, random), 13.0);
}

namespace {

// A write frame with one 8-bit signal at offset 0, so the generated value can be read from data
// byte 0. The pattern is chosen by the signal's ChangeType: changeThreadPassesAndDelays never sets
// params.type and still gets its sequence.
LDFDecoder::LIN_CHG_FRAME changeFrame(uint8_t id, uint32_t delayMs, int type, const SigGen::Params &params)
{
    LDFDecoder::LIN_CHG_FRAME f;
    f.ID = id;
    f.Length = 2;
    f.Msg.MsgType = 1;
    f.Msg.CheckType = 1;
    f.Msg.PID = id;
    f.Msg.DataLen = 2;
    f.Msg.Timestamp = delayMs;
    LDFDecoder::LIN_CHG_SIGNAL s;
    s.Name = "Level";
    s.Size = 8;
    s.Offset = 0;
    s.ChangeType = type;
    s.ChangeParams = params;
    f.ChgSignals << s;
    return f;
}

} // namespace

void TestLinSendEngine::changeThreadPassesAndDelays()
{
    const DEV_STATE d = device();
    SigGen::Params seq;
    seq.maxValue = 255;
    seq.valueList = {1, 5, 9};
    // Three passes over two frames. The first frame steps through the sequence; the second has
    // change type 0.
    ThreadSendLINChanged t(d, 0, {changeFrame(0x10, 10, SigGen::UserData, seq), changeFrame(0x11, 20, 0, seq)},
                           3);
    QList<LIN_EX_MSG> frames;
    QList<QPair<int, int>> ends;
    connect(&t, &ThreadSendLINChanged::dataSended, &t, [&](int, char, QList<LIN_EX_MSG> l) { frames += l; },
            Qt::DirectConnection);
    connect(&t, &ThreadSendLINChanged::dataSendEnd, &t, [&](int n, int ms) { ends << qMakePair(n, ms); },
            Qt::DirectConnection);
    const qint64 t0 = podsim::nowUs();
    t.start();
    QVERIFY(clock->runUntil([&] { return t.isFinished(); }, 10'000'000));
    QCOMPARE(podsim::callCount("LIN_EX_MasterTransfer"), 6);
    // Each frame is followed by its own delay: 3 × (10 + 20) = 90 ms.
    QVERIFY(podsim::nowUs() - t0 >= 90'000);
    QCOMPARE(ends.size(), 1);
    QCOMPARE(ends.first().first, 0);
    QCOMPARE(frames.size(), 6);
    QList<int> levels;
    for (const LIN_EX_MSG &m : qAsConst(frames))
        if (m.PID == LinRecord::pidOf(0x10))
            levels << m.Data[0];
    QCOMPARE(levels, (QList<int>{1, 5, 9}));
    QCOMPARE(frames.first().ChannelKind, uint8_t(0x10));
    // The index and the last value are kept in the thread's own list, which frames() returns; the
    // list passed in is not changed.
    QCOMPARE(t.frames().first().ChgSignals.first().ChangeIndex, uint64_t(0)); // wrapped after three
    QCOMPARE(t.frames().first().ChgSignals.first().realValue, 9.0);

    // Pass count 0: no transfer.
    podsim::clearCallLog();
    ThreadSendLINChanged none(d, 0, {changeFrame(0x10, 10, 0, seq)}, 0);
    none.start();
    QVERIFY(clock->runUntil([&] { return none.isFinished(); }, 1'000'000));
    QCOMPARE(podsim::callCount("LIN_EX_MasterTransfer"), 0);

    // The demonstration device answers itself, without a call.
    const DEV_STATE v = virtualDevice();
    ThreadSendLINChanged demo(v, 0, {changeFrame(0x3C, 5, 0, seq)}, 2);
    QList<LIN_EX_MSG> demoFrames;
    connect(&demo, &ThreadSendLINChanged::dataSended, &demo,
            [&](int, char, QList<LIN_EX_MSG> l) { demoFrames += l; }, Qt::DirectConnection);
    demo.start();
    QVERIFY(clock->runUntil([&] { return demo.isFinished(); }, 1'000'000));
    QCOMPARE(demoFrames.size(), 2);
    QCOMPARE(demoFrames.first().MsgType, uint8_t(9));
    QCOMPARE(podsim::callCount("LIN_EX_MasterTransfer"), 0);
}

void TestLinSendEngine::changeThreadStopsAtOnceAndWaitsOnEmptyList()
{
    const DEV_STATE d = device();
    SigGen::Params p;
    QList<LDFDecoder::LIN_CHG_FRAME> list;
    // A full pass would take 50 × 10 = 500 ms, so a stop after 55 ms falls early in the first
    // pass.
    for (int i = 0; i < 50; ++i)
        list << changeFrame(uint8_t(i), 10, 0, p);
    ThreadSendLINChanged t(d, 0, list, -1);
    t.start();
    QVERIFY(clock->advance(55'000));
    t.stopSend();
    QVERIFY(clock->runUntil([&] { return t.isFinished(); }, 1'000'000));
    // About six transfers fit into 55 ms, and one more may be under way at the stop. An engine
    // that merely skipped its delays after the stop would send all 50.
    QVERIFY(podsim::callCount("LIN_EX_MasterTransfer") <= 7); // no rush through the rest of the pass

    // Endless over an empty list: it waits for a list.
    podsim::clearCallLog();
    ThreadSendLINChanged e(d, 0, {}, -1);
    e.start();
    QVERIFY(clock->advance(100'000));
    QVERIFY(e.isRunning());
    // Hands a list to the waiting thread. At 10 ms per pass of one frame, 100 ms leave ample room
    // for the five transfers asked for.
    e.syncData(list.mid(0, 1));
    QVERIFY(clock->advance(100'000));
    QVERIFY(podsim::callCount("LIN_EX_MasterTransfer") >= 5);
    e.stopSend();
    QVERIFY(clock->runUntil([&] { return e.isFinished(); }, 1'000'000));
}

namespace {

QMutex repetitionLogLock;
QStringList repetitionLog;

// Collects each message of any kind and does not pass it on, so the output of these runs does not
// reach the test log.
void keepRepetitionLog(QtMsgType, const QMessageLogContext &, const QString &text)
{
    QMutexLocker lock(&repetitionLogLock);
    repetitionLog << text;
}

} // namespace

// A list sent many times logs what one sent twice logs, on the adapter's
// schedule as on a virtual device: never a line per batch or repetition.
void TestLinSendEngine::listRepetitionsLeaveTheLogAlone()
{
    for (const bool onVirtualDevice : {false, true}) {
        const DEV_STATE d = onVirtualDevice ? virtualDevice() : device();
        QList<int> counts;
        QStringList lines;
        // Two entries sent 200 times are 400 records: six batches of 64 and one of 16. Sent twice
        // they are four records in one batch. A log line per batch would make the two counts
        // differ.
        for (const int times : {2, 200}) { // one batch of frames, and seven
            {
                QMutexLocker lock(&repetitionLogLock);
                repetitionLog.clear();
            }
            const QtMessageHandler outer = qInstallMessageHandler(keepRepetitionLog);
            {
                ThreadSendLINListData t(d, 0, d.LINConfig[0], {entry(1, 0x10, 10, 1), entry(1, 0x11, 10, 1)}, times);
                t.startSend();
                const bool finished = clock->runUntil([&] { return t.isFinished(); }, 60'000'000);
                // Put back before the check below, which returns from the function on failure and
                // would otherwise leave the collecting handler installed for the following tests.
                qInstallMessageHandler(outer);
                QVERIFY(finished);
            }
            QMutexLocker lock(&repetitionLogLock);
            counts << repetitionLog.size();
            // Keeps the lines of the last run, so that a failure shows what was logged.
            lines = repetitionLog;
        }
        QVERIFY2(counts.at(0) == counts.at(1), qPrintable(lines.join(QLatin1Char('\n'))));
    }
}

FERRO_TEST_MAIN(TestLinSendEngine)
#include "tst_lin_send_engine.moc"
