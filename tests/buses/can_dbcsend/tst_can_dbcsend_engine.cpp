// The DBC send list without widgets: text formats, send records, editing by
// signal and by data bytes (rounding, limits, multiplexer, overlaps), list
// operations, the stored lists, list-file rows, the adapter schedule, the
// stand-alone image bytes; and the list sender on the simulated adapter.

#include "canlistfile.h"
#include "canofflineimage.h"
#include "cansendtexts.h"
#include "dbccoding.h"
#include "dbcdecoder.h"
#include "dbcfixture.h"
#include "dbclistsender.h"
#include "dbcsendlist.h"
#include "signalfield.h"
#include "deviceservice.h"
#include "metatypes.h"
#include "podlink_sim.h"
#include "simfixture.h"
#include "testenv.h"
#include "virtualsendclock.h"

#include <QFile>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>
#include <memory>

using namespace SimFixture;
using namespace DbcFixture;

namespace {

// Returns the message names in row order, so one comparison checks both which rows are left and
// where they stand.
QStringList names(const DbcSend::List &l)
{
    QStringList n;
    for (const DbcSend::Row &r : l.rows())
        n << r.msg.Name;
    return n;
}

// Three messages are enough for the stored-list tests. Only EngineData gets a GenMsgCycleTime
// value. EngineSpeed is little-endian from bit 0, so a raw value of 0x1234 shows up in the stored
// data text as "34 12".
const QByteArray kDbc = "BO_ 256 EngineData: 8 EngineECU\n"
                        " SG_ EngineSpeed : 0|16@1+ (0.25,0) [0|16383.75] \"rpm\" Tester\n"
                        "BO_ 512 VehicleData: 8 ChassisECU\n"
                        " SG_ VehicleSpeed : 0|16@1+ (0.01,0) [0|655.35] \"km/h\" Tester\n"
                        "BO_ 768 DoorStatus: 2 BodyECU\n"
                        " SG_ DoorFL : 0|1@1+ (1,0) [0|1] \"\" Tester\n"
                        "BA_DEF_ BO_ \"GenMsgCycleTime\" INT 0 10000;\n"
                        "BA_ \"GenMsgCycleTime\" BO_ 256 10;\n";

} // namespace

// Qt Test runs a slot ending in _data first and then calls the slot of the same name once per row,
// with init() and cleanup() around each call. The tests down to standaloneImageGolden() work on
// plain values and files, while the sender tests also need the simulator and a virtual clock.
class TestCanDbcSendEngine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void identifierTexts_data();
    void identifierTexts();
    void dataTexts_data();
    void dataTexts();
    void sendEntries_data();
    void sendEntries();
    void physicalEditsRoundAndLimit_data();
    void physicalEditsRoundAndLimit();
    void rawEditsCut_data();
    void rawEditsCut();
    void multiplexerSelects();
    void overlappingSignals();
    void listOperations();
    void storedListRoundTrip();
    void storedListSkipsMissingMessages();
    void listFileGolden();
    void hardwareSchedule();
    void standaloneImageGolden();

    void senderSequentialFollowsEdits();
    void senderParallelUpdatesOnlyTheEditedRow();
    void senderHardwareTableAndUpdate();
    void senderLostDeviceReportsAndEnds();

private:
    // Held by the class rather than by the test function because a failing QCOMPARE or QVERIFY
    // returns at once. cleanup() can then still drop the clock before the next test starts.
    std::unique_ptr<VirtualSendClock> clock;
    // One folder serves the whole run and is removed with the test object. Tests that write here
    // use different file names (round.ini, missing.ini, golden.canlist), so none reads what
    // another left behind.
    QTemporaryDir dir;
};

void TestCanDbcSendEngine::initTestCase()
{
    registerCoreMetaTypes();
    registerDBCMetaTypes();
}

void TestCanDbcSendEngine::init()
{
    // The sender tests compare absolute call counts and log positions, such as exactly one
    // CANFD_SetSch, so calls logged by an earlier test must be gone.
    podsim::reset();
}

void TestCanDbcSendEngine::cleanup()
{
    // By now the locals of the test function, including a SenderRig and its sender, are destroyed.
    // The clocks and the simulator are put back here and not at the end of each test, so that a
    // test which fails halfway does not pass its virtual time on to the next one.
    clock.reset();
    DeviceService::resetTimingsAndClock();
    podsim::reset();
}

// ----------------------------------------------------------------- texts

void TestCanDbcSendEngine::identifierTexts_data()
{
    QTest::addColumn<quint32>("id");
    QTest::addColumn<QString>("text");
    QTest::newRow("standard") << 0x123u << "0x123";
    // Bit 31 of the identifier marks an extended frame. The text leaves that bit out of the number
    // and adds a final x instead: 0x80000123 becomes "0x123x", while a standard 0x123 stays
    // "0x123".
    QTest::newRow("extended") << (0x80000000u | 0x123u) << "0x123x";
    QTest::newRow("extended J1939") << 0x98FF50E5u << "0x18FF50E5x";
    QTest::newRow("zero") << 0u << "0x0";
}

void TestCanDbcSendEngine::identifierTexts()
{
    QFETCH(quint32, id);
    QFETCH(QString, text);
    QCOMPARE(DbcSend::idText(id), text);
    uint32_t back = 0;
    QVERIFY(DbcSend::parseIdText(text, &back));
    QCOMPARE(back, id);
    // Upper case also changes the prefix and the marker, so "0x123x" arrives as "0X123X". Both
    // have to be recognised, or the extended bit would be lost on the way back.
    QVERIFY(DbcSend::parseIdText(text.toUpper(), &back));
    QCOMPARE(back, id);
    QVERIFY(!DbcSend::parseIdText(QStringLiteral("zz"), &back));
}

void TestCanDbcSendEngine::dataTexts_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("problem");
    // Parts fill the message from byte 0 and the bytes after them keep their value, which is zero
    // in a fresh message. The shown text has two digits and a blank for each byte, so it ends in a
    // blank.
    QTest::newRow("fewer parts keep the rest") << "12 34" << "12 34 00 00 " << QString();
    QTest::newRow("runs of blanks") << "  a \t b  " << "0A 0B 00 00 " << QString();
    // A part that is no byte (HexField), or more bytes than the message's
    // length, refuses the whole text: nothing changes.
    QTest::newRow("more parts than the length") << "1 2 3 4 5" << "00 00 00 00 " << "共5个字节，最多4个";
    // The problem text counts parts from 1 and quotes the bad one. The valid 12 in front of it is
    // not taken over either: byte 0 stays 00.
    QTest::newRow("not a number") << "12 zz" << "00 00 00 00 " << "第2个字节“zz”不是十六进制数（00～FF）";
    QTest::newRow("too wide") << "1FF" << "00 00 00 00 " << "第1个字节“1FF”不是十六进制数（00～FF）";
}

void TestCanDbcSendEngine::dataTexts()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, problem);
    // Hi covers bits 8 to 15, which is exactly byte 1, so its raw value can be compared with
    // Data[1] directly. For "12 34" both must be 0x34, and for a refused text both stay 0.
    DBC_MESSAGE m = message("M", 1, 4, {intSignal("Hi", 8, 8)});
    QString why;
    QCOMPARE(DbcSend::takeDataText(m, typed, &why), problem.isEmpty());
    QCOMPARE(why, problem);
    QCOMPARE(DbcSend::dataText(m), shown);
    // The signals follow the bytes.
    QCOMPARE(quint64(m.Signals[0].RawValue), quint64(m.Data[1]));
}

void TestCanDbcSendEngine::sendEntries_data()
{
    QTest::addColumn<quint32>("id");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("fdFlag");
    QTest::addColumn<int>("brs");
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("classicLength");
    QTest::newRow("classic") << 0x100u << 8 << 0 << 0 << 0 << 8;
    QTest::newRow("CAN FD frame") << 0x500u << 8 << 1 << 0 << 4 << 8;
    // The length alone makes this a CAN FD frame: fdFlag is 0, yet 12 bytes do not fit a classic
    // frame. Its flags are the 4 of the row above plus 1 for the bit rate switch, giving 5. The
    // classic record of the same entry is held to 8 bytes.
    QTest::newRow("long frame counts as CAN FD") << 0x500u << 12 << 0 << 1 << 5 << 8;
    QTest::newRow("extended") << (0x80000000u | 0x1ABCDEFu) << 3 << 0 << 0 << 0 << 3;
}

void TestCanDbcSendEngine::sendEntries()
{
    QFETCH(quint32, id);
    QFETCH(int, length);
    QFETCH(int, fdFlag);
    QFETCH(int, brs);
    QFETCH(int, flags);
    QFETCH(int, classicLength);
    DBC_MESSAGE m = message("M", id, length);
    m.CANFDFlag = uint8_t(fdFlag);
    m.BRSFlag = uint8_t(brs);
    m.CycleTime = 20;
    // All 64 bytes are filled with non-zero values, byte i holding i + 1. The last sent byte
    // therefore equals the length, and a zero right after it shows that the rest was left out and
    // did not just happen to be empty.
    for (int i = 0; i < 64; ++i)
        m.Data[i] = uint8_t(i + 1);
    const CAN_SEND_MSG e = DbcSend::makeSendEntry(m, QStringLiteral("KQV0503"), true, 0x42);
    QCOMPARE(e.DevTypeStr, QStringLiteral("KQV0503"));
    QCOMPARE(e.SendTimes, 1);
    QCOMPARE(e.SendMsgNum, qint64(1));
    QCOMPARE(int(e.Selected), 1);
    QCOMPARE(int(e.E2EEnable), 1);
    QCOMPARE(e.DID, 0x42u);
    // The two records carry the frame kind differently. The classic one strips the identifier to
    // 29 bits and sets Extended, so 0x81ABCDEF gives 0x01ABCDEF and 1; the CAN FD one keeps bit 31
    // inside the identifier.
    QCOMPARE(e.CANMsg.ID, id & 0x1FFFFFFFu);
    QCOMPARE(int(e.CANMsg.Extended), (id >> 31) ? 1 : 0);
    QCOMPARE(int(e.CANMsg.DataLen), classicLength);
    // TimeStamp holds the message's cycle time in milliseconds, not a moment in time. The list and
    // sender tests below rely on the same field for the interval.
    QCOMPARE(e.CANMsg.TimeStamp, 20u);
    QCOMPARE(int(e.CANMsg.TimeStampHigh), 1);
    QCOMPARE(e.CANFDMsg.ID, id);
    QCOMPARE(int(e.CANFDMsg.DLC), length);
    QCOMPARE(int(e.CANFDMsg.Flags), flags);
    QCOMPARE(int(e.CANFDMsg.TimeStampHigh), 1);
    QCOMPARE(int(e.CANFDMsg.Reserved), 0);
    QCOMPARE(e.CANFDMsg.TimeStamp, 20u);
    QCOMPARE(int(e.CANFDMsg.Data[length - 1]), length);
    QCOMPARE(int(e.CANFDMsg.Data[length]), 0); // bytes beyond the length are not sent
    // A classic frame has room for 8 data bytes, so only a shorter message has a byte after its
    // end that can be looked at.
    if (classicLength < 8)
        QCOMPARE(int(e.CANMsg.Data[classicLength]), 0);
}

// ----------------------------------------------------------------- edits

void TestCanDbcSendEngine::physicalEditsRoundAndLimit_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("isSigned");
    QTest::addColumn<int>("valueType");
    QTest::addColumn<double>("factor");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<double>("typed");
    QTest::addColumn<double>("limited");
    QTest::addColumn<quint64>("raw");
    // 3.3 / 0.5 is 6.6, which becomes raw 7. The limited value stays 3.3 because limiting only
    // applies the range and leaves rounding to the step to physicalToRaw().
    QTest::newRow("3.3 rounds up to 7") << 8 << false << 0 << 0.5 << 0.0 << 127.5 << 3.3 << 3.3 << quint64(7);
    QTest::newRow("below the minimum") << 8 << false << 0 << 0.5 << 0.0 << 127.5 << -0.25 << 0.0 << quint64(0);
    QTest::newRow("above the maximum") << 8 << false << 0 << 0.5 << 0.0 << 127.5 << 200.0 << 127.5 << quint64(0xFF);
    // Adding a half and rounding down takes -2.5 to -2, stored in 8 bits as 0xFE. Rounding away
    // from zero would give -3 and 0xFD, so this row tells the two rules apart.
    QTest::newRow("halves go up: -2.5 gives -2") << 8 << true << 0 << 1.0 << -10.0 << 10.0 << -2.5 << -2.5
                                                 << quint64(0xFE);
    QTest::newRow("2.5 gives 3") << 8 << true << 0 << 1.0 << -10.0 << 10.0 << 2.5 << 2.5 << quint64(3);
    // The value is 2 to the power of 40, less 1, which fills the signal completely. An
    // intermediate 32-bit integer would lose its upper 8 bits.
    QTest::newRow("40 bits") << 40 << false << 0 << 1.0 << 0.0 << 2e12 << 1099511627775.0 << 1099511627775.0
                             << quint64(0xFFFFFFFFFFull);
    // With ValueType 1 or 2 the raw value is the IEEE 754 bit pattern of the number, single or
    // double, and no integer step is involved. 1.5 as a single is 0x3FC00000.
    QTest::newRow("float") << 32 << false << 1 << 1.0 << -100.0 << 100.0 << 1.5 << 1.5 << quint64(0x3FC00000);
    QTest::newRow("double") << 64 << false << 2 << 1.0 << -100.0 << 100.0 << 2.5 << 2.5
                            << quint64(0x4004000000000000ull);
}

void TestCanDbcSendEngine::physicalEditsRoundAndLimit()
{
    QFETCH(int, length);
    QFETCH(bool, isSigned);
    QFETCH(int, valueType);
    QFETCH(double, factor);
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(double, typed);
    QFETCH(double, limited);
    QFETCH(quint64, raw);
    DBC_SIGNAL s = intSignal("S", 0, length, factor, 0, min, max);
    s.IsSigned = isSigned;
    s.ValueType = valueType;
    bool wasLimited = false;
    // Limiting comes before the conversion, as the raw value is made from the limited number: 200
    // is held at 127.5, and 127.5 / 0.5 gives 255, which just fits 8 bits. Converting 200 itself
    // would give 400, too wide for the signal.
    const double v = DbcSend::limitPhysical(s, typed, &wasLimited);
    QCOMPARE(v, limited);
    QCOMPARE(wasLimited, v != typed);
    QCOMPARE(quint64(physicalToRaw(s, v)), raw);
}

void TestCanDbcSendEngine::rawEditsCut_data()
{
    // A typed raw value is taken as typed or refused with the range; it is
    // never cut to the signal's width or zeroed.
    QTest::addColumn<int>("length");
    QTest::addColumn<double>("max"); // physical range 0..max at factor 1; 0: none
    QTest::addColumn<QString>("typed");
    QTest::addColumn<quint64>("raw");
    QTest::addColumn<QString>("problem");
    // The 0 in the raw column is the untouched start value of the output, not a result: a refused
    // text leaves it alone. The problem text gives this range in hex because the limit comes from
    // the signal's width, here 4 bits.
    QTest::newRow("1F on 4 bits") << 4 << 0.0 << "1F" << quint64(0) << "1F超出范围（0～F）";
    QTest::newRow("0x3") << 4 << 0.0 << "0x3" << quint64(3) << QString();
    QTest::newRow("not a number") << 8 << 0.0 << "zz" << quint64(0) << "第1个字符“z”不是十六进制数字";
    QTest::newRow("empty") << 8 << 0.0 << " " << quint64(0) << "是空的，应为十六进制数";
    QTest::newRow("40-bit value") << 40 << 0.0 << "FFFFFFFFFF" << quint64(0xFFFFFFFFFFull) << QString();
    QTest::newRow("all 64 bits") << 64 << 0.0 << "FFFFFFFFFFFFFFFF" << ~quint64(0) << QString();
    // Seventeen digits are accepted here and refused in the next row. What counts is the value and
    // not the number of digits, so leading zeros do no harm, while a 65th bit must be noticed and
    // not shifted out.
    QTest::newRow("64 bits after zeros") << 64 << 0.0 << "0FFFFFFFFFFFFFFFF" << ~quint64(0) << QString();
    QTest::newRow("65 bits") << 64 << 0.0 << "1FFFFFFFFFFFFFFFF" << quint64(0) << "1FFFFFFFFFFFFFFFF超出范围（0～FFFFFFFFFFFFFFFF）";
    QTest::newRow("negative") << 8 << 0.0 << "-1" << quint64(0) << "第1个字符“-”不是十六进制数字";
    // 0x65 fits 8 bits but is 101 as a physical value, above the maximum of 100. The problem text
    // is decimal here because it speaks of the physical range. In the next row 0x64 is exactly 100
    // and is accepted, so the limit itself belongs to the range.
    QTest::newRow("past the physical range") << 8 << 100.0 << "65" << quint64(0) << "101超出范围（0～100）";
    QTest::newRow("at the physical limit") << 8 << 100.0 << "64" << quint64(100) << QString();
}

void TestCanDbcSendEngine::rawEditsCut()
{
    QFETCH(int, length);
    QFETCH(double, max);
    QFETCH(QString, typed);
    QFETCH(quint64, raw);
    QFETCH(QString, problem);
    const DBC_SIGNAL s = intSignal("S", 0, length, 1, 0, 0, max);
    uint64_t got = 0;
    QString why;
    QCOMPARE(SignalField::readRaw(s, typed, &got, &why), problem.isEmpty());
    QCOMPARE(why, problem);
    QCOMPARE(quint64(got), raw);
}

void TestCanDbcSendEngine::multiplexerSelects()
{
    // The switch is 24 bits wide so that it can hold 65538, which needs 17 bits. A and B share
    // bits 24 to 31 and differ only in MuxValue; Plain depends on no switch value.
    DBC_SIGNAL sw = intSignal("Sw", 0, 24);
    sw.MuxType = 2;
    DBC_SIGNAL a = intSignal("A", 24, 8);
    a.MuxType = 1;
    a.MuxValue = 2;
    DBC_SIGNAL b = intSignal("B", 24, 8);
    b.MuxType = 1;
    b.MuxValue = 3;
    DBC_MESSAGE m = message("Mux", 0x400, 8, {sw, a, b, intSignal("Plain", 40, 8)});
    QVERIFY(DbcSend::setSignalRaw(m, "Sw", 2));
    // The state is worked out from the message as it is now and does not follow later edits, so it
    // has to be fetched again after each change of the switch.
    DbcSend::MuxState mux = DbcSend::muxState(m);
    QVERIFY(mux.hasSwitch);
    QVERIFY(DbcSend::isActive(m.Signals[1], mux));
    QVERIFY(!DbcSend::isActive(m.Signals[2], mux));
    QVERIFY(DbcSend::isActive(m.Signals[3], mux));
    // Switching to 3 swaps them.
    QVERIFY(DbcSend::setSignalRaw(m, "Sw", 3));
    mux = DbcSend::muxState(m);
    QVERIFY(!DbcSend::isActive(m.Signals[1], mux));
    QVERIFY(DbcSend::isActive(m.Signals[2], mux));
    // The low 16 bits of the switch's value select: 65538 selects 2.
    QVERIFY(DbcSend::setSignalRaw(m, "Sw", 65538));
    QVERIFY(DbcSend::isActive(m.Signals[1], DbcSend::muxState(m)));
    // The physical value truncated: 2.9 selects 2.
    m.Signals[0].Factor = 0.1;
    // Raw 29 at factor 0.1 is 2.9, and dropping the fraction selects 2. Rounding would select 3
    // and make B active instead of A.
    QVERIFY(DbcSend::setSignalRaw(m, "Sw", 29));
    QCOMPARE(DbcSend::muxState(m).selector, qint64(2));
    // Without a switch every signal is active.
    DBC_MESSAGE plain = message("P", 1, 8, {a});
    QVERIFY(DbcSend::isActive(plain.Signals[0], DbcSend::muxState(plain)));
    // An unknown signal name is reported by the return value, which lets a caller tell a refused
    // edit from one that was carried out.
    QVERIFY(!DbcSend::setSignalRaw(m, "Nope", 1));
}

void TestCanDbcSendEngine::overlappingSignals()
{
    // M0 takes bits 8 to 23 and M1 bits 8 to 15, but they belong to different switch values, so
    // one frame does not carry both.
    DBC_SIGNAL sw = intSignal("Sw", 0, 8);
    sw.MuxType = 2;
    DBC_SIGNAL m0 = intSignal("M0", 8, 16);
    m0.MuxType = 1;
    DBC_SIGNAL m1 = intSignal("M1", 8, 8);
    m1.MuxType = 1;
    m1.MuxValue = 1;
    // Multiplexed signals of different values share bits legitimately.
    DBC_MESSAGE mux = message("Mux", 1, 8, {sw, m0, m1});
    QVERIFY(DbcSend::overlappingSignals(mux).isEmpty());

    // Wide takes bits 0 to 15 and Low bits 4 to 11, so they share eight bits. Free starts at bit
    // 16, directly after Wide: signals that merely touch do not count as overlapping.
    DBC_MESSAGE m = message("M", 1, 8, {intSignal("Wide", 0, 16), intSignal("Low", 4, 8), intSignal("Free", 16, 8)});
    QCOMPARE(DbcSend::overlappingSignals(m), QStringList{"Wide/Low"});
    // Writing one changes the other, and both read what the bytes hold.
    QVERIFY(DbcSend::setSignalRaw(m, "Low", 0xAB));
    QCOMPARE(quint64(m.Signals[0].RawValue), quint64(0x0AB0));
    QCOMPARE(quint64(m.Signals[1].RawValue), quint64(0xAB));
    QCOMPARE(quint64(m.Signals[2].RawValue), quint64(0));
}

void TestCanDbcSendEngine::listOperations()
{
    DbcSend::List l;
    l.setModel(QStringLiteral("KQV0403"));
    // Added rows start out ticked, which is why only the exceptions are unticked below.
    for (const char *n : {"A", "B", "C"})
        l.add(message(n, 1, 8));
    // B and C ticked, A not: moving up gives B, C, A.
    l.setChecked(0, false);
    // The ticked rows move one place as a block and keep their order among themselves. The return
    // value tells whether anything moved.
    QVERIFY(l.moveUp());
    QCOMPARE(names(l), (QStringList{"B", "C", "A"}));
    // A ticked alone at the top moves nowhere.
    l.setAllChecked(false);
    l.setChecked(0, true);
    QVERIFY(!l.moveUp());
    // A and B ticked, C not: moving down gives C, A, B.
    DbcSend::List d;
    for (const char *n : {"A", "B", "C"})
        d.add(message(n, 1, 8));
    d.setChecked(2, false);
    QVERIFY(d.moveDown());
    QCOMPARE(names(d), (QStringList{"C", "A", "B"}));
    // Invert, then delete the ticked rows.
    d.invertChecks();
    // The tick is held twice, in the message for the list and its storage and in the send entry
    // for the sender. Each operation that changes it has to keep the two the same.
    QCOMPARE(int(d.row(0).msg.IsChecked), 1);
    QCOMPARE(int(d.row(0).entry.Selected), 1);
    QCOMPARE(d.removeChecked(), 1);
    QCOMPARE(names(d), (QStringList{"A", "B"}));
    d.setAllChecked(false);
    QCOMPARE(d.removeChecked(), 0);
    QCOMPARE(d.size(), 2);
    // The same message twice makes two rows; each row's edits stay its own.
    d.add(message("A", 1, 8));
    // Rows are addressed by position and not by name, since a name may occur more than once. Row 2
    // gets 250 ms here while row 0, also called A, must keep its 10 ms.
    d.setInterval(2, 250);
    d.setE2E(2, true);
    d.setDid(2, 0x77);
    QCOMPARE(d.row(2).entry.CANMsg.TimeStamp, 250u);
    QCOMPARE(int(d.row(2).entry.E2EEnable), 1);
    QCOMPARE(d.row(2).entry.DID, 0x77u);
    QCOMPARE(d.row(0).entry.CANMsg.TimeStamp, 10u);
    // Editing a row keeps its interval and switches.
    d.setChecked(2, true);
    // A single part changes byte 0 only. The send entry has to follow the new bytes without losing
    // the interval and the E2E switch set on this row before.
    d.setDataText(2, "FF");
    QCOMPARE(d.row(2).entry.CANMsg.TimeStamp, 250u);
    QCOMPARE(int(d.row(2).entry.E2EEnable), 1);
    QCOMPARE(int(d.row(2).entry.CANMsg.Data[0]), 0xFF);
}

void TestCanDbcSendEngine::storedListRoundTrip()
{
    QSettings s(dir.filePath("round.ini"), QSettings::IniFormat);
    s.setValue("demo/Unrelated", "kept");
    DBCDecoder db = DBCDecoder::fromData(kDbc);
    // The database was read from memory, so its name is set by hand. The settings group is the
    // file name without its folder and up to the first dot: demo.v2.dbc gives demo.
    db.FileName = QStringLiteral("/some/where/demo.v2.dbc");
    QCOMPARE(DbcSend::listGroup(db.FileName), QStringLiteral("demo"));

    DbcSend::List l;
    DBC_MESSAGE engine;
    QVERIFY(db.getMessageByName("EngineData", engine));
    l.add(engine);
    l.add(engine);
    DBC_MESSAGE door;
    QVERIFY(db.getMessageByName("DoorStatus", door));
    l.add(door);
    l.setSignalRaw(0, "EngineSpeed", 0x1234);
    l.setInterval(1, 55);
    // The comment contains a comma, the character that also separates the names in DBCSendList. It
    // has to come back as one text.
    l.setComment(2, QStringLiteral("doors, left"));
    DbcSend::writeStoredList(s, db.FileName, l.rows());
    QCOMPARE(s.value("demo/DBCSendList").toString(), QStringLiteral("EngineData,EngineData,DoorStatus"));
    // The keys have the form group/message/row/field. The row number keeps the two EngineData rows
    // apart: the edited value is under 0 and the 55 ms interval under 1.
    QCOMPARE(s.value("demo/EngineData/0/Data").toString(), QStringLiteral("34 12 00 00 00 00 00 00 "));
    QCOMPARE(s.value("demo/EngineData/1/Time").toString(), QStringLiteral("55"));

    DbcSend::Restored r = DbcSend::readStoredList(s, db);
    QVERIFY(r.missing.isEmpty());
    QCOMPARE(r.messages.size(), 3);
    QCOMPARE(quint64(r.messages[0].Signals[0].RawValue), quint64(0x1234));
    QCOMPARE(r.messages[1].CycleTime, 55u);
    QCOMPARE(r.messages[2].Comment, QStringLiteral("doors, left"));

    // Moving and deleting rewrite every row at its new place.
    l.setAllChecked(false);
    l.setChecked(2, true);
    l.moveUp();
    l.setAllChecked(false);
    l.setChecked(0, true);
    l.removeChecked(); // EngineData (0x1234) goes
    DbcSend::writeStoredList(s, db.FileName, l.rows());
    QCOMPARE(s.value("demo/DBCSendList").toString(), QStringLiteral("DoorStatus,EngineData"));
    r = DbcSend::readStoredList(s, db);
    QCOMPARE(r.messages[0].Comment, QStringLiteral("doors, left"));
    QCOMPARE(r.messages[1].CycleTime, 55u);
    QVERIFY(!s.contains("demo/EngineData/0/Data")); // the old position's keys went
    QCOMPARE(s.value("demo/Unrelated").toString(), QStringLiteral("kept"));

    // A cleared list stores an empty name list.
    DbcSend::writeStoredList(s, db.FileName, {});
    QVERIFY(DbcSend::readStoredList(s, db).messages.isEmpty());
}

void TestCanDbcSendEngine::storedListSkipsMissingMessages()
{
    QSettings s(dir.filePath("missing.ini"), QSettings::IniFormat);
    // The empty names from the outer commas are dropped before the rows are numbered, but Gone
    // still uses up number 0. DoorStatus is therefore looked up under 1, the number its keys have
    // below.
    s.setValue("demo/DBCSendList", ",Gone,DoorStatus,");
    // DoorStatus is 2 bytes long, but five are stored. The unreadable second part becomes 0
    // without shifting the ones after it, so the 07 still lands in byte 4. Only the displayed text
    // stops at the message's length.
    s.setValue("demo/DoorStatus/1/Data", "01 zz 05 06 07");
    s.setValue("demo/DoorStatus/1/Time", "x");
    DBCDecoder db = DBCDecoder::fromData(kDbc);
    db.FileName = QStringLiteral("demo.dbc");
    const DbcSend::Restored r = DbcSend::readStoredList(s, db);
    QCOMPARE(r.missing, QStringList{"Gone"});
    QCOMPARE(r.messages.size(), 1);
    // Stored bytes beyond the length are kept; bad numbers read as 0.
    QCOMPARE(int(r.messages[0].Data[0]), 1);
    QCOMPARE(int(r.messages[0].Data[1]), 0);
    QCOMPARE(int(r.messages[0].Data[4]), 7);
    QCOMPARE(r.messages[0].CycleTime, 0u);
    QCOMPARE(DbcSend::dataText(r.messages[0]), QStringLiteral("01 00 "));
    // An empty database restores nothing and names every stored message.
    DBCDecoder empty = DBCDecoder::fromData(QByteArray());
    empty.FileName = QStringLiteral("demo.dbc");
    QCOMPARE(DbcSend::readStoredList(s, empty).missing, (QStringList{"Gone", "DoorStatus"}));
}

void TestCanDbcSendEngine::listFileGolden()
{
    DbcSend::List l;
    l.setModel(QStringLiteral("KQV0503"));
    // CANFDFlag stays unset. The 12 bytes alone make the row CAN FD, and BRSFlag turns its type
    // column into the accelerated kind.
    DBC_MESSAGE fd = message("ChassisFD", 0x500, 12);
    fd.BRSFlag = 1;
    fd.CycleTime = 20;
    l.add(fd);
    DBC_MESSAGE ext = message("Climate", 0x98FF50E5u, 2);
    ext.Comment = QStringLiteral("cabin");
    ext.Data[0] = 0xA0;
    l.add(ext);
    // An unticked row is still written to the file, with 0 in its first column.
    l.setChecked(1, false);
    l.setE2E(1, true);
    l.setDid(1, 0x1F);
    QList<QStringList> rows;
    for (const DbcSend::Row &r : l.rows())
        rows << DbcSend::listFileRow(r, true);
    CanListFile::ListSettings set;
    set.mode = 1;
    set.failType = 1;
    set.listSendTimes = -1;
    set.loop = true;
    const QString path = dir.filePath("golden.canlist");
    QVERIFY(CanListFile::write(path, set, rows, true));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The expected text is spelled out in full because the column order, the CRLF line ends and
    // the blank after the last data byte are all part of the format. The identifier column has no
    // bit 31; the frame kind column carries that information.
    const QByteArray expected = QByteArray("\xEF\xBB\xBF")
                                + "QUELLAN CAN List File V1.0\r\n"
                                  "选择,ID(Hex),数据长度,数据(Hex),帧类型,CAN类型,帧格式,延时(ms),发送次数,备注,E2E,DID(Hex)\r\n"
                                  "设置,1,1,-1,1\r\n"
                                  "1,0x500,12,00 00 00 00 00 00 00 00 00 00 00 00 ,标准帧,CANFD加速,数据帧,20,1,,禁止,0\r\n"
                                  "0,0x18FF50E5,2,A0 00 ,扩展帧,CAN,数据帧,10,1,cabin,使能,1F\r\n";
    QCOMPARE(QString::fromUtf8(f.readAll()), QString::fromUtf8(expected));
    // The CAN send page reads it back: identifier, frame kind, E2E.
    const CanListFile::List back = CanListFile::read(path);
    QCOMPARE(back.rows.size(), 2);
    DEV_STATE dev;
    dev.CANFDSupport = 1;
    dev.ModelName = QStringLiteral("KQV0503");
    // The file says 0x18FF50E5 and extended frame, and bit 31 is put back from these two columns,
    // giving 0x98FF50E5 again.
    const CAN_SEND_MSG rec = CanSendPlan::recordFromRow(back.rows[1], dev, true);
    QCOMPARE(rec.CANFDMsg.ID, 0x98FF50E5u);
    QCOMPARE(int(rec.E2EEnable), 1);
    QCOMPARE(rec.DID, 0x1Fu);
    // On a classic device every row is plain CAN.
    QCOMPARE(DbcSend::listFileRow(l.row(0), false).at(CanSendPlan::FCanType), QStringLiteral("CAN"));
}

void TestCanDbcSendEngine::hardwareSchedule()
{
    QList<CAN_SEND_MSG> entries;
    for (int i = 0; i < 70; ++i) {
        DBC_MESSAGE m = message("M", uint32_t(i), 8);
        // Each identifier equals the entry's index, so an ID found in the table tells directly
        // which entry was put there.
        entries << DbcSend::makeSendEntry(m, QStringLiteral("KQV0403"));
    }
    // 64 ticked entries, 10 passes: three full passes and 63 of the fourth.
    CanSendPlan::Schedule s = DbcSend::hardwareSchedule(entries.mid(0, 64), 10, false);
    QCOMPARE(int(s.count), 255);
    QCOMPARE(s.can.size(), 255);
    QCOMPARE(int(s.repeat), 1);
    QCOMPARE(s.can[64].ID, 0u);
    QCOMPARE(s.can[254].ID, 62u);
    // Only the first 64 of 70 are looked at; endless repeats the table.
    s = DbcSend::hardwareSchedule(entries, -1, true);
    QCOMPARE(int(s.count), 64);
    QCOMPARE(s.canfd.last().ID, 63u);
    QCOMPARE(int(s.repeat), 0xFFFF);
    QCOMPARE(s.left, 6);
    // Unticked entries stay out; nothing ticked gives an empty table.
    for (CAN_SEND_MSG &e : entries)
        e.Selected = 0;
    entries[3].Selected = 1;
    // A pass count of 0 still gives one pass.
    s = DbcSend::hardwareSchedule(entries, 0, false);
    QCOMPARE(int(s.count), 1);
    QCOMPARE(s.can[0].ID, 3u);
    entries[3].Selected = 0;
    // With nothing ticked, a large pass count must not matter: there is no frame to repeat and the
    // table stays empty.
    QCOMPARE(int(DbcSend::hardwareSchedule(entries, 100000, false).count), 0);
    QCOMPARE(int(DbcSend::scheduleUpdate(entries, false).count), 0);
}

void TestCanDbcSendEngine::standaloneImageGolden()
{
    DEV_STATE dev;
    dev.ModelName = QStringLiteral("KQV0403");
    dev.CANChannelNum = 2;
    // Wider than 16 bits on purpose: the image keeps the low half only, so 0x10006 must come out
    // as 6.
    dev.CANConfig[1].NBT_BRP = 0x10006;
    dev.CANConfig[1].NBT_SJW = 1;
    dev.CANConfig[1].NBT_SEG1 = 13;
    dev.CANConfig[1].NBT_SEG2 = 2;
    dev.CANConfig[1].ModeFlags = 0x80;
    DBC_MESSAGE m = message("Climate", 0x98FF50E5u, 3);
    m.CycleTime = 500;
    m.Data[0] = 0x11;
    m.Data[2] = 0x33;
    m.IsChecked = 0; // unticked entries are written too
    const CAN_SEND_MSG e = DbcSend::makeSendEntry(m, dev.ModelName);
    const QByteArray image = CanOffline::buildImage({e}, dev, 1, 2, 1);
    // 12 bytes at the front, two channel records of 20, 4 bytes for the trigger, 4 for the entry
    // count and one entry of 80 make 140. The length stored at offset 8 leaves out the first 12,
    // hence 48 + 80.
    QCOMPARE(image.size(), 140);
    // Starting from zeros means that each byte not set below is also checked to be zero, among
    // them the record of the first channel at offsets 12 to 31.
    QByteArray expected(140, '\0');
    // Writes the low byte first whatever the byte order of the machine running the test, so the
    // expected image does not depend on the host.
    auto put32 = [&](int at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            expected[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    put32(0, 0x7BB0F5C0);
    put32(4, 0x00030001);
    put32(8, 48 + 80);
    // CAN2's channel record: SJW, SEG1, SEG2, prescaler (low 16 bits),
    // data phase 0, ISO CRC 0, termination, used, TDC 0.
    expected[32] = 1;
    expected[34] = 13;
    expected[36] = 2;
    expected[38] = 6;
    expected[49] = 1;
    expected[50] = 1;
    expected[52] = char((1 << 4) | 2); // trigger rising edge, key 2
    put32(56, 1);
    // The entry starts here: identifier, interval and two more words up to offset 75, then 64 data
    // bytes that are present even for a 3-byte message. This gives 16 + 64 = 80 bytes.
    put32(60, 0x80000000u | 0x18FF50E5u);
    put32(64, 500);
    put32(68, 1);
    expected[72] = char(1 << 3); // channel 1
    expected[75] = 3;
    expected[76] = 0x11;
    expected[78] = 0x33;
    QCOMPARE(image.toHex(), expected.toHex());

    QList<CAN_SEND_MSG> many;
    for (int i = 0; i < 600; ++i)
        many << e;
    int left = 0;
    // The image takes 512 entries at most: 12 + 48 + 512 * 80 = 41020 bytes. The other 600 - 512 =
    // 88 are reported through left and not dropped silently.
    QCOMPARE(CanOffline::buildImage(many, dev, 0, 0, 0, &left).size(), 41020);
    QCOMPARE(left, 88);
}

// ---------------------------------------------------------------- sender

namespace {

// Bundles a simulated device, a list of ready messages and a sender that counts its signals. The
// connected lambdas hold a pointer to the rig, so it must stay where it was built and not be
// copied or moved.
struct SenderRig
{
    DEV_STATE dev;
    DbcSend::List list;
    DbcListSender sender;
    QList<int> errors;
    int ended = 0;

    SenderRig(bool fd, int messages, uint32_t cycleMs)
        : dev(device(fd ? kFdHandle : kClassicHandle, fd))
    {
        list.setModel(dev.ModelName);
        // Row i gets identifier 0x100 + i, which lets the tests find a row again among the
        // received frames. V fills bytes 0 and 1, low byte first.
        for (int i = 0; i < messages; ++i) {
            DBC_MESSAGE m = message(QStringLiteral("M%1").arg(i), uint32_t(0x100 + i), 8,
                                    {intSignal("V", 0, 16, 1, 0, 0, 65535)});
            m.CycleTime = cycleMs;
            list.add(m);
        }
        // Sending uses channel index 0, while the tests read the frames back at channel 1.
        sender.setDevice(dev, 0);
        QObject::connect(&sender, &DbcListSender::sendError, [this](int e) { errors << e; });
        QObject::connect(&sender, &DbcListSender::sendEnded, [this] { ++ended; });
    }
};

} // namespace

void TestCanDbcSendEngine::senderSequentialFollowsEdits()
{
    clock = std::make_unique<VirtualSendClock>();
    SenderRig rig(true, 2, 10);
    QCOMPARE(rig.sender.start(DbcListSender::Sequential, 0, 3, rig.list.entries()),
             DbcListSender::StartResult::Started);
    QVERIFY(rig.sender.isSending());
    // 5 ms lies between the first frame and the second, which is due after 10 ms. The edit of row
    // 1 made now must therefore already show in the second frame.
    QVERIFY(clock->advance(5'000));
    // An edit reaches the running send at its next record.
    rig.list.setSignalRaw(1, "V", 0xBEEF);
    rig.sender.update(rig.list.entries(), 3);
    // The condition also runs the event loop, so queued calls reach this thread while virtual time
    // moves on. Three passes of two entries at 10 ms need about 60 ms, far below the limit given
    // here.
    QVERIFY(clock->runUntil([&] { QCoreApplication::processEvents(); return rig.ended == 1; }, 1'000'000));
    QVERIFY(!rig.sender.isSending());
    const auto rx = drainFd(rig.dev, 1);
    QCOMPARE(int(rx.size()), 6);
    QCOMPARE(rx[1].ID, 0x101u);
    QCOMPARE(int(rx[1].Data[0]), 0xEF);
    QCOMPARE(int(rx[1].Data[1]), 0xBE);
    // Every pass is each entry once, each followed by its interval.
    const auto calls = podsim::callLog("CANFD_SendMsg");
    QCOMPARE(int(calls.size()), 6);
    // Calls 0 and 2 are the same entry in two successive passes. Between them lie both 10 ms
    // intervals, so the distance is 20 000 microseconds.
    QCOMPARE(calls[2].timeUs - calls[0].timeUs, qint64(20'000));
}

void TestCanDbcSendEngine::senderParallelUpdatesOnlyTheEditedRow()
{
    clock = std::make_unique<VirtualSendClock>();
    SenderRig rig(false, 3, 10);
    rig.list.setChecked(2, false);
    QCOMPARE(rig.sender.start(DbcListSender::Parallel, 0, -1, rig.list.entries()),
             DbcListSender::StartResult::Started);
    // The unticked row has an engine as well, but that one is not running: three engines exist and
    // two run. Ticking the row later starts the existing engine, so the count stays at 3.
    QCOMPARE(rig.sender.rowEngineCount(), 3);
    QTRY_COMPARE(rig.sender.runningRowEngines(), 2);
    // The second argument follows the number of running engines: 2 here, then 3 and 4, and 0 once
    // the sender has been stopped.
    QVERIFY(clock->advance(30'000, 2));
    // A changed value reaches row 1's engine only; ticking row 2 starts it.
    rig.list.setSignalRaw(1, "V", 0x55);
    rig.list.setChecked(2, true);
    rig.sender.update(rig.list.entries(), -1);
    QCOMPARE(rig.sender.rowEngineCount(), 3);
    QTRY_COMPARE(rig.sender.runningRowEngines(), 3);
    QVERIFY(clock->advance(30'000, 3));
    // A row added while sending gets an engine of its own.
    rig.list.add(message("Late", 0x1FF, 1));
    rig.sender.update(rig.list.entries(), -1);
    QCOMPARE(rig.sender.rowEngineCount(), 4);
    QVERIFY(clock->advance(30'000, 4));
    rig.sender.stop();
    QVERIFY(!rig.sender.isSending());
    // stop() ends the sending state at once, but the row engines may still need time to finish, so
    // their end is waited for separately.
    QVERIFY(clock->runUntil([&] { return rig.sender.runningRowEngines() == 0; }, 1'000'000, 0));
    // Delivers calls still in the queue before the check, otherwise an unwanted end signal could
    // arrive unnoticed after it.
    QCoreApplication::processEvents();
    QCOMPARE(rig.ended, 0); // a stop is no end of its own accord
    const auto rx = drainCan(rig.dev, 1);
    // Parallel rows have no fixed order among each other, so the frames are searched by identifier
    // instead of being checked by position.
    bool changed = false, third = false, late = false;
    for (const CAN_MSG &m : rx) {
        changed = changed || (m.ID == 0x101 && m.Data[0] == 0x55);
        third = third || m.ID == 0x102;
        late = late || m.ID == 0x1FF;
    }
    QVERIFY(changed && third && late);
}

void TestCanDbcSendEngine::senderHardwareTableAndUpdate()
{
    clock = std::make_unique<VirtualSendClock>(); // the table waits for the test
    SenderRig rig(true, 3, 10);
    // Rows 0 and 2 stay ticked. Two passes of these two frames fill the table with four.
    rig.list.setChecked(1, false);
    QCOMPARE(rig.sender.start(DbcListSender::HardwareParallel, 1, 2, rig.list.entries()),
             DbcListSender::StartResult::Started);
    auto set = podsim::callLog("CANFD_SetSch");
    QCOMPARE(int(set.size()), 1);
    QCOMPARE(set[0].args, std::string("4 x 1, 1")); // 2 passes x 2 ticked frames, once
    const auto start = podsim::callLog("CANFD_StartSch");
    QCOMPARE(int(start.size()), 1);
    QCOMPARE(start[0].args, std::string("0, 1, 0")); // every frame on its own period
    QVERIFY(podsim::channelState(podsim::BusKind::Can, kFdHandle, 0).scheduleRunning);
    // A changed value replaces the first frames of the running table.
    rig.list.setSignalRaw(2, "V", 0x77);
    rig.sender.update(rig.list.entries(), 2);
    const auto upd = podsim::callLog("CANFD_UpdateSchMsg");
    // One update call carries the two ticked frames, and the table is not set up again: replacing
    // values must not interrupt the running schedule.
    QCOMPARE(int(upd.size()), 1);
    QCOMPARE(upd[0].args, std::string("0, 0, 2"));
    rig.sender.stop();
    QCOMPARE(podsim::callCount("CANFD_StopSch"), 1);
    QVERIFY(!podsim::channelState(podsim::BusKind::Can, kFdHandle, 0).scheduleRunning);
    // A table the adapter refuses leaves the sender idle.
    podsim::failNext("CANFD_SetSch", 1, -1);
    QCOMPARE(rig.sender.start(DbcListSender::HardwareSequential, 1, 1, rig.list.entries()),
             DbcListSender::StartResult::ScheduleSetFailed);
    QVERIFY(!rig.sender.isSending());
    podsim::failNext("CANFD_StartSch", 1, -1);
    QCOMPARE(rig.sender.start(DbcListSender::HardwareSequential, 1, 1, rig.list.entries()),
             DbcListSender::StartResult::ScheduleStartFailed);
    QVERIFY(!rig.sender.isSending());
}

void TestCanDbcSendEngine::senderLostDeviceReportsAndEnds()
{
    clock = std::make_unique<VirtualSendClock>();
    DeviceService::Clock c;
    // The device service is put on simulated time too, so its waits advance the simulator and do
    // not hold up the test. cleanup() puts its own clock back.
    c.nowMs = [] { return podsim::nowUs() / 1000; };
    c.sleepMs = [](int ms) { podsim::advanceMs(ms); };
    DeviceService::setClock(c);
    SenderRig rig(true, 1, 10);
    // The send is endless and nothing calls stop(), so only the lost device can bring it to an
    // end.
    rig.sender.start(DbcListSender::Sequential, 0, -1, rig.list.entries());
    QVERIFY(clock->advance(25'000));
    podsim::unplug(kFdHandle);
    QVERIFY(clock->runUntil([&] { QCoreApplication::processEvents(); return rig.ended == 1; }, 60'000'000));
    // The loss is reported once with a negative code, not again for each frame that can no longer
    // be sent.
    QCOMPARE(rig.errors.size(), 1);
    QVERIFY(rig.errors.first() < 0);
    QVERIFY(!rig.sender.isSending());
}

// The test class with Q_OBJECT is declared in this .cpp file, so the moc output has to be included
// at its end, where the class is fully known.
FERRO_TEST_MAIN(TestCanDbcSendEngine)
#include "tst_can_dbcsend_engine.moc"
