#ifndef FORMCANSENDDBC_H
#define FORMCANSENDDBC_H

// The DBC send page ("CSM_DBC" tab of the CAN send window): database
// messages picked from the message list become rows of a send list, each
// edited by signal (raw value, physical value or value description, the
// multiplexer's selection respected) or by its data bytes, with its
// interval, comment, E2E switch and DID. The list is sent by software
// (sequentially or in parallel) or as the adapter's schedule table, while
// edits reach the running send; it can be written into the adapter for
// stand-alone sending and exported as a CAN list file. Each database file
// keeps its own list in the settings.
//
// A thin form: the list and its editing are DbcSend::List, sending is
// DbcListSender, the stand-alone write is CanOfflineWriteJob over the
// shared offline image, the list file is CanListFile. Settings are written
// to disk at most every 300 ms, and when the page closes.
//
// GUI thread only.

#include "dbcsendframe.h"
#include "dbcsendlist.h"

#include <QModelIndex>
#include <QPointer>
#include <QTimer>

#include <memory>

class CanOfflineWriteJob;
class DbcListSender;
class QSettings;
class QTableView;
class QTableWidget;
class SendListModel;
class QTableWidgetItem;
class QToolButton;

class FormCANSendDBC : public DbcSendFrame
{
    Q_OBJECT

public:
    explicit FormCANSendDBC(QList<DEV_STATE> DevStateList, QWidget *parent = nullptr);
    ~FormCANSendDBC() override;

    void stopSend() override;
    void closePage() override;

    const DbcSend::List &sendList() const { return m_list; }
    DbcListSender *listSender() const { return m_sender; }
    bool isSending() const;
    // SendPage
    bool workRuns() const override { return isSending(); }
    // A hardware table goes back onto the adapter after a replug.
    void resumeAfterReplug(int handle) override;
    int currentMessageIndex() const { return currentMsgIndex; }
    // Writes the list file; false (with a message) when it cannot be written.
    bool saveListFile(QString fileName);
    // Writes pending settings to disk now.
    void flushSettings();

public slots:
    void on_DevStateChanged(QList<DEV_STATE> DevStateList) override;
    void addMessageToSendList() override;
    void addAllMessageToSendList() override;
    void listCheckStateChanged(int row);
    void on_E2EStateChanged(int row);
    void sigValueCodingChanged(QString sigName);
    void on_tableWidgetMessageSend_pressed(QModelIndex index);
    // An edit of a send row's cell (tick, data, interval, comment, E2E, DID).
    void sendCellEdited(int row, int column);
    // A typed cell of the send list that does not read: refused with its
    // place, the cell shows what the row keeps.
    void refuseCell(int row, int column, const QString &problem);
    void on_tableWidgetMessageSignals_itemChanged(QTableWidgetItem *item);
    void on_pushButtonSelectAll_clicked();
    void on_pushButtonUnslectAll_clicked();
    void on_pushButtonListUp_clicked();
    void on_pushButtonListDown_clicked();
    void on_pushButtonListDelete_clicked();
    void on_pushButtonListClear_clicked();
    void on_toolButtonSave_clicked();
    void on_pushButtonListSend_clicked();
    void on_pushButtonWriteToDev_clicked();
    void on_comboBoxListSendMode_currentIndexChanged(int index);
    void on_spinBoxListSendTimes_valueChanged(int value);
    void updateSendData();

protected:
    void devChannelSelected(const QString &text) override;
    void channelTaken() override;
    void devicesUpdated(const QList<DEV_STATE> &list) override;
    void messageAddedByDoubleClick() override;

private:
    void buildRightPane();
    QToolButton *listButton(const char *name, const char *icon, const QString &tip);
    void emptyPage();
    void restoreList();
    void addMsgToTable(int row);
    void rebuildTable();
    void updateMsgToTable(int row);
    void showMsgSignals();
    void refreshSignalRows(int skipRow, int skipColumn);
    void clearSignals();
    int editedRow() const;
    void signalEdited(QTableWidgetItem *item);
    void storeList();
    void applyE2EColumns();
    bool hardwareMode() const;
    // What the device cannot send of the ticked rows in the current mode
    // (DbcSend::deviceLimits; the adapter's table in a hardware mode).
    DeviceLimits::Report listLimits() const;
    void setSending(bool sending);
    void addListed(int proxyRow);
    void sendError(int err);

    DbcSend::List m_list;
    DbcListSender *m_sender = nullptr;
    std::unique_ptr<QSettings> m_settings;
    QTimer m_syncTimer;
    int pressedRow = -1;
    int currentMsgIndex = -1;
    QPointer<CanOfflineWriteJob> m_writeJob;

    SendListModel *m_sendModel = nullptr;
    QTableView *tableWidgetMessageSend = nullptr;
    QTableWidget *tableWidgetMessageSignals = nullptr;
    QLabel *labelSignalNote = nullptr;
    QList<QToolButton *> m_listButtons; // disabled while sending
    QPushButton *pushButtonWriteToDev = nullptr;
};

#endif // FORMCANSENDDBC_H
