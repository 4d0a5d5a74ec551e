/*
 * Builds the PWM form for one LIN-port channel, or for all of them at once, and converts between
 * the controls and the stored PWM_CONFIG. The constructor fills the controls from the edited entry
 * of the dialog's own DevState copy, and SyncSettings() writes them back into that copy. Nothing
 * reaches the copy until SyncSettings() is called, so a caller has to call it before reading
 * DevState. Combo box positions double as stored values for mode, polarity and voltage, which
 * makes the order of those entries part of the data format.
 */
#include "dialogpwmsetting.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPair>
#include <QSpinBox>

#include <cmath>

namespace {

// The layout makes the editor a child of the returned box. The box itself has no parent yet and
// gets one when the caller adds it to a layout.
QWidget *withUnit(QWidget *editor, const QString &unit)
{
    auto *box = new QWidget;
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(editor, 1);
    row->addWidget(new QLabel(unit));
    return box;
}

} // namespace

DialogPWMSetting::DialogPWMSetting(DEV_STATE devState, int channel, QWidget *parent)
    : QDialog(parent)
    , DevState(std::move(devState))
    , Channel(channel)
{
    setObjectName(QStringLiteral("DialogPWMSetting"));
    resize(492, 80);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);

    comboBoxPWMMode = new QComboBox;
    comboBoxPWMMode->setObjectName(QStringLiteral("comboBoxPWMMode"));
    // The position is stored as the mode: 0 captures, 1 outputs.
    comboBoxPWMMode->addItems({tr("探测"), tr("输出")});
    spinBoxFrequency = new QSpinBox;
    spinBoxFrequency->setObjectName(QStringLiteral("spinBoxFrequency"));
    // The upper limit matches the clamp applied when a stored frequency is loaded below.
    spinBoxFrequency->setRange(1, 100000);
    doubleSpinBoxDutyCycle = new QDoubleSpinBox;
    doubleSpinBoxDutyCycle->setObjectName(QStringLiteral("doubleSpinBoxDutyCycle"));
    // The channel keeps the duty cycle in 0.1 % steps: the box offers no
    // finer value than comes back.
    doubleSpinBoxDutyCycle->setDecimals(1);
    doubleSpinBoxDutyCycle->setRange(0.0, 99.9);
    doubleSpinBoxDutyCycle->setSingleStep(1.0);
    comboBoxPolarity = new QComboBox;
    comboBoxPolarity->setObjectName(QStringLiteral("comboBoxPolarity"));
    comboBoxPolarity->addItems({tr("空闲低电平"), tr("空闲高电平")});
    comboBoxVbatValue = new QComboBox;
    comboBoxVbatValue->setObjectName(QStringLiteral("comboBoxVbatValue"));
    comboBoxVbatValue->addItems({tr("外接电源"), tr("12V"), tr("5V")});
    comboBoxSnifferPrecision = new QComboBox;
    comboBoxSnifferPrecision->setObjectName(QStringLiteral("comboBoxSnifferPrecision"));
    // The time step in µs is each entry's data: the stored value never
    // depends on how the entry reads in a language.
    const QPair<QString, int> steps[] = {{tr("1us"), 1},   {tr("2us"), 2},   {tr("5us"), 5},
                                         {tr("10us"), 10}, {tr("20us"), 20}, {tr("50us"), 50}};
    for (const auto &step : steps)
        comboBoxSnifferPrecision->addItem(step.first, step.second);

    grid->addWidget(new QLabel(tr("模式：")), 0, 0);
    grid->addWidget(comboBoxPWMMode, 0, 1);
    grid->addWidget(new QLabel(tr("频率：")), 0, 2);
    grid->addWidget(withUnit(spinBoxFrequency, tr("Hz")), 0, 3);
    grid->addWidget(new QLabel(tr("占空比：")), 0, 4);
    grid->addWidget(withUnit(doubleSpinBoxDutyCycle, tr("%")), 0, 5);
    grid->addWidget(new QLabel(tr("极性：")), 1, 0);
    grid->addWidget(comboBoxPolarity, 1, 1);
    grid->addWidget(new QLabel(tr("电压：")), 1, 2);
    grid->addWidget(comboBoxVbatValue, 1, 3);
    grid->addWidget(new QLabel(tr("精　度：")), 1, 4);
    grid->addWidget(comboBoxSnifferPrecision, 1, 5);
    for (int c : {1, 3, 5})
        grid->setColumnStretch(c, 1);

    // An entry outside the port's channels leaves the controls at their initial values, and
    // SyncSettings() then writes nothing.
    const int e = editedEntry();
    if (e >= 0 && e < LIN_PORT_CHANNELS) {
        const PWM_CONFIG &cfg = DevState.PWMConfig[e];
        // The mask keeps the index within the two entries, whatever the stored byte holds.
        comboBoxPWMMode->setCurrentIndex(cfg.Mode & 1);
        comboBoxPolarity->setCurrentIndex(cfg.Polarity & 1);
        // Looked up by the number, not by the text. A step that the box does not offer leaves the
        // first entry chosen.
        const int prec = comboBoxSnifferPrecision->findData(int(cfg.TimePrecUs));
        if (prec >= 0)
            comboBoxSnifferPrecision->setCurrentIndex(prec);
        if (cfg.VbatOut < comboBoxVbatValue->count())
            comboBoxVbatValue->setCurrentIndex(cfg.VbatOut);
        // Limited while still unsigned: 4000000000 becomes 100000 instead of turning negative in
        // the conversion to int.
        spinBoxFrequency->setValue(int(qMin<uint32_t>(cfg.Frequency, 100000)));
        // Stored in tenths of a percent: 505 is shown as 50.5.
        doubleSpinBoxDutyCycle->setValue(cfg.DutyCycle / 10.0);
    }
    // Connects by object name, so it has to follow the naming and the placing of the controls in
    // this dialog. The values were loaded before any connection existed, hence the direct call of
    // the slot afterwards.
    QMetaObject::connectSlotsByName(this);
    on_comboBoxPWMMode_currentTextChanged();
}

// Frequency, duty cycle and polarity matter only for output, the time step only for capture.
// Disabled controls keep their values and are still stored by SyncSettings().
void DialogPWMSetting::on_comboBoxPWMMode_currentTextChanged()
{
    const bool output = comboBoxPWMMode->currentIndex() == 1; // "输出"; 0 is "探测"
    comboBoxPolarity->setEnabled(output);
    spinBoxFrequency->setEnabled(output);
    doubleSpinBoxDutyCycle->setEnabled(output);
    comboBoxSnifferPrecision->setEnabled(!output);
}

void DialogPWMSetting::SyncSettings()
{
    const int e = editedEntry();
    if (e < 0 || e >= LIN_PORT_CHANNELS)
        return;
    PWM_CONFIG &cfg = DevState.PWMConfig[e];
    cfg.Mode = uint8_t(comboBoxPWMMode->currentIndex());
    // The small addend protects the truncation from binary rounding: a product of 504.9999999999
    // is still stored as 505.
    cfg.DutyCycle = uint16_t(std::trunc(doubleSpinBoxDutyCycle->value() * 10.0 + 1e-9));
    cfg.Frequency = uint32_t(spinBoxFrequency->value());
    cfg.Polarity = uint8_t(comboBoxPolarity->currentIndex());
    cfg.TimePrecUs = uint8_t(comboBoxSnifferPrecision->currentData().toUInt());
    cfg.VbatOut = uint8_t(comboBoxVbatValue->currentIndex());
    DevState.LINChBusType[e] = BUS_PWM;
    if (Channel == ALL_CHANNELS) {
        // Entry 0 was written above through the reference and is now the source, so copying starts
        // at 1. The count is limited to the size of the array.
        const int n = qMin(DevState.PWMChannelNum, int(LIN_PORT_CHANNELS));
        for (int c = 1; c < n; ++c) {
            DevState.PWMConfig[c] = cfg;
            DevState.LINChBusType[c] = BUS_PWM;
        }
    }
}
