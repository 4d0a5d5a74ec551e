// Host-side costs of the firmware paths: the node boot protocol's
// segmentation and CRC of a largest block, the SENT module upgrade's frame
// with its decryption, and a whole adapter upgrade of a 64 KiB image against
// the simulator on its virtual clock (the waits cost nothing there, so what
// is measured is the program's and the library's own work).

#include "benchgoal.h"
#include "adapterupgrade.h"
#include "crc.h"
#include "firmwarecipher.h"
#include "nodebootprotocol.h"
#include "podlink_sim.h"
#include "sentmoduleupgrade.h"
#include "waitclock.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace {

QByteArray data(int size)
{
    QByteArray b(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        b[i] = char(i * 13 + 7);
    return b;
}

void BM_SegmentLargestBlock(benchmark::State &state)
{
    const QByteArray block = data(NodeBoot::MaxBlock);
    for (auto _ : state) {
        auto frames = NodeBoot::dataFrames(1, reinterpret_cast<const uint8_t *>(block.constData()), block.size());
        benchmark::DoNotOptimize(frames);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * block.size());
}
BENCHMARK(BM_SegmentLargestBlock);

void BM_Crc16XmodemBlock(benchmark::State &state)
{
    const QByteArray block = data(NodeBoot::MaxBlock);
    for (auto _ : state)
        benchmark::DoNotOptimize(crc16Xmodem(reinterpret_cast<const quint8 *>(block.constData()), quint32(block.size())));
    state.SetBytesProcessed(int64_t(state.iterations()) * block.size());
}
BENCHMARK(BM_Crc16XmodemBlock);

void BM_SentWriteFrame(benchmark::State &state)
{
    const QByteArray image = data(65536 - 48);
    FirmwareCipher cipher;
    for (int i = 0; i < 32; ++i)
        cipher.aesKey[i] = uint8_t(i);
    cipher.aesInit();
    uint8_t chain[16] = {};
    int offset = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(SentModuleUpgrade::writeFrame(image, offset, cipher, chain));
        offset = (offset + 1024) % (image.size() - 1024);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 1024);
}
BENCHMARK(BM_SentWriteFrame);

void BM_AdapterUpgrade64KiB(benchmark::State &state)
{
    podsim::reset();
    podsim::useVirtualClock(true);
    WaitClock::install([](int ms) { podsim::advanceMs(ms); }, [] { return podsim::nowUs() / 1000; });
    podsim::DeviceSetup d;
    d.handle = 0x53010203;
    podsim::createDevice(d);
    podsim::setAdapterBootAbsence(d.handle, 10, 10);
    podsim::FirmwareLayout cfg;
    cfg.imageSize = 65536;
    const auto file = podsim::makeFirmwareFile(cfg);
    const QString path = QDir::tempPath() + QStringLiteral("/bench_firmware.bin");
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(reinterpret_cast<const char *>(file.data()), qint64(file.size()));
    f.close();
    for (auto _ : state) {
        DEV_OpenUsb(int(d.handle));
        AdapterUpgrade upgrade(AdapterUpgrade::Variant::Background, {});
        if (!upgrade.run(int(d.handle), path, true))
            BenchGoal::fail(state, "upgrade failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 65536);
    QFile::remove(path);
    WaitClock::reset();
}
BENCHMARK(BM_AdapterUpgrade64KiB)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return BenchGoal::run(argc, argv);
}
