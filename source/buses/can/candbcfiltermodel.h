#ifndef CANDBCFILTERMODEL_H
#define CANDBCFILTERMODEL_H

#include <QSortFilterProxyModel>

// Filter of the DBC decoding view: rows without child rows (frames without a
// database message, and every signal row) always pass; frame rows with a
// signal table pass the standard test on the filter key column.
class CANDBCFilterModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit CANDBCFilterModel(QObject *parent = nullptr);

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
};

#endif // CANDBCFILTERMODEL_H
