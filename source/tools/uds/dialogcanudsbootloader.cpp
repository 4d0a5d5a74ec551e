#include "dialogcanudsbootloader.h"
#include "devicelimitsprompt.h"
#include "logfile.h"
#include "textfit.h"
#include "ui_dialogcanudsbootloader.h"

#include "appsettings.h"
#include "channelboxrefill.h"
#include "dialogcanudsbootconfig.h"
#include "dialogcanudssettings.h"
#include "filedialogex.h"
#include "prompter.h"
#include "runningclose.h"
#include "seedkey.h"
#include "seedkeyprompt.h"
#include "threadudsbootloader.h"
#include "toolchannelentries.h"
#include "udsflowtable.h"
#include "udssteptext.h"
#include "itemvalues.h"

#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QTimerEvent>

namespace {

const QString kGroup = QStringLiteral("CANSetting/CANUDSSetting/");
const char *const kDefaultFlow = "./config/can_boot_sample.tflash";

QString key(const char *name)
{
    return kGroup + QLatin1String(name);
}

} // namespace

DialogCANUDSBootloader::DialogCANUDSBootloader(const QList<DEV_STATE> &DevStateList, QWidget *parent)
    : WorkDialog(parent), ui(new Ui::DialogCANUDSBootloader)
{
    registerCoreMetaTypes();
    ui->setupUi(this);
    // A run keeps the channel it was started on.
    // The addressing a flow runs with stays as it started with.
    lockWhileRunning({ui->comboBoxDevChannel, ui->comboBoxCANType, ui->comboBoxDataLen, ui->checkBoxExID,
                      ui->spinBoxPhysicalAddress, ui->spinBoxFunctionAddress, ui->spinBoxResponseAddress});
    setWindowFlags(Qt::Dialog | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint
                   | Qt::WindowCloseButtonHint);
    m_devices = DevStateList;
    m_address = CanUdsAddressWidgets{ui->spinBoxPhysicalAddress, ui->spinBoxFunctionAddress,
                                     ui->spinBoxResponseAddress, ui->comboBoxCANType,
                                     ui->comboBoxDataLen,        ui->checkBoxExID};
    ItemValues::keepNumbers(ui->comboBoxDataLen);

    ui->tableWidgetBootCmdList->horizontalHeader()->setStretchLastSection(true);
    m_settings = openSettings();

    m_setting.ReqMaxDLC = 8;

    m_editor = new DialogCANUDSBootConfig(this);
    connect(m_editor, &DialogCANUDSBootConfig::listHaveUpdate, this, &DialogCANUDSBootloader::on_ListHaveUpdate);

    updateDevChannelList(m_devices);
    initCmdTable();

    const QString sample = m_settings->value(key("SampleFile"), QLatin1String(kDefaultFlow)).toString();
    if (QFileInfo(sample).isFile())
        ui->lineEditFileName->setText(sample);

    const QSettings &s = *m_settings;
    m_setting.ReqMsgType = uint8_t(readSettingUnsigned(s, key("CANType"), 0));
    m_setting.PhyAddr = uint32_t(readSettingUnsigned(s, key("PhyAddr"), 1792));
    m_setting.FuncAddr = uint32_t(readSettingUnsigned(s, key("FuncAddr"), 2015));
    m_setting.RespAddr = uint32_t(readSettingUnsigned(s, key("RespAddr"), 1793));
    m_setting.TesterPresentAddrType = uint8_t(readSettingUnsigned(s, key("TesterPresentAddrType"), 0));
    m_setting.TesterPresentEnabled = readSettingBool(s, key("TesterPresentEnabled"), false);
    m_setting.TesterPresentNoResp = readSettingBool(s, key("TesterPresentNoResp"), true);
    m_setting.TesterPresentTimeMs = int32_t(readSettingUnsigned(s, key("TesterPresentTimeMs"), 3000));
    m_setting.TimeOutMs = uint32_t(readSettingUnsigned(s, key("TimeOutMs"), 3000));
    showUDSSetting(m_setting);

    ui->pushButtonAutoStart->hide();
    resizeColumns();
    // Labels keep their whole text in every language.
    TextFit::keepTextsWhole(this);
}

DialogCANUDSBootloader::~DialogCANUDSBootloader()
{
    stopTesterPresent();
    // The worker's destructor stops the run and waits for it: nothing it
    // uses goes away under it.
    m_worker.reset();
    delete ui;
}

// ------------------------------------------------------------- devices

void DialogCANUDSBootloader::updateDevChannelList(const QList<DEV_STATE> &list)
{
    QStringList entries;
    for (const DEV_STATE &dev : list) {
        for (int n = 1; n <= dev.CANChannelNum && n <= CAN_PORT_CHANNELS; ++n) {
            if (!dev.CANChStarted[n - 1] || dev.CANBusType[n - 1] != BUS_CAN)
                continue;
            entries << dev.ModelName
                           + QStringLiteral("-[%1][CAN%2]").arg(quint32(dev.DevHandle), 8, 16, QLatin1Char('0')).arg(n).toUpper();
        }
    }
    // A series on a channel that is gone ends as its stop button would end
    // it, before the box names another channel.
    if (hasRunningWork() && !ChannelBoxRefill::keeps(ui->comboBoxDevChannel, entries))
        stopSeries(false);
    ChannelBoxRefill::refill(ui->comboBoxDevChannel, entries);
}

void DialogCANUDSBootloader::getCurrentDev()
{
    // A series keeps the device and channel it was started on, whatever a
    // refill of the (locked) box selects meanwhile.
    ToolChannel tc;
    if (m_seriesRunning || !selectedToolChannel(ui->comboBoxDevChannel, &tc))
        return;
    if (const DEV_STATE *dev = findDevice(m_devices, tc.handle))
        m_device = *dev;
    // "[CAN1]" is channel 0, "[CAN2]" channel 1, and so on for the third and
    // fourth channel of four-channel adapters.
    if (tc.canIndex >= 0)
        m_canIndex = char(tc.canIndex);
    qCDebug(logWindow).noquote() << "CAN UDS flow uses" << ui->comboBoxDevChannel->currentText();
}

void DialogCANUDSBootloader::on_DevStateChanged(QList<DEV_STATE> DevStateList)
{
    m_devices = DevStateList;
    updateDevChannelList(m_devices);
    getCurrentDev();
}

void DialogCANUDSBootloader::on_comboBoxDevChannel_currentIndexChanged(int)
{
    getCurrentDev();
}

void DialogCANUDSBootloader::on_gotNewData(int DevHandle, char CANIndex, QList<CANFD_MSG> CANFDMsgList)
{
    emit gotNewData(DevHandle, CANIndex, CANFDMsgList);
}

void DialogCANUDSBootloader::on_gotNewData(int DevHandle, char CANIndex, QList<CAN_MSG> CANMsgList)
{
    emit gotNewData(DevHandle, CANIndex, CANMsgList);
}

// -------------------------------------------------------------- settings

void DialogCANUDSBootloader::showUDSSetting(const CAN_UDSSetting &setting)
{
    m_address.show(setting);
}

void DialogCANUDSBootloader::collectUDSSetting()
{
    m_address.collect(&m_setting);
    m_setting.TimeOutMs = 10000;
}

void DialogCANUDSBootloader::on_checkBoxExID_clicked(bool checked)
{
    m_address.extIdClicked(checked);
    collectUDSSetting();
}

void DialogCANUDSBootloader::on_comboBoxCANType_currentIndexChanged(int index)
{
    m_address.canTypeChanged(index);
}

void DialogCANUDSBootloader::on_pushButtonMoreSettings_clicked()
{
    DialogCANUDSSettings dialog(m_setting);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_setting = dialog.UDSSetting;
    showUDSSetting(m_setting);
}

void DialogCANUDSBootloader::saveSettings()
{
    QSettings &s = *m_settings;
    s.setValue(key("CANType"), m_setting.ReqMsgType);
    s.setValue(key("PhyAddr"), ui->spinBoxPhysicalAddress->value());
    s.setValue(key("FuncAddr"), ui->spinBoxFunctionAddress->value());
    s.setValue(key("RespAddr"), ui->spinBoxResponseAddress->value());
    s.setValue(key("ExtID"), ui->checkBoxExID->isChecked());
    s.setValue(key("TesterPresentAddrType"), m_setting.TesterPresentAddrType);
    s.setValue(key("TesterPresentEnabled"), m_setting.TesterPresentEnabled);
    s.setValue(key("TesterPresentNoResp"), m_setting.TesterPresentNoResp);
    s.setValue(key("TesterPresentTimeMs"), m_setting.TesterPresentTimeMs);
    s.setValue(key("TimeOutMs"), m_setting.TimeOutMs);
    s.sync();
}

bool DialogCANUDSBootloader::hasRunningWork() const
{
    return m_seriesRunning || m_testerPresentTimer != 0 || (m_worker && m_worker->isRunning());
}

void DialogCANUDSBootloader::stopRunningWork()
{
    stopSeries(true);
}

bool DialogCANUDSBootloader::endWork()
{
    if (hasRunningWork()) {
        if (!RunningClose::askStop(this, tr("升级刷写")))
            return false;
        stopSeries(true);
    }
    collectUDSSetting();
    saveSettings();
    return true;
}

void DialogCANUDSBootloader::stopSeries(bool abort)
{
    if (m_worker && abort)
        m_worker->abortRun();
    else if (m_worker)
        m_worker->stopRun();
    stopTesterPresent();
    showSeries(false);
}

void DialogCANUDSBootloader::showSeries(bool running)
{
    m_seriesRunning = running;
    ui->pushButtonStart->setText(running ? tr("停止") : tr("执行"));
    updateWorkLock(running);
    if (!running) // a classic CAN frame keeps its length fixed
        m_address.canTypeChanged(ui->comboBoxCANType->currentIndex());
}

// ------------------------------------------------------------------- flow

void DialogCANUDSBootloader::initCmdTable()
{
    UdsFlowTable::initHeader(ui->tableWidgetBootCmdList);
}

void DialogCANUDSBootloader::addUDSParaToList(const UDS_BOOT_PARA &para)
{
    UdsFlowTable::addStep(ui->tableWidgetBootCmdList, para);
    m_steps.append(para);
}

void DialogCANUDSBootloader::setFlowProblem(const QString &problem)
{
    m_flowProblem = problem;
    ui->lineEditFileName->setToolTip(problem);
    ui->lineEditFileName->setStyleSheet(problem.isEmpty() ? QString() : QStringLiteral("color:rgb(200,0,0);"));
}

void DialogCANUDSBootloader::on_lineEditFileName_textChanged(const QString &arg1)
{
    // Only a regular file is a flow: typing a path passes through folders.
    if (!QFileInfo(arg1).isFile())
        return;
    m_steps.clear();
    ui->tableWidgetBootCmdList->setRowCount(0);
    const UdsFlowFile::ReadResult r = m_editor->readFlowFile(arg1);
    setFlowProblem(r.status == UdsFlowFile::Status::Ok ? QString() : UdsFlowFile::errorText(r, arg1));
    for (const UDS_BOOT_PARA &step : r.steps)
        addUDSParaToList(step);
    m_settings->setValue(key("SampleFile"), arg1);
    m_settings->sync();
}

void DialogCANUDSBootloader::on_toolButtonOpenFile_clicked()
{
    FileDialogEx dialog(this, tr("打开文件"), QString(), QStringLiteral("(*.tflash);;(*.zflash);;All Files (*.*)"));
    const QString name = dialog.getOpenFileName();
    if (!name.isEmpty())
        ui->lineEditFileName->setText(name);
}

void DialogCANUDSBootloader::on_toolButtonFlowConfig_clicked()
{
    m_editor->setUDSParaList(m_steps);
    m_editor->show();
}

void DialogCANUDSBootloader::on_ListHaveUpdate()
{
    m_steps.clear();
    ui->tableWidgetBootCmdList->setRowCount(0);
    for (const UDS_BOOT_PARA &step : m_editor->UDSBootParaList)
        addUDSParaToList(step);
    setFlowProblem(QString());
    // Written back only to a flow file; any other file is replaced or saved
    // beside only as the user says. A new name becomes the flow file.
    const QString file = ui->lineEditFileName->text();
    const QString written = m_editor->writeBack(this, m_steps, file);
    if (!written.isEmpty() && written != file)
        ui->lineEditFileName->setText(written);
}

// -------------------------------------------------------------------- run

bool DialogCANUDSBootloader::confirmKeyLibraries()
{
    return SeedKeyPrompt::confirmFlowLibraries(this, m_steps);
}

void DialogCANUDSBootloader::on_pushButtonStart_clicked()
{
    if (!ChannelBoxRefill::channelChosen(ui->comboBoxDevChannel)) {
        Prompter::warning(this, tr("警告"), tr("请先启动CAN总线！"));
        return;
    }
    if (!m_seriesRunning) {
        collectUDSSetting();
        // A flash over CAN FD frames on a classic adapter is named before
        // its first request.
        if (DeviceLimitsPrompt::refused(this, CANUDSSettings::deviceLimits(m_setting, m_device.CANFDSupport != 0)))
            return;
        if (!m_flowProblem.isEmpty()) {
            Prompter::warning(this, tr("警告"), m_flowProblem);
            return;
        }
        if (m_worker && m_worker->isRunning()) {
            Prompter::warning(this, tr("警告"), tr("上一次执行尚未结束，请稍后再试。"));
            return;
        }
        if (!confirmKeyLibraries())
            return;
        m_runCounter = 0;
        showSeries(true);
        startUDSBoot();
    } else {
        stopSeries(false);
    }
}

void DialogCANUDSBootloader::on_AutoStart()
{
    on_pushButtonStart_clicked();
}

void DialogCANUDSBootloader::on_pushButtonAutoStart_clicked()
{
}

void DialogCANUDSBootloader::startUDSBoot()
{
    collectUDSSetting();
    if (!m_worker) {
        m_worker.reset(new ThreadUDSBootloader(m_device, m_canIndex, m_steps, m_setting));
        connect(m_worker.get(), &ThreadUDSBootloader::UdsResult, this, &DialogCANUDSBootloader::on_UdsResult);
    } else if (!m_worker->setRunPara(m_device, m_canIndex, m_steps, m_setting)) {
        writeLog(QtWarningMsg, tr("上一次执行尚未结束，请稍后再试。"));
        showSeries(false);
        return;
    }
    UdsFlowTable::prepareRun(ui->tableWidgetBootCmdList, m_steps, m_worker.get());
    writeLog(QtInfoMsg, tr("[%1]开始升级刷写").arg(m_runCounter));
    m_worker->startRun();
    stopTesterPresent();
    if (m_setting.TesterPresentEnabled)
        m_testerPresentTimer = startTimer(std::max(m_setting.TesterPresentTimeMs, 1), Qt::CoarseTimer);
}

void DialogCANUDSBootloader::stopTesterPresent()
{
    if (m_testerPresentTimer != 0)
        killTimer(m_testerPresentTimer);
    m_testerPresentTimer = 0;
}

void DialogCANUDSBootloader::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_testerPresentTimer || m_testerPresentTimer == 0)
        return;
    if (m_worker && m_worker->isRunning())
        m_worker->sendTesterPresent();
}

void DialogCANUDSBootloader::on_UdsResult(int DevHandle, char CANIndex, int ServiceIndex, char Status, QString InfoStr)
{
    if (DevHandle != m_device.DevHandle || CANIndex != m_canIndex)
        return;
    qCDebug(logWindow).noquote() << "UDS step" << ServiceIndex << "reported status" << int(Status);
    const UdsFlowTable::Report r =
        UdsFlowTable::applyReport(ui->tableWidgetBootCmdList, m_runCounter, ServiceIndex, Status, InfoStr);
    switch (r.kind) {
    case UdsFlowTable::Report::Step:
        writeLog(QtInfoMsg, r.logText);
        break;
    case UdsFlowTable::Report::StepFailed:
        writeLog(QtCriticalMsg, r.logText);
        showSeries(false);
        stopTesterPresent();
        break;
    case UdsFlowTable::Report::FlowEnded:
        writeLog(QtInfoMsg, tr("[%1]升级刷写完毕").arg(m_runCounter));
        ++m_runCounter;
        ui->labelExeTimes->setText(QString::number(m_runCounter));
        if (m_runCounter < ui->spinBoxExeTimes->value() && m_seriesRunning) {
            startUDSBoot();
        } else {
            showSeries(false);
            stopTesterPresent();
        }
        break;
    case UdsFlowTable::Report::Ignored:
        break;
    }
}

// --------------------------------------------------------------- run log

void DialogCANUDSBootloader::setLogFile(QFile *file)
{
    m_logFile = file;
}

void DialogCANUDSBootloader::writeLog(int level, const QString &text)
{
    UdsFlowTable::writeRunLog(m_logFile, level, text);
}

// ------------------------------------------------------------------ sizes

void DialogCANUDSBootloader::resizeColumns()
{
    UdsFlowTable::fitColumns(ui->tableWidgetBootCmdList);
}

void DialogCANUDSBootloader::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    resizeColumns();
}
