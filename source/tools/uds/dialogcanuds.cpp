#include "dialogcanuds.h"
#include "logfile.h"
#include "textfit.h"
#include "ui_dialogcanuds.h"

#include "appsettings.h"
#include "channelboxrefill.h"
#include "dialogudssetting.h"
#include "flowlayout.h"
#include "formcanuds.h"
#include "threadsendcanudsdata.h"
#include "udsmetatypes.h"

#include <QCloseEvent>
#include <QDebug>
#include <QPointer>
#include <QSettings>
#include <QStandardItemModel>

namespace {

// Every CAN UDS window that is open (for the one-window-per-channel rule).
QList<QPointer<DialogCANUDS>> &openWindows()
{
    static QList<QPointer<DialogCANUDS>> windows;
    return windows;
}

} // namespace

DialogCANUDS::DialogCANUDS(QList<DEV_STATE> DevStateList, QWidget *parent)
    : WorkDialog(parent)
    , ui(new Ui::DialogCANUDS)
{
    registerUdsMetaTypes();
    ui->setupUi(this);
    // The addresses and buttons wrap onto a second line in a narrow window.
    FlowLayout::wrap(ui->horizontalLayout);
    qCDebug(logWindow).noquote() << "CAN UDS settings kept in" << configDir;
    m_constructed = false;

    m_settings = openSettings();
    CANUDSSettings::load(*m_settings, &m_setting, &m_reqAddrType);
    ui->comboBoxRequestAddressType->setCurrentIndex(m_reqAddrType ? 1 : 0);
    applyIdentifierMaxima();
    showIdentifiers();

    m_devStateList = DevStateList;
    m_console = new FormCANUDS(m_setting, m_reqAddrType, nullptr);
    openWindows().append(this);
    updateDevChannelList(m_devStateList);

    connect(this, &DialogCANUDS::CANUDSAddrUpdated, m_console, &FormCANUDS::on_CANUDSAddrUpdated);
    // A send keeps the channel it runs on: the box is locked meanwhile.
    // The addresses a send uses stay as it started with.
    lockWhileRunning({ui->comboBoxDevAndChannel, ui->spinBoxPhysicalAddress, ui->spinBoxFunctionAddress,
                      ui->spinBoxResponseAddress, ui->comboBoxRequestAddressType});
    connect(m_console, &FormCANUDS::sendingChanged, this, [this](bool sending) { updateWorkLock(sending); });
    connect(ui->comboBoxRequestAddressType, QOverload<int>::of(&QComboBox::currentIndexChanged), m_console,
            &FormCANUDS::on_CANUDSAddrTypeChanged);
    ui->tabWidget->insertTab(0, m_console, tr("UDS服务"));
    ui->tabWidget->setCurrentIndex(0);

    m_constructed = true;
    on_UDSAddrChanged();
    // Labels keep their whole text in every language.
    TextFit::keepTextsWhole(this);
}

DialogCANUDS::~DialogCANUDS()
{
    openWindows().removeAll(this);
    openWindows().removeAll(nullptr);
    delete ui;
}

QString DialogCANUDS::entryText(const DEV_STATE &d, int channel)
{
    return d.ModelName
           + QStringLiteral("-[%1][CAN%2]").arg(uint32_t(d.DevHandle), 8, 16, QLatin1Char('0')).arg(channel + 1).toUpper();
}

bool DialogCANUDS::takenByOther(int handle, int channel) const
{
    for (const QPointer<DialogCANUDS> &w : openWindows()) {
        if (w && w != this && !w->m_closing && w->m_servedHandle == handle && w->m_servedChannel == channel)
            return true;
    }
    return false;
}

void DialogCANUDS::refreshOtherWindows()
{
    for (const QPointer<DialogCANUDS> &w : openWindows()) {
        if (w && w != this && !w->m_closing)
            w->refreshAvailability();
    }
}

void DialogCANUDS::refreshAvailability()
{
    QComboBox *combo = ui->comboBoxDevAndChannel;
    auto *model = qobject_cast<QStandardItemModel *>(combo->model());
    if (!model)
        return;
    // Greying entries out changes no choice: the box says nothing.
    const QSignalBlocker block(combo);
    for (int i = 0; i < combo->count(); ++i) {
        const ChannelIdentity id = ChannelBoxRefill::identityAt(combo, i);
        if (id.isChannel() && id.bus == QLatin1String("CAN") && id.channel != ChannelIdentity::kAllChannels)
            model->item(i)->setEnabled(!takenByOther(int(id.handle), id.channel));
    }
}

QStringList DialogCANUDS::updateDevChannelList(const QList<DEV_STATE> &DevStateList)
{
    QComboBox *combo = ui->comboBoxDevAndChannel;
    QStringList entries;
    QList<bool> free;
    for (const DEV_STATE &d : DevStateList) {
        const int count = qMin(d.CANChannelNum, 4);
        for (int n = 0; n < count; ++n) {
            if (d.CANChStarted[n] && d.CANBusType[n] == BUS_CAN) {
                entries << entryText(d, n);
                free << !takenByOther(d.DevHandle, n);
            }
        }
    }
    if (!ChannelBoxRefill::selected(combo).isNone() && ChannelBoxRefill::keeps(combo, entries)) {
        // The served channel stays: the box keeps it without a signal, the
        // console its channel and ISO-TP settings, a send goes on.
        ChannelBoxRefill::refill(combo, entries);
        refreshAvailability();
        return entries;
    }
    // The served channel is gone (or none was chosen): a send on it ends
    // before the console takes another one.
    if (m_console->isSending())
        m_console->stopSending();
    {
        const QSignalBlocker block(combo);
        ChannelBoxRefill::refill(combo, entries);
        auto *model = qobject_cast<QStandardItemModel *>(combo->model());
        for (int i = 0; i < entries.size(); ++i)
            if (model && !free.at(i))
                model->item(i)->setEnabled(false);
        const int target = free.indexOf(true);
        combo->setCurrentIndex(target);
    }
    on_comboBoxDevAndChannel_currentTextChanged();
    return entries;
}

void DialogCANUDS::on_comboBoxDevAndChannel_currentTextChanged()
{
    const int channel = ChannelBoxRefill::selectedChannel(ui->comboBoxDevAndChannel, QStringLiteral("CAN"));
    if (channel < 0 || channel == ChannelIdentity::kAllChannels)
        return;
    const int handle = int(ChannelBoxRefill::selectedHandle(ui->comboBoxDevAndChannel));
    for (const DEV_STATE &d : qAsConst(m_devStateList)) {
        if (d.DevHandle != handle)
            continue;
        if (takenByOther(handle, channel))
            return;
        const bool changed = handle != m_servedHandle || channel != m_servedChannel;
        m_servedHandle = handle;
        m_servedChannel = channel;
        m_console->setDevChannel(d, channel);
        if (changed)
            refreshOtherWindows();
        return;
    }
}

void DialogCANUDS::on_DevStateChanged(QList<DEV_STATE> DevStateList)
{
    if (m_closing)
        return;
    m_devStateList = DevStateList;
    updateDevChannelList(m_devStateList);
}

void DialogCANUDS::applyIdentifierMaxima()
{
    const int req = int(CANUDSSettings::maxIdentifier(m_setting.ReqMsgType));
    ui->spinBoxPhysicalAddress->setMaximum(req);
    ui->spinBoxFunctionAddress->setMaximum(req);
    ui->spinBoxResponseAddress->setMaximum(int(CANUDSSettings::maxIdentifier(m_setting.ResMsgType)));
}

void DialogCANUDS::showIdentifiers()
{
    ui->spinBoxFunctionAddress->setValue(int(qMin<uint32_t>(m_setting.FuncAddr, 0x1FFFFFFFu)));
    ui->spinBoxPhysicalAddress->setValue(int(qMin<uint32_t>(m_setting.PhyAddr, 0x1FFFFFFFu)));
    ui->spinBoxResponseAddress->setValue(int(qMin<uint32_t>(m_setting.RespAddr, 0x1FFFFFFFu)));
}

void DialogCANUDS::on_UDSAddrChanged()
{
    if (!m_constructed)
        return;
    m_setting.FuncAddr = uint32_t(ui->spinBoxFunctionAddress->value());
    m_setting.PhyAddr = uint32_t(ui->spinBoxPhysicalAddress->value());
    m_setting.RespAddr = uint32_t(ui->spinBoxResponseAddress->value());
    m_reqAddrType = uint8_t(ui->comboBoxRequestAddressType->currentIndex());
    CANUDSSettings::save(*m_settings, m_setting, m_reqAddrType);
    emit CANUDSAddrUpdated(m_setting);
}

void DialogCANUDS::on_spinBoxPhysicalAddress_valueChanged(int)
{
    on_UDSAddrChanged();
}

void DialogCANUDS::on_spinBoxFunctionAddress_valueChanged(int)
{
    on_UDSAddrChanged();
}

void DialogCANUDS::on_spinBoxResponseAddress_valueChanged(int)
{
    on_UDSAddrChanged();
}

void DialogCANUDS::on_comboBoxRequestAddressType_currentTextChanged()
{
    on_UDSAddrChanged();
}

void DialogCANUDS::on_pushButtonSettingMore_clicked()
{
    DialogUDSSetting dialog(m_setting, nullptr);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_setting = dialog.UDSAddrSetting;
    // All three accepted identifiers reach the record before the one save.
    m_constructed = false;
    applyIdentifierMaxima();
    showIdentifiers();
    m_constructed = true;
    on_UDSAddrChanged();
}

bool DialogCANUDS::hasRunningWork() const
{
    // A window that is going keeps reporting its executor until it has
    // ended: the program closes no device under it.
    return m_console->executor()->isRunning() || (!m_closing && m_console->isSending());
}

bool DialogCANUDS::endWork()
{
    if (m_closing)
        return true;
    QCloseEvent consoleClose;
    m_console->closeEvent(&consoleClose);
    if (!consoleClose.isAccepted())
        return false;
    // The window goes away: it stops serving its channel, and it is deleted
    // once its executor has ended.
    m_closing = true;
    // Not deleted by the close itself: only once the executor has ended.
    setAttribute(Qt::WA_DeleteOnClose, false);
    m_servedHandle = 0;
    m_servedChannel = -1;
    refreshOtherWindows();
    ThreadSendCANUDSData *executor = m_console->executor();
    executor->abortSend();
    connect(executor, &QThread::finished, this, &QObject::deleteLater, Qt::QueuedConnection);
    if (!executor->isRunning())
        deleteLater();
    return true;
}
