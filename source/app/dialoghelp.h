#ifndef DIALOGHELP_H
#define DIALOGHELP_H

#include <QDialog>
#include <QString>

#include <memory>

namespace Ui {
class DialogHelp;
}

// Where the user finds help: the documentation that comes with the program,
// opened by the link "本地帮助文档" (shown disabled when it is missing).
class DialogHelp : public QDialog
{
    Q_OBJECT

public:
    explicit DialogHelp(QWidget *parent = nullptr);
    ~DialogHelp() override;

    // The program's documentation: README.md beside the executable, else the
    // one of the source tree it was built from; empty when neither exists.
    static QString localHelpPath();

private slots:
    void on_labelOfflineHelp_linkActivated();
    void on_pushButton_clicked();

private:
    std::unique_ptr<Ui::DialogHelp> ui;
};

#endif // DIALOGHELP_H
