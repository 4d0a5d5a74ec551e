// UART-CAN traffic of the simulated adapter library: the UART bus on the
// CAN-port wiring (UART channels hear each other, CAN channels hear none of
// it), sends played by the adapter (periods, counts per record, passes,
// endless until stopped, read-back with the direction bit), refusals (not
// started, not master, bad records, injected faults, unplugged adapter),
// 40-bit time stamps across 2^32 and 2^40, the read capacity, the call log
// with the record bytes, and the "uartCanNode" peer that talks only while a
// channel of its bus runs UART-CAN.
#include "podlink.h"
#include "podlink_sim.h"
#include "podlink_sim_ucan.h"
#include "simdrain.h"
#include "testenv.h"

#include <QtTest>

#include <cstring>
#include <vector>

using namespace podsim;

namespace {

const uint32_t kClassic = 0x43000103; // KQV0403: CAN1-CAN2 wired as one bus

void openDevice()
{
    DeviceSetup d;
    d.handle = kClassic;
    d.product = "PODLCANB";
    QVERIFY(createDevice(d));
    QCOMPARE(DEV_OpenUsb(int(kClassic)), 1);
}

UCAN_CONFIG config(bool master, uint32_t baud = 500000)
{
    UCAN_CONFIG c;
    std::memset(&c, 0, sizeof c);
    c.BaudRate = baud;
    c.RxTimeOutUs = 2000;
    c.MasterMode = master ? 1 : 0;
    c.BreakBits = 13;
    c.VbatOut = 1;
    return c;
}

int initUart(int ch, bool master)
{
    const UCAN_CONFIG c = config(master);
    return UCAN_InitChannel(int(kClassic), uint8_t(ch), &c);
}

UCAN_RAW_MSG record(uint32_t periodUs, uint8_t count, std::vector<uint8_t> data)
{
    UCAN_RAW_MSG m;
    std::memset(&m, 0, sizeof m);
    m.TimeStamp = periodUs;
    m.TimeStampHigh = count;
    m.BreakBits = 13;
    m.DataLen = uint8_t(data.size());
    std::memcpy(m.Data, data.data(), data.size());
    return m;
}

std::vector<UCAN_RAW_MSG> drain(int ch)
{
    return SimDevice::drain<UCAN_RAW_MSG, 256>(
        [ch](UCAN_RAW_MSG *buf, int n) { return UCAN_GetMsg(int(kClassic), uint8_t(ch), buf, n); });
}

uint64_t stamp(const UCAN_RAW_MSG &m)
{
    return uint64_t(m.TimeStamp) | uint64_t(m.TimeStampHigh) << 32;
}

} // namespace

class TestPodlinkUcan : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        reset();
        useVirtualClock(true);
        openDevice();
    }
    void cleanup() { reset(); }

    // A list of two records (3 × 1000 µs, 2 × 500 µs) twice: the slave
    // channel hears 10 frames in order and spaced by their periods; the
    // master gets them back flagged as sent; the call log holds the bytes.
    void sendPlaysListWithReadBack()
    {
        QCOMPARE(initUart(0, true), 0);
        QCOMPARE(initUart(1, false), 0);
        const UCAN_RAW_MSG recs[2] = {record(1000, 3, {0x11, 0x22}), record(500, 2, {0x33})};
        QCOMPARE(UCAN_SendMsg(int(kClassic), 0, recs, 2, 2, 1), 0);
        const auto calls = callLog("UCAN_SendMsg");
        QCOMPARE(calls.size(), size_t(1));
        QCOMPARE(calls.front().args, std::string("2, 2, 1"));
        QCOMPARE(calls.front().bytes.size(), size_t(2 * 136));
        QVERIFY(std::memcmp(calls.front().bytes.data(), recs, 2 * 136) == 0);
        QVERIFY(uartChannelState(kClassic, 0).sending);
        advanceMs(50);
        QVERIFY(!uartChannelState(kClassic, 0).sending);
        const auto heard = drain(1);
        QCOMPARE(heard.size(), size_t(10));
        const int firstData[] = {0x11, 0x11, 0x11, 0x33, 0x33, 0x11, 0x11, 0x11, 0x33, 0x33};
        for (size_t i = 0; i < heard.size(); ++i) {
            QCOMPARE(int(heard[i].Data[0]), firstData[i]);
            QCOMPARE(int(heard[i].Flags), 0x01); // received on channel index 1
            QCOMPARE(int(heard[i].BreakBits), 13);
        }
        QCOMPARE(int64_t(stamp(heard[1]) - stamp(heard[0])), int64_t(1000));
        QCOMPARE(int64_t(stamp(heard[4]) - stamp(heard[3])), int64_t(500));
        const auto back = drain(0);
        QCOMPARE(back.size(), size_t(10));
        QCOMPARE(int(back.front().Flags), 0x80);
        QCOMPARE(int(back.front().DataLen), 2);

        // Without read-back the master hears nothing of its own.
        QCOMPARE(UCAN_SendMsg(int(kClassic), 0, recs, 1, 1, 0), 0);
        advanceMs(20);
        QCOMPARE(drain(0).size(), size_t(0));
        QCOMPARE(drain(1).size(), size_t(3));
    }

    // Endless sends run until UCAN_StopSend (the channel goes on) or
    // UCAN_StopChannel; a new send replaces the running one.
    void endlessAndStops()
    {
        QCOMPARE(initUart(0, true), 0);
        QCOMPARE(initUart(1, false), 0);
        const UCAN_RAW_MSG r = record(1000, 1, {0x01});
        QCOMPARE(UCAN_SendMsg(int(kClassic), 0, &r, 1, -1, 0), 0);
        advanceMs(100);
        QVERIFY(uartChannelState(kClassic, 0).sending);
        QVERIFY(drain(1).size() >= 99);
        QCOMPARE(UCAN_StopSend(int(kClassic), 0), 0);
        advanceMs(20);
        QVERIFY(drain(1).size() <= 1);
        QVERIFY(uartChannelState(kClassic, 0).active);
        QCOMPARE(UCAN_SendMsg(int(kClassic), 0, &r, 1, -1, 0), 0);
        advanceMs(10);
        QCOMPARE(UCAN_StopChannel(int(kClassic), 0), 0);
        QVERIFY(!uartChannelState(kClassic, 0).active);
        advanceMs(1); // a frame already on the wire still arrives
        drain(1);
        advanceMs(20);
        QCOMPARE(drain(1).size(), size_t(0));
    }

    // Refusals: a slave, a channel not started, a record over 128 bytes, a
    // count out of range, an injected fault, an unplugged adapter.
    void refusals()
    {
        const UCAN_RAW_MSG r = record(1000, 1, {0x01});
        QCOMPARE(UCAN_SendMsg(int(kClassic), 0, &r, 1, 1, 0), PODLINK_ERR_STATE);
        QCOMPARE(initUart(0, false), 0);
        QCOMPARE(UCAN_SendMsg(int(kClassic), 0, &r, 1, 1, 0), PODLINK_ERR_STATE);
        QCOMPARE(initUart(0, true), 0);
        UCAN_RAW_MSG big = r;
        big.DataLen = 129;
        QCOMPARE(UCAN_SendMsg(int(kClassic), 0, &big, 1, 1, 0), PODLINK_ERR_PARAM);
        QCOMPARE(UCAN_SendMsg(int(kClassic), 0, &r, PODLINK_UCAN_LIST_MAX + 1, 1, 0), PODLINK_ERR_PARAM);
        QCOMPARE(UCAN_SendMsg(int(kClassic), 0, &r, 0, 1, 0), 0); // nothing to send is no failure
        failCall("UCAN_SendMsg", -9);
        QCOMPARE(UCAN_SendMsg(int(kClassic), 0, &r, 1, 1, 0), -9);
        failCall("UCAN_InitChannel", -1, 1, 3);
        const UCAN_CONFIG c = config(true);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(UCAN_InitChannel(int(kClassic), 1, &c), -1);
        QCOMPARE(UCAN_InitChannel(int(kClassic), 1, &c), 0);
        QVERIFY(unplug(kClassic));
        QVERIFY(UCAN_SendMsg(int(kClassic), 0, &r, 1, 1, 0) < 0);
        UCAN_RAW_MSG buf[4];
        QVERIFY(UCAN_GetMsg(int(kClassic), 0, buf, 4) < 0);
    }

    // A channel that runs CAN hears no UART frame; the UART channel hears no
    // CAN frame; the read honours its capacity.
    void canAndUartApart()
    {
        CAN_INIT_CONFIG can;
        std::memset(&can, 0, sizeof can);
        can.NBT_BRP = 4;
        can.NBT_SEG1 = 15;
        can.NBT_SEG2 = 5;
        can.NBT_SJW = 1;
        QCOMPARE(CAN_InitChannel(int(kClassic), 1, &can), 0);
        QCOMPARE(CAN_StartReceive(int(kClassic), 1), 0);
        QCOMPARE(initUart(0, true), 0);
        const UCAN_RAW_MSG r = record(1000, 5, {0xAA});
        QCOMPARE(UCAN_SendMsg(int(kClassic), 0, &r, 1, 1, 1), 0);
        advanceMs(20);
        CAN_MSG msgs[16];
        QCOMPARE(CAN_GetMsgWithSize(int(kClassic), 1, msgs, 16), 0);
        QCOMPARE(uartChannelState(kClassic, 1).heard, uint64_t(0));
        UCAN_RAW_MSG two[2];
        QCOMPARE(UCAN_GetMsg(int(kClassic), 0, two, 2), 2);
        QCOMPARE(UCAN_GetMsg(int(kClassic), 0, two, 2), 2);
        QCOMPARE(UCAN_GetMsg(int(kClassic), 0, two, 2), 1);
        QCOMPARE(UCAN_GetMsg(int(kClassic), 0, two, 0), 0);
    }

    // The 40-bit stamps run on across 2^32 µs and wrap at 2^40 µs.
    void stampsAcross32And40Bits()
    {
        QCOMPARE(initUart(0, true), 0);
        QCOMPARE(initUart(1, false), 0);
        const UCAN_RAW_MSG r = record(1000, 2, {0x01});
        // The offset that puts the channel's clock 500 µs before `target` now.
        const auto offsetTo = [](int64_t target) {
            return target - 500 - (nowUs() - uartChannelState(kClassic, 1).startTimeMs * 1000);
        };
        QVERIFY(setUartStampOffset(kClassic, 1, offsetTo(int64_t(1) << 32)));
        QCOMPARE(UCAN_SendMsg(int(kClassic), 0, &r, 1, 1, 0), 0);
        advanceMs(10);
        auto heard = drain(1);
        QCOMPARE(heard.size(), size_t(2));
        QCOMPARE(int(heard[0].TimeStampHigh), 0);
        QCOMPARE(int(heard[1].TimeStampHigh), 1);
        QCOMPARE(int64_t(stamp(heard[1]) - stamp(heard[0])), int64_t(1000));
        QVERIFY(setUartStampOffset(kClassic, 1, offsetTo(int64_t(1) << 40)));
        QCOMPARE(UCAN_SendMsg(int(kClassic), 0, &r, 1, 1, 0), 0);
        advanceMs(10);
        heard = drain(1);
        QCOMPARE(heard.size(), size_t(2));
        QCOMPARE(int(heard[0].TimeStampHigh), 0xFF);
        QVERIFY(stamp(heard[1]) < 1000); // wrapped
    }

    // The peer is silent while its bus runs CAN, sends a counting frame every
    // 100 ms in UART-CAN mode, and is silent again once the channels stop.
    void peerNode()
    {
        QVERIFY(!addNode("uartCanNode", kClassic, 1, "peer").empty());
        advanceMs(500);
        QCOMPARE(initUart(0, false), 0);
        advanceMs(1000);
        const auto heard = drain(0);
        QVERIFY(heard.size() >= 9 && heard.size() <= 11);
        QCOMPARE(int(heard.front().DataLen), kUartCanNodeFrameLength);
        QCOMPARE(int(heard.front().Data[0]), 0x55);
        const uint8_t first = heard.front().Data[1];
        QCOMPARE(int(heard[1].Data[1]), int(uint8_t(first + 1)));
        QCOMPARE(int(heard[1].Data[5]), int(uint8_t(0x55 + heard[1].Data[1] + 1 + 2 + 3)));
        QCOMPARE(int64_t(stamp(heard[1]) - stamp(heard[0])), int64_t(100000));
        QCOMPARE(UCAN_StopChannel(int(kClassic), 0), 0);
        advanceMs(500);
        QCOMPARE(uartChannelState(kClassic, 0).queued, size_t(0));
    }
};

FERRO_TEST_MAIN(TestPodlinkUcan)
#include "tst_podlink_ucan.moc"
