#include "udslisttable.h"

#include "listactions.h"
#include "prompter.h"
#include "sendlisttable.h"
#include "udslistmodel.h"

#include <QAction>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <QTableView>
#include <QToolButton>

namespace UdsListTable {

UdsListModel *setUpView(QTableView *view, const QVector<SendListModel::Column> &columns,
                        std::function<void(int row)> clicked)
{
    auto *m = new UdsListModel(view);
    m->setColumns(columns);
    view->setModel(m);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    SendListTable::setUpView(view, m, [m, clicked](int row) {
        if (clicked && row >= 0 && row < m->rowCount())
            clicked(row);
    });
    return m;
}

bool confirmDeleteTicked(QWidget *parent)
{
    return Prompter::question(parent, Texts::tr("提示"), Texts::tr("确定要删除选中行消息？"),
                              QMessageBox::Yes | QMessageBox::No)
           == QMessageBox::Yes;
}

bool confirmClearAll(QWidget *parent)
{
    return Prompter::question(parent, Texts::tr("提示"), Texts::tr("确定要清空列表中的所有数据？"),
                              QMessageBox::Yes | QMessageBox::No)
           == QMessageBox::Yes;
}

void moveTickedUp(const RowAccess &access)
{
    QList<QStringList> rows = access.rows();
    rows = ::ListActions::moveCheckedUp(rows);
    access.setRows(rows);
    access.store();
}

void moveTickedDown(const RowAccess &access)
{
    QList<QStringList> rows = access.rows();
    rows = ::ListActions::moveCheckedDown(rows);
    access.setRows(rows);
    access.store();
}

void deleteTicked(QWidget *parent, const RowAccess &access)
{
    if (!confirmDeleteTicked(parent))
        return;
    QList<QStringList> rows = access.rows();
    rows = ::ListActions::removeChecked(rows);
    access.setRows(rows);
    access.store();
}

void clearAll(QWidget *parent, const RowAccess &access)
{
    if (!confirmClearAll(parent))
        return;
    access.setRows({});
    access.store();
}

QMenu *buildListMenu(QWidget *owner, QWidget *table, QToolButton *button, const ListActions &actions)
{
    auto *menu = new QMenu(Texts::tr("列表操作"), owner);
    struct Def
    {
        const char *text;
        QKeySequence keys;
        const std::function<void()> &run;
    };
    const Def defs[] = {
        {QT_TRANSLATE_NOOP("UdsListTable", "全选"), QKeySequence(QKeySequence::SelectAll), actions.selectAll},
        {QT_TRANSLATE_NOOP("UdsListTable", "反选"), QKeySequence(QStringLiteral("Ctrl+U")), actions.invert},
        {QT_TRANSLATE_NOOP("UdsListTable", "上移"), QKeySequence(QKeySequence::MoveToPreviousLine), actions.moveUp},
        {QT_TRANSLATE_NOOP("UdsListTable", "下移"), QKeySequence(QKeySequence::MoveToNextLine), actions.moveDown},
        {QT_TRANSLATE_NOOP("UdsListTable", "删除"), QKeySequence(QKeySequence::Delete), actions.remove},
        {QT_TRANSLATE_NOOP("UdsListTable", "清空"), QKeySequence(), actions.clear},
        {QT_TRANSLATE_NOOP("UdsListTable", "导入"), QKeySequence(QKeySequence::Open), actions.import},
        {QT_TRANSLATE_NOOP("UdsListTable", "导出"), QKeySequence(QStringLiteral("Ctrl+S")), actions.exportList},
    };
    for (const Def &def : defs) {
        auto *action = new QAction(Texts::tr(def.text), owner);
        action->setShortcut(def.keys);
        action->setShortcutContext(Qt::WidgetShortcut);
        table->addAction(action);
        if (def.run)
            QObject::connect(action, &QAction::triggered, owner, def.run);
        menu->addAction(action);
    }
    button->setMenu(menu);
    button->setPopupMode(QToolButton::MenuButtonPopup);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setText(Texts::tr("列表操作"));
    button->setIcon(QIcon(QStringLiteral(":/image/todo_list.png")));
    return menu;
}

} // namespace UdsListTable
