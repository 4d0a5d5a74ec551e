#include "dialogdevicemanage.h"

#include "fitcontents.h"
#include "adapterback.h"
#include "adapterwatch.h"
#include "devicerecovery.h"
#include "logfile.h"
#include "threadbootloader.h"
#include "ui_dialogdevicemanage.h"

#include "appsettings.h"
#include "chipchannels.h"
#include "devicesettings.h"
#include "filedialogex.h"
#include "helpers.h"
#include "deviceservice.h"
#include "modeltagmirror.h"
#include "podlink.h"
#include "prompter.h"
#include "threadcorrectiontimestamp.h"
#include "threadscandevice.h"

#include "dialogcanchsetting.h"
#include "dialogdevicesetting.h"
#include "dialoginit.h"

#include <QDeadlineTimer>
#include <QAction>
#include <QBrush>
#include <QCursor>
#include <QFontMetrics>
#include <QLayout>
#include <QStyle>
#include <QDebug>
#include <QHeaderView>
#include <QIcon>
#include <QMenu>
#include <QMutex>
#include <QMutexLocker>
#include <QNetworkInterface>
#include <QPixmap>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidgetItemIterator>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <algorithm>

#include <dlfcn.h>

namespace {

QMutex g_addressMutex;
std::function<QList<QHostAddress>()> g_addressProvider;

// The channel dialogs run in the GUI thread only; no lock needed.
DialogDeviceManage::ChannelDialogRunner g_channelDialogRunner;

// How long a start's worker runs before the status line names the device.
constexpr int kAwaitedAfterMs = 300;

const char *const kButtonStyle = "QPushButton{border-width:0;border-style:outset;}";

void setButtonEnabled(const QPointer<QPushButton> &button, bool enabled)
{
    if (button)
        button->setEnabled(enabled);
}

int canCount(const DEV_STATE &d)
{
    return std::clamp(static_cast<int>(d.CANChannelNum), 0, static_cast<int>(CAN_PORT_CHANNELS));
}

int linCount(const DEV_STATE &d)
{
    return std::clamp(static_cast<int>(d.LINChannelNum), 0, static_cast<int>(LIN_PORT_CHANNELS));
}

bool anyChannelStarted(const DEV_STATE &d)
{
    for (int i = 0; i < canCount(d); ++i) {
        if (d.CANChStarted[i])
            return true;
    }
    for (int i = 0; i < linCount(d); ++i) {
        if (d.LINChStarted[i])
            return true;
    }
    return false;
}

// The device handle a row of the tree stands for (its item data).
bool rowHandle(const QTreeWidgetItem *row, int *handle)
{
    if (!row)
        return false;
    const QVariant v = row->data(0, DialogDeviceManage::kHandleRole);
    if (!v.isValid())
        return false;
    *handle = v.toInt();
    return true;
}

// Copies entry c of each of the record's per-channel arrays named.
template <class... Members>
void copyEntry(DEV_STATE &to, const DEV_STATE &from, int c, Members... members)
{
    (((to.*members)[c] = (from.*members)[c]), ...);
}

void copyButtons(DEV_STATE &to, const DEV_STATE &from)
{
    using D = DEV_STATE;
    for (int i = 0; i < CAN_PORT_CHANNELS; ++i)
        copyEntry(to, from, i, &D::pCANStartButton, &D::pCANStopButton);
    for (int i = 0; i < LIN_PORT_CHANNELS; ++i)
        copyEntry(to, from, i, &D::pLINStartButton, &D::pLINStopButton);
    to.pStartAllButton = from.pStartAllButton;
    to.pStopAllButton = from.pStopAllButton;
}

// What a scan's copy of a device must not undo: a scan works on the list as
// it was when it started, so channels started or stopped since then (with
// the settings they run with, their start times and decoders) and the
// buttons of the current tree come from the dock's own record.
void keepDockState(DEV_STATE &scanned, const DEV_STATE &current)
{
    using D = DEV_STATE;
    for (int c = 0; c < CAN_PORT_CHANNELS; ++c) {
        copyEntry(scanned, current, c, &D::CANChStarted, &D::CANChEnable, &D::CANStartTime);
        if (!current.CANChStarted[c] && !current.CANChEnable[c])
            continue;
        copyEntry(scanned, current, c, &D::CANBusType, &D::NBT, &D::DBT, &D::CANConfig, &D::CANFDConfig,
                  &D::ELINSConfig, &D::UCANConfig, &D::NCANConfig, &D::CANVbatOut, &D::CANE2EFileName,
                  &D::pDBCDecoder, &D::CANFilterIDList, &D::CANFilterReject);
    }
    for (int c = 0; c < LIN_PORT_CHANNELS; ++c) {
        copyEntry(scanned, current, c, &D::LINChStarted, &D::LINChEnable, &D::LINStartTime);
        if (!current.LINChStarted[c] && !current.LINChEnable[c])
            continue;
        copyEntry(scanned, current, c, &D::LINChBusType, &D::LINConfig, &D::PWMConfig, &D::SIFConfig, &D::SentConfig,
                  &D::SENTVbatOut, &D::KWPConfig, &D::SENTTicksTimeUs, &D::LINE2EFileName, &D::pLDFDecoder,
                  &D::pSIFDecoder);
        std::copy(std::begin(current.LINIDTable[c]), std::end(current.LINIDTable[c]), std::begin(scanned.LINIDTable[c]));
    }
    scanned.DevTimer = current.DevTimer;
    copyButtons(scanned, current);
}

// A text of the simulated adapter library about its scenario, looked up by
// the function's name (a real adapter library lacks it: empty).
QString simulatorText(const char *function)
{
    using Query = int (*)(char *, int);
    const auto query = reinterpret_cast<Query>(dlsym(RTLD_DEFAULT, function));
    if (!query)
        return QString();
    char text[4096] = {};
    if (query(text, int(sizeof text)) <= 0)
        return QString();
    return QString::fromLocal8Bit(text);
}

// The problem the simulator met with its scenario.
QString scenarioProblem()
{
    return simulatorText("podsim_last_scenario_error");
}

// What the simulator's scenario offers that the dock cannot reach, one a line.
QStringList scenarioWarnings()
{
    const QString text = simulatorText("podsim_scenario_warnings");
    return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
}

// Runs a channel dialog modally; `readBusType` reads the chosen protocol
// code after acceptance. The dialog may go away with its parent while it
// runs; otherwise it is deleted here.
template <typename Dialog, typename ReadBusType>
DialogDeviceManage::ChannelDialogResult execChannelDialog(Dialog *created, ReadBusType readBusType)
{
    DialogDeviceManage::ChannelDialogResult result;
    QPointer<Dialog> dialog = created;
    const int answer = dialog->exec();
    if (!dialog)
        return result;
    if (answer == QDialog::Accepted) {
        result.accepted = true;
        result.devState = dialog->DevState;
        result.busType = readBusType(*dialog);
    }
    delete dialog.data();
    return result;
}

// The dialog's own title followed by the device and the channel it edits;
// its texts fit their widgets, also on the protocol pages it hosts later.
template <typename Dialog>
Dialog *titled(Dialog *dialog, const DEV_STATE &devState, bool canPort, int channel)
{
    dialog->setWindowTitle(DialogDeviceManage::channelDialogTitle(dialog->windowTitle(), devState, canPort, channel));
    FitContents::apply(dialog);
    return dialog;
}

DialogDeviceManage::ChannelDialogResult runRealChannelDialog(DialogDeviceManage::ChannelDialog which,
                                                             const DEV_STATE &devState, int channel, QWidget *parent)
{
    switch (which) {
    case DialogDeviceManage::ChannelDialog::DeviceSetting:
        return execChannelDialog(
            titled(new DialogDeviceSetting(devState, static_cast<uint8_t>(channel), parent), devState, true, channel),
            [](const DialogDeviceSetting &) { return int(BUS_CAN); });
    case DialogDeviceManage::ChannelDialog::CANChSetting:
        // The dialogs' protocol codes fit a byte; only the low byte counts.
        return execChannelDialog(titled(new DialogCANChSetting(devState, channel, parent), devState, true, channel),
                                 [](const DialogCANChSetting &d) { return int(d.BusType) & 0xFF; });
    case DialogDeviceManage::ChannelDialog::Init:
        return execChannelDialog(titled(new DialogInit(devState, channel, parent), devState, false, channel),
                                 [](const DialogInit &d) { return int(d.BusType) & 0xFF; });
    }
    return {};
}

QIcon menuIcon(const char *path)
{
    const QPixmap pixmap(QString::fromLatin1(path));
    if (pixmap.isNull())
        return QIcon();
    return QIcon(pixmap.scaled(16, 16, Qt::IgnoreAspectRatio));
}

} // namespace

DialogDeviceManage::DialogDeviceManage(QList<DEV_STATE> DevStateList, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::DialogDeviceManage)
{
    ui->setupUi(this);
    ui->labelScanStatus->hide();
    this->DevStateList = DevStateList;
    pSettings = openSettings();

    ui->treeWidget->setFocusPolicy(Qt::NoFocus);
    ui->treeWidget->setStyleSheet(QStringLiteral(
        "QTreeWidget::branch::selected{background-color:#EEEEEE;}"
        "QTreeWidget::item::selected{background-color:#EEEEEE;color:black;}"));
    ui->treeWidget->setContextMenuPolicy(Qt::CustomContextMenu);

    // Gateway: the stored address when it is a candidate, else the first
    // candidate (which the change handler then stores).
    const QString stored = pSettings->value(QStringLiteral("Gateway"), QStringLiteral("192.168.1.1")).toString();
    const QStringList candidates = getIPList();
    ui->comboBoxGateway->addItems(candidates);
    if (candidates.contains(stored))
        ui->comboBoxGateway->setCurrentText(stored);

    // Any thread's reconnect that gave up reaches the dock in the GUI thread.
    connect(DeviceRecovery::notifier(), &DeviceRecovery::Notifier::deviceLost, this,
            &DialogDeviceManage::on_DevConnectLost, Qt::QueuedConnection);
    // A tool's thread that reconnected the adapter asks for its channels here.
    connect(
        DeviceRecovery::notifier(), &DeviceRecovery::Notifier::reinitAsked, this,
        [this](int DevHandle) {
            if (const DEV_STATE *rec = findRecord(DevHandle))
                on_RetryInitDev(*rec);
        },
        Qt::QueuedConnection);

    startNewScan(true, false);
    QTimer::singleShot(10, this, &DialogDeviceManage::emitDevList);
}

void DialogDeviceManage::endTimestampCorrections()
{
    for (ThreadCorrectionTimestamp *thread : qAsConst(CorrectionTimestampThreads))
        thread->stop();
    const QDeadlineTimer deadline(kCorrectionEndWaitMs);
    for (auto it = CorrectionTimestampThreads.cbegin(); it != CorrectionTimestampThreads.cend(); ++it) {
        if (!it.value()->wait(deadline))
            qCWarning(logAdapter) << "time-stamp correction did not end in time, DevHandle" << it.key();
    }
}

DialogDeviceManage::~DialogDeviceManage()
{
    // Threads use nothing of the dock, but they must not outlive their
    // objects: ask all correction threads to stop first, then wait for each.
    for (ThreadCorrectionTimestamp *thread : qAsConst(CorrectionTimestampThreads))
        thread->stop();
    for (ThreadCorrectionTimestamp *thread : qAsConst(CorrectionTimestampThreads)) {
        thread->wait();
        delete thread;
    }
    CorrectionTimestampThreads.clear();
    // The waits of starts are cut short; their results are not applied.
    jobStop->store(true);
    qDeleteAll(deviceJobs);
    deviceJobs.clear();
    // An upgrade is left to finish: an adapter cut off in the middle would
    // stay in its bootloader.
    if (firmwareThread) {
        disconnect(firmwareThread, nullptr, this, nullptr);
        firmwareThread->wait();
        delete firmwareThread;
        firmwareThread = nullptr;
    }
    if (pScanDeviceThread) {
        pScanDeviceThread->wait();
        delete pScanDeviceThread;
        pScanDeviceThread = nullptr;
    }
    delete ui;
}

void DialogDeviceManage::done(int result)
{
    if (parentWidget())
        return;
    QDialog::done(result);
}

void DialogDeviceManage::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (parentWidget() && (key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter)) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}

QStringList DialogDeviceManage::gatewayCandidates(const QList<QHostAddress> &addresses)
{
    QStringList list;
    for (const QHostAddress &address : addresses) {
        if (address.protocol() != QAbstractSocket::IPv4Protocol || address.isLoopback())
            continue;
        QStringList parts = address.toString().split(QLatin1Char('.'));
        if (parts.size() > 3) {
            parts[3] = QStringLiteral("1");
            list.append(parts.join(QLatin1Char('.')));
        }
    }
    return list;
}

void DialogDeviceManage::setHostAddressProvider(std::function<QList<QHostAddress>()> provider)
{
    QMutexLocker lock(&g_addressMutex);
    g_addressProvider = std::move(provider);
}

QStringList DialogDeviceManage::getIPList()
{
    std::function<QList<QHostAddress>()> provider;
    {
        QMutexLocker lock(&g_addressMutex);
        provider = g_addressProvider;
    }
    const QStringList list = gatewayCandidates(provider ? provider() : QNetworkInterface::allAddresses());
    qCDebug(logAdapter) << "Network adapter candidates:" << list;
    return list;
}

void DialogDeviceManage::setChildrenFont(const QFont &font)
{
    for (QObject *child : children()) {
        if (auto *widget = qobject_cast<QWidget *>(child))
            widget->setFont(font);
    }
}

bool DialogDeviceManage::scanRunning() const
{
    return pScanDeviceThread && pScanDeviceThread->isRunning();
}

bool DialogDeviceManage::startNewScan(bool network, bool reloadSettings)
{
    // A scan opens and closes every adapter: not while one is upgraded.
    if (scanRunning() || firmwareUpdateRunning)
        return false;
    auto *thread = new ThreadScanDevice(DevStateList, nullptr);
    connect(thread, &ThreadScanDevice::ScanDeviceEnded, this, &DialogDeviceManage::on_ScanDeviceEnded);
    // Queued after the scan's last hand-over.
    connect(thread, &QThread::finished, this, [this] { updateScanStatus(true); });
    addedSinceScanStart.clear();
    // The previous object has finished; its hand-overs already wait in the
    // event queue and do not need it.
    if (pScanDeviceThread) {
        pScanDeviceThread->wait();
        delete pScanDeviceThread;
    }
    pScanDeviceThread = thread;
    if (reloadSettings)
        thread->setReloadSettings(true);
    if (network)
        thread->startNetScan(ui->comboBoxGateway->currentText());
    else
        thread->startScan();
    return true;
}

void DialogDeviceManage::on_pushButtonScanDevice_clicked()
{
    startNewScan(false, false);
}

void DialogDeviceManage::on_pushButtonScanNetDevice_clicked()
{
    startNewScan(true, false);
}

void DialogDeviceManage::on_comboBoxGateway_currentTextChanged(QString arg1)
{
    if (!pSettings)
        return;
    pSettings->setValue(QStringLiteral("Gateway"), arg1);
    pSettings->sync();
}

void DialogDeviceManage::rescanDevices()
{
    if (scanRunning() && !pScanDeviceThread->wait(static_cast<unsigned long>(DeviceService::timings().rescanWaitMs)))
        return;
    startNewScan(false, true);
}

void DialogDeviceManage::on_ScanDeviceEnded(QList<DEV_STATE> DevStateList)
{
    QList<DEV_STATE> merged = DevStateList;
    QSet<int> listed;
    for (DEV_STATE &scanned : merged) {
        listed.insert(scanned.DevHandle);
        if (const DEV_STATE *current = findRecord(scanned.DevHandle))
            keepDockState(scanned, *current);
    }
    // Devices the scan never saw (added while it ran, such as a virtual
    // device) stay; those it started from and dropped are gone, unless they
    // are in use: such a device may be pulled for a moment only.
    for (const DEV_STATE &current : qAsConst(this->DevStateList)) {
        const int h = current.DevHandle;
        if (listed.contains(h))
            continue;
        if (addedSinceScanStart.contains(h)) {
            merged.append(current);
        } else if (inUse(current)) {
            merged.append(current);
            checkMissedDevice(h);
        }
    }
    this->DevStateList = merged;
    // A device the scan opened again is no longer lost; one it dropped is gone.
    for (auto it = lostDevices.begin(); it != lostDevices.end();) {
        const DEV_STATE *rec = findRecord(*it);
        if (rec && !rec->DevOpened) {
            ++it;
            continue;
        }
        if (rec)
            DeviceRecovery::clearLost(*it);
        DeviceRecovery::setLossShown(*it, false);
        it = lostDevices.erase(it);
    }
    addDevToTreeList();
    updateScanStatus(false);
    emit DevStateChanged(this->DevStateList);
    // The dock starts with an empty list: the firmware check of emitDevList
    // waits for the first scan that finds devices.
    if (!firmwareCheckDone && !this->DevStateList.isEmpty())
        QTimer::singleShot(0, this, &DialogDeviceManage::offerFirmwareUpdates);
}

bool DialogDeviceManage::inUse(const DEV_STATE &dev) const
{
    const int h = dev.DevHandle;
    if (dev.VirtualDevice || lostDevices.contains(h))
        return false;
    return anyChannelStarted(dev) || AdapterWatch::watched(h) || missedDevices.contains(h);
}

void DialogDeviceManage::checkMissedDevice(int DevHandle)
{
    if (missedDevices.contains(DevHandle))
        return;
    missedDevices.insert(DevHandle);
    qCDebug(logAdapter).noquote() << QStringLiteral("device %1 in use was not found by the scan: it is asked again")
                                         .arg(static_cast<uint32_t>(DevHandle), 8, 16, QLatin1Char('0'));
    // As after a failed call: the device that does not answer gets the
    // reconnect's time, shared with its threads; back, its channels are set
    // up again (reinitAsked), else it is lost (deviceLost).
    runDeviceJob(
        DevHandle,
        [DevHandle](const std::function<bool()> &stop) {
            DEV_INFO info{};
            if ((DEV_GetDeviceInfo(DevHandle, &info, nullptr) & 0xFF) != 0)
                return;
            DeviceService::reconnectAndAsk(DevHandle, DeviceService::DefaultRetryConnectTimeOutMs, stop);
        },
        [this, DevHandle] { missedDevices.remove(DevHandle); });
}

void DialogDeviceManage::updateScanStatus(bool scanEnded)
{
    // "Nothing found" is decided when a scan ends and lasts until a list
    // with devices arrives.
    if (scanEnded)
        scanFoundNothing = DevStateList.isEmpty();
    else if (!DevStateList.isEmpty())
        scanFoundNothing = false;
    QStringList lines;
    const QString problem = scenarioProblem();
    if (!problem.isEmpty())
        lines << tr("模拟适配器场景有误：%1").arg(problem);
    for (const QString &warning : scenarioWarnings())
        lines << tr("模拟适配器场景警告：%1").arg(warning);
    for (const DEV_STATE &dev : qAsConst(DevStateList)) {
        if (lostDevices.contains(dev.DevHandle))
            lines << lostText(dev);
    }
    for (const DEV_STATE &dev : qAsConst(DevStateList)) {
        if (awaitedDevices.contains(dev.DevHandle))
            lines << tr("正在等待设备%1响应……").arg(rowText(dev));
    }
    if (scanFoundNothing)
        lines << tr("未找到设备，请检查适配器的连接后重新扫描。");
    ui->labelScanStatus->setText(lines.join(QLatin1Char('\n')));
    ui->labelScanStatus->setVisible(!lines.isEmpty());
}

void DialogDeviceManage::emitDevList()
{
    emit DevStateChanged(DevStateList);
    offerFirmwareUpdates();
}

void DialogDeviceManage::addDevToTreeList()
{
    QTreeWidget *tree = ui->treeWidget;
    tree->clear();
    pCurrentDevItem = nullptr;

    const QIcon startIcon(QStringLiteral(":/image/start4.svg"));
    const QIcon stopIcon(QStringLiteral(":/image/stop4.svg"));
    const auto makeButton = [this](const QString &text, const QString &toolTip, const QIcon &icon) {
        auto *button = new QPushButton(icon, text);
        // Return in the tree starts or stops nothing.
        button->setAutoDefault(false);
        button->setToolTip(toolTip);
        button->setStyleSheet(QLatin1String(kButtonStyle));
        connect(button, &QPushButton::clicked, this, &DialogDeviceManage::startOrStopButton_clicked);
        return button;
    };

    for (int index = 0; index < DevStateList.size(); ++index) {
        DEV_STATE dev = DevStateList.at(index);
        const int h = dev.DevHandle;

        if (ThreadCorrectionTimestamp *thread = CorrectionTimestampThreads.value(h, nullptr)) {
            if (!thread->isRunning())
                thread->startCorrection();
        } else if (static_cast<int32_t>(dev.DeviceInfo.FirmwareVersion) > 0x01080003) {
            auto *created = new ThreadCorrectionTimestamp(h, nullptr);
            CorrectionTimestampThreads.insert(h, created);
            created->startCorrection();
        }

        auto *devItem = new QTreeWidgetItem(DeviceRowType);
        devItem->setText(0, dev.ModelName
                                + QStringLiteral("-[%1]").arg(QString::number(static_cast<uint32_t>(h), 16)
                                                                  .rightJustified(8, QLatin1Char('0'))
                                                                  .toUpper()));
        devItem->setToolTip(0, devItem->text(0));
        devItem->setData(0, kHandleRole, h);
        tree->addTopLevelItem(devItem);
        if (lostDevices.contains(h))
            showRowLost(devItem, dev);

        QPushButton *startAll = makeButton(tr("启动"), tr("启动所有总线"), startIcon);
        QPushButton *stopAll = makeButton(tr("停止"), tr("停止所有总线"), stopIcon);
        startAll->setEnabled(false);
        stopAll->setEnabled(false);
        for (int i = 0; i < canCount(dev); ++i)
            (dev.CANChStarted[i] ? stopAll : startAll)->setEnabled(true);
        for (int i = 0; i < linCount(dev); ++i)
            (dev.LINChStarted[i] ? stopAll : startAll)->setEnabled(true);
        tree->setItemWidget(devItem, 1, startAll);
        tree->setItemWidget(devItem, 2, stopAll);
        dev.pStartAllButton = startAll;
        dev.pStopAllButton = stopAll;

        const bool multiProtocol = isMultiProtocolCANDevice(dev);
        for (int i = 0; i < canCount(dev); ++i) {
            auto *item = new QTreeWidgetItem(ChannelRowType);
            item->setText(0, (multiProtocol ? QStringLiteral("CAN/ELINS/MeLiBu/LUMIBUS[%1]")
                                            : QStringLiteral("CAN[%1]"))
                                 .arg(i + 1));
            item->setToolTip(0, item->text(0));
            item->setIcon(0, QIcon(QStringLiteral(":/image/device_can.png")));
            item->setData(0, kHandleRole, h);
            item->setData(0, kPortRole, int(RowKind::CANPort));
            item->setData(0, kChannelRole, i);
            devItem->addChild(item);
            QPushButton *start = makeButton(tr("启动"), tr("启动总线"), startIcon);
            QPushButton *stop = makeButton(tr("停止"), tr("停止总线"), stopIcon);
            tree->setItemWidget(item, 1, start);
            tree->setItemWidget(item, 2, stop);
            dev.pCANStartButton[i] = start;
            dev.pCANStopButton[i] = stop;
            (dev.CANChStarted[i] ? start : stop)->setEnabled(false);
        }

        QString linLabel = QStringLiteral("LIN");
        if (dev.SENTChannelNum > 0)
            linLabel += QStringLiteral("/SENT");
        if (dev.PWMChannelNum > 0)
            linLabel += QStringLiteral("/PWM");
        if (dev.SIFChannelNum > 0)
            linLabel += QStringLiteral("/SIF");
        linLabel += QStringLiteral("/KWP[%1]");
        for (int i = 0; i < linCount(dev); ++i) {
            auto *item = new QTreeWidgetItem(ChannelRowType);
            item->setText(0, linLabel.arg(i + 1));
            item->setToolTip(0, item->text(0));
            item->setIcon(0, QIcon(QStringLiteral(":/image/device_lin.png")));
            item->setData(0, kHandleRole, h);
            item->setData(0, kPortRole, int(RowKind::LINPort));
            item->setData(0, kChannelRole, i);
            devItem->addChild(item);
            QPushButton *start = makeButton(tr("启动"), tr("启动总线"), startIcon);
            QPushButton *stop = makeButton(tr("停止"), tr("停止总线"), stopIcon);
            tree->setItemWidget(item, 1, start);
            tree->setItemWidget(item, 2, stop);
            dev.pLINStartButton[i] = start;
            dev.pLINStopButton[i] = stop;
            (dev.LINChStarted[i] ? start : stop)->setEnabled(false);
        }

        DevStateList[index] = dev;
    }

    tree->setColumnWidth(0, 190);
    // The button columns as wide as their widest button asks (its icon and
    // its text in the current language), with the style's margin around the
    // label (the buttons draw no frame of their own).
    for (int column = 1; column <= 2; ++column) {
        int widest = 60;
        for (QTreeWidgetItemIterator it(tree); *it; ++it) {
            if (QWidget *button = tree->itemWidget(*it, column))
                widest = qMax(widest, button->sizeHint().width()
                                          + button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button));
        }
        tree->setColumnWidth(column, widest);
    }
    // The names take what a wider dock gives; the button columns keep theirs.
    QHeaderView *header = tree->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    header->setSectionResizeMode(1, QHeaderView::Fixed);
    header->setSectionResizeMode(2, QHeaderView::Fixed);
    tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tree->expandAll();
}

int DialogDeviceManage::contentWidth(int minimum) const
{
    const QTreeWidget *tree = ui->treeWidget;
    const QFontMetrics fm(tree->font());
    const int icon = tree->iconSize().isValid() ? tree->iconSize().width() : 16;
    int names = 0;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *dev = tree->topLevelItem(i);
        names = std::max(names, tree->indentation() + fm.horizontalAdvance(dev->text(0)));
        for (int c = 0; c < dev->childCount(); ++c)
            names = std::max(names, 2 * tree->indentation() + icon + 6 + fm.horizontalAdvance(dev->child(c)->text(0)));
    }
    const QMargins m = layout() ? layout()->contentsMargins() : QMargins();
    const int scrollBar = tree->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, tree);
    // The name column, the two button columns, the tree's frame and scroll
    // bar, the form's margins and the dock's frame.
    const int needed = names + 12 + tree->columnWidth(1) + tree->columnWidth(2) + 2 * tree->frameWidth() + scrollBar
        + m.left() + m.right() + 8;
    return std::max(minimum, needed);
}

void DialogDeviceManage::on_treeWidget_customContextMenuRequested(QPoint pos)
{
    showTreeRightMenu(pos);
}

void DialogDeviceManage::showTreeRightMenu(QPoint pos)
{
    QTreeWidgetItem *item = ui->treeWidget->itemAt(pos);
    if (item && item->type() == ChannelRowType)
        item = item->parent();
    if (!item || item->type() != DeviceRowType)
        return;

    // The menu and its actions go away when the menu closes.
    auto *menu = new QMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    auto *removeAct = new QAction(menuIcon(":/image/remove.png"), tr("移除设备"), menu);
    connect(removeAct, &QAction::triggered, this, &DialogDeviceManage::removeDev);
    auto *infoAct = new QAction(menuIcon(":/image/info2.png"), tr("设备信息"), menu);
    connect(infoAct, &QAction::triggered, this, &DialogDeviceManage::showDevInfo);
    auto *updateAct = new QAction(menuIcon(":/image/update.png"), tr("升级固件"), menu);
    connect(updateAct, &QAction::triggered, this, &DialogDeviceManage::updateDevFirmware);
    // One upgrade at a time.
    updateAct->setEnabled(!firmwareUpdateRunning);
    menu->addAction(removeAct);
    menu->addAction(infoAct);
    menu->addAction(updateAct);

    pCurrentDevItem = item;
    menu->popup(QCursor::pos());
}

void DialogDeviceManage::removeDev()
{
    qCDebug(logAdapter) << "Removing a device from the list";
    if (!pCurrentDevItem)
        return;
    int h = 0;
    if (!rowHandle(pCurrentDevItem, &h))
        return;
    if (isDeviceBusy(h)) {
        qCWarning(logAdapter) << "Device not removed:" << Qt::hex << static_cast<uint32_t>(h) << "is being initialised";
        return;
    }
    if (const DEV_STATE *rec = findRecord(h)) {
        const DEV_STATE copy = *rec;
        stopAllChannel(copy);
        DevStateList.removeOne(copy);
    }
    if (isNetworkHandle(h))
        NET_DisconnectDevice(h);
    else
        DEV_CloseUsb(h);
    delete pCurrentDevItem;
    pCurrentDevItem = nullptr;
}

DEV_STATE *DialogDeviceManage::findRecord(int DevHandle)
{
    for (DEV_STATE &rec : DevStateList) {
        if (rec.DevHandle == DevHandle)
            return &rec;
    }
    return nullptr;
}

void DialogDeviceManage::storeRecord(const DEV_STATE &rec)
{
    for (DEV_STATE &target : DevStateList) {
        if (target.DevHandle != rec.DevHandle)
            continue;
        DEV_STATE updated = rec;
        copyButtons(updated, target);
        target = std::move(updated);
    }
}

void DialogDeviceManage::startInit(const DEV_STATE &devState, uint8_t busType, uint8_t channel, bool silent,
                                   InitDone done)
{
    const int h = devState.DevHandle;
    if (firmwareUpdateRunning && h == firmwareHandle) {
        qCWarning(logAdapter) << "InitDev refused: the adapter's firmware is being upgraded";
        if (!silent)
            Prompter::warning(this, tr("警告"), tr("设备正在更新固件，请等待更新结束。"));
        if (done)
            done(false, devState);
        return;
    }
    const bool owner = !busyDevices.contains(h);
    busyDevices.insert(h);
    auto work = std::make_shared<DEV_STATE>(devState);
    auto result = std::make_shared<DeviceService::InitResult>();
    // In the GUI thread once the adapter calls have ended.
    const auto finish = [this, h, owner, work, result, silent, done] {
        DEV_STATE &rec = *work;
        if (!result->ok) {
            const QString warning = result->warning();
            if (!silent && !warning.isEmpty())
                Prompter::warning(this, tr("警告"), warning, QMessageBox::Ok);
        }
        if (owner)
            releaseDevice(h);
        if (result->ok) {
            if (rec.DevOpened)
                forgetLoss(h);
            storeRecord(rec);
            // The tree may have been rebuilt meanwhile: hand the caller the
            // buttons of the current rows.
            if (const DEV_STATE *current = findRecord(h))
                copyButtons(rec, *current);
            emit DevStateChanged(DevStateList);
        }
        if (done)
            done(result->ok, rec);
    };
    if (devState.VirtualDevice) {
        *result = DeviceService::initDevice(*work, busType, channel);
        finish();
        return;
    }
    runDeviceJob(
        h,
        [work, result, busType, channel](const std::function<bool()> &stop) {
            *result = DeviceService::initDevice(*work, busType, channel, stop);
        },
        finish);
}

void DialogDeviceManage::runDeviceJob(int DevHandle, DeviceWork work, std::function<void()> done)
{
    auto *job = new WorkerJob(this);
    deviceJobs.insert(job);
    const QPointer<WorkerJob> running(job);
    auto stop = jobStop;
    job->start([work, stop] { work([stop] { return stop->load(); }); },
               [this, job, DevHandle, done] {
                   deviceJobs.remove(job);
                   job->deleteLater();
                   if (awaitedDevices.remove(DevHandle))
                       updateScanStatus(false);
                   done();
               });
    // A start that answers at once shows nothing.
    QTimer::singleShot(kAwaitedAfterMs, this, [this, running, DevHandle] {
        if (running && running->isRunning() && !awaitedDevices.contains(DevHandle)) {
            awaitedDevices.insert(DevHandle);
            updateScanStatus(false);
        }
    });
}

void DialogDeviceManage::on_RetryInitDev(DEV_STATE DevState)
{
    qCDebug(logAdapter) << "Setting up the channels of a device that came back";
    const int h = DevState.DevHandle;
    // Every thread of the device that reconnected it may ask (and a busy
    // device's request comes once more): one loss that came back is set up
    // again once, so that the windows put their work back once.
    const quint64 comeback = DeviceRecovery::comebackSerial(h);
    if (comeback != 0 && reinitServed.value(h) == comeback) {
        qCDebug(logAdapter).noquote() << QStringLiteral("device %1 was set up again after this reconnect already")
                                             .arg(static_cast<uint32_t>(h), 8, 16, QLatin1Char('0'));
        return;
    }
    if (isDeviceBusy(h)) {
        // A start of the device runs (its dialog or its reconnect wait): the
        // channels already running are recovered once it has ended.
        qCDebug(logAdapter) << "Re-initialisation of device" << Qt::hex << static_cast<uint32_t>(h)
                            << "deferred: the device is busy";
        pendingRecoveries.insert(h);
        return;
    }
    // The dock's record is the authoritative one: a channel stopped since the
    // caller took its copy must not come back (the device stays busy, so no
    // button changes it meanwhile).
    const DEV_STATE *current = findRecord(h);
    auto work = std::make_shared<DEV_STATE>(current ? *current : DevState);
    const DEV_STATE before = *work;
    auto back = std::make_shared<bool>(false);
    reinitServed.insert(h, comeback);
    busyDevices.insert(h);
    // The receive threads hold back what they read meanwhile until the
    // shifts are published (in the GUI thread, before the end).
    DeviceRecovery::beginReinit();
    qCDebug(logAdapter) << "Re-initialising the channels of device" << Qt::hex << static_cast<uint32_t>(h);
    runDeviceJob(
        h,
        // The reconnect and the channels' adapter calls, off the GUI thread.
        [work, back](const std::function<bool()> &) { *back = DeviceService::reinitAfterReconnect(*work); },
        [this, h, work, back, before] {
            if (*back)
                keepStartTimes(*work, before);
            DeviceRecovery::endReinit();
            releaseDevice(h);
            finishReinit(h, *work, *back);
        });
}

void DialogDeviceManage::finishReinit(int h, const DEV_STATE &work, bool back)
{
    if (!back) {
        // A later request of the same reconnect finds the device again.
        reinitServed.remove(h);
        markDeviceLost(h);
        qCDebug(logAdapter) << "The device did not come back; it is marked lost";
        return;
    }
    DeviceRecovery::reinitialised(h);
    qCWarning(logAdapter).noquote() << QStringLiteral("device %1 is back: its running channels were initialised again")
                                .arg(static_cast<uint32_t>(h), 8, 16, QLatin1Char('0'));
    // A late request after the loss: the device answers again, but its
    // channels were stopped and the dock goes on saying so until they start.
    if (lostDevices.contains(h))
        DeviceRecovery::clearLost(h);
    else
        forgetLoss(h);
    DEV_STATE rec = work;
    // The tree may have been rebuilt meanwhile: keep the current rows' buttons.
    if (const DEV_STATE *current = findRecord(h))
        copyButtons(rec, *current);
    else
        return;
    storeRecord(rec);
    emit DevStateChanged(DevStateList);
    // What the adapter held for the windows went with the pull (also on a
    // device without started channels: a PWM output): they ask for it
    // again now that the channels run.
    emit AdapterBack::notifier()->channelsBack(h);
    qCDebug(logAdapter) << "The channels of the device that came back are set up again";
}

void DialogDeviceManage::keepStartTimes(DEV_STATE &work, const DEV_STATE &before)
{
    // The channels keep the start times their records count from; the
    // adapter's new start goes to the receive threads as a shift.
    const int h = work.DevHandle;
    const auto keep = [h](bool canPort, int channel, int64_t &start, int64_t first) {
        if (first && start && start != first)
            DeviceRecovery::setTimeShift(h, canPort, channel, first, start - first);
        start = first;
    };
    for (int j = 0; j < canCount(work); ++j) {
        if (work.CANChStarted[j])
            keep(true, j, work.CANStartTime[j], before.CANStartTime[j]);
    }
    for (int j = 0; j < linCount(work); ++j) {
        if (work.LINChStarted[j])
            keep(false, j, work.LINStartTime[j], before.LINStartTime[j]);
    }
}

void DialogDeviceManage::on_DevConnectLost(int DevHandle)
{
    qCWarning(logAdapter) << "Device" << Qt::hex << static_cast<uint32_t>(DevHandle) << "lost its connection";
    markDeviceLost(DevHandle);
}

QString DialogDeviceManage::lostText(const DEV_STATE &dev) const
{
    return tr("设备%1的连接已断开，它的通道已停止。请检查连接后重新启动通道。").arg(rowText(dev));
}

QString DialogDeviceManage::rowText(const DEV_STATE &dev)
{
    return dev.ModelName
        + QStringLiteral("-[%1]").arg(static_cast<uint32_t>(dev.DevHandle), 8, 16, QLatin1Char('0')).toUpper();
}

void DialogDeviceManage::showRowLost(QTreeWidgetItem *row, const DEV_STATE &dev)
{
    const bool lost = lostDevices.contains(dev.DevHandle);
    row->setForeground(0, lost ? QBrush(Qt::red) : QBrush());
    row->setToolTip(0, lost ? row->text(0) + QLatin1Char('\n') + lostText(dev) : row->text(0));
}

QTreeWidgetItem *DialogDeviceManage::deviceRow(int DevHandle) const
{
    QTreeWidget *tree = ui->treeWidget;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        int h = 0;
        if (rowHandle(tree->topLevelItem(i), &h) && h == DevHandle)
            return tree->topLevelItem(i);
    }
    return nullptr;
}

bool DialogDeviceManage::isDeviceLost(int DevHandle) const
{
    return lostDevices.contains(DevHandle);
}

void DialogDeviceManage::markDeviceLost(int DevHandle)
{
    DEV_STATE *rec = findRecord(DevHandle);
    if (!rec || rec->VirtualDevice)
        return;
    if (isDeviceBusy(DevHandle)) {
        // A start runs on the device and holds its own copy: the loss is
        // taken once it has ended, unless the start opened the device again.
        pendingLosses.insert(DevHandle);
        return;
    }
    if (lostDevices.contains(DevHandle) && !rec->DevOpened && !anyChannelStarted(*rec))
        return; // another thread of the device told already
    lostDevices.insert(DevHandle);
    DeviceRecovery::markLost(DevHandle);
    DeviceRecovery::setLossShown(DevHandle, true);
    // The adapter is gone: its channels stop as a stop button stops them,
    // without calls to the adapter that cannot answer.
    DEV_STATE r = *rec;
    r.DevOpened = 0;
    for (int i = 0; i < canCount(r); ++i) {
        r.CANChStarted[i] = 0;
        r.CANChEnable[i] = 0;
        setButtonEnabled(r.pCANStartButton[i], true);
        setButtonEnabled(r.pCANStopButton[i], false);
    }
    for (int i = 0; i < linCount(r); ++i) {
        r.LINChStarted[i] = 0;
        r.LINChEnable[i] = 0;
        setButtonEnabled(r.pLINStartButton[i], true);
        setButtonEnabled(r.pLINStopButton[i], false);
    }
    setButtonEnabled(r.pStartAllButton, true);
    setButtonEnabled(r.pStopAllButton, false);
    if (ThreadCorrectionTimestamp *thread = CorrectionTimestampThreads.value(DevHandle, nullptr))
        thread->stop();
    qCWarning(logAdapter).noquote() << QStringLiteral("device %1 lost: it did not answer again, its channels are stopped")
                                .arg(rowText(r));
    storeRecord(r);
    if (QTreeWidgetItem *row = deviceRow(DevHandle))
        showRowLost(row, r);
    updateScanStatus(false);
    emit DevStateChanged(DevStateList);
}

void DialogDeviceManage::forgetLoss(int DevHandle)
{
    pendingLosses.remove(DevHandle);
    DeviceRecovery::clearLost(DevHandle);
    DeviceRecovery::setLossShown(DevHandle, false);
    if (!lostDevices.remove(DevHandle))
        return;
    if (QTreeWidgetItem *row = deviceRow(DevHandle)) {
        if (const DEV_STATE *rec = findRecord(DevHandle))
            showRowLost(row, *rec);
    }
    updateScanStatus(false);
}

void DialogDeviceManage::stopAllChannel(DEV_STATE devState)
{
    // The caller's copy may come from an earlier announcement; the buttons
    // of the current tree are in the dock's record.
    if (const DEV_STATE *current = findRecord(devState.DevHandle))
        copyButtons(devState, *current);
    if (!devState.pStopAllButton)
        return;
    if (devState.pStopAllButton->isEnabled())
        emit devState.pStopAllButton->clicked(false);
    if (ThreadCorrectionTimestamp *thread = CorrectionTimestampThreads.value(devState.DevHandle, nullptr))
        thread->stop();
}

void DialogDeviceManage::startOrStopButton_clicked()
{
    auto *button = qobject_cast<QPushButton *>(sender());
    if (!button)
        return;
    // The row whose start or stop cell holds the button.
    QTreeWidget *tree = ui->treeWidget;
    QTreeWidgetItem *row = nullptr;
    for (int i = 0; i < tree->topLevelItemCount() && !row; ++i) {
        QTreeWidgetItem *top = tree->topLevelItem(i);
        if (tree->itemWidget(top, 1) == button || tree->itemWidget(top, 2) == button) {
            row = top;
            break;
        }
        for (int j = 0; j < top->childCount(); ++j) {
            QTreeWidgetItem *child = top->child(j);
            if (tree->itemWidget(child, 1) == button || tree->itemWidget(child, 2) == button) {
                row = child;
                break;
            }
        }
    }
    if (!row)
        return;
    const QString text = row->text(0);
    // Column 1 holds the start button, column 2 the stop button.
    const bool start = tree->itemWidget(row, 1) == button;
    qCDebug(logAdapter) << text << button->text();

    const QVariant port = row->data(0, kPortRole);
    const RowKind kind = port.isValid() ? RowKind(port.toInt()) : RowKind::Device;
    int h = 0;
    if (!rowHandle(row, &h))
        return;
    const DEV_STATE *found = findRecord(h);
    if (!found)
        return;
    if (isDeviceBusy(h)) {
        qCDebug(logAdapter) << "startOrStopButton_clicked: device busy, click ignored";
        return;
    }
    DEV_STATE r = *found;
    int c = 0;
    if (kind != RowKind::Device) {
        c = row->data(0, kChannelRole).toInt();
        const int limit = kind == RowKind::CANPort ? canCount(r) : linCount(r);
        if (c < 0 || c >= limit)
            return;
    }

    if (start) {
        if (refuseHeldChannels(r, kind == RowKind::Device ? ALL_CHANNELS : c, kind != RowKind::CANPort))
            return;
        if (!r.DevOpened && !r.VirtualDevice) {
            // A device that is not open is waited for in a worker first;
            // meanwhile it is busy (its buttons wait) and the dock goes on.
            reconnectThenStart(h, kind, c);
            return;
        }
        // The button may be gone once the dialogs have run: it is not
        // touched again.
        startFromButton(h, kind, c);
        return;
    }

    switch (kind) {
    case RowKind::Device:
        stopWholeDevice(r);
        break;
    case RowKind::CANPort:
        stopCANChannel(r, c);
        break;
    case RowKind::LINPort:
        stopLINChannel(r, c);
        break;
    }
    finishButtonClick(r);
}

bool DialogDeviceManage::refuseHeldChannels(const DEV_STATE &r, int channel, bool linPort)
{
    if (!linPort)
        return false; // the loaders run on LIN-port channels only
    for (int i = 0; i < linCount(r); ++i) {
        if (channel != ALL_CHANNELS && channel != i)
            continue;
        if (!ChipChannels::claimed(r.DevHandle, i))
            continue;
        QString holder = ChipChannels::holder(r.DevHandle, i);
        if (holder.isEmpty())
            holder = tr("芯片烧写");
        qCWarning(logAdapter) << "start refused: device" << Qt::hex << static_cast<uint32_t>(r.DevHandle) << Qt::dec << "LIN"
                   << i + 1 << "is held by" << holder;
        Prompter::warning(this, tr("警告"), tr("通道LIN%1正在被“%2”使用，请先停止后再启动！").arg(i + 1).arg(holder),
                          QMessageBox::Ok);
        return true;
    }
    return false;
}

void DialogDeviceManage::stopWholeDevice(DEV_STATE &r)
{
    setButtonEnabled(r.pStartAllButton, true);
    setButtonEnabled(r.pStopAllButton, false);
    for (int i = 0; i < canCount(r); ++i) {
        setButtonEnabled(r.pCANStartButton[i], true);
        setButtonEnabled(r.pCANStopButton[i], false);
    }
    for (int i = 0; i < linCount(r); ++i) {
        setButtonEnabled(r.pLINStartButton[i], true);
        setButtonEnabled(r.pLINStopButton[i], false);
    }
    DeviceService::stopDevice(r);
}

void DialogDeviceManage::stopCANChannel(DEV_STATE &r, int c)
{
    r.CANChStarted[c] = 0;
    r.CANChEnable[c] = 0;
    setButtonEnabled(r.pCANStartButton[c], true);
    setButtonEnabled(r.pCANStopButton[c], false);
    setButtonEnabled(r.pStartAllButton, true);
    DeviceService::stopCANPortChannel(r, c, false);
    setButtonEnabled(r.pStopAllButton, anyChannelStarted(r));
}

void DialogDeviceManage::stopLINChannel(DEV_STATE &r, int c)
{
    r.LINChStarted[c] = 0;
    r.LINChEnable[c] = 0;
    setButtonEnabled(r.pLINStartButton[c], true);
    setButtonEnabled(r.pLINStopButton[c], false);
    setButtonEnabled(r.pStartAllButton, true);
    DeviceService::stopLINPortChannel(r, c);
    setButtonEnabled(r.pStopAllButton, anyChannelStarted(r));
}

void DialogDeviceManage::finishButtonClick(DEV_STATE &r)
{
    if (ThreadCorrectionTimestamp *thread = CorrectionTimestampThreads.value(r.DevHandle, nullptr)) {
        const bool running = r.pStopAllButton ? r.pStopAllButton->isEnabled() : anyChannelStarted(r);
        if (!running)
            thread->stop();
        else if (!thread->isRunning())
            thread->startCorrection();
    }
    storeRecord(r);
    emit DevStateChanged(DevStateList);
}

void DialogDeviceManage::reconnectThenStart(int DevHandle, RowKind kind, int c)
{
    busyDevices.insert(DevHandle);
    auto answered = std::make_shared<bool>(false);
    const int window = DeviceService::timings().initReconnectWindowMs;
    runDeviceJob(
        DevHandle,
        [DevHandle, window, answered](const std::function<bool()> &stop) {
            *answered = DeviceService::pollReconnect(DevHandle, window, stop);
        },
        [this, DevHandle, kind, c, answered] {
            releaseDevice(DevHandle);
            if (!*answered) {
                qCWarning(logAdapter) << "device" << Qt::hex << static_cast<uint32_t>(DevHandle) << "did not answer";
                Prompter::warning(this, tr("警告"), tr("打开设备失败！"), QMessageBox::Ok);
                return;
            }
            // The device answers: the start opens it at its first attempt.
            if (findRecord(DevHandle))
                startFromButton(DevHandle, kind, c);
        });
}

void DialogDeviceManage::releaseDevice(int DevHandle)
{
    busyDevices.remove(DevHandle);
    if (pendingLosses.remove(DevHandle)) {
        QTimer::singleShot(0, this, [this, DevHandle] {
            const DEV_STATE *current = findRecord(DevHandle);
            if (current && (!current->DevOpened || DeviceRecovery::isLost(DevHandle)))
                markDeviceLost(DevHandle);
        });
    }
    if (!pendingRecoveries.remove(DevHandle))
        return;
    // After the current click or call has finished and announced.
    QTimer::singleShot(0, this, [this, DevHandle] {
        if (const DEV_STATE *current = findRecord(DevHandle))
            on_RetryInitDev(*current);
    });
}

QString DialogDeviceManage::channelDialogTitle(const QString &title, const DEV_STATE &devState, bool canPort,
                                              int channel)
{
    const QString device = devState.ModelName
        + QStringLiteral("-[%1]").arg(static_cast<uint32_t>(devState.DevHandle), 8, 16, QLatin1Char('0')).toUpper();
    QString channels;
    if (channel == ALL_CHANNELS)
        channels = canPort ? tr("全部CAN通道") : tr("全部LIN通道");
    else
        channels = (canPort ? QStringLiteral("CAN%1") : QStringLiteral("LIN%1")).arg(channel + 1);
    return QStringLiteral("%1 - %2 %3").arg(title, device, channels);
}

void DialogDeviceManage::setChannelDialogRunner(ChannelDialogRunner runner)
{
    g_channelDialogRunner = std::move(runner);
}

void DialogDeviceManage::reloadDevSettings(DEV_STATE *devState)
{
    if (!devState)
        return;
    pSettings->sync();
    restoreDevKeysFromModelTag(pSettings.get(), static_cast<quint32>(devState->DevHandle));
    if (pScanDeviceThread) {
        pScanDeviceThread->loadDevSettingsFromFile(devState);
    } else {
        readDevSettingsFromFile(*pSettings, devState);
        loadDevDecoderFiles(*pSettings, devState);
    }
}

bool DialogDeviceManage::refreshButtons(DEV_STATE &r)
{
    if (const DEV_STATE *current = findRecord(r.DevHandle)) {
        copyButtons(r, *current);
        return true;
    }
    copyButtons(r, DEV_STATE());
    return false;
}

void DialogDeviceManage::showStartedButtons(DEV_STATE &r, bool canPort, bool linPort)
{
    setButtonEnabled(r.pStartAllButton, false);
    setButtonEnabled(r.pStopAllButton, false);
    const auto show = [&r](const QPointer<QPushButton> &startButton, const QPointer<QPushButton> &stopButton,
                           bool started) {
        setButtonEnabled(startButton, !started);
        setButtonEnabled(stopButton, started);
        setButtonEnabled(started ? r.pStopAllButton : r.pStartAllButton, true);
    };
    if (canPort) {
        for (int i = 0; i < canCount(r); ++i)
            show(r.pCANStartButton[i], r.pCANStopButton[i], r.CANChStarted[i] != 0);
    }
    if (linPort) {
        for (int i = 0; i < linCount(r); ++i)
            show(r.pLINStartButton[i], r.pLINStopButton[i], r.LINChStarted[i] != 0);
    }
}

void DialogDeviceManage::startPort(DEV_STATE r, bool canPort, int channel, PortDone then)
{
    reloadDevSettings(&r);
    ChannelDialog which = ChannelDialog::Init;
    QWidget *parent = this;
    if (canPort) {
        which = isMultiProtocolCANDevice(r) ? ChannelDialog::CANChSetting : ChannelDialog::DeviceSetting;
        parent = nullptr;
    }
    const ChannelDialogResult result =
        g_channelDialogRunner ? g_channelDialogRunner(which, r, channel, parent)
                              : runRealChannelDialog(which, r, channel, parent);

    // The dialog ran its own event loop: the tree may have been rebuilt and
    // the record replaced or dropped by a scan meanwhile.
    const int h = r.DevHandle;
    if (!result.accepted) {
        refreshButtons(r);
        then(PortStart::Rejected, r);
        return;
    }
    r = result.devState;
    r.DevHandle = h;
    const int busType = which == ChannelDialog::DeviceSetting ? int(BUS_CAN) : result.busType;

    // The confirmed settings reach the file before the channel starts, so
    // they stay there when the start fails.
    saveDevSettingsToFile(*pSettings, r);
    if (canPort) {
        for (int i = 0; i < canCount(r); ++i) {
            if (channel == ALL_CHANNELS || channel == i)
                r.CANChEnable[i] = 1;
        }
    } else {
        for (int i = 0; i < linCount(r); ++i) {
            if (channel == ALL_CHANNELS || channel == i)
                r.LINChEnable[i] = 1;
        }
    }

    const DEV_STATE *current = findRecord(h);
    if (!current) {
        qCWarning(logAdapter) << "Channel not started or stopped: device" << Qt::hex << static_cast<uint32_t>(h)
                   << "left the list while its channel dialog was open";
        Prompter::warning(this, tr("警告"), tr("打开设备失败！"), QMessageBox::Ok);
        then(PortStart::Failed, r);
        return;
    }
    copyButtons(r, *current);
    r.DevOpened = current->DevOpened;
    // A run may have taken the channel while the dialog was open.
    if (refuseHeldChannels(r, channel, !canPort)) {
        refreshButtons(r);
        then(PortStart::Failed, r);
        return;
    }

    startInit(r, static_cast<uint8_t>(busType), static_cast<uint8_t>(channel), false,
              [then](bool ok, const DEV_STATE &rec) { then(ok ? PortStart::Started : PortStart::Failed, rec); });
}

void DialogDeviceManage::startFromButton(int DevHandle, RowKind kind, int c)
{
    const DEV_STATE *found = findRecord(DevHandle);
    if (!found)
        return;
    // One start per device at a time: the dialogs process events and the
    // initialisation waits in a worker, so the device's buttons stay
    // clickable meanwhile. Released once the start has ended.
    busyDevices.insert(DevHandle);
    // The tail of a start that went through: the receive threads take the
    // device, the buttons and the correction thread follow.
    const auto started = [this, DevHandle](DEV_STATE r) {
        emit DevStartGetData(r);
        finishButtonClick(r);
        releaseDevice(DevHandle);
    };

    if (kind == RowKind::Device) {
        qCDebug(logAdapter) << "Starting every channel of device" << Qt::hex << static_cast<uint32_t>(DevHandle)
                            << Qt::dec << "(" << found->CANChannelNum << "of them CAN)";
        startPort(*found, true, ALL_CHANNELS, [this, DevHandle, started](PortStart outcome, DEV_STATE r) {
            if (outcome == PortStart::Failed) {
                releaseDevice(DevHandle);
                return;
            }
            startPort(r, false, ALL_CHANNELS, [this, DevHandle, started](PortStart outcome, DEV_STATE r) {
                if (outcome == PortStart::Failed) {
                    releaseDevice(DevHandle);
                    return;
                }
                refreshButtons(r);
                showStartedButtons(r, true, true);
                started(r);
            });
        });
        return;
    }
    const bool canPort = kind == RowKind::CANPort;
    startPort(*found, canPort, c, [this, DevHandle, canPort, started](PortStart outcome, DEV_STATE r) {
        switch (outcome) {
        case PortStart::Failed:
            releaseDevice(DevHandle);
            return;
        case PortStart::Rejected:
            finishButtonClick(r);
            releaseDevice(DevHandle);
            return;
        case PortStart::Started:
            refreshButtons(r);
            showStartedButtons(r, canPort, !canPort);
            started(r);
            return;
        }
    });
}

void DialogDeviceManage::showDevInfo()
{
    if (!pCurrentDevItem)
        return;
    int h = 0;
    if (!rowHandle(pCurrentDevItem, &h))
        return;
    DEV_INFO info{};
    // Room for any function text the adapter may write; it takes no size.
    char functionText[256] = {};
    if ((DEV_GetDeviceInfo(h, &info, functionText) & 0xFF) == 0) {
        qCWarning(logAdapter) << "Reading the device information of" << Qt::hex << static_cast<uint32_t>(h) << "failed";
        Prompter::withTexts(Prompter::Kind::Warning, this, tr("警告"), tr("获取设备信息失败！"),
                            {{QMessageBox::Ok, tr("确定")}});
        return;
    }
    functionText[sizeof functionText - 1] = '\0';
    // The adapter's texts are zero-terminated within their fields, as long
    // as they fit.
    const auto field = [](const char *text, size_t size) {
        return QString::fromLatin1(text, static_cast<int>(qstrnlen(text, static_cast<uint>(size))));
    };
    const uint32_t version = info.FirmwareVersion;
    QString text;
    text += tr("设备序号:%1").arg(QStringLiteral("%1").arg(static_cast<uint32_t>(h), 8, 16, QLatin1Char('0')).toUpper())
        + QLatin1Char('\n');
    text += tr("固件名称:%1").arg(field(info.FirmwareName, sizeof info.FirmwareName)) + QLatin1Char('\n');
    text += tr("编译日期:%1").arg(field(info.BuildDate, sizeof info.BuildDate)) + QLatin1Char('\n');
    const QString versionText =
        QStringLiteral("v%1.%2.%3").arg((version >> 24) & 0xFF).arg((version >> 16) & 0xFF).arg(version & 0xFFFF);
    text += tr("固件版本:%1").arg(versionText) + QLatin1Char('\n');
    text += tr("固件功能:%1").arg(QString::fromLatin1(functionText));
    Prompter::information(this, tr("设备信息"), text, QMessageBox::Ok);
}

void DialogDeviceManage::updateDevFirmware()
{
    const QString file = FileDialogEx(this, tr("打开文件"), QString(), QStringLiteral("Binary Files (*.bin);;All Files (*.*)"))
                             .getOpenFileName();
    if (file.isEmpty())
        return;
    // A scan may have rebuilt the tree while the file dialog was open.
    int h = 0;
    if (!pCurrentDevItem || !rowHandle(pCurrentDevItem, &h) || firmwareUpdateRunning)
        return;
    // The upgrade thread checks the file against the device.
    showBootProgressDialog();
    runFirmwareUpdate(h, file);
}

void DialogDeviceManage::on_pushButtonAddVirtualDevice_clicked()
{
    const QMessageBox::StandardButton answer = Prompter::warning(
        nullptr, tr("警告"), tr("虚拟设备仅用于软件功能演示或者数据查看，不能进行真实总线通信，是否继续？"),
        QMessageBox::Yes | QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;
    addVirtualDevice();
    addDevToTreeList();
    emit DevStateChanged(DevStateList);
}

void DialogDeviceManage::addVirtualDevice()
{
    int32_t h = 0;
    if (!DeviceService::freeVirtualHandle(DevStateList, &h)) {
        qCDebug(logAdapter) << "addVirtualDevice: no free handle";
        return;
    }
    DevStateList.append(DeviceService::makeVirtualDevice(*pSettings, h));
    addedSinceScanStart.insert(h);
    qCDebug(logAdapter) << "Virtual device" << Qt::hex << static_cast<uint32_t>(h) << "added";
}
