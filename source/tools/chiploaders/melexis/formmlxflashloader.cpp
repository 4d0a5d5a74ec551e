#include "formmlxflashloader.h"

#include "logfile.h"
#include "melexisconstants.h"
#include "mlx_loader.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>

using namespace MelexisConst;

FormMLXFlashLoader::FormMLXFlashLoader(const DEV_STATE &DevState, int LINIndex, const LIN_CONFIG &lin, int FastSpeed,
                                       bool UseFastLIN, ChipRunKeeper *keeper, QWidget *parent)
    : ChipPinForm(DevState, LINIndex, lin, keeper, parent)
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
    w.progressBar = newProgressBar(this);
    w.progressBar->setObjectName(QStringLiteral("progressBar"));
    w.labelStatus = newStatusLabel(this);
    w.pushButtonStart = new QPushButton(tr("写入"), this);
    w.pushButtonStart->setObjectName(QStringLiteral("pushButtonStart"));
    auto *autoProg = new QCheckBox(tr("自动烧写"), this);
    autoProg->setObjectName(QStringLiteral("checkBoxAutoProg"));
    auto *outState = new QCheckBox(tr("输出状态"), this);
    outState->setObjectName(QStringLiteral("checkBoxOutState"));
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
    grid->addWidget(autoProg, 0, col++);
    grid->addWidget(outState, 0, col++);
    grid->setColumnStretch(8, 1);
    const PinSet &pins = pinsOf(LINIndex);
    bindPins(autoProg, outState, {pins.input, pins.outputs}, hasPins(DevState.DevHandle));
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

ChipLoader *FormMLXFlashLoader::createLoader()
{
    qCDebug(logWindow) << "Creating the loader, fast LIN:" << m_useFast;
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
    loader->setOutState(outState());
    if (nodeNum() == 1)
        loader->setNodeAddr(nodeAddr());
    return loader;
}
