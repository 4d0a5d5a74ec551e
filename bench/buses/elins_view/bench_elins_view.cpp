// ELINS and LUMIBUS: the record path of 88- and 52-byte records, the table
// refresh of the newest rows at 10^3 and 10^7 records, the CSV export of
// 10^6 records (its peak memory), and a view following the simulator's
// shortest frames back to back at 2 Mbit/s with read-back for 5 s (real
// clock; reads as the CAN-port receive thread does, every 20 ms, up to 5000
// records): the CPU of the whole process and the frames sent, read back and
// counted; the GUI thread's share (reading and the view) apart.
#include "benchgoal.h"
#include "benchcpu.h"
#include "benchtable.h"
#include "devstate.h"
#include "elinscodec.h"
#include "elinsformatter.h"
#include "elinstracefiles.h"
#include "elinsusermodel.h"
#include "formelinsview.h"
#include "formlumibusview.h"
#include "lumibuscodec.h"
#include "lumibususermodel.h"
#include "metatypes.h"
#include "podlink_elins.h"
#include "podlink_sim.h"
#include "podlink_sim_elins.h"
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
#include <vector>

namespace {

// Measures ELINS and LUMIBUS with the same three templates: appending records, refreshing the
// newest table rows and following live traffic in a view. The small BM_ functions supply the
// message type, model or view and the driver calls, so a change in a template affects both buses.
// The test records come from two makers that depend only on the index, which keeps the runs
// repeatable. Scratch files share one temporary directory, created on first use and deleted at
// exit; the live runs reset the simulator before they start.
QString benchDir()
{
    static QTemporaryDir dir;
    return dir.path() + QLatin1Char('/');
}

// Makes record i from its index alone: i = 3 gives command 0x03, data bytes 3 to 18 and time stamp
// 300. Even records carry 0x02, so a batch mixes two commands.
ELINS_MSG elins(int i)
{
    ELINS_MSG m;
    std::memset(&m, 0, sizeof m);
    m.CmdCode = (i % 2) ? 0x03 : 0x02;
    m.DataLen = 16;
    for (int k = 0; k < 16; ++k)
        m.Data[k] = quint8(i + k);
    m.TimeStamp = quint32(i * 100);
    m.CheckSum = 0x1234;
    return m;
}

// In the frames built here the low four bits of FrameCtrl are DataLen less one: 0x8F and 0xCF go
// with 16 bytes, 0x80 further down with 1. Change the two together.
LUMIBUS_MSG lumibus(int i)
{
    LUMIBUS_MSG m;
    std::memset(&m, 0, sizeof m);
    m.FrameCtrl = (i % 2) ? 0xCF : 0x8F;
    m.DataLen = 16;
    for (int k = 0; k < 16; ++k)
        m.Data[k] = quint8(i + k);
    m.TimeStamp = quint32(i * 100);
    m.CheckSum = 0x1234;
    return m;
}

// Times appendBatchList with a filter that passes everything, the costliest case: each record goes
// through both the full and the filtered side, and both counters run.
template <class Msg, class Make, class Count>
void recordPath(benchmark::State &state, const char *name, Make make, Count count, const QString &entry)
{
    const int batchSize = int(state.range(0));
    // The batch is built once, ahead of the timed loop, so making the messages is not measured.
    QList<Msg> batch;
    for (int i = 0; i < batchSize; ++i)
        batch.append(make(i));
    RecordFilePair pair;
    pair.open(benchDir(), entry, 1, sizeof(Msg));
    MSG_NUM all, filtered;
    const auto pass = [](const Msg &) { return true; };
    qint64 records = 0;
    const double cpu0 = BenchGoal::threadCpuSeconds();
    for (auto _ : state) {
        pair.appendBatchList(batch, false, pass, [&](const Msg &m) { count(m, all); },
                             [&](const Msg &m) { count(m, filtered); }, 1000);
        records += batchSize;
        if (pair.all().count() > 400000) { // keep the page cache small
            // Both files are cleared together so that they stay equally long. With batches of 5000
            // this happens after the 81st, at 405000 records.
            pair.all().clear();
            pair.filtered().clear();
        }
    }
    // Uses the result, so that the compiler cannot drop the counting as dead work.
    benchmark::DoNotOptimize(all.SendMsgNum);
    state.SetItemsProcessed(records);
    recordPathGoal(state, name, records, cpu0);
    pair.remove();
}

void BM_ElinsRecordPath(benchmark::State &state)
{
    recordPath<ELINS_MSG>(state, "BM_ElinsRecordPath", elins, [](const ELINS_MSG &m, MSG_NUM &n) { ElinsCodec::count(m, n); },
                          QStringLiteral("BENCH-[00000001][ELINS1]"));
}
BENCHMARK(BM_ElinsRecordPath)->Arg(100)->Arg(1000)->Arg(5000);

void BM_LumibusRecordPath(benchmark::State &state)
{
    recordPath<LUMIBUS_MSG>(state, "BM_LumibusRecordPath", lumibus, [](const LUMIBUS_MSG &m, MSG_NUM &n) { LumibusCodec::count(m, n); },
                            QStringLiteral("BENCH-[00000001][LUMIBUS-1]"));
}
BENCHMARK(BM_LumibusRecordPath)->Arg(100)->Arg(1000)->Arg(5000);

// Runs the same refresh on a short and a very long file. Since just the newest rows are refreshed,
// the time should hardly depend on the record count; a clear rise means that work grows with the
// file.
template <class Msg, class Model, class Make>
void refreshNewest(benchmark::State &state, Make make, const char *tag, const char *name)
{
    const qint64 records = state.range(0);
    const QString file = benchDir() + QStringLiteral("refresh_%1_%2.dat").arg(QLatin1String(tag)).arg(records);
    writeSparseRecords<Msg>(file, records, make);
    DEV_STATE dev;
    BUS_DISPLAY_SETTING setting;
    setting.TimeFormat = 1; // delta: each row reads its predecessor too
    {
        // The inner block destroys the model before the file it was opened on is removed.
        Model model(file, dev, setting);
        refreshNewestRows(state, model, name);
    }
    state.counters["records"] = double(records);
    QFile::remove(file);
}

void BM_ElinsTableRefreshNewest(benchmark::State &state)
{
    refreshNewest<ELINS_MSG, ElinsUserModel>(state, elins, "elins", "BM_ElinsTableRefreshNewest");
}
BENCHMARK(BM_ElinsTableRefreshNewest)->Arg(1000)->Arg(100000000)->Unit(benchmark::kMicrosecond);

void BM_LumibusTableRefreshNewest(benchmark::State &state)
{
    refreshNewest<LUMIBUS_MSG, LumibusUserModel>(state, lumibus, "lumibus", "BM_LumibusTableRefreshNewest");
}
BENCHMARK(BM_LumibusTableRefreshNewest)->Arg(1000)->Arg(100000000)->Unit(benchmark::kMicrosecond);

// Highest resident size so far, in kilobytes on Linux. It never falls, so a difference of 0 means
// that the earlier peak was not exceeded, not that no memory was used.
long maxRssKb()
{
    rusage u;
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// 10^6 records written to CSV in batches of 5000: the peak memory grows by
// no more than the writer's buffer, whatever the trace's length.
void BM_ElinsCsvExport(benchmark::State &state)
{
    std::vector<ELINS_MSG> batch(5000);
    for (int i = 0; i < 5000; ++i)
        batch[size_t(i)] = elins(i);
    const BUS_DISPLAY_SETTING s;
    auto fmt = std::make_shared<const ElinsFormatter>(s, DEV_STATE());
    for (auto _ : state) {
        // Read before the writer exists, so that its buffer counts as growth.
        const long before = maxRssKb();
        auto w = ElinsTraceFiles::createWriter(TraceFormat::Csv, fmt, QStringLiteral("BENCH"));
        w->open(benchDir() + QStringLiteral("export.csv"));
        // The same 5000 records are written 200 times, which makes the million that
        // SetItemsProcessed reports.
        for (int k = 0; k < 200; ++k)
            w->append(reinterpret_cast<const char *>(batch.data()), 5000);
        // Closed before the peak and the file size are read, so that both include the last
        // buffered rows.
        w->close();
        state.counters["rss_growth_kb"] = double(maxRssKb() - before);
        state.counters["file_mb"] = double(QFile(benchDir() + QStringLiteral("export.csv")).size()) / 1e6;
        BenchGoal::check(state, QFile(benchDir() + QStringLiteral("export.csv")).size() > 1000000,
                         "the export wrote less than a MB for a million records");
    }
    state.SetItemsProcessed(state.iterations() * 1000000);
    QFile::remove(benchDir() + QStringLiteral("export.csv"));
}
BENCHMARK(BM_ElinsCsvExport)->Iterations(1)->Unit(benchmark::kMillisecond);

// CPU seconds of the calling thread alone: here the GUI thread, which reads
// the adapter as the receive thread would and runs the view (the simulated
// adapter's own threads are not in it).
double threadCpuSeconds()
{
    // Counts for the calling thread, so both readings of a pair must be taken in the same thread.
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Waits in a local event loop, so the reader timer and the view's repaints go on; a plain sleep
// would stop both.
void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Resets the simulator and sets up a fresh adapter with channel 0 as master and channel 1 as
// slave. The returned state mirrors what was initialised, because the view learns about the
// channels from it.
DEV_STATE startAdapter(int bus)
{
    podsim::reset();
    podsim::DeviceSetup desc;
    desc.handle = 0x55020301;
    desc.product = "NODLCFLI";
    desc.canChannels = 4;
    podsim::createDevice(desc);
    podsim::addNode(bus == BUS_ELINS ? "elinsSlave" : "lumibusSlave", desc.handle, 1);
    DEV_STATE d;
    d.DevHandle = int32_t(desc.handle);
    d.ModelName = QString::fromStdString(podsim::modelName(desc.handle));
    d.CANChannelNum = 4;
    DEV_OpenUsb(d.DevHandle);
    for (int ch = 0; ch < 2; ++ch) {
        d.ELINSConfig[ch] = defaultELINSConfig();
        d.ELINSConfig[ch].Baudrate = 2000000;
        d.ELINSConfig[ch].MasterMode = ch == 0;
        if (bus == BUS_ELINS) {
            ELINS_InitChannel(d.DevHandle, quint8(ch), 2000000, ch == 0, 1, 0);
            d.CANStartTime[ch] = ELINS_ReadStartTime(d.DevHandle, quint8(ch));
        } else {
            LUMIBUS_InitChannel(d.DevHandle, quint8(ch), 2000000, ch == 0, 1);
            d.CANStartTime[ch] = LUMIBUS_ReadStartTime(d.DevHandle, quint8(ch));
        }
        d.CANBusType[ch] = quint8(bus);
        d.CANChStarted[ch] = 1;
    }
    return d;
}

// Runs one bus end to end: the simulator sends, a timer reads and hands the frames to the view,
// and the counters are compared at the end. The driver functions of both buses are called with the
// same argument list, which a further bus would have to match.
template <class View, class Msg, class Start, class Get, class Stop>
void follow(benchmark::State &state, int bus, Msg frame, Start start, Get get, Stop stop)
{
    for (auto _ : state) {
        const DEV_STATE d = startAdapter(bus);
        View view({d}, 1);
        view.resize(1100, 600);
        view.show();
        // The word template is required because the type of view depends on a template parameter.
        view.template findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"))->setCurrentIndex(0);
        std::vector<Msg> buffer(5000);
        QTimer reader;
        qint64 read = 0;
        // Runs in the GUI thread like the rest of this function, so read and buffer need no lock.
        // The 5000 asked for is the buffer's size; change both together.
        QObject::connect(&reader, &QTimer::timeout, [&] {
            const int n = get(d.DevHandle, 0, buffer.data(), 5000);
            if (n > 0) {
                read += n;
                view.on_gotNewData(d.DevHandle, 0, QList<Msg>(buffer.begin(), buffer.begin() + n));
            }
        });
        // Reading starts before sending, so that frames read back are collected from the
        // beginning.
        reader.start(20);
        start(d.DevHandle, 0, &frame, 1, -1, 1);
        // Half a second of traffic before the clocks are read keeps the start-up cost out of the
        // CPU figures.
        runFor(500);
        const double cpu0 = cpuSeconds();
        const double view0 = threadCpuSeconds();
        runFor(5000);
        const double cpu = cpuSeconds() - cpu0;
        const double viewCpu = threadCpuSeconds() - view0;
        // Stopping first lets the count come to rest; the reader timer goes on and fetches what is
        // still waiting.
        stop(d.DevHandle, 0);
        // Everything read handed to the view and counted there.
        BenchGoal::await([&] { return view.model() && qint64(view.model()->recordCount()) >= read; }, 5000,
                         "the frames read counted in the view");
        runFor(200);
        const podsim::RegBusChannelState s = podsim::regBusChannelState(
            bus == BUS_ELINS ? podsim::RegBus::Elins : podsim::RegBus::Lumibus, quint32(d.DevHandle), 0);
        // The divisor is the 5000 ms measured above and must change with it: 1.25 s of CPU give 25
        // %. The figure covers the whole process and can exceed 100 with several busy threads.
        state.counters["cpu_percent"] = cpu / 5.0 * 100.0;
        state.counters["view_cpu_percent"] = viewCpu / 5.0 * 100.0;
        state.counters["sent"] = double(s.sent);
        state.counters["read_back"] = double(s.readBack);
        state.counters["counted"] = double(view.model() ? view.model()->recordCount() : 0);
        state.counters["dropped"] = double(s.dropped);
        BenchGoal::check(state, s.sent > 0 && read > 0 && s.dropped == 0, "%llu sent, %lld read, %llu dropped",
                         (unsigned long long)s.sent, static_cast<long long>(read), (unsigned long long)s.dropped);
        // The wait above is content with at least the number read; this check wants exactly that
        // number, so a frame counted twice fails here.
        BenchGoal::check(state, view.model() && qint64(view.model()->recordCount()) == read,
                         "the view counted other than the %lld frames read", static_cast<long long>(read));
    }
}

// CAN1 the master at 2 Mbit/s sending the shortest frame (one data byte)
// endlessly with read-back, frame time 0 (back to back); CAN2 a slave with
// the peer.
void BM_ElinsViewFollowingShortestFrames(benchmark::State &state)
{
    ELINS_MSG m;
    std::memset(&m, 0, sizeof m);
    m.CmdCode = 0x02; // S_WRITE, 1 byte
    m.DevID = 1;
    m.DataLen = 1;
    m.MsgSendTimes = 1;
    m.BreakLen = 13;
    follow<FormELINSView>(state, BUS_ELINS, m, ELINS_MasterStartSch, ELINS_GetMsg, ELINS_MasterStopSch);
}
BENCHMARK(BM_ElinsViewFollowingShortestFrames)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_LumibusViewFollowingShortestFrames(benchmark::State &state)
{
    LUMIBUS_MSG m;
    // Clearing the record also leaves TimeStamp at 0, as in the ELINS case.
    std::memset(&m, 0, sizeof m);
    m.FrameCtrl = 0x80; // H2S SDWR write, 1 byte
    m.DevID = 1;
    m.DataLen = 1;
    m.MsgSendTimes = 1;
    follow<FormLUMIBUSView>(state, BUS_LUMIBUS, m, LUMIBUS_SendMsg, LUMIBUS_GetMsg, LUMIBUS_StopSend);
}
BENCHMARK(BM_LumibusViewFollowingShortestFrames)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // Has to be set before QApplication is constructed, which is when Qt picks its platform
    // plugin. It replaces a value from the environment, so these views do not appear on a screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    registerCoreMetaTypes();
    return BenchGoal::run(argc, argv);
}
