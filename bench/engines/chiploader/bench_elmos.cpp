// The Elmos loader on the real clock against the simulated chips.
//
// Flash over diagnostic frames: a 64 KiB image does not fit one 0x52139
// (32 KiB of program memory, 16-bit chunk addresses), so 64 KiB is two
// 32 KiB runs back to back on one channel at 19,200 bit/s. Per 320-byte
// chunk the 325-byte request is a first frame and 54 consecutive frames,
// the 20 ms pause, one answer frame: 56 x 6.459 ms + 20 ms = 381.7 ms; 102
// full chunks and one of 128 bytes (24 frames + 20 ms) make 39.1 s per run.
// The write of each run (first chunk sent to the last chunk's answer) is
// held to the bus time the simulator's frame log shows for that span plus
// the 20 ms pauses, + 10 %. On eight channels at once each run is held to
// its own bound; the chip on LIN8 goes silent after its 20th chunk and that
// run must fail with its text while the other seven finish and log SUCCESS.
//
// BMM: an 8 KiB image into a 0x52330 at 24 kbit/s. Per 64-byte block one
// raw 67-byte frame (break, sync, PID, data, checksum: about 72 byte times,
// 30 ms) and the 10 ms pause: 128 blocks, 5.12 s; the write (first block to
// the write result) is held to that + 10 %.
#include "chipbench.h"
#include "chipburnlog.h"
#include "chiploader.h"
#include "elmos_loader.h"
#include "podlink.h"
#include "podlink_sim.h"
#include "podlink_sim_elmos.h"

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
const int kChannels = 8;
const int kHalf = 32 * 1024;

std::string nodeName(int ch)
{
    return "elmos" + std::to_string(ch + 1);
}

bool setUp(const char *type, const podsim::ElmosBmmChipConfig *bmm = nullptr)
{
    if (!openLinBench(kBench, kChannels))
        return false;
    for (int ch = 0; ch < kChannels; ++ch) {
        if (podsim::addNode(type, kBench, ch, nodeName(ch)) != nodeName(ch))
            return false;
        if (bmm)
            podsim::setElmosBmmChipConfig(nodeName(ch), *bmm);
    }
    return true;
}

// One run of one channel: the write's marks on both clocks, its end and result.
struct Run
{
    int channel = 0;
    std::atomic<int64_t> startWall{0}, endWall{0}, startSim{0}, endSim{0}, runStart{0}, runEnd{0};
    std::atomic<int> chunks{0};
    std::atomic<bool> ok{false};
    std::mutex m;
    QString last;
    std::unique_ptr<Elmos_LIN_Loader> loader;
};

void prepare(Run &r, const QString &image, int speed, int silenceAfterChunks)
{
    DEV_STATE dev;
    dev.DevHandle = int(kBench);
    dev.LINChannelNum = kChannels;
    r.loader = std::make_unique<Elmos_LIN_Loader>(dev, uint8_t(r.channel), 19200, 0x000D0101, 1, image, QStringList());
    r.loader->setSpeedValue(speed);
    Run *p = &r;
    QObject::connect(
        r.loader.get(), &ChipLoader::LoaderState, r.loader.get(),
        [p, silenceAfterChunks](int, const QString &s) {
            {
                std::lock_guard<std::mutex> g(p->m);
                p->last = s;
            }
            if (s == QStringLiteral("正在写入数据...")) {
                if (p->chunks++ == 0) {
                    p->startWall = wallUs();
                    p->startSim = podsim::nowUs();
                }
                if (p->chunks == silenceAfterChunks)
                    podsim::setNodeEnabled(nodeName(p->channel), false);
            } else if (s == QStringLiteral("数据写入芯片完毕！")) {
                p->endWall = wallUs();
                p->endSim = podsim::nowUs();
            }
        },
        Qt::DirectConnection);
    QObject::connect(
        r.loader.get(), &ChipLoader::processEnd, r.loader.get(), [p](int, char, bool ok) { p->ok = ok; },
        Qt::DirectConnection);
}

// Bus time of the frames of the channel's bus within the write (after the
// first chunk's answer), plus the 20 ms pause of each later chunk.
int64_t busTimeUs(const Run &r, int *frames)
{
    return linSlotsUs(kBench, r.channel, r.startSim, r.endSim, frames) + int64_t(r.chunks.load() - 1) * 20000;
}

void BM_ElmosFlash64K(benchmark::State &state)
{
    const int channels = int(state.range(0));
    QTemporaryDir dir;
    const QString images[2] = {writeImage(dir, QStringLiteral("first.hex"), 0x8000, kHalf, 0x1234),
                               writeImage(dir, QStringLiteral("second.hex"), 0x8000, kHalf, 0x5678)};
    const QString log = dir.filePath(QStringLiteral("burn.csv"));
    for (auto _ : state) {
        if (!setUp("elmosDiagChip")) {
            BenchGoal::fail(state, "simulator set-up failed");
            return;
        }
        double worst = 0, longestRun = 0, longestWrite = 0, bound = 0;
        int within = 0, success = 0, failed = 0, frames = 0;
        for (int pass = 0; pass < 2; ++pass) {
            std::vector<std::unique_ptr<Run>> runs;
            for (int ch = 0; ch < channels; ++ch) {
                runs.push_back(std::make_unique<Run>());
                runs.back()->channel = ch;
                const bool silence = pass == 0 && channels == kChannels && ch == kChannels - 1;
                prepare(*runs.back(), images[pass], 19200, silence ? 20 : -1);
            }
            for (auto &r : runs) {
                r->runStart = wallUs();
                r->loader->start();
            }
            for (auto &r : runs) {
                awaitLoader(state, *r->loader);
                r->runEnd = wallUs();
            }
            for (auto &r : runs) {
                ChipBurnLog::append(log, int(kBench), r->channel, pass + 1, r->ok);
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
                bound = std::max(bound, double(b) * 1.1 / 1e6);
                longestWrite = std::max(longestWrite, double(w) / 1e6);
                longestRun = std::max(longestRun, double(r->runEnd - r->runStart) / 1e6);
                frames = std::max(frames, n);
            }
            // A silenced chip comes back for the second pass.
            for (int ch = 0; ch < channels; ++ch)
                podsim::setNodeEnabled(nodeName(ch), true);
        }
        state.counters["run_s"] = longestRun;
        state.counters["write_s"] = longestWrite;
        state.counters["bound_s"] = bound;
        state.counters["frames"] = frames;
        state.counters["worst_ratio"] = worst;
        state.counters["within_bound"] = within;
        state.counters["success"] = success;
        state.counters["failed"] = failed;
        checkDownloads(state, success, failed, within, channels == kChannels ? 1 : 0);
        podsim::reset();
    }
    countBurnLog(state, log);
}

void BM_ElmosBmm8K(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString image = writeImage(dir, QStringLiteral("bmm.hex"), 0xE000, 8 * 1024, 0x9ABC);
    const int rate = 24000;
    const int blocks = 8 * 1024 / 64;
    const double boundS = blocks * (72.0 * 10 / rate + 0.010) * 1.1;
    for (auto _ : state) {
        podsim::ElmosBmmChipConfig c;
        c.chipId = 0x52330;
        if (!setUp("elmosBmmChip", &c)) {
            BenchGoal::fail(state, "simulator set-up failed");
            return;
        }
        Run r;
        prepare(r, image, rate, -1);
        r.runStart = wallUs();
        r.loader->start();
        awaitLoader(state, *r.loader);
        r.runEnd = wallUs();
        const double write = double(r.endWall - r.startWall) / 1e6;
        state.counters["run_s"] = double(r.runEnd - r.runStart) / 1e6;
        state.counters["write_s"] = write;
        state.counters["bound_s"] = boundS;
        state.counters["within_bound"] = r.ok && write <= boundS ? 1 : 0;
        state.counters["success"] = r.ok ? 1 : 0;
        checkDownloads(state, r.ok ? 1 : 0, r.ok ? 0 : 1, r.ok && write <= boundS ? 1 : 0, 0);
        if (!r.ok)
            state.SetLabel(r.last.toStdString());
        podsim::reset();
    }
}

} // namespace

BENCHMARK(BM_ElmosFlash64K)->Arg(1)->Arg(8)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_ElmosBmm8K)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

int main(int argc, char **argv)
{
    return runChipBench(argc, argv);
}
