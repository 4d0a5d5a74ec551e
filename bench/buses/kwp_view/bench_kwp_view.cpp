// K-line: the record path of 268-byte records, the table refresh of the
// newest rows at 10^3 and 10^7 records, the row formatter, the pacing of
// 20 ms periods against the simulated ECU's request stamps (real clock,
// 10 s) and the CPU of a view following the fastest list (100 kbit/s,
// period 0, 5 s).
#include "benchgoal.h"
#include "benchcpu.h"
#include "benchtable.h"
#include "devstate.h"
#include "formkwpview.h"
#include "kwpchecksum.h"
#include "kwpformatter.h"
#include "kwprecord.h"
#include "kwpusermodel.h"
#include "metatypes.h"
#include "podlink_sim_kwp.h"
#include "recordfile.h"
#include "threadsendkwpdata.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// The static directory is created on first use and lasts until the process exits, when
// QTemporaryDir deletes it with whatever is left inside. The trailing slash is part of the result
// because callers append a bare file name.
QString benchDir()
{
    static QTemporaryDir dir;
    return dir.path() + QLatin1Char('/');
}

// Odd and even i give different types and flags, so a batch mixes two kinds of record. For
// example, i = 7 gives type 4, flags 0x70, data bytes 7 to 11 and a time stamp of 70. The product
// i * 10 is computed in int, so i must not exceed 214748364.
KWP_MSG record(int i)
{
    KWP_MSG m;
    std::memset(&m, 0, sizeof m);
    m.MsgType = quint8(i % 2 ? 4 : 3);
    m.Flags = quint8(i % 2 ? 0x70 : 0xF0);
    m.Fmt = 0x86;
    m.TgtAddr = 0x10;
    m.SrcAddr = 0xF1;
    m.SId = 0x61;
    for (int k = 0; k < 5; ++k)
        m.Data[k] = quint8(i + k);
    m.Len = 6;
    // Taken once header, data and length are set, since it is computed from the message; changing
    // one of them afterwards would leave it stale.
    m.CheckSum = KwpChecksum::of(m);
    m.TimeStamp = quint32(i * 10);
    return m;
}

// The batch is built before timing starts and reused in each iteration, so the loop measures
// appending and counting, not making records. The filter accepts everything, which makes the
// filtered side do as much work as the full one.
void BM_KwpRecordPath(benchmark::State &state)
{
    const int batchSize = int(state.range(0));
    QList<KWP_MSG> batch;
    for (int i = 0; i < batchSize; ++i)
        batch.append(record(i));
    RecordFilePair pair;
    pair.open(benchDir(), QStringLiteral("BENCH-[00000001][KWP1]"), 1, sizeof(KWP_MSG));
    MSG_NUM all, filtered;
    const auto pass = [](const KWP_MSG &) { return true; };
    qint64 records = 0;
    const double cpu0 = BenchGoal::threadCpuSeconds();
    for (auto _ : state) {
        pair.appendBatchList(batch, false, pass, [&](const KWP_MSG &m) { KwpRecord::count(m, all); },
                             [&](const KWP_MSG &m) { KwpRecord::count(m, filtered); }, 1000);
        records += batchSize;
        // At 268 bytes each, 400000 records are about 107 MB per file. The test runs after a whole
        // batch, so with batches of 5000 the files are emptied at 405000 records. The running
        // total in records is kept apart from the files and is unaffected.
        if (pair.all().count() > 400000) { // keep the page cache small
            pair.all().clear();
            pair.filtered().clear();
        }
    }
    benchmark::DoNotOptimize(all.SendMsgNum);
    state.SetItemsProcessed(records);
    recordPathGoal(state, "BM_KwpRecordPath", records, cpu0);
    pair.remove();
}
BENCHMARK(BM_KwpRecordPath)->Arg(100)->Arg(1000)->Arg(5000);

void BM_KwpTableRefreshNewest(benchmark::State &state)
{
    const qint64 records = state.range(0);
    const QString file = benchDir() + QStringLiteral("refresh_%1.dat").arg(records);
    writeSparseRecords<KWP_MSG>(file, records, record);
    DEV_STATE dev;
    BUS_DISPLAY_SETTING setting;
    setting.TimeFormat = 1; // delta: each row reads its predecessor too
    {
        // The inner scope destroys the model before the file under it is removed below.
        KWPUserModel model(file, dev, setting);
        refreshNewestRows(state, model, "BM_KwpTableRefreshNewest");
    }
    state.counters["records"] = double(records);
    QFile::remove(file);
}
BENCHMARK(BM_KwpTableRefreshNewest)->Arg(1000)->Arg(100000000)->Unit(benchmark::kMicrosecond);

void BM_KwpFormatRow(benchmark::State &state)
{
    BUS_DISPLAY_SETTING setting;
    setting.TimeFormat = int(state.range(0));
    DEV_STATE dev;
    // Formatter and record are made once outside the loop, so only the building of the cells is
    // timed; DoNotOptimize keeps the unused result from being dropped.
    const KwpFormatter f(setting, dev);
    const KWP_MSG m = record(7);
    for (auto _ : state)
        benchmark::DoNotOptimize(f.cells(m, 1000, 1000));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_KwpFormatRow)->Arg(0)->Arg(2)->Arg(3);

// The multi-protocol adapter with LIN8 as a K-line tester, the ECU on LIN7.
DEV_STATE kwpAdapter(uint32_t baud)
{
    // Order matters here: the simulator is reset before the device is created, and the device must
    // exist before a node is attached to it or it is opened by handle.
    podsim::reset();
    podsim::DeviceSetup desc;
    desc.handle = 0x55020301;
    desc.product = "NODLCFLI";
    desc.canChannels = 4;
    desc.linChannels = 8;
    podsim::createDevice(desc);
    // Channel indexes count from zero: 6 is LIN7 for the ECU, and the 7 used below is LIN8 for the
    // tester.
    podsim::addNode("kwpEcu", desc.handle, 6);
    DEV_STATE d;
    d.DevHandle = int32_t(desc.handle);
    d.ModelName = QString::fromStdString(podsim::modelName(desc.handle));
    d.LINChannelNum = 8;
    DEV_OpenUsb(d.DevHandle);
    d.KWPConfig[7] = defaultKWPConfig();
    // The rate is stored in the configuration as well as passed to the channel, so the send
    // threads, which are given this configuration, agree with the hardware setup.
    d.KWPConfig[7].Baudrate = baud;
    KWP_InitChannel(d.DevHandle, 7, baud, 1);
    d.LINStartTime[7] = LIN_EX_ReadStartTime(d.DevHandle, 7);
    d.LINChStarted[7] = 1;
    d.LINChBusType[7] = BUS_KWP;
    return d;
}

// Callers number types from one while fromRow is handed one less, so type 2 goes in as 1. The
// period travels as text, 20 ms as "20".
KWP_MSG listMsg(int type, int fmt, int sid, int periodMs)
{
    KWP_MSG m = KwpRecord::fromRow(type - 1, fmt, 0x10, 0xF1, sid, QString(), QString::number(periodMs));
    return m;
}

// Runs a nested event loop instead of sleeping, so queued signals, timers and painting on this
// thread go on during the wait. The loop is also the timer's context object, so the quit cannot
// reach it after it is destroyed.
void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Requests with 20 ms periods for 10 s on the real clock: the spread of the
// intervals between the ECU's request stamps.
void BM_KwpPeriodAccuracy(benchmark::State &state)
{
    for (auto _ : state) {
        const DEV_STATE d = kwpAdapter(10400);
        QList<KWP_MSG> list = {listMsg(2, 0x81, 0x81, 100), listMsg(3, 0x81, 0x3E, 20)};
        // The first entry is sent once by a thread of its own and waited for, so the session is
        // set up before the measured requests begin.
        ThreadSendKWPData init(d, 7, d.KWPConfig[7], {list.first()}, 1);
        init.start();
        BenchGoal::check(state, init.wait(30000), "the initialisation did not end within 30 s");
        // Drops the initialisation from the log; otherwise its request would add an interval that
        // has nothing to do with the 20 ms period.
        podsim::clearKwpWireLog(0x55020301, 7);
        ThreadSendKWPData t(d, 7, d.KWPConfig[7], {list.last()}, 500);
        t.start();
        BenchGoal::check(state, t.wait(60000), "500 requests every 20 ms did not end within 60 s");
        const std::vector<podsim::KwpWireEvent> wire = podsim::kwpWireLog(0x55020301, 7);
        std::vector<double> err;
        // Each error is the distance from 20 ms in either direction: stamps 20150 µs apart give
        // 0.15 ms. One early request therefore shows up twice, as a short interval and then a long
        // one.
        for (size_t i = 1; i < wire.size(); ++i)
            err.push_back(std::fabs(double(wire[i].startUs - wire[i - 1].startUs) / 1000.0 - 20.0));
        std::sort(err.begin(), err.end());
        state.counters["requests"] = double(wire.size());
        // The index relies on the sort above. With 500 requests there are 499 errors, and 498 *
        // 0.99 truncates to index 493. Fewer than two requests leave no interval, reported as -1.
        state.counters["p99_error_ms"] = err.empty() ? -1 : err[size_t(double(err.size() - 1) * 0.99)];
        state.counters["max_error_ms"] = err.empty() ? -1 : err.back();
        BenchGoal::check(state, wire.size() >= 500, "%zu requests on the wire of 500 sent", wire.size());
    }
}
BENCHMARK(BM_KwpPeriodAccuracy)->Iterations(1)->Unit(benchmark::kMillisecond);

// A KWP view following an endless list at 100 kbit/s with period 0 for 5 s:
// the CPU the whole process takes (view, send thread, simulated adapter).
void BM_KwpViewFollowingFastestList(benchmark::State &state)
{
    for (auto _ : state) {
        const DEV_STATE d = kwpAdapter(100000);
        FormKWPView view({d}, 1);
        view.resize(1100, 600);
        view.show();
        const QList<KWP_MSG> list = {listMsg(2, 0x81, 0x81, 0), listMsg(3, 0x82, 0x21, 0), listMsg(4, 0x80, 0, 0)};
        ThreadSendKWPData t(d, 7, d.KWPConfig[7], list, -1);
        // Connected before the start so that no early batch is missed. The signal comes from the
        // send thread and the view lives on this one, so delivery is queued and needs the event
        // loop that runFor provides.
        QObject::connect(&t, &ThreadSendKWPData::dataSended, &view, &FormKWPView::on_gotNewData);
        t.start();
        // Half a second of running in keeps the start-up cost of window and sender out of the
        // figures; both baselines are read only afterwards.
        runFor(500);
        const double cpu0 = cpuSeconds();
        const qint64 rec0 = view.model() ? qint64(view.model()->recordCount()) : 0;
        runFor(5000);
        const double cpu = cpuSeconds() - cpu0;
        const qint64 recs = (view.model() ? qint64(view.model()->recordCount()) : 0) - rec0;
        // The list repeats without end, so the thread has to be told to stop and must finish
        // before t goes out of scope.
        t.stopSend();
        BenchGoal::check(state, t.wait(10000), "the sender did not end within 10 s of its stop");
        // The divisor is the 5 s of the second runFor and has to change with it. CPU time is
        // summed over all threads, so the figure can exceed 100.
        state.counters["cpu_percent"] = cpu / 5.0 * 100.0;
        state.counters["records_per_s"] = double(recs) / 5.0;
        BenchGoal::check(state, recs > 0, "the view counted no records while the list ran");
    }
}
BENCHMARK(BM_KwpViewFollowingFastestList)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Has to come before the QApplication, whose constructor chooses the platform plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    registerCoreMetaTypes();
    return BenchGoal::run(argc, argv);
}
