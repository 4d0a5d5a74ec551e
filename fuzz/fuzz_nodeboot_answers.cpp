// The node boot loaders (CANBootloader on classic CAN and CAN FD adapters,
// LINBootloader) under the scan and the download of NodeBootEngine, against
// nodes whose every answer comes from the input (fuzzadapter.h): each CAN
// read gives no frame, a read error or a few frames of any identifier,
// length and bytes; each LIN read gives a frame of any length and bytes.
// The first input byte picks the bus, scan or download, the broadcast
// download and whether sends may fail. Both must end; every block sent is
// at most NodeBoot::MaxBlock bytes, framed as the protocol says; table cells
// go to rows that exist; and a download reported done has written exactly
// the image's bytes at their addresses.
#include "fuzzadapter.h"

#include "canbootloader.h"
#include "linbootloader.h"
#include "nodebootengine.h"
#include "nodebootprotocol.h"
#include "podlink.h"
#include "podlink_cantools.h"
#include "waitclock.h"

#include <QCoreApplication>
#include <QMap>

#include <memory>

namespace {

FuzzScript g_script;
bool g_sendsMayFail = false;
uint32_t g_receiveId = 0x701;

// Reassembles the data blocks of the sent frames, per node address, at the
// address last set for the node (a broadcast block at the last address set).
struct Writes
{
    QMap<uint8_t, uint32_t> address;
    uint32_t lastAddress = 0;
    QMap<uint32_t, uint8_t> memory;
    // The block being received: node, bytes expected, bytes so far, sequence.
    int nad = -1;
    int expected = 0;
    QByteArray bytes;
    int sequence = 0;

    void clear() { *this = Writes(); }
    void store()
    {
        const uint32_t at = nad == NodeBoot::Broadcast ? lastAddress : address.value(uint8_t(nad));
        for (int i = 0; i < bytes.size(); ++i)
            memory.insert(at + uint32_t(i), uint8_t(bytes.at(i)));
        nad = -1;
    }
    void frame(const uint8_t *p)
    {
        const uint8_t pci = p[1];
        if (nad >= 0 && (pci & 0xF0) == 0x20 && p[0] == nad) {
            if ((pci & 0x0F) != (sequence & 0x0F))
                __builtin_trap();
            ++sequence;
            const int n = std::min(6, expected - bytes.size());
            bytes.append(reinterpret_cast<const char *>(p + 2), n);
            if (bytes.size() == expected)
                store();
            return;
        }
        if (nad >= 0)
            __builtin_trap(); // a block cut short by another request
        if (pci >= 2 && pci <= 6 && p[2] == 0xB4 && p[3] == 0xC4) {
            nad = p[0];
            expected = pci - 2;
            bytes = QByteArray(reinterpret_cast<const char *>(p + 4), expected);
            store();
        } else if ((pci & 0xF0) == 0x10 && p[3] == 0xB4 && p[4] == 0xC4) {
            const int total = ((pci & 0x0F) << 8 | p[2]) - 2;
            if (total < 4 || total > NodeBoot::MaxBlock)
                __builtin_trap();
            nad = p[0];
            expected = total;
            bytes = QByteArray(reinterpret_cast<const char *>(p + 5), 3);
            sequence = 1;
        } else if (pci == 0x06 && p[2] == 0xB4 && p[3] == 0x03) {
            const uint32_t a = NodeBoot::be32(p + 4);
            address.insert(p[0], a);
            lastAddress = a;
        }
    }
};
Writes g_writes;

int sendResult(int count)
{
    return g_sendsMayFail && g_script.next() == 0xEE ? count - 1 : count;
}

} // namespace

// ----------------------------------------------- the adapter calls they make

extern "C" {

int CAN_ConfigFilter(int, uint8_t, const CAN_HW_FILTER *) { return 0; }
int CANFD_ConfigFilter(int, uint8_t, const CANFD_HW_FILTER *, uint32_t) { return 0; }

int CAN_GetMsgWithSize(int, uint8_t, CAN_MSG *msgs, int capacity)
{
    if (g_script.exhausted())
        return 0;
    const uint8_t k = g_script.next();
    if ((k & 3) == 0)
        return 0;
    if ((k & 3) == 1)
        return -1 - (k >> 2) % 4;
    const int n = std::min(capacity, 1 + (k >> 2) % 3);
    for (int i = 0; i < n; ++i) {
        CAN_MSG &m = msgs[i];
        std::memset(&m, 0, sizeof m);
        const uint8_t b = g_script.next();
        m.ID = (b & 1) ? g_receiveId : g_script.next();
        m.Extended = (b >> 1) & 1;
        m.DataLen = uint8_t((b >> 2) % 10);
        g_script.take(m.Data, 8);
    }
    return n;
}

int CANFD_GetMsg(int, uint8_t, CANFD_MSG *msgs, int capacity)
{
    if (g_script.exhausted())
        return 0;
    const uint8_t k = g_script.next();
    if ((k & 3) == 0)
        return 0;
    if ((k & 3) == 1)
        return -1 - (k >> 2) % 4;
    const int n = std::min(capacity, 1 + (k >> 2) % 3);
    for (int i = 0; i < n; ++i) {
        CANFD_MSG &m = msgs[i];
        std::memset(&m, 0, sizeof m);
        const uint8_t b = g_script.next();
        m.ID = ((b & 1) ? g_receiveId : g_script.next()) | ((b & 2) ? 0x80000000u : 0u);
        m.DLC = uint8_t((b >> 2) % 65);
        g_script.take(m.Data, m.DLC);
    }
    return n;
}

int CAN_SendMsgEx(int, uint8_t, const CAN_MSG *msgs, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i) {
        if (msgs[i].DataLen != 8)
            __builtin_trap();
        g_writes.frame(msgs[i].Data);
    }
    return sendResult(int(count));
}

int CANFD_SendMsg(int, uint8_t, const CANFD_MSG *msgs, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i) {
        if (msgs[i].DLC != 8)
            __builtin_trap();
        g_writes.frame(msgs[i].Data);
    }
    return sendResult(int(count));
}

int LIN_EX_MasterTransfer(int, uint8_t, const LIN_EX_MSG *request, LIN_EX_MSG *response, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i) {
        response[i] = request[i];
        if (request[i].MsgType == 1) {
            g_writes.frame(request[i].Data);
        } else {
            // A read: whatever the node answers.
            const uint8_t k = g_script.next();
            response[i].DataLen = uint8_t(k % 10);
            g_script.take(response[i].Data, 8);
        }
    }
    return sendResult(int(count));
}

} // extern "C"

namespace {

struct Setup
{
    std::unique_ptr<QCoreApplication> app;
    QVector<NodeBootEngine::Block> blocks;

    Setup()
    {
        static int argc = 1;
        static char name[] = "fuzz_nodeboot_answers";
        static char *argv[] = {name, nullptr};
        app = std::make_unique<QCoreApplication>(argc, argv);
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
        WaitClock::install([](int ms) { g_script.sleepMs(ms); }, [] { return g_script.nowMs(); });
        NodeBootEngine::Block a, b;
        a.start = 0x8000;
        for (int i = 0; i < 600; ++i)
            a.data.append(char(i * 13));
        b.start = 0x9000;
        b.data = QByteArray::fromHex("0102030405");
        blocks = {a, b};
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static Setup setup;
    if (size < 1)
        return 0;
    // Byte 0: bits 0-1 the bus (0 CAN, 1 CAN FD, 2 and 3 LIN), bit 2 a scan
    // (else a download), bit 3 a broadcast download, bit 4 sends may fail,
    // bits 5-7 the number of nodes (1..8) of the download, NAD 1 up.
    const uint8_t how = data[0];
    g_script.start(data + 1, size - 1);
    g_sendsMayFail = how & 0x10;
    g_writes.clear();
    const bool lin = (how & 3) >= 2;
    const int nodes = 1 + (how >> 5);

    std::unique_ptr<NodeBootClient> client;
    DEV_STATE dev;
    dev.DevHandle = 0x53010203;
    if (lin) {
        auto l = std::make_unique<LINBootloader>(dev, 0, false);
        l->LIN_BOOT_Init(0x3C, 0x3D, 1);
        client = std::move(l);
    } else {
        dev.CANFDSupport = (how & 3) == 1;
        auto c = std::make_unique<CANBootloader>(dev, 0, false, 0);
        c->CAN_BOOT_Init(0x700, g_receiveId, 0);
        client = std::move(c);
    }

    if (how & 4) {
        NodeBootEngine::ScanOptions o;
        o.start = 1;
        o.end = 8;
        o.timeout = 50;
        o.skipBroadcast = !lin;
        NodeBootEngine::ScanHooks hooks;
        hooks.found = [](uint8_t nad, uint8_t, uint32_t) {
            if (nad < 1 || nad > 8)
                __builtin_trap();
        };
        NodeBootEngine::scan(*client, o, hooks);
        return 0;
    }

    NodeBootEngine::DownloadOptions o;
    o.broadcast = how & 8;
    o.infoTimeout = 50;
    o.addressTimeout = 50;
    o.eraseTimeout = 100;
    o.checkTimeout = 100;
    o.maxChunk = lin ? 256 : 0;
    o.absoluteAddress = !lin;
    o.verifyAttempts = lin ? 1 : 3;
    o.verifyTimeout = 50;
    QVector<NodeBootEngine::Node> list;
    for (int i = 0; i < nodes; ++i)
        list.append({i, uint8_t(i + 1)});
    NodeBootEngine::DownloadHooks hooks;
    hooks.setCell = [nodes](int row, int column, const QString &) {
        if (row < 0 || row >= nodes || column < 0 || column > NodeBootEngine::ColumnState)
            __builtin_trap();
    };
    const NodeBootEngine::Outcome outcome =
        NodeBootEngine::download(*client, list, nodes, setup.blocks, o, hooks);
    if (outcome == NodeBootEngine::Outcome::Done) {
        if (g_writes.nad >= 0)
            __builtin_trap();
        // Chunk addresses that count from each block's first byte overlap
        // between blocks: only absolute ones are compared.
        if (o.absoluteAddress) {
            QMap<uint32_t, uint8_t> image;
            for (const NodeBootEngine::Block &b : setup.blocks) {
                for (int i = 0; i < b.data.size(); ++i)
                    image.insert(b.start + uint32_t(i), uint8_t(b.data.at(i)));
            }
            if (g_writes.memory != image)
                __builtin_trap();
        }
    }
    return 0;
}
