// The SIF view's hot paths.
//
//  recordPath/sif|can|lin  records per second through a view's record slot
//                          (counting, the record file, one write per chunk),
//                          batches of 1000; the SIF figure must be at least
//                          2 M records/s
//  formatter               SIF rows formatted per second
//  ceiling                 a SIF-ALL view fed at the receive thread's ceiling
//                          (1024 records per channel per 200 ms pass, two
//                          channels) with the decode panel on, and the same
//                          view idle: process CPU time per second of feed
//                          (cpu%; limits 5 % and 1 %)
//  refresh/1000|100000000  the refresh tick that shows the newest rows, over
//                          a record file of that many records (a sparse file
//                          for 10^8); within 1.2x of each other
//
// Each of these is a goal (records and refreshes per CPU second of the
// thread that runs them); the formatter must format at least 500,000 rows
// per CPU second.
//
//   bench_sif_view [--benchmark_filter=...]
#include "benchgoal.h"
#include "benchtimeline.h"
#include "appsettings.h"
#include "benchcpu.h"
#include "busviewcontroller.h"
#include "canviewentry.h"
#include "canviewform.h"
#include "devicesettings.h"
#include "formsifview.h"
#include "helpers.h"
#include "linviewentry.h"
#include "linviewform.h"
#include "sifdecodepanel.h"
#include "sifformatter.h"
#include "sifrecord.h"
#include "sifusermodel.h"
#include "sifviewentry.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

const qint32 kHandle = 0x55020301;

DEV_STATE sifDevice()
{
    DEV_STATE d;
    d.DevHandle = kHandle;
    d.ModelName = QStringLiteral("KQV0505");
    d.LINChannelNum = 8;
    d.SIFChannelNum = 8;
    for (int ch = 4; ch < 6; ++ch) {
        d.LINChBusType[ch] = BUS_SIF;
        d.LINChStarted[ch] = 1;
        d.SIFConfig[ch] = defaultSIFConfig();
    }
    return d;
}

QList<SIF_MSG> sifBatch(int n, int channel, quint64 &t)
{
    QList<SIF_MSG> list;
    list.reserve(n);
    for (int i = 0; i < n; ++i, ++t) {
        SIF_MSG m;
        std::memset(&m, 0, sizeof m);
        m.DataLen = 12;
        for (int b = 0; b < 12; ++b)
            m.Data[b] = quint8(t + b);
        m.Flags = quint8(t % 10 == 0 ? 0x80 : 0);
        SifRecord::markChannel(m, channel);
        SifRecord::setTimeStamp(m, t * 20);
        list << m;
    }
    return list;
}

// `items` per CPU second of this thread since `cpu0` at least `goal`, in
// the measured call of benchmark `name` (the last one; judged however few
// its iterations).
void perCpuSecondGoal(benchmark::State &state, const char *name, const char *what, qint64 items, double cpu0,
                      double goal)
{
    const double cpu = BenchGoal::threadCpuSeconds() - cpu0;
    const double rate = cpu > 0 ? double(items) / cpu : 0;
    state.counters["per_cpu_s"] = rate;
    BenchGoal::atLeastAtEnd(name, what, rate, goal);
}

void selectEntry(QWidget &view, const QString &text)
{
    auto *box = view.findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"));
    box->setCurrentIndex(box->findText(text));
}

void recordPathSif(benchmark::State &state)
{
    FormSifView view({sifDevice()}, 1, nullptr);
    selectEntry(view, SifViewEntry::channelEntry(sifDevice(), 4));
    quint64 t = 0;
    const QList<SIF_MSG> batch = sifBatch(1000, 4, t);
    BenchTimeLine<SIF_MSG> line(batch, quint64(batch.size()) * 20, 1000, BenchTimeLine<SIF_MSG>::stamp40);
    qint64 n = 0;
    const double cpu0 = BenchGoal::threadCpuSeconds();
    for (auto _ : state) {
        view.on_gotNewData(kHandle, 4, line.next());
        n += batch.size();
        if (n % 1000000 == 0)
            view.controller()->clearShowData(); // keep the file small
    }
    state.SetItemsProcessed(n);
    perCpuSecondGoal(state, "recordPath/sif", "SIF record path, records per CPU second", n, cpu0, 2e6);
}

void recordPathCan(benchmark::State &state)
{
    DEV_STATE d;
    d.DevHandle = kHandle;
    d.ModelName = QStringLiteral("KQV0505");
    d.CANChannelNum = 2;
    d.CANChStarted[0] = 1;
    d.CANBusType[0] = BUS_CAN;
    CANViewForm view({d}, 2, nullptr);
    QList<CAN_MSG> batch;
    for (int i = 0; i < 1000; ++i) {
        CAN_MSG m;
        std::memset(&m, 0, sizeof m);
        m.ID = quint32(0x100 + i % 64);
        m.DataLen = 8;
        m.TimeStamp = quint32(i * 100);
        batch << m;
    }
    BenchTimeLine<CAN_MSG> line(batch, quint64(batch.size()) * 100, 1000000, BenchTimeLine<CAN_MSG>::stamp40);
    qint64 n = 0;
    const double cpu0 = BenchGoal::threadCpuSeconds();
    for (auto _ : state) {
        view.on_gotNewData(kHandle, 0, line.next());
        n += batch.size();
        if (n % 1000000 == 0)
            view.controller()->clearShowData();
    }
    state.SetItemsProcessed(n);
    perCpuSecondGoal(state, "recordPath/can", "record path, records per CPU second", n, cpu0, 2e6);
}

void recordPathLin(benchmark::State &state)
{
    DEV_STATE d;
    d.DevHandle = kHandle;
    d.ModelName = QStringLiteral("KQV0505");
    d.LINChannelNum = 2;
    d.LINChStarted[0] = 1;
    d.LINChBusType[0] = BUS_LIN;
    prepareLINIDTable(d);
    LINViewForm view({d}, 3, nullptr);
    QList<LIN_EX_MSG> batch;
    for (int i = 0; i < 1000; ++i) {
        LIN_EX_MSG m;
        std::memset(&m, 0, sizeof m);
        m.MsgType = 4;
        m.CheckType = 1;
        m.DataLen = 8;
        m.Timestamp = quint32(i * 5);
        batch << m;
    }
    BenchTimeLine<LIN_EX_MSG> line(batch, quint64(batch.size()) * 5, 1000, BenchTimeLine<LIN_EX_MSG>::linStamp40);
    qint64 n = 0;
    const double cpu0 = BenchGoal::threadCpuSeconds();
    for (auto _ : state) {
        view.on_gotNewData(kHandle, 0, line.next());
        n += batch.size();
        if (n % 1000000 == 0)
            view.controller()->clearShowData();
    }
    state.SetItemsProcessed(n);
    perCpuSecondGoal(state, "recordPath/lin", "record path, records per CPU second", n, cpu0, 2e6);
}

void formatter(benchmark::State &state)
{
    SIF_DISPLAY_SETTING s;
    SifFormatter f(sifDevice(), s);
    quint64 t = 0;
    const QList<SIF_MSG> batch = sifBatch(1000, 5, t);
    qint64 n = 0;
    const double cpu0 = BenchGoal::threadCpuSeconds();
    for (auto _ : state) {
        for (const SIF_MSG &m : batch)
            benchmark::DoNotOptimize(f.convertMsgToStrList(m, s.ShowMask, RecordTimeBases{0, 0}));
        n += batch.size();
    }
    state.SetItemsProcessed(n);
    perCpuSecondGoal(state, "formatter", "SIF rows formatted per CPU second", n, cpu0, 5e5);
}

// Feed for `seconds` of real time at the ceiling (or nothing when idle),
// the event loop running as in the program; CPU share of one core.
void ceiling(benchmark::State &state)
{
    const bool idle = state.range(0) == 0;
    DEV_STATE d = sifDevice();
    d.pSIFDecoder[4] = d.pSIFDecoder[5] = buildDBCDecoder(QStringLiteral(SIF_DEMO_DBC), false, false);
    FormSifView view({d}, 4, nullptr);
    view.resize(1200, 700);
    view.show();
    selectEntry(view, QStringLiteral("KQV0505-[55020301][SIF-ALL]"));
    view.decodeAction()->trigger();
    QApplication::processEvents();
    quint64 t = 0;
    double share = 0;
    for (auto _ : state) {
        // The program's own event loop for 3 s: the feed arrives every
        // 200 ms as the receive thread's passes do, the view's timers run.
        QEventLoop loop;
        QTimer feed;
        QObject::connect(&feed, &QTimer::timeout, [&] {
            view.on_gotNewData(kHandle, 4, sifBatch(1024, 4, t));
            view.on_gotNewData(kHandle, 5, sifBatch(1024, 5, t));
        });
        QTimer::singleShot(3000, &loop, &QEventLoop::quit);
        const double cpu0 = cpuSeconds();
        QElapsedTimer clock;
        clock.start();
        if (!idle)
            feed.start(200);
        loop.exec();
        feed.stop();
        share = (cpuSeconds() - cpu0) / (clock.elapsed() / 1000.0) * 100.0;
    }
    state.counters["cpu%"] = share;
    if (idle)
        BenchGoal::atMost(state, "cpu% of a SIF-ALL view idle", share, 1);
    else
        BenchGoal::atMost(state, "cpu% of a SIF-ALL view at the receive ceiling", share, 5);
    view.close();
}

// The refresh tick after new records arrived, over a file of `records`.
void refresh(benchmark::State &state)
{
    const qint64 records = state.range(0);
    FormSifView view({sifDevice()}, int(10 + state.range(1)), nullptr);
    view.resize(1200, 700);
    view.show();
    const QString entry = SifViewEntry::channelEntry(sifDevice(), 4);
    selectEntry(view, entry);
    quint64 t = 0;
    view.on_gotNewData(kHandle, 4, sifBatch(1000, 4, t));
    // Grow the record file to the size asked for (sparse beyond the first
    // records: whole records of zeros), then follow the newest rows.
    QFile::resize(view.createShowTempFileName(view.controller()->currentIdentity()), records * 28);
    view.controller()->refreshTick();
    QApplication::processEvents();
    const QList<SIF_MSG> one = sifBatch(1, 4, t);
    const double cpu0 = BenchGoal::threadCpuSeconds();
    for (auto _ : state) {
        view.on_gotNewData(kHandle, 4, one);
        view.controller()->refreshTick();
        QApplication::processEvents(); // the rows are painted
    }
    BenchGoal::figure("refresh/" + std::to_string(records),
                      (BenchGoal::threadCpuSeconds() - cpu0) / double(qMax<qint64>(1, state.iterations())));
    state.counters["records"] = double(view.model() ? view.model()->getMsgNum() : 0);
    BenchGoal::check(state, view.model() && qint64(view.model()->getMsgNum()) >= records,
                     "the view follows %lld records of the %lld in its file",
                     static_cast<long long>(view.model() ? view.model()->getMsgNum() : 0),
                     static_cast<long long>(records));
    view.close();
}

} // namespace

BENCHMARK(recordPathSif)->Name("recordPath/sif")->Unit(benchmark::kMicrosecond);
BENCHMARK(recordPathCan)->Name("recordPath/can")->Unit(benchmark::kMicrosecond);
BENCHMARK(recordPathLin)->Name("recordPath/lin")->Unit(benchmark::kMicrosecond);
BENCHMARK(formatter)->Unit(benchmark::kMicrosecond);
BENCHMARK(ceiling)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(refresh)->Args({1000, 0})->Args({100000000, 1})->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/bench_sif_view-XXXXXX"));
    const QByteArray homePath = home.path().toLocal8Bit();
    qputenv("HOME", homePath);
    qputenv("XDG_DATA_HOME", homePath + "/.local/share");
    qputenv("XDG_CONFIG_HOME", homePath + "/.config");
    qputenv("XDG_CACHE_HOME", homePath + "/.cache");
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    initConfigDir();
    resetDataCacheDir();
    BenchGoal::withinFactorAtEnd("refresh/100000000", "refresh/1000", 1.2);
    return BenchGoal::run(argc, argv);
}
