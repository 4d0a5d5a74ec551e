// UDS flash programming of a 1 MiB image over CAN FD through a whole flow
// (programming session, security access, erase, download, check, reset)
// against the simulated ECU, and the image parser on the same image.
//
// The simulator runs on its virtual clock, moved by the waits themselves:
// the wall time of an iteration is our own overhead (executor, transport,
// simulator) with the bus timing taking no real time. The counters give the
// bus side of the transfer (RequestDownload to the last TransferData):
// "virtual_s" is the time it takes on the simulated bus, "bus_busy_s" the
// time the bus carried frames in that span, and "bus_use" their ratio: the
// share of what the bus timing allows that the flow achieves (1.0 = the bus
// never idles; what remains is the ECU's turnaround).
#include "benchgoal.h"
#include "imagefile.h"
#include "podlink.h"
#include "podlink_sim.h"
#include "podlink_sim_uds.h"
#include "seedkey.h"
#include "threadudsbootloader.h"
#include "udsflashclock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>

namespace {

const uint32_t kFd = 0x53000101;
const char *const kEcu = "ecu";
const int kImageBytes = 1 << 20;

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

QByteArray hexImage(const QByteArray &data, quint32 start)
{
    QByteArray out;
    out.reserve(data.size() * 3);
    auto record = [&out](int type, quint16 offset, const char *d, int n) {
        uint8_t r[64];
        r[0] = uint8_t(n);
        r[1] = uint8_t(offset >> 8);
        r[2] = uint8_t(offset);
        r[3] = uint8_t(type);
        std::memcpy(r + 4, d, size_t(n));
        uint8_t sum = 0;
        for (int i = 0; i < n + 4; ++i)
            sum = uint8_t(sum + r[i]);
        r[n + 4] = uint8_t(-sum);
        out += ':' + QByteArray(reinterpret_cast<const char *>(r), n + 5).toHex().toUpper() + '\n';
    };
    int upper = -1;
    for (int off = 0; off < data.size(); off += 32) {
        const quint32 a = start + quint32(off);
        if (int(a >> 16) != upper) {
            upper = int(a >> 16);
            const char u[2] = {char(upper >> 8), char(upper)};
            record(4, 0, u, 2);
        }
        record(0, quint16(a), data.constData() + off, 32);
    }
    out += ":00000001FF\n";
    return out;
}

struct Setup
{
    QTemporaryDir dir;
    QString image;
    QString library;
    QByteArray data;
    DEV_STATE dev;
    CAN_UDSSetting setting;
    QList<UDS_BOOT_PARA> flow;
};

Setup &setup()
{
    static Setup s;
    static bool done = false;
    if (done)
        return s;
    done = true;
    std::mt19937 rng(1);
    s.data.resize(kImageBytes);
    for (char &c : s.data)
        c = char(rng());
    s.image = s.dir.filePath(QStringLiteral("app.hex"));
    QFile f(s.image);
    f.open(QIODevice::WriteOnly);
    f.write(hexImage(s.data, 0x08000000));
    f.close();
    s.library = QCoreApplication::applicationDirPath() + QStringLiteral("/libpodlink_seedkey.so");
    SeedKey::approve(s.library);

    s.dev.DevHandle = int(kFd);
    s.dev.CANFDSupport = 1;
    s.dev.CANChannelNum = 2;
    s.dev.NBT[0] = 500000;
    s.dev.DBT[0] = 2000000;
    s.setting.ReqMsgType = 0x06;  // CAN FD with bit-rate switch
    s.setting.ReqMaxDLC = 64;
    s.setting.TimeOutMs = 10000;

    auto request = [](const char *pdu, const char *expected) {
        UDS_BOOT_PARA p;
        p.UDSData.ReqData = hex(pdu);
        p.ServiceID = uint8_t(p.UDSData.ReqData.at(0));
        p.UDSData.CheckData = hex(expected);
        return p;
    };
    UDS_BOOT_PARA sec = request("27 01", "67");
    sec.GenerateKeyFile = s.library;
    sec.SecurityLevel = 1;
    UDS_BOOT_PARA dl;
    dl.ServiceID = 0x34;
    dl.UDSData.ReqData = hex("34 00");
    UDSTxFilePara &t = dl.TxFilePara;
    t.AppFileName = s.image;
    t.AddrSize = 4;
    t.LenSize = 4;
    t.EraseMode = 2;
    t.BlockEnable.fill(1);
    t.Crc = crcModelTable().at(19);
    t.MemType = 1;
    t.CRCCheckEnable = {0, 0, 1};
    t.CRCParaType1 = hex("37");
    t.CRCParaType3 = hex("31 01 02 02");
    t.ErasePara = hex("31 01 FF 00 44");
    t.EraseResp = hex("71 01 FF 00");
    t.CRCResp = hex("71 01 02 02 00");
    t.EraseTimeoutMs = 10000;
    s.flow = {request("10 02", "50 02"), sec, dl, request("11 01", "51 01")};
    return s;
}

bool simulator(uint32_t maxBlockLength)
{
    podsim::reset();
    podsim::useVirtualClock(true);
    podsim::setLogEmptyReads(false);
    podsim::DeviceSetup fd;
    fd.handle = kFd;
    fd.canChannels = 2;
    fd.rxQueue = 1 << 17;
    if (!podsim::createDevice(fd) || DEV_OpenUsb(int(kFd)) != 1)
        return false;
    if (podsim::addNode("udsEcu", kFd, 1, kEcu) != kEcu)
        return false;
    for (uint8_t ch = 0; ch < 2; ++ch) {
        CANFD_INIT_CONFIG cfg;
        std::memset(&cfg, 0, sizeof cfg);
        CANFD_CalcBaudRate(int(kFd), &cfg, 500000, 2000000);
        CANFD_InitChannel(int(kFd), ch, &cfg);
    }
    CANFD_StartReceive(int(kFd), 1);
    podsim::UdsEcuConfig c;
    podsim::udsEcuConfig(kEcu, &c);
    c.responseDelayMs = 0;
    c.eraseTimeMs = 100;
    c.maxBlockLength = maxBlockLength;
    podsim::setUdsEcuConfig(kEcu, c);
    return true;
}

// The flow once; false when it did not end with every step done.
bool flash(Setup &s, int64_t *transferStartUs, int64_t *transferEndUs)
{
    ThreadUDSBootloader w(s.dev, 0, s.flow, s.setting);
    bool ok = false;
    QObject::connect(&w, &ThreadUDSBootloader::UdsResult, &w,
                     [&](int, char, int index, char status, QString text) {
                         // The transfer: from the first acknowledged piece to the last.
                         if (index == 2 && status == 2 && text.startsWith(QStringLiteral("发送数据"))) {
                             if (*transferStartUs == 0)
                                 *transferStartUs = podsim::nowUs();
                             *transferEndUs = podsim::nowUs();
                         }
                         if (status == 5)
                             ok = true;
                     },
                     Qt::DirectConnection);
    w.startRun();
    if (!w.wait(600000)) {
        BenchGoal::miss("the flow did not end within 600 s");
        w.stopRun();
        w.wait(10000);
        return false;
    }
    return ok;
}

void FlashOneMegabyteCanFd(benchmark::State &state)
{
    Setup &s = setup();
    double busy = 0;
    double span = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!simulator(uint32_t(state.range(0)))) {
            BenchGoal::fail(state, "simulator set-up failed");
            return;
        }
        state.ResumeTiming();
        int64_t start = 0, end = 0;
        if (!flash(s, &start, &end)) {
            BenchGoal::fail(state, "the flow failed");
            return;
        }
        state.PauseTiming();
        const std::vector<uint8_t> mem = podsim::udsEcuReadMemory(kEcu, 0x08000000, kImageBytes);
        if (QByteArray(reinterpret_cast<const char *>(mem.data()), int(mem.size())) != s.data) {
            BenchGoal::fail(state, "the ECU's memory differs from the image");
            return;
        }
        // The frames of the transfer as the bus carried them.
        std::vector<CANFD_MSG> frames(1 << 17);
        const int n = CANFD_GetMsg(int(kFd), 1, frames.data(), int(frames.size()));
        double us = 0;
        for (int i = 0; i < n; ++i) {
            const CANFD_MSG &m = frames[size_t(i)];
            const int64_t t = int64_t(m.TimeStamp) | (int64_t(m.TimeStampHigh) << 32);
            const int64_t startMs = CANFD_ReadStartTime(int(kFd), 1);
            const int64_t at = startMs * 1000 + t;
            if (at >= start && at <= end)
                us += double(podsim::canFrameTimeUs(m, 500000, 2000000));
        }
        busy = us / 1e6;
        span = double(end - start) / 1e6;
        state.ResumeTiming();
    }
    state.counters["bus_busy_s"] = busy;
    state.counters["virtual_s"] = span;
    state.counters["bus_use"] = span > 0 ? busy / span : 0;
    BenchGoal::check(state, busy > 0 && span > 0, "no transfer measured on the bus");
    state.SetBytesProcessed(int64_t(state.iterations()) * kImageBytes);
}
BENCHMARK(FlashOneMegabyteCanFd)->Arg(0x402)->Arg(0xFFF)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void ParseOneMegabyteHex(benchmark::State &state)
{
    Setup &s = setup();
    QFile f(s.image);
    f.open(QIODevice::ReadOnly);
    const QByteArray text = f.readAll();
    for (auto _ : state) {
        const ImageFile::Result r = ImageFile::parseHex(text);
        benchmark::DoNotOptimize(r.blocks.size());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * text.size());
}
BENCHMARK(ParseOneMegabyteHex)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    UdsFlashClock::set({[] { return podsim::nowUs() / 1000; }, [](int ms) { podsim::advanceMs(ms); }});
    const int code = BenchGoal::run(argc, argv);
    UdsFlashClock::set({});
    return code;
}
