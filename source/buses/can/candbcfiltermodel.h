#ifndef CANDBCFILTERMODEL_H
#define CANDBCFILTERMODEL_H

#include <QSortFilterProxyModel>

// Filter of the DBC decoding view: rows without child rows (frames without a
// database message, and every signal row) always pass; frame rows with a
// signal table pass the standard test on the filter key column. The cells of
// the columns whose texts may be longer than the column shows (a frame's
// data bytes or a signal's value description, and the comments of the last
// column) tell their whole text as their tool tip.
class CANDBCFilterModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit CANDBCFilterModel(QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
};

#endif // CANDBCFILTERMODEL_H
