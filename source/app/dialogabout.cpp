#include "dialogabout.h"
#include "ui_dialogabout.h"

#include "prompter.h"

#include <QLocale>
#include <QMessageBox>

namespace {

struct BuildStamp
{
    QDate date;
    QTime time;
};

// Parsed once, on first use.
const BuildStamp &buildStamp()
{
    static const BuildStamp stamp{parseCompilerDate(QStringLiteral(__DATE__)),
                                  parseCompilerTime(QStringLiteral(__TIME__))};
    return stamp;
}

} // namespace

QString getAppVersion()
{
    return QStringLiteral("v3.3");
}

QString getBuildDate()
{
    return buildStamp().date.toString(QStringLiteral("yyyy-MM-dd"));
}

QDate parseCompilerDate(const QString &dateText)
{
    // Days 1 to 9 come with a blank instead of a leading zero.
    QString text = dateText;
    text.replace(QStringLiteral("  "), QStringLiteral(" 0"));
    return QLocale(QLocale::English).toDate(text, QStringLiteral("MMM dd yyyy"));
}

QTime parseCompilerTime(const QString &timeText)
{
    return QTime::fromString(timeText, QStringLiteral("hh:mm:ss"));
}

QString DialogAbout::getBuildTime()
{
    const BuildStamp &stamp = buildStamp();
    // The date's form is part of the translation ("yyyy-MM-dd" in English).
    return QStringLiteral("%1 %2")
        .arg(stamp.date.toString(tr("yyyy年MM月dd日")), stamp.time.toString(QStringLiteral("hh:mm:ss")));
}

DialogAbout::DialogAbout(QWidget *parent)
    : QDialog(parent)
    , ui(new Ui::DialogAbout)
{
    ui->setupUi(this);
    ui->textBrowser->setStyleSheet(QStringLiteral("QTextBrowser{border-width:0;border-style:outset}"));
    QString html = ui->textBrowser->toHtml();
    html.replace(QStringLiteral("__Version"), getAppVersion());
    html.replace(QStringLiteral("__BuildTime"), getBuildTime());
    ui->textBrowser->setHtml(html);
}

DialogAbout::~DialogAbout() = default;

void DialogAbout::on_pushButtonAboutQt_clicked()
{
    // With a prompt hook installed (tests) the box is answered there.
    if (Prompter::hasHook()) {
        Prompter::information(this, tr("关于Qt"), QStringLiteral("Qt " QT_VERSION_STR));
        return;
    }
    QMessageBox::aboutQt(this, tr("关于Qt"));
}

void DialogAbout::on_pushButton_clicked()
{
    accept();
}
