#ifndef TEST_LISTVIEW_H
#define TEST_LISTVIEW_H

// List tables as a test reaches them: a view on a SendListModel, its cells
// read and edited through the model as the view's delegates do.

#include "sendlistmodel.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <QTreeView>

namespace ListView {

inline QTableView *view(QObject *parent, const char *name)
{
    return parent ? parent->findChild<QTableView *>(QLatin1String(name)) : nullptr;
}

inline SendListModel *model(QObject *parent, const char *name)
{
    QTableView *v = view(parent, name);
    return v ? qobject_cast<SendListModel *>(v->model()) : nullptr;
}

// The list emptied without a question (a test's starting point).
inline bool empty(QObject *parent, const char *name)
{
    SendListModel *m = model(parent, name);
    if (!m)
        return false;
    m->setRows({});
    return true;
}

inline QString text(const QTableView *v, int row, int column)
{
    return v->model()->index(row, column).data().toString();
}

inline bool ticked(const QTableView *v, int row, int column)
{
    return v->model()->index(row, column).data(Qt::CheckStateRole).toInt() == Qt::Checked;
}

// An edit as the cell's editor commits it (a choice by its text, a tick).
inline bool edit(QTableView *v, int row, int column, const QVariant &value)
{
    return v->model()->setData(v->model()->index(row, column), value);
}

// Entry `i` of a choice cell, as its combo box picks it.
inline bool choose(QTableView *v, int row, int column, int i)
{
    auto *m = qobject_cast<SendListModel *>(v->model());
    return m && v->model()->setData(v->model()->index(row, column), m->entries(row, column).value(i));
}

// A click on the painted button of a Button cell, as a user makes it (the
// view shown).
inline void clickButton(QTableView *v, int row, int column)
{
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, v->visualRect(v->model()->index(row, column)).center());
}

inline int rows(const QTableView *v)
{
    return v->model()->rowCount();
}

inline bool tick(QTableView *v, int row, int column, bool on)
{
    return v->model()->setData(v->model()->index(row, column), on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
}

// The title of the first column `view` does not show whole within its
// width at the start of its rows (it scrolls sideways to it); empty when
// every column shows side by side.
inline QString firstColumnOutside(const QAbstractItemView *view)
{
    auto *table = qobject_cast<const QTableView *>(view);
    auto *tree = qobject_cast<const QTreeView *>(view);
    const QHeaderView *header = table ? table->horizontalHeader() : tree ? tree->header() : nullptr;
    if (!header)
        return QStringLiteral("(no columns)");
    int right = 0;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (header->isSectionHidden(logical))
            continue;
        right += header->sectionSize(logical);
        if (right > view->viewport()->width())
            return view->model()->headerData(logical, Qt::Horizontal).toString();
    }
    return QString();
}

// The text of the first cell among the view's rows (up to `rows`) that
// its column cuts, without the whole in its tool tip; empty when none. A
// hidden column shows nothing.
inline QString firstCutCell(const QAbstractItemView *view, int rows = 50)
{
    const QAbstractItemModel *m = view->model();
    auto *table = qobject_cast<const QTableView *>(view);
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    for (int r = 0; r < qMin(rows, m->rowCount()); ++r) {
        for (int c = 0; c < m->columnCount(); ++c) {
            if (table && table->isColumnHidden(c))
                continue;
            const QModelIndex index = m->index(r, c);
            const QString text = index.data().toString();
            if (text.isEmpty() || !index.data(Qt::ToolTipRole).toString().isEmpty())
                continue;
            int needs = view->fontMetrics().horizontalAdvance(text) + 2 * margin;
            if (index.data(Qt::CheckStateRole).isValid())
                needs += view->style()->pixelMetric(QStyle::PM_IndicatorWidth) + 4;
            if (view->visualRect(index).width() < needs)
                return text;
        }
    }
    return QString();
}

} // namespace ListView

#endif // TEST_LISTVIEW_H
