// The LDF send page against the simulated adapter: the list built from the
// frame tree, sent as master and seen coming back, signal edits stored and
// restored, the slave table loaded, reprogrammed and silenced, and a page
// deleted while its list is being sent.
#include "appsettings.h"
#include "deviceservice.h"
#include "formlinsendldf.h"
#include "linsimfixture.h"
#include "metatypes.h"
#include "scriptedprompter.h"
#include "testenv.h"
#include "virtualsendclock.h"

#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QTreeView>
#include <QtTest>

#include <memory>

using namespace LinSimFixture;

namespace {

DEV_STATE ldfDevice()
{
    DEV_STATE d = device();
    const QString path = QStringLiteral(FERRO_EXAMPLES "/demo.ldf");
    for (int ch = 0; ch < 2; ++ch) {
        d.pLDFDecoder[ch] = QSharedPointer<LDFDecoder>(new LDFDecoder(path));
        d.LDFFileName[ch] = path;
    }
    return d;
}

// The source index of a tree item: top-level row `top`, child `child`
// (and grandchild `grand` when not negative).
QModelIndex treeItem(FormLINSendLDF &page, int top, int child, int grand = -1)
{
    auto *proxy = static_cast<QSortFilterProxyModel *>(page.frameTree()->model());
    auto *model = static_cast<QStandardItemModel *>(proxy->sourceModel());
    QModelIndex i = model->index(child, 0, model->index(top, 0));
    return grand < 0 ? i : model->index(grand, 0, i);
}

int framesWithId(const QSignalSpy &spy, int id)
{
    int n = 0;
    for (const QList<QVariant> &args : spy) {
        for (const LIN_EX_MSG &m : args.at(2).value<QList<LIN_EX_MSG>>())
            n += (m.PID & 0x3F) == id ? 1 : 0;
    }
    return n;
}

} // namespace

class TestLinLdfSendPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { registerCoreMetaTypes(); }
    void init()
    {
        podsim::reset();
        clock = std::make_unique<VirtualSendClock>();
        DeviceService::Clock c;
        c.nowMs = [] { return podsim::nowUs() / 1000; };
        c.sleepMs = [](int ms) { podsim::advanceMs(ms); };
        DeviceService::setClock(c);
        std::unique_ptr<QSettings> s = openSettings();
        s->clear();
        s->sync();
    }
    void cleanup()
    {
        clock.reset();
        DeviceService::resetTimingsAndClock();
        podsim::reset();
    }

    void masterListSendAndEdits()
    {
        ScriptedPrompter prompter;
        const DEV_STATE d = ldfDevice();
        {
            FormLINSendLDF page({d});
            QCOMPARE(page.frameTree()->model()->rowCount(), 6);
            page.addTreeItem(treeItem(page, 4, 0)); // NormalTable: three frames
            QCOMPARE(page.sendTable()->rowCount(), 3);
            QCOMPARE(page.sendTable()->item(1, 4)->text(), QStringLiteral("XX")); // master read
            QCOMPARE(page.sendTable()->item(0, FormLINSendLDF::ColDelay)->text(), QStringLiteral("20"));

            // LightThreshold of BCM_Command typed as 1FF: cut to FF, packed into B1.
            page.selectSendRow(0);
            QCOMPARE(page.signalTable()->rowCount(), 4);
            page.signalTable()->item(3, 1)->setText(QStringLiteral("1FF"));
            QCOMPARE(page.signalTable()->item(3, 1)->text(), QStringLiteral("FF"));
            QCOMPARE(page.sendTable()->item(0, 5)->text(), QStringLiteral("FF"));
            QCOMPARE(int(page.sendList().at(0).Msg.Data[1]), 0xFF);
            // WiperInterval has a physical range (0.5 s per step from 1.6 s): 3.1 s is raw 3.
            page.signalTable()->item(2, 3)->setText(QStringLiteral("3.1"));
            QCOMPARE(page.signalTable()->item(2, 1)->text(), QStringLiteral("3"));

            // Twice the list: BCM_Command goes out twice and comes back to the views.
            QSignalSpy frames(&page, &LinSendPage::gotNewData);
            page.timesBox()->setValue(2);
            page.listSendButton()->click();
            QCOMPARE(page.listSendButton()->text(), QStringLiteral("停止发送"));
            QVERIFY(clock->runUntil([&] { return page.listSendButton()->text() == "列表发送"; }, 10'000'000));
            QCOMPARE(framesWithId(frames, 0x10), 2);
            bool seen = false;
            for (const QList<QVariant> &args : frames) {
                for (const LIN_EX_MSG &m : args.at(2).value<QList<LIN_EX_MSG>>())
                    seen = seen || ((m.PID & 0x3F) == 0x10 && m.Data[1] == 0xFF && m.Data[0] == 0x30);
            }
            QVERIFY(seen);
            QVERIFY(prompter.prompts().isEmpty());
        }
        // A new page (as after a restart) shows the list with the edit.
        FormLINSendLDF again({d});
        QCOMPARE(again.sendTable()->rowCount(), 3);
        QCOMPARE(again.sendTable()->item(0, 5)->text(), QStringLiteral("FF"));
    }

    void slaveTable()
    {
        ScriptedPrompter prompter;
        const DEV_STATE d = ldfDevice();
        FormLINSendLDF page({d});
        page.setDevChannelIndex(1); // LIN2, slave
        QCOMPARE(page.currentDevice().LINConfig[1].MasterMode, uint8_t(0));
        page.addTreeItem(treeItem(page, 0, 2)); // Light_Sensor
        page.addTreeItem(treeItem(page, 0, 2));
        QCOMPARE(page.sendTable()->rowCount(), 1);
        QCOMPARE(prompter.prompts().size(), 1); // the second one is refused with a message
        QCOMPARE(page.sendTable()->item(0, 4)->text(), QStringLiteral("00"));

        podsim::clearCallLog();
        page.listSendButton()->click();
        QCOMPARE(page.listSendButton()->text(), QStringLiteral("停止发送"));
        auto calls = podsim::callLog("LIN_EX_SlaveSetIDMode");
        QCOMPARE(int(calls.size()), 1);
        QList<LIN_EX_MSG> records = callRecords(calls.at(0));
        QCOMPARE(records.size(), 1);
        QCOMPARE(records.at(0).MsgType, uint8_t(3));
        QCOMPARE(records.at(0).PID, uint8_t(0x21));

        // An edit reprograms the adapter at once.
        page.selectSendRow(0);
        page.signalTable()->item(1, 1)->setText(QStringLiteral("7"));
        calls = podsim::callLog("LIN_EX_SlaveSetIDMode");
        QCOMPARE(int(calls.size()), 2);
        QCOMPARE(int(callRecords(calls.at(1)).at(0).Data[2]), 7);

        // Stopping silences every ID.
        page.listSendButton()->click();
        calls = podsim::callLog("LIN_EX_SlaveSetIDMode");
        records = callRecords(calls.back());
        QCOMPARE(records.size(), 64);
        QCOMPARE(records.at(63).MsgType, uint8_t(4));
        QCOMPARE(records.at(63).PID, uint8_t(63));

        // A refused table gives a message.
        podsim::failNext("LIN_EX_SlaveSetIDMode", 1, -1);
        prompter.clear();
        page.listSendButton()->click();
        QCOMPARE(prompter.texts(), QStringList{QStringLiteral("设置从机ID模式失败！")});
    }

    void noLdfAndNoChannel()
    {
        ScriptedPrompter prompter;
        FormLINSendLDF page({device()});
        page.show();
        QTRY_COMPARE(prompter.prompts().size(), 1);
        QVERIFY(prompter.texts().at(0).startsWith(QStringLiteral("没有检测到已导入的LDF协议文件")));
        QVERIFY(!page.listSendButton()->isEnabled());
        FormLINSendLDF none({});
        none.listSendButton()->setEnabled(true);
        none.on_pushButtonListSend_clicked();
        QCOMPARE(prompter.texts().last(), QStringLiteral("请先启动LIN通道！"));
    }

    // The page goes while its list is being sent endlessly: the engine is
    // stopped and waited for.
    void deletedWhileSending()
    {
        ScriptedPrompter prompter;
        auto page = std::make_unique<FormLINSendLDF>(QList<DEV_STATE>{ldfDevice()});
        page->addTreeItem(treeItem(*page, 0, 0));
        page->cycleBox()->click();
        QCOMPARE(page->timesBox()->value(), -1);
        page->listSendButton()->click();
        QVERIFY(page->listThread());
        QVERIFY(clock->advance(50'000));
        page.reset();
    }

private:
    std::unique_ptr<VirtualSendClock> clock;
};

FERRO_TEST_MAIN(TestLinLdfSendPage)
#include "tst_lin_ldfsend_page.moc"
