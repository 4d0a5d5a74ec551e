#ifndef DIALOGLINFRAME_H
#define DIALOGLINFRAME_H

#include "devstate.h"
#include "channelboxrefill.h"
#include "ldfdecoder.h"
#include "linmsginfo.h"

#include "workdialog.h"
#include <QHash>
#include <QList>
#include <QMutex>
#include <QPointer>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;
class ThreadSendLINListData;

// "LDF发送数据": the schedule tables of a started LIN channel's LDF, one tab
// each, every frame slot a checkable group box of signal editors, and one
// tab per node-attribute block with the node's configurable frames. On a
// master channel the frames of one table (or of all) go to the bus once or
// cyclically through the LIN list-send thread; on a slave channel they are
// loaded as the adapter's slave response table. Values that other nodes put
// on the bus show in the editors of the frames the adapter receives.
//
// Timing: each group box keeps the delay of its own schedule slot; a table
// whose slot delays are shorter than its frames need at the channel's bit
// rate is refused with a message naming the slot.
//
// Runs: a run keeps to the channel it was started on (its send thread holds
// the device and channel; RunHandle and RunChannel name them). While a run
// is on, the channel and schedule boxes are locked; a channel change that
// reaches the box anyway ends the run first, and so does the run's channel
// being stopped or lost. A device-state change whose refill keeps the
// selected channel rebuilds nothing: the tabs, their editors and the values
// typed into them stay; the tabs are built again only for another channel,
// or for the same one with another LDF or mode once no run is on. Running state lives in
// members, never in the buttons' captions.
//
// No nested event loops: runs end through the send thread's finished
// signal. The dialog stops and waits for its send threads before it is
// destroyed (the channel mutexes they borrow are its own). GUI thread only.
class DialogLINFrame : public WorkDialog
{
    Q_OBJECT

public:
    DialogLINFrame(QList<DEV_STATE> DevStateList, QWidget *parent = nullptr);
    ~DialogLINFrame() override;

    // For tests and the main window: the schedule frame lists and their
    // slot delays.
    const QList<QList<LDFDecoder::LIN_FRAME>> &scheduleFrames() const { return SchFrameLists; }
    const QList<LIN_EX_MSG> &scheduleRecords() const { return SchMsgList; }
    const QList<LIN_EX_MSG> &attributeRecords() const { return AttrMsgList; }
    DEV_STATE currentDevice() const { return CurrentDevState; }
    // A cyclic run is on, or a send thread of the dialog still works.
    bool isRunning() const;
    bool hasRunningWork() const override { return isRunning(); }

signals:
    void RetryInitDev(DEV_STATE DevState);
    void DevStateChanged(QList<DEV_STATE> DevStateList);
    // The frames the dialog's runs put on the bus.
    void gotNewData(int DevHandle, char LINIndex, QList<LIN_EX_MSG> MsgList);

public slots:
    void on_RetryInitDev(int DevHandle);
    void checkLDFLoaded();
    void on_DevStateChanged(QList<DEV_STATE> DevStateList);
    void on_gotNewData(int DevHandle, char LINIndex, QList<LIN_EX_MSG> MsgList);
    void on_pushButtonUpdate_clicked();
    void on_pushButtonCycleExe_clicked();
    void displaySchLINData();
    void displayAttrLINData(QList<LIN_EX_MSG> LINMsgList);
    void on_exeAttr(int index, QList<LDFDecoder::LIN_FRAME> LINAttrFrameList);
    void onGotError(int err);
    void on_pushButtonOnceExe_clicked();
    void on_comboBoxDevAndChannel_currentIndexChanged(int index);
    void on_tabWidget_currentChanged(int index);

protected:
    bool endWork() override;
    void showEvent(QShowEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    void setupUi();
    void getCurrentDev(const QString &text);
    bool decodeLdfFile();
    void createSchUi(const QList<LDFDecoder::LIN_SCH> &tables);
    void createAttrUi(const QList<LDFDecoder::NODE_ATTR> &attrs);
    // A checked group box titled "Name[0xID(ID)]" with the frame's signal
    // editors, editable when the adapter sends the frame; sets f.GroupBox
    // and the signals' editors.
    QGroupBox *createFrameBox(LDFDecoder::LIN_FRAME &f, QWidget *parent, bool *editable);
    void updateDevChannelCombo(const QList<DEV_STATE> &list);
    // Builds the tabs of the selected channel's LDF (none without one) and
    // notes what they were built from.
    void buildTabs();
    // The tabs show another LDF or mode than the selected channel has now.
    bool tabsStale() const;
    // Whether the run's channel is still started in `list`.
    bool runChannelStarted(const QList<DEV_STATE> &list) const;
    bool hasLDF() const;
    void clearLDFData();
    void showSchFrame(const LIN_EX_MSG &msg);
    void showAttrFrame(const LIN_EX_MSG &msg);
    // Stops every run of the dialog (the threads it started, whatever the
    // box shows now) and shows it idle.
    void stopAllSend();
    // Locks the channel and schedule boxes while a run is on.
    void updateRunLock();
    void syncDevStateList();
    bool isMaster() const;
    bool isVirtualDevice() const;
    // Builds SchMsgList and SchMsgInfoList; false (with a message) when the
    // chosen tables cannot be run as written.
    bool collectSchedule();
    // The collecting step of every button: collect, then hand the records
    // to a running cyclic run (master) or load the slave table (slave).
    bool runUpdate();
    // Slave channel: stores the records in the device's slave table and
    // loads them into the adapter; false when the adapter refused them.
    bool loadSlaveTable(const QList<LIN_EX_MSG> &records);
    bool readSlaveTable();
    ThreadSendLINListData *newSendThread(const QList<LIN_MSG_INFO> &list, int sendTimes);
    void setIdle();
    void setLamp(const char *color);
    void attrRunFinished();

    // Widgets.
    QTabWidget *tabWidget = nullptr;
    QLabel *labelStatus = nullptr;
    QLabel *label = nullptr;
    QComboBox *comboBoxDevAndChannel = nullptr;
    QLabel *label_3 = nullptr;
    QComboBox *comboBoxSch = nullptr;
    QPushButton *pushButtonUpdate = nullptr;
    QPushButton *pushButtonCycleExe = nullptr;
    QPushButton *pushButtonOnceExe = nullptr;

    QList<DEV_STATE> DevStateList;
    DEV_STATE CurrentDevState;
    uint8_t LINIndex = 0;
    // The channel the missing-LDF warning was last shown for.
    ChannelIdentity LDFWarnedChannel;
    LDFDecoder::LIN_NODE Nodes;
    QList<LDFDecoder::LIN_FRAME> AllFrames;
    QList<LDFDecoder::LIN_SCH> ScheduleTables;
    QList<LDFDecoder::NODE_ATTR> NodeAttributes;
    int ProtocolVersion = 0;
    QList<QList<LDFDecoder::LIN_FRAME>> SchFrameLists;
    QList<QList<float>> SchFrameDelays; // the slot delay of every group box
    QList<QList<QString>> SchFrameTables;
    QList<QList<LDFDecoder::LIN_FRAME>> AttrFrameLists;
    int CurrentAttrIndex = 0;
    QHash<uint8_t, LIN_EX_MSG> LatestMsgs;
    QList<LIN_EX_MSG> SchMsgList;
    QList<LIN_EX_MSG> AttrMsgList;
    QList<LIN_MSG_INFO> SchMsgInfoList;
    QPointer<ThreadSendLINListData> SchSendThread;
    QPointer<ThreadSendLINListData> AttrSendThread;
    QList<QPointer<ThreadSendLINListData>> AllThreads;
    bool SchPaused = false;
    bool CycleOn = false;   // "循环执行" was pressed and not yet stopped
    bool OnceBusy = false;  // a single run is on its way
    bool AttrBusy = false;  // node-attribute frames are on their way
    int RunHandle = 0;      // the device and channel of the cyclic run
    int RunChannel = -1;
    QSharedPointer<LDFDecoder> ShownDecoder; // what the tabs were built from
    bool ShownMaster = false;
    QMutex SendMutex[LIN_PORT_CHANNELS];
    int ShowTimerId = 0;
};

#endif // DIALOGLINFRAME_H
