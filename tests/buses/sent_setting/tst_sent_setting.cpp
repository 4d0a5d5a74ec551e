// The SENT channel settings form in the channel dialog, and the detection of
// the sensor type against the simulated sensor: success, decoys, cancel,
// time-out, refused set-up, read error, SPC triggers, and a running channel
// that goes on running.
#include "testenv.h"

#include "appsettings.h"
#include "channelforms.h"
#include "deviceservice.h"
#include "dialoginit.h"
#include "dialogsentsetting.h"
#include "hubregistry.h"
#include "podlink_sim.h"
#include "scriptedprompter.h"
#include "sentsensordetector.h"
#include "namedchild.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QtTest>

namespace {

// Drives the settings form and its detector against the simulated adapter, while a scripted
// prompter answers the message boxes. A detection case creates and opens the adapter, puts a
// sensor node on channel index 1, clicks the detect button and waits for the finished signal. It
// then compares the form's texts and the simulator's call log. The bus clock is virtual and moves
// on when the detector reads it, so a time-out needs no real seconds. Simulator, timings and clock
// are shared by the slots, so they are set before each test and put back after it.
const qint32 kHandle = 0x55020301;

// Builds the adapter state that the forms get. The eight LIN ports receive their defaults whatever
// sentChannels is, so a port that no form has touched still reads BUS_LIN; the tests for channel
// 255 rely on that.
DEV_STATE device(int sentChannels = 8)
{
    DEV_STATE d;
    d.DevHandle = kHandle;
    d.ModelName = QStringLiteral("KQV0505");
    d.DevOpened = 1;
    d.LINChannelNum = 8;
    d.SENTChannelNum = sentChannels;
    for (int ch = 0; ch < 8; ++ch)
        fillLINPortDefaults(d, ch);
    return d;
}

using TestEnv::child;

QString sensorText(QWidget &w)
{
    // Widgets are found by object name, so a rename in the form has to be followed in these
    // strings.
    return child<QComboBox>(w, "comboBoxSensorType")->currentText();
}

QString formatText(QWidget &w)
{
    return child<QComboBox>(w, "comboBoxDataFormat")->currentText();
}

} // namespace

class TestSentSetting : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Resources linked in from a static library are not registered by themselves. The picture
        // checks with QFile::exists need this call first.
        Q_INIT_RESOURCE(image);
        initConfigDir();
        Hub::registerBuiltInClasses();
    }
    void init()
    {
        podsim::reset();
        podsim::useVirtualClock(true);
        SentSensorDetector::Timings t;
        // Only the poll interval is shortened; the other timings keep their defaults, the time-out
        // among them.
        t.pollMs = 1;
        SentSensorDetector::setTimings(t);
        // Every look at the clock lets 10 ms of bus time pass.
        SentSensorDetector::setClock([] {
            // Time moves before it is read, so two looks never return the same value. At 10 ms a
            // look, 3000 ms of bus time pass in 300 looks.
            podsim::advanceMs(10);
            return podsim::nowUs() / 1000;
        });
    }
    void cleanup()
    {
        // QtTest calls cleanup() after a failed test too, so a broken case does not hand its clock
        // or its simulated devices to the next one.
        SentSensorDetector::resetTimingsAndClock();
        podsim::reset();
    }

    void formFillsAndWritesTheRecord()
    {
        DEV_STATE d = device();
        // 0x81 is shown as index 3 and index 2 stands for 0x80; the loop further down checks that
        // all four modes survive the way there and back.
        d.SentConfig[1].MasterMode = 0x81;
        d.SentConfig[1].NibbleNum = 8;
        d.SentConfig[1].DataFormat = 20;
        d.SENTTicksTimeUs[1] = 2.5;
        DialogSentSetting form(d, 1);
        QCOMPARE(child<QComboBox>(form, "comboBoxMasterMode")->currentIndex(), 3);
        QCOMPARE(child<QSpinBox>(form, "spinBoxNibbleNum")->value(), 8);
        QCOMPARE(formatText(form), QStringLiteral("F3_3-FC&16-bit fast channel 1 and 12-bit fast channel 2"));
        QCOMPARE(sensorText(form), QStringLiteral("[000]-not specified Sensor Type"));
        // One entry for each sensor type from 0x00 to 0xBF; the index is the type code, which lets
        // the tests select a type by its number.
        QCOMPARE(child<QComboBox>(form, "comboBoxSensorType")->count(), 192);
        QCOMPARE(child<QComboBox>(form, "comboBoxDataFormat")->count(), 32);
        child<QComboBox>(form, "comboBoxMasterMode")->setCurrentIndex(2);
        child<QDoubleSpinBox>(form, "doubleSpinBoxTicksTime")->setValue(3.75);
        form.SyncSettings();
        QCOMPARE(int(form.DevState.SentConfig[1].MasterMode), 0x80);
        QCOMPARE(form.DevState.SENTTicksTimeUs[1], 3.75);
        // The record holds whole microseconds only, so 3.75 is cut to 3 there, while
        // SENTTicksTimeUs keeps the exact value.
        QCOMPARE(int(form.DevState.SentConfig[1].TicksTime), 3);
        QCOMPARE(int(form.DevState.SentConfig[1].LowTicks), 5);
        QCOMPARE(int(form.DevState.LINChBusType[1]), int(BUS_SENT));
        QCOMPARE(int(form.DevState.SentConfig[0].MasterMode), 0); // other channels untouched
        for (int i = 0; i < 4; ++i)
            QCOMPARE(DialogSentSetting::modeIndexOf(DialogSentSetting::masterModeOf(i)), i);

        // A sensor type that names a data format brings it; 0x70 does not.
        child<QComboBox>(form, "comboBoxSensorType")->setCurrentIndex(0x02);
        QCOMPARE(formatText(form), QStringLiteral("H5-12-bit fast channel 1"));
        child<QComboBox>(form, "comboBoxSensorType")->setCurrentIndex(0x70);
        // The format stays at what type 0x02 brought; a type without a format of its own must not
        // reset it.
        QCOMPARE(formatText(form), QStringLiteral("H5-12-bit fast channel 1"));
        DEV_STATE stored = device();
        stored.SentConfig[0].SensorType = 0x02;
        // Choosing type 0x02 by hand brings H5, so a stored format of 1 shows whether opening the
        // form wrongly applies that rule.
        stored.SentConfig[0].DataFormat = 1;
        // A stored sensor type shows without its format: the stored format
        // is the one the channel was left with.
        DialogSentSetting opened(stored, 0);
        QCOMPARE(sensorText(opened), QStringLiteral("[002]-Pressure"));
        QCOMPARE(formatText(opened), QStringLiteral("H1-Two 12-bit fast channels"));
        opened.SyncSettings();
        QCOMPARE(int(opened.DevState.SentConfig[0].DataFormat), 1);
        QCOMPARE(int(opened.DevState.SentConfig[0].SensorType), 2);

        // Channel 255: channel 0 shown, and copied to every SENT channel.
        DialogSentSetting every(device(3), 255);
        child<QComboBox>(every, "comboBoxDataFormat")->setCurrentIndex(7);
        every.SyncSettings();
        for (int ch = 0; ch < 3; ++ch) {
            QCOMPARE(int(every.DevState.SentConfig[ch].DataFormat), 7);
            QCOMPARE(int(every.DevState.LINChBusType[ch]), int(BUS_SENT));
        }
        // The copy ends at the SENT channel count, 3 here, and not at the eight LIN ports: index 3
        // keeps its bus type.
        QCOMPARE(int(every.DevState.LINChBusType[3]), int(BUS_LIN));
        DialogSentSetting single(device(1), 255);
        single.SyncSettings();
        QCOMPARE(int(single.DevState.LINChBusType[1]), int(BUS_LIN));

        // The format pictures.
        QCOMPARE(DialogSentSetting::formatPicture(0, QStringLiteral("H0-Unknown")), QString());
        QCOMPARE(DialogSentSetting::formatPicture(6, QString()), QStringLiteral(":/image/sent_decode/H6.png"));
        // Index 20 is the format F3_3; the part before the underscore names the picture, so the
        // variants of F3 share one file.
        QCOMPARE(DialogSentSetting::formatPicture(20, QStringLiteral("F3_3-FC")),
                 QStringLiteral(":/image/sent_decode/F3.png"));
        for (const char *p : {"H1", "H2", "H3", "H4", "H5", "H6", "H7", "F1", "F2", "F3", "F4"})
            QVERIFY2(QFile::exists(QStringLiteral(":/image/sent_decode/%1.png").arg(QLatin1String(p))), p);
    }

    void channelDialogEmbedsTheForm()
    {
        // SENT runs on the LIN ports, so its form is registered under that port kind.
        QVERIFY(ChannelForms::form(ChannelForms::Port::LIN, BUS_SENT));
        DEV_STATE d = device();
        DialogInit dialog(d, 1);
        auto *sent = child<QRadioButton>(dialog, "radioButtonSENT");
        QVERIFY(sent->isEnabled());
        sent->click();
        auto *form = dialog.findChild<DialogSentSetting *>();
        QVERIFY(form);
        child<QComboBox>(*form, "comboBoxDataFormat")->setCurrentIndex(1);
        // The slot is called directly because the dialog is never executed. It has to carry the
        // format chosen in the embedded form into the dialog's own DevState.
        dialog.on_buttonBox_accepted();
        QCOMPARE(dialog.SelectedBusType, int(BUS_SENT));
        QCOMPARE(int(dialog.DevState.LINChBusType[1]), int(BUS_SENT));
        QCOMPARE(int(dialog.DevState.SentConfig[1].DataFormat), 1);
        // An adapter without SENT channels offers no SENT.
        DialogInit none(device(0), 1);
        QVERIFY(!child<QRadioButton>(none, "radioButtonSENT")->isEnabled());
    }

    void detection_data()
    {
        QTest::addColumn<int>("masterMode");
        QTest::addColumn<int>("sensorType");
        QTest::addColumn<bool>("decoys");
        QTest::addColumn<QString>("sensor");
        QTest::addColumn<QString>("format");
        QTest::newRow("SENT") << 0x00 << 0x02 << false << "[002]-Pressure" << "H5-12-bit fast channel 1";
        // The wanted format differs from the row above, so a format fixed in the code would not
        // pass both.
        QTest::newRow("SENT master setting listens") << 0x01 << 0x06 << false << "[006]-Pressure 1 / Pressure 2"
                                                     << "H1-Two 12-bit fast channels";
        QTest::newRow("decoys first") << 0x00 << 0x41 << true << "[041]-Temperature" << "H1-Two 12-bit fast channels";
        QTest::newRow("SPC") << 0x81 << 0x02 << false << "[002]-Pressure" << "H5-12-bit fast channel 1";
    }
    void detection()
    {
        QFETCH(int, masterMode);
        QFETCH(int, sensorType);
        QFETCH(bool, decoys);
        QFETCH(QString, sensor);
        QFETCH(QString, format);
        podsim::DeviceSetup def;
        def.handle = kHandle;
        def.product = "NODLCFLI";
        def.canChannels = 4;
        def.linChannels = 8;
        def.sentChannels = 8;
        QVERIFY(podsim::createDevice(def));
        // The simulated device must exist under this handle before it can be opened; success is a
        // 1 in the low byte.
        QCOMPARE(DEV_OpenUsb(kHandle) & 0xFF, 1);
        podsim::addNode("sentSensor", kHandle, 1, "sensor");
        podsim::SentSensorSetup s;
        s.sensorType = quint8(sensorType);
        if (decoys) {
            // This message names type 0x02 but is flagged with a CRC error. Were it accepted, the
            // form would show Pressure and not the Temperature of type 0x41.
            podsim::SentSerialMessage crc{3, 0x03, 0x02, true};
            // 0xC3 is 195 and lies past the 192 entries of the type box, so it has to be passed
            // over as well.
            podsim::SentSerialMessage big{3, 0x03, 0xC3, false};
            podsim::SentSerialMessage good{3, 0x03, quint16(sensorType), false};
            s.serial = {crc, big, good};
        }
        QVERIFY(podsim::setSentSensor("sensor", s));

        DEV_STATE d = device();
        d.SentConfig[1].MasterMode = quint8(masterMode);
        d.SENTTicksTimeUs[1] = 3.2; // within the sensor's tolerance, and not a whole number
        DialogSentSetting form(d, 1);
        ScriptedPrompter prompter(QMessageBox::Ok);
        // The spy is connected before the click because a detection can also finish inside the
        // click, as a refused set-up does.
        QSignalSpy done(form.detector(), &SentSensorDetector::finished);
        child<QPushButton>(form, "pushButtonDetectSensorType")->click();
        // The click only starts the detection; the polling needs the event loop, which first runs
        // in the QTRY_COMPARE below. Until then the button stays disabled, so no second detection
        // can start.
        QVERIFY(form.detector()->isRunning());
        QVERIFY(form.progressDialog() && form.progressDialog()->windowTitle() == QStringLiteral("传感器类型自动探测"));
        QVERIFY(!child<QPushButton>(form, "pushButtonDetectSensorType")->isEnabled());
        QTRY_COMPARE(done.size(), 1);
        QCOMPARE(done.first().at(0).toInt(), int(SentSensorDetector::Found));
        QCOMPARE(prompter.prompts().size(), 0);
        QCOMPARE(sensorText(form), sensor);
        QCOMPARE(formatText(form), format);
        QVERIFY(child<QPushButton>(form, "pushButtonDetectSensorType")->isEnabled());

        // The channel was set up as receiver with the exact tick time, and
        // stopped at the end (the dock had not started it).
        const auto init = podsim::callLog("SENT_InitChannel");
        QCOMPARE(int(init.size()), 1);
        // Byte 1 is the master mode, of which only the SPC bit remains: 0x01 becomes 0x00 and 0x81
        // becomes 0x80.
        QCOMPARE(int(init.front().bytes.at(1)), masterMode & 0x80);
        // The record could carry only the whole 3, so the exact 3.2 has to reach the adapter
        // through this separate call.
        QCOMPARE(QString::fromStdString(podsim::callLog("SENT_SetTickTime").front().args), QStringLiteral("3.200000"));
        QCOMPARE(podsim::callCount("SENT_StopChannel"), 1);
        QVERIFY(!podsim::sentChannelState(kHandle, 1).running);
        const bool spc = masterMode & 0x80;
        // An SPC sensor sends only when it is triggered, so the detector runs a fast list for it
        // and must stop that list again. A plain SENT sensor sends unasked and gets none.
        QCOMPARE(podsim::callCount("SENT_StartFastListEx"), spc ? 1 : 0);
        QCOMPARE(podsim::callCount("SENT_StopFastListEx"), spc ? 1 : 0);
        if (spc) {
            const auto list = podsim::callLog("SENT_StartFastListEx").front();
            QCOMPARE(QString::fromStdString(list.args), QStringLiteral("1, -1"));
            // The period is stored low byte first, so byte 0 is enough for a value below 256.
            QCOMPARE(int(list.bytes.at(0)), 10); // the entry's period
        }
    }

    void detectionFailures()
    {
        podsim::DeviceSetup def;
        def.handle = kHandle;
        def.product = "NODLCFLI";
        def.canChannels = 4;
        def.linChannels = 8;
        def.sentChannels = 8;
        QVERIFY(podsim::createDevice(def));
        QCOMPARE(DEV_OpenUsb(kHandle) & 0xFF, 1);
        podsim::addNode("sentSensor", kHandle, 1, "sensor");
        DEV_STATE d = device();
        DialogSentSetting form(d, 1);
        auto *detect = child<QPushButton>(form, "pushButtonDetectSensorType");
        // One form and one spy serve all four runs. The signal and stop counts below therefore add
        // up from run to run, and a case inserted between them shifts the later numbers.
        QSignalSpy done(form.detector(), &SentSensorDetector::finished);
        ScriptedPrompter prompter(QMessageBox::Ok);

        // The adapter refuses the set-up: a warning, nothing stopped.
        podsim::failNext("SENT_InitChannel", 1, PODLINK_ERR_REFUSED);
        detect->click();
        // A plain compare is enough: the set-up fails within the click, before any polling.
        QCOMPARE(done.size(), 1);
        QCOMPARE(prompter.texts(), QStringList{QStringLiteral("初始化SENT总线错误！")});
        QCOMPARE(podsim::callCount("SENT_StopChannel"), 0);
        // The button must be usable again, or the next click would do nothing.
        QVERIFY(detect->isEnabled());

        // A read error: both warnings; the channel is stopped.
        prompter.clear();
        // The fault lasts for one call, so the runs after this one read normally.
        podsim::failNext("SENT_DetectSensorType", 1, PODLINK_ERR_IO);
        detect->click();
        QTRY_COMPARE(done.size(), 2);
        QCOMPARE(prompter.texts(),
                 (QStringList{QStringLiteral("探测传感器类型错误！"), QStringLiteral("未探测到传感器类型！")}));
        QCOMPARE(podsim::callCount("SENT_StopChannel"), 1);

        // Cancelled at once: no type, the channel stopped.
        prompter.clear();
        detect->click();
        // No event loop has run since the detect click, so the cancel comes before the sensor can
        // have been found.
        form.progressDialog()->findChild<QPushButton *>()->click(); // "取消"
        QTRY_COMPARE(done.size(), 3);
        QCOMPARE(done.last().at(0).toInt(), int(SentSensorDetector::Cancelled));
        QCOMPARE(prompter.texts(), QStringList{QStringLiteral("未探测到传感器类型！")});
        QCOMPARE(podsim::callCount("SENT_StopChannel"), 2);

        // A silent sensor: after the time-out.
        prompter.clear();
        // This run comes last because the node stays disabled from here on.
        QVERIFY(podsim::setNodeEnabled("sensor", false));
        const qint64 before = podsim::nowUs();
        detect->click();
        QTRY_COMPARE_WITH_TIMEOUT(done.size(), 4, 20000);
        QCOMPARE(done.last().at(0).toInt(), int(SentSensorDetector::TimedOut));
        // The simulator counts microseconds, so 3000000 is 3 s of bus time. The 20000 ms above
        // limit the real waiting time.
        QVERIFY(podsim::nowUs() - before >= 3000000);
        QCOMPARE(prompter.texts(), QStringList{QStringLiteral("未探测到传感器类型！")});
        // None of the four runs may change the type shown.
        QCOMPARE(sensorText(form), QStringLiteral("[000]-not specified Sensor Type"));
    }

    void aRunningChannelGoesOnRunning()
    {
        podsim::DeviceSetup def;
        def.handle = kHandle;
        def.product = "NODLCFLI";
        def.canChannels = 4;
        def.linChannels = 8;
        def.sentChannels = 8;
        QVERIFY(podsim::createDevice(def));
        QCOMPARE(DEV_OpenUsb(kHandle) & 0xFF, 1);
        podsim::addNode("sentSensor", kHandle, 1, "sensor");
        // The dock runs channel 2 as SENT with its own settings.
        DEV_STATE d = device();
        d.LINChBusType[1] = BUS_SENT;
        d.LINChStarted[1] = 1;
        d.SentConfig[1].DataFormat = 1;
        // This puts the adapter into the state the dock claims, and it is also the first
        // SENT_InitChannel entry in the call log.
        QCOMPARE(SENT_InitChannel(kHandle, 1, &d.SentConfig[1]), 0);
        DialogSentSetting form(d, 1);
        // Format 7 differs from the dock's 1, so the last set-up shows which of the two was used.
        child<QComboBox>(form, "comboBoxDataFormat")->setCurrentIndex(7); // an edit not confirmed yet
        QSignalSpy done(form.detector(), &SentSensorDetector::finished);
        ScriptedPrompter prompter(QMessageBox::Ok);
        child<QPushButton>(form, "pushButtonDetectSensorType")->click();
        QTRY_COMPARE(done.size(), 1);
        QVERIFY(podsim::sentChannelState(kHandle, 1).running);
        const auto init = podsim::callLog("SENT_InitChannel");
        // Byte 6 is the data format. back() is the last set-up, the one that leaves the channel
        // with the dock's settings.
        QCOMPARE(int(init.back().bytes.at(6)), 1); // the dock's data format, not the form's edit
        // One stop and a channel that still runs mean that the set-up with the dock's record came
        // after the stop.
        QVERIFY(podsim::callCount("SENT_StopChannel") == 1);
    }
};

FERRO_TEST_MAIN(TestSentSetting)
#include "tst_sent_setting.moc"
