#ifndef FORMSENDSENTMSG_H
#define FORMSENDSENTMSG_H

// A page of the SENT send window ("发送SENT数据"): bound to one started SENT
// channel in master or SPC mode, it sends on it
//   - fast-channel frames typed as nibbles: one frame "发送次数" times, a
//     "帧周期" apart, on a timer (the button stops a running repetition and
//     stays "停止" until the last pause is over); in SPC mode "读数据" sends
//     a trigger that reads the sensor, "发数据" a frame with trigger times;
//   - a fast list of the ticked rows (at most 64) that the adapter plays
//     itself, once, n times or endlessly, and whose entries can be changed
//     while it runs (all ticked rows, or one row's "更新数据" at its place in
//     the list sent);
//   - serial messages (short, enhanced with 8-bit or 4-bit ID) singly or as
//     a list, in the status nibbles of the channel's frames.
// The records are built by SentSendRecord; the page only collects fields.
//
// Each list's rows live in a SendListTable (a model drawn by delegates: no
// widget per cell), at most the 64 entries the adapter plays: a longer list
// is refused with one message. Both lists are edited in memory (moves,
// delete, invert, clear) and kept in list files of the page's own in
// "~/quellan/ferrolyzer/" (page number 0: "FastChSentListTempFile.sentlist"
// and "SlowChSentListTempFile.sentlist", number k: "..._k.sentlist"), read
// once when the page starts and written when it closes and once clear, move
// and delete pause.
//
// A refused adapter call (send, list start, update, stop) is shown in a
// warning and ends the run; a list the adapter refused never shows
// "停止发送".
//
// Each run remembers the device and channel it was started on: its updates
// and stops go there, whatever the box shows by then, and the box is locked
// while anything runs. A channel that is no longer offered (stopped or
// reconfigured elsewhere) ends the runs on it, and the page shows them
// idle. A list start on a channel where another tab's list runs is refused,
// naming that tab. Nibble texts that are no hexadecimal numbers, rows outside the
// running list, and list files that cannot be read or written are said in
// a warning too.
//
// GUI thread only, no waits: the repetitions run on their own thread, the
// lists' run times on timers.

#include "podlink_types.h"
#include "sendpage.h"

#include <QList>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QVector>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSpinBox;
class QTableView;
class SendListTable;
class QTimer;
class SentRepeatSender;
class QToolButton;

class FormSendSentMsg : public SendPage
{
    Q_OBJECT

public:
    enum FastColumn { FcSelect, FcTotal, FcLow, FcStatus, FcData, FcSends, FcUpdate, FcRemark, FastColumnCount };
    enum SlowColumn { ScSelect, ScType, ScId, ScData, ScSends, ScUpdate, ScRemark, SlowColumnCount };

    explicit FormSendSentMsg(QList<DEV_STATE> DevStateList, QWidget *parent = nullptr);
    ~FormSendSentMsg() override;

    void setDevChannelIndex(int index) override;
    void stopSend() override;
    void closePage() override;
    void setPageNumber(int number) override;

    // The tables as list-file rows.
    void addFastChListRow(const QStringList &fields);
    void addSlowChListRow(const QStringList &fields);
    QStringList slowRowFields(int row) const;
    QList<QStringList> fastRows() const;
    QList<QStringList> slowRows() const;
    void setFastRows(const QList<QStringList> &rows);
    void setSlowRows(const QList<QStringList> &rows);
    static QString tempFileName(bool fast, int pageNumber);
    SendListTable *fastList() const { return m_fastList; }
    SendListTable *slowList() const { return m_slowList; }

    // The range problem of a fast-channel row (SentListFile::fastRanges):
    // sends refuse such a row first.
    QString fastRowProblem(int row) const;
    // The records of a row, for the list sends (false: bad nibble text).
    bool getFastChMsg(int row, SENT_MSG *msg, QString *bad = nullptr) const;
    SENT_MSG getSlowChMsg(int row) const;

    const DEV_STATE &currentDevice() const { return CurrentDevState; }
    int currentChannel() const { return CurrentChannel; }
    quint8 masterMode() const;
    bool hasChannel() const;
    bool isSingleSending() const { return m_repeat != nullptr; }
    bool isFastListRunning() const { return m_fastRunning; }
    // SendPage: a single send (until its thread has ended) or a list runs.
    bool workRuns() const override;
    bool sendsOn(int handle, int channel) const override;

public slots:
    void on_DevStateChanged(QList<DEV_STATE> DevStateList) override;
    void on_RetryInitDev(int DevHandle);
    void showTheTitle();
    void on_comboBoxDevAndChannel_currentIndexChanged(int index);
    void on_comboBoxSPCDataMode_currentTextChanged();
    void on_pushButtonFastChSend_clicked();
    void on_pushButtonFastChAddToList_clicked();
    void on_pushButtonUpdateFastCh_clicked();
    void on_pushButtonFastChListSend_clicked();
    void on_pushButtonSlowChSend_clicked();
    void on_pushButtonSlowChAddToList_clicked();
    void on_pushButtonUpdateSlowCh_clicked();
    void on_pushButtonSlowChListSend_clicked();
    void FastListButtonUpdate(int row);
    void SlowListButtonUpdate(int row);
    void SlowListMsgTypeChanged(int row);

protected:
    void resizeEvent(QResizeEvent *event) override;
    QComboBox *entryBox() const override { return comboBoxDevAndChannel; }
    // The lists the adapter played go back onto it as they ran.
    void resumeAfterReplug(int handle) override;

private:
    void buildForm();
    QMenu *buildMenu(bool fast);
    void updateDevChList(const QList<DEV_STATE> &list);
    void selectEntry(const QString &text);
    void applyPeriodRule();
    void setColumnWidths(int width);
    bool channelCheck();
    bool sendData() const;
    void finishSingle();
    void fastListEnded(quint64 run);
    void slowListEnded(quint64 run);
    void setFastIdle();
    void setSlowIdle();
    // Stops a list where it was started; the adapter's result.
    int stopFastRun();
    int stopSlowRun();
    void refused(const QString &what, int result);
    void buildLists();
    void saveTempLists();
    bool collectFast(QVector<SENT_MSG> *records, QVector<int> *rows);
    QVector<SENT_MSG> collectSlow(QVector<int> *rows);
    // The entry of `row` in the list that runs (-1: not in it, or the rows
    // were rebuilt since it started).
    static int sentEntry(const SendListTable *list, const QVector<int> &rows, quint64 generation, int row);

    QList<DEV_STATE> DevStateList;
    DEV_STATE CurrentDevState;
    int CurrentChannel = 0;
    QString m_fastTemp;
    QString m_slowTemp;

    SentRepeatSender *m_repeat = nullptr; // the running single send
    QSet<SentRepeatSender *> m_retired;
    bool m_fastRunning = false;
    bool m_slowRunning = false;
    // Where each list was started, and whether it may still play there
    // without a stop sent (its run timer may have ended it).
    struct ListRun
    {
        int handle = 0;
        quint8 channel = 0;
        bool stopOwed = false;
        // What the adapter was given (with the updates since) and its pass
        // count, for a start again after a replug.
        QVector<SENT_MSG> records;
        int passes = 0;
    };
    ListRun m_singleAt;
    ListRun m_fastAt;
    ListRun m_slowAt;
    quint64 m_fastRun = 0;
    quint64 m_slowRun = 0;
    bool m_fastSpc = false;
    // The rows sent, in list order, and the generation of the rows then.
    QVector<int> m_fastSentRows;
    QVector<int> m_slowSentRows;
    quint64 m_fastSentGen = 0;
    quint64 m_slowSentGen = 0;
    SendListTable *m_fastList = nullptr;
    SendListTable *m_slowList = nullptr;

public:
    // The form's widgets (object names as the tests and the main window
    // look them up).
    QComboBox *comboBoxDevAndChannel = nullptr;
    QGroupBox *groupBox_3 = nullptr;
    QGroupBox *groupBox_4 = nullptr;
    QTableView *tableWidgetFastCh = nullptr;
    QTableView *tableWidgetSlowCh = nullptr;
    QToolButton *toolButtonFastChListActions = nullptr;
    QToolButton *toolButtonSlowChListActions = nullptr;
    QPushButton *pushButtonFastChOfflinWrite = nullptr;
    QPushButton *pushButtonFastChOfflineRead = nullptr;
    QPushButton *pushButtonSlowChOfflinWrite = nullptr;
    QPushButton *pushButtonSlowChOfflineRead = nullptr;
    QLabel *labelMsgType = nullptr;
    QComboBox *comboBoxSPCDataMode = nullptr;
    QLabel *labelMasterTri = nullptr;
    QDoubleSpinBox *doubleSpinBoxTmtr = nullptr;
    QLabel *labelMasterTrilow = nullptr;
    QDoubleSpinBox *doubleSpinBoxTmlow = nullptr;
    QLineEdit *lineEditFastChData = nullptr;
    QDoubleSpinBox *doubleSpinBoxTime = nullptr;
    QSpinBox *spinBoxListFastChSendTimes = nullptr;
    QCheckBox *checkBoxFastChCycleSendList = nullptr;
    QPushButton *pushButtonFastChSend = nullptr;
    QPushButton *pushButtonFastChAddToList = nullptr;
    QPushButton *pushButtonUpdateFastCh = nullptr;
    QPushButton *pushButtonFastChListSend = nullptr;
    QComboBox *comboBoxSlowDataType = nullptr;
    QSpinBox *spinBoxSlowChID = nullptr;
    QSpinBox *spinBoxSlowChData = nullptr;
    QSpinBox *spinBoxListSlowChSendTimes = nullptr;
    QCheckBox *checkBoxSlowChCycleSendList = nullptr;
    QPushButton *pushButtonSlowChSend = nullptr;
    QPushButton *pushButtonSlowChAddToList = nullptr;
    QPushButton *pushButtonUpdateSlowCh = nullptr;
    QPushButton *pushButtonSlowChListSend = nullptr;
    QMenu *fastMenu = nullptr;
    QMenu *slowMenu = nullptr;
};

#endif // FORMSENDSENTMSG_H
