// Filter pass throughput and the latest-frame-per-ID merge.
#include "benchgoal.h"
#include "canformatter.h"
#if __has_include("cansoftfilter.h")
#include "cansoftfilter.h" // the filter pass knows no bus; CAN hands it its predicate
#define NEW_FILTER_PASS 1
#endif
#include "devstate.h"
#include "recordfile.h"
#include "threadprocesscanshowdata.h"
#include "usermodel.h"
#include "threadsoftfiltermsg.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {
CAN_MSG frame(quint32 id, quint8 b)
{
    CAN_MSG m{};
    m.ID = id;
    m.DataLen = 8;
    m.Data[0] = b;
    return m;
}
} // namespace

// One pass over 200,000 classic records, half of them passing.
static void BM_FilterPass(benchmark::State &state)
{
    QTemporaryDir dir;
    RecordFile source, filtered;
    source.open(dir.filePath(QStringLiteral("all.dat")), sizeof(CAN_MSG));
    filtered.open(dir.filePath(QStringLiteral("f.dat")), sizeof(CAN_MSG));
    const int n = 200000;
    QVector<CAN_MSG> recs(n);
    for (int i = 0; i < n; ++i)
        recs[i] = frame(quint32(0x100 + (i % 2)), quint8(i));
    source.append(recs.constData(), n);
    CAN_FILTER_SETTING s;
    s.IDList = {0x100};
    for (auto _ : state) {
#ifdef NEW_FILTER_PASS
        ThreadSoftFilterMsg pass(&filtered, &source, &source.mutex(), sizeof(CAN_MSG),
                                 CANSoftFilter::recordFilter(s, false));
#else
        ThreadSoftFilterMsg pass(&filtered, &source, s, false, &source.mutex());
#endif
        pass.start();
        BenchGoal::check(state, pass.wait(60000), "the filter pass did not end within 60 s");
    }
    state.SetItemsProcessed(state.iterations() * n);
    BenchGoal::check(state, filtered.count() == n / 2, "%lld records passed the filter, %d should",
                     static_cast<long long>(filtered.count()), n / 2);
}
BENCHMARK(BM_FilterPass)->Unit(benchmark::kMillisecond)->UseRealTime();

// Merging batches of 5000 frames over 2000 keys, then one snapshot.
static void BM_ShowMerge(benchmark::State &state)
{
    DEV_STATE dev;
    auto formatter = std::make_shared<CANFormatter>(dev, CAN_DISPLAY_SETTING());
    QList<CAN_MSG> batch;
    for (int i = 0; i < 5000; ++i)
        batch << frame(quint32(i % 2000), quint8(i));
    ThreadProcessCANShowData show;
    for (auto _ : state) {
        show.appendMsgList(formatter, batch);
        show.mergePending();
        if (state.range(0))
            benchmark::DoNotOptimize(show.getShowRows());
    }
    state.SetItemsProcessed(state.iterations() * batch.size());
}
BENCHMARK(BM_ShowMerge)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A snapshot of 2000 rows none of which changed (texts from the cache).
static void BM_ShowSnapshotUnchanged(benchmark::State &state)
{
    DEV_STATE dev;
    auto formatter = std::make_shared<CANFormatter>(dev, CAN_DISPLAY_SETTING());
    QList<CAN_MSG> batch;
    for (int i = 0; i < 2000; ++i)
        batch << frame(quint32(i), quint8(i));
    ThreadProcessCANShowData show;
    show.appendMsgList(formatter, batch);
    show.mergePending();
    show.getShowRows();
    for (auto _ : state) {
        show.fadeShowMsgColor();
        benchmark::DoNotOptimize(show.getShowRows());
    }
}
BENCHMARK(BM_ShowSnapshotUnchanged)->Unit(benchmark::kMicrosecond);

// One refresh tick of the latest-frame table at 2000 identifiers with
// traffic flowing as the view feeds it: a few batches, each with the model's
// formatter snapshot (a new object whenever the table's time bases moved, as
// happens while the trace table is read), then a fade step and a snapshot.
static void BM_ShowTickWithTraffic(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("trace.dat"));
    RecordFile trace;
    trace.open(file, sizeof(CAN_MSG));
    QVector<CAN_MSG> recs(3000);
    for (int i = 0; i < recs.size(); ++i)
        recs[i] = frame(quint32(i % 2000), quint8(i));
    trace.append(recs.constData(), recs.size());
    DEV_STATE dev;
    UserModel model(file, dev, CAN_DISPLAY_SETTING());
    ThreadProcessCANShowData show;
    QList<CAN_MSG> all;
    for (int i = 0; i < 2000; ++i)
        all << frame(quint32(i), 0);
    show.appendMsgList(model.formatterSnapshot(), all);
    show.mergePending();
    show.getShowRows();
    QList<CAN_MSG> batch;
    for (int i = 0; i < 20; ++i)
        batch << frame(quint32(i * 97 % 2000), quint8(i));
    qulonglong row = 0;
    for (auto _ : state) {
        for (int b = 0; b < 4; ++b) {
            // The trace table reads a row between batches: the reader's
            // previous-record time base moves.
            benchmark::DoNotOptimize(model.getRowData(row++ % 3000));
            show.appendMsgList(model.formatterSnapshot(), batch);
        }
        show.mergePending();
        show.fadeShowMsgColor();
        benchmark::DoNotOptimize(show.getShowRows());
    }
}
BENCHMARK(BM_ShowTickWithTraffic)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    // The table model takes its cell font from the application.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    return BenchGoal::run(argc, argv);
}
