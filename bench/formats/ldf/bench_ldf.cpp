// Parsing a 100 KB LDF, and decoding a 1 M-frame LIN trace against
// examples/demo.ldf in batch (the decoded CSV text written to a file).
#include "benchgoal.h"
#include "ldfbatchdecode.h"
#include "ldfdecodedwriter.h"
#include "ldfdecoder.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>

namespace {

// A generated LDF of about 100 KB: 120 frames of 6 signals with encodings,
// node attributes and schedule tables, in the layout real files have.
QString bigLdf()
{
    QString s = QStringLiteral("// generated cluster\nLIN_description_file;\nLIN_protocol_version = \"2.1\";\n"
                               "LIN_language_version = \"2.1\";\nLIN_speed = 19.2 kbps;\n\n"
                               "Nodes {\n  Master: Master, 5 ms, 0.1 ms;\n  Slaves: ");
    // The last node ends the list and closes the section in place of a comma.
    for (int n = 0; n < 16; ++n)
        s += QStringLiteral("Node%1%2").arg(n).arg(n < 15 ? ", " : ";\n}\n\n");
    s += QStringLiteral("Signals {\n");
    // Signal 0 has 16 bits and the other five 8, so a frame carries 16 + 5 * 8 = 56 bits. Each
    // arg() fills every place of the lowest marker left, so the calls must follow the order of the
    // numbers. The publisher must match the one in the Frames section: Master for even frames,
    // Node(f % 16) for odd ones.
    for (int f = 0; f < 120; ++f)
        for (int k = 0; k < 6; ++k)
            s += QStringLiteral("  Frame%1_Signal%2: %3, 0, %4, Master; // signal %2 of frame %1\n")
                     .arg(f)
                     .arg(k)
                     .arg(k == 0 ? 16 : 8)
                     .arg(f % 2 ? QStringLiteral("Node%1").arg(f % 16) : QStringLiteral("Master"));
    s += QStringLiteral("}\n\nFrames {\n");
    for (int f = 0; f < 120; ++f) {
        // f % 60 keeps the identifiers in 0 to 59, the LIN range for signal-carrying frames.
        // Frame0 and Frame60 thus share identifier 0, and the benchmark still expects all 120
        // frames.
        s += QStringLiteral("  Frame%1: %2, %3, 8 {\n").arg(f).arg(f % 60).arg(f % 2 ? QStringLiteral("Node%1").arg(f % 16) : QStringLiteral("Master"));
        // Offsets 0, 16, 24, 32, 40 and 48: signal 1 skips the two bytes of signal 0, and the last
        // byte of the frame stays free.
        for (int k = 0; k < 6; ++k)
            s += QStringLiteral("    Frame%1_Signal%2, %3;\n").arg(f).arg(k).arg(k == 0 ? 0 : 8 + 8 * k);
        s += QStringLiteral("  }\n");
    }
    s += QStringLiteral("}\n\nNode_attributes {\n");
    // The marker %1 stands for n in the name, the product number and the first frame. Its decimal
    // digits follow 0x there, so node 10 gets 0x10. The addresses run from 1 to 16, and each node
    // lists frames n and n + 16.
    for (int n = 0; n < 16; ++n)
        s += QStringLiteral("  Node%1 {\n    LIN_protocol = \"2.1\";\n    configured_NAD = %2;\n    product_id = 0x1, 0x%1, 1;\n"
                            "    P2_min = 50 ms;\n    ST_min = 0 ms;\n    configurable_frames { Frame%1; Frame%3; }\n  }\n")
                 .arg(n)
                 .arg(n + 1)
                 .arg(n + 16);
    s += QStringLiteral("}\n\nSchedule_tables {\n");
    // Each of the four tables runs through all 120 frames, 1.2 s per round at 10 ms a slot.
    for (int t = 0; t < 4; ++t) {
        s += QStringLiteral("  Table%1 {\n").arg(t);
        for (int f = 0; f < 120; ++f)
            s += QStringLiteral("    Frame%1 delay 10 ms;\n").arg(f);
        s += QStringLiteral("  }\n");
    }
    s += QStringLiteral("}\n\nSignal_encoding_types {\n");
    // Raw 0 and 255 are texts, and 1 to 250 scale as 0.5 * raw - 40, from -39.5 to 85 degC. Raw
    // 251 to 254 have no entry.
    for (int f = 0; f < 120; ++f)
        s += QStringLiteral("  Enc%1 {\n    logical_value, 0, \"Off\";\n    physical_value, 1, 250, 0.5, -40, \"degC\";\n"
                            "    logical_value, 255, \"Error\";\n  }\n")
                 .arg(f);
    s += QStringLiteral("}\n\nSignal_representation {\n");
    // Only signals 1 and 2 of a frame get its encoding; both have the 8 bits its values need.
    for (int f = 0; f < 120; ++f)
        s += QStringLiteral("  Enc%1: Frame%1_Signal1, Frame%1_Signal2;\n").arg(f);
    s += QStringLiteral("}\n");
    return s;
}

void BM_ParseLdf100KB(benchmark::State &state)
{
    const QString text = bigLdf();
    int frames = 0;
    for (auto _ : state) {
        LDFDecoder d(text);
        frames = int(d.AllFrames.size());
        benchmark::DoNotOptimize(frames);
    }
    state.counters["bytes"] = text.toUtf8().size();
    state.counters["frames"] = frames;
    // A lower bound, so further entries in AllFrames do not fail it.
    BenchGoal::check(state, frames >= 120, "%d frames read of the 120 the file has", frames);
}
BENCHMARK(BM_ParseLdf100KB)->Unit(benchmark::kMillisecond);

// Demo traffic of the default scenario (the simulator's BCM master and its
// two slaves, 20 ms slots): BCM_Command, Wiper_Status and Light_Sensor with
// the values they carry there, and now and then a diagnostic request and
// response.
QList<LIN_EX_MSG> demoTrace(int n)
{
    QList<LIN_EX_MSG> list;
    list.reserve(n);
    // Protected identifiers: the low six bits are the identifier and the top two its parity, so
    // 0x10 is sent as 0x50 and 0x21 as 0x61.
    const uint8_t pids[] = {0x50, 0x20, 0x61};
    for (int i = 0; i < n; ++i) {
        LIN_EX_MSG m;
        // Clears the fields and data bytes that no branch sets, such as the fourth byte of
        // Light_Sensor.
        std::memset(&m, 0, sizeof m);
        m.Timestamp = uint32_t(i * 20);
        const double t = i * 0.02;
        m.MsgType = 2;
        // Must be tested first, since these frames take the place of a regular one: frame 999 is a
        // request instead of BCM_Command, frame 1999 a response instead of Wiper_Status.
        if (i % 1000 == 999) {
            m.PID = i % 2000 == 999 ? 0x3C : 0x7D;
            m.DataLen = 8;
            const uint8_t req[8] = {0x02, 0x06, 0xB2, 0x00, 0xFF, 0x7F, 0xFF, 0xFF};
            const uint8_t resp[8] = {0x02, 0x06, 0xF2, 0x42, 0x00, 0x01, 0x01, 0x00};
            std::memcpy(m.Data, m.PID == 0x3C ? req : resp, 8);
        } else if (i % 3 == 0) { // BCM_Command
            m.PID = pids[0];
            m.MsgType = 1;
            m.DataLen = 2;
            // The low two bits step through 0 to 3 every 10 s, while the bits from 4 up hold a
            // fixed 2. At 25 s the byte is 0x22.
            m.Data[0] = uint8_t((int(t / 10) % 4) | (2 << 4));
            m.Data[1] = 80;
        } else if (i % 3 == 1) { // Wiper_Status
            m.PID = pids[1];
            m.DataLen = 2;
            const double ph = std::fmod(t, 1.6) / 1.6;
            // A triangle wave over 1.6 s: 0 at the start, 255 at half the period and back. The
            // second byte is 1 only where this one rounds to 0.
            m.Data[0] = uint8_t(std::lround(255.0 * (1.0 - std::fabs(2.0 * ph - 1.0))));
            m.Data[1] = m.Data[0] < 1 ? 1 : 0;
        } else { // Light_Sensor
            m.PID = pids[2];
            m.DataLen = 4;
            // Swings between 500 and 3500, so it needs two bytes, low byte first: 3500 is 0xAC,
            // 0x0D. The rain value, divided by its step of 0.5, stays within 20 to 140 and fits in
            // one.
            const int lux = int(std::lround(2000 + 1500 * std::sin(2 * M_PI * t / 30.0)));
            const int rain = int(std::lround((40 + 30 * std::sin(2 * M_PI * t / 20.0)) / 0.5));
            m.Data[0] = uint8_t(lux);
            m.Data[1] = uint8_t(lux >> 8);
            m.Data[2] = uint8_t(rain);
        }
        list << m;
    }
    return list;
}

void BM_BatchDecode1M(benchmark::State &state)
{
    // The LDF and the trace are made before the loop, so only decoding and writing are timed. Each
    // iteration writes the same path again, and the temporary directory goes away with its
    // contents at the end.
    const LDFDecoder d(QStringLiteral(FERRO_EXAMPLES "/demo.ldf"));
    const QList<LIN_EX_MSG> trace = demoTrace(1000000);
    QTemporaryDir dir;
    const QString path = dir.filePath("out.csv");
    for (auto _ : state) {
        QString error;
        const bool ok = LDFBatchDecode::writeDecodedFile(path, trace, d.AllFrames, &error);
        benchmark::DoNotOptimize(ok);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * trace.size());
    // kIsRate divides the total number of frames by the measured time.
    state.counters["frames/s"] = benchmark::Counter(double(state.iterations()) * trace.size(), benchmark::Counter::kIsRate);
}
// Wall-clock time also counts waiting for the disk and work done on other threads, which the CPU
// time of the calling thread would leave out.
BENCHMARK(BM_BatchDecode1M)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Discards all Qt messages, so the output of warnings neither mixes with the results nor adds
    // to the times.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    return BenchGoal::run(argc, argv);
}
