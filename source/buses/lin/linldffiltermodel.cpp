#include "linldffiltermodel.h"

bool LINLDFFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (QSortFilterProxyModel::filterAcceptsRow(sourceRow, sourceParent))
        return true;
    if (sourceParent.isValid())
        return QSortFilterProxyModel::filterAcceptsRow(sourceParent.row(), sourceParent.parent());
    return false;
}
