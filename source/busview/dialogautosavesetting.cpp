#include "dialogautosavesetting.h"
#include "ui_dialogautosavesetting.h"

#include "appsettings.h"
#include "filedialogex.h"

#include <QSettings>

#include <limits>

DialogAutoSaveSetting::DialogAutoSaveSetting(const Options &options, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::DialogAutoSaveSetting)
{
    ui->setupUi(this);
    if (!options.objectName.isEmpty())
        setObjectName(options.objectName);
    if (options.size.isValid())
        resize(options.size);
    {
        // The mode list is filled before the slots see it: the form starts
        // at "by frame count".
        const QSignalBlocker block(ui->comboBox);
        ui->comboBox->addItems(options.saveModes);
        ui->comboBox->setCurrentIndex(qMin(1, options.saveModes.size() - 1));
    }
    if (!options.intervalLabel.isEmpty())
        ui->label_7->setText(options.intervalLabel);
    ui->spinBoxAutoSaveTime->setRange(options.intervalMin, options.intervalMax);
    ui->spinBoxAutoSaveTime->setValue(options.intervalValue);
    ui->widgetAutoSaveTime->hide();
    ui->widgetFileFrameMaxNum->show();
    ui->widgetStartNum->hide();
    ui->labelTarget->hide();
    ui->lineEditFileDir->setPlaceholderText(defaultAutoSaveDir());

    m_settings = openSettings();
    AutoSaveSetting = readAutoSaveSetting(*m_settings);
    setFileTypeList(options.fileTypes);
    ui->comboBoxFileType->setCurrentIndex(readAutoSaveFileTypeIndex(*m_settings));
    ui->comboBoxTimeUnits->setCurrentIndex(readAutoSaveTimeUnitsIndex(*m_settings));
}

DialogAutoSaveSetting::~DialogAutoSaveSetting()
{
    delete ui;
}

void DialogAutoSaveSetting::setTarget(const QString &view, const QString &channel)
{
    QStringList parts;
    for (const QString &p : {view, channel}) {
        if (!p.trimmed().isEmpty())
            parts << p.trimmed();
    }
    ui->labelTarget->setText(tr("应用于：%1").arg(parts.join(QStringLiteral("  "))));
    ui->labelTarget->setVisible(!parts.isEmpty());
}

void DialogAutoSaveSetting::setFileTypeList(const QStringList &types)
{
    ui->comboBoxFileType->clear();
    ui->comboBoxFileType->addItems(types);
}

void DialogAutoSaveSetting::on_buttonBox_accepted()
{
    AUTO_SAVE_SETTING &a = AutoSaveSetting;
    a.FileSn = ui->spinBoxStartNum->value();
    a.FileName = ui->lineEditFileName->text();
    a.FileTypeStr = ui->comboBoxFileType->currentText();
    static const qint64 factor[3] = {1, 60, 3600};
    const int unit = ui->comboBoxTimeUnits->currentIndex();
    const qint64 seconds = qint64(ui->spinBoxAutoSaveTime->value()) * factor[unit >= 0 && unit < 3 ? unit : 0];
    a.SaveTime = int32_t(qMin<qint64>(seconds, std::numeric_limits<int32_t>::max()));
    a.SaveType = uint8_t(qMax(0, ui->comboBox->currentIndex()));
    a.FileSuffix = uint8_t(qMax(0, ui->comboBoxFileNameSuffix->currentIndex()));
    a.AutoSaveFlag = true;
    // No folder: the data folder in the home folder, shown in the field.
    if (ui->lineEditFileDir->text().trimmed().isEmpty())
        ui->lineEditFileDir->setText(defaultAutoSaveDir());
    a.FileDir = autoSaveFolder(ui->lineEditFileDir->text());
    a.SaveMsgMaxNum = ui->spinBoxFileFrameMaxNum->value();
    a.SavedMsgNum = 0;
    writeAutoSaveSetting(*m_settings, a, ui->comboBoxFileType->currentIndex(), unit);
    accept();
}

void DialogAutoSaveSetting::on_buttonBox_rejected()
{
    reject();
}

void DialogAutoSaveSetting::reject()
{
    AutoSaveSetting.AutoSaveFlag = false;
    QDialog::reject();
}

void DialogAutoSaveSetting::on_comboBox_currentIndexChanged(int index)
{
    ui->widgetAutoSaveTime->setVisible(index != 1);
    ui->widgetFileFrameMaxNum->setVisible(index != 0);
}

void DialogAutoSaveSetting::on_comboBoxFileNameSuffix_currentIndexChanged(int index)
{
    ui->widgetStartNum->setVisible(index != 0);
}

void DialogAutoSaveSetting::on_pushButtonSelectDir_clicked()
{
    // The chooser starts at the folder the field names (or would use).
    FileDialogEx dialog(this, tr("请选择文件路径..."), autoSaveFolder(ui->lineEditFileDir->text()), QString());
    const QString dir = dialog.getExistingDirectory();
    if (!dir.isEmpty())
        ui->lineEditFileDir->setText(dir);
}
