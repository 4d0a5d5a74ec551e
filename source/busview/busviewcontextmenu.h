#ifndef BUSVIEWCONTEXTMENU_H
#define BUSVIEWCONTEXTMENU_H

// The context menu of a trace table: on a cell it offers "复制单元格" (the
// cell's display text to the clipboard), "复制整行" (the shown row's cells,
// as the bus's model gives them, joined by tabs, no line end) and the
// entries a bus adds (such as "添加到发送列表"), in that order; below the
// last row it has no entries. The entries work on the cell under the
// pointer when the menu opened (index()).
//
// Tests pick an entry through setHook instead of running the menu.
//
// GUI thread only.

#include <QModelIndex>
#include <QObject>
#include <QPoint>
#include <QStringList>

#include <functional>

class QAction;
class QMenu;
class QTreeView;

class BusViewContextMenu : public QObject
{
    Q_OBJECT

public:
    // The cells of shown row `row` (0 = the top row on screen).
    using RowCells = std::function<QStringList(int row)>;
    // Picks an entry of the built menu (null: none) instead of running it;
    // an empty function restores running it.
    using Hook = std::function<QAction *(QMenu *)>;

    BusViewContextMenu(QTreeView *tree, RowCells rowCells, QObject *parent);

    // An entry after the two copy entries.
    void addEntry(const QString &text, std::function<void()> run);
    // Builds the menu for the cell at `pos` (viewport coordinates) and runs it
    // at the pointer.
    void popup(const QPoint &pos);
    QModelIndex index() const { return m_index; }

    void copyCell();
    void copyRow();

    static void setHook(Hook hook);

private:
    struct Entry
    {
        QString text;
        std::function<void()> run;
    };
    QTreeView *m_tree;
    RowCells m_rowCells;
    QList<Entry> m_entries;
    QModelIndex m_index;
};

#endif // BUSVIEWCONTEXTMENU_H
