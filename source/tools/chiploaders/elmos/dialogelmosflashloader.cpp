#include "dialogelmosflashloader.h"

#include "chipchannelform.h"
#include "chipstationlayout.h"
#include "elmos_loader.h"
#include "filedialogex.h"
#include "formelmosflashloader.h"
#include "prompter.h"
#include "itemvalues.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QSpinBox>

DialogElmosFlashLoader::DialogElmosFlashLoader(QList<DEV_STATE> DevStateList, QWidget *parent)
    : ChipReadStation(QStringLiteral("ElmosFlashLoader"), tr("保存文件"), parent)
{
    using L = ChipStationLayout;
    setObjectName(QStringLiteral("DialogElmosFlashLoader"));
    setWindowTitle(tr("Elmos芯片读写"));
    setWindowFlags(Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    ChipStationLayout layout(this);

    QPushButton *openApp = nullptr, *openEeprom = nullptr, *openRom = nullptr;
    // Many adapters give many rows: several of them stay in view, whatever
    // the window's size.
    layout.rowsArea->setMinimumHeight(fontMetrics().height() * 15);
    QHBoxLayout *files = layout.addWriteRow();
    m_appFile = layout.addFile(files, tr("应用程序："), "lineEditAppFileName", 150, "pushButtonOpenAppFile", &openApp);
    m_appFile->setPlaceholderText(tr("Hex或者A43格式程序文件，必须选择"));
    m_eepromFile = layout.addFile(files, tr("EEPROM："), "lineEditEEPROMFileName", 150, "pushButtonOpenEEPROMFile",
                                  &openEeprom);
    m_eepromFile->setPlaceholderText(tr("Hex格式EEPROM文件，没有可以不选择"));
    QHBoxLayout *more = layout.addWriteRow();
    m_romFile = layout.addFile(more, tr("ROM："), "lineEditROMFileName", 150, "pushButtonOpenROMFile", &openRom);
    m_romFile->setPlaceholderText(tr("ROM文件，新版E521.39才需要"));
    layout.addLog(more);
    layout.addBatchRow();
    layout.log->setPlaceholderText(tr("烧录日志文件保存文件，可以不选择"));
    m_speed = layout.speed;
    ItemValues::addNumbers(m_speed, {12, 24, 48, 60}); // kbit/s
    layout.wrapRows();

    QGridLayout *rg = layout.addReadGroup();
    QWidget *readBox = layout.readBox;
    ReadWidgets read = makeReadWidgets(readBox);
    read.progress->setObjectName(QStringLiteral("progressBar"));
    m_readAppFile = L::edit(readBox, "lineEditAppFileNameRead", 200);
    m_readEepromFile = L::edit(readBox, "lineEditEEPROMFileNameRead", 200);
    m_nadRead = L::hexBox(readBox, "spinBoxNAD", 1, 127, 1);
    m_eepromNad = L::hexBox(readBox, "spinBoxEEPROMNAD", 1, 127, 1);
    // Start at most 0xFFFF; the size is checked against the start (64 KiB in all).
    m_userStart = L::hexBox(readBox, "spinBoxUserStartAddr", 0, 0xFFFF, 0x8000);
    m_userSize = L::hexBox(readBox, "spinBoxUserSize", 1, 0x10000, 0x8000);
    m_eepromStart = L::hexBox(readBox, "spinBoxEEPROMStartAddr", 0, 0xFFFF, 0x700);
    m_eepromSize = L::hexBox(readBox, "spinBoxEEPROMSize", 1, 0x10000, 0x70);
    auto *openAppRead = L::button(readBox, tr("选择文件"), "pushButtonOpenAppFileRead");
    auto *openEepromRead = L::button(readBox, tr("选择文件"), "pushButtonOpenEEPROMFileRead");
    auto *readUser = L::button(readBox, tr("读出"), "pushButtonReadUser");
    auto *readEeprom = L::button(readBox, tr("读出"), "pushButtonReadEEPROM");
    rg->addWidget(L::label(readBox, tr("设备通道："), "label_19"), 0, 0);
    rg->addWidget(read.channel, 0, 1);
    rg->addWidget(read.progress, 0, 2, 1, 5);
    rg->addWidget(read.status, 0, 7, 1, 3);
    const auto readRow = [&](int r, const QString &title, QLineEdit *file, QPushButton *pick, QSpinBox *nad,
                             QSpinBox *start, QSpinBox *size, QPushButton *go) {
        const QList<QWidget *> cells{L::label(readBox, title), file, pick, L::label(readBox, tr("节点地址：")), nad,
                                     L::label(readBox, tr("起始地址：")), start, L::label(readBox, tr("读字节数：")),
                                     size, go};
        for (int c = 0; c < cells.size(); ++c)
            rg->addWidget(cells.at(c), r, c);
    };
    readRow(1, tr("用户程序："), m_readAppFile, openAppRead, m_nadRead, m_userStart, m_userSize, readUser);
    readRow(2, tr("EEPROM："), m_readEepromFile, openEepromRead, m_eepromNad, m_eepromStart, m_eepromSize, readEeprom);

    // Tall enough for a good part of the rows of many adapters, within the
    // screen.
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QSize room = screen ? screen->availableGeometry().size() * 9 / 10 : QSize(1440, 900);
    resize(QSize(938, 900).boundedTo(room));
    layout.splitter->setSizes({600, 60});

    bindStation(layout);
    read.readProgram = readUser;
    read.readData = readEeprom;
    bindReadOut(read);

    // Settings, then the hand-over to the forms as the values change.
    QSettings &s = settings();
    m_appFile->setText(s.value(key("AppFile")).toString());
    m_eepromFile->setText(s.value(key("EEPROMFile")).toString());
    m_romFile->setText(s.value(key("ROMFile")).toString());
    bindTestFiles(layout.testList, layout.addTest, layout.clearTests, tr("打开列表文件"),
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
    return m_speed->currentData().toInt() * 1000;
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
