#include "dialogbootloader.h"
#include "userflash.h"
#include "logfile.h"
#include "ui_dialogbootloader.h"

#include "adapterupgrade.h"
#include "dialogfirmwarebrowser.h"
#include "filedialogex.h"
#include "firmwarecatalog.h"
#include "firmwarecipher.h"
#include "modalrunner.h"
#include "prompter.h"
#include "sentmoduleupgrade.h"
#include "workerrun.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QTextCursor>
#include <QThread>

#include <array>
#include <memory>

namespace {

const int kScanCapacity = 60;

bool isNetwork(int handle)
{
    const uint32_t h = static_cast<uint32_t>(handle) & 0xFF000001u;
    return h == 0x55000000u || h == 0x56000000u;
}

QString field(const char *text, size_t size)
{
    return QString::fromLatin1(text, int(qstrnlen(text, uint(size))));
}

// Handles of the adapters a scan finds and that can be opened: USB first,
// then network adapters behind the configured gateway.
QList<int> openableAdapters()
{
    QList<int> found;
    int handles[kScanCapacity] = {};
    int n = DEV_ScanUsb(handles, kScanCapacity);
    for (int i = 0; i < n && i < kScanCapacity; ++i)
        if (DEV_OpenUsb(handles[i]) & 0xFF)
            found << handles[i];
    int net[kScanCapacity] = {};
    n = AdapterUpgrade::scanDevices(net, kScanCapacity, true);
    for (int i = 0; i < n && i < kScanCapacity; ++i)
        if (NET_ConnectDevice(net[i]) & 0xFF)
            found << net[i];
    return found;
}

DEV_STATE recordOf(int handle)
{
    DEV_STATE rec;
    rec.DevHandle = handle;
    rec.ModelName = FirmwareCatalog::modelOfHandle(handle);
    return rec;
}

} // namespace

DialogBootloader::DialogBootloader(QList<DEV_STATE> list, QWidget *parent)
    : WorkDialog(parent)
    , ui(new Ui::DialogBootloader)
{
    ui->setupUi(this);
    // No server is contacted unless the user names one.
    ui->pushButtonFirmwareBrowser->setVisible(DialogFirmwareBrowser::serverUrl().isValid());
    if (list.isEmpty()) {
        for (int h : openableAdapters())
            list << recordOf(h);
    }
    setDevStateList(list);
    devStateList = list;
}

DialogBootloader::DialogBootloader(DEV_STATE state, QWidget *parent)
    : WorkDialog(parent)
    , ui(new Ui::DialogBootloader)
{
    ui->setupUi(this);
    ui->pushButtonFirmwareBrowser->hide();
    ui->comboBoxDevHandle->addItem(handleText(state.DevHandle), state.DevHandle);
    devState = state;
    ScanFirmwareFiles(state);
}

DialogBootloader::~DialogBootloader()
{
    if (m_job) {
        // Only when the program ends mid-way: the upgrade is let finish, so
        // that the adapter is not left in its bootloader.
        m_job->wait();
        delete m_job;
    }
}

QString DialogBootloader::handleText(int DevHandle)
{
    return QStringLiteral("%1").arg(static_cast<uint32_t>(DevHandle), 8, 16, QLatin1Char('0')).toUpper();
}

int DialogBootloader::currentHandle() const
{
    // Each item holds its adapter's handle; the caption only shows it.
    return ui->comboBoxDevHandle->currentData().toInt();
}

bool DialogBootloader::endWork()
{
    // A job in progress cannot be left half done by closing the window.
    return !busy;
}

void DialogBootloader::runBusy(std::function<void()> job, std::function<void()> done)
{
    busy = true;
    ui->groupBox->setEnabled(false);
    m_job = QThread::create(std::move(job));
    // Queued: the log lines the job posted arrive first.
    connect(m_job, &QThread::finished, this, [this, done] {
        QThread *t = m_job;
        m_job = nullptr;
        t->wait(); // has finished: returns at once
        delete t;
        ui->groupBox->setEnabled(true);
        busy = false;
        if (done)
            done();
    }, Qt::QueuedConnection);
    m_job->start();
}

// ------------------------------------------------------------------ log

void DialogBootloader::appendLog(const QString &text)
{
    // Shown in batches once per display tick: an update reports every block.
    ui->logTextBrowser->appendLine({{QTime::currentTime().toString(QStringLiteral("hh:mm:ss:zzz")), QColor(255, 0, 0)},
                                    {QStringLiteral("-->"), QColor(0, 255, 0)},
                                    {text, QColor(0, 0, 0)}});
}

void DialogBootloader::showFirmwareInfo(const DEV_INFO &info, const QString &functions)
{
    appendLog(tr("固件信息:"));
    const QColor blue(0, 0, 255);
    BatchedLogView *log = ui->logTextBrowser;
    const auto line = [log, blue](const QString &text) { log->appendLine(text, blue); };
    const uint32_t v = info.FirmwareVersion;
    line(tr("               固件名称:") + field(info.FirmwareName, sizeof info.FirmwareName));
    line(tr("               编译日期:") + field(info.BuildDate, sizeof info.BuildDate));
    line(tr("               固件版本:") + QStringLiteral("v%1.%2.%3").arg(v >> 24).arg((v >> 16) & 0xFF).arg(v & 0xFFFF));
    QString serial;
    for (uint32_t word : info.SerialNumber)
        serial += QStringLiteral("%1").arg(word, 8, 16, QLatin1Char('0')).toUpper();
    line(tr("               设备序号:") + serial);
    // The functions, six to a line.
    QString text = tr("               固件功能:");
    const QStringList items = functions.split(QLatin1Char(','));
    for (int i = 0; i < items.size(); ++i) {
        text += items.at(i) + QLatin1Char(' ');
        if ((i + 1) % 6 == 0 && i + 1 < items.size()) {
            line(text);
            text = QString(24, QLatin1Char(' '));
        }
    }
    line(text);
}

void DialogBootloader::showHardwareInfo(const HARDWARE_INFO &info)
{
    appendLog(tr("硬件信息:"));
    const QColor blue(0, 0, 255);
    const QStringList rows = {
        tr("               产品型号:------> %1").arg(field(info.ProductModel, sizeof info.ProductModel)),
        tr("               生产日期:------> %1").arg(field(info.ProductionDate, sizeof info.ProductionDate)),
        tr("               主芯片型号:----> %1").arg(field(info.ChipModel, sizeof info.ChipModel)),
        // The version's three high bytes: 0x02010000 is 2.1.0.
        tr("               硬件版本号:----> %1")
            .arg(QStringLiteral("%1.%2.%3")
                     .arg(info.HardwareVersion >> 24)
                     .arg((info.HardwareVersion >> 16) & 0xFF)
                     .arg((info.HardwareVersion >> 8) & 0xFF)),
        tr("               CAN通道数:-----> %1").arg(info.CANChannels),
        tr("               LIN通道数:-----> %1").arg(info.LINChannels),
        tr("               EEPROM容量:----> %1").arg(QStringLiteral("%1 KByte").arg(info.EEPROMSizeKB)),
        tr("               外部Flash容量:-> %1").arg(QStringLiteral("%1 MByte").arg(info.FlashSizeMB)),
        tr("               以太网控制:----> %1").arg(info.EthernetControl ? tr("支持") : tr("不支持")),
        tr("               VBAT输出通道:--> %1").arg(info.VbatOutChannels),
    };
    for (const QString &row : rows)
        ui->logTextBrowser->appendLine(row, blue);
}

// ------------------------------------------------------------ catalogue

uint32_t DialogBootloader::ScanFirmwareFiles(DEV_STATE dev)
{
    const FirmwareCatalog::ModelScan scan = FirmwareCatalog::scanModelFolder(QDir::currentPath(), dev, &firmwareFileName);
    if (!scan.sentModuleFile.isEmpty())
        ui->lineEditSentFirmwareFile->setText(scan.sentModuleFile);
    if (scan.selected)
        ui->firmwareFileLineEdit->setText(firmwareFileName);
    return scan.newest;
}

QString DialogBootloader::getNewVersionFileName(QString folder)
{
    return FirmwareCatalog::newestInFolder(folder, devState, &firmwareFileName);
}

bool DialogBootloader::needUpdate()
{
    return FirmwareCatalog::firmwareOlder(devState, ScanFirmwareFiles(devState), firmwareFileName);
}

// --------------------------------------------------------- device list

void DialogBootloader::showSentRow(int DevHandle)
{
    const bool sent = (static_cast<uint32_t>(DevHandle) & 0x800000u) != 0;
    for (int i = 0; i < ui->horizontalLayoutSent->count(); ++i)
        if (QWidget *w = ui->horizontalLayoutSent->itemAt(i)->widget())
            w->setVisible(sent);
}

void DialogBootloader::setDevStateList(QList<DEV_STATE> list)
{
    ui->comboBoxDevHandle->clear();
    for (const DEV_STATE &rec : qAsConst(list))
        ui->comboBoxDevHandle->addItem(handleText(rec.DevHandle), rec.DevHandle);
    const int handle = currentHandle();
    showSentRow(handle);
    if (static_cast<uint32_t>(handle) & 0x800000u)
        ui->lineEditSentFirmwareFile->setText(QDir::currentPath()
                                              + QStringLiteral("/备用固件/GD32H7/sent_module_firmware_v1.0.0.bin"));
    if (!list.isEmpty())
        ScanFirmwareFiles(list.first());
}

void DialogBootloader::on_comboBoxDevHandle_currentTextChanged()
{
    if (ui->comboBoxDevHandle->currentIndex() < 0)
        return;
    const int handle = currentHandle();
    showSentRow(handle);
    const DEV_STATE made = recordOf(handle);
    qCDebug(logWindow) << "Programming adapter added:" << made.ModelName;
    if (!devStateList.contains(made))
        devStateList.append(made);
    ScanFirmwareFiles(devStateList.at(devStateList.indexOf(made)));
}

void DialogBootloader::refreshDevHandleList()
{
    const QVariant previous = ui->comboBoxDevHandle->currentData();
    const QList<int> found = openableAdapters();
    ui->comboBoxDevHandle->clear();
    for (int h : found)
        ui->comboBoxDevHandle->addItem(handleText(h), h);
    const int at = previous.isValid() ? ui->comboBoxDevHandle->findData(previous) : -1;
    if (at >= 0)
        ui->comboBoxDevHandle->setCurrentIndex(at);
}

void DialogBootloader::on_pushButtonScanDevice_clicked()
{
    refreshDevHandleList();
}

// ----------------------------------------------------------------- files

void DialogBootloader::on_openFirmwareFilePushButton_clicked()
{
    FileDialogEx dialog(this, tr("打开文件"), QString(), QStringLiteral("Binary Files (*.bin);;All Files (*.*)"));
    const QString file = dialog.getOpenFileName();
    if (file.isEmpty())
        return;
    ui->firmwareFileLineEdit->setText(file);
    appendLog(tr("选择文件：%1").arg(file));
}

void DialogBootloader::on_pushButtonOpenSentModuleFile_clicked()
{
    FileDialogEx dialog(this, tr("打开文件"), QString(), QStringLiteral("Binary Files (*.bin);;All Files (*.*)"));
    const QString file = dialog.getOpenFileName();
    if (file.isEmpty())
        return;
    ui->lineEditSentFirmwareFile->setText(file);
    appendLog(tr("选择文件：%1").arg(file));
}

// --------------------------------------------------------------- actions

void DialogBootloader::on_getFirmwareInfoPushButton_clicked()
{
    if (busy)
        return;
    const int handle = currentHandle();
    // What the worker read, shown once it has ended.
    struct Read
    {
        // The adapter's records are packed: kept aligned as their readers expect.
        alignas(8) DEV_INFO info{};
        alignas(8) HARDWARE_INFO hardware{};
        char functions[256] = {};
        bool opened = false;
        bool infoOk = false;
        bool hardwareOk = false;
    };
    auto read = std::make_shared<Read>();
    runBusy(
        [handle, read] {
            read->opened = AdapterUpgrade::openDevice(handle);
            if (!read->opened)
                return;
            read->infoOk = (DEV_GetDeviceInfo(handle, &read->info, read->functions) & 0xFF) != 0;
            read->functions[sizeof read->functions - 1] = '\0';
            read->hardwareOk = (DEV_GetHardwareInfo(handle, &read->hardware) & 0xFF) != 0;
        },
        [this, read] {
            if (!read->opened) {
                appendLog(tr("打开设备失败！"));
                return;
            }
            if (read->infoOk)
                showFirmwareInfo(read->info, QString::fromLatin1(read->functions));
            else
                appendLog(tr("获取固件信息失败！"));
            if (read->hardwareOk)
                showHardwareInfo(read->hardware);
        });
}

void DialogBootloader::upgradeOneDevice(int DevHandle, bool batch, std::function<void(bool)> done)
{
    if (busy)
        return;
    const QString file = ui->firmwareFileLineEdit->text();
    // The question about a file of another model is asked here, before the
    // worker starts: the worker never waits for the user.
    bool goOnWithOtherModel = false;
    if (!batch && !file.isEmpty()) {
        const QByteArray path = QFile::encodeName(file);
        FIRMWARE_HEADER head{};
        if ((BOOT_CheckFirmwareFile(path.constData()) & 0xFF) && (BOOT_ReadFirmwareHeader(path.constData(), &head) & 0xFF)
            && !AdapterUpgrade::modelMatches(head.Model, DevHandle)) {
            goOnWithOtherModel = Prompter::warning(this, tr("警告"), tr("当前固件文件跟设备不匹配，是否继续更新！"),
                                                   QMessageBox::Yes | QMessageBox::No)
                == QMessageBox::Yes;
        }
    }
    AdapterUpgrade::Hooks hooks;
    hooks.report = [this](const QString &text, int, bool) {
        WorkerRun::post(this, [this, text] { appendLog(text); });
    };
    hooks.confirmModelMismatch = [goOnWithOtherModel] { return goOnWithOtherModel; };
    hooks.showInfo = [this](const DEV_INFO &info, const QString &functions) {
        WorkerRun::post(this, [this, info, functions] { showFirmwareInfo(info, functions); });
    };
    auto ok = std::make_shared<bool>(false);
    runBusy(
        [hooks, DevHandle, file, batch, ok] {
            AdapterUpgrade upgrade(AdapterUpgrade::Variant::Dialog, hooks);
            *ok = upgrade.run(DevHandle, file, batch);
        },
        [ok, done] {
            if (done)
                done(*ok);
        });
}

void DialogBootloader::warnNetworkDevice()
{
    Prompter::warning(this, tr("提示"),
                      tr("网络设备在网络连接状态下不能升级固件！请先通过USB连接设备后再进行固件升级！"),
                      QMessageBox::Ok);
}

void DialogBootloader::on_upgradeFirmwarePushButton_clicked()
{
    if (busy)
        return;
    const int handle = currentHandle();
    if (isNetwork(handle)) {
        warnNetworkDevice();
        return;
    }
    upgradeOneDevice(handle, false);
}

void DialogBootloader::on_pushButtonUpgradeAll_clicked()
{
    if (busy)
        return;
    const int handle = currentHandle();
    if (isNetwork(handle)) {
        warnNetworkDevice();
        return;
    }
    const uint32_t prefix = static_cast<uint32_t>(handle) >> 20;
    const QString prefixText = QStringLiteral("%1").arg(prefix, 3, 16, QLatin1Char('0')).toUpper();
    const QString file = ui->firmwareFileLineEdit->text();
    if (file.isEmpty()) {
        appendLog(tr("请先打开固件文件！"));
        return;
    }
    FIRMWARE_HEADER head{};
    if ((BOOT_ReadFirmwareHeader(QFile::encodeName(file).constData(), &head) & 0xFF)
        && !AdapterUpgrade::modelMatches(head.Model, handle)) {
        appendLog(tr("固件文件与该型号设备不匹配，已取消批量升级！"));
        return;
    }
    int handles[kScanCapacity] = {};
    const int n = AdapterUpgrade::scanDevices(handles, kScanCapacity, false);
    if (n < 1) {
        appendLog(tr("扫描设备失败！"));
        return;
    }
    QList<int> group;
    for (int i = 0; i < n && i < kScanCapacity; ++i)
        if ((static_cast<uint32_t>(handles[i]) >> 20) == prefix)
            group << handles[i];
    if (group.isEmpty()) {
        appendLog(tr("未找到同型号设备！"));
        return;
    }
    if (Prompter::question(this, tr("批量升级"),
                           tr("即将依次升级 %1 台设备(设备号高3位: %2)，升级过程中请勿断开任何设备。是否继续？")
                               .arg(group.size())
                               .arg(prefixText),
                           QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;

    m_batch = group;
    m_batchAt = 0;
    m_batchSucceeded = 0;
    m_batchFailed.clear();
    upgradeNextOfBatch();
}

void DialogBootloader::upgradeNextOfBatch()
{
    // One adapter after the other, each started when the one before has
    // ended; the controls stay disabled (the group box) meanwhile.
    if (m_batchAt < m_batch.size()) {
        const int h = m_batch.at(m_batchAt);
        appendLog(tr("---- 开始升级第 %1/%2 台设备(设备号: %3) ----")
                      .arg(m_batchAt + 1)
                      .arg(m_batch.size())
                      .arg(handleText(h)));
        upgradeOneDevice(h, true, [this, h](bool ok) {
            if (ok)
                ++m_batchSucceeded;
            else
                m_batchFailed << handleText(h);
            ++m_batchAt;
            upgradeNextOfBatch();
        });
        return;
    }
    appendLog(tr("---- 批量升级完成：成功 %1 台，失败 %2 台 ----").arg(m_batchSucceeded).arg(m_batchFailed.size()));
    if (!m_batchFailed.isEmpty())
        appendLog(tr("失败设备号：%1").arg(m_batchFailed.join(QStringLiteral(", "))));
    m_batch.clear();
    refreshDevHandleList();
}

void DialogBootloader::on_pushButtonEraseUserData_clicked()
{
    if (busy)
        return;
    const int handle = currentHandle();
    auto opened = std::make_shared<bool>(false);
    runBusy([handle, opened] { *opened = AdapterUpgrade::openDevice(handle); },
            [this, handle, opened] {
                if (!*opened) {
                    appendLog(tr("打开设备失败！请检查设备连接是否正常！"));
                    return;
                }
                if (Prompter::warning(nullptr, tr("警告"), tr("确认擦除用户区数据？"),
                                      QMessageBox::Yes | QMessageBox::No)
                    != QMessageBox::Yes)
                    return;
                eraseUserAreas(handle);
            });
}

void DialogBootloader::eraseUserAreas(int handle)
{
    static const char *const texts[][2] = {
        {QT_TR_NOOP("用户区数据1成功擦除！"), QT_TR_NOOP("用户区数据1擦除失败！")},
        {QT_TR_NOOP("用户区数据2成功擦除！"), QT_TR_NOOP("用户区数据2擦除失败！")},
        {QT_TR_NOOP("用户区数据3成功擦除！"), QT_TR_NOOP("用户区数据3擦除失败！")},
        {QT_TR_NOOP("用户区数据4成功擦除！"), QT_TR_NOOP("用户区数据4擦除失败！")},
    };
    constexpr int areas = int(sizeof UserFlash::kUserAreas / sizeof UserFlash::kUserAreas[0]);
    static_assert(areas == int(sizeof texts / sizeof texts[0]), "a text pair per user area");
    // The areas in the user flash's order, then the default area.
    auto erased = std::make_shared<std::array<bool, areas + 1>>();
    runBusy(
        [handle, erased] {
            for (int i = 0; i < areas; ++i)
                (*erased)[size_t(i)] = (DEV_EraseUserData(handle, UserFlash::kUserAreas[i]) & 0xFF) != 0;
            (*erased)[areas] = (DEV_EraseDefaultUserData(handle) & 0xFF) != 0;
        },
        [this, erased] {
            for (int i = 0; i < areas; ++i)
                appendLog(tr((*erased)[size_t(i)] ? texts[i][0] : texts[i][1]));
            appendLog((*erased)[areas] ? tr("默认用户区数据成功擦除！") : tr("默认用户区数据擦除失败！"));
        });
}

void DialogBootloader::on_pushButtonUpgradeSentFirmware_clicked()
{
    const int handle = currentHandle();
    const QString file = ui->lineEditSentFirmwareFile->text();
    // An adapter upgrade before closes the adapter: open it again.
    if (SentModuleUpgrade::moduleCount(handle) > 0 && !AdapterUpgrade::openDevice(handle)) {
        appendLog(tr("打开设备失败！"));
        return;
    }
    if (busy)
        return;
    QByteArray key;
    FirmwareCipher::sentModuleKey(&key);
    runBusy(
        [this, handle, file, key] {
            SentModuleUpgrade upgrade([this](const QString &text) {
                WorkerRun::post(this, [this, text] { appendLog(text); });
            });
            upgrade.run(handle, file, key);
        },
        {});
}

void DialogBootloader::on_pushButtonFirmwareBrowser_clicked()
{
    const int handle = currentHandle();
    const QString model = FirmwareCatalog::modelOfHandle(handle);
    const FirmwareCatalog::Choice choice =
        FirmwareCatalog::chooseFolder(QDir::currentPath(), model, handle, [handle](DEV_INFO *info) {
            return (DEV_GetDeviceInfo(handle, info, nullptr) & 0xFF) != 0;
        });
    const QString folder =
        choice.fixedFile.isEmpty() ? choice.folder : QFileInfo(choice.fixedFile).absolutePath();
    DialogFirmwareBrowser browser(model, folder, this);
    browser.refresh();
    ModalRunner::exec(&browser);
    if (browser.downloadedFile().isEmpty())
        return;
    ui->firmwareFileLineEdit->setText(browser.downloadedFile());
    appendLog(tr("选择文件：%1").arg(browser.downloadedFile()));
}
