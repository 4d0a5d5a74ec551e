// The SENT view's hot paths, with the CAN and LIN views beside it:
//  - record path: a batch through a view's on_gotNewData with the software
//    filter on (the hub's delivery, the filter, the counters, both
//    temporary files), batches of 100, 1000 and 5000 records;
//  - table refresh with the newest rows in view, at 10^3 and 10^8 records;
//  - with --cpu [seconds]: the CPU share of a shown SENT-ALL view of four
//    channels, each at the fastest frames the settings allow (tick 1 µs, no
//    pause pulse, six zero nibbles: 152 ticks, about 6580 frames/s), with the
//    slow-channel table and the curves on, fed every 50 ms as the receive
//    thread does; then the same view idling.
#include "benchgoal.h"
#include "benchtimeline.h"
#include "appsettings.h"
#include "benchcpu.h"
#include "benchtable.h"
#include "busviewcontroller.h"
#include "canviewentry.h"
#include "canviewform.h"
#include "devstate.h"
#include "formsentview.h"
#include "helpers.h"
#include "linviewentry.h"
#include "linviewform.h"
#include "metatypes.h"
#include "sentdecode.h"
#include "sentusermodel.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <vector>
#include <sys/resource.h>

namespace {

const qint32 kHandle = 0x55020301;

QString benchDir()
{
    static QTemporaryDir dir;
    return dir.path() + QLatin1Char('/');
}

SENT_MSG sentFrame(int i, int channel = 0)
{
    SENT_MSG m;
    std::memset(&m, 0, sizeof m);
    m.MsgType = quint8(0x01 | (channel << 4));
    m.Nibbles = quint8(0x60 | (i & 0x3));
    for (int k = 0; k < 6; ++k)
        m.Data[k] = quint8((i >> k) & 0x0F);
    m.CRC = quint8((i & 0x0F) | (i % 50 == 0 ? 0x80 : 0));
    SentRecord::setTimeUs(m, quint64(i) * 152);
    return m;
}

DEV_STATE sentDevice(unsigned started)
{
    DEV_STATE d;
    d.DevHandle = kHandle;
    d.ModelName = QStringLiteral("KQV0505");
    d.LINChannelNum = 8;
    d.SENTChannelNum = 8;
    for (int ch = 0; ch < 8; ++ch) {
        d.LINChBusType[ch] = BUS_SENT;
        d.LINChStarted[ch] = (started >> ch) & 1;
        d.SentConfig[ch] = defaultSENTConfig();
        d.SentConfig[ch].DataFormat = 1;
        d.SentConfig[ch].TicksTime = 1;
        d.SentConfig[ch].PausePulse = 0;
        d.SENTTicksTimeUs[ch] = 1.0;
    }
    return d;
}

// Every settings dialog a view asks is accepted as it is (the filter on
// with its first criteria).
void acceptDialogs()
{
    BusViewController::setDialogHook([](QDialog *) { return int(QDialog::Accepted); });
}

// The batches of `line` through the view's record path, its filter on.
template <class View, class Rec>
void recordPath(benchmark::State &state, const char *name, View &view, BenchTimeLine<Rec> &line, int n)
{
    view.controller()->filterAction()->trigger();
    BenchGoal::await([&] { return view.controller()->isFilterDone(); }, 60000, "the filter pass");
    qint64 frames = 0;
    const double cpu0 = BenchGoal::threadCpuSeconds();
    for (auto _ : state) {
        view.on_gotNewData(kHandle, 0, line.next());
        frames += n;
        if (frames % 2000000 < n) { // keep the page cache small
            state.PauseTiming();
            view.controller()->clearShowData();
            view.controller()->filterAction()->trigger(); // off: the full file
            view.controller()->clearShowData();
            view.controller()->filterAction()->trigger(); // on again, nothing to catch up
            BenchGoal::await([&] { return view.controller()->isFilterDone(); }, 60000, "the filter pass");
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(frames);
    recordPathGoal(state, name, frames, cpu0);
}

void BM_RecordPathSENT(benchmark::State &state)
{
    acceptDialogs();
    FormSentView view({sentDevice(0x1)}, 1, nullptr);
    QList<SENT_MSG> batch;
    for (int i = 0; i < state.range(0); ++i)
        batch << sentFrame(i);
    BenchTimeLine<SENT_MSG> line(batch, quint64(batch.size()) * 152, 1000000, BenchTimeLine<SENT_MSG>::stamp40);
    recordPath(state, "BM_RecordPathSENT", view, line, batch.size());
}
BENCHMARK(BM_RecordPathSENT)->Arg(100)->Arg(1000)->Arg(5000);

void BM_RecordPathCAN(benchmark::State &state)
{
    acceptDialogs();
    DEV_STATE d;
    d.DevHandle = kHandle;
    d.ModelName = QStringLiteral("KQV0503");
    d.CANFDSupport = 1;
    d.CANChannelNum = 2;
    d.CANChStarted[0] = 1;
    d.CANBusType[0] = BUS_CAN;
    CANViewForm view({d}, 2, nullptr);
    QList<CANFD_MSG> batch;
    for (int i = 0; i < state.range(0); ++i) {
        CANFD_MSG m;
        std::memset(&m, 0, sizeof m);
        m.ID = 0x100u + quint32(i % 64);
        m.DLC = 8;
        m.Flags = 0x04;
        m.TimeStamp = quint32(i * 50);
        batch << m;
    }
    BenchTimeLine<CANFD_MSG> line(batch, quint64(batch.size()) * 50, 1000000, BenchTimeLine<CANFD_MSG>::stamp40);
    recordPath(state, "BM_RecordPathCAN", view, line, batch.size());
}
BENCHMARK(BM_RecordPathCAN)->Arg(100)->Arg(1000)->Arg(5000);

void BM_RecordPathLIN(benchmark::State &state)
{
    acceptDialogs();
    DEV_STATE d;
    d.DevHandle = kHandle;
    d.ModelName = QStringLiteral("KQV0503");
    d.LINChannelNum = 2;
    d.LINChStarted[0] = 1;
    d.LINChBusType[0] = BUS_LIN;
    d.LINConfig[0].Baudrate = 19200;
    prepareLINIDTable(d);
    LINViewForm view({d}, 3, nullptr);
    QList<LIN_EX_MSG> batch;
    for (int i = 0; i < state.range(0); ++i) {
        LIN_EX_MSG m;
        std::memset(&m, 0, sizeof m);
        m.MsgType = 4;
        m.CheckType = 1;
        m.DataLen = 8;
        m.PID = quint8(i % 64);
        m.Timestamp = quint32(i);
        m.ChannelKind = 0x40;
        batch << m;
    }
    BenchTimeLine<LIN_EX_MSG> line(batch, quint64(batch.size()), 1000, BenchTimeLine<LIN_EX_MSG>::linStamp40);
    recordPath(state, "BM_RecordPathLIN", view, line, batch.size());
}
BENCHMARK(BM_RecordPathLIN)->Arg(100)->Arg(1000)->Arg(5000);

// A record file of `records` records whose last 200 are real ones.
QString sparseTrace(qint64 records)
{
    const QString file = benchDir() + QStringLiteral("sent_refresh_%1.dat").arg(records);
    writeSparseRecords<SENT_MSG>(file, records, [](int i) { return sentFrame(i); });
    return file;
}

// A refresh with the newest 40 rows in view: every visible cell's text and
// colours, plus the record count the view reads each tick.
void BM_SENTTableRefreshNewest(benchmark::State &state)
{
    const QString file = sparseTrace(state.range(0));
    SENT_DISPLAY_SETTING setting;
    setting.TimeFormat = 1; // delta: each row reads its predecessor too
    {
        SentUserModel model(file, sentDevice(0x1), setting);
        refreshNewestRows(state, model, "BM_SENTTableRefreshNewest");
    }
    state.counters["records"] = double(state.range(0));
    QFile::remove(file);
}
BENCHMARK(BM_SENTTableRefreshNewest)->Arg(1000)->Arg(100000000)->Unit(benchmark::kMicrosecond);

void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The CPU share of a shown SENT-ALL view of four channels at the fastest
// frames, with the slow-channel table and the curves, then idling.
int cpuShare(int seconds)
{
    const int framesPerPass = 329; // 50 ms of 152 µs frames
    FormSentView view({sentDevice(0xF)}, 4, nullptr);
    view.resize(1400, 900);
    view.show();
    // SENT-ALL of the device is the selector's last entry.
    auto *box = view.findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"));
    if (box)
        box->setCurrentIndex(box->count() - 1);
    std::printf("showing %s\n", box ? qPrintable(box->currentText()) : "?");
    view.controller()->updateAction()->trigger();
    view.waveAction()->trigger();
    // The receive thread builds the lists; made beforehand here, so that the
    // figure is the view's (and the hub's delivery), not the list building.
    const int passes = seconds * 20 + 2;
    std::vector<QList<SENT_MSG>> batches(size_t(passes) * 4);
    for (int p = 0; p < passes; ++p) {
        for (int ch = 0; ch < 4; ++ch) {
            QList<SENT_MSG> &b = batches[size_t(p * 4 + ch)];
            b.reserve(framesPerPass);
            for (int i = 0; i < framesPerPass; ++i) {
                const int n = p * framesPerPass + i;
                SENT_MSG m = sentFrame(n, ch);
                if (n % 97 == 0) { // now and then a serial message
                    m.MsgType = quint8(0x03 | (ch << 4));
                    m.Data[0] = quint8(n % 7);
                    m.CRC = 0;
                }
                b << m;
            }
        }
    }
    int pass = 0;
    QTimer feeder;
    feeder.setTimerType(Qt::PreciseTimer);
    QObject::connect(&feeder, &QTimer::timeout, [&] {
        if (pass >= passes)
            return;
        for (int ch = 0; ch < 4; ++ch) {
            QList<SENT_MSG> &b = batches[size_t(pass * 4 + ch)];
            view.on_gotNewData(kHandle, char(ch), b);
            b = QList<SENT_MSG>(); // delivered lists end in the GUI thread too
        }
        ++pass;
    });
    runFor(1000); // settle
    feeder.start(50);
    QElapsedTimer wall;
    wall.start();
    double cpu0 = cpuSeconds();
    runFor(seconds * 1000);
    const double busy = (cpuSeconds() - cpu0) / (double(wall.elapsed()) / 1000.0);
    feeder.stop();
    const qint64 delivered = qint64(pass) * 4 * framesPerPass;
    BenchGoal::await([&] { return qint64(view.model() ? view.model()->getMsgNum() : 0) >= delivered; }, 10000,
                     "the delivered records stored by the view");
    const qint64 stored = qint64(view.model() ? view.model()->getMsgNum() : 0);
    runFor(2500); // the activity light goes grey, the workers settle
    wall.restart();
    cpu0 = cpuSeconds();
    runFor(seconds * 1000);
    const double idle = (cpuSeconds() - cpu0) / (double(wall.elapsed()) / 1000.0);
    std::printf("SENT-ALL view, 4 channels x %d frames/s, slow table and curves on: %.2f %% of one core "
                "(%lld records stored)\n",
                framesPerPass * 20, busy * 100.0, static_cast<long long>(stored));
    std::printf("SENT-ALL view idle: %.2f %% of one core\n", idle * 100.0);
    BenchGoal::check(pass > 0 && stored == delivered, "%lld records stored of %lld delivered",
                     static_cast<long long>(stored), static_cast<long long>(delivered));
    return BenchGoal::exitCode();
}

} // namespace

int main(int argc, char **argv)
{
    // Settings and temporary files of a home of its own.
    static QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                     : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    registerCoreMetaTypes();
    initConfigDir();
    {
        auto s = openSettings();
        s->setValue(QStringLiteral("Ferrolyzer/DataCacheDir"), benchDir());
    }
    resetDataCacheDir();
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "--cpu") == 0)
            return cpuShare(i + 1 < argc ? qMax(1, atoi(argv[i + 1])) : 10);
    }
    return BenchGoal::run(argc, argv);
}
