#include "dialogcan2pwm.h"
#include "adapterback.h"
#include "devicerecovery.h"

#include "bridgeimages.h"
#include "bridgeimagepart.h"
#include "logfile.h"
#include "offlinestore.h"
#include "podlink.h"
#include "prompter.h"
#include "pwmcontrol.h"
#include "qcustomplot.h"
#include "toolchannelentries.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDebug>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

namespace {

template <class W>
W *named(W *w, const char *name)
{
    w->setObjectName(QLatin1String(name));
    return w;
}

QString entryText(const DEV_STATE &d, const char *bus, int n)
{
    return d.ModelName + QStringLiteral("-[%1][%2%3]").arg(uint32_t(d.DevHandle), 8, 16, QLatin1Char('0'))
                             .arg(QLatin1String(bus))
                             .arg(n)
                             .toUpper();
}

ChannelEntry channelEntry(const DEV_STATE &d, const char *bus, int n)
{
    const QString text = entryText(d, bus, n);
    return {text, ChannelIdentity::ofEntry(text)};
}

// Every channel of the device: "[ALL]" names no bus, its item does.
ChannelEntry allEntry(const DEV_STATE &d, const char *bus)
{
    ChannelIdentity id;
    id.handle = quint32(d.DevHandle);
    id.bus = QLatin1String(bus);
    id.channel = ChannelIdentity::kAllChannels;
    return {d.ModelName + QStringLiteral("-[%1][ALL]").arg(uint32_t(d.DevHandle), 8, 16, QLatin1Char('0')).toUpper(),
            id};
}

bool offersChannels(const DEV_STATE &d)
{
    return d.CANFDSupport || d.ModelName.contains(QLatin1String("KQV04"));
}

} // namespace

DialogCAN2PWM::DialogCAN2PWM(QList<DEV_STATE> list, QWidget *parent)
    : WorkDialog(parent)
{
    // The image is only written: no read, no files.
    m_image = new BridgeImagePart(
        this, {QString(), OfflineStore::can2Pwm(), 0, QStringLiteral("the CAN to PWM image")},
        [this](bool) {
            QByteArray buffer(BridgeImage::kMaxImageBytes, '\0');
            buffer.truncate(configToRaw(reinterpret_cast<uint8_t *>(buffer.data())));
            return buffer;
        },
        {}, [this] { return CANDevState; });
    buildForm();
    // While an output a frame started runs, the window stays on the frames
    // and the outputs it listens to and drives.
    lockWhileRunning({comboBoxDevAndChannelCAN, comboBoxDevAndChannelPWM});
    // A replugged adapter lost the outputs the frames started on it.
    connect(AdapterBack::notifier(), &AdapterBack::Notifier::channelsBack, this, &DialogCAN2PWM::resumeAfterReplug);
    setWindowFlags(Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    WaveSampleCount = 1025;
    for (QVector<double> &w : WaveData)
        w = QVector<double>(WaveSampleCount, 0.0);
    // Eight curves at most (one per LIN-port channel), one colour each.
    CurveColors = {QColor(255, 146, 0), QColor(27, 27, 179),  QColor(0, 197, 205),  QColor(0, 205, 0),
                   QColor(178, 34, 34), QColor(160, 32, 240), QColor(255, 20, 147), QColor(105, 105, 105)};
    DevStateList = list;
    if (!list.isEmpty()) {
        CANDevState = list.first();
        PWMDevState = list.first();
    }
    initWave();
    setChannelEntries(comboBoxDevAndChannelPWM, pwmEntries(list));
    getCurrentPWMDev();
    setChannelEntries(comboBoxDevAndChannelCAN, canEntries(list));
    getCurrentCANDev();
    connect(comboBoxDevAndChannelCAN, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &DialogCAN2PWM::on_comboBoxDevAndChannelCAN_currentIndexChanged);
    connect(comboBoxDevAndChannelPWM, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &DialogCAN2PWM::on_comboBoxDevAndChannelPWM_currentIndexChanged);
    connect(pushButtonWriteDev, &QPushButton::clicked, this, &DialogCAN2PWM::on_pushButtonWriteDev_clicked);
    connect(comboBoxCANType, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int index) {
        spinBoxCANID->setMaximum(index == 1 ? 0x1FFFFFFF : 0x7FF);
        ForceUpdate = true;
    });
    connect(spinBoxCANID, QOverload<int>::of(&QSpinBox::valueChanged), this, [this] { ForceUpdate = true; });
}

DialogCAN2PWM::~DialogCAN2PWM()
{
    // A window destroyed without a close (the main window's end) leaves no
    // output running either.
    stopStartedOutputs();
}

void DialogCAN2PWM::buildForm()
{
    setObjectName(QStringLiteral("DialogCAN2PWM"));
    setWindowTitle(tr("CAN转PWM"));
    resize(1140, 642);
    auto *grid = new QGridLayout(this);

    auto *groupBox = named(new QGroupBox(tr("波形示例"), this), "groupBox");
    auto *waveLayout = new QVBoxLayout(groupBox);
    widgetWave = named(new QCustomPlot(groupBox), "widgetWave");
    widgetWave->setMinimumHeight(300);
    widgetWave->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    waveLayout->addWidget(widgetWave);
    auto *values = new QHBoxLayout;
    values->addStretch(1);
    const auto valueLabel = [&](const QString &text) {
        auto *l = new QLabel(text, groupBox);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setMinimumWidth(qMax(72, l->sizeHint().width()));
        values->addWidget(l);
    };
    const auto readOnlySpin = [&](const char *name, const QString &label, int min, int max, int value) {
        valueLabel(label);
        auto *s = named(new QSpinBox(groupBox), name);
        s->setRange(min, max);
        s->setValue(value);
        s->setReadOnly(true);
        s->setButtonSymbols(QAbstractSpinBox::NoButtons);
        s->setMinimumWidth(75);
        values->addWidget(s);
        return s;
    };
    spinBoxPrescaler = readOnlySpin("spinBoxPrescaler", tr("预分频器值："), 1, 32768, 200);
    spinBoxPrecision = readOnlySpin("spinBoxPrecision", tr("占空比精度："), 2, 65535, 1000);
    spinBoxPulse = readOnlySpin("spinBoxPulse", tr("占空比参数："), 0, 1000, 500);
    spinBoxPhase = readOnlySpin("spinBoxPhase", tr("相位参数值："), 0, 999, 250);
    valueLabel(tr("波形极性："));
    comboBoxPolarity = named(new QComboBox(groupBox), "comboBoxPolarity");
    comboBoxPolarity->addItems({tr("空闲低电平"), tr("空闲高电平")});
    comboBoxPolarity->setCurrentIndex(1);
    comboBoxPolarity->setEnabled(false);
    values->addWidget(comboBoxPolarity);
    const auto panel = [&](const char *name, const QString &label, const QString &text, const char *style) {
        valueLabel(label);
        auto *l = named(new QLabel(text, groupBox), name);
        l->setStyleSheet(QLatin1String(style));
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        l->setFixedHeight(19);
        l->setMinimumWidth(qMax(80, l->fontMetrics().horizontalAdvance(QStringLiteral("220.000 KHz")) + 8));
        values->addWidget(l);
        return l;
    };
    labelFrequency = panel("labelFrequency", tr("时钟频率："), QStringLiteral("2 MHz"), "color: rgb(0, 170, 0);");
    labelPulse = panel("labelPulse", tr("占空比："), QStringLiteral("50 %"), "color: rgb(170, 0, 0);");
    waveLayout->addLayout(values);
    grid->addWidget(groupBox, 0, 0);

    auto *groupBox2 = named(new QGroupBox(tr("参数设置"), this), "groupBox_2");
    auto *settings = new QGridLayout(groupBox2);
    auto *row0 = new QHBoxLayout;
    row0->addWidget(new QLabel(tr("设备和CAN通道："), groupBox2));
    comboBoxDevAndChannelCAN = named(new QComboBox(groupBox2), "comboBoxDevAndChannelCAN");
    comboBoxDevAndChannelCAN->setMinimumWidth(230);
    comboBoxDevAndChannelCAN->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    row0->addWidget(comboBoxDevAndChannelCAN, 1);
    row0->addWidget(new QLabel(tr("设备和PWM通道："), groupBox2));
    comboBoxDevAndChannelPWM = named(new QComboBox(groupBox2), "comboBoxDevAndChannelPWM");
    comboBoxDevAndChannelPWM->setMinimumWidth(230);
    comboBoxDevAndChannelPWM->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    row0->addWidget(comboBoxDevAndChannelPWM, 1);
    settings->addLayout(row0, 0, 0);
    auto *row1 = new QHBoxLayout;
    row1->addWidget(new QLabel(QStringLiteral("CAN ID:"), groupBox2));
    spinBoxCANID = named(new QSpinBox(groupBox2), "spinBoxCANID");
    spinBoxCANID->setRange(0, 0x7FF);
    spinBoxCANID->setDisplayIntegerBase(16);
    spinBoxCANID->setMinimumWidth(100);
    row1->addWidget(spinBoxCANID);
    row1->addWidget(new QLabel(tr("帧类型："), groupBox2));
    comboBoxCANType = named(new QComboBox(groupBox2), "comboBoxCANType");
    comboBoxCANType->addItems({tr("标准帧"), tr("扩展帧")});
    row1->addWidget(comboBoxCANType);
    row1->addWidget(new QLabel(tr("CAN数据："), groupBox2));
    lineEditCANData = named(new QLineEdit(groupBox2), "lineEditCANData");
    lineEditCANData->setReadOnly(true);
    row1->addWidget(lineEditCANData, 1);
    row1->addWidget(new QLabel(tr("VBAT输出电压："), groupBox2));
    comboBoxVbatOut = named(new QComboBox(groupBox2), "comboBoxVbatOut");
    comboBoxVbatOut->addItems({QStringLiteral("5 V"), QStringLiteral("12 V")});
    comboBoxVbatOut->setEnabled(false);
    row1->addWidget(comboBoxVbatOut);
    pushButtonWriteDev = named(new QPushButton(tr("写入设备"), groupBox2), "pushButtonWriteDev");
    row1->addWidget(pushButtonWriteDev);
    settings->addLayout(row1, 1, 0);
    labelStatus = named(new QLabel(groupBox2), "labelStatus");
    labelStatus->setStyleSheet(QStringLiteral("color: rgb(170, 0, 0);"));
    labelStatus->hide();
    settings->addWidget(labelStatus, 2, 0);
    grid->addWidget(groupBox2, 1, 0);

    auto *groupBox3 = named(new QGroupBox(tr("转换说明"), this), "groupBox_3");
    auto *explain = new QVBoxLayout(groupBox3);
    textBrowser = named(new QTextBrowser(groupBox3), "textBrowser");
    QFont f = textBrowser->font(); // the interface font, larger and bold
    f.setPointSize(12);
    f.setBold(true);
    textBrowser->setFont(f);
    m_explanation = tr("波形极性 = CAN.Data[3].bit6\tPWM通道 = CAN.Data[1] >> 4\n"
                       "预分频器值 = CAN.Data[0] + 256 × (CAN.Data[1] & 0x0F)\t"
                       "占空比精度 = CAN.Data[2] + 256 × (CAN.Data[3] & 0x0F)\n"
                       "占空比参数 = CAN.Data[4] + 256 × CAN.Data[5]\t相位参数值 = CAN.Data[6] + 256 × CAN.Data[7]\n"
                       "PWM启停 = CAN.Data[3].bit4\t使能5V转12V = CAN.Data[3].bit5\n"
                       "PWM输出频率 = __PCLK / (预分频器值 × 占空比精度)\n"
                       "PWM占空比 = (占空比参数 / 占空比精度) × 100%");
    textBrowser->setPlainText(m_explanation);
    textBrowser->setMinimumHeight(textBrowser->fontMetrics().lineSpacing() * 6 + 12);
    explain->addWidget(textBrowser);
    grid->addWidget(groupBox3, 2, 0);
    grid->setRowStretch(0, 1);
}

int DialogCAN2PWM::curveCount() const
{
    return widgetWave->graphCount();
}

QString DialogCAN2PWM::statusText() const
{
    return labelStatus->isHidden() ? QString() : labelStatus->text();
}

ChannelEntries DialogCAN2PWM::pwmEntries(const QList<DEV_STATE> &list)
{
    ChannelEntries entries;
    for (const DEV_STATE &d : list) {
        const int count = qBound(0, int(d.LINChannelNum), int(LIN_PORT_CHANNELS));
        bool skipped = false;
        for (int n = 1; n <= count; ++n) {
            if (d.LINChStarted[n - 1] || !offersChannels(d)) {
                skipped = true;
                continue;
            }
            entries << channelEntry(d, "LIN", n);
        }
        if (count > 1 && !skipped)
            entries << allEntry(d, "LIN");
    }
    return entries;
}

ChannelEntries DialogCAN2PWM::canEntries(const QList<DEV_STATE> &list)
{
    ChannelEntries entries;
    for (const DEV_STATE &d : list) {
        const int count = qBound(0, int(d.CANChannelNum), int(CAN_PORT_CHANNELS));
        bool skipped = false;
        for (int n = 1; n <= count; ++n) {
            if (!d.CANChStarted[n - 1] || d.CANBusType[n - 1] != BUS_CAN || !offersChannels(d)) {
                skipped = true;
                continue;
            }
            entries << channelEntry(d, "CAN", n);
        }
        if (count > 1 && !skipped)
            entries << allEntry(d, "CAN");
    }
    return entries;
}

void DialogCAN2PWM::getCurrentCANDev()
{
    ToolChannel tc;
    if (!selectedToolChannel(comboBoxDevAndChannelCAN, &tc))
        return;
    if (const DEV_STATE *d = findDevice(DevStateList, tc.handle))
        CANDevState = *d;
    qCDebug(logWindow) << "CAN to PWM reads" << comboBoxDevAndChannelCAN->currentText();
}

void DialogCAN2PWM::getCurrentPWMDev()
{
    PWMDevReady = false;
    PWMChannelMask = 0;
    ToolChannel tc;
    if (!selectedToolChannel(comboBoxDevAndChannelPWM, &tc))
        return;
    if (const DEV_STATE *d = findDevice(DevStateList, tc.handle)) {
        PWMDevState = *d;
        QString explanation = m_explanation;
        const QString clock = PwmControl::clockText(PWMDevState.ModelName);
        if (!clock.isEmpty())
            explanation.replace(QLatin1String("__PCLK"), clock);
        textBrowser->setPlainText(explanation);
    }
    if (widgetWave->graphCount() == 0)
        return;
    PWMChannelMask = PwmControl::channelMask(PWMDevState.ModelName,
                                             ChannelBoxRefill::selectedChannel(comboBoxDevAndChannelPWM, QStringLiteral("LIN")));
    qCDebug(logWindow) << "CAN to PWM drives" << comboBoxDevAndChannelPWM->currentText();
    PWMDevReady = true;
}

void DialogCAN2PWM::on_comboBoxDevAndChannelCAN_currentIndexChanged()
{
    getCurrentCANDev();
    ForceUpdate = true;
}

void DialogCAN2PWM::on_comboBoxDevAndChannelPWM_currentIndexChanged()
{
    getCurrentPWMDev();
    ForceUpdate = true;
}

void DialogCAN2PWM::on_DevStateChanged(QList<DEV_STATE> list)
{
    DevStateList = list;
    // A window opened before any adapter had LIN-port channels gets its
    // curves with the first device that has some.
    const bool newCurves = widgetWave->graphCount() == 0 && !list.isEmpty();
    if (newCurves) {
        PWMDevState = list.first();
        initWave();
    }
    // A kept choice keeps what the window shows and drives: only the
    // device's record is brought up to date. A PWM choice that is gone ends
    // the outputs started through it before the box names another one.
    const ChannelEntries pwm = pwmEntries(list);
    if (!ChannelBoxRefill::keeps(comboBoxDevAndChannelPWM, pwm))
        stopStartedOutputs(PWMDevState.DevHandle);
    // Outputs on an adapter that was lost (the device dock shows it) end.
    for (const int handle : m_started.keys()) {
        if (DeviceRecovery::isLost(handle)) {
            qCWarning(logAdapter) << "CAN to PWM: the adapter was lost, its outputs end";
            stopStartedOutputs(handle);
        }
    }
    if (setChannelEntries(comboBoxDevAndChannelPWM, pwm) == ChannelBoxRefill::Outcome::Kept) {
        if (newCurves)
            getCurrentPWMDev();
        else if (const DEV_STATE *d = findDevice(list, PWMDevState.DevHandle))
            PWMDevState = *d;
    }
    if (setChannelEntries(comboBoxDevAndChannelCAN, canEntries(list)) == ChannelBoxRefill::Outcome::Kept) {
        if (const DEV_STATE *d = findDevice(list, CANDevState.DevHandle))
            CANDevState = *d;
    }
}

bool DialogCAN2PWM::wantedChannel(int CANIndex) const
{
    const int chosen = ChannelBoxRefill::selectedChannel(comboBoxDevAndChannelCAN, QStringLiteral("CAN"));
    return chosen == ChannelIdentity::kAllChannels || (chosen >= 0 && chosen < 2 && chosen == CANIndex);
}

void DialogCAN2PWM::takeFrame(const uint8_t *data8)
{
    if (std::memcmp(data8, LastAppliedData, 8) == 0 && !ForceUpdate)
        return;
    std::memcpy(LastAppliedData, data8, 8);
    lineEditCANData->setText(BridgeImage::textOfBytes(LastAppliedData, 8, true));
    updatePWM(LastAppliedData);
}

void DialogCAN2PWM::on_gotNewData(int DevHandle, char CANIndex, QList<CANFD_MSG> CANFDMsgList)
{
    if (!PWMDevReady || !m_listening || DevHandle != CANDevState.DevHandle || !wantedChannel(CANIndex))
        return;
    const uint32_t id = uint32_t(spinBoxCANID->value());
    const uint32_t ext = uint32_t(comboBoxCANType->currentIndex());
    for (const CANFD_MSG &m : CANFDMsgList) {
        if ((m.ID & 0x1FFFFFFFu) != id || m.DLC <= 7 || (m.ID >> 30 & 1) || (m.ID >> 31) != ext)
            continue;
        takeFrame(m.Data);
    }
}

void DialogCAN2PWM::on_gotNewData(int DevHandle, char CANIndex, QList<CAN_MSG> CANMsgList)
{
    if (!PWMDevReady || !m_listening || DevHandle != CANDevState.DevHandle || !wantedChannel(CANIndex))
        return;
    const uint32_t id = uint32_t(spinBoxCANID->value());
    const uint32_t ext = uint32_t(comboBoxCANType->currentIndex());
    for (const CAN_MSG &m : CANMsgList) {
        if (m.ID != id || m.DataLen != 8 || (m.Flags & 1) || uint32_t(m.Extended & 1) != ext)
            continue;
        takeFrame(m.Data);
    }
}

void DialogCAN2PWM::report(const QString &text)
{
    // One report per failure: a repeat of the same failure says nothing.
    if (text == m_reported)
        return;
    m_reported = text;
    qCWarning(logWindow).noquote() << "CAN to PWM stopped:" << text;
    labelStatus->setText(text);
    labelStatus->show();
}

void DialogCAN2PWM::clearReport()
{
    m_reported.clear();
    labelStatus->hide();
}

void DialogCAN2PWM::updatePWM(const uint8_t *data8)
{
    const PwmControl::Settings s = PwmControl::decode(data8);
    PWM_OUTPUT_CONFIG config = {};
    for (int i = 0; i < 8; ++i) {
        config.Prescaler[i] = s.prescaler;
        config.Precision[i] = s.precision;
        config.Pulse[i] = s.pulse;
        config.Polarity[i] = s.idleHigh ? 1 : 0;
    }
    const QString &model = PWMDevState.ModelName;
    if (model == QLatin1String("KQV0503")) {
        config.Phase[0] = config.Phase[2] = s.phase;
        config.ChannelMask = uint8_t((s.outputs << 1) & PWMChannelMask);
    } else if (model.contains(QLatin1String("KQV04"))) {
        config.Phase[0] = config.Phase[7] = s.phase;
        config.ChannelMask = uint8_t((s.outputs << 6) & PWMChannelMask);
    } else {
        for (uint16_t &p : config.Phase)
            p = s.phase;
        config.ChannelMask = s.outputs;
    }
    const int handle = PWMDevState.DevHandle;
    const int vbat = (s.outputs & 0x03) ? (s.vbat12 ? 1 : 2) : -1;
    if (vbat >= 0)
        LIN_EX_SetVbatOut(handle, 0, uint8_t(vbat));
    if (config.ChannelMask == 0) {
        // The frame addresses none of the chosen outputs: nothing to set.
        qCDebug(logWindow) << "The frame sets none of the chosen PWM outputs";
        ForceUpdate = false;
        return;
    }
    if (PWM_Configure(handle, &config) != 0) {
        report(tr("配置设备失败！"));
        return;
    }
    qCDebug(logWindow) << "PWM outputs set, channel mask"
                       << QStringLiteral("0x%1").arg(config.ChannelMask, 2, 16, QLatin1Char('0')).toUpper();
    if (s.run) {
        if (PWM_StartOutput(handle, config.ChannelMask, 0) != 0) {
            report(tr("启动PWM失败！"));
            return;
        }
        m_started[handle] |= config.ChannelMask;
    } else {
        PWM_StopOutput(handle, config.ChannelMask);
        if (m_started.contains(handle)) {
            m_started[handle] &= uint8_t(~config.ChannelMask);
            if (m_started.value(handle) == 0)
                m_started.remove(handle);
        }
    }
    // The outputs of this frame are set as it says from now on.
    QList<Start> &starts = m_starts[handle];
    for (Start &earlier : starts)
        earlier.config.ChannelMask &= uint8_t(~config.ChannelMask);
    starts.erase(std::remove_if(starts.begin(), starts.end(), [](const Start &e) { return e.config.ChannelMask == 0; }),
                 starts.end());
    if (s.run)
        starts.append(Start{config, vbat});
    if (starts.isEmpty())
        m_starts.remove(handle);
    updateWatches();
    updateWorkLock();
    clearReport();
    updateWave(s.outputs, s.run, s.vbat12, config);
    ForceUpdate = false;
}

void DialogCAN2PWM::initWave()
{
    const int curves = qBound(0, int(PWMDevState.LINChannelNum), 8);
    for (int i = 0; i < curves; ++i)
        WaveData[i].fill(12.0);
    if (widgetWave->graphCount() == 0)
        for (int i = 0; i < curves; ++i)
            widgetWave->addGraph();
    widgetWave->yAxis->setLabel(tr("电压(V)"));
    widgetWave->yAxis->setRange(-1, 13);
    widgetWave->xAxis->setLabel(tr("时间(ms)"));
    widgetWave->xAxis->setRange(0, WaveSampleCount);
    widgetWave->xAxis->grid()->setVisible(true);
    widgetWave->yAxis->grid()->setVisible(true);
    widgetWave->legend->setVisible(true);
    for (int i = 0; i < widgetWave->graphCount(); ++i) {
        QPen pen(CurveColors.value(i), 3, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
        widgetWave->graph(i)->setName(QStringLiteral("LIN%1").arg(i + 1));
        widgetWave->graph(i)->setPen(pen);
    }
    widgetWave->replot(QCustomPlot::rpQueuedReplot);
}

void DialogCAN2PWM::updateWave(uint8_t outputs, bool run, bool vbat12, const PWM_OUTPUT_CONFIG &config)
{
    PwmControl::Settings s;
    s.prescaler = config.Prescaler[0];
    s.precision = config.Precision[0];
    s.pulse = config.Pulse[0];
    double f = 0, percent = 0;
    // Zero prescaler or precision (which the adapter refuses anyway) has
    // neither frequency nor duty: flat lines, 0 Hz, 0 %.
    const bool periodic = PwmControl::frequency(s, PwmControl::clockOf(PWMDevState.ModelName), &f);
    PwmControl::duty(s, &percent);
    double d = percent / 100.0;
    if (config.Polarity[0] == 1)
        d = 1.0 - d;
    const double span = periodic ? 5000.0 / f : double(WaveSampleCount);
    QVector<double> keys(WaveSampleCount);
    for (int k = 0; k < WaveSampleCount; ++k)
        keys[k] = (k + 1) * span / WaveSampleCount;
    const int perPeriod = WaveSampleCount / 5;
    for (int j = 0; j < 4; ++j) {
        if (!(outputs >> j & 1))
            continue;
        QVector<double> &w = WaveData[j];
        if (run && periodic) {
            for (int k = 0; k < WaveSampleCount; ++k)
                w[k] = perPeriod * d > (k % perPeriod) ? 12.0 : 0.0;
        } else {
            w.fill(config.Polarity[0] == 1 ? 12.0 : 0.0);
        }
    }
    bool drawn = false;
    for (int j = 0; j < 4 && j < widgetWave->graphCount(); ++j) {
        widgetWave->graph(j)->setData(keys, WaveData[j], true);
        drawn = true;
    }
    if (drawn) {
        widgetWave->xAxis->setRange(0, span);
        widgetWave->replot(QCustomPlot::rpRefreshHint);
    }
    comboBoxVbatOut->setCurrentIndex(vbat12 ? 1 : 0);
    if (run) {
        spinBoxPhase->setValue(config.Phase[0]);
        spinBoxPulse->setValue(config.Pulse[0]);
        spinBoxPrecision->setValue(config.Precision[0]);
        spinBoxPrescaler->setValue(config.Prescaler[0]);
        comboBoxPolarity->setCurrentIndex(config.Polarity[0] ? 1 : 0);
    }
    labelFrequency->setText(PwmControl::frequencyText(f));
    double v = 100.0 * d;
    if (comboBoxPolarity->currentIndex() != 0)
        v = 100.0 - v;
    labelPulse->setText(PwmControl::dutyText(v));
}

int DialogCAN2PWM::configToRaw(uint8_t *out)
{
    // The chosen CAN channel (or every one) is enabled in the image.
    const int chosen = ChannelBoxRefill::selectedChannel(comboBoxDevAndChannelCAN, QStringLiteral("CAN"));
    if (chosen < 0) {
        Prompter::warning(this, tr("警告"), tr("请先启动CAN通道！"));
        return 0;
    }
    OFFLINE_CAN_CONFIG can[2];
    for (int k = 0; k < 2; ++k) {
        can[k] = BridgeImage::canEntryOf(CANDevState, k);
        can[k].Enable = chosen == k || chosen == ChannelIdentity::kAllChannels ? 1 : 0;
    }
    const QByteArray img = BridgeImage::buildCan2Pwm(can[0], can[1], uint32_t(spinBoxCANID->value()),
                                                     uint8_t(comboBoxCANType->currentIndex()));
    std::memcpy(out, img.constData(), size_t(img.size()));
    return img.size();
}

void DialogCAN2PWM::on_pushButtonWriteDev_clicked()
{
    m_image->write();
}

bool DialogCAN2PWM::hasRunningWork() const
{
    // Listening runs nothing on an adapter; an output a frame started does.
    return !m_started.isEmpty();
}

void DialogCAN2PWM::stopStartedOutputs(int handle)
{
    for (auto it = m_started.begin(); it != m_started.end();) {
        if (handle != kEveryDevice && it.key() != handle) {
            ++it;
            continue;
        }
        if (PWM_StopOutput(it.key(), it.value()) != 0)
            qCWarning(logWindow).noquote() << "CAN2PWM: the outputs"
                                           << QStringLiteral("0x%1").arg(it.value(), 2, 16, QLatin1Char('0'))
                                           << "of device"
                                           << QString::number(uint32_t(it.key()), 16).toUpper() << "did not stop";
        m_starts.remove(it.key());
        it = m_started.erase(it);
    }
    updateWatches();
    updateWorkLock();
}

void DialogCAN2PWM::updateWatches()
{
    for (auto it = m_watches.begin(); it != m_watches.end();) {
        if (m_started.contains(it->first))
            ++it;
        else
            it = m_watches.erase(it); // its release
    }
    for (auto it = m_started.cbegin(); it != m_started.cend(); ++it) {
        std::unique_ptr<AdapterWatch::Hold> &hold = m_watches[it.key()];
        if (!hold)
            hold = std::make_unique<AdapterWatch::Hold>();
        hold->watch(it.key());
    }
}

void DialogCAN2PWM::resumeAfterReplug(int handle)
{
    if (!m_started.contains(handle))
        return;
    // Each set-up as its frame made it, in their order.
    int r = 0;
    for (const Start &start : m_starts.value(handle)) {
        if (start.vbat >= 0)
            LIN_EX_SetVbatOut(handle, 0, uint8_t(start.vbat));
        r = PWM_Configure(handle, &start.config);
        if (r == 0)
            r = PWM_StartOutput(handle, start.config.ChannelMask, 0);
        if (r != 0)
            break;
    }
    if (r == 0) {
        qCDebug(logWindow) << "CAN to PWM: the outputs started again after the adapter came back";
        return;
    }
    qCWarning(logAdapter) << "CAN to PWM: the outputs did not start again after the adapter came back:" << r;
    stopStartedOutputs(handle);
    if (handle == PWMDevState.DevHandle) {
        PWM_OUTPUT_CONFIG idle = {};
        updateWave(0x0F, false, comboBoxVbatOut->currentIndex() == 1, idle);
    }
    report(tr("适配器重新连接后，PWM输出未能重新启动（返回值%1），输出已停止。").arg(r));
    // A control frame with the same data sets the outputs anew.
    ForceUpdate = true;
}

bool DialogCAN2PWM::endWork()
{
    m_image->stop(); // a read or store of the image ends unseen
    // The window stops driving the outputs and stops those it started; shown
    // again, it listens again.
    m_listening = false;
    stopStartedOutputs();
    ForceUpdate = true;
    return true;
}

void DialogCAN2PWM::showEvent(QShowEvent *event)
{
    m_listening = true;
    ForceUpdate = true;
    QDialog::showEvent(event);
}
