#ifndef UDSLISTTABLE_H
#define UDSLISTTABLE_H

// What the request tables of the UDS consoles and send-list pages (CAN and
// LIN) share: the check-box cells, ticking and inverting a column, and the
// list menu "列表操作" with its eight actions.
//
// A check cell is a widget holding one check box without margins, centred,
// or left-aligned and followed by a line edit (the console's "check
// response" cell: tick and expected bytes). The list menu's actions are
// "全选", "反选" (Ctrl+U), "上移", "下移", "删除", "清空", "导入", "导出"
// (Ctrl+S) with the platform's select-all, previous-line, next-line, delete
// and open keys; their keys act on the table while it has the focus, so that
// the arrow and delete keys keep their meaning in the editors.
//
// GUI thread only.

#include <QCoreApplication>
#include <QList>
#include <QStringList>

#include <functional>

class QCheckBox;
class QLineEdit;
class QMenu;
class QTableWidget;
class QToolButton;
class QWidget;

namespace UdsListTable {

QWidget *checkCell(bool checked, QLineEdit *edit = nullptr);
QCheckBox *checkOf(const QWidget *cell);
QLineEdit *editOf(const QWidget *cell);
// The tick of the check cell at (row, column); false without one.
bool isChecked(const QTableWidget *table, int row, int column);

void checkAll(QTableWidget *table, int column);
void invertAll(QTableWidget *table, int column);

// The questions before deleting the ticked rows ("确定要删除选中行消息？") and
// before emptying the list ("确定要清空列表中的所有数据？"), titled "提示";
// true when the user answers Yes.
bool confirmDeleteTicked(QWidget *parent);
bool confirmClearAll(QWidget *parent);

// A list kept as rows of text fields whose first field is the tick ("1"):
// how a form reads its table, refills it and stores it. The edits below
// work on the rows in memory, then store them, so a list file that cannot
// be written never brings stale rows back.
struct RowAccess
{
    std::function<QList<QStringList>()> rows;
    std::function<void(const QList<QStringList> &)> setRows;
    std::function<void()> store;
};
void moveTickedUp(const RowAccess &access);
void moveTickedDown(const RowAccess &access);
// After confirmDeleteTicked.
void deleteTicked(QWidget *parent, const RowAccess &access);
// After confirmClearAll.
void clearAll(QWidget *parent, const RowAccess &access);

struct ListActions
{
    std::function<void()> selectAll, invert, moveUp, moveDown, remove, clear, import, exportList;
};

// Builds the list menu (owned by `owner`), adds its actions to `table` and
// gives it to `button` (menu-button popup, text "列表操作" beside the
// ":/image/todo_list.png" icon).
QMenu *buildListMenu(QWidget *owner, QTableWidget *table, QToolButton *button, const ListActions &actions);

// The same for a form with the slots ActSelectAll_triggered,
// ActUnSelectAll_triggered, ActMoveUp_triggered, ActMoveDown_triggered,
// ActDelete_triggered, ActClearAll_triggered, ActImport_triggered and
// ActExport_triggered.
template <class Form>
QMenu *buildListMenu(Form *form, QTableWidget *table, QToolButton *button)
{
    ListActions a;
    a.selectAll = [form] { form->ActSelectAll_triggered(); };
    a.invert = [form] { form->ActUnSelectAll_triggered(); };
    a.moveUp = [form] { form->ActMoveUp_triggered(); };
    a.moveDown = [form] { form->ActMoveDown_triggered(); };
    a.remove = [form] { form->ActDelete_triggered(); };
    a.clear = [form] { form->ActClearAll_triggered(); };
    a.import = [form] { form->ActImport_triggered(); };
    a.exportList = [form] { form->ActExport_triggered(); };
    return buildListMenu(form, table, button, a);
}

class Texts
{
    Q_DECLARE_TR_FUNCTIONS(UdsListTable)
};

} // namespace UdsListTable

#endif // UDSLISTTABLE_H
