// The receive threads' one path after a failed read (DeviceReceiveThread):
// two threads of one adapter whose reads fail together reconnect it once
// and ask once for its channels; an adapter that stays away is announced
// lost by each; a stop during the reconnect is no loss. The watch of an
// adapter that plays work while nothing reads it takes the same path.
#include "adapterwatch.h"
#include "devicereceivethread.h"
#include "devicerecovery.h"
#include "deviceservice.h"
#include "podlink_sif.h"
#include "podlink_sim.h"
#include "quiet.h"
#include "testenv.h"
#include "threadsignalspy.h"

#include <QtTest>

#include <atomic>

namespace {

const quint32 kHandle = 0x53010203;

// A family of one read: the SIF channel 1 of the device, and the path after
// it failed.
class OneReadThread : public DeviceReceiveThread
{
public:
    explicit OneReadThread(const DEV_STATE &state) : DeviceReceiveThread(state) {}
    ~OneReadThread() override
    {
        stopGetData();
        wait(10000);
    }
    std::atomic<int> outcome{-1};

protected:
    void run() override
    {
        SIF_MSG buffer[8];
        const int ret = SIF_GetMsg(devHandle(), 1, buffer, 8);
        if (ret >= 0) {
            outcome = 2;
            return;
        }
        outcome = recoverAfterFailedRead(devHandle(), "SIF_GetMsg", ret) == Recovery::Back ? 1 : 0;
    }
};

DEV_STATE device()
{
    DEV_STATE d;
    d.DevHandle = qint32(kHandle);
    d.ModelName = QStringLiteral("KQV0503");
    d.LINChannelNum = 2;
    d.SIFChannelNum = 2;
    return d;
}

void virtualClock()
{
    podsim::useVirtualClock(true);
    DeviceService::Clock clock;
    clock.nowMs = [] { return podsim::nowUs() / 1000; };
    clock.sleepMs = [](int ms) { podsim::advanceMs(ms); };
    DeviceService::setClock(clock);
}

} // namespace

class TestDeviceRecovery : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        podsim::reset();
        podsim::addGateway("*", 0);
        DeviceService::resetTimingsAndClock();
        DeviceRecovery::forget();
        podsim::DeviceSetup def;
        def.handle = kHandle;
        def.product = "PODLCANF";
        def.linChannels = 2;
        def.sifChannels = 2;
        QVERIFY(podsim::createDevice(def));
        QCOMPARE(DEV_OpenUsb(qint32(kHandle)) & 0xFF, 1);
        DeviceService::Timings fast;
        fast.pollIntervalMs = 5;
        DeviceService::setTimings(fast);
    }
    void cleanup()
    {
        podsim::useVirtualClock(false);
        DeviceService::resetTimingsAndClock();
        podsim::reset();
    }

    void answeredReconnectAsksOnce()
    {
        // Both threads' reads fail; the adapter answers the reconnect.
        podsim::failNext("SIF_GetMsg", 2, PODLINK_ERR_IO, kHandle, 1);
        OneReadThread a(device());
        OneReadThread b(device());
        ThreadSignalSpy retryA(&a, &OneReadThread::RetryInitDev);
        ThreadSignalSpy retryB(&b, &OneReadThread::RetryInitDev);
        ThreadSignalSpy lostA(&a, &OneReadThread::DevConnectLost);
        ThreadSignalSpy lostB(&b, &OneReadThread::DevConnectLost);
        a.start();
        b.start();
        QVERIFY(a.wait(10000));
        QVERIFY(b.wait(10000));
        QCOMPARE(a.outcome.load(), 1);
        QCOMPARE(b.outcome.load(), 1);
        QTRY_COMPARE(retryA.count() + retryB.count(), 1);
        const ThreadSignalSpy &asked = retryA.count() ? retryA : retryB;
        QCOMPARE(asked.first().first().toInt(), qint32(kHandle));
        QCOMPARE(lostA.count() + lostB.count(), 0);
    }

    void adapterThatStaysAwayIsLost()
    {
        virtualClock();
        QVERIFY(podsim::unplug(kHandle));
        OneReadThread a(device());
        ThreadSignalSpy lost(&a, &OneReadThread::DevConnectLost);
        ThreadSignalSpy retry(&a, &OneReadThread::RetryInitDev);
        a.start();
        QVERIFY(a.wait(15000));
        QCOMPARE(a.outcome.load(), 0);
        QTRY_COMPARE(lost.count(), 1);
        QCOMPARE(lost.first().first().toInt(), qint32(kHandle));
        QCOMPARE(retry.count(), 0);
        QVERIFY(DeviceRecovery::isLost(qint32(kHandle)));
    }

    void stopDuringTheReconnectIsNoLoss()
    {
        // Real time: the reconnect polls for up to 5 s; the stop ends it.
        QVERIFY(podsim::unplug(kHandle));
        OneReadThread a(device());
        ThreadSignalSpy lost(&a, &OneReadThread::DevConnectLost);
        a.start();
        QTRY_VERIFY(podsim::callCount("DEV_ReconnectUsb") > 0);
        a.stopGetData();
        QVERIFY(a.wait(5000));
        QCOMPARE(a.outcome.load(), 0);
        QCOMPARE(lost.count(), 0);
        QVERIFY(!DeviceRecovery::isLost(qint32(kHandle)));
    }

    // A watch polls the adapter; pulled and back, it reconnects it once and
    // asks once for its channels; released, it calls the adapter no more;
    // an adapter that stays away is lost, and the watch stops polling.
    void watchTakesTheSharedPath()
    {
        ThreadSignalSpy asked(DeviceRecovery::notifier(), &DeviceRecovery::Notifier::reinitAsked);
        ThreadSignalSpy lost(DeviceRecovery::notifier(), &DeviceRecovery::Notifier::deviceLost);
        {
            AdapterWatch::Hold hold;
            hold.watch(qint32(kHandle));
            QVERIFY(AdapterWatch::watched(qint32(kHandle)));
            QTRY_VERIFY(podsim::callCount("DEV_GetDeviceInfo") >= 2);
            QVERIFY(podsim::unplug(kHandle, 300));
            QTRY_COMPARE_WITH_TIMEOUT(asked.count(), 1, 5000);
            QCOMPARE(asked.first().first().toInt(), qint32(kHandle));
            QVERIFY(podsim::devicePresent(kHandle));
            const int polls = podsim::callCount("DEV_GetDeviceInfo");
            QTRY_VERIFY(podsim::callCount("DEV_GetDeviceInfo") > polls); // it goes on watching
            hold.release();
            QVERIFY(!AdapterWatch::watched(qint32(kHandle)));
            const int released = podsim::callCount("DEV_GetDeviceInfo");
            expectQuietFor();
            QCOMPARE(podsim::callCount("DEV_GetDeviceInfo"), released);
            QCOMPARE(asked.count(), 1);
            QCOMPARE(lost.count(), 0);
        }
        virtualClock();
        AdapterWatch::Hold hold;
        hold.watch(qint32(kHandle));
        QVERIFY(podsim::unplug(kHandle));
        QTRY_COMPARE_WITH_TIMEOUT(lost.count(), 1, 10000);
        QVERIFY(DeviceRecovery::isLost(qint32(kHandle)));
        const int calls = int(podsim::callLog().size());
        expectQuietFor();
        QCOMPARE(int(podsim::callLog().size()), calls);
        QCOMPARE(lost.count(), 1);
    }
};

FERRO_TEST_MAIN(TestDeviceRecovery)
#include "tst_devicerecovery.moc"
