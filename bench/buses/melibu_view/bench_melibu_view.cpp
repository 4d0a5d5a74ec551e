// MeLiBu: the record path of 148-byte records, the table refresh of the
// newest rows at 10^3 and 10^7 records, the row formatter, and a view
// following the simulator's shortest frames back to back at 5 Mbit/s with
// read-back for 5 s (real clock; reads as the CAN-port receive thread does,
// every 20 ms, up to 5000 records): the CPU of the whole process, of the GUI
// thread (the view and the reading) and the
// frames sent, read back and counted.
#include "benchgoal.h"
#include "benchcpu.h"
#include "benchtable.h"
#include "devstate.h"
#include "formmelibuview.h"
#include "melibucodec.h"
#include "melibuformatter.h"
#include "melibuusermodel.h"
#include "metatypes.h"
#include "podlink_melibu.h"
#include "podlink_sim.h"
#include "podlink_sim_melibu.h"
#include "recordfile.h"

#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <cstring>
#include <ctime>
#include <vector>

namespace {

QString benchDir()
{
    static QTemporaryDir dir;
    return dir.path() + QLatin1Char('/');
}

MELIBU2_MSG record(int i)
{
    MELIBU2_MSG m;
    std::memset(&m, 0, sizeof m);
    m.ID = quint16(0x0001 | ((i % 2) << 8));
    m.DataLen = 24;
    for (int k = 0; k < 24; ++k)
        m.Data[k] = quint8(i + k);
    m.FrameTimeUs = quint32(i * 100);
    m.CRC = 0x1234;
    return m;
}

void BM_MelibuRecordPath(benchmark::State &state)
{
    const int batchSize = int(state.range(0));
    QList<MELIBU2_MSG> batch;
    for (int i = 0; i < batchSize; ++i)
        batch.append(record(i));
    RecordFilePair pair;
    pair.open(benchDir(), QStringLiteral("BENCH-[00000001][MeLiBu1]"), 1, sizeof(MELIBU2_MSG));
    MSG_NUM all, filtered;
    const auto pass = [](const MELIBU2_MSG &) { return true; };
    qint64 records = 0;
    const double cpu0 = BenchGoal::threadCpuSeconds();
    for (auto _ : state) {
        pair.appendBatchList(batch, false, pass, [&](const MELIBU2_MSG &m) { MelibuCodec::count(m, 1, all); },
                             [&](const MELIBU2_MSG &m) { MelibuCodec::count(m, 1, filtered); }, 1000);
        records += batchSize;
        if (pair.all().count() > 400000) { // keep the page cache small
            pair.all().clear();
            pair.filtered().clear();
        }
    }
    benchmark::DoNotOptimize(all.SendMsgNum);
    state.SetItemsProcessed(records);
    recordPathGoal(state, "BM_MelibuRecordPath", records, cpu0);
    pair.remove();
}
BENCHMARK(BM_MelibuRecordPath)->Arg(100)->Arg(1000)->Arg(5000);

void BM_MelibuTableRefreshNewest(benchmark::State &state)
{
    const qint64 records = state.range(0);
    const QString file = benchDir() + QStringLiteral("refresh_%1.dat").arg(records);
    writeSparseRecords<MELIBU2_MSG>(file, records, record);
    DEV_STATE dev;
    dev.ELINSConfig[0].ELINSVer = 1;
    BUS_DISPLAY_SETTING setting;
    setting.TimeFormat = 1; // delta: each row reads its predecessor too
    {
        MeLiBuUserModel model(file, dev, setting);
        refreshNewestRows(state, model, "BM_MelibuTableRefreshNewest");
    }
    state.counters["records"] = double(records);
    QFile::remove(file);
}
BENCHMARK(BM_MelibuTableRefreshNewest)->Arg(1000)->Arg(100000000)->Unit(benchmark::kMicrosecond);

void BM_MelibuFormatRow(benchmark::State &state)
{
    BUS_DISPLAY_SETTING setting;
    setting.TimeFormat = int(state.range(0));
    DEV_STATE dev;
    const MelibuFormatter f(setting, dev);
    const MELIBU2_MSG m = record(7);
    for (auto _ : state)
        benchmark::DoNotOptimize(f.cells(m, 100, 100));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MelibuFormatRow)->Arg(0)->Arg(2)->Arg(3);

// CPU seconds of the calling thread alone: here the GUI thread, which reads
// the adapter as the receive thread would and runs the view.
double threadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The multi-protocol adapter: CAN1 a V2.0 master at 5 Mbit/s sending empty
// frames every 100 µs (the editor's shortest period) endlessly with
// read-back, CAN2 a slave with the slave node.
void BM_MelibuViewFollowingShortestFrames(benchmark::State &state)
{
    for (auto _ : state) {
        podsim::reset();
        podsim::DeviceSetup desc;
        desc.handle = 0x55020301;
        desc.product = "NODLCFLI";
        desc.canChannels = 4;
        podsim::createDevice(desc);
        podsim::addNode("melibuSlave", desc.handle, 1);
        DEV_STATE d;
        d.DevHandle = int32_t(desc.handle);
        d.ModelName = QString::fromStdString(podsim::modelName(desc.handle));
        d.CANChannelNum = 4;
        DEV_OpenUsb(d.DevHandle);
        for (int ch = 0; ch < 2; ++ch) {
            d.ELINSConfig[ch] = defaultELINSConfig();
            d.ELINSConfig[ch].Baudrate = 5000000;
            d.ELINSConfig[ch].MasterMode = ch == 0;
            MELIBU_InitChannelEx(d.DevHandle, quint8(ch), 5000000, ch == 0, 1);
            d.CANStartTime[ch] = MELIBU_ReadStartTime(d.DevHandle, quint8(ch));
            d.CANBusType[ch] = BUS_MELIBU;
            d.CANChStarted[ch] = 1;
        }
        FormMeLiBuView view({d}, 1);
        view.resize(1100, 600);
        view.show();
        view.findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"))->setCurrentIndex(0);
        std::vector<MELIBU2_MSG> buffer(5000);
        QTimer reader;
        qint64 read = 0;
        QObject::connect(&reader, &QTimer::timeout, [&] {
            const int n = MELIBU_GetMsg(d.DevHandle, 0, buffer.data(), 5000);
            if (n <= 0)
                return;
            read += n;
            view.on_gotNewData(d.DevHandle, 0, QList<MELIBU2_MSG>(buffer.begin(), buffer.begin() + n));
        });
        reader.start(20);
        MELIBU2_MSG m;
        std::memset(&m, 0, sizeof m);
        m.ID = MELIBU_BuildID(0x01, 0, 0, 0, 0);
        m.MsgSendTimes = 1;
        m.FrameTimeUs = 100;
        m.BreakBits = 13;
        MELIBU_SendMsgEx(d.DevHandle, 0, &m, 1, -1, 1);
        runFor(500);
        const double cpu0 = cpuSeconds();
        const double view0 = threadCpuSeconds();
        runFor(5000);
        const double cpu = cpuSeconds() - cpu0;
        const double viewCpu = threadCpuSeconds() - view0;
        MELIBU_StopSend(d.DevHandle, 0);
        // Everything read handed to the view and counted there.
        BenchGoal::await([&] { return view.model() && qint64(view.model()->recordCount()) >= read; }, 5000,
                         "the frames read counted in the view");
        runFor(200);
        const podsim::MelibuChannelState s = podsim::melibuChannelState(desc.handle, 0);
        // The whole process includes the simulated adapter's threads (the
        // master sending, the slave, the read-back); the view's share is the
        // GUI thread's.
        state.counters["cpu_percent"] = cpu / 5.0 * 100.0;
        state.counters["view_cpu_percent"] = viewCpu / 5.0 * 100.0;
        state.counters["sent"] = double(s.sent);
        state.counters["read_back"] = double(s.readBack);
        state.counters["counted"] = double(view.model() ? view.model()->recordCount() : 0);
        state.counters["dropped"] = double(s.dropped);
        BenchGoal::check(state, s.sent > 0 && read > 0 && s.dropped == 0, "%llu sent, %lld read, %llu dropped",
                         (unsigned long long)s.sent, static_cast<long long>(read), (unsigned long long)s.dropped);
        BenchGoal::check(state, view.model() && qint64(view.model()->recordCount()) == read,
                         "the view counted other than the %lld frames read", static_cast<long long>(read));
    }
}
BENCHMARK(BM_MelibuViewFollowingShortestFrames)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    registerCoreMetaTypes();
    return BenchGoal::run(argc, argv);
}
