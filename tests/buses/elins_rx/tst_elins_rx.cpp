// ELINS and LUMIBUS through the program: the CAN-port channel dialog finds
// both forms and refuses a bit rate that is no number; on the default
// scenario's multi-protocol adapter a started ELINS (LUMIBUS) slave channel
// opens its view, the CAN-port receive thread reads the channel and the hub
// relays the scripted master's polls with the slave's answers.
#include "appsettings.h"
#include "channelforms.h"
#include "deviceservice.h"
#include "dialogcanchsetting.h"
#include "dialogdevicemanage.h"
#include "dialogelinssetting.h"
#include "dialoglumibussetting.h"
#include "elinsconfigpanel.h"
#include "elinsusermodel.h"
#include "formelinsview.h"
#include "formlumibusview.h"
#include "hubregistry.h"
#include "lumibususermodel.h"
#include "mainwindow.h"
#include "metatypes.h"
#include "podlink_elins.h"
#include "podlink_sim.h"
#include "podlink_sim_elins.h"
#include "receivethread.h"
#include "scriptedprompter.h"
#include "testenv.h"

#include <QPointer>
#include <QComboBox>
#include <QtTest>

namespace {

// Handle shared by the simulator calls, the device state and the thread lookup. Its hex digits,
// 55020301, come back in the view titles compared below, so a change here must be made in those
// strings too.
const qint32 kHandle = 0x55020301;

// CAN2 of the multi-protocol adapter started as a slave of `bus`.
DEV_STATE slaveDevice(int bus)
{
    // Besides filling in a state, this really initialises the channel at the simulator, so the
    // callers load a scenario and open the device first.
    DEV_STATE d;
    d.DevHandle = kHandle;
    d.ModelName = QString::fromStdString(podsim::modelName(quint32(kHandle)));
    d.CANChannelNum = 4;
    d.DevOpened = 1;
    for (int ch = 0; ch < 4; ++ch) {
        d.ELINSConfig[ch] = defaultELINSConfig();
        d.CANBusType[ch] = BUS_CAN;
    }
    // Channel indexes are zero-based: index 1 is the channel shown as ELINS2 or LUMIBUS-2. The
    // reference writes straight into `d`.
    ELINS_CONFIG &e = d.ELINSConfig[1];
    e.MasterMode = 0;
    e.Baudrate = 1000000;
    const int r = bus == BUS_ELINS ? ELINS_InitChannel(kHandle, 1, e.Baudrate, 0, 1, e.ELINSVer)
                                   : LUMIBUS_InitChannel(kHandle, 1, e.Baudrate, 0, 1);
    // The QtTest check macros return without a value, so they cannot be used in a function
    // returning DEV_STATE; qFatal ends the run instead.
    if (r != 0)
        qFatal("InitChannel");
    // Read from the same bus family that was initialised, and only after that init succeeded.
    d.CANStartTime[1] = bus == BUS_ELINS ? ELINS_ReadStartTime(kHandle, 1) : LUMIBUS_ReadStartTime(kHandle, 1);
    d.CANBusType[1] = quint8(bus);
    d.CANChStarted[1] = 1;
    return d;
}

} // namespace

// The simulator and the DeviceService timings are global to the process, so the slots share them
// and depend on the resets around each test and data row.
class TestElinsRx : public QObject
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
        // Writes the values out now, so that settings objects opened later read them.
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
        // Runs after a failed check as well, so shortened timings or an armed call failure do not
        // reach the next test.
        DeviceService::resetTimingsAndClock();
        podsim::reset();
    }

    void channelDialogForms_data()
    {
        QTest::addColumn<int>("bus");
        QTest::newRow("ELINS") << int(BUS_ELINS);
        QTest::newRow("LUMIBUS") << int(BUS_LUMIBUS);
    }
    void channelDialogForms()
    {
        QFETCH(int, bus);
        const ChannelForms::Form *form = ChannelForms::form(ChannelForms::Port::CAN, bus);
        QVERIFY(form && form->validate);
        DEV_STATE d;
        d.DevHandle = kHandle;
        d.CANChannelNum = 4;
        d.CANBusType[1] = quint8(bus);
        d.ELINSConfig[1] = defaultELINSConfig();
        d.ELINSConfig[1].ELINSVer = 2;
        DialogCANChSetting dialog(d, 1);
        auto *panel = dialog.findChild<ElinsConfigPanel *>();
        QVERIFY(panel);
        ScriptedPrompter prompter;
        panel->comboBoxBaudrate->setCurrentText(QStringLiteral("12a"));
        // Invoked by name through the meta-object, so the string must follow any renaming of the
        // slot.
        QMetaObject::invokeMethod(&dialog, "on_buttonBox_accepted");
        // A QDialog that was never finished also reports Rejected (0); the single prompt counted
        // next is what shows that the input was refused.
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
        QCOMPARE(prompter.texts().size(), 1);
        // The same dialog is used again, which also shows that a refusal leaves it usable.
        panel->comboBoxBaudrate->setCurrentText(QStringLiteral("500000"));
        QMetaObject::invokeMethod(&dialog, "on_buttonBox_accepted");
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.DevState.ELINSConfig[1].Baudrate, quint32(500000));
        // Widened to int because QCOMPARE wants the same type on both sides.
        QCOMPARE(int(dialog.DevState.CANBusType[1]), bus);
        QCOMPARE(int(dialog.DevState.ELINSConfig[1].ELINSVer), 2);
    }

    // The default scenario: CAN2 started as an ELINS slave opens an ELINS
    // view, which fills with the scripted master's write and read polls and
    // the slave's answers; the same with LUMIBUS (a read brings an S2H frame).
    void slaveChannelShowsPolls_data()
    {
        QTest::addColumn<int>("bus");
        QTest::newRow("ELINS") << int(BUS_ELINS);
        QTest::newRow("LUMIBUS") << int(BUS_LUMIBUS);
    }
    void slaveChannelShowsPolls()
    {
        QFETCH(int, bus);
        QVERIFY(podsim::loadScenarioFile("default"));
        QCOMPARE(DEV_OpenUsb(kHandle) & 0xFF, 1);
        const DEV_STATE d = slaveDevice(bus);
        auto w = std::make_unique<MainWindow>();
        // Cuts every connection from the device manager to the window, so the window gets its
        // device state only from the two direct calls below.
        QObject::disconnect(w->deviceManager(), nullptr, w.get(), nullptr);
        w->on_DevStateChanged(QList<DEV_STATE>{d});
        w->on_DevStartGetData(d);
        const Hub::ViewKind kind = bus == BUS_ELINS ? Hub::ViewKind::ELINS : Hub::ViewKind::LUMIBUS;
        QCOMPARE(w->views(kind).size(), 1);
        QCOMPARE(w->views(bus == BUS_ELINS ? Hub::ViewKind::LUMIBUS : Hub::ViewKind::ELINS).size(), 0);
        // QPointer turns null when the thread object is deleted, which makes the check after the
        // close possible.
        QPointer<ReceiveThread> t = w->receiveThread(Hub::ThreadFamily::CANPort, kHandle);
        QVERIFY(t && t->isRunning());
        QWidget *view = w->views(kind).first();
        auto *box = view->findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"));
        if (bus == BUS_ELINS) {
            auto *v = qobject_cast<FormELINSView *>(view);
            QVERIFY(v);
            QCOMPARE(box->currentText(), d.ModelName + QStringLiteral("-[55020301][ELINS2]-Slave"));
            // Frames arrive while the test waits, so the wait must keep the event loop running; it
            // ends as soon as four rows exist, or fails after 5 s.
            QTRY_VERIFY_WITH_TIMEOUT(v->model()->getMsgNum() >= 4, 5000);
            // Rows 0 and 1 are the first write and the read after it. QStringList::value() gives
            // an empty string for a missing column, so a short row cannot cause an out-of-range
            // access.
            const QStringList write = v->model()->getRowData(0);
            const QStringList read = v->model()->getRowData(1);
            QCOMPARE(write.value(1), QStringLiteral("S_WRITE"));
            QCOMPARE(write.value(7), QStringLiteral("A5"));
            QCOMPARE(read.value(1), QStringLiteral("S_READ"));
            QCOMPARE(read.value(5), write.value(5)); // the slave answers what was written
            QCOMPARE(read.value(10), QStringLiteral("ELINS2")); // named as the entry names it
        } else {
            auto *v = qobject_cast<FormLUMIBUSView *>(view);
            QVERIFY(v);
            QCOMPARE(box->currentText(), d.ModelName + QStringLiteral("-[55020301][LUMIBUS-2]-Slave"));
            // A LUMIBUS read takes two rows, the request in row 1 and the S2H answer in row 2,
            // where ELINS shows a single S_READ row.
            QTRY_VERIFY_WITH_TIMEOUT(v->model()->getMsgNum() >= 6, 5000);
            QCOMPARE(v->model()->getRowData(0).value(1), QStringLiteral("H2S"));
            QCOMPARE(v->model()->getRowData(1).value(2), QStringLiteral("R"));
            const QStringList answer = v->model()->getRowData(2);
            QCOMPARE(answer.value(1), QStringLiteral("S2H"));
            // Column 8 of the answer must repeat column 8 of the write in row 0.
            QCOMPARE(answer.value(8), v->model()->getRowData(0).value(8));
        }
        w->close();
        // Either outcome is accepted: the pointer is already null, or the thread still exists but
        // has stopped.
        QVERIFY(!t || !t->isRunning()); // ended (and deleted) at the close
    }

    // A failing init is reported with its text and leaves the channel stopped.
    void failingInit()
    {
        QVERIFY(podsim::loadScenarioFile("default"));
        QCOMPARE(DEV_OpenUsb(kHandle) & 0xFF, 1);
        podsim::failCall("ELINS_InitChannel", -3, 1, -1);
        // Built as LUMIBUS on purpose: the helper then calls LUMIBUS_InitChannel and does not run
        // into the ELINS failure armed above, which would end in qFatal. The state is turned into
        // an ELINS one afterwards.
        DEV_STATE d = slaveDevice(BUS_LUMIBUS);
        d.CANBusType[1] = BUS_ELINS;
        d.CANChStarted[1] = 0;
        d.CANChEnable[1] = 1;
        // Millisecond timings keep the failing init short; they must be set before initDevice
        // runs, and cleanup() restores the defaults.
        DeviceService::Timings fast;
        fast.pollIntervalMs = 1;
        fast.initReconnectWindowMs = 5;
        DeviceService::setTimings(fast);
        const DeviceService::InitResult result = DeviceService::initDevice(d, BUS_ELINS, 1);
        QVERIFY(!result.ok);
        // The text names the channel one-based, so index 1 appears as ELINS2.
        QCOMPARE(result.warning(), QStringLiteral("初始化配置ELINS2失败！"));
        QVERIFY(!d.CANChStarted[1]);
    }
};

// The Q_OBJECT class is defined in this .cpp, so the moc output has to be included at the end,
// after the class.
FERRO_TEST_MAIN(TestElinsRx)
#include "tst_elins_rx.moc"
