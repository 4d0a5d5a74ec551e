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

QString DialogAbout::aboutQtText()
{
    // Qt's own box in the interface's language: its heading from Qt's
    // catalogue, its body (which Qt's Chinese catalogue leaves English)
    // from this program's.
    static const char *const qtHeading = "<h3>About Qt</h3><p>This program uses Qt version %1.</p>";
    const QString heading = QMessageBox::tr(qtHeading).arg(QLatin1String(QT_VERSION_STR));
    const QString body
        = tr("<p>Qt 是一个用于跨平台应用程序开发的 C++ 工具包。</p>"
             "<p>Qt 为所有主要的桌面操作系统提供单一源代码的可移植性。它也可用于嵌入式 Linux 以及其他嵌入式和移动操作系统。</p>"
             "<p>Qt 提供多种授权方式，以满足各类用户的需要。</p>"
             "<p>以我们的商业许可协议授权的 Qt 适用于开发专有/商业软件：您不想与第三方分享任何源代码，或无法遵守 GNU (L)GPL 的条款。</p>"
             "<p>以 GNU (L)GPL 授权的 Qt 适用于开发 Qt&nbsp;应用程序，前提是您能遵守相应许可的条款和条件。</p>"
             "<p>Qt 授权的概况请见 <a href=\"http://%2/\">%2</a>。</p>"
             "<p>版权所有 (C) %1 The Qt Company Ltd 及其他贡献者。</p>"
             "<p>Qt 和 Qt 标志是 The Qt Company Ltd 的商标。</p>"
             "<p>Qt 是 The Qt Company Ltd 作为开源项目开发的产品。更多信息请见 <a href=\"http://%3/\">%3</a>。</p>")
              .arg(QStringLiteral("2020"), QStringLiteral("qt.io/licensing"), QStringLiteral("qt.io"));
    return heading + body;
}

void DialogAbout::on_pushButtonAboutQt_clicked()
{
    // With a prompt hook installed (tests) the box is answered there.
    if (Prompter::hasHook()) {
        Prompter::information(this, tr("关于Qt"), aboutQtText());
        return;
    }
    QMessageBox box(this);
    box.setWindowTitle(tr("关于Qt"));
    box.setText(aboutQtText());
    box.setTextFormat(Qt::RichText);
    box.setIconPixmap(QPixmap(QStringLiteral(":/qt-project.org/qmessagebox/images/qtlogo-64.png")));
    box.exec();
}

void DialogAbout::on_pushButton_clicked()
{
    accept();
}
