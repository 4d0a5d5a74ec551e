#ifndef FORMLINUDS_H
#define FORMLINUDS_H

// The LIN UDS diagnostic console, tab "UDS服务" of the LIN UDS window: the
// service catalogue as a tree, a request editor, a request list (6 columns,
// stored in a V2.0 ".lul" file), single and list sends through
// ThreadSendUDSLINData, a coloured log with pass / not passed / unchecked
// counters, log export and real-time log saving.
//
// Requests are addressed with the current LIN_UDSSetting (request and
// response frame IDs, NAD, check type, frame time as stmin, time-out); a
// running thread keeps the setting it was started with. At most one request
// thread: a new send stops the old one and starts once it has ended; a send
// stopped by the user or by closing ends by itself, never waited for in the
// window's thread (the destructor waits for a thread already told to stop).
// Move and delete work on the table in memory and then store the list; a
// list file that cannot be written brings a warning, the table stays as
// edited. Names and texts with commas are quoted in the file.

#include "devstate.h"
#include "linudslistfile.h"
#include "linudsmsg.h"
#include "udslisttable.h"
#include "linudsresultlog.h"
#include "linudssetting.h"

#include <QWidget>

#include <QSet>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSpinBox;
class QStandardItemModel;
class QTableView;
class UdsListModel;
class BatchedLogView;
class QToolButton;
class QTreeView;
class ThreadSendUDSLINData;
class UdsLogPane;
class LinUdsListActions;

class FormLINUDS : public QWidget
{
    Q_OBJECT

public:
    explicit FormLINUDS(LIN_UDSSetting UDSSetting, QWidget *parent = nullptr);
    ~FormLINUDS() override;

    void setDevChannel(DEV_STATE DevState, int LINIndex);
    static void ReadUDSServiceToList(QStandardItemModel *model);

    void openListFile(const QString &path);
    bool saveListFile(const QString &path);
    LinUdsListFile::Rows tableRows() const;
    void addRowFromV2Fields(const QStringList &fields);
    QString listFilePath() const { return m_listFilePath; }

    // State for tests.
    int testCount() const { return m_resultLog.counters().tests; }
    int passCount() const { return m_resultLog.counters().passed; }
    int notPassCount() const { return m_resultLog.counters().notPassed; }
    int noCheckCount() const { return m_resultLog.counters().unchecked; }
    LIN_UDSSetting setting() const { return m_setting; }
    ThreadSendUDSLINData *thread() const { return m_thread.get(); }
    // A request or list is being sent (or a stopped send is finishing).
    bool isSending() const;
    // Stops the send; its thread ends by itself (no waiting here).
    void stopSending();
    int devHandle() const { return m_devState.DevHandle; }
    int linIndex() const { return m_linIndex; }

signals:
    void gotNewData(int DevHandle, char Index, QList<LIN_EX_MSG> MsgList);
    // A send started, or a thread of one ended: isSending() may have changed.
    void sendingChanged();

public slots:
    void on_gotNewData(int DevHandle, char Index, QList<LIN_EX_MSG> MsgList);
    void on_udsResult(int DevHandle, char LINIndex, int status, LIN_UDS_MSG UDSMsg);
    void on_dataSendEnd(int sendedMsgNum, int sendTimeMs, int lastSendStatus);
    void on_LINUDSAddrUpdated(LIN_UDSSetting UDSSetting);

    void on_treeViewService_clicked(const QModelIndex &index);
    void on_treeViewService_doubleClicked(const QModelIndex &index);
    void on_treeViewService_customContextMenuRequested(const QPoint &pos);
    void on_pushButtonSend_clicked();
    void on_pushButtonAddToList_clicked();
    void on_toolButtonListEdit_clicked();
    void on_pushButtonListSend_clicked();
    void on_pushButtonClearLog_clicked();
    void on_pushButtonSaveLog_clicked();
    void on_pushButtonReset_clicked();
    void on_pushButtonExportLog_clicked();
    void ActSelectAll_triggered();
    void ActUnSelectAll_triggered();
    void ActMoveUp_triggered();
    void ActMoveDown_triggered();
    void ActDelete_triggered();
    void ActClearAll_triggered();
    void ActImport_triggered();
    void ActExport_triggered();
    void actAddServiceToSendList();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildForm();
    void buildListMenu();
    void takeService(const QModelIndex &index);
    void setRows(const LinUdsListFile::Rows &rows);
    void storeList();
    LIN_UDS_MSG baseMessage() const;
    bool confirmKeyLibrary();
    void startThread(const QList<LIN_UDS_MSG> &list, int passes);
    void stopThread();
    void showCounters();
    // A list file's row as the model keeps it.
    static QStringList modelFields(const QStringList &v2Fields);

    DEV_STATE m_devState;
    int m_linIndex = -1;
    bool m_haveDevice = false;
    bool m_listSending = false; // a list send runs and has not been told to stop
    LIN_UDSSetting m_setting;
    QString m_serviceName;
    QString m_listFilePath;
    std::unique_ptr<ThreadSendUDSLINData> m_thread;
    QSet<ThreadSendUDSLINData *> m_retired; // stopped, deleted when they end
    std::function<void()> m_pendingStart;   // a send waiting for a stopped one to end
    LinUdsResultLog m_resultLog;
    std::unique_ptr<UdsLogPane> m_logPane;
    std::unique_ptr<LinUdsListActions> m_listActions;

    QStandardItemModel *m_serviceModel = nullptr;
    QTreeView *m_tree = nullptr;
    QLineEdit *m_requestPdu = nullptr, *m_responsePdu = nullptr;
    QComboBox *m_inhibit = nullptr, *m_check = nullptr;
    QPushButton *m_send = nullptr, *m_addToList = nullptr, *m_listSend = nullptr;
    QPushButton *m_exportLog = nullptr, *m_saveLog = nullptr, *m_clearLog = nullptr, *m_reset = nullptr;
    QTableView *m_table = nullptr;
    UdsListModel *m_rows = nullptr; // the request table's rows
    QToolButton *m_listEdit = nullptr;
    QMenu *m_listMenu = nullptr;
    QSpinBox *m_sendTimes = nullptr;
    BatchedLogView *m_log = nullptr;
    QCheckBox *m_showStr = nullptr;
    QLabel *m_testLabel = nullptr, *m_passLabel = nullptr, *m_notPassLabel = nullptr, *m_noCheckLabel = nullptr;
};

#endif // FORMLINUDS_H
