// The LIN master schedule engine: slot timing, repeat and run counts, breaks,
// the state calls and the fault hooks.
#include "tst_podlink.h"

#include <cstring>
#include <vector>

using namespace podsim;

namespace {

LIN_EX_MSG item(uint8_t id, uint8_t type, uint32_t slotMs, uint8_t len = 0, uint8_t repeat = 1)
{
    LIN_EX_MSG m;
    std::memset(&m, 0, sizeof m);
    m.PID = id;
    m.MsgType = type;
    m.CheckType = 1;
    m.DataLen = len;
    for (int i = 0; i < len && i < 8; ++i)
        m.Data[i] = uint8_t(0x10 + i);
    m.Timestamp = slotMs;
    m.TimestampHigh = 13;
    m.ChannelKind = repeat;
    return m;
}

// The FD adapter's LIN1 as master and LIN2 as slave, on one bus at 19200.
void masterAndSlave()
{
    const int h = int(TestPodlink::kFd);
    QCOMPARE(LIN_EX_Init(h, 0, 19200, 1), 0);
    QCOMPARE(LIN_EX_Init(h, 1, 19200, 0), 0);
}

} // namespace

void TestPodlink::linScheduleSlotsBackToBack()
{
    twoAdapters();
    masterAndSlave();
    const int h = int(kFd);
    // Slots longer than the frames, slots shorter than them (the frame
    // decides), a repeated item and a break.
    const std::vector<LIN_EX_MSG> items{item(0x10, 1, 10, 8), item(0x11, 1, 0, 8, 3), item(0x12, 2, 20),
                                        item(0, 5, 5)};
    QCOMPARE(LIN_EX_MasterSetSchRunTimes(h, 0, 2), 0);
    const int64_t t0 = nowUs();
    QCOMPARE(LIN_EX_MasterStartSch(h, 0, items.data(), uint32_t(items.size())), 0);
    QCOMPARE(LIN_EX_MasterGetSchState(h, 0), 1);
    advanceMs(500);
    QCOMPARE(LIN_EX_MasterGetSchState(h, 0), 0);
    LIN_EX_MSG cur;
    QCOMPARE(LIN_EX_MasterReadSch(h, 0, &cur), 0);

    const std::vector<LinWireFrame> log = linScheduleLog(kFd, 0);
    QCOMPARE(int(log.size()), 2 * 6); // (1 + 3 + 1 + 1) items, two passes
    const int64_t ft8 = linFrameTimeUs(8, 19200);
    const int64_t ft0 = linFrameTimeUs(0, 19200);
    QCOMPARE(log[0].startUs, t0);
    QCOMPARE(log[0].endUs, t0 + ft8);
    QCOMPARE(log[1].startUs, t0 + 10000);       // the slot of 10 ms
    QCOMPARE(log[2].startUs, log[1].endUs);     // slot 0: the frame alone
    QCOMPARE(log[3].startUs, log[2].endUs);
    QCOMPARE(log[4].startUs, log[3].endUs);     // the read header
    QCOMPARE(log[4].endUs - log[4].startUs, ft0); // nobody answers 0x12
    QCOMPARE(log[5].startUs, log[4].startUs + 20000);
    QCOMPARE(log[5].msgType, uint8_t(5));
    QCOMPARE(log[5].pid, uint8_t(0));
    QCOMPARE(log[6].startUs, log[5].startUs + 5000); // the second pass
    for (size_t i = 1; i < log.size(); ++i)
        QCOMPARE(log[i].startUs, log[i - 1].slotEndUs);
    QCOMPARE(log[1].pid, linPid(0x11));

    // What the master reads back: its frames with protected identifiers, the
    // break as MsgType 5; the slave hears them too.
    LIN_EX_MSG rx[64];
    const int n = LIN_EX_SlaveGetDataEx(h, 0, rx, 64);
    QCOMPARE(n, 12);
    QCOMPARE(rx[0].PID, linPid(0x10));
    QCOMPARE(rx[0].MsgType, uint8_t(1));
    QCOMPARE(rx[5].MsgType, uint8_t(5));
    QCOMPARE(LIN_EX_SlaveGetDataEx(h, 1, rx, 64), 12);
}

void TestPodlink::linScheduleAnswersAndEndlessRuns()
{
    twoAdapters();
    masterAndSlave();
    const int h = int(kFd);
    // The slave answers 0x22 with a table entry and 0x23 from a response
    // stream of two-byte parts, once through.
    LIN_EX_MSG mode = item(0x22, 3, 0, 2);
    QCOMPARE(LIN_EX_SlaveSetIDMode(h, 1, &mode, 1), 0);
    const uint8_t stream[4] = {1, 2, 3, 4};
    QCOMPARE(LIN_EX_SetSlaveRespData(h, 1, 0x23, 2, stream, 4, 0, 1), 0);
    const std::vector<LIN_EX_MSG> items{item(0x22, 2, 10), item(0x23, 2, 10)};
    QCOMPARE(LIN_EX_MasterSetSchRunTimes(h, 0, -1), 0);
    QCOMPARE(LIN_EX_MasterStartSch(h, 0, items.data(), 2), 0);
    advanceMs(55); // three passes
    LIN_EX_MSG cur;
    QCOMPARE(LIN_EX_MasterReadSch(h, 0, &cur), 1);
    QCOMPARE(LIN_EX_MasterGetSchState(h, 0), 1);
    LIN_EX_MSG rx[16];
    const int n = LIN_EX_SlaveGetDataEx(h, 0, rx, 16);
    QCOMPARE(n, 6);
    QCOMPARE(rx[0].DataLen, uint8_t(2));
    QCOMPARE(rx[1].Data[0], uint8_t(1));
    QCOMPARE(rx[3].Data[0], uint8_t(3));
    QCOMPARE(rx[5].DataLen, uint8_t(0)); // the stream ran out: nobody answers
    QCOMPARE(LIN_EX_MasterStopSch(h, 0), 0);
    QCOMPARE(LIN_EX_MasterGetSchState(h, 0), 0);
    advanceMs(100);
    QCOMPARE(LIN_EX_SlaveGetDataEx(h, 0, rx, 16), 0);
}

void TestPodlink::linScheduleFaultHooks()
{
    twoAdapters();
    masterAndSlave();
    const int h = int(kFd);
    const std::vector<LIN_EX_MSG> items{item(0x10, 1, 10, 2, 5)};
    QVERIFY(stopLinScheduleAfter(kFd, 0, 3));
    QCOMPARE(LIN_EX_MasterSetSchRunTimes(h, 0, 1), 0);
    QCOMPARE(LIN_EX_MasterStartSch(h, 0, items.data(), 1), 0);
    advanceMs(200);
    QCOMPARE(int(linScheduleLog(kFd, 0).size()), 3);
    QCOMPARE(LIN_EX_MasterGetSchState(h, 0), 0);
    LIN_EX_MSG cur;
    QCOMPARE(LIN_EX_MasterReadSch(h, 0, &cur), 0);

    // Refused calls and read errors come from the fault rules.
    failNext("LIN_EX_MasterStartSch", 1, PODLINK_ERR_IO);
    QCOMPARE(LIN_EX_MasterStartSch(h, 0, items.data(), 1), PODLINK_ERR_IO);
    failNext("LIN_EX_SlaveGetDataEx", 1, PODLINK_ERR_IO);
    LIN_EX_MSG rx[4];
    QCOMPARE(LIN_EX_SlaveGetDataEx(h, 0, rx, 4), PODLINK_ERR_IO);
    // A slave channel runs no schedule; an unknown channel is a parameter error.
    QCOMPARE(LIN_EX_MasterStartSch(h, 1, items.data(), 1), PODLINK_ERR_STATE);
    QCOMPARE(LIN_EX_MasterGetSchState(h, 7), PODLINK_ERR_PARAM);
    QCOMPARE(LIN_EX_MasterReadSch(h, 0, nullptr), PODLINK_ERR_PARAM);
    QVERIFY(!stopLinScheduleAfter(kFd, 9, 1));
}
