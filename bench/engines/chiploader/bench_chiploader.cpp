// The Tinychip download of a 64 KiB image at 19,200 bit/s (block size 1024,
// block wait 0) against the simulated chip on the real clock: the wall time
// of the download (request download to the verification's answer) beside
// the bus time the simulator's frame log shows for that span.
//
// Bus time: the frames of the chip's bus between the two marks, each its
// slot on the wire (124 bits, 6.459 ms, for an 8-byte frame), plus the
// waits the protocol itself asks for there (10 ms after the download
// request, the transfer exit and the verification request; the block waits
// are 0). Per block the 1,030-byte request is a first frame and 171
// consecutive frames, then the check request and its answer: 174 frames;
// 64 blocks are 11,136 frames, 71.9 s. The download must end within that
// bound + 10 %.
//
// On eight channels of the chip bench at once each download is held to its
// own bound; the chip on LIN8 is silenced after its 20th block and must fail
// with its text while the other seven finish and log SUCCESS.
#include "benchgoal.h"
#include "chipbench.h"
#include "chipburnlog.h"
#include "chiploader.h"
#include "podlink.h"
#include "podlink_sim.h"
#include "podlink_sim_chips.h"
#include "tinychip_lin_loader.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>

namespace {

const uint32_t kBench = 0x56020303;
const int kImageBytes = 64 * 1024;
const int kChannels = 8;
const int64_t kProtocolWaitsUs = 30000; // 10 ms after 34 01, 37 01 and 31 01 02 02

std::string nodeName(int ch)
{
    return "tiny" + std::to_string(ch + 1);
}

bool setUp()
{
    if (!openLinBench(kBench, kChannels))
        return false;
    for (int ch = 0; ch < kChannels; ++ch) {
        if (podsim::addNode("tinychipChip", kBench, ch, nodeName(ch)) != nodeName(ch))
            return false;
        podsim::TinychipChipConfig c;
        podsim::tinychipChipConfig(nodeName(ch), &c);
        c.blockSize = 1024;
        c.blockWaitMs = 0;
        podsim::setTinychipChipConfig(nodeName(ch), c);
    }
    return true;
}

// One channel's download: marks on both clocks, its end and its result.
struct Download
{
    int channel = 0;
    std::atomic<int64_t> startWall{0}, endWall{0}, startSim{0}, endSim{0};
    std::atomic<bool> ended{false};
    std::atomic<bool> ok{false};
    std::atomic<int> blocks{0};
    std::mutex m;
    QString last;
    std::unique_ptr<Tinychip_LIN_Loader> loader;
};

void prepare(Download &d, const QString &image, int silenceAfterBlocks)
{
    ChipRun r;
    r.dev.DevHandle = int(kBench);
    r.dev.LINChannelNum = kChannels;
    r.channel = d.channel;
    r.lin = LIN_CONFIG{19200, 1, 1, 13};
    r.nad = 0x7F;
    r.appFile = image;
    d.loader = std::make_unique<Tinychip_LIN_Loader>(r);
    d.loader->setSpeedValue(19200);
    Download *p = &d;
    QObject::connect(
        d.loader.get(), &ChipLoader::LoaderState, d.loader.get(),
        [p, silenceAfterBlocks](int, const QString &s) {
            {
                std::lock_guard<std::mutex> g(p->m);
                p->last = s;
            }
            if (s == QStringLiteral("数据擦除成功！")) {
                p->startWall = wallUs();
                p->startSim = podsim::nowUs();
            } else if (s.startsWith(QStringLiteral("升级成功! 耗时"))) {
                p->endWall = wallUs();
                p->endSim = podsim::nowUs();
            } else if (s == QStringLiteral("正在升级固件...")) {
                if (++p->blocks == silenceAfterBlocks)
                    podsim::setNodeEnabled(nodeName(p->channel), false);
            }
        },
        Qt::DirectConnection);
    QObject::connect(
        d.loader.get(), &ChipLoader::processEnd, d.loader.get(),
        [p](int, char, bool ok) {
            p->ok = ok;
            p->ended = true;
        },
        Qt::DirectConnection);
}

// The bus time of the frames on the channel's bus within the download, plus
// the protocol's own waits.
int64_t busTimeUs(const Download &d, int *frames)
{
    return linSlotsUs(kBench, d.channel, d.startSim, d.endSim, frames) + kProtocolWaitsUs;
}

QString writeImage(QTemporaryDir &dir)
{
    QByteArray image = benchImage(kImageBytes, 0x1234);
    // 65,536 bytes gain a whole padding block: 65,024 bytes make 64 blocks of 1024.
    image.resize(kImageBytes - 512);
    const QString path = dir.filePath(QStringLiteral("app64k.bin"));
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(image);
    return path;
}

void BM_TinychipDownload64K(benchmark::State &state)
{
    const int channels = int(state.range(0));
    QTemporaryDir dir;
    const QString image = writeImage(dir);
    const QString log = dir.filePath(QStringLiteral("burn.csv"));
    for (auto _ : state) {
        if (!setUp()) {
            BenchGoal::fail(state, "simulator set-up failed");
            return;
        }
        std::vector<std::unique_ptr<Download>> runs;
        for (int ch = 0; ch < channels; ++ch) {
            runs.push_back(std::make_unique<Download>());
            runs.back()->channel = ch;
            // With eight channels, LIN8's chip goes silent after its 20th block.
            prepare(*runs.back(), image, channels == kChannels && ch == kChannels - 1 ? 20 : -1);
        }
        for (auto &r : runs)
            r->loader->start();
        for (auto &r : runs)
            awaitLoader(state, *r->loader);
        double worst = 0;
        int within = 0, success = 0, failed = 0, frames = 0;
        int64_t bus = 0, wall = 0;
        for (auto &r : runs) {
            ChipBurnLog::append(log, int(kBench), r->channel, 1, r->ok);
            if (!r->ok) {
                ++failed;
                std::lock_guard<std::mutex> g(r->m);
                state.SetLabel(QStringLiteral("LIN%1: %2").arg(r->channel + 1).arg(r->last).toStdString());
                continue;
            }
            ++success;
            int n = 0;
            const int64_t b = busTimeUs(*r, &n);
            const int64_t w = r->endWall - r->startWall;
            const double ratio = double(w) / double(b);
            worst = std::max(worst, ratio);
            within += ratio <= 1.10 ? 1 : 0;
            bus = std::max(bus, b);
            wall = std::max(wall, w);
            frames = std::max(frames, n);
        }
        state.counters["wall_s"] = double(wall) / 1e6;
        state.counters["bus_s"] = double(bus) / 1e6;
        state.counters["bound_s"] = double(bus) * 1.1 / 1e6;
        state.counters["frames"] = frames;
        state.counters["worst_ratio"] = worst;
        state.counters["within_bound"] = within;
        state.counters["success"] = success;
        state.counters["failed"] = failed;
        checkDownloads(state, success, failed, within, channels == kChannels ? 1 : 0);
        podsim::reset();
    }
    // The burn log: one line per run.
    countBurnLog(state, log);
}

} // namespace

BENCHMARK(BM_TinychipDownload64K)->Arg(1)->Arg(8)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return BenchGoal::run(argc, argv);
}
