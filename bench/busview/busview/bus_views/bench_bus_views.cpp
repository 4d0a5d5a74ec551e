// The record path of a whole trace view with its software filter on: batches
// of frames handed to the view's on_gotNewData as the hub does, each counted,
// written to the all-records file and, when it passes, to the filtered file.
// The same source builds against a tree without the shared bus-view
// controller or without the LIN view, so figures before and after a change
// come from one program.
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

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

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

// Waits (processing events) until the view's filter pass has caught up.
template <class View>
void waitForFilter(View &view)
{
    QElapsedTimer t;
    t.start();
    while (!VIEW_CONTROL(view)->isFilterDone() && t.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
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
void recordPathCAN(benchmark::State &state)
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
    const QList<Msg> batch = canBatch<Msg>(int(state.range(0)));
    qint64 frames = 0;
    for (auto _ : state) {
        view.on_gotNewData(kHandle, 0, batch);
        frames += batch.size();
        if (frames % 2000000 < batch.size()) {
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
    CANViewForm::setDialogHook({});
}

void BM_CANFDViewRecordPath(benchmark::State &state)
{
    recordPathCAN<CANFD_MSG>(state);
}
BENCHMARK(BM_CANFDViewRecordPath)->Arg(100)->Arg(1000);

void BM_CANViewRecordPath(benchmark::State &state)
{
    recordPathCAN<CAN_MSG>(state);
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
    qint64 frames = 0;
    for (auto _ : state) {
        view.on_gotNewData(kHandle, 0, batch);
        frames += batch.size();
        if (frames % 4000000 < batch.size()) {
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
    BusViewController::setDialogHook({});
}
BENCHMARK(BM_LINViewRecordPath)->Arg(100)->Arg(1000);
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
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
