#include "udslistmodel.h"

UdsListModel::UdsListModel(QObject *parent) : SendListModel(parent)
{
}

void UdsListModel::setCheckField(int column, int field)
{
    m_checkFields.insert(column, field);
}

QVariant UdsListModel::data(const QModelIndex &index, int role) const
{
    const auto it = m_checkFields.constFind(index.column());
    if (role == Qt::CheckStateRole && index.isValid() && it != m_checkFields.constEnd())
        return field(index.row(), it.value()) == QLatin1String("1") ? Qt::Checked : Qt::Unchecked;
    return SendListModel::data(index, role);
}

bool UdsListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    const auto it = m_checkFields.constFind(index.column());
    if (it == m_checkFields.constEnd() || role != Qt::CheckStateRole)
        return SendListModel::setData(index, value, role);
    if (!index.isValid() || index.row() >= rowCount())
        return false;
    setField(index.row(), it.value(), value.toInt() == Qt::Checked ? QStringLiteral("1") : QStringLiteral("0"));
    emit cellEdited(index.row(), index.column());
    return true;
}

Qt::ItemFlags UdsListModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = SendListModel::flags(index);
    if (!index.isValid())
        return f;
    if (m_checkFields.contains(index.column())) {
        f |= Qt::ItemIsUserCheckable;
        if (columns().value(index.column()).field < 0)
            f &= ~Qt::ItemIsEditable;
    }
    return f;
}
