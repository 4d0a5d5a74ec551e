#ifndef DIALOGAUTOBAUDRATE_H
#define DIALOGAUTOBAUDRATE_H

#include "devstate.h"

#include "workdialog.h"

#include <QPointer>

class ThreadAutoBaudRate;

namespace Ui {
class DialogAutoBaudRate;
}

// Detects the bit rate of the LIN bus on one LIN-port channel (255 = the
// first channel): the user picks a range of candidates, a listening period
// and whether another master drives the bus; a ThreadAutoBaudRate tries the
// candidates and each try shows as a line, its verdict in green ("[匹配]") or
// red ("[不匹配]"). At the end the middle of the first and the last matching
// candidate is announced, or a list of likely causes when nothing matched.
// The result is only shown; the user enters it in the channel settings.
//
// Idle: "开始" starts a sweep. Running: the button reads "停止"; a click asks
// the thread to finish its current candidate and leaves the button disabled
// until the sweep's end arrives, so two sweeps never drive the channel at
// once. The range, the listening period and the master choice are locked
// while a sweep runs. The demonstration device cannot start.
//
// A sweep is work on the adapter: every way the dialog goes away (close
// button, Esc, the channel form's end: WorkDialog; the program's end:
// RunningWork) ends it without waiting for its thread. When the close
// returns, no call of the sweep reaches the adapter any more
// (ThreadAutoBaudRate::closeDetect); the thread sets the channel back as
// the record handed in had it and ends by itself, its signals no longer
// reaching the dialog, listed as running work until then (LeftWork). The
// record is the channel dialog's as the device dock handed it over.
class DialogAutoBaudRate : public WorkDialog
{
    Q_OBJECT

public:
    DialogAutoBaudRate(DEV_STATE devState, unsigned char LINIndex, QWidget *parent = nullptr);
    ~DialogAutoBaudRate() override;

    // A sweep runs (also one whose Stop was clicked and whose end has not
    // arrived yet).
    bool detecting() const { return !DetectThread.isNull(); }
    bool hasRunningWork() const override { return detecting(); }
    // The program's end: as a close, the sweep ends at once.
    void stopRunningWork() override { endSweep(); }

protected:
    // Ends a sweep at once (see endSweep).
    bool endWork() override;

private slots:
    void on_pushButtonStart_clicked();
    void on_autoBaudRateStatus(QString msg, int BaudRate, bool state, bool verdict);
    void on_autoBaudRateEnd();

private:
    // Ends the sweep (if any) without a result and without waiting: no call
    // of it follows, the thread is left to end by itself, the dialog idle.
    void endSweep();
    // A thread whose end arrived or that was closed, to go once it has ended.
    void leaveThread(ThreadAutoBaudRate *thread);
    void showIdle();

    Ui::DialogAutoBaudRate *ui;
    DEV_STATE DevState; // as the channel dialog got it: the device, and how its channel runs
    unsigned char LINIndex;
    QPointer<ThreadAutoBaudRate> DetectThread; // the running sweep, until its end arrives
    bool m_sweeping = false; // a sweep was started and neither stopped nor ended
    int FirstMatchBaudRate = 0;
    int LastMatchBaudRate = 0;
};

#endif // DIALOGAUTOBAUDRATE_H
