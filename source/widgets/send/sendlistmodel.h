#ifndef SENDLISTMODEL_H
#define SENDLISTMODEL_H

// The rows of a list send page: each row is the fields of its list-file
// record (field 0 the select box: "1" ticked, "0" not), held in memory and
// shown through a table view with delegates, so a list of any length costs
// one string list per row and no widget per cell.
//
// Each table column shows one field in one way:
//   Select   field 0 as a check box (Qt::CheckStateRole);
//   Text     the field as it is, edited as text;
//   Index    the field is an entry's index, shown as the entry's text;
//   Choice   the field is the entry's text itself;
//   Hex      the field is a decimal number, shown and edited in hexadecimal
//            within 0..max;
//   Number   the field is a decimal number, shown and edited as one within
//            0..max;
//   Real     the field is a decimal fraction within 0..max, edited with
//            `decimals` places and kept with up to six significant digits;
//   Button   a push button with the column's text (no field).
// The entries of Index and Choice columns and the maximum of Hex columns can
// depend on the row (entries/maximum callbacks); a cell may be read-only for
// a row (editable callback). An edit made through the view emits
// cellEdited(row, column) after the field changed.
//
// Moving the ticked rows up or down and deleting them move and remove rows
// in place (beginMoveRows / beginRemoveRows, one step per block of ticked
// rows): the other rows are not copied, and a view keeps its position,
// selection and current cell with the rows they belong to. A selection of
// very many separate blocks is reordered or compacted in one pass instead.
//
//
// GUI thread only.

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>
#include <QVector>

#include <functional>

class SendListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    enum class Kind { Select, Text, Index, Choice, Hex, Number, Real, Button };

    struct Column
    {
        QString title;
        Kind kind = Kind::Text;
        int field = -1;
        // Index / Choice: the entries offered (fixed ones when `entriesOf` is
        // not set); Button: entries[0] is the button's text (the row's own
        // through `entriesOf`).
        QStringList entries;
        std::function<QStringList(int row)> entriesOf;
        // Hex: the largest value (fixed one when `maxOf` is not set).
        int max = 0;
        std::function<int(int row)> maxOf;
        // Real: the places its editor offers.
        int decimals = 2;
        // Hex, Number, Index: how the field is read and written (default:
        // decimal; an Index field holds the entry's index).
        std::function<int(const QString &field)> parse;
        std::function<QString(int value)> format;
    };

    explicit SendListModel(QObject *parent = nullptr);

    // A column of `kind` showing `field` (0..max for numbers).
    static Column column(const QString &title, Kind kind, int field = -1, int max = 0);

    void setColumns(const QVector<Column> &columns);
    // The same columns with new titles and entries (a language change): the
    // rows and the views' state stay.
    void setColumnTexts(const QVector<Column> &columns);
    const QVector<Column> &columns() const { return m_columns; }
    // Whether a cell of a row may be edited (default: every editable kind).
    void setEditable(std::function<bool(int row, int column)> editable) { m_editable = std::move(editable); }

    QStringList entries(int row, int column) const;
    int maximum(int row, int column) const;

    // The rows, replaced or extended in one step.
    const QList<QStringList> &rows() const { return m_rows; }
    void setRows(QList<QStringList> rows);
    void appendRow(const QStringList &fields);
    QStringList row(int r) const { return m_rows.value(r); }
    // One field of a row (changing it repaints the row).
    QString field(int r, int f) const { return m_rows.value(r).value(f); }
    void setField(int r, int f, const QString &value);
    bool checked(int r) const;
    void setChecked(int r, bool on);
    // A row shown again (what its callbacks give changed).
    void refreshRow(int r);
    // Every row ticked / each tick turned over.
    void checkAll();
    void invertChecks();
    // Each block of ticked rows moves one place up (down) past the row
    // above (below) it; a block at the top (bottom) stays. Returns whether
    // a row moved.
    bool moveCheckedUp();
    bool moveCheckedDown();
    // The ticked rows removed; returns how many.
    int removeChecked();

    // QAbstractTableModel
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
    void cellEdited(int row, int column);

private:
    void rowChanged(int r);
    // The ticked blocks as [first, last] pairs, top to bottom.
    QVector<QPair<int, int>> checkedBlocks() const;
    bool moveBlocks(bool up);

    QVector<Column> m_columns;
    QList<QStringList> m_rows;
    std::function<bool(int, int)> m_editable;
};

#endif // SENDLISTMODEL_H
