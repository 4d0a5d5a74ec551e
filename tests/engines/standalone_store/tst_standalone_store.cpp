// The parameter-store procedure on the simulated adapter: class check, the
// one open call, block writes that stop at the first failure, reads that
// accept only the expected count, erase results.

#include "paramstore.h"
#include "podlink.h"
#include "podlink_sim.h"
#include "testenv.h"

#include <QtTest>

namespace {
const uint32_t kHandle = 0x44000101;
}

class TestStandaloneStore : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void classAndUnavailableStore();
    void writeStopsAtFailingBlock();
    void fixedReadsNeedTheirSize();
    void scheduleReads();
    void eraseReportsFailure();
};

void TestStandaloneStore::init()
{
    podsim::reset();
    podsim::DeviceSetup d;
    d.handle = kHandle;
    QVERIFY(podsim::createDevice(d));
    QVERIFY(DEV_OpenUsb(int(kHandle)) >= 0);
    podsim::clearCallLog();
}

void TestStandaloneStore::cleanup()
{
    podsim::clearFaults();
    podsim::reset();
}

void TestStandaloneStore::classAndUnavailableStore()
{
    ParamStore::Session s;
    ParamStore::Message msg;
    QVERIFY(!s.begin(0, &msg));
    QCOMPARE(msg.text, QStringLiteral("当前设备不支持该功能！"));
    QVERIFY(!s.begin(0x43010305, &msg));
    QCOMPARE(podsim::callCount("DEV_OpenParamStore"), 0);

    podsim::failNext("DEV_OpenParamStore", 1, -1);
    QVERIFY(!s.begin(kHandle, &msg));
    QCOMPARE(msg.text, QStringLiteral("当前存储不可用！"));
    QCOMPARE(msg.title(), QStringLiteral("警告"));
    // Nothing follows an unavailable store.
    QVERIFY(!s.write({{0x55AA0001, QByteArray(8, 'x'), "f"}}, &msg));
    QByteArray out;
    QVERIFY(!s.readFixed(0x55AA0001, 8, &out));
    QVERIFY(!s.erase({0x55AA0008}));
    QCOMPARE(podsim::callCount("DEV_WriteParam") + podsim::callCount("DEV_ReadParam")
                 + podsim::callCount("DEV_EraseParam"),
             0);
}

void TestStandaloneStore::writeStopsAtFailingBlock()
{
    ParamStore::Session s;
    ParamStore::Message msg;
    QVERIFY(s.begin(kHandle, &msg));
    podsim::failCall("DEV_WriteParam", -1, 2);
    QVERIFY(!s.write({{0x55AA0001, QByteArray(8, '\1'), "first"},
                      {0x55AA0002, QByteArray(8, '\2'), "second"},
                      {0x55AA0003, QByteArray(20, '\3'), "third"}},
                     &msg));
    QCOMPARE(msg.text, QStringLiteral("second"));
    QCOMPARE(podsim::callCount("DEV_WriteParam"), 2);
    podsim::clearFaults();
    QByteArray out;
    QVERIFY(s.readFixed(0x55AA0001, 8, &out));
    QCOMPARE(out, QByteArray(8, '\1')); // the block before the failure stays
    QCOMPARE(s.readSchedule(0x55AA0003, 32, &out), 0);
    // A block of length 0 is a valid write.
    QVERIFY(s.write({{0x55AA000A, QByteArray(), "x"}}, &msg));
}

void TestStandaloneStore::fixedReadsNeedTheirSize()
{
    ParamStore::Session s;
    ParamStore::Message msg;
    QVERIFY(s.begin(kHandle, &msg));
    QByteArray out("untouched");
    QVERIFY(!s.readFixed(0x55AA0001, 8, &out)); // never written: 0 bytes
    QCOMPARE(out, QByteArray("untouched"));
    QVERIFY(s.write({{0x55AA0001, QByteArray(7, '\7'), "x"}}, &msg));
    QVERIFY(!s.readFixed(0x55AA0001, 8, &out));
    QVERIFY(s.write({{0x55AA0001, QByteArray(9, '\7'), "x"}}, &msg));
    QVERIFY(!s.readFixed(0x55AA0001, 8, &out));
    podsim::failNext("DEV_ReadParam", 1, -3);
    QVERIFY(!s.readFixed(0x55AA0001, 8, &out));
    QCOMPARE(ParamStore::Session::readFailed().text, QStringLiteral("读取参数数据失败！"));
}

void TestStandaloneStore::scheduleReads()
{
    ParamStore::Session s;
    ParamStore::Message msg;
    QVERIFY(s.begin(kHandle, &msg));
    QByteArray out;
    QVERIFY(s.write({{0x55AA000A, QByteArray(45, '\5'), "x"}}, &msg));
    QCOMPARE(s.readSchedule(0x55AA000A, 32, &out), 2);
    QCOMPARE(out.size(), 40);
    QVERIFY(s.write({{0x55AA000A, QByteArray(19, '\5'), "x"}}, &msg));
    QCOMPARE(s.readSchedule(0x55AA000A, 32, &out), 0);
    // More than the schedule can hold, or a failed read, is a read failure.
    QVERIFY(s.write({{0x55AA000A, QByteArray(660, '\5'), "x"}}, &msg));
    QCOMPARE(s.readSchedule(0x55AA000A, 32, &out), -1);
    QCOMPARE(s.readSchedule(0x55AA000A, 64, &out), 33);
    QVERIFY(s.write({{0x55AA0004, QByteArray(1280, '\4'), "x"}}, &msg));
    QCOMPARE(s.readSchedule(0x55AA0004, 64, &out), 64);
    QCOMPARE(out.size(), 1280);
    QVERIFY(!s.write({{0x55AA0004, QByteArray(1281, '\4'), "too long"}}, &msg));
    QVERIFY(!s.write({{0x55AA000A, QByteArray(PODLINK_PARAM_BLOCK_MAX + 1, '\4'), "too long"}}, &msg));
    podsim::failNext("DEV_ReadParam", 1, -3);
    QCOMPARE(s.readSchedule(0x55AA0004, 64, &out), -1);
}

void TestStandaloneStore::eraseReportsFailure()
{
    ParamStore::Session s;
    ParamStore::Message msg;
    QVERIFY(s.begin(kHandle, &msg));
    QVERIFY(s.write({{0x55AA0008, QByteArray(12, '\1'), "x"}, {0x55AA000A, QByteArray(20, '\2'), "x"}}, &msg));
    QVERIFY(s.erase({0x55AA0008, 0x55AA0009}));
    QByteArray out;
    QVERIFY(!s.readFixed(0x55AA0008, 12, &out));
    QCOMPARE(s.readSchedule(0x55AA000A, 32, &out), 1); // not an erased key
    const ParamStore::Message ok = ParamStore::Session::eraseResult(true);
    QVERIFY(!ok.warning);
    QCOMPARE(ok.text, QStringLiteral("数据擦除成功，重启设备后生效！"));

    // Every key is still tried, and a failed erase is reported as failed.
    podsim::clearCallLog();
    podsim::failCall("DEV_EraseParam", -1, 1, 1);
    QVERIFY(!s.erase({0x55AA0008, 0x55AA0009}));
    QCOMPARE(podsim::callCount("DEV_EraseParam"), 2);
    const ParamStore::Message failed = ParamStore::Session::eraseResult(false);
    QVERIFY(failed.warning);
    QCOMPARE(failed.text, QStringLiteral("数据擦除失败！"));
}

FERRO_TEST_MAIN(TestStandaloneStore)
#include "tst_standalone_store.moc"
