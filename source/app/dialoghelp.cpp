#include "dialoghelp.h"
#include "ui_dialoghelp.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPixmap>
#include <QUrl>

const char *const DialogHelp::kOfflineHelpUrl = "file:./podlink_help/index.htm";

namespace {

const char kMakerSite[] = "https://www.quellan.com";
const char kOnlineHelp[] = "https://www.quellan.com/help";

void setIcon(QLabel *label, const QString &path)
{
    const QPixmap pixmap(path);
    if (!pixmap.isNull())
        label->setPixmap(pixmap.scaled(36, 36, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

} // namespace

DialogHelp::DialogHelp(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::DialogHelp)
{
    ui->setupUi(this);
    setIcon(ui->labelPhone, QStringLiteral(":/image/mobile.png"));
    setIcon(ui->labelQQ, QStringLiteral(":/image/qq.png"));
    setIcon(ui->labelWechat, QStringLiteral(":/image/wechat.png"));
    setIcon(ui->labelEmail, QStringLiteral(":/image/email.png"));
    setIcon(ui->labelOnline, QStringLiteral(":/image/ie.png"));
    setIcon(ui->labelOffline, QStringLiteral(":/image/offline_help.png"));

    const QString site = QLatin1String(kMakerSite);
    ui->labelOnlineHelp->setText(QStringLiteral("<a href=\"%1\">%1</a>").arg(site));
    ui->labelOfflineHelp->setText(
        tr("<a href=\"%1\">本地帮助文档</a>").arg(QLatin1String(kOnlineHelp)));
}

DialogHelp::~DialogHelp() = default;

void DialogHelp::on_labelOnlineHelp_linkActivated(const QString &link)
{
    QDesktopServices::openUrl(QUrl(link, QUrl::TolerantMode));
}

void DialogHelp::on_labelOfflineHelp_linkActivated(const QString &link)
{
    // The label's own target is the online help; this link always opens
    // the local pages.
    Q_UNUSED(link);
    QDesktopServices::openUrl(QUrl(QLatin1String(kOfflineHelpUrl), QUrl::TolerantMode));
}

void DialogHelp::on_pushButton_clicked()
{
    accept();
}
