// EUCAN through the program: EUCAN channels (bus protocol ELMOS) of the
// default scenario's multi-protocol adapter open an EUCAN view; with both channels
// slaves the peer polls as master and the view shows its HD4 reads and HD3
// writes decoded with OKAY acknowledges; with CAN1 master the page's HD4
// read and HD3 write and a list are answered by the peer.
#include "appsettings.h"
#include "channelconfig.h"
#include "deviceservice.h"
#include "dialogdevicemanage.h"
#include "eucanusermodel.h"
#include "formeucanview.h"
#include "formsendeucanmsg.h"
#include "helpers.h"
#include "hubregistry.h"
#include "mainwindow.h"
#include "metatypes.h"
#include "podlink_sim.h"
#include "podlink_sim_uartbus.h"
#include "testenv.h"
#include "uartcanapptest.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

namespace {

using UartCanAppTest::kHandle;
using UartCanAppTest::startWindow;

DEV_STATE eucanDevice(bool master)
{
    return UartCanAppTest::classicDevice(BUS_EUCAN, [&](DEV_STATE &d, int ch) {
        UCAN_CONFIG &c = d.UCANConfig[ch];
        c = defaultUCANConfig();
        c.MasterMode = (master && ch == 0) ? 1 : 0;
        c.BreakBits = 13;
        c.BusProtocol = 1; // ELMOS
        if (UCAN_InitChannel(kHandle, quint8(ch), &c) != 0)
            qFatal("UCAN_InitChannel");
        return UCAN_ReadStartTime(kHandle, quint8(ch));
    });
}

// Columns of the default mask: 序号, 同步间隔, 存储地址, 设备地址, 写读控制,
// 数据长度, 实时计数, 帧头校验, 帧头应答, 数据, 数据校验, 数据应答, 时间标识,
// 通道, 事件.
enum { CWrite = 4, CHeaderAck = 8, CData = 9, CDataAck = 11, CEvent = 14 };

} // namespace

class TestEucanRx : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { UartCanAppTest::prepareApp(); }
    void init() { UartCanAppTest::resetBeforeTest(); }
    void cleanup() { UartCanAppTest::resetAfterTest(); }

    void slaveShowsPolls()
    {
        QVERIFY(podsim::loadScenarioFile("default"));
        QVERIFY(DEV_OpenUsb(kHandle) != 0);
        auto w = startWindow(eucanDevice(false));
        QCOMPARE(w->views(Hub::ViewKind::EUCAN).size(), 1);
        QCOMPARE(w->views(Hub::ViewKind::UCAN).size(), 0);
        auto *view = qobject_cast<FormEUCANView *>(w->views(Hub::ViewKind::EUCAN).first());
        QVERIFY(view);
        QTRY_VERIFY_WITH_TIMEOUT(view->model()->getMsgNum() >= 4, 20000);
        int reads = 0, writes = 0;
        for (qint64 i = 0; i < view->model()->getMsgNum(); ++i) {
            const QStringList row = view->model()->getRowData(i);
            QCOMPARE(row.value(CHeaderAck), QStringLiteral("OKAY[FF]"));
            QCOMPARE(row.value(CEvent), QString());
            if (row.value(CWrite) == QStringLiteral("写")) {
                ++writes;
                QCOMPARE(row.value(CDataAck), QStringLiteral("OKAY[FF]"));
            } else {
                ++reads;
            }
        }
        QVERIFY(reads > 0 && writes > 0);
        w->close();
    }

    void masterRequests()
    {
        QVERIFY(podsim::loadScenarioFile("default"));
        QVERIFY(DEV_OpenUsb(kHandle) != 0);
        const DEV_STATE d = eucanDevice(true);
        auto w = startWindow(d);
        auto *view = qobject_cast<FormEUCANView *>(w->views(Hub::ViewKind::EUCAN).first());
        QVERIFY(view);
        FormSendEUCANMsg page({d});
        QCOMPARE(page.devChannelBox()->count(), 1);
        // An HD3 write of 4 bytes, then an HD4 read of them.
        page.cmdBox()->setCurrentIndex(3);
        page.memAddrBox()->setValue(0x40);
        page.devAddrBox()->setValue(3);
        page.lengthBox()->setCurrentIndex(3);
        page.dataEdit()->setText(QStringLiteral("11 22 33 44 55"));
        page.sendButton()->click();
        QTRY_COMPARE_WITH_TIMEOUT(page.sendButton()->text(), QStringLiteral("发送"), 20000);
        page.setListRows({{"1", "0", "64", "3", "4", "", "10000", "1", "read back"}});
        page.listSendButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(view->model()->getMsgNum() >= 2, 20000);
        const QStringList write = view->model()->getRowData(0);
        QCOMPARE(write.value(CWrite), QStringLiteral("写"));
        QCOMPARE(write.value(CHeaderAck), QStringLiteral("OKAY[FF]"));
        QCOMPARE(write.value(CDataAck), QStringLiteral("OKAY[FF]"));
        const QStringList read = view->model()->getRowData(1);
        QCOMPARE(read.value(CWrite), QStringLiteral("读"));
        QCOMPARE(read.value(CData), QStringLiteral("11 22 33 44 55"));
        QCOMPARE(read.value(CEvent), QString());
        w->close();
    }
};

FERRO_TEST_MAIN(TestEucanRx)
#include "tst_eucan_rx.moc"
