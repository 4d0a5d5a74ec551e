#ifndef WORKDIALOG_H
#define WORKDIALOG_H

#include "runningwork.h"

#include <QDialog>

// A dialog whose work may be running when it goes away. Every way it goes
// away reaches endWork(): its close button and close() from the main window
// (closeEvent), Esc and Cancel (reject()), accept() and done(). QDialog hides
// on reject() without a close event, so a stop kept in closeEvent alone is
// skipped by Esc; here there is one path.
//
// endWork() stops what the window started (the device and channel it
// remembered, not what is selected now), or asks (RunningClose::askStop);
// it returns false to keep the window open with its work going on, and the
// window is then neither hidden nor closed. It may run more than once for
// one window (a refused close, a later one), so it must be safe to repeat.
//
// A window whose work can be running says so through RunningWork
// (hasRunningWork), so that the program's end asks once for all windows and
// stops each without a question of its own; the stop is endWork() unless
// the window has one that never asks.
class WorkDialog : public QDialog, public RunningWork
{
    Q_OBJECT

public:
    explicit WorkDialog(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    void done(int result) override;

    bool hasRunningWork() const override { return false; }
    void stopRunningWork() override { endWork(); }

protected:
    // Stops the window's work or asks; false keeps the window open.
    virtual bool endWork() = 0;

    void closeEvent(QCloseEvent *event) override;
};

#endif // WORKDIALOG_H
