#ifndef LISTSENDPAGE_H
#define LISTSENDPAGE_H

// A send page whose list is a table with a check box in its first column:
// the device-and-channel choice, the "列表发送" group, the list actions
// every such page has ("全选", "反选", "上移", "下移", "删除", "清空",
// "导入", "导出"), the rows kept in list files and the messages of those
// files. The page keeps its columns, its list-file codec, its entries and
// the texts that name its bus.
//
// All in the GUI thread.

#include "devstate.h"
#include "listfile.h"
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
class QTableWidget;
class QToolButton;
class QWidget;

class ListSendPage : public SendPage
{
    Q_OBJECT

public:
    ListSendPage(QList<DEV_STATE> DevStateList, QWidget *parent);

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
    QTableWidget *table() const { return tableWidget; }

    // A row as list-file fields (field 0 the select box), and a row
    // appended from such fields (too few add nothing).
    virtual QStringList rowFields(int row) const = 0;
    virtual void addListRow(const QStringList &fields) = 0;
    // All rows as list-file fields, and the table rebuilt from such rows.
    QList<QStringList> listRows() const;
    void setListRows(const QList<QStringList> &rows);
    // Writes / reads a list file; a failure is shown and false.
    bool saveListFile(const QString &fileName);
    bool openListFile(const QString &fileName);
    // The page's temporary list file, which keeps the list between runs.
    virtual QString tempListFileName() const = 0;
    void saveTempListFile();
    // Rebuilds the list from the temporary list file (empty when there is
    // none).
    void loadTempListFile();

    // The chosen device and channel (m_hasChannel: whether one was chosen).
    bool hasChannel() const { return m_hasChannel; }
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
    // The device-and-channel entries the page offers, and the device
    // handle and channel of an entry.
    virtual QStringList devChannelEntries(const QList<DEV_STATE> &list) const = 0;
    virtual bool parseEntry(const QString &text, int *handle, quint8 *channel) const = 0;
    // After an entry was chosen (CurrentDevState, CurrentChannel set).
    virtual void entrySelected() {}
    // When the box offers no entry.
    virtual void noEntryOffered() {}
    // Offers the entries of `list` and takes the one chosen.
    void fillDevChannels(const QList<DEV_STATE> &list);
    // Whether a channel is chosen and the box names one.
    bool channelChosen() const;

    // Parts of the "手动发送" group, each made where the page's layout puts
    // it: the row of "设备通道：" with the device-and-channel box; the boxes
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

    // The "列表发送" group: the list table with `titles` and the row of the
    // list-actions button (its menu made), the pass count, "循环发送" and
    // "列表发送"; the row stands above the table when `buttonsFirst`.
    struct ListGroup
    {
        QGroupBox *box = nullptr;
        QHBoxLayout *buttons = nullptr;
    };
    ListGroup buildListGroup(const QStringList &titles, bool buttonsFirst = false);

    // Cells of the list rows: a centred check box in column 0, a "发送"
    // button in `column` that sends its row alone.
    QCheckBox *addSelectCell(int row, bool checked);
    QPushButton *addSendCell(int row, int column);
    // The row that holds `cellWidget` in `column`; -1 when none.
    int rowOf(const QWidget *cellWidget, int column) const;
    // The text of an item cell ("" when there is none).
    QString itemText(int row, int column) const;

    // The bus's list-file codec.
    virtual bool writeListFile(const QString &fileName, const QList<QStringList> &rows, QString *error) = 0;
    virtual ListFile::Content readListFile(const QString &fileName) const = 0;

    // Makes the menu of the list actions, each with its shortcut, and gives
    // it to `button` (a click shows it).
    void buildListMenu(QToolButton *button);
    // Fills the device-and-channel box with `items` without its signals,
    // keeping the entry chosen before where it is still offered; true when
    // an entry is chosen.
    bool fillDevChannelBox(const QStringList &items);
    // Names the page's tab after the chosen entry, when there is one.
    void showChannelTitle();

    // The list files' extension with its dot (".ucanlist") and the file
    // dialogs' filter.
    virtual QString listExtension() const = 0;
    virtual QString listFilter() const = 0;
    // Shown when an import names a file of another extension.
    virtual QString wrongListExtensionText() const;

    // For saveListFile / openListFile: a list file that could not be
    // written (logged and shown), and whether `content` was read (if not,
    // logged and shown why).
    void listWriteFailed(const QString &fileName, const QString &error);
    bool listReadOk(const ListFile::Content &content, const QString &fileName);
public:
    // Shows the lines a read refused (Content::errors), naming the file and
    // each line; nothing when there are none. For every list page.
    static void reportRefusedLines(QWidget *parent, const ListFile::Content &content, const QString &fileName);

protected:
    QList<DEV_STATE> DevStateList;
    DEV_STATE CurrentDevState;
    int CurrentChannel = 0;
    bool m_hasChannel = false;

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
    QTableWidget *tableWidget = nullptr;

protected slots:
    void on_comboBoxDevAndChannel_currentIndexChanged(const QString &text);

private:
    QMenu *m_listMenu = nullptr;
};

#endif // LISTSENDPAGE_H
