/*
 * Checks soft filtering of recorded CAN and CAN FD frames, the live view that keeps the latest
 * frame per identifier, and the dialog that edits a filter. Small builders turn short literals
 * into driver records, and these go to the filter predicates directly, through record files on
 * disk, or into the show-data queue. Filter passes run on their own thread, started either by the
 * test or through a control that restarts and stops them, with a mutex passed along for access to
 * the source file. Display tests mostly call mergePending themselves, so their results do not
 * depend on worker timing.
 */
#include "quiet.h"
#include "testenv.h"

#include "canformatter.h"
#include "devstate.h"
#include "metatypes.h"
#include "dialogcanmsgsoftfilter.h"
#include "prompter.h"
#include "recordfile.h"
#include "threadprocesscanshowdata.h"
#include "threadsoftfiltermsg.h"
#include "cansoftfilter.h"
#include "canviewentry.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include "threadsignalspy.h"
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>

// The filter setting travels through QTest::addColumn and QFETCH in the predicate tests, which
// need it to be a known Qt metatype.
Q_DECLARE_METATYPE(CAN_FILTER_SETTING)

namespace {

// Builds a classic record. DataLen takes the full size of data while the copy stops at 8 bytes,
// the size of the Data array. The time is 40 bits wide: the low 32 go to TimeStamp and the next 8
// to TimeStampHigh, so t = 0x42 << 32 gives TimeStamp 0 and TimeStampHigh 0x42.
CAN_MSG canMsg(quint32 id, QByteArray data, quint8 flags = 0, quint8 ext = 0, quint64 t = 0)
{
    CAN_MSG m{};
    m.ID = id;
    m.Flags = flags;
    m.Extended = ext;
    m.DataLen = quint8(data.size());
    std::memcpy(m.Data, data.constData(), size_t(qMin(data.size(), 8)));
    m.TimeStamp = quint32(t);
    m.TimeStampHigh = quint8(t >> 32);
    return m;
}

// Builds a CAN FD record. DLC holds the byte count itself, so 64 bytes are stored as 64 and not as
// the 4-bit code used on the bus. The ID is a whole word whose top bits carry frame properties, as
// in 0xC0000010 for an extended remote frame. The default flag 0x04 marks the frame as FD, and
// 0x05 adds the bit rate switch.
CANFD_MSG fdMsg(quint32 idWord, QByteArray data, quint8 flags = 0x04, quint64 t = 0)
{
    CANFD_MSG m{};
    m.ID = idWord;
    m.Flags = flags;
    m.DLC = quint8(data.size());
    std::memcpy(m.Data, data.constData(), size_t(qMin(data.size(), 64)));
    m.TimeStamp = quint32(t);
    m.TimeStampHigh = quint8(t >> 32);
    return m;
}

// Starts from the default criteria, which compare nothing, and sets only the mode: 1 keeps the
// frames that match, 0 drops them. A test then fills in just the criteria it is about.
CAN_FILTER_SETTING canSetting(quint8 filterType)
{
    CAN_FILTER_SETTING s;
    s.FilterType = filterType;
    return s;
}

// The fd flag picks both the record size and the predicate, and the two must agree with the size
// the files were opened with; otherwise the pass would cut the file at wrong record borders. The
// caller keeps no pointer to the new pass, which goes straight to SoftFilterControl::start.
ThreadSoftFilterMsg *canPass(RecordFile &filtered, RecordFile &source, const CAN_FILTER_SETTING &s, bool fd,
                             QMutex *mutex)
{
    return new ThreadSoftFilterMsg(&filtered, &source, mutex, fd ? sizeof(CANFD_MSG) : sizeof(CAN_MSG),
                                   CANSoftFilter::recordFilter(s, fd));
}

// Lets tests write payloads as plain ints. Values above 0x7F become negative chars where char is
// signed, but the bit pattern is the same once memcpy puts it into the record.
QByteArray bytes(std::initializer_list<int> b)
{
    QByteArray a;
    for (int v : b)
        a.append(char(v));
    return a;
}

} // namespace

// Qt Test runs the private slots in the order they are declared, and calls a slot ending in _data
// first to build the rows for the slot of the same name. Renaming one of such a pair without the
// other leaves the test without its rows.
class TestCanFilter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void filterCAN_data();
    void filterCAN();
    void filterCANFD_data();
    void filterCANFD();
    void counting();

    void passProgressAndCount();
    void passTinyFile();
    void passModes();
    void controlRestartDropsStaleEnd();
    void controlStopDuringPass();
    void controlCatchesUpAppendedRecords();

    void showRowsKeys();
    void showIntervalAndNumbers();
    void showFade();
    void showLengthChangeAndSort();
    void showSnapshotImmutableAndThread();
    void showTextCacheKeptAcrossBatches();

    void dialogRefusesBadEntries_data();
    void dialogRefusesBadEntries();
    void dialogRoundTrip();

private:
    QString path(const QString &name) const { return tmp.filePath(name); }
    // One directory for the whole run, removed with the object. The pass tests share it, so each
    // one uses its own file name prefix (p_, t_, fd_, r_, s_, c_), and a new test needs a prefix
    // of its own.
    QTemporaryDir tmp;
};

void TestCanFilter::initTestCase()
{
    // A failure in initTestCase makes Qt Test skip the remaining test functions, so no pass test
    // tries to open files in a directory that could not be created.
    QVERIFY(tmp.isValid());
}

// ---------------------------------------------------------------------------
// Predicates

void TestCanFilter::filterCAN_data()
{
    QTest::addColumn<CAN_FILTER_SETTING>("setting");
    QTest::addColumn<CAN_MSG>("msg");
    QTest::addColumn<bool>("passes");

    const QByteArray d8 = bytes({1, 2, 3, 4, 5, 6, 7, 8});
    // Flags 0x81 make this a sent remote frame, so the default setting has to ignore direction and
    // frame type as well as the identifier.
    QTest::newRow("default keeps all") << CAN_FILTER_SETTING() << canMsg(0x7FF, d8, 0x81) << true;
    QTest::newRow("default keeps error frame") << CAN_FILTER_SETTING() << canMsg(0xFFFFFFFF, {}) << true;

    CAN_FILTER_SETTING keepIdDlc = canSetting(1);
    keepIdDlc.IDList = {0x100};
    keepIdDlc.DLC = 8;
    QTest::newRow("keep id+dlc match") << keepIdDlc << canMsg(0x100, d8) << true;
    QTest::newRow("keep id+dlc wrong len") << keepIdDlc << canMsg(0x100, bytes({1, 2})) << false;
    QTest::newRow("keep id+dlc wrong id") << keepIdDlc << canMsg(0x101, d8) << false;
    // Dropping is not the plain opposite of keeping. With ID 0x100 and length 8 set, a frame 0x555
    // of 8 bytes matches only the length and is still dropped, while 0x100 with 2 bytes matches
    // only the ID and is kept. With no length set, the ID list decides, as the next two rows show.
    CAN_FILTER_SETTING dropIdDlc = keepIdDlc;
    dropIdDlc.FilterType = 0;
    QTest::newRow("drop id+dlc: len 8 other id dropped") << dropIdDlc << canMsg(0x555, d8) << false;
    QTest::newRow("drop id+dlc: id matches len 2 kept") << dropIdDlc << canMsg(0x100, bytes({1, 2})) << true;
    CAN_FILTER_SETTING dropId = canSetting(0);
    dropId.IDList = {0x100};
    QTest::newRow("drop id only: match") << dropId << canMsg(0x100, d8) << false;
    QTest::newRow("drop id only: other") << dropId << canMsg(0x101, d8) << true;

    CAN_FILTER_SETTING keepData = canSetting(1);
    // The pattern 02 03 is searched as a run at any offset, here found at offset 1. It has to lie
    // wholly within the frame's length: with data 01 02 the run would need a third byte, so the
    // frame does not match.
    keepData.DataList = {0x02, 0x03};
    QTest::newRow("data inside len") << keepData << canMsg(0x1, bytes({1, 2, 3, 4})) << true;
    QTest::newRow("data beyond len") << keepData << canMsg(0x1, bytes({1, 2})) << false;
    // The time argument puts 0x42 into TimeStampHigh. A search that believed DataLen 12 would read
    // past Data, find 08 followed by 42 and keep the frame, so the expected false proves that the
    // search stops after 8 bytes.
    CAN_MSG longLen = canMsg(0x1, d8, 0, 0, quint64(0x42) << 32);
    longLen.DataLen = 12; // stored length beyond the record's 8 bytes
    CAN_FILTER_SETTING keepTail = canSetting(1);
    keepTail.DataList = {0x08, 0x42}; // 0x42 is the byte after the data
    QTest::newRow("data search stays in the record") << keepTail << longLen << false;

    CAN_FILTER_SETTING keepFD = canSetting(1);
    // CANType is 0 for classic, 1 for FD and 2 for FD with bit rate switch. A record in the
    // CAN_MSG layout counts as classic, so asking for FD keeps none of them.
    keepFD.CANType = 1;
    QTest::newRow("keep CANType FD drops classic") << keepFD << canMsg(0x1, d8) << false;
    CAN_FILTER_SETTING dropClassic = canSetting(0);
    dropClassic.CANType = 0;
    QTest::newRow("drop CANType classic drops classic") << dropClassic << canMsg(0x1, d8) << false;

    CAN_FILTER_SETTING range = canSetting(1);
    // IDType 1 compares against MinID and MaxID instead of IDList. The upper bound is inclusive:
    // 0x200 passes and 0x201 does not.
    range.IDType = 1;
    range.MinID = 0x100;
    range.MaxID = 0x200;
    QTest::newRow("range inside") << range << canMsg(0x200, d8) << true;
    QTest::newRow("range outside") << range << canMsg(0x201, d8) << false;

    CAN_FILTER_SETTING sentOnly = canSetting(1);
    // Dir 0 stands for sent frames, which carry bit 0x80 in Flags. Note that the values run
    // opposite ways: Dir is 0 exactly when the bit is set.
    sentOnly.Dir = 0;
    QTest::newRow("dir sent: sent") << sentOnly << canMsg(0x1, d8, 0x80) << true;
    QTest::newRow("dir sent: received") << sentOnly << canMsg(0x1, d8, 0x00) << false;
    // Both criteria must hold at once. The second row differs from the first only in the remote
    // bit 0x01, and that alone is enough to lose the frame.
    CAN_FILTER_SETTING extRemote = canSetting(1);
    extRemote.FrameType = 1;
    extRemote.Format = 1;
    QTest::newRow("ext remote match") << extRemote << canMsg(0x1, {}, 0x01, 1) << true;
    QTest::newRow("ext remote: data frame") << extRemote << canMsg(0x1, {}, 0x00, 1) << false;
}

void TestCanFilter::filterCAN()
{
    QFETCH(CAN_FILTER_SETTING, setting);
    QFETCH(CAN_MSG, msg);
    QFETCH(bool, passes);
    QCOMPARE(CANSoftFilter::filterCANMsg(setting, msg), passes);
}

void TestCanFilter::filterCANFD_data()
{
    QTest::addColumn<CAN_FILTER_SETTING>("setting");
    QTest::addColumn<CANFD_MSG>("msg");
    QTest::addColumn<bool>("passes");

    // The two marker bytes sit at offsets 62 and 63, so the pattern row below succeeds only if the
    // search covers the payload to its very last byte.
    QByteArray d64(64, 0);
    d64[62] = 0x5A;
    d64[63] = 0x5B;
    QTest::newRow("default keeps FD") << CAN_FILTER_SETTING() << fdMsg(0x123, d64, 0x05) << true;

    CAN_FILTER_SETTING range = canSetting(1);
    range.IDType = 1;
    range.MinID = 0x100;
    range.MaxID = 0x200;
    // Taken as a plain number, 0x80000123 lies far above MaxID 0x200. The row passes only when the
    // flag bits at the top of the ID word are masked off before the range is compared.
    QTest::newRow("extended 0x123 in range") << range << fdMsg(0x80000123u, bytes({1})) << true;

    CAN_FILTER_SETTING brs = canSetting(1);
    // Type 2 needs both 0x04 and 0x01 in Flags. 0x04 alone is FD without the rate switch, and 0x01
    // without 0x04 is a classic frame stored in an FD record, where the low bit must not be read
    // as a rate switch.
    brs.CANType = 2;
    QTest::newRow("CANType BRS: FD+BRS") << brs << fdMsg(0x1, {}, 0x05) << true;
    QTest::newRow("CANType BRS: FD") << brs << fdMsg(0x1, {}, 0x04) << false;
    QTest::newRow("CANType BRS: classic in FD record") << brs << fdMsg(0x1, {}, 0x01) << false;

    CAN_FILTER_SETTING dlc64 = canSetting(1);
    dlc64.DLC = 64;
    dlc64.DataList = {0x5A, 0x5B};
    QTest::newRow("dlc 64 with pattern at the end") << dlc64 << fdMsg(0x1, d64) << true;

    CAN_FILTER_SETTING remoteExt = canSetting(1);
    remoteExt.Format = 1;
    remoteExt.FrameType = 1;
    QTest::newRow("remote+ext bits of the id word") << remoteExt << fdMsg(0xC0000010u, {}) << true;
    QTest::newRow("standard data frame") << remoteExt << fdMsg(0x10, {}) << false;
    CAN_FILTER_SETTING classicDlc = canSetting(1);
    classicDlc.DLC = 12;
    QTest::newRow("FD compares DLC up to 64") << classicDlc << fdMsg(0x1, QByteArray(12, 1)) << true;
}

void TestCanFilter::filterCANFD()
{
    QFETCH(CAN_FILTER_SETTING, setting);
    QFETCH(CANFD_MSG, msg);
    QFETCH(bool, passes);
    QCOMPARE(CANSoftFilter::filterCANFDMsg(setting, msg), passes);
}

// The counters add up over calls on the same MSG_NUM and are listed as sent, received, error. An
// ID of 0xFFFFFFFF takes precedence over the direction: the first frame has the sent bit 0x80 set,
// yet it raises only the error count.
void TestCanFilter::counting()
{
    MSG_NUM n;
    countCANRecord(canMsg(0xFFFFFFFF, {}, 0x80), n);
    QCOMPARE(n, (MSG_NUM{0, 0, 1}));
    countCANRecord(fdMsg(0x1, {}, 0x84), n);
    countCANRecord(fdMsg(0x1, {}, 0x04), n);
    QCOMPARE(n, (MSG_NUM{1, 1, 1}));
}

// ---------------------------------------------------------------------------
// Passes

void TestCanFilter::passProgressAndCount()
{
    RecordFile source, filtered;
    QVERIFY(source.open(path("p_all.dat"), sizeof(CAN_MSG)));
    QVERIFY(filtered.open(path("p_f.dat"), sizeof(CAN_MSG)));
    QVector<CAN_MSG> recs;
    for (int i = 0; i < 2500; ++i) {
        // Every third record is kept, from index 0 to 2499, which makes 2499 / 3 + 1 = 834. Odd
        // indices are flagged as sent, so direction and filter result vary independently.
        const bool keep = i % 3 == 0;
        recs.append(canMsg(keep ? 0x100 : 0x200, bytes({i & 0xFF}), i % 2 ? 0x80 : 0));
    }
    recs[0].ID = 0xFFFFFFFF; // an error frame among the kept ones
    QVERIFY(source.append(recs.constData(), recs.size()));

    CAN_FILTER_SETTING s = canSetting(1);
    // The error frame's ID has to be listed too. Without it, record 0 would fail the ID criterion
    // and the pass would keep 833 records with no error among them.
    s.IDList = {0x100, 0xFFFFFFFF};
    QMutex mutex;
    ThreadSoftFilterMsg pass(&filtered, &source, &mutex, sizeof(CAN_MSG), CANSoftFilter::recordFilter(s, false));
    // With no minimum time between progress reports, each step of 100 kept records is reported,
    // which makes the list of values below exact instead of dependent on the machine's speed.
    pass.setProgressInterval(0);
    // The pass emits from its own thread while this one blocks in wait without running an event
    // loop. Both spies are read straight afterwards, so they must have recorded the signals by
    // then, which queued delivery would not achieve.
    ThreadSignalSpy progress(&pass, &ThreadSoftFilterMsg::currentProcess);
    ThreadSignalSpy end(&pass, &ThreadSoftFilterMsg::filterMsgEnd);
    pass.start();
    QVERIFY(pass.wait(10000));

    QList<int> seen;
    for (const auto &args : progress)
        seen << args.at(0).toInt();
    QList<int> expected;
    for (int k = 100; k <= 800; k += 100)
        expected << k;
    // The last report carries the final total, 834, even though it is not a multiple of 100.
    expected << 834;
    QCOMPARE(seen, expected);
    QCOMPARE(end.size(), 1);
    QCOMPARE(end.at(0).at(0).toInt(), 834);
    const MSG_NUM num = end.at(0).at(1).value<MSG_NUM>();
    QCOMPARE(num.ErrMsgNum, 1);
    QCOMPARE(num.SendMsgNum + num.RevMsgNum + num.ErrMsgNum, 834);
    // The kept odd indices are 3, 9, ... 2499, which is (2499 - 3) / 6 + 1 = 417. Record 0 is the
    // error frame, so the remaining 416 are received.
    QCOMPARE(num.SendMsgNum, 417); // kept indices 3, 9, 15, ... are odd
    QCOMPARE(filtered.count(), qint64(834));
    QCOMPARE(pass.processedCount(), qint64(2500));
    CAN_MSG last{};
    // Index 833 is the last kept record and comes from source index 2499, whose data byte is 2499
    // & 0xFF = 195. This shows that the tail of the file is filtered and written in order.
    QVERIFY(filtered.read(833, &last));
    QCOMPARE(last.Data[0], quint8(2499 & 0xFF));
}

void TestCanFilter::passTinyFile()
{
    RecordFile source, filtered;
    QVERIFY(source.open(path("t_all.dat"), sizeof(CAN_MSG)));
    QVERIFY(filtered.open(path("t_f.dat"), sizeof(CAN_MSG)));
    // Ten bytes are less than one CAN_MSG, so the source holds no complete record. The pass must
    // still end normally, with one end signal, zero counts and an empty result.
    QVERIFY(source.file()->write(QByteArray(10, 'x')) == 10);
    const CAN_MSG stale = canMsg(1, {});
    QVERIFY(filtered.append(&stale, 1)); // a previous pass's leftovers are cut
    QMutex mutex;
    ThreadSoftFilterMsg pass(&filtered, &source, &mutex, sizeof(CAN_MSG), CANSoftFilter::recordFilter(CAN_FILTER_SETTING(), false));
    ThreadSignalSpy end(&pass, &ThreadSoftFilterMsg::filterMsgEnd);
    pass.start();
    QVERIFY(pass.wait(10000));
    QCOMPARE(end.size(), 1);
    QCOMPARE(end.at(0).at(0).toInt(), 0);
    QCOMPARE(end.at(0).at(1).value<MSG_NUM>(), MSG_NUM());
    QCOMPARE(filtered.count(), qint64(0));
}

// Odd records carry flags 0x05 and even ones 0x04, so a filter on type 2 keeps 750 of the 1500.
// None has the sent bit 0x80, which puts all 750 in the received count.
void TestCanFilter::passModes()
{
    // The pass over 76-byte records.
    QMutex mutex;
    {
        RecordFile source, filtered;
        QVERIFY(source.open(path("fd_all.dat"), sizeof(CANFD_MSG)));
        QVERIFY(filtered.open(path("fd_f.dat"), sizeof(CANFD_MSG)));
        QVector<CANFD_MSG> recs;
        for (int i = 0; i < 1500; ++i)
            recs.append(fdMsg(0x80000000u | quint32(i), QByteArray(12, char(i)), i % 2 ? 0x05 : 0x04));
        QVERIFY(source.append(recs.constData(), recs.size()));
        CAN_FILTER_SETTING s = canSetting(1);
        s.CANType = 2;
        ThreadSoftFilterMsg pass(&filtered, &source, &mutex, sizeof(CANFD_MSG), CANSoftFilter::recordFilter(s, true));
        ThreadSignalSpy end(&pass, &ThreadSoftFilterMsg::filterMsgEnd);
        pass.start();
        QVERIFY(pass.wait(10000));
        QCOMPARE(end.at(0).at(0).toInt(), 750);
        QCOMPARE(end.at(0).at(1).value<MSG_NUM>(), (MSG_NUM{0, 750, 0}));
    }
}

namespace {
// Fills the source with alternating frames: even indices get ID 0x200, odd ones 0x100, and the
// data byte is the index modulo 256. The counts expected by the control tests are worked out from
// this pattern.
void fillLarge(RecordFile &source, int n)
{
    QVector<CAN_MSG> recs(n);
    for (int i = 0; i < n; ++i)
        recs[i] = canMsg(quint32(i % 2 ? 0x100 : 0x200), bytes({i & 0xFF}));
    QVERIFY(source.append(recs.constData(), n));
}
} // namespace

// Starts a second pass while the first may still be running on the same two files. The first
// filter keeps only 0x200 and the second only 0x100, so a leftover record or end signal from the
// first pass would show up in the ID check or in the counts.
void TestCanFilter::controlRestartDropsStaleEnd()
{
    RecordFile source, filtered;
    QVERIFY(source.open(path("r_all.dat"), sizeof(CAN_MSG)));
    QVERIFY(filtered.open(path("r_f.dat"), sizeof(CAN_MSG)));
    fillLarge(source, 200000);

    SoftFilterControl control;
    QSignalSpy end(&control, &SoftFilterControl::filterMsgEnd);
    CAN_FILTER_SETTING first = canSetting(1);
    first.IDList = {0x200};
    control.start(canPass(filtered, source, first, false, &source.mutex()));
    const quint64 firstGen = control.generation();
    CAN_FILTER_SETTING second = canSetting(1);
    second.IDList = {0x100};
    second.DataList = {0x07};
    control.start(canPass(filtered, source, second, false, &source.mutex()));
    // A new generation number for each start lets results of a replaced pass be told apart from
    // those of the current one.
    QVERIFY(control.generation() != firstGen);
    QTRY_COMPARE_WITH_TIMEOUT(end.size(), 1, 20000);
    QVERIFY(!control.isRunning());
    // Every record 0x100 with data byte 7: i odd and i % 256 == 7.
    const int expected = 200000 / 256 + (200000 % 256 > 7 ? 1 : 0);
    // 200000 / 256 is 781 with 64 left over. Offset 7 falls inside that partial block, so one more
    // match brings the total to 782.
    QCOMPARE(end.at(0).at(0).toInt(), expected);
    QCOMPARE(filtered.count(), qint64(expected));
    QVector<CAN_MSG> out(expected);
    QCOMPARE(filtered.readRange(0, expected, out.data()), qint64(expected));
    for (const CAN_MSG &m : out)
        QVERIFY(m.ID == 0x100 && m.Data[0] == 7);
    expectQuietFor(50); // nothing of the first pass arrives late
    QCOMPARE(end.size(), 1);
}

// Relies on stop being synchronous: once it has returned, the file belongs to the caller again.
// The quiet period afterwards gives late writes and late signals time to appear, and the checks
// expect none, neither progress nor end.
void TestCanFilter::controlStopDuringPass()
{
    RecordFile source, filtered;
    QVERIFY(source.open(path("s_all.dat"), sizeof(CAN_MSG)));
    QVERIFY(filtered.open(path("s_f.dat"), sizeof(CAN_MSG)));
    fillLarge(source, 200000);

    SoftFilterControl control;
    QSignalSpy end(&control, &SoftFilterControl::filterMsgEnd);
    QSignalSpy progress(&control, &SoftFilterControl::currentProcess);
    control.start(canPass(filtered, source, CAN_FILTER_SETTING(), false, &source.mutex()));
    control.stop(); // returns once the pass has finished writing
    QVERIFY(!control.isRunning());
    // The view may now cut the file: no record of the stopped pass lands after the cut.
    QVERIFY(filtered.clear());
    expectQuietFor(50);
    QCOMPARE(filtered.count(), qint64(0));
    QCOMPARE(end.size(), 0);
    // Progress is suppressed along with the end signal, so a view that stopped a pass does not see
    // its counters move afterwards.
    QCOMPARE(progress.size(), 0);

    // A clear while idle and a later pass work as usual.
    control.start(canPass(filtered, source, CAN_FILTER_SETTING(), false, &source.mutex()));
    QTRY_COMPARE_WITH_TIMEOUT(end.size(), 1, 20000);
    // The default setting keeps all 200000 records, so this also shows that the earlier stop and
    // clear left neither the control nor the filtered file in a state that loses records.
    QCOMPARE(end.at(0).at(0).toInt(), 200000);
    QCOMPARE(end.at(0).at(1).value<MSG_NUM>(), (MSG_NUM{0, 200000, 0}));
}

void TestCanFilter::controlCatchesUpAppendedRecords()
{
    RecordFile source, filtered;
    QVERIFY(source.open(path("c_all.dat"), sizeof(CAN_MSG)));
    QVERIFY(filtered.open(path("c_f.dat"), sizeof(CAN_MSG)));
    fillLarge(source, 50000);

    SoftFilterControl control;
    QSignalSpy end(&control, &SoftFilterControl::filterMsgEnd);
    CAN_FILTER_SETTING s = canSetting(1);
    s.IDList = {0x100};
    control.start(canPass(filtered, source, s, false, &source.mutex()));
    // The view goes on appending while the pass runs, and possibly after the
    // pass has read the size for the last time; no record may be lost.
    for (int batch = 0; batch < 5; ++batch) {
        QVector<CAN_MSG> live(100, canMsg(0x100, bytes({0xEE}), 0x80));
        // The append takes the same mutex that was handed to the pass, so the file does not grow
        // in the middle of a locked read. The lock is released after each batch, which lets the
        // pass continue between batches.
        QMutexLocker lock(&source.mutex());
        QVERIFY(source.append(live.constData(), live.size()));
    }
    QTRY_COMPARE_WITH_TIMEOUT(end.size(), 1, 20000);
    // Half of the 50000 initial records have ID 0x100, and the five batches add 100 each. The live
    // frames carry the sent bit, so the counts show both groups separately: 500 sent and 25000
    // received.
    QCOMPARE(end.at(0).at(0).toInt(), 25000 + 500);
    QCOMPARE(end.at(0).at(1).value<MSG_NUM>(), (MSG_NUM{500, 25000, 0}));
    QCOMPARE(filtered.count(), qint64(25500));
}

// ---------------------------------------------------------------------------
// Latest frame per identifier

namespace {
// Returns a new formatter on each call, even for equal arguments. The text cache test depends on
// this to hand over a different object with the same contents.
std::shared_ptr<const CANFormatter> formatter(int timeFormat, bool fd = false)
{
    DEV_STATE dev;
    dev.CANFDSupport = fd ? 1 : 0;
    CAN_DISPLAY_SETTING s;
    s.TimeFormat = timeFormat;
    return std::make_shared<CANFormatter>(dev, s);
}

QColor grey(int g) { return QColor(g, g, g); }
} // namespace

// A row is identified by ID, channel, direction and standard or extended format, but not by data
// or remote frame. Five frames with ID 0x100 therefore give four rows.
void TestCanFilter::showRowsKeys()
{
    ThreadProcessCANShowData show;
    const auto f = formatter(3);
    show.appendMsgList(f, QList<CAN_MSG>{
                              canMsg(0x100, bytes({1}), 0x20),       // channel 1
                              canMsg(0x100, bytes({1}), 0x40),       // channel 2
                              canMsg(0x100, bytes({1}), 0xA0),       // channel 1, sent
                              canMsg(0x100, bytes({1}), 0x20, 1),    // channel 1, extended
                              canMsg(0x100, {}, 0x21),               // remote: shares channel 1's row
                          });
    QVERIFY(show.mergePending());
    QCOMPARE(show.getShowMsgNum(), 4);
    const auto rows = show.getShowMsgList();
    int shared = 0;
    for (const CAN_SHOW_MSG &r : rows)
        if (r.KeyFlags == (1u << 2))
            shared = int(r.MsgNum);
    QCOMPARE(shared, 2);

    // CAN FD frames are served as well as classic ones.
    show.appendMsgList(formatter(3, true), QList<CANFD_MSG>{fdMsg(0x300, bytes({1}))});
    show.appendMsgList(f, QList<CAN_MSG>{canMsg(0x301, bytes({1}))});
    QVERIFY(show.mergePending());
    QCOMPARE(show.getShowMsgNum(), 6);

    show.clearAll();
    QCOMPARE(show.getShowMsgNum(), 0);
    // After clearAll the queue is empty too: mergePending reports that there was nothing to merge.
    QVERIFY(!show.mergePending());
}

// Covers the time column with delta times and the number columns. A row's cells are the
// formatter's texts with the row position put in front, so column timeCol of a row corresponds to
// timeCol - 1 of convertMsgToStrList. The last cell is the number of frames received for the row.
void TestCanFilter::showIntervalAndNumbers()
{
    ThreadProcessCANShowData show;
    const auto f = formatter(1); // delta time
    const int timeCol = f->headerList().indexOf(QStringLiteral("时间标识"));
    QVERIFY(timeCol > 0);

    show.appendMsgList(f, QList<CAN_MSG>{canMsg(0x050, bytes({1}), 0, 0, 1000)});
    QVERIFY(show.mergePending());
    QStringList cells = show.getShowMsgList().at(0).StrList;
    // The first frame of a row has no predecessor to measure from, so it shows the formatter's own
    // time text.
    QCOMPARE(cells.at(timeCol), f->convertMsgToStrList(canMsg(0x050, bytes({1}), 0, 0, 1000), 1023).at(timeCol - 1));

    QList<CAN_MSG> ten;
    for (int i = 1; i < 10; ++i)
        ten << canMsg(0x050, bytes({1}), 0, 0, 1000 + quint64(i) * 100000);
    // The nine frames arrive as one batch, yet the interval is taken between neighbours and not
    // across the batch: the last two are 100000 microseconds apart, shown as 100. With the first
    // frame, the count reaches 10.
    show.appendMsgList(f, ten);
    show.appendMsgList(f, QList<CAN_MSG>{canMsg(0x010, bytes({1}), 0, 0, 0)}); // lower id, arrives last
    QVERIFY(show.mergePending());
    auto rows = show.getShowMsgList();
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0).ID, 0x010u); // sorted
    cells = rows.at(1).StrList;
    QCOMPARE(cells.last(), QStringLiteral("10"));
    QCOMPARE(cells.first(), QStringLiteral("1")); // position when last updated
    QCOMPARE(cells.at(timeCol), QStringLiteral("100"));
    QCOMPARE(rows.at(0).StrList.first(), QStringLiteral("2")); // created second

    // 99.9 ms shows 99; a frame 5 ms before the previous one shows 5.
    show.appendMsgList(f, QList<CAN_MSG>{canMsg(0x050, bytes({1}), 0, 0, 1000 + 900000 + 99900)});
    QVERIFY(show.mergePending());
    QCOMPARE(show.getShowMsgList().at(1).StrList.at(timeCol), QStringLiteral("99"));
    show.appendMsgList(f, QList<CAN_MSG>{canMsg(0x050, bytes({1}), 0, 0, 1000 + 900000 + 99900 - 5000)});
    QVERIFY(show.mergePending());
    QCOMPARE(show.getShowMsgList().at(1).StrList.at(timeCol), QStringLiteral("5"));
    // The position cell is written when a row is updated, not when rows are sorted. It still said
    // 1 after 0x010 had moved in front, and this row's next update turned it into 2.
    QCOMPARE(show.getShowMsgList().at(1).StrList.first(), QStringLiteral("2")); // moved by the sort

    // Other time formats keep the formatter's text.
    ThreadProcessCANShowData raw;
    const auto fr = formatter(3);
    const CAN_MSG b = canMsg(0x7, bytes({1}), 0, 0, 300000);
    raw.appendMsgList(fr, QList<CAN_MSG>{canMsg(0x7, bytes({1}), 0, 0, 200000), b});
    QVERIFY(raw.mergePending());
    QCOMPARE(raw.getShowMsgList().at(0).StrList.at(timeCol), fr->convertMsgToStrList(b, 1023).at(timeCol - 1));
}

// A frame resets its row to fresh, and each fade step moves it towards grey 200. fadeShowMsgColor
// returns whether anything still changed, so a caller can stop refreshing once it returns false.
void TestCanFilter::showFade()
{
    ThreadProcessCANShowData show;
    const auto f = formatter(3);
    show.appendMsgList(f, QList<CAN_MSG>{canMsg(0x1, bytes({0x10, 0x20}))});
    QVERIFY(show.mergePending());
    int steps = 0;
    while (show.fadeShowMsgColor())
        QVERIFY(++steps < 100);
    QCOMPARE(steps, 21); // settled from the 22nd step on
    QCOMPARE(show.getShowMsgList().at(0).GrayLevel, 200u);

    show.appendMsgList(f, QList<CAN_MSG>{canMsg(0x1, bytes({0x11, 0x20}))});
    QVERIFY(show.mergePending());
    QVERIFY(show.fadeShowMsgColor());
    ColorTextRows rows = show.getShowRows();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.at(0).greyLevel, 10u);
    // Only byte 0 changed, from 0x10 to 0x11. Its change count starts at 240 and falls by 12 per
    // step, so one step leaves red at 228, while the unchanged byte 1 stays black.
    QCOMPARE(rows.at(0).byteColors.at(0), QColor(228, 0, 0));
    QCOMPARE(rows.at(0).byteColors.at(1), grey(0));
    for (int n = 2; n <= 21; ++n)
        QVERIFY(show.fadeShowMsgColor());
    rows = show.getShowRows();
    QCOMPARE(rows.at(0).byteColors.at(0), grey(200));
    // Colours exist for all 64 byte positions and fade together, even though this frame has only
    // two data bytes.
    QCOMPARE(rows.at(0).byteColors.at(63), grey(200));
    QVERIFY(!show.fadeShowMsgColor());
}

void TestCanFilter::showLengthChangeAndSort()
{
    ThreadProcessCANShowData show;
    const auto f = formatter(3, true);
    // Both frames are merged in one go, and the second is still compared with the first: bytes 0
    // and 1 are equal and stay unmarked, while bytes 2 and 3 are new and count as changed.
    show.appendMsgList(f, QList<CANFD_MSG>{fdMsg(0x20, bytes({1, 2})), fdMsg(0x20, bytes({1, 2, 3, 4}))});
    QVERIFY(show.mergePending());
    CAN_SHOW_MSG row = show.getShowMsgList().at(0);
    QCOMPARE(row.DataChangeCnt[0], 0);
    QCOMPARE(row.DataChangeCnt[2], 240);
    QCOMPARE(row.DataChangeCnt[3], 240);
    QCOMPARE(row.DataColor[3], QColor(255, 0, 0));

    show.fadeShowMsgColor();
    show.appendMsgList(f, QList<CANFD_MSG>{fdMsg(0x20, bytes({9}))}); // shorter, first byte changed
    QVERIFY(show.mergePending());
    row = show.getShowMsgList().at(0);
    QCOMPARE(row.DataChangeCnt[0], 240);
    QCOMPARE(row.DataChangeCnt[1], 0);   // unchanged bytes beyond the new length are not marked
    // One fade step was taken before the shorter frame came, so 240 became 228. The merge must
    // neither restart nor clear the counter of a byte that the new frame no longer has.
    QCOMPARE(row.DataChangeCnt[3], 228); // and keep fading
    QCOMPARE(row.DataChangeCnt[4], 0);
    QCOMPARE(row.MsgNum, 3u);
}

// Rows returned earlier must not change when later frames are merged or faded, since a view may
// still be painting from them. The second half lets the worker thread do the merging.
void TestCanFilter::showSnapshotImmutableAndThread()
{
    ThreadProcessCANShowData show;
    const auto f = formatter(3);
    show.appendMsgList(f, QList<CAN_MSG>{canMsg(0x1, bytes({1}))});
    QVERIFY(show.mergePending());
    const ColorTextRows before = show.getShowRows();
    show.fadeShowMsgColor();
    show.appendMsgList(f, QList<CAN_MSG>{canMsg(0x1, bytes({2}))});
    QVERIFY(show.mergePending());
    QCOMPARE(before.at(0).greyLevel, 0u);
    QCOMPARE(before.at(0).cellTexts.last(), QStringLiteral("1"));
    QCOMPARE(show.getShowRows().at(0).cellTexts.last(), QStringLiteral("2"));

    // The worker merges on its own; stop and start keep the rows.
    show.startProcess();
    show.appendMsgList(f, QList<CAN_MSG>{canMsg(0x2, bytes({1}))});
    QTRY_COMPARE(show.getShowMsgNum(), 2);
    show.stopProcess();
    // stopProcess only asks the worker to end, so this wait makes sure that the next start begins
    // from a finished thread. The later restart leaves the wait out on purpose to cover the
    // overlapping case.
    QVERIFY(show.wait(5000));
    show.startProcess();
    show.appendMsgList(f, QList<CAN_MSG>{canMsg(0x3, bytes({1}))});
    QTRY_COMPARE(show.getShowMsgNum(), 3);
    show.stopProcess();
    show.startProcess(); // a quick restart is not lost
    show.appendMsgList(f, QList<CAN_MSG>{canMsg(0x4, bytes({1}))});
    QTRY_COMPARE(show.getShowMsgNum(), 4);

    // A null model queues nothing.
    show.appendMsgList(static_cast<UserModel *>(nullptr), CAN_DISPLAY_SETTING(),
                       QList<CAN_MSG>{canMsg(0x5, bytes({1}))});
    // The worker is still running here, so a frame that had been queued would be merged during the
    // wait and raise the count to 5.
    expectQuietFor(30);
    QCOMPARE(show.getShowMsgNum(), 4);
}

void TestCanFilter::showTextCacheKeptAcrossBatches()
{
    // The view hands every batch a formatter snapshot of its own; one that
    // formats as the last one did keeps the texts of the rows that did not
    // change, so a snapshot formats only what changed.
    ThreadProcessCANShowData show;
    QList<CAN_MSG> keys;
    for (int i = 0; i < 2000; ++i)
        keys << canMsg(quint32(i), bytes({1}));
    show.appendMsgList(formatter(3), keys);
    QVERIFY(show.mergePending());
    QCOMPARE(show.getShowRows().size(), 2000);
    // textsMade counts the rows formatted so far and never restarts in this test: 2000 for the
    // first snapshot, 1 more for the single changed row, then 2000 more when the settings differ,
    // giving 4001.
    QCOMPARE(show.textsMade(), 2000);
    show.appendMsgList(formatter(3), QList<CAN_MSG>{canMsg(5, bytes({2}))}); // another object, same contents
    QVERIFY(show.mergePending());
    show.fadeShowMsgColor();
    QCOMPARE(show.getShowRows().at(5).cellTexts.last(), QStringLiteral("2"));
    QCOMPARE(show.textsMade(), 2001);
    // Other display settings: every row is formatted again.
    show.appendMsgList(formatter(0), QList<CAN_MSG>{canMsg(5, bytes({3}))});
    QVERIFY(show.mergePending());
    // The rows are requested only for the side effect: texts are made when a snapshot is taken, so
    // without this call the counter would not show the effect of the new settings.
    show.getShowRows();
    QCOMPARE(show.textsMade(), 4001);
}

// ---------------------------------------------------------------------------
// Settings dialog

namespace {
// Collects the texts of prompts and answers each with Ok, so a refused entry can be checked
// without a message box waiting for a user. The hook refers to this object, so the destructor puts
// the previous hook back before the object is gone.
struct PromptCatcher
{
    QStringList texts;
    Prompter::Hook previous;
    PromptCatcher()
    {
        previous = Prompter::setHook([this](const Prompter::Prompt &p) {
            texts << p.text;
            return QMessageBox::Ok;
        });
    }
    ~PromptCatcher() { Prompter::setHook(previous); }
};

// Clicks the real button so that the dialog's own checks run, which calling accept directly might
// bypass. The lookup goes by object name, so the dialog's button box has to keep the name
// buttonBox.
void pressOk(QDialog &dlg)
{
    dlg.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Ok)->click();
}
} // namespace

// The ids and data columns matter only for accepted rows; refused rows are compared with the
// setting the dialog was opened with. 20000000 is the first value above the largest 29-bit
// identifier, 1FFFFFFF.
void TestCanFilter::dialogRefusesBadEntries_data()
{
    QTest::addColumn<QString>("idText");
    QTest::addColumn<QString>("dataText");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QVector<uint>>("ids");
    QTest::addColumn<QVector<uchar>>("data");

    QTest::newRow("valid") << "1F0  1f1 1F2 " << "01 2 ff" << true << QVector<uint>{0x1F0, 0x1F1, 0x1F2}
                           << QVector<uchar>{0x01, 0x02, 0xFF};
    QTest::newRow("empty fields") << "" << " " << true << QVector<uint>{} << QVector<uchar>{};
    QTest::newRow("id not hex") << "1F0 xyz 1F2" << "" << false << QVector<uint>{} << QVector<uchar>{};
    QTest::newRow("id too large") << "20000000" << "" << false << QVector<uint>{} << QVector<uchar>{};
    QTest::newRow("byte above FF") << "" << "1FF" << false << QVector<uint>{} << QVector<uchar>{};
    QTest::newRow("nine bytes") << "" << "11 22 33 44 55 66 77 88 99" << false << QVector<uint>{}
                                << QVector<uchar>{};
    QTest::newRow("data not hex") << "" << "0x12 zz" << false << QVector<uint>{} << QVector<uchar>{};
}

void TestCanFilter::dialogRefusesBadEntries()
{
    QFETCH(QString, idText);
    QFETCH(QString, dataText);
    QFETCH(bool, accepted);
    QFETCH(QVector<uint>, ids);
    QFETCH(QVector<uchar>, data);

    PromptCatcher prompts;
    CAN_FILTER_SETTING before;
    before.IDList = {0x555};
    before.DataList = {0xAA};
    before.Dir = 1;
    DialogCANMsgSoftFilter dlg(before);
    dlg.findChild<QLineEdit *>(QStringLiteral("lineEditIDList"))->setText(idText);
    dlg.findChild<QLineEdit *>(QStringLiteral("lineEditDataList"))->setText(dataText);
    // Direction is changed in every row, including those with a bad ID or data text. If the dialog
    // stored fields one by one before checking them all, Dir would already be 0 after a refusal
    // and the comparison with before would fail.
    dlg.findChild<QComboBox *>(QStringLiteral("comboBoxDir"))->setCurrentIndex(0);
    pressOk(dlg);
    if (accepted) {
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QVERIFY(prompts.texts.isEmpty());
        QCOMPARE(dlg.filterSetting.IDList, ids);
        QCOMPARE(dlg.filterSetting.DataList, data);
        QCOMPARE(dlg.filterSetting.Dir, quint8(0));
    } else {
        QVERIFY(dlg.result() != int(QDialog::Accepted));
        QCOMPARE(prompts.texts.size(), 1);
        QVERIFY(dlg.filterSetting == before); // nothing half applied
    }
}

void TestCanFilter::dialogRoundTrip()
{
    PromptCatcher prompts;
    // Defaults: DLC 65 opens as "不比对", which stores 255; OK keeps all passing.
    DialogCANMsgSoftFilter first{CAN_FILTER_SETTING()};
    QCOMPARE(first.findChild<QComboBox *>(QStringLiteral("comboBoxDLC"))->currentText(), QStringLiteral("不比对"));
    QCOMPARE(first.windowTitle(), QStringLiteral("数据过滤"));
    auto *idType = first.findChild<QComboBox *>(QStringLiteral("comboBoxIDType"));
    auto *minId = first.findChild<QSpinBox *>(QStringLiteral("spinBoxMinID"));
    auto *maxId = first.findChild<QSpinBox *>(QStringLiteral("spinBoxMaxID"));
    idType->setCurrentIndex(1);
    // Each spin box limits the other, so the maximum is raised first to make room. Setting the
    // minimum to 0x100 while the maximum was still lower would clamp it.
    maxId->setValue(0x1FFFFFFF);
    minId->setValue(0x100);
    maxId->setValue(0x103);
    QCOMPARE(maxId->minimum(), 0x100);
    QCOMPARE(minId->maximum(), 0x103);
    minId->setValue(0x200); // cannot pass the maximum
    QCOMPARE(minId->value(), 0x103);
    minId->setValue(0x100);
    first.findChild<QComboBox *>(QStringLiteral("comboBoxDLC"))->setCurrentIndex(9); // "12"
    pressOk(first);
    QCOMPARE(first.result(), int(QDialog::Accepted));
    // A copy, because the same dialog is accepted a second time below with a wider range and
    // overwrites filterSetting, while the reopened dialog needs this first result.
    const CAN_FILTER_SETTING s = first.filterSetting;
    QCOMPARE(s.IDType, quint8(1));
    QCOMPARE(s.MinID, 0x100u);
    QCOMPARE(s.MaxID, 0x103u);
    QVERIFY(s.IDList.isEmpty()); // the range is tested by its bounds, not expanded
    QCOMPARE(s.DLC, quint8(12));
    QCOMPARE(s.FilterType, quint8(1)); // "显示满足条件的帧", as it opened

    // A wide range costs nothing.
    idType->setCurrentIndex(1);
    minId->setValue(0);
    maxId->setValue(0x1FFFFFFF);
    minId->setValue(0);
    pressOk(first);
    QVERIFY(first.filterSetting.IDList.isEmpty());
    QCOMPARE(first.filterSetting.MaxID, 0x1FFFFFFFu);

    // Reopened: the range row shows, OK without changes stores the same record.
    DialogCANMsgSoftFilter again(s);
    QCOMPARE(again.findChild<QComboBox *>(QStringLiteral("comboBoxIDType"))->currentIndex(), 1);
    // The dialog is never shown, so isVisible would be false for all its children. isVisibleTo
    // tells whether the field would appear once the dialog itself is shown.
    QVERIFY(again.findChild<QSpinBox *>(QStringLiteral("spinBoxMinID"))->isVisibleTo(&again));
    QVERIFY(!again.findChild<QLineEdit *>(QStringLiteral("lineEditIDList"))->isVisibleTo(&again));
    // The spin boxes display hexadecimal without a prefix, so 0x100 reads as 100.
    QCOMPARE(again.findChild<QSpinBox *>(QStringLiteral("spinBoxMinID"))->text(), QStringLiteral("100"));
    QCOMPARE(again.findChild<QSpinBox *>(QStringLiteral("spinBoxMaxID"))->text(), QStringLiteral("103"));
    pressOk(again);
    QVERIFY(again.filterSetting == s);

    // A list record round-trips through the texts; Cancel changes nothing.
    CAN_FILTER_SETTING list;
    list.IDList = {0x1F0, 0x1FFFFFFF};
    list.DataList = {0x1F, 0xF1, 0x02};
    list.CANType = 7; // out of range: shows as "不比对"
    DialogCANMsgSoftFilter third(list);
    QCOMPARE(third.findChild<QLineEdit *>(QStringLiteral("lineEditIDList"))->text(), QStringLiteral("1F0 1FFFFFFF"));
    QCOMPARE(third.findChild<QLineEdit *>(QStringLiteral("lineEditDataList"))->text(), QStringLiteral("1F F1 02"));
    third.findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Cancel)->click();
    QCOMPARE(third.result(), int(QDialog::Rejected));
    // Cancel must leave even the out-of-range CANType 7 as it was, although the combo box shows a
    // different choice for it.
    QVERIFY(third.filterSetting == list);
    QVERIFY(prompts.texts.isEmpty());
}

// The class with Q_OBJECT lives in this .cpp, so the moc output has to be included here, after the
// class definition. Without it the meta-object code would be missing at link time.
FERRO_TEST_MAIN(TestCanFilter)
#include "tst_can_filter.moc"
