#include "candbcfiltermodel.h"

CANDBCFilterModel::CANDBCFilterModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{
}

bool CANDBCFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
    if (sourceModel()->rowCount(index) == 0)
        return true;
    return QSortFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent);
}
