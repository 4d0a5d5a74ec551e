#ifndef LINLDFFILTERMODEL_H
#define LINLDFFILTERMODEL_H

#include <QSortFilterProxyModel>

// Filter of the LDF-decoded LIN view: a frame row passes by its key cell
// (frame name or ID[PID]), and the signal rows of a passing frame row pass
// with it.
class LINLDFFilterModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
};

#endif // LINLDFFILTERMODEL_H
