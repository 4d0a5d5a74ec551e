// "写入设备" of the PWM output dialog: the shown output as a stand-alone
// image in the adapter's user flash.
#include "dialogpwm.h"
#include "logfile.h"

#include "podlink.h"
#include "prompter.h"
#include "pwmflashprompt.h"
#include "pwmimage.h"
#include "pwmmodel.h"

#include <QComboBox>
#include <QDebug>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSpinBox>

void DialogPWM::on_pushButtonWriteDev_clicked()
{
    writeToDevice();
}

void DialogPWM::writeToDevice()
{
    if (flashWriter)
        return; // one write at a time
    if (!ChannelBoxRefill::channelChosen(comboBoxDevAndChannel)) {
        Prompter::warning(this, tr("警告"), tr("请先选择PWM通道！"));
        return;
    }
    if (PWMChMask == 0) {
        Prompter::warning(this, tr("警告"), tr("所选设备没有PWM输出！"));
        return;
    }
    const QString model = CurrentDevState.ModelName;
    const int f = spinBoxFrequency->value();
    auto stepFor = [&](uint8_t mask, PWM_LIST_STEP *step) {
        return PwmImage::singleStep(MCUPWMFrequency, f, doubleSpinBoxPulse->value(), spinBoxPhase->value(),
                                    uint8_t(comboBoxPolarity->currentIndex()), uint8_t(comboBoxPower->currentIndex()),
                                    mask, step);
    };
    PWM_LIST_STEP whole;
    if (!stepFor(PWMChMask, &whole)) {
        Prompter::warning(this, tr("警告"), tr("适配器的PWM时钟无法产生%1 Hz的频率！").arg(f));
        return;
    }
    const uint32_t firmware = CurrentDevState.DeviceInfo.FirmwareVersion;
    if (!PwmFlashPrompt::firmwareGate(this, firmware))
        return;
    const int handle = CurrentDevState.DevHandle;
    DEV_ReconnectUsb(handle);

    QList<PwmImage::Target> targets;
    if (PwmImage::usesChannelAreas(firmware)) {
        qCDebug(logWindow).noquote() << QStringLiteral("PWMChMask=%1").arg(PWMChMask, 4, 16, QLatin1Char('0'));
        // Every LIN output to the area of its own channel; digital outputs
        // have none.
        QStringList digital;
        for (int bit = 0; bit < 8; ++bit) {
            if (!(PWMChMask >> bit & 1))
                continue;
            const int position = PwmModel::positionOfBit(model, bit);
            if (position < 0 || position >= PwmModel::kLinOutputs) {
                digital << QStringLiteral("DO%1").arg(position - PwmModel::kLinOutputs);
                continue;
            }
            PwmImage::Target t;
            t.linNumber = position + 1;
            t.place.ownArea = true;
            t.place.address = PwmImage::areaOf(t.linNumber);
            t.mask = uint8_t(1u << bit);
            PWM_LIST_STEP step;
            stepFor(t.mask, &step);
            t.steps = {step};
            t.image = PwmImage::build(t.steps);
            targets << t;
        }
        if (targets.isEmpty()) {
            Prompter::warning(this, tr("警告"),
                              tr("%1没有单独的离线数据存储区，不能写入设备！请选择LIN通道。").arg(digital.join(QLatin1Char('/'))));
            return;
        }
        if (!digital.isEmpty()
            && Prompter::question(this, tr("提示"),
                                  tr("%1没有单独的离线数据存储区，只写入LIN通道的数据。是否继续？")
                                      .arg(digital.join(QLatin1Char('/'))),
                                  QMessageBox::Yes | QMessageBox::No)
                   != QMessageBox::Yes)
            return;
    } else {
        PwmImage::Target t;
        t.mask = PWMChMask;
        t.steps = {whole};
        t.image = PwmImage::build(t.steps);
        targets << t;
    }
    QList<bool> eraseFirst;
    if (!PwmFlashPrompt::planErase(this, handle, targets, &eraseFirst))
        return;
    pushButtonWriteDev->setEnabled(false);
    flashWriter = PwmFlashPrompt::start(this, handle, targets, eraseFirst,
                                        [this](PwmFlash::Result) { pushButtonWriteDev->setEnabled(true); });
}
