#include "chipchannelform.h"

#include "chipchannels.h"
#include "chiplintestfiles.h"
#include "chiprunkeeper.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>

ChipChannelForm::ChipChannelForm(const DEV_STATE &dev, int channel, const LIN_CONFIG &lin, ChipRunKeeper *keeper,
                                 QWidget *parent)
    : QWidget(parent)
    , m_dev(dev)
    , m_channel(channel)
    , m_lin(lin)
    , m_keeper(keeper)
{
    if (keeper) {
        connect(keeper, &ChipRunKeeper::processEnd, this, &ChipChannelForm::onKeeperEnd);
        connect(keeper, &ChipRunKeeper::initFailed, this, &ChipChannelForm::onKeeperInitFailed);
    }
}

ChipChannelForm::~ChipChannelForm() = default;

QProgressBar *ChipChannelForm::newProgressBar(QWidget *parent)
{
    auto *bar = new QProgressBar(parent);
    bar->setRange(0, 1000);
    bar->setValue(0);
    bar->setAlignment(Qt::AlignCenter);
    return bar;
}

QLabel *ChipChannelForm::newStatusLabel(QWidget *parent)
{
    auto *label = new QLabel(tr("状态"), parent);
    label->setObjectName(QStringLiteral("labelStatus"));
    label->setMinimumWidth(150);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    return label;
}

QString ChipChannelForm::channelTitle(const DEV_STATE &dev, int channel)
{
    return dev.ModelName + QStringLiteral("-[%1][LIN%2]")
                               .arg(quint32(dev.DevHandle), 8, 16, QLatin1Char('0'))
                               .arg(channel + 1)
                               .toUpper();
}

void ChipChannelForm::bind(const Widgets &w, int nodeAddr)
{
    m_w = w;
    // A long reason wraps onto more lines instead of being cut; the tooltip
    // holds the whole text too.
    m_w.labelStatus->setWordWrap(true);
    m_w.comboBoxDevAndChannel->clear();
    m_w.comboBoxDevAndChannel->addItem(channelTitle(m_dev, m_channel));
    m_w.spinBoxNodeAddr->setValue(nodeAddr);
    if (m_keeper) {
        if (ChipLoader *l = m_keeper->runningOn(m_dev.DevHandle, m_channel)) {
            setChannelEnabled(true); // a run that goes on keeps its row ticked
            attach(l);
        }
    }
}

int ChipChannelForm::nodeAddr() const
{
    return m_w.spinBoxNodeAddr ? m_w.spinBoxNodeAddr->value() : 1;
}

int ChipChannelForm::getProgCount() const
{
    return m_keeper ? m_keeper->count(m_dev.DevHandle, m_channel) : 0;
}

void ChipChannelForm::setFiles(const QString &appFile, const QStringList &testFiles)
{
    m_appFile = appFile;
    m_testFiles = testFiles;
}

void ChipChannelForm::setTestFiles(const QStringList &testFiles)
{
    m_testFiles = testFiles;
}

void ChipChannelForm::setChipMode(int mode)
{
    m_chipMode = mode;
}

void ChipChannelForm::setBusy(bool busy)
{
    m_running = busy;
    if (!busy)
        m_stopping = false;
    if (m_w.pushButtonStart)
        m_w.pushButtonStart->setText(busy && !m_stopping ? tr("停止") : tr("写入"));
}

void ChipChannelForm::attach(ChipLoader *loader)
{
    m_loader = loader;
    connect(loader, &ChipLoader::LoaderState, this, &ChipChannelForm::on_LoaderState);
    m_stopping = m_toggle && loader->stopRequested();
    setBusy(true);
    int process = 0;
    QString status;
    loader->lastState(&process, &status);
    m_w.progressBar->setValue(process);
    if (!status.isEmpty())
        showStatus(status);
}

void ChipChannelForm::on_pushButtonStart_clicked()
{
    if (m_running) {
        if (m_toggle && !m_stopping && m_loader) {
            m_loader->requestStop();
            m_stopping = true;
            m_w.pushButtonStart->setText(tr("写入"));
        }
        return;
    }
    if (!m_enabled || !m_keeper)
        return;
    if (ChipChannels::claimed(m_dev.DevHandle, m_channel)) {
        showStatus(tr("该通道正在使用中！"));
        return;
    }
    ChipLoader *loader = createLoader();
    if (!loader)
        return;
    loader->setTestFileSending(linTestFileSending());
    connect(loader, &ChipLoader::LoaderState, this, &ChipChannelForm::on_LoaderState);
    QPointer<ChipLoader> guard(loader);
    if (!m_keeper->start(loader)) {
        showStatus(tr("该通道正在使用中！"));
        return;
    }
    m_loader = guard;
    m_w.progressBar->setValue(0);
    setBusy(true);
}

void ChipChannelForm::showStatus(const QString &text)
{
    m_w.labelStatus->setText(text);
    m_w.labelStatus->setToolTip(text);
}

void ChipChannelForm::on_LoaderState(int Process, QString Status)
{
    if (Process >= 0 && Process <= 1000)
        m_w.progressBar->setValue(Process);
    showStatus(Status);
}

void ChipChannelForm::on_gotNewData(int DevHandle, char LINIndex, QList<LIN_EX_MSG> LINMsgList)
{
    emit gotNewData(DevHandle, LINIndex, LINMsgList);
}

void ChipChannelForm::on_processEnd(int DevHandle, char Channel, bool state)
{
    setBusy(false);
    emit processEnd(DevHandle, Channel, state);
}

void ChipChannelForm::onKeeperEnd(int DevHandle, char Channel, bool state)
{
    if (DevHandle != m_dev.DevHandle || int(Channel) != m_channel || !m_running)
        return;
    m_loader = nullptr;
    on_processEnd(DevHandle, Channel, state);
}

void ChipChannelForm::onKeeperInitFailed(int DevHandle, char Channel)
{
    if (DevHandle != m_dev.DevHandle || int(Channel) != m_channel || !m_running)
        return;
    m_loader = nullptr;
    setBusy(false);
    showStatus(tr("初始化设备出错！"));
}

void ChipChannelForm::on_checkBox_clicked(bool checked)
{
    m_enabled = checked;
}

void ChipChannelForm::setChannelEnabled(bool on)
{
    m_enabled = on;
    if (m_w.checkBox)
        m_w.checkBox->setChecked(on);
}

void ChipChannelForm::on_spinBoxNodeAddr_valueChanged(int arg1)
{
    Q_UNUSED(arg1)
    // A new run takes the box's value.
}
