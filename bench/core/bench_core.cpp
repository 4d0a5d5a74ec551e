// CRC over a flash image and hex text of frame data.

#include "crc.h"
#include "helpers.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

std::vector<quint8> randomBytes(size_t n)
{
    std::mt19937 rng(42);
    std::vector<quint8> v(n);
    for (quint8 &b : v)
        b = quint8(rng());
    return v;
}

// One CRC over a 1 MiB image, per model row (table build included).
void BM_CalcCrc1MiB(benchmark::State &state)
{
    const std::vector<quint8> image = randomBytes(1u << 20);
    const CrcModel &model = crcModelTable().at(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(calcCrc(model, image.data(), quint32(image.size())));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(image.size()));
    state.SetLabel(model.name.toStdString());
}
BENCHMARK(BM_CalcCrc1MiB)->Arg(6)->Arg(7)->Arg(13)->Arg(17)->Arg(19)->Arg(20);

// The table build alone: paid once per calcCrc call.
void BM_CalcCrcEmpty(benchmark::State &state)
{
    const CrcModel &model = crcModelTable().at(19);
    for (auto _ : state)
        benchmark::DoNotOptimize(calcCrc(model, nullptr, 0));
}
BENCHMARK(BM_CalcCrcEmpty);

void BM_Crc16Kermit1MiB(benchmark::State &state)
{
    const std::vector<quint8> image = randomBytes(1u << 20);
    for (auto _ : state)
        benchmark::DoNotOptimize(crc16Kermit(0xFFFF, image.data(), quint32(image.size())));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(image.size()));
}
BENCHMARK(BM_Crc16Kermit1MiB);

// Hex text of a CAN frame (8), a CAN FD frame (64) and a large block (4096).
void BM_BytesToHexText(benchmark::State &state)
{
    const std::vector<quint8> data = randomBytes(size_t(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(bytesToHexText(data.data(), int(data.size()), 2));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(data.size()));
}
BENCHMARK(BM_BytesToHexText)->Arg(8)->Arg(64)->Arg(4096);

} // namespace

BENCHMARK_MAIN();
