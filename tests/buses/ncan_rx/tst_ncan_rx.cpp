// NCAN through the program: NCAN channels of the default scenario's classic
// adapter open an NCAN view; with both channels slaves the peer polls as
// master and the view shows its frames decoded, counted and, in the
// update-display table, one row per key; with CAN1 master a list sent from
// the send page is answered by the peer, "更新数据" replaces the running
// list in the adapter, and the end timer stops the sending.
#include "appsettings.h"
#include "deviceservice.h"
#include "dialogdevicemanage.h"
#include "formncanview.h"
#include "formsendncanmsg.h"
#include "formsendncanmsgtable.h"
#include "helpers.h"
#include "hubregistry.h"
#include "mainwindow.h"
#include "metatypes.h"
#include "ncanusermodel.h"
#include "podlink_sim.h"
#include "podlink_sim_uartbus.h"
#include "podlink_sim_ucan.h"
#include "receivethread.h"
#include "scriptedprompter.h"
#include "testenv.h"
#include "uartcanapptest.h"
#include "threadprocessncanshowdata.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QtTest>

namespace {

using UartCanAppTest::kHandle;
using UartCanAppTest::startWindow;

DEV_STATE ncanDevice(bool master)
{
    return UartCanAppTest::classicDevice(BUS_NCAN, [&](DEV_STATE &d, int ch) {
        NCAN_CONFIG &c = d.NCANConfig[ch];
        c.BaudRate = 500000;
        c.MasterMode = (master && ch == 0) ? 1 : 0;
        c.BreakBits = 13;
        if (NCAN_InitChannel(kHandle, quint8(ch), &c) != 0)
            qFatal("NCAN_InitChannel");
        return NCAN_ReadStartTime(kHandle, quint8(ch));
    });
}

} // namespace

class TestNcanRx : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { UartCanAppTest::prepareApp(); }
    void init() { UartCanAppTest::resetBeforeTest(); }
    void cleanup() { UartCanAppTest::resetAfterTest(); }

    // Slaves only: the peer polls (write, read back, a 12-byte read of
    // class 1) and every frame decodes without an error event.
    void slaveShowsPolls()
    {
        QVERIFY(podsim::loadScenarioFile("default"));
        QVERIFY(DEV_OpenUsb(kHandle) != 0);
        auto w = startWindow(ncanDevice(false));
        QCOMPARE(w->views(Hub::ViewKind::NCAN).size(), 1);
        auto *view = qobject_cast<FormNCANView *>(w->views(Hub::ViewKind::NCAN).first());
        QVERIFY(view);
        auto *box = view->findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"));
        QCOMPARE(box->itemText(0).right(13), QStringLiteral("[NCAN1]-Slave"));
        view->controller()->updateAction()->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(view->model()->getMsgNum() >= 6, 5000);
        int reads = 0, writes = 0;
        for (qint64 i = 0; i < view->model()->getMsgNum(); ++i) {
            const QStringList row = view->model()->getRowData(i);
            QCOMPARE(row.last(), QString()); // no event
            (row.value(1) == QStringLiteral("读") ? reads : writes) += 1;
        }
        QVERIFY(reads > 0 && writes > 0);
        QTRY_COMPARE_WITH_TIMEOUT(view->showThread()->getShowMsgCount(), 3, 5000);
        QCOMPARE(view->findChild<QLabel *>(QStringLiteral("labelMsgError"))->text().toInt(), 0);
        w->close();
    }

    // A master: the list is answered by the peer; "更新数据" hands the new
    // rows to the running list (a second NCAN_SendMsg, no stop between);
    // the list's end timer stops the sending.
    void masterListAndUpdate()
    {
        QVERIFY(podsim::loadScenarioFile("default"));
        QVERIFY(DEV_OpenUsb(kHandle) != 0);
        const DEV_STATE d = ncanDevice(true);
        auto w = startWindow(d);
        auto *view = qobject_cast<FormNCANView *>(w->views(Hub::ViewKind::NCAN).first());
        QVERIFY(view);
        FormSendNCANMsg page({d});
        QCOMPARE(page.devChannelBox()->count(), 1);
        page.setListRows({{"1", "写数据", "18", "5", "0", "4", "01 02 03 04", "20000", "1", ""},
                          {"1", "读数据", "18", "5", "0", "4", "", "20000", "1", ""}});
        page.cycleBox()->click();
        page.listSendButton()->click();
        QCOMPARE(page.listSendButton()->text(), QStringLiteral("停止发送"));
        QTRY_VERIFY_WITH_TIMEOUT(view->model()->getMsgNum() >= 4, 5000);
        bool readBack = false;
        for (qint64 i = 0; i < view->model()->getMsgNum(); ++i) {
            const QStringList row = view->model()->getRowData(i);
            if (row.value(1) == QStringLiteral("读") && row.value(5) == QStringLiteral("01 02 03 04"))
                readBack = true;
        }
        QVERIFY(readBack);
        page.table()->model()->setData(page.table()->model()->index(0, FormSendNCANMsg::ColData),
                                       QStringLiteral("AA BB CC DD"), Qt::EditRole);
        page.updateButton()->click();
        QCOMPARE(page.listSendButton()->text(), QStringLiteral("停止发送"));
        const auto calls = podsim::callLog("NCAN_SendMsg");
        QCOMPARE(int(calls.size()), 2);
        QCOMPARE(int(podsim::callLog("NCAN_StopSend").size()), 0);
        QVERIFY(podsim::uartChannelState(quint32(kHandle), 0).sending);
        page.listSendButton()->click();
        QCOMPARE(int(podsim::callLog("NCAN_StopSend").size()), 1);

        // A finite list: 3 passes of 45 ms end after 135 ms with a stop.
        page.setListRows({{"1", "写数据", "1", "2", "0", "2", "01 02", "10000", "2", ""},
                          {"1", "读数据", "1", "2", "0", "2", "", "20000", "1", ""},
                          {"1", "写数据", "1", "2", "0", "2", "", "5000", "1", ""}});
        page.cycleBox()->click();
        page.listSendTimesBox()->setValue(3);
        page.listSendButton()->click();
        QCOMPARE(page.lastListDurationMs(), qint64(135));
        QTRY_COMPARE_WITH_TIMEOUT(page.listSendButton()->text(), QStringLiteral("列表发送"), 3000);
        QCOMPARE(int(podsim::callLog("NCAN_StopSend").size()), 2);
        w->close();
    }

    // A refused send restores the button; a slave that stops answering
    // gives rows with the no-answer event.
    void refusalsAndSilence()
    {
        QVERIFY(podsim::loadScenarioFile("default"));
        QVERIFY(DEV_OpenUsb(kHandle) != 0);
        const DEV_STATE d = ncanDevice(true);
        auto w = startWindow(d);
        auto *view = qobject_cast<FormNCANView *>(w->views(Hub::ViewKind::NCAN).first());
        FormSendNCANMsg page({d});
        ScriptedPrompter prompter;
        podsim::failCall("NCAN_SendMsg", PODLINK_ERR_STATE);
        page.sendButton()->click();
        QCOMPARE(page.sendButton()->text(), QStringLiteral("发送"));
        podsim::clearFaults();
        podsim::setUartBusFaults(podsim::UartSlaveSilent);
        page.wrBox()->setCurrentIndex(1);
        page.sendButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(view->model()->getMsgNum() >= 1, 5000);
        const QStringList row = view->model()->getRowData(view->model()->getMsgNum() - 1);
        QCOMPARE(row.last(), QStringLiteral("读数据无响应"));
        QTRY_VERIFY_WITH_TIMEOUT(view->findChild<QLabel *>(QStringLiteral("labelMsgError"))->text().toInt() >= 1, 3000);
        w->close();
    }
};

FERRO_TEST_MAIN(TestNcanRx)
#include "tst_ncan_rx.moc"
