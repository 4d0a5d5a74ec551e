// The signal-change send list without widgets: new entries, the pattern
// steps (tables of values per pattern, the arithmetic wrap, signed signals),
// the hand-over to a running sender, the list key and the stored lists in
// "CANSendList.ini"; and the sending thread on the simulated adapter
// (sequential timing, values on the bus, stop, failure types, lost adapter,
// stopped channel).

#include "dbccoding.h"
#include "dbcchange.h"
#include "dbcfixture.h"
#include "dbcdecoder.h"
#include "deviceservice.h"
#include "metatypes.h"
#include "podlink_sim.h"
#include "simfixture.h"
#include "testenv.h"
#include "threadsendcanchanged.h"
#include "virtualsendclock.h"

#include <QFile>
#include <QSet>
#include <QSettings>
#include <QSignalSpy>
#include "threadsignalspy.h"
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <memory>

using namespace SimFixture;
using namespace DbcFixture;

namespace {

DBC_CHG_SIGNAL changing(const DBC_SIGNAL &base, SigGen::Params p, double start = 0)
{
    DBC_CHG_SIGNAL s;
    static_cast<DBC_SIGNAL &>(s) = base;
    s.changeType = p.type;
    s.params = p;
    s.realValue = start;
    return s;
}

QVector<double> steps(DBC_CHG_SIGNAL s, int n)
{
    QRandomGenerator rng(7);
    QVector<double> out;
    for (int i = 0; i < n; ++i) {
        DbcChange::stepSignal(s, rng);
        out << s.realValue;
    }
    return out;
}

SigGen::Params params(int type, double min, double max)
{
    SigGen::Params p;
    p.type = type;
    p.minValue = min;
    p.maxValue = max;
    return p;
}

const QByteArray kDbc = "BO_ 256 EngineData: 8 EngineECU\n"
                        " SG_ EngineSpeed : 0|16@1+ (0.25,0) [0|16383.75] \"rpm\" Tester\n"
                        " SG_ Gear : 16|8@1+ (0.5,0) [0|127.5] \"\" Tester\n"
                        "BO_ 512 VehicleData: 8 ChassisECU\n"
                        " SG_ VehicleSpeed : 0|16@1+ (0.01,0) [0|655.35] \"km/h\" Tester\n"
                        "BA_DEF_ BO_ \"GenMsgCycleTime\" INT 0 10000;\n"
                        "BA_ \"GenMsgCycleTime\" BO_ 256 10;\n"
                        "BA_ \"GenMsgCycleTime\" BO_ 512 20;\n";

} // namespace

class TestCanDbcChangeEngine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void newEntryStartsAtZero();
    void patternTables_data();
    void patternTables();
    void arithmeticWrapsByCodedValues();
    void wrapValueIsComputed();
    void runningStateSurvivesHandOver();
    void listKey();
    void storedListRoundTrip();
    void storedListAgainstChangedDatabase();

    void sequentialPassesOnTheBus();
    void parallelTimelines();
    void stopEndsThePassAtOnce();
    void failureTypesAndLostAdapter();
    void stoppedChannelEndsTheThread();

private:
    QTemporaryDir dir;
    std::unique_ptr<VirtualSendClock> clock;
};

void TestCanDbcChangeEngine::initTestCase()
{
    registerCoreMetaTypes();
}

void TestCanDbcChangeEngine::cleanup()
{
    clock.reset();
    DeviceService::resetTimingsAndClock();
    podsim::reset();
}

void TestCanDbcChangeEngine::newEntryStartsAtZero()
{
    DBC_SIGNAL temp = intSignal(QStringLiteral("Temp"), 0, 8, 0.5, -40, -40, 87.5);
    temp.RawValue = 0x55; // a start value taken from the database's attributes
    DBC_SIGNAL f = intSignal(QStringLiteral("Ratio"), 8, 32);
    f.ValueType = 1;
    f.RawValue = 0x40600000;
    DBC_MESSAGE m = message(QStringLiteral("M"), 0x10, 8, {temp, f});
    m.Data[0] = 0x55;
    const DBC_CHG_MESSAGE e = DbcChange::makeEntry(m);
    QCOMPARE(e.chgSignals.size(), 2);
    for (int i = 0; i < 8; ++i)
        QCOMPARE(int(e.Data[i]), 0);
    QCOMPARE(e.chgSignals[0].RawValue, 0ull);
    QCOMPARE(e.chgSignals[0].realValue, -40.0);
    QCOMPARE(e.chgSignals[1].realValue, 0.0);
    QCOMPARE(e.chgSignals[0].changeType, 0);
    QCOMPARE(DbcChange::dataBytesText(e), QStringLiteral("00 00 00 00 00 00 00 00"));

    // A copy refers to the same form.
    QObject form;
    DBC_CHG_MESSAGE a = e;
    a.chgSignals[0].paramForm = &form;
    const DBC_CHG_MESSAGE b = a;
    QCOMPARE(b.chgSignals[0].paramForm.data(), &form);

    // Physical values typed in a cell: rounded halves upward, clamped to
    // the raw range, not limited to the signal's range.
    DBC_CHG_MESSAGE g = DbcChange::makeEntry(message(QStringLiteral("G"), 1, 8,
                                                     {intSignal(QStringLiteral("Gear"), 0, 8, 0.5, 0, 0, 100)}));
    DbcChange::setSignalPhysical(g, 0, 10.3);
    QCOMPARE(g.chgSignals[0].RawValue, 21ull);
    QCOMPARE(int(g.Data[0]), 21);
    DbcChange::setSignalPhysical(g, 0, -1.25); // scaled -2.5 goes up to -2, then clamps to the raw range
    QCOMPARE(g.chgSignals[0].RawValue, 0ull);
    QCOMPARE(g.chgSignals[0].realValue, -1.25);
    DbcChange::setSignalRaw(g, 0, 0x1FF); // cut to 8 bits
    QCOMPARE(g.chgSignals[0].RawValue, 0xFFull);
    QCOMPARE(g.chgSignals[0].realValue, 127.5);
}

void TestCanDbcChangeEngine::patternTables_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QVector<double>>("expected");
    QTest::addColumn<int>("extra"); // test-specific parameter set

    QTest::newRow("triangle T10 A5") << int(SigGen::Triangle)
                                     << QVector<double>{0, 1, 2, 3, 4, 5, 4, 3, 2, 1, 0, 1} << 0;
    QTest::newRow("rectangle T10 duty 30") << int(SigGen::Square)
                                           << QVector<double>{10, 10, 10, 0, 0, 0, 0, 0, 0, 0, 10, 10} << 0;
    QTest::newRow("geometric 1*2^N in 0..100")
        << int(SigGen::EqualRatio) << QVector<double>{1, 2, 4, 8, 16, 32, 64, 100, 1, 2} << 0;
    QTest::newRow("sequence of three") << int(SigGen::UserData) << QVector<double>{3, 7, 5, 3, 7} << 0;
    QTest::newRow("empty sequence keeps the value") << int(SigGen::UserData) << QVector<double>{4, 4} << 1;
    QTest::newRow("sine limited") << int(SigGen::Sine) << QVector<double>{5, 10, 10} << 0;
    QTest::newRow("random within range") << int(SigGen::Random) << QVector<double>(200) << 0;
}

void TestCanDbcChangeEngine::patternTables()
{
    QFETCH(int, type);
    QFETCH(QVector<double>, expected);
    QFETCH(int, extra);
    SigGen::Params p = params(type, 0, 10);
    p.cycle = 10;
    p.amplitude = 5;
    p.duty = 30;
    p.valueA = 10;
    p.valueB = 0;
    p.initValue = 1;
    p.ratioValue = 2;
    if (type == SigGen::EqualRatio)
        p.maxValue = 100;
    if (type == SigGen::UserData && extra == 0)
        p.valueList = {3, 7, 5};
    if (type == SigGen::Sine) {
        p.amplitude = 10;
        p.angularSpeed = M_PI / 2;
        p.offset = 5; // 5, 15 -> 10, 5 + 10*sin(pi) ~ 5 ... limited to the range
    }
    const DBC_SIGNAL base = intSignal(QStringLiteral("S"), 0, 16, 1, 0, 0, 1000);
    QVector<double> got = steps(changing(base, p, 4), expected.size());
    if (type == SigGen::Random) {
        QSet<double> seen;
        for (double v : got) {
            QVERIFY(v >= 0 && v <= 10 && v == std::floor(v));
            seen.insert(v);
        }
        QVERIFY(seen.size() > 5);
        return;
    }
    if (type == SigGen::Sine) {
        // 5, 15 (limited to 10), 5 + 10 sin(pi) = 5
        QCOMPARE(got[0], 5.0);
        QCOMPARE(got[1], 10.0);
        QVERIFY(std::fabs(got[2] - 5.0) < 1e-9);
        return;
    }
    QCOMPARE(got, expected);
}

void TestCanDbcChangeEngine::arithmeticWrapsByCodedValues()
{
    // Unsigned: up past the maximum restarts at the minimum's wrap value;
    // down past the minimum jumps to the maximum.
    SigGen::Params up = params(SigGen::EqualDiff, 0, 3);
    up.diffValue = 1;
    QCOMPARE(steps(changing(intSignal(QStringLiteral("U"), 0, 8), up, 0), 5), (QVector<double>{1, 2, 3, 0, 1}));
    SigGen::Params down = up;
    down.diffValue = -1;
    QCOMPARE(steps(changing(intSignal(QStringLiteral("U"), 0, 8), down, 1), 3), (QVector<double>{0, 3, 2}));

    // Signed: negative values are compared as values, not as their two's
    // complement bits, so the series runs through zero.
    SigGen::Params s = params(SigGen::EqualDiff, -10, 10);
    s.diffValue = 5;
    QCOMPARE(steps(changing(intSignal(QStringLiteral("S"), 0, 8, 1, 0, -10, 10, true), s, -10), 5),
             (QVector<double>{-5, 0, 5, 10, -10}));

    // Every step's raw value lands in the data bytes.
    DBC_CHG_MESSAGE e = DbcChange::makeEntry(message(QStringLiteral("M"), 1, 8, {intSignal(QStringLiteral("U"), 8, 8)}));
    e.chgSignals[0] = changing(e.chgSignals[0], up, 0);
    QRandomGenerator rng(1);
    DbcChange::stepEntry(e, rng);
    DbcChange::stepEntry(e, rng);
    QCOMPARE(int(e.Data[1]), 2);
}

void TestCanDbcChangeEngine::wrapValueIsComputed()
{
    // Resolution 0.5: min 0 codes as raw 0 down to -0.25 (exclusive), so
    // with d = 0.1 the last value of 0, -0.1, -0.2, ... that still does is -0.2.
    const DBC_SIGNAL half = intSignal(QStringLiteral("H"), 0, 16, 0.5, 0, -100, 100, true);
    QVERIFY(std::fabs(DbcChange::wrapValue(half, 0, 0.1) - (-0.2)) < 1e-9);
    QCOMPARE(physicalToRaw(half, DbcChange::wrapValue(half, 0, 0.1)), physicalToRaw(half, 0));
    // A negative difference walks upward from the minimum.
    QVERIFY(std::fabs(DbcChange::wrapValue(half, 0, -0.1) - 0.2) < 1e-9);
    QCOMPARE(DbcChange::wrapValue(half, 0, 0), 0.0);
    QCOMPARE(DbcChange::wrapValue(half, 0, 5), 0.0);
    // A difference far below the resolution ends at once (no search).
    const double w = DbcChange::wrapValue(half, 0, 1e-13);
    QCOMPARE(physicalToRaw(half, w), physicalToRaw(half, 0));
    QVERIFY(w < 0);
    // Float signals code every value apart.
    DBC_SIGNAL f = half;
    f.ValueType = 1;
    f.Length = 32;
    QCOMPARE(DbcChange::wrapValue(f, 1.5, 0.1), 1.5);
}

void TestCanDbcChangeEngine::runningStateSurvivesHandOver()
{
    SigGen::Params tri = params(SigGen::Triangle, 0, 10);
    tri.cycle = 10;
    tri.amplitude = 5;
    DBC_CHG_MESSAGE e = DbcChange::makeEntry(message(QStringLiteral("M"), 1, 8,
                                                     {intSignal(QStringLiteral("A"), 0, 8, 1, 0, 0, 255),
                                                      intSignal(QStringLiteral("B"), 8, 8, 1, 0, 0, 255)}));
    e.chgSignals[0] = changing(e.chgSignals[0], tri);
    QRandomGenerator rng(1);
    QList<DBC_CHG_MESSAGE> running{e};
    for (int i = 0; i < 3; ++i)
        DbcChange::stepEntry(running[0], rng);
    QCOMPARE(running[0].chgSignals[0].realValue, 2.0);

    // The page edits B: A's triangle goes on where it stood, B takes the new value.
    DBC_CHG_MESSAGE fresh = e;
    DbcChange::setSignalRaw(fresh, 1, 0x42);
    QList<DBC_CHG_MESSAGE> merged = DbcChange::mergeRunning(running, {fresh});
    QCOMPARE(merged[0].chgSignals[0].stepIndex, 3ull);
    QCOMPARE(merged[0].chgSignals[0].realValue, 2.0);
    QCOMPARE(int(merged[0].Data[0]), 2);
    QCOMPARE(int(merged[0].Data[1]), 0x42);
    DbcChange::stepEntry(merged[0], rng);
    QCOMPARE(int(merged[0].Data[0]), 3);

    // Another pattern starts from the page's state.
    fresh.chgSignals[0].changeType = SigGen::Square;
    merged = DbcChange::mergeRunning(running, {fresh});
    QCOMPARE(merged[0].chgSignals[0].stepIndex, 0ull);
    // Another message at that position takes nothing over.
    fresh.chgSignals[0].changeType = SigGen::Triangle;
    fresh.Name = QStringLiteral("Other");
    QCOMPARE(DbcChange::mergeRunning(running, {fresh})[0].chgSignals[0].stepIndex, 0ull);
}

void TestCanDbcChangeEngine::listKey()
{
    QCOMPARE(DbcChange::sendListKey(0x53010203u, 1, QStringLiteral("/x/y/Body CAN 2.dbc")),
             QStringLiteral("SendList_1392574979_1_Body_CAN_2"));
    QVERIFY(DbcChange::sendListKey(7, 0, QStringLiteral("C:\\nets\\车身网络(V1.2).dbc"))
                .endsWith(QStringLiteral("_0_车身网络_V1.2_")));
    QCOMPARE(DbcChange::sendListKey(0xFFFFFFFFu, -3, QStringLiteral("a.b/c=d;e.dbc")),
             QStringLiteral("SendList_4294967295_0_c_d_e"));
    QCOMPARE(DbcChange::sendListKey(1, 0, QString()), QStringLiteral("SendList_1_0_"));
}

void TestCanDbcChangeEngine::storedListRoundTrip()
{
    const QString path = dir.filePath(QStringLiteral("roundtrip.ini"));
    QFile dbcFile(dir.filePath(QStringLiteral("rt.dbc")));
    QVERIFY(dbcFile.open(QIODevice::WriteOnly));
    dbcFile.write(kDbc);
    dbcFile.close();
    DBCDecoder db(dbcFile.fileName(), QStringLiteral("UTF8"));
    DBC_MESSAGE engine;
    QVERIFY(db.getMessageByName(QStringLiteral("EngineData"), engine));
    DBC_CHG_MESSAGE e = DbcChange::makeEntry(engine);
    e.CycleTime = 250;
    DbcChange::setSignalPhysical(e, 0, 3000);
    e.chgSignals[1].changeType = SigGen::Sine;
    {
        QSettings s(path, QSettings::IniFormat);
        s.setIniCodec("UTF-8");
        DbcChange::writeList(s, QStringLiteral("SendList_1_0_rt"), {e, DbcChange::makeEntry(engine)},
                             [](const DBC_CHG_SIGNAL &sig) {
                                 return sig.changeType == SigGen::Sine
                                            ? QStringList{QStringLiteral("doubleSpinBoxAmplitude=3.5"),
                                                          QStringLiteral("textEditValueList=1,2|3")}
                                            : QStringList();
                             });
        s.sync();
    }
    QSettings s(path, QSettings::IniFormat);
    s.setIniCodec("UTF-8");
    QCOMPARE(s.value(QStringLiteral("SendList_1_0_rt/size")).toInt(), 2);
    QCOMPARE(s.value(QStringLiteral("SendList_1_0_rt/1/MessageName")).toString(), QStringLiteral("EngineData"));
    QCOMPARE(s.value(QStringLiteral("SendList_1_0_rt/1/Signals/1/RawValue")).toULongLong(), 12000ull);
    const QList<DbcChange::StoredEntry> stored = DbcChange::readList(s, QStringLiteral("SendList_1_0_rt"));
    QCOMPARE(stored.size(), 2);
    QCOMPARE(stored[0].delay, 250);
    QCOMPARE(stored[0].sigs[1].changeType, int(SigGen::Sine));
    QCOMPARE(stored[0].sigs[1].params,
             (QStringList{QStringLiteral("doubleSpinBoxAmplitude=3.5"), QStringLiteral("textEditValueList=1,2|3")}));
    const QList<DBC_CHG_MESSAGE> back = DbcChange::restoreEntries(stored, db);
    QCOMPARE(back.size(), 2);
    QCOMPARE(back[0].CycleTime, 250u);
    QCOMPARE(back[0].chgSignals[0].realValue, 3000.0);
    QCOMPARE(DbcChange::dataBytesText(back[0]), QStringLiteral("E0 2E 00 00 00 00 00 00"));
    QCOMPARE(back[0].chgSignals[1].changeType, int(SigGen::Sine));

    // An empty list removes the stored one.
    DbcChange::writeList(s, QStringLiteral("SendList_1_0_rt"), {}, {});
    QVERIFY(DbcChange::readList(s, QStringLiteral("SendList_1_0_rt")).isEmpty());
}

void TestCanDbcChangeEngine::storedListAgainstChangedDatabase()
{
    const QString path = dir.filePath(QStringLiteral("changed.ini"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // Entry 1 names a message the database no longer has; entry 2 stores
    // three signals for a message of two, a raw value wider than its signal
    // and no Delay; a damaged size and a non-number raw value.
    f.write("[SendList_9_0_x]\n"
            "size=3\n"
            "1\\MessageName=Gone\n1\\Delay=5\n"
            "2\\MessageName=EngineData\n"
            "2\\Signals\\size=3\n2\\Signals\\1\\RawValue=1193046\n2\\Signals\\1\\ChangeType=9\n"
            "2\\Signals\\2\\RawValue=abc\n2\\Signals\\3\\RawValue=5\n"
            "3\\MessageName=VehicleData\n3\\Delay=-4\n3\\Signals\\size=99999999\n");
    f.close();
    QFile dbcFile(dir.filePath(QStringLiteral("x.dbc")));
    QVERIFY(dbcFile.open(QIODevice::WriteOnly));
    dbcFile.write(kDbc);
    dbcFile.close();
    DBCDecoder db(dbcFile.fileName(), QStringLiteral("UTF8"));
    QSettings s(path, QSettings::IniFormat);
    QStringList missing;
    const QList<DBC_CHG_MESSAGE> back = DbcChange::restoreEntries(DbcChange::readList(s, QStringLiteral("SendList_9_0_x")),
                                                                  db, &missing);
    QCOMPARE(missing, QStringList{QStringLiteral("Gone")});
    QCOMPARE(back.size(), 2);
    QCOMPARE(back[0].Name, QStringLiteral("EngineData"));
    QCOMPARE(back[0].CycleTime, 10u);                   // the database's
    QCOMPARE(back[0].chgSignals[0].RawValue, 0x3456ull); // cut to 16 bits
    QCOMPARE(back[0].chgSignals[0].changeType, 9);       // kept, steps nothing
    QCOMPARE(back[0].chgSignals[1].RawValue, 0ull);
    QCOMPARE(back[1].CycleTime, 20u);                    // a negative Delay is not taken
    QRandomGenerator rng(3);
    DBC_CHG_MESSAGE e = back[0];
    DbcChange::stepEntry(e, rng);
    QCOMPARE(e.chgSignals[0].RawValue, 0x3456ull);
}

// ---------------------------------------------------------------- thread

void TestCanDbcChangeEngine::sequentialPassesOnTheBus()
{
    clock = std::make_unique<VirtualSendClock>();
    const DEV_STATE d = device(kFdHandle, true);
    SigGen::Params tri = params(SigGen::Triangle, 0, 10);
    tri.cycle = 10;
    tri.amplitude = 5;
    DBC_CHG_MESSAGE a = DbcChange::makeEntry(message(QStringLiteral("A"), 0x100, 8,
                                                     {intSignal(QStringLiteral("T"), 0, 8, 1, 0, 0, 255)}, 10));
    a.chgSignals[0] = changing(a.chgSignals[0], tri);
    const DBC_CHG_MESSAGE b = DbcChange::makeEntry(message(QStringLiteral("B"), 0x80000123u, 4, {}, 20));
    ThreadSendCANChanged t(d, 0, {a, b}, 3);
    ThreadSignalSpy ends(&t, &ThreadSendCANChanged::dataSendEnd);
    ThreadSignalSpy sent(&t, qOverload<int, char, QList<CANFD_MSG>>(&ThreadSendCANChanged::dataSended));
    t.start();
    QVERIFY(clock->runUntil([&] { return t.isFinished(); }, 1'000'000));
    QCoreApplication::processEvents();
    QCOMPARE(ends.size(), 1);
    QCOMPARE(ends[0][0].toInt(), 6);
    const auto calls = podsim::callLog("CANFD_SendMsg");
    QCOMPARE(int(calls.size()), 6);
    // A pass lasts 30 ms: A at 0, B at 10, A at 30 ...
    const long long t0 = calls[0].timeUs;
    QCOMPARE(calls[1].timeUs - t0, 10'000ll);
    QCOMPARE(calls[2].timeUs - t0, 30'000ll);
    QCOMPARE(calls[4].timeUs - t0, 60'000ll);
    const auto rx = drainFd(d, 1);
    QCOMPARE(int(rx.size()), 6);
    QCOMPARE(rx[0].ID, 0x100u);
    QCOMPARE(int(rx[0].Data[0]), 0);
    QCOMPARE(int(rx[2].Data[0]), 1);
    QCOMPARE(int(rx[4].Data[0]), 2);
    QCOMPARE(rx[1].ID, 0x80000123u);
    QCOMPARE(int(rx[1].DLC), 4);
    // Reported frames carry µs since the channel's start.
    int reported = 0;
    for (const QList<QVariant> &call : sent)
        reported += call[2].value<QList<CANFD_MSG>>().size();
    QCOMPARE(reported, 6);
}

void TestCanDbcChangeEngine::parallelTimelines()
{
    clock = std::make_unique<VirtualSendClock>();
    const DEV_STATE d = device(kFdHandle, true);
    ThreadSendCANChanged t(d, 0,
                           {DbcChange::makeEntry(message(QStringLiteral("A"), 0x10, 8, {}, 10)),
                            DbcChange::makeEntry(message(QStringLiteral("B"), 0x20, 8, {}, 25))},
                           3);
    t.setParallel(true);
    ThreadSignalSpy ends(&t, &ThreadSendCANChanged::dataSendEnd);
    t.start();
    QVERIFY(clock->runUntil([&] { return t.isFinished(); }, 1'000'000));
    QCoreApplication::processEvents();
    QCOMPARE(ends.size(), 1);
    QCOMPARE(ends[0][0].toInt(), 6);
    // Each entry three times on its own period, both starting at once.
    const auto calls = podsim::callLog("CANFD_SendMsg");
    QCOMPARE(int(calls.size()), 6);
    const long long t0 = calls[0].timeUs;
    QVector<long long> a, b;
    for (const podsim::CallRecord &c : calls)
        (c.bytes.at(0) == 0x10 ? a : b) << c.timeUs - t0;
    QCOMPARE(a, (QVector<long long>{0, 10'000, 20'000}));
    QCOMPARE(b, (QVector<long long>{0, 25'000, 50'000}));
}

void TestCanDbcChangeEngine::stopEndsThePassAtOnce()
{
    clock = std::make_unique<VirtualSendClock>();
    const DEV_STATE d = device(kClassicHandle, false);
    QList<DBC_CHG_MESSAGE> list;
    for (int i = 0; i < 3; ++i)
        list << DbcChange::makeEntry(message(QStringLiteral("M%1").arg(i), 0x200 + i, 8, {}, 100));
    ThreadSendCANChanged t(d, 0, list, -1);
    ThreadSignalSpy ends(&t, &ThreadSendCANChanged::dataSendEnd);
    t.start();
    QVERIFY(clock->runUntil([&] { return podsim::callCount("CAN_SendMsgEx") == 1; }, 1'000'000));
    t.stopSend();
    QVERIFY(clock->runUntil([&] { return t.isFinished(); }, 1'000'000, 0));
    QCoreApplication::processEvents();
    QCOMPARE(podsim::callCount("CAN_SendMsgEx"), 3); // the rest of the pass, without waiting
    QCOMPARE(ends.size(), 1);
    const auto calls = podsim::callLog("CAN_SendMsgEx");
    QCOMPARE(calls[2].timeUs, calls[1].timeUs);
}

void TestCanDbcChangeEngine::failureTypesAndLostAdapter()
{
    clock = std::make_unique<VirtualSendClock>();
    useVirtualDeviceClock();
    const DEV_STATE d = device(kFdHandle, true);
    const QList<DBC_CHG_MESSAGE> list{DbcChange::makeEntry(message(QStringLiteral("M"), 0x10, 8, {}, 10))};

    // Type 0: a refused frame ends the run with a message.
    {
        podsim::failNext("CANFD_SendMsg", 1, 0);
        ThreadSendCANChanged t(d, 0, list, 5);
        ThreadSignalSpy failed(&t, &ThreadSendCANChanged::sendFailed);
        ThreadSignalSpy ends(&t, &ThreadSendCANChanged::dataSendEnd);
        t.start();
        QVERIFY(clock->runUntil([&] { return t.isFinished(); }, 1'000'000, 0));
        QCoreApplication::processEvents();
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed[0][0].toInt(), int(ThreadSendCANChanged::NotTaken));
        QCOMPARE(ends.size(), 1);
        QCOMPARE(ends[0][0].toInt(), 0);
    }
    // Type 1: offered again, all frames go out.
    {
        podsim::clearCallLog();
        podsim::failNext("CANFD_SendMsg", 2, 0);
        ThreadSendCANChanged t(d, 0, list, 3);
        t.setFailType(1);
        ThreadSignalSpy failed(&t, &ThreadSendCANChanged::sendFailed);
        ThreadSignalSpy ends(&t, &ThreadSendCANChanged::dataSendEnd);
        t.start();
        QVERIFY(clock->runUntil([&] { return t.isFinished(); }, 1'000'000));
        QCoreApplication::processEvents();
        QCOMPARE(failed.size(), 0);
        QCOMPARE(ends[0][0].toInt(), 3);
        QCOMPARE(podsim::callCount("CANFD_SendMsg"), 5);
    }
    // A lost adapter: one reconnect attempt, then the run ends reporting the
    // failing call's result.
    {
        ThreadSendCANChanged t(d, 0, list, -1);
        ThreadSignalSpy failed(&t, &ThreadSendCANChanged::sendFailed);
        ThreadSignalSpy ends(&t, &ThreadSendCANChanged::dataSendEnd);
        t.start();
        QVERIFY(clock->advance(30'000));
        podsim::unplug(kFdHandle);
        QVERIFY(clock->runUntil([&] { return t.isFinished(); }, 60'000'000));
        QCoreApplication::processEvents();
        QCOMPARE(failed.size(), 1);
        QVERIFY(failed[0][0].toInt() < 0);
        QCOMPARE(ends.size(), 1);
    }
}

void TestCanDbcChangeEngine::stoppedChannelEndsTheThread()
{
    clock = std::make_unique<VirtualSendClock>();
    DEV_STATE d = device(kFdHandle, true);
    ThreadSendCANChanged t(d, 1, {DbcChange::makeEntry(message(QStringLiteral("M"), 0x10, 8, {}, 10))}, -1);
    ThreadSignalSpy ends(&t, &ThreadSendCANChanged::dataSendEnd);
    t.start();
    QVERIFY(clock->advance(50'000));
    DEV_STATE other = d;
    other.DevHandle = 99;
    other.CANChStarted[1] = 0;
    t.on_DevStateChanged({other, d}); // another device's channel: nothing
    QVERIFY(clock->advance(20'000));
    QVERIFY(t.isRunning());
    d.CANChStarted[1] = 0;
    t.on_DevStateChanged({d});
    QVERIFY(clock->runUntil([&] { return t.isFinished(); }, 1'000'000, 0));
    QCoreApplication::processEvents();
    QCOMPARE(ends.size(), 1);
}

FERRO_TEST_MAIN(TestCanDbcChangeEngine)
#include "tst_can_dbcchange_engine.moc"
