#include "formelmosflashloader.h"

#include "elmos_loader.h"
#include "elmosconstants.h"
#include "podlink_boot.h"
#include "podlink_flin.h"
#include "prompter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTimerEvent>

using namespace ElmosConst;

FormElmosFlashLoader::FormElmosFlashLoader(const DEV_STATE &DevState, int LINIndex, const LIN_CONFIG &lin,
                                           int SpeedValue, ChipRunKeeper *keeper, QWidget *parent)
    : ChipChannelForm(DevState, LINIndex, lin, keeper, parent)
    , m_speed(SpeedValue)
{
    setObjectName(QStringLiteral("FormElmosFlashLoader"));
    setWindowTitle(QStringLiteral("Form"));
    resize(1044, 34);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(3, 3, 3, 3);
    Widgets w;
    w.checkBox = new QCheckBox(this);
    w.checkBox->setObjectName(QStringLiteral("checkBox"));
    w.checkBox->setChecked(false); // ticked by the user (or by a run that goes on)
    w.comboBoxDevAndChannel = new QComboBox(this);
    w.comboBoxDevAndChannel->setObjectName(QStringLiteral("comboBoxDevAndChannel"));
    w.comboBoxDevAndChannel->setMinimumWidth(200);
    auto *nad = new QSpinBox(this);
    nad->setObjectName(QStringLiteral("spinBoxNodeAddr"));
    nad->setMinimumWidth(50);
    nad->setRange(1, 128);
    nad->setDisplayIntegerBase(16);
    w.spinBoxNodeAddr = nad;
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
    auto *label = new QLabel(tr("设备通道："), this);
    label->setObjectName(QStringLiteral("label"));
    auto *label2 = new QLabel(tr("节点地址："), this);
    label2->setObjectName(QStringLiteral("label_2"));
    auto *labelProg = new QLabel(tr("烧写进度："), this);
    labelProg->setObjectName(QStringLiteral("labelProg_1"));
    int col = 0;
    grid->addWidget(w.checkBox, 0, col++);
    grid->addWidget(label, 0, col++);
    grid->addWidget(w.comboBoxDevAndChannel, 0, col++);
    grid->addWidget(label2, 0, col++);
    grid->addWidget(nad, 0, col++);
    grid->addWidget(labelProg, 0, col++);
    grid->addWidget(w.progressBar, 0, col++);
    grid->addWidget(w.labelStatus, 0, col++);
    grid->addWidget(w.pushButtonStart, 0, col++);
    grid->addWidget(m_auto, 0, col++);
    grid->addWidget(m_out, 0, col++);
    grid->setColumnStretch(6, 1);
    if (!hasPins(DevState.DevHandle)) {
        m_auto->hide();
        m_out->hide();
    }
    QMetaObject::connectSlotsByName(this);
    bind(w, 1);
}

void FormElmosFlashLoader::setAutoProg(bool on)
{
    m_auto->setChecked(on);
    if (on) {
        IO_ConfigInputs(devHandle(), pinsOf(linIndex() % 4).input, 2);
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

void FormElmosFlashLoader::setOutState(bool on)
{
    m_out->setChecked(on);
    m_outState = on;
    if (on)
        IO_ConfigOutputs(devHandle(), pinsOf(linIndex() % 4).outputs, 2);
    if (m_current)
        m_current->setOutState(on);
}

void FormElmosFlashLoader::on_checkBoxAutoProg_clicked(bool checked)
{
    if (checked)
        Prompter::information(this, tr("消息"),
                              tr("开启自动烧录后，当检测到DI%1引脚为高电平时开始烧录！").arg(linIndex() % 4 >= 2 ? 2 : 0));
    setAutoProg(checked);
}

void FormElmosFlashLoader::on_checkBoxOutState_clicked(bool checked)
{
    setOutState(checked);
    if (checked)
        Prompter::information(this, tr("消息"),
                              tr("开启状态输出后，烧写成功DO%1引脚输出高电平，烧写失败LIN%2输出高电平！")
                                  .arg(linIndex() % 4 >= 2 ? 1 : 0)
                                  .arg(linIndex() % 4 >= 2 ? 4 : 2));
}

void FormElmosFlashLoader::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_timerId) {
        ChipChannelForm::timerEvent(event);
        return;
    }
    if (!m_autoProg || !isIdle())
        return;
    uint32_t value = 0;
    IO_ReadPins(devHandle(), pinsOf(linIndex() % 4).input, &value);
    if (value == 0)
        return;
    on_pushButtonStart_clicked();
}

ChipLoader *FormElmosFlashLoader::createLoader()
{
    const LIN_CONFIG lin = linConfig();
    const int word0 = int(lin.Baudrate);
    const int word1 = lin.MasterMode | lin.VbatOut << 8 | lin.BreakLen << 16;
    auto *loader = new Elmos_LIN_Loader(devState(), uint8_t(linIndex()), word0, word1, uint8_t(nodeAddr()), appFile(),
                                        testFiles());
    loader->setEEPROMFile(m_eepromFile);
    loader->setROMFile(m_romFile);
    loader->setSpeedValue(m_speed);
    loader->setOutState(m_outState);
    m_current = loader;
    return loader;
}
