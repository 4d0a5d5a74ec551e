// CAN controller features of the simulated adapter library: acknowledgement
// at the partner's rate, acceptance filters, error counters and status, the
// frame bus time, the J1939 stack and the GB/T 27930 charging node.
#include "podlink.h"
#include "podlink_sim.h"
#include "ring.h"
#include "testenv.h"

#include <QtTest>

#include <cstring>
#include <map>
#include <set>
#include <vector>

using namespace podsim;

namespace {

const uint32_t kFd = 0x53000101;      // KQV0503, 40 MHz CAN FD
const uint32_t kClassic = 0x43000103; // KQV0403, 42 MHz classic

void adapters()
{
    reset();
    useVirtualClock(true);
    DeviceSetup a;
    a.handle = kFd;
    a.product = "PODLCANF";
    DeviceSetup b;
    b.handle = kClassic;
    b.product = "PODLCANB";
    QVERIFY(createDevice(a));
    QVERIFY(createDevice(b));
    QCOMPARE(DEV_OpenUsb(int(kFd)), 1);
    QCOMPARE(DEV_OpenUsb(int(kClassic)), 1);
}

// Classic channel of kClassic at a rate given by its timing (42 MHz clock).
int initClassic(int ch, uint32_t brp, uint8_t seg1, uint8_t seg2, uint8_t flags, uint8_t nart)
{
    CAN_INIT_CONFIG c;
    std::memset(&c, 0, sizeof c);
    c.NBT_BRP = brp;
    c.NBT_SEG1 = seg1;
    c.NBT_SEG2 = seg2;
    c.NBT_SJW = 1;
    c.ModeFlags = flags;
    c.NART = nart;
    int r = CAN_InitChannel(int(kClassic), uint8_t(ch), &c);
    if (r == 0)
        r = CAN_StartReceive(int(kClassic), uint8_t(ch));
    return r;
}

int init500(int ch, uint8_t flags = 0, uint8_t nart = 1) { return initClassic(ch, 4, 15, 5, flags, nart); }  // 500 kbit/s
int init250(int ch, uint8_t flags = 0, uint8_t nart = 1) { return initClassic(ch, 8, 15, 5, flags, nart); }  // 250 kbit/s

CAN_MSG classic(uint32_t id, bool ext = false, uint8_t len = 0)
{
    CAN_MSG m;
    std::memset(&m, 0, sizeof m);
    m.ID = id;
    m.Extended = ext ? 1 : 0;
    m.DataLen = len;
    return m;
}

std::vector<CAN_MSG> readClassic(int ch)
{
    std::vector<CAN_MSG> out(4096);
    const int n = CAN_GetMsgWithSize(int(kClassic), uint8_t(ch), out.data(), int(out.size()));
    out.resize(size_t(n < 0 ? 0 : n));
    return out;
}

CANFD_MSG fdRecord(uint32_t id, uint8_t len, uint8_t flags)
{
    CANFD_MSG m;
    std::memset(&m, 0, sizeof m);
    m.ID = id;
    m.DLC = len;
    m.Flags = flags;
    return m;
}

// Feeds frames (wire form with the extended bit) into the stack of kClassic CAN1.
void feed(const std::vector<CAN_MSG> &frames)
{
    J1939_PutCANMsg(int(kClassic), 0, frames.data(), uint32_t(frames.size()));
}

CAN_MSG j1939(uint32_t id29, std::initializer_list<uint8_t> bytes, uint32_t timeUs = 0)
{
    CAN_MSG m = classic(id29, true, uint8_t(bytes.size()));
    int i = 0;
    for (uint8_t b : bytes)
        m.Data[i++] = b;
    m.TimeStamp = timeUs;
    return m;
}

} // namespace

class TestPodlinkCan : public QObject
{
    Q_OBJECT

private slots:
    void init() { adapters(); }
    void cleanupTestCase() { reset(); }

    void acknowledgementNeedsMatchingRate_data();
    void acknowledgementNeedsMatchingRate();
    void listeningAtWrongRateSeesErrors();
    void busWithoutNodesAcknowledgesAll();
    void errorCountersAndBusOff();
    void canFdStatusAndFlags();
    void acceptanceFilters();
    void canFdFiltersAndReinit();
    void frameTimes_data();
    void frameTimes();
    void fdFrameTimes_data();
    void fdFrameTimes();
    void j1939SinglesAndPgns();
    void j1939Bam();
    void j1939RtsCtsWithRetransmission();
    void j1939Malformed_data();
    void j1939Malformed();
    void j1939TimeoutAndLimits();
    void gbtChargingSessions();
    void deepQueueTakesMemoryAsRecordsWait();
};

void TestPodlinkCan::acknowledgementNeedsMatchingRate_data()
{
    QTest::addColumn<bool>("at500");
    QTest::addColumn<int>("nart");
    QTest::addColumn<int>("sent");
    QTest::addColumn<int>("tec");
    QTest::newRow("matching rate") << true << 1 << 1 << 0;
    QTest::newRow("other rate, no retransmission") << false << 1 << 0 << 8;
    QTest::newRow("other rate, retransmission") << false << 0 << 1 << 8;
}

void TestPodlinkCan::acknowledgementNeedsMatchingRate()
{
    QFETCH(bool, at500);
    QFETCH(int, nart);
    QFETCH(int, sent);
    QFETCH(int, tec);
    QVERIFY(!addNode("canPartner", kClassic, 0).empty()); // acknowledges at 500 kbit/s
    QCOMPARE(at500 ? init500(0, 0, uint8_t(nart)) : init250(0, 0, uint8_t(nart)), 0);
    const CAN_MSG m = classic(0);
    QCOMPARE(CAN_SendMsg(int(kClassic), 0, &m, 1), sent);
    const auto echo = readClassic(0);
    QCOMPARE(int(echo.size()), at500 ? 1 : 0); // an unacknowledged frame never shows as sent
    const CanErrorCounters e = canErrorCounters(kClassic, 0);
    QCOMPARE(e.tec, tec);
    QCOMPARE(e.lastErrorCode, at500 ? 0 : 5); // the node talks at 500 kbit/s: a bit error

    // Another channel at 250 kbit/s acknowledges the 250 kbit/s sender.
    if (!at500) {
        QCOMPARE(init250(1), 0);
        QCOMPARE(CAN_SendMsg(int(kClassic), 0, &m, 1), 1);
        QCOMPARE(readClassic(1).size(), size_t(1));
        QCOMPARE(canErrorCounters(kClassic, 0).tec, tec - 1);
    }
    // The node's rate moves: now 250 kbit/s is what it acknowledges.
    QVERIFY(setCanBitrate(kClassic, 0, 250000));
    QVERIFY(!setCanBitrate(kClassic, 0, 2000000));
    QCOMPARE(CAN_SendMsg(int(kClassic), 0, &m, 1), at500 ? (nart ? 0 : 1) : 1);
}

void TestPodlinkCan::listeningAtWrongRateSeesErrors()
{
    QVERIFY(!addNode("demoEcu", kClassic, 0).empty()); // 500 kbit/s traffic
    QCOMPARE(init250(1, 0x42), 0); // monitor mode, error frames on
    advanceMs(1000);
    auto rx = readClassic(1);
    QVERIFY(!rx.empty());
    for (const CAN_MSG &m : rx)
        QCOMPARE(m.ID, 0xFFFFFFFFu);
    const CanErrorCounters e = canErrorCounters(kClassic, 1);
    QVERIFY(e.rec >= 96);
    QCOMPARE(e.lastErrorCode, 1); // stuff error

    QCOMPARE(init500(1, 0x42), 0); // the right rate: frames, counters cleared by the init
    QCOMPARE(canErrorCounters(kClassic, 1).rec, 0);
    advanceMs(100);
    rx = readClassic(1);
    QVERIFY(rx.size() > 5);
    for (const CAN_MSG &m : rx)
        QVERIFY(m.ID != 0xFFFFFFFFu);
}

void TestPodlinkCan::busWithoutNodesAcknowledgesAll()
{
    // No CAN node on the bus: every frame goes out, whatever the rate.
    QCOMPARE(init250(0), 0);
    const CAN_MSG m = classic(0x10);
    QCOMPARE(CAN_SendMsg(int(kClassic), 0, &m, 1), 1);
    QCOMPARE(readClassic(0).size(), size_t(1));
    QCOMPARE(canErrorCounters(kClassic, 0).tec, 0);
}

void TestPodlinkCan::errorCountersAndBusOff()
{
    QVERIFY(!addNode("canPartner", kClassic, 0).empty());
    QCOMPARE(init500(0), 0);
    QCOMPARE(init250(1), 0); // sends into a 500 kbit/s bus: bit errors
    const CAN_MSG m = classic(0x20);
    CAN_STATUS st;
    struct Step
    {
        int frames;
        uint32_t stateBits; // warning, passive, bus-off
        int tec;
    };
    const Step steps[] = {{12, 1, 96}, {4, 3, 128}, {16, 7, 255}};
    for (const Step &s : steps) {
        for (int i = 0; i < s.frames; ++i)
            QCOMPARE(CAN_SendMsg(int(kClassic), 1, &m, 1), 0);
        QCOMPARE(CAN_ReadStatus(int(kClassic), 1, &st), 0);
        QCOMPARE(st.ErrorStatus & 7u, s.stateBits);
        QCOMPARE(int((st.ErrorStatus >> 16) & 0xFF), s.tec);
        QCOMPARE(int((st.ErrorStatus >> 4) & 7), 5); // bit error (dominant)
    }
    // Bus-off: nothing goes out until the channel is initialised again.
    QCOMPARE(CAN_SendMsg(int(kClassic), 1, &m, 1), 0);
    QCOMPARE(readClassic(0).size(), size_t(0));
    QCOMPARE(init500(1), 0);
    QCOMPARE(CAN_ReadStatus(int(kClassic), 1, &st), 0);
    QCOMPARE(st.ErrorStatus, 0u);
    QCOMPARE(CAN_SendMsg(int(kClassic), 1, &m, 1), 1);

    // Injected errors; good frames bring the counters down again.
    QVERIFY(injectCanBusErrors(kClassic, 0, 0, 130, 6, 0x2020));
    QCOMPARE(CAN_ReadStatus(int(kClassic), 0, &st), 0);
    QCOMPARE(int(st.ErrorStatus >> 24), 130);
    QCOMPARE(st.ErrorStatus & 7u, 3u);
    QCOMPARE(int((st.ErrorStatus >> 4) & 7), 6);
    QCOMPARE(CAN_SendMsg(int(kClassic), 1, &m, 1), 1); // heard by channel 0
    QCOMPARE(CAN_ReadStatus(int(kClassic), 0, &st), 0);
    QCOMPARE(int(st.ErrorStatus >> 24), 120);
    // A lone error-passive sender stays passive on acknowledgement errors.
    QVERIFY(injectCanBusErrors(kClassic, 1, 16, 0, 3, 0x0004));
    QVERIFY(!addNode("canPartner", kFd, 0).empty()); // keeps the other bus strict too
    QCOMPARE(CAN_StopChannel(int(kClassic), 0), 0);
    setNodesEnabled(false);
    for (int i = 0; i < 40; ++i)
        CAN_SendMsg(int(kClassic), 1, &m, 1);
    const CanErrorCounters e = canErrorCounters(kClassic, 1);
    QCOMPARE(e.tec, 128);
    QVERIFY(!e.busOff);
    QCOMPARE(CAN_ReadStatus(int(kClassic), 9, &st), PODLINK_ERR_PARAM);
    QCOMPARE(CAN_ReadStatus(int(kClassic), 0, nullptr), PODLINK_ERR_PARAM);
}

void TestPodlinkCan::canFdStatusAndFlags()
{
    QVERIFY(!addNode("canPartner", kFd, 0).empty());
    CANFD_INIT_CONFIG cfg;
    std::memset(&cfg, 0, sizeof cfg);
    QCOMPARE(CANFD_CalcBaudRate(int(kFd), &cfg, 250000, 2000000), 0);
    cfg.RetrySend = 0;
    QCOMPARE(CANFD_InitChannel(int(kFd), 0, &cfg), 0);
    const CANFD_MSG m = fdRecord(0x123, 8, 0);
    for (int i = 0; i < 16; ++i)
        QCOMPARE(CANFD_SendMsg(int(kFd), 0, &m, 1), 0);
    CANFD_STATUS st;
    QCOMPARE(CANFD_ReadStatus(int(kFd), 0, &st), 0);
    QCOMPARE(int(st.TEC), 128);
    QCOMPARE(int(st.Flags), 0x01 | 0x04 | 0x10);
    CANFD_ERROR_FLAGS f;
    QCOMPARE(CANFD_ReadErrorFlags(int(kFd), 0, &f), 0);
    QCOMPARE(int(f.Flags), 0x0002); // the partner talks at 500 kbit/s: bit errors
    for (int i = 0; i < 20; ++i)
        CANFD_SendMsg(int(kFd), 0, &m, 1);
    QVERIFY(injectCanBusErrors(kFd, 0, 20, 0, 5, 0x0101));
    QCOMPARE(CANFD_ReadStatus(int(kFd), 0, &st), 0);
    QCOMPARE(int(st.Flags) & 0x20, 0x20);
    QCOMPARE(CANFD_ReadErrorFlags(int(kFd), 0, &f), 0);
    QCOMPARE(int(f.Flags), 0x0080);
    QCOMPARE(CANFD_ResetChannel(int(kFd), 0), 0);
    QCOMPARE(CANFD_ReadStatus(int(kFd), 0, &st), 0);
    QCOMPARE(int(st.TEC) + int(st.Flags), 0);
    QCOMPARE(CANFD_ReadStatus(int(kClassic), 0, &st), PODLINK_ERR_UNSUPPORTED);
}

void TestPodlinkCan::acceptanceFilters()
{
    QCOMPARE(init500(0), 0);
    QCOMPARE(init500(1), 0);
    CAN_HW_FILTER f;
    std::memset(&f, 0, sizeof f);
    f.Enable = 1;
    f.Index = 0;
    f.Extended = 1;
    f.ID = 0x123400;
    f.Format = 1;
    f.IDMask = 0x1FFFFF00;
    f.FormatMask = 1;
    QCOMPARE(CAN_ConfigFilter(int(kClassic), 1, &f), 0);
    CAN_HW_FILTER s = f; // slot 1: standard 0x120..0x12F
    s.Index = 1;
    s.Extended = 0;
    s.ID = 0x120;
    s.Format = 0;
    s.IDMask = 0x1FFFFFF0;
    QCOMPARE(CAN_ConfigFilter(int(kClassic), 1, &s), 0);

    const CAN_MSG tx[] = {classic(0x123400, true), classic(0x1234FF, true), classic(0x123500, true),
                          classic(0x120), classic(0x12F), classic(0x130), classic(0x123, true)};
    QCOMPARE(CAN_SendMsg(int(kClassic), 0, tx, 7), 7);
    std::vector<uint32_t> ids;
    for (const CAN_MSG &m : readClassic(1))
        ids.push_back(m.ID | (m.Extended ? 0x80000000u : 0));
    QCOMPARE(ids, (std::vector<uint32_t>{0x80123400u, 0x801234FFu, 0x120u, 0x12Fu}));
    // Echoes are not filtered.
    QCOMPARE(CAN_SendMsg(int(kClassic), 1, tx + 5, 1), 1);
    QCOMPARE(readClassic(1).size(), size_t(1));
    // Switching a slot off, a bad slot index, an uninitialised channel.
    s.Enable = 0;
    QCOMPARE(CAN_ConfigFilter(int(kClassic), 1, &s), 0);
    QCOMPARE(canFilters(kClassic, 1).size(), size_t(1));
    s.Index = 14;
    QCOMPARE(CAN_ConfigFilter(int(kClassic), 1, &s), PODLINK_ERR_PARAM);
    QCOMPARE(CAN_StopChannel(int(kClassic), 1), 0);
    QCOMPARE(canFilters(kClassic, 1).size(), size_t(0));
    QCOMPARE(CAN_ConfigFilter(int(kClassic), 1, &f), PODLINK_ERR_STATE);
    // List mode: one identifier in one format.
    QCOMPARE(init500(1), 0);
    f.Mode = 1;
    f.ID = 0x123;
    f.Format = 0;
    QCOMPARE(CAN_ConfigFilter(int(kClassic), 1, &f), 0);
    QCOMPARE(CAN_SendMsg(int(kClassic), 0, tx + 5, 2), 2);
    const auto rx = readClassic(1);
    QCOMPARE(rx.size(), size_t(0)); // 0x130 and the extended 0x123 do not match
}

void TestPodlinkCan::canFdFiltersAndReinit()
{
    CANFD_INIT_CONFIG cfg;
    std::memset(&cfg, 0, sizeof cfg);
    QCOMPARE(CANFD_CalcBaudRate(int(kFd), &cfg, 500000, 2000000), 0);
    QCOMPARE(CANFD_InitChannel(int(kFd), 0, &cfg), 0);
    QCOMPARE(CANFD_InitChannel(int(kFd), 1, &cfg), 0);
    QCOMPARE(CANFD_StartReceive(int(kFd), 1), 0);
    CANFD_HW_FILTER f[2];
    std::memset(f, 0, sizeof f);
    f[0] = {1, 0, 0, 0x80123400u, 0x9FFFFF00u};
    f[1] = {1, 5, 0, 0x120u, 0x9FFFFFF0u};
    QCOMPARE(CANFD_ConfigFilter(int(kFd), 1, f, 2), 0);
    const CANFD_MSG tx[] = {fdRecord(0x80123456u, 8, 4), fdRecord(0x123456u, 8, 4), fdRecord(0x125, 8, 5),
                            fdRecord(0x80000125u, 8, 0)};
    QCOMPARE(CANFD_SendMsg(int(kFd), 0, tx, 4), 4);
    CANFD_MSG rx[8];
    QCOMPARE(CANFD_GetMsg(int(kFd), 1, rx, 8), 2);
    QCOMPARE(rx[0].ID, 0x80123456u);
    QCOMPARE(rx[1].ID, 0x125u);
    f[0].Index = 32;
    QCOMPARE(CANFD_ConfigFilter(int(kFd), 1, f, 1), PODLINK_ERR_PARAM);
    QCOMPARE(canFilters(kFd, 1).size(), size_t(2)); // a refused call writes no slot
    QCOMPARE(CANFD_InitChannel(int(kFd), 1, &cfg), 0); // re-init clears the filters
    QCOMPARE(canFilters(kFd, 1).size(), size_t(0));
    QCOMPARE(CANFD_ConfigFilter(int(kClassic), 0, f + 1, 1), PODLINK_ERR_UNSUPPORTED);
}

void TestPodlinkCan::frameTimes_data()
{
    QTest::addColumn<uint32_t>("id");
    QTest::addColumn<bool>("ext");
    QTest::addColumn<bool>("remote");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("bitrate");
    QTest::addColumn<int>("us");
    // Bits: the stuffed stream from SOF to the end of the CRC plus 13 (CRC
    // delimiter, ACK slot and delimiter, EOF, intermission). The all-zero
    // frame: 34 zero bits (CRC 0) take 6 stuff bits: 53 bits.
    QTest::newRow("0x000, no data") << 0u << false << false << QByteArray() << 500000 << 106;
    QTest::newRow("0x000, 250k") << 0u << false << false << QByteArray() << 250000 << 212;
    // 0x7FF with eight 0xFF bytes: 126 bits (CRC-15 0x4C89).
    QTest::newRow("0x7FF, 8 x FF") << 0x7FFu << false << false << QByteArray(8, '\xFF') << 500000 << 252;
    // 0x123 with 11 22: 65 bits (CRC-15 0x04B7).
    QTest::newRow("0x123, 2 bytes") << 0x123u << false << false << QByteArray("\x11\x22", 2) << 500000 << 130;
    // Extended 0x18FF1021 with 01..08: 144 bits (CRC-15 0x0BF0).
    QTest::newRow("extended, 8 bytes") << 0x18FF1021u << true << false << QByteArray("\1\2\3\4\5\6\7\x08", 8)
                                       << 500000 << 288;
    // Remote 0x100 with DLC 4: no data field, 49 bits (CRC-15 0x1300).
    QTest::newRow("remote") << 0x100u << false << true << QByteArray(4, '\0') << 500000 << 98;
    QTest::newRow("no bit rate") << 0u << false << false << QByteArray() << 0 << 0;
}

void TestPodlinkCan::frameTimes()
{
    QFETCH(uint32_t, id);
    QFETCH(bool, ext);
    QFETCH(bool, remote);
    QFETCH(QByteArray, data);
    QFETCH(int, bitrate);
    QFETCH(int, us);
    CAN_MSG m = classic(id, ext, uint8_t(data.size()));
    m.Flags = remote ? 1 : 0;
    std::memcpy(m.Data, data.constData(), size_t(data.size()));
    QCOMPARE(CAN_CalcMsgTime(&m, bitrate), us);
    // The same frame as a classic CAN FD record.
    CANFD_MSG f = fdRecord(id | (ext ? 0x80000000u : 0) | (remote ? 0x40000000u : 0), uint8_t(data.size()), 0);
    std::memcpy(f.Data, data.constData(), size_t(data.size()));
    QCOMPARE(CANFD_CalcMsgTime(&f, bitrate, 2000000, 1), us);
}

void TestPodlinkCan::fdFrameTimes_data()
{
    QTest::addColumn<uint8_t>("flags");
    QTest::addColumn<int>("len");
    QTest::addColumn<int>("dataRate");
    QTest::addColumn<int>("iso");
    QTest::addColumn<int>("us");
    // Identifier 0, standard. Nominal part: SOF, ID, RRS, IDE, FDF, res,
    // BRS (17 bits), 2 stuff bits in the 14 leading zeros, 13 tail bits =
    // 32 bits. Data part: ESI and DLC (5), 1 stuff bit, with ISO CRC the
    // stuff count and CRC-17 (21) and 6 fixed stuff bits = 33 bits.
    QTest::newRow("no BRS, ISO") << uint8_t(0x04) << 0 << 1000000 << 1 << (32 + 33) * 2;
    QTest::newRow("BRS 1M, ISO") << uint8_t(0x05) << 0 << 1000000 << 1 << 64 + 33;
    // Non-ISO: CRC-17 alone with 5 fixed stuff bits: 28 bits.
    QTest::newRow("BRS 1M, non-ISO") << uint8_t(0x05) << 0 << 1000000 << 0 << 64 + 28;
    // 64 zero bytes after DLC 1111: the 512 zeros take a stuff bit after
    // every five (102); CRC-21 with its stuff count (25 bits) takes 7 fixed
    // stuff bits: 651 bits at 2 Mbit/s after the 64 µs nominal part.
    QTest::newRow("64 bytes, BRS 2M, ISO") << uint8_t(0x05) << 64 << 2000000 << 1
                                           << int(std::llround(64 + (1 + 4 + 512 + 102 + 25 + 7) / 2.0));
    QTest::newRow("data rate 0 = nominal") << uint8_t(0x05) << 0 << 0 << 1 << (32 + 33) * 2;
}

void TestPodlinkCan::fdFrameTimes()
{
    QFETCH(uint8_t, flags);
    QFETCH(int, len);
    QFETCH(int, dataRate);
    QFETCH(int, iso);
    QFETCH(int, us);
    const CANFD_MSG f = fdRecord(0, uint8_t(len), flags);
    QCOMPARE(CANFD_CalcMsgTime(&f, 500000, dataRate, uint8_t(iso)), us);
}

void TestPodlinkCan::j1939SinglesAndPgns()
{
    QCOMPARE(int(J1939_GetMsg(nullptr, int(kClassic), 0)), 3);
    J1939_MSG m;
    QCOMPARE(int(J1939_GetMsg(&m, int(kClassic), 0)), 2); // not started
    QCOMPARE(int(J1939_Init(int(0x12345678), 0)), 2);
    QCOMPARE(int(J1939_Init(int(kClassic), 7)), 2);
    QCOMPARE(int(J1939_Init(int(kClassic), 0)), 0);
    feed({j1939(0x1826F456, {1, 1, 0}, 100), classic(0x100, false, 8), j1939(0x18FF1021, {1, 2, 3, 4, 5, 6, 7, 8})});
    CANFD_MSG fd = fdRecord(0x98FEF100u, 16, 4);
    J1939_PutCANFDMsg(int(kClassic), 0, &fd, 1); // CAN FD frames carry no J1939-21 traffic
    QCOMPARE(int(J1939_GetMsg(&m, int(kClassic), 0)), 0);
    QCOMPARE(m.PGN, 0x2600u); // CHM with the destination byte cleared
    QCOMPARE(int(m.SourceAddr), 0x56);
    QCOMPARE(int(m.DestAddr), 0xF4);
    QCOMPARE(int(m.DLC & 0x0F), 3);
    QCOMPARE(int(m.DLC >> 4), 6);
    QCOMPARE(m.TimeStamp, 100u);
    QCOMPARE(int(J1939_GetMsg(&m, int(kClassic), 0)), 0);
    QCOMPARE(m.PGN, 0xFF10u); // PDU2: the group extension stays
    QCOMPARE(int(m.DestAddr), 0xFF);
    QCOMPARE(int(J1939_GetMsg(&m, int(kClassic), 0)), 1);
}

void TestPodlinkCan::j1939Bam()
{
    QCOMPARE(int(J1939_Init(int(kClassic), 0)), 0);
    // BMV, 20 bytes in 3 packets, broadcast by 0xF4.
    feed({j1939(0x1CECFFF4, {32, 20, 0, 3, 0xFF, 0x00, 0x15, 0x00}, 1000),
          j1939(0x1CEBFFF4, {1, 1, 2, 3, 4, 5, 6, 7}, 51000), j1939(0x1CEBFFF4, {2, 8, 9, 10, 11, 12, 13, 14}, 101000),
          j1939(0x1CEBFFF4, {3, 15, 16, 17, 18, 19, 20, 0xFF}, 151000)});
    uint8_t buf[1785];
    J1939_TP_MSG tp;
    std::memset(&tp, 0, sizeof tp);
    tp.Data = buf;
    tp.Capacity = sizeof buf;
    QCOMPARE(int(J1939_GetTpMsg(&tp, int(kClassic), 0)), 0);
    QCOMPARE(tp.PGN, 0x1500u);
    QCOMPARE(int(tp.Length), 20);
    QCOMPARE(int(tp.SourceAddr), 0xF4);
    QCOMPARE(int(tp.DestAddr), 0xFF);
    for (int i = 0; i < 20; ++i)
        QCOMPARE(int(buf[i]), i + 1);
    QCOMPARE(int(J1939_GetTpMsg(&tp, int(kClassic), 0)), 1);
    // The transport frames are offered as single frames too.
    J1939_MSG m;
    std::set<uint32_t> pgns;
    while (J1939_GetMsg(&m, int(kClassic), 0) == 0)
        pgns.insert(m.PGN);
    QCOMPARE(pgns, (std::set<uint32_t>{0xEB00u, 0xEC00u}));
    // A buffer that is too small drops the message.
    feed({j1939(0x1CECFFF4, {32, 9, 0, 2, 0xFF, 0x00, 0x16, 0x00}), j1939(0x1CEBFFF4, {1, 1, 2, 3, 4, 5, 6, 7}),
          j1939(0x1CEBFFF4, {2, 8, 9, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})});
    tp.Capacity = 8;
    QCOMPARE(int(J1939_GetTpMsg(&tp, int(kClassic), 0)), 4);
    QCOMPARE(int(J1939_GetTpMsg(&tp, int(kClassic), 0)), 1);
    tp.Data = nullptr;
    QCOMPARE(int(J1939_GetTpMsg(&tp, int(kClassic), 0)), 3);
}

void TestPodlinkCan::j1939RtsCtsWithRetransmission()
{
    QCOMPARE(int(J1939_Init(int(kClassic), 0)), 0);
    // BCP (13 bytes) from the BMS 0xF4 to the charger 0x56; the charger asks
    // for packet 2 again after it arrived garbled.
    feed({j1939(0x1CEC56F4, {16, 13, 0, 2, 0xFF, 0x00, 0x06, 0x00}), j1939(0x1CECF456, {17, 2, 1, 0xFF, 0xFF, 0x00, 0x06, 0x00}),
          j1939(0x1CEB56F4, {1, 0xA4, 0x01, 0xDC, 0x05, 0x60, 0x03, 0x40}),
          j1939(0x1CECF456, {17, 1, 2, 0xFF, 0xFF, 0x00, 0x06, 0x00}),
          j1939(0x1CEB56F4, {2, 0x1A, 0x6E, 0x2C, 0x01, 0xE0, 0x15, 0xFF}),
          j1939(0x1CECF456, {19, 13, 0, 2, 0xFF, 0x00, 0x06, 0x00})});
    uint8_t buf[64];
    J1939_TP_MSG tp;
    std::memset(&tp, 0, sizeof tp);
    tp.Data = buf;
    tp.Capacity = sizeof buf;
    QCOMPARE(int(J1939_GetTpMsg(&tp, int(kClassic), 0)), 0);
    QCOMPARE(tp.PGN, 0x0600u);
    QCOMPARE(int(tp.Length), 13);
    QCOMPARE(int(tp.DestAddr), 0x56);
    const uint8_t expected[13] = {0xA4, 0x01, 0xDC, 0x05, 0x60, 0x03, 0x40, 0x1A, 0x6E, 0x2C, 0x01, 0xE0, 0x15};
    QCOMPARE(std::memcmp(buf, expected, 13), 0);
    J1939_TP_ERROR e;
    QCOMPARE(int(J1939_GetTpError(&e, int(kClassic), 0)), 1);
}

void TestPodlinkCan::j1939Malformed_data()
{
    QTest::addColumn<QList<QByteArray>>("frames"); // 4 bytes identifier (big-endian) + 8 data bytes
    QTest::addColumn<int>("reason");
    QTest::addColumn<int>("received");
    auto f = [](uint32_t id, std::initializer_list<int> d) {
        QByteArray b;
        for (int s = 24; s >= 0; s -= 8)
            b.append(char(id >> s));
        for (int v : d)
            b.append(char(v));
        return b;
    };
    const QByteArray rts = f(0x1CEC56F4, {16, 20, 0, 3, 0xFF, 0, 0x11, 0});
    const QByteArray dt1 = f(0x1CEB56F4, {1, 1, 2, 3, 4, 5, 6, 7});
    const QByteArray dt3 = f(0x1CEB56F4, {3, 1, 2, 3, 4, 5, 6, 7});
    QTest::newRow("packet out of sequence") << QList<QByteArray>{rts, dt1, dt3} << 2 << 1;
    QTest::newRow("data without announcement") << QList<QByteArray>{dt1} << 5 << 0;
    QTest::newRow("size and packets disagree") << QList<QByteArray>{f(0x1CEC56F4, {16, 20, 0, 2, 0xFF, 0, 0x11, 0})} << 4 << 0;
    QTest::newRow("longer than 1785") << QList<QByteArray>{f(0x1CECFFF4, {32, 0xFA, 0x06, 255, 0xFF, 0, 0x15, 0})} << 4 << 0;
    QTest::newRow("aborted by the receiver") << QList<QByteArray>{rts, dt1, f(0x1CECF456, {255, 3, 0xFF, 0xFF, 0xFF, 0, 0x11, 0})}
                                             << 3 << 1;
    QTest::newRow("announced again") << QList<QByteArray>{rts, dt1, rts} << 6 << 1;
}

void TestPodlinkCan::j1939Malformed()
{
    QFETCH(QList<QByteArray>, frames);
    QFETCH(int, reason);
    QFETCH(int, received);
    QCOMPARE(int(J1939_Init(int(kClassic), 0)), 0);
    std::vector<CAN_MSG> v;
    for (const QByteArray &b : frames) {
        const uint32_t id = (uint32_t(uint8_t(b[0])) << 24) | (uint32_t(uint8_t(b[1])) << 16)
                          | (uint32_t(uint8_t(b[2])) << 8) | uint8_t(b[3]);
        CAN_MSG m = classic(id, true, 8);
        std::memcpy(m.Data, b.constData() + 4, 8);
        v.push_back(m);
    }
    feed(v);
    J1939_TP_ERROR e;
    QCOMPARE(int(J1939_GetTpError(&e, int(kClassic), 0)), 0);
    QCOMPARE(int(e.Reason), reason);
    QCOMPARE(int(e.Received), received);
    uint8_t buf[1785];
    J1939_TP_MSG tp;
    std::memset(&tp, 0, sizeof tp);
    tp.Data = buf;
    tp.Capacity = sizeof buf;
    QCOMPARE(int(J1939_GetTpMsg(&tp, int(kClassic), 0)), 1); // nothing half-built is delivered
}

void TestPodlinkCan::j1939TimeoutAndLimits()
{
    QCOMPARE(int(J1939_Init(int(kClassic), 0)), 0);
    // A BAM whose second packet never comes: J1939_Process drops it after
    // 1250 ms on the library clock.
    feed({j1939(0x1CECFFF4, {32, 9, 0, 2, 0xFF, 0x00, 0x16, 0x00}), j1939(0x1CEBFFF4, {1, 1, 2, 3, 4, 5, 6, 7})});
    J1939_TP_ERROR e;
    advanceMs(1200);
    J1939_Process(int(kClassic), 0);
    QCOMPARE(int(J1939_GetTpError(&e, int(kClassic), 0)), 1);
    advanceMs(100);
    J1939_Process(int(kClassic), 0);
    QCOMPARE(int(J1939_GetTpError(&e, int(kClassic), 0)), 0);
    QCOMPARE(int(e.Reason), J1939_TP_TIMEOUT);
    QCOMPARE(e.PGN, 0x1600u);
    // On the frames' own time stamps too.
    feed({j1939(0x1CECFFF4, {32, 9, 0, 2, 0xFF, 0x00, 0x16, 0x00}, 0), j1939(0x1CEBFFF4, {1, 1, 2, 3, 4, 5, 6, 7}, 10),
          j1939(0x0CFF0000, {0}, 2000000)});
    QCOMPARE(int(J1939_GetTpError(&e, int(kClassic), 0)), 0);
    QCOMPARE(int(e.Reason), J1939_TP_TIMEOUT);
    // The single-frame queue keeps the newest 4096.
    std::vector<CAN_MSG> many;
    for (int i = 0; i < 5000; ++i)
        many.push_back(j1939(0x18FF0000u | uint32_t(i & 0xFF), {uint8_t(i)}, uint32_t(i)));
    QCOMPARE(int(J1939_Init(int(kClassic), 0)), 0); // starts anew: nothing left
    feed(many);
    J1939_MSG m;
    QCOMPARE(int(J1939_GetMsg(&m, int(kClassic), 0)), 0);
    QCOMPARE(m.TimeStamp, uint32_t(5000 - 4096));
}

void TestPodlinkCan::gbtChargingSessions()
{
    QVERIFY(!addNode("gbtCharging", kClassic, 0).empty());
    QCOMPARE(init500(1), 0);
    advanceMs(3000);
    QVERIFY(readClassic(1).front().ID == 0xFFFFFFFFu || readClassic(1).empty()); // 250 kbit/s on the bus
    QCOMPARE(init250(1), 0);
    QCOMPARE(int(J1939_Init(int(kClassic), 1)), 0);
    std::map<uint32_t, int> singles, tps;
    std::map<uint32_t, QByteArray> lastTp;
    std::map<uint32_t, QByteArray> lastSingle;
    int errors = 0;
    uint8_t buf[1785];
    // Three sessions of 77.5 s; the third one fails.
    for (int step = 0; step < 2290; ++step) {
        advanceMs(100);
        const auto rx = readClassic(1);
        J1939_PutCANMsg(int(kClassic), 1, rx.data(), uint32_t(rx.size()));
        J1939_Process(int(kClassic), 1);
        J1939_MSG m;
        while (J1939_GetMsg(&m, int(kClassic), 1) == 0) {
            ++singles[m.PGN];
            lastSingle[m.PGN] = QByteArray(reinterpret_cast<const char *>(m.Data), m.DLC & 0x0F);
        }
        J1939_TP_MSG tp;
        std::memset(&tp, 0, sizeof tp);
        tp.Data = buf;
        tp.Capacity = sizeof buf;
        while (J1939_GetTpMsg(&tp, int(kClassic), 1) == 0) {
            ++tps[tp.PGN];
            lastTp[tp.PGN] = QByteArray(reinterpret_cast<const char *>(buf), tp.Length);
        }
        J1939_TP_ERROR e;
        while (J1939_GetTpError(&e, int(kClassic), 1) == 0)
            ++errors;
    }
    QCOMPARE(errors, 0);
    for (uint32_t pgn : {0x2600u, 0x2700u, 0x0100u, 0x0700u, 0x0800u, 0x0900u, 0x0A00u, 0x1000u, 0x1200u, 0x1300u,
                         0x1900u, 0x1A00u, 0x1C00u, 0x1D00u, 0x1E00u, 0x1F00u})
        QVERIFY2(singles[pgn] > 0, qPrintable(QString::number(pgn, 16)));
    QCOMPARE(tps[0x0200], 3);             // BRM once per session
    QCOMPARE(lastTp[0x0200].size(), 49);
    QCOMPARE(lastTp[0x0200].mid(24, 17), QByteArray("TESTVIN0123456789"));
    QCOMPARE(lastTp[0x0600].size(), 13);  // BCP
    QCOMPARE(lastTp[0x1100].size(), 9);   // BCS
    QCOMPARE(lastTp[0x1500].size(), 192); // BMV, 96 cells
    QVERIFY(tps[0x1100] > 300);
    QVERIFY(tps[0x1600] > 5 && tps[0x1700] > 5);
    // The failing session reports time-outs and stops for a fault.
    QCOMPARE(uint8_t(lastSingle[0x1F00].at(2)) & 3, 1);
    QCOMPARE(uint8_t(lastSingle[0x1A00].at(0)), 0x10);
    QCOMPARE(canErrorCounters(kClassic, 1).rec, 0);
}

// A receive queue of a million records: a send that queues the first frame
// into it must not pay for the whole queue (it would stall the sender's
// first call by tens of milliseconds while its frame is already stamped);
// the memory grows as records wait, their order and the drop of the oldest
// at the capacity stay as they were.
void TestPodlinkCan::deepQueueTakesMemoryAsRecordsWait()
{
    detail::Ring<CANFD_MSG> deep(size_t(1) << 20);
    const CANFD_MSG one = fdRecord(0x200, 8, 0x04);
    QCOMPARE(deep.push(&one, 1), size_t(0));
    QCOMPARE(deep.capacity(), size_t(1) << 20);
    QVERIFY2(deep.allocated() <= 64, qPrintable(QString::number(deep.allocated())));

    // Growth while the contents wrap round: every record comes out once, in order.
    detail::Ring<uint32_t> ring(1000);
    uint32_t next = 0, expect = 0;
    bool inOrder = true;
    auto pushRun = [&](int n) {
        std::vector<uint32_t> run;
        for (int i = 0; i < n; ++i)
            run.push_back(next++);
        return ring.push(run.data(), run.size());
    };
    auto takeRun = [&](size_t n) {
        ring.take(n, [&](const uint32_t *p, size_t count, size_t) {
            for (size_t i = 0; i < count; ++i)
                inOrder = inOrder && p[i] == expect++;
        });
    };
    for (int round = 0; round < 20; ++round) {
        QCOMPARE(pushRun(37 + round * 3), size_t(0));
        takeRun(size_t(30 + round * 3));
    }
    takeRun(ring.size());
    QVERIFY(inOrder);
    QCOMPARE(expect, next);
    QVERIFY(ring.allocated() < ring.capacity());

    // Full: the oldest make room and are counted.
    QCOMPARE(pushRun(1200), size_t(200));
    QCOMPARE(ring.allocated(), size_t(1000));
    expect = next - 1000;
    takeRun(2000);
    QCOMPARE(pushRun(10), size_t(0));
    QCOMPARE(pushRun(995), size_t(5));
    expect = next - 1000;
    takeRun(1000);
    QVERIFY(inOrder);
    QCOMPARE(expect, next);
}

FERRO_TEST_MAIN(TestPodlinkCan)

#include "tst_podlink_can.moc"
