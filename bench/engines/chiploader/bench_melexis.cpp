// The Melexis loaders against the simulated Melexis chips, on the
// simulator's virtual clock.
//
// 64 KiB on one channel: two chips on one bus (one chip holds at most
// 32 KiB), each programmed from a fresh chip (stages 0 to 3) with a 256-byte
// loader image and a 32 KiB application, node addressing first. Over plain
// LIN at 19,200 bit/s a 128-byte page is the write request, the grant read,
// a first frame and 21 consecutive frames, the status request and its
// answer: 26 frames, then the 1 ms programming time the chip reports. The
// request records carry a 10 ms time field (a delay after the frame) and a
// 17-bit break in byte 18: 6.667 ms per 8-byte frame, and within the page's
// data transfer each frame but the last is followed by its 10 ms. Over
// fast LIN at 40 kbit/s a page is the write request and its answer, one
// data frame of 129 bytes, the status request and its answer, then the
// 10 ms the loader waits after every fast write.
//
// The bound of a run is the bus time the simulator's frame log shows for
// the run (each frame's slot, longer slots counted as they are), plus the
// waits the loader's protocol asks for (programming times, the pauses after
// restarts and before entry answers, the start-up pauses; the gaps after an
// unanswered status poll would count too, and "unanswered" shows there were
// none), + 10 %. The run's simulated time (start to its end) must lie within
// it. The loader threads
// run on the virtual clock: a conductor moves the clock to the earliest
// deadline once every running loader waits, and each adapter call that puts
// frames on the bus waits until the bus is free again, as the adapter's
// call returns only after its frames. Seconds of bus time pass in
// milliseconds of wall time; both are reported.
//
// Eight channels at once (plain LIN, then fast LIN): each run is held to
// its own bound; the first chip on LIN8 goes silent after a page's data,
// before its status poll, and that run must fail with "Read Status Error"
// while the other seven finish and log SUCCESS.
#include "chipbench.h"
#include "chipburnlog.h"
#include "chiploader.h"
#include "mlx_loader.h"
#include "podlink.h"
#include "podlink_sim.h"
#include "podlink_sim_chips.h"
#include "waitclock.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>

namespace {

const uint32_t kBench = 0x56020303;
const int kChannels = 8;
const int kAppBytes = 32 * 1024;
const int kLoaderBytes = 256;

// Steps the loader threads through the virtual clock: a thread that waits
// registers its deadline; once every running thread waits, the clock moves
// to the earliest one.
class Conductor
{
public:
    void begin(int threads)
    {
        std::lock_guard<std::mutex> g(m_m);
        m_active = threads;
        m_stalled = false;
    }

    void threadEnded()
    {
        std::lock_guard<std::mutex> g(m_m);
        --m_active;
        m_cv.notify_all();
    }

    void sleepUntil(int64_t deadlineUs)
    {
        std::unique_lock<std::mutex> lk(m_m);
        if (deadlineUs <= podsim::nowUs() || m_stalled)
            return;
        auto it = m_deadlines.insert(deadlineUs);
        m_cv.notify_all();
        m_cv.wait(lk, [&] { return m_stalled || podsim::nowUs() >= deadlineUs; });
        m_deadlines.erase(it);
        m_cv.notify_all();
    }

    // Until every thread has ended; false when they stopped moving (no
    // thread waits for 60 s of wall time).
    bool run()
    {
        std::unique_lock<std::mutex> lk(m_m);
        for (;;) {
            const bool ready = m_cv.wait_for(lk, std::chrono::seconds(60), [&] {
                return m_active == 0
                       || (int(m_deadlines.size()) >= m_active && *m_deadlines.begin() > podsim::nowUs());
            });
            if (!ready) {
                m_stalled = true;
                m_cv.notify_all();
                return false;
            }
            if (m_active == 0)
                return true;
            const int64_t next = *m_deadlines.begin();
            lk.unlock();
            podsim::advanceUs(next - podsim::nowUs());
            lk.lock();
            m_cv.notify_all();
        }
    }

private:
    std::mutex m_m;
    std::condition_variable m_cv;
    std::multiset<int64_t> m_deadlines;
    int m_active = 0;
    bool m_stalled = false;
};

Conductor g_conductor;

// One channel's run: marks on both clocks, the loader's own waits, its end.
struct Run
{
    int channel = 0;
    bool fast = false;
    int64_t startWall = 0, endWall = 0, startSim = 0;
    std::atomic<int64_t> endSim{0};
    std::atomic<int64_t> waitsUs{0};
    std::atomic<int> pages{0};
    std::atomic<bool> ok{false};
    int silenceAfterPages = -1;
    std::string silenceNode;
    std::mutex m;
    QString last;
    std::unique_ptr<MlxLoader> loader;
};

std::mutex g_runsM;
QHash<const QThread *, Run *> g_runs;

Run *currentRun()
{
    std::lock_guard<std::mutex> g(g_runsM);
    return g_runs.value(QThread::currentThread(), nullptr);
}

// The adapter link of a run: every call that puts frames on the bus returns
// once the bus is free again.
class BusTimedLink : public PodlinkChipLink
{
public:
    BusTimedLink(int handle, int channel)
        : PodlinkChipLink(handle, channel)
        , m_handle(uint32_t(handle))
        , m_channel(channel)
    {
    }

    int transfer(const LIN_EX_MSG *tx, LIN_EX_MSG *rx, int count) override
    {
        const int r = PodlinkChipLink::transfer(tx, rx, count);
        waitForBus();
        return r;
    }

    int flinWrite(uint8_t flags, const QByteArray &bytes) override
    {
        const int r = PodlinkChipLink::flinWrite(flags, bytes);
        waitForBus();
        return r;
    }

private:
    void waitForBus() { g_conductor.sleepUntil(podsim::linBusFreeAtUs(m_handle, m_channel)); }

    uint32_t m_handle;
    int m_channel;
};

std::string chipName(int ch, int n)
{
    return "mlx" + std::to_string(ch + 1) + char('a' + n);
}

bool setUp(int channels)
{
    if (!openLinBench(kBench, kChannels))
        return false;
    for (int ch = 0; ch < channels; ++ch)
        for (int n = 0; n < 2; ++n)
            if (podsim::addNode("melexisChip", kBench, ch, chipName(ch, n)) != chipName(ch, n))
                return false;
    podsim::useVirtualClock(true);
    // The conductor moves the clock for all loader threads: the adapter calls
    // return at once and BusTimedLink waits for the bus through it.
    podsim::setBusWaits(false);
    WaitClock::install(
        [](int ms) {
            if (Run *r = currentRun())
                r->waitsUs += int64_t(ms) * 1000;
            g_conductor.sleepUntil(podsim::nowUs() + int64_t(ms) * 1000);
        },
        [] { return podsim::nowUs() / 1000; });
    return true;
}

void tearDown()
{
    WaitClock::reset();
    podsim::useVirtualClock(false);
    podsim::reset();
}

void prepare(Run &r, const QString &loaderImage, const QString &app)
{
    DEV_STATE dev;
    dev.DevHandle = int(kBench);
    dev.LINChannelNum = kChannels;
    const uint8_t ch = uint8_t(r.channel);
    if (r.fast) {
        auto *l = new MLX_FLIN_Loader(dev, ch, 19200, 0x000D0101, 2, loaderImage, app, QStringList());
        l->setFastSpeedValue(40);
        r.loader.reset(l);
    } else {
        r.loader.reset(new MLX_LIN_Loader(dev, ch, 19200, 0x000D0101, 2, loaderImage, app, QStringList()));
    }
    r.loader->setLink(std::make_unique<BusTimedLink>(int(kBench), r.channel));
    Run *p = &r;
    QObject::connect(
        r.loader.get(), &ChipLoader::LoaderState, r.loader.get(),
        [p](int, const QString &s) {
            {
                std::lock_guard<std::mutex> g(p->m);
                p->last = s;
            }
            if (s.startsWith(QLatin1String("Write App File")) || s.startsWith(QLatin1String("Write Loader File"))) {
                // Sent after a page's data, before its status poll.
                if (++p->pages == p->silenceAfterPages)
                    podsim::setNodeEnabled(p->silenceNode, false);
            }
        },
        Qt::DirectConnection);
    QObject::connect(
        r.loader.get(), &ChipLoader::processEnd, r.loader.get(),
        [p](int, char, bool ok) {
            p->ok = ok;
            p->endSim = podsim::nowUs();
        },
        Qt::DirectConnection);
    QObject::connect(
        r.loader.get(), &QThread::finished, r.loader.get(), [] { g_conductor.threadEnded(); },
        Qt::DirectConnection);
    std::lock_guard<std::mutex> g(g_runsM);
    g_runs.insert(r.loader.get(), p);
}

// Bus time of the run's frames on its bus, from the frame log.
struct BusTime
{
    int64_t slotsUs = 0;  // each frame's slot (with its record's delay)
    int64_t framesUs = 0; // the frames alone
    int frames = 0;
    int unanswered = 0; // response headers nobody answered
};

BusTime busTime(const Run &r)
{
    BusTime t;
    const int64_t header = podsim::linFrameTimeUs(0, 19200, 17);
    for (const podsim::LinWireFrame &w : podsim::linBusLog(kBench, r.channel)) {
        if (w.startUs >= r.startSim && w.endUs <= r.endSim) {
            t.slotsUs += w.slotEndUs - w.startUs;
            t.framesUs += w.endUs - w.startUs;
            ++t.frames;
            t.unanswered += !r.fast && w.msgType == 2 && w.endUs - w.startUs <= header ? 1 : 0;
        }
    }
    return t;
}

// Runs `channels` channels at once; counters per channel and in total.
void runChannels(benchmark::State &state, bool fast, int channels, bool silenceLast)
{
    QTemporaryDir dir;
    const QString loaderImage = writeImage(dir, QStringLiteral("loader.hex"), 0x8000, kLoaderBytes, 0x1111);
    const QString app = writeImage(dir, QStringLiteral("app.hex"), 0x4000, kAppBytes, 0x2222);
    const QString log = dir.filePath(QStringLiteral("burn.csv"));
    for (auto _ : state) {
        if (!setUp(channels)) {
            BenchGoal::fail(state, "simulator set-up failed");
            tearDown();
            return;
        }
        std::vector<std::unique_ptr<Run>> runs;
        for (int ch = 0; ch < channels; ++ch) {
            runs.push_back(std::make_unique<Run>());
            Run &r = *runs.back();
            r.channel = ch;
            r.fast = fast;
            if (silenceLast && ch == channels - 1) {
                r.silenceAfterPages = 100; // in the first chip's application
                r.silenceNode = chipName(ch, 0);
            }
            prepare(r, loaderImage, app);
        }
        const int64_t wallStart = wallUs();
        g_conductor.begin(channels);
        for (auto &r : runs) {
            r->startSim = podsim::nowUs();
            r->startWall = wallUs();
            r->loader->start();
        }
        const bool moved = g_conductor.run();
        for (auto &r : runs) {
            awaitLoader(state, *r->loader);
            r->endWall = wallUs();
        }
        const double wall = double(wallUs() - wallStart) / 1e6;
        if (!moved)
            BenchGoal::fail(state, "the loaders stopped moving on the virtual clock");
        int within = 0, success = 0, failed = 0;
        double worst = 0, longest = 0;
        std::string label;
        for (auto &r : runs) {
            ChipBurnLog::append(log, int(kBench), r->channel, 1, r->ok);
            const std::string tag = "LIN" + std::to_string(r->channel + 1) + "_";
            QString last;
            {
                std::lock_guard<std::mutex> g(r->m);
                last = r->last;
            }
            const BusTime bus = busTime(*r);
            const double sim = double(r->endSim - r->startSim) / 1e6;
            const double bound = double(bus.slotsUs + r->waitsUs) * 1.1 / 1e6;
            if (!r->ok) {
                ++failed;
                label += tag + last.toStdString() + " ";
                state.counters[tag + "failed_at_page"] = r->pages.load();
                continue;
            }
            ++success;
            within += sim <= bound ? 1 : 0;
            worst = std::max(worst, sim / bound * 1.1); // simulated time over log and waits
            longest = std::max(longest, sim);
            if (channels == 1 || r->channel == 0) {
                // The whole table for one channel; sim_s and bound_s for the others.
                state.counters[tag + "frames"] = bus.frames;
                state.counters[tag + "bus_s"] = double(bus.slotsUs) / 1e6;
                state.counters[tag + "frames_only_s"] = double(bus.framesUs) / 1e6;
                state.counters[tag + "unanswered"] = bus.unanswered;
                state.counters[tag + "waits_s"] = double(r->waitsUs) / 1e6;
                state.counters[tag + "pages"] = r->pages.load();
            }
            state.counters[tag + "sim_s"] = sim;
            state.counters[tag + "bound_s"] = bound;
            state.counters[tag + "wall_s"] = double(r->endWall - r->startWall) / 1e6;
        }
        state.counters["wall_s"] = wall;
        state.counters["longest_sim_s"] = longest;
        state.counters["worst_ratio"] = worst;
        state.counters["within_bound"] = within;
        state.counters["success"] = success;
        state.counters["failed"] = failed;
        checkDownloads(state, success, failed, within, silenceLast ? 1 : 0);
        if (!label.empty())
            state.SetLabel(label);
        for (auto &r : runs) {
            std::lock_guard<std::mutex> g(g_runsM);
            g_runs.remove(r->loader.get());
        }
        runs.clear();
        tearDown();
    }
    countBurnLog(state, log);
}

void BM_MelexisLin64K(benchmark::State &state)
{
    runChannels(state, false, 1, false);
}

void BM_MelexisFastLin64K(benchmark::State &state)
{
    runChannels(state, true, 1, false);
}

void BM_MelexisLin64KEightChannels(benchmark::State &state)
{
    runChannels(state, false, kChannels, true);
}

void BM_MelexisFastLin64KEightChannels(benchmark::State &state)
{
    runChannels(state, true, kChannels, true);
}

} // namespace

BENCHMARK(BM_MelexisLin64K)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_MelexisFastLin64K)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_MelexisLin64KEightChannels)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);
BENCHMARK(BM_MelexisFastLin64KEightChannels)->Iterations(1)->UseRealTime()->Unit(benchmark::kSecond);

int main(int argc, char **argv)
{
    return runChipBench(argc, argv);
}
