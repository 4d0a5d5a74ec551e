// The record path of a whole trace view with its software filter on: batches
// of frames handed to the view's on_gotNewData as the hub does, each counted,
// written to the all-records file and, when it passes, to the filtered file.
// The same source builds against a tree without the shared bus-view
// controller or without the LIN view, so figures before and after a change
// come from one program.
//
// Goals: every view's record path takes at least 2 M records per CPU second
// of the thread that feeds it; the NCAN page refresh costs at the end of
// 10^7 records at most 1.2 times what it costs at the end of 1000.
#include "benchgoal.h"
#include "benchtimeline.h"
#include "appsettings.h"
#include "canviewentry.h"
#include "canviewform.h"
#include "dialogcanmsgsoftfilter.h"
#include "helpers.h"

#if __has_include("busviewcontroller.h")
#include "busviewcontroller.h"
#define VIEW_CONTROL(view) (view).controller()
#else
#define VIEW_CONTROL(view) (&(view))
#endif

#if __has_include("linviewform.h")
#include "dialoglinmsgsoftfilter.h"
#include "linrecord.h"
#include "linviewform.h"
#define HAVE_LIN_VIEW 1
#endif

#if __has_include("formeucanview.h")
#include "formeucanview.h"
#define HAVE_EUCAN_VIEW 1
#endif

#if __has_include("formncanview.h")
#include "formncanview.h"
#include "ncanusermodel.h"
#include "podlink_sim_uartbus.h"
#include "threadprocessncanshowdata.h"
#include <QFile>
#include <QThread>
#define HAVE_NCAN_VIEW 1
#endif

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <string>

#include <cstring>

namespace {

// The record path's rate goal: records per CPU second of the feeding thread
// since `cpu0`, of the measured call of benchmark `name` (judged however
// few its iterations).
void recordPathGoal(benchmark::State &state, const char *name, qint64 records, double cpu0)
{
    const double cpu = BenchGoal::threadCpuSeconds() - cpu0;
    const double rate = cpu > 0 ? double(records) / cpu : 0;
    state.counters["records_per_cpu_s"] = rate;
    BenchGoal::atLeastAtEnd(BenchGoal::keyOf(name, {state.range(0)}), "a view's record path, records per CPU second",
                            rate, 2e6);
}

const qint32 kHandle = 0x5A000001;

DEV_STATE device(bool fd)
{
    DEV_STATE d;
    d.DevHandle = kHandle;
    d.ModelName = QStringLiteral("KQV0503");
    d.CANFDSupport = fd ? 1 : 0;
    d.CANChannelNum = 2;
    d.CANChStarted[0] = 1;
    d.CANBusType[0] = 1;
    d.LINChannelNum = 2;
    d.LINChStarted[0] = 1;
    d.LINChBusType[0] = 2;
    return d;
}

// Waits (processing events) until the view's filter pass has caught up, at
// most 10 s (longer is a goal missed).
template <class View>
void waitForFilter(View &view)
{
    BenchGoal::await([&] { return VIEW_CONTROL(view)->isFilterDone(); }, 10000, "the view's filter pass");
}

template <class Msg>
QList<Msg> canBatch(int n);

template <>
QList<CANFD_MSG> canBatch<CANFD_MSG>(int n)
{
    QList<CANFD_MSG> list;
    for (int i = 0; i < n; ++i) {
        CANFD_MSG m;
        std::memset(&m, 0, sizeof m);
        m.ID = 0x100u + quint32(i % 64);
        m.DLC = 64;
        m.Flags = quint8(0x05 | (i % 10 == 9 ? 0x80 : 0));
        m.TimeStamp = quint32(i * 50);
        for (int b = 0; b < 64; ++b)
            m.Data[b] = quint8(i + b);
        list.append(m);
    }
    return list;
}

template <>
QList<CAN_MSG> canBatch<CAN_MSG>(int n)
{
    QList<CAN_MSG> list;
    for (int i = 0; i < n; ++i) {
        CAN_MSG m;
        std::memset(&m, 0, sizeof m);
        m.ID = 0x100u + quint32(i % 64);
        m.DataLen = 8;
        m.Flags = quint8(i % 10 == 9 ? 0x80 : 0);
        m.TimeStamp = quint32(i * 50);
        list.append(m);
    }
    return list;
}

// CAN view, filter on (identifiers 0x100..0x11F: about half the frames pass).
template <class Msg>
void recordPathCAN(benchmark::State &state, const char *name)
{
    const bool fd = std::is_same<Msg, CANFD_MSG>::value;
    CANViewForm::setDialogHook([](QDialog *d) {
        auto *dialog = qobject_cast<DialogCANMsgSoftFilter *>(d);
        dialog->filterSetting.IDType = 1;
        dialog->filterSetting.MinID = 0x100;
        dialog->filterSetting.MaxID = 0x11F;
        return int(QDialog::Accepted);
    });
    CANViewForm view({device(fd)}, 1, nullptr);
    VIEW_CONTROL(view)->filterAction()->trigger();
    waitForFilter(view);
    const int n = int(state.range(0));
    BenchTimeLine<Msg> line(canBatch<Msg>(n), quint64(n) * 50, 1000000, BenchTimeLine<Msg>::stamp40);
    qint64 frames = 0;
    const double cpu0 = BenchGoal::threadCpuSeconds();
    for (auto _ : state) {
        view.on_gotNewData(kHandle, 0, line.next());
        frames += n;
        if (frames % 2000000 < n) {
            state.PauseTiming(); // keep the files and the page cache small
            VIEW_CONTROL(view)->clearShowData();
            VIEW_CONTROL(view)->filterAction()->trigger(); // off: clear the all-records file too
            VIEW_CONTROL(view)->clearShowData();
            VIEW_CONTROL(view)->filterAction()->trigger();
            waitForFilter(view);
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(frames);
    recordPathGoal(state, name, frames, cpu0);
    CANViewForm::setDialogHook({});
}

void BM_CANFDViewRecordPath(benchmark::State &state)
{
    recordPathCAN<CANFD_MSG>(state, "BM_CANFDViewRecordPath");
}
BENCHMARK(BM_CANFDViewRecordPath)->Arg(100)->Arg(1000);

void BM_CANViewRecordPath(benchmark::State &state)
{
    recordPathCAN<CAN_MSG>(state, "BM_CANViewRecordPath");
}
BENCHMARK(BM_CANViewRecordPath)->Arg(100)->Arg(1000);

#ifdef HAVE_LIN_VIEW
// LIN view, filter on (identifiers 0x10..0x2F: half the frames pass).
void BM_LINViewRecordPath(benchmark::State &state)
{
    BusViewController::setDialogHook([](QDialog *d) {
        auto *dialog = qobject_cast<DialogLINMsgSoftFilter *>(d);
        dialog->FilterSetting.IDType = 1;
        dialog->FilterSetting.MinID = 0x10;
        dialog->FilterSetting.MaxID = 0x2F;
        return int(QDialog::Accepted);
    });
    LINViewForm view({device(false)}, 2, nullptr);
    view.controller()->filterAction()->trigger();
    waitForFilter(view);
    QList<LIN_EX_MSG> batch;
    for (int i = 0; i < state.range(0); ++i) {
        LIN_EX_MSG m;
        std::memset(&m, 0, sizeof m);
        m.MsgType = 9;
        m.CheckType = 1;
        m.DataLen = 8;
        m.PID = LinRecord::pidOf(quint8(i % 64));
        m.ChannelKind = 0x40;
        m.Timestamp = quint32(i * 10);
        batch.append(m);
    }
    const int n = batch.size();
    BenchTimeLine<LIN_EX_MSG> line(batch, quint64(n) * 10, 1000, BenchTimeLine<LIN_EX_MSG>::linStamp40);
    qint64 frames = 0;
    const double cpu0 = BenchGoal::threadCpuSeconds();
    for (auto _ : state) {
        view.on_gotNewData(kHandle, 0, line.next());
        frames += n;
        if (frames % 4000000 < n) {
            state.PauseTiming();
            view.controller()->clearShowData();
            view.controller()->filterAction()->trigger();
            view.controller()->clearShowData();
            view.controller()->filterAction()->trigger();
            waitForFilter(view);
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(frames);
    recordPathGoal(state, "BM_LINViewRecordPath", frames, cpu0);
    BusViewController::setDialogHook({});
}
BENCHMARK(BM_LINViewRecordPath)->Arg(100)->Arg(1000);
#endif


#if defined(HAVE_EUCAN_VIEW) || defined(HAVE_NCAN_VIEW)
DEV_STATE uartDevice(int busType)
{
    DEV_STATE d = device(false);
    d.CANBusType[0] = quint8(busType);
    d.UCANConfig[0].MasterMode = 1;
    d.NCANConfig[0].MasterMode = 1;
    return d;
}

UCAN_RAW_MSG uartRecord(const std::vector<uint8_t> &bytes, quint64 us)
{
    UCAN_RAW_MSG m;
    std::memset(&m, 0, sizeof m);
    m.DataLen = quint8(bytes.size());
    std::memcpy(m.Data, bytes.data(), bytes.size());
    m.TimeStamp = quint32(us);
    m.TimeStampHigh = quint8(us >> 32);
    return m;
}

// The records of `batch` lie 100 µs apart.
template <class View>
void uartRecordPath(benchmark::State &state, const char *name, View &view, const QList<UCAN_RAW_MSG> &batch)
{
    const int n = batch.size();
    BenchTimeLine<UCAN_RAW_MSG> line(batch, quint64(n) * 100, 1000000, BenchTimeLine<UCAN_RAW_MSG>::stamp40);
    qint64 frames = 0;
    const double cpu0 = BenchGoal::threadCpuSeconds();
    for (auto _ : state) {
        view.on_gotNewData(kHandle, 0, line.next());
        frames += n;
        if (frames % 2000000 < n) {
            state.PauseTiming();
            view.controller()->clearShowData();
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(frames);
    recordPathGoal(state, name, frames, cpu0);
}
#endif

#ifdef HAVE_EUCAN_VIEW
// EUCAN view: HD4 writes and HD3 reads of the simulated slave.
void BM_EUCANViewRecordPath(benchmark::State &state)
{
    FormEUCANView view({uartDevice(BUS_EUCAN)}, 3, nullptr);
    QList<UCAN_RAW_MSG> batch;
    for (int i = 0; i < state.range(0); ++i) {
        EUCAN_MSG m;
        std::memset(&m, 0, sizeof m);
        m.Cmd = quint8(i % 4);
        m.DLC = quint8(i % 16);
        m.MemAddr = quint8(i);
        m.DevAddr = quint8(i % 32);
        batch.append(uartRecord(podsim::eucanTransfer(m, quint8(i)), quint64(i) * 100));
    }
    uartRecordPath(state, "BM_EUCANViewRecordPath", view, batch);
}
BENCHMARK(BM_EUCANViewRecordPath)->Arg(1000);
#endif

#ifdef HAVE_NCAN_VIEW
QList<UCAN_RAW_MSG> ncanBatch(int n, int keys)
{
    QList<UCAN_RAW_MSG> batch;
    for (int i = 0; i < n; ++i) {
        NCAN_MSG m;
        std::memset(&m, 0, sizeof m);
        const int k = i % keys;
        m.Addr = quint8(k >> 3);
        m.ReadFlag = quint8((k >> 2) & 1);
        m.MsgFlags = quint8(k & 3);
        m.Cmd = 5;
        m.DLEN = 8;
        for (int b = 0; b < 8; ++b)
            m.Data[b] = quint8(i + b);
        batch.append(uartRecord(podsim::ncanTransfer(m), quint64(i) * 100));
    }
    return batch;
}

// NCAN view: every record decoded for the counters; with a second argument
// of 1 the update-display table is on and its worker takes every batch, with
// every key the wire format has (64 addresses, two directions, four frame
// classes: 512 keys).
void BM_NCANViewRecordPath(benchmark::State &state)
{
    FormNCANView view({uartDevice(BUS_NCAN)}, 4, nullptr);
    const bool table = state.range(1) != 0;
    if (table)
        view.controller()->updateAction()->trigger();
    const QList<UCAN_RAW_MSG> batch = ncanBatch(int(state.range(0)), 512);
    uartRecordPath(state, table ? "BM_NCANViewRecordPath/table" : "BM_NCANViewRecordPath", view, batch);
    if (table) {
        state.counters["rows"] = view.showThread()->getShowMsgCount();
        state.counters["queued"] = view.showThread()->queuedFrames();
        state.counters["dropped"] = double(view.showThread()->droppedQueuedFrames());
        // Fed far faster than a bus, the worker's bounded queue drops: the
        // goal is the table itself, a row for every key, in the measured
        // call (an estimating call of one batch may end before the worker
        // merged it).
        const bool first = !BenchGoal::hasFigure("NCAN table rows");
        BenchGoal::figure("NCAN table rows", double(view.showThread()->getShowMsgCount()));
        if (first)
            BenchGoal::atEnd([] {
                BenchGoal::check(BenchGoal::figureOf("NCAN table rows") == 512, "%d rows of the 512 keys",
                                 int(BenchGoal::figureOf("NCAN table rows")));
            });
    }
}
BENCHMARK(BM_NCANViewRecordPath)->Args({1000, 0})->Args({1000, 1});

// The update-display worker alone with every key of the wire format (512):
// frames decoded and merged per second.
void BM_NCANShowDataMerge(benchmark::State &state)
{
    ThreadProcessNCANShowData worker(false);
    BUS_DISPLAY_SETTING s;
    auto fmt = std::make_shared<const NcanFormatter>(s);
    const QList<UCAN_RAW_MSG> batch = ncanBatch(int(state.range(0)), 512);
    qint64 frames = 0;
    for (auto _ : state) {
        worker.addRawMsgList(fmt, 0, batch);
        worker.mergePending();
        frames += batch.size();
    }
    state.counters["rows"] = worker.getShowMsgCount();
    state.SetItemsProcessed(frames);
    BenchGoal::check(state, worker.getShowMsgCount() == 512, "%d rows of the 512 keys",
                     int(worker.getShowMsgCount()));
}
BENCHMARK(BM_NCANShowDataMerge)->Arg(1000);

// One refresh of the NCAN table's visible page (40 rows, every column and
// both colour roles) at the end of a record file of 10^3 or 10^7 records
// (a sparse file: the cost must not depend on the count).
void BM_NCANRefreshPage(benchmark::State &state)
{
    const QString path = QDir::tempPath() + QStringLiteral("/bench_ncan_refresh.dat");
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.resize(qint64(state.range(0)) * 136);
    }
    BUS_DISPLAY_SETTING s;
    NCANUserModel model(path, uartDevice(BUS_NCAN), s);
    const qulonglong count = model.recordCount();
    const int rows = 40;
    model.setRowCount(rows);
    model.setRowOffset(count - rows);
    const int columns = model.columnCount(QModelIndex());
    qint64 pages = 0;
    const double cpu0 = BenchGoal::threadCpuSeconds();
    for (auto _ : state) {
        model.resetTimeBase(); // forget the cached row as a new page would
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < columns; ++c) {
                const QModelIndex i = model.index(r, c, QModelIndex());
                benchmark::DoNotOptimize(model.data(i, Qt::DisplayRole));
                benchmark::DoNotOptimize(model.data(i, Qt::ForegroundRole));
            }
        ++pages;
    }
    state.SetItemsProcessed(pages);
    BenchGoal::figure("BM_NCANRefreshPage/" + std::to_string(state.range(0)),
                      (BenchGoal::threadCpuSeconds() - cpu0) / double(qMax<qint64>(1, pages)));
    QFile::remove(path);
}
BENCHMARK(BM_NCANRefreshPage)->Arg(1000)->Arg(10000000);
#endif

} // namespace

int main(int argc, char **argv)
{
    // A temporary home: settings and the data-cache folder go with it.
    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/bench_bus_views-XXXXXX"));
    const QByteArray homePath = home.path().toLocal8Bit();
    qputenv("HOME", homePath);
    qputenv("XDG_DATA_HOME", homePath + "/.local/share");
    qputenv("XDG_CONFIG_HOME", homePath + "/.config");
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    initConfigDir();
    resetDataCacheDir();
    BenchGoal::withinFactorAtEnd("BM_NCANRefreshPage/10000000", "BM_NCANRefreshPage/1000", 1.2);
    return BenchGoal::run(argc, argv);
}
