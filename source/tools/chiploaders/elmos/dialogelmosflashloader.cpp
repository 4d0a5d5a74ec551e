#include "dialogelmosflashloader.h"

#include "chipchannelform.h"
#include "elmos_loader.h"
#include "filedialogex.h"
#include "formelmosflashloader.h"
#include "prompter.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollArea>
#include <QSettings>
#include <QSpinBox>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

QSpinBox *hexBox(QWidget *parent, const char *name, int lo, int hi, int value)
{
    auto *b = new QSpinBox(parent);
    b->setObjectName(QLatin1String(name));
    b->setDisplayIntegerBase(16);
    b->setRange(lo, hi);
    b->setMinimumWidth(80);
    b->setValue(value);
    return b;
}

QPushButton *button(QWidget *parent, const QString &text, const char *name)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

QLineEdit *edit(QWidget *parent, const char *name, int minWidth, const QString &placeholder = QString())
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setMinimumWidth(minWidth);
    e->setPlaceholderText(placeholder);
    return e;
}

QLabel *label(QWidget *parent, const QString &text, const char *name)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

} // namespace

DialogElmosFlashLoader::DialogElmosFlashLoader(QList<DEV_STATE> DevStateList, QWidget *parent)
    : ChipReadStation(QStringLiteral("ElmosFlashLoader"), tr("保存文件"), parent)
{
    setObjectName(QStringLiteral("DialogElmosFlashLoader"));
    setWindowTitle(tr("Elmos芯片读写"));
    setWindowFlags(Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    resize(938, 550);
    auto *grid = new QGridLayout(this);

    auto *splitter = new QSplitter(Qt::Vertical, this);
    auto *formsBox = new QGroupBox(tr("烧写设备列表"), splitter);
    formsBox->setObjectName(QStringLiteral("groupBox"));
    auto *formsOuter = new QVBoxLayout(formsBox);
    // Many adapters give many rows: the rows scroll, the settings stay in view.
    auto *scroll = new QScrollArea(formsBox);
    scroll->setObjectName(QStringLiteral("scrollArea"));
    scroll->setWidgetResizable(true);
    scroll->setMinimumHeight(fontMetrics().height() * 15); // several rows, whatever the window's size
    auto *rows = new QWidget(scroll);
    auto *rowsLayout = new QVBoxLayout(rows);
    auto *formColumn = new QVBoxLayout;
    formColumn->setObjectName(QStringLiteral("verticalLayout"));
    rowsLayout->addLayout(formColumn);
    rowsLayout->addStretch(1);
    scroll->setWidget(rows);
    formsOuter->addWidget(scroll);
    auto *testBox = new QGroupBox(tr("测试文件列表"), splitter);
    testBox->setObjectName(QStringLiteral("groupBox_2"));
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
    splitter->setSizes({260, 40});
    grid->addWidget(splitter, 0, 0);

    auto *writeBox = new QGroupBox(tr("写数据设置"), this);
    writeBox->setObjectName(QStringLiteral("groupBox_3"));
    auto *wg = new QGridLayout(writeBox);
    m_appFile = edit(writeBox, "lineEditAppFileName", 150, tr("Hex或者A43格式程序文件，必须选择"));
    m_eepromFile = edit(writeBox, "lineEditEEPROMFileName", 150, tr("Hex格式EEPROM文件，没有可以不选择"));
    m_romFile = edit(writeBox, "lineEditROMFileName", 150, tr("ROM文件，新版E521.39才需要"));
    auto *log = edit(writeBox, "lineEditPrgLog", 150, tr("烧录日志文件保存文件，可以不选择"));
    auto *openApp = button(writeBox, tr("选择文件"), "pushButtonOpenAppFile");
    auto *openEeprom = button(writeBox, tr("选择文件"), "pushButtonOpenEEPROMFile");
    auto *openRom = button(writeBox, tr("选择文件"), "pushButtonOpenROMFile");
    auto *logButton = button(writeBox, tr("选择文件"), "pushButtonSelectLogFile");
    wg->addWidget(label(writeBox, tr("应用程序："), "label_3"), 0, 0);
    wg->addWidget(m_appFile, 0, 1);
    wg->addWidget(openApp, 0, 2);
    wg->addWidget(label(writeBox, tr("EEPROM："), "label_9"), 0, 3);
    wg->addWidget(m_eepromFile, 0, 4);
    wg->addWidget(openEeprom, 0, 5);
    wg->addWidget(label(writeBox, tr("ROM："), "label_13"), 1, 0);
    wg->addWidget(m_romFile, 1, 1);
    wg->addWidget(openRom, 1, 2);
    wg->addWidget(label(writeBox, tr("日志文件："), "label"), 1, 3);
    wg->addWidget(log, 1, 4);
    wg->addWidget(logButton, 1, 5);
    auto *row = new QHBoxLayout;
    m_speed = new QComboBox(writeBox);
    m_speed->setObjectName(QStringLiteral("comboBoxFastSpeed"));
    m_speed->setMinimumWidth(69);
    m_speed->addItems({QStringLiteral("12"), QStringLiteral("24"), QStringLiteral("48"), QStringLiteral("60")});
    auto *remain = new QSpinBox(writeBox);
    remain->setObjectName(QStringLiteral("spinBoxPrgCntRemain"));
    remain->setRange(0, 10000);
    remain->setValue(1);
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
    row->addWidget(label(writeBox, tr("速度："), "label_7"));
    row->addWidget(m_speed);
    row->addWidget(label(writeBox, QStringLiteral("Kbps"), "label_8"));
    row->addWidget(label(writeBox, tr("剩余次数："), "label_5"));
    row->addWidget(remain);
    row->addWidget(label(writeBox, tr("烧写次数："), "label_6"));
    row->addWidget(count);
    row->addWidget(label(writeBox, tr("间隔时间(秒)："), "label_4"));
    row->addWidget(interval);
    row->addStretch(1);
    row->addWidget(startAll);
    wg->addLayout(row, 2, 0, 1, 6);
    wg->addWidget(logProblem, 3, 0, 1, 6);
    grid->addWidget(writeBox, 1, 0);

    auto *readBox = new QGroupBox(tr("读数据设置"), this);
    readBox->setObjectName(QStringLiteral("groupBoxReadSetting"));
    auto *rg = new QGridLayout(readBox);
    ReadWidgets read = makeReadWidgets(readBox);
    read.progress->setObjectName(QStringLiteral("progressBar"));
    m_readAppFile = edit(readBox, "lineEditAppFileNameRead", 200);
    m_readEepromFile = edit(readBox, "lineEditEEPROMFileNameRead", 200);
    m_nadRead = hexBox(readBox, "spinBoxNAD", 1, 127, 1);
    m_eepromNad = hexBox(readBox, "spinBoxEEPROMNAD", 1, 127, 1);
    // Start at most 0xFFFF; the size is checked against the start (64 KiB in all).
    m_userStart = hexBox(readBox, "spinBoxUserStartAddr", 0, 0xFFFF, 0x8000);
    m_userSize = hexBox(readBox, "spinBoxUserSize", 1, 0x10000, 0x8000);
    m_eepromStart = hexBox(readBox, "spinBoxEEPROMStartAddr", 0, 0xFFFF, 0x700);
    m_eepromSize = hexBox(readBox, "spinBoxEEPROMSize", 1, 0x10000, 0x70);
    auto *openAppRead = button(readBox, tr("选择文件"), "pushButtonOpenAppFileRead");
    auto *openEepromRead = button(readBox, tr("选择文件"), "pushButtonOpenEEPROMFileRead");
    auto *readUser = button(readBox, tr("读出"), "pushButtonReadUser");
    auto *readEeprom = button(readBox, tr("读出"), "pushButtonReadEEPROM");
    rg->addWidget(label(readBox, tr("设备通道："), "label_19"), 0, 0);
    rg->addWidget(read.channel, 0, 1);
    rg->addWidget(read.progress, 0, 2, 1, 5);
    rg->addWidget(read.status, 0, 7, 1, 3);
    int c = 0;
    rg->addWidget(label(readBox, tr("用户程序："), "label_11"), 1, c++);
    rg->addWidget(m_readAppFile, 1, c++);
    rg->addWidget(openAppRead, 1, c++);
    rg->addWidget(label(readBox, tr("节点地址："), "label_2"), 1, c++);
    rg->addWidget(m_nadRead, 1, c++);
    rg->addWidget(label(readBox, tr("起始地址："), "label_15"), 1, c++);
    rg->addWidget(m_userStart, 1, c++);
    rg->addWidget(label(readBox, tr("读字节数："), "label_16"), 1, c++);
    rg->addWidget(m_userSize, 1, c++);
    rg->addWidget(readUser, 1, c++);
    c = 0;
    rg->addWidget(label(readBox, tr("EEPROM："), "label_12"), 2, c++);
    rg->addWidget(m_readEepromFile, 2, c++);
    rg->addWidget(openEepromRead, 2, c++);
    rg->addWidget(label(readBox, tr("节点地址："), "label_10"), 2, c++);
    rg->addWidget(m_eepromNad, 2, c++);
    rg->addWidget(label(readBox, tr("起始地址："), "label_17"), 2, c++);
    rg->addWidget(m_eepromStart, 2, c++);
    rg->addWidget(label(readBox, tr("读字节数："), "label_18"), 2, c++);
    rg->addWidget(m_eepromSize, 2, c++);
    rg->addWidget(readEeprom, 2, c++);
    grid->addWidget(readBox, 2, 0);

    // Tall enough for a good part of the rows of many adapters, within the
    // screen.
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QSize room = screen ? screen->availableGeometry().size() * 9 / 10 : QSize(1440, 900);
    resize(QSize(938, 900).boundedTo(room));
    splitter->setSizes({600, 60});

    StationWidgets sw;
    sw.formColumn = formColumn;
    sw.spinBoxPrgCntRemain = remain;
    sw.spinBoxPrgCnt = count;
    sw.spinBoxTimeInterval = interval;
    sw.lineEditPrgLog = log;
    sw.logProblemLabel = logProblem;
    bindStation(sw);
    read.readProgram = readUser;
    read.readData = readEeprom;
    bindReadOut(read);

    // Settings, then the hand-over to the forms as the values change.
    QSettings &s = settings();
    m_appFile->setText(s.value(key("AppFile")).toString());
    m_eepromFile->setText(s.value(key("EEPROMFile")).toString());
    m_romFile->setText(s.value(key("ROMFile")).toString());
    bindTestFiles(testList, add, clear, tr("打开列表文件"),
                  QStringLiteral("LIN List File (*.linlist);;MLX LIN List File (*.lin);;Any file (*)"));
    // Item 0, then the stored index.
    m_speed->setCurrentIndex(0);
    m_speed->setCurrentIndex(qBound(0, s.value(key("SpeedIndex"), 0).toInt(), 3));
    readBatchSettings();

    connect(m_appFile, &QLineEdit::textChanged, this, [this](const QString &t) {
        applySettingsToForms();
        writeSetting("AppFile", t, false);
    });
    connect(m_eepromFile, &QLineEdit::textChanged, this, [this](const QString &t) {
        applySettingsToForms();
        writeSetting("EEPROMFile", t, false);
    });
    connect(m_romFile, &QLineEdit::textChanged, this, [this] { applySettingsToForms(); });
    connect(m_speed, &QComboBox::currentTextChanged, this, [this] {
        writeSetting("SpeedIndex", m_speed->currentIndex(), false);
        applySettingsToForms();
    });
    const QString imageFilter = QStringLiteral("Elmos File (*.a43);;Hexadecimal File (*.hex);;Binary Files (*.bin)");
    auto open = [this, imageFilter](QLineEdit *target, const char *keyName) {
        FileDialogEx dialog(this, tr("打开文件"), QString(), imageFilter);
        const QString path = dialog.getOpenFileName();
        target->setText(path);
        writeSetting(keyName, path, false);
    };
    connect(openApp, &QPushButton::clicked, this, [=] { open(m_appFile, "AppFile"); });
    connect(openEeprom, &QPushButton::clicked, this, [=] { open(m_eepromFile, "EEPROMFile"); });
    connect(openRom, &QPushButton::clicked, this, [=] { open(m_romFile, "ROMFile"); });
    const QString outFilter = QStringLiteral("Hexadecimal File (*.hex);;Binary File  (*.bin)");
    auto save = [this, outFilter](QLineEdit *target) {
        FileDialogEx dialog(this, tr("保存文件"), QString(), outFilter);
        const QString path = dialog.getSaveFileName();
        if (!path.isEmpty())
            target->setText(path);
    };
    connect(openAppRead, &QPushButton::clicked, this, [=] { save(m_readAppFile); });
    connect(openEepromRead, &QPushButton::clicked, this, [=] { save(m_readEepromFile); });
    QMetaObject::connectSlotsByName(this);

    fillReadChannels(DevStateList);
    buildChannelForms(DevStateList);
}

int DialogElmosFlashLoader::speedBps() const
{
    return m_speed->currentText().toInt() * 1000;
}

ChipChannelForm *DialogElmosFlashLoader::createForm(const DEV_STATE &dev, int channel)
{
    auto *form = new FormElmosFlashLoader(dev, channel, dev.LINConfig[channel], speedBps(), keeper());
    form->setFiles(m_appFile->text(), testFiles());
    form->setEEPROMFile(m_eepromFile->text());
    form->setROMFile(m_romFile->text());
    return form;
}

void DialogElmosFlashLoader::applySettingsToForms()
{
    const QStringList tests = testFiles();
    for (ChipChannelForm *f : qAsConst(FormList)) {
        auto *form = qobject_cast<FormElmosFlashLoader *>(f);
        if (!form)
            continue;
        form->setFiles(m_appFile->text(), tests);
        form->setEEPROMFile(m_eepromFile->text());
        form->setROMFile(m_romFile->text());
        form->setSpeedValue(speedBps());
    }
}

void DialogElmosFlashLoader::startRead(bool program)
{
    DEV_STATE dev;
    int channel = 0;
    if (!readChannel(&dev, &channel)) {
        Prompter::warning(this, tr("警告"), tr("请先选择读数据通道！"));
        return;
    }
    const QString path = (program ? m_readAppFile : m_readEepromFile)->text();
    if (path.size() < 5) {
        Prompter::warning(this, tr("警告"), tr("请先选择数据保存文件路径！"));
        return;
    }
    const uint32_t start = uint32_t((program ? m_userStart : m_eepromStart)->value());
    const uint32_t size = uint32_t((program ? m_userSize : m_eepromSize)->value());
    if (!readAllowed(dev, channel, start, size))
        return;
    const uint8_t nad = uint8_t((program ? m_nadRead : m_eepromNad)->value());
    auto *loader = new Elmos_LIN_Loader(dev, uint8_t(channel), 19200, 0x000D0101, nad, QString(), QStringList());
    loader->setWorkMode(program ? 4 : 2);
    loader->setReadRange(start, size);
    loader->setSpeedValue(speedBps());
    runReadOut(loader, &Elmos_LIN_Loader::readOutBytes, path, start);
}
