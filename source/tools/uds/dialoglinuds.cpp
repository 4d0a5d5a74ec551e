#include "dialoglinuds.h"
#include "runningclose.h"

#include "appsettings.h"
#include "dialoglinudsbootsetting.h"
#include "formlinuds.h"
#include "linudschannels.h"
#include "linudswidgets.h"
#include "linudssettingstore.h"
#include "udsmetatypes.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

DialogLINUDS::DialogLINUDS(QList<DEV_STATE> DevStateList, QWidget *parent) : QDialog(parent)
{
    LinUdsWidgets::setUpDialog(this, "DialogLINUDS", tr("LIN UDS诊断"), 1300, 760);
    auto *v = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    m_devChannel = new QComboBox(this);
    m_devChannel->setObjectName(QStringLiteral("comboBoxDevAndChannel"));
    m_devChannel->setMinimumWidth(240);
    m_reqId = LinUdsWidgets::spinBox(this, "spinBoxReqID", 0, 255, 0, 16);
    m_resId = LinUdsWidgets::spinBox(this, "spinBoxResID", 0, 255, 0, 16);
    m_nad = LinUdsWidgets::spinBox(this, "spinBoxNAD", 0, 255, 0, 16);
    auto *more = new QPushButton(tr("更多设置"), this);
    more->setObjectName(QStringLiteral("pushButtonSettingMore"));
    top->addWidget(new QLabel(tr("设备通道："), this));
    top->addWidget(m_devChannel);
    top->addStretch();
    top->addWidget(new QLabel(tr("请求ID(Hex)："), this));
    top->addWidget(m_reqId);
    top->addWidget(new QLabel(tr("响应ID(Hex)："), this));
    top->addWidget(m_resId);
    top->addWidget(new QLabel(tr("节点地址(Hex)："), this));
    top->addWidget(m_nad);
    top->addWidget(more);
    v->addLayout(top);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabWidget"));
    v->addWidget(m_tabs);

    qDebug().noquote() << "ConfigFilePath = " << configDir;
    m_settings = openSettings();
    LINUDSSettings::load(*m_settings, &m_setting);
    m_nad->setValue(m_setting.NAD);
    m_reqId->setValue(m_setting.ReqAddr);
    m_resId->setValue(m_setting.RespAddr);
    m_devStateList = DevStateList;
    m_console = new FormLINUDS(m_setting);
    connect(m_devChannel, &QComboBox::currentTextChanged, this, &DialogLINUDS::on_comboBoxDevAndChannel_currentTextChanged);
    updateDevChannelList(m_devStateList);
    getCurrentDev(m_devChannel->currentText());
    connect(this, &DialogLINUDS::LINUDSAddrUpdated, m_console, &FormLINUDS::on_LINUDSAddrUpdated);
    connect(m_console, &FormLINUDS::gotNewData, this, &DialogLINUDS::gotNewData);
    m_tabs->insertTab(0, m_console, tr("UDS服务"));
    connect(m_reqId, QOverload<int>::of(&QSpinBox::valueChanged), this, &DialogLINUDS::on_spinBoxReqID_valueChanged);
    connect(m_resId, QOverload<int>::of(&QSpinBox::valueChanged), this, &DialogLINUDS::on_spinBoxResID_valueChanged);
    connect(m_nad, QOverload<int>::of(&QSpinBox::valueChanged), this, &DialogLINUDS::on_spinBoxNAD_valueChanged);
    connect(more, &QPushButton::clicked, this, &DialogLINUDS::on_pushButtonSettingMore_clicked);
    m_ready = true;
    on_UDSAddrChanged();
}

DialogLINUDS::~DialogLINUDS() = default;

void DialogLINUDS::updateDevChannelList(const QList<DEV_STATE> &list)
{
    const QString remembered = m_devChannel->currentText();
    const QStringList entries = LinUdsChannels::entries(list);
    const QSignalBlocker block(m_devChannel);
    m_devChannel->clear();
    m_devChannel->addItems(entries);
    const int at = entries.indexOf(remembered);
    if (at >= 0)
        m_devChannel->setCurrentIndex(at);
    if (m_devChannel->currentText() != remembered)
        getCurrentDev(m_devChannel->currentText());
}

void DialogLINUDS::getCurrentDev(const QString &text)
{
    DEV_STATE dev;
    int channel = 0;
    if (!m_console || !LinUdsChannels::find(m_devStateList, text, &dev, &channel))
        return;
    qDebug().noquote() << "DevTypeStr = " << dev.ModelName;
    m_console->setDevChannel(dev, channel);
}

void DialogLINUDS::on_comboBoxDevAndChannel_currentTextChanged(const QString &text)
{
    getCurrentDev(text);
}

void DialogLINUDS::on_DevStateChanged(QList<DEV_STATE> DevStateList)
{
    m_devStateList = DevStateList;
    updateDevChannelList(m_devStateList);
}

void DialogLINUDS::on_UDSAddrChanged()
{
    if (!m_ready)
        return;
    m_setting.ReqAddr = uint8_t(m_reqId->value());
    m_setting.RespAddr = uint8_t(m_resId->value());
    m_setting.NAD = uint8_t(m_nad->value());
    LINUDSSettings::saveDiagnostic(*m_settings, m_setting);
    emit LINUDSAddrUpdated(m_setting);
}

void DialogLINUDS::on_spinBoxReqID_valueChanged(int)
{
    on_UDSAddrChanged();
}

void DialogLINUDS::on_spinBoxResID_valueChanged(int)
{
    on_UDSAddrChanged();
}

void DialogLINUDS::on_spinBoxNAD_valueChanged(int)
{
    on_UDSAddrChanged();
}

void DialogLINUDS::on_pushButtonSettingMore_clicked()
{
    m_setting.ReqAddr = uint8_t(m_reqId->value());
    m_setting.RespAddr = uint8_t(m_resId->value());
    m_setting.NAD = uint8_t(m_nad->value());
    DialogLINUDSBootSetting dialog(m_setting, true, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const uint8_t nad = m_setting.NAD;
    m_setting = dialog.UDSSetting;
    m_setting.NAD = nad;
    const bool ready = m_ready;
    m_ready = false; // one store and one broadcast for the three boxes
    m_reqId->setValue(m_setting.ReqAddr);
    m_resId->setValue(m_setting.RespAddr);
    m_nad->setValue(m_setting.NAD);
    m_ready = ready;
    on_UDSAddrChanged();
}

void DialogLINUDS::reject()
{
    if (m_console->isSending()) {
        if (!RunningClose::askStop(this, tr("UDS诊断")))
            return;
        m_console->stopSending();
    }
    QDialog::reject();
}

void DialogLINUDS::closeEvent(QCloseEvent *event)
{
    m_console->saveListFile(m_console->listFilePath());
    QDialog::closeEvent(event);
}
