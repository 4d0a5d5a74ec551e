#ifndef LISTSENDPAGE_H
#define LISTSENDPAGE_H

// A send page whose list is a table with a check box in its first column:
// the device-and-channel choice, the "列表发送" group, the list actions
// every such page has ("全选", "反选", "上移", "下移", "删除", "清空",
// "导入", "导出"), the rows kept in list files and the messages of those
// files. The page keeps its columns, its list-file codec, its entries and
// the texts that name its bus.
//
// The rows live in the page's SendListTable (a SendListModel of the fields
// of their list-file records, shown by a table view whose cells are painted
// by delegates; an editor exists only while a cell is edited). Lists are
// built in one step, and a page refuses a list longer than its adapter takes
// (rowLimit) with one message before the table changes. The list actions'
// shortcuts belong to the table and act only while the table itself has the
// focus, so keys typed into a cell's editor edit the cell.
//
// All in the GUI thread.

#include "channelboxrefill.h"
#include "devstate.h"
#include "listfile.h"
#include "sendlistmodel.h"
#include "sendlisttable.h"
#include "sendpage.h"

#include <QList>
#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLineEdit;
class QMenu;
class QPushButton;
class QSpinBox;
class QTableView;
class QTimer;
class QToolButton;
class QWidget;

class ListSendPage : public SendPage
{
    Q_OBJECT

public:
    ListSendPage(QList<DEV_STATE> DevStateList, QWidget *parent);
    ~ListSendPage() override;

    // The widgets every such page has; the list table holds a row's check
    // box in its first column.
    QComboBox *devChannelBox() const { return comboBoxDevAndChannel; }
    QSpinBox *frameTimeBox() const { return spinBoxFrameTimeUs; }
    QSpinBox *sendTimesBox() const { return spinBoxSendTimes; }
    QLineEdit *dataEdit() const { return lineEditData; }
    QCheckBox *readBackBox() const { return checkBoxReadBack; }
    QPushButton *sendButton() const { return pushButtonSend; }
    QPushButton *listSendButton() const { return pushButtonListSend; }
    QSpinBox *listSendTimesBox() const { return spinBoxListSendTimes; }
    QCheckBox *cycleBox() const { return checkBoxCycleSendList; }
    QTableView *table() const { return tableView; }
    SendListModel *listModel() const { return m_model; }
    SendListTable *list() const { return m_list; }
    int listRowCount() const;

    // A row as list-file fields (field 0 the select box), and a row
    // appended from such fields (too few add nothing; a full list refuses it
    // with a message).
    QStringList rowFields(int row) const;
    void addListRow(const QStringList &fields);
    // All rows as list-file fields, and the list replaced by such rows in one
    // step; more rows than rowLimit() are refused with one message and the
    // list stays as it was (false).
    QList<QStringList> listRows() const;
    bool setListRows(const QList<QStringList> &rows);
    // The most rows the page's adapter takes in one list (0: no limit).
    virtual int rowLimit() const = 0;
    // Writes / reads a list file; a failure is shown and false.
    bool saveListFile(const QString &fileName);
    bool openListFile(const QString &fileName);
    // The page's temporary list file, which keeps the list between runs.
    virtual QString tempListFileName() const = 0;
    void saveTempListFile();
    // Writes the temporary list file shortly, once edits pause.
    // Rebuilds the list from the temporary list file (empty when there is
    // none).
    void loadTempListFile();

    // The chosen device and channel (m_hasChannel: whether one was chosen).
    // The work the page started runs where it was started (runHandle,
    // runChannel), whatever is chosen by then.
    bool hasChannel() const { return m_hasChannel; }
    int runHandle() const { return m_runHandle; }
    int runChannel() const { return m_runChannel; }
    // SendPage: the page's work runs on the channel it was started on.
    bool sendsOn(int handle, int channel) const override;
    int currentChannel() const { return CurrentChannel; }
    const DEV_STATE &currentDevState() const { return CurrentDevState; }

    // The list actions' menu (see buildListMenu).
    QMenu *listMenu() const { return m_listMenu; }

    void setDevChannelIndex(int index) override;
    // SendPage: the list is kept in the temporary list file.
    void closePage() override;

    bool rowChecked(int row) const;
    void setRowChecked(int row, bool checked);

public slots:
    // Offers the new list's entries. A run whose channel is no longer
    // offered (stopped or reconfigured elsewhere) ends first: the page
    // stops it (stopSend) and shows its buttons idle and its box unlocked.
    void on_DevStateChanged(QList<DEV_STATE> DevStateList) override;
    // Fits the columns to the table and names the page's tab after the
    // chosen entry.
    void showTheTitle();
    // The list's column widths for a table `tableWidth` pixels wide (the
    // page's own; none by default).
    virtual void setColumnWidths(int tableWidth);
    void ActSelectAll_triggered();
    void ActUnSelectAll_triggered();
    void ActMoveUp_triggered();
    void ActMoveDown_triggered();
    void ActDelete_triggered();
    void ActClearAll_triggered();
    void ActImport_triggered();
    void ActExport_triggered();
    // Sends `row` alone.
    virtual void listButtonSend(int row) = 0;
    // "循环发送": the list runs until stopped (pass count -1, locked).
    void on_checkBoxCycleSendList_clicked(bool checked);

protected:
    // The device-and-channel entries the page offers, each with its
    // identity (the box keeps it as the item's data).
    virtual ChannelEntries devChannelEntries(const QList<DEV_STATE> &list) const = 0;
    // After an entry was chosen (CurrentDevState, CurrentChannel set).
    virtual void entrySelected() {}
    // The chosen entry stayed across a device-state change: CurrentDevState
    // holds its device's new record (`before` the one it replaced). What
    // the page derives from the record may follow it here; what the user
    // typed stays. Default: nothing.
    virtual void entryRefreshed(const DEV_STATE &before) { Q_UNUSED(before) }
    // When the box offers no entry.
    virtual void noEntryOffered() {}
    // Offers the entries of `list` through ChannelBoxRefill: the chosen
    // channel stays chosen without a signal (entryRefreshed); another one
    // (or none) reaches the box's handler once (a page that makes its box
    // without newDevChannelRow connects its currentIndexChanged(int) to
    // on_comboBoxDevAndChannel_currentIndexChanged). True when the channel
    // stayed.
    bool fillDevChannels(const QList<DEV_STATE> &list);
    // A send starts on the chosen device and channel: they become the
    // run's, where its stops go. Refused (false, with a message naming the
    // other page) where another page of the window sends.
    bool takeRunChannel();
    // The adapter plays one send per channel: a single send would replace
    // the page's running list there, a list its running single send, a row
    // send either. While the page's own single send (`singleRuns`) or list
    // (`listRuns`) runs, a send of `kind` is refused: says why, logs it and
    // returns true. (A running send's own button stops it instead.)
    enum class SendKind { Single, List, Row };
    bool refuseOverOwnRun(SendKind kind, bool singleRuns, bool listRuns);
    // Whether `entries` offer the channel of device `handle`.
    static bool offers(const ChannelEntries &entries, int handle, int channel);
    QComboBox *entryBox() const override { return comboBoxDevAndChannel; }
    // Whether a channel is chosen and the box names one.
    bool channelChosen() const;

    // Parts of the "手动发送" group, each made where the page's layout puts
    // it: the row of "设备通道：" with the device-and-channel box (its
    // choice goes to on_comboBoxDevAndChannel_currentIndexChanged); the boxes
    // of the send count (-1: until stopped) and the frame period (µs); the
    // row of "回读发送数据" (checked), "添加到列表" and "发送".
    QHBoxLayout *newDevChannelRow(QWidget *parent, QComboBox **box);
    static QSpinBox *newSendTimesBox(QWidget *parent);
    static QSpinBox *newFrameTimeBox(QWidget *parent);
    QHBoxLayout *newSendRow(QWidget *parent, QCheckBox **readBack, QPushButton **addToList, QPushButton **send);

    // Opens the hexadecimal data of the single send (at most `maxBytes`) in
    // the byte editor and takes the edited bytes.
    void editDataBytes(int maxBytes);

    // A hexadecimal spin box of 0..`max`, and a borderless combo box of
    // `items` for a table cell.
    static QSpinBox *newHexSpin(int max, QWidget *parent);
    static QComboBox *newCellCombo(QWidget *parent, const QStringList &items);

    // Adds a label of `label` (made in `parent`) and `w` (at least
    // `minWidth` pixels wide when given) to `row`.
    static void addLabelled(QHBoxLayout *row, QWidget *parent, const QString &label, QWidget *w, int minWidth = 0);

    // The "列表发送" group: the list table with `columns` and the row of the
    // list-actions button (its menu made), the pass count, "循环发送" and
    // "列表发送"; the row stands above the table when `buttonsFirst`. A
    // Button column sends its row alone (listButtonSend).
    struct ListGroup
    {
        QGroupBox *box = nullptr;
        QHBoxLayout *buttons = nullptr;
    };
    using ListColumn = SendListModel::Column;
    ListGroup buildListGroup(const QVector<ListColumn> &columns, bool buttonsFirst = false);
    // Column helpers: a tick box, a text field, a choice kept as its index
    // or its text, a hexadecimal number 0..max kept in decimal, and the
    // row's "发送" button.
    static ListColumn selectColumn(const QString &title);
    static ListColumn textColumn(const QString &title, int field);
    static ListColumn indexColumn(const QString &title, int field, const QStringList &entries);
    static ListColumn choiceColumn(const QString &title, int field, const QStringList &entries);
    static ListColumn hexColumn(const QString &title, int field, int max);
    static ListColumn sendButtonColumn(const QString &title);
    // Every column at least as wide as its title and, for a choice, its
    // longest entry.
    void fitColumnMinimums();
    // The text of a row's field ("" when there is none).
    QString fieldText(int row, int field) const;

    // A record's fields in the form the rows keep (words of the running
    // language, numbers in range); false when the record is refused.
    virtual bool normaliseRow(QStringList *fields) const = 0;
    // Whether `column` of `row` may be edited now (default: yes), and what
    // follows an edit of a cell through the table (default: nothing).
    virtual bool listCellEditable(int row, int column) const;
    virtual void listCellEdited(int row, int column);
    // Shows that `count` rows exceed the page's limit (logged too).
    void refuseOverLimit(int count);

    // The bus's list-file codec.
    virtual bool writeListFile(const QString &fileName, const QList<QStringList> &rows, QString *error) = 0;
    virtual ListFile::Content readListFile(const QString &fileName) const = 0;

    // Makes the menu of the list actions, each with its shortcut, and gives
    // it to `button` (a click shows it).
    void buildListMenu(QToolButton *button);
    // Names the page's tab after the chosen entry, when there is one.
    void showChannelTitle();

    // The list files' extension with its dot (".ucanlist") and the file
    // dialogs' filter.
    virtual QString listExtension() const = 0;
    virtual QString listFilter() const = 0;
    // Shown when an import names a file of another extension.
    virtual QString wrongListExtensionText() const;

protected:
    QList<DEV_STATE> DevStateList;
    DEV_STATE CurrentDevState;
    int CurrentChannel = 0;
    bool m_hasChannel = false;
    int m_runHandle = 0;
    quint8 m_runChannel = 0;

    QComboBox *comboBoxDevAndChannel = nullptr;
    QSpinBox *spinBoxFrameTimeUs = nullptr;
    QSpinBox *spinBoxSendTimes = nullptr;
    QLineEdit *lineEditData = nullptr;
    QPushButton *pushButtonEiditData = nullptr;
    QCheckBox *checkBoxReadBack = nullptr;
    QPushButton *pushButtonAddToList = nullptr;
    QPushButton *pushButtonSend = nullptr;
    QToolButton *toolButtonListActions = nullptr;
    QSpinBox *spinBoxListSendTimes = nullptr;
    QCheckBox *checkBoxCycleSendList = nullptr;
    QPushButton *pushButtonListSend = nullptr;
    QTableView *tableView = nullptr;

protected slots:
    void on_comboBoxDevAndChannel_currentIndexChanged(int index);

private:
    QMenu *m_listMenu = nullptr;
    SendListTable *m_list = nullptr;
    SendListModel *m_model = nullptr;
};

#endif // LISTSENDPAGE_H
