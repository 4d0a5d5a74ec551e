// UART-CAN: the view's record path of 136-byte records (batches of 1000
// handed to on_gotNewData, counted and written to the record file), the
// refresh of the newest rows of a record file of 10^3 and 10^7 records, and
// the row formatter.
#include "benchgoal.h"
#include "benchtimeline.h"
#include "benchtable.h"
#include "devstate.h"
#include "formucanview.h"
#include "metatypes.h"
#include "recordfile.h"
#include "ucanformatter.h"
#include "ucanusermodel.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstring>

namespace {

// The static directory is created on the first call and lasts until the program exits, when
// QTemporaryDir deletes it with whatever is left inside.
QString benchDir()
{
    static QTemporaryDir dir;
    return dir.path() + QLatin1Char('/');
}

UCAN_RAW_MSG record(int i)
{
    UCAN_RAW_MSG m;
    // Clears the fields not set below, so no record carries stack garbage.
    std::memset(&m, 0, sizeof m);
    m.BreakBits = 13;
    m.DataLen = 8;
    // The bytes count up from i and wrap at 256: record(7) holds 7 to 14, record(250) holds 250 to
    // 255, then 0 and 1.
    for (int k = 0; k < 8; ++k)
        m.Data[k] = quint8(i + k);
    m.Flags = quint8(i % 2 ? 0x80 : 0);
    m.TimeStamp = quint32(i * 100);
    return m;
}

DEV_STATE device()
{
    DEV_STATE d;
    // on_gotNewData is called with this same handle and channel 0, the channel set up here; change
    // them together.
    d.DevHandle = 0x43000103;
    d.ModelName = QStringLiteral("KQV0403");
    d.CANChannelNum = 2;
    d.CANBusType[0] = BUS_UARTCAN;
    d.CANChStarted[0] = 1;
    d.UCANConfig[0].MasterMode = 1;
    return d;
}

void BM_UcanViewRecordPath(benchmark::State &state)
{
    const int batchSize = int(state.range(0));
    QList<UCAN_RAW_MSG> batch;
    for (int i = 0; i < batchSize; ++i)
        batch.append(record(i));
    FormUCANView view({device()}, 1);
    // findChild returns null when no combo box has this object name, so renaming it in the form
    // crashes here.
    view.findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"))->setCurrentIndex(0);
    // Records are stamped 100 apart, so 1000 of them span 100000: the last is at 99900 and a
    // following batch would start at 100000.
    BenchTimeLine<UCAN_RAW_MSG> line(batch, quint64(batchSize) * 100, 1000000, BenchTimeLine<UCAN_RAW_MSG>::stamp40);
    qint64 records = 0;
    const double cpu0 = BenchGoal::threadCpuSeconds();
    for (auto _ : state) {
        view.on_gotNewData(0x43000103, 0, line.next());
        records += batchSize;
        // Holds only when the total lands exactly on a multiple: batches of 1000 get there every
        // 400 passes, a batch size that does not divide 400000 less often.
        if (records % 400000 == 0) { // keep the page cache small
            // Pausing affects the library's timing only; cpu0 is not adjusted for the clearing.
            state.PauseTiming();
            view.controller()->clearShowData();
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(records);
    recordPathGoal(state, "BM_UcanViewRecordPath", records, cpu0);
}
BENCHMARK(BM_UcanViewRecordPath)->Arg(1000);

void BM_UcanTableRefreshNewest(benchmark::State &state)
{
    const qint64 records = state.range(0);
    const QString file = benchDir() + QStringLiteral("refresh_%1.dat").arg(records);
    writeSparseRecords<UCAN_RAW_MSG>(file, records, record);
    {
        // The inner block destroys the model before its file is removed.
        UCANUserModel model(file, device(), BUS_DISPLAY_SETTING());
        refreshNewestRows(state, model, "BM_UcanTableRefreshNewest");
    }
    state.counters["records"] = double(records);
    QFile::remove(file);
}
BENCHMARK(BM_UcanTableRefreshNewest)->Arg(1000)->Arg(100000000)->Unit(benchmark::kMicrosecond);

void BM_UcanFormatRow(benchmark::State &state)
{
    BUS_DISPLAY_SETTING setting;
    setting.DataShowFormat = int(state.range(0));
    const UcanFormatter f(setting);
    const UCAN_RAW_MSG m = record(7);
    for (auto _ : state)
        benchmark::DoNotOptimize(f.cells(m, 100));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_UcanFormatRow)->Arg(0)->Arg(2);

} // namespace

int main(int argc, char **argv)
{
    // Must be set before QApplication is constructed, which loads the platform plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    registerCoreMetaTypes();
    return BenchGoal::run(argc, argv);
}
