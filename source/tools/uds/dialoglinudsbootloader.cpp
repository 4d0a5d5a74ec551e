#include "dialoglinudsbootloader.h"
#include "logfile.h"
#include "textfit.h"

#include "appsettings.h"
#include "channelboxrefill.h"
#include "dialogcanudsbootconfig.h"
#include "dialoglinudsbootsetting.h"
#include "filedialogex.h"
#include "linudschannels.h"
#include "linudswidgets.h"
#include "linudssettingstore.h"
#include "prompter.h"
#include "runningclose.h"
#include "seedkey.h"
#include "seedkeyprompt.h"
#include "threadlinudsbootloader.h"
#include "udsmetatypes.h"
#include "udsflowtable.h"
#include "udssteptext.h"

#include <QComboBox>
#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

namespace {

const char *const kDefaultFlow = "./config/lin_boot_sample.tflash";

QString key(const char *name)
{
    return QLatin1String(LINUDSSettings::Group) + QLatin1String(name);
}

} // namespace

DialogLINUDSBootloader::DialogLINUDSBootloader(QList<DEV_STATE> DevStateList, QWidget *parent) : WorkDialog(parent)
{
    LinUdsWidgets::setUpDialog(this, "DialogLINUDSBootloader", tr("LIN UDS固件升级"), 935, 457);
    m_devices = DevStateList;

    auto *grid = new QGridLayout(this);
    auto *listBox = new QGroupBox(tr("指令列表"), this);
    auto *lg = new QGridLayout(listBox);
    m_table = new QTableWidget(listBox);
    m_table->setObjectName(QStringLiteral("tableWidgetBootCmdList"));
    lg->addWidget(m_table, 0, 0);
    auto *count = new QHBoxLayout;
    count->addStretch();
    count->addWidget(new QLabel(tr("执行次数："), listBox));
    m_exeTimesLabel = new QLabel(QStringLiteral("0"), listBox);
    m_exeTimesLabel->setObjectName(QStringLiteral("labelExeTimes"));
    count->addWidget(m_exeTimesLabel);
    lg->addLayout(count, 1, 0);
    grid->addWidget(listBox, 0, 0);

    auto *setBox = new QGroupBox(tr("设置"), this);
    auto *sg = new QGridLayout(setBox);
    auto *row1 = new QHBoxLayout;
    m_devChannel = new QComboBox(setBox);
    m_devChannel->setObjectName(QStringLiteral("comboBoxDevAndChannel"));
    m_devChannel->setMinimumWidth(200);
    // A run keeps the channel it was started on.
    m_reqId = LinUdsWidgets::spinBox(setBox, "spinBoxReqID", 0, 63, 60, 16);
    m_resId = LinUdsWidgets::spinBox(setBox, "spinBoxResID", 0, 63, 61, 16);
    // The identifiers a flow runs with stay as it started with.
    lockWhileRunning({m_devChannel, m_reqId, m_resId});
    auto *more = new QPushButton(tr("更多设置"), setBox);
    more->setObjectName(QStringLiteral("pushButtonMoreSetting"));
    row1->addWidget(new QLabel(tr("设备通道："), setBox));
    row1->addWidget(m_devChannel);
    row1->addStretch();
    row1->addWidget(new QLabel(tr("请求ID(Hex)："), setBox));
    row1->addWidget(m_reqId);
    row1->addWidget(new QLabel(tr("响应ID(Hex)："), setBox));
    row1->addWidget(m_resId);
    row1->addWidget(more);
    sg->addLayout(row1, 0, 0);
    auto *row2 = new QHBoxLayout;
    m_flowName = new QLineEdit(setBox);
    m_flowName->setObjectName(QStringLiteral("lineEditFlowName"));
    auto *openFile = new QToolButton(setBox);
    openFile->setObjectName(QStringLiteral("pushButtonOpenFile"));
    openFile->setText(QStringLiteral("..."));
    openFile->setIcon(QIcon(QStringLiteral(":/image/open_file.png")));
    openFile->setToolTip(tr("打开流程文件"));
    auto *editFlow = new QToolButton(setBox);
    editFlow->setObjectName(QStringLiteral("toolButtonSetting"));
    editFlow->setText(QStringLiteral("..."));
    editFlow->setIcon(QIcon(QStringLiteral(":/image/setting.png")));
    editFlow->setToolTip(tr("配置流程文件"));
    m_exeTimes = new QSpinBox(setBox);
    m_exeTimes->setObjectName(QStringLiteral("spinBoxExeTimes"));
    m_exeTimes->setRange(1, 100000);
    m_upgrate = new QPushButton(tr("执行"), setBox);
    m_upgrate->setObjectName(QStringLiteral("pushButtonUpgrate"));
    row2->addWidget(new QLabel(tr("流程文件："), setBox));
    row2->addWidget(m_flowName);
    row2->addWidget(openFile);
    row2->addWidget(editFlow);
    row2->addWidget(m_exeTimes);
    row2->addWidget(m_upgrate);
    sg->addLayout(row2, 1, 0);
    grid->addWidget(setBox, 1, 0);

    m_settings = openSettings();
    m_table->horizontalHeader()->setStretchLastSection(true);

    m_editor = new DialogCANUDSBootConfig(this);
    connect(m_editor, &DialogCANUDSBootConfig::listHaveUpdate, this, &DialogLINUDSBootloader::on_ListHaveUpdate);
    connect(m_devChannel, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &DialogLINUDSBootloader::on_comboBoxDevAndChannel_currentIndexChanged);
    updateDevList(m_devices);
    getCurrentDev(m_devChannel->currentText());
    initTableHeader();

    connect(m_flowName, &QLineEdit::textChanged, this, &DialogLINUDSBootloader::on_lineEditFlowName_textChanged);
    const QString sample = m_settings->value(key("SampleFile"), QLatin1String(kDefaultFlow)).toString();
    if (QFileInfo(sample).isFile())
        m_flowName->setText(sample);

    // The diagnostic window's NAD is not this window's: each step is sent
    // to PhyAddr or FuncAddr.
    const uint8_t nad = m_setting.NAD;
    LINUDSSettings::load(*m_settings, &m_setting);
    m_setting.NAD = nad;
    m_reqId->setValue(m_setting.ReqAddr & 0x3F);
    m_resId->setValue(m_setting.RespAddr & 0x3F);
    resizeColumns();

    connect(openFile, &QToolButton::clicked, this, &DialogLINUDSBootloader::on_pushButtonOpenFile_clicked);
    connect(editFlow, &QToolButton::clicked, this, &DialogLINUDSBootloader::on_toolButtonSetting_clicked);
    connect(m_upgrate, &QPushButton::clicked, this, &DialogLINUDSBootloader::on_pushButtonUpgrate_clicked);
    connect(more, &QPushButton::clicked, this, &DialogLINUDSBootloader::on_pushButtonMoreSetting_clicked);
    // Labels keep their whole text in every language.
    TextFit::keepTextsWhole(this);
}

DialogLINUDSBootloader::~DialogLINUDSBootloader()
{
    // The executor's destructor stops the run and waits for it.
    m_worker.reset();
}

// ------------------------------------------------------------- devices

void DialogLINUDSBootloader::updateDevList(const QList<DEV_STATE> &list)
{
    const QStringList entries = LinUdsChannels::entries(list);
    // A series on a channel that is gone ends as its stop button would end
    // it, before the box names another channel.
    if (hasRunningWork() && !ChannelBoxRefill::keeps(m_devChannel, entries))
        stopSeries(false);
    ChannelBoxRefill::refill(m_devChannel, entries);
}

void DialogLINUDSBootloader::getCurrentDev(const QString &text)
{
    // A series keeps the device and channel it was started on, whatever a
    // refill of the (locked) box selects meanwhile.
    if (m_seriesRunning)
        return;
    DEV_STATE dev;
    int channel = 0;
    if (LinUdsChannels::chosen(m_devices, m_devChannel, &dev, &channel)) {
        m_device = dev;
        m_linIndex = channel;
    }
    qCDebug(logWindow).noquote() << "LIN UDS flow uses" << text;
}

void DialogLINUDSBootloader::on_comboBoxDevAndChannel_currentIndexChanged(int index)
{
    getCurrentDev(m_devChannel->itemText(index));
}

void DialogLINUDSBootloader::on_DevStateChanged(QList<DEV_STATE> DevStateList)
{
    m_devices = DevStateList;
    updateDevList(m_devices);
    getCurrentDev(m_devChannel->currentText());
}

void DialogLINUDSBootloader::on_gotNewData(int DevHandle, char Index, QList<LIN_EX_MSG> LINMsg)
{
    emit gotNewData(DevHandle, Index, LINMsg);
}

// ---------------------------------------------------------------- flows

void DialogLINUDSBootloader::initTableHeader()
{
    UdsFlowTable::initHeader(m_table);
}

void DialogLINUDSBootloader::addUDSParaToList(const UDS_BOOT_PARA &para)
{
    UdsFlowTable::addStep(m_table, para);
    m_steps.append(para);
}

void DialogLINUDSBootloader::setFlowProblem(const QString &problem)
{
    m_flowProblem = problem;
    m_flowName->setToolTip(problem);
    m_flowName->setStyleSheet(problem.isEmpty() ? QString() : QStringLiteral("color:rgb(200,0,0);"));
}

void DialogLINUDSBootloader::on_lineEditFlowName_textChanged(const QString &arg1)
{
    if (!QFileInfo(arg1).isFile())
        return;
    m_steps.clear();
    m_table->setRowCount(0);
    const UdsFlowFile::ReadResult r = m_editor->readFlowFile(arg1);
    setFlowProblem(r.status == UdsFlowFile::Status::Ok ? QString() : UdsFlowFile::errorText(r, arg1));
    for (const UDS_BOOT_PARA &step : r.steps)
        addUDSParaToList(step);
    m_settings->setValue(key("SampleFile"), arg1);
    m_settings->sync();
}

void DialogLINUDSBootloader::setFlowFile(const QString &path)
{
    m_flowName->setText(path);
}

void DialogLINUDSBootloader::on_pushButtonOpenFile_clicked()
{
    FileDialogEx dialog(this, tr("打开文件"), QString(), QStringLiteral("(*.tflash);;All Files (*.*)"));
    const QString name = dialog.getOpenFileName();
    if (!name.isEmpty())
        m_flowName->setText(name);
}

void DialogLINUDSBootloader::on_toolButtonSetting_clicked()
{
    m_editor->setUDSParaList(m_steps);
    m_editor->show();
}

void DialogLINUDSBootloader::on_ListHaveUpdate()
{
    m_steps.clear();
    m_table->setRowCount(0);
    for (const UDS_BOOT_PARA &step : m_editor->UDSBootParaList)
        addUDSParaToList(step);
    setFlowProblem(QString());
    // Written back only to a flow file; any other file is replaced or saved
    // beside only as the user says. A new name becomes the flow file.
    const QString file = m_flowName->text();
    const QString written = m_editor->writeBack(this, m_steps, file);
    if (!written.isEmpty() && written != file)
        m_flowName->setText(written);
}

// ------------------------------------------------------------------- run

bool DialogLINUDSBootloader::confirmKeyLibraries()
{
    return SeedKeyPrompt::confirmFlowLibraries(this, m_steps);
}

void DialogLINUDSBootloader::on_pushButtonUpgrate_clicked()
{
    if (!ChannelBoxRefill::channelChosen(m_devChannel)) {
        Prompter::warning(this, tr("警告"), tr("请先启动LIN总线并配置为主机模式！"));
        return;
    }
    if (!m_seriesRunning) {
        if (!m_flowProblem.isEmpty()) {
            Prompter::warning(this, tr("警告"), m_flowProblem);
            return;
        }
        if (!confirmKeyLibraries())
            return;
        m_exeCount = 0;
        showSeries(true);
        startFlow();
    } else {
        stopSeries(false);
    }
}

void DialogLINUDSBootloader::on_AutoStart()
{
    on_pushButtonUpgrate_clicked();
}

void DialogLINUDSBootloader::startFlow()
{
    if (!m_worker) {
        m_worker.reset(new ThreadLINUDSBootloader(m_device, m_linIndex, m_steps, m_setting));
        connect(m_worker.get(), &ThreadLINUDSBootloader::gotNewData, this, &DialogLINUDSBootloader::on_gotNewData);
        connect(m_worker.get(), &ThreadLINUDSBootloader::UdsResult, this, &DialogLINUDSBootloader::on_UdsResult);
    } else {
        // The end report of a run comes just before its thread ends: wait
        // (briefly) for that end before handing over the next run's
        // parameters.
        m_worker->wait(5000);
        if (!m_worker->setBootPara(m_device, m_linIndex, m_steps, m_setting)) {
            writeLog(2, tr("上一次执行尚未结束，请稍后再试。"));
            showSeries(false);
            return;
        }
    }
    m_worker->setUDSSetting(m_setting);
    UdsFlowTable::prepareRun(m_table, m_steps, m_worker.get());
    m_worker->startRun();
    writeLog(4, tr("[%1]开始升级刷写").arg(m_exeCount));
}

void DialogLINUDSBootloader::on_UdsResult(int DevHandle, char LINIndex, int ServiceIndex, char Status, QString InfoStr)
{
    if (DevHandle != m_device.DevHandle || int(LINIndex) != m_linIndex)
        return;
    const UdsFlowTable::Report r = UdsFlowTable::applyReport(m_table, m_exeCount, ServiceIndex, Status, InfoStr);
    switch (r.kind) {
    case UdsFlowTable::Report::Step:
        writeLog(4, r.logText);
        break;
    case UdsFlowTable::Report::StepFailed:
        writeLog(2, r.logText);
        showSeries(false);
        break;
    case UdsFlowTable::Report::FlowEnded:
        qCDebug(logWindow) << "LIN UDS Bootloader End!!!!!!!!";
        writeLog(4, tr("[%1]升级刷写完毕").arg(m_exeCount));
        ++m_exeCount;
        m_exeTimesLabel->setText(QString::number(m_exeCount));
        if (m_seriesRunning && m_exeCount < m_exeTimes->value()) {
            startFlow();
        } else {
            showSeries(false);
        }
        break;
    case UdsFlowTable::Report::Ignored:
        break;
    }
}

void DialogLINUDSBootloader::on_pushButtonMoreSetting_clicked()
{
    m_setting.ReqAddr = uint8_t(m_reqId->value());
    m_setting.RespAddr = uint8_t(m_resId->value());
    DialogLINUDSBootSetting dialog(m_setting, false, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_setting = dialog.UDSSetting;
    m_reqId->setValue(m_setting.ReqAddr);
    m_resId->setValue(m_setting.RespAddr);
    saveSettings();
}

void DialogLINUDSBootloader::saveSettings()
{
    LINUDSSettings::saveProgramming(*m_settings, m_setting);
}

// --------------------------------------------------------------- run log

void DialogLINUDSBootloader::setLogFile(QFile *file)
{
    m_logFile = file;
}

void DialogLINUDSBootloader::writeLog(int level, const QString &text)
{
    UdsFlowTable::writeRunLog(m_logFile, level, text);
}

// ---------------------------------------------------------------- events

void DialogLINUDSBootloader::resizeColumns()
{
    UdsFlowTable::fitColumns(m_table);
}

void DialogLINUDSBootloader::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    resizeColumns();
}

bool DialogLINUDSBootloader::hasRunningWork() const
{
    return m_seriesRunning || (m_worker && m_worker->isRunning());
}

void DialogLINUDSBootloader::stopRunningWork()
{
    stopSeries(true);
}

bool DialogLINUDSBootloader::endWork()
{
    if (hasRunningWork()) {
        if (!RunningClose::askStop(this, tr("升级刷写")))
            return false;
        stopSeries(true);
    }
    saveSettings();
    return true;
}

void DialogLINUDSBootloader::stopSeries(bool abort)
{
    if (m_worker && abort)
        m_worker->abortRun();
    else if (m_worker)
        m_worker->stopRun();
    showSeries(false);
}

void DialogLINUDSBootloader::showSeries(bool running)
{
    m_seriesRunning = running;
    m_upgrate->setText(running ? tr("停止") : tr("执行"));
    updateWorkLock(running);
}
