#ifndef DIALOGABOUT_H
#define DIALOGABOUT_H

#include <QDate>
#include <QDialog>
#include <QString>
#include <QTime>

#include <memory>

namespace Ui {
class DialogAbout;
}

// The application version text, "v3.3": the main window's title, the
// project files and the update check use this one text.
QString getAppVersion();

// The date the program was built, "yyyy-MM-dd".
QString getBuildDate();

// The compiler's date text ("Mar  7 2025", a blank before a one-digit day)
// as a date; invalid when the text is not of that form.
QDate parseCompilerDate(const QString &dateText);

// The compiler's time text ("09:05:02") as a time.
QTime parseCompilerTime(const QString &timeText);

// Program name, version, build time, where its documentation is, the
// revision history and a summary of what the program does.
class DialogAbout : public QDialog
{
    Q_OBJECT

public:
    explicit DialogAbout(QWidget *parent = nullptr);
    ~DialogAbout() override;

    // Build date and time, e.g. "2025年03月07日 09:05:02" (the date in the
    // form the interface language gives).
    static QString getBuildTime();

    // The text of the box "关于Qt" opens: Qt's version, what Qt is and its
    // licences, in the interface's language.
    static QString aboutQtText();

private slots:
    void on_pushButtonAboutQt_clicked();
    void on_pushButton_clicked();

private:
    std::unique_ptr<Ui::DialogAbout> ui;
};

#endif // DIALOGABOUT_H
