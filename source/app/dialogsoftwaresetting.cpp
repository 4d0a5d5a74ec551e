#include "dialogsoftwaresetting.h"
#include "logfile.h"
#include "ui_dialogsoftwaresetting.h"

#include "appsettings.h"
#include "filedialogex.h"
#include "helpers.h"
#include "itemvalues.h"

#include <QDebug>
#include <QDir>
#include <QFontDatabase>
#include <QFontDialog>
#include <QSettings>
#include <QStandardPaths>

DialogSoftwareSetting::DialogSoftwareSetting(QFont font, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::DialogSoftwareSetting)
    , settings(openSettings())
    , m_font(font)
{
    ui->setupUi(this);

    settings->sync();
    // Missing keys show the defaults that the options' readers use, so that
    // OK keeps what the program does now.
    const auto flag = [this](const char *key, bool defaultValue) {
        return settings->value(QLatin1String(key), defaultValue).toBool();
    };
    ui->checkBoxAutoScale->setChecked(flag("Ferrolyzer/AutoScale", true));
    ui->checkBoxAutoFullScreen->setChecked(flag("Ferrolyzer/AutoFullScreen", true));
    ui->checkBoxAutoFirmwareUpdate->setChecked(flag("Ferrolyzer/AutoFirmwareUpdate", true));
    ui->checkBoxAutoSoftwareUpdate->setChecked(flag("Ferrolyzer/AutoSoftwareUpdate", true));
    ui->checkBoxForceClearData->setChecked(flag("Ferrolyzer/ForceClearData", true));
    ui->checkBoxLogToFile->setChecked(flag("Ferrolyzer/LogToFileFlag", true));

    QString cacheDir = dataCacheDir();
    while (cacheDir.size() > 1 && (cacheDir.endsWith(QLatin1Char('/')) || cacheDir.endsWith(QLatin1Char('\\'))))
        cacheDir.chop(1);
    ui->lineEditDataCacheDir->setText(QDir::toNativeSeparators(cacheDir));

    // Each entry keeps its family or size as the item's data.
    for (const QString &family : QFontDatabase().families())
        ui->comboBoxUIFontName->addItem(family, family);
    // The size list comes with the form.
    ItemValues::keepNumbers(ui->comboBoxUIFontSize);

    logFont();
    ready = true;
    showFont(m_font);
}

DialogSoftwareSetting::~DialogSoftwareSetting() = default;

void DialogSoftwareSetting::logFont() const
{
    qCDebug(logWindow).noquote() << QStringLiteral("Font = %1 %2").arg(m_font.family()).arg(m_font.pointSize());
}

void DialogSoftwareSetting::showFont(const QFont &font)
{
    // An entry that is not in a list leaves that combo as it is.
    const int family = ui->comboBoxUIFontName->findData(font.family());
    if (family >= 0)
        ui->comboBoxUIFontName->setCurrentIndex(family);
    const int size = ui->comboBoxUIFontSize->findData(font.pointSize());
    if (size >= 0)
        ui->comboBoxUIFontSize->setCurrentIndex(size);
}

void DialogSoftwareSetting::on_comboBoxUIFontName_currentIndexChanged(int index)
{
    const QString family = ui->comboBoxUIFontName->itemData(index).toString();
    if (ready && !family.isEmpty())
        m_font.setFamily(family);
}

void DialogSoftwareSetting::on_comboBoxUIFontSize_currentIndexChanged(int index)
{
    if (!ready)
        return;
    bool ok = false;
    const int size = ui->comboBoxUIFontSize->itemData(index).toInt(&ok);
    if (ok && size > 0)
        m_font.setPointSize(size);
}

bool DialogSoftwareSetting::chooseFont(QFont &font)
{
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, font, this);
    if (ok)
        font = chosen;
    return ok;
}

void DialogSoftwareSetting::on_pushButtonSetFont_clicked()
{
    QFont font = m_font;
    if (!chooseFont(font))
        return;
    showFont(font);
    // The combos' slots set family and size on the working font; the chosen
    // font (style name included) is taken whole.
    m_font = font;
    logFont();
}

void DialogSoftwareSetting::on_pushButtonDataCacheDir_clicked()
{
    QString start = ui->lineEditDataCacheDir->text().trimmed();
    if (start.isEmpty())
        start = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    FileDialogEx dialog(this, tr("选择数据缓存目录"), start, QString());
    const QString folder = dialog.getExistingDirectory();
    if (!folder.isEmpty())
        ui->lineEditDataCacheDir->setText(QDir::toNativeSeparators(folder));
}

QList<QPair<QString, QVariant>> DialogSoftwareSetting::settingValues() const
{
    return {
        {QStringLiteral("Ferrolyzer/AutoScale"), ui->checkBoxAutoScale->isChecked()},
        {QStringLiteral("Ferrolyzer/Font/Family"), m_font.family()},
        {QStringLiteral("Ferrolyzer/Font/Size"), m_font.pointSize()},
        {QStringLiteral("Ferrolyzer/Font/StyleName"), m_font.styleName()},
        {QStringLiteral("Ferrolyzer/AutoFullScreen"), ui->checkBoxAutoFullScreen->isChecked()},
        {QStringLiteral("Ferrolyzer/AutoFirmwareUpdate"), ui->checkBoxAutoFirmwareUpdate->isChecked()},
        {QStringLiteral("Ferrolyzer/AutoSoftwareUpdate"), ui->checkBoxAutoSoftwareUpdate->isChecked()},
        {QStringLiteral("Ferrolyzer/ForceClearData"), ui->checkBoxForceClearData->isChecked()},
        {QStringLiteral("Ferrolyzer/LogToFileFlag"), ui->checkBoxLogToFile->isChecked()},
        {QStringLiteral("Ferrolyzer/DataCacheDir"), ui->lineEditDataCacheDir->text().trimmed()},
    };
}

void DialogSoftwareSetting::on_buttonBox_accepted()
{
    for (const auto &entry : settingValues())
        settings->setValue(entry.first, entry.second);
    settings->sync();
    logFont();
    accept();
}

void DialogSoftwareSetting::on_buttonBox_rejected()
{
    // Cancel closes through the button box's connection to reject();
    // nothing is written.
}
