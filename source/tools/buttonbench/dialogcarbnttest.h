// The LIN button test of the QZ8W drive-mode switch: a LIN master channel
// runs the switch's schedule in a worker thread; four lamps show its keys.
#ifndef DIALOGCARBNTTEST_H
#define DIALOGCARBNTTEST_H

#include "devstate.h"
#include "threadgetdata.h"

#include "workdialog.h"
#include <QPointer>

class QComboBox;
class QPushButton;

namespace ButtonBench {

class DialogCarBntTest : public WorkDialog
{
    Q_OBJECT
public:
    DialogCarBntTest(const QList<DEV_STATE> &DevStateList, QWidget *parent = nullptr);
    ~DialogCarBntTest() override;

    QComboBox *channelBox() const { return m_devCh; }
    QPushButton *lamp(int index) const { return m_lamps.value(index); }
    ThreadGetData *thread() const { return m_thread; }
    bool running() const;
    bool hasRunningWork() const override { return running(); }

public slots:
    void on_pushButtonStart_clicked();
    void on_buttonStateChanged(int BntIndex, int State);
    void on_gotNewData(int DevHandle, char LINIndex, QList<LIN_EX_MSG> MsgList);

signals:
    void gotNewData(int DevHandle, char LINIndex, QList<LIN_EX_MSG> MsgList);

protected:
    bool endWork() override;

private:
    // The handle and LIN channel of the chosen entry (its item data).
    bool getCurrentDev();
    // Stops the thread and waits for it (bounded); true when it ended.
    bool stopThread();
    // The thread stopped, the button and the boxes as before a start.
    void showStopped();

    QList<DEV_STATE> m_devices;
    ThreadGetData *m_thread = nullptr;
    // Counts the runs: the end of a run reported after a newer one began
    // (its thread deleted, a new one perhaps at the same address) is
    // told by its number, never by the thread's address.
    quint64 m_run = 0;
    uint32_t m_handle = 0;
    int m_channel = 0;
    QComboBox *m_devCh = nullptr;
    QComboBox *m_chip = nullptr;
    QPushButton *m_start = nullptr;
    QList<QPushButton *> m_lamps;
};

} // namespace ButtonBench

#endif
