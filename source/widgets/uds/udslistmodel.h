#ifndef UDSLISTMODEL_H
#define UDSLISTMODEL_H

// The rows of a request or rule list whose cells hold more than one tick: a
// SendListModel in which further columns show a field as a check box ("1"
// ticked, anything else not). A column whose own field is -1 is only the box;
// a text column with a check field shows the box before its text (the UDS
// consoles' "check response" cell: the tick and the expected bytes).
//
// GUI thread only.

#include "sendlistmodel.h"

#include <QHash>

class UdsListModel : public SendListModel
{
    Q_OBJECT

public:
    explicit UdsListModel(QObject *parent = nullptr);

    // Column `column` shows field `field` as a check box.
    void setCheckField(int column, int field);

    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    QHash<int, int> m_checkFields;
};

#endif // UDSLISTMODEL_H
