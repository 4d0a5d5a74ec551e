#include "dialogpwm.h"
#include "adapterback.h"

#include "channelboxrefill.h"
#include "devicerecovery.h"
#include "logfile.h"
#include "podlink.h"
#include "prompter.h"
#include "pwmchannelbox.h"
#include "pwmmodel.h"
#include "pwmtiming.h"
#include "sigchangelist.h"
#include "threadpwmchanged.h"

#include "qcustomplot.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDebug>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

#include <cstring>

namespace {

template <class W>
W *named(W *w, const char *name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

} // namespace

DialogPWM::DialogPWM(QList<DEV_STATE> devStateList, QWidget *parent)
    : WorkDialog(parent)
    , DevStateList(std::move(devStateList))
{
    setObjectName(QStringLiteral("DialogPWM"));
    buildForm();
    lockWhileRunning({comboBoxDevAndChannel, comboBoxPolarity});
    setWindowFlags(Qt::Dialog | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    for (QVector<double> &t : TraceData)
        t = QVector<double>(SampleCount, 0.0);
    TraceColors = {QColor(255, 146, 0), QColor(27, 27, 179), QColor(0, 197, 205),
                   QColor(0, 205, 0),   QColor(178, 34, 34),  QColor(160, 32, 240)};

    echoTimer = new QTimer(this);
    echoTimer->setSingleShot(true);
    echoTimer->setInterval(40);
    connect(echoTimer, &QTimer::timeout, this, [this] { updateWaveShow(pendingEcho); });
    runTimer = new QTimer(this);
    runTimer->setSingleShot(true);
    connect(runTimer, &QTimer::timeout, this, &DialogPWM::stop_pwm);

    // Filling the empty pattern box makes "无变化" current.
    ValueChangeTypeList = SigChangeList::changeTypeNames();
    comboBoxValueChangeType->addItems(ValueChangeTypeList);
    on_comboBoxValueChangeType_currentIndexChanged(comboBoxValueChangeType->currentIndex());

    if (!DevStateList.isEmpty())
        CurrentDevState = DevStateList.first();
    resetWaveShow();
    addDevChannelItems(DevStateList);
    getCurrentDev(comboBoxDevAndChannel->currentText());
    MCUPWMFrequency = PwmModel::clockHz(CurrentDevState.ModelName);

    horizontalSliderFrequency->setMaximum(100000);
    spinBoxFrequency->setMaximum(100000);
    horizontalSliderPhase->setMaximum(100);
    spinBoxPhase->setMaximum(100);
    horizontalSliderPhase->setValue(0);
    spinBoxPhase->setValue(0);

    connect(horizontalSliderFrequency, &QSlider::sliderMoved, spinBoxFrequency, &QSpinBox::setValue);
    connect(spinBoxFrequency, QOverload<int>::of(&QSpinBox::valueChanged), horizontalSliderFrequency,
            &QSlider::setValue);
    connect(horizontalSliderFrequency, &QSlider::valueChanged, this, &DialogPWM::frequencyValueChanged);
    connect(spinBoxFrequency, QOverload<int>::of(&QSpinBox::valueChanged), this, &DialogPWM::frequencyValueChanged);
    connect(horizontalSliderPulse, &QSlider::sliderMoved, this, &DialogPWM::sliderValueChanged);
    connect(horizontalSliderPulse, &QSlider::valueChanged, this, &DialogPWM::sliderValueChanged);
    connect(doubleSpinBoxPulse, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            QOverload<double>::of(&DialogPWM::pulseValueChanged));
    connect(doubleSpinBoxPulse, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this, &DialogPWM::valueChanged);
    connect(horizontalSliderPhase, &QSlider::sliderMoved, spinBoxPhase, &QSpinBox::setValue);
    connect(spinBoxPhase, QOverload<int>::of(&QSpinBox::valueChanged), horizontalSliderPhase, &QSlider::setValue);
    connect(spinBoxPhase, QOverload<int>::of(&QSpinBox::valueChanged), this, &DialogPWM::phaseValueChanged);

    // The slots named after the form's objects.
    connect(comboBoxDevAndChannel, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &DialogPWM::on_comboBoxDevAndChannel_currentIndexChanged);
    connect(pushButtonStart, &QPushButton::clicked, this, &DialogPWM::on_pushButtonStart_clicked);
    connect(spinBoxPulsesNum, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &DialogPWM::on_spinBoxPulsesNum_valueChanged);
    connect(spinBoxPulsesTime, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &DialogPWM::on_spinBoxPulsesTime_valueChanged);
    connect(pushButtonWriteDev, &QPushButton::clicked, this, &DialogPWM::on_pushButtonWriteDev_clicked);
    connect(comboBoxValueChangeType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &DialogPWM::on_comboBoxValueChangeType_currentIndexChanged);
    connect(spinBoxPeriod, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &DialogPWM::on_spinBoxPeriod_valueChanged);
    connect(spinBoxTimeInterval, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &DialogPWM::on_spinBoxTimeInterval_valueChanged);
    connect(comboBoxPower, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &DialogPWM::on_comboBoxPower_currentIndexChanged);
    connect(checkBoxEnRPU, &QCheckBox::clicked, this, &DialogPWM::on_checkBoxEnRPU_clicked);

    // A replugged adapter lost the output it played.
    connect(AdapterBack::notifier(), &AdapterBack::Notifier::channelsBack, this, &DialogPWM::resumeAfterReplug);

    setAttribute(Qt::WA_DeleteOnClose);
    valueChanged(0);
    initChangeWavePlot();
}

DialogPWM::~DialogPWM()
{
    // Gone without a close (the main window goes): the output stops too.
    if (isRunning())
        stopOutput();
    stopChangeThread();
}

void DialogPWM::buildForm()
{
    setWindowTitle(tr("PWM输出"));
    resize(1324, 778);
    auto *top = new QVBoxLayout(this);
    auto *splitter = named(new QSplitter(Qt::Vertical), "splitter");
    top->addWidget(splitter);

    // Upper half: the example wave and the parameters.
    auto *upper = new QWidget;
    auto *upperLayout = new QHBoxLayout(upper);
    upperLayout->setContentsMargins(0, 0, 0, 0);
    auto *groupBox = named(new QGroupBox(tr("波形示例")), "groupBox");
    auto *waveGrid = new QGridLayout(groupBox);
    widgetWave = named(new QCustomPlot, "widgetWave");
    widgetWave->setMinimumHeight(220);
    waveGrid->addWidget(widgetWave, 0, 0, 1, 5);
    labelFrequency = named(new QLabel(QStringLiteral("2 MHz")), "labelFrequency");
    labelFrequency->setStyleSheet(QStringLiteral("color: rgb(0, 170, 0);"));
    labelPulse = named(new QLabel(QStringLiteral("50 %")), "labelPulse");
    labelPulse->setStyleSheet(QStringLiteral("color: rgb(170, 0, 0);"));
    waveGrid->addWidget(named(new QLabel(tr("频率：")), "label_5"), 1, 0);
    waveGrid->addWidget(labelFrequency, 1, 1);
    waveGrid->addWidget(named(new QLabel(tr("占空比：")), "label_6"), 1, 2);
    waveGrid->addWidget(labelPulse, 1, 3);
    waveGrid->setColumnStretch(4, 1);
    upperLayout->addWidget(groupBox, 3);

    auto *groupBox2 = named(new QGroupBox(tr("参数设置")), "groupBox_2");
    auto *p = new QGridLayout(groupBox2);
    int row = 0;
    auto addRow = [&](const QString &label, QWidget *a, QWidget *b = nullptr) {
        p->addWidget(new QLabel(label), row, 0);
        if (b) {
            p->addWidget(a, row, 1);
            p->addWidget(b, row, 2);
        } else {
            p->addWidget(a, row, 1, 1, 2);
        }
        ++row;
    };
    comboBoxDevAndChannel = named(new QComboBox, "comboBoxDevAndChannel");
    comboBoxDevAndChannel->setMinimumWidth(200);
    addRow(tr("设备通道："), comboBoxDevAndChannel);
    horizontalSliderFrequency = named(new QSlider(Qt::Horizontal), "horizontalSliderFrequency");
    horizontalSliderFrequency->setRange(1, 100000);
    horizontalSliderFrequency->setPageStep(1);
    horizontalSliderFrequency->setValue(1000);
    spinBoxFrequency = named(new QSpinBox, "spinBoxFrequency");
    spinBoxFrequency->setRange(1, 100000);
    spinBoxFrequency->setValue(1000);
    spinBoxFrequency->setSuffix(QStringLiteral(" Hz"));
    addRow(tr("输出频率值："), horizontalSliderFrequency, spinBoxFrequency);
    horizontalSliderPulse = named(new QSlider(Qt::Horizontal), "horizontalSliderPulse");
    horizontalSliderPulse->setRange(0, 100);
    horizontalSliderPulse->setValue(50);
    doubleSpinBoxPulse = named(new QDoubleSpinBox, "doubleSpinBoxPulse");
    doubleSpinBoxPulse->setRange(0, 100);
    doubleSpinBoxPulse->setDecimals(2);
    doubleSpinBoxPulse->setValue(50);
    doubleSpinBoxPulse->setSuffix(QStringLiteral(" %"));
    addRow(tr("占空比参数："), horizontalSliderPulse, doubleSpinBoxPulse);
    horizontalSliderPhase = named(new QSlider(Qt::Horizontal), "horizontalSliderPhase");
    spinBoxPhase = named(new QSpinBox, "spinBoxPhase");
    addRow(tr("相位参数值："), horizontalSliderPhase, spinBoxPhase);
    comboBoxPower = named(new QComboBox, "comboBoxPower");
    comboBoxPower->addItems({tr("0V(需要外接电压)"), tr("12V"), tr("5V")});
    comboBoxPower->setCurrentIndex(1);
    addRow(tr("输出电压："), comboBoxPower);
    comboBoxPolarity = named(new QComboBox, "comboBoxPolarity");
    comboBoxPolarity->addItems({tr("空闲低电平"), tr("空闲高电平")});
    comboBoxPolarity->setCurrentIndex(1);
    addRow(tr("波形极性："), comboBoxPolarity);
    spinBoxPulsesNum = named(new QSpinBox, "spinBoxPulsesNum");
    spinBoxPulsesNum->setRange(0, 1000000000);
    addRow(tr("输出脉冲数："), spinBoxPulsesNum);
    spinBoxPulsesTime = named(new QSpinBox, "spinBoxPulsesTime");
    spinBoxPulsesTime->setRange(0, 1000000000);
    addRow(tr("输出波形时间："), spinBoxPulsesTime, new QLabel(tr("us")));
    checkBoxEnRPU = named(new QCheckBox(tr("使能上拉电阻")), "checkBoxEnRPU");
    checkBoxEnRPU->setChecked(true);
    pushButtonStart = named(new QPushButton(tr("输出PWM")), "pushButtonStart");
    pushButtonWriteDev = named(new QPushButton(tr("写入设备")), "pushButtonWriteDev");
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(checkBoxEnRPU);
    buttons->addStretch(1);
    buttons->addWidget(pushButtonStart);
    buttons->addWidget(pushButtonWriteDev);
    p->addLayout(buttons, row++, 0, 1, 3);
    p->setColumnStretch(1, 1);
    upperLayout->addWidget(groupBox2, 2);
    splitter->addWidget(upper);

    // Lower half: the duty-cycle pattern.
    auto *lower = new QWidget;
    auto *lowerLayout = new QHBoxLayout(lower);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    auto *groupBox3 = named(new QGroupBox(tr("占空比变化波形")), "groupBox_3");
    auto *g3 = new QVBoxLayout(groupBox3);
    widgetWavePulse = named(new QCustomPlot, "widgetWavePulse");
    widgetWavePulse->setMinimumHeight(160);
    g3->addWidget(widgetWavePulse);
    lowerLayout->addWidget(groupBox3, 3);
    auto *groupBox4 = named(new QGroupBox(tr("占空比值变化")), "groupBox_4");
    auto *g4 = new QGridLayout(groupBox4);
    comboBoxValueChangeType = named(new QComboBox, "comboBoxValueChangeType");
    g4->addWidget(new QLabel(tr("变化方式：")), 0, 0);
    g4->addWidget(comboBoxValueChangeType, 0, 1, 1, 2);
    spinBoxPeriod = named(new QSpinBox, "spinBoxPeriod");
    spinBoxPeriod->setRange(100, 10000000);
    spinBoxPeriod->setSingleStep(10);
    spinBoxPeriod->setValue(1000);
    g4->addWidget(new QLabel(tr("变化周期：")), 1, 0);
    g4->addWidget(spinBoxPeriod, 1, 1);
    g4->addWidget(new QLabel(tr("毫秒")), 1, 2);
    spinBoxTimeInterval = named(new QSpinBox, "spinBoxTimeInterval");
    spinBoxTimeInterval->setRange(10, 10000000);
    spinBoxTimeInterval->setSingleStep(10);
    spinBoxTimeInterval->setValue(10);
    g4->addWidget(new QLabel(tr("变化间隔：")), 2, 0);
    g4->addWidget(spinBoxTimeInterval, 2, 1);
    g4->addWidget(new QLabel(tr("毫秒")), 2, 2);
    lineEditChangeFormula = named(new QLineEdit, "lineEditChangeFormula");
    lineEditChangeFormula->setReadOnly(true);
    g4->addWidget(new QLabel(tr("变化公式：")), 3, 0);
    g4->addWidget(lineEditChangeFormula, 3, 1, 1, 2);
    verticalLayoutChangeParameter = new QVBoxLayout;
    verticalLayoutChangeParameter->setObjectName(QStringLiteral("verticalLayoutChangeParameter"));
    g4->addLayout(verticalLayoutChangeParameter, 4, 0, 1, 3);
    g4->setRowStretch(5, 1);
    g4->setColumnStretch(1, 1);
    lowerLayout->addWidget(groupBox4, 2);
    splitter->addWidget(lower);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
}

bool DialogPWM::isRunning() const
{
    return m_running;
}

int DialogPWM::getPWMChannelNum(const QString &model)
{
    return PwmModel::drawnOutputs(model);
}

// ------------------------------------------------------------ devices

ChannelBoxRefill::Outcome DialogPWM::addDevChannelItems(const QList<DEV_STATE> &list)
{
    const ChannelEntries items = PwmChannelBox::entries(list, PwmModel::Use::Output);
    // An output on a channel that is gone, or on an adapter that was lost
    // (the device dock shows it), stops as the stop button stops it, before
    // the box names another one.
    if (isRunning() && (!ChannelBoxRefill::keeps(comboBoxDevAndChannel, items) || DeviceRecovery::isLost(m_runHandle))) {
        if (DeviceRecovery::isLost(m_runHandle))
            qCWarning(logAdapter) << "PWM output: the adapter was lost, the output ends";
        stopOutput();
        updateWaveShow(doubleSpinBoxPulse->value());
    }
    return ChannelBoxRefill::refill(comboBoxDevAndChannel, items);
}

void DialogPWM::getCurrentDev(const QString &text)
{
    const PwmModel::Entry e = PwmChannelBox::selected(comboBoxDevAndChannel);
    if (!e.valid)
        return;
    if (PwmModel::deviceOf(DevStateList, e, &CurrentDevState))
        MCUPWMFrequency = PwmModel::clockHz(CurrentDevState.ModelName);
    PWMChMask = 0;
    const int graphs = widgetWave->graphCount();
    if (graphs > 0 && e.valid) {
        PWMChMask = PwmModel::maskOf(CurrentDevState.ModelName, e);
        if (e.kind == PwmModel::Entry::All) {
            PWMIndex = uint8_t(PwmModel::kAllOutputs);
        } else {
            PWMIndex = uint8_t(e.position());
            const int graph = e.kind == PwmModel::Entry::Lin ? e.number - 1 : CurrentDevState.LINChannelNum + e.number;
            if (graph >= 0 && graph < graphs)
                widgetWave->graph(graph)->setVisible(true);
        }
    }
    const bool all = e.valid && e.kind == PwmModel::Entry::All;
    horizontalSliderPhase->setEnabled(all);
    spinBoxPhase->setEnabled(all);
    qCDebug(logWindow) << "PWM output window uses" << text;
}

void DialogPWM::on_DevStateChanged(QList<DEV_STATE> list)
{
    DevStateList = list;
    // Another output (or none) reached on_comboBoxDevAndChannel_currentIndexChanged
    // through the box; a kept one keeps the plot and the output as they are,
    // with the device's record as it now stands.
    if (addDevChannelItems(DevStateList) == ChannelBoxRefill::Outcome::Kept)
        PwmModel::deviceOf(DevStateList, PwmChannelBox::selected(comboBoxDevAndChannel), &CurrentDevState);
}

void DialogPWM::on_comboBoxDevAndChannel_currentIndexChanged(int index)
{
    const PwmModel::Entry e = PwmChannelBox::selected(comboBoxDevAndChannel);
    PwmModel::deviceOf(DevStateList, e, &CurrentDevState);
    resetWaveShow();
    getCurrentDev(comboBoxDevAndChannel->itemText(index));
    valueChanged(0);
}

void DialogPWM::setCurrentDevChannel(const DEV_STATE &dev, int channel, const PWM_CONFIG &config)
{
    AssignedDevHandle = dev.DevHandle;
    AssignedChannel = channel;
    spinBoxFrequency->setValue(int(qBound<uint32_t>(1, config.Frequency, 100000)));
    doubleSpinBoxPulse->setValue(config.DutyCycle / 10.0);
    if (config.VbatOut < comboBoxPower->count())
        comboBoxPower->setCurrentIndex(config.VbatOut);
    if (config.Polarity < comboBoxPolarity->count())
        comboBoxPolarity->setCurrentIndex(config.Polarity);
    const int at = PwmChannelBox::indexOfLin(comboBoxDevAndChannel, dev.DevHandle, channel);
    if (at >= 0)
        comboBoxDevAndChannel->setCurrentIndex(at);
}

// ------------------------------------------------------------ output

void DialogPWM::applySupply()
{
    for (int port : PwmModel::supplyPorts(CurrentDevState.ModelName, PWMChMask))
        LIN_EX_SetVbatOut(CurrentDevState.DevHandle, uint8_t(port), uint8_t(comboBoxPower->currentIndex()));
}

void DialogPWM::setRunningControls(bool running, bool endless)
{
    m_running = running;
    if (running)
        m_watch.watch(m_runHandle);
    else
        m_watch.release();
    pushButtonStart->setText(running ? tr("停止PWM") : tr("输出PWM"));
    pushButtonStart->setEnabled(true);
    // An output without end runs on the shown output and polarity.
    updateWorkLock(running && endless);
}

void DialogPWM::stopOutput()
{
    runTimer->stop();
    PWM_StopOutput(m_runHandle, m_runMask);
    setRunningControls(false, false);
    stopChangeThread();
}

bool DialogPWM::startOnAdapter(int handle, uint8_t mask, const PwmTiming::Timer &t, int runTime, bool tell)
{
    PWM_OUTPUT_CONFIG config;
    std::memset(&config, 0, sizeof config);
    for (int i = 0; i < 8; ++i) {
        config.Polarity[i] = uint8_t(comboBoxPolarity->currentIndex());
        config.Precision[i] = t.precision;
        config.Prescaler[i] = t.prescaler;
        config.Pulse[i] = t.pulse;
    }
    config.ChannelMask = mask;
    qCDebug(logWindow).noquote() << QStringLiteral("PWM output on channels %1:").arg(mask, 2, 16, QLatin1Char('0')).toUpper()
                                 << "clock" << MCUPWMFrequency << "precision" << config.Precision[0]
                                 << "pulse" << config.Pulse[0] << (t.fellBack ? "(smaller precision)" : "");
    const uint16_t phase = uint16_t(spinBoxPhase->value() * t.precision / 100);
    const QString model = CurrentDevState.ModelName;
    if (model == QLatin1String("KQV0503"))
        config.Phase[2] = phase;
    else if (model.contains(QLatin1String("KQV04")))
        config.Phase[7] = phase;

    applySupply();
    int r = PWM_Configure(handle, &config);
    if (r != 0) {
        qCWarning(logAdapter) << "Configuring the PWM output failed:" << r;
        if (tell)
            Prompter::warning(this, tr("警告"), tr("配置设备失败！"));
        m_startResult = r;
        return false;
    }
    PWM_SetPullUp(handle, PWMIndex, checkBoxEnRPU->isChecked() ? 1 : 0);
    r = PWM_StartOutput(handle, mask, uint32_t(runTime));
    if (r != 0) {
        qCWarning(logAdapter) << "Starting the PWM output failed:" << r;
        if (tell)
            Prompter::warning(this, tr("警告"), tr("启动PWM失败！"));
        m_startResult = r;
        return false;
    }
    return true;
}

void DialogPWM::resumeAfterReplug(int handle)
{
    if (!isRunning() || handle != m_runHandle)
        return;
    // What the window shows is what the adapter played (live changes went
    // to it as they were made): the same output again, for the time left
    // of a timed one.
    const PwmTiming::Timer t = PwmTiming::timerFor(MCUPWMFrequency, spinBoxFrequency->value(), doubleSpinBoxPulse->value());
    int runTime = 0;
    if (runTimer->isActive())
        runTime = int(qMin<qint64>(qint64(runTimer->remainingTime()) * 1000, INT_MAX));
    if (runTimer->isActive() && runTime <= 0)
        return; // the timed output ends now anyway
    if (t.ok && startOnAdapter(handle, m_runMask, t, runTime, false)) {
        qCDebug(logWindow) << "PWM output started again after the adapter came back";
        return;
    }
    const int r = t.ok ? m_startResult : -1;
    qCWarning(logAdapter) << "The PWM output did not start again after the adapter came back:" << r;
    runTimer->stop();
    setRunningControls(false, false);
    stopChangeThread();
    updateWaveShow(doubleSpinBoxPulse->value());
    Prompter::warning(this, tr("警告"), tr("适配器重新连接后，PWM输出未能重新启动（返回值%1），输出已停止。").arg(r));
}

void DialogPWM::on_pushButtonStart_clicked()
{
    if (!ChannelBoxRefill::channelChosen(comboBoxDevAndChannel))
        return;
    const int f = spinBoxFrequency->value();
    const double duty = doubleSpinBoxPulse->value();
    if (isRunning()) {
        stopOutput();
        updateWaveShow(duty);
        return;
    }
    if (PWMChMask == 0) {
        Prompter::warning(this, tr("警告"), tr("所选设备没有PWM输出！"));
        return;
    }
    const PwmTiming::Timer t = PwmTiming::timerFor(MCUPWMFrequency, f, duty);
    if (!t.ok) {
        Prompter::warning(this, tr("警告"), tr("适配器的PWM时钟无法产生%1 Hz的频率！").arg(f));
        return;
    }
    PWMPrecision = t.precision;
    const int handle = CurrentDevState.DevHandle;
    const int runTime = spinBoxPulsesTime->value();
    if (!startOnAdapter(handle, PWMChMask, t, runTime, true))
        return;
    liveFailureShown = false;
    // What runs: a device list that changes meanwhile does not move it.
    m_runHandle = handle;
    m_runMask = PWMChMask;
    setRunningControls(true, runTime == 0);
    if (runTime > 0) {
        runTimer->start(PwmTiming::runTimerMs(runTime));
    } else if (ValueChangeType != 0) {
        startChangeThread();
    }
    qCDebug(logWindow) << "Output PWM";
    updateWaveShow(duty);
}

void DialogPWM::stop_pwm()
{
    // The adapter ended the timed output by itself.
    setRunningControls(false, false);
    updateWaveShow(doubleSpinBoxPulse->value());
}

void DialogPWM::frequencyValueChanged(int)
{
    valueChanged(0);
}

void DialogPWM::valueChanged(double)
{
    if (!ChannelBoxRefill::channelChosen(comboBoxDevAndChannel))
        return;
    MCUPWMFrequency = PwmModel::clockHz(CurrentDevState.ModelName);
    const int f = spinBoxFrequency->value();
    const double duty = doubleSpinBoxPulse->value();
    labelFrequency->setText(PwmTiming::frequencyText(f));
    labelPulse->setText(PwmTiming::percentText(comboBoxPolarity->currentIndex() ? 100.0 - duty : duty));
    if (isRunning()) {
        const PwmTiming::Timer t = PwmTiming::timerFor(MCUPWMFrequency, f, duty);
        bool refused = !t.ok;
        if (t.ok) {
            PWMPrecision = t.precision;
            // A running pattern sends its next values with the new precision.
            if (PWMChangedThread)
                PWMChangedThread->setPrecision(t.precision);
            uint16_t prescalers[8], precisions[8], pulses[8];
            for (int i = 0; i < 8; ++i) {
                prescalers[i] = t.prescaler;
                precisions[i] = t.precision;
                pulses[i] = t.pulse;
            }
            const int rd = PWM_SetDuty(m_runHandle, m_runMask, pulses);
            const int rf = PWM_SetFrequency(m_runHandle, m_runMask, prescalers, precisions);
            if (rd < 0 || rf < 0) {
                qCWarning(logAdapter) << "Changing the PWM output failed: duty" << rd << "frequency" << rf;
                refused = true;
            }
        }
        if (refused && !liveFailureShown) {
            liveFailureShown = true;
            Prompter::warning(this, tr("警告"),
                              t.ok ? tr("适配器没有接受新的PWM参数！")
                                   : tr("适配器的PWM时钟无法产生%1 Hz的频率！").arg(f));
        }
    }
    updateWaveShow(duty);
}

void DialogPWM::phaseValueChanged(int)
{
    if (isRunning()) {
        uint16_t phases[8] = {};
        uint8_t mask = 0;
        const QString model = CurrentDevState.ModelName;
        if (model == QLatin1String("KQV0503")) {
            phases[2] = uint16_t(spinBoxPhase->value());
            mask = 0x06;
        } else if (model.contains(QLatin1String("KQV04")) && !model.contains(QLatin1String("KQV0406"))) {
            phases[7] = uint16_t(spinBoxPhase->value());
            mask = 0xC0;
        }
        if (mask)
            PWM_SetPhase(m_runHandle, mask, phases);
    }
    updateWaveShow(doubleSpinBoxPulse->value());
}

void DialogPWM::on_comboBoxPower_currentIndexChanged(int)
{
    applySupply();
    updateWaveShow(doubleSpinBoxPulse->value());
}

void DialogPWM::on_checkBoxEnRPU_clicked(bool checked)
{
    PWM_SetPullUp(CurrentDevState.DevHandle, PWMIndex, checked ? 1 : 0);
}

void DialogPWM::on_spinBoxPulsesNum_valueChanged(int arg1)
{
    spinBoxPulsesTime->setValue(PwmTiming::timeForPulses(arg1, spinBoxFrequency->value()));
}

void DialogPWM::on_spinBoxPulsesTime_valueChanged(int arg1)
{
    spinBoxPulsesNum->setValue(PwmTiming::pulsesForTime(arg1, spinBoxFrequency->value()));
}

void DialogPWM::sliderValueChanged(int value)
{
    doubleSpinBoxPulse->setValue(value);
}

void DialogPWM::pulseValueChanged(double value)
{
    // The slider follows the box without answering back, so a fraction typed
    // into the box (or loaded from the channel settings) stays.
    const QSignalBlocker block(horizontalSliderPulse);
    horizontalSliderPulse->setValue(int(value));
}

bool DialogPWM::endWork()
{
    if (isRunning())
        stopOutput();
    stopChangeThread();
    return true;
}

// ------------------------------------------------------------ example plot

void DialogPWM::resetWaveShow()
{
    widgetWave->clearGraphs();
    const int outputs = qBound(0, CurrentDevState.PWMChannelNum, 8);
    for (int i = 0; i < outputs; ++i)
        TraceData[i] = QVector<double>(SampleCount, 12.0);
    for (int i = 0; i < outputs; ++i)
        widgetWave->addGraph();
    widgetWave->yAxis->setLabel(tr("电压(V)"));
    widgetWave->xAxis->setLabel(tr("时间(ms)"));
    widgetWave->xAxis->grid()->setVisible(true);
    widgetWave->yAxis->grid()->setVisible(true);
    const int graphs = widgetWave->graphCount();
    const int lin = qMax(0, CurrentDevState.LINChannelNum);
    for (int i = 0; i < lin && i < graphs; ++i) {
        widgetWave->graph(i)->setName(QStringLiteral("LIN%1").arg(i + 1));
        widgetWave->graph(i)->setPen(QPen(TraceColors.value(i % TraceColors.size()), 2, Qt::SolidLine));
    }
    if (CurrentDevState.ModelName.contains(QLatin1String("KQV0504"))
        || CurrentDevState.ModelName.contains(QLatin1String("KQV0505"))) {
        for (int k = 0; k < 2; ++k) {
            const int g = lin + k;
            if (g < graphs) {
                widgetWave->graph(g)->setName(QStringLiteral("DO%1").arg(k));
                widgetWave->graph(g)->setPen(QPen(TraceColors.value(g % TraceColors.size()), 3, Qt::SolidLine));
            }
        }
    }
    widgetWave->legend->setVisible(graphs > 0);
    widgetWave->yAxis->setRange(-1, 13);
    widgetWave->xAxis->setRange(0, SampleCount);
    widgetWave->replot(QCustomPlot::rpQueuedReplot);
}

void DialogPWM::updateWaveShow(double duty)
{
    const int f = spinBoxFrequency->value();
    const double span = 5000.0 / double(qMax(1, f));
    const double share = comboBoxPolarity->currentIndex() ? 1.0 - duty / 100.0 : duty / 100.0;
    labelPulse->setText(PwmTiming::percentText(share * 100.0));
    QVector<double> keys(SampleCount);
    for (int k = 1; k <= SampleCount; ++k)
        keys[k - 1] = k * span / SampleCount;
    QList<int> outputs;
    const PwmModel::Entry e = PwmChannelBox::selected(comboBoxDevAndChannel);
    if (!e.valid)
        return;
    if (e.kind == PwmModel::Entry::Lin)
        outputs << e.number - 1;
    else if (e.kind == PwmModel::Entry::Digital)
        outputs << CurrentDevState.LINChannelNum + e.number;
    else
        for (int i = 0; i < getPWMChannelNum(CurrentDevState.ModelName); ++i)
            outputs << i;
    const double level = comboBoxPower->currentIndex() == 2 ? 5.0 : 12.0;
    const bool running = isRunning();
    const int perPeriod = SampleCount / 5;
    bool drawn = false;
    for (int o : outputs) {
        if (o < 0 || o >= 8)
            continue;
        QVector<double> &trace = TraceData[o];
        trace = QVector<double>(SampleCount, 0.0);
        if (running) {
            for (int period = 0; period < 5; ++period)
                for (int j = 0; j < perPeriod; ++j)
                    trace[period * perPeriod + j] = j < perPeriod * share ? level : 0.0;
        } else if (comboBoxPolarity->currentIndex() != 0) {
            trace.fill(level);
        }
        if (o < widgetWave->graphCount()) {
            widgetWave->graph(o)->setData(keys, trace, true);
            drawn = true;
        }
    }
    if (drawn) {
        widgetWave->xAxis->setRange(0, span);
        widgetWave->replot(QCustomPlot::rpQueuedReplot);
    }
}

void DialogPWM::pulseValueChanged(int DevHandle, ushort, double value)
{
    if (DevHandle != m_runHandle)
        return;
    pendingEcho = value;
    if (!echoTimer->isActive())
        echoTimer->start();
}
