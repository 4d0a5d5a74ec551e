#ifndef TEST_LISTVIEW_H
#define TEST_LISTVIEW_H

// List tables as a test reaches them: a view on a SendListModel, its cells
// read and edited through the model as the view's delegates do.

#include "sendlistmodel.h"

#include <QAbstractItemModel>
#include <QTableView>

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

inline int rows(const QTableView *v)
{
    return v->model()->rowCount();
}

inline bool tick(QTableView *v, int row, int column, bool on)
{
    return v->model()->setData(v->model()->index(row, column), on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
}

} // namespace ListView

#endif // TEST_LISTVIEW_H
