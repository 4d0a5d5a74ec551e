#include "chippinform.h"

#include "podlink_boot.h"
#include "podlink_flin.h"
#include "prompter.h"

#include <QCheckBox>
#include <QTimerEvent>

ChipPinForm::ChipPinForm(const DEV_STATE &dev, int channel, const LIN_CONFIG &lin, ChipRunKeeper *keeper,
                         QWidget *parent)
    : ChipChannelForm(dev, channel, lin, keeper, parent)
{
}

void ChipPinForm::bindPins(QCheckBox *autoProg, QCheckBox *outState, const Pins &pins, bool present)
{
    m_auto = autoProg;
    m_out = outState;
    m_pins = pins;
    if (!present) {
        m_auto->hide();
        m_out->hide();
    }
}

void ChipPinForm::setAutoProg(bool on)
{
    m_auto->setChecked(on);
    if (on) {
        IO_ConfigInputs(devHandle(), m_pins.input, 2);
        m_autoProg = true;
        if (!m_timerId)
            m_timerId = startTimer(50);
    } else {
        m_autoProg = false;
        if (m_timerId)
            killTimer(m_timerId);
        m_timerId = 0;
    }
}

void ChipPinForm::setOutState(bool on)
{
    m_out->setChecked(on);
    m_outState = on;
    if (on)
        IO_ConfigOutputs(devHandle(), m_pins.outputs, 2);
    outStateChanged(on);
}

void ChipPinForm::on_checkBoxAutoProg_clicked(bool checked)
{
    if (checked)
        Prompter::information(this, tr("消息"),
                              tr("开启自动烧录后，当检测到DI%1引脚为高电平时开始烧录！").arg(linIndex() % 4 >= 2 ? 2 : 0));
    setAutoProg(checked);
}

void ChipPinForm::on_checkBoxOutState_clicked(bool checked)
{
    setOutState(checked);
    if (checked)
        Prompter::information(this, tr("消息"),
                              tr("开启状态输出后，烧写成功DO%1引脚输出高电平，烧写失败LIN%2输出高电平！")
                                  .arg(linIndex() % 4 >= 2 ? 1 : 0)
                                  .arg(linIndex() % 4 >= 2 ? 4 : 2));
}

void ChipPinForm::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timerId) {
        ChipChannelForm::timerEvent(event);
        return;
    }
    if (!m_autoProg || !isIdle())
        return;
    uint32_t value = 0;
    IO_ReadPins(devHandle(), m_pins.input, &value);
    if (value == 0)
        return;
    on_pushButtonStart_clicked();
}
