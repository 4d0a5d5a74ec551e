#include "chipstation.h"

#include "chipstationlayout.h"

#include "appsettings.h"
#include "chipburnlog.h"
#include "chipchannelform.h"
#include "filedialogex.h"
#include "ldfsignaleditor.h"
#include "logfile.h"
#include "prompter.h"

#include <QDebug>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QSpinBox>
#include <QPair>
#include <QSet>
#include <QTimer>
#include <QVBoxLayout>

ChipStation::ChipStation(const QString &group, const QString &logCaption, QWidget *parent)
    : WorkDialog(parent)
    , m_group(group)
    , m_logCaption(logCaption)
    , m_settings(openSettings())
{
    registerCoreMetaTypes();
    // The main window holds the station; it never keeps the program running.
    setAttribute(Qt::WA_QuitOnClose, false);
    m_keeper = new ChipRunKeeper(this);
    connect(m_keeper, &ChipRunKeeper::processEnd, this, &ChipStation::on_processEnd);
    connect(m_keeper, &ChipRunKeeper::gotNewData, this, &ChipStation::on_gotNewData);
    connect(m_keeper, &ChipRunKeeper::allEnded, this, &ChipStation::onAllEnded);
    m_batch = new ChipBatch(
        [this] {
            QList<ChipBatchMember *> members;
            for (ChipChannelForm *f : qAsConst(FormList))
                members << f;
            return members;
        },
        [this] { return m_w.spinBoxPrgCnt ? m_w.spinBoxPrgCnt->value() : 1; },
        [this] { return m_w.spinBoxTimeInterval ? m_w.spinBoxTimeInterval->value() : 100; }, this);
    // (After the forms heard of the run's end: they are idle by now.)
    connect(m_keeper, &ChipRunKeeper::allEnded, m_batch, &ChipBatch::runsEnded);
    connect(m_batch, &ChipBatch::remainingChanged, this, [this](int remaining) {
        if (m_w.spinBoxPrgCntRemain)
            m_w.spinBoxPrgCntRemain->setValue(qMax(0, remaining));
    });
}

ChipStation::~ChipStation()
{
    m_batch->stop();
    // The forms go first (they watch the keeper); the keeper then stops the
    // runs and waits for them.
    FormList.clear();
    if (m_w.formColumn)
        clearLayout(m_w.formColumn);
    delete m_keeper;
    m_keeper = nullptr;
}

QString ChipStation::key(const char *name) const
{
    return m_group + QLatin1Char('/') + QLatin1String(name);
}

void ChipStation::writeSetting(const char *name, const QVariant &value, bool flush)
{
    m_settings->setValue(key(name), value);
    if (flush)
        m_settings->sync();
}

bool ChipStation::channelUsable(const DEV_STATE &dev, int channel)
{
    if (channel < 0 || channel >= LIN_PORT_CHANNELS)
        return false;
    if (!dev.LINChStarted[channel])
        return true;
    return dev.LINConfig[channel].MasterMode != 0 && dev.LINChBusType[channel] == BUS_LIN;
}

bool ChipStation::firmwareTooOld(const DEV_STATE &dev)
{
    return dev.DeviceInfo.FirmwareVersion <= 0x01060005u;
}

void ChipStation::bindStation(const StationWidgets &w)
{
    m_w = w;
    // The batch interval of every station: 20 to 1000 s (a stored value
    // outside is brought into the range).
    if (m_w.spinBoxTimeInterval)
        m_w.spinBoxTimeInterval->setRange(kMinIntervalS, kMaxIntervalS);
}

void ChipStation::bindStation(const ChipStationLayout &layout)
{
    StationWidgets w;
    w.formColumn = layout.formColumn;
    w.spinBoxPrgCntRemain = layout.remain;
    w.spinBoxPrgCnt = layout.count;
    w.spinBoxTimeInterval = layout.interval;
    w.lineEditPrgLog = layout.log;
    w.logProblemLabel = layout.logProblem;
    bindStation(w);
}

void ChipStation::readBatchSettings()
{
    m_settings->sync();
    if (m_w.lineEditPrgLog)
        m_w.lineEditPrgLog->setText(m_settings->value(key("LogFile")).toString());
    const int remain = int(readSettingUnsigned(*m_settings, key("ProgRemainCnt"), 1));
    const int count = int(readSettingUnsigned(*m_settings, key("ProgCnt"), 1));
    const int interval = int(readSettingUnsigned(*m_settings, key("TimeInterval"), 100));
    m_w.spinBoxPrgCntRemain->setValue(remain);
    m_w.spinBoxPrgCnt->setValue(count);
    m_w.spinBoxTimeInterval->setValue(interval);
}

void ChipStation::buildChannelForms(const QList<DEV_STATE> &list)
{
    // A form whose channel is still usable, and started or not as before,
    // stays as it is (its widgets, what the user set, a run's display); the
    // others go and new channels get new forms, in device and channel order.
    QList<ChipChannelForm *> old = FormList;
    QList<ChipChannelForm *> next;
    QSet<QPair<int, int>> ticked; // the rows the user ticked stay ticked in new forms
    for (ChipChannelForm *form : qAsConst(old))
        if (form->channelEnabled())
            ticked.insert({form->devHandle(), form->linIndex()});
    bool changed = false;
    QList<DEV_STATE> oldFirmware;
    for (const DEV_STATE &dev : list) {
        for (int ch = 0; ch < dev.LINChannelNum && ch < LIN_PORT_CHANNELS; ++ch) {
            if (!channelUsable(dev, ch))
                continue;
            ChipChannelForm *form = nullptr;
            for (int i = 0; i < old.size() && !form; ++i) {
                ChipChannelForm *f = old.at(i);
                if (f->devHandle() == dev.DevHandle && f->linIndex() == ch
                    && bool(f->devState().LINChStarted[ch]) == bool(dev.LINChStarted[ch]))
                    form = old.takeAt(i);
            }
            if (!form) {
                form = createForm(dev, ch);
                if (!form)
                    continue;
                changed = true;
                if (ticked.contains({dev.DevHandle, ch}))
                    form->setChannelEnabled(true);
            }
            next << form;
        }
        if (firmwareTooOld(dev))
            oldFirmware << dev;
    }
    // A run on a channel that is no longer usable (started otherwise, or its
    // device gone) is stopped as its stop button stops it; its end is still
    // reported and logged.
    for (ChipChannelForm *form : qAsConst(old)) {
        bool usable = false;
        for (const DEV_STATE &dev : list)
            usable |= dev.DevHandle == form->devHandle() && form->linIndex() < dev.LINChannelNum
                      && channelUsable(dev, form->linIndex());
        if (!usable)
            if (ChipLoader *run = m_keeper->runningOn(form->devHandle(), form->linIndex()))
                run->requestStop();
    }
    changed |= !old.isEmpty();
    FormList = next;
    while (QLayoutItem *item = m_w.formColumn->takeAt(0))
        delete item; // the forms themselves stay or go below
    qDeleteAll(old);
    for (ChipChannelForm *form : qAsConst(FormList))
        m_w.formColumn->addWidget(form);
    applySettingsToForms();
    if (changed) {
        m_pendingWarnings = oldFirmware;
        if (isVisible())
            warnOldFirmware();
    }
}

void ChipStation::warnOldFirmware()
{
    const QList<DEV_STATE> devices = m_pendingWarnings;
    m_pendingWarnings.clear();
    for (int i = 0; i < devices.size(); ++i)
        Prompter::warning(this, tr("警告"),
                          tr("使用该功能固件版本必须大于v1.6.6，请点击软件菜单【工具集合】->【固件升级】进行固件升级！"));
}

void ChipStation::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!m_pendingWarnings.isEmpty())
        QTimer::singleShot(0, this, [this] {
            if (isVisible())
                warnOldFirmware();
        });
}

void ChipStation::on_DevStateChanged(QList<DEV_STATE> DevStateList)
{
    devicesChanging(DevStateList);
    buildChannelForms(DevStateList);
}

void ChipStation::on_gotNewData(int DevHandle, char LINIndex, QList<LIN_EX_MSG> LINMsgList)
{
    emit gotNewData(DevHandle, LINIndex, LINMsgList);
}

void ChipStation::on_pushButtonStartAll_clicked()
{
    applySettingsToForms();
    m_batch->start();
}

void ChipStation::on_spinBoxPrgCnt_valueChanged(int arg1)
{
    const int remain = arg1 - m_batch->passes();
    if (m_w.spinBoxPrgCntRemain)
        m_w.spinBoxPrgCntRemain->setValue(qMax(0, remain));
    writeSetting("ProgCnt", arg1, false);
    writeSetting("ProgRemainCnt", remain, false);
}

void ChipStation::on_spinBoxTimeInterval_valueChanged(int arg1)
{
    writeSetting("TimeInterval", arg1, true);
}

void ChipStation::on_lineEditPrgLog_textChanged(const QString &arg1)
{
    // A typed name is used as it is; say at once when it cannot log.
    if (!arg1.isEmpty() && ChipBurnLog::formOf(arg1) == ChipBurnLog::Form::None)
        showLogProblem(ChipBurnLog::suffixProblem(arg1));
    else
        showLogProblem(QString());
}

void ChipStation::on_pushButtonSelectLogFile_clicked()
{
    FileDialogEx dialog(this, m_logCaption, QString(),
                        QStringLiteral("Comma separated value(*.csv);;Text (*.txt)"));
    const QString path = dialog.getSaveFileName();
    if (path.isEmpty())
        return;
    if (ChipBurnLog::formOf(path) == ChipBurnLog::Form::None) {
        Prompter::warning(this, tr("提示"), ChipBurnLog::suffixProblem(path));
        return;
    }
    m_w.lineEditPrgLog->setText(path);
    writeSetting("LogFile", path, false);
    applySettingsToForms();
}

void ChipStation::on_processEnd(int DevHandle, char Channel, bool state)
{
    const QString path = m_w.lineEditPrgLog ? m_w.lineEditPrgLog->text() : QString();
    const ChipBurnLog::Result r =
        ChipBurnLog::append(path, DevHandle, int(Channel), m_keeper->count(DevHandle, int(Channel)), state);
    showLogProblem(r.ok ? QString() : r.error);
}

void ChipStation::showLogProblem(const QString &problem)
{
    m_logProblem = problem;
    if (!m_w.logProblemLabel)
        return;
    m_w.logProblemLabel->setText(problem);
    m_w.logProblemLabel->setVisible(!problem.isEmpty());
}

bool ChipStation::mayClose()
{
    if (!m_keeper->anyRunning() && !m_batch->active() && !ownWorkRunning()) {
        stopOwnWork();
        return true;
    }
    if (m_closeWhenEnded)
        return false;
    const auto answer = Prompter::question(this, tr("提示"), tr("烧写正在进行，是否停止烧写并关闭窗口？"),
                                           QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return false;
    m_batch->stop();
    stopOwnWork();
    if (!m_keeper->anyRunning() && !ownWorkRunning())
        return true;
    qCDebug(logWindow) << m_group << "closing: stopping the runs, hidden once they ended";
    m_closeWhenEnded = true;
    m_keeper->stopAll();
    return false;
}

bool ChipStation::hasRunningWork() const
{
    return m_keeper->anyRunning() || m_batch->active() || ownWorkRunning();
}

void ChipStation::stopRunningWork()
{
    qCDebug(logWindow) << m_group << "the program ends: stopping the runs";
    m_batch->stop();
    stopOwnWork();
    m_keeper->stopAll();
}

bool ChipStation::endWork()
{
    return mayClose();
}

void ChipStation::onAllEnded()
{
    if (m_closeWhenEnded && !m_keeper->anyRunning() && !ownWorkRunning()) {
        m_closeWhenEnded = false;
        hide();
    }
}
