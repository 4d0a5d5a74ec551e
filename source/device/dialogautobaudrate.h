#ifndef DIALOGAUTOBAUDRATE_H
#define DIALOGAUTOBAUDRATE_H

#include "devstate.h"

#include <QDialog>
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
// once. Closing the dialog lets a sweep run on; destroying it stops the
// sweep and waits for the thread. The demonstration device cannot start.
class DialogAutoBaudRate : public QDialog
{
    Q_OBJECT

public:
    DialogAutoBaudRate(DEV_STATE devState, unsigned char LINIndex, QWidget *parent = nullptr);
    ~DialogAutoBaudRate() override;

private slots:
    void on_pushButtonStart_clicked();
    void on_autoBaudRateStatus(QString msg, int BaudRate, bool state, bool verdict);
    void on_autoBaudRateEnd();

private:
    Ui::DialogAutoBaudRate *ui;
    DEV_STATE DevState;          // DevHandle and VirtualDevice are used
    unsigned char LINIndex;
    QPointer<ThreadAutoBaudRate> DetectThread; // the latest sweep; it deletes itself when finished
    bool m_sweeping = false; // a sweep was started and neither stopped nor ended
    int FirstMatchBaudRate = 0;
    int LastMatchBaudRate = 0;
};

#endif // DIALOGAUTOBAUDRATE_H
