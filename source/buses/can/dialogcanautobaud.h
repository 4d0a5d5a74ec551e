#ifndef DIALOGCANAUTOBAUD_H
#define DIALOGCANAUTOBAUD_H

#include "canbaudcandidates.h"
#include "devstate.h"
#include "threadcanautobaud.h"

#include "workdialog.h"

#include <QList>
#include <QPointer>

class QPushButton;
class QTableWidgetItem;


namespace Ui {
class DialogCANAutoBaud;
}

// Finds the bit timing of the CAN bus a channel is connected to. The CAN
// channel settings opens it modally for the nominal (mode 0) or the CAN FD
// data phase (mode 1) and, when it is accepted, takes resultBRP, resultBS1,
// resultBS2 and resultSJW into its timing boxes.
//
// "快速探测" tries the standard table's rows of the range (or, for a single
// rate, every exact timing); "精确探测" every timing the controller allows
// in the range. Each try adds a row: green when the bus answered (an
// acknowledged probe, or traffic without errors while listening with
// "总线上有数据"), red otherwise. The run ends with the rates found.
//
// The candidates are built and tried by a ThreadCANAutoBaud, so the window
// stays responsive; the progress bar shows the enumeration and then the
// candidates done. The pressed button reads "停止" during a run and stops
// it at once (the candidate in hand is dropped); the other is disabled.
// Every way the window goes away during a run (close button, Esc, a
// double-clicked row: WorkDialog; the program's end: RunningWork) ends the
// run without waiting for its thread: when the close returns, no call of
// the detection reaches the adapter any more (ThreadCANAutoBaud::
// closeDetect); the thread sets the channel back as the running record had
// it and ends by itself, listed as running work until then (LeftWork). The
// virtual device ("KQV0500") cannot start.
class DialogCANAutoBaud : public WorkDialog
{
    Q_OBJECT

public:
    DialogCANAutoBaud(DEV_STATE devState, uint8_t mode, uint8_t CANIndex, QWidget *parent = nullptr);
    ~DialogCANAutoBaud() override;

    // "BRP=%2,BS1=%3,BS2=%4,SJW=%5,SP=%6%" with the fields padded to 4, 3, 3, 3.
    static QString parameterText(const CAN_BAUD_PARA &c, int sjwShown);
    // The timing of a result row, on its first cell: BRP, BS1, BS2 and SJW
    // (as shown) in a QVariantList. A double-clicked row is applied from it;
    // a row without it is refused with a message.
    static constexpr int kTimingRole = Qt::UserRole + 1;

    // Runs the dialog for the channel settings: true and the chosen timing
    // when the user chose a row. devState: the form's current settings;
    // running: the record as the form got it (see setRunning).
    static bool runDetection(QWidget *parent, const DEV_STATE &devState, const DEV_STATE &running, uint8_t mode,
                             uint8_t CANIndex, int *brp, int *bs1, int *bs2, int *sjw);

    // The record as the program runs the device (whether it started the
    // channel, and with which configuration): after a run the channel is
    // set back to it. By default the record given at construction.
    void setRunning(const DEV_STATE &running) { Running = running; }

    bool detecting() const { return bool(DetectThread); }
    bool hasRunningWork() const override { return detecting(); }
    // The program's end: as a close, the run ends at once.
    void stopRunningWork() override { stopRun(); }

    int resultBRP = 0;
    int resultBS1 = 0;
    int resultBS2 = 0;
    int resultSJW = 0;

public slots:
    void on_pushButtonFastDetect_clicked();
    void on_pushButtonLowDetect_clicked();
    void on_tableWidget_itemDoubleClicked(QTableWidgetItem *item);

protected:
    void resizeEvent(QResizeEvent *event) override;
    // Stops a run (at once: the candidate in hand is dropped).
    bool endWork() override;

private slots:
    void on_candidatesReady(int count);
    void on_candidateTried(int index, CAN_BAUD_PARA candidate, int sjwShown, bool works);
    void on_detectFinished(int end, int code, int channel);

private:
    void startDetect(bool fast);
    // Ends a run (if any) without waiting: no call of it follows, its
    // thread is left to end by itself, the buttons idle.
    void stopRun();
    // A thread whose end arrived or that was closed, to go once it has ended.
    void leaveThread(ThreadCANAutoBaud *thread);
    void resetDetectButtons();
    void addDetectResult(const CAN_BAUD_PARA &c, int sjwShown, bool works);
    void setColumnWidths();

    Ui::DialogCANAutoBaud *ui;
    DEV_STATE DevState;
    DEV_STATE Running;
    uint8_t Mode;
    uint8_t CANIndex;
    QPointer<ThreadCANAutoBaud> DetectThread;
    QPushButton *OwnButton = nullptr;
    bool SingleRate = false;
    int CandidateCount = 0;
    QList<CAN_BAUD_PARA> FoundList;
};

#endif // DIALOGCANAUTOBAUD_H
