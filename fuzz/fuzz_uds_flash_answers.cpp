// The UDS programming executors (CAN: ThreadUDSBootloader, LIN:
// ThreadLINUDSBootloader) against an ECU whose every answer comes from the
// input: each answer read is "nothing yet", an adapter error, or up to the
// adapter's answer size of bytes (fuzzadapter.h). The flow is a session
// request, a delay, optionally a link control or a security access, a
// download of a two-block image with the erase mode and the checks the
// first input byte picks, and a reset. The run must end, with exactly one
// final report (failed or done) and none after it; no request may be empty
// or longer than the adapter takes; a download the flow went past has
// transferred exactly the bytes of the image's blocks, each block counted
// from 1.
#include "fuzzadapter.h"

#include "crc.h"
#include "podlink.h"
#include "podlink_linuds.h"
#include "podlink_uds.h"
#include "threadlinudsbootloader.h"
#include "threadudsbootloader.h"
#include "udsflashclock.h"

#include "fuzzscratch.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <memory>

namespace {

FuzzScript g_script;
bool g_lin = false;
bool g_requestsMayFail = false;
// The payloads of the transfer requests (0x36) of the run, by block.
QList<QByteArray> g_blocks;
uint8_t g_expectCounter = 1;

// One answer: "nothing yet", an adapter error or bytes.
int answer(uint8_t *buffer, int room, int timeoutMs, int nothing, int firstError, int errors)
{
    if (g_script.exhausted()) {
        g_script.sleepMs(std::max(timeoutMs, 1));
        return nothing;
    }
    const uint8_t k = g_script.next();
    switch (k & 3) {
    case 0:
        g_script.sleepMs(std::max(timeoutMs, 1));
        return nothing;
    case 1:
        return firstError - (k >> 2) % errors;
    case 2: {
        const int n = k >> 2;
        g_script.take(buffer, size_t(n));
        return n;
    }
    default: {
        const int n = std::min(room, (int(g_script.next()) << 6) | (k >> 2));
        g_script.take(buffer, size_t(n));
        return n;
    }
    }
}

int request(const uint8_t *data, int length, int max)
{
    if (!data || length < 1 || length > max)
        __builtin_trap();
    if (data[0] == 0x36) {
        if (length < 2)
            __builtin_trap();
        // A block's first piece counts 1 (after its request download);
        // the counter goes up by one.
        if (g_blocks.isEmpty() || data[1] != g_expectCounter)
            __builtin_trap();
        g_blocks.last().append(reinterpret_cast<const char *>(data + 2), length - 2);
        g_expectCounter = uint8_t(g_expectCounter + 1);
    } else if (data[0] == 0x34) {
        g_expectCounter = 1;
        g_blocks.append(QByteArray());
    }
    if (g_requestsMayFail && g_script.next() == 0xEE)
        return -1;
    return 0;
}

} // namespace

// ----------------------------------------------- the adapter calls they make

extern "C" {

int CAN_UDS_Request(int, uint8_t, const CAN_UDS_ADDR *, const uint8_t *data, int length)
{
    return request(data, length, PODLINK_UDS_REQUEST_MAX);
}

int CAN_UDS_Response(int, uint8_t, const CAN_UDS_ADDR *, uint8_t *buffer, int timeoutMs)
{
    return answer(buffer, PODLINK_UDS_RESPONSE_MAX, timeoutMs, PODLINK_UDS_NO_RESPONSE, -1, 8);
}

int LIN_UDS_Request(int, uint8_t, const LIN_UDS_ADDR *, const uint8_t *data, int length)
{
    return request(data, length, PODLINK_LINUDS_PDU_MAX);
}

int LIN_UDS_Response(int, uint8_t, const LIN_UDS_ADDR *, uint8_t *buffer, int timeoutMs)
{
    return answer(buffer, PODLINK_LINUDS_PDU_MAX, timeoutMs, PODLINK_LINUDS_TIMEOUT, PODLINK_LINUDS_TRAN_USB, 11);
}

int LIN_UDS_GetMsg(int, uint8_t, LIN_EX_MSG *, int) { return 0; }
int LIN_EX_Init(int, uint8_t, uint32_t, uint8_t) { return 0; }
int CAN_CalcBaudRate(int, CAN_INIT_CONFIG *, uint32_t) { return 0; }
int CANFD_CalcBaudRate(int, CANFD_INIT_CONFIG *, uint32_t, uint32_t) { return 0; }
int CAN_InitChannel(int, uint8_t, const CAN_INIT_CONFIG *) { return 0; }
int CANFD_InitChannel(int, uint8_t, const CANFD_INIT_CONFIG *) { return 0; }
int CAN_StartReceive(int, uint8_t) { return 0; }
int CANFD_StartReceive(int, uint8_t) { return 0; }

} // extern "C"

namespace {

// The executors' runs in the calling thread.
struct CanRun : ThreadUDSBootloader
{
    using ThreadUDSBootloader::ThreadUDSBootloader;
    void go() { run(); }
};
struct LinRun : ThreadLINUDSBootloader
{
    using ThreadLINUDSBootloader::ThreadLINUDSBootloader;
    void go() { run(); }
};

// An Intel HEX record.
QByteArray hexRecord(uint8_t type, uint16_t address, const QByteArray &data)
{
    QByteArray r;
    r.append(char(data.size()));
    r.append(char(address >> 8));
    r.append(char(address));
    r.append(char(type));
    r.append(data);
    uint8_t sum = 0;
    for (char c : r)
        sum = uint8_t(sum + uint8_t(c));
    r.append(char(uint8_t(-sum)));
    return ':' + r.toHex().toUpper() + "\r\n";
}

struct Setup
{
    std::unique_ptr<QCoreApplication> app;
    QString image;
    QList<QByteArray> blocks;

    Setup()
    {
        static int argc = 1;
        static char name[] = "fuzz_uds_flash_answers";
        static char *argv[] = {name, nullptr};
        app = std::make_unique<QCoreApplication>(argc, argv);
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
        UdsFlashClock::set({[] { return g_script.nowMs(); }, [](int ms) { g_script.sleepMs(ms); }});
        // Two blocks: 300 bytes at 0x0800'0000, 20 at 0x0800'1000.
        QByteArray a, b;
        for (int i = 0; i < 300; ++i)
            a.append(char(i * 7));
        for (int i = 0; i < 20; ++i)
            b.append(char(0xA0 + i));
        blocks = {a, b};
        QByteArray hex = hexRecord(4, 0, QByteArray::fromHex("0800"));
        for (int at = 0; at < a.size(); at += 32)
            hex += hexRecord(0, uint16_t(at), a.mid(at, 32));
        hex += hexRecord(0, 0x1000, b);
        hex += hexRecord(1, 0, QByteArray());
        image = fuzzScratchFile(QStringLiteral("image.hex"));
        QFile f(image);
        if (!f.open(QIODevice::WriteOnly) || f.write(hex) != hex.size())
            __builtin_trap();
    }
};

UDS_BOOT_PARA step(uint8_t sid, const char *request, const char *check)
{
    UDS_BOOT_PARA p;
    p.ServiceID = sid;
    p.UDSData.ReqData = QByteArray::fromHex(request);
    p.UDSData.CheckData = QByteArray::fromHex(check);
    return p;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Setup setup;
    if (size < 1)
        return 0;
    // Byte 0: bit 0 LIN, bits 1-2 erase mode, bit 3 security access (the
    // flow ends there: no key library), bit 4 link control, bits 5-6 the
    // checks after each block and after the image, bit 7 requests may be
    // refused (each takes a byte then).
    const uint8_t how = data[0];
    g_script.start(data + 1, size - 1);
    g_lin = how & 1;
    g_requestsMayFail = how & 0x80;
    g_blocks.clear();
    g_expectCounter = 1;

    QList<UDS_BOOT_PARA> flow;
    flow << step(0x10, "1002", "5002");
    UDS_BOOT_PARA delay = step(UdsStep::Delay, "", "");
    delay.UDSData.DelayMs = 20;
    flow << delay;
    if (how & 0x08)
        flow << step(UdsStep::Security, "2701", "6702");
    if (how & 0x10) {
        UDS_BOOT_PARA link = step(UdsStep::LinkControl, "870105", "C7");
        link.LinkControlBaud = 500000;
        flow << link;
    }
    UDS_BOOT_PARA download = step(UdsStep::Download, "340044", "74");
    UDSTxFilePara &t = download.TxFilePara;
    t.AppFileName = setup.image;
    t.AddrSize = 4;
    t.LenSize = 4;
    t.EraseMode = uint8_t((how >> 1) & 3);
    t.BlockEnable.fill(1);
    t.StartAddr = 0;
    t.Crc = crcModelTable().last();
    t.MemType = 1;
    t.CRCCheckEnable = {1, uint8_t((how >> 5) & 1), uint8_t((how >> 6) & 1)};
    t.CRCParaType1 = QByteArray::fromHex("37");
    t.CRCParaType2 = QByteArray::fromHex("31010202");
    t.CRCParaType3 = QByteArray::fromHex("31010203");
    t.ErasePara = QByteArray::fromHex("3101FF00");
    t.EraseResp = QByteArray::fromHex("7101FF00");
    t.CRCResp = QByteArray::fromHex("710102");
    t.EraseTimeoutMs = 3000;
    const int downloadIndex = flow.size();
    flow << download << step(0x11, "1101", "5101");

    int finals = 0;
    bool afterFinal = false;
    bool downloaded = false;
    auto onResult = [&](int, char, int index, char status, const QString &) {
        if (finals > 0)
            afterFinal = true;
        if (status == 0 || status == 5)
            ++finals;
        // The flow went past the download step: it was sent (a per-block
        // erase reports a success of its own within the step).
        if (index > downloadIndex)
            downloaded = true;
    };
    DEV_STATE dev;
    dev.DevHandle = 0x53010203;
    dev.CANFDSupport = 1;
    if (g_lin) {
        LIN_UDSSetting setting;
        setting.TimeOutMs = 200;
        LinRun run(dev, 0, flow, setting);
        QObject::connect(&run, &ThreadLINUDSBootloader::UdsResult, onResult);
        run.go();
    } else {
        CAN_UDSSetting setting;
        setting.TimeOutMs = 200;
        CanRun run(dev, 0, flow, setting);
        QObject::connect(&run, &ThreadUDSBootloader::UdsResult, onResult);
        run.go();
    }
    if (finals != 1 || afterFinal)
        __builtin_trap();
    if (downloaded) {
        // Request download and transfer per block: exactly the image.
        if (g_blocks.size() != setup.blocks.size())
            __builtin_trap();
        for (int i = 0; i < g_blocks.size(); ++i) {
            if (g_blocks.at(i) != setup.blocks.at(i))
                __builtin_trap();
        }
    }
    return 0;
}
