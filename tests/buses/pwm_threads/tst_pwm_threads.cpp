// The PWM workers against the simulated adapter on its virtual clock: the
// list send thread (passes, step timing, stop within a hold, adapter
// failures, an empty list, the supply ports), the duty-pattern thread, and
// the writes of stand-alone images with their read-back and failures.
#include "podlink_sim_pwm.h"
#include "devicerecovery.h"
#include "pwmimage.h"
#include "userflash.h"
#include "pwmimage.h"
#include "pwmlistfile.h"
#include "simdevice.h"
#include "testenv.h"
#include "threadpwmchanged.h"
#include "threadsendpwmlist.h"

#include <QSignalSpy>
#include "threadsignalspy.h"
#include <QtTest>

#include <cstring>

namespace {

// Both outputs of the KQV0503 configured, so that a step may name either.
void configureBoth(int handle)
{
    PWM_OUTPUT_CONFIG c = {};
    for (int i = 0; i < 8; ++i) {
        c.Prescaler[i] = 22;
        c.Precision[i] = 10000;
    }
    c.ChannelMask = 0x06;
    QCOMPARE(PWM_Configure(handle, &c), 0);
}

const uint32_t k0503 = 0x53000101;
const uint32_t k0505 = 0x55000101;

DEV_STATE open0503(uint32_t firmware = 0x01080004)
{
    podsim::DeviceSetup s;
    s.handle = k0503;
    s.product = "PODLCANF";
    s.firmware = firmware;
    s.linChannels = 2;
    return SimDevice::open(s);
}

DEV_STATE open0505()
{
    podsim::DeviceSetup s;
    s.handle = k0505;
    s.product = "NODLCFLI";
    s.linChannels = 4;
    return SimDevice::open(s);
}

PWM_LIST_STEP step(uint16_t pulse, uint8_t mask, uint32_t holdMs, uint8_t vbat = 1)
{
    PWM_LIST_STEP s = {};
    s.Prescaler = 22;
    s.Precision = 10000;
    s.Pulse = pulse;
    s.Polarity = 0;
    s.ChannelMask = mask;
    s.VbatOut = vbat;
    s.OutputTime = holdMs;
    return s;
}

QList<QPair<int, int>> indexes(const QSignalSpy &spy)
{
    QList<QPair<int, int>> list;
    for (const QList<QVariant> &a : spy)
        list << qMakePair(a.at(0).toInt(), a.at(1).toInt());
    return list;
}

QList<long long> times(const char *function)
{
    QList<long long> t;
    for (const podsim::CallRecord &r : podsim::callLog(function))
        t << r.timeUs;
    return t;
}

} // namespace

class TestPwmThreads : public QObject
{
    Q_OBJECT

private slots:
    void listTwoPasses();
    void listNoPassAndEmptyList();
    void listStopWithinHold();
    void listAdapterFailures();
    void listSupplyPorts();
    void patternThread();
    void patternThreadFailure();
    void listLostAdapter();
    void listComesBackAfterAReplug();
    void flashDefaultArea();
    void flashChannelAreas();
    void flashFailures();
};

void TestPwmThreads::listTwoPasses()
{
    SimDevice::Session session;
    const DEV_STATE d = open0503();
    configureBoth(d.DevHandle);
    podsim::clearCallLog();
    ThreadSendPWMList t(d, {step(1000, 0x02, 10), step(2000, 0x02, 20), step(3000, 0x04, 30)}, 2);
    ThreadSignalSpy index(&t, &ThreadSendPWMList::currentPWMIndex);
    ThreadSignalSpy ended(&t, &ThreadSendPWMList::PWMSendEnded);
    t.startSend();
    QVERIFY(session.clock->runUntil([&] { return ended.count() == 1 && t.isFinished(); }, 10000000));
    QCOMPARE(indexes(index), (QList<QPair<int, int>>{{0, 1}, {1, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}}));
    QCOMPARE(podsim::callCount("DEV_ReconnectUsb"), 1);
    QCOMPARE(podsim::callCount("PWM_Configure"), 1);
    const podsim::CallRecord configure = podsim::callLog("PWM_Configure").front();
    PWM_OUTPUT_CONFIG c;
    std::memcpy(&c, configure.bytes.data(), sizeof c);
    QCOMPARE(int(c.ChannelMask), 0x02);
    QCOMPARE(int(c.Pulse[5]), 1000);
    QCOMPARE(podsim::callLog("PWM_StartOutput").front().args, std::string("0x02, 0"));
    // Each step starts its hold after the one before started.
    const QList<long long> f = times("PWM_SetFrequency");
    QCOMPARE(f.size(), 6);
    QCOMPARE(f.at(1) - f.at(0), 10000LL);
    QCOMPARE(f.at(2) - f.at(1), 20000LL);
    QCOMPARE(f.at(3) - f.at(2), 30000LL);
    const podsim::CallRecord stop = podsim::callLog("PWM_StopOutput").back();
    QCOMPARE(stop.args, std::string("0x04"));
    QCOMPARE(stop.timeUs - f.at(5), 30000LL);
    QCOMPARE(ended.count(), 1);
}

void TestPwmThreads::listNoPassAndEmptyList()
{
    SimDevice::Session session;
    const DEV_STATE d = open0503();
    {
        ThreadSendPWMList t(d, {step(1000, 0x02, 10), step(2000, 0x02, 10), step(3000, 0x06, 10)}, 0);
        ThreadSignalSpy index(&t, &ThreadSendPWMList::currentPWMIndex);
        ThreadSignalSpy ended(&t, &ThreadSendPWMList::PWMSendEnded);
        t.startSend();
        QVERIFY(t.wait(5000));
        QCOMPARE(index.count(), 0);
        QCOMPARE(ended.count(), 1);
        QCOMPARE(podsim::callCount("PWM_StartOutput"), 1);
        QCOMPARE(podsim::callLog("PWM_StopOutput").back().args, std::string("0x02"));
    }
    podsim::clearCallLog();
    ThreadSendPWMList t(d, {}, 3);
    ThreadSignalSpy index(&t, &ThreadSendPWMList::currentPWMIndex);
    ThreadSignalSpy ended(&t, &ThreadSendPWMList::PWMSendEnded);
    t.startSend();
    QVERIFY(t.wait(5000));
    QCOMPARE(podsim::callCount("DEV_ReconnectUsb"), 1);
    QCOMPARE(podsim::callCount("PWM_Configure"), 0);
    QCOMPARE(podsim::callLog("PWM_StopOutput").back().args, std::string("0x00"));
    QCOMPARE(index.count(), 0);
    QCOMPARE(ended.count(), 1);
}

void TestPwmThreads::listStopWithinHold()
{
    SimDevice::Session session;
    const DEV_STATE d = open0503();
    configureBoth(d.DevHandle);
    ThreadSendPWMList t(d, {step(1000, 0x02, 1000), step(2000, 0x04, 1000)}, -1);
    ThreadSignalSpy index(&t, &ThreadSendPWMList::currentPWMIndex);
    ThreadSignalSpy ended(&t, &ThreadSendPWMList::PWMSendEnded);
    t.startSend();
    QVERIFY(session.clock->runUntil([&] { return index.count() == 3; }, 10000000));
    QVERIFY(session.clock->advance(300000)); // 300 ms into the third hold
    const long long stopAt = podsim::nowUs();
    t.stopSend();
    QVERIFY(t.wait(5000)); // no virtual time needed: the stop wakes the hold
    QCOMPARE(index.count(), 3);
    QCOMPARE(ended.count(), 1);
    const podsim::CallRecord stop = podsim::callLog("PWM_StopOutput").back();
    QCOMPARE(stop.args, std::string("0x02"));
    QCOMPARE(stop.timeUs, stopAt);
    QVERIFY(!t.runFlag());
}

void TestPwmThreads::listAdapterFailures()
{
    SimDevice::Session session;
    const DEV_STATE d = open0503();
    configureBoth(d.DevHandle);
    qRegisterMetaType<QString>();
    {
        // PWM_SetDuty fails in the second step.
        podsim::failCall("PWM_SetDuty", PODLINK_ERR_IO, 2);
        ThreadSendPWMList t(d, {step(1000, 0x02, 10), step(2000, 0x04, 10), step(3000, 0x02, 10)}, -1);
        ThreadSignalSpy index(&t, &ThreadSendPWMList::currentPWMIndex);
        ThreadSignalSpy ended(&t, &ThreadSendPWMList::PWMSendEnded);
        ThreadSignalSpy failed(&t, &ThreadSendPWMList::sendFailed);
        t.startSend();
        QVERIFY(session.clock->runUntil([&] { return t.isFinished(); }, 10000000));
        QCOMPARE(indexes(index), (QList<QPair<int, int>>{{0, 1}}));
        QCOMPARE(failed.count(), 1);
        QCOMPARE(failed.at(0).at(0).toString(), QStringLiteral("PWM_SetDuty"));
        QCOMPARE(failed.at(0).at(1).toInt(), PODLINK_ERR_IO);
        QCOMPARE(failed.at(0).at(2).toInt(), 1);
        QCOMPARE(podsim::callLog("PWM_StopOutput").back().args, std::string("0x04"));
        QCOMPARE(ended.count(), 1);
        QVERIFY(!t.runFlag());
    }
    podsim::clearFaults();
    podsim::clearCallLog();
    {
        // A refused set-up ends the run without a stop.
        podsim::failNext("PWM_Configure", 1, PODLINK_ERR_REFUSED);
        ThreadSendPWMList t(d, {step(1000, 0x02, 10)}, 1);
        ThreadSignalSpy ended(&t, &ThreadSendPWMList::PWMSendEnded);
        ThreadSignalSpy failed(&t, &ThreadSendPWMList::sendFailed);
        t.startSend();
        QVERIFY(t.wait(5000));
        QCOMPARE(failed.at(0).at(0).toString(), QStringLiteral("PWM_Configure"));
        QCOMPARE(failed.at(0).at(2).toInt(), -1);
        QCOMPARE(podsim::callCount("PWM_StopOutput"), 0);
        QCOMPARE(ended.count(), 1);
    }
    // Unplugged: listLostAdapter.
}

void TestPwmThreads::listSupplyPorts()
{
    SimDevice::Session session;
    DEV_STATE d = open0505();
    d.ModelName = QStringLiteral("KQV0505");
    for (uint8_t mask : {uint8_t(0x05), uint8_t(0x10), uint8_t(0x08)}) {
        podsim::clearCallLog();
        ThreadSendPWMList t(d, {step(1000, mask, 10, 2)}, 0);
        t.startSend();
        QVERIFY(t.wait(5000));
        QStringList ports;
        for (const podsim::CallRecord &r : podsim::callLog("LIN_EX_SetVbatOut"))
            ports << QStringLiteral("%1:%2").arg(r.channel).arg(QString::fromStdString(r.args));
        const QStringList expected = mask == 0x05 ? QStringList{"0:2", "2:2"}
                                     : mask == 0x10 ? QStringList{"0:2"}
                                                    : QStringList{"2:2"};
        QCOMPARE(ports, expected);
    }
}

void TestPwmThreads::patternThread()
{
    SimDevice::Session session;
    const DEV_STATE d = open0503();
    PWM_OUTPUT_CONFIG c = {};
    for (int i = 0; i < 8; ++i) {
        c.Prescaler[i] = 22;
        c.Precision[i] = 10000;
    }
    c.ChannelMask = 0x02;
    QCOMPARE(PWM_Configure(d.DevHandle, &c), 0);
    ThreadPWMChanged t(d, 0x02, {12.5, 20, 30}, 10000);
    ThreadSignalSpy values(&t, &ThreadPWMChanged::currentValue);
    t.setTimeInterval(10);
    t.startChange();
    QVERIFY(session.clock->runUntil([&] { return values.count() >= 5; }, 10000000));
    t.setValueList({50});
    QVERIFY(session.clock->runUntil([&] { return values.count() >= 8; }, 10000000));
    t.stopChange();
    QVERIFY(t.wait(5000));
    const auto log = podsim::callLog("PWM_SetDuty");
    QVERIFY(log.size() >= 8);
    QCOMPARE(log.at(0).args, std::string("0x02, 1250 1250 1250 1250 1250 1250 1250 1250"));
    QCOMPARE(log.at(1).args.substr(0, 10), std::string("0x02, 2000"));
    QCOMPARE(log.at(3).args.substr(0, 10), std::string("0x02, 1250"));
    QCOMPARE(log.at(7).args.substr(0, 10), std::string("0x02, 5000"));
    for (size_t i = 1; i < log.size(); ++i)
        QCOMPARE(log.at(i).timeUs - log.at(i - 1).timeUs, 10000LL);
    QCOMPARE(values.at(0).at(2).toDouble(), 12.5);
    QCOMPARE(values.at(0).at(0).toInt(), d.DevHandle);
    const int sent = podsim::callCount("PWM_SetDuty");
    podsim::advanceUs(100000);
    QCOMPARE(podsim::callCount("PWM_SetDuty"), sent); // stopped means stopped
}

void TestPwmThreads::patternThreadFailure()
{
    SimDevice::Session session;
    const DEV_STATE d = open0503();
    // Never configured: the adapter refuses the duty at once.
    ThreadPWMChanged t(d, 0x02, {10, 20}, 10000);
    ThreadSignalSpy failed(&t, &ThreadPWMChanged::changeFailed);
    ThreadSignalSpy values(&t, &ThreadPWMChanged::currentValue);
    t.setTimeInterval(10);
    t.startChange();
    QVERIFY(t.wait(5000));
    QCOMPARE(failed.count(), 1);
    QCOMPARE(failed.at(0).at(0).toInt(), PODLINK_ERR_STATE);
    QCOMPARE(values.count(), 0);
    QVERIFY(!t.runFlag());
}

void TestPwmThreads::listLostAdapter()
{
    // The run's reconnect is the shared one, in the worker: an adapter that
    // went away is marked lost (the device dock shows it) and the list does
    // not start.
    SimDevice::Session session;
    const DEV_STATE d = open0503();
    podsim::clearCallLog();
    QVERIFY(podsim::unplug(uint32_t(d.DevHandle)));
    ThreadSendPWMList t(d, {step(1000, 0x02, 10)}, 1);
    ThreadSignalSpy failed(&t, &ThreadSendPWMList::sendFailed);
    ThreadSignalSpy ended(&t, &ThreadSendPWMList::PWMSendEnded);
    t.startSend();
    QVERIFY(t.wait(10000));
    QTRY_COMPARE(ended.count(), 1);
    QCOMPARE(failed.count(), 1);
    QCOMPARE(failed.at(0).at(0).toString(), QStringLiteral("DEV_ReconnectUsb"));
    QVERIFY(DeviceRecovery::isLost(d.DevHandle));
    QVERIFY(podsim::callCount("DEV_ReconnectUsb") > 1);
    QCOMPARE(podsim::callCount("PWM_Configure"), 0);
    DeviceRecovery::forget();
}

void TestPwmThreads::listComesBackAfterAReplug()
{
    // Pulled between two steps and back: the next step finds the adapter
    // away, the thread reconnects it the shared way and goes on in time
    // without calls until it hears that the adapter is set up again; then
    // the output is set up again once, with the step being played. A set-up
    // the adapter refuses then ends the run and says which call.
    SimDevice::Session session;
    const DEV_STATE d = open0503();
    const uint32_t h = uint32_t(d.DevHandle);
    for (const bool refused : {false, true}) {
        podsim::clearCallLog();
        ThreadSendPWMList t(d, {step(1000, 0x02, 100), step(2000, 0x02, 100)}, -1);
        ThreadSignalSpy index(&t, &ThreadSendPWMList::currentPWMIndex);
        ThreadSignalSpy failed(&t, &ThreadSendPWMList::sendFailed);
        ThreadSignalSpy resumeFailed(&t, &ThreadSendPWMList::resumeFailed);
        t.startSend();
        QVERIFY(session.clock->runUntil([&] { return index.count() >= 1; }, 1000000));
        QVERIFY(podsim::unplug(h, 50));
        QVERIFY(session.clock->runUntil([&] { return index.count() >= 3; }, 2000000));
        QVERIFY(podsim::devicePresent(h));
        QCOMPARE(failed.count(), 0);
        QCOMPARE(podsim::callCount("PWM_StartOutput"), 1); // the run's first set-up only
        QVERIFY(!podsim::pwmOutput(h, 1).running);
        const int stepCalls = podsim::callCount("PWM_SetDuty");
        if (refused)
            podsim::failNext("PWM_StartOutput", 1, PODLINK_ERR_REFUSED);
        t.adapterBack();
        if (refused) {
            QVERIFY(session.clock->runUntil([&] { return t.isFinished(); }, 1000000));
            QCOMPARE(resumeFailed.count(), 1);
            QCOMPARE(resumeFailed.at(0).at(0).toString(), QStringLiteral("PWM_StartOutput"));
            QCOMPARE(resumeFailed.at(0).at(1).toInt(), PODLINK_ERR_REFUSED);
            QVERIFY(!podsim::pwmOutput(h, 1).running);
            continue;
        }
        QVERIFY(session.clock->runUntil([&] { return podsim::callCount("PWM_SetDuty") > stepCalls + 1; }, 1000000));
        QCOMPARE(podsim::callCount("PWM_StartOutput"), 2);
        QCOMPARE(podsim::callCount("PWM_Configure"), 2);
        QVERIFY(podsim::pwmOutput(h, 1).running);
        QCOMPARE(failed.count(), 0);
        QCOMPARE(resumeFailed.count(), 0);
        t.stopSend();
        QVERIFY(session.clock->runUntil([&] { return t.isFinished(); }, 1000000));
        QVERIFY(!podsim::pwmOutput(h, 1).running);
    }
    podsim::clearFaults();
    DeviceRecovery::forget();
}

void TestPwmThreads::flashDefaultArea()
{
    SimDevice::Session session;
    const DEV_STATE d = open0503(0x01070005);
    PWM_LIST_STEP s;
    QVERIFY(PwmImage::singleStep(220000000u, 1000, 25, 0, 1, 1, 0x04, &s));
    PwmImage::Target t;
    t.mask = 0x04;
    t.steps = {s};
    t.image = PwmImage::build(t.steps);
    ThreadWriteUserFlash w(d.DevHandle, {PwmImage::jobOf(t, false)});
    ThreadSignalSpy done(&w, &ThreadWriteUserFlash::writeFinished);
    w.start();
    QVERIFY(w.wait(10000));
    QTRY_COMPARE(done.count(), 1);
    QCOMPARE(done.at(0).at(0).toInt(), int(UserFlash::Result::Ok));
    QCOMPARE(podsim::callCount("DEV_EraseDefaultUserData"), 1);
    // The image and its magic, each read back once: no read-back besides.
    QCOMPARE(podsim::callCount("DEV_ReadUserData"), 2);
    QByteArray back(28, '\0');
    QVERIFY(DEV_ReadUserData(d.DevHandle, 0, reinterpret_cast<uint8_t *>(back.data()), 28) & 0xFF);
    QCOMPARE(back, t.image);
}

void TestPwmThreads::flashChannelAreas()
{
    SimDevice::Session session;
    const DEV_STATE d = open0505();
    auto target = [](int lin, uint16_t pulse) {
        PwmImage::Target t;
        t.linNumber = lin;
        t.place.ownArea = true;
        t.place.address = PwmImage::areaOf(lin);
        t.mask = uint8_t(1u << (lin - 1));
        t.steps = {step(pulse, t.mask, PwmImage::kHoldForever)};
        t.image = PwmImage::build(t.steps);
        return t;
    };
    // LIN1 and LIN2 each into their own area, not over each other.
    QCOMPARE(UserFlash::write(d.DevHandle, PwmImage::jobOf(target(1, 100), false)), UserFlash::Result::Ok);
    QCOMPARE(UserFlash::write(d.DevHandle, PwmImage::jobOf(target(2, 200), false)), UserFlash::Result::Ok);
    QByteArray back(28, '\0');
    QList<PWM_LIST_STEP> steps;
    for (int lin : {1, 2}) {
        QVERIFY(DEV_ReadUserData(d.DevHandle, PwmImage::areaOf(lin), reinterpret_cast<uint8_t *>(back.data()), 28) & 0xFF);
        QVERIFY(PwmImage::parse(back, &steps));
        QCOMPARE(int(steps.at(0).Pulse), lin * 100);
    }
    // Writing LIN2 again needs its unit erased; without leave it stops.
    QCOMPARE(UserFlash::write(d.DevHandle, PwmImage::jobOf(target(2, 300), false)), UserFlash::Result::Occupied);
    QCOMPARE(UserFlash::write(d.DevHandle, PwmImage::jobOf(target(2, 300), true)), UserFlash::Result::Ok);
    QCOMPARE(podsim::callCount("DEV_EraseUserData"), 1);
    // The partner LIN1 went with the erase unit.
    bool occupied = true;
    QVERIFY(UserFlash::areaOccupied(d.DevHandle, PwmImage::areaOf(1), &occupied));
    QVERIFY(!occupied);
    // LIN3 and LIN4 belong to the other unit.
    QCOMPARE(UserFlash::write(d.DevHandle, PwmImage::jobOf(target(3, 300), false)), UserFlash::Result::Ok);
    QVERIFY(UserFlash::areaOccupied(d.DevHandle, PwmImage::areaOf(2), &occupied));
    QVERIFY(occupied);
}

void TestPwmThreads::flashFailures()
{
    SimDevice::Session session;
    const DEV_STATE d = open0505();
    PwmImage::Target def;
    def.steps = {step(100, 0x01, PwmImage::kHoldForever)};
    def.image = PwmImage::build(def.steps);
    podsim::failNext("DEV_EraseDefaultUserData", 1, 0);
    QCOMPARE(UserFlash::write(d.DevHandle, PwmImage::jobOf(def, false)), UserFlash::Result::EraseFailed);
    podsim::failNext("DEV_WriteUserData", 1, 0);
    QCOMPARE(UserFlash::write(d.DevHandle, PwmImage::jobOf(def, false)), UserFlash::Result::WriteFailed);
    podsim::failNext("DEV_ReadUserData", 1, 0);
    QCOMPARE(UserFlash::write(d.DevHandle, PwmImage::jobOf(def, false)), UserFlash::Result::ReadFailed);
    // The read-back of the magic, written last, fails too.
    podsim::failCall("DEV_ReadUserData", 0, 2);
    QCOMPARE(UserFlash::write(d.DevHandle, PwmImage::jobOf(def, false)), UserFlash::Result::ReadFailed);
    podsim::clearFaults();
    QCOMPARE(UserFlash::write(d.DevHandle, PwmImage::jobOf(def, false)), UserFlash::Result::Ok);

    // Bits already programmed in an area whose first word reads erased: the
    // bytes read back differ from those written.
    PwmImage::Target lin4;
    lin4.linNumber = 4;
    lin4.place = {true, PwmImage::areaOf(4)};
    lin4.steps = {step(100, 0x08, PwmImage::kHoldForever)};
    lin4.image = PwmImage::build(lin4.steps);
    const uint8_t zeros[2] = {0, 0};
    QVERIFY(DEV_WriteUserData(d.DevHandle, PwmImage::areaOf(4) + 12, zeros, 2) & 0xFF);
    QCOMPARE(UserFlash::write(d.DevHandle, PwmImage::jobOf(lin4, false)), UserFlash::Result::Mismatch);
    podsim::failNext("DEV_EraseUserData", 1, 0);
    QCOMPARE(UserFlash::write(d.DevHandle, PwmImage::jobOf(lin4, true)), UserFlash::Result::EraseFailed);
    QCOMPARE(UserFlash::write(d.DevHandle, PwmImage::jobOf(lin4, true)), UserFlash::Result::Ok);
}

FERRO_TEST_MAIN(TestPwmThreads)
#include "tst_pwm_threads.moc"
