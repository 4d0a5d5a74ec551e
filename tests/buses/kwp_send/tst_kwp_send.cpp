#include "fitcontents.h"
#include "formsendkwpmsg.h"
#include "formsendkwpmsgtable.h"
#include "kwpchecksum.h"
#include "kwplistfile.h"
#include "kwprecord.h"
#include "podlink_sim_kwp.h"
#include "scriptedprompter.h"
#include "simdevice.h"
#include "testenv.h"
#include "threadsendkwpdata.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include "sendlisttable.h"
#include <QSignalSpy>
#include <QTabWidget>
#include <QtTest>

#include <cstring>

Q_DECLARE_METATYPE(QList<KWP_MSG>)

namespace {

constexpr uint32_t kHandle = 0x55020301;
constexpr int kTester = 7; // LIN8; the ECU hangs on LIN7

// The multi-protocol adapter with LIN8 started as a K-line tester and the
// ECU on LIN7 (same bus).
DEV_STATE kwpDevice()
{
    podsim::DeviceSetup desc;
    desc.handle = kHandle;
    desc.product = "NODLCFLI";
    desc.canChannels = 4;
    desc.linChannels = 8;
    desc.firmware = 0x01080004;
    DEV_STATE d = SimDevice::open(desc);
    if (podsim::addNode("kwpEcu", kHandle, 6).empty())
        qFatal("no ECU");
    d.KWPConfig[kTester] = defaultKWPConfig();
    if (KWP_InitChannel(d.DevHandle, kTester, 10400, 1) != 0)
        qFatal("K-line not started");
    d.LINStartTime[kTester] = LIN_EX_ReadStartTime(d.DevHandle, kTester);
    d.LINChStarted[kTester] = 1;
    d.LINChBusType[kTester] = BUS_KWP;
    return d;
}

KWP_MSG msg(int type, int fmt, int sid, QList<int> data, int periodMs, int tgt = 0x10)
{
    KWP_MSG m;
    std::memset(&m, 0, sizeof m);
    m.MsgType = quint8(type);
    m.Fmt = quint8(fmt);
    m.TgtAddr = quint8(tgt);
    m.SrcAddr = 0xF1;
    m.SId = quint8(sid);
    m.Len = quint8(data.size() + 1);
    for (int i = 0; i < data.size(); ++i)
        m.Data[i] = quint8(data.at(i));
    m.TimeStamp = quint32(periodMs);
    return m;
}

struct Run
{
    QList<QList<KWP_MSG>> reports;
    int sent = -1;
    int errors = 0;
};

// Runs a thread to its end on the virtual clock.
Run runThread(SimDevice::Session &s, const DEV_STATE &d, QList<KWP_MSG> list, int times,
              std::function<void(ThreadSendKWPData &, Run &)> during = nullptr)
{
    Run r;
    ThreadSendKWPData t(d, char(kTester), d.KWPConfig[kTester], list, times);
    QObject ctx;
    QObject::connect(&t, &ThreadSendKWPData::dataSended, &ctx,
                     [&r](int, char, QList<KWP_MSG> l) { r.reports << l; });
    QObject::connect(&t, &ThreadSendKWPData::dataSendEnd, &ctx, [&r](int n, int) { r.sent = n; });
    QObject::connect(&t, &ThreadSendKWPData::gotError, &ctx, [&r](int) { ++r.errors; });
    t.start();
    if (during)
        during(t, r);
    if (!s.clock->runUntil([&] { return t.isFinished() && r.sent >= 0; }, 600'000'000))
        qWarning("thread did not end");
    return r;
}

} // namespace

class TestKwpSend : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { qRegisterMetaType<QList<KWP_MSG>>("QList<KWP_MSG>"); }

    // ECU timing on the virtual clock: five-baud ≈ 2.4 s with its key
    // bytes, fast init 25+25 ms, P2, answers with byte-sum checksums.
    void ecuTiming()
    {
        SimDevice::Session s;
        DEV_STATE d = kwpDevice();
        KWP_MSG five = msg(1, 0, 0, {}, 0, 0x33);
        const int64_t t0 = podsim::nowUs();
        QCOMPARE(KWP_FiveBaudInit(d.DevHandle, kTester, 10400, &five, 1000), 0);
        const int64_t took = podsim::nowUs() - t0;
        QVERIFY2(took > 2'400'000 && took < 2'500'000, qPrintable(QString::number(took)));
        QCOMPARE(int(five.SId), 0x55);
        QCOMPARE(int(five.Data[0]), 0xEF);
        QCOMPARE(int(five.Data[1]), 0x8F);
        QCOMPARE(int(five.Flags), 0x80 | (kTester << 4));
        QVERIFY(podsim::kwpEcuState(kHandle, kTester).session);

        KWP_MSG a, m = msg(2, 0x81, 0x81, {}, 0), b;
        const int64_t t1 = podsim::nowUs();
        QCOMPARE(KWP_FastInit(d.DevHandle, kTester, 10400, &a, &m, &b, 1000), 0);
        QCOMPARE(int(a.SId), 0x81);
        QCOMPARE(int(a.CheckSum), KwpChecksum::of(a));
        QCOMPARE(int(b.MsgType), 4);
        QCOMPARE(int(b.SId), 0xC1);
        QCOMPARE(int(b.Data[0]), 0xEF);
        QCOMPARE(int(b.CheckSum), KwpChecksum::of(b));
        QCOMPARE(KwpRecord::timeOf(a) - KwpRecord::timeOf(m), quint64(50));
        QVERIFY(KwpRecord::timeOf(b) >= KwpRecord::timeOf(a) + 30);
        QVERIFY(podsim::nowUs() - t1 < 120'000);

        // Requests: positive, negative (unknown service), then P3 silence.
        KWP_MSG req = msg(3, 0x82, 0x21, {0x01}, 0);
        QCOMPARE(KWP_SendRequest(d.DevHandle, kTester, &req), 0);
        QCOMPARE(int(req.Flags & 0x80), 0x80);
        QCOMPARE(int(req.CheckSum), KwpChecksum::of(req));
        KWP_MSG resp;
        std::memset(&resp, 0, sizeof resp);
        QCOMPARE(KWP_ReadResponse(d.DevHandle, kTester, &resp, 1000), 0);
        QCOMPARE(int(resp.SId), 0x61);
        QCOMPARE(int(resp.Data[0]), 0x01);
        QCOMPARE(int(resp.Flags), kTester << 4);
        QVERIFY(KwpRecord::timeOf(resp) >= KwpRecord::timeOf(req) + 25);
        req = msg(3, 0x82, 0x31, {0x01}, 0);
        KWP_SendRequest(d.DevHandle, kTester, &req);
        QCOMPARE(KWP_ReadResponse(d.DevHandle, kTester, &resp, 1000), 0);
        QCOMPARE(int(resp.SId), 0x7F);
        QCOMPARE(int(resp.Data[0]), 0x31);
        QCOMPARE(int(resp.Data[1]), 0x11);
        podsim::advanceMs(5100);
        req = msg(3, 0x81, 0x3E, {}, 0);
        KWP_SendRequest(d.DevHandle, kTester, &req);
        const int64_t t2 = podsim::nowUs();
        QCOMPARE(KWP_ReadResponse(d.DevHandle, kTester, &resp, 500), 1);
        QCOMPARE(int(resp.Flags & 0x02), 0x02);
        QCOMPARE(podsim::nowUs() - t2, int64_t(500'000));
        QVERIFY(!podsim::kwpEcuState(kHandle, kTester).session);
    }

    // The fault hooks: silence, a bad checksum, a refusal, a late answer,
    // an unplugged adapter and a channel that does not run the K-line.
    void ecuFaults()
    {
        SimDevice::Session s;
        DEV_STATE d = kwpDevice();
        KWP_MSG a, m = msg(2, 0x81, 0x81, {}, 0), b, req, resp;
        QVERIFY(podsim::setKwpEcuSilent(kHandle, kTester, true));
        QCOMPARE(KWP_FastInit(d.DevHandle, kTester, 10400, &a, &m, &b, 300), 1);
        QCOMPARE(int(b.Flags & 0x02), 0x02);
        podsim::setKwpEcuSilent(kHandle, kTester, false);
        QCOMPARE(KWP_FastInit(d.DevHandle, kTester, 10400, &a, &m, &b, 300), 0);
        podsim::setKwpEcuBadChecksum(kHandle, kTester, 1);
        req = msg(3, 0x81, 0x3E, {}, 0);
        KWP_SendRequest(d.DevHandle, kTester, &req);
        QCOMPARE(KWP_ReadResponse(d.DevHandle, kTester, &resp, 300), 0);
        QCOMPARE(int(resp.Flags & 0x01), 0x01);
        QVERIFY(resp.CheckSum != KwpChecksum::of(resp));
        podsim::setKwpEcuRefusal(kHandle, kTester, 0x22);
        KWP_SendRequest(d.DevHandle, kTester, &req);
        KWP_ReadResponse(d.DevHandle, kTester, &resp, 300);
        QCOMPARE(int(resp.SId), 0x7F);
        QCOMPARE(int(resp.Data[1]), 0x22);
        podsim::setKwpEcuRefusal(kHandle, kTester, 0);
        podsim::setKwpEcuLateMs(kHandle, kTester, 400);
        KWP_SendRequest(d.DevHandle, kTester, &req);
        QCOMPARE(KWP_ReadResponse(d.DevHandle, kTester, &resp, 300), 1);
        QCOMPARE(KWP_SendRequest(d.DevHandle, 5, &req), PODLINK_ERR_STATE);
        podsim::unplug(kHandle);
        QCOMPARE(KWP_SendRequest(d.DevHandle, kTester, &req), PODLINK_ERR_HANDLE);
    }

    // The send thread: a fast init reports three records and counts once;
    // requests and responses in order; SendTimes 0 sends nothing.
    void threadExchanges()
    {
        SimDevice::Session s;
        DEV_STATE d = kwpDevice();
        const QList<KWP_MSG> list = {msg(2, 0x81, 0x81, {}, 0), msg(3, 0x82, 0x10, {0x81}, 0), msg(4, 0x80, 0, {}, 0)};
        Run r = runThread(s, d, list, 1);
        QCOMPARE(r.sent, 3);
        QCOMPARE(r.reports.size(), 3);
        QCOMPARE(r.reports.at(0).size(), 3);
        QCOMPARE(int(r.reports.at(0).at(2).SId), 0xC1);
        QCOMPARE(int(r.reports.at(2).first().SId), 0x50);
        QCOMPARE(int(r.reports.at(2).first().Data[0]), 0x81);
        r = runThread(s, d, list, 0);
        QCOMPARE(r.sent, 0);
        QVERIFY(r.reports.isEmpty());
    }

    // The example list, as the send window builds it from the checked rows,
    // against the simulated ECU: every service it names is answered (the
    // one it does not support negatively).
    void exampleList()
    {
        const ListFile::Content c = KwpListFile::read(QStringLiteral(KWP_EXAMPLES "/kwp-demo.kwplist"));
        QCOMPARE(int(c.status), int(ListFile::Status::Ok));
        QList<KWP_MSG> list;
        for (const QStringList &row : c.records) {
            if (!KwpListFile::isChecked(row))
                continue;
            list << KwpRecord::fromRow(KwpRecord::typeIndexOf(row.at(1)), KwpRecord::cellNumber(row.at(2)),
                                       KwpRecord::cellNumber(row.at(3)), KwpRecord::cellNumber(row.at(4)),
                                       KwpRecord::cellNumber(row.at(5)), row.at(6), row.at(7));
        }
        QVERIFY(list.size() >= 10);
        SimDevice::Session s;
        DEV_STATE d = kwpDevice();
        const Run r = runThread(s, d, list, 1);
        QCOMPARE(r.sent, list.size());
        QCOMPARE(r.errors, 0);
        QList<int> answers;
        for (const QList<KWP_MSG> &report : r.reports)
            for (const KWP_MSG &m : report)
                if (m.SrcAddr == 0x10)
                    answers << m.SId;
        for (int positive : {0xC1, 0x50, 0x61, 0x5A, 0x58, 0x7E})
            QVERIFY2(answers.contains(positive), qPrintable(QString::number(positive, 16)));
        QVERIFY(answers.contains(0x7F));
    }

    // Pacing: each message's period from the start of its call; a type
    // outside 1..4 is not sent but waits its period.
    void threadPacing()
    {
        SimDevice::Session s;
        DEV_STATE d = kwpDevice();
        KWP_MSG a, m = msg(2, 0x81, 0x81, {}, 0), b;
        KWP_FastInit(d.DevHandle, kTester, 10400, &a, &m, &b, 1000);
        podsim::clearKwpWireLog(kHandle, kTester);
        const QList<KWP_MSG> list = {msg(3, 0x81, 0x3E, {}, 20), msg(9, 0x81, 0x3E, {}, 50), msg(3, 0x81, 0x3E, {}, 20)};
        const Run r = runThread(s, d, list, 3);
        QCOMPARE(r.sent, 6);
        const std::vector<podsim::KwpWireEvent> wire = podsim::kwpWireLog(kHandle, kTester);
        QCOMPARE(int(wire.size()), 6);
        const int64_t expected[] = {70'000, 20'000, 70'000, 20'000, 70'000};
        for (size_t i = 1; i < wire.size(); ++i)
            QCOMPARE(wire[i].startUs - wire[i - 1].startUs, expected[i - 1]);
    }

    // Endless sending goes on until stopped; an empty endless list ends at
    // once; an unplugged adapter ends the run with an error.
    void threadEnds()
    {
        SimDevice::Session s;
        DEV_STATE d = kwpDevice();
        Run r = runThread(s, d, {msg(2, 0x81, 0x81, {}, 10)}, -1, [&](ThreadSendKWPData &t, Run &run) {
            QVERIFY(s.clock->runUntil([&] { return run.reports.size() >= 5; }, 10'000'000));
            t.stopSend();
        });
        QVERIFY(r.sent >= 5);
        QCOMPARE(r.errors, 0);
        r = runThread(s, d, {}, -1);
        QCOMPARE(r.sent, 0);
        r = runThread(s, d, {msg(2, 0x81, 0x81, {}, 10), msg(3, 0x81, 0x3E, {}, 10)}, -1,
                      [&](ThreadSendKWPData &, Run &run) {
                          QVERIFY(s.clock->runUntil([&] { return run.reports.size() >= 3; }, 10'000'000));
                          podsim::unplug(kHandle);
                      });
        QCOMPARE(r.errors, 1);
        QVERIFY(r.sent >= 3);
    }

    // The page: a restart while the stopped thread still runs waits for it;
    // the old thread's end does not reset the new send's button; closing
    // the tab stops its send.
    void pageRestartAndClose()
    {
        SimDevice::Session s;
        DEV_STATE d = kwpDevice();
        ScriptedPrompter prompter;
        FormSendKWPMsgTable window({d}, QString::fromLatin1(FormSendKWPMsgTable::kMode));
        QCOMPARE(window.pages().size(), 1);
        FormSendKWPMsg *page = window.pages().first();
        page->setListRows({});
        QCOMPARE(page->devChannelBox()->count(), 1);
        page->addMsgToList({"1", "快速初始化", "0x81", "0x10", "0xf1", "0x81", "", "0", ""});
        page->addMsgToList({"1", "5波特率初始化", "0x00", "0x33", "0x00", "0x00", "", "0", ""});
        QSignalSpy records(&window, &FormSendKWPMsgTable::gotNewData);
        page->cycleBox()->setChecked(true);
        page->listSendButton()->click();
        QVERIFY(page->isSending());
        QVERIFY(s.clock->runUntil([&] { return records.size() >= 1; }, 10'000'000, 0));
        page->listSendButton()->click(); // stop: the five-baud init is still on the line
        QVERIFY(!page->isSending());
        QCOMPARE(page->listSendButton()->text(), QStringLiteral("列表发送"));
        const bool stillRunning = page->retiredThreads() > 0;
        if (stillRunning) {
            QVERIFY(!page->listSendButton()->isEnabled());
            page->listSendButton()->click(); // ignored: no second thread on the channel
            QVERIFY(!page->isSending());
        }
        QVERIFY(s.clock->runUntil([&] { return page->retiredThreads() == 0; }, 10'000'000, 0));
        QVERIFY(page->listSendButton()->isEnabled());
        page->cycleBox()->setChecked(false);
        page->sendTimesBox()->setValue(1);
        page->listSendButton()->click();
        QVERIFY(page->isSending());
        ThreadSendKWPData *current = page->sendThread();
        QVERIFY(s.clock->runUntil([&] { return !page->isSending(); }, 10'000'000, 0));
        Q_UNUSED(current)
        QCOMPARE(page->listSendButton()->text(), QStringLiteral("列表发送"));

        // A second tab sending endlessly; closing its tab stops its send.
        window.tabAddButton_clicked(true);
        QCOMPARE(window.pages().size(), 2);
        FormSendKWPMsg *second = window.pages().at(1);
        second->setListRows({{"1", "快速初始化", "0x81", "0x10", "0xf1", "0x81", "", "10", ""}});
        second->cycleBox()->setChecked(true);
        second->listSendButton()->click();
        QVERIFY(second->isSending());
        QPointer<QThread> thread = second->sendThread();
        QSignalSpy more(&window, &FormSendKWPMsgTable::gotNewData);
        QVERIFY(s.clock->runUntil([&] { return more.size() >= 2; }, 10'000'000));
        QSignalSpy ended(thread.data(), &QThread::finished);
        window.on_tabWidget_tabCloseRequested(1);
        QCOMPARE(window.pages().size(), 1);
        // The closed tab's send ends and its thread goes by itself.
        QVERIFY(s.clock->runUntil([&] { return ended.size() == 1; }, 10'000'000));
        QTRY_VERIFY(thread.isNull() || (QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete), thread.isNull()));
    }

    // An adapter unplugged mid-list: the run ends with a message.
    void pageDeviceGone()
    {
        SimDevice::Session s;
        DEV_STATE d = kwpDevice();
        ScriptedPrompter prompter;
        FormSendKWPMsg page({d});
        page.setListRows({{"1", "快速初始化", "0x81", "0x10", "0xf1", "0x81", "", "10", ""}});
        page.cycleBox()->setChecked(true);
        QSignalSpy sent(&page, &FormSendKWPMsg::dataSended);
        page.listSendButton()->click();
        QVERIFY(s.clock->runUntil([&] { return sent.size() >= 2; }, 10'000'000));
        podsim::unplug(kHandle);
        QVERIFY(s.clock->runUntil([&] { return !page.isSending(); }, 10'000'000, 0));
        QVERIFY(!prompter.texts().isEmpty());
        QVERIFY(prompter.texts().last().contains(QStringLiteral("设备已断开")));
    }

    // The list's columns are as wide as what they show (FitContents), not
    // set widths: a long data field and a remark show whole.
    void pageColumnsShowTheirTexts()
    {
        FormSendKWPMsg page({});
        QStringList bytes;
        for (int i = 0; i < 60; ++i)
            bytes << QStringLiteral("%1").arg(i, 2, 16, QLatin1Char('0')).toUpper();
        const QString data = bytes.join(QLatin1Char(' '));
        page.setListRows({{"1", "请求数据", "0x83", "0x10", "0xf1", "0x21", data, "1000", "a remark of some length"}});
        page.resize(1130, 640);
        page.show();
        QTableView *table = page.table();
        const auto shows = [table](int column) {
            const QString text = table->model()->index(0, column).data().toString();
            return table->horizontalHeader()->sectionSize(column)
                   >= FitContents::textsWidth(table, table->font(), {text});
        };
        QTRY_VERIFY(shows(FormSendKWPMsg::ColData));
        QVERIFY(shows(FormSendKWPMsg::ColType));
        QVERIFY(shows(FormSendKWPMsg::ColRemark));
    }

    // The list actions keep a remark with a comma, in memory and in the file.
    void pageListActions()
    {
        ScriptedPrompter prompter(QMessageBox::Yes);
        FormSendKWPMsg page({});
        page.setListRows({{"0", "请求数据", "0x83", "0x10", "0xf1", "0x21", "01 02", "1000", "a,b"},
                          {"1", "响应数据", "0x80", "0", "0", "0", "", "0", "x"}});
        page.ActMoveUp_triggered();
        QCOMPARE(page.rowFields(0).at(8), QStringLiteral("x"));
        QCOMPARE(page.rowFields(1).at(8), QStringLiteral("a,b"));
        const KWP_MSG m = page.getListMsg(1);
        QCOMPARE(int(m.Len), 3);
        page.ActDelete_triggered();
        QCOMPARE(page.list()->rowCount(), 1);
        // Kept in the temporary list once the edits pause.
        QTRY_COMPARE(KwpListFile::read(page.listTempFileName()).records,
                     (QList<QStringList>{{"0", "请求数据", "0x83", "0x10", "0xf1", "0x21", "01 02", "1000", "a,b"}}));
        // A new page starts with the list kept last.
        FormSendKWPMsg next({});
        QCOMPARE(next.list()->rowCount(), 1);
        // A damaged list file: a warning, the table keeps its rows.
        QFile f(page.listTempFileName());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not a list\r\n");
        f.close();
        QVERIFY(!next.openListFile(page.listTempFileName()));
        QCOMPARE(next.list()->rowCount(), 1);
    }
};

FERRO_TEST_MAIN(TestKwpSend)
#include "tst_kwp_send.moc"
