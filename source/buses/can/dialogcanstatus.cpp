/*
 * Shows one CAN channel's controller state, refreshed by a timer. Filling the combo box or
 * choosing an entry ends in selectDevChannel(), which copies the choice into SelectedDev and
 * SelectedChannel; poll() reads the hardware with those two and writes the lights, counters and
 * error text. DevStateList has to be current before the box is refilled, because the box's handler
 * looks devices up in it.
 */
#include "dialogcanstatus.h"
#include "ui_dialogcanstatus.h"

#include "canstatusinfo.h"
#include "channelboxrefill.h"
#include "toolchannelentries.h"

#include <QCloseEvent>
#include <QPixmap>
#include <QTimerEvent>

DialogCANStatus::DialogCANStatus(QList<DEV_STATE> list, QWidget *parent)
    : WorkDialog(parent)
    , ui(new Ui::DialogCANStatus)
    , DevStateList(std::move(list))
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    updateDevChannelList(DevStateList);
    selectDevChannel();
    pollTimerId = startTimer(200);
}

DialogCANStatus::~DialogCANStatus()
{
    delete ui;
}

void DialogCANStatus::updateDevChannelList(const QList<DEV_STATE> &list)
{
    // The handler hears a channel that is gone (or a first one) only.
    ChannelBoxRefill::refill(ui->comboBoxDevAndChannel, toolChannelEntries(list));
}

void DialogCANStatus::selectDevChannel()
{
    // With no entry chosen, both members keep their last values, so poll() has to ask the box
    // separately whether a channel is chosen.
    ToolChannel tc;
    if (!selectedToolChannel(ui->comboBoxDevAndChannel, &tc))
        return;
    if (const DEV_STATE *dev = findDevice(DevStateList, tc.handle))
        SelectedDev = *dev;
    if (tc.canIndex >= 0)
        SelectedChannel = uint8_t(tc.canIndex);
}

void DialogCANStatus::on_DevStateChanged(QList<DEV_STATE> list)
{
    DevStateList = std::move(list);
    updateDevChannelList(DevStateList);
    // A kept channel does not trigger the box's handler, so its fresh device record is fetched
    // here.
    selectDevChannel();
}

void DialogCANStatus::on_comboBoxDevAndChannel_currentTextChanged()
{
    selectDevChannel();
}

void DialogCANStatus::on_pushButton_clicked()
{
    close();
}

void DialogCANStatus::setLight(QLabel *label, bool red)
{
    label->setPixmap(QPixmap(red ? QStringLiteral(":/image/trafficlight_red_24px.png")
                                 : QStringLiteral(":/image/trafficlight_green_24px.png")));
}

void DialogCANStatus::poll()
{
    selectDevChannel();
    if (!ChannelBoxRefill::channelChosen(ui->comboBoxDevAndChannel) || SelectedDev.VirtualDevice)
        return;
    CanStatusInfo::View v;
    if (SelectedDev.CANFDSupport) {
        CANFD_STATUS st{};
        if (CANFD_ReadStatus(SelectedDev.DevHandle, SelectedChannel, &st) != 0)
            return;
        v = CanStatusInfo::fromCanFd(st);
    } else {
        CAN_STATUS st{};
        if (CAN_ReadStatus(SelectedDev.DevHandle, SelectedChannel, &st) != 0)
            return;
        v = CanStatusInfo::fromClassic(st);
        // A null text means there is nothing new to say, and the last error message stays visible.
        const QString err = CanStatusInfo::classicErrorText(CanStatusInfo::lastErrorCode(st));
        if (!err.isNull())
            ui->lineEditCANErrorMsg->setText(err);
    }
    setLight(ui->labelCANBusStatus, v.busOff);
    setLight(ui->labelCANErrorWarning, v.warning);
    setLight(ui->labelCANErrorPassive, v.passive);
    ui->lineEditCANREC->setText(QStringLiteral("%1").arg(v.rec));
    ui->lineEditCANTEC->setText(QStringLiteral("%1").arg(v.tec));
    // The flags are a second read. If it fails, the lights and counters are already updated and
    // only the error text stays old.
    if (SelectedDev.CANFDSupport) {
        CANFD_ERROR_FLAGS f{};
        if (CANFD_ReadErrorFlags(SelectedDev.DevHandle, SelectedChannel, &f) != 0)
            return;
        ui->lineEditCANErrorMsg->setText(CanStatusInfo::canFdErrorText(f.Flags));
    }
}

void DialogCANStatus::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == pollTimerId)
        poll();
}

bool DialogCANStatus::endWork()
{
    // Clearing the id makes polling() false and a repeated call harmless.
    if (pollTimerId) {
        killTimer(pollTimerId);
        pollTimerId = 0;
    }
    return true;
}
