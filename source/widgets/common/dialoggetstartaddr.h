#ifndef DIALOGGETSTARTADDR_H
#define DIALOGGETSTARTADDR_H

#include <QDialog>

#include <memory>

namespace Ui {
class DialogGetStartAddr;
}

// Asks for the 32-bit load address of a raw image file as up to eight
// hexadecimal digits. The caller reads startAddr after exec() returned
// QDialog::Accepted.
class DialogGetStartAddr : public QDialog
{
    Q_OBJECT

public:
    explicit DialogGetStartAddr(QWidget *parent = nullptr);
    ~DialogGetStartAddr() override;

    // The entered address; 0 until the dialog is accepted.
    quint32 startAddr = 0;

private slots:
    void on_buttonBox_accepted();
    void on_buttonBox_rejected();

private:
    std::unique_ptr<Ui::DialogGetStartAddr> ui;
};

#endif // DIALOGGETSTARTADDR_H
