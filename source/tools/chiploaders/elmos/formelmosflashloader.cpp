#include "formelmosflashloader.h"

#include "elmos_loader.h"
#include "elmosconstants.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>

using namespace ElmosConst;

FormElmosFlashLoader::FormElmosFlashLoader(const DEV_STATE &DevState, int LINIndex, const LIN_CONFIG &lin,
                                           int SpeedValue, ChipRunKeeper *keeper, QWidget *parent)
    : ChipPinForm(DevState, LINIndex, lin, keeper, parent)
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
    w.progressBar = newProgressBar(this);
    w.progressBar->setObjectName(QStringLiteral("progressBar"));
    w.labelStatus = newStatusLabel(this);
    w.pushButtonStart = new QPushButton(tr("写入"), this);
    w.pushButtonStart->setObjectName(QStringLiteral("pushButtonStart"));
    auto *autoProg = new QCheckBox(tr("自动烧写"), this);
    autoProg->setObjectName(QStringLiteral("checkBoxAutoProg"));
    auto *outState = new QCheckBox(tr("输出状态"), this);
    outState->setObjectName(QStringLiteral("checkBoxOutState"));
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
    grid->addWidget(autoProg, 0, col++);
    grid->addWidget(outState, 0, col++);
    grid->setColumnStretch(6, 1);
    const PinSet &pins = pinsOf(LINIndex % 4);
    bindPins(autoProg, outState, {pins.input, pins.outputs}, hasPins(DevState.DevHandle));
    QMetaObject::connectSlotsByName(this);
    bind(w, 1);
}

void FormElmosFlashLoader::outStateChanged(bool on)
{
    if (m_current)
        m_current->setOutState(on);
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
    loader->setOutState(outState());
    m_current = loader;
    return loader;
}
