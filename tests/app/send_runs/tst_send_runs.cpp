// A send page acts on the run it started, whatever its entry box shows
// later and whatever the device dock does meanwhile: channels started
// through the dock and the real channel dialog on the default scenario,
// the simulator's call log shows where sends and stops went.
//  - SIF: a list started on SIF1 is stopped on SIF1 after the entry was
//    switched to SIF3; the entry box is locked while the list runs.
//  - NCAN: a single or row send on the channel of a running list is
//    refused instead of replacing the list in the adapter.
//  - KWP: stopping the page's channel from the dock ends the page's run.

#include "appsettings.h"
#include "dockwalk.h"
#include "formsendkwpmsg.h"
#include "formsendkwpmsgtable.h"
#include "formsendncanmsg.h"
#include "formsendsifmsg.h"
#include "formsendsifmsgtable.h"
#include "helpers.h"
#include "hubregistry.h"
#include "mainwindow.h"
#include "metatypes.h"
#include "podlink_sim.h"
#include "scriptedprompter.h"
#include "testenv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

namespace {

using DockWalk::Port;

constexpr quint32 kMulti = 0x55020301; // the default scenario's multi-protocol adapter

void choose(QDialog *dialog, const char *name, const QString &text)
{
    auto *box = dialog->findChild<QComboBox *>(QLatin1String(name));
    QVERIFY2(box, name);
    const int i = box->findText(text);
    QVERIFY2(i >= 0, qPrintable(QStringLiteral("%1 has no item %2").arg(QLatin1String(name), text)));
    box->setCurrentIndex(i);
}

// The index of the first entry containing `part`, or -1.
int entryWith(QComboBox *box, const QString &part)
{
    for (int i = 0; i < box->count(); ++i)
        if (box->itemText(i).contains(part))
            return i;
    return -1;
}

int callsOn(const char *function, int channel)
{
    int n = 0;
    for (const podsim::CallRecord &c : podsim::callLog(function))
        if (c.handle == kMulti && c.channel == channel)
            ++n;
    return n;
}

} // namespace

class TestSendRuns : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<MainWindow> w;
    std::unique_ptr<ScriptedPrompter> prompter;

    void start(Port port, int channel, int protocol, std::function<void(QDialog *)> fill = nullptr)
    {
        QString problem;
        DockWalk::Start s;
        s.handle = kMulti;
        s.port = port;
        s.channel = channel;
        s.protocol = protocol;
        s.fill = std::move(fill);
        QVERIFY2(DockWalk::startChannel(w->deviceManager(), s, &problem), qPrintable(problem));
    }

    // The dock's stop button of a channel row.
    void stop(Port port, int channel)
    {
        DialogDeviceManage *dock = w->deviceManager();
        QTreeWidgetItem *row = DockWalk::channelRow(dock, kMulti, port, channel);
        QVERIFY(row);
        auto *tree = dock->findChild<QTreeWidget *>(QStringLiteral("treeWidget"));
        auto *button = qobject_cast<QPushButton *>(tree->itemWidget(row, 2));
        QVERIFY(button && button->isEnabled());
        button->click();
        QTRY_VERIFY(!button->isEnabled() || !DockWalk::channelRow(dock, kMulti, port, channel));
    }

private slots:
    void initTestCase()
    {
        registerCoreMetaTypes();
        initConfigDir();
        resetDataCacheDir();
        auto s = openSettings();
        for (const char *key : {"Ferrolyzer/AutoFullScreen", "Ferrolyzer/AutoSoftwareUpdate",
                                "Ferrolyzer/AutoFirmwareUpdate"})
            s->setValue(QLatin1String(key), false);
        s->sync();
        Hub::registerBuiltInClasses();
    }

    void init()
    {
        QVERIFY(podsim::loadScenarioFile("default"));
        prompter = std::make_unique<ScriptedPrompter>(QMessageBox::Ok);
        w = std::make_unique<MainWindow>();
        QVERIFY(DockWalk::waitForDevice(w->deviceManager(), kMulti));
    }

    void cleanup()
    {
        if (w)
            w->close();
        w.reset();
        prompter.reset();
    }

    void sifStopReachesTheChannelTheListRunsOn()
    {
        const auto master = [](QDialog *d) { choose(d, "comboBoxMode", QStringLiteral("主机")); };
        start(Port::LIN, 0, BUS_SIF, master);
        start(Port::LIN, 2, BUS_SIF, master);
        w->SendSifDataNormal_triggered();
        auto *window = qobject_cast<FormSendSifMsgTable *>(w->heldWindow(Hub::Tool::SendSifDataNormal));
        QVERIFY(window);
        window->show();
        FormSendSifMsg *page = window->pages().first();
        auto *entries = page->findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"));
        QTRY_VERIFY(entryWith(entries, QStringLiteral("SIF3")) >= 0);
        entries->setCurrentIndex(entryWith(entries, QStringLiteral("SIF1")));
        QCOMPARE(page->currentChannel(), 0);
        page->setRows({{"1", "E8 03 90 81", "300", "1", "", ""}});
        page->findChild<QCheckBox *>(QStringLiteral("checkBoxCycleSendList"))->setChecked(true);
        auto *listSend = page->findChild<QPushButton *>(QStringLiteral("pushButtonListSend"));
        podsim::clearCallLog();
        listSend->click();
        QVERIFY(page->isListSending());
        QCOMPARE(callsOn("SIF_StartList", 0), 1);
        QVERIFY(!entries->isEnabled());

        // The entry moves to SIF3 (as it could before the box was locked);
        // the stop still goes to SIF1, and SIF3 is left alone.
        entries->setCurrentIndex(entryWith(entries, QStringLiteral("SIF3")));
        listSend->click();
        QVERIFY(!page->isListSending());
        QCOMPARE(callsOn("SIF_StopList", 0), 1);
        QCOMPARE(callsOn("SIF_StopList", 2), 0);
        QVERIFY(entries->isEnabled());
        window->close();
    }

    void ncanSingleSendDuringTheListIsRefused()
    {
        start(Port::CAN, 0, BUS_NCAN, [](QDialog *d) { choose(d, "comboBoxMasterMode", QStringLiteral("主机")); });
        start(Port::CAN, 1, BUS_NCAN, [](QDialog *d) { choose(d, "comboBoxMasterMode", QStringLiteral("从机")); });
        w->SendNCANDataNormal_triggered();
        QWidget *window = w->heldWindow(Hub::Tool::SendNCANDataNormal);
        QVERIFY(window);
        window->show();
        auto *page = window->findChild<FormSendNCANMsg *>();
        QVERIFY(page);
        page->setListRows({{"1", "写数据", "18", "5", "0", "4", "01 02 03 04", "20000", "1", ""},
                           {"1", "读数据", "18", "5", "0", "4", "", "20000", "1", ""}});
        page->cycleBox()->click();
        podsim::clearCallLog();
        page->listSendButton()->click();
        QCOMPARE(page->listSendButton()->text(), QStringLiteral("停止发送"));
        const int sends = podsim::callCount("NCAN_SendMsg");
        QCOMPARE(sends, 1);

        // A single send would replace the running list in the adapter.
        prompter->clear();
        page->sendButton()->click();
        QCOMPARE(podsim::callCount("NCAN_SendMsg"), sends);
        QCOMPARE(prompter->prompts().size(), 1);
        QCOMPARE(page->sendButton()->text(), QStringLiteral("发送"));
        QCOMPARE(page->listSendButton()->text(), QStringLiteral("停止发送"));
        QCOMPARE(podsim::callCount("NCAN_StopSend"), 0);

        page->listSendButton()->click();
        QCOMPARE(podsim::callCount("NCAN_StopSend"), 1);
        // With the list stopped the single send goes ahead.
        page->sendButton()->click();
        QCOMPARE(podsim::callCount("NCAN_SendMsg"), sends + 1);
        window->close();
    }

    void kwpRunEndsWhenItsChannelIsStoppedInTheDock()
    {
        start(Port::LIN, 3, BUS_KWP);
        w->SendKWPDataNormal_triggered();
        auto *window = qobject_cast<FormSendKWPMsgTable *>(w->heldWindow(Hub::Tool::SendKWPDataNormal));
        QVERIFY(window);
        window->show();
        FormSendKWPMsg *page = window->pages().first();
        QTRY_VERIFY(page->devChannelBox()->currentText().endsWith(QStringLiteral("[KWP4]")));
        QVERIFY(page->openListFile(QStringLiteral(FERRO_EXAMPLES "/kwp-demo.kwplist")));
        page->sendTimesBox()->setValue(-1);
        page->listSendButton()->click();
        QVERIFY(page->isSending());
        QVERIFY(!page->devChannelBox()->isEnabled());

        stop(Port::LIN, 3);
        QTRY_VERIFY_WITH_TIMEOUT(!page->isSending(), 5000);
        QTRY_COMPARE(page->listSendButton()->text(), QStringLiteral("列表发送"));
        // Nothing more goes out on the stopped channel.
        QTest::qWait(300);
        const int after = callsOn("KWP_SendRequest", 3);
        QTest::qWait(500);
        QCOMPARE(callsOn("KWP_SendRequest", 3), after);
        window->close();
    }
};

FERRO_TEST_MAIN(TestSendRuns)
#include "tst_send_runs.moc"
