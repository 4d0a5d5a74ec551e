#include "dialoglinuds.h"
#include "logfile.h"
#include "textfit.h"
#include "runningclose.h"

#include "appsettings.h"
#include "channelboxrefill.h"
#include "dialoglinudsbootsetting.h"
#include "formlinuds.h"
#include "linudschannels.h"
#include "linudswidgets.h"
#include "linudssettingstore.h"
#include "udsmetatypes.h"

#include <QComboBox>
#include <QDebug>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

DialogLINUDS::DialogLINUDS(QList<DEV_STATE> DevStateList, QWidget *parent) : WorkDialog(parent)
{
    LinUdsWidgets::setUpDialog(this, "DialogLINUDS", tr("LIN UDS诊断"), 1164, 740);
    // The form: a framed top bar (device and channel; request and response
    // frame IDs and NAD; "更多设置", "服务编辑") above the tab widget.
    auto *grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout_6"));
    auto *column = new QVBoxLayout;
    column->setObjectName(QStringLiteral("verticalLayout_2"));
    grid->addLayout(column, 0, 0);
    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frame_4"));
    frame->setFrameShape(QFrame::Box);
    frame->setFrameShadow(QFrame::Raised);
    column->addWidget(frame);
    auto *frameGrid = new QGridLayout(frame);
    frameGrid->setObjectName(QStringLiteral("gridLayout_5"));
    auto *bar = new QHBoxLayout;
    bar->setObjectName(QStringLiteral("horizontalLayout_7"));
    frameGrid->addLayout(bar, 0, 0);

    auto *channelRow = new QHBoxLayout;
    channelRow->setObjectName(QStringLiteral("horizontalLayout"));
    auto *channelLabel = new QLabel(tr("设备通道："), frame);
    channelLabel->setObjectName(QStringLiteral("label_2"));
    channelLabel->setMinimumWidth(60);
    channelLabel->setAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignVCenter);
    m_devChannel = new QComboBox(frame);
    m_devChannel->setObjectName(QStringLiteral("comboBoxDevAndChannel"));
    m_devChannel->setMinimumWidth(200);
    // The entries name model, handle and channel: the box is as wide as they
    // are, never cut.
    m_devChannel->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Only LIN channels running as master are listed: an empty box says so.
    m_devChannel->setPlaceholderText(tr("没有以主机模式运行的LIN通道"));
    channelRow->addWidget(channelLabel);
    channelRow->addWidget(m_devChannel);
    bar->addLayout(channelRow);

    auto *settingRow = new QHBoxLayout;
    settingRow->setObjectName(QStringLiteral("horizontalLayout_6"));
    const auto hexBox = [&](const char *layoutName, const char *labelName, const QString &text, const char *name,
                            int value) {
        auto *row = new QHBoxLayout;
        row->setObjectName(QLatin1String(layoutName));
        auto *label = new QLabel(text, frame);
        label->setObjectName(QLatin1String(labelName));
        QSpinBox *box = LinUdsWidgets::spinBox(frame, name, 0, 255, value, 16);
        box->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        row->addWidget(label);
        row->addWidget(box);
        settingRow->addLayout(row);
        return box;
    };
    m_reqId = hexBox("horizontalLayout_2", "label_3", tr("请求ID(Hex)："), "spinBoxReqID", 0x3C);
    m_resId = hexBox("horizontalLayout_3", "label_4", tr("响应ID(Hex)："), "spinBoxResID", 0x3D);
    m_nad = hexBox("horizontalLayout_4", "label_5", tr("节点地址(Hex)："), "spinBoxNAD", 0x7F);
    settingRow->addItem(new QSpacerItem(18, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto *more = new QPushButton(tr("更多设置"), frame);
    more->setObjectName(QStringLiteral("pushButtonSettingMore"));
    settingRow->addWidget(more);
    // As in the CAN UDS window, the service catalogue is edited in its file
    // (config/uds_service_editor.json); the button is there, not active.
    auto *serviceEdit = new QPushButton(tr("服务编辑"), frame);
    serviceEdit->setObjectName(QStringLiteral("pushButtonServiceEdit"));
    serviceEdit->setEnabled(false);
    settingRow->addWidget(serviceEdit);
    bar->addLayout(settingRow);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("tabWidget"));
    column->addWidget(m_tabs);

    qCDebug(logWindow).noquote() << "LIN UDS settings kept in" << configDir;
    m_settings = openSettings();
    LINUDSSettings::load(*m_settings, &m_setting);
    m_nad->setValue(m_setting.NAD);
    m_reqId->setValue(m_setting.ReqAddr);
    m_resId->setValue(m_setting.RespAddr);
    m_devStateList = DevStateList;
    m_console = new FormLINUDS(m_setting);
    connect(m_devChannel, &QComboBox::currentTextChanged, this, &DialogLINUDS::on_comboBoxDevAndChannel_currentTextChanged);
    updateDevChannelList(m_devStateList);
    getCurrentDev();
    connect(this, &DialogLINUDS::LINUDSAddrUpdated, m_console, &FormLINUDS::on_LINUDSAddrUpdated);
    connect(m_console, &FormLINUDS::gotNewData, this, &DialogLINUDS::gotNewData);
    // A send keeps the channel it was started on: the box is locked meanwhile.
    // The identifiers a send uses stay as it started with.
    lockWhileRunning({m_devChannel, m_reqId, m_resId});
    connect(m_console, &FormLINUDS::sendingChanged, this, [this] { updateWorkLock(); });
    m_tabs->insertTab(0, m_console, tr("UDS服务"));
    connect(m_reqId, QOverload<int>::of(&QSpinBox::valueChanged), this, &DialogLINUDS::on_spinBoxReqID_valueChanged);
    connect(m_resId, QOverload<int>::of(&QSpinBox::valueChanged), this, &DialogLINUDS::on_spinBoxResID_valueChanged);
    connect(m_nad, QOverload<int>::of(&QSpinBox::valueChanged), this, &DialogLINUDS::on_spinBoxNAD_valueChanged);
    connect(more, &QPushButton::clicked, this, &DialogLINUDS::on_pushButtonSettingMore_clicked);
    m_ready = true;
    on_UDSAddrChanged();
    // Labels keep their whole text in every language.
    TextFit::keepTextsWhole(this);
}

DialogLINUDS::~DialogLINUDS() = default;

void DialogLINUDS::updateDevChannelList(const QList<DEV_STATE> &list)
{
    const QStringList entries = LinUdsChannels::entries(list);
    // A send on a channel that is gone ends before the box names another
    // one; a kept channel keeps the console as it is (the box says nothing).
    if (m_console && m_console->isSending() && !ChannelBoxRefill::keeps(m_devChannel, entries))
        m_console->stopSending();
    ChannelBoxRefill::refill(m_devChannel, entries);
}

void DialogLINUDS::getCurrentDev()
{
    DEV_STATE dev;
    int channel = 0;
    if (!m_console || !LinUdsChannels::chosen(m_devStateList, m_devChannel, &dev, &channel))
        return;
    qCDebug(logWindow).noquote() << "LIN UDS on a" << dev.ModelName;
    m_console->setDevChannel(dev, channel);
}

void DialogLINUDS::on_comboBoxDevAndChannel_currentTextChanged()
{
    getCurrentDev();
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

bool DialogLINUDS::hasRunningWork() const
{
    return m_console->isSending();
}

void DialogLINUDS::stopRunningWork()
{
    m_console->stopSending();
    m_console->saveListFile(m_console->listFilePath());
}

bool DialogLINUDS::endWork()
{
    if (m_console->isSending()) {
        if (!RunningClose::askStop(this, tr("UDS诊断")))
            return false;
        m_console->stopSending();
    }
    m_console->saveListFile(m_console->listFilePath());
    return true;
}
