/*
 * Maps a window of table rows onto records: data() and rowLook() add the row offset to the table
 * row and ask the bus's overrides for text and kind. Colours are held ready as QVariants per kind,
 * so painting only looks them up. Setters for colours, font, column room and offset emit nothing,
 * so views learn of such changes only through refreshVisibleRows() or a repaint of their own;
 * setRowCount() alone announces itself.
 */
#include "recordtablemodel.h"

#include "busdisplaysetting.h"
#include "tracedisplaysetting.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QSize>

RecordTableModel::RecordTableModel(QObject *parent)
    : QAbstractItemModel(parent)
{
    setCellFont(QGuiApplication::font());
}

void RecordTableModel::setCellFont(const QFont &font)
{
    m_font = font;
    m_font.setFamily(QStringLiteral("Monospace"));
    m_font.setStyleHint(QFont::TypeWriter);
    // One pixel is added to the font height, then the minimum applies: a height of 15 gives 16 and
    // so 18, a height of 20 gives 21.
    m_rowHeight = qMax(int(kRowHeight), QFontMetrics(m_font).height() + 1);
}

QModelIndex RecordTableModel::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || row < 0 || column < 0 || qulonglong(row) >= m_rowCount || column >= columnCount())
        return QModelIndex();
    return createIndex(row, column);
}

QModelIndex RecordTableModel::parent(const QModelIndex &) const
{
    return QModelIndex();
}

int RecordTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(qMin<qulonglong>(m_rowCount, 0x7fffffff));
}

int RecordTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : columnTitles().size();
}

QVariant RecordTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.model() != this)
        return QVariant();
    // With offset 1000, table row 3 shows record 1003, whose parity is 1. Widening before the
    // addition keeps record indexes beyond the int range intact.
    const qulonglong n = m_rowOffset + qulonglong(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return cellText(n, index.column());
    case Qt::FontRole:
        return m_font;
    case Qt::BackgroundRole:
        return m_back[int(rowKind(n))];
    case Qt::ForegroundRole:
        return m_text[int(rowKind(n))];
    case Qt::SizeHintRole:
        return QSize(16, m_rowHeight);
    case Qt::ToolTipRole: {
        // A column without a known room yields -1 and so no tool tip, which also spares measuring
        // the text.
        const int room = m_room.value(index.column(), -1);
        if (room < 0)
            return QVariant();
        const QString text = cellText(n, index.column());
        return QFontMetrics(m_font).horizontalAdvance(text) > room ? QVariant(text) : QVariant();
    }
    case RecordParityRole:
        return int(n & 1);
    default:
        return QVariant();
    }
}

void RecordTableModel::setColumnRoom(int column, int pixels)
{
    if (column < 0)
        return;
    // Gaps are filled with -1, so setting column 3 first leaves columns 0 to 2 marked as unknown.
    while (m_room.size() <= column)
        m_room.append(-1);
    m_room[column] = pixels;
}

RecordTableModel::RowLook RecordTableModel::rowLook(int row) const
{
    const qulonglong n = m_rowOffset + qulonglong(row);
    const int kind = int(rowKind(n));
    RowLook look;
    // An empty QVariant converts to an invalid QColor, which tells the painter that the kind has
    // no colour of its own.
    look.text = m_text[kind].value<QColor>();
    look.background = m_back[kind].value<QColor>();
    look.parity = int(n & 1);
    return look;
}

QVariant RecordTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    const QStringList titles = columnTitles();
    if (section < 0 || section >= titles.size())
        return QString();
    return titles.at(section);
}

void RecordTableModel::setRowCount(qulonglong n)
{
    // Qt's row numbers are int, so the count is capped here and the casts below cannot overflow.
    n = qMin<qulonglong>(n, 0x7fffffff);
    if (n == m_rowCount)
        return;
    if (n > m_rowCount) {
        // Qt wants inclusive row numbers, and the count must change between the begin and end
        // calls. Growing from 10 to 15 announces rows 10 to 14; shrinking back removes the same
        // rows.
        beginInsertRows(QModelIndex(), int(m_rowCount), int(n - 1));
        m_rowCount = n;
        endInsertRows();
    } else {
        beginRemoveRows(QModelIndex(), int(n), int(m_rowCount - 1));
        m_rowCount = n;
        endRemoveRows();
    }
}

void RecordTableModel::refreshVisibleRows()
{
    const int cols = columnCount();
    // Without this return the unsigned subtraction below would wrap for an empty table.
    if (m_rowCount == 0 || cols == 0)
        return;
    emit dataChanged(index(0, 0), index(int(m_rowCount - 1), cols - 1));
}

void RecordTableModel::setRowColors(RecordRowKind kind, const QColor &text, const QColor &background)
{
    // The kind's value indexes arrays of three, so another kind needs larger arrays. An invalid
    // colour is stored as an empty QVariant, which data() returns unchanged, leaving the view to
    // its own palette.
    m_text[int(kind)] = text.isValid() ? QVariant(text) : QVariant();
    m_back[int(kind)] = background.isValid() ? QVariant(background) : QVariant();
}

void RecordTableModel::setRowColors(const BUS_DISPLAY_SETTING &setting)
{
    using TraceDisplaySetting::colorOr;
    const BUS_DISPLAY_SETTING d; // the defaults
    setRowColors(RecordRowKind::Received, colorOr(setting.GetMsgColorIndex, d.GetMsgColorIndex),
                 colorOr(setting.GetMsgBackColorIndex, d.GetMsgBackColorIndex));
    setRowColors(RecordRowKind::Sent, colorOr(setting.SendMsgColorIndex, d.SendMsgColorIndex),
                 colorOr(setting.SendMsgBackColorIndex, d.SendMsgBackColorIndex));
    setRowColors(RecordRowKind::Error, colorOr(setting.ErrorMsgColorIndex, d.ErrorMsgColorIndex),
                 colorOr(setting.ErrorMsgBackColorIndex, d.ErrorMsgBackColorIndex));
}
