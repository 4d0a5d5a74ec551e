// UART-CAN through the program: the CAN-port channel dialog offers the
// UART-CAN, EUCAN and NCAN forms and takes their settings on OK (the
// all-channels copy included); started UART-CAN channels of the classic
// adapter open a UART-CAN view, the CAN-port receive thread reads the
// channels and the hub relays what it read: the peer node's frames arrive
// on both channels, and a list sent from CAN1 with read-back shows as sent
// on CAN1 and as received on CAN2.
#include "appsettings.h"
#include "channelconfig.h"
#include "channelforms.h"
#include "deviceservice.h"
#include "dialogcanchsetting.h"
#include "dialogdevicemanage.h"
#include "dialogucansetting.h"
#include "formsenducanmsg.h"
#include "formsenducanmsgtable.h"
#include "formucanview.h"
#include "helpers.h"
#include "hubregistry.h"
#include "mainwindow.h"
#include "metatypes.h"
#include "podlink_sim.h"
#include "podlink_sim_ucan.h"
#include "receivethread.h"
#include "testenv.h"
#include "uartcanapptest.h"
#include "ucanusermodel.h"

#include <QPointer>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QtTest>

namespace {

using UartCanAppTest::kHandle;

DEV_STATE ucanDevice()
{
    return UartCanAppTest::classicDevice(BUS_UARTCAN, [](DEV_STATE &d, int ch) {
        UCAN_CONFIG &c = d.UCANConfig[ch];
        c = defaultUCANConfig();
        c.MasterMode = ch == 0 ? 1 : 0;
        c.BreakBits = 13;
        if (UCAN_InitChannel(kHandle, quint8(ch), &c) != 0)
            qFatal("UCAN_InitChannel");
        return UCAN_ReadStartTime(kHandle, quint8(ch));
    });
}

} // namespace

class TestUcanRx : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { UartCanAppTest::prepareApp(); }
    void init()
    {
        podsim::reset();
        DeviceService::resetTimingsAndClock();
    }
    void cleanup()
    {
        DeviceService::resetTimingsAndClock();
        podsim::reset();
    }

    // The three protocols have their forms; switching from UART-CAN to EUCAN
    // starts from the dialog's state; OK with index 255 copies channel 0.
    void channelDialog()
    {
        for (int code : {BUS_UARTCAN, BUS_EUCAN, BUS_NCAN})
            QVERIFY(ChannelForms::form(ChannelForms::Port::CAN, code));
        DEV_STATE d;
        d.DevHandle = kHandle;
        d.CANChannelNum = 2;
        for (int ch = 0; ch < 2; ++ch) {
            d.UCANConfig[ch] = defaultUCANConfig();
            d.NCANConfig[ch] = defaultNCANConfig();
        }
        d.CANBusType[0] = BUS_UARTCAN;
        DialogCANChSetting dialog(d, ALL_CHANNELS);
        auto *form = dialog.findChild<DialogUCANSetting *>();
        QVERIFY(form);
        form->comboBoxMasterMode->setCurrentIndex(1);
        dialog.findChild<QRadioButton *>(QStringLiteral("radioButtonEUCAN"))->click();
        QVERIFY(!dialog.findChild<DialogUCANSetting *>());
        auto *eucan = dialog.findChild<DialogEUCANSetting *>();
        QVERIFY(eucan);
        QCOMPARE(eucan->comboBoxMasterMode->currentIndex(), 0); // the edit above was dropped
        eucan->comboBoxBaudrate->setCurrentText(QStringLiteral("19200"));
        QMetaObject::invokeMethod(&dialog, "on_buttonBox_accepted");
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        for (int ch = 0; ch < 2; ++ch) {
            QCOMPARE(int(dialog.DevState.CANBusType[ch]), int(BUS_EUCAN));
            QCOMPARE(dialog.DevState.UCANConfig[ch].BaudRate, 19200u);
            QCOMPARE(int(dialog.DevState.UCANConfig[ch].BreakBits), 13);
        }
    }

    // Started UART-CAN channels open the view; the receive thread reads the
    // node's frames and a list sent with read-back.
    void throughTheHub()
    {
        QVERIFY(podsim::loadScenarioFile("default"));
        QVERIFY(DEV_OpenUsb(kHandle) != 0);
        const DEV_STATE d = ucanDevice();
        auto w = std::make_unique<MainWindow>();
        QObject::disconnect(w->deviceManager(), nullptr, w.get(), nullptr);
        w->on_DevStateChanged(QList<DEV_STATE>{d});
        w->on_DevStartGetData(d);
        QCOMPARE(w->views(Hub::ViewKind::UCAN).size(), 1);
        auto *view = qobject_cast<FormUCANView *>(w->views(Hub::ViewKind::UCAN).first());
        QVERIFY(view);
        QPointer<ReceiveThread> t = w->receiveThread(Hub::ThreadFamily::CANPort, kHandle);
        QVERIFY(t && t->isRunning());
        auto *box = view->findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"));
        QCOMPARE(box->count(), 3);
        box->setCurrentIndex(2); // all channels
        // The node talks every 100 ms; both channels hear it.
        QTRY_VERIFY_WITH_TIMEOUT(view->model()->getMsgNum() >= 4, 5000);
        view->controller()->clearShowData();
        box->setCurrentIndex(1); // CAN2, the slave

        FormSendUCANMsg page({d});
        for (int i = 0; i < 3; ++i)
            page.addRowToTable({"1", QStringLiteral("A0 %1").arg(i), "1000", "1", QString()});
        page.listSendTimesBox()->setValue(2);
        page.listSendButton()->click();
        QCOMPARE(page.listSendButton()->text(), QStringLiteral("停止发送"));
        // The node's own polls arrive meanwhile: wait for the list's frames.
        const auto listRows = [&] {
            QStringList rows;
            for (qint64 i = 0; i < view->model()->getMsgNum(); ++i) {
                const QStringList row = view->model()->getRowData(i);
                if (row.value(3).startsWith(QStringLiteral("A0 ")))
                    rows.append(row.value(5) + QLatin1Char(' ') + row.value(6));
            }
            return rows;
        };
        QTRY_COMPARE_WITH_TIMEOUT(listRows().size(), 6, 5000);
        for (const QString &row : listRows())
            QCOMPARE(row, QStringLiteral("接收 UCAN2"));
        const podsim::UartChannelState s = podsim::uartChannelState(quint32(kHandle), 0);
        QCOMPARE(s.sent, quint64(6));
        QCOMPARE(s.readBack, quint64(6));
        QCOMPARE(s.dropped, quint64(0));
        w->close();
        QVERIFY(!t || !t->isRunning()); // ended (and deleted) at the close
    }
};

FERRO_TEST_MAIN(TestUcanRx)
#include "tst_ucan_rx.moc"
