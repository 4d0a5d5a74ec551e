// The time-stamp correction thread: corrections through the simulated
// adapter, prompt stop, restart.

#include "quiet.h"
#include "tst_devicebackend.h"

#include "podlink_sim.h"
#include "threadcorrectiontimestamp.h"

#include <QtTest>

namespace {

const quint32 kHandle = 0x53A01234;

bool addCorrectedDevice()
{
    podsim::DeviceSetup desc;
    desc.handle = kHandle;
    desc.firmware = 0x01080004;
    // Corrections go to devices the scan has opened.
    return podsim::createDevice(desc) && (DEV_OpenUsb(int(kHandle)) & 0xFF) != 0;
}

int corrections()
{
    return podsim::correctTimestampCount(kHandle);
}

} // namespace

void TestDeviceBackend::correctionStopTakesEffectAtOnce()
{
    QVERIFY(addCorrectedDevice());
    // The full one-minute pause: only an interrupted pause ends the thread
    // within the wait below.
    ThreadCorrectionTimestamp t{int(kHandle)};
    QCOMPARE(t.pauseMs(), 60000);
    t.startCorrection();
    QTRY_COMPARE(corrections(), 1);
    QVERIFY(t.isRunning());
    t.stop();
    QVERIFY(t.wait(10000));
    QCOMPARE(corrections(), 1); // no further correction after the stop
    QCOMPARE(podsim::callCount("DEV_CorrectTimestamp"), 1);
}

void TestDeviceBackend::correctionStopBeforeStart()
{
    QVERIFY(addCorrectedDevice());
    ThreadCorrectionTimestamp t{int(kHandle)};
    t.stop();
    QVERIFY(!t.isRunning());
    t.startCorrection(); // sets the flag again
    QTRY_COMPARE(corrections(), 1);
    QVERIFY(t.isCorrecting());
    // The destructor stops and waits.
}

void TestDeviceBackend::correctionStartWhileRunning()
{
    QVERIFY(addCorrectedDevice());
    ThreadCorrectionTimestamp t{int(kHandle)};
    t.startCorrection();
    QTRY_COMPARE(corrections(), 1);
    t.startCorrection(); // the running loop goes on: no second thread, no extra call
    t.startCorrection();
    expectQuietFor(50);
    QCOMPARE(corrections(), 1);
    QVERIFY(t.isRunning());
    t.stop();
    QVERIFY(t.wait(10000));
}

void TestDeviceBackend::correctionRestartAfterStop()
{
    QVERIFY(addCorrectedDevice());
    ThreadCorrectionTimestamp t{int(kHandle)};
    t.setPauseMs(5);
    t.startCorrection();
    QTRY_VERIFY(corrections() >= 3); // one correction per pause
    t.stop();
    QVERIFY(t.wait(10000));
    const int afterStop = corrections();
    expectQuietFor(30);
    QCOMPARE(corrections(), afterStop);

    t.startCorrection();
    QTRY_VERIFY(corrections() >= afterStop + 2);
    t.stop();
    t.startCorrection(); // a stop and a start in a row leave it running
    QVERIFY(t.isCorrecting());
    const int before = corrections();
    QTRY_VERIFY(corrections() > before);
    t.stop();
    QVERIFY(t.wait(10000));
    // Calls on an unplugged device fail silently; the thread keeps its pace.
    QVERIFY(podsim::unplug(kHandle));
    const int calls = podsim::callCount("DEV_CorrectTimestamp");
    t.startCorrection();
    QTRY_VERIFY(podsim::callCount("DEV_CorrectTimestamp") >= calls + 2);
    QVERIFY(t.isRunning());
}
