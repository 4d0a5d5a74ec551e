// PWM outputs and captures of the simulated adapter library: the mask bits
// and clocks of the models, the effective frequency and duty, the loop from
// an output to the partner channel's capture, steady levels, a timed output
// that ends by itself, the sample buffer with its capacity, the "pwmSource"
// node, and the failures (injected results, unplugging).
#include "podlink.h"
#include "podlink_sim.h"
#include "podlink_sim_pwm.h"
#include "testenv.h"

#include <QtTest>

#include <cstring>
#include <vector>

using namespace podsim;

namespace {

const uint32_t k0503 = 0x53000101;  // KQV0503: LIN1 bit 1, LIN2 bit 2, 220 MHz
const uint32_t k0505 = 0x55000101;  // KQV0505 (USB, odd handle): LIN1..4 bits 0..3, DO bits 4, 5; 320 MHz
const uint32_t k0403 = 0x43000103;  // KQV0403: LIN1 bit 6, LIN2 bit 7, 84 MHz

void device(uint32_t handle, const char *product, uint32_t firmware = 0x01080004)
{
    DeviceSetup d;
    d.handle = handle;
    d.product = product;
    d.firmware = firmware;
    QVERIFY(createDevice(d));
    QCOMPARE(DEV_OpenUsb(int(handle)), 1);
}

PWM_OUTPUT_CONFIG config(uint8_t mask, uint16_t prescaler, uint16_t precision, uint16_t pulse, uint8_t polarity)
{
    PWM_OUTPUT_CONFIG c;
    std::memset(&c, 0, sizeof c);
    for (int i = 0; i < 8; ++i) {
        c.Prescaler[i] = prescaler;
        c.Precision[i] = precision;
        c.Pulse[i] = pulse;
        c.Polarity[i] = polarity;
    }
    c.ChannelMask = mask;
    return c;
}

uint32_t word(uint16_t low, uint16_t high)
{
    return uint32_t(low) | uint32_t(high) << 16;
}

} // namespace

class TestPodlinkPwm : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        reset();
        useVirtualClock(true);
    }
    void cleanup() { reset(); }

    void modelsAndTimers_data();
    void modelsAndTimers();
    void loopToPartnerCapture();
    void steadyLevelsAndRunTime();
    void samplesWithCapacity();
    void sourceNode();
    void refusalsAndFaults();
};

void TestPodlinkPwm::modelsAndTimers_data()
{
    QTest::addColumn<uint>("handle");
    QTest::addColumn<QString>("product");
    QTest::addColumn<int>("bit");
    QTest::addColumn<int>("lin");
    QTest::addColumn<int>("digital");
    QTest::addColumn<uint>("clock");
    QTest::newRow("0503 LIN1") << uint(k0503) << "PODLCANF" << 1 << 0 << -1 << 220000000u;
    QTest::newRow("0503 LIN2") << uint(k0503) << "PODLCANF" << 2 << 1 << -1 << 220000000u;
    QTest::newRow("0403 LIN2") << uint(k0403) << "PODLCANB" << 7 << 1 << -1 << 84000000u;
    QTest::newRow("0505 LIN4") << uint(k0505) << "NODLCFLI" << 3 << 3 << -1 << 320000000u;
    QTest::newRow("0505 DO1") << uint(k0505) << "NODLCFLI" << 5 << -1 << 1 << 320000000u;
}

void TestPodlinkPwm::modelsAndTimers()
{
    QFETCH(uint, handle);
    QFETCH(QString, product);
    QFETCH(int, bit);
    QFETCH(int, lin);
    QFETCH(int, digital);
    QFETCH(uint, clock);
    device(handle, product.toLatin1().constData());
    const PwmOutputState st = pwmOutput(handle, bit);
    QVERIFY(st.exists);
    QCOMPARE(st.linChannel, lin);
    QCOMPARE(st.digitalOutput, digital);
    QCOMPARE(st.clockHz, clock);
    QVERIFY(!pwmOutput(handle, 0).exists || handle == k0505);

    // 1 kHz at 25 %: clock / (prescaler x 10000); the active part is the
    // high part when the idle level is low.
    const uint16_t prescaler = uint16_t(clock / 10000000u);
    const PWM_OUTPUT_CONFIG c = config(uint8_t(1u << bit), prescaler, 10000, 2500, 0);
    QCOMPARE(PWM_Configure(int(handle), &c), PODLINK_OK);
    QCOMPARE(PWM_StartOutput(int(handle), uint8_t(1u << bit), 0), PODLINK_OK);
    PwmOutputState run = pwmOutput(handle, bit);
    QVERIFY(run.running);
    QCOMPARE(run.frequencyHz, double(clock) / (prescaler * 10000.0)); // 1 kHz, 1050 Hz at 84 MHz
    QCOMPARE(run.dutyPercent, 25.0);
    QCOMPARE(run.highPercent, 25.0);

    // Live changes reach the output; idle high makes the active part low.
    uint16_t pulses[8] = {5000, 5000, 5000, 5000, 5000, 5000, 5000, 5000};
    QCOMPARE(PWM_SetDuty(int(handle), uint8_t(1u << bit), pulses), PODLINK_OK);
    uint16_t pre[8], prec[8];
    for (int i = 0; i < 8; ++i) {
        pre[i] = uint16_t(clock / 2000000u);
        prec[i] = 1000;
    }
    QCOMPARE(PWM_SetFrequency(int(handle), uint8_t(1u << bit), pre, prec), PODLINK_OK);
    run = pwmOutput(handle, bit);
    QCOMPARE(run.frequencyHz, 2000.0);
    QCOMPARE(run.pulse, uint16_t(5000)); // the duty counts stay what was set
    QCOMPARE(PWM_SetPullUp(int(handle), uint8_t(lin >= 0 ? lin : 4 + digital), 1), PODLINK_OK);
    QVERIFY(pwmOutput(handle, bit).pullUp);
    QCOMPARE(PWM_StopOutput(int(handle), uint8_t(1u << bit)), PODLINK_OK);
    QVERIFY(!pwmOutput(handle, bit).running);
}

void TestPodlinkPwm::loopToPartnerCapture()
{
    // LIN3 outputs, LIN4 (on the same bus by default) captures.
    device(k0505, "NODLCFLI");
    const int h = int(k0505);
    QCOMPARE(PWM_StartCapture(h, 3, 1), PODLINK_OK);
    uint32_t w = 0;
    QCOMPARE(PWM_ReadCapture(h, 3, &w), PODLINK_OK);
    QCOMPARE(w, word(0, 0xFFFF)); // nothing drives the line: pulled up

    const PWM_OUTPUT_CONFIG c = config(0x04, 32, 10000, 2500, 0); // 1 kHz, 25 %
    QCOMPARE(PWM_Configure(h, &c), PODLINK_OK);
    QCOMPARE(PWM_StartOutput(h, 0x04, 0), PODLINK_OK);
    QCOMPARE(PWM_ReadCapture(h, 3, &w), PODLINK_OK);
    QCOMPARE(w, word(750, 250));
    // A channel of another bus does not see it.
    QCOMPARE(PWM_StartCapture(h, 1, 1), PODLINK_OK);
    QCOMPARE(PWM_ReadCapture(h, 1, &w), PODLINK_OK);
    QCOMPARE(w, word(0, 0xFFFF));

    // Idle high: the high part is the rest of the period; coarser steps.
    QCOMPARE(PWM_StopCapture(h, 3), PODLINK_OK);
    QCOMPARE(PWM_StartCapture(h, 3, 10), PODLINK_OK);
    const PWM_OUTPUT_CONFIG idleHigh = config(0x04, 32, 10000, 2500, 1);
    QCOMPARE(PWM_Configure(h, &idleHigh), PODLINK_OK);
    QCOMPARE(PWM_ReadCapture(h, 3, &w), PODLINK_OK);
    QCOMPARE(w, word(25, 75));
    const PwmLineState line = pwmLine(k0505, 3);
    QVERIFY(line.periodic);
    QCOMPARE(line.frequencyHz, 1000.0);
    QCOMPARE(line.highPercent, 75.0);
    // Capturing a channel that does not capture is refused.
    QCOMPARE(PWM_ReadCapture(h, 2, &w), PODLINK_ERR_STATE);
}

void TestPodlinkPwm::steadyLevelsAndRunTime()
{
    device(k0503, "PODLCANF");
    const int h = int(k0503);
    QCOMPARE(PWM_StartCapture(h, 1, 1), PODLINK_OK);
    uint32_t w = 0;
    // A stopped output holds its idle level: low, then high.
    PWM_OUTPUT_CONFIG c = config(0x02, 22, 10000, 5000, 0);
    QCOMPARE(PWM_Configure(h, &c), PODLINK_OK);
    QCOMPARE(PWM_ReadCapture(h, 1, &w), PODLINK_OK);
    QCOMPARE(w, word(0xFFFF, 0));
    c = config(0x02, 22, 10000, 5000, 1);
    QCOMPARE(PWM_Configure(h, &c), PODLINK_OK);
    QCOMPARE(PWM_ReadCapture(h, 1, &w), PODLINK_OK);
    QCOMPARE(w, word(0, 0xFFFF));
    // Pulse 0 holds the idle level, Pulse = Precision the active one.
    c = config(0x02, 22, 10000, 10000, 1);
    QCOMPARE(PWM_Configure(h, &c), PODLINK_OK);
    QCOMPARE(PWM_StartOutput(h, 0x02, 0), PODLINK_OK);
    QCOMPARE(PWM_ReadCapture(h, 1, &w), PODLINK_OK);
    QCOMPARE(w, word(0xFFFF, 0));

    // A timed output ends by itself: 5 periods of 1 ms, then the idle level.
    c = config(0x02, 22, 10000, 5000, 0);
    QCOMPARE(PWM_Configure(h, &c), PODLINK_OK);
    PWM_CAPTURE_SAMPLE buf[64];
    QVERIFY(PWM_ReadCaptureSamples(h, 1, buf, 64) >= 0); // empty what came before
    QCOMPARE(PWM_StartOutput(h, 0x02, 5000), PODLINK_OK);
    QVERIFY(pwmOutput(k0503, 1).running);
    advanceMs(20);
    QVERIFY(!pwmOutput(k0503, 1).running);
    QCOMPARE(PWM_ReadCaptureSamples(h, 1, buf, 64), 5);
    QCOMPARE(buf[4].LowTime, uint16_t(500));
    QCOMPARE(buf[4].HighTime, uint16_t(500));
    QCOMPARE(PWM_ReadCapture(h, 1, &w), PODLINK_OK);
    QCOMPARE(w, word(0xFFFF, 0));
}

void TestPodlinkPwm::samplesWithCapacity()
{
    device(k0505, "NODLCFLI");
    const int h = int(k0505);
    const PWM_OUTPUT_CONFIG c = config(0x01, 16, 1000, 250, 0); // 20 kHz, 25 %
    QCOMPARE(PWM_Configure(h, &c), PODLINK_OK);
    QCOMPARE(PWM_StartOutput(h, 0x01, 0), PODLINK_OK);
    QCOMPARE(PWM_StartCapture(h, 1, 1), PODLINK_OK);
    advanceMs(1000); // 20000 periods
    std::vector<PWM_CAPTURE_SAMPLE> buf(30000);
    // The capacity bounds every read; the rest waits.
    QCOMPARE(PWM_ReadCaptureSamples(h, 1, buf.data(), 15000), 15000);
    PwmCaptureState st = pwmCapture(k0505, 1);
    QCOMPARE(st.produced, uint64_t(20000));
    QCOMPARE(st.pending, uint64_t(5000));
    QCOMPARE(buf[0].LowTime, uint16_t(37)); // the rest of the 50 µs period
    QCOMPARE(buf[0].HighTime, uint16_t(13));
    QCOMPARE(PWM_ReadCaptureSamples(h, 1, buf.data(), 30000), 5000);
    // A change of the output counts what came before with the old values.
    advanceUs(500);
    uint16_t pulses[8] = {500, 500, 500, 500, 500, 500, 500, 500};
    QCOMPARE(PWM_SetDuty(h, 0x01, pulses), PODLINK_OK);
    advanceUs(500);
    QCOMPARE(PWM_ReadCaptureSamples(h, 1, buf.data(), 30000), 20);
    QCOMPARE(buf[0].HighTime, uint16_t(13));
    QCOMPARE(buf[19].HighTime, uint16_t(25));
    // A full buffer drops the oldest and counts them.
    setPwmCaptureBuffer(1000);
    advanceMs(100); // 2000 periods
    QCOMPARE(PWM_ReadCaptureSamples(h, 1, buf.data(), 30000), 1000);
    st = pwmCapture(k0505, 1);
    QCOMPARE(st.dropped, uint64_t(1000));
    QCOMPARE(st.read + st.dropped, st.produced);
    setPwmCaptureBuffer(262144);
}

void TestPodlinkPwm::sourceNode()
{
    device(k0505, "NODLCFLI");
    const int h = int(k0505);
    const std::string node = addNode("pwmSource", k0505, 3, "src");
    QCOMPARE(node, std::string("src"));
    QVERIFY(setPwmSourceScript("src", {{500, 20, 100}, {0, 100, 50}}));
    QCOMPARE(PWM_StartCapture(h, 2, 2), PODLINK_OK);
    uint32_t w = 0;
    QCOMPARE(PWM_ReadCapture(h, 2, &w), PODLINK_OK);
    QCOMPARE(w, word(800, 200)); // 2 ms period in 2 µs steps
    advanceMs(120);
    QCOMPARE(PWM_ReadCapture(h, 2, &w), PODLINK_OK);
    QCOMPARE(w, word(0, 0xFFFF)); // the steady step
    advanceMs(40);
    PWM_CAPTURE_SAMPLE buf[256];
    QCOMPARE(PWM_ReadCaptureSamples(h, 2, buf, 256), 55); // 100 ms and then 10 ms of 2 ms periods
    // A running adapter output on the bus wins over the node.
    const PWM_OUTPUT_CONFIG c = config(0x04, 32, 10000, 5000, 0);
    QCOMPARE(PWM_Configure(h, &c), PODLINK_OK);
    QCOMPARE(PWM_StartOutput(h, 0x04, 0), PODLINK_OK);
    QCOMPARE(PWM_ReadCapture(h, 2, &w), PODLINK_OK);
    QCOMPARE(w, word(250, 250));
    QVERIFY(setNodeEnabled("src", false));
    QVERIFY(!setPwmSourceScript("nobody", {{1000, 50, 10}}));
    QVERIFY(!setPwmSourceScript("src", {}));
}

void TestPodlinkPwm::refusalsAndFaults()
{
    device(k0503, "PODLCANF");
    const int h = int(k0503);
    PWM_OUTPUT_CONFIG c = config(0x01, 22, 10000, 100, 0); // bit 0: no output on this model
    QCOMPARE(PWM_Configure(h, &c), PODLINK_ERR_PARAM);
    c = config(0x02, 0, 10000, 100, 0); // a prescaler of 0
    QCOMPARE(PWM_Configure(h, &c), PODLINK_ERR_PARAM);
    QCOMPARE(PWM_StartOutput(h, 0x04, 0), PODLINK_ERR_STATE); // never configured
    QCOMPARE(PWM_Configure(h, nullptr), PODLINK_ERR_PARAM);
    QCOMPARE(PWM_StartCapture(h, 0, 0), PODLINK_ERR_PARAM);
    QCOMPARE(PWM_ReadCaptureSamples(h, 0, nullptr, 10), PODLINK_ERR_PARAM);

    failNext("PWM_SetDuty", 1, PODLINK_ERR_IO);
    c = config(0x02, 22, 10000, 100, 0);
    QCOMPARE(PWM_Configure(h, &c), PODLINK_OK);
    uint16_t pulses[8] = {};
    QCOMPARE(PWM_SetDuty(h, 0x02, pulses), PODLINK_ERR_IO);
    QCOMPARE(PWM_SetDuty(h, 0x02, pulses), PODLINK_OK);
    QCOMPARE(callLog("PWM_SetDuty").front().args, std::string("0x02, 0 0 0 0 0 0 0 0"));

    // Unplugged: every call fails; plugged in again, the outputs lost their settings.
    QCOMPARE(PWM_StartOutput(h, 0x02, 0), PODLINK_OK);
    QVERIFY(unplug(k0503));
    uint32_t w;
    QCOMPARE(PWM_ReadCapture(h, 1, &w), PODLINK_ERR_HANDLE);
    QCOMPARE(PWM_SetDuty(h, 0x02, pulses), PODLINK_ERR_HANDLE);
    QVERIFY(replug(k0503));
    QCOMPARE(DEV_OpenUsb(h), 1);
    QVERIFY(!pwmOutput(k0503, 1).configured);
    QCOMPARE(PWM_StartOutput(h, 0x02, 0), PODLINK_ERR_STATE);
}

FERRO_TEST_MAIN(TestPodlinkPwm)
#include "tst_podlink_pwm.moc"
