#include "dialoghelp.h"
#include "ui_dialoghelp.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPixmap>
#include <QUrl>

#ifndef FERRO_SOURCE_DIR
#define FERRO_SOURCE_DIR ""
#endif

namespace {

void setIcon(QLabel *label, const QString &path)
{
    const QPixmap pixmap(path);
    if (!pixmap.isNull())
        label->setPixmap(pixmap.scaled(36, 36, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

} // namespace

QString DialogHelp::localHelpPath()
{
    const QStringList candidates = {QCoreApplication::applicationDirPath() + QStringLiteral("/README.md"),
                                    QStringLiteral(FERRO_SOURCE_DIR "/README.md")};
    for (const QString &candidate : candidates) {
        if (QFileInfo(candidate).isFile())
            return QFileInfo(candidate).absoluteFilePath();
    }
    return QString();
}

DialogHelp::DialogHelp(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::DialogHelp)
{
    ui->setupUi(this);
    setIcon(ui->labelOffline, QStringLiteral(":/image/offline_help.png"));

    const QString path = localHelpPath();
    if (path.isEmpty()) {
        ui->labelOfflineHelp->setText(tr("本地帮助文档"));
        ui->labelOfflineHelp->setEnabled(false);
        ui->labelOfflineHelp->setToolTip(tr("未找到随程序提供的文档"));
    } else {
        ui->labelOfflineHelp->setText(QStringLiteral("<a href=\"%1\">%2</a>")
                                          .arg(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded), tr("本地帮助文档")));
        ui->labelOfflineHelp->setToolTip(QDir::toNativeSeparators(path));
    }
}

DialogHelp::~DialogHelp() = default;

void DialogHelp::on_labelOfflineHelp_linkActivated()
{
    // Always the documentation found now, whatever the label's text says.
    const QString path = localHelpPath();
    if (!path.isEmpty())
        QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void DialogHelp::on_pushButton_clicked()
{
    accept();
}
