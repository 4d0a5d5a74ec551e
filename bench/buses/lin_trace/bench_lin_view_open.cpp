// Opening a large LIN trace into a LIN trace view through its open action:
// the file is generated first (raw ".ldat", BLF or ASC), then opened into a
// shown view; the program prints the frames per second of the open and how
// much the process's resident memory grew.
//
//   QT_QPA_PLATFORM=offscreen bench_lin_view_open [frames] [ldat|blf|asc]
//   (defaults: 10000000 frames, ldat; a path in place of the kind writes the
//   trace there and keeps it)
//   QT_QPA_PLATFORM=offscreen bench_lin_view_open --open FILE
//   (opens an existing trace, e.g. under a profiler)
// Exits non-zero when the open does not end or the view holds fewer frames
// than were written.
#include "tracetestkit.h"
#include "benchhome.h"
#include "benchviewopen.h"
#include "devstate.h"
#include "linformatter.h"
#include "lintracewriters.h"
#include "linusermodel.h"
#include "linviewform.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

const qint32 kHandle = 0x5A000001;

DEV_STATE device()
{
    return TraceTestKit::linDevice(kHandle);
}

// Master writes and reads with 1 to 8 data bytes on two channels, 5 ms
// apart (a saturated 19.2 kbit/s bus).
void generate(const QString &path, qint64 frames)
{
    auto formatter = std::make_shared<LINFormatter>(device(), LIN_DISPLAY_SETTING());
    auto writer = createLinTraceWriter(traceFormatFromName(path), formatter, QStringLiteral("KQV0503"));
    writer->open(path);
    writeGeneratedTrace<LIN_EX_MSG>(*writer, frames, [](LIN_EX_MSG &m, qint64 k) {
        const quint8 kind = k % 3 ? 1 : 2;
        m.MsgType = kind;
        m.ChannelKind = quint8(kind << 4 | (k & 1));
        m.PID = quint8(0x10 + k % 32);
        const int length = int(1 + k % 8);
        m.DataLen = quint8(length);
        m.CheckType = 1;
        for (int b = 0; b < 8; ++b)
            m.Data[b] = b < length ? quint8(k + b) : 0;
        const quint64 t = 1000 + quint64(k) * 5;
        m.Timestamp = quint32(t);
        m.TimestampHigh = quint8(t >> 32);
    });
}

} // namespace

int main(int argc, char **argv)
{
    BenchHome home("bench_lin_view_open");
    QApplication app(argc, argv);
    const QStringList args = QApplication::arguments();
    const bool existing = args.size() > 2 && args.at(1) == QLatin1String("--open");
    const qint64 frames = args.size() > 1 && !existing ? args.at(1).toLongLong() : 10000000;
    const QString kind = args.size() > 2 ? args.at(2) : QStringLiteral("ldat");
    QTemporaryDir dir;
    const QString path = existing || kind.contains(QLatin1Char('/')) ? kind : dir.filePath(QStringLiteral("open.") + kind);
    QElapsedTimer clock;
    clock.start();
    if (!existing) {
        generate(path, frames);
        std::printf("%lld frames written to %s (%.1f MB) in %.1f s\n", static_cast<long long>(frames),
                    qPrintable(kind), QFileInfo(path).size() / 1e6, clock.elapsed() / 1000.0);
        std::fflush(stdout);
    }

    LINViewForm view({device()}, 1);
    measureViewOpen(view, path, [&view] { return view.model() ? view.model()->getMsgNum() : 0; },
                    existing ? -1 : frames);
    view.close();
    return BenchGoal::exitCode();
}
