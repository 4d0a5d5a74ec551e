#include "candbcfiltermodel.h"

namespace {

// A frame's data bytes, a signal's value description.
constexpr int kLongColumn = 4;

} // namespace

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

QVariant CANDBCFilterModel::data(const QModelIndex &index, int role) const
{
    if (role == Qt::ToolTipRole && index.isValid()
        && (index.column() == kLongColumn || index.column() == columnCount(index.parent()) - 1)) {
        const QString text = QSortFilterProxyModel::data(index, Qt::DisplayRole).toString();
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    return QSortFilterProxyModel::data(index, role);
}
