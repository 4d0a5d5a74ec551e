// The PWM windows offscreen against the simulated adapter: the channel mode
// form (also inside the channel dialog), the output dialog (start, live
// changes, fallbacks and refusals, timed outputs, patterns, closing while a
// pattern runs, stand-alone images), the capture dialog (the loop from an
// output, saving per poll and every sample, the firmware gate, failures) and
// the list output window (playing, files, list actions, images).
#include "dialoginit.h"
#include "devicerecovery.h"
#include "dialogpwm.h"
#include "dialogpwmlistout.h"
#include "dialogpwmsetting.h"
#include "dialogpwmsniffer.h"
#include "appsettings.h"
#include "namedchild.h"
#include "podlink_sim_pwm.h"
#include "pwmhooks.h"
#include "pwmimage.h"
#include "pwmtiming.h"
#include "quiet.h"
#include "scriptedfiledialog.h"
#include "scriptedprompter.h"
#include "simdevice.h"
#include "testenv.h"
#include "threadpwmchanged.h"
#include "threadsendpwmlist.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstring>
#include <sys/resource.h>

using TestEnv::child;

namespace {

const uint32_t k0503 = 0x53000101;
const uint32_t k0505 = 0x55000101;
const uint32_t k0403 = 0x43000103;
const uint32_t k0101 = 0x11000101;

DEV_STATE openDevice(uint32_t handle, const char *product, int lin, int pwm, uint32_t firmware)
{
    podsim::DeviceSetup s;
    s.handle = handle;
    s.product = product;
    s.firmware = firmware;
    s.linChannels = lin;
    s.pwmChannels = pwm;
    DEV_STATE d = SimDevice::open(s);
    d.PWMChannelNum = pwm;
    return d;
}

void select(QComboBox *box, const QString &text)
{
    const int at = box->findText(text);
    QVERIFY2(at >= 0, qPrintable(text));
    box->setCurrentIndex(at);
}

PWM_OUTPUT_CONFIG lastConfig()
{
    PWM_OUTPUT_CONFIG c = {};
    const auto log = podsim::callLog("PWM_Configure");
    if (!log.empty())
        std::memcpy(&c, log.back().bytes.data(), sizeof c);
    return c;
}

QByteArray flash(int handle, uint32_t address, int size)
{
    QByteArray b(size, '\0');
    DEV_ReadUserData(handle, address, reinterpret_cast<uint8_t *>(b.data()), uint32_t(size));
    return b.toHex(' ').toUpper();
}

QStringList fileLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

class TestPwmDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { initConfigDir(); }
    void settingForm();
    void settingFormInChannelDialog();
    void outputStartAndLiveChanges();
    void outputRefusals();
    void outputTimedAndPulses();
    void outputEntries();
    void outputPatternAndClose();
    void outputPatternTakesTheLivePrecision();
    void outputWriteDefaultArea();
    void outputWriteChannelAreas();
    void captureLoop();
    void captureSaving();
    void captureFailures();
    void listPlayTwice();
    void listFilesAndActions();
    void listFailuresAndImage();
};

// ------------------------------------------------------------------ form

void TestPwmDialogs::settingForm()
{
    DEV_STATE d;
    d.PWMChannelNum = 4;
    for (int c = 0; c < 8; ++c)
        d.PWMConfig[c] = defaultPWMConfig();
    d.PWMConfig[0] = PWM_CONFIG{2000, 0, 2, 0, 10, 555};
    d.PWMConfig[5].Frequency = 77;
    {
        DialogPWMSetting f(d, ALL_CHANNELS);
        QCOMPARE(child<QComboBox>(&f, "comboBoxSnifferPrecision")->currentText(), QStringLiteral("10us"));
        QCOMPARE(child<QDoubleSpinBox>(&f, "doubleSpinBoxDutyCycle")->value(), 55.5);
        // Capture use: output controls off, precision on.
        QVERIFY(!child<QSpinBox>(&f, "spinBoxFrequency")->isEnabled());
        QVERIFY(!child<QComboBox>(&f, "comboBoxPolarity")->isEnabled());
        QVERIFY(child<QComboBox>(&f, "comboBoxSnifferPrecision")->isEnabled());
        f.SyncSettings();
        for (int c = 0; c < 4; ++c) {
            QCOMPARE(f.DevState.PWMConfig[c].DutyCycle, quint16(555));
            QCOMPARE(f.DevState.PWMConfig[c].Frequency, 2000u);
            QCOMPARE(f.DevState.PWMConfig[c].TimePrecUs, quint8(10));
            QCOMPARE(int(f.DevState.LINChBusType[c]), int(BUS_PWM));
        }
        QCOMPARE(f.DevState.PWMConfig[5].Frequency, 77u);
        QCOMPARE(int(f.DevState.LINChBusType[4]), 0);
    }
    d.PWMConfig[2] = PWM_CONFIG{100, 1, 1, 1, 3, 1000};
    DialogPWMSetting f(d, 2);
    QCOMPARE(child<QComboBox>(&f, "comboBoxSnifferPrecision")->currentText(), QStringLiteral("1us"));
    QCOMPARE(child<QDoubleSpinBox>(&f, "doubleSpinBoxDutyCycle")->value(), 99.9); // the box's maximum
    QVERIFY(child<QSpinBox>(&f, "spinBoxFrequency")->isEnabled());
    child<QDoubleSpinBox>(&f, "doubleSpinBoxDutyCycle")->setValue(12.34);
    f.SyncSettings();
    QCOMPARE(f.DevState.PWMConfig[2].DutyCycle, quint16(123));
    QCOMPARE(f.DevState.PWMConfig[2].TimePrecUs, quint8(1));
    QCOMPARE(f.DevState.PWMConfig[0].DutyCycle, quint16(555)); // another channel untouched
    // In capture use the disabled controls are written all the same.
    child<QComboBox>(&f, "comboBoxPWMMode")->setCurrentIndex(0);
    child<QSpinBox>(&f, "spinBoxFrequency")->setValue(4321);
    f.SyncSettings();
    QCOMPARE(f.DevState.PWMConfig[2].Mode, quint8(0));
    QCOMPARE(f.DevState.PWMConfig[2].Frequency, 4321u);
}

void TestPwmDialogs::settingFormInChannelDialog()
{
    ChannelForms::setForm(ChannelForms::Port::LIN, BUS_PWM, PwmHooks::channelForm());
    DEV_STATE d;
    d.LINChannelNum = 2;
    d.PWMChannelNum = 2;
    d.LINChBusType[1] = BUS_PWM;
    d.PWMConfig[1] = PWM_CONFIG{3000, 1, 1, 1, 1, 250};
    DialogInit dialog(d, 1);
    QVERIFY(child<QRadioButton>(&dialog, "radioButtonPWM")->isEnabled());
    QVERIFY(child<QRadioButton>(&dialog, "radioButtonPWM")->isChecked());
    auto *form = dialog.findChild<DialogPWMSetting *>();
    QVERIFY(form);
    QCOMPARE(child<QSpinBox>(form, "spinBoxFrequency")->value(), 3000);
    child<QSpinBox>(form, "spinBoxFrequency")->setValue(4000);
    dialog.on_buttonBox_accepted();
    QCOMPARE(dialog.DevState.PWMConfig[1].Frequency, 4000u);
    QCOMPARE(int(dialog.DevState.LINChBusType[1]), int(BUS_PWM));
    d.PWMChannelNum = 0;
    DialogInit none(d, 0);
    QVERIFY(!child<QRadioButton>(&none, "radioButtonPWM")->isEnabled());
}

// ---------------------------------------------------------------- output

void TestPwmDialogs::outputStartAndLiveChanges()
{
    SimDevice::Session session;
    ScriptedPrompter prompter;
    const DEV_STATE d = openDevice(k0503, "PODLCANF", 2, 2, 0x01070005);
    auto *w = new DialogPWM({d});
    QPointer<DialogPWM> guard(w);
    select(child<QComboBox>(w, "comboBoxDevAndChannel"), QStringLiteral("KQV0503-[53000101][LIN2]"));
    QCOMPARE(int(w->channelMask()), 0x04);
    QCOMPARE(w->outputIndex(), 1);
    QCOMPARE(w->clockHz(), 220000000u);
    child<QSpinBox>(w, "spinBoxFrequency")->setValue(1000);
    child<QDoubleSpinBox>(w, "doubleSpinBoxPulse")->setValue(25);
    child<QComboBox>(w, "comboBoxPolarity")->setCurrentIndex(0);
    child<QPushButton>(w, "pushButtonStart")->click();
    QVERIFY(w->isRunning());
    QCOMPARE(child<QPushButton>(w, "pushButtonStart")->text(), QStringLiteral("停止PWM"));
    QVERIFY(!child<QComboBox>(w, "comboBoxDevAndChannel")->isEnabled());
    const PWM_OUTPUT_CONFIG c = lastConfig();
    QCOMPARE(int(c.Prescaler[2]), 22);
    QCOMPARE(int(c.Precision[2]), 10000);
    QCOMPARE(int(c.Pulse[2]), 2500);
    QCOMPARE(int(c.ChannelMask), 0x04);
    QCOMPARE(podsim::callLog("LIN_EX_SetVbatOut").back().channel, 0);
    QCOMPARE(podsim::callLog("PWM_SetPullUp").back().channel, 1);
    podsim::PwmOutputState out = podsim::pwmOutput(k0503, 2);
    QVERIFY(out.running);
    QCOMPARE(out.frequencyHz, 1000.0);
    QCOMPARE(out.highPercent, 25.0);
    QCOMPARE(child<QLabel>(w, "labelFrequency")->text(), QStringLiteral("1.000 KHz"));

    // Live: the duty at once, then a frequency of another precision.
    child<QDoubleSpinBox>(w, "doubleSpinBoxPulse")->setValue(30);
    QCOMPARE(podsim::pwmOutput(k0503, 2).pulse, uint16_t(3000));
    child<QSpinBox>(w, "spinBoxFrequency")->setValue(15000);
    out = podsim::pwmOutput(k0503, 2);
    QCOMPARE(out.precision, uint16_t(1000));
    QCOMPARE(out.frequencyHz, 220000000.0 / (14 * 1000));
    QCOMPARE(out.pulse, uint16_t(300));
    // The phase of a KQV0503 goes to index 2 under the all-outputs mask.
    child<QSpinBox>(w, "spinBoxPhase")->setValue(40);
    QCOMPARE(podsim::callLog("PWM_SetPhase").back().args, std::string("0x06, 0 0 40 0 0 0 0 0"));
    QVERIFY(prompter.prompts().isEmpty());

    child<QPushButton>(w, "pushButtonStart")->click();
    QVERIFY(!w->isRunning());
    QVERIFY(!podsim::pwmOutput(k0503, 2).running);
    QCOMPARE(podsim::callLog("PWM_StopOutput").back().args, std::string("0x04"));
    // Idle high: the label gives the high share.
    child<QComboBox>(w, "comboBoxPolarity")->setCurrentIndex(1);
    child<QDoubleSpinBox>(w, "doubleSpinBoxPulse")->setValue(31);
    child<QDoubleSpinBox>(w, "doubleSpinBoxPulse")->setValue(30);
    QCOMPARE(child<QLabel>(w, "labelPulse")->text(), QStringLiteral("70.000 %"));
    // A fraction of the duty survives the slider.
    child<QDoubleSpinBox>(w, "doubleSpinBoxPulse")->setValue(33.3);
    QCOMPARE(child<QDoubleSpinBox>(w, "doubleSpinBoxPulse")->value(), 33.3);
    QCOMPARE(child<QSlider>(w, "horizontalSliderPulse")->value(), 33);
    w->close();
    QTRY_VERIFY(!guard);
}

void TestPwmDialogs::outputRefusals()
{
    SimDevice::Session session;
    ScriptedPrompter prompter;
    // KQV0403 at 9000 Hz: Prescaler 0 at 10000; the dialog takes 1000.
    const DEV_STATE k04 = openDevice(k0403, "PODLCANB", 2, 2, 0x01080004);
    const DEV_STATE none = openDevice(k0101, "PODLOTHR", 2, 0, 0x01080004);
    DialogPWM w({k04, none});
    select(child<QComboBox>(&w, "comboBoxDevAndChannel"), QStringLiteral("KQV0403-[43000103][LIN1]"));
    child<QSpinBox>(&w, "spinBoxFrequency")->setValue(9000);
    child<QPushButton>(&w, "pushButtonStart")->click();
    QVERIFY(w.isRunning());
    PWM_OUTPUT_CONFIG c = lastConfig();
    QCOMPARE(int(c.Prescaler[6]), 9);
    QCOMPARE(int(c.Precision[6]), 1000);
    QVERIFY(podsim::pwmOutput(k0403, 6).frequencyHz > 9000);
    child<QPushButton>(&w, "pushButtonStart")->click();

    // A refused configuration and start say so and stay stopped.
    podsim::failNext("PWM_Configure", 1, PODLINK_ERR_REFUSED);
    child<QPushButton>(&w, "pushButtonStart")->click();
    QVERIFY(!w.isRunning());
    QCOMPARE(prompter.texts().last(), QStringLiteral("配置设备失败！"));
    podsim::failNext("PWM_StartOutput", 1, PODLINK_ERR_IO);
    child<QPushButton>(&w, "pushButtonStart")->click();
    QVERIFY(!w.isRunning());
    QCOMPARE(prompter.texts().last(), QStringLiteral("启动PWM失败！"));

    // Live values the adapter refuses are told once per run.
    child<QPushButton>(&w, "pushButtonStart")->click();
    QVERIFY(w.isRunning());
    prompter.clear();
    podsim::failCall("PWM_SetDuty", PODLINK_ERR_IO, 1, -1);
    child<QDoubleSpinBox>(&w, "doubleSpinBoxPulse")->setValue(20);
    child<QDoubleSpinBox>(&w, "doubleSpinBoxPulse")->setValue(30);
    QCOMPARE(prompter.texts(), QStringList{"适配器没有接受新的PWM参数！"});
    podsim::clearFaults();
    child<QPushButton>(&w, "pushButtonStart")->click();

    // A device whose model has no PWM outputs.
    prompter.clear();
    select(child<QComboBox>(&w, "comboBoxDevAndChannel"), QStringLiteral("KQV0101-[11000101][LIN1]"));
    QCOMPARE(int(w.channelMask()), 0);
    const int configures = podsim::callCount("PWM_Configure");
    child<QPushButton>(&w, "pushButtonStart")->click();
    QCOMPARE(prompter.texts(), QStringList{"所选设备没有PWM输出！"});
    QCOMPARE(podsim::callCount("PWM_Configure"), configures);

    // Unplugged: the configuration fails with its message.
    select(child<QComboBox>(&w, "comboBoxDevAndChannel"), QStringLiteral("KQV0403-[43000103][LIN1]"));
    QVERIFY(podsim::unplug(k0403));
    prompter.clear();
    child<QPushButton>(&w, "pushButtonStart")->click();
    QCOMPARE(prompter.texts(), QStringList{"配置设备失败！"});
}

void TestPwmDialogs::outputTimedAndPulses()
{
    SimDevice::Session session;
    ScriptedPrompter prompter;
    const DEV_STATE d = openDevice(k0503, "PODLCANF", 2, 2, 0x01080004);
    DialogPWM w({d});
    auto *num = child<QSpinBox>(&w, "spinBoxPulsesNum");
    auto *time = child<QSpinBox>(&w, "spinBoxPulsesTime");
    child<QSpinBox>(&w, "spinBoxFrequency")->setValue(1000);
    num->setValue(3);
    QCOMPARE(time->value(), 3000);
    time->setValue(0);
    QCOMPARE(num->value(), 0);
    // At 1 Hz, 1499 µs are no whole pulse: the time stays and arms a 1 ms timer.
    child<QSpinBox>(&w, "spinBoxFrequency")->setValue(1);
    time->setValue(1499);
    QCOMPARE(num->value(), 0);
    child<QPushButton>(&w, "pushButtonStart")->click();
    QVERIFY(w.isRunning());
    QCOMPARE(podsim::callLog("PWM_StartOutput").back().args, std::string("0x02, 1499"));
    // A timed output leaves the entry box enabled and ends by itself.
    QVERIFY(child<QComboBox>(&w, "comboBoxDevAndChannel")->isEnabled());
    QTRY_VERIFY(!w.isRunning());
    QCOMPARE(podsim::callCount("PWM_StopOutput"), 0);

    // A timed output stopped by hand leaves no timer behind that would end
    // the next, endless output.
    time->setValue(200000);
    child<QPushButton>(&w, "pushButtonStart")->click();
    child<QPushButton>(&w, "pushButtonStart")->click();
    time->setValue(0);
    child<QPushButton>(&w, "pushButtonStart")->click();
    expectQuietFor(); // past the stopped output's time: nothing ends this one
    QVERIFY(w.isRunning());
    // A new device list that drops the running entry does not move the
    // output: stopping stops what runs.
    DEV_STATE busy = d;
    busy.LINChStarted[0] = 1;
    busy.LINChBusType[0] = BUS_LIN;
    w.on_DevStateChanged({busy});
    QCOMPARE(child<QComboBox>(&w, "comboBoxDevAndChannel")->currentText(), QStringLiteral("KQV0503-[53000101][LIN2]"));
    child<QPushButton>(&w, "pushButtonStart")->click();
    QCOMPARE(podsim::callLog("PWM_StopOutput").back().args, std::string("0x02"));
}

void TestPwmDialogs::outputEntries()
{
    SimDevice::Session session;
    DEV_STATE a = openDevice(k0505, "NODLCFLI", 4, 6, 0x01080004);
    DialogPWM w({a});
    auto *box = child<QComboBox>(&w, "comboBoxDevAndChannel");
    QCOMPARE(box->count(), 7);
    QCOMPARE(box->itemText(6), QStringLiteral("KQV0505-[55000101][ALL]"));
    select(box, QStringLiteral("KQV0505-[55000101][ALL]"));
    QCOMPARE(int(w.channelMask()), 0x3F);
    QCOMPARE(w.outputIndex(), 255);
    QVERIFY(child<QSpinBox>(&w, "spinBoxPhase")->isEnabled());
    // A channel started as LIN: no all-outputs entry; the selection falls back.
    a.LINChStarted[1] = 1;
    a.LINChBusType[1] = BUS_LIN;
    w.on_DevStateChanged({a});
    QCOMPARE(box->count(), 5);
    QCOMPARE(box->currentText(), QStringLiteral("KQV0505-[55000101][LIN1]"));
    QVERIFY(!child<QSpinBox>(&w, "spinBoxPhase")->isEnabled());
    select(box, QStringLiteral("KQV0505-[55000101][DO1]"));
    QCOMPARE(int(w.channelMask()), 0x20);
    QCOMPARE(w.outputIndex(), 5);
    // The assignment of the main window loads the channel's settings.
    PWM_CONFIG cfg{2500, 0, 2, 1, 1, 333};
    w.setCurrentDevChannel(a, 2, cfg);
    QCOMPARE(w.AssignedDevHandle, int(k0505));
    QCOMPARE(w.AssignedChannel, 2);
    QCOMPARE(box->currentText(), QStringLiteral("KQV0505-[55000101][LIN3]"));
    QCOMPARE(child<QSpinBox>(&w, "spinBoxFrequency")->value(), 2500);
    QCOMPARE(child<QDoubleSpinBox>(&w, "doubleSpinBoxPulse")->value(), 33.3);
    QCOMPARE(child<QComboBox>(&w, "comboBoxPower")->currentIndex(), 2);
    QCOMPARE(child<QComboBox>(&w, "comboBoxPolarity")->currentIndex(), 0);
    QVERIFY(PwmHooks::outputServes(&w, int(k0505), 2));
    QVERIFY(!PwmHooks::outputServes(&w, int(k0505), 3));
    QVERIFY(!PwmHooks::captureServes(&w, int(k0505), 2));
}

void TestPwmDialogs::outputPatternAndClose()
{
    SimDevice::Session session;
    ScriptedPrompter prompter;
    const DEV_STATE d = openDevice(k0503, "PODLCANF", 2, 2, 0x01080004);
    auto *w = new DialogPWM({d});
    QPointer<DialogPWM> guard(w);
    w->show();
    auto *type = child<QComboBox>(w, "comboBoxValueChangeType");
    QCOMPARE(type->count(), 8);
    type->setCurrentIndex(3); // sine
    QCOMPARE(child<QLineEdit>(w, "lineEditChangeFormula")->text(), QStringLiteral("A*sin(w*N+p)+k"));
    QCOMPARE(w->changeValues().size(), 100);
    QCOMPARE(w->changeKeys().last(), 990.0);
    child<QSpinBox>(w, "spinBoxPeriod")->setValue(100);
    child<QSpinBox>(w, "spinBoxTimeInterval")->setValue(30);
    QCOMPARE(w->changeKeys(), (QVector<double>{0, 30, 60, 90}));
    child<QSpinBox>(w, "spinBoxPeriod")->setValue(1000);
    child<QSpinBox>(w, "spinBoxTimeInterval")->setValue(10);

    child<QPushButton>(w, "pushButtonStart")->click();
    QVERIFY(w->isRunning());
    QPointer<ThreadPWMChanged> thread = w->changeThread();
    QVERIFY(thread);
    QVERIFY(session.clock->runUntil([] { return podsim::callCount("PWM_SetDuty") >= 20; }, 10000000));
    const auto log = podsim::callLog("PWM_SetDuty");
    for (size_t i = 1; i < log.size(); ++i)
        QCOMPARE(log.at(i).timeUs - log.at(i - 1).timeUs, 10000LL);
    // "无变化" stops the thread; the output keeps its last duty.
    type->setCurrentIndex(0);
    QVERIFY(!w->changeThread());
    QVERIFY(w->isRunning());
    const int sent = podsim::callCount("PWM_SetDuty");
    podsim::advanceUs(50000);
    QCOMPARE(podsim::callCount("PWM_SetDuty"), sent);
    // A pattern chosen during the endless output plays at once; closing the
    // window while it plays stops output and thread before the window goes.
    type->setCurrentIndex(1);
    QVERIFY(w->changeThread());
    QVERIFY(session.clock->runUntil([&] { return podsim::callCount("PWM_SetDuty") >= sent + 3; }, 10000000));
    w->close();
    QTRY_VERIFY(!guard);
    QVERIFY(!podsim::pwmOutput(k0503, 1).running);
    const int after = podsim::callCount("PWM_SetDuty");
    podsim::advanceUs(50000);
    QCOMPARE(podsim::callCount("PWM_SetDuty"), after);
    QVERIFY(prompter.prompts().isEmpty());
}

void TestPwmDialogs::outputPatternTakesTheLivePrecision()
{
    SimDevice::Session session;
    ScriptedPrompter prompter;
    const DEV_STATE d = openDevice(k0503, "PODLCANF", 2, 2, 0x01080004);
    auto *w = new DialogPWM({d});
    QPointer<DialogPWM> guard(w);
    w->show();
    select(child<QComboBox>(w, "comboBoxDevAndChannel"), QStringLiteral("KQV0503-[53000101][LIN2]"));
    child<QSpinBox>(w, "spinBoxFrequency")->setValue(1000);
    child<QDoubleSpinBox>(w, "doubleSpinBoxPulse")->setValue(50);
    child<QComboBox>(w, "comboBoxValueChangeType")->setCurrentIndex(3); // sine around the duty
    child<QSpinBox>(w, "spinBoxPeriod")->setValue(1000);
    child<QSpinBox>(w, "spinBoxTimeInterval")->setValue(10);
    child<QPushButton>(w, "pushButtonStart")->click();
    QVERIFY(w->isRunning() && w->changeThread());
    QVERIFY(session.clock->runUntil([] { return podsim::callCount("PWM_SetDuty") >= 5; }, 10000000));
    QCOMPARE(podsim::pwmOutput(k0503, 2).precision, uint16_t(10000));

    // 15 kHz takes precision 1000: the pattern's next values are pulses of it.
    child<QSpinBox>(w, "spinBoxFrequency")->setValue(15000);
    QCOMPARE(w->changeThread()->precision(), 1000);
    const size_t from = podsim::callLog("PWM_SetDuty").size();
    QVERIFY(session.clock->runUntil([&] { return podsim::callLog("PWM_SetDuty").size() >= from + 20; }, 10000000));
    const QVector<double> values = w->changeValues();
    const auto log = podsim::callLog("PWM_SetDuty");
    for (size_t i = from; i < log.size(); ++i) {
        // "0x04, p0 p1 p2 ...": the pulse of output 2.
        const QStringList pulses = QString::fromStdString(log.at(i).args).section(QStringLiteral(", "), 1).split(' ');
        const int pulse = pulses.value(2).toInt();
        bool ofThePattern = false;
        for (double v : values)
            ofThePattern = ofThePattern || pulse == PwmTiming::pulseFor(1000, v);
        QVERIFY2(ofThePattern, qPrintable(QString::fromStdString(log.at(i).args)));
    }
    const podsim::PwmOutputState out = podsim::pwmOutput(k0503, 2);
    QCOMPARE(out.precision, uint16_t(1000));
    QVERIFY2(out.dutyPercent > 0 && out.dutyPercent <= 100, qPrintable(QString::number(out.dutyPercent)));
    w->close();
    QTRY_VERIFY(!guard);
    QVERIFY(prompter.prompts().isEmpty());
}

void TestPwmDialogs::outputWriteDefaultArea()
{
    SimDevice::Session session;
    ScriptedPrompter prompter(QMessageBox::Yes);
    const DEV_STATE d = openDevice(k0503, "PODLCANF", 2, 2, 0x01070005);
    DialogPWM w({d});
    select(child<QComboBox>(&w, "comboBoxDevAndChannel"), QStringLiteral("KQV0503-[53000101][LIN2]"));
    child<QSpinBox>(&w, "spinBoxFrequency")->setValue(1000);
    child<QDoubleSpinBox>(&w, "doubleSpinBoxPulse")->setValue(25);
    child<QComboBox>(&w, "comboBoxPolarity")->setCurrentIndex(1);
    child<QComboBox>(&w, "comboBoxPower")->setCurrentIndex(1);
    child<QPushButton>(&w, "pushButtonWriteDev")->click();
    QTRY_COMPARE(prompter.prompts().size(), 1);
    QCOMPARE(prompter.texts().first(), QStringLiteral("数据写入成功！\n将适配器通过USB充电器供电即可自动启动该功能！"));
    QCOMPARE(flash(d.DevHandle, 0, 28),
             QByteArray("C0 F5 B0 7B 01 00 05 00 10 00 00 00 DC 00 E8 03 FA 00 00 00 01 04 01 00 FF FF FF FF"));
    QCOMPARE(podsim::callCount("DEV_EraseDefaultUserData"), 1);

    // Firmware 1.7.0: asked first; No writes nothing.
    podsim::reset();
    const DEV_STATE old = openDevice(k0503, "PODLCANF", 2, 2, 0x01070000);
    w.on_DevStateChanged({old});
    prompter.clear();
    prompter.setDefaultAnswer(QMessageBox::No);
    child<QPushButton>(&w, "pushButtonWriteDev")->click();
    QCOMPARE(prompter.prompts().size(), 1);
    QVERIFY(prompter.texts().first().contains(QStringLiteral("当前固件版本为：v1.7.0")));
    QCOMPARE(podsim::callCount("DEV_WriteUserData"), 0);
    // A read-back that differs is no success.
    prompter.clear();
    prompter.setDefaultAnswer(QMessageBox::Yes);
    podsim::failNext("DEV_ReadUserData", 1, 0);
    child<QPushButton>(&w, "pushButtonWriteDev")->click();
    QTRY_COMPARE(prompter.prompts().size(), 2);
    QCOMPARE(prompter.texts().last(), QStringLiteral("读出数据出错！"));
    // An adapter that went away: the worker's reconnect (the shared one)
    // gives up, the device is lost (the device dock shows it, the window
    // adds no box of its own) and nothing is erased.
    QTRY_VERIFY(child<QPushButton>(&w, "pushButtonWriteDev")->isEnabled());
    prompter.clear();
    podsim::clearCallLog();
    QVERIFY(podsim::unplug(k0503));
    child<QPushButton>(&w, "pushButtonWriteDev")->click();
    QTRY_VERIFY(DeviceRecovery::isLost(old.DevHandle));
    QTRY_VERIFY(child<QPushButton>(&w, "pushButtonWriteDev")->isEnabled());
    QVERIFY(podsim::callCount("DEV_ReconnectUsb") > 1);
    QCOMPARE(podsim::callCount("DEV_EraseDefaultUserData"), 0);
    QCOMPARE(prompter.prompts().size(), 1); // the firmware question alone
    DeviceRecovery::forget();
}

void TestPwmDialogs::outputWriteChannelAreas()
{
    SimDevice::Session session;
    ScriptedPrompter prompter(QMessageBox::Yes);
    const DEV_STATE d = openDevice(k0505, "NODLCFLI", 4, 6, 0x01080002);
    DialogPWM w({d});
    auto *box = child<QComboBox>(&w, "comboBoxDevAndChannel");
    // LIN4 into its area, with the question naming LIN3/LIN4 when the area
    // holds data.
    const uint8_t used[4] = {1, 2, 3, 4};
    QVERIFY(DEV_WriteUserData(d.DevHandle, PwmImage::areaOf(4), used, 4) & 0xFF);
    select(box, QStringLiteral("KQV0505-[55000101][LIN4]"));
    child<QPushButton>(&w, "pushButtonWriteDev")->click();
    QTRY_COMPARE(prompter.prompts().size(), 2);
    QCOMPARE(prompter.texts().first(), QStringLiteral("当前数据存储区域有数据，需要同时擦除LIN3/LIN4离线数据！"));
    QCOMPARE(podsim::callLog("DEV_EraseUserData").back().args, std::string("0x080F0000"));
    QByteArray area = flash(d.DevHandle, PwmImage::areaOf(4), 28);
    QVERIFY(area.startsWith("C0 F5 B0 7B"));
    QCOMPARE(area.mid(3 * 21, 2), QByteArray("08")); // mask of LIN4 alone

    // All outputs: the digital ones have no area (asked), each LIN output
    // into the area of its own channel.
    prompter.clear();
    select(box, QStringLiteral("KQV0505-[55000101][ALL]"));
    child<QPushButton>(&w, "pushButtonWriteDev")->click();
    QTRY_VERIFY(prompter.texts().contains(QStringLiteral("数据写入成功！\n将适配器通过USB充电器供电即可自动启动该功能！")));
    QCOMPARE(prompter.texts().first(), QStringLiteral("DO0/DO1没有单独的离线数据存储区，只写入LIN通道的数据。是否继续？"));
    for (int lin = 1; lin <= 4; ++lin) {
        area = flash(d.DevHandle, PwmImage::areaOf(lin), 28);
        QVERIFY2(area.startsWith("C0 F5 B0 7B"), qPrintable(QString::number(lin)));
        QCOMPARE(area.mid(3 * 21, 2), QByteArray::number(1 << (lin - 1), 16).rightJustified(2, '0'));
    }
    // A digital output alone is refused.
    prompter.clear();
    const int writes = podsim::callCount("DEV_WriteUserData");
    select(box, QStringLiteral("KQV0505-[55000101][DO0]"));
    child<QPushButton>(&w, "pushButtonWriteDev")->click();
    QCOMPARE(prompter.texts(), QStringList{"DO0没有单独的离线数据存储区，不能写入设备！请选择LIN通道。"});
    QCOMPARE(podsim::callCount("DEV_WriteUserData"), writes);
    // Declining the erase question writes nothing.
    prompter.clear();
    prompter.setDefaultAnswer(QMessageBox::No);
    select(box, QStringLiteral("KQV0505-[55000101][LIN1]"));
    child<QPushButton>(&w, "pushButtonWriteDev")->click();
    QCOMPARE(prompter.texts(), QStringList{"当前数据存储区域有数据，需要同时擦除LIN1/LIN2离线数据！"});
    QCOMPARE(podsim::callCount("DEV_WriteUserData"), writes);
}

// ---------------------------------------------------------------- capture

void TestPwmDialogs::captureLoop()
{
    SimDevice::Session session;
    ScriptedPrompter prompter;
    DEV_STATE d = openDevice(k0505, "NODLCFLI", 4, 6, 0x01080004);
    d.LINChStarted[2] = 1;
    d.LINChBusType[2] = BUS_PWM;
    d.PWMConfig[2].Mode = 1; // LIN3 outputs
    // LIN3 outputs 1 kHz at 25 %.
    DialogPWM out({d});
    select(child<QComboBox>(&out, "comboBoxDevAndChannel"), QStringLiteral("KQV0505-[55000101][LIN3]"));
    child<QSpinBox>(&out, "spinBoxFrequency")->setValue(1000);
    child<QDoubleSpinBox>(&out, "doubleSpinBoxPulse")->setValue(25);
    child<QComboBox>(&out, "comboBoxPolarity")->setCurrentIndex(0);
    child<QPushButton>(&out, "pushButtonStart")->click();
    QVERIFY(out.isRunning());

    auto *w = new DialogPWMSniffer({d});
    QPointer<DialogPWMSniffer> guard(w);
    auto *box = child<QComboBox>(w, "comboBoxDevAndChannel");
    QCOMPARE(box->count(), 3); // LIN3 outputs
    PWM_CONFIG cfg{1000, 1, 2, 0, 5, 500};
    w->setCurrentDevChannel(d, 3, cfg);
    QCOMPARE(box->currentText(), QStringLiteral("KQV0505-[55000101][LIN4]"));
    QCOMPARE(child<QComboBox>(w, "comboBoxTimePrec")->currentText(), QStringLiteral("5us"));
    QCOMPARE(child<QComboBox>(w, "comboBoxVbat")->currentIndex(), 2);
    QCOMPARE(w->captureIndex(), 3);
    QVERIFY(PwmHooks::captureServes(w, int(k0505), 3));
    child<QComboBox>(w, "comboBoxTimePrec")->setCurrentIndex(0);
    child<QPushButton>(w, "pushButtonPWMCap")->click();
    QVERIFY(w->isCapturing());
    QVERIFY(!box->isEnabled());
    QTRY_COMPARE(child<QLabel>(w, "labelFrequency")->text(), QStringLiteral("1.000 KHz"));
    QCOMPARE(child<QLabel>(w, "labelPulse")->text(), QStringLiteral("25.000 %"));
    {
        // The adapter is read off the GUI thread: the reads go on while this
        // thread runs no event.
        const int reads = podsim::callCount("PWM_ReadCapture");
        QDeadlineTimer deadline(5000);
        while (podsim::callCount("PWM_ReadCapture") <= reads + 2 && !deadline.hasExpired())
            QThread::yieldCurrentThread();
        QVERIFY(podsim::callCount("PWM_ReadCapture") > reads + 2);
    }
    // The output stops: the line holds its idle level.
    child<QPushButton>(&out, "pushButtonStart")->click();
    QTRY_COMPARE(child<QLabel>(w, "labelFrequency")->text(), QStringLiteral("0.0 Hz"));
    QCOMPARE(child<QLabel>(w, "labelPulse")->text(), QStringLiteral("0.000 %"));
    // A device list that drops the captured entry (the channel runs SENT
    // now): the capture stops on its channel, as its stop button stops it,
    // before the box names another entry.
    DEV_STATE busy = d;
    busy.LINChStarted[3] = 1;
    busy.LINChBusType[3] = BUS_SENT;
    const int stops = podsim::callCount("PWM_StopCapture");
    w->on_DevStateChanged({busy});
    QCOMPARE(box->currentText(), QStringLiteral("KQV0505-[55000101][LIN1]"));
    QVERIFY(!w->isCapturing());
    QVERIFY(box->isEnabled());
    QCOMPARE(podsim::callCount("PWM_StopCapture"), stops + 1);
    QCOMPARE(podsim::callLog("PWM_StopCapture").back().channel, 3);
    w->close();
    QTRY_VERIFY(!guard);
    QVERIFY(prompter.prompts().isEmpty());
}

void TestPwmDialogs::captureSaving()
{
    SimDevice::Session session;
    ScriptedPrompter prompter;
    ScriptedFileDialog files;
    QTemporaryDir dir;
    const DEV_STATE d = openDevice(k0505, "NODLCFLI", 4, 6, 0x01080003);
    PWM_OUTPUT_CONFIG c = {};
    for (int i = 0; i < 8; ++i) {
        c.Prescaler[i] = 16;
        c.Precision[i] = 1000;
        c.Pulse[i] = 250; // 20 kHz, 25 %
    }
    c.ChannelMask = 0x01;
    QCOMPARE(PWM_Configure(d.DevHandle, &c), 0);
    QCOMPARE(PWM_StartOutput(d.DevHandle, 0x01, 0), 0);

    DialogPWMSniffer w({d});
    select(child<QComboBox>(&w, "comboBoxDevAndChannel"), QStringLiteral("KQV0505-[55000101][LIN2]"));
    child<QPushButton>(&w, "pushButtonPWMCap")->click();
    QVERIFY(w.isCapturing());
    // The capture runs a while before the save: those periods are not saved.
    podsim::advanceMs(300);
    // Every period from the save on: rows = periods the adapter measured since.
    const QString all = dir.filePath(QStringLiteral("all.csv"));
    files.acceptNext({dir.filePath(QStringLiteral("all"))}, QStringLiteral("Comma separated value(*.csv)"));
    child<QCheckBox>(&w, "checkBoxSaveAll")->setChecked(true);
    child<QPushButton>(&w, "pushButtonSaveData")->click();
    QVERIFY(w.isSaving());
    QCOMPARE(child<QLineEdit>(&w, "lineEditFileName")->text(), all);
    for (int i = 1; i <= 5; ++i) {
        podsim::advanceMs(100);
        QTRY_COMPARE(w.savedRows(), qint64(2000 * i));
    }
    const podsim::PwmCaptureState st = podsim::pwmCapture(k0505, 1);
    QCOMPARE(st.produced, uint64_t(16000));
    QCOMPARE(st.read, uint64_t(16000)); // the 6000 before the save read away
    QCOMPARE(st.dropped, uint64_t(0));
    // The firmware gate stands only before a start: a device list that now
    // says 1.8.2 does not keep the file open.
    DEV_STATE old = d;
    old.DeviceInfo.FirmwareVersion = 0x01080002;
    w.on_DevStateChanged({old});
    child<QPushButton>(&w, "pushButtonSaveData")->click();
    QVERIFY(!w.isSaving());
    QVERIFY(prompter.prompts().isEmpty());
    QStringList lines = fileLines(all);
    QCOMPARE(lines.size(), 10002);
    QFile raw(all);
    QVERIFY(raw.open(QIODevice::ReadOnly));
    QVERIFY(raw.read(30).startsWith("\xEF\xBB\xBFQUELLAN PWM List Data V1.0\n"));
    QCOMPARE(lines.at(1), QStringLiteral("低电平时间(us),高电平时间(us),频率(Hz),占空比(%)"));
    QCOMPARE(lines.at(2), QStringLiteral("37,13,20000,26"));
    // And now the gate: no new save on 1.8.2.
    child<QPushButton>(&w, "pushButtonSaveData")->click();
    QCOMPARE(prompter.texts(), QStringList{"使用该功能需要把固件版本升级到v1.8.3及以上才支持！"});
    QVERIFY(!w.isSaving());

    // One row per poll.
    prompter.clear();
    w.on_DevStateChanged({d});
    files.acceptNext({dir.filePath(QStringLiteral("poll.txt"))}, QStringLiteral("Text (*.txt)"));
    child<QCheckBox>(&w, "checkBoxSaveAll")->setChecked(false);
    child<QPushButton>(&w, "pushButtonSaveData")->click();
    QTRY_VERIFY(w.savedRows() >= 3);
    w.close(); // finishes the file
    lines = fileLines(dir.filePath(QStringLiteral("poll.txt")));
    QVERIFY(lines.size() >= 5);
    QCOMPARE(lines.at(2), QStringLiteral("37,13,20000,26"));
}

void TestPwmDialogs::captureFailures()
{
    SimDevice::Session session;
    ScriptedPrompter prompter;
    ScriptedFileDialog files;
    QTemporaryDir dir;
    const DEV_STATE d = openDevice(k0505, "NODLCFLI", 4, 6, 0x01080004);
    DialogPWMSniffer w({d});
    // A refused start.
    podsim::failNext("PWM_StartCapture", 1, PODLINK_ERR_REFUSED);
    child<QPushButton>(&w, "pushButtonPWMCap")->click();
    QVERIFY(!w.isCapturing());
    QCOMPARE(prompter.texts(), QStringList{"启动PWM探测失败（返回值-4）！"});
    // A file that cannot be made.
    prompter.clear();
    files.acceptNext({dir.filePath(QStringLiteral("no/such/x.csv"))}, QStringLiteral("Comma separated value(*.csv)"));
    child<QPushButton>(&w, "pushButtonSaveData")->click();
    QVERIFY(!w.isSaving());
    QCOMPARE(prompter.prompts().size(), 1);
    QVERIFY(prompter.texts().first().startsWith(QStringLiteral("无法写入文件")));
    // Write errors: the file may not grow; the save stops with a message and
    // an earlier file of that name stays as it was.
    prompter.clear();
    const QString path = dir.filePath(QStringLiteral("big.csv"));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("before");
    }
    PWM_OUTPUT_CONFIG c = {};
    for (int i = 0; i < 8; ++i) {
        c.Prescaler[i] = 16;
        c.Precision[i] = 1000;
        c.Pulse[i] = 500;
    }
    c.ChannelMask = 0x02;
    QCOMPARE(PWM_Configure(d.DevHandle, &c), 0);
    QCOMPARE(PWM_StartOutput(d.DevHandle, 0x02, 0), 0);
    select(child<QComboBox>(&w, "comboBoxDevAndChannel"), QStringLiteral("KQV0505-[55000101][LIN1]"));
    child<QPushButton>(&w, "pushButtonPWMCap")->click();
    files.acceptNext({path}, QStringLiteral("Comma separated value(*.csv)"));
    prompter.enqueue(QMessageBox::Yes); // replace the existing file
    child<QCheckBox>(&w, "checkBoxSaveAll")->setChecked(true);
    child<QPushButton>(&w, "pushButtonSaveData")->click();
    QVERIFY(w.isSaving());
    QCOMPARE(prompter.prompts().size(), 1); // the question to replace it
    prompter.clear();
    rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 100000;
    std::signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    int advances = 0;
    const bool stopped = QTest::qWaitFor([&] {
        if (!w.isSaving())
            return true;
        if (advances++ < 20)
            podsim::advanceMs(200);
        return false;
    }, 10000);
    setrlimit(RLIMIT_FSIZE, &old);
    QVERIFY(stopped);
    QCOMPARE(prompter.prompts().size(), 1);
    QVERIFY(prompter.texts().first().contains(QStringLiteral("出错，保存已停止")));
    QCOMPARE(fileLines(path), QStringList{"before"});
    // An unplugged adapter stops the capture with a message.
    prompter.clear();
    QVERIFY(podsim::unplug(k0505));
    QTRY_VERIFY(!w.isCapturing());
    QCOMPARE(prompter.prompts().size(), 1);
    QVERIFY(prompter.texts().first().contains(QStringLiteral("探测已停止")));
    // The worker reconnected it the shared way, which gave up: the device
    // is lost as after any failed call; the boxes are free again.
    QVERIFY(DeviceRecovery::isLost(k0505));
    QVERIFY(child<QComboBox>(&w, "comboBoxDevAndChannel")->isEnabled());
    DeviceRecovery::forget();
}

// ------------------------------------------------------------------- list

void TestPwmDialogs::listPlayTwice()
{
    SimDevice::Session session;
    ScriptedPrompter prompter;
    QFile::remove(configDir + QStringLiteral("PWMChangeList.pwmlist"));
    const DEV_STATE d = openDevice(k0505, "NODLCFLI", 4, 6, 0x01080004);
    DialogPWMListOut w({d});
    QCOMPARE(w.tempListFile(), configDir + QStringLiteral("PWMChangeList.pwmlist"));
    select(child<QComboBox>(&w, "comboBoxDevAndChannel"), QStringLiteral("KQV0505-[55000101][LIN3]"));
    QCOMPARE(int(w.channelMask()), 0x04);
    w.setRows({{true, 1000, 25, "100"}, {false, 5, 5, "x"}, {true, 2000, 50, "200"}, {true, 500, 75, "300"}});
    child<QSpinBox>(&w, "spinBoxLoopCount")->setValue(2);
    child<QPushButton>(&w, "pushButtonStart")->click();
    QVERIFY(w.isRunning());
    QVERIFY(!child<QComboBox>(&w, "comboBoxPower")->isEnabled());
    QVERIFY(session.clock->runUntil([&] { return !w.isRunning(); }, 10000000));
    QCOMPARE(podsim::callCount("PWM_SetFrequency"), 6);
    auto *table = child<QTableView>(&w, "tableWidget");
    const auto cell = [table](int row, int column) { return table->model()->index(row, column).data().toString(); };
    // The mark stays on the last step; pass counts land on their rows.
    QCOMPARE(w.markedRow(), 3);
    QCOMPARE(cell(0, DialogPWMListOut::ColCount), QStringLiteral("2"));
    QCOMPARE(cell(1, DialogPWMListOut::ColCount), QStringLiteral("0"));
    QCOMPARE(cell(3, DialogPWMListOut::ColCount), QStringLiteral("2"));
    // The light of the played step, and of no other.
    QVERIFY(table->model()->index(3, DialogPWMListOut::ColState).data(Qt::DecorationRole).isValid());
    QCOMPARE(table->model()->index(3, DialogPWMListOut::ColState).data().toString(), QString());
    QVERIFY(!podsim::pwmOutput(k0505, 2).running);
    QVERIFY(child<QComboBox>(&w, "comboBoxPower")->isEnabled());
    QVERIFY(prompter.prompts().isEmpty());

    // Endless, then a stop click: idle at once, the run ends by itself, and
    // a new start runs on a fresh thread.
    child<QSpinBox>(&w, "spinBoxLoopCount")->setValue(-1);
    child<QPushButton>(&w, "pushButtonStart")->click();
    QVERIFY(session.clock->runUntil([] { return podsim::callCount("PWM_SetFrequency") >= 9; }, 10000000));
    child<QPushButton>(&w, "pushButtonStart")->click();
    QVERIFY(!w.isRunning());
    QPointer<ThreadSendPWMList> first = w.sendThread();
    QVERIFY(first->wait(5000));
    child<QPushButton>(&w, "pushButtonStart")->click();
    QVERIFY(w.isRunning());
    QVERIFY(!first);
    QVERIFY(session.clock->runUntil([] { return podsim::callCount("PWM_SetFrequency") >= 11; }, 10000000));
    QVERIFY(w.isRunning()); // the old run's end did not reach the new one
    w.close();
    QVERIFY(!w.isRunning());
    QVERIFY(w.sendThread()->wait(1000));
    QVERIFY(!podsim::pwmOutput(k0505, 2).running);

    // Esc (reject) ends an endless run the same way: the window goes, and
    // the list no longer steps.
    w.show();
    child<QPushButton>(&w, "pushButtonStart")->click();
    QVERIFY(w.isRunning());
    QVERIFY(session.clock->runUntil([] { return podsim::callCount("PWM_SetFrequency") >= 13; }, 10000000));
    QTest::keyClick(&w, Qt::Key_Escape);
    QVERIFY(!w.isVisible());
    QVERIFY(!w.isRunning());
    QVERIFY(w.sendThread()->wait(1000));
    const int steps = podsim::callCount("PWM_SetFrequency");
    expectQuietFor(50);
    QCOMPARE(podsim::callCount("PWM_SetFrequency"), steps);
    QVERIFY(!podsim::pwmOutput(k0505, 2).running);
}

void TestPwmDialogs::listFilesAndActions()
{
    SimDevice::Session session;
    ScriptedPrompter prompter(QMessageBox::Yes);
    ScriptedFileDialog files;
    QTemporaryDir dir;
    QFile::remove(configDir + QStringLiteral("PWMChangeList.pwmlist"));
    const DEV_STATE d = openDevice(k0503, "PODLCANF", 2, 2, 0x01080004);
    DialogPWMListOut w({d});
    auto *table = child<QTableView>(&w, "tableWidget");
    child<QPushButton>(&w, "pushButtonAddNew")->click();
    QCOMPARE(w.rows(), (QList<PwmListFile::Row>{{true, 1000, 50, "1000"}}));
    // The temporary list follows the table.
    QCOMPARE(PwmListFile::read(w.tempListFile()).rows, w.rows());
    const QList<PwmListFile::Row> rows{{false, 100, 1, "a,b"}, {true, 200, 2, "20"}, {true, 300, 3, "30"},
                                       {false, 400, 4, "40"}};
    w.setRows(rows);
    // Edits reach the temporary list.
    QVERIFY(table->model()->setData(table->model()->index(0, DialogPWMListOut::ColTime), QStringLiteral("10,5")));
    QCOMPARE(PwmListFile::read(w.tempListFile()).rows.first().time, QStringLiteral("10,5"));
    w.ActMoveUp_triggered();
    QCOMPARE(w.rows().at(0), rows.at(1));
    QCOMPARE(w.rows().at(1), rows.at(2));
    QCOMPARE(w.rows().at(2).time, QStringLiteral("10,5")); // the comma survives the move
    w.ActMoveUp_triggered(); // a ticked block at the top stays
    QCOMPARE(w.rows().at(0), rows.at(1));
    w.ActMoveDown_triggered();
    w.ActMoveDown_triggered();
    QCOMPARE(w.rows().at(2), rows.at(1));
    QCOMPARE(w.rows().at(3), rows.at(2));
    QCOMPARE(PwmListFile::read(w.tempListFile()).rows, w.rows());

    // Export adds the suffix; import reads it back; a new window shows the
    // temporary list.
    files.acceptNext({dir.filePath(QStringLiteral("mine"))}, QStringLiteral("Any file (*)"));
    w.ActExport_triggered();
    QVERIFY(QFile::exists(dir.filePath(QStringLiteral("mine.pwmlist"))));
    w.ActDelete_triggered();
    QCOMPARE(w.rows().size(), 2);
    files.acceptNext({dir.filePath(QStringLiteral("mine.pwmlist"))});
    w.ActImport_triggered();
    QCOMPARE(w.rows().size(), 4);
    DialogPWMListOut again({d});
    QCOMPARE(again.rows().size(), 2);

    // A foreign file, a missing one and an export that cannot be written.
    prompter.clear();
    QFile foreign(dir.filePath(QStringLiteral("x.canlist")));
    QVERIFY(foreign.open(QIODevice::WriteOnly));
    foreign.write("QUELLAN CAN List File V1.0\r\n");
    foreign.close();
    files.acceptNext({foreign.fileName()});
    w.ActImport_triggered();
    QVERIFY(prompter.texts().last().startsWith(QStringLiteral("文件格式错误！")));
    QVERIFY(prompter.texts().last().contains(QDir::toNativeSeparators(foreign.fileName())));
    files.acceptNext({dir.filePath(QStringLiteral("gone.pwmlist"))});
    w.ActImport_triggered();
    QVERIFY(prompter.texts().last().startsWith(QStringLiteral("无法打开文件")));
    files.acceptNext({dir.filePath(QStringLiteral("no/dir/y.pwmlist"))});
    w.ActExport_triggered();
    QVERIFY(prompter.texts().last().startsWith(QStringLiteral("无法写入文件")));
    QCOMPARE(w.rows().size(), 4);
    w.ActClearAll_triggered();
    QCOMPARE(w.rows().size(), 0);
    w.ActSelectAll_triggered();
}

void TestPwmDialogs::listFailuresAndImage()
{
    SimDevice::Session session;
    ScriptedPrompter prompter(QMessageBox::Yes);
    QFile::remove(configDir + QStringLiteral("PWMChangeList.pwmlist"));
    const DEV_STATE d = openDevice(k0503, "PODLCANF", 2, 2, 0x01080004);
    DialogPWMListOut w({d});
    select(child<QComboBox>(&w, "comboBoxDevAndChannel"), QStringLiteral("KQV0503-[53000101][ALL]"));
    QCOMPARE(int(w.channelMask()), 0x06);
    // A time cell with letters names its row and starts nothing.
    w.setRows({{true, 1000, 25, "100"}, {true, 1000, 25, "1s"}});
    child<QPushButton>(&w, "pushButtonStart")->click();
    QVERIFY(!w.isRunning());
    QCOMPARE(prompter.texts(), QStringList{"第2行的输出时间“1s”不是毫秒数，请输入一个整数！"});
    // No ticked row.
    prompter.clear();
    w.setRows({{false, 1000, 25, "100"}});
    child<QPushButton>(&w, "pushButtonStart")->click();
    QCOMPARE(prompter.texts(), QStringList{"列表中没有选中的数据！"});
    // The adapter refuses the second step: the window says which and why.
    prompter.clear();
    w.setRows({{true, 1000, 25, "10"}, {false, 1, 1, "1"}, {true, 2000, 50, "10"}});
    podsim::failCall("PWM_SetDuty", PODLINK_ERR_IO, 2);
    child<QPushButton>(&w, "pushButtonStart")->click();
    QVERIFY(session.clock->runUntil([&] { return !w.isRunning(); }, 10000000));
    QCOMPARE(prompter.texts(), QStringList{"列表输出在第3步停止：PWM_SetDuty 返回 -3（适配器拒绝了该步的设置）。"});
    podsim::clearFaults();

    // The stand-alone list: three steps in the default area.
    prompter.clear();
    w.setRows({{true, 1000, 25, "100"}, {true, 2000, 50, "200"}, {true, 500, 75, "300"}});
    child<QPushButton>(&w, "pushButtonWriteDev")->click();
    QTRY_COMPARE(prompter.prompts().size(), 1);
    QCOMPARE(prompter.texts().first(), QStringLiteral("数据写入成功！\n将适配器通过USB充电器供电即可自动启动该功能！"));
    QList<PWM_LIST_STEP> steps;
    QByteArray back(60, '\0');
    QVERIFY(DEV_ReadUserData(d.DevHandle, 0, reinterpret_cast<uint8_t *>(back.data()), 60) & 0xFF);
    QVERIFY(PwmImage::parse(back, &steps));
    QCOMPARE(steps.size(), 3);
    QCOMPARE(int(steps.at(0).ChannelMask), 0x06);
    QCOMPARE(steps.at(2).OutputTime, 300u);
    // More than 1000 ticked steps: asked first, the first 1000 are stored.
    prompter.clear();
    QList<PwmListFile::Row> many;
    for (int i = 0; i < 1200; ++i)
        many << PwmListFile::Row{true, 1000, 50, "10"};
    w.setRows(many);
    child<QPushButton>(&w, "pushButtonWriteDev")->click();
    QTRY_COMPARE(prompter.prompts().size(), 2);
    QCOMPARE(prompter.texts().first(), QStringLiteral("选中了1200步，适配器最多保存1000步，只有前1000步会写入设备。是否继续？"));
    QCOMPARE(flash(d.DevHandle, 8, 4), QByteArray("80 3E 00 00"));
}

FERRO_TEST_MAIN(TestPwmDialogs)
#include "tst_pwm_dialogs.moc"
