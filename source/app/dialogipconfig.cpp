#include "dialogipconfig.h"
#include "logfile.h"
#include "ui_dialogipconfig.h"

#include "podlink.h"
#include "prompter.h"

#include <QDebug>
#include <QRegExp>
#include <QRegExpValidator>

#include <cstring>

namespace {

QString addressText(const uint8_t bytes[4])
{
    return QStringLiteral("%1.%2.%3.%4").arg(bytes[0]).arg(bytes[1]).arg(bytes[2]).arg(bytes[3]);
}

// Four dotted parts, each empty (read as 0) or a number up to 255.
bool parseAddress(const QString &text, uint8_t bytes[4])
{
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return false;
    for (int i = 0; i < 4; ++i) {
        if (parts.at(i).isEmpty()) {
            bytes[i] = 0;
            continue;
        }
        bool ok = false;
        const uint value = parts.at(i).toUInt(&ok, 10);
        if (!ok || value > 255)
            return false;
        bytes[i] = uint8_t(value);
    }
    return true;
}

} // namespace

DialogIPConfig::DialogIPConfig(QList<DEV_STATE> devices, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::DialogIPConfig)
{
    ui->setupUi(this);
    auto *validator = new QRegExpValidator(
        QRegExp(QStringLiteral("((25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\.){3}"
                               "(25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)")),
        this);
    ui->lineEditIPAddr->setValidator(validator);
    ui->lineEditNetMask->setValidator(validator);
    ui->lineEditGWAddr->setValidator(validator);
    for (const DEV_STATE &device : devices) {
        if (isNetworkHandle(device.DevHandle))
            ui->comboBoxDev->addItem(QStringLiteral("%1").arg(quint32(device.DevHandle), 8, 16, QLatin1Char('0')).toUpper(),
                                     device.DevHandle);
    }
    // The adapter's own settings, read now and for every adapter chosen later,
    // so that "写入" never sends the form's example addresses.
    showAdapterConfig();
    connect(ui->comboBoxDev, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this] { showAdapterConfig(); });
}

void DialogIPConfig::showAdapterConfig()
{
    ui->lineEditIPAddr->clear();
    ui->lineEditNetMask->clear();
    ui->lineEditGWAddr->clear();
    qint32 handle = 0;
    if (currentHandle(handle))
        readConfig(handle);
}

DialogIPConfig::~DialogIPConfig() = default;

bool DialogIPConfig::isNetworkHandle(qint32 handle)
{
    const quint32 top = quint32(handle) >> 24;
    return top == 0x55u || top == 0x56u;
}

bool DialogIPConfig::currentHandle(qint32 &handle) const
{
    // Each item holds its adapter's handle; the caption only shows it.
    const QVariant data = ui->comboBoxDev->currentData();
    if (!data.isValid())
        return false;
    handle = qint32(data.toInt());
    return true;
}

void DialogIPConfig::on_comboBoxStaticIP_currentIndexChanged(int index)
{
    const bool fixed = index != 0;
    ui->lineEditIPAddr->setEnabled(fixed);
    ui->lineEditNetMask->setEnabled(fixed);
    ui->lineEditGWAddr->setEnabled(fixed);
}

void DialogIPConfig::on_pushButtonRead_clicked()
{
    qint32 handle = 0;
    if (!currentHandle(handle)) {
        Prompter::warning(this, tr("警告"), tr("请先连接设备！"));
        return;
    }
    readConfig(handle);
}

void DialogIPConfig::readConfig(qint32 handle)
{
    DEV_IP_CONFIG config;
    std::memset(&config, 0, sizeof config);
    const int ret = DEV_ReadIpConfig(handle, &config);
    if ((ret & 0xFF) == 0) {
        qCWarning(logAdapter) << "Reading the IP configuration failed:" << ret;
        return;
    }
    if (config.StaticIP > 1)
        return;
    ui->comboBoxStaticIP->setCurrentIndex(config.StaticIP);
    if (config.StaticIP == 0)
        return; // automatic: the edits keep what they show
    ui->lineEditGWAddr->setText(addressText(config.GWAddr));
    ui->lineEditNetMask->setText(addressText(config.NetMask));
    ui->lineEditIPAddr->setText(addressText(config.IPAddr));
}

void DialogIPConfig::on_pushButtonWrite_clicked()
{
    qint32 handle = 0;
    if (!currentHandle(handle)) {
        Prompter::warning(this, tr("警告"), tr("请先连接设备！"));
        return;
    }
    DEV_IP_CONFIG config;
    std::memset(&config, 0, sizeof config); // automatic addressing sends zero addresses
    config.StaticIP = uint8_t(ui->comboBoxStaticIP->currentIndex() == 0 ? 0 : 1);
    if (config.StaticIP != 0) {
        const bool complete = parseAddress(ui->lineEditNetMask->text(), config.NetMask)
            && parseAddress(ui->lineEditGWAddr->text(), config.GWAddr)
            && parseAddress(ui->lineEditIPAddr->text(), config.IPAddr);
        if (!complete) {
            Prompter::warning(this, tr("警告"), tr("请输入完整的IP地址信息！"));
            return;
        }
    }
    const int ret = DEV_WriteIpConfig(handle, &config);
    if ((ret & 0xFF) != 0) {
        Prompter::information(this, tr("提示"), tr("写入IP地址信息成功！"));
    } else {
        qCWarning(logAdapter) << "Writing the IP configuration failed:" << ret;
        Prompter::warning(this, tr("警告"), tr("写入IP地址信息失败！"));
    }
}
