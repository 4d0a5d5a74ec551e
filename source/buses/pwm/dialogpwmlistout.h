#ifndef DIALOGPWMLISTOUT_H
#define DIALOGPWMLISTOUT_H

// "PWM列表输出": plays a table of PWM steps (frequency, duty cycle, hold
// time; ticked rows only) on one output or all outputs of an adapter with
// ThreadSendPWMList, marking the step being played. The table is kept in a
// temporary list file in the configuration folder
// ("PWMChangeList.pwmlist", shared by every such window), exported to and
// imported from ".pwmlist" files, and stored in the adapter as a stand-alone
// list ("写入设备").
//
// The rows live in the shared list model (SendListModel: no widget or item
// per cell), shown by a table view; moves and deletes work on them in place
// and then save the temporary file. Every run has a thread of its own: a
// start waits (a bounded time) for the previous run to end, and the signals
// of an earlier run are not heard. A run ended by the adapter says why.
// Closing stops the run and hides the window (a later trigger makes a new
// one).

#include "adapterwatch.h"
#include "channelboxrefill.h"
#include "devstate.h"
#include "podlink_pwm.h"
#include "pwmlistfile.h"

#include "workdialog.h"
#include <QList>
#include <QPointer>

class QComboBox;
class QMenu;
class QPushButton;
class QSpinBox;
class QTableView;
class SendListModel;
class QThread;
class QToolButton;
class ThreadSendPWMList;

class DialogPWMListOut : public WorkDialog
{
    Q_OBJECT

public:
    DialogPWMListOut(QList<DEV_STATE> DevStateList, QWidget *parent = nullptr);
    ~DialogPWMListOut() override;

    enum Column { ColSelect, ColFrequency, ColDuty, ColTime, ColState, ColCount, ColumnCount };
    static constexpr int kThreadStopWaitMs = 200;

    // The table's rows (also for tests) and replacing them.
    QList<PwmListFile::Row> rows() const;
    void setRows(const QList<PwmListFile::Row> &rows);
    QString tempListFile() const { return PWMListTempFileName; }
    bool isRunning() const;
    bool hasRunningWork() const override { return isRunning(); }
    uint8_t channelMask() const { return PWMChMask; }
    ThreadSendPWMList *sendThread() const { return m_thread; }
    // The row marked as played (-1 for none).
    int markedRow() const { return m_markedRow; }

    // Rebuilds PWMList from the ticked rows; false after a message when a
    // row cannot be played.
    bool updatePWMList();
    // The list image of the ticked rows (at most 1000 steps); empty after a
    // message when there is none to write.
    QByteArray buildListImage();

public slots:
    void on_currentPWMIndex(int index, int loopCnt);
    void on_PWMSendEnded();
    void on_DevStateChanged(QList<DEV_STATE> DevStateList);
    void pwmValueChanged(int row);
    void on_pushButtonAddNew_clicked();
    void ActExport_triggered();
    void ActImport_triggered();
    void ActSelectAll_triggered();
    void ActUnSelectAll_triggered();
    void ActMoveUp_triggered();
    void ActMoveDown_triggered();
    void ActDelete_triggered();
    void ActClearAll_triggered();
    void on_toolButtonListActions_clicked();
    void on_pushButtonStart_clicked();
    void on_pushButtonWriteDev_clicked();
    void on_comboBoxDevAndChannel_currentIndexChanged(int index);

protected:
    bool endWork() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildForm();
    void buildMenu();
    void getCurrentDev(const QString &text);
    ChannelBoxRefill::Outcome addDevChannelItems(const QList<DEV_STATE> &list);
    void addListRow(const PwmListFile::Row &row);
    void saveTempList();
    void loadListFromFile(const QString &fileName, bool tell);
    void setColumnWidths();
    void setIdle();
    void onSendFailed(const QString &function, int result, int step);
    void onResumeFailed(const QString &function, int result);
    // The adapter came back after a replug: the run's thread puts the
    // output back.
    void resumeAfterReplug(int handle);
    // Stops the current run; true when its thread has ended (within the
    // bounded wait) or there is none.
    bool stopRun();
    void markRow(int row, int loopCount);

    QList<DEV_STATE> DevStateList;
    DEV_STATE CurrentDevState;
    uint8_t PWMChMask = 0;
    uint32_t PWMClockHz = 0;
    QString PWMListTempFileName;
    QList<PWM_LIST_STEP> PWMList;
    QList<int> m_stepRows;
    ThreadSendPWMList *m_thread = nullptr;
    QPointer<QThread> m_flashWriter;
    bool m_columnsFitted = false;
    bool m_tempWriteFailureShown = false;
    int m_markedRow = -1;
    int m_runId = 0;
    bool m_running = false; // a list run was started and has not ended
    int m_runHandle = 0;    // the device the run plays on
    // The adapter is watched while the list runs: between two steps no
    // call of the run would notice its pull.
    AdapterWatch::Hold m_watch;

    SendListModel *m_model = nullptr;
    QTableView *tableWidget = nullptr;
    QComboBox *comboBoxDevAndChannel = nullptr;
    QComboBox *comboBoxPower = nullptr;
    QComboBox *comboBoxPolarity = nullptr;
    QSpinBox *spinBoxLoopCount = nullptr;
    QPushButton *pushButtonStart = nullptr;
    QPushButton *pushButtonWriteDev = nullptr;
    QPushButton *pushButtonAddNew = nullptr;
    QToolButton *toolButtonListActions = nullptr;
    QMenu *listMenu = nullptr;
};

#endif // DIALOGPWMLISTOUT_H
