#ifndef DBCSENDFRAME_H
#define DBCSENDFRAME_H

// What the two DBC send pages of the CAN send window share: the
// device-and-channel selector (every started plain-CAN channel of every
// device), the message list of the selected channel's database with its
// text filter, context menu ("添加到列表", "添加所有到列表") and
// double-click, the tab title, the send controls (mode, failure handling,
// send count, loop, send button) and the relays of what the senders report.
//
// The page holds the channel's database through the device state's shared
// reference, so it stays valid for as long as the page shows it, whatever
// the channel dialog does meanwhile. A channel without a database, or with
// a database that holds no message, says so above the message list.
//
// Derived pages (FormCANSendDBC, FormCANSendDBCChanged) build their right
// pane into rightPane(), add the send controls where they want them and
// answer the hooks below. GUI thread only.

#include "cansendpage.h"
#include "dbcdecoder.h"

#include <QSharedPointer>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSortFilterProxyModel;
class QSpinBox;
class QSplitter;
class QStandardItemModel;
class QTableView;
class QAction;
class QHBoxLayout;

class DbcSendFrame : public CanSendPage
{
    Q_OBJECT

public:
    ~DbcSendFrame() override;

    void setDevChannelIndex(int index) override;

    // State a test or the host may read.
    DEV_STATE currentDevice() const { return DevState; }
    int channelIndex() const { return CANIndex; }
    QSharedPointer<DBCDecoder> database() const { return m_db; }
    QComboBox *devChannelBox() const { return comboBoxDevAndChannel; }
    QTableView *messageView() const { return tableViewMessages; }
    QStandardItemModel *messageModel() const { return m_messageModel; }
    QSortFilterProxyModel *messageProxy() const { return m_proxy; }
    QLabel *databaseNote() const { return labelDbcNote; }

    // The database message shown in row `proxyRow` of the (filtered) message
    // list: the first message with that row's name and identifier.
    bool listedMessage(int proxyRow, DBC_MESSAGE *out) const;

public slots:
    void showTheTitle();
    void on_RetryInitDev(int DevHandle);
    void dataSended(int DevHandle, char CANIndex, QList<CANFD_MSG> CANFDMsgList);
    void dataSended(int DevHandle, char CANIndex, QList<CAN_MSG> CANMsgList);
    void on_checkBoxLoop_clicked(bool checked);
    virtual void addMessageToSendList() = 0;
    virtual void addAllMessageToSendList() = 0;

protected:
    // minSelectorWidth: 200 (DBC page) or 250 (signal-change page).
    DbcSendFrame(QList<DEV_STATE> DevStateList, int minSelectorWidth, QWidget *parent);

    // The right pane of the splitter, empty; the page fills it.
    QWidget *rightPane() const { return m_rightPane; }
    // Builds the send controls into `row`: "发送模式：" box with `modes`,
    // the failure box, "发送次数：" spin box, "循环发送", and `extra`
    // buttons before "列表发送".
    void addSendControls(QHBoxLayout *row, const QStringList &modes, const QList<QWidget *> &extra = {});
    // After construction of the page's own widgets: selects the first
    // channel (running the selection hook) and schedules the title.
    void startUp(const QList<DEV_STATE> &DevStateList);

    // Rebuilds the selector from the list (keeping the selection when its
    // entry is still listed); returns true when the selection had to change,
    // in which case the page's sending was stopped.
    bool updateDevChannelList(const QList<DEV_STATE> &list);
    // Takes device and channel from an entry text; false (nothing changed)
    // for a text of 8 characters or fewer. Emits the title.
    bool selectDevChannel(const QString &itemText);
    // The database of the current channel (null when none or the channel
    // index is outside the device).
    QSharedPointer<DBCDecoder> channelDatabase() const;
    // Makes `db` the page's database and fills the message list from it.
    void setDatabase(const QSharedPointer<DBCDecoder> &db);
    void loadMessageList();
    // The selector names a started channel (its item data).
    bool hasChannel() const;
    void setDatabaseNote(const QString &text);
    // The send count field's caption, as a report names it ("发送次数").
    QString sendTimesCaption() const;

    // Hooks.
    // The user (or a rebuild) chose another entry, `text` (empty when the
    // selector was emptied).
    virtual void devChannelSelected(const QString &text) = 0;
    // Device and channel were taken from an entry.
    virtual void channelTaken() {}
    // Each device's new state, before the selector is rebuilt.
    virtual void devicesUpdated(const QList<DEV_STATE> &list) { Q_UNUSED(list) }
    // After a double-click added a message.
    virtual void messageAddedByDoubleClick() {}
    // Loop ticked: also disable the count box.
    virtual bool loopDisablesCount() const { return false; }
    // SendPage: the selector is locked while the page sends.
    QComboBox *entryBox() const override { return comboBoxDevAndChannel; }

    QList<DEV_STATE> DevStateList;
    DEV_STATE DevState;
    int CANIndex = 0;

    // Frame widgets (object names as the page's texts name them).
    QComboBox *comboBoxDevAndChannel = nullptr;
    QSplitter *splitterMsg = nullptr;
    QLineEdit *lineEditMessageFilterStr = nullptr;
    QComboBox *comboBoxMessageFilterType = nullptr;
    QTableView *tableViewMessages = nullptr;
    QLabel *labelDbcNote = nullptr;
    QComboBox *comboBoxListSendMode = nullptr;
    QComboBox *comboBoxFailType = nullptr;
    QSpinBox *spinBoxListSendTimes = nullptr;
    QLabel *labelListSendTimes = nullptr;
    QCheckBox *checkBoxLoop = nullptr;
    QPushButton *pushButtonListSend = nullptr;

private:
    void selectionIndexChanged(int index);
    void filterChanged();

    QSharedPointer<DBCDecoder> m_db;
    QStandardItemModel *m_messageModel = nullptr;
    QSortFilterProxyModel *m_proxy = nullptr;
    QMenu *m_menu = nullptr;
    QAction *m_actAdd = nullptr;
    QAction *m_actAddAll = nullptr;
    QWidget *m_rightPane = nullptr;
};

#endif // DBCSENDFRAME_H
