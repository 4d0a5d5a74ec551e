/*
 * Builds a fresh menu for each popup and remembers the cell under the pointer in m_index, which
 * the copy actions and added entries then work on. A process-wide hook can choose an action in
 * place of the interactive menu.
 */
#include "busviewcontextmenu.h"

#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QTreeView>

namespace {

BusViewContextMenu::Hook &hook()
{
    // One static inside a function serves every instance and is constructed on first use.
    static BusViewContextMenu::Hook h;
    return h;
}

} // namespace

BusViewContextMenu::BusViewContextMenu(QTreeView *tree, RowCells rowCells, QObject *parent)
    : QObject(parent)
    , m_tree(tree)
    , m_rowCells(std::move(rowCells))
{
}

void BusViewContextMenu::setHook(Hook h)
{
    hook() = std::move(h);
}

void BusViewContextMenu::addEntry(const QString &text, std::function<void()> run)
{
    m_entries.append({text, std::move(run)});
}

void BusViewContextMenu::popup(const QPoint &pos)
{
    QMenu menu;
    // Stored before anything can trigger, and overwritten even by an invalid index, so an earlier
    // cell is never reused.
    m_index = m_tree->indexAt(pos);
    if (m_index.isValid() && m_index.row() >= 0 && m_index.column() >= 0 && m_index.model()) {
        menu.addAction(tr("复制单元格"), this, &BusViewContextMenu::copyCell, QKeySequence());
        menu.addAction(tr("复制整行"), this, &BusViewContextMenu::copyRow, QKeySequence());
        for (const Entry &e : qAsConst(m_entries))
            menu.addAction(e.text, this, e.run, QKeySequence());
    }
    if (hook()) {
        // The action is triggered while the local menu that owns it still exists; a null result
        // triggers nothing.
        if (QAction *a = hook()(&menu))
            a->trigger();
        return;
    }
    menu.exec(QCursor::pos());
}

void BusViewContextMenu::copyCell()
{
    if (!m_index.isValid())
        return;
    QGuiApplication::clipboard()->setText(m_index.data(Qt::DisplayRole).toString());
}

void BusViewContextMenu::copyRow()
{
    // copyRow() is public and may be called before any popup, when m_index is still invalid.
    if (!m_index.isValid())
        return;
    QGuiApplication::clipboard()->setText(m_rowCells(m_index.row()).join(QLatin1Char('\t')));
}
