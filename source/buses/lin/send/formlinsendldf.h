#ifndef FORMLINSENDLDF_H
#define FORMLINSENDLDF_H

// The LDF send page of the LIN send window (mode "LSM_LDF"): on a started
// LIN channel whose settings name an LDF, the user puts frames of the LDF's
// frame tree (single frames, schedule tables, nodes' configurable frames)
// into a send list, edits their signals as raw, logical or physical values
// and sends the ticked entries: as LIN master through the shared list-send
// engine (once, N passes or endlessly), as LIN slave by loading them into
// the adapter's slave table. The list is kept per LDF in
// "FerrolyzerSettings.ini" and can be saved as a LIN list file.
//
// A thin form over LdfSendList; sending is ThreadSendLINListData's work.
// GUI thread only; the page stops its engine and waits for it when it goes.

#include "channelboxrefill.h"
#include "ldfdecoder.h"
#include "ldfsendlist.h"
#include "linsendmsg.h"
#include "linsendpage.h"
#include "threadsendlinlistdata.h"

#include <QModelIndex>
#include <QMutex>
#include <QPointer>
#include <QSharedPointer>

#include <array>
#include <memory>

class QCheckBox;
class LdfFramePane;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSettings;
class QSortFilterProxyModel;
class QSpinBox;
class QStandardItemModel;
class QTableWidget;
class QTableView;
class QTableWidgetItem;
class SendListModel;
class QToolButton;
class QThread;
class QTreeView;


class FormLINSendLDF : public LinSendPage
{
    Q_OBJECT

public:
    enum Column { ColSelect, ColName, ColId, ColLength, ColB0, ColCheck = 12, ColPublisher, ColDelay, ColE2E, ColDID,
                  ColCount, ColumnCount };

    explicit FormLINSendLDF(QList<DEV_STATE> DevStateList, QWidget *parent = nullptr);
    ~FormLINSendLDF() override;

    void setDevChannelIndex(int index) override;
    void stopSend() override;
    // SendPage: the list send runs, or its thread has not ended yet (a
    // loaded slave table stays in the adapter by design and is no run).
    bool workRuns() const override;

    // Used by the tests and the screenshot tool.
    QTreeView *frameTree() const { return treeViewFrames; }
    QTableView *sendTable() const { return tableWidgetSendFrames; }
    QTableWidget *signalTable() const { return tableWidgetFrameSignals; }
    QPushButton *listSendButton() const { return pushButtonListSend; }
    QCheckBox *cycleBox() const { return checkBoxCycleSend; }
    QSpinBox *timesBox() const { return spinBoxListSendTimes; }
    const QList<LDFDecoder::LIN_FRAME> &sendList() const { return SendFrameList; }
    ThreadSendLINListData *listThread() const { return SendThread; }
    const DEV_STATE &currentDevice() const { return CurrentDevState; }
    // Adds what the tree item at `index` (of the tree's model) stands for.
    void addTreeItem(const QModelIndex &index);
    // Shows the signals of send row `row`.
    void selectSendRow(int row);
    bool saveListFile(const QString &fileName);
    // The ticked entries as offline send requests ("写入设备").
    QList<LIN_SEND_MSG_INFO> offlineRequests();
    QPushButton *offlineWriteButton() const { return pushButtonOfflineWrite; }
    QToolButton *saveButton() const { return toolButtonSave; }

public slots:
    void on_DevStateChanged(QList<DEV_STATE> DevStateList) override;
    void checkLDFLoaded();
    void on_RetryInitDev(int DevHandle);
    void dataSended(int ret, int sendTimeMs, int DevHandle, char LINIndex, QList<LIN_EX_MSG> MsgList);
    void dataSendEnd(int SendedMsgNum, int sendTimeMs);
    void on_pushButtonListSend_clicked();
    void on_checkBoxCycleSend_clicked(bool checked);
    void on_pushButtonOfflineWrite_clicked();

protected:
    void showEvent(QShowEvent *event) override;
    QComboBox *entryBox() const override { return comboBoxDevAndChannel; }

private:
    void buildUi();
    void updateDevChannelCombo(const QList<DEV_STATE> &list);
    // The button reads "停止发送": the list runs (master) or the slave
    // table is loaded (slave).
    void setListActive(bool on);
    void channelChanged(const QString &text);
    bool isMaster() const;
    bool hasLDF() const;
    LdfSendList::Context context() const;
    void loadFrameTree();
    void clearLDFData();
    void rebuildTable();
    void addRow(const LDFDecoder::LIN_FRAME &frame);
    void setRowBytes(int row, const LDFDecoder::LIN_FRAME &frame);
    // Takes the send table's cells into SendFrameList; the refusal of the
    // first DID that does not read (that frame keeps its DID), else empty.
    QString takeTableState();
    void storeList();
    void showFrameSignals();
    void showSignalRow(int row);
    void showCoding(int row);
    void signalEdited(QTableWidgetItem *item);
    void logicalChosen(int row, int index);
    void sendTableEdited(int row, int column);
    // The current frame's edited signal values into the list and the
    // settings, then into a running send or the slave table.
    void updateFrameListRawValue(bool fromEdit);
    void loadSlaveTable(bool reset);
    void syncDevStateList();
    void onGotError(int err);
    QString e2eFile() const;

    QList<DEV_STATE> DevStateList;
    DEV_STATE CurrentDevState;
    int CurrentChannel = 0;
    QSharedPointer<LDFDecoder> CurrentLDFDecoder;
    QList<LDFDecoder::LIN_FRAME> SendFrameList;
    LDFDecoder::LIN_FRAME CurrentFrame;
    int CurrentRow = -1;
    QString ListKey;
    // The channel the missing-LDF warning was last shown for.
    ChannelIdentity LDFWarnedChannel;
    bool slaveLoaded = false;
    bool m_listActive = false;
    // The device and channel the list send was started on.
    int m_runHandle = 0;
    int m_runChannel = -1;
    bool building = false;
    std::unique_ptr<QSettings> Settings;
    std::array<QMutex, 8> SendMutex;
    QPointer<ThreadSendLINListData> SendThread;
    QList<QPointer<ThreadSendLINListData>> oldThreads;
    QPointer<QThread> offlineWriter;
    QPushButton *pushButtonOfflineWrite = nullptr;

    QComboBox *comboBoxDevAndChannel = nullptr;
    LdfFramePane *framePane = nullptr;
    QTreeView *treeViewFrames = nullptr;
    QToolButton *pushButtonSelectAll = nullptr;
    QToolButton *pushButtonUnslectAll = nullptr;
    QToolButton *toolButtonSave = nullptr;
    QToolButton *toolButtonRemove = nullptr;
    QToolButton *pushButtonListClear = nullptr;
    QCheckBox *checkBoxChangeAll = nullptr;
    QSpinBox *spinBoxListSendTimes = nullptr;
    QCheckBox *checkBoxCycleSend = nullptr;
    QPushButton *pushButtonListSend = nullptr;
    SendListModel *sendModel = nullptr;
    QTableView *tableWidgetSendFrames = nullptr;
    QTableWidget *tableWidgetFrameSignals = nullptr;
    QTableWidget *tableWidgetSignalValueCoding = nullptr;
};

#endif // FORMLINSENDLDF_H
