#ifndef FORMSENDMSG_H
#define FORMSENDMSG_H

// One page of the CAN send window: bound to one CAN channel of one adapter,
// it holds the single-send panel ("普通发送") and a table of send-list rows
// ("列表发送"). Rows are sent one by one, as a list in sequence or in
// parallel by the send engine (ThreadSendCANListData), or loaded as the
// adapter's own schedule; the list can be written into the adapter for
// stand-alone sending and read back, kept in list files and exchanged with
// raw record files.
//
// The page is a thin form: records, schedules, list and raw files and the
// offline image come from the widget-free helpers (CanSendPlan,
// CanListFile, CanRawFile, CanSchedule, CanOffline); sending is the
// engine's work.
//
// Each page keeps its table in a temporary list file of its own (page
// number 0: "CANListTempFile.canlist", number k: "CANListTempFile_k.canlist",
// in home + "/quellan/ferrolyzer/"), written once the operations that change
// the rows pause (a long list is not written per move or delete), at once
// before a send starts and when the page stops, closes or goes away, and read
// once when the page starts.
//
// Which send runs (the panel's, the list, the adapter's schedule, each row)
// is kept in members. Engines carry the device and channel they were
// started on, the page remembers those of the schedule it started: a stop
// (the buttons, stopSend, a closing tab or window) ends exactly what the
// page started, wherever the box points by then. A channel stopped
// elsewhere ends the sends on it, and the page shows them idle. The box is
// locked until every engine started has ended.
//
// GUI thread only. Engines run in their own threads and report through
// queued signals; the page never waits for them, and deletes each one once
// its thread has finished.

#include "canlistfile.h"
#include "canschedule.h"
#include "cansendmsg.h"
#include "cansendpage.h"
#include "sendlistmodel.h"

#include <QElapsedTimer>
#include <QHash>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QStringList>

#include <memory>

namespace Ui {
class FormSendMsg;
}
class SendListReadSlot;
class SendListSaver;
class QComboBox;
class QMenu;
class QThread;
class ThreadSendCANListData;
class CanOfflineWriteJob;

class FormSendMsg : public CanSendPage
{
    Q_OBJECT

public:
    explicit FormSendMsg(QList<DEV_STATE> list, QWidget *parent = nullptr);
    ~FormSendMsg() override;

    void setDevChannelIndex(int index) override;
    void stopSend() override;
    // SendPage: a send runs, or an engine started has not ended yet.
    bool workRuns() const override;
    void closePage() override;
    bool listSending() const { return m_listRunning; }
    bool scheduleRunning() const { return hardwareRunning; }
    void setPageNumber(int number) override;

    // List files. saveListFile returns false (and warns unless quiet) when
    // the file cannot be written.
    bool saveListFile(QString path, bool quiet = false);
    // Replaces the table by the file's rows; false (table unchanged) when the
    // file cannot be read or is no CAN list file.
    bool openListFile(QString path);
    // Shows the rows a read refused (a word of neither language), with their lines.
    void reportRefusedRows(const QString &path, const QList<FileLineError> &errors);
    // The records after the title line (settings record first, rows with
    // the running language's words); warns "文件格式错误！" on a wrong magic
    // line and lists the rows refused.
    QList<QStringList> getListFile(QString path);
    // Replaces the table by a list file's rows (as openListFile; a refused
    // file is shown), listFileImported following once the rows show. A file
    // of more than about a thousand rows is read in a thread of its own (the
    // bar showing the read; the call returns at once); a read still running
    // is abandoned.
    void importListFile(const QString &path);
    // The read running (null when none).
    QThread *listReader() const;
    bool importRawFile(QString path);
    bool exportRawFile(QString path);

    // Appends a row (9 to 12 fields) or applies a settings record.
    void addRow(QStringList fields);
    void setDevStateList(QList<DEV_STATE> list);

    QString tempListPath() const { return m_tempListPath; }
    int rowCount() const;
    // The table as 12-field rows, top to bottom.
    QList<QStringList> rows() const;
    QStringList rowFields(int row) const;
    int channelIndex() const { return CANIndex; }
    DEV_STATE currentDevice() const { return DevState; }
    CanListFile::ListSettings listSettings() const;
    bool isRowChecked(int row) const;
    void setRowChecked(int row, bool checked);

    CAN_SEND_MSG panelRecord() const;
    CAN_SEND_MSG rowRecord(int row) const;
    QList<CAN_SEND_MSG> selectedRecords() const;
    // The places of the selected rows the chosen device cannot send as
    // written in the current list mode (CanSendPlan::deviceLimits).
    DeviceLimits::Report listLimits() const;

public slots:
    void on_DevStateChanged(QList<DEV_STATE> DevStateList) override;
    void on_addMsgToSendList(int DevHandle, char CANIndex, CAN_MSG CANMsg) override;
    void on_addMsgToSendList(int DevHandle, char CANIndex, CANFD_MSG CANFDMsg) override;
    void listSendEnded(int row);
    void on_RetryInitDev(int DevHandle);
    void listButtonSend(int row);
    void showTheTitle();
    void on_dataSended(int DevHandle, char CANIndex, QList<CANFD_MSG> CANFDMsgList);
    void on_dataSended(int DevHandle, char CANIndex, QList<CAN_MSG> CANMsgList);
    void on_comboBoxDevAndChannel_currentIndexChanged(int index);
    void on_pushButtonSend_clicked();
    void dataSendEnd(int SendedMsgNum, int sendTimeMs);
    void on_currentProgress(int ret, int sendTimeMs, int value);
    void on_checkBoxDataIncrease_clicked(bool checked);
    void on_comboBoxMsgTypeCANFD_currentIndexChanged(int index);
    void on_pushButtonAddToList_clicked();
    void on_pushButtonListSend_clicked();
    void ListOptionMenu_triggered();
    void ActExport_triggered();
    void ActImport_triggered();
    void ActSelectAll_triggered();
    void ActUnSelectAll_triggered();
    void ActMoveUp_triggered();
    void ActMoveDown_triggered();
    void ActDelete_triggered();
    void ActClearAll_triggered();
    void on_pushButtonOfflineWrite_clicked();
    void on_pushButtonOfflineRead_clicked();
    void on_checkBoxLoopSend_clicked(bool checked);
    void on_pushButtonDataEdit_clicked();
    void on_pushButtonUpdateListData_clicked();
    void on_comboBoxMsgType_currentIndexChanged(int index);
    void on_spinBoxMsgID_valueChanged(int);
    void on_toolButtonListActions_clicked();
    void on_comboBoxListSendMode_currentTextChanged();
    // An engine stopped on a failure (ThreadSendCANListData::gotError).
    void on_sendError(int err);

signals:
    void listFileImported(const QString &path);

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    QComboBox *entryBox() const override;
    // A schedule the adapter played goes back onto it as it ran.
    void resumeAfterReplug(int handle) override;

private:
    // The entries of the list send mode box (as the list files keep them).
    enum ListMode { ModeSequential, ModeParallel, ModeHardwareSequential, ModeHardwareParallel };

    void buildListMenu();
    void setRows(const QList<QStringList> &rows);
    // Writes the temporary list now; after edits once they pause; a write
    // still due now (before a send, on a stop or close).
    void saveTemp();
    void scheduleTempSave();
    void flushTempSave();
    bool hasChannel() const;
    bool hardwareMode() const;
    bool e2eFileExists() const;
    void showE2EColumns(bool show);
    // A normalised row with its choices as the columns offer them.
    QStringList shownRow(QStringList fields) const;
    void buildWords();
    QVector<SendListModel::Column> listColumns();
    // Ends the row sends (bound to row positions) before rows move or go.
    void endRowEngines();
    void showListFile(const QString &path, const CanListFile::List &list);
    void abandonRead();
    QString rowButtonText(int row) const;
    void setRowButtonText(int row, const QString &text);
    void applySettings(const CanListFile::ListSettings &s);
    void setListIdle();
    void setSingleIdle();
    // Stops the adapter's schedule where it was started.
    void stopSchedule();
    // Engine plumbing.
    ThreadSendCANListData *newEngine(const QList<CAN_SEND_MSG> &records, int sendTimes);
    void connectReports(ThreadSendCANListData *engine);
    void stopRowEngines(int handle, int channel);
    bool isEngineOn(const ThreadSendCANListData *engine, int handle, int channel) const;
    void singleSendEnded(int sendTimeMs);
    void listSendEndedAll(int sendTimeMs);
    bool confirmTruncation(int capacity);

    std::unique_ptr<Ui::FormSendMsg> ui;
    QList<DEV_STATE> DevStateList;
    DEV_STATE DevState;
    int CANIndex = 0;
    QString m_tempListPath;
    bool m_loadedTemp = false;
    std::unique_ptr<SendListSaver> m_tempSaver;
    QMenu *listMenu = nullptr;

    QPointer<ThreadSendCANListData> singleSendThread; // the panel's send
    QPointer<ThreadSendCANListData> listSendThread;   // list sends, sequential or parallel (one engine)
    quint64 singleGen = 0; // the engine whose reports count
    quint64 listGen = 0;
    QMap<int, QPointer<ThreadSendCANListData>> rowSendThreads;
    bool listSendFlag = false;
    bool sequentialFlag = true;
    bool hardwareRunning = false;
    bool m_singleRunning = false;
    bool m_listRunning = false;
    QSet<int> m_rowsRunning;
    // The device and channel the schedule was started on.
    DEV_STATE m_scheduleDev;
    int m_scheduleChannel = 0;
    // The table the adapter plays (with the updates sent since) and its
    // mode, for a start again after a replug.
    CanSendPlan::Schedule m_schedule;
    bool m_scheduleSequential = false;
    QElapsedTimer parallelSendTimer;
    QPointer<CanOfflineWriteJob> offlineWriteJob;

    // The rows, and the words their choices offer (built once per language).
    SendListModel *m_model = nullptr;
    QStringList m_lengths[2]; // classic, CAN FD devices
    QStringList m_frameTypes;
    QStringList m_canTypes;
    QStringList m_frameFormats;
    QStringList m_e2eStates;
    QString m_sendText;
    // Rows whose send button shows other than "发送" (a row send runs).
    QHash<int, QString> m_buttonTexts;
    // The list file being read.
    std::unique_ptr<SendListReadSlot> m_reads;
};

#endif // FORMSENDMSG_H
