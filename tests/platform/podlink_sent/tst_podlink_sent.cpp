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
