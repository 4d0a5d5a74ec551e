// Storing adapter images in the simulated adapter's user flash: the
// firmware gate, the write plans and every failing step of the store.

#include "offlinestore.h"
#include "podlink.h"
#include "podlink_sim.h"
#include "podlink_sim_bridges.h"
#include "testenv.h"

#include <QSignalSpy>
#include "threadsignalspy.h"
#include <QtTest>

namespace {

const uint32_t kHandle = 0x53000101;

QByteArray pattern(int n, int seed = 1)
{
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i)
        b[i] = char((i * 7 + seed) & 0xFF);
    return b;
}

QList<int> writeLengths()
{
    QList<int> out;
    for (const podsim::CallRecord &r : podsim::callLog("DEV_WriteUserData")) {
        const auto comma = r.args.find(", ");
        out << std::stoi(r.args.substr(comma + 2));
    }
    return out;
}

QByteArray flash(uint32_t at, int n)
{
    QByteArray b(n, '\0');
    DEV_ReadUserData(int(kHandle), at, reinterpret_cast<uint8_t *>(b.data()), uint32_t(n));
    return b;
}

} // namespace

class TestBridgeStore : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        podsim::reset();
        podsim::DeviceSetup s;
        s.handle = kHandle;
        std::string error;
        QVERIFY(podsim::createDevice(s, &error));
        QVERIFY(DEV_OpenUsb(int(kHandle)));
        podsim::clearCallLog();
    }
    void cleanup() { podsim::reset(); }

    void firmwareGate_data();
    void firmwareGate();
    void lowFirmwareText();
    void singleWrite();
    void chunkPlan_data();
    void chunkPlan();
    void combination();
    void faults_data();
    void faults();
    void eraseRecovery();
    void tooLargeErasesNothing();
    void unpluggedMidStore();
    void workerThread();
};

void TestBridgeStore::firmwareGate_data()
{
    QTest::addColumn<int>("tool");
    QTest::addColumn<uint>("firmware");
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("gate");
    using G = OfflineStore::Gate;
    QTest::newRow("can2lin 1.7.0 asks") << 0 << 0x01070000u << "KQV0503" << int(G::Ask);
    QTest::newRow("can2lin 1.7.1 goes") << 0 << 0x01070001u << "KQV0503" << int(G::Go);
    QTest::newRow("relay 1.6.7 asks") << 1 << 0x01060007u << "KQV0503" << int(G::Ask);
    QTest::newRow("pwm 1.6.5 goes") << 2 << 0x01060005u << "KQV0503" << int(G::Go);
    QTest::newRow("key 1.6.7 refused") << 3 << 0x01060007u << "KQV0503" << int(G::Refuse);
    QTest::newRow("key KQV0504 exempt") << 3 << 0x01000000u << "KQV0504" << int(G::Go);
    QTest::newRow("combination 1.8.1 refused") << 4 << 0x01080001u << "KQV0505" << int(G::Refuse);
    QTest::newRow("combination KQV0504") << 4 << 0x01080001u << "KQV0504" << int(G::Go);
    QTest::newRow("relay ignores KQV0504") << 1 << 0x01000000u << "KQV0504" << int(G::Ask);
    QTest::newRow("signed compare") << 0 << 0x81000000u << "KQV0503" << int(G::Ask);
}

void TestBridgeStore::firmwareGate()
{
    QFETCH(int, tool);
    QFETCH(uint, firmware);
    QFETCH(QString, model);
    QFETCH(int, gate);
    const OfflineStore::Params p[] = {OfflineStore::can2Lin(), OfflineStore::relay(), OfflineStore::can2Pwm(),
                                      OfflineStore::singleKey(), OfflineStore::keyCombination()};
    QCOMPARE(int(OfflineStore::checkFirmware(firmware, model, p[tool])), gate);
}

void TestBridgeStore::lowFirmwareText()
{
    QCOMPARE(OfflineStore::lowFirmwareText(0x01070000u, OfflineStore::can2Lin()),
             QStringLiteral("当前固件版本太低，可能会导致此功能不正常，请先升级固件！\n要求的最低固件版本为：v1.7.1\n"
                            "当前固件版本为：v1.7.0\n"));
}

void TestBridgeStore::singleWrite()
{
    const QByteArray img = pattern(312);
    QCOMPARE(OfflineStore::store(int(kHandle), img, OfflineStore::can2Lin()), OfflineStore::Step::Ok);
    QCOMPARE(podsim::callCount("DEV_EraseDefaultUserData"), 1);
    QCOMPARE(writeLengths(), QList<int>{312});
    QCOMPARE(podsim::callCount("DEV_ReadUserData"), 1);
    QCOMPARE(flash(0, 312), img);
    QByteArray back;
    QVERIFY(OfflineStore::read(int(kHandle), 312, &back));
    QCOMPARE(back, img);
}

void TestBridgeStore::chunkPlan_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<QList<int>>("lengths");
    QTest::newRow("10240") << 10240 << QList<int>{5120, 5120};
    QTest::newRow("10241") << 10241 << QList<int>{5120, 5120, 1};
    QTest::newRow("276") << 276 << QList<int>{276};
}

void TestBridgeStore::chunkPlan()
{
    QFETCH(int, size);
    QFETCH(QList<int>, lengths);
    const QByteArray img = pattern(size);
    QCOMPARE(OfflineStore::store(int(kHandle), img, OfflineStore::singleKey()), OfflineStore::Step::Ok);
    QCOMPARE(writeLengths(), lengths);
    QCOMPARE(podsim::callCount("DEV_ReadUserData"), lengths.size());
    QCOMPARE(flash(0, size), img);
}

void TestBridgeStore::combination()
{
    const QByteArray head = pattern(228);
    const QByteArray frames = pattern(25000, 3);
    QCOMPARE(OfflineStore::store(int(kHandle), head, OfflineStore::keyCombination(), frames),
             OfflineStore::Step::Ok);
    QCOMPARE(writeLengths(), (QList<int>{228, 10240, 10240, 4520}));
    QCOMPARE(podsim::callCount("DEV_EraseUserData"), 1);
    QCOMPARE(flash(0, 228), head);
    QCOMPARE(flash(0x080A0000u, 25000), frames);
    // Frames beyond 0x20000 bytes erase area 3 as well.
    podsim::clearCallLog();
    QCOMPARE(OfflineStore::store(int(kHandle), head, OfflineStore::keyCombination(), pattern(0x20001)),
             OfflineStore::Step::Ok);
    QCOMPARE(podsim::callCount("DEV_EraseUserData"), 2);
}

void TestBridgeStore::faults_data()
{
    QTest::addColumn<int>("plan"); // 0 CAN-to-LIN, 1 single keys, 2 combinations
    QTest::addColumn<QString>("function");
    QTest::addColumn<int>("nth");
    QTest::addColumn<int>("corruptOffset"); // >= 0: a read-back byte differs instead
    QTest::addColumn<int>("step");
    using S = OfflineStore::Step;
    QTest::newRow("can2lin erase") << 0 << "DEV_EraseDefaultUserData" << 1 << -1 << int(S::EraseFailed);
    QTest::newRow("can2lin write") << 0 << "DEV_WriteUserData" << 1 << -1 << int(S::WriteFailed);
    QTest::newRow("can2lin read") << 0 << "DEV_ReadUserData" << 1 << -1 << int(S::ReadFailed);
    QTest::newRow("can2lin compare first") << 0 << "" << 0 << 0 << int(S::Mismatch);
    QTest::newRow("can2lin compare last") << 0 << "" << 0 << 311 << int(S::Mismatch);
    QTest::newRow("keys second chunk write") << 1 << "DEV_WriteUserData" << 2 << -1 << int(S::WriteFailed);
    QTest::newRow("keys last chunk read") << 1 << "DEV_ReadUserData" << 3 << -1 << int(S::ReadFailed);
    QTest::newRow("keys compare") << 1 << "" << 0 << 17 << int(S::Mismatch);
    QTest::newRow("combination area 2 erase") << 2 << "DEV_EraseUserData" << 1 << -1 << int(S::Erase2Failed);
    QTest::newRow("combination frame write") << 2 << "DEV_WriteUserData" << 3 << -1 << int(S::WriteFailed);
    QTest::newRow("combination head read") << 2 << "DEV_ReadUserData" << 1 << -1 << int(S::ReadFailed);
}

void TestBridgeStore::faults()
{
    QFETCH(int, plan);
    QFETCH(QString, function);
    QFETCH(int, nth);
    QFETCH(int, corruptOffset);
    QFETCH(int, step);
    if (!function.isEmpty())
        podsim::failCall(function.toStdString(), 0, nth);
    if (corruptOffset >= 0)
        podsim::corruptUserDataReads(kHandle, uint32_t(corruptOffset));
    OfflineStore::Step got;
    if (plan == 0)
        got = OfflineStore::store(int(kHandle), pattern(312), OfflineStore::can2Lin());
    else if (plan == 1)
        got = OfflineStore::store(int(kHandle), pattern(10241), OfflineStore::singleKey());
    else
        got = OfflineStore::store(int(kHandle), pattern(228), OfflineStore::keyCombination(), pattern(20000));
    QCOMPARE(int(got), step);
    QVERIFY(!OfflineStore::messageOf(got).isEmpty());
    QVERIFY(OfflineStore::messageOf(got) != OfflineStore::messageOf(OfflineStore::Step::Ok));
}

void TestBridgeStore::eraseRecovery()
{
    // A key tool whose erase fails opens the adapter again, erases once
    // more, and then writes and verifies (never success unverified).
    podsim::failCall("DEV_EraseDefaultUserData", 0, 1);
    const QByteArray img = pattern(600);
    QCOMPARE(OfflineStore::store(int(kHandle), img, OfflineStore::singleKey()), OfflineStore::Step::Ok);
    QCOMPARE(podsim::callCount("DEV_OpenUsb"), 1);
    QCOMPARE(podsim::callCount("DEV_EraseDefaultUserData"), 2);
    QCOMPARE(flash(0, 600), img);

    // The repeat fails: the erase warning, nothing written.
    podsim::clearCallLog();
    podsim::clearFaults();
    podsim::failCall("DEV_EraseDefaultUserData", 0, 1, 2);
    QCOMPARE(OfflineStore::store(int(kHandle), img, OfflineStore::singleKey()), OfflineStore::Step::EraseFailed);
    QCOMPARE(podsim::callCount("DEV_WriteUserData"), 0);

    // The reopen fails: reported as such, nothing written.
    podsim::clearCallLog();
    podsim::clearFaults();
    podsim::failCall("DEV_EraseDefaultUserData", 0, 1);
    podsim::failCall("DEV_OpenUsb", 0, 1);
    QCOMPARE(OfflineStore::store(int(kHandle), img, OfflineStore::singleKey()), OfflineStore::Step::ReopenFailed);
    QCOMPARE(podsim::callCount("DEV_WriteUserData"), 0);

    // The bridges do not retry.
    podsim::clearCallLog();
    podsim::clearFaults();
    podsim::failCall("DEV_EraseDefaultUserData", 0, 1);
    QCOMPARE(OfflineStore::store(int(kHandle), img, OfflineStore::can2Lin()), OfflineStore::Step::EraseFailed);
    QCOMPARE(podsim::callCount("DEV_OpenUsb"), 0);
}

void TestBridgeStore::tooLargeErasesNothing()
{
    QCOMPARE(OfflineStore::store(int(kHandle), pattern(65537), OfflineStore::singleKey()),
             OfflineStore::Step::TooLarge);
    QCOMPARE(podsim::callCount("DEV_EraseDefaultUserData"), 0);
    QCOMPARE(OfflineStore::messageOf(OfflineStore::Step::TooLarge), QStringLiteral("写入数据太多，请减小写入数据量！"));
}

void TestBridgeStore::unpluggedMidStore()
{
    podsim::failCall("DEV_WriteUserData", 0, 2, -1); // the adapter goes away after the first chunk
    QCOMPARE(OfflineStore::store(int(kHandle), pattern(20000), OfflineStore::singleKey()),
             OfflineStore::Step::WriteFailed);
    podsim::clearFaults();
    QVERIFY(podsim::unplug(kHandle));
    QCOMPARE(OfflineStore::store(int(kHandle), pattern(300), OfflineStore::relay()), OfflineStore::Step::EraseFailed);
    QByteArray out;
    QVERIFY(!OfflineStore::read(int(kHandle), 300, &out));
}

void TestBridgeStore::workerThread()
{
    ThreadOfflineStore t(int(kHandle), pattern(10241), OfflineStore::singleKey());
    ThreadSignalSpy done(&t, &ThreadOfflineStore::storeFinished);
    ThreadSignalSpy progress(&t, &ThreadOfflineStore::progress);
    t.start();
    QVERIFY(done.wait(5000));
    QCOMPARE(done.first().first().toInt(), int(OfflineStore::Step::Ok));
    QCOMPARE(progress.last().first().toInt(), 100);

    // Stopped before it starts: nothing erased.
    podsim::clearCallLog();
    ThreadOfflineStore t2(int(kHandle), pattern(100), OfflineStore::can2Lin());
    ThreadSignalSpy done2(&t2, &ThreadOfflineStore::storeFinished);
    t2.requestStop();
    t2.start();
    QVERIFY(done2.wait(5000));
    QCOMPARE(done2.first().first().toInt(), int(OfflineStore::Step::Cancelled));
    QCOMPARE(podsim::callCount("DEV_EraseDefaultUserData"), 0);
}

FERRO_TEST_MAIN(TestBridgeStore)
#include "tst_bridge_store.moc"
