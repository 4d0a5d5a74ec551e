// "写入设备" of the PWM output dialog: the shown output as a stand-alone
// image in the adapter's user flash.
#include "dialogpwm.h"
#include "logfile.h"

#include "podlink.h"
#include "prompter.h"
#include "deviceservice.h"
#include "pwmimage.h"
#include "pwmmodel.h"
#include "userflashprompt.h"

#include <QComboBox>
#include <QDebug>
#include <QDoubleSpinBox>
#include <QMap>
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
    if (PwmImage::firmwareTooOld(firmware)
        && !UserFlashPrompt::askLowFirmware(this, firmware, tr("要求的最低固件版本为：v1.7.1\n")))
        return;
    const int handle = CurrentDevState.DevHandle;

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
    if (!planErase(handle, targets, &eraseFirst))
        return;
    QList<UserFlash::Job> jobs;
    for (int i = 0; i < targets.size(); ++i)
        jobs << PwmImage::jobOf(targets.at(i), eraseFirst.at(i));
    UserFlashPrompt::Report report;
    report.writeAgain = PwmImage::usesChannelAreas(firmware);
    pushButtonWriteDev->setEnabled(false);
    flashWriter = UserFlashPrompt::start(
        this, handle, jobs, report,
        [this, targets](UserFlash::Result r, int job) {
            if (r != UserFlash::Result::Ok)
                qCDebug(logWindow) << "PWM image write failed:" << int(r) << "at LIN" << targets.value(job).linNumber;
            pushButtonWriteDev->setEnabled(true);
        },
        DeviceService::reconnectBeforeWork);
    if (!flashWriter)
        pushButtonWriteDev->setEnabled(true);
}

bool DialogPWM::planErase(int handle, const QList<PwmImage::Target> &targets, QList<bool> *eraseFirst)
{
    eraseFirst->clear();
    QMap<int, int> firstOfUnit; // unit -> first target index
    QMap<int, bool> unitHoldsData;
    for (int i = 0; i < targets.size(); ++i) {
        eraseFirst->append(false);
        const PwmImage::Target &t = targets.at(i);
        if (!t.place.ownArea)
            continue;
        const int unit = PwmImage::pairStart(t.linNumber);
        if (!firstOfUnit.contains(unit))
            firstOfUnit.insert(unit, i);
        bool occupied = false;
        if (!UserFlash::areaOccupied(handle, t.place.address, &occupied)) {
            Prompter::warning(this, tr("警告"), tr("读出数据出错！"));
            return false;
        }
        unitHoldsData[unit] = unitHoldsData.value(unit) || occupied;
    }
    for (auto it = firstOfUnit.cbegin(); it != firstOfUnit.cend(); ++it) {
        if (!unitHoldsData.value(it.key()))
            continue;
        // The erase unit holds both partners' images: the other channel's
        // image goes too, so the user decides.
        const QString text =
            tr("当前数据存储区域有数据，需要同时擦除LIN%1/LIN%2离线数据！").arg(it.key()).arg(it.key() + 1);
        if (Prompter::question(this, tr("警告"), text, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
            return false;
        (*eraseFirst)[it.value()] = true;
    }
    return true;
}
