#include "dialogmlxflashloader.h"

#include "chipchannelform.h"
#include "filedialogex.h"
#include "flowlayout.h"
#include "formmlxflashloader.h"
#include "mlx_loader.h"
#include "prompter.h"
#include "rowscrollarea.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QScrollArea>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

QSpinBox *hexBox(QWidget *parent, const char *name, int lo, int hi, int value)
{
    auto *b = new QSpinBox(parent);
    b->setObjectName(QLatin1String(name));
    b->setDisplayIntegerBase(16);
    b->setRange(lo, hi);
    b->setMinimumWidth(80); // "FFFF" and "10000" in full
    b->setValue(value);
    return b;
}

QPushButton *button(QWidget *parent, const QString &text, const char *name)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

QLineEdit *edit(QWidget *parent, const char *name, int minWidth)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setMinimumWidth(minWidth);
    return e;
}

} // namespace

DialogMLXFlashLoader::DialogMLXFlashLoader(QList<DEV_STATE> DevStateList, QWidget *parent)
    : ChipReadStation(QStringLiteral("MLXFlashLoader"), tr("保存文件"), parent)
{
    setObjectName(QStringLiteral("DialogMLXFlashLoader"));
    setWindowTitle(tr("MLX芯片烧写"));
    setWindowFlags(Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    resize(1200, 691);
    auto *grid = new QGridLayout(this);

    auto *splitter = new QSplitter(Qt::Vertical, this);
    auto *formsBox = new QGroupBox(tr("烧写设备列表"), splitter);
    auto *formsOuter = new QVBoxLayout(formsBox);
    // Many adapters give many rows: the rows scroll, the settings stay in view.
    // They scroll up and down only: every row shows to its last box.
    auto *scroll = new RowScrollArea(formsBox);
    scroll->setObjectName(QStringLiteral("scrollArea"));
    auto *rows = new QWidget(scroll);
    auto *rowsLayout = new QVBoxLayout(rows);
    auto *formColumn = new QVBoxLayout;
    formColumn->setObjectName(QStringLiteral("verticalLayout"));
    rowsLayout->addLayout(formColumn);
    rowsLayout->addStretch(1);
    scroll->setWidget(rows);
    formsOuter->addWidget(scroll);
    auto *testBox = new QGroupBox(tr("测试文件列表"), splitter);
    auto *testLayout = new QVBoxLayout(testBox);
    auto *testList = new QListWidget(testBox);
    testList->setObjectName(QStringLiteral("listWidgetTestFiles"));
    testLayout->addWidget(testList);
    auto *testRow = new QHBoxLayout;
    auto *clear = button(testBox, tr("清空列表"), "pushButtonClear");
    auto *add = button(testBox, tr("添加文件"), "pushButtonAddFile");
    testRow->addWidget(clear);
    testRow->addWidget(add);
    testRow->addStretch(1);
    testLayout->addLayout(testRow);
    splitter->setSizes({250, 50});
    grid->addWidget(splitter, 0, 0);

    auto *writeBox = new QGroupBox(tr("写数据设置"), this);
    auto *wg = new QGridLayout(writeBox);
    auto *row0 = new QHBoxLayout;
    m_loaderFile = edit(writeBox, "lineEditLoaderFile", 200);
    m_appFile = edit(writeBox, "lineEditAppFileName", 200);
    m_nvramFile = edit(writeBox, "lineEditNVRAMFileName", 200);
    auto *openLoader = button(writeBox, tr("选择文件"), "pushButtonOpenLoaderFile");
    auto *openApp = button(writeBox, tr("选择文件"), "pushButtonOpenAppFile");
    auto *openNvram = button(writeBox, tr("选择文件"), "pushButtonOpenNVRAMFile");
    row0->addWidget(new QLabel(tr("引导程序："), writeBox));
    row0->addWidget(m_loaderFile);
    row0->addWidget(openLoader);
    row0->addWidget(new QLabel(tr("用户程序："), writeBox));
    row0->addWidget(m_appFile);
    row0->addWidget(openApp);
    row0->addWidget(new QLabel(tr("NVRAM："), writeBox));
    row0->addWidget(m_nvramFile);
    row0->addWidget(openNvram);
    wg->addLayout(row0, 0, 0);
    auto *row1 = new QHBoxLayout;
    auto *log = edit(writeBox, "lineEditPrgLog", 225);
    log->setPlaceholderText(tr("烧录日志文件，可以不选择"));
    auto *logButton = button(writeBox, tr("选择文件"), "pushButtonSelectLogFile");
    m_protocol = new QComboBox(writeBox);
    m_protocol->setObjectName(QStringLiteral("comboBoxProtocol"));
    m_protocol->addItems({QStringLiteral("LIN"), QStringLiteral("FastLIN")});
    m_speed = new QComboBox(writeBox);
    m_speed->setObjectName(QStringLiteral("comboBoxFastSpeed"));
    m_speed->setMinimumWidth(69);
    m_speed->addItems({QStringLiteral("20"), QStringLiteral("30"), QStringLiteral("40"), QStringLiteral("50")});
    auto *remain = new QSpinBox(writeBox);
    remain->setObjectName(QStringLiteral("spinBoxPrgCntRemain"));
    remain->setRange(0, 10000);
    remain->setReadOnly(true);
    auto *count = new QSpinBox(writeBox);
    count->setObjectName(QStringLiteral("spinBoxPrgCnt"));
    count->setRange(1, 10000);
    auto *interval = new QSpinBox(writeBox);
    interval->setObjectName(QStringLiteral("spinBoxTimeInterval"));
    interval->setRange(20, 1000);
    interval->setValue(100);
    auto *startAll = button(writeBox, tr("一键烧写"), "pushButtonStartAll");
    auto *logProblem = new QLabel(writeBox);
    logProblem->hide();
    row1->addWidget(new QLabel(tr("日志文件："), writeBox));
    row1->addWidget(log);
    row1->addWidget(logButton);
    row1->addWidget(new QLabel(tr("协议："), writeBox));
    row1->addWidget(m_protocol);
    row1->addWidget(new QLabel(tr("速度："), writeBox));
    row1->addWidget(m_speed);
    row1->addWidget(new QLabel(QStringLiteral("Kbps"), writeBox));
    row1->addWidget(new QLabel(tr("剩余次数："), writeBox));
    row1->addWidget(remain);
    row1->addWidget(new QLabel(tr("烧写次数："), writeBox));
    row1->addWidget(count);
    row1->addWidget(new QLabel(tr("间隔时间(秒)："), writeBox));
    row1->addWidget(interval);
    row1->addWidget(startAll);
    wg->addLayout(row1, 1, 0);
    // The files and settings wrap in a narrow window.
    FlowLayout::wrap(row0);
    FlowLayout::wrap(row1);
    wg->addWidget(logProblem, 2, 0);
    grid->addWidget(writeBox, 1, 0);

    auto *readBox = new QGroupBox(tr("读数据设置"), this);
    readBox->setObjectName(QStringLiteral("groupBoxReadSetting"));
    auto *rg = new QGridLayout(readBox);
    rg->setSpacing(6);
    ReadWidgets read = makeReadWidgets(readBox);
    m_nodeAddrRead = hexBox(readBox, "spinBoxNodeAddr", 1, 127, 0x7F);
    m_readAppFile = edit(readBox, "lineEditAppFileNameRead", 200);
    m_readNvramFile = edit(readBox, "lineEditNVRAMFileNameRead", 200);
    // Start at most 0xFFFF; the size is checked against the start (64 KiB in all).
    m_userStart = hexBox(readBox, "spinBoxUserStartAddr", 0, 0xFFFF, 0x4000);
    m_userSize = hexBox(readBox, "spinBoxUserSize", 1, 0x10000, 0x8000);
    m_nvramStart = hexBox(readBox, "spinBoxNVRAMStartAddr", 0, 0xFFFF, 0x1000);
    m_nvramSize = hexBox(readBox, "spinBoxNVRAMSize", 1, 0x10000, 0x200);
    auto *openAppRead = button(readBox, tr("选择文件"), "pushButtonOpenAppFileRead");
    auto *openNvramRead = button(readBox, tr("选择文件"), "pushButtonOpenNVRAMFileRead");
    auto *readUser = button(readBox, tr("读出"), "pushButtonReadUser");
    auto *readNvram = button(readBox, tr("读出"), "pushButtonReadNVRAM");
    int c = 0;
    rg->addWidget(new QLabel(tr("设备通道："), readBox), 0, c++);
    rg->addWidget(read.channel, 0, c++);
    rg->addWidget(new QLabel(tr("节点地址："), readBox), 0, c++);
    rg->addWidget(m_nodeAddrRead, 0, c++);
    rg->addWidget(read.progress, 0, c++, 1, 2);
    rg->addWidget(read.status, 0, 6, 1, 2);
    c = 0;
    rg->addWidget(new QLabel(tr("用户程序："), readBox), 1, c++);
    rg->addWidget(m_readAppFile, 1, c++);
    rg->addWidget(openAppRead, 1, c++);
    rg->addWidget(new QLabel(tr("起始地址："), readBox), 1, c++);
    rg->addWidget(m_userStart, 1, c++);
    rg->addWidget(new QLabel(tr("读字节数："), readBox), 1, c++);
    rg->addWidget(m_userSize, 1, c++);
    rg->addWidget(readUser, 1, c++);
    c = 0;
    rg->addWidget(new QLabel(tr("NVRAM："), readBox), 2, c++);
    rg->addWidget(m_readNvramFile, 2, c++);
    rg->addWidget(openNvramRead, 2, c++);
    rg->addWidget(new QLabel(tr("起始地址："), readBox), 2, c++);
    rg->addWidget(m_nvramStart, 2, c++);
    rg->addWidget(new QLabel(tr("读字节数："), readBox), 2, c++);
    rg->addWidget(m_nvramSize, 2, c++);
    rg->addWidget(readNvram, 2, c++);
    grid->addWidget(readBox, 2, 0);

    StationWidgets sw;
    sw.formColumn = formColumn;
    sw.spinBoxPrgCntRemain = remain;
    sw.spinBoxPrgCnt = count;
    sw.spinBoxTimeInterval = interval;
    sw.lineEditPrgLog = log;
    sw.logProblemLabel = logProblem;
    bindStation(sw);

    // A form that was running when the protocol changed takes the
    // station's protocol once its run has ended (after the form saw the end).
    connect(
        keeper(), &ChipRunKeeper::processEnd, this,
        [this] {
            for (ChipChannelForm *f : qAsConst(FormList))
                if (auto *form = qobject_cast<FormMLXFlashLoader *>(f))
                    form->setUseFastLIN(m_protocol->currentIndex() != 0);
        },
        Qt::QueuedConnection);

    read.readProgram = readUser;
    read.readData = readNvram;
    bindReadOut(read);

    // Settings, then the hand-over to the forms as the values change.
    QSettings &s = settings();
    m_loaderFile->setText(s.value(key("LoaderFile")).toString());
    m_appFile->setText(s.value(key("AppFile")).toString());
    m_nvramFile->setText(s.value(key("NVRAMFile")).toString());
    m_protocol->setCurrentIndex(qBound(0, s.value(key("Protocol"), 0).toInt(), 1));
    bindTestFiles(testList, add, clear, tr("选择文件"),
                  QStringLiteral("LIN List File(*.linlist *.lin);;Color File(*.color);;All File(*.*)"));
    m_speed->setCurrentIndex(m_protocol->currentIndex() == 0 ? 0 : qBound(0, s.value(key("SpeedIndex"), 0).toInt(), 3));
    m_speed->setEnabled(m_protocol->currentIndex() != 0);
    readBatchSettings();

    connect(m_loaderFile, &QLineEdit::textChanged, this, [this](const QString &t) {
        writeSetting("LoaderFile", t, false);
        applySettingsToForms();
    });
    connect(m_appFile, &QLineEdit::textChanged, this, [this](const QString &t) {
        writeSetting("AppFile", t, false);
        applySettingsToForms();
    });
    connect(m_nvramFile, &QLineEdit::textChanged, this, [this](const QString &t) {
        writeSetting("NVRAMFile", t, false);
        applySettingsToForms();
    });
    connect(m_protocol, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int i) {
        if (i == 0)
            m_speed->setCurrentIndex(0);
        m_speed->setEnabled(i != 0);
        writeSetting("Protocol", i, false);
        applySettingsToForms();
    });
    connect(m_speed, QOverload<int>::of(&QComboBox::currentIndexChanged), this, [this](int i) {
        writeSetting("SpeedIndex", i, false);
        applySettingsToForms();
    });
    auto pick = [this](QLineEdit *target, const QString &filter, bool save) {
        FileDialogEx dialog(this, tr("选择文件"), QString(), filter);
        const QString path = save ? dialog.getSaveFileName() : dialog.getOpenFileName();
        if (!path.isEmpty())
            target->setText(path);
    };
    const QString hexFilter = QStringLiteral("Hex File(*.hex);;All File(*.*)");
    connect(openLoader, &QPushButton::clicked, this, [=] { pick(m_loaderFile, hexFilter, false); });
    connect(openApp, &QPushButton::clicked, this, [=] { pick(m_appFile, hexFilter, false); });
    connect(openNvram, &QPushButton::clicked, this, [=] { pick(m_nvramFile, hexFilter, false); });
    const QString outFilter = QStringLiteral("Hex File(*.hex);;Bin File(*.bin)");
    connect(openAppRead, &QPushButton::clicked, this, [=] { pick(m_readAppFile, outFilter, true); });
    connect(openNvramRead, &QPushButton::clicked, this, [=] { pick(m_readNvramFile, outFilter, true); });
    QMetaObject::connectSlotsByName(this);

    fillReadChannels(DevStateList);
    buildChannelForms(DevStateList);
}

ChipChannelForm *DialogMLXFlashLoader::createForm(const DEV_STATE &dev, int channel)
{
    return new FormMLXFlashLoader(dev, channel, dev.LINConfig[channel], m_speed->currentText().toInt(),
                                  m_protocol->currentIndex() != 0, keeper());
}

void DialogMLXFlashLoader::applySettingsToForms()
{
    const QStringList tests = testFiles();
    for (ChipChannelForm *f : qAsConst(FormList)) {
        auto *form = qobject_cast<FormMLXFlashLoader *>(f);
        if (!form)
            continue;
        form->setMlxFiles(m_loaderFile->text(), m_appFile->text(), tests);
        form->setNVRAMFile(m_nvramFile->text());
        form->setFastSpeedValue(m_speed->currentText().toInt());
        form->setUseFastLIN(m_protocol->currentIndex() != 0);
    }
}

void DialogMLXFlashLoader::startRead(bool flash)
{
    DEV_STATE dev;
    int channel = 0;
    if (!readChannel(&dev, &channel)) {
        readStatusLabel()->setText(tr("没有可用的通道！"));
        return;
    }
    const QString path = (flash ? m_readAppFile : m_readNvramFile)->text();
    if (path.isEmpty()) {
        readStatusLabel()->setText(tr("请选择文件！"));
        return;
    }
    const uint32_t start = uint32_t((flash ? m_userStart : m_nvramStart)->value());
    const uint32_t size = uint32_t((flash ? m_userSize : m_nvramSize)->value());
    if (!readAllowed(dev, channel, start, size))
        return;
    const bool fast = m_protocol->currentIndex() != 0;
    MlxLoader *loader;
    if (fast) {
        auto *f = new MLX_FLIN_Loader(dev, uint8_t(channel), 19200, 0x000D0101, 1, QString(), QString(), QStringList());
        f->setFastSpeedValue(m_speed->currentText().toInt());
        f->setNodeAddr(m_nodeAddrRead->value());
        loader = f;
    } else {
        loader = new MLX_LIN_Loader(dev, uint8_t(channel), 19200, 0x000D0101, 1, QString(), QString(), QStringList());
        loader->setNodeAddr(m_nodeAddrRead->value());
    }
    loader->setWorkMode(flash ? 4 : 2);
    loader->setReadRange(start, size);
    runReadOut(loader, &MlxLoader::getReadData, path, start);
}
