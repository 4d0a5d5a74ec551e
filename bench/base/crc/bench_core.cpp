// CRC over a flash image and hex text of frame data.

#include "benchgoal.h"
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

// A crafted 4 MiB seed-to-key "library": an export name table whose entries
// all point into one 1 MiB name without an at sign or end. Every entry
// starts with the wanted text, so a look-up that scanned each name anew
// would read the name once per entry.
QByteArray craftedExportImage(int nameBytes, int entries)
{
    const auto put32 = [](QByteArray &b, int at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    const quint32 sectionRva = 0x1000;
    const int sectionOffset = 0x200;
    QByteArray data(40 + 4 * entries, '\0');
    put32(data, 24, quint32(entries));
    put32(data, 32, sectionRva + 40);
    const quint32 nameRva = sectionRva + quint32(data.size());
    for (int i = 0; i < entries; ++i)
        put32(data, 40 + 4 * i, nameRva + quint32(i % nameBytes));
    data.append(QByteArray(nameBytes, 'G')).append('\0');

    QByteArray img(sectionOffset, '\0');
    img[0] = 'M';
    img[1] = 'Z';
    const int e = 0x80;
    put32(img, 60, e);
    img[e] = 'P';
    img[e + 1] = 'E';
    img[e + 4] = char(0x4C);
    img[e + 5] = char(0x01);
    img[e + 6] = 1;
    img[e + 20] = char(0xE0);
    put32(img, e + 120, sectionRva);
    const int sec = e + 24 + 0xE0;
    put32(img, sec + 8, quint32(data.size()));
    put32(img, sec + 12, sectionRva);
    put32(img, sec + 16, quint32(data.size()));
    put32(img, sec + 20, sectionOffset);
    return img + data;
}

void BM_StdcallExportCrafted4MiB(benchmark::State &state)
{
    const QByteArray image = craftedExportImage(1 << 20, 3 << 18);
    for (auto _ : state)
        benchmark::DoNotOptimize(isStdcallExportInImage(image, "G"));
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(image.size()));
}
BENCHMARK(BM_StdcallExportCrafted4MiB)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return BenchGoal::run(argc, argv);
}
