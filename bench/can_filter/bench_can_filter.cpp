// Filter pass throughput and the latest-frame-per-ID merge.
#include "canformatter.h"
#include "cansoftfilter.h"
#include "devstate.h"
#include "recordfile.h"
#include "threadprocesscanshowdata.h"
#include "threadsoftfiltermsg.h"

#include <QCoreApplication>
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
        ThreadSoftFilterMsg pass(&filtered, &source, &source.mutex(), sizeof(CAN_MSG),
                                 CANSoftFilter::recordFilter(s, false));
        pass.start();
        pass.wait();
    }
    state.SetItemsProcessed(state.iterations() * n);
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

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
