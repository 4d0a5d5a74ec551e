#include "sendlistmodel.h"

SendListModel::SendListModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

SendListModel::Column SendListModel::column(const QString &title, Kind kind, int field, int max)
{
    Column c;
    c.title = title;
    c.kind = kind;
    c.field = field;
    c.max = max;
    return c;
}

void SendListModel::setColumns(const QVector<Column> &columns)
{
    beginResetModel();
    m_columns = columns;
    endResetModel();
}

QStringList SendListModel::entries(int row, int column) const
{
    const Column &c = m_columns.at(column);
    return c.entriesOf ? c.entriesOf(row) : c.entries;
}

int SendListModel::maximum(int row, int column) const
{
    const Column &c = m_columns.at(column);
    return c.maxOf ? c.maxOf(row) : c.max;
}

void SendListModel::setRows(QList<QStringList> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

void SendListModel::appendRow(const QStringList &fields)
{
    const int r = m_rows.size();
    beginInsertRows(QModelIndex(), r, r);
    m_rows.append(fields);
    endInsertRows();
}

void SendListModel::rowChanged(int r)
{
    emit dataChanged(index(r, 0), index(r, columnCount() - 1));
}

void SendListModel::setField(int r, int f, const QString &value)
{
    if (r < 0 || r >= m_rows.size() || f < 0)
        return;
    QStringList &fields = m_rows[r];
    while (fields.size() <= f)
        fields.append(QString());
    if (fields.at(f) == value)
        return;
    fields[f] = value;
    rowChanged(r);
}

bool SendListModel::checked(int r) const
{
    const QString f = field(r, 0);
    return !f.isEmpty() && f != QLatin1String("0");
}

void SendListModel::setChecked(int r, bool on)
{
    setField(r, 0, on ? QStringLiteral("1") : QStringLiteral("0"));
}

void SendListModel::checkAll()
{
    for (QStringList &fields : m_rows) {
        if (fields.isEmpty())
            fields.append(QString());
        fields[0] = QStringLiteral("1");
    }
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, 0), index(m_rows.size() - 1, 0));
}

void SendListModel::invertChecks()
{
    for (int r = 0; r < m_rows.size(); ++r) {
        const bool on = checked(r);
        QStringList &fields = m_rows[r];
        if (fields.isEmpty())
            fields.append(QString());
        fields[0] = on ? QStringLiteral("0") : QStringLiteral("1");
    }
    if (!m_rows.isEmpty())
        emit dataChanged(index(0, 0), index(m_rows.size() - 1, 0));
}

int SendListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}

int SendListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columns.size();
}

QVariant SendListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_columns.size())
        return QVariant();
    const int r = index.row();
    const Column &c = m_columns.at(index.column());
    const QString value = field(r, c.field);
    switch (c.kind) {
    case Kind::Select:
        if (role == Qt::CheckStateRole)
            return checked(r) ? Qt::Checked : Qt::Unchecked;
        return QVariant();
    case Kind::Text:
    case Kind::Choice:
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return value;
        // A text longer than its column is elided; the whole text shows on hover.
        if (role == Qt::ToolTipRole && !value.isEmpty())
            return value;
        return QVariant();
    case Kind::Index:
        if (role == Qt::DisplayRole || role == Qt::EditRole) {
            if (c.parse)
                return entries(r, index.column()).value(c.parse(value));
            bool ok = false;
            const int i = value.trimmed().toInt(&ok);
            return ok ? entries(r, index.column()).value(i) : QString();
        }
        return QVariant();
    case Kind::Number: {
        const int n = c.parse ? c.parse(value) : value.trimmed().toInt();
        if (role == Qt::DisplayRole)
            return QString::number(n);
        if (role == Qt::EditRole)
            return n;
        return QVariant();
    }
    case Kind::Real: {
        const double v = value.trimmed().toDouble();
        if (role == Qt::DisplayRole)
            return QString::number(v, 'f', c.decimals);
        if (role == Qt::EditRole)
            return v;
        return QVariant();
    }
    case Kind::Hex: {
        const int n = c.parse ? c.parse(value) : value.trimmed().toInt();
        if (role == Qt::DisplayRole)
            return QString::number(n, 16).toUpper();
        if (role == Qt::EditRole)
            return n;
        return QVariant();
    }
    case Kind::Button:
        if (role == Qt::DisplayRole)
            return c.entries.value(0);
        return QVariant();
    }
    return QVariant();
}

bool SendListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_columns.size())
        return false;
    const int r = index.row();
    const int column = index.column();
    const Column &c = m_columns.at(column);
    QString text;
    switch (c.kind) {
    case Kind::Select:
        if (role != Qt::CheckStateRole)
            return false;
        text = value.toInt() == Qt::Checked ? QStringLiteral("1") : QStringLiteral("0");
        break;
    case Kind::Text:
    case Kind::Choice:
        if (role != Qt::EditRole)
            return false;
        text = value.toString();
        break;
    case Kind::Index: {
        if (role != Qt::EditRole)
            return false;
        const int i = entries(r, column).indexOf(value.toString());
        if (i < 0)
            return false;
        text = c.format ? c.format(i) : QString::number(i);
        break;
    }
    case Kind::Real:
        if (role != Qt::EditRole)
            return false;
        text = QString::number(qBound(0.0, value.toDouble(), double(maximum(r, column))), 'g', 6);
        break;
    case Kind::Number:
    case Kind::Hex:
        if (role != Qt::EditRole)
            return false;
        text = c.format ? c.format(qBound(0, value.toInt(), maximum(r, column)))
                        : QString::number(qBound(0, value.toInt(), maximum(r, column)));
        break;
    case Kind::Button:
        return false;
    }
    setField(r, c.field, text);
    emit cellEdited(r, column);
    return true;
}

Qt::ItemFlags SendListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid() || index.column() >= m_columns.size())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    switch (m_columns.at(index.column()).kind) {
    case Kind::Select:
        return f | Qt::ItemIsUserCheckable;
    case Kind::Button:
        return f;
    default:
        break;
    }
    if (!m_editable || m_editable(index.row(), index.column()))
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant SendListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Horizontal)
        return m_columns.value(section).title;
    return section + 1;
}
