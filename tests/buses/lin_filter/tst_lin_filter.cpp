// What a LIN record means: the protected identifier, the error condition,
// the checksum test, the fault order the event column and the counters use,
// the counting rule; and the LIN software filter with its pass.
#include "testenv.h"

#include "linframes.h"
#include "linrecord.h"
#include "linsoftfilter.h"
#include "recordfile.h"

#include <QSignalSpy>
#include "threadsignalspy.h"
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>

// Qt Test passes data columns through QVariant, so these types must be declared to the meta-type
// system before addColumn() or QFETCH uses them.
Q_DECLARE_METATYPE(LIN_FILTER_SETTING)
Q_DECLARE_METATYPE(LIN_EX_MSG)
Q_DECLARE_METATYPE(LinRecord::Fault)

namespace {

using LinFrames::bytes;

// The arguments are those of the record: message type, then frame kind, then check type, where 1
// stands for the enhanced checksum. A row that tests a fault changes one or more fields of the
// finished record afterwards.
LIN_EX_MSG linMsg(quint8 id, quint8 type, quint8 kind, QByteArray data, quint8 checkType = 1, quint8 channel = 0)
{
    return LinFrames::frame(id, type, kind, data, checkType, channel);
}

// A starting value of 0 adds nothing to the sum, which leaves the data bytes alone: the classic
// checksum. With the identifier in its place the same function gives the enhanced one.
quint8 classicSum(const QByteArray &data)
{
    return LinFrames::checksum(0, reinterpret_cast<const quint8 *>(data.constData()), data.size());
}

} // namespace

// Each name ending in _data fills the table for the test of the same name, and Qt Test runs that
// test once for each row. The row name is what a failure report shows.
class TestLinFilter : public QObject
{
    Q_OBJECT

private slots:
    void protectedIdentifier()
    {
        // Known PIDs of the table in the LIN standard.
        QCOMPARE(LinRecord::pidOf(0x00), quint8(0x80));
        // For ID 0x10 only bit 4 is set. It makes the first parity bit 1, giving 0x40, and the
        // inverted second one 0, so the result is 0x10 + 0x40 = 0x50.
        QCOMPARE(LinRecord::pidOf(0x10), quint8(0x50));
        QCOMPARE(LinRecord::pidOf(0x3C), quint8(0x3C));
        QCOMPARE(LinRecord::pidOf(0x3D), quint8(0x7D));
        QCOMPARE(LinRecord::pidOf(0x3F), quint8(0xBF));
        // Covers all 64 identifiers. Turning over one parity bit must be noticed for each of them,
        // whatever the identifier is.
        for (int id = 0; id < 64; ++id) {
            QVERIFY(LinRecord::parityOk(LinRecord::pidOf(quint8(id))));
            QVERIFY(!LinRecord::parityOk(quint8(LinRecord::pidOf(quint8(id)) ^ 0x40)));
        }
    }

    void errorCondition_data()
    {
        QTest::addColumn<LIN_EX_MSG>("msg");
        QTest::addColumn<bool>("error");
        const QByteArray d2 = bytes({1, 2});
        // Carries three things that would count against another frame, namely check type 4, no
        // data and a PID with wrong parity, and still is no error because it is a sync break.
        LIN_EX_MSG brk = linMsg(0x10, 5, 0, {}, 4);
        brk.PID = 0x13; // whatever else it holds
        QTest::newRow("break never an error") << brk << false;
        QTest::newRow("undirected without data") << linMsg(0x10, 7, 4, {}) << true;
        QTest::newRow("master write of kind 2") << linMsg(0x10, 1, 2, d2) << true;
        // The right PID for ID 0x12 is 0x92. Without its parity bits the frame is an error when
        // undirected, while the directed row below with the same PID is not.
        LIN_EX_MSG noParity = linMsg(0x12, 9, 4, d2);
        noParity.PID = 0x12;
        QTest::newRow("undirected, PID without parity") << noParity << true;
        LIN_EX_MSG directed = linMsg(0x12, 1, 1, d2);
        directed.PID = 0x12;
        // The enhanced checksum includes the PID, so it has to be computed again for the changed
        // one; otherwise the row would fail on its checksum and say nothing about parity.
        directed.Check = LinFrames::checksum(0x12, directed.Data, 2);
        QTest::newRow("directed, PID without parity") << directed << false;
        // A faulty frame is an error row as it is an error count.
        QTest::newRow("read nobody answered") << linMsg(0x10, 2, 2, {}) << true;
        LIN_EX_MSG badSum = linMsg(0x10, 4, 4, d2);
        // With PID 0x50 and data 01 02 the enhanced check byte is 0xAC and the classic one 0xFC.
        // The changed byte is 0xAD and so matches neither.
        badSum.Check ^= 0x01;
        QTest::newRow("check byte fits neither model") << badSum << true;
        QTest::newRow("checksum error reported") << linMsg(0x10, 4, 4, d2, 4) << true;
        QTest::newRow("good slave read") << linMsg(0x10, 4, 4, d2) << false;
        QTest::newRow("undirected, kind from table") << linMsg(0x10, 9, 3, d2) << false;
        QTest::newRow("MsgType 0") << linMsg(0x10, 0, 0, d2) << false; // consistent with kind 0
        QTest::newRow("MsgType 6") << linMsg(0x10, 6, 0, d2) << true;
    }
    void errorCondition()
    {
        QFETCH(LIN_EX_MSG, msg);
        QFETCH(bool, error);
        QCOMPARE(LinRecord::isError(msg), error);
    }

    // Several rows hold more than one fault on purpose. They fix which one is reported: the frame
    // type comes before the others it is combined with, and the PID before the check type.
    void faultsAndChecksum_data()
    {
        QTest::addColumn<LIN_EX_MSG>("msg");
        QTest::addColumn<LinRecord::Fault>("fault");
        using F = LinRecord::Fault;
        const QByteArray d4 = bytes({0xF0, 0xF1, 0xF2, 0xF3});
        QTest::newRow("good enhanced") << linMsg(0x21, 4, 4, d4) << F::None;
        LIN_EX_MSG classic = linMsg(0x21, 4, 4, d4, 1);
        // For F0 F1 F2 F3 the classic check byte is 0x36, while the enhanced one with PID 0x61 is
        // 0xD4. Both are accepted, so only a byte that differs from both is a checksum fault.
        classic.Check = classicSum(d4); // CheckType says enhanced: either model passes
        QTest::newRow("classic sum, enhanced type") << classic << F::None;
        LIN_EX_MSG bad = linMsg(0x21, 4, 4, d4);
        bad.Check ^= 0x01;
        QTest::newRow("wrong check byte") << bad << F::Checksum;
        QTest::newRow("check type 4") << linMsg(0x21, 4, 4, d4, 4) << F::CheckType;
        // Missing data is a fault only where an answer was expected: the slave read without data
        // is NoResponse, the master write in the next row is none.
        QTest::newRow("slave did not answer") << linMsg(0x21, 2, 2, {}) << F::NoResponse;
        QTest::newRow("master write without data") << linMsg(0x21, 1, 1, {}) << F::None;
        // Has a PID without parity, 0x21 in place of 0x61, and check type 4 as well; the PID is
        // the fault that must be named.
        LIN_EX_MSG pid = linMsg(0x21, 7, 4, d4, 4);
        pid.PID = 0x21;
        QTest::newRow("PID before check type") << pid << F::Pid;
        // Type and kind disagree, there is no data and the check type is 4, yet only the frame
        // type is reported.
        QTest::newRow("frame type first") << linMsg(0x21, 1, 2, {}, 4) << F::FrameType;
        LIN_EX_MSG len255 = linMsg(0x21, 1, 1, {});
        // A length of 255 is accepted only with check byte 0xFF, which is also the inverted sum of
        // no bytes at all. Any other value is a checksum fault.
        len255.DataLen = 255;
        len255.Check = 0xFF;
        QTest::newRow("length 255, check FF") << len255 << F::None;
        len255.Check = 0x00;
        QTest::newRow("length 255, other check") << len255 << F::Checksum;
        LIN_EX_MSG len12 = linMsg(0x21, 1, 1, QByteArray(8, 3));
        len12.DataLen = 12; // checked over the record's 8 bytes
        QTest::newRow("length 12") << len12 << F::None;
        // The checksum carries: 0xFF + 0x01 = 0x100 -> 0x01.
        QTest::newRow("end-around carry") << linMsg(0x3C, 1, 1, bytes({0xFF, 0x01, 0xFF, 0xFF}), 0) << F::None;
    }
    void faultsAndChecksum()
    {
        QFETCH(LIN_EX_MSG, msg);
        QFETCH(LinRecord::Fault, fault);
        QCOMPARE(LinRecord::faultOf(msg), fault);
    }

    void counting()
    {
        const QByteArray d2 = bytes({1, 2});
        // The three numbers are sent, received and errors, in this order. The same object is
        // passed to each call, so the expected values are running totals.
        MSG_NUM l;
        // An error frame raises the error count alone; although it is a master write, it does not
        // count as sent.
        LinRecord::count(linMsg(0x10, 1, 1, d2, 4), l, 0x01, true); // CHECK ERROR
        QCOMPARE(l, (MSG_NUM{0, 0, 1}));
        LinRecord::count(linMsg(0x10, 1, 1, d2), l, 0x01, true);    // master write: sent
        LinRecord::count(linMsg(0x10, 7, 4, d2), l, 0x01, true);    // undirected slave read: received
        LinRecord::count(linMsg(0x10, 9, 3, d2), l, 0x01, true);    // undirected slave write: sent
        QCOMPARE(l, (MSG_NUM{2, 1, 1}));
        LIN_EX_MSG badSum = linMsg(0x10, 2, 2, d2);
        badSum.Check ^= 0x5A;
        // This record and the unanswered one after it are both errors, which takes the third
        // number from 1 to 3 and leaves the directions as they were.
        LinRecord::count(badSum, l, 0x01, true);
        LinRecord::count(linMsg(0x10, 3, 3, {}), l, 0x01, true); // slave did not answer
        QCOMPARE(l, (MSG_NUM{2, 1, 3}));
        // Without error display an error frame counts nowhere.
        MSG_NUM off;
        LinRecord::count(badSum, off, 0x01, false);
        QCOMPARE(off, MSG_NUM());
        // A sync break counts as sent on a master channel, as received on a slave.
        const LIN_EX_MSG brk0 = linMsg(0, 5, 5, {}, 1, 0);
        const LIN_EX_MSG brk1 = linMsg(0, 5, 5, {}, 1, 1);
        MSG_NUM b;
        // The third argument is a bit mask of master channels. In 0x01 only the bit of channel 0
        // is set, so brk0 counts as sent and brk1, on channel 1, as received.
        LinRecord::count(brk0, b, 0x01, true);
        LinRecord::count(brk1, b, 0x01, true);
        QCOMPARE(b, (MSG_NUM{1, 1, 0}));
    }

    // Each row gives the kind the filter works out for the record and whether the record passes.
    // The two can differ in meaning from the stored kind, because a faulty record is treated as
    // kind 0.
    void frameKindAndFilter_data()
    {
        QTest::addColumn<LIN_FILTER_SETTING>("setting");
        QTest::addColumn<LIN_EX_MSG>("msg");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("passes");

        const QByteArray d2 = bytes({0x11, 0x22});
        // A setting left at its defaults lets every record through, so the rows that use it serve
        // to test the kind.
        const LIN_FILTER_SETTING all;
        QTest::newRow("default, master write") << all << linMsg(0x10, 1, 1, d2) << 1 << true;
        QTest::newRow("check error gives kind 0") << all << linMsg(0x10, 1, 1, d2, 4) << 0 << true;
        QTest::newRow("sync break keeps stored kind") << all << linMsg(0, 5, 5, {}) << 5 << true;
        LIN_EX_MSG badParity = linMsg(0x10, 7, 3, d2);
        // Turns over one parity bit of PID 0x50, giving 0xD0. The stored kind stays 3, but the
        // filter sees kind 0.
        badParity.PID ^= 0x80;
        QTest::newRow("undirected, wrong parity") << all << badParity << 0 << true;
        QTest::newRow("undirected, no data") << all << linMsg(0x10, 7, 3, {}) << 0 << true;
        QTest::newRow("undirected, stored kind") << all << linMsg(0x10, 7, 3, d2) << 3 << true;
        QTest::newRow("type and kind differ") << all << linMsg(0x10, 2, 1, d2) << 0 << true;

        LIN_FILTER_SETTING errorsOnly;
        // Kind 0 selects the error frames. The record passes by its worked-out kind, since its
        // stored 3 would not match.
        errorsOnly.FrameType = 0;
        QTest::newRow("kind error frame matches wrong parity") << errorsOnly << badParity << 0 << true;

        // When showing, all the conditions must hold together: a listed ID with three data bytes
        // fails on the length, and an unlisted one with two bytes fails on the ID.
        LIN_FILTER_SETTING showList;
        showList.IDList = bytes({0x10, 0x11});
        showList.DLC = 2;
        QTest::newRow("show 10/11 len 2") << showList << linMsg(0x11, 4, 4, d2) << 4 << true;
        QTest::newRow("show 10/11 len 2, len 3") << showList << linMsg(0x11, 4, 4, bytes({1, 2, 3})) << 4 << false;
        QTest::newRow("show 10/11 len 2, id 12") << showList << linMsg(0x12, 4, 4, d2) << 4 << false;

        LIN_FILTER_SETTING hideId;
        // FilterType 0 turns the setting round: a record that matches is dropped and the others
        // pass.
        hideId.FilterType = 0;
        hideId.IDList = bytes({0x10});
        QTest::newRow("hide 10: 10") << hideId << linMsg(0x10, 4, 4, d2) << 4 << false;
        QTest::newRow("hide 10: 11") << hideId << linMsg(0x11, 4, 4, d2) << 4 << true;
        // With a length set as well, the length decides and the ID list has no effect: ID 0x20
        // with two bytes is hidden although it is not listed, and ID 0x10 with three bytes is
        // shown although it is.
        LIN_FILTER_SETTING hideIdLen = hideId;
        hideIdLen.DLC = 2;
        QTest::newRow("hide 10+len 2: 20 len 2") << hideIdLen << linMsg(0x20, 4, 4, d2) << 4 << false;
        QTest::newRow("hide 10+len 2: 10 len 3") << hideIdLen << linMsg(0x10, 4, 4, bytes({1, 2, 3})) << 4 << true;
        LIN_FILTER_SETTING hideRange;
        hideRange.FilterType = 0;
        // IDType 1 takes the range from MinID to MaxID instead of the list. Both ends belong to
        // it, so 0x3F is hidden here and 0x20 passes in the kind and range rows further down.
        hideRange.IDType = 1;
        hideRange.MinID = 0x00;
        hideRange.MaxID = 0x3F;
        QTest::newRow("hide range 0..3F") << hideRange << linMsg(0x3F, 4, 4, d2) << 4 << false;

        LIN_FILTER_SETTING pattern;
        // The bytes must follow each other directly, at any position in the data. 11 12 13
        // contains 12 13, whereas 12 14 13 does not.
        pattern.DataPattern = bytes({0x12, 0x13});
        QTest::newRow("pattern inside") << pattern << linMsg(0x10, 4, 4, bytes({0x11, 0x12, 0x13})) << 4 << true;
        QTest::newRow("pattern split") << pattern << linMsg(0x10, 4, 4, bytes({0x12, 0x14, 0x13})) << 4 << false;
        QTest::newRow("pattern longer than data") << pattern << linMsg(0x10, 4, 4, bytes({0x12})) << 4 << false;
        // Data shorter than the pattern cannot match it. Showing therefore drops such a record and
        // hiding keeps it.
        LIN_FILTER_SETTING hidePattern = pattern;
        hidePattern.FilterType = 0;
        QTest::newRow("hide pattern, 1 byte shown") << hidePattern << linMsg(0x10, 4, 4, bytes({0x12})) << 4 << true;

        LIN_FILTER_SETTING keepSlaveWrite;
        keepSlaveWrite.FrameType = 3;
        keepSlaveWrite.IDType = 1;
        keepSlaveWrite.MinID = 0x10;
        keepSlaveWrite.MaxID = 0x20;
        QTest::newRow("keep kind+range") << keepSlaveWrite << linMsg(0x20, 3, 3, d2) << 3 << true;
        QTest::newRow("keep kind+range, out of range") << keepSlaveWrite << linMsg(0x21, 3, 3, d2) << 3 << false;
        QTest::newRow("keep kind+range, other kind") << keepSlaveWrite << linMsg(0x10, 1, 1, d2) << 1 << false;
        // A data pattern takes precedence over the ID list when hiding: ID 0x03 is dropped for
        // containing 0x22, and the listed ID 0x10 stays because its data does not.
        LIN_FILTER_SETTING dropData;
        dropData.FilterType = 0;
        dropData.IDList = bytes({0x10});
        dropData.DataPattern = bytes({0x22});
        QTest::newRow("drop data, id ignored") << dropData << linMsg(0x3, 1, 1, d2) << 1 << false;
        QTest::newRow("drop data, no match") << dropData << linMsg(0x10, 1, 1, bytes({0x33})) << 1 << true;
    }
    void frameKindAndFilter()
    {
        QFETCH(LIN_FILTER_SETTING, setting);
        QFETCH(LIN_EX_MSG, msg);
        QFETCH(int, kind);
        QFETCH(bool, passes);
        QCOMPARE(int(LINSoftFilter::linFrameKind(msg)), kind);
        QCOMPARE(LINSoftFilter::filterLINMsg(setting, msg), passes);
    }

    void filterPass()
    {
        // Declared first and so destroyed last, which keeps the folder in place for as long as the
        // record files in it exist.
        QTemporaryDir tmp;
        RecordFile source, filtered;
        QVERIFY(source.open(tmp.filePath("lin_all.dat"), sizeof(LIN_EX_MSG)));
        QVERIFY(filtered.open(tmp.filePath("lin_f.dat"), sizeof(LIN_EX_MSG)));
        const LIN_EX_MSG recs[] = {linMsg(1, 1, 1, bytes({1})), linMsg(2, 2, 2, bytes({2})),
                                   linMsg(3, 1, 1, bytes({3}), 4), linMsg(0, 5, 5, {})};
        QVERIFY(source.append(recs, 4));
        LIN_FILTER_SETTING s;
        // Hides kind 2, which removes just the second of the four records. The third is a master
        // write with check type 4, so its kind is 0 and it stays.
        s.FilterType = 0;
        s.FrameType = 2;
        QMutex mutex;
        ThreadSoftFilterMsg pass(&filtered, &source, &mutex, sizeof(LIN_EX_MSG),
                                 LINSoftFilter::recordFilter(s, 0x01, true));
        // Connected before the thread starts, so the signal at the end of the pass cannot be
        // missed.
        ThreadSignalSpy end(&pass, &ThreadSoftFilterMsg::filterMsgEnd);
        pass.start();
        QVERIFY(pass.wait(10000));
        // The signal carries the number of records kept and then their counters. The kept record
        // with check type 4 is the one error, and nothing kept was received.
        QCOMPARE(end.at(0).at(0).toInt(), 3);
        // Master write and the break on master channel 0 count as sent.
        QCOMPARE(end.at(0).at(1).value<MSG_NUM>(), (MSG_NUM{2, 0, 1}));
    }
};

FERRO_TEST_MAIN(TestLinFilter)
#include "tst_lin_filter.moc"
