#include "chiploaderstation.h"

#include "appsettings.h"
#include "chipchannelform.h"
#include "filedialogex.h"
#include "ui_dialogchiploader.h"

#include <QComboBox>
#include <QDebug>
#include <QLabel>
#include <QSettings>

ChipLoaderStation::ChipLoaderStation(const Family &family, QWidget *parent)
    : ChipStation(family.group, family.logCaption, parent)
    , ui(new Ui::DialogChipLoader)
    , m_family(family)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    setWindowTitle(family.title);
    ui->comboBoxChipMode->blockSignals(true);
    ui->comboBoxChipMode->addItems(family.chipModes);
    ui->comboBoxChipMode->blockSignals(false);
    ui->comboBoxFastSpeed->blockSignals(true);
    ui->comboBoxFastSpeed->addItems(family.speeds);
    ui->comboBoxFastSpeed->blockSignals(false);
    // The box is at least as wide as its longest rate ("115200" whole).
    ui->comboBoxFastSpeed->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    ui->comboBoxFastSpeed->setMinimumWidth(
        qMax(ui->comboBoxFastSpeed->minimumWidth(), ui->comboBoxFastSpeed->sizeHint().width()));
    ui->label_8->setText(family.speedUnit);
    if (!family.speedLive) {
        ui->comboBoxFastSpeed->setCurrentIndex(0);
        ui->comboBoxFastSpeed->setEnabled(false);
    }
    ui->splitter->setSizes({260, 40});

    auto *logProblem = new QLabel(this);
    logProblem->setObjectName(QStringLiteral("labelLogProblem"));
    logProblem->setStyleSheet(QStringLiteral("color: #c00000;"));
    logProblem->setWordWrap(true);
    logProblem->hide();
    ui->gridLayout_3->addWidget(logProblem, 3, 0);

    m_settingsProblem = new QLabel(this);
    m_settingsProblem->setObjectName(QStringLiteral("labelSettingsProblem"));
    m_settingsProblem->setStyleSheet(QStringLiteral("color: #c00000;"));
    m_settingsProblem->setWordWrap(true);
    m_settingsProblem->hide();
    ui->gridLayout_3->addWidget(m_settingsProblem, 4, 0);

    StationWidgets w;
    w.formColumn = ui->verticalLayout;
    w.spinBoxPrgCntRemain = ui->spinBoxPrgCntRemain;
    w.spinBoxPrgCnt = ui->spinBoxPrgCnt;
    w.spinBoxTimeInterval = ui->spinBoxTimeInterval;
    w.lineEditPrgLog = ui->lineEditPrgLog;
    w.logProblemLabel = logProblem;
    bindStation(w);
}

ChipLoaderStation::~ChipLoaderStation()
{
    delete ui;
}

void ChipLoaderStation::finishConstruction(const QList<DEV_STATE> &devices)
{
    QSettings &s = settings();
    s.sync();
    ui->lineEditAppFileName->setText(s.value(key("AppFile")).toString());
    ui->lineEditPrgLog->setText(s.value(key("LogFile")).toString());
    // A stored model outside the box is brought to the nearest model, and
    // said: never an empty box programming with another model's framing.
    const quint64 stored = readSettingUnsigned(s, key("ChipMode"), 0);
    const int models = ui->comboBoxChipMode->count();
    const int mode = int(qMin<quint64>(stored, quint64(qMax(models - 1, 0))));
    ui->comboBoxChipMode->setCurrentIndex(mode);
    if (models > 0 && stored != quint64(mode)) {
        const QString text = tr("保存的芯片型号（%1）超出范围，已改用%2").arg(qint64(stored)).arg(ui->comboBoxChipMode->itemText(mode));
        qWarning().noquote() << settingsGroup() << "ChipMode" << stored << "out of range; using" << mode;
        m_settingsProblem->setText(text);
        m_settingsProblem->setToolTip(text);
        m_settingsProblem->show();
        writeSetting("ChipMode", mode, true);
    }
    for (const QString &f : s.value(key("TestFiles")).toStringList())
        if (!f.isEmpty())
            ui->listWidgetTestFiles->addItem(f);
    const int speed = int(readSettingUnsigned(s, key("SpeedIndex"), uint(m_family.defaultSpeedIndex)));
    ui->comboBoxFastSpeed->setCurrentIndex(speed >= 0 && speed < ui->comboBoxFastSpeed->count()
                                               ? speed
                                               : m_family.defaultSpeedIndex);
    readBatchSettings();
    buildChannelForms(devices);
}

QString ChipLoaderStation::appFile() const
{
    return ui->lineEditAppFileName->text();
}

QStringList ChipLoaderStation::testFileList() const
{
    QStringList files;
    for (int i = 0; i < ui->listWidgetTestFiles->count(); ++i)
        files << ui->listWidgetTestFiles->item(i)->text();
    return files;
}

int ChipLoaderStation::chipModeIndex() const
{
    return ui->comboBoxChipMode->currentIndex();
}

int ChipLoaderStation::speedValue() const
{
    return int(ui->comboBoxFastSpeed->currentText().toUInt());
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
    ui->lineEditAppFileName->setText(path);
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

void ChipLoaderStation::on_comboBoxFastSpeed_currentTextChanged(const QString &arg1)
{
    if (!m_family.speedLive)
        return;
    writeSetting("SpeedIndex", ui->comboBoxFastSpeed->currentIndex(), false);
    Q_UNUSED(arg1)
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
    ui->listWidgetTestFiles->addItem(path);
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
    ui->listWidgetTestFiles->clear();
    writeSetting("TestFiles", QString(), false);
    applySettingsToForms();
}
