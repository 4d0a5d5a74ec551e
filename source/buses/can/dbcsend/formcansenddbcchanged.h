#ifndef FORMCANSENDDBCCHANGED_H
#define FORMCANSENDDBCCHANGED_H

// The signal-change send page ("CSM_DBC_CHANGE" tab of the CAN send
// window): database messages picked from the message list become entries of
// a send list shown as a tree (a message row with one child row per
// signal). Each signal keeps a value, set in the signal panel (physical,
// raw or value description) or in the tree's cells, and may follow a change
// pattern (arithmetic, geometric, sine, triangle, rectangle, random, user
// sequence) whose parameters live in the pattern's form below the panel.
// The list is sent by one ThreadSendCANChanged, entry after entry
// (sequential) or each entry on its own timeline (parallel); edits reach the
// running thread as copies with parameter snapshots. Each device, channel and database file
// keeps its own list in "CANSendList.ini", written at most every 300 ms and
// whenever the page switches lists or closes.
//
// A thin form over DbcChange (records, steps, stored lists) and the signal
// generator forms. GUI thread only.

#include "dbcchange.h"
#include "dbcsendframe.h"
#include "threadretire.h"

#include <QSet>
#include <QTimer>

#include <memory>

class QDoubleSpinBox;
class QGroupBox;
class QSettings;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;
class SigChangeForm;
class ThreadSendCANChanged;

class FormCANSendDBCChanged : public DbcSendFrame
{
    Q_OBJECT

public:
    explicit FormCANSendDBCChanged(QList<DEV_STATE> DevStateList, QWidget *parent = nullptr);
    ~FormCANSendDBCChanged() override;

    void stopSend() override;
    void closePage() override;

    // State a test or the host may read.
    const QList<DBC_CHG_MESSAGE> &sendList() const { return m_sendList; }
    QList<ThreadSendCANChanged *> threads() const { return sendThreads; }
    QTreeWidget *tree() const { return treeWidgetMsgSendList; }
    int currentMessageIndex() const { return currentMsgIndex; }
    bool isSending() const { return m_sending; }
    // SendPage: the send, or a thread started that has not ended yet.
    bool workRuns() const override;
    QString sendListKey() const;
    // The parameter form shown in the change area, or null.
    SigChangeForm *shownForm() const;
    // Writes a pending save of the list now.
    void flushSendList();

public slots:
    void on_DevStateChanged(QList<DEV_STATE> DevStateList) override;
    void addMessageToSendList() override;
    void addAllMessageToSendList() override;
    void on_pushButtonListDelete_clicked();
    void on_pushButtonListClear_clicked();
    void on_pushButtonListSend_clicked();
    void dataSendEnd(int SendedMsgNum, int sendTimeMs);
    void on_treeWidgetMsgSendList_itemClicked(QTreeWidgetItem *item, int column);
    void on_treeWidgetMsgSendList_itemDoubleClicked(QTreeWidgetItem *item, int column);
    void on_treeWidgetMsgSendList_itemSelectionChanged();
    void on_comboBoxValueDescription_currentIndexChanged(int index);
    void on_comboBoxValueChangeType_currentIndexChanged(int index);
    void on_ParameterValueChanged();
    void on_doubleSpinBoxRealValue_valueChanged(double value);
    void on_lineEditRawValue_textChanged(const QString &text);
    void on_spinBoxListSendTimes_valueChanged(int value);
    void closeEditor();
    // A typed cell of the send list that does not read: named with its
    // entry and column, shown, logged.
    void refuse(const QTreeWidgetItem *item, int column, const QString &problem);

protected:
    void devChannelSelected(const QString &text) override;
    void devicesUpdated(const QList<DEV_STATE> &list) override;
    void messageAddedByDoubleClick() override;
    bool loopDisablesCount() const override { return true; }

private:
    void buildRightPane();
    QWidget *buildSignalPanel(QWidget *parent);
    // Appends an entry of the message; while the list runs, one the device
    // cannot send as it stands goes into `lacks` instead.
    void addEntry(const DBC_MESSAGE &msg, DeviceLimits::Report *lacks);
    // What the device cannot send of the entries as they stand (every entry
    // is sent), by row (DbcSend::messageLimits).
    DeviceLimits::Report listLimits() const;
    void addSendListItem(const DBC_CHG_MESSAGE &msg);
    void refreshRows(int index);
    void showSignalInfo(const DBC_CHG_MESSAGE &msg, const DBC_CHG_SIGNAL &sig);
    void clearSignalInfo();
    void connectValueEditors(bool on);
    void commitCurrentSignal();
    void applyPhysicalValue(double value);
    void applyRawValue(uint64_t raw);
    void updateCurrentRowTexts();
    SigChangeForm *createParameterForm(int changeType, const DBC_SIGNAL &sig);
    void applySignalChange(int msgIndex, int sigIndex, int changeType, const QStringList &params);
    void clearChangeParameterArea();
    void showChangeForm(int changeType, QObject *form);
    QString describe(int changeType, QObject *form) const;
    // Empties the signal panel and the change area; the type box shows
    // "无变化", disabled.
    void clearChangeArea();
    void forgetSelection();
    void emptyList();
    void saveSendList();
    void loadSendList();
    // The list with every changing signal's parameter snapshot taken from
    // its form.
    QList<DBC_CHG_MESSAGE> snapshotList() const;
    void updateRunningSends();
    void setSending(bool on);
    void threadFailed(int reason);
    void dropForm(QObject *form);

    QList<DBC_CHG_MESSAGE> m_sendList;
    QList<ThreadSendCANChanged *> sendThreads;
    QSet<ThreadSendCANChanged *> m_retired;
    bool m_sending = false;
    bool sequentialSend = false;
    QTreeWidgetItem *currentItem = nullptr;
    int currentMsgIndex = -1;
    DBC_CHG_MESSAGE currentMessage;
    DBC_CHG_SIGNAL currentSignal;
    QStringList changeTypeNames;
    bool loadingFlag = false;
    bool m_dirty = false;
    QString m_listKey; // the key the shown list belongs to
    std::unique_ptr<QSettings> m_listFile;
    QTimer m_saveTimer;

    QToolButton *pushButtonListDelete = nullptr;
    QToolButton *pushButtonListClear = nullptr;
    QTreeWidget *treeWidgetMsgSendList = nullptr;
    QLabel *labelListNote = nullptr;
    QLineEdit *lineEditSigName = nullptr;
    QDoubleSpinBox *doubleSpinBoxRealValue = nullptr;
    QLineEdit *lineEditRawValue = nullptr;
    QComboBox *comboBoxValueDescription = nullptr;
    QLineEdit *lineEditValueType = nullptr;
    QLineEdit *lineEditMux = nullptr;
    QLineEdit *lineEditUnit = nullptr;
    QLineEdit *lineEditScale = nullptr;
    QLineEdit *lineEditOffset = nullptr;
    QLineEdit *lineEditStartBit = nullptr;
    QLineEdit *lineEditBitWidth = nullptr;
    QLineEdit *lineEditComments = nullptr;
    QComboBox *comboBoxValueChangeType = nullptr;
    QLineEdit *lineEditChangeFormula = nullptr;
    QVBoxLayout *verticalLayoutChangeParameter = nullptr;
    QWidget *m_paramArea = nullptr;
    SigChangeList::CellEditor cellEditor{nullptr};
};

#endif // FORMCANSENDDBCCHANGED_H
