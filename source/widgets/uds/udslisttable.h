#ifndef UDSLISTTABLE_H
#define UDSLISTTABLE_H

// What the request tables of the UDS consoles and send-list pages (CAN and
// LIN) share: their rows in a model shown by a table view with delegates
// (UdsListModel: a widget exists only while a cell is edited), the moves
// and deletes of the ticked rows (ListActions), and the list menu "列表操作"
// with its eight actions.
//
// The list menu's actions are
// "全选", "反选" (Ctrl+U), "上移", "下移", "删除", "清空", "导入", "导出"
// (Ctrl+S) with the platform's select-all, previous-line, next-line, delete
// and open keys; their keys act on the table while it has the focus, so that
// the arrow and delete keys keep their meaning in the editors.
//
// GUI thread only.

#include "sendlistmodel.h"

#include <QCoreApplication>
#include <QList>
#include <QStringList>

#include <functional>

class QMenu;
class QTableView;
class QToolButton;
class QWidget;
class UdsListModel;

namespace UdsListTable {

// Gives `view` a new model of `columns` (owned by the view), the delegates
// of the columns, rows of one height and no selection; a Button column's
// click calls `clicked` with the row.
UdsListModel *setUpView(QTableView *view, const QVector<SendListModel::Column> &columns,
                        std::function<void(int row)> clicked = {});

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
QMenu *buildListMenu(QWidget *owner, QWidget *table, QToolButton *button, const ListActions &actions);

// The same for a form with the slots ActSelectAll_triggered,
// ActUnSelectAll_triggered, ActMoveUp_triggered, ActMoveDown_triggered,
// ActDelete_triggered, ActClearAll_triggered, ActImport_triggered and
// ActExport_triggered.
template <class Form>
QMenu *buildListMenu(Form *form, QWidget *table, QToolButton *button)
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
