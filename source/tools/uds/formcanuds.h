#ifndef FORMCANUDS_H
#define FORMCANUDS_H

// The UDS console over CAN and CAN FD, the first tab of DialogCANUDS: the
// service tree of the catalogue, the request editor, the request table with
// its list operations and list file, single and list sends through the
// request executor, and the result log with its counters.
//
// The request table lives in memory; the temporary list file
// (~/quellan/ferrolyzer/CANUDSListTempFile.qcul) is read at construction and
// written after every move, delete and clear, and at close. Sends are
// refused while the executor runs (the send buttons are disabled then).
// Before a run that may need the seed-to-key library for the first time in
// this program run, the console shows the library's path and asks.
// Destroying the console stops its executor and waits for it.

#include "canudssetting.h"
#include "devstate.h"
#include "udsdata.h"
#include "udslistfile.h"
#include "udslisttable.h"
#include "udsresultlog.h"

#include <QStandardItemModel>
#include <QWidget>

#include <memory>

class QAction;
class UdsLogPane;
class QMenu;
class UdsListModel;
class ThreadSendCANUDSData;

namespace Ui {
class FormCANUDS;
}

class FormCANUDS : public QWidget
{
    Q_OBJECT

public:
    FormCANUDS(const CAN_UDSSetting &UDSAddrSetting, uint8_t ReqAddrType, QWidget *parent = nullptr);
    ~FormCANUDS() override;

    // Appends the catalogue's services to `model` (see UdsServiceCatalogue).
    static void ReadUDSServiceToList(QStandardItemModel *model);

    // The host's device and channel choice; applies the ISO-TP settings.
    void setDevChannel(const DEV_STATE &DevState, int CANIndex);
    // CAN_UDS_Config for the chosen channel (not for DevHandle 0 or a channel above 3).
    void applyUDSConfig();

    // List file operations (the request table <-> .qcul files).
    void saveTableToListFile(const QString &fileName);
    void loadListFileToTable(const QString &fileName);
    QList<UdsListFile::Row> tableRows() const;
    void setTableRows(const QList<UdsListFile::Row> &rows);
    QString tempListFilePath() const { return m_tempListFile; }

    // True while the executor runs a single or a list send.
    bool isSending() const;
    // Ends a single or list send at once (its channel went away); the
    // buttons come back with the run's end.
    void stopSending();
    ThreadSendCANUDSData *executor() const { return m_executor; }

    void closeEvent(QCloseEvent *event) override;

signals:
    // A send started (true) or ended (false): the host locks its channel
    // box meanwhile.
    void sendingChanged(bool sending);

public slots:
    void on_SendEnded();
    void on_CANUDSResult(int reqStatus, int resStatus, UDS_DATA UDSResult);
    void on_CANUDSNotice(QString text);
    void on_CANUDSAddrUpdated(CAN_UDSSetting UDSAddrSetting);
    void on_CANUDSAddrTypeChanged(int AddrType);

    void ActExport_triggered();
    void ActImport_triggered();
    void ActSelectAll_triggered();
    void ActUnSelectAll_triggered();
    void ActMoveUp_triggered();
    void ActMoveDown_triggered();
    void ActDelete_triggered();
    void ActClearAll_triggered();
    void actAddServiceToSendList();

private slots:
    void on_treeViewService_doubleClicked(const QModelIndex &index);
    void on_treeViewService_clicked(const QModelIndex &index);
    void on_treeViewService_customContextMenuRequested(const QPoint &pos);
    void on_pushButtonSend_clicked();
    void on_pushButtonAddToList_clicked();
    void on_toolButtonListEdit_clicked();
    void on_pushButtonListSend_clicked();
    void on_pushButtonClearLog_clicked();
    void on_pushButtonSaveLog_clicked();
    void on_pushButtonReset_clicked();
    void on_pushButtonExportLog_clicked();

private:
    void takeService(const QModelIndex &index);
    void appendRow(const UdsListFile::Row &row);
    UdsListFile::Row rowAt(int row) const;
    UdsListTable::RowAccess rowAccess();
    void refreshCounterLabels();
    void setSending(bool sending, bool list);
    // Asks before a run that may load the key library for the first time.
    bool keyLibraryConfirmed(const QList<UDS_DATA> &list);
    bool writeTempListFile();
    QString physicalText() const;

    Ui::FormCANUDS *ui;
    DEV_STATE m_devState;
    int m_channel = 0;
    CAN_UDSSetting m_setting;
    uint8_t m_reqAddrType = 0;
    QString m_serviceName;
    QStandardItemModel *m_serviceModel = nullptr;
    ThreadSendCANUDSData *m_executor = nullptr;
    QMenu *m_listMenu = nullptr;
    UdsListModel *m_rows = nullptr; // the request table's rows
    QString m_tempListFile;
    UdsResultLog m_log;
    std::unique_ptr<UdsLogPane> m_logPane;
    bool m_sending = false; // from a start until its SendEnded
    bool m_listSending = false; // a list send runs and has not been told to stop
};

#endif // FORMCANUDS_H
