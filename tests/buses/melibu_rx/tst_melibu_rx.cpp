// MeLiBu through the program: the CAN-port channel dialog finds the MeLiBu
// form and refuses a bit rate that is no number; a started MeLiBu channel
// opens a MeLiBu view, the CAN-port receive thread reads the channel and the
// hub relays what it read, so that a list sent with read-back shows in the
// view frame for frame (sent = read back = counted).
#include "appsettings.h"
#include "channelforms.h"
#include "deviceservice.h"
#include "dialogdevicemanage.h"
#include "dialogcanchsetting.h"
#include "dialogmelibusetting.h"
#include "elinsconfigpanel.h"
#include "formmelibuview.h"
#include "formsendmelibumsg.h"
#include "formsendmelibumsgtable.h"
#include "helpers.h"
#include "hubregistry.h"
#include "mainwindow.h"
#include "melibuusermodel.h"
#include "metatypes.h"
#include "podlink_melibu.h"
#include "podlink_sim.h"
#include "podlink_sim_melibu.h"
#include "receivethread.h"
#include "scriptedprompter.h"
#include "testenv.h"

#include <QPointer>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

namespace {

const qint32 kHandle = 0x55020301;

DEV_STATE melibuDevice(int version)
{
    DEV_STATE d;
    d.DevHandle = kHandle;
    d.ModelName = QString::fromStdString(podsim::modelName(quint32(kHandle)));
    d.CANChannelNum = 4;
    d.DevOpened = 1;
    for (int ch = 0; ch < 4; ++ch) {
        d.ELINSConfig[ch] = defaultELINSConfig();
        d.CANBusType[ch] = BUS_CAN;
    }
    for (int ch = 0; ch < 2; ++ch) {
        ELINS_CONFIG &e = d.ELINSConfig[ch];
        e.ELINSVer = quint8(version);
        e.MasterMode = ch == 0 ? 1 : 0;
        e.Baudrate = 1000000;
        const int r = version == 0 ? MELIBU_InitChannel(kHandle, quint8(ch), e.Baudrate, e.MasterMode, 1)
                                   : MELIBU_InitChannelEx(kHandle, quint8(ch), e.Baudrate, e.MasterMode, 1);
        if (r != 0)
            qFatal("MELIBU_InitChannel");
        d.CANStartTime[ch] = MELIBU_ReadStartTime(kHandle, quint8(ch));
        d.CANBusType[ch] = BUS_MELIBU;
        d.CANChStarted[ch] = 1;
    }
    return d;
}

} // namespace

class TestMelibuRx : public QObject
{
    Q_OBJECT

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
        podsim::reset();
        DeviceService::resetTimingsAndClock();
    }
    void cleanup()
    {
        DeviceService::resetTimingsAndClock();
        podsim::reset();
    }

    // The channel dialog shows the MeLiBu form; OK with a bit rate that is
    // no number keeps the dialog open and the state unchanged.
    void channelDialog()
    {
        const ChannelForms::Form *form = ChannelForms::form(ChannelForms::Port::CAN, BUS_MELIBU);
        QVERIFY(form && form->validate);
        DEV_STATE d;
        d.DevHandle = kHandle;
        d.CANChannelNum = 4;
        d.CANBusType[1] = BUS_MELIBU;
        d.ELINSConfig[1] = defaultELINSConfig();
        DialogCANChSetting dialog(d, 1);
        auto *page = dialog.findChild<DialogMeLiBuSetting *>();
        QVERIFY(page);
        ScriptedPrompter prompter;
        page->panel()->comboBoxBaudrate->setCurrentText(QStringLiteral("12a"));
        QMetaObject::invokeMethod(&dialog, "on_buttonBox_accepted");
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(prompter.texts().size(), 1);
        page->panel()->comboBoxBaudrate->setCurrentText(QStringLiteral("2000000"));
        page->panel()->comboBoxBusVer->setCurrentIndex(0);
        QMetaObject::invokeMethod(&dialog, "on_buttonBox_accepted");
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.DevState.ELINSConfig[1].Baudrate, quint32(2000000));
        QCOMPARE(int(dialog.DevState.ELINSConfig[1].ELINSVer), 0);
    }

    // A started MeLiBu channel opens the view; the receive thread reads the
    // read-back of a list sent twice; every frame is counted once.
    void listReadBackThroughTheHub()
    {
        podsim::DeviceSetup def;
        def.handle = quint32(kHandle);
        def.product = "NODLCFLI";
        def.canChannels = 4;
        QVERIFY(podsim::createDevice(def));
        podsim::addNode("melibuSlave", quint32(kHandle), 1, "slave");
        QVERIFY(DEV_OpenUsb(kHandle) != 0);
        const DEV_STATE d = melibuDevice(1);
        auto w = std::make_unique<MainWindow>();
        QObject::disconnect(w->deviceManager(), nullptr, w.get(), nullptr);
        w->on_DevStateChanged(QList<DEV_STATE>{d});
        w->on_DevStartGetData(d);
        QCOMPARE(w->views(Hub::ViewKind::MeLiBu).size(), 1);
        auto *view = qobject_cast<FormMeLiBuView *>(w->views(Hub::ViewKind::MeLiBu).first());
        QVERIFY(view);
        QPointer<ReceiveThread> t = w->receiveThread(Hub::ThreadFamily::CANPort, kHandle);
        QVERIFY(t && t->isRunning());
        auto *box = view->findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"));
        QCOMPARE(box->currentText(), d.ModelName + QStringLiteral("-[55020301][MeLiBu1]-Master"));

        FormSendMeLiBuMsg page({d});
        for (int i = 0; i < 20; ++i)
            page.addMsgToList({"1", "0", QString::number(i % 2 ? 1 : 2), QString::number(i % 2), "1", "0", "12",
                               "0000", "01 02 03", "1000", "1", QString()});
        page.listSendTimesBox()->setValue(2);
        page.listSendButton()->click();
        QCOMPARE(page.listSendButton()->text(), QStringLiteral("停止发送"));
        QTRY_COMPARE_WITH_TIMEOUT(view->model()->getMsgNum(), qint64(40), 5000);
        QTRY_COMPARE(page.listSendButton()->text(), QStringLiteral("列表发送"));
        const podsim::MelibuChannelState s = podsim::melibuChannelState(quint32(kHandle), 0);
        QCOMPARE(s.sent, quint64(40));
        QCOMPARE(s.readBack, quint64(40));
        QCOMPARE(s.dropped, quint64(0));
        const QStringList row = view->model()->getRowData(1);
        QCOMPARE(row.value(4), QStringLiteral("接收"));
        QCOMPARE(row.value(8), QStringLiteral("01 01 02 03 04 05 06 07 08 09 0A 0B")); // never written: the pattern
        w->close();
        QVERIFY(!t || !t->isRunning()); // ended (and deleted) at the close
    }
};

FERRO_TEST_MAIN(TestMelibuRx)
#include "tst_melibu_rx.moc"
