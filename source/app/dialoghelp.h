#ifndef DIALOGHELP_H
#define DIALOGHELP_H

#include <QDialog>

#include <memory>

namespace Ui {
class DialogHelp;
}

// The maker's support contacts and the links to the online help and to the
// offline help pages in "podlink_help" below the current folder.
class DialogHelp : public QDialog
{
    Q_OBJECT

public:
    explicit DialogHelp(QWidget *parent = nullptr);
    ~DialogHelp() override;

    // The page the offline-help link opens, relative to the current folder.
    static const char *const kOfflineHelpUrl; // "file:./podlink_help/index.htm"

private slots:
    void on_labelOnlineHelp_linkActivated(const QString &link);
    void on_labelOfflineHelp_linkActivated(const QString &link);
    void on_pushButton_clicked();

private:
    std::unique_ptr<Ui::DialogHelp> ui;
};

#endif // DIALOGHELP_H
