// Speed of the DBC layer.
//
//   bench_dbc [benchmark flags]           parse and decode benchmarks
//   bench_dbc --generate <dir> [frames]   writes <dir>/large.dbc, a database of
//                                         the size and style of a vehicle's, and
//                                         <dir>/trace.bin, frames of its messages
//   bench_dbc --decode <dbc> <trace> [values]
//                                         decodes every signal of every frame
//                                         of the trace; prints its CPU seconds
//                                         and checksums, and writes every value
//                                         to <values> (see writeValues)
//
// trace.bin: per frame the identifier (uint32, bit 31 = extended), the length
// (uint8) and 64 data bytes.

#include "benchgoal.h"
#include "dbccoding.h"
#include "dbcdecoder.h"

#include <benchmark/benchmark.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QVector>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>

namespace {

// Messages of the large database: about 1 MB of DBC text, 10,000 signals.
constexpr int kLargeMessages = 1000;

// The 4 + 1 + 64 bytes of the fields take 69 bytes, but the identifier's alignment makes the
// struct 72. The file code therefore moves one field at a time and never the whole struct.
struct TraceFrame {
    uint32_t id;
    uint8_t len;
    uint8_t data[64];
};

// A database of `messages` messages in the style of a vehicle network:
// standard and extended (J1939) identifiers, classic and CAN FD lengths,
// Intel and Motorola signals, signed and scaled values, multiplexed messages,
// units, receivers, comments (some over several lines), value descriptions
// and attributes.
QByteArray generateDBC(int messages, unsigned seed)
{
    // Every choice below draws from this one engine, so the same count and seed give the same text
    // again in one build. Adding, dropping or moving a pick() call changes everything generated
    // after it.
    std::mt19937 rng(seed);
    // n must be above 0; the result lies in 0 to n - 1.
    const auto pick = [&rng](int n) { return int(rng() % unsigned(n)); };
    const char *units[] = {"", "rpm", "km/h", "degC", "%", "V", "A", "Nm", "bar", "m/s2"};
    const char *words[] = {"Engine", "Brake", "Steer", "Door", "Seat", "Light", "Wiper", "Battery", "Climate", "Radar"};
    const double factors[] = {1, 0.1, 0.01, 0.5, 0.25, 0.125, 0.001, 2, 0.05, 3.90625e-3};
    const double offsets[] = {0, 0, 0, -40, -100, -0.5, 1000, -125};
    QByteArray out = "VERSION \"generated\"\n\nNS_ :\n\tCM_\n\tBA_DEF_\n\tBA_\n\tVAL_\n\nBS_:\n\n"
                     "BU_: Gateway ECU1 ECU2 ECU3 Tester\n\n";
    // Collects the value descriptions, comments and attribute values while the messages are
    // written. They go out last because they refer to messages, signals and attributes that must
    // be defined before them.
    QByteArray tail;
    QVector<uint32_t> used;
    for (int m = 0; m < messages; ++m) {
        const bool extended = pick(10) < 3;
        uint32_t id;
        do {
            // Extended identifiers run from 0x18000000 to 0x18FFFEFF, standard ones from 1 to
            // 0x7FE. The loop draws again on a duplicate, so it ends only while unused identifiers
            // remain: about 700 of the 1000 messages share the 2046 standard ones.
            id = extended ? 0x18000000u | (uint32_t(pick(0xFFFF)) << 8) | uint32_t(pick(256)) : 1 + uint32_t(pick(0x7FE));
        } while (used.contains(id));
        used << id;
        const bool fd = pick(10) < 2;
        const int length = fd ? (pick(2) ? 64 : 32) : 8;
        // DBC text marks an extended identifier by bit 31. For example 0x18FEF100 becomes
        // 0x98FEF100 and is written as 2566844672. The tail lines must use the same number to
        // reach their message.
        const uint32_t written = extended ? (id | 0x80000000u) : id;
        const QByteArray name = QByteArray(words[pick(10)]) + "_" + QByteArray::number(m);
        out += "BO_ " + QByteArray::number(written) + " " + name + ": " + QByteArray::number(length) + " ECU"
               + QByteArray::number(1 + pick(3)) + "\n";
        const int bits = length * 8;
        const bool mux = pick(10) < 2;
        int pos = 0;
        // The multiplexor takes bits 0 to 3. The other signals start at bit 8, which leaves bits 4
        // to 7 unused and keeps the first of them on a byte boundary.
        if (mux) {
            out += " SG_ " + name + "_Page M : 0|4@1+ (1,0) [0|15] \"\" Tester\n";
            pos = 8;
        }
        // An upper limit, 20 to 39 signals for CAN FD and 6 to 15 for classic messages. The loop
        // ends earlier once the message has no bits left.
        const int count = fd ? 20 + pick(20) : 6 + pick(10);
        for (int s = 0; s < count && pos < bits; ++s) {
            int size = 1 + pick(16);
            if (pick(8) == 0)
                size = 32;
            // Cuts the last signal to the room left: at bit 60 of an 8-byte message a size of 10
            // becomes 4. The size stays at least 1 because the loop runs only while pos < bits.
            if (pos + size > bits)
                size = bits - pos;
            const bool intel = pick(3) != 0;
            QByteArray layout;
            if (intel) {
                layout = QByteArray::number(pos) + "|" + QByteArray::number(size) + "@1";
            } else {
                // Motorola within whole bytes from pos: the msb is the top
                // of the last byte's bits written first.
                if (pos % 8 != 0 || size > bits - pos) {
                    // A start inside a byte falls back to Intel order, so fewer than the drawn
                    // third of the signals end up as Motorola.
                    layout = QByteArray::number(pos) + "|" + QByteArray::number(size) + "@1";
                } else {
                    // Most significant bit: walking size - 1 steps down must
                    // end inside the bytes from pos on.
                    const int firstByte = pos / 8;
                    const int bytes = (size + 7) / 8;
                    // The signal starts part way down its first byte so that it ends on bit 0 of
                    // its last one. With pos 16 and size 12 the bit is 11 % 8 = 3 and the layout
                    // 19|12@0: bits 3 to 0 of byte 2, then all of byte 3.
                    const int msbBit = (size - 1) % 8;
                    const int msb = firstByte * 8 + msbBit;
                    Q_UNUSED(bytes)
                    layout = QByteArray::number(msb) + "|" + QByteArray::number(size) + "@0";
                }
            }
            const bool isSigned = pick(4) == 0;
            const double factor = factors[pick(10)];
            const double offset = offsets[pick(8)];
            // In a multiplexed message about half of the signals get a page from 0 to 3, and the
            // rest are present in every frame. The selector can hold 0 to 15, so random data often
            // selects a page that has no signals.
            QByteArray indicator;
            if (mux && pick(2))
                indicator = " m" + QByteArray::number(pick(4));
            const QByteArray sig = name + "_S" + QByteArray::number(s);
            // Ten significant digits write each factor and offset of the tables exactly,
            // 3.90625e-3 as 0.00390625.
            out += " SG_ " + sig + indicator + " : " + layout + (isSigned ? "-" : "+") + " ("
                   + QByteArray::number(factor, 'g', 10) + "," + QByteArray::number(offset, 'g', 10) + ") [0|0] \""
                   + units[pick(10)] + "\" Tester,Gateway\n";
            if (pick(5) == 0)
                tail += "VAL_ " + QByteArray::number(written) + " " + sig
                        + " 3 \"Error\" 2 \"Not available\" 1 \"Active\" 0 \"Inactive\" ;\n";
            // The comment text has a semicolon and a line break inside its quotes, so a parser can
            // end the statement at neither of them.
            if (pick(6) == 0)
                tail += "CM_ SG_ " + QByteArray::number(written) + " " + sig + " \"Measured by " + words[pick(10)]
                        + " control unit;\nsee the network manual, chapter " + QByteArray::number(pick(40))
                        + ".\";\n";
            pos += size;
        }
        out += "\n";
        tail += "BA_ \"GenMsgCycleTime\" BO_ " + QByteArray::number(written) + " " + QByteArray::number(10 * (1 + pick(50)))
                + ";\n";
        // The numbers are positions in the VFrameFormat enumeration defined below: 3 is J1939PG,
        // 14 StandardCAN_FD and 15 ExtendedCAN_FD. They must change along with that list. Classic
        // standard messages get no line and rely on the default, StandardCAN.
        if (fd)
            tail += "BA_ \"VFrameFormat\" BO_ " + QByteArray::number(written) + (extended ? " 15;\n" : " 14;\n");
        else if (extended)
            tail += "BA_ \"VFrameFormat\" BO_ " + QByteArray::number(written) + " 3;\n";
        if (pick(3) == 0)
            tail += "CM_ BO_ " + QByteArray::number(written) + " \"" + name + " of the " + words[pick(10)]
                    + " domain\";\n";
    }
    out += "BA_DEF_ BO_ \"GenMsgCycleTime\" INT 0 65535;\n"
           "BA_DEF_ BO_ \"VFrameFormat\" ENUM \"StandardCAN\",\"ExtendedCAN\",\"reserved\",\"J1939PG\",\"reserved\","
           "\"reserved\",\"reserved\",\"reserved\",\"reserved\",\"reserved\",\"reserved\",\"reserved\",\"reserved\","
           "\"reserved\",\"StandardCAN_FD\",\"ExtendedCAN_FD\";\n"
           "BA_DEF_ BO_ \"CANFD_BRS\" ENUM \"0\",\"1\";\n"
           "BA_DEF_DEF_ \"GenMsgCycleTime\" 100;\n"
           "BA_DEF_DEF_ \"VFrameFormat\" \"StandardCAN\";\n"
           "BA_DEF_DEF_ \"CANFD_BRS\" \"1\";\n";
    out += tail;
    return out;
}

// The database must hold at least one message, since its count is the divisor in the choice, and
// no message may be longer than the 64 data bytes.
QVector<TraceFrame> generateTrace(const DBCDecoder &db, int frames, unsigned seed)
{
    std::mt19937 rng(seed);
    QVector<TraceFrame> trace(frames);
    for (TraceFrame &f : trace) {
        const DBC_MESSAGE &m = db.Messages.at(int(rng() % unsigned(db.Messages.size())));
        f.id = m.ID;
        f.len = m.Length;
        // All 64 bytes are drawn whatever the length, so each frame uses 65 numbers of the engine
        // and a changed message length does not shift the frames after it.
        for (uint8_t &b : f.data)
            b = uint8_t(rng());
        std::memset(f.data + m.Length, 0, size_t(64 - m.Length));
    }
    return trace;
}

// Checksums for comparing two decoders on one trace. rawSum wraps modulo 2^64 and does not depend
// on the order of adding; physSum is a floating-point sum, so its last digits can.
struct DecodeResult {
    qint64 signalsDecoded = 0;
    uint64_t rawSum = 0;
    double physSum = 0;
};

DecodeResult decodeAll(const DBCDecoder &db, const QVector<TraceFrame> &trace)
{
    DecodeResult r;
    // One buffer serves all frames, and its size is passed along as the limit. Generated messages
    // stay well below it, with at most 39 signals and a multiplexor.
    DBCSignalValue values[256];
    for (const TraceFrame &f : trace) {
        // The mask clears bits 29 and 30 and keeps the 29 identifier bits and the extended flag in
        // bit 31. A frame whose identifier is not in the database adds nothing to the result.
        const int at = db.findMessageById(f.id & 0x9FFFFFFFu);
        if (at < 0)
            continue;
        const DBC_MESSAGE &m = db.Messages.at(at);
        const int n = decodeSignals(m, f.data, values, 256);
        for (int i = 0; i < n; ++i) {
            if (!values[i].present)
                continue;
            ++r.signalsDecoded;
            r.rawSum += values[i].raw;
            r.physSum += values[i].physical;
        }
    }
    return r;
}

int generateFiles(const QString &dir, int frames)
{
    // The same count and seed as in largeText(), so large.dbc holds the very text that the parse
    // benchmark reads.
    const QByteArray text = generateDBC(kLargeMessages, 16);
    QFile dbc(dir + "/large.dbc");
    if (!dbc.open(QIODevice::WriteOnly) || dbc.write(text) != text.size())
        return 1;
    dbc.close();
    const DBCDecoder db = DBCDecoder::fromData(text);
    const QVector<TraceFrame> trace = generateTrace(db, frames, 1607);
    QFile out(dir + "/trace.bin");
    if (!out.open(QIODevice::WriteOnly))
        return 1;
    for (const TraceFrame &f : trace) {
        // Packed records of 4 + 1 + 64 = 69 bytes in native byte order, the size decodeFiles()
        // steps by.
        out.write(reinterpret_cast<const char *>(&f.id), 4);
        out.write(reinterpret_cast<const char *>(&f.len), 1);
        out.write(reinterpret_cast<const char *>(f.data), 64);
    }
    // Counted in the parsed database, so the line printed tells what the parser read and not what
    // the generator meant to write.
    int signalCount = 0;
    for (const DBC_MESSAGE &m : db.Messages)
        signalCount += m.Signals.size();
    std::printf("{\"dbcBytes\": %d, \"messages\": %d, \"signals\": %d, \"frames\": %d, \"problems\": %d}\n",
                text.size(), db.Messages.size(), signalCount, frames, db.ProblemCount);
    return 0;
}

// Every value decoded, in the order of the trace and of each message's
// signals: per value the signal's index in its message (uint16) and its
// physical value (double), native byte order.
bool writeValues(const DBCDecoder &db, const QVector<TraceFrame> &trace, const QString &path)
{
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    QByteArray chunk;
    DBCSignalValue values[256];
    for (const TraceFrame &f : trace) {
        const int at = db.findMessageById(f.id & 0x9FFFFFFFu);
        if (at < 0)
            continue;
        const int n = decodeSignals(db.Messages.at(at), f.data, values, 256);
        for (int i = 0; i < n; ++i) {
            if (!values[i].present)
                continue;
            // The index counts absent signals too, so a gap in the indexes shows which ones the
            // frame did not carry.
            const uint16_t index = uint16_t(i);
            chunk.append(reinterpret_cast<const char *>(&index), 2);
            chunk.append(reinterpret_cast<const char *>(&values[i].physical), 8);
        }
        // Writing in pieces bounds the memory on long traces. The size is tested once per frame,
        // so a chunk passes 1 MiB by at most 256 values of 10 bytes.
        if (chunk.size() > (1 << 20)) {
            if (out.write(chunk) != chunk.size())
                return false;
            chunk.clear();
        }
    }
    // Writes what is left below the threshold; an empty rest writes 0 bytes and counts as success.
    return out.write(chunk) == chunk.size();
}

int decodeFiles(const QString &dbcPath, const QString &tracePath, const QString &valuesPath)
{
    const DBCDecoder db(dbcPath, QStringLiteral("UTF8"));
    QFile in(tracePath);
    if (!in.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray bytes = in.readAll();
    // The division drops an incomplete record at the end of the file.
    QVector<TraceFrame> trace(bytes.size() / 69);
    for (int i = 0; i < trace.size(); ++i) {
        const char *p = bytes.constData() + i * 69;
        // Copied rather than read through a cast pointer, because records 69 bytes apart leave
        // most identifiers unaligned.
        std::memcpy(&trace[i].id, p, 4);
        trace[i].len = uint8_t(p[4]);
        std::memcpy(trace[i].data, p + 5, 64);
    }
    // The clock covers decodeAll() alone. Parsing and loading come before it, and writeValues()
    // decodes the trace a second time after it has stopped.
    const double cpu = BenchGoal::threadCpuSeconds();
    const DecodeResult r = decodeAll(db, trace);
    const double seconds = BenchGoal::threadCpuSeconds() - cpu;
    if (!valuesPath.isEmpty() && !writeValues(db, trace, valuesPath))
        return 1;
    // rawSum is printed as a string because many JSON readers hold numbers as doubles, which lose
    // integer digits above 2^53.
    std::printf("{\"frames\": %d, \"signals\": %lld, \"seconds\": %.6f, \"rawSum\": \"%llu\", \"physSum\": %.6f}\n",
                int(trace.size()), static_cast<long long>(r.signalsDecoded), seconds,
                static_cast<unsigned long long>(r.rawSum), r.physSum);
    return 0;
}

const QByteArray &largeText()
{
    // Built on the first call and shared by both benchmarks, which fetch it before their timed
    // loops.
    static const QByteArray text = generateDBC(kLargeMessages, 16);
    return text;
}

void BM_ParseLargeDBC(benchmark::State &state)
{
    const QByteArray &text = largeText();
    int messages = 0;
    for (auto _ : state) {
        // The database is also destroyed inside the loop, so the time includes freeing it.
        const DBCDecoder db = DBCDecoder::fromData(text);
        messages = db.Messages.size();
        benchmark::DoNotOptimize(messages);
    }
    state.counters["MB"] = double(text.size()) / (1024.0 * 1024.0);
    state.counters["messages"] = messages;
    BenchGoal::check(state, messages == kLargeMessages, "%d messages read of %d", messages, int(kLargeMessages));
    state.SetBytesProcessed(int64_t(state.iterations()) * text.size());
}
BENCHMARK(BM_ParseLargeDBC)->Unit(benchmark::kMillisecond);

void BM_DecodeFrames(benchmark::State &state)
{
    // Static because the library may call this function several times while it settles the number
    // of iterations; the database and the trace are then built once.
    static const DBCDecoder db = DBCDecoder::fromData(largeText());
    static const QVector<TraceFrame> trace = generateTrace(db, 100000, 7);
    qint64 signalCount = 0;
    for (auto _ : state) {
        const DecodeResult r = decodeAll(db, trace);
        signalCount = r.signalsDecoded;
        // Uses the result, so the compiler cannot drop the decoding as dead code.
        benchmark::DoNotOptimize(r.rawSum);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * trace.size());
    state.counters["signals/frame"] = double(signalCount) / trace.size();
}
BENCHMARK(BM_DecodeFrames)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    // A mode given without its required arguments falls through to the benchmark run. A frame
    // count that is not a number reads as 0 and gives an empty trace.
    if (argc >= 3 && std::strcmp(argv[1], "--generate") == 0)
        return generateFiles(QString::fromLocal8Bit(argv[2]), argc >= 4 ? std::atoi(argv[3]) : 1000000);
    if (argc >= 4 && std::strcmp(argv[1], "--decode") == 0)
        return decodeFiles(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                           argc >= 5 ? QString::fromLocal8Bit(argv[4]) : QString());
    return BenchGoal::run(argc, argv);
}
