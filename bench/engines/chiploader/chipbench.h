#ifndef CHIPBENCH_H
#define CHIPBENCH_H

// What the chip loader benchmarks share: the wall clock, the simulated LIN
// adapter the chips sit on, the image files they write, the bus time the
// simulator's frame log shows for a run, the burn log's counters and main().

#include "benchgoal.h"
#include "podlink.h"
#include "podlink_sim.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

inline int64_t wallUs()
{
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A fresh simulator with one open LIN adapter of `channels` channels (no CAN,
// no wired pairs) under `handle`.
inline bool openLinBench(uint32_t handle, int channels)
{
    podsim::reset();
    podsim::DeviceSetup d;
    d.handle = handle;
    d.product = "PODLLIN8";
    d.linChannels = channels;
    d.canChannels = 0;
    d.wirePairs = false;
    return podsim::createDevice(d) && (DEV_OpenUsb(int(handle)) & 0xFF) != 0;
}

// `size` bytes of a fixed pseudo-random sequence started from `seed`.
inline QByteArray benchImage(int size, uint32_t seed)
{
    QByteArray image(size, '\0');
    uint32_t x = seed;
    for (int i = 0; i < size; ++i) {
        x = x * 1103515245u + 12345u;
        image[i] = char(x >> 16);
    }
    return image;
}

// `data` at `address` as Intel HEX records of 16 bytes.
inline QByteArray hexText(int address, const QByteArray &data)
{
    QByteArray text;
    for (int off = 0; off < data.size(); off += 16) {
        const QByteArray chunk = data.mid(off, 16);
        const int a = (address + off) & 0xFFFF;
        QByteArray rec;
        rec.append(char(chunk.size()));
        rec.append(char(a >> 8));
        rec.append(char(a));
        rec.append(char(0));
        rec += chunk;
        int sum = 0;
        for (char c : rec)
            sum += uint8_t(c);
        rec.append(char((0x100 - (sum & 0xFF)) & 0xFF));
        text += ":" + rec.toHex().toUpper() + "\n";
    }
    return text + ":00000001FF\n";
}

// A HEX file `name` in `dir` with benchImage(size, seed) at `address`; its path.
inline QString writeImage(QTemporaryDir &dir, const QString &name, int address, int size, uint32_t seed)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(hexText(address, benchImage(size, seed)));
    return path;
}

// The slot time of the frames on the bus of `channel` that lie within
// [fromUs, toUs] on the simulator's clock; their number in *frames.
inline int64_t linSlotsUs(uint32_t handle, int channel, int64_t fromUs, int64_t toUs, int *frames)
{
    int64_t sum = 0;
    int n = 0;
    for (const podsim::LinWireFrame &w : podsim::linBusLog(handle, channel)) {
        if (w.startUs >= fromUs && w.endUs <= toUs) {
            sum += w.slotEndUs - w.startUs;
            ++n;
        }
    }
    *frames = n;
    return sum;
}

// The SUCCESS and FAILED lines of the burn log `log` as counters.
inline void countBurnLog(benchmark::State &state, const QString &log)
{
    QFile f(log);
    if (f.open(QIODevice::ReadOnly)) {
        const QByteArray text = f.readAll();
        state.counters["log_success"] = text.count("SUCCESS");
        state.counters["log_failed"] = text.count("FAILED");
    }
}

// A loader's thread ended within ten minutes (else a missed goal).
template <class Loader>
bool awaitLoader(benchmark::State &state, Loader &loader)
{
    return BenchGoal::check(state, loader.wait(600000), "a download did not end within 600 s");
}

// The goals of a set of downloads: only the planned failures failed, and
// every success within its bound (1.1 times its bus time).
inline void checkDownloads(benchmark::State &state, int success, int failed, int within, int plannedFailures)
{
    BenchGoal::check(state, failed == plannedFailures, "%d downloads failed, %d planned to", failed,
                     plannedFailures);
    BenchGoal::check(state, within == success, "%d of %d downloads within their bound", within, success);
}

// The benchmarks' main: a core application, the loaders' messages silenced.
inline int runChipBench(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    return BenchGoal::run(argc, argv);
}

#endif // CHIPBENCH_H
