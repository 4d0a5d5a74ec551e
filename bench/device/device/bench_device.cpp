// The bit-timing calculator's search: the whole 40 MHz CAN FD nominal space
// (255 x 255 x 128 combinations) with a narrow and a wide tolerance, and the
// classic 42 MHz space.

#include "benchgoal.h"
#include "cantiming.h"

#include <benchmark/benchmark.h>

namespace {

CanTiming::SearchParams fdNominal(float wantedKbps, float tolerance, int minSamplePoint)
{
    CanTiming::SearchParams p;
    p.wantedKbps = wantedKbps;
    p.clockMHz = 40;
    p.tolerance = tolerance;
    p.minSamplePoint = minSamplePoint;
    p.sjw = 1;
    p.bs1Max = 255;
    p.bs2Max = 128;
    p.brpMax = 255;
    return p;
}

void runSearch(benchmark::State &state, const CanTiming::SearchParams &p)
{
    std::size_t rows = 0;
    for (auto _ : state) {
        const std::vector<CanTiming::Candidate> found = CanTiming::Search::all(p);
        rows = found.size();
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["rows"] = double(rows);
    BenchGoal::check(state, rows > 0, "the search found no timing");
}

void BM_SearchFDNominalNarrow(benchmark::State &state)
{
    runSearch(state, fdNominal(500, 0.001f, 70));
}
BENCHMARK(BM_SearchFDNominalNarrow)->Unit(benchmark::kMillisecond);

// Every combination examined (sample point 40 %), many hits.
void BM_SearchFDNominalWide(benchmark::State &state)
{
    runSearch(state, fdNominal(10, 0.10f, 40));
}
BENCHMARK(BM_SearchFDNominalWide)->Unit(benchmark::kMillisecond);

void BM_SearchClassic42(benchmark::State &state)
{
    CanTiming::SearchParams p;
    p.wantedKbps = 1000;
    p.clockMHz = 42;
    p.tolerance = 0.001f;
    runSearch(state, p);
}
BENCHMARK(BM_SearchClassic42)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    return BenchGoal::run(argc, argv);
}
