// Record path and table refresh of the trace views. Goals: the record path
// takes at least 2 M records/s in batches of 1000 and more (CPU time of the
// thread); the refresh with the newest rows in view costs over 10^8 records
// at most 1.2 times what it costs over 1000 (CPU time per refresh).
#include "benchgoal.h"
#include "canviewentry.h"
#include "cfiledata.h"
#include "devstate.h"
#include "recordfile.h"
#include "usermodel.h"
#if __has_include("linusermodel.h")
#include "linrecord.h"
#include "linusermodel.h"
#endif

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>

namespace {
QString benchDir()
{
    static QTemporaryDir dir;
    return dir.path() + QLatin1Char('/');
}

CANFD_MSG frame(int i)
{
    CANFD_MSG m;
    std::memset(&m, 0, sizeof m);
    m.ID = 0x100u + quint32(i % 64);
    m.DLC = quint8(i % 3 ? 8 : 64);
    m.Flags = quint8((i % 5 == 0 ? 0x80 : 0) | 0x04 | ((i & 1) << 5));
    m.TimeStamp = quint32(i * 50);
    for (int k = 0; k < 64; ++k)
        m.Data[k] = quint8(i + k);
    return m;
}


// One received batch (QList<CANFD_MSG>, as the main window hands it on) to
// both temporary files with the software filter on: every frame counted,
// about half passing an identifier-range and length rule.
void BM_RecordPathCANFD(benchmark::State &state)
{
    const int batchSize = int(state.range(0));
    QList<CANFD_MSG> batch;
    for (int i = 0; i < batchSize; ++i)
        batch.append(frame(i));
    RecordFilePair pair;
    pair.open(benchDir(), QStringLiteral("BENCH-[00000001][CAN1]"), 1, sizeof(CANFD_MSG));
    MSG_NUM all, filtered;
    auto pass = [](const CANFD_MSG &m) {
        const quint32 id = m.ID & 0x1FFFFFFFu;
        return id >= 0x100 && id <= 0x11F && m.DLC <= 64;
    };
    qint64 frames = 0;
    const double cpu0 = BenchGoal::threadCpuSeconds();
    for (auto _ : state) {
        pair.appendBatchList(batch, true, pass, [&](const CANFD_MSG &m) { countCANRecord(m, all); },
                             [&](const CANFD_MSG &m) { countCANRecord(m, filtered); });
        frames += batchSize;
        if (pair.all().count() > 2000000) { // keep the page cache small
            pair.all().clear();
            pair.filtered().clear();
        }
    }
    const double cpu = BenchGoal::threadCpuSeconds() - cpu0;
    benchmark::DoNotOptimize(all.RevMsgNum + filtered.RevMsgNum);
    state.SetItemsProcessed(frames);
    pair.remove();
    const double rate = cpu > 0 ? double(frames) / cpu : 0;
    state.counters["records_per_cpu_s"] = rate;
    if (batchSize >= 1000)
        BenchGoal::atLeastAtEnd(BenchGoal::keyOf("BM_RecordPathCANFD", {batchSize}), "record path, records per CPU second",
                                rate, 2e6);
}
BENCHMARK(BM_RecordPathCANFD)->Arg(100)->Arg(1000)->Arg(5000);

// A sparse record file of `records` records whose last 200 are real ones
// (record(i) for i = 0..199).
template <class Rec, class Make>
QString sparseTrace(const QString &name, qint64 records, Make record)
{
    const QString file = benchDir() + name;
    QFile f(file);
    f.open(QIODevice::ReadWrite | QIODevice::Truncate);
    f.resize(records * qint64(sizeof(Rec)));
    const qint64 tail = qMin<qint64>(records, 200);
    f.seek((records - tail) * qint64(sizeof(Rec)));
    for (qint64 i = 0; i < tail; ++i) {
        const Rec m = record(int(i));
        f.write(reinterpret_cast<const char *>(&m), sizeof m);
    }
    return file;
}

// A table refresh with the newest rows in view: every visible cell's text,
// foreground and background, plus the record count the view reads each tick.
template <class Model, class Count>
void refreshNewest(benchmark::State &state, const char *name, Model &model, Count count)
{
    const int rows = 40;
    model.setRowCount(rows);
    const int cols = model.columnCount();
    const double cpu0 = BenchGoal::threadCpuSeconds();
    for (auto _ : state) {
        const qulonglong total = qulonglong(count());
        model.setRowOffset(total - rows);
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < cols; ++c) {
                const QModelIndex idx = model.index(r, c);
                benchmark::DoNotOptimize(model.data(idx, Qt::DisplayRole));
                benchmark::DoNotOptimize(model.data(idx, Qt::ForegroundRole));
                benchmark::DoNotOptimize(model.data(idx, Qt::BackgroundRole));
            }
        }
    }
    const double perRefresh = (BenchGoal::threadCpuSeconds() - cpu0) / double(qMax<qint64>(1, state.iterations()));
    state.counters["records"] = double(state.range(0));
    state.counters["cpu_us"] = perRefresh * 1e6;
    BenchGoal::figure(std::string(name) + "/" + std::to_string(state.range(0)), perRefresh);
}

void BM_TableRefreshNewest(benchmark::State &state)
{
    const QString file = sparseTrace<CANFD_MSG>(QStringLiteral("refresh_%1.dat").arg(state.range(0)), state.range(0),
                                                [](int i) { return frame(i); });
    DEV_STATE dev;
    dev.DevHandle = 0x5A000001;
    dev.CANFDSupport = 1;
    CAN_DISPLAY_SETTING setting;
    setting.TimeFormat = 1; // delta: each row reads its predecessor too
    {
        UserModel model(file, dev, setting);
        refreshNewest(state, "BM_TableRefreshNewest", model, [&model] { return model.getMsgNum(); });
    }
    QFile::remove(file);
}
BENCHMARK(BM_TableRefreshNewest)->Arg(1000)->Arg(100000000)->Unit(benchmark::kMicrosecond);

#if __has_include("linusermodel.h")
// The same for the LIN table (9 columns, 20-byte records).
void BM_LINTableRefreshNewest(benchmark::State &state)
{
    const QString file =
        sparseTrace<LIN_EX_MSG>(QStringLiteral("lin_refresh_%1.dat").arg(state.range(0)), state.range(0), [](int i) {
            LIN_EX_MSG m;
            std::memset(&m, 0, sizeof m);
            m.MsgType = 9;
            m.CheckType = 1;
            m.DataLen = 8;
            m.PID = LinRecord::pidOf(quint8(i % 64));
            m.ChannelKind = 0x40;
            m.Timestamp = quint32(i * 10);
            return m;
        });
    DEV_STATE dev;
    dev.DevHandle = 0x5A000001;
    LIN_DISPLAY_SETTING setting;
    setting.TimeFormat = 1;
    {
        LINUserModel model(file, dev, setting);
        refreshNewest(state, "BM_LINTableRefreshNewest", model, [&model] { return model.getMsgNum(); });
    }
    QFile::remove(file);
}
BENCHMARK(BM_LINTableRefreshNewest)->Arg(1000)->Arg(100000000)->Unit(benchmark::kMicrosecond);
#endif
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    BenchGoal::withinFactorAtEnd("BM_TableRefreshNewest/100000000", "BM_TableRefreshNewest/1000", 1.2);
    BenchGoal::withinFactorAtEnd("BM_LINTableRefreshNewest/100000000", "BM_LINTableRefreshNewest/1000", 1.2);
    return BenchGoal::run(argc, argv);
}
