#include "dialogmlxflashloader.h"

#include "chipchannelform.h"
#include "chipstationlayout.h"
#include "filedialogex.h"
#include "formmlxflashloader.h"
#include "mlx_loader.h"
#include "prompter.h"
#include "itemvalues.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>

DialogMLXFlashLoader::DialogMLXFlashLoader(QList<DEV_STATE> DevStateList, QWidget *parent)
    : ChipReadStation(QStringLiteral("MLXFlashLoader"), tr("保存文件"), parent)
{
    using L = ChipStationLayout;
    setObjectName(QStringLiteral("DialogMLXFlashLoader"));
    setWindowTitle(tr("MLX芯片烧写"));
    setWindowFlags(Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    resize(1200, 691);
    ChipStationLayout layout(this);
    layout.splitter->setSizes({250, 50});

    QPushButton *openLoader = nullptr, *openApp = nullptr, *openNvram = nullptr;
    QHBoxLayout *files = layout.addWriteRow();
    m_loaderFile = layout.addFile(files, tr("引导程序："), "lineEditLoaderFile", 200, "pushButtonOpenLoaderFile",
                                  &openLoader);
    m_appFile = layout.addFile(files, tr("用户程序："), "lineEditAppFileName", 200, "pushButtonOpenAppFile", &openApp);
    m_nvramFile = layout.addFile(files, tr("NVRAM："), "lineEditNVRAMFileName", 200, "pushButtonOpenNVRAMFile",
                                 &openNvram);
    m_protocol = new QComboBox(layout.writeBox);
    m_protocol->setObjectName(QStringLiteral("comboBoxProtocol"));
    m_protocol->addItems({QStringLiteral("LIN"), QStringLiteral("FastLIN")});
    layout.addBatchRow({L::label(layout.writeBox, tr("协议：")), m_protocol});
    layout.log->setPlaceholderText(tr("烧录日志文件，可以不选择"));
    m_speed = layout.speed;
    ItemValues::addNumbers(m_speed, {20, 30, 40, 50}); // kbit/s
    // The files and settings wrap in a narrow window.
    layout.wrapRows();

    QGridLayout *rg = layout.addReadGroup();
    QWidget *readBox = layout.readBox;
    ReadWidgets read = makeReadWidgets(readBox);
    m_nodeAddrRead = L::hexBox(readBox, "spinBoxNodeAddr", 1, 127, 0x7F);
    m_readAppFile = L::edit(readBox, "lineEditAppFileNameRead", 200);
    m_readNvramFile = L::edit(readBox, "lineEditNVRAMFileNameRead", 200);
    // Start at most 0xFFFF; the size is checked against the start (64 KiB in all).
    m_userStart = L::hexBox(readBox, "spinBoxUserStartAddr", 0, 0xFFFF, 0x4000);
    m_userSize = L::hexBox(readBox, "spinBoxUserSize", 1, 0x10000, 0x8000);
    m_nvramStart = L::hexBox(readBox, "spinBoxNVRAMStartAddr", 0, 0xFFFF, 0x1000);
    m_nvramSize = L::hexBox(readBox, "spinBoxNVRAMSize", 1, 0x10000, 0x200);
    auto *openAppRead = L::button(readBox, tr("选择文件"), "pushButtonOpenAppFileRead");
    auto *openNvramRead = L::button(readBox, tr("选择文件"), "pushButtonOpenNVRAMFileRead");
    auto *readUser = L::button(readBox, tr("读出"), "pushButtonReadUser");
    auto *readNvram = L::button(readBox, tr("读出"), "pushButtonReadNVRAM");
    rg->addWidget(L::label(readBox, tr("设备通道：")), 0, 0);
    rg->addWidget(read.channel, 0, 1);
    rg->addWidget(L::label(readBox, tr("节点地址：")), 0, 2);
    rg->addWidget(m_nodeAddrRead, 0, 3);
    rg->addWidget(read.progress, 0, 4, 1, 2);
    rg->addWidget(read.status, 0, 6, 1, 2);
    const auto readRow = [&](int r, const QString &title, QLineEdit *file, QPushButton *pick, QSpinBox *start,
                             QSpinBox *size, QPushButton *go) {
        const QList<QWidget *> cells{L::label(readBox, title), file, pick, L::label(readBox, tr("起始地址：")), start,
                                     L::label(readBox, tr("读字节数：")), size, go};
        for (int c = 0; c < cells.size(); ++c)
            rg->addWidget(cells.at(c), r, c);
    };
    readRow(1, tr("用户程序："), m_readAppFile, openAppRead, m_userStart, m_userSize, readUser);
    readRow(2, tr("NVRAM："), m_readNvramFile, openNvramRead, m_nvramStart, m_nvramSize, readNvram);

    bindStation(layout);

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
    bindTestFiles(layout.testList, layout.addTest, layout.clearTests, tr("选择文件"),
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
    return new FormMLXFlashLoader(dev, channel, dev.LINConfig[channel], m_speed->currentData().toInt(),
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
        form->setFastSpeedValue(m_speed->currentData().toInt());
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
        f->setFastSpeedValue(m_speed->currentData().toInt());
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
