// Opening a large trace into a CAN trace view through its open action: the
// file is generated first (BLF or ASC), then opened into a shown view; the
// program prints the frames per second of the open and how much the
// process's resident memory grew.
//
//   QT_QPA_PLATFORM=offscreen bench_can_view_open [frames] [blf|asc] [--grab out.png]
//   (defaults: 10000000 frames, blf). With --grab (run under a real X
//   server, e.g. xvfb-run) the view is saved as a picture after the open.
#include "benchhome.h"
#include "benchviewopen.h"
#include "busviewcontroller.h"
#include "canformatter.h"
#include "cantracewriters.h"
#include "canviewform.h"
#include "filedialogex.h"
#include "prompter.h"
#include "usermodel.h"

#include <QApplication>
#include <QPixmap>
#include <QStyleFactory>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

const qint32 kHandle = 0x5A000001;

DEV_STATE fdDevice()
{
    DEV_STATE d;
    d.DevHandle = kHandle;
    d.ModelName = QStringLiteral("KQV0503");
    d.CANFDSupport = 1;
    d.CANChannelNum = 2;
    d.CANChStarted[0] = 1;
    d.CANBusType[0] = 1;
    for (int i = 0; i < 4; ++i)
        d.CANStartTime[i] = 1797397084250;
    return d;
}

// The trace: classic and CAN FD frames on two channels, 50 µs apart.
void generate(const QString &path, qint64 frames)
{
    auto formatter = std::make_shared<CANFormatter>(fdDevice(), CAN_DISPLAY_SETTING());
    auto writer = createCanTraceWriter(traceFormatFromName(path), formatter, QStringLiteral("KQV0503"));
    writer->open(path);
    writeGeneratedTrace<CANFD_MSG>(*writer, frames, [](CANFD_MSG &m, qint64 k) {
        m.ID = k % 4 == 3 ? 0x80000000u | quint32(0x18FF0000 + k % 256) : quint32(0x100 + k % 64);
        m.DLC = k % 2 ? 8 : 16;
        m.Flags = quint8((k % 2 ? 0 : 0x05) | ((k % 2) << 5) | (k % 10 == 9 ? 0x80 : 0));
        const quint64 t = 1000000 + quint64(k) * 50;
        m.TimeStamp = quint32(t);
        m.TimeStampHigh = quint8(t >> 32);
        for (int b = 0; b < m.DLC; ++b)
            m.Data[b] = quint8(k + b);
    });
}

} // namespace

int main(int argc, char **argv)
{
    BenchHome home("bench_can_view_open");
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(image); // the view's icons
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("fusion")));
    const QStringList args = QApplication::arguments();
    const int grabAt = args.indexOf(QStringLiteral("--grab"));
    const QString grabFile = grabAt > 0 ? args.value(grabAt + 1) : QString();
    const qint64 frames = args.size() > 1 && grabAt != 1 ? args.at(1).toLongLong() : 10000000;
    const QString kind = args.size() > 2 && grabAt != 2 ? args.at(2) : QStringLiteral("blf");
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("open.") + kind);
    QElapsedTimer clock;
    clock.start();
    generate(path, frames);
    std::printf("%lld frames written to %s (%.1f MB) in %.1f s\n", static_cast<long long>(frames), qPrintable(kind),
                QFileInfo(path).size() / 1e6, clock.elapsed() / 1000.0);
    std::fflush(stdout);

    CANViewForm view({fdDevice()}, 1, nullptr);
    measureViewOpen(view, path, [&view] { return view.model() ? view.model()->getMsgNum() : 0; }, frames);
    if (!grabFile.isEmpty()) {
        BenchGoal::settle(1000);
        view.grab().save(grabFile);
    }
    view.close();
    return BenchGoal::exitCode();
}
