// Buses, schedules, LIN, fault injection, the call log and threads of the
// simulated adapter library.
#include "tst_podlink.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <thread>

using namespace podsim;

// Joins the high byte and the low 32 bits into one count. The cast comes before the shift because
// a narrow field is promoted only to int, which a shift by 32 would overrun. High 1 and low 17
// give 4294967313. For CAN the unit is µs since the receiving channel was started.
static uint64_t ts(const CANFD_MSG &m) { return (uint64_t(m.TimeStampHigh) << 32) | m.TimeStamp; }
static uint64_t ts(const CAN_MSG &m) { return (uint64_t(m.TimeStampHigh) << 32) | m.TimeStamp; }
// LIN stamps count whole milliseconds, unlike the µs of the two CAN overloads, so LIN checks
// divide nowUs() values by 1000 before they compare.
static uint64_t ts(const LIN_EX_MSG &m) { return (uint64_t(m.TimestampHigh) << 32) | m.Timestamp; }

// DLC takes the plain byte count (12, 16, 32), not the coded CAN FD value. The payload counts up
// from fill, so fill 0xA0 gives A0, A1, A2 and so on, and wraps at 255. The length is not checked
// against the Data array; the caller must keep it in range.
static CANFD_MSG fdFrame(uint32_t id, uint8_t len, uint8_t flags, uint8_t fill = 0)
{
    CANFD_MSG m;
    // A zero TimeStamp matters for sending too: schedules read that field as a period and
    // CANFD_SendMsgWithTime reads it as a pause, so tests that need either set it afterwards.
    std::memset(&m, 0, sizeof m);
    m.ID = id;
    m.DLC = len;
    m.Flags = flags;
    for (int i = 0; i < len; ++i)
        m.Data[i] = uint8_t(fill + i);
    return m;
}

// Brings a channel up with classic timing at 500 kbit/s and starts reception. A failing QCOMPARE
// returns from this helper only: the failure is recorded, but the calling test runs on with a
// channel that is not ready.
static void initClassic(uint32_t handle, int ch, uint8_t modeFlags = 0)
{
    CAN_INIT_CONFIG c;
    std::memset(&c, 0, sizeof c);
    QCOMPARE(CAN_CalcBaudRate(int(handle), &c, 500000), 0);
    // Set after the bit rate calculation, so that the caller's flags are what CAN_InitChannel gets
    // whatever the calculation wrote into the structure.
    c.ModeFlags = modeFlags;
    QCOMPARE(CAN_InitChannel(int(handle), uint8_t(ch), &c), 0);
    QCOMPARE(CAN_StartReceive(int(handle), uint8_t(ch)), 0);
}

// Takes up to 5000 waiting frames off the channel's queue, so a second call sees only what came in
// since. An error code becomes an empty vector; tests that must tell an error from an empty queue
// call CANFD_GetMsg themselves.
static std::vector<CANFD_MSG> readFd(uint32_t handle, int ch)
{
    std::vector<CANFD_MSG> out(5000);
    int n = CANFD_GetMsg(int(handle), uint8_t(ch), out.data(), int(out.size()));
    out.resize(size_t(n < 0 ? 0 : n));
    return out;
}

// Follows one frame to the peer and back as an echo. The two channels start 5 ms apart on purpose:
// each copy is stamped relative to its own channel's start, so the same moment reads 5000 µs
// higher on channel 0 than on channel 1.
void TestPodlink::canFrameArrivesWithTimeStampAndEcho()
{
    twoAdapters();
    startFd(0);
    advanceMs(5);
    startFd(1);
    advanceMs(7);
    const int64_t start0 = CANFD_ReadStartTime(int(kFd), 0);
    const int64_t start1 = CANFD_ReadStartTime(int(kFd), 1);
    QCOMPARE(start1 - start0, int64_t(5));
    QCOMPARE(start0, channelState(BusKind::Can, kFd, 0).startTimeMs);

    const CANFD_MSG f = fdFrame(0x123, 12, 0x05, 0x40);
    // Taken before the send because the expected stamp is the end of the frame: start plus time on
    // the bus. The frame can be read at once, although the virtual clock has not yet reached that
    // end.
    const int64_t sendUs = nowUs();
    QCOMPARE(CANFD_SendMsg(int(kFd), 0, &f, 1), 1);
    const int64_t endUs = sendUs + canFrameTimeUs(f, 500000, 2000000);

    auto rx = readFd(kFd, 1);
    QCOMPARE(rx.size(), size_t(1));
    QCOMPARE(rx[0].ID, 0x123u);
    QCOMPARE(rx[0].DLC, uint8_t(12));
    QCOMPARE(std::memcmp(rx[0].Data, f.Data, 12), 0);
    QCOMPARE(rx[0].Flags, uint8_t(0x05 | (1 << 5))); // FD + BRS, received on channel index 1
    QCOMPARE(ts(rx[0]), uint64_t(endUs - start1 * 1000));

    auto echo = readFd(kFd, 0);
    QCOMPARE(echo.size(), size_t(1));
    QCOMPARE(echo[0].Flags, uint8_t(0x05 | 0x80)); // sent bit, channel index 0
    QCOMPARE(ts(echo[0]), uint64_t(endUs - start0 * 1000));

    // Time stamps carry 40 bits.
    advanceUs((int64_t(1) << 32) + 17);
    const int64_t later = nowUs();
    QCOMPARE(CANFD_SendMsg(int(kFd), 0, &f, 1), 1);
    rx = readFd(kFd, 1);
    QCOMPARE(rx.size(), size_t(1));
    // The clock has moved by more than 2^32 µs, about 71.6 minutes, since channel 1 started, so
    // the low word has wrapped once and the carry shows up in the high byte.
    QCOMPARE(rx[0].TimeStampHigh, uint8_t(1));
    QCOMPARE(ts(rx[0]), uint64_t(later + canFrameTimeUs(f, 500000, 2000000) - start1 * 1000));
}

// Sends from channel 1 to channel 0, the reverse of the CAN FD test, so the channel index in the
// flags has to change sides: 0 on the received copy and 1 on the echo.
void TestPodlink::classicFramesOnClassicAdapter()
{
    twoAdapters();
    initClassic(kClassic, 0);
    initClassic(kClassic, 1);
    CAN_MSG tx[2];
    std::memset(tx, 0, sizeof tx);
    tx[0].ID = 0x18FF1021;
    tx[0].Extended = 1;
    tx[0].DataLen = 3;
    tx[0].Data[0] = 0xDE;
    tx[0].Data[2] = 0xAD;
    tx[1].ID = 0x7FF;
    tx[1].Flags = 1; // remote
    tx[1].DataLen = 2;
    QCOMPARE(CAN_SendMsgEx(int(kClassic), 1, tx, 2), 2);

    CAN_MSG rx[8];
    QCOMPARE(CAN_GetMsgWithSize(int(kClassic), 0, rx, 8), 2);
    QCOMPARE(rx[0].ID, 0x18FF1021u);
    QCOMPARE(rx[0].Extended, uint8_t(1));
    QCOMPARE(rx[0].DataLen, uint8_t(3));
    QCOMPARE(rx[0].Data[0], uint8_t(0xDE));
    QCOMPARE(rx[0].Data[2], uint8_t(0xAD));
    QCOMPARE(rx[0].Flags, uint8_t(0)); // received on channel index 0
    QCOMPARE(rx[1].ID, 0x7FFu);
    QCOMPARE(rx[1].Flags, uint8_t(0x01));
    QCOMPARE(rx[1].DataLen, uint8_t(2));
    // Both frames went out in one call, yet they share one bus and follow each other, so the
    // second must end later than the first.
    QVERIFY(ts(rx[1]) > ts(rx[0]));
    QCOMPARE(CAN_GetMsgWithSize(int(kClassic), 1, rx, 8), 2);
    QCOMPARE(rx[0].Flags, uint8_t(0x80 | 0x20)); // echo: sent bit and channel index 1
    CANFD_MSG fd[2];
    // This adapter has classic CAN only, so the CAN FD read is refused with its own error code
    // instead of reporting an empty queue.
    QCOMPARE(CANFD_GetMsg(int(kClassic), 0, fd, 2), PODLINK_ERR_UNSUPPORTED);
}

// Walks channel 1 through its states: untouched, initialised, receiving, stopped receiving,
// stopped. Channel 0 sends the same frame in between, and the count read on channel 1 tells which
// states take frames in.
void TestPodlink::receptionNeedsInitAndStart()
{
    twoAdapters();
    startFd(0);
    CANFD_INIT_CONFIG cfg;
    std::memset(&cfg, 0, sizeof cfg);
    QCOMPARE(CANFD_CalcBaudRate(int(kFd), &cfg, 500000, 2000000), 0);
    QCOMPARE(CANFD_StartReceive(int(kFd), 1), PODLINK_ERR_STATE); // not initialised
    QCOMPARE(CANFD_InitChannel(int(kFd), 1, &cfg), 0);
    const CANFD_MSG f = fdFrame(0x10, 8, 0x04);
    QCOMPARE(CANFD_SendMsg(int(kFd), 0, &f, 1), 1);
    QCOMPARE(readFd(kFd, 1).size(), size_t(0)); // initialised but not receiving
    QCOMPARE(CANFD_StartReceive(int(kFd), 1), 0);
    QCOMPARE(CANFD_SendMsg(int(kFd), 0, &f, 1), 1);
    // One frame, not two: the one sent before reception started was lost for this channel and was
    // not kept for later.
    QCOMPARE(readFd(kFd, 1).size(), size_t(1));
    QCOMPARE(CANFD_StopReceive(int(kFd), 1), 0);
    QCOMPARE(CANFD_SendMsg(int(kFd), 0, &f, 1), 1);
    QCOMPARE(readFd(kFd, 1).size(), size_t(0));
    QCOMPARE(CANFD_StopChannel(int(kFd), 1), 0);
    // Stopping the channel takes back the initialisation as well, so even sending fails now.
    // Stopping reception alone is tested just before and only ends the intake.
    QCOMPARE(CANFD_SendMsg(int(kFd), 1, &f, 1), PODLINK_ERR_STATE);

    // Another bit rate: nothing arrives, an error frame when asked for.
    QCOMPARE(CANFD_CalcBaudRate(int(kFd), &cfg, 250000, 1000000), 0);
    // Error frames have to be requested before the init. Here that is ErrorType in the CAN FD
    // configuration; with classic timing, initClassic does it through bit 0x40 of ModeFlags.
    cfg.ErrorType = 1;
    QCOMPARE(CANFD_InitChannel(int(kFd), 1, &cfg), 0);
    QCOMPARE(CANFD_StartReceive(int(kFd), 1), 0);
    QCOMPARE(CANFD_SendMsg(int(kFd), 0, &f, 1), 1);
    auto rx = readFd(kFd, 1);
    QCOMPARE(rx.size(), size_t(1));
    // An ID with all 32 bits set marks an error record. Code that sorts received frames by ID must
    // look for this value first.
    QCOMPARE(rx[0].ID, 0xFFFFFFFFu);
}

// Mixes the frame formats on one bus: channel 0 runs CAN FD, channel 1 has classic timing. The
// classic side must lose only the CAN FD frame, report it as an error and count it, and still
// receive the classic frame that follows.
void TestPodlink::fdFramesOnClassicChannel()
{
    twoAdapters();
    startFd(0);
    initClassic(kFd, 1, 0x40); // classic timing, error frames on
    const CANFD_MSG tx[2] = {fdFrame(0x300, 16, 0x05), fdFrame(0x301, 8, 0x00)};
    QCOMPARE(CANFD_SendMsg(int(kFd), 0, tx, 2), 2);
    CAN_MSG rx[4];
    QCOMPARE(CAN_GetMsgWithSize(int(kFd), 1, rx, 4), 2);
    QCOMPARE(rx[0].ID, 0xFFFFFFFFu); // form error for the CAN FD frame
    // The upper four bits of the first data byte give the kind of error; 2 stands for the form
    // error.
    QCOMPARE(rx[0].Data[0] >> 4, 2);
    QCOMPARE(rx[1].ID, 0x301u);
    QCOMPARE(channelState(BusKind::Can, kFd, 1).fdDropped, uint64_t(1));
    // A classic channel does not send CAN FD frames.
    QCOMPARE(CANFD_SendMsg(int(kFd), 1, tx, 2), 0);
    // The batch before this one returned 0 although its second frame was classic: sending stops at
    // the first frame the channel can't send. The same classic frame passed alone is accepted.
    QCOMPARE(CANFD_SendMsg(int(kFd), 1, tx + 1, 1), 1);
}

// accepted is the return value of the send, echoes the frames read back on the sending channel,
// and atPeer those reaching the other one. Listen-only refuses frames by accepting 0 of them, not
// with a negative error code.
void TestPodlink::channelModes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("accepted");
    QTest::addColumn<int>("echoes");
    QTest::addColumn<int>("atPeer");
    QTest::newRow("normal") << 0 << 3 << 3 << 3;
    QTest::newRow("loopback") << 1 << 3 << 3 << 0;
    QTest::newRow("listen-only") << 2 << 0 << 0 << 0;
}

void TestPodlink::channelModes()
{
    QFETCH(int, mode);
    QFETCH(int, accepted);
    QFETCH(int, echoes);
    QFETCH(int, atPeer);
    twoAdapters();
    CANFD_INIT_CONFIG cfg;
    std::memset(&cfg, 0, sizeof cfg);
    QCOMPARE(CANFD_CalcBaudRate(int(kFd), &cfg, 500000, 2000000), 0);
    cfg.Mode = uint8_t(mode);
    QCOMPARE(CANFD_InitChannel(int(kFd), 0, &cfg), 0);
    QCOMPARE(CANFD_StartReceive(int(kFd), 0), 0);
    startFd(1);
    const CANFD_MSG tx[3] = {fdFrame(1, 8, 4), fdFrame(2, 8, 4), fdFrame(3, 8, 4)};
    QCOMPARE(CANFD_SendMsg(int(kFd), 0, tx, 3), accepted);
    // This read also empties channel 0's queue. Without it the echoes would be counted again in
    // the last check, which expects nothing but the peer's single frame.
    QCOMPARE(int(readFd(kFd, 0).size()), echoes);
    QCOMPARE(int(readFd(kFd, 1).size()), atPeer);
    // Every mode hears the bus except the internal loopback.
    QCOMPARE(CANFD_SendMsg(int(kFd), 1, tx, 1), 1);
    QCOMPARE(int(readFd(kFd, 0).size()), mode == 1 ? 0 : 1);
}

// In parallel mode each entry runs on its own period from a common start. At 0, 50 and 100 ms both
// entries are due together and both must still be sent. The entries' TimeStamp holds the period on
// the way in, while received frames carry real time in the same field.
void TestPodlink::hardwareScheduleParallel()
{
    twoAdapters();
    startFd(0);
    startFd(1);
    CANFD_MSG table[2] = {fdFrame(0x101, 8, 0x04), fdFrame(0x102, 16, 0x05)};
    table[0].TimeStamp = 10; // period in ms
    table[1].TimeStamp = 25;
    uint8_t n = 2;
    uint16_t repeat = 0xFFFF;
    QCOMPARE(CANFD_SetSch(int(kFd), 0, table, &n, &repeat, 1), 0);
    // The last argument is what selects the order: 0 here lets the entries run side by side, 1 in
    // the sequential test runs them one after the other.
    QCOMPARE(CANFD_StartSch(int(kFd), 0, 0, 1, 0), 0);
    advanceMs(100);
    std::map<uint32_t, int> count;
    for (const auto &m : readFd(kFd, 1))
        ++count[m.ID];
    QCOMPARE(count[0x101], 11); // at 0, 10, ..., 100 ms
    QCOMPARE(count[0x102], 5);  // at 0, 25, 50, 75, 100 ms
    QVERIFY(channelState(BusKind::Can, kFd, 0).scheduleRunning);
    // The sum of the peer's counts, 11 + 5: each scheduled frame also comes back to the sender.
    QCOMPARE(int(readFd(kFd, 0).size()), 16); // echoes with the sent bit

    // New data while it runs.
    CANFD_MSG upd = fdFrame(0x101, 8, 0x04, 0xA0);
    QCOMPARE(CANFD_UpdateSchMsg(int(kFd), 0, 0, 0, &upd, 1), 0);
    advanceMs(20);
    auto rx = readFd(kFd, 1);
    int updated = 0;
    for (const auto &m : rx)
        updated += m.ID == 0x101 && m.Data[0] == 0xA0;
    // Only the sends at 110 and 120 ms fall into this window. The update keeps the running phase;
    // a schedule restarted by it would have sent at 100 ms as well and given 3.
    QCOMPARE(updated, 2);
    // Index 5 lies outside the table of two entries, so the update is refused.
    QCOMPARE(CANFD_UpdateSchMsg(int(kFd), 0, 0, 5, &upd, 1), PODLINK_ERR_PARAM);

    QCOMPARE(CANFD_StopSch(int(kFd), 0), 0);
    advanceMs(100);
    QCOMPARE(readFd(kFd, 1).size(), size_t(0));
    QVERIFY(!channelState(BusKind::Can, kFd, 0).scheduleRunning);
}

// In sequential mode one entry finishes its sends before the next begins. A pass is 0x201 twice
// and 0x202 once, and three passes make 9 frames. At 5 ms each, the last one starts 40 ms after
// the first, so 200 ms is ample and the schedule must have stopped by itself.
void TestPodlink::hardwareScheduleSequential()
{
    twoAdapters();
    initClassic(kClassic, 0);
    initClassic(kClassic, 1);
    CAN_MSG table[2];
    std::memset(table, 0, sizeof table);
    table[0].ID = 0x201;
    table[0].DataLen = 8;
    table[0].TimeStamp = 5;     // period in ms
    table[0].TimeStampHigh = 2; // sent twice
    table[1].ID = 0x202;
    table[1].DataLen = 8;
    table[1].TimeStamp = 5;
    table[1].TimeStampHigh = 1;
    uint8_t n = 2;
    uint16_t repeat = 3;
    QCOMPARE(CAN_SetSch(int(kClassic), 0, table, &n, &repeat, 1), 0);
    QCOMPARE(CAN_StartSch(int(kClassic), 0, 1, 1, 1), PODLINK_ERR_PARAM); // no table 1
    QCOMPARE(CAN_StartSch(int(kClassic), 0, 0, 1, 1), 0);
    advanceMs(200);
    CAN_MSG rx[32];
    QCOMPARE(CAN_GetMsgWithSize(int(kClassic), 1, rx, 32), 9);
    const uint32_t order[9] = {0x201, 0x201, 0x202, 0x201, 0x201, 0x202, 0x201, 0x201, 0x202};
    for (int i = 0; i < 9; ++i) {
        QCOMPARE(rx[i].ID, order[i]);
        // In the table this field held the number of sends, 2 for the first entry. On reception it
        // is the high part of the time stamp, so the count must not leak through.
        QCOMPARE(rx[i].TimeStampHigh, uint8_t(0));
        if (i > 0)
            QCOMPARE(ts(rx[i]) - ts(rx[i - 1]), uint64_t(5000));
    }
    QVERIFY(!channelState(BusKind::Can, kClassic, 0).scheduleRunning);
    // A call that sets no table at all is a parameter error.
    QCOMPARE(CAN_SetSch(int(kClassic), 0, table, &n, &repeat, 0), PODLINK_ERR_PARAM);
}

void TestPodlink::timedSend()
{
    twoAdapters();
    startFd(0);
    startFd(1);
    // All three frames have the same length. Stamps mark the end of a frame, so equal lengths keep
    // the ends as far apart as the starts, and the differences can be compared with the pauses
    // directly.
    CANFD_MSG tx[3] = {fdFrame(1, 8, 0), fdFrame(2, 8, 0), fdFrame(3, 8, 0)};
    tx[0].TimeStamp = 1000; // pause after the frame, µs
    tx[1].TimeStamp = 2500;
    QCOMPARE(CANFD_SendMsgWithTime(int(kFd), 0, tx, 3), 3);
    // All three frames are accepted at once, but none can be read until the clock moves.
    // CANFD_SendMsg differs: its frames are readable without any advance.
    QCOMPARE(readFd(kFd, 1).size(), size_t(0)); // the adapter sends them on its own time
    advanceMs(10);
    auto rx = readFd(kFd, 1);
    QCOMPARE(rx.size(), size_t(3));
    // Each pause runs from a frame's start to the next one's.
    QVERIFY(canFrameTimeUs(tx[0], 500000, 2000000) < 1000);
    // The pause belongs to the frame before the gap: tx[0] sets the distance to the second frame
    // and tx[1] the distance to the third. The zero in tx[2] has no effect, as nothing follows it.
    QCOMPARE(ts(rx[1]) - ts(rx[0]), uint64_t(1000));
    QCOMPARE(ts(rx[2]) - ts(rx[1]), uint64_t(2500));
}

// The protected ID adds two parity bits to the six ID bits: bit 6 is the XOR of ID bits 0, 1, 2
// and 4, and bit 7 is the inverted XOR of bits 1, 3, 4 and 5. For 0x10 only bit 4 is set, so bit 6
// becomes 1 and bit 7 becomes 0, giving 0x50. For 0x00 only the inverted one is set, giving 0x80.
void TestPodlink::linParityAndChecksum_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("pid");
    QTest::newRow("0") << 0x00 << 0x80;
    QTest::newRow("1") << 0x01 << 0xC1;
    QTest::newRow("0x10") << 0x10 << 0x50;
    QTest::newRow("0x20") << 0x20 << 0x20;
    QTest::newRow("0x21") << 0x21 << 0x61;
    QTest::newRow("0x3C") << 0x3C << 0x3C;
    QTest::newRow("0x3D") << 0x3D << 0x7D;
}

// The checksum is the inverted sum of the bytes with each carry added back in. Classic: 0x01 +
// 0x02 = 0x03, inverted 0xFC. Enhanced, selected by true, also adds the protected ID: 0x50 + 0x03
// = 0x53, inverted 0xAC.
void TestPodlink::linParityAndChecksum()
{
    QFETCH(int, id);
    QFETCH(int, pid);
    QCOMPARE(int(linPid(uint8_t(id))), pid);
    const uint8_t a[2] = {0x01, 0x02};
    const uint8_t carry[2] = {0xFF, 0x02};
    QCOMPARE(linChecksum(0x50, a, 2, false), uint8_t(0xFC));
    QCOMPARE(linChecksum(0x50, a, 2, true), uint8_t(0xAC));
    QCOMPARE(linChecksum(0x50, carry, 2, false), uint8_t(0xFD)); // 0x101 folds to 0x02
}

// Channel 0 is the master and channel 1 the slave, as the last argument of LIN_EX_Init says. A
// two-slot schedule runs once: in the first slot the master sends data, in the second it sends
// only the header and the slave supplies the bytes. Both ends are then read, since each reports
// the same two frames with different message types.
void TestPodlink::linMasterScheduleAndSlave()
{
    twoAdapters();
    const int h = int(kFd);
    QCOMPARE(LIN_EX_Init(h, 0, 19200, 1), 0);
    QCOMPARE(LIN_EX_Init(h, 1, 19200, 0), 0);
    const int64_t start0 = LIN_EX_ReadStartTime(h, 0);

    LIN_EX_MSG ids[2];
    std::memset(ids, 0, sizeof ids);
    ids[0].PID = 0x22;
    ids[0].MsgType = 3; // respond
    ids[0].CheckType = 1;
    ids[0].DataLen = 3;
    ids[0].Data[0] = 0x11;
    ids[0].Data[1] = 0x22;
    ids[0].Data[2] = 0x33;
    ids[1].PID = 0x10;
    ids[1].MsgType = 4; // listen
    QCOMPARE(LIN_EX_SlaveSetIDMode(h, 1, ids, 2), 0);
    LIN_EX_MSG table[PODLINK_LIN_IDMODE_MAX];
    QCOMPARE(LIN_EX_SlaveReadIDMode(h, 1, table), 2);
    // The entries were passed in as 0x22, 0x10 and come back sorted, so their position in the
    // read-back table says nothing about the order in which they were set.
    QCOMPARE(table[0].PID, uint8_t(0x10)); // in ID order

    LIN_EX_MSG sch[2];
    std::memset(sch, 0, sizeof sch);
    sch[0].PID = 0x10;
    sch[0].MsgType = 1;
    sch[0].CheckType = 1;
    sch[0].DataLen = 2;
    sch[0].Data[0] = 0xAA;
    sch[0].Data[1] = 0x55;
    sch[0].Timestamp = 10; // slot: 10 ms from the frame's start to the next one
    sch[0].TimestampHigh = 13;
    sch[1].PID = 0x22;
    sch[1].MsgType = 2;
    sch[1].CheckType = 1;
    sch[1].Timestamp = 10;
    QCOMPARE(LIN_EX_MasterSetSchRunTimes(h, 0, 1), 0);
    const int64_t t0 = nowUs();
    QCOMPARE(LIN_EX_MasterStartSch(h, 0, sch, 2), 0);
    advanceMs(100);

    LIN_EX_MSG rx[PODLINK_LIN_GETDATA_MAX];
    QCOMPARE(LIN_EX_SlaveGetData(h, 0, rx), 2);
    const int64_t end1 = t0 + linFrameTimeUs(2, 19200);
    // The second slot starts exactly 10 ms after the first, however short the first frame was. Its
    // length comes from the slave's three bytes; the schedule entry itself leaves DataLen at 0.
    const int64_t end2 = t0 + 10000 + linFrameTimeUs(3, 19200);
    QCOMPARE(rx[0].MsgType, uint8_t(1));
    // The table holds the bare ID 0x10, while received entries report it with parity as 0x50. The
    // enhanced checksum is built over that protected form.
    QCOMPARE(rx[0].PID, uint8_t(0x50));
    QCOMPARE(rx[0].DataLen, uint8_t(2));
    QCOMPARE(rx[0].Check, linChecksum(0x50, sch[0].Data, 2, true));
    QCOMPARE(rx[0].ChannelKind & 0x0F, 0);
    QCOMPARE(ts(rx[0]), uint64_t(end1 / 1000 - start0));
    QCOMPARE(rx[1].MsgType, uint8_t(2));
    QCOMPARE(rx[1].PID, linPid(0x22));
    QCOMPARE(rx[1].DataLen, uint8_t(3));
    QCOMPARE(std::memcmp(rx[1].Data, ids[0].Data, 3), 0);
    QCOMPARE(rx[1].Check, linChecksum(linPid(0x22), ids[0].Data, 3, true));
    QCOMPARE(ts(rx[1]), uint64_t(end2 / 1000 - start0));

    QCOMPARE(LIN_EX_SlaveGetData(h, 1, rx), 2);
    // The types depend on the point of view: what the master logged as 1 (sent) and 2 (read)
    // appears here as 4 (listened) and 3 (answered).
    QCOMPARE(rx[0].MsgType, uint8_t(4)); // heard the master's data
    QCOMPARE(rx[0].CheckType, uint8_t(1));
    QCOMPARE(rx[1].MsgType, uint8_t(3)); // its own answer
    QCOMPARE(rx[1].ChannelKind & 0x0F, 1);
    QVERIFY(!channelState(BusKind::Lin, kFd, 0).scheduleRunning);

    // Without end until stopped; a new start replaces the running schedule.
    QCOMPARE(LIN_EX_MasterSetSchRunTimes(h, 0, -1), 0);
    QCOMPARE(LIN_EX_MasterSetSchRunTimes(h, 0, 0), PODLINK_ERR_PARAM);
    // The refused value 0 has left the run count at -1, so this schedule does not end by itself.
    // With 10 ms slots about 100 frames fit into the second; the limit of 60 only has to rule out
    // a short run.
    QCOMPARE(LIN_EX_MasterStartSch(h, 0, sch, 2), 0);
    advanceMs(1000);
    const int n = LIN_EX_SlaveGetDataEx(h, 0, rx, PODLINK_LIN_GETDATA_MAX);
    QVERIFY2(n > 60, qPrintable(QString::number(n)));
    QCOMPARE(LIN_EX_MasterStopSch(h, 0), 0);
    // Gives a frame already on the bus time to finish. The next read throws away what is queued,
    // so anything found after a further 200 ms would have been sent after the stop.
    advanceMs(5);
    LIN_EX_SlaveGetDataEx(h, 0, rx, PODLINK_LIN_GETDATA_MAX);
    advanceMs(200);
    QCOMPARE(LIN_EX_SlaveGetDataEx(h, 0, rx, PODLINK_LIN_GETDATA_MAX), 0);
    QCOMPARE(LIN_EX_MasterStartSch(h, 1, sch, 2), PODLINK_ERR_STATE); // a slave runs no schedule
}

// Covers the direct master calls and the ways a slave can answer. LIN_EX_MasterRead returns the
// number of answer bytes, 0 if there was no answer. LIN_EX_MasterTransfer returns the number of
// entries handled, so an unanswered read still counts as 1 and shows up as DataLen 0.
void TestPodlink::linTransferReadAndResponses()
{
    twoAdapters();
    const int h = int(kFd);
    QVERIFY(!addNode("linSlave", kFd, 1).empty()); // the slaves of demo.ldf on the LIN1-LIN2 bus
    QCOMPARE(LIN_EX_Init(h, 0, 19200, 1), 0);
    QCOMPARE(LIN_EX_Init(h, 1, 19200, 0), 0);
    uint8_t data[8];
    QCOMPARE(LIN_EX_MasterRead(h, 0, 0x21, data), 4);
    QCOMPARE(LIN_EX_MasterRead(h, 0, 0x05, data), 0); // nobody answers

    LIN_EX_MSG req, resp;
    std::memset(&req, 0, sizeof req);
    req.PID = 0x20;
    req.MsgType = 2;
    req.CheckType = 1;
    QCOMPARE(LIN_EX_MasterTransfer(h, 0, &req, &resp, 1), 1);
    QCOMPARE(resp.MsgType, uint8_t(2));
    // Looks like the bare ID, but both parity bits of 0x20 come out as 0, so the protected ID has
    // the same value.
    QCOMPARE(resp.PID, uint8_t(0x20));
    QCOMPARE(resp.DataLen, uint8_t(2));
    QCOMPARE(resp.Check, linChecksum(0x20, resp.Data, 2, true));
    req.PID = 0x05;
    QCOMPARE(LIN_EX_MasterTransfer(h, 0, &req, &resp, 1), 1);
    QCOMPARE(resp.MsgType, uint8_t(2)); // a read nobody answered
    QCOMPARE(resp.DataLen, uint8_t(0));

    // Diagnostics: read by identifier 0 to NAD 2, classic checksum on 0x3D.
    LIN_EX_MSG diag[2];
    std::memset(diag, 0, sizeof diag);
    diag[0].PID = 0x3C;
    diag[0].MsgType = 1;
    diag[0].CheckType = 1;
    diag[0].DataLen = 8;
    // The first byte is the node address, 0x06 the number of bytes that follow, 0xB2 the service,
    // and 0x00 the identifier. The last four are supplier 0x7FFF and function 0xFFFF, low byte
    // first, the wildcards that match any node.
    const uint8_t rq[8] = {0x02, 0x06, 0xB2, 0x00, 0xFF, 0x7F, 0xFF, 0xFF};
    std::memcpy(diag[0].Data, rq, 8);
    diag[1].PID = 0x3D;
    diag[1].MsgType = 2;
    LIN_EX_MSG back[2];
    QCOMPARE(LIN_EX_MasterTransfer(h, 0, diag, back, 2), 2);
    // The entry asked for the enhanced checksum with CheckType 1, but diagnostic frames use the
    // classic one, so the request is overruled for 0x3C.
    QCOMPARE(back[0].Check, linChecksum(0x3C, rq, 8, false));
    QCOMPARE(back[1].DataLen, uint8_t(8));
    QCOMPARE(back[1].Data[0], uint8_t(0x02));
    // A positive answer carries the service number plus 0x40: 0xB2 + 0x40 = 0xF2.
    QCOMPARE(back[1].Data[2], uint8_t(0xF2));
    QCOMPARE(back[1].Check, linChecksum(0x7D, back[1].Data, 8, false));

    // Respond once (0x83), then listen.
    LIN_EX_MSG once;
    std::memset(&once, 0, sizeof once);
    once.PID = 0x07;
    once.MsgType = 0x83;
    once.DataLen = 1;
    once.Data[0] = 0x99;
    QCOMPARE(LIN_EX_SlaveSetIDMode(h, 1, &once, 1), 0);
    QCOMPARE(LIN_EX_MasterRead(h, 0, 0x07, data), 1);
    QCOMPARE(data[0], uint8_t(0x99));
    QCOMPARE(LIN_EX_MasterRead(h, 0, 0x07, data), 0);

    // A response sequence, cyclic and once.
    const uint8_t seq[4] = {1, 2, 3, 4};
    QCOMPARE(LIN_EX_SetSlaveRespData(h, 1, 0x08, 2, seq, 4, 1, -1), 0);
    // The four bytes are cut into answers of two: {1, 2}, then {3, 4}, then from the beginning
    // again. Only the first byte of each is compared.
    const uint8_t expect[3] = {1, 3, 1};
    for (uint8_t e : expect) {
        QCOMPARE(LIN_EX_MasterRead(h, 0, 0x08, data), 2);
        QCOMPARE(data[0], e);
    }
    QCOMPARE(LIN_EX_SetSlaveRespData(h, 1, 0x09, 2, seq, 4, 0, 1), 0);
    QCOMPARE(LIN_EX_MasterRead(h, 0, 0x09, data), 2);
    QCOMPARE(LIN_EX_MasterRead(h, 0, 0x09, data), 2);
    // Two answers have used up the four bytes, and without the cyclic setting the slave falls
    // silent on the third read.
    QCOMPARE(LIN_EX_MasterRead(h, 0, 0x09, data), 0);
    // A LIN frame carries at most 8 data bytes, so an answer length of 9 is refused.
    QCOMPARE(LIN_EX_SetSlaveRespData(h, 1, 0x09, 9, seq, 4, 0, 1), PODLINK_ERR_PARAM);

    // The slaves answer only near their own bit rate.
    QCOMPARE(LIN_EX_Init(h, 0, 9600, 1), 0);
    QCOMPARE(LIN_EX_MasterRead(h, 0, 0x21, data), 0);
    QCOMPARE(LIN_EX_Init(h, 0, 19400, 1), 0); // about 1 % off
    QCOMPARE(LIN_EX_MasterRead(h, 0, 0x21, data), 4);

    // A break reaches the other end; only a master sends one.
    LIN_EX_MSG rx[PODLINK_LIN_GETDATA_MAX];
    QCOMPARE(LIN_EX_Init(h, 0, 19200, 1), 0);
    // Clears the frames that the earlier reads left on the slave's side. Without this the count of
    // exactly one entry after the break would not hold.
    LIN_EX_SlaveGetData(h, 1, rx);
    QCOMPARE(LIN_EX_SendBreak(h, 0), 0);
    QCOMPARE(LIN_EX_SlaveGetData(h, 1, rx), 1);
    QCOMPARE(rx[0].MsgType, uint8_t(5));
    QCOMPARE(LIN_EX_SendBreak(h, 1), PODLINK_ERR_STATE);
}

// nth counts calls from 1, and count says how many in a row are affected, with -1 for no end. The
// DEV_ rows look inverted because those functions return 1 on success and 0 on failure, while the
// CANFD_ ones return 0 on success.
void TestPodlink::faultRules_data()
{
    QTest::addColumn<QString>("function");
    QTest::addColumn<int>("nth");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("result");
    QTest::addColumn<QList<int>>("results");
    QTest::newRow("init -4 at once") << "CANFD_InitChannel" << 1 << 1 << -4 << QList<int>{-4, 0, 0, 0};
    QTest::newRow("second init") << "CANFD_InitChannel" << 2 << 1 << -4 << QList<int>{0, -4, 0, 0};
    QTest::newRow("two from the second") << "CANFD_InitChannel" << 2 << 2 << -3 << QList<int>{0, -3, -3, 0};
    QTest::newRow("start receive always") << "CANFD_StartReceive" << 1 << -1 << -7 << QList<int>{-7, -7, -7, -7};
    QTest::newRow("read error") << "CANFD_GetMsg" << 3 << 1 << -3 << QList<int>{0, 0, -3, 0};
    QTest::newRow("reset time stamp zero") << "DEV_ResetTimestamp" << 1 << 1 << 0 << QList<int>{0, 1, 1, 1};
    QTest::newRow("reconnect twice") << "DEV_ReconnectUsb" << 1 << 2 << 0 << QList<int>{0, 0, 1, 1};
}

// Repeats one library call and compares the sequence of results with the row. The channel is
// started and the timing calculated before the rule is armed, so that these calls don't use up the
// rule's count.
void TestPodlink::faultRules()
{
    QFETCH(QString, function);
    QFETCH(int, nth);
    QFETCH(int, count);
    QFETCH(int, result);
    QFETCH(QList<int>, results);
    twoAdapters();
    startFd(0);
    CANFD_INIT_CONFIG cfg;
    std::memset(&cfg, 0, sizeof cfg);
    QCOMPARE(CANFD_CalcBaudRate(int(kFd), &cfg, 500000, 2000000), 0);
    const std::map<QString, std::function<int()>> calls = {
        {"CANFD_InitChannel", [&] { return CANFD_InitChannel(int(kFd), 0, &cfg); }},
        {"CANFD_StartReceive", [] { return CANFD_StartReceive(int(kFd), 0); }},
        {"CANFD_GetMsg", [] { CANFD_MSG m[4]; return CANFD_GetMsg(int(kFd), 0, m, 4); }},
        {"DEV_ResetTimestamp", [] { return DEV_ResetTimestamp(int(kFd)); }},
        {"DEV_ReconnectUsb", [] { return DEV_ReconnectUsb(int(kFd)); }},
    };
    clearCallLog();
    failCall(function.toStdString(), result, nth, count);
    QList<int> got;
    for (int i = 0; i < results.size(); ++i)
        got << calls.at(function)();
    QCOMPARE(got, results);
    const auto log = callLog(function.toStdString());
    QCOMPARE(log.size(), size_t(results.size()));
    // The injected mark must cover exactly calls nth to nth + count - 1. With nth 2 and count 2
    // those are calls 2 and 3. A result alone would not show where it came from.
    for (int i = 0; i < results.size(); ++i)
        QCOMPARE(log[size_t(i)].injected, i + 1 >= nth && (count < 0 || i + 1 < nth + count));
}

// The limit applies per call and stays in force until it is changed, for timed sends too. The
// first frames of the batch are taken and the rest is left to the caller, as on a full transmit
// buffer. 0 takes nothing and a negative value lifts the limit.
void TestPodlink::partialAccept()
{
    twoAdapters();
    startFd(0);
    startFd(1);
    CANFD_MSG tx[10];
    for (int i = 0; i < 10; ++i)
        tx[i] = fdFrame(uint32_t(i), 8, 4);
    setSendAccept(kFd, 0, 3);
    QCOMPARE(CANFD_SendMsg(int(kFd), 0, tx, 10), 3);
    auto rx = readFd(kFd, 1);
    QCOMPARE(rx.size(), size_t(3));
    QCOMPARE(rx[2].ID, 2u);
    QCOMPARE(CANFD_SendMsgWithTime(int(kFd), 0, tx, 10), 3);
    setSendAccept(kFd, 0, 0);
    QCOMPARE(CANFD_SendMsg(int(kFd), 0, tx, 10), 0);
    setSendAccept(kFd, 0, -1);
    QCOMPARE(CANFD_SendMsg(int(kFd), 0, tx, 10), 10);
}

void TestPodlink::unplugReplugReconnect()
{
    twoAdapters();
    startFd(0);
    const CANFD_MSG f = fdFrame(1, 8, 4);
    // Leaves a frame in the queue before the unplug. It must not be delivered afterwards: while
    // the adapter is away reads fail, and after the reconnect the queue is empty.
    QCOMPARE(injectCanFd(kFd, 0, &f, 1), 1);
    QVERIFY(unplug(kFd));
    CANFD_MSG rx[4];
    QVERIFY(CANFD_GetMsg(int(kFd), 0, rx, 4) < 0);
    QVERIFY(CANFD_SendMsg(int(kFd), 0, &f, 1) < 0);
    QVERIFY(LIN_EX_SlaveGetData(int(kFd), 0, nullptr) < 0);
    QCOMPARE(DEV_OpenUsb(int(kFd)), 0);
    QCOMPARE(DEV_ReconnectUsb(int(kFd)), 0);
    QVERIFY(!deviceOpen(kFd));

    QVERIFY(replug(kFd));
    QCOMPARE(DEV_ReconnectUsb(int(kFd)), 1);
    QVERIFY(deviceOpen(kFd));
    QVERIFY(!channelState(BusKind::Can, kFd, 0).initialised); // settings were lost
    QCOMPARE(CANFD_StartReceive(int(kFd), 0), PODLINK_ERR_STATE);
    // Reading a channel that is open but not initialised is no error, it just finds nothing. Code
    // that looks only at reads would therefore not notice that the settings are gone.
    QCOMPARE(CANFD_GetMsg(int(kFd), 0, rx, 4), 0);

    // The adapter answers on the third poll.
    unplug(kFd);
    replug(kFd);
    // Armed after the replug, when the device is present again: two polls still report failure and
    // the third succeeds.
    QVERIFY(setReconnectAfterPolls(kFd, 2));
    QCOMPARE(DEV_ReconnectUsb(int(kFd)), 0);
    QCOMPARE(DEV_ReconnectUsb(int(kFd)), 0);
    QCOMPARE(DEV_ReconnectUsb(int(kFd)), 1);

    // Back by itself after 50 ms.
    unplug(kFd, 50);
    // Stops 1 ms short of the due time, then steps onto it, so that both sides of the limit are
    // tested.
    advanceMs(49);
    QCOMPARE(DEV_ReconnectUsb(int(kFd)), 0);
    advanceMs(1);
    QCOMPARE(DEV_ReconnectUsb(int(kFd)), 1);

    // A closed adapter refuses bus calls until it is opened again.
    QCOMPARE(DEV_CloseUsb(int(kFd)), 1);
    QCOMPARE(CANFD_GetMsg(int(kFd), 0, rx, 4), PODLINK_ERR_HANDLE);
    QCOMPARE(DEV_OpenUsb(int(kFd)), 1);
    QCOMPARE(CANFD_GetMsg(int(kFd), 0, rx, 4), 0);
}

// An unplug at a named time, on the library's clock: until then the adapter
// works; then it is away (its schedule gone with it) and comes back closed
// and uninitialised when its replug is due. A replug armed by an earlier
// unplug does nothing once the device was unplugged again.
void TestPodlink::timedUnplugAndReplug()
{
    twoAdapters();
    startFd(0);
    startFd(1);
    CANFD_MSG table[1] = {fdFrame(0x101, 8, 0x04)};
    table[0].TimeStamp = 10;
    uint8_t n = 1;
    uint16_t repeat = 0xFFFF;
    QCOMPARE(CANFD_SetSch(int(kFd), 0, table, &n, &repeat, 1), 0);
    QCOMPARE(CANFD_StartSch(int(kFd), 0, 0, 1, 0), 0);
    // An unknown handle and a negative time are refused, and neither may leave an unplug pending.
    QVERIFY(!unplugAt(0x12345679u, 10));
    QVERIFY(!unplugAt(kFd, -1));
    // Both times are relative: the adapter goes 100 ms from now and returns 50 ms after that. The
    // checks stand at 99, 100 and 150 ms.
    QVERIFY(unplugAt(kFd, 100, 50));

    advanceMs(99);
    QVERIFY(devicePresent(kFd));
    QVERIFY(!readFd(kFd, 1).empty());
    QVERIFY(!runningWork(kFd).empty());
    advanceMs(1);
    QVERIFY(!devicePresent(kFd));
    CANFD_MSG rx[4];
    QVERIFY(CANFD_GetMsg(int(kFd), 1, rx, 4) < 0);
    QCOMPARE(DEV_ReconnectUsb(int(kFd)), 0);
    QVERIFY(runningWork(kFd).empty());
    QVERIFY(devicePresent(kClassic)); // the other adapter is not touched

    advanceMs(50);
    QVERIFY(devicePresent(kFd));
    QVERIFY(!deviceOpen(kFd));
    QCOMPARE(CANFD_GetMsg(int(kFd), 1, rx, 4), PODLINK_ERR_HANDLE);
    // The return alone does not open the device. The reconnect does, but the channel set-up and
    // the schedule stay lost and must be made again.
    QCOMPARE(DEV_ReconnectUsb(int(kFd)), 1);
    QCOMPARE(CANFD_GetMsg(int(kFd), 1, rx, 4), 0);
    QVERIFY(!channelState(BusKind::Can, kFd, 0).initialised);
    QVERIFY(!channelState(BusKind::Can, kFd, 0).scheduleRunning);
    QVERIFY(runningWork(kFd).empty());

    // The last unplug decides: the first one's replug is void.
    QVERIFY(unplug(kFd, 30));
    QVERIFY(replug(kFd));
    QVERIFY(unplug(kFd));
    // The first unplug's replug would have been due at 30 ms. The manual replug and the second
    // unplug, which names no return time, have cancelled it, so the adapter is still away after
    // 100 ms.
    advanceMs(100);
    QVERIFY(!devicePresent(kFd));
    QVERIFY(unplug(kFd, 30));
    QVERIFY(unplug(kFd, 60));
    // Two unplugs overlap here, with returns due at 30 and 60 ms. At 40 ms the adapter must still
    // be away, and 20 ms later the second return takes effect.
    advanceMs(40);
    QVERIFY(!devicePresent(kFd));
    advanceMs(20);
    QVERIFY(devicePresent(kFd));
}

void TestPodlink::callLogContents()
{
    twoAdapters();
    // Drops the calls made by the set-up, so the indexes used below start at the bit rate
    // calculation.
    clearCallLog();
    CANFD_INIT_CONFIG cfg;
    std::memset(&cfg, 0, sizeof cfg);
    QCOMPARE(CANFD_CalcBaudRate(int(kFd), &cfg, 500000, 2000000), 0);
    QCOMPARE(CANFD_InitChannel(int(kFd), 1, &cfg), 0);
    QCOMPARE(CANFD_StartReceive(int(kFd), 1), 0);
    QCOMPARE(LIN_EX_Init(int(kFd), 0, 19200, 1), 0);
    failCall("CANFD_InitChannel", PODLINK_ERR_REFUSED, 1, 1, kFd, 0); // only channel 0
    QCOMPARE(CANFD_InitChannel(int(kFd), 0, &cfg), PODLINK_ERR_REFUSED);
    QCOMPARE(CANFD_InitChannel(int(kFd), 1, &cfg), 0);

    const auto log = callLog();
    QStringList names;
    for (const auto &r : log)
        names << QString::fromStdString(r.function);
    QCOMPARE(names, (QStringList{"CANFD_CalcBaudRate", "CANFD_InitChannel", "CANFD_StartReceive", "LIN_EX_Init",
                                 "CANFD_InitChannel", "CANFD_InitChannel"}));
    // The text holds only the plain values. Handle and channel have fields of their own, and the
    // configuration is kept as raw bytes.
    QCOMPARE(log[0].args, std::string("500000, 2000000"));
    QCOMPARE(log[0].channel, -1);
    QCOMPARE(log[1].handle, (long long)kFd);
    QCOMPARE(log[1].channel, 1);
    QCOMPARE(log[1].bytes.size(), sizeof cfg);
    // The comparison uses the current content of cfg, so cfg must not be changed between the
    // logged call and this line.
    QCOMPARE(std::memcmp(log[1].bytes.data(), &cfg, sizeof cfg), 0);
    QCOMPARE(log[1].result, 0LL);
    QVERIFY(!log[1].injected);
    QCOMPARE(log[3].args, std::string("19200, 1"));
    QCOMPARE(log[4].channel, 0);
    QCOMPARE(log[4].result, (long long)PODLINK_ERR_REFUSED);
    QVERIFY(log[4].injected);
    QVERIFY(!log[5].injected);
    QCOMPARE(callCount("CANFD_InitChannel"), 3);

    // Frames sent are in the entry.
    const CANFD_MSG f = fdFrame(0x55, 8, 4);
    QCOMPARE(CANFD_SendMsg(int(kFd), 1, &f, 1), 1);
    const auto sent = callLog("CANFD_SendMsg");
    QCOMPARE(sent.size(), size_t(1));
    QCOMPARE(std::memcmp(sent[0].bytes.data(), &f, sizeof f), 0);

    setLogEmptyReads(false);
    CANFD_MSG rx[4];
    // Nothing was sent to channel 0 before its init was refused, and that init was its only one,
    // so this read comes back empty and must leave no log entry.
    CANFD_GetMsg(int(kFd), 0, rx, 4);
    QCOMPARE(callCount("CANFD_GetMsg"), 0);
    clearCallLog();
    QVERIFY(callLog().empty());
}

void TestPodlink::readCapacityBounds_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<int>("queued");
    QTest::addColumn<int>("capacity");
    QTest::addColumn<int>("expected");
    QTest::newRow("CANFD_GetMsg 0") << "CANFD_GetMsg" << 10 << 0 << 0;
    QTest::newRow("CANFD_GetMsg 1") << "CANFD_GetMsg" << 10 << 1 << 1;
    QTest::newRow("CANFD_GetMsg 7") << "CANFD_GetMsg" << 10 << 7 << 7;
    QTest::newRow("CANFD_GetMsg 5000") << "CANFD_GetMsg" << 10 << 5000 << 10;
    QTest::newRow("CAN_GetMsgWithSize 3") << "CAN_GetMsgWithSize" << 10 << 3 << 3;
    // LIN_EX_SlaveGetData has no capacity argument. It may write up to 256 entries, so its buffer
    // needs that room whatever is queued; 300 waiting entries show that it stops there.
    QTest::newRow("LIN_EX_SlaveGetData") << "LIN_EX_SlaveGetData" << 300 << PODLINK_LIN_GETDATA_MAX << 256;
    QTest::newRow("LIN_EX_SlaveGetDataEx 100") << "LIN_EX_SlaveGetDataEx" << 300 << 100 << 100;
    QTest::newRow("LIN_EX_SlaveGetDataWithSize 5000") << "LIN_EX_SlaveGetDataWithSize" << 10 << 5000 << 10;
}

// Checks that a read call writes no further than it reports. The buffer has eight spare records
// behind the stated capacity, and all of it is filled with 0xA5 first. Frames are injected
// straight into the queue, so the channel needs no init.
void TestPodlink::readCapacityBounds()
{
    QFETCH(QString, call);
    QFETCH(int, queued);
    QFETCH(int, capacity);
    QFETCH(int, expected);
    twoAdapters();
    const bool lin = call.startsWith("LIN");
    for (int i = 0; i < queued; ++i) {
        if (lin) {
            LIN_EX_MSG m;
            std::memset(&m, 0, sizeof m);
            // A LIN ID has six bits, so it repeats after 64 entries. The full index is kept in the
            // first two data bytes, as 300 does not fit in one.
            m.PID = uint8_t(i & 0x3F);
            m.Data[0] = uint8_t(i);
            m.Data[1] = uint8_t(i >> 8);
            QCOMPARE(injectLin(kFd, 0, &m, 1), 1);
        } else {
            const CANFD_MSG m = fdFrame(uint32_t(i), 8, 4);
            QCOMPARE(injectCanFd(kFd, 0, &m, 1), 1);
        }
    }
    const size_t guard = 8;
    // The order of the tests doesn't matter because the underscore in "CAN_" keeps the CAN FD
    // names out.
    const size_t rec = call.startsWith("CANFD") ? sizeof(CANFD_MSG) : call.startsWith("CAN_") ? sizeof(CAN_MSG) : sizeof(LIN_EX_MSG);
    std::vector<uint8_t> buf((size_t(capacity) + guard) * rec, 0xA5);
    int got = -1;
    if (call == "CANFD_GetMsg")
        got = CANFD_GetMsg(int(kFd), 0, reinterpret_cast<CANFD_MSG *>(buf.data()), capacity);
    else if (call == "CAN_GetMsgWithSize")
        got = CAN_GetMsgWithSize(int(kFd), 0, reinterpret_cast<CAN_MSG *>(buf.data()), capacity);
    else if (call == "LIN_EX_SlaveGetData")
        got = LIN_EX_SlaveGetData(int(kFd), 0, reinterpret_cast<LIN_EX_MSG *>(buf.data()));
    else if (call == "LIN_EX_SlaveGetDataEx")
        got = LIN_EX_SlaveGetDataEx(int(kFd), 0, reinterpret_cast<LIN_EX_MSG *>(buf.data()), capacity);
    else
        got = LIN_EX_SlaveGetDataWithSize(int(kFd), 0, reinterpret_cast<LIN_EX_MSG *>(buf.data()), capacity);
    QCOMPARE(got, expected);
    // Starts behind the last record returned, not behind the capacity, so unused records inside
    // the capacity must be untouched as well. With 10 returned of 5000, the check covers 4990
    // records plus the guard.
    for (size_t i = size_t(got) * rec; i < buf.size(); ++i)
        QCOMPARE(buf[i], uint8_t(0xA5));
    // The rest stays queued, oldest first.
    const auto st = channelState(lin ? BusKind::Lin : BusKind::Can, kFd, 0);
    // Reading removes only what was handed over: 300 queued less 256 read leaves 44.
    QCOMPARE(int(st.queued), queued - expected);
    QCOMPARE(CANFD_GetMsg(int(kFd), 0, nullptr, -1), PODLINK_ERR_PARAM);
}

// Uses a device of its own because the queue length is fixed when the device is created. Each
// injection succeeds even when the queue is full, since room is made at the old end: of frames 0
// to 19, 0 to 3 go and 4 to 19 remain.
void TestPodlink::queueOverflowDropsOldest()
{
    reset();
    DeviceSetup s;
    s.handle = kFd;
    s.rxQueue = 16;
    QVERIFY(createDevice(s));
    QCOMPARE(DEV_OpenUsb(int(kFd)), 1);
    for (int i = 0; i < 20; ++i) {
        const CANFD_MSG m = fdFrame(uint32_t(i), 8, 4);
        QCOMPARE(injectCanFd(kFd, 0, &m, 1), 1);
    }
    const auto st = channelState(BusKind::Can, kFd, 0);
    QCOMPARE(st.queued, size_t(16));
    QCOMPARE(st.dropped, uint64_t(4));
    auto rx = readFd(kFd, 0);
    QCOMPARE(rx.size(), size_t(16));
    QCOMPARE(rx.front().ID, 4u);
    QCOMPARE(rx.back().ID, 19u);
}

// Loads a scenario whose simulated nodes sit on channel 0's buses and listens on channel 1 for one
// second. The counts have to fit each message's period, and the content has to decode to plausible
// values.
void TestPodlink::demoTrafficMatchesDatabases()
{
    // The nodes start on the virtual clock, so the traffic's phase does not
    // depend on how long the load took.
    const char *scenario = R"({"virtualClock":true,"devices":[{"handle":"0x53000101","product":"PODLCANF"}],
        "nodes":[{"type":"demoEcu","device":"0x53000101","channel":0},
                 {"type":"linSlave","device":"0x53000101","channel":0},
                 {"type":"linMaster","device":"0x53000101","channel":0}]})";
    QVERIFY(loadScenarioJson(scenario));
    QVERIFY(virtualClock());
    const int h = int(kFd);
    QCOMPARE(DEV_OpenUsb(h), 1);
    startFd(1);
    QCOMPARE(LIN_EX_Init(h, 1, 19200, 0), 0);
    advanceMs(1000);

    std::map<uint32_t, std::vector<CANFD_MSG>> byId;
    for (const auto &m : readFd(kFd, 1))
        byId[m.ID].push_back(m);
    // One frame either way is allowed, because a message's phase decides whether a frame at the
    // edge of the second is counted.
    auto near = [](size_t n, int expected) { return std::abs(int(n) - expected) <= 1; };
    QVERIFY(near(byId[0x100].size(), 100)); // EngineData, 10 ms
    QVERIFY(near(byId[0x200].size(), 50));  // VehicleData, 20 ms
    QVERIFY(near(byId[0x300].size(), 10));  // DoorStatus, 100 ms
    QVERIFY(near(byId[0x400].size(), 10));  // BodyInfo, 100 ms
    QVERIFY(near(byId[0x500].size(), 50));  // ChassisFD, 20 ms
    // In CANFD_MSG bit 31 of the ID marks an extended frame: 0x18FF1021 becomes 0x98FF1021.
    // CAN_MSG has a separate Extended field instead.
    QCOMPARE(byId[0x98FF1021u].size(), size_t(2)); // ClimateStatus, extended, 500 ms
    const CANFD_MSG &eng = byId[0x100].front();
    // Low byte first, 0.25 rpm per step: a raw value of 3200 is 800 rpm.
    const double rpm = (eng.Data[0] | (eng.Data[1] << 8)) * 0.25;
    QVERIFY2(rpm > 700 && rpm < 900, qPrintable(QString::number(rpm))); // idling at first
    QCOMPARE(byId[0x200].front().Data[2] & 0x0F, 0);                     // gear N
    QCOMPARE(byId[0x500].front().Flags & 0x07, 0x05);                     // CAN FD with BRS
    QCOMPARE(byId[0x500].front().DLC, uint8_t(32));
    QCOMPARE((byId[0x400][0].Data[0] + 1) % 3, int(byId[0x400][1].Data[0])); // multiplexor steps

    LIN_EX_MSG rx[PODLINK_LIN_GETDATA_MAX];
    const int n = LIN_EX_SlaveGetData(h, 1, rx);
    QVERIFY2(n >= 48 && n <= 51, qPrintable(QString::number(n))); // a frame every 20 ms
    std::map<int, int> pids;
    for (int i = 0; i < n; ++i) {
        ++pids[rx[i].PID];
        QCOMPARE(rx[i].PID, linPid(rx[i].PID & 0x3F));
        QCOMPARE(rx[i].Check, linChecksum(rx[i].PID, rx[i].Data, rx[i].DataLen, true));
        QCOMPARE(rx[i].MsgType, uint8_t(9)); // no slave table: undirected, with data
    }
    // The keys are protected IDs: 0x50 stands for ID 0x10, 0x20 for itself, and 0x61 for ID 0x21.
    QVERIFY(pids[0x50] > 10 && pids[0x20] > 10 && pids[0x61] > 10);

    // Doors: the driver's door is open between 1 and 3.5 s of the cycle.
    advanceMs(1000);
    // Discards the traffic of the second second. The check then sees only 2.0 to 2.5 s, well
    // inside the time the door is open and long enough for several 100 ms messages.
    readFd(kFd, 1);
    advanceMs(500);
    bool doorOpen = false;
    for (const auto &m : readFd(kFd, 1))
        if (m.ID == 0x300)
            doorOpen = doorOpen || (m.Data[0] & 1);
    QVERIFY(doorOpen);

    // An adapter channel as master: the demo master stands back.
    QCOMPARE(LIN_EX_Init(h, 0, 19200, 1), 0);
    // Empties the queue after channel 0 has become master, so that frames from before the change
    // can't be taken for new ones.
    LIN_EX_SlaveGetData(h, 1, rx);
    advanceMs(200);
    QCOMPARE(LIN_EX_SlaveGetData(h, 1, rx), 0);
}

// Tests both delay modes on the virtual clock. At first the delay moves the clock itself and
// returns, so one thread is enough. With WaitForClock it blocks until another thread advances the
// clock, which is why the second half needs a thread.
void TestPodlink::delayFollowsVirtualClock()
{
    useVirtualClock(true);
    int64_t t0 = nowUs();
    DEV_DelayMs(250);
    QCOMPARE(nowUs() - t0, int64_t(250000));

    setDelayMode(DelayMode::WaitForClock);
    std::atomic<bool> done{false};
    t0 = nowUs();
    std::thread t([&] {
        DEV_DelayMs(100);
        done.store(true);
    });
    // The first logged call is the 250 ms delay above, the second comes from the thread. Advancing
    // before the thread has entered its delay could make it miss part of the time and wait for
    // good.
    while (callCount("DEV_DelayMs") < 2)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    QVERIFY(!done.load());
    advanceMs(60);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    QVERIFY(!done.load());
    // 60 + 40 ms reach the 100 ms asked for. Only this thread moves the clock, so the elapsed time
    // can be compared exactly.
    advanceMs(40);
    t.join();
    QVERIFY(done.load());
    QCOMPARE(nowUs() - t0, int64_t(100000));
}

void TestPodlink::concurrentSendAndRead()
{
    // Real clock: two senders, two readers and a thread polling device calls.
    DeviceSetup s;
    s.handle = kFd;
    QVERIFY(createDevice(s));
    QCOMPARE(DEV_OpenUsb(int(kFd)), 1);
    startFd(0);
    startFd(1);
    // The readers poll every 200 µs while nothing is waiting, and each empty read would otherwise
    // add to the log.
    setLogEmptyReads(false);
    // Must be a multiple of the batch size of 50, since each batch is filled completely, and must
    // stay below 2^20 to fit the sequence bits of the ID.
    const int perSender = 3000;
    std::atomic<bool> stop{false};
    auto sender = [&](int ch) {
        CANFD_MSG batch[50];
        for (int seq = 0; seq < perSender;) {
            for (int i = 0; i < 50; ++i, ++seq) {
                // The ID carries the proof of order: bit 31 for extended, bit 20 for the sending
                // channel, and the low 20 bits for the sequence number. Frame 5 of channel 1 is
                // 0x80100005.
                batch[i] = fdFrame(0x80000000u | (uint32_t(ch) << 20) | uint32_t(seq), 8, 4);
            }
            int sent = 0;
            // Sends the rest again when only part was accepted. max() keeps an error code from
            // moving the position back; the loop has no time limit, so it needs a device that goes
            // on accepting.
            while (sent < 50)
                sent += std::max(0, CANFD_SendMsg(int(kFd), uint8_t(ch), batch + sent, uint32_t(50 - sent)));
        }
    };
    // The threads only count mismatches. A failing QCOMPARE would return from the thread function
    // alone, so the verdict is left to the main thread after the joins.
    std::atomic<int> bad{0};
    auto reader = [&](int ch, int *got) {
        std::vector<CANFD_MSG> buf(500);
        int last[2] = {-1, -1};
        // Bounds the wait: if frames are lost, the reader gives up after 30 s and the count check
        // fails, instead of the test hanging in join().
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (*got < 2 * perSender && std::chrono::steady_clock::now() < deadline) {
            int n = CANFD_GetMsg(int(kFd), uint8_t(ch), buf.data(), int(buf.size()));
            if (n <= 0) {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
                continue;
            }
            for (int i = 0; i < n; ++i) {
                const int src = int((buf[size_t(i)].ID >> 20) & 1);
                const int seq = int(buf[size_t(i)].ID & 0xFFFFF);
                const bool echo = buf[size_t(i)].Flags & 0x80;
                // Each source must arrive without gaps, and the sent bit must be set exactly on
                // the channel's own frames. As last is then set to what really came, one gap
                // counts once and not for every later frame.
                if (seq != last[src] + 1 || echo != (src == ch))
                    ++bad;
                last[src] = seq;
            }
            *got += n;
        }
    };
    std::thread poller([&] {
        int h[60];
        DEV_INFO info;
        while (!stop.load()) {
            DEV_ScanUsb(h, PODLINK_MAX_SCAN_HANDLES);
            DEV_GetDeviceInfo(int(kFd), &info, nullptr);
            CANFD_ReadStartTime(int(kFd), 1);
            channelState(BusKind::Can, kFd, 0);
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
    });
    // Plain ints are enough: each is written by one reader alone and read here only after that
    // reader was joined.
    int got0 = 0, got1 = 0;
    std::thread r0(reader, 0, &got0), r1(reader, 1, &got1);
    std::thread s0(sender, 0), s1(sender, 1);
    s0.join();
    s1.join();
    r0.join();
    r1.join();
    // The poller is stopped last, so that its device calls overlap with the whole of the traffic.
    stop.store(true);
    poller.join();
    QCOMPARE(got0, 2 * perSender); // the peer's frames and the own echoes
    QCOMPARE(got1, 2 * perSender);
    QCOMPARE(bad.load(), 0);
    QCOMPARE(channelState(BusKind::Can, kFd, 0).dropped, uint64_t(0));
}
