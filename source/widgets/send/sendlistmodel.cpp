#include "sendlistmodel.h"

#include <QPair>

#include <algorithm>

namespace {

// Past this many blocks of ticked rows one reordering (or compaction) of
// the whole list is cheaper than a step per block.
constexpr int kMaxBlockSteps = 64;

} // namespace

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

void SendListModel::setColumnTexts(const QVector<Column> &columns)
{
    if (columns.size() != m_columns.size()) {
        setColumns(columns);
        return;
    }
    m_columns = columns;
    if (!m_columns.isEmpty())
        emit headerDataChanged(Qt::Horizontal, 0, m_columns.size() - 1);
    if (!m_rows.isEmpty() && !m_columns.isEmpty())
        emit dataChanged(index(0, 0), index(m_rows.size() - 1, m_columns.size() - 1));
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

void SendListModel::refreshRow(int r)
{
    if (r >= 0 && r < m_rows.size())
        rowChanged(r);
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

namespace {

// As SendListModel::checked, on the row's fields without copying them.
bool isTicked(const QStringList &fields)
{
    // Called for every row on each move or delete: no conversion per row.
    if (fields.isEmpty())
        return false;
    const QString &select = fields.first();
    return !select.isEmpty() && !(select.size() == 1 && select.at(0) == QLatin1Char('0'));
}

} // namespace

QVector<QPair<int, int>> SendListModel::checkedBlocks() const
{
    QVector<QPair<int, int>> blocks;
    const int n = m_rows.size();
    for (int r = 0; r < n; ++r) {
        if (!isTicked(m_rows.at(r)))
            continue;
        const int first = r;
        while (r + 1 < n && isTicked(m_rows.at(r + 1)))
            ++r;
        blocks.append({first, r});
    }
    return blocks;
}

bool SendListModel::moveBlocks(bool up)
{
    QVector<QPair<int, int>> blocks = checkedBlocks();
    const int n = m_rows.size();
    // A block against its end of the list stays where it is.
    if (!blocks.isEmpty() && up && blocks.first().first == 0)
        blocks.removeFirst();
    if (!blocks.isEmpty() && !up && blocks.last().second == n - 1)
        blocks.removeLast();
    if (blocks.isEmpty())
        return false;
    if (blocks.size() <= kMaxBlockSteps) {
        // The unticked row next to each block goes to its other side. Blocks
        // are separated by unticked rows, so the steps do not overlap.
        for (const QPair<int, int> &b : qAsConst(blocks)) {
            const int from = up ? b.first - 1 : b.second + 1;
            const int to = up ? b.second + 1 : b.first;
            if (!beginMoveRows(QModelIndex(), from, from, QModelIndex(), to))
                continue;
            m_rows.move(from, up ? b.second : b.first);
            endMoveRows();
        }
        return true;
    }
    // Many blocks: one reordering in place, the views' persistent indexes
    // following their rows.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    QVector<int> newRow(n);
    for (int r = 0; r < n; ++r)
        newRow[r] = r;
    for (const QPair<int, int> &b : qAsConst(blocks)) {
        const int other = up ? b.first - 1 : b.second + 1;
        const int shift = up ? -1 : 1;
        for (int r = b.first; r <= b.second; ++r)
            newRow[r] = r + shift;
        newRow[other] = up ? b.second : b.first;
        m_rows.move(other, up ? b.second : b.first);
    }
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &i : before)
        after.append(index(newRow.value(i.row(), i.row()), i.column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    return true;
}

bool SendListModel::moveCheckedUp()
{
    return moveBlocks(true);
}

bool SendListModel::moveCheckedDown()
{
    return moveBlocks(false);
}

int SendListModel::removeChecked()
{
    const QVector<QPair<int, int>> blocks = checkedBlocks();
    if (blocks.isEmpty())
        return 0;
    int removed = 0;
    for (const QPair<int, int> &b : blocks)
        removed += b.second - b.first + 1;
    if (blocks.size() <= kMaxBlockSteps) {
        // From the bottom up, so the blocks above keep their positions.
        for (int i = blocks.size() - 1; i >= 0; --i) {
            const QPair<int, int> &b = blocks.at(i);
            beginRemoveRows(QModelIndex(), b.first, b.second);
            m_rows.erase(m_rows.begin() + b.first, m_rows.begin() + b.second + 1);
            endRemoveRows();
        }
        return removed;
    }
    // Many blocks: the kept rows closed up in one pass.
    beginResetModel();
    m_rows.erase(std::remove_if(m_rows.begin(), m_rows.end(), isTicked), m_rows.end());
    endResetModel();
    return removed;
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
            return entries(r, index.column()).value(0);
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
