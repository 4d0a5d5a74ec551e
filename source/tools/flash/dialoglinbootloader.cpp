#include "dialoglinbootloader.h"
#include "logfile.h"
#include "safefile.h"
#include "ui_dialoglinbootloader.h"

#include "filedialogex.h"
#include "flowlayout.h"
#include "linbootloader.h"
#include "nodebootform.h"
#include "nodebootrunner.h"
#include "nodeimage.h"
#include "nodetable.h"
#include "toolchannelentries.h"
#include "prompter.h"

#include <QComboBox>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// A flat image larger than this is refused (blocks far apart would make a
// huge working file).
constexpr qint64 kMaxWorkingFile = 16 << 20;

QString hexAddress(int nad)
{
    return QStringLiteral("0x") + QString::number(nad, 16).toUpper();
}

} // namespace

DialogLINBootloader::DialogLINBootloader(QList<DEV_STATE> list, QWidget *parent)
    : NodeBootDialog(std::move(list), parent)
    , ui(new Ui::DialogLINBootloader)
{
    ui->setupUi(this);
    // The parameters and buttons wrap in a narrow window.
    FlowLayout::wrap(ui->horizontalLayoutParameters);
    setUpNodeWidgets(ui->comboBoxDevAndChannel, ui->nodeListTableWidget);
}

DialogLINBootloader::~DialogLINBootloader() = default;

QString DialogLINBootloader::workingFileName()
{
    return QDir::currentPath() + QStringLiteral("/app_data_temp.bin");
}

QStringList DialogLINBootloader::channelEntries(const QList<DEV_STATE> &list)
{
    QStringList entries;
    for (const DEV_STATE &dev : list)
        for (int n = 0; n < dev.LINChannelNum && n < LIN_PORT_CHANNELS; ++n)
            if (dev.LINChStarted[n] && dev.LINConfig[n].MasterMode && dev.LINChBusType[n] == BUS_LIN)
                entries << dev.ModelName
                        + QStringLiteral("-[%1][LIN%2]")
                              .arg(static_cast<uint32_t>(dev.DevHandle), 8, 16, QLatin1Char('0'))
                              .arg(n + 1)
                              .toUpper();
    return entries;
}

QStringList DialogLINBootloader::boxEntries(const QList<DEV_STATE> &list) const
{
    return channelEntries(list);
}

void DialogLINBootloader::getCurrentDev(const ToolChannel &channel)
{
    if (const DEV_STATE *dev = findDevice(DevStateList, channel.handle))
        CurrentDevState = *dev;
    if (channel.linIndex >= 0)
        LINIndex = channel.linIndex;
    qCDebug(logWindow) << "LIN node boot uses device" << Qt::hex << channel.handle << "LIN" << LINIndex + 1;
}

void DialogLINBootloader::on_gotNewData(int DevHandle, char index, QList<LIN_EX_MSG> LINMsgList)
{
    emit gotNewData(DevHandle, index, LINMsgList);
}

void DialogLINBootloader::on_openFirmwareFilePushButton_clicked()
{
    FileDialogEx dialog(this, tr("打开文件"), QString(), QLatin1String(NodeBootForm::FileFilter));
    const QString file = dialog.getOpenFileName();
    if (file.isEmpty())
        return;
    ui->comboBoxMemSize->setEnabled(NodeImage::kindOf(file) != NodeImage::Kind::Bin);
    ui->firmwareLineEdit->setText(file);
}

void DialogLINBootloader::on_firmwareLineEdit_textChanged(QString arg1)
{
    NodeBootForm::applyFileText(this, arg1, ui->lineEditStartAddr, ui->comboBoxMemSize, nullptr, &startAddress);
}

void DialogLINBootloader::on_pushButtonAddNode_clicked()
{
    NodeBootForm::addNode(this, ui->nodeListTableWidget, hexAddress);
}

void DialogLINBootloader::on_pushButtonScanNode_clicked()
{
    // Only a download pauses the application's reception of the channel.
    runOperation({}, [this] { scanNode(); });
}

void DialogLINBootloader::on_updateFirmwarePushButton_clicked()
{
    const int handle = CurrentDevState.DevHandle;
    const int channel = LINIndex;
    runOperation(
        [this, handle, channel](bool pause) { emit setGetDataPauseFlag(handle, channel, pause); },
        [this] { updateFirmware(); });
}

void DialogLINBootloader::scanNode()
{
    int start = 0, end = 0, timeOut = 0;
    if (!NodeBootForm::askScanRange(&start, &end, &timeOut))
        return;
    auto boot = std::make_shared<LINBootloader>(CurrentDevState, LINIndex, true);
    boot->LIN_BOOT_Init(uint8_t(ui->spinBoxSendID->value()), uint8_t(ui->spinBoxReceiveID->value()),
                        uint8_t(ui->comboBoxCheckType->currentIndex()));
    connect(boot.get(), &LINBootloader::dataSended, this, &DialogLINBootloader::on_gotNewData);
    NodeTable::prepareForScan(ui->nodeListTableWidget);

    NodeBootEngine::ScanOptions options;
    options.start = start;
    options.end = end;
    options.timeout = 50; // every address gets a fixed time
    options.skipBroadcast = false;
    runner()->scan(boot, options, hexAddress, [this](NodeBootEngine::ScanResult result) {
        operationEnded();
        NodeBootRunner::reportScan(this, result,
                                   {tr("发送LIN数据失败！"), tr("1，检查LIN总线波特率是否匹配？"),
                                    tr("2，检查12V接口电压是否正常？"), tr("3，检查总线是否有短路情况？")});
    });
}

// The working file from the image, read back. Images with addresses are
// flattened (gaps 0xFF); a binary image is copied. A working file of an
// earlier download never stands in for an image that cannot be read.
bool DialogLINBootloader::prepareWorkingFile(const QString &path, QByteArray *image)
{
    const QString working = workingFileName();
    QFile::remove(working);
    if (QFileInfo(path).size() > NodeImage::MaxFileBytes) {
        qCWarning(logData) << "firmware image" << path << "too large:" << QFileInfo(path).size();
        Prompter::warning(this, tr("警告"), tr("固件文件过大（超过 %1 MB）！").arg(NodeImage::MaxFileBytes >> 20),
                          QMessageBox::Ok);
        return false;
    }
    if (NodeImage::kindOf(path) != NodeImage::Kind::Bin) {
        QVector<NodeBootEngine::Block> blocks;
        QString problem;
        const int width = ui->comboBoxMemSize->currentIndex() + 1;
        QByteArray flat;
        if (NodeImage::load(path, width, 0, &blocks, &problem) != NodeImage::Error::None
            || !NodeImage::flatten(blocks, width, kMaxWorkingFile, &flat)) {
            qCWarning(logData) << "firmware image" << path << ":"
                               << (problem.isEmpty() ? QStringLiteral("too large") : problem);
            Prompter::warning(this, tr("警告"), tr("读取固件文件失败！"), QMessageBox::Ok);
            return false;
        }
        QSaveFile out(working);
        if (!out.open(QIODevice::WriteOnly) || out.write(flat) != flat.size() || !SafeFile::commit(out)) {
            Prompter::warning(this, tr("警告"), tr("打开文件失败！"), QMessageBox::Ok);
            return false;
        }
    } else if (!QFile::copy(path, working)) {
        Prompter::warning(this, tr("警告"), tr("打开文件失败！"), QMessageBox::Ok);
        return false;
    }
    QFile file(working);
    if (!file.open(QIODevice::ReadOnly)) {
        Prompter::warning(this, tr("警告"), tr("打开文件失败！"), QMessageBox::Ok);
        return false;
    }
    *image = file.readAll();
    return image->size() == file.size();
}

void DialogLINBootloader::updateFirmware()
{
    QByteArray image;
    if (!prepareWorkingFile(ui->firmwareLineEdit->text(), &image))
        return;
    if (image.isEmpty()) {
        // Nothing to write: the nodes are not erased for it.
        Prompter::warning(this, tr("警告"), tr("固件文件中没有数据！"), QMessageBox::Ok);
        return;
    }
    auto boot = std::make_shared<LINBootloader>(CurrentDevState, LINIndex, true);
    boot->LIN_BOOT_Init(uint8_t(ui->spinBoxSendID->value()), uint8_t(ui->spinBoxReceiveID->value()),
                        uint8_t(ui->comboBoxCheckType->currentIndex()));
    boot->LIN_BOOT_SetFrameTime(ui->spinBoxFrameTime->value());
    connect(boot.get(), &LINBootloader::dataSended, this, &DialogLINBootloader::on_gotNewData);

    NodeBootEngine::Block block;
    block.start = 0;
    block.data = image;
    NodeBootEngine::DownloadOptions options;
    options.broadcast = ui->allNodeCheckBox->isChecked();
    options.infoTimeout = 50;
    options.bootPauseMs = 300;
    options.eraseTimeout = 10000;
    options.addressTimeout = 50;
    options.checkTimeout = 1000;
    options.maxChunk = 256;
    options.absoluteAddress = false;
    options.showBootInfo = false;
    options.codeSeparator = QStringLiteral("\r\n");
    options.startPauseMs = 300;
    options.verifyAttempts = 1;
    options.verifyTimeout = 50;
    options.verifyIntervalMs = 0;
    runner()->download(boot, NodeTable::checkedNodes(ui->nodeListTableWidget, 16), {block}, options,
                       [this](NodeBootEngine::Outcome) { operationEnded(); });
}
