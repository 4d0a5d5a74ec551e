// The SENT side of the simulated adapter: the sensor node's frames at tick
// timing, its serial messages, what a receiver makes of them with its own
// settings, CRC faults, SPC triggers, the read call's bounds and errors, and
// the sensor of the default scenario.
#include "testenv.h"

#include "podlink.h"
#include "podlink_sim.h"

#include <QtTest>

#include <cstring>
#include <vector>

using namespace podsim;

namespace {

const uint32_t kHandle = 0x55020301;
const char kSensor[] = "sensor";

SENT_CONFIG config(uint8_t masterMode = 0, uint8_t nibbles = 6, uint8_t checkType = 0)
{
    SENT_CONFIG c;
    std::memset(&c, 0, sizeof c);
    c.TicksTime = 3;
    c.MasterMode = masterMode;
    c.LowTicks = 5;
    c.PausePulse = 1;
    c.NibbleNum = nibbles;
    c.IdleLevel = 1;
    c.DataFormat = 1;
    c.CheckType = checkType;
    return c;
}

bool start(int channel, const SENT_CONFIG &c, double tick = 3.0)
{
    return SENT_InitChannel(int(kHandle), uint8_t(channel), &c) == 0
        && SENT_SetTickTime(int(kHandle), uint8_t(channel), tick) == 0;
}

std::vector<SENT_MSG> readAll(int channel)
{
    std::vector<SENT_MSG> all;
    SENT_MSG buf[512];
    int n;
    while ((n = SENT_GetMsg(int(kHandle), uint8_t(channel), buf, 512)) > 0)
        all.insert(all.end(), buf, buf + n);
    return all;
}

int type(const SENT_MSG &m)
{
    return m.MsgType & 7;
}

uint64_t stamp(const SENT_MSG &m)
{
    return uint64_t(m.TimeStamp) | (uint64_t(m.TimeStampHigh) << 32);
}

std::vector<SENT_MSG> ofType(const std::vector<SENT_MSG> &all, int t)
{
    std::vector<SENT_MSG> out;
    for (const SENT_MSG &m : all) {
        if (type(m) == t)
            out.push_back(m);
    }
    return out;
}

} // namespace

class TestPodlinkSent : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        reset();
        useVirtualClock(true);
        DeviceSetup d;
        d.handle = kHandle;
        d.product = "NODLCFLI";
        d.canChannels = 4;
        d.linChannels = 8;
        d.pwmChannels = 8;
        d.sentChannels = 8;
        d.sifChannels = 8;
        QVERIFY(createDevice(d));
        QCOMPARE(DEV_OpenUsb(int(kHandle)) & 0xFF, 1);
        QCOMPARE(addNode("sentSensor", kHandle, 1, kSensor), std::string(kSensor));
    }
    void cleanupTestCase() { reset(); }

    void framesAtTickTimingWithSerialMessages()
    {
        QVERIFY(start(1, config()));
        advanceMs(1000);
        const std::vector<SENT_MSG> all = readAll(1);
        const std::vector<SENT_MSG> fast = ofType(all, 1);
        // A frame with pause pulse: 56 + 8 x 27 + 12 = 284 ticks of 3 µs.
        QCOMPARE(int(fast.size()), 1000000 / 852);
        for (size_t i = 1; i < fast.size(); ++i)
            QCOMPARE(stamp(fast[i]) - stamp(fast[i - 1]), uint64_t(852));
        for (const SENT_MSG &m : fast) {
            QCOMPARE(m.MsgType, uint8_t(0x11)); // channel 2 in bits 4-6
            QCOMPARE(m.Nibbles >> 4, 6);
            QVERIFY(!(m.CRC & 0x80));
            uint8_t nib[6];
            for (int i = 0; i < 6; ++i)
                nib[i] = m.Data[i];
            QCOMPARE(int(m.CRC & 0x0F), int(sentCrc4(nib, 6, 0)));
            QCOMPARE(m.Nibbles & 0x3, 0); // bits 0-1: no sensor status
        }
        // Serial messages: 0x01, 0x03 (the sensor type), 0x06 (revision 4),
        // the humidity word and the short temperature message, one record
        // after the last of their 18 or 16 frames.
        std::vector<SENT_MSG> serial;
        for (const SENT_MSG &m : all) {
            if (type(m) >= 2)
                serial.push_back(m);
        }
        QVERIFY(serial.size() >= 60);
        QCOMPARE(type(serial[0]), 3);
        QCOMPARE(int(serial[0].Data[0]), 0x01);
        QCOMPARE(stamp(serial[0]), stamp(fast[17]));
        QCOMPARE(type(serial[1]), 3);
        QCOMPARE(int(serial[1].Data[0]), 0x03);
        QCOMPARE(int(((serial[1].Data[1] & 0x0F) << 8) | serial[1].Data[2]), 0x06);
        QCOMPARE(int(serial[2].Data[2]), 4);
        QCOMPARE(type(serial[3]), 4);
        QCOMPARE(int(serial[3].Data[0]), 0x2);
        QCOMPARE(type(serial[4]), 2);
        QCOMPARE(stamp(serial[4]), stamp(fast[18 * 4 + 15]));
        QVERIFY(!(serial[1].CRC & 0x80));
        // The status nibbles carry them: the enhanced format's six start bits.
        for (int i = 0; i < 6; ++i)
            QCOMPARE(fast[size_t(i)].Nibbles & 0x8, 0x8);
        QCOMPARE(fast[6].Nibbles & 0x8, 0);
        // Both channels of the wire hear the sensor; another pair does not.
        QVERIFY(start(0, config()));
        QVERIFY(start(2, config()));
        advanceMs(100);
        QVERIFY(ofType(readAll(0), 1).size() > 100);
        QVERIFY(readAll(2).empty());
    }

    void theReceiverSettingsDecide()
    {
        // Another tick time: no sync, error frames.
        QVERIFY(start(1, config(), 5.0));
        advanceMs(20);
        std::vector<SENT_MSG> all = readAll(1);
        QVERIFY(!all.empty());
        for (const SENT_MSG &m : all) {
            QCOMPARE(type(m), 0);
            QVERIFY(m.CRC & 0x80);
        }
        // Another nibble count or check type: CRC errors; no check: none.
        QVERIFY(start(1, config(0, 4)));
        advanceMs(20);
        for (const SENT_MSG &m : ofType(readAll(1), 1)) {
            QCOMPARE(m.Nibbles >> 4, 4);
            QVERIFY(m.CRC & 0x80);
        }
        QVERIFY(start(1, config(0, 6, 1)));
        advanceMs(20);
        int errors = 0;
        const std::vector<SENT_MSG> legacy = ofType(readAll(1), 1);
        for (const SENT_MSG &m : legacy)
            errors += (m.CRC & 0x80) ? 1 : 0;
        QVERIFY(errors > int(legacy.size()) / 2); // the two CRCs agree now and then
        QVERIFY(start(1, config(0, 6, 2)));
        advanceMs(20);
        for (const SENT_MSG &m : ofType(readAll(1), 1))
            QVERIFY(!(m.CRC & 0x80));
        // A plain SENT master drives the wire itself: it hears nothing.
        QVERIFY(start(1, config(0x01)));
        advanceMs(20);
        QVERIFY(readAll(1).empty());
        // A switched-off sensor is silent.
        QVERIFY(start(1, config()));
        QVERIFY(setNodeEnabled(kSensor, false));
        advanceMs(20);
        QVERIFY(readAll(1).empty());
    }

    void injectedCrcErrorsAndSerialDecoys()
    {
        SentSensorSetup s;
        s.sensorType = 0x02;
        SentSerialMessage decoy;
        decoy.type = 3;
        decoy.id = 0x03;
        decoy.data = 0x02;
        decoy.crcError = true;
        SentSerialMessage big = decoy;
        big.crcError = false;
        big.data = 0xC5;
        SentSerialMessage good = big;
        good.data = 0x02;
        s.serial = {decoy, big, good};
        QVERIFY(setSentSensor(kSensor, s));
        QCOMPARE(int(sentSensor(kSensor).sensorType), 0x02);
        QVERIFY(start(1, config()));
        advanceMs(10);
        QVERIFY(injectSentCrcErrors(kSensor, 3));
        advanceMs(200);
        const std::vector<SENT_MSG> all = readAll(1);
        int crcErrors = 0;
        for (const SENT_MSG &m : ofType(all, 1))
            crcErrors += (m.CRC & 0x80) ? 1 : 0;
        QCOMPARE(crcErrors, 3);
        const std::vector<SENT_MSG> serial = ofType(all, 3);
        QVERIFY(serial.size() >= 3);
        QVERIFY(serial[0].CRC & 0x80);
        QCOMPARE(int(serial[1].Data[2]), 0xC5);
        QVERIFY(!(serial[2].CRC & 0x80));
        QVERIFY(!injectSentCrcErrors("no such node", 1));

        // Left alone, the sensor spoils one frame every five seconds.
        QVERIFY(setSentSensor(kSensor, SentSensorSetup()));
        QCOMPARE(sentSensor(kSensor).crcErrorPeriodMs, 5000);
        QVERIFY(start(1, config()));
        int periodic = 0;
        for (int i = 0; i < 2; ++i) {
            advanceMs(5500);
            for (const SENT_MSG &m : ofType(readAll(1), 1))
                periodic += (m.CRC & 0x80) ? 1 : 0;
        }
        QCOMPARE(periodic, 2);
    }

    void spcAnswersItsTriggers()
    {
        QVERIFY(start(1, config(0x80)));
        advanceMs(50);
        QVERIFY(readAll(1).empty());
        SENT_MSG entry;
        std::memset(&entry, 0, sizeof entry);
        entry.TimeStamp = 10; // ms
        QCOMPARE(SENT_StartFastListEx(int(kHandle), 1, &entry, 1, -1), 0);
        advanceMs(100);
        std::vector<SENT_MSG> fast = ofType(readAll(1), 1);
        QVERIFY(fast.size() >= 9 && fast.size() <= 10);
        for (const SENT_MSG &m : fast) {
            QVERIFY(m.MsgType & 0x08);
            QCOMPARE(int(m.TrigTotalTime), 90);
            QCOMPARE(int(m.TrigLowTime), 12);
        }
        QCOMPARE(sentChannelState(kHandle, 1).triggerListRunning, true);
        QCOMPARE(SENT_StopFastListEx(int(kHandle), 1), 0);
        advanceMs(10);
        readAll(1);
        advanceMs(100);
        QVERIFY(readAll(1).empty());
        // A finite list: two passes of two entries.
        SENT_MSG two[2] = {entry, entry};
        two[1].TrigTotalTime = 120;
        QCOMPARE(SENT_StartFastListEx(int(kHandle), 1, two, 2, 2), 0);
        advanceMs(100);
        fast = ofType(readAll(1), 1);
        QCOMPARE(int(fast.size()), 4);
        QCOMPARE(int(fast[1].TrigTotalTime), 120);
        QCOMPARE(sentChannelState(kHandle, 1).triggerListRunning, false);
        // Lists need an SPC channel and 1..64 entries.
        QCOMPARE(SENT_StartFastListEx(int(kHandle), 1, &entry, 65, -1), PODLINK_ERR_PARAM);
        QCOMPARE(SENT_StartFastListEx(int(kHandle), 1, nullptr, 1, -1), PODLINK_ERR_PARAM);
        QVERIFY(start(1, config(0x00)));
        QCOMPARE(SENT_StartFastListEx(int(kHandle), 1, &entry, 1, -1), PODLINK_ERR_STATE);
    }

    // Sending: a plain SENT master on channel 0 (LIN1), wired to channel 1
    // (LIN2) where the sensor hangs and a slave listens.
    void masterSendsLoopsBackAndReachesTheWire()
    {
        QVERIFY(start(0, config(0x01)));
        QVERIFY(start(1, config(0x00)));
        advanceMs(10);
        readAll(0);
        readAll(1);
        SENT_MSG m;
        std::memset(&m, 0, sizeof m);
        m.TimeStampHigh = 1;
        m.MsgType = 0x81;
        m.Nibbles = 0x6A; // six nibbles, status 0xA
        for (int i = 0; i < 6; ++i)
            m.Data[i] = uint8_t(i + 1);
        QCOMPARE(SENT_SendMsg(int(kHandle), 0, &m, 1), 0);
        QCOMPARE(SENT_SendMsg(int(kHandle), 0, &m, 1), 0); // queued behind the first
        advanceMs(10);
        const std::vector<SENT_MSG> mine = readAll(0);
        const std::vector<SENT_MSG> theirs = readAll(1);
        // The sensor is silent while the master drives the wire.
        QCOMPARE(int(mine.size()), 2);
        QCOMPARE(int(theirs.size()), 2);
        QCOMPARE(int(mine[0].MsgType), 0x81); // sent, channel 0
        QCOMPARE(int(theirs[0].MsgType), 0x11); // received on channel 1
        QCOMPARE(int(theirs[0].Nibbles), 0x6A);
        QCOMPARE(int(theirs[0].Data[5]), 6);
        QVERIFY(!(theirs[0].CRC & 0x80));
        QCOMPARE(int(theirs[0].CRC & 0x0F), int(sentCrc4(m.Data, 6, 0)));
        QCOMPARE(stamp(mine[1]) - stamp(mine[0]), uint64_t(852)); // back to back, 284 ticks
        // A plain slave does not send; bad counts and a hook's failure are refused.
        QCOMPARE(SENT_SendMsg(int(kHandle), 1, &m, 1), PODLINK_ERR_STATE);
        QCOMPARE(SENT_SendMsg(int(kHandle), 0, &m, 65), PODLINK_ERR_PARAM);
        QCOMPARE(SENT_SendMsg(int(kHandle), 2, &m, 1), PODLINK_ERR_STATE); // not started
        failNext("SENT_SendMsg", 1, PODLINK_ERR_IO);
        QCOMPARE(SENT_SendMsg(int(kHandle), 0, &m, 1), PODLINK_ERR_IO);
        // With the master stopped the sensor is heard again.
        QCOMPARE(SENT_StopChannel(int(kHandle), 0), 0);
        advanceMs(20);
        QVERIFY(!readAll(1).empty());
    }

    void fastListRunsUpdatesAndStops()
    {
        QVERIFY(start(0, config(0x01)));
        QVERIFY(start(1, config(0x00)));
        SENT_MSG e[3];
        std::memset(e, 0, sizeof e);
        for (int i = 0; i < 3; ++i) {
            e[i].TimeStamp = 10; // ms
            e[i].TimeStampHigh = 1;
            e[i].MsgType = 0x81;
            e[i].Nibbles = 0x60;
            e[i].Data[0] = uint8_t(i);
        }
        QCOMPARE(SENT_StartFastList(int(kHandle), 0, e, 3, 2), 0);
        advanceMs(100);
        std::vector<SENT_MSG> got = ofType(readAll(1), 1);
        QCOMPARE(int(got.size()), 6); // two passes of three
        QCOMPARE(int(got[4].Data[0]), 1);
        QCOMPARE(stamp(got[1]) - stamp(got[0]), uint64_t(10000));
        // Endless, updated in place, entries beyond the list refused.
        QCOMPARE(SENT_StartFastList(int(kHandle), 0, e, 3, -1), 0);
        advanceMs(25);
        SENT_MSG u = e[1];
        u.Data[0] = 0xC;
        QCOMPARE(SENT_UpdateFastList(int(kHandle), 0, 1, &u, 1), 0);
        QCOMPARE(SENT_UpdateFastList(int(kHandle), 0, 3, &u, 1), PODLINK_ERR_PARAM);
        QCOMPARE(SENT_UpdateFastList(int(kHandle), 0, 2, e, 2), PODLINK_ERR_PARAM);
        readAll(1);
        advanceMs(60);
        got = ofType(readAll(1), 1);
        QCOMPARE(int(got.size()), 6);
        QCOMPARE(int(got[1].Data[0]), 0xC);
        QCOMPARE(SENT_StopFastList(int(kHandle), 0), 0);
        advanceMs(5);
        readAll(1);
        advanceMs(50);
        QVERIFY(readAll(1).empty());
        QCOMPARE(SENT_UpdateFastList(int(kHandle), 0, 0, &u, 1), PODLINK_ERR_STATE); // nothing runs
        // A bit-23 adapter counts periods in 0.1 ms: 100 units are 10 ms.
    }

    void serialMessagesInTheStatusNibbles()
    {
        QVERIFY(start(0, config(0x01)));
        QVERIFY(start(1, config(0x00)));
        SENT_MSG s[2];
        std::memset(s, 0, sizeof s);
        s[0].MsgType = 3; // enhanced, 8-bit ID
        s[0].TimeStampHigh = 1;
        s[0].Data[0] = 0x12;
        s[0].Data[1] = 0x03;
        s[0].Data[2] = 0x45;
        s[1].MsgType = 2; // short
        s[1].TimeStampHigh = 2;
        s[1].Data[0] = 0x5;
        s[1].Data[1] = 0xAB;
        QCOMPARE(SENT_SendSlowMsg(int(kHandle), 0, s, 2, 1), 0);
        advanceMs(100);
        const std::vector<SENT_MSG> theirs = readAll(1);
        const std::vector<SENT_MSG> mine = readAll(0);
        // 18 + 2 x 16 carrier frames, then the list ends.
        QCOMPARE(int(ofType(theirs, 1).size()), 18 + 32);
        const std::vector<SENT_MSG> e = ofType(theirs, 3), sh = ofType(theirs, 2);
        QCOMPARE(int(e.size()), 1);
        QCOMPARE(int(e[0].Data[0]), 0x12);
        QCOMPARE((int(e[0].Data[1]) << 8) | e[0].Data[2], 0x345);
        QVERIFY(!(e[0].CRC & 0x80));
        QCOMPARE(int(sh.size()), 2);
        QCOMPARE(int(sh[0].Data[0]), 5);
        QCOMPARE(int(sh[0].Data[1]), 0xAB);
        QCOMPARE(int(ofType(mine, 3).size()), 1);
        QCOMPARE(int(ofType(mine, 3)[0].MsgType), 0x83); // sent
        // A serial list rides on the fast list; updates take the next message.
        SENT_MSG f;
        std::memset(&f, 0, sizeof f);
        f.TimeStamp = 1;
        f.TimeStampHigh = 1;
        f.MsgType = 0x81;
        f.Nibbles = 0x60;
        QCOMPARE(SENT_StartFastList(int(kHandle), 0, &f, 1, -1), 0);
        QCOMPARE(SENT_SendSlowMsg(int(kHandle), 0, s, 1, -1), 0);
        advanceMs(18 * 3);
        QCOMPARE(int(ofType(readAll(1), 3).size()), 3); // one per 18 frames of 1 ms
        SENT_MSG u = s[0];
        u.Data[2] = 0x46;
        QCOMPARE(SENT_UpdateSlowList(int(kHandle), 0, 0, &u, 1), 0);
        QCOMPARE(SENT_UpdateSlowList(int(kHandle), 0, 1, &u, 1), PODLINK_ERR_PARAM);
        advanceMs(18 * 2);
        const std::vector<SENT_MSG> later = ofType(readAll(1), 3);
        QVERIFY(!later.empty());
        QCOMPARE(int(later.back().Data[2]), 0x46);
        QCOMPARE(SENT_StopSlowList(int(kHandle), 0), 0);
        QCOMPARE(SENT_StopFastList(int(kHandle), 0), 0);
    }

    void spcMasterReadsAndSends()
    {
        QVERIFY(start(1, config(0x81)));
        // "读数据": a trigger (bit 7 clear) that the sensor answers.
        SENT_MSG r;
        std::memset(&r, 0, sizeof r);
        r.TimeStampHigh = 1;
        r.MsgType = 0x09;
        r.TrigTotalTime = 56;
        r.TrigLowTime = 12;
        QCOMPARE(SENT_SendMsg(int(kHandle), 1, &r, 1), 0);
        advanceMs(5);
        std::vector<SENT_MSG> got = ofType(readAll(1), 1);
        QCOMPARE(int(got.size()), 1);
        QCOMPARE(int(got[0].MsgType & 0x88), 0x08); // received, with trigger times
        QCOMPARE(int(got[0].TrigTotalTime), 56);
        // "发数据": the adapter sends the frame itself.
        r.MsgType = 0x89;
        r.Nibbles = 0x31;
        QCOMPARE(SENT_SendMsg(int(kHandle), 1, &r, 1), 0);
        advanceMs(5);
        got = ofType(readAll(1), 1);
        QCOMPARE(int(got.size()), 1);
        QCOMPARE(int(got[0].MsgType), 0x99);
        QCOMPARE(int(got[0].Nibbles), 0x31);
        // The SPC list form only on SPC channels, the plain one only on plain masters.
        QCOMPARE(SENT_StartFastList(int(kHandle), 1, &r, 1, 1), PODLINK_ERR_STATE);
    }

    void readBoundsAndErrors()
    {
        SENT_MSG buf[8];
        QCOMPARE(SENT_GetMsg(int(kHandle), 1, buf, 8), PODLINK_ERR_STATE); // not initialised
        QCOMPARE(SENT_GetMsg(int(kHandle), 8, buf, 8), PODLINK_ERR_PARAM);
        QVERIFY(start(1, config()));
        advanceMs(20);
        std::memset(buf, 0xEE, sizeof buf);
        QCOMPARE(SENT_GetMsg(int(kHandle), 1, buf, 5), 5);
        QCOMPARE(int(buf[5].MsgType), 0xEE); // nothing past the capacity
        QCOMPARE(SENT_DetectSensorType(int(kHandle), 1, buf, 8), 8);
        failNext("SENT_GetMsg", 1, PODLINK_ERR_IO);
        QCOMPARE(SENT_GetMsg(int(kHandle), 1, buf, 8), PODLINK_ERR_IO);
        QVERIFY(SENT_GetMsg(int(kHandle), 1, buf, 8) > 0);
        // Not read for a minute: the newest part is kept, the rest counted.
        advanceMs(60000);
        const SentChannelState st = sentChannelState(kHandle, 1);
        QVERIFY(st.queued > 10000 && st.queued <= 32768);
        QVERIFY(st.dropped > 40000);
        QCOMPARE(SENT_StopChannel(int(kHandle), 1), 0);
        QCOMPARE(SENT_GetMsg(int(kHandle), 1, buf, 8), PODLINK_ERR_STATE);
        QVERIFY(start(1, config()));
        unplug(kHandle);
        QCOMPARE(SENT_GetMsg(int(kHandle), 1, buf, 8), PODLINK_ERR_HANDLE);
    }

    void defaultScenarioHasTheSensor()
    {
        loadStartupScenario();
        bool found = false;
        for (const std::string &name : nodeNames())
            found = found || name == "sentSensor@0x55020301/LIN2";
        QVERIFY(found);
        QCOMPARE(int(sentSensor("sentSensor@0x55020301/LIN2").dataFormat), 1);
    }
};

FERRO_TEST_MAIN(TestPodlinkSent)
#include "tst_podlink_sent.moc"
