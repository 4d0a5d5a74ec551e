#ifndef FORMSENDLINMSG_H
#define FORMSENDLINMSG_H

// The normal LIN send page: bound to one LIN channel of one adapter that
// runs as LIN master, it holds the single-send panel ("普通发送") and a list
// of frames ("列表发送"). A single send and each row go out through
// ThreadSendLINData, the list through ThreadSendLINListData (once, N times
// or cyclically; "更新数据" hands edited rows to a running list). The list
// can be written into the adapter's user flash as an offline schedule and
// read back, and is kept in list files, raw LIN data and Melexis lists.
//
// The page is a thin form: rows become send requests, files and images in
// the widget-free helpers (LinListFile, LinOffline); sending is the
// engines' work. Frames the engines report go out as gotNewData for the LIN
// views.
//
// Each page keeps its table in a temporary list file of its own in the
// configuration folder (page number 0: "LINListTempFile.linlist", number k:
// "LINListTempFile_k.linlist"), written once the changes of the rows pause
// (a long list is not written per move or delete), at once before a send
// starts and when the page stops, closes or goes away, and read once when
// the page starts.
//
// The page owns one lock per LIN channel (8) that its list sends hold while
// they talk to the adapter.
//
// Which send runs (the panel's, the list, a row) is kept in members; the
// engines carry the device and channel they were started on, and the page
// remembers that channel: a stop (the buttons, stopSend, a closing tab or
// window) ends every engine of the page wherever the box points by then,
// and a channel that is no longer offered (stopped elsewhere) ends the
// page's sends, which it then shows idle. The box is locked until every
// engine started has ended.
//
// GUI thread only. Engines run in their own threads and report through
// queued signals; the page never waits for them while it works, and when it
// is destroyed it stops them and waits for them to end.

#include "linlistfile.h"
#include "linmsginfo.h"
#include "linsendmsg.h"
#include "linsendpage.h"
#include "threadsendlindata.h"
#include "threadsendlinlistdata.h"

#include <QAbstractItemView>
#include <QMutex>
#include <QPointer>
#include <QStringList>

#include <array>
#include <memory>

namespace Ui {
class FormSendLINMsg;
}
class LinSendListModel;
class SendListModel;
class SendListReadSlot;
class SendListSaver;
class QComboBox;
class QMenu;
class QTableView;
class QThread;

class FormSendLINMsg : public LinSendPage
{
    Q_OBJECT

public:
    enum Column { ColSelect, ColType, ColCheck, ColId, ColData, ColDelay, ColCount, ColSend, ColRemark, ColE2E, ColDID,
                  ColumnCount };

    explicit FormSendLINMsg(QList<DEV_STATE> DevStateList, QWidget *parent = nullptr);
    ~FormSendLINMsg() override;

    void setDevChannelIndex(int index) override;
    void stopSend() override;
    // SendPage: a send runs, or an engine started has not ended yet.
    bool workRuns() const override;
    void closePage() override;
    bool listSending() const { return m_listRunning; }
    // The row whose send runs (-1: none).
    int rowSending() const { return m_rowRunning; }
    void setPageNumber(int number) override;

    // List files. saveListFile writes the whole table (with a byte-order
    // mark); false (and a warning unless quiet) when it cannot be written.
    bool saveListFile(QString fileName, bool quiet = false);
    // Replaces the table by the file's rows; false, with a warning unless
    // quiet, when the file cannot be read or is no LIN list file (the table
    // stays as it was).
    bool openListFile(QString fileName, bool quiet = false);
    // Replaces the table by a list file's rows as openListFile does (a
    // refused file is shown). A file of more than about a thousand rows is
    // read in a thread of its own (the bar showing the read while no send
    // runs; the call returns at once, the rows follow); a read still
    // running is abandoned, and so it is when the table is replaced or the
    // page closes or goes away.
    void importListFile(const QString &fileName);
    // The read running (null when none).
    QThread *listReader() const;
    void importLINDataFile(QString fileName);
    void importMlxListFile(QString fileName);
    void exportLINDataFile(QString fileName);

    // The table.
    void addListRow(const QStringList &fields);
    QStringList rowFields(int row) const;
    QList<QStringList> allRows() const;
    void setRows(const QList<QStringList> &rows);
    void setListEditable(bool editable);
    QTableView *table() const;
    SendListModel *listModel() const;
    LIN_SEND_MSG_INFO getSendMsgInfoFromRow(int row) const;
    QList<LIN_SEND_MSG_INFO> getSelectedSendMsgInfoList() const;
    LIN_SEND_MSG_INFO getSendMsgInfoFromForm() const;

    QString tempListPath() const { return listFileName; }
    int currentChannel() const { return CurrentLINIndex; }
    const DEV_STATE &currentDevice() const { return CurrentDevState; }
    // The page's lock of a LIN channel (0..7).
    QMutex *channelLock(int channel);
    ThreadSendLINListData *listThread() const { return listSendThread; }

public slots:
    void on_RetryInitDev(int DevHandle);
    void on_DevStateChanged(QList<DEV_STATE> DevStateList) override;
    // Appends the frame as a row when it is for the page's device and channel.
    void on_addMsgToSendList(int DevHandle, char LINIndex, LIN_EX_MSG Msg) override;
    void listSendEnded(int row);
    void listMsgTypeChanged(int row);
    void listButtonSend(int row);
    void on_currentProgress(int process);
    void showTheTitle();
    void dataSended(int ret, int sendTimeMs, int DevHandle, char LINIndex, QList<LIN_EX_MSG> MsgList);
    void on_comboBoxDevAndChannel_currentIndexChanged(int index);
    void on_pushButtonSend_clicked();
    void dataSendEnd(int SendedMsgNum, int sendTimeMs);
    void on_checkBoxDataIncrease_clicked(bool checked);
    void on_pushButtonAddToList_clicked();
    void on_pushButtonListSend_clicked();
    void on_checkBoxCycleSendList_clicked(bool checked);
    void ListOptionMenu_triggered();
    void ActExport_triggered();
    void ActImport_triggered();
    void ActSelectAll_triggered();
    void ActUnSelectAll_triggered();
    void ActMoveUp_triggered();
    void ActMoveDown_triggered();
    void ActDelete_triggered();
    void ActClearAll_triggered();
    void on_pushButtonOfflinWrite_clicked();
    void on_pushButtonOfflineRead_clicked();
    void on_pushButtonDataEdit_clicked();
    void on_comboBoxMsgType_currentIndexChanged(int index);
    void on_pushButtonUpdateListData_clicked();
    void on_spinBoxMsgID_valueChanged(int);
    void on_toolButtonListActions_clicked();
    void on_checkBoxListDisable_clicked(bool checked);

protected:
    QComboBox *entryBox() const override;
    void closeEvent(QCloseEvent *event) override;

private:
    void updateDevChannelList(const QList<DEV_STATE> &list);
    void buildListMenu();
    void buildTable();
    bool hasChannel() const;
    bool e2eFileExists() const;
    void showE2E(bool on);
    // Writes the temporary list now; after edits once they pause; a write
    // still due now (before a send, on a stop or close).
    void saveTemp();
    void scheduleTempSave();
    void flushTempSave();
    void onGotError(int err);
    void markDeviceStopped();
    void keepThread(QThread *thread);
    // The running row's button shows "停止".
    void showRowSending();
    QList<LIN_MSG_INFO> selectedEntries() const;
    void restartListSend();
    void setSingleRunning(bool on);
    void setListRunning(bool on);
    void endRowSend();
    void offlineWriteFinished(bool keepState);
    // The rows of a list file read (LinListFile::readPage) shown, or why it
    // was refused; false when refused.
    bool showListFile(const QString &fileName, const LinListFile::List &list, bool quiet);
    // Rows already kept as the page keeps them (LinListFile::pageRow).
    void setPageRows(QList<QStringList> rows);
    void abandonRead();

    std::unique_ptr<Ui::FormSendLINMsg> ui;
    QList<DEV_STATE> DevStateList;
    QPointer<ThreadSendLINData> singleSendThread;
    QPointer<ThreadSendLINListData> listSendThread;
    QPointer<ThreadSendLINData> rowSendThread;
    DEV_STATE CurrentDevState;
    int CurrentLINIndex = -1;
    bool listSendingFlag = false;
    bool m_singleRunning = false;
    bool m_listRunning = false;
    int m_rowRunning = -1;
    // The device and channel the page's sends were started on.
    int m_runHandle = 0;
    int m_runChannel = -1;
    QString listFileName;
    std::unique_ptr<SendListSaver> m_tempSaver;
    std::array<QMutex, LIN_PORT_CHANNELS> channelLocks;
    QMenu *listMenu = nullptr;
    int tabIndex = 0;
    LinSendListModel *m_model = nullptr;
    // The table's edit triggers while the list is not locked.
    QAbstractItemView::EditTriggers m_editTriggers;
    QList<QPointer<QThread>> allThreads; // every engine started, until it ended
    QPointer<QThread> offlineWriter;
    std::unique_ptr<SendListReadSlot> m_reads;
};

#endif // FORMSENDLINMSG_H
