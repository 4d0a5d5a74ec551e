#ifndef LISTSENDPAGE_H
#define LISTSENDPAGE_H

// A send page whose list is a table with a check box in its first column:
// the list actions every such page has ("全选", "反选", "上移", "下移",
// "删除", "清空", "导入", "导出") and the messages of its list files. The
// page keeps its rows, its list-file codec and the texts that name its bus.
//
// All in the GUI thread.

#include "listfile.h"
#include "sendpage.h"

#include <QList>
#include <QString>
#include <QStringList>

class QComboBox;
class QMenu;
class QTableWidget;
class QToolButton;

class ListSendPage : public SendPage
{
    Q_OBJECT

public:
    using SendPage::SendPage;

    // The list table (check box of a row in its first column).
    virtual QTableWidget *table() const = 0;
    // The rows as list-file fields, and the table rebuilt from such rows.
    virtual QList<QStringList> listRows() const = 0;
    virtual void setListRows(const QList<QStringList> &rows) = 0;
    // Writes / reads a list file; a failure is shown and false.
    virtual bool saveListFile(const QString &fileName) = 0;
    virtual bool openListFile(const QString &fileName) = 0;
    // Keeps the list in the page's temporary list file.
    virtual void saveTempListFile() = 0;
    // The device-and-channel box.
    virtual QComboBox *devChannelBox() const = 0;
    // The list actions' menu (see buildListMenu).
    QMenu *listMenu() const { return m_listMenu; }

    void setDevChannelIndex(int index) override;

    bool rowChecked(int row) const;
    void setRowChecked(int row, bool checked);

public slots:
    void ActSelectAll_triggered();
    void ActUnSelectAll_triggered();
    void ActMoveUp_triggered();
    void ActMoveDown_triggered();
    void ActDelete_triggered();
    void ActClearAll_triggered();
    void ActImport_triggered();
    void ActExport_triggered();

protected:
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

private:
    QMenu *m_listMenu = nullptr;
};

#endif // LISTSENDPAGE_H
