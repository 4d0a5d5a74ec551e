#include "formmlxflashloader.h"

#include "logfile.h"
#include "melexisconstants.h"
#include "mlx_loader.h"
#include "podlink_boot.h"
#include "podlink_flin.h"
#include "prompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTimerEvent>

using namespace MelexisConst;

FormMLXFlashLoader::FormMLXFlashLoader(const DEV_STATE &DevState, int LINIndex, const LIN_CONFIG &lin, int FastSpeed,
                                       bool UseFastLIN, ChipRunKeeper *keeper, QWidget *parent)
    : ChipChannelForm(DevState, LINIndex, lin, keeper, parent)
    , m_fastSpeed(FastSpeed)
    , m_useFast(UseFastLIN)
{
    setObjectName(QStringLiteral("FormMLXFlashLoader"));
    setWindowTitle(QStringLiteral("Form"));
    resize(1048, 36);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(3, 3, 3, 3);
    Widgets w;
    w.checkBox = new QCheckBox(this);
    w.checkBox->setObjectName(QStringLiteral("checkBox"));
    w.checkBox->setChecked(false); // ticked by the user (or by a run that goes on)
    w.comboBoxDevAndChannel = new QComboBox(this);
    w.comboBoxDevAndChannel->setObjectName(QStringLiteral("comboBoxDevAndChannel"));
    w.comboBoxDevAndChannel->setMinimumWidth(200);
    m_nodeNum = new QSpinBox(this);
    m_nodeNum->setObjectName(QStringLiteral("spinBoxNodeNum"));
    m_nodeNum->setMinimumWidth(50);
    m_nodeNum->setRange(1, kMaxNodes);
    m_nodeNum->setValue(1);
    m_nodeAddr = new QSpinBox(this);
    m_nodeAddr->setObjectName(QStringLiteral("spinBoxNodeAddr"));
    m_nodeAddr->setMinimumWidth(50);
    m_nodeAddr->setRange(1, 127);
    m_nodeAddr->setDisplayIntegerBase(16);
    w.spinBoxNodeAddr = m_nodeAddr;
    w.progressBar = new QProgressBar(this);
    w.progressBar->setObjectName(QStringLiteral("progressBar"));
    w.progressBar->setRange(0, 1000);
    w.progressBar->setValue(0);
    w.progressBar->setAlignment(Qt::AlignCenter);
    w.labelStatus = new QLabel(tr("状态"), this);
    w.labelStatus->setObjectName(QStringLiteral("labelStatus"));
    w.labelStatus->setMinimumWidth(150);
    w.labelStatus->setFrameShape(QFrame::Panel);
    w.labelStatus->setFrameShadow(QFrame::Sunken);
    w.pushButtonStart = new QPushButton(tr("写入"), this);
    w.pushButtonStart->setObjectName(QStringLiteral("pushButtonStart"));
    m_auto = new QCheckBox(tr("自动烧写"), this);
    m_auto->setObjectName(QStringLiteral("checkBoxAutoProg"));
    m_out = new QCheckBox(tr("输出状态"), this);
    m_out->setObjectName(QStringLiteral("checkBoxOutState"));
    int col = 0;
    grid->addWidget(w.checkBox, 0, col++);
    grid->addWidget(new QLabel(tr("设备通道："), this), 0, col++);
    grid->addWidget(w.comboBoxDevAndChannel, 0, col++);
    grid->addWidget(new QLabel(tr("节点数："), this), 0, col++);
    grid->addWidget(m_nodeNum, 0, col++);
    grid->addWidget(new QLabel(tr("节点地址："), this), 0, col++);
    grid->addWidget(m_nodeAddr, 0, col++);
    grid->addWidget(new QLabel(tr("烧写进度："), this), 0, col++);
    grid->addWidget(w.progressBar, 0, col++);
    grid->addWidget(w.labelStatus, 0, col++);
    grid->addWidget(w.pushButtonStart, 0, col++);
    grid->addWidget(m_auto, 0, col++);
    grid->addWidget(m_out, 0, col++);
    grid->setColumnStretch(8, 1);
    if (!hasPins(DevState.DevHandle)) {
        m_auto->hide();
        m_out->hide();
    }
    QMetaObject::connectSlotsByName(this);
    bind(w, 0x7F);
}

void FormMLXFlashLoader::setMlxFiles(const QString &loaderFile, const QString &appFile, const QStringList &testFiles)
{
    m_loaderFile = loaderFile;
    setFiles(appFile, testFiles);
}

bool FormMLXFlashLoader::setUseFastLIN(bool on)
{
    if (!isIdle())
        return false;
    m_useFast = on;
    return true;
}

void FormMLXFlashLoader::setNodeNum(int n)
{
    m_nodeNum->setValue(n);
}

int FormMLXFlashLoader::nodeNum() const
{
    return m_nodeNum->value();
}

void FormMLXFlashLoader::on_spinBoxNodeNum_valueChanged(int arg1)
{
    m_nodeAddr->setEnabled(arg1 == 1);
}

void FormMLXFlashLoader::setAutoProg(bool on)
{
    m_auto->setChecked(on);
    if (on) {
        IO_ConfigInputs(devHandle(), pinsOf(linIndex()).input, 2);
        m_autoProg = true;
        if (!m_timerId)
            m_timerId = startTimer(50);
    } else {
        m_autoProg = false;
        if (m_timerId)
            killTimer(m_timerId);
        m_timerId = 0;
    }
}

void FormMLXFlashLoader::setOutState(bool on)
{
    m_outState = on;
    if (on)
        IO_ConfigOutputs(devHandle(), pinsOf(linIndex()).outputs, 2);
}

void FormMLXFlashLoader::on_checkBoxAutoProg_clicked(bool checked)
{
    if (checked)
        Prompter::information(this, tr("消息"),
                              tr("开启自动烧录后，当检测到DI%1引脚为高电平时开始烧录！").arg(linIndex() % 4 >= 2 ? 2 : 0));
    setAutoProg(checked);
}

void FormMLXFlashLoader::on_checkBoxOutState_clicked(bool checked)
{
    setOutState(checked);
    if (checked)
        Prompter::information(this, tr("消息"),
                              tr("开启状态输出后，烧写成功DO%1引脚输出高电平，烧写失败LIN%2输出高电平！")
                                  .arg(linIndex() % 4 >= 2 ? 1 : 0)
                                  .arg(linIndex() % 4 >= 2 ? 4 : 2));
}

void FormMLXFlashLoader::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timerId) {
        ChipChannelForm::timerEvent(event);
        return;
    }
    if (!m_autoProg || !isIdle())
        return;
    uint32_t value = 0;
    IO_ReadPins(devHandle(), pinsOf(linIndex()).input, &value);
    if (value == 0)
        return;
    on_pushButtonStart_clicked();
}

ChipLoader *FormMLXFlashLoader::createLoader()
{
    qCDebug(logWindow) << "UseFastLIN = " << m_useFast;
    const LIN_CONFIG lin = linConfig();
    const int word0 = int(lin.Baudrate);
    const int word1 = lin.MasterMode | lin.VbatOut << 8 | lin.BreakLen << 16;
    MlxLoader *loader;
    if (m_useFast) {
        auto *f = new MLX_FLIN_Loader(devState(), uint8_t(linIndex()), word0, word1, uint8_t(nodeNum()),
                                      m_loaderFile, appFile(), testFiles());
        f->setFastSpeedValue(m_fastSpeed);
        loader = f;
    } else {
        loader = new MLX_LIN_Loader(devState(), uint8_t(linIndex()), word0, word1, uint8_t(nodeNum()), m_loaderFile,
                                    appFile(), testFiles());
    }
    loader->setNVRAMFile(m_nvramFile);
    loader->setOutState(m_outState);
    if (nodeNum() == 1)
        loader->setNodeAddr(nodeAddr());
    return loader;
}
