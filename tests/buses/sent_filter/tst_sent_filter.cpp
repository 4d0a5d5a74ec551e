// The SENT views' software filter: frame kinds, the keep and drop rules, the
// counting rule, and a filter pass over SENT records.
#include "testenv.h"

#include "recordfile.h"
#include "sentsoftfilter.h"

#include <QSignalSpy>
#include "threadsignalspy.h"
#include <QTemporaryDir>
#include <QtTest>

// The data table below stores settings in a test column and QFETCH reads them back through Qt's
// meta-type system, which needs this declaration.
Q_DECLARE_METATYPE(SENT_FILTER_SETTING)

namespace {
// Packs a record the way the filter reads it: bit 7 of MsgType marks a sent frame, bit 7 of CRC a
// CRC error, and the low half of Nibbles holds the status under a fixed count of 6. So sentMsg(1,
// 3) has Nibbles 0x63. Keep status below 16, or it changes the count.
SENT_MSG sentMsg(quint8 type, quint8 status, bool sent = false, bool crcError = false)
{
    SENT_MSG m{};
    m.MsgType = quint8(type | (sent ? 0x80 : 0));
    m.Nibbles = quint8(0x60 | status);
    m.CRC = crcError ? 0x80 : 0;
    return m;
}
} // namespace

class TestSentFilter : public QObject
{
    Q_OBJECT

private slots:
    // The kind column holds the expected frame class: 0 error, 1 fast, 2 serial. It depends on the
    // record alone, so rows with different settings can share a kind.
    void filterSENT_data()
    {
        QTest::addColumn<SENT_FILTER_SETTING>("setting");
        QTest::addColumn<SENT_MSG>("msg");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("passes");

        QTest::newRow("fast channel") << SENT_FILTER_SETTING() << sentMsg(1, 3) << 1 << true;
        QTest::newRow("fast channel with CRC error") << SENT_FILTER_SETTING() << sentMsg(1, 3, false, true) << 0
                                                     << true;
        QTest::newRow("serial with CRC error stays serial") << SENT_FILTER_SETTING() << sentMsg(4, 3, false, true)
                                                            << 2 << true;
        // FilterType stays at its default, which keeps matching frames. Keeping needs both
        // criteria: the fast frame with status 0xC passes, while status 0x4 fails although its
        // class fits.
        SENT_FILTER_SETTING keepFastStatus;
        keepFastStatus.FrameType = 1;
        keepFastStatus.StatusList = {0x3, 0xC};
        QTest::newRow("keep fast+status") << keepFastStatus << sentMsg(1, 0xC) << 1 << true;
        QTest::newRow("keep fast+status, other status") << keepFastStatus << sentMsg(1, 0x4) << 1 << false;
        // Dropping needs just one matching criterion. The serial frame with status 3 is not of
        // class 1, but its status is listed, so it goes.
        SENT_FILTER_SETTING drop = keepFastStatus;
        drop.FilterType = 0;
        QTest::newRow("drop: any criterion matches") << drop << sentMsg(2, 0x3) << 2 << false;
        QTest::newRow("drop: none matches") << drop << sentMsg(2, 0x4) << 2 << true;
        // The rules as the view's filter dialog describes them.
        SENT_FILTER_SETTING keepFast0;
        keepFast0.FrameType = 1;
        // A list holding 0 is still a criterion: status 1 must fail here, unlike with an empty
        // list.
        keepFast0.StatusList = {0};
        QTest::newRow("keep fast 0: fast, status 0") << keepFast0 << sentMsg(1, 0) << 1 << true;
        QTest::newRow("keep fast 0: CRC error") << keepFast0 << sentMsg(1, 0, false, true) << 0 << false;
        QTest::newRow("keep fast 0: status 1") << keepFast0 << sentMsg(1, 1) << 1 << false;
        QTest::newRow("keep fast 0: serial") << keepFast0 << sentMsg(3, 0) << 2 << false;
        SENT_FILTER_SETTING all;
        all.FilterType = 0;
        QTest::newRow("drop nothing compared: error") << all << sentMsg(0, 9, false, true) << 0 << true;
        QTest::newRow("drop nothing compared: serial") << all << sentMsg(4, 9) << 2 << true;
        SENT_FILTER_SETTING dropErr5;
        dropErr5.FilterType = 0;
        dropErr5.FrameType = 0;
        dropErr5.StatusList = {5};
        QTest::newRow("drop errors and 5: error frame") << dropErr5 << sentMsg(0, 1) << 0 << false;
        QTest::newRow("drop errors and 5: fast with CRC error") << dropErr5 << sentMsg(1, 1, false, true) << 0 << false;
        QTest::newRow("drop errors and 5: status 5") << dropErr5 << sentMsg(1, 5) << 1 << false;
        QTest::newRow("drop errors and 5: good fast") << dropErr5 << sentMsg(1, 4) << 1 << true;
        // A CRC error does not move a serial frame to class 0, and status 4 is not 5, so neither
        // drop criterion matches.
        QTest::newRow("drop errors and 5: serial with CRC error") << dropErr5 << sentMsg(2, 4, false, true) << 2
                                                                 << true;
        SENT_FILTER_SETTING dropFast;
        dropFast.FilterType = 0;
        dropFast.FrameType = 1;
        QTest::newRow("drop fast: CRC error stays") << dropFast << sentMsg(1, 4, false, true) << 0 << true;
        QTest::newRow("drop fast: fast goes") << dropFast << sentMsg(1, 4) << 1 << false;
        SENT_FILTER_SETTING odd;
        odd.FrameType = 7; // above 2: not compared
        QTest::newRow("frame type 7 compares nothing") << odd << sentMsg(0, 1) << 0 << true;
    }
    void filterSENT()
    {
        QFETCH(SENT_FILTER_SETTING, setting);
        QFETCH(SENT_MSG, msg);
        QFETCH(int, kind);
        QFETCH(bool, passes);
        QCOMPARE(int(SentFilter::frameClass(msg)), kind);
        QCOMPARE(SentFilter::passes(setting, msg), passes);
    }

    void countingAndPass()
    {
        MSG_NUM s;
        // One frame can raise two counters: MSG_NUM lists sent, received and errors, so a sent
        // frame with a CRC error gives {1, 0, 1}.
        SentFilter::count(sentMsg(1, 0, true, true), s);
        QCOMPARE(s, (MSG_NUM{1, 0, 1}));

        QTemporaryDir tmp;
        RecordFile source, filtered;
        QVERIFY(source.open(tmp.filePath("sent_all.dat"), sizeof(SENT_MSG)));
        QVERIFY(filtered.open(tmp.filePath("sent_f.dat"), sizeof(SENT_MSG)));
        // The statuses are 1, 1 and 2. The filter {1} keeps the first two, and the third must not
        // reach the counts.
        const SENT_MSG recs[] = {sentMsg(1, 1, true, true), sentMsg(2, 1), sentMsg(1, 2)};
        QVERIFY(source.append(recs, 3));
        SENT_FILTER_SETTING f;
        f.StatusList = {1};
        QMutex mutex;
        ThreadSoftFilterMsg pass(&filtered, &source, &mutex, sizeof(SENT_MSG), SENTSoftFilter::recordFilter(f));
        // Attach the spy before start(), because a short pass could emit its end signal before a
        // later connection.
        ThreadSignalSpy end(&pass, &ThreadSoftFilterMsg::filterMsgEnd);
        pass.start();
        QVERIFY(pass.wait(10000));
        QCOMPARE(end.at(0).at(0).toInt(), 2);
        // The first kept record counts as sent and as an error, the second as received. Counting
        // the dropped third would give two received.
        QCOMPARE(end.at(0).at(1).value<MSG_NUM>(), (MSG_NUM{1, 1, 1}));
    }
};

FERRO_TEST_MAIN(TestSentFilter)
#include "tst_sent_filter.moc"
