#include "chiploaderstation.h"

#include "appsettings.h"
#include "chipchannelform.h"
#include "filedialogex.h"
#include "logfile.h"
#include "chipstationlayout.h"

#include <QComboBox>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSettings>

ChipLoaderStation::ChipLoaderStation(const Family &family, QWidget *parent)
    : ChipStation(family.group, family.logCaption, parent)
    , m_layout(new ChipStationLayout(this))
    , m_family(family)
{
    setWindowFlags(Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setWindowTitle(family.title);
    resize(1081, 691);
    ChipStationLayout &l = *m_layout;
    QHBoxLayout *modeRow = l.addWriteRow();
    modeRow->addWidget(ChipStationLayout::label(l.writeBox, tr("芯片型号："), "labelChipMode"));
    m_chipMode = new QComboBox(l.writeBox);
    m_chipMode->setObjectName(QStringLiteral("comboBoxChipMode"));
    m_chipMode->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_chipMode->addItems(family.chipModes);
    modeRow->addWidget(m_chipMode, 1);
    QHBoxLayout *appRow = l.addWriteRow();
    m_appFile = l.addFile(appRow, tr("应用程序："), "lineEditAppFileName", 200, "pushButtonOpenAppFile", nullptr);
    l.addBatchRow();

    // Each rate carries its value as the item's data.
    for (const QString &rate : family.speeds)
        l.speed->addItem(rate, rate.toUInt());
    // The box is at least as wide as its longest rate ("115200" whole).
    l.speed->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    l.speed->setMinimumWidth(qMax(l.speed->minimumWidth(), l.speed->sizeHint().width()));
    l.speedUnit->setText(family.speedUnit);
    if (!family.speedLive) {
        l.speed->setCurrentIndex(0);
        l.speed->setEnabled(false);
    }
    m_settingsProblem = l.settingsProblem;
    bindStation(l);
    QMetaObject::connectSlotsByName(this);
}

ChipLoaderStation::~ChipLoaderStation()
{
    delete m_layout;
}

void ChipLoaderStation::finishConstruction(const QList<DEV_STATE> &devices)
{
    QSettings &s = settings();
    s.sync();
    m_appFile->setText(s.value(key("AppFile")).toString());
    m_layout->log->setText(s.value(key("LogFile")).toString());
    // A stored model outside the box is brought to the nearest model, and
    // said: never an empty box programming with another model's framing.
    const quint64 stored = readSettingUnsigned(s, key("ChipMode"), 0);
    const int models = m_chipMode->count();
    const int mode = int(qMin<quint64>(stored, quint64(qMax(models - 1, 0))));
    m_chipMode->setCurrentIndex(mode);
    if (models > 0 && stored != quint64(mode)) {
        const QString text = tr("保存的芯片型号（%1）超出范围，已改用%2").arg(qint64(stored)).arg(m_chipMode->itemText(mode));
        qCWarning(logWindow).noquote() << settingsGroup() << "The stored chip model" << stored << "is out of range; using" << mode;
        m_settingsProblem->setText(text);
        m_settingsProblem->setToolTip(text);
        m_settingsProblem->show();
        writeSetting("ChipMode", mode, true);
    }
    for (const QString &f : s.value(key("TestFiles")).toStringList())
        if (!f.isEmpty())
            m_layout->testList->addItem(f);
    const int speed = int(readSettingUnsigned(s, key("SpeedIndex"), uint(m_family.defaultSpeedIndex)));
    m_layout->speed->setCurrentIndex(speed >= 0 && speed < m_layout->speed->count()
                                               ? speed
                                               : m_family.defaultSpeedIndex);
    readBatchSettings();
    buildChannelForms(devices);
}

QString ChipLoaderStation::appFile() const
{
    return m_appFile->text();
}

QStringList ChipLoaderStation::testFileList() const
{
    QStringList files;
    for (int i = 0; i < m_layout->testList->count(); ++i)
        files << m_layout->testList->item(i)->text();
    return files;
}

int ChipLoaderStation::chipModeIndex() const
{
    return m_chipMode->currentIndex();
}

int ChipLoaderStation::speedValue() const
{
    return m_layout->speed->currentData().toInt();
}

void ChipLoaderStation::applySettingsToForms()
{
    const QStringList files = testFileList();
    for (ChipChannelForm *f : qAsConst(FormList)) {
        f->setFiles(appFile(), files);
        f->setChipMode(chipModeIndex());
        applyFamilySettings(f);
    }
}

void ChipLoaderStation::on_pushButtonOpenAppFile_clicked()
{
    FileDialogEx dialog(this, tr("打开文件"), QString(),
                        QStringLiteral("Binary Files (*.bin);;Hexadecimal File (*.hex)"));
    const QString path = dialog.getOpenFileName();
    m_appFile->setText(path);
    writeSetting("AppFile", path, true);
}

void ChipLoaderStation::on_lineEditAppFileName_textChanged(const QString &arg1)
{
    applySettingsToForms();
    writeSetting("AppFile", arg1, true);
}

void ChipLoaderStation::on_comboBoxChipMode_currentIndexChanged(int index)
{
    applySettingsToForms();
    writeSetting("ChipMode", index, true);
}

void ChipLoaderStation::on_comboBoxFastSpeed_currentTextChanged()
{
    if (!m_family.speedLive)
        return;
    writeSetting("SpeedIndex", m_layout->speed->currentIndex(), false);
    for (ChipChannelForm *f : qAsConst(FormList))
        applyFamilySettings(f);
}

void ChipLoaderStation::on_pushButtonAddFile_clicked()
{
    FileDialogEx dialog(this, tr("打开列表文件"), QString(),
                        QStringLiteral("LIN List File (*.linlist);;MLX LIN List File (*.lin);;Any file (*)"));
    const QString path = dialog.getOpenFileName();
    if (path.isEmpty())
        return;
    m_layout->testList->addItem(path);
    QStringList files;
    for (const QString &f : testFileList())
        if (!f.isEmpty())
            files << f;
    writeSetting("TestFiles", files, false);
    for (ChipChannelForm *f : qAsConst(FormList))
        f->setTestFiles(files);
}

void ChipLoaderStation::on_pushButtonClear_clicked()
{
    m_layout->testList->clear();
    writeSetting("TestFiles", QString(), false);
    applySettingsToForms();
}
