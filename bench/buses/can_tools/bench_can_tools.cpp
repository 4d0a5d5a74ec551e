// The per-frame costs of the CAN analysis tools: the bus time of a frame
// (one call per frame the load meter sees), the J1939 stack fed one frame
// at a time (as the charging view does), the GB/T decoding of the largest
// message, and the bit-timing enumeration of the largest controller.
#include "benchgoal.h"
#include "busloadmeter.h"
#include "canbaudcandidates.h"
#include "gbt27930decoder.h"
#include "podlink.h"
#include "podlink_sim.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

// Stands in for the charging view, so that the decoder is timed without the cost of drawing.
class NullDisplay : public Gbt27930Display
{
public:
    void updateSpnRow(int, int, const QString &raw, const QString &parsed) override
    {
        // Uses both strings, so the text the decoder formats for each row counts as needed work.
        benchmark::DoNotOptimize(raw.size() + parsed.size());
    }
    void setRowHeight(int, int, int) override {}
    void setDemand(double, double) override {}
    void setOutput(double, double) override {}
    void setStateOfCharge(int) override {}
    void setChargingTime(const QString &) override {}
    void setRemainingTime(const QString &) override {}
    void addMeasurement(double, double, double) override {}
    void setStatusText(const QString &) override {}
    void showTab(int) override {}
};

void BM_CalcMsgTimeClassic(benchmark::State &state)
{
    CAN_MSG m;
    std::memset(&m, 0, sizeof m);
    m.ID = 0x18FF1021;
    // The identifier needs more than 11 bits, so the frame must be marked extended.
    m.Extended = 1;
    m.DataLen = 8;
    for (auto _ : state) {
        // Changes the payload in every iteration, wrapping from 255 to 0, so the result cannot be
        // computed once and reused.
        m.Data[0]++;
        benchmark::DoNotOptimize(CAN_CalcMsgTime(&m, 500000));
    }
}
BENCHMARK(BM_CalcMsgTimeClassic);

void BM_CalcMsgTimeFd64(benchmark::State &state)
{
    CANFD_MSG m;
    std::memset(&m, 0, sizeof m);
    m.ID = 0x500;
    m.DLC = 64;
    m.Flags = 5;
    for (auto _ : state) {
        m.Data[0]++;
        // Takes two bit rates, since a CAN FD frame can switch to a faster one for its data phase.
        benchmark::DoNotOptimize(CANFD_CalcMsgTime(&m, 500000, 2000000, 1));
    }
}
BENCHMARK(BM_CalcMsgTimeFd64);

void BM_BusLoadMeterBatch(benchmark::State &state)
{
    DEV_STATE d;
    d.DevHandle = 0x43000103;
    d.NBT[0] = 500000;
    BusLoadMeter meter;
    // The handle and channel must match those given to addFrames below.
    meter.setChannel(d, 0, -1);
    QList<CAN_MSG> batch;
    for (int i = 0; i < 64; ++i) {
        CAN_MSG m{};
        m.ID = 0x100 + i;
        m.DataLen = 8;
        batch << m;
    }
    for (auto _ : state) {
        meter.addFrames(0x43000103, 0, batch);
        // The library chooses the number of iterations, so the period is restarted to keep the
        // count bounded. At 64 frames a batch, the limit is passed after 1,563 batches.
        if (meter.msgCount() > 100000)
            meter.restartPeriod();
    }
    state.SetItemsProcessed(state.iterations() * batch.size());
}
BENCHMARK(BM_BusLoadMeterBatch);

// The simulated device must be created and opened before the stack is started on its channel. Each
// iteration then feeds one whole multi-packet message and collects it again.
void BM_J1939FeedAndPoll(benchmark::State &state)
{
    podsim::reset();
    podsim::DeviceSetup s;
    s.handle = 0x43000103;
    s.product = "PODLCANB";
    podsim::createDevice(s);
    DEV_OpenUsb(0x43000103);
    J1939_Init(0x43000103, 0);
    // A BMV broadcast: announcement and 28 data packets.
    std::vector<CAN_MSG> frames;
    CAN_MSG cm{};
    cm.ID = 0x1CECFFF4;
    cm.Extended = 1;
    cm.DataLen = 8;
    // Announces 192 bytes in 28 packets. A packet carries 7 bytes, so 27 would hold only 189 and
    // 28 hold 196, the last one being padded. The count must match the loop below.
    const uint8_t bam[8] = {32, 192, 0, 28, 0xFF, 0x00, 0x15, 0x00};
    std::memcpy(cm.Data, bam, 8);
    frames.push_back(cm);
    for (int p = 1; p <= 28; ++p) {
        CAN_MSG dt = cm;
        dt.ID = 0x1CEBFFF4;
        std::memset(dt.Data, p, 8);
        // The first byte is the packet's sequence number, counted from 1; the other seven are
        // payload.
        dt.Data[0] = uint8_t(p);
        frames.push_back(dt);
    }
    // 1785 bytes is the largest J1939 transport message, 255 packets of 7 bytes.
    std::vector<uint8_t> buffer(1785);
    for (auto _ : state) {
        for (const CAN_MSG &f : frames)
            J1939_PutCANMsg(0x43000103, 0, &f, 1);
        J1939_MSG single;
        // Empties the queue of single messages, 0 meaning one was fetched, so that nothing piles
        // up from one iteration to the next.
        while (J1939_GetMsg(&single, 0x43000103, 0) == 0) {
        }
        // Set up afresh each time, so no result of the last call is carried over; the caller owns
        // the buffer.
        J1939_TP_MSG tp{};
        tp.Data = buffer.data();
        tp.Capacity = uint16_t(buffer.size());
        benchmark::DoNotOptimize(J1939_GetTpMsg(&tp, 0x43000103, 0));
    }
    // Counts 29 frames per iteration, the announcement included, so the rate reads as frames per
    // second.
    state.SetItemsProcessed(state.iterations() * int64_t(frames.size()));
}
BENCHMARK(BM_J1939FeedAndPoll);

void BM_DecodeBmv(benchmark::State &state)
{
    // Declared before the decoder, which is given its address, so it is destroyed after it.
    NullDisplay display;
    Gbt27930Decoder decoder(&display);
    uint8_t data[512];
    // The factor 7 is odd, so each run of 256 bytes holds every byte value once; index 37 gives
    // 259, stored as 3.
    for (int i = 0; i < 512; ++i)
        data[i] = uint8_t(i * 7);
    for (auto _ : state)
        decoder.decodeMessage(5376, data, 512); // all 256 cells
}
BENCHMARK(BM_DecodeBmv);

void BM_EnumerateWorstController(benchmark::State &state)
{
    // Builds the whole candidate list in each iteration; using its size keeps the call from being
    // dropped.
    for (auto _ : state)
        benchmark::DoNotOptimize(CanBaud::enumerateBaudCandidates(0x53000001, 0, 5, 1000).size());
}
BENCHMARK(BM_EnumerateWorstController)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return BenchGoal::run(argc, argv);
}
