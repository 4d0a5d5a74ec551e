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
// button, Esc, the channel form's end: WorkDialog) stops it before the
// dialog ends, and the program's end sees it (RunningWork). A stop waits for
// the thread at most kStopWaitMs; one that has not ended by then ends (and
// goes) by itself, its signals no longer reaching the dialog.
class DialogAutoBaudRate : public WorkDialog
{
    Q_OBJECT

public:
    DialogAutoBaudRate(DEV_STATE devState, unsigned char LINIndex, QWidget *parent = nullptr);
    ~DialogAutoBaudRate() override;

    static constexpr int kStopWaitMs = 2000;

    // A sweep's thread runs (also one told to stop that has not ended yet).
    bool detecting() const { return !DetectThread.isNull(); }
    bool hasRunningWork() const override { return detecting(); }
    // The program's end: the sweep is told to stop and ends soon after
    // (detecting() turns false then); nothing waits here.
    void stopRunningWork() override;

protected:
    // Stops a sweep and waits for its thread within kStopWaitMs.
    bool endWork() override;

private slots:
    void on_pushButtonStart_clicked();
    void on_autoBaudRateStatus(QString msg, int BaudRate, bool state, bool verdict);
    void on_autoBaudRateEnd();

private:
    // Ends the sweep (if any) without a result: the thread is stopped and
    // waited for within kStopWaitMs, the dialog back to idle.
    void stopSweep();
    void showIdle();

    Ui::DialogAutoBaudRate *ui;
    DEV_STATE DevState;          // DevHandle and VirtualDevice are used
    unsigned char LINIndex;
    QPointer<ThreadAutoBaudRate> DetectThread; // the running sweep, until its end arrives
    bool m_sweeping = false; // a sweep was started and neither stopped nor ended
    int FirstMatchBaudRate = 0;
    int LastMatchBaudRate = 0;
};

#endif // DIALOGAUTOBAUDRATE_H
