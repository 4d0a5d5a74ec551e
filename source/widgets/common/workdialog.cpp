#include "workdialog.h"

#include <QCloseEvent>

WorkDialog::WorkDialog(QWidget *parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
}

void WorkDialog::done(int result)
{
    if (!endWork())
        return;
    QDialog::done(result);
}

void WorkDialog::closeEvent(QCloseEvent *event)
{
    if (isVisible()) {
        // QDialog turns the close into reject(), and so into done(); a
        // window that stays visible refuses the close.
        QDialog::closeEvent(event);
        return;
    }
    if (endWork())
        event->accept();
    else
        event->ignore();
}
