#include "dialogcanbootloader.h"
#include "hexfield.h"
#include "logfile.h"
#include "ui_dialogcanbootloader.h"

#include "appsettings.h"
#include "canbootloader.h"
#include "filedialogex.h"
#include "nodebootform.h"
#include "nodebootrunner.h"
#include "nodeimage.h"
#include "nodetable.h"
#include "prompter.h"
#include "toolchannelentries.h"

#include <QCloseEvent>
#include <QDebug>
#include <QRegularExpressionValidator>

namespace {

const char kFileKey[] = "CANBootloader/FirmwareFileName";
const char kSendKey[] = "CANBootloader/SendID";
const char kReceiveKey[] = "CANBootloader/ReceiveID";
const char kTypeKey[] = "CANBootloader/IDTypeIndex";
const char kFrameTimeKey[] = "CANBootloader/FrameTime";

QString decimalAddress(int nad)
{
    return QString::number(nad, 10);
}

} // namespace

DialogCANBootloader::DialogCANBootloader(QList<DEV_STATE> list, QWidget *parent)
    : NodeBootDialog(std::move(list), parent)
    , ui(new Ui::DialogCANBootloader)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    settings = openSettings();
    firmwareStartAddr = 0;

    setUpNodeWidgets(ui->comboBoxDevAndChannel, ui->nodeListTableWidget);

    for (QSpinBox *box : {ui->spinBoxSendID, ui->spinBoxReceiveID}) {
        box->setRange(0, 0x1FFFFFFF);
        QFont font = box->font();
        font.setCapitalization(QFont::AllUppercase);
        box->setFont(font);
    }

    ui->firmwareLineEdit->setText(settings->value(QLatin1String(kFileKey)).toString());
    ui->spinBoxSendID->setValue(int(readSettingUnsigned(*settings, QLatin1String(kSendKey), 60) & 0x1FFFFFFF));
    ui->spinBoxReceiveID->setValue(int(readSettingUnsigned(*settings, QLatin1String(kReceiveKey), 61) & 0x1FFFFFFF));
    ui->comboBoxIDType->setCurrentIndex(int(readSettingUnsigned(*settings, QLatin1String(kTypeKey), 1) ? 1 : 0));
    ui->spinBoxFrameTime->setValue(int(std::min<quint64>(readSettingUnsigned(*settings, QLatin1String(kFrameTimeKey), 0), 50)));

    ui->nodeListTableWidget->horizontalHeader()->setStretchLastSection(true);
    ui->lineEditStartAddr->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Fa-f0-9]{8}")), ui->lineEditStartAddr));
    const bool addressImage = NodeImage::kindOf(ui->firmwareLineEdit->text()) != NodeImage::Kind::Bin;
    ui->lineEditStartAddr->setVisible(!addressImage);
    ui->labelMemSize->setVisible(addressImage);
    ui->comboBoxMemSize->setVisible(addressImage);
}

DialogCANBootloader::~DialogCANBootloader() = default;

QStringList DialogCANBootloader::boxEntries(const QList<DEV_STATE> &list) const
{
    return toolChannelEntries(list);
}

void DialogCANBootloader::getCurrentDev(const ToolChannel &channel)
{
    if (channel.canIndex < 0)
        return;
    if (const DEV_STATE *found = findDevice(DevStateList, channel.handle)) {
        CurrentDevState = *found;
        channelSelected = true;
    }
    CANIndex = channel.canIndex;
}

void DialogCANBootloader::on_gotNewData(int DevHandle, char index, QList<CANFD_MSG> CANFDMsgList)
{
    emit gotNewData(DevHandle, index, CANFDMsgList);
}

void DialogCANBootloader::on_gotNewData(int DevHandle, char index, QList<CAN_MSG> CANMsgList)
{
    emit gotNewData(DevHandle, index, CANMsgList);
}

void DialogCANBootloader::on_comboBoxIDType_currentIndexChanged(int index)
{
    const int maximum = index == 0 ? 0x7FF : 0x1FFFFFFF;
    ui->spinBoxSendID->setRange(0, maximum);
    ui->spinBoxReceiveID->setRange(0, maximum);
}

void DialogCANBootloader::on_spinBoxSendID_valueChanged(int)
{
    QFont font = ui->spinBoxSendID->font();
    font.setCapitalization(QFont::AllUppercase);
    ui->spinBoxSendID->setFont(font);
}

void DialogCANBootloader::on_spinBoxReceiveID_valueChanged(int)
{
    QFont font = ui->spinBoxReceiveID->font();
    font.setCapitalization(QFont::AllUppercase);
    ui->spinBoxReceiveID->setFont(font);
}

void DialogCANBootloader::on_firmwareLineEdit_textChanged(QString arg1)
{
    if (!NodeBootForm::applyFileText(this, arg1, ui->lineEditStartAddr, ui->comboBoxMemSize, ui->labelMemSize,
                                     &firmwareStartAddr))
        return;
    settings->setValue(QLatin1String(kFileKey), arg1);
    settings->sync();
}

void DialogCANBootloader::on_openFirmwareFilePushButton_clicked()
{
    FileDialogEx dialog(this, tr("打开文件"), QString(), QLatin1String(NodeBootForm::FileFilter));
    const QString file = dialog.getOpenFileName();
    if (file.isEmpty())
        return;
    ui->firmwareLineEdit->setText(file);
    settings->setValue(QLatin1String(kFileKey), file);
    settings->sync();
}

void DialogCANBootloader::on_pushButtonAddNode_clicked()
{
    NodeBootForm::addNode(this, ui->nodeListTableWidget, decimalAddress);
}

void DialogCANBootloader::withReceptionPaused(void (DialogCANBootloader::*operation)())
{
    const int handle = CurrentDevState.DevHandle;
    const int channel = CANIndex;
    runOperation(
        [this, handle, channel](bool pause) { emit setGetDataPauseFlag(handle, channel, pause); },
        [this, operation] { (this->*operation)(); });
}

void DialogCANBootloader::on_pushButtonScanNode_clicked()
{
    withReceptionPaused(&DialogCANBootloader::scanNode);
}

void DialogCANBootloader::on_updateFirmwarePushButton_clicked()
{
    withReceptionPaused(&DialogCANBootloader::updateFirmware);
}

bool DialogCANBootloader::initProtocol(CANBootloader &boot)
{
    if (boot.CAN_BOOT_Init(uint32_t(ui->spinBoxSendID->value()), uint32_t(ui->spinBoxReceiveID->value()),
                           uint8_t(ui->comboBoxIDType->currentIndex()))
        != 0) {
        Prompter::warning(this, tr("警告"), tr("初始化配置设备失败！"), QMessageBox::Ok);
        return false;
    }
    using FdList = QList<CANFD_MSG>;
    using List = QList<CAN_MSG>;
    connect(&boot, qOverload<int, char, FdList>(&CANBootloader::dataSended), this,
            qOverload<int, char, FdList>(&DialogCANBootloader::on_gotNewData));
    connect(&boot, qOverload<int, char, List>(&CANBootloader::dataSended), this,
            qOverload<int, char, List>(&DialogCANBootloader::on_gotNewData));
    return true;
}

void DialogCANBootloader::scanNode()
{
    int start = 0, end = 0, timeOut = 0;
    if (!NodeBootForm::askScanRange(&start, &end, &timeOut))
        return;
    auto boot = std::make_shared<CANBootloader>(CurrentDevState, CANIndex, true, ui->spinBoxFrameTime->value());
    if (!initProtocol(*boot))
        return;
    NodeTable::prepareForScan(ui->nodeListTableWidget);

    NodeBootEngine::ScanOptions options;
    options.start = start & 0xFFFF;
    options.end = end & 0xFFFF;
    options.timeout = timeOut;
    options.skipBroadcast = true;
    runner()->scan(boot, options, decimalAddress, [this](NodeBootEngine::ScanResult result) {
        operationEnded();
        NodeBootRunner::reportScan(this, result,
                                   {tr("发送CAN数据失败！"), tr("1，检查CAN总线波特率是否匹配？"),
                                    tr("2，检查总线终端电阻是否接好？"), tr("3，单片机程序CAN引脚配置是否跟硬件匹配？"),
                                    tr("4，检查总线接线是否正确？")});
    });
}

void DialogCANBootloader::updateFirmware()
{
    const QString path = ui->firmwareLineEdit->text();
    QVector<NodeBootEngine::Block> blocks;
    QString problem;
    const NodeImage::Kind kind = NodeImage::kindOf(path);
    uint32_t binStart = 0;
    if (kind == NodeImage::Kind::Bin) {
        // A binary image is placed at the typed start address: one that does
        // not read is refused before anything is sent.
        const HexField::Number start = HexField::parseNumberUpTo(ui->lineEditStartAddr->text(), 0xFFFFFFFFu);
        if (!start.ok()) {
            const QString problem = HexField::problem(start);
            qCWarning(logData).noquote() << "firmware not sent, start address:" << problem;
            Prompter::warning(this, tr("警告"), tr("起始地址：%1").arg(problem), QMessageBox::Ok);
            return;
        }
        binStart = uint32_t(start.value);
    }
    const NodeImage::Error error = NodeImage::load(path, ui->comboBoxMemSize->currentIndex() + 1, binStart, &blocks, &problem);
    if (error != NodeImage::Error::None) {
        qCWarning(logData) << "firmware image" << path << ":" << problem;
        Prompter::warning(this, tr("警告"),
                          error == NodeImage::Error::TooLarge
                              ? tr("固件文件过大（超过 %1 MB）！").arg(NodeImage::MaxFileBytes >> 20)
                              : kind == NodeImage::Kind::Bin ? tr("打开文件失败！") : tr("读取固件文件失败！"),
                          QMessageBox::Ok);
        return;
    }
    qint64 total = 0;
    for (const auto &b : qAsConst(blocks))
        total += b.data.size();
    if (total == 0) {
        // Nothing to write: the nodes are not erased for it.
        Prompter::warning(this, tr("警告"), tr("固件文件中没有数据！"), QMessageBox::Ok);
        return;
    }
    for (int i = 0; i < blocks.size(); ++i)
        qCDebug(logWindow).noquote() << QStringLiteral("Firmware block %1 at 0x%2, %3 bytes")
                                            .arg(i)
                                            .arg(blocks.at(i).start, 0, 16)
                                            .arg(blocks.at(i).data.size());

    auto boot = std::make_shared<CANBootloader>(CurrentDevState, CANIndex, true, ui->spinBoxFrameTime->value());
    if (!initProtocol(*boot))
        return;

    NodeBootEngine::DownloadOptions options;
    options.broadcast = ui->allNodeCheckBox->isChecked();
    options.infoTimeout = 500;
    options.bootPauseMs = 300;
    options.eraseTimeout = 10000;
    options.addressTimeout = 500;
    options.checkTimeout = 1000;
    options.maxChunk = 0;
    options.absoluteAddress = true;
    options.showBootInfo = true;
    options.startPauseMs = 100;
    options.verifyAttempts = 10;
    options.verifyTimeout = 100;
    options.verifyIntervalMs = 100;
    runner()->download(boot, NodeTable::checkedNodes(ui->nodeListTableWidget, 0), blocks, options,
                       [this](NodeBootEngine::Outcome) { operationEnded(); });
}

bool DialogCANBootloader::endWork()
{
    // A running job is cancelled; the window closes when it has ended.
    if (!NodeBootDialog::endWork())
        return false;
    settings->setValue(QLatin1String(kSendKey), ui->spinBoxSendID->value());
    settings->setValue(QLatin1String(kReceiveKey), ui->spinBoxReceiveID->value());
    settings->setValue(QLatin1String(kTypeKey), ui->comboBoxIDType->currentIndex());
    settings->setValue(QLatin1String(kFrameTimeKey), ui->spinBoxFrameTime->value());
    settings->setValue(QLatin1String(kFileKey), ui->firmwareLineEdit->text());
    settings->sync();
    if (channelSelected)
        emit RetryInitDev(CurrentDevState);
    return true;
}
