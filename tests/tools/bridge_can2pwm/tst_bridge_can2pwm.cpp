// The CAN-to-PWM window on the simulated adapter: control frames applied to
// the outputs and the preview, the model masks, failures reported once and
// without a box, a closed window that stops driving outputs, the image.

#include "userflashprompt.h"
#include "dialogcan2pwm.h"
#include "englishui.h"
#include "fitcontents.h"
#include "metatypes.h"
#include "offlinestore.h"
#include "podlink.h"
#include "podlink_sim.h"
#include "podlink_sim_pwm.h"
#include "runningwork.h"
#include "scriptedprompter.h"
#include "testenv.h"

#include <QComboBox>
#include <QLabel>
#include <QSpinBox>
#include <QPointer>
#include <QtTest>

namespace {

const uint32_t kDev = 0x53000201; // KQV0503: outputs on mask bits 1 (LIN1) and 2 (LIN2)

// Creates and opens the device in the simulator, then describes it as a DEV_STATE with both CAN
// channels started. The simulated product stays the same whatever `model` says, so a test can vary
// the model name the window sees and nothing else.
DEV_STATE openDevice(uint32_t handle, const QString &model, int linChannels = 2)
{
    podsim::DeviceSetup s;
    s.handle = handle;
    s.product = "PODLCANF";
    s.linChannels = linChannels;
    s.pwmChannels = linChannels;
    std::string e;
    podsim::createDevice(s, &e);
    DEV_OpenUsb(int(handle));
    DEV_STATE d;
    d.DevHandle = int32_t(handle);
    d.ModelName = model;
    d.CANFDSupport = 1;
    d.CANChannelNum = 2;
    d.LINChannelNum = linChannels;
    d.CANChStarted[0] = d.CANChStarted[1] = 1;
    d.CANBusType[0] = d.CANBusType[1] = 1;
    d.DeviceInfo.FirmwareVersion = 0x01080001;
    return d;
}

// Bytes not listed stay zero, and dlc is independent of the number of bytes given, so a frame can
// claim 7 or 12 bytes with a single one listed.
CANFD_MSG control(uint32_t id, std::initializer_list<uint8_t> data, uint8_t dlc = 8)
{
    CANFD_MSG m = {};
    m.ID = id;
    m.DLC = dlc;
    int i = 0;
    for (uint8_t b : data)
        m.Data[i++] = b;
    return m;
}

const std::initializer_list<uint8_t> k22kHz = {0x64, 0x10, 0x64, 0x10, 0x32, 0x00, 0x00, 0x00};

} // namespace

class TestBridgeCan2Pwm : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The tests compare labels, prompts and warnings with English texts, so the English
        // interface must be in place before the first window is built.
        registerCoreMetaTypes();
        QVERIFY(EnglishUi::install());
    }
    void init()
    {
        // Each test starts on an empty simulator, so the fixed handle kDev can be created again
        // and no outputs or faults carry over.
        podsim::reset();
        podsim::useVirtualClock(true);
    }
    void cleanup() { podsim::reset(); }

    void controlFrameDrivesOutputs();
    void masksPerModel_data();
    void masksPerModel();
    void failuresReportedOnceWithoutBox();
    void closedWindowStopsDriving();
    void goingAwayStopsItsOutputs_data();
    void goingAwayStopsItsOutputs();
    void eightCurvesAndImage();
};

void TestBridgeCan2Pwm::controlFrameDrivesOutputs()
{
    ScriptedPrompter prompter;
    DialogCAN2PWM w({openDevice(kDev, QStringLiteral("KQV0503"))});
    // A window is ready here because openDevice marks CAN channels as started; without a device it
    // stays unready, as eightCurvesAndImage checks.
    QVERIFY(w.ready());
    QCOMPARE(w.curveCount(), 2);
    auto *pwm = w.findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannelPWM"));
    pwm->setCurrentIndex(pwm->findText(QStringLiteral("KQV0503-[53000201][ALL]")));
    // ALL joins the bits of both outputs: 1 << 1 for LIN1 and 1 << 2 for LIN2 give 0x06.
    QCOMPARE(int(w.channelMask()), 0x06);
    w.findChild<QSpinBox *>(QStringLiteral("spinBoxCANID"))->setValue(0x123);
    // The call counts further down add up from here to the end of the test, so nothing done while
    // the window was set up may be in the log.
    podsim::clearCallLog();
    w.on_gotNewData(int(kDev), 0, QList<CANFD_MSG>{control(0x123, k22kHz)});
    // Output bit 0 on a KQV0503 is LIN1 (mask bit 1): 22 kHz, 50 %, 5 V.
    const podsim::PwmOutputState out = podsim::pwmOutput(kDev, 1);
    QVERIFY(out.running);
    QCOMPARE(out.frequencyHz, 22000.0);
    // ALL only permits both outputs; the frame asks for output bit 0 alone, so LIN2 must stay off.
    QVERIFY(!podsim::pwmOutput(kDev, 2).running);
    QCOMPARE(podsim::callLog("LIN_EX_SetVbatOut").front().args, std::string("2"));
    QCOMPARE(w.findChild<QLabel *>(QStringLiteral("labelFrequency"))->text(), QStringLiteral("22.000 KHz"));
    QCOMPARE(w.findChild<QLabel *>(QStringLiteral("labelPulse"))->text(), QStringLiteral("50.000 %"));
    // The high half ends between samples 102 and 103, and by sample 205 the next one has begun,
    // which fits a pulse of 50 %.
    QCOMPARE(w.wave(0).value(102), 12.0);
    QCOMPARE(w.wave(0).value(103), 0.0);
    QCOMPARE(w.wave(0).value(205), 12.0);
    QCOMPARE(w.wave(1).value(0), 12.0); // curve of an output not addressed keeps its samples

    // The same data again costs nothing; a device choice change applies it again.
    w.on_gotNewData(int(kDev), 0, QList<CANFD_MSG>{control(0x123, k22kHz)});
    QCOMPARE(podsim::callCount("PWM_Configure"), 1);
    // The choice narrows from ALL to LIN1. The frame still leads to the same output, yet the count
    // must rise from 1 to 2, because a new choice makes the last applied data count as not
    // applied.
    pwm->setCurrentIndex(pwm->findText(QStringLiteral("KQV0503-[53000201][LIN1]")));
    w.on_gotNewData(int(kDev), 0, QList<CANFD_MSG>{control(0x123, k22kHz)});
    QCOMPARE(podsim::callCount("PWM_Configure"), 2);

    // Ignored: another identifier, 7 bytes, remote, extended, another channel
    // or device; a 12-byte CAN FD frame is taken.
    w.on_gotNewData(int(kDev), 0,
                    QList<CANFD_MSG>{control(0x124, {1}), control(0x123, {1}, 7), control(0x123 | 0x40000000u, {1}),
                                     control(0x123 | 0x80000000u, {1})});
    w.on_gotNewData(int(kDev), 1, QList<CANFD_MSG>{control(0x123, {1})});
    w.on_gotNewData(int(kDev) + 1, 0, QList<CANFD_MSG>{control(0x123, {1})});
    // The count still stands at 2, so none of the six frames got as far as the adapter.
    QCOMPARE(podsim::callCount("PWM_Configure"), 2);
    // Run bit clear, idle high, 12 V: stopped, flat at 12 V.
    w.on_gotNewData(int(kDev), 0, QList<CANFD_MSG>{control(0x123, {0x64, 0x10, 0x64, 0x60, 0x32, 0, 0, 0}, 12)});
    QVERIFY(!podsim::pwmOutput(kDev, 1).running);
    // The log still holds the call of the first frame, so the newest entry is the one to look at.
    QCOMPARE(podsim::callLog("LIN_EX_SetVbatOut").back().args, std::string("1"));
    QCOMPARE(w.findChild<QComboBox *>(QStringLiteral("comboBoxVbatOut"))->currentText(), QStringLiteral("12 V"));
    QCOMPARE(w.wave(0).value(500), 12.0);
    QVERIFY(prompter.prompts().isEmpty());
}

// `bits` is the output request in the frame, `mask` what PWM_Configure must receive. On the
// KQV0503 request 3 becomes 0x06, of which the choice LIN2 leaves 0x04; request 1 becomes 0x02, of
// which it leaves nothing. The KQV0403 row expects 3 << 6 = 0xC0, and the KQV0504 row expects 5
// unshifted.
void TestBridgeCan2Pwm::masksPerModel_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("bits");
    QTest::addColumn<int>("mask");
    QTest::newRow("0503 LIN2, bits 3") << "KQV0503" << "LIN2" << 0x3 << 0x04;
    QTest::newRow("0503 LIN2, bits 1") << "KQV0503" << "LIN2" << 0x1 << 0x00;
    QTest::newRow("04 ALL, bits 3") << "KQV0403" << "ALL" << 0x3 << 0xC0;
    QTest::newRow("0504 LIN1, bits 5") << "KQV0504" << "LIN1" << 0x5 << 0x05;
}

void TestBridgeCan2Pwm::masksPerModel()
{
    QFETCH(QString, model);
    QFETCH(QString, entry);
    QFETCH(int, bits);
    QFETCH(int, mask);
    ScriptedPrompter prompter;
    DialogCAN2PWM w({openDevice(kDev, model)});
    auto *pwm = w.findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannelPWM"));
    // The entry texts begin with the model and the handle, so the row's entry is found by its
    // closing bracket part.
    for (int i = 0; i < pwm->count(); ++i)
        if (pwm->itemText(i).endsWith(QStringLiteral("[%1]").arg(entry)))
            pwm->setCurrentIndex(i);
    podsim::clearCallLog();
    // The request goes into the high half of the second byte: bits 3 gives 0x30. Identifier 0
    // matches because the window's identifier is left as it was built.
    w.on_gotNewData(int(kDev), 0,
                    QList<CANFD_MSG>{control(0, {0x64, uint8_t(0x00 | bits << 4), 0x64, 0x10, 0x32, 0, 0, 0})});
    const auto calls = podsim::callLog("PWM_Configure");
    // An empty mask must not reach the adapter at all, not even as a call with mask 0.
    if (mask == 0) {
        QCOMPARE(calls.size(), size_t(0));
    } else {
        QCOMPARE(calls.size(), size_t(1));
        // toUpper also turns the prefix into 0X, which the replacement takes back: mask 0xC0 goes
        // from 0xc0 over 0XC0 to 0xC0.
        QCOMPARE(QString::fromStdString(calls.front().args), QStringLiteral("0x%1").arg(mask, 2, 16, QLatin1Char('0')).toUpper().replace(QLatin1String("0X"), QLatin1String("0x")));
    }
}

void TestBridgeCan2Pwm::failuresReportedOnceWithoutBox()
{
    ScriptedPrompter prompter;
    DialogCAN2PWM w({openDevice(kDev, QStringLiteral("KQV0503"))});
    // QtTest fails a test whose ignored message never arrives, so this line also demands the
    // warning.
    QTest::ignoreMessage(QtWarningMsg, "CAN to PWM stopped: Configuring the device failed!");
    podsim::failCall("PWM_Configure", -5, 1, 3);
    for (int i = 0; i < 3; ++i)
        w.on_gotNewData(int(kDev), 0, QList<CANFD_MSG>{control(0, k22kHz)});
    // Three equal frames make three calls, unlike in controlFrameDrivesOutputs: data counts as
    // applied only once the adapter has accepted it.
    QCOMPARE(podsim::callCount("PWM_Configure"), 3); // retried, reported once
    QCOMPARE(w.statusText(), QStringLiteral("Configuring the device failed!"));
    // A zero precision is refused by the adapter: one report, no division.
    QTest::ignoreMessage(QtWarningMsg, "CAN to PWM stopped: Configuring the device failed!");
    podsim::clearFaults();
    // The success empties the status text, so the failure that follows is a new one and is
    // reported again.
    w.on_gotNewData(int(kDev), 0, QList<CANFD_MSG>{control(0, k22kHz)});
    QVERIFY(w.statusText().isEmpty());
    w.on_gotNewData(int(kDev), 0, QList<CANFD_MSG>{control(0, {0x64, 0x10, 0x00, 0x10, 0x32, 0, 0, 0})});
    QCOMPARE(w.statusText(), QStringLiteral("Configuring the device failed!"));
    QVERIFY(prompter.prompts().isEmpty());
}

void TestBridgeCan2Pwm::closedWindowStopsDriving()
{
    ScriptedPrompter prompter;
    DialogCAN2PWM w({openDevice(kDev, QStringLiteral("KQV0503"))});
    w.show();
    w.close();
    // Closing only hides the window object and ends its listening; the same object must take
    // frames again after the next show().
    QVERIFY(!w.listening());
    podsim::clearCallLog();
    w.on_gotNewData(int(kDev), 0, QList<CANFD_MSG>{control(0, k22kHz)});
    QCOMPARE(podsim::callCount("PWM_Configure"), 0);
    w.show();
    w.on_gotNewData(int(kDev), 0, QList<CANFD_MSG>{control(0, k22kHz)});
    QCOMPARE(podsim::callCount("PWM_Configure"), 1);
}

// The PWM outputs the adapter runs now, as "LINn" texts.
QStringList runningOutputs()
{
    QStringList out;
    // Other kinds of running work are left out. The simulator counts channels from 0, so channel 0
    // of the LIN port reads LIN1.
    for (const podsim::RunningWorkEntry &w : podsim::runningWork(kDev))
        if (w.kind == "PWM output")
            out << QStringLiteral("%1%2").arg(QString::fromStdString(w.port)).arg(w.channel + 1);
    return out;
}

void TestBridgeCan2Pwm::goingAwayStopsItsOutputs_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("close button") << "close";
    QTest::newRow("Esc") << "esc";
    QTest::newRow("program end") << "program";
    QTest::newRow("destroyed") << "destroyed";
}

// Each row leaves the window in a different way and expects the same result: the output it started
// is stopped, and the one started beside it keeps running.
void TestBridgeCan2Pwm::goingAwayStopsItsOutputs()
{
    QFETCH(QString, way);
    ScriptedPrompter prompter;
    // The pointer turns null when the window is deleted, which the checks after the branches rely
    // on; `work` does not, so it may be used only while `w` is set.
    QPointer<DialogCAN2PWM> w = new DialogCAN2PWM({openDevice(kDev, QStringLiteral("KQV0503"))});
    auto *pwm = w->findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannelPWM"));
    pwm->setCurrentIndex(pwm->findText(QStringLiteral("KQV0503-[53000201][LIN1]")));
    w->show();
    // Shown with a PWM choice it listens, which runs nothing on the
    // adapter: the program's end has nothing to ask for.
    RunningWork *work = w.data();
    QVERIFY(w->listening());
    QVERIFY(!work->hasRunningWork());
    QVERIFY(!RunningWork::running().contains(work));
    // The frame starts LIN1, the window's running work; LIN2 is started by
    // someone else.
    w->on_gotNewData(int(kDev), 0, QList<CANFD_MSG>{control(0, k22kHz)});
    QVERIFY(work->hasRunningWork());
    QVERIFY(RunningWork::running().contains(work));
    PWM_OUTPUT_CONFIG other = {};
    // The arrays are indexed by mask bit: entry 2 belongs to ChannelMask 0x04, which is LIN2. The
    // calls go straight to the adapter, so the window knows nothing of this output.
    other.Prescaler[2] = 200;
    other.Precision[2] = 1000;
    other.Pulse[2] = 100;
    other.ChannelMask = 0x04;
    QCOMPARE(PWM_Configure(int(kDev), &other), 0);
    QCOMPARE(PWM_StartOutput(int(kDev), 0x04, 0), 0);
    QCOMPARE(runningOutputs(), QStringList({"LIN1", "LIN2"}));
    // The box moved on: the stop still goes to the output the frame started.
    pwm->setCurrentIndex(pwm->findText(QStringLiteral("KQV0503-[53000201][LIN2]")));

    if (way == QLatin1String("close")) {
        QVERIFY(w->close());
    } else if (way == QLatin1String("esc")) {
        QTest::keyClick(w.data(), Qt::Key_Escape);
    } else if (way == QLatin1String("program")) {
        // Only the work is stopped here and the window stays open, hence the exception for this
        // row in the visibility check below.
        work->stopRunningWork();
    } else {
        delete w.data();
    }
    QVERIFY(!w || !w->isVisible() || way == QLatin1String("program"));
    // LIN2 is what the box shows now, so a stop that followed the box would leave LIN1 running
    // instead.
    QCOMPARE(runningOutputs(), QStringList{"LIN2"});
    if (w) {
        QVERIFY(!work->hasRunningWork());
        delete w.data();
    }
    // Checked again because deleting a window that has already stopped its work must not touch
    // LIN2 either.
    QCOMPARE(runningOutputs(), QStringList{"LIN2"});
    QVERIFY(prompter.prompts().isEmpty());
}

void TestBridgeCan2Pwm::eightCurvesAndImage()
{
    ScriptedPrompter prompter;
    {
        // A device with eight LIN-port channels: eight curves, eight colours.
        DialogCAN2PWM w({openDevice(0x55000301, QStringLiteral("KQV0505"), 8)});
        // The number of curves follows the device's LIN channels: 2 in the other tests, 8 here.
        QCOMPARE(w.curveCount(), 8);
        QVERIFY(w.curveColor(7).isValid());
        QVERIFY(w.curveColor(6) != w.curveColor(7));
    }
    {
        // No device: no curves, never ready, the write refused.
        DialogCAN2PWM none({});
        QVERIFY(!none.ready());
        none.on_pushButtonWriteDev_clicked();
        QCOMPARE(prompter.texts(), QStringList{QStringLiteral("Please start a CAN channel first!")});
    }
    // The refusal above is on record, and the count of prompts after the write must start from
    // zero.
    prompter.clear();
    DialogCAN2PWM w({openDevice(kDev, QStringLiteral("KQV0503"))});
    auto *can = w.findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannelCAN"));
    can->setCurrentIndex(can->findText(QStringLiteral("KQV0503-[53000201][CAN2]")));
    w.findChild<QComboBox *>(QStringLiteral("comboBoxCANType"))->setCurrentIndex(1);
    w.findChild<QSpinBox *>(QStringLiteral("spinBoxCANID"))->setValue(0x123);
    uint8_t img[64] = {};
    // The length agrees with the offsets below: the entries begin at 12 and 32, 20 bytes apart,
    // and the last 8 bytes begin at 52, which ends the image at 60. The buffer's other 4 bytes are
    // not part of it.
    QCOMPARE(w.configToRaw(img), 60);
    QCOMPARE(int(img[8]), 48);
    QCOMPARE(int(img[12 + 18]), 0); // CAN1 entry off
    QCOMPARE(int(img[32 + 18]), 1); // CAN2 entry on
    // Identifier 0x123 lies low byte first, as 23 01 00 00. The length 8 is given because a
    // QByteArray made from the bare literal would end at the first zero byte.
    QCOMPARE(QByteArray(reinterpret_cast<char *>(img + 52), 8), QByteArray("\x23\x01\x00\x00\x01\x00\x00\x00", 8));
    w.on_pushButtonWriteDev_clicked();
    // The outcome may arrive through the event loop, so the check keeps processing events until
    // the prompt is there or its time runs out.
    QTRY_COMPARE(prompter.prompts().size(), 1);
    QCOMPARE(prompter.prompts().first().text, UserFlashPrompt::messageOf(UserFlash::Result::Ok, {}));
    uint8_t back[60] = {};
    // Reading back through the adapter shows that the stored bytes, and not just the reported
    // success, match the image.
    QVERIFY(DEV_ReadUserData(int(kDev), 0, back, 60));
    QCOMPARE(QByteArray(reinterpret_cast<char *>(back), 60), QByteArray(reinterpret_cast<char *>(img), 60));
}

FERRO_TEST_MAIN(TestBridgeCan2Pwm)
#include "tst_bridge_can2pwm.moc"
