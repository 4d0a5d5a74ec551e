#ifndef RECORDTABLEMODEL_H
#define RECORDTABLEMODEL_H

#include "recordrow.h"

#include <QAbstractItemModel>
#include <QColor>
#include <QFont>
#include <QVector>
#include <QStringList>
#include <QVariant>

struct BUS_DISPLAY_SETTING;

// The item model of every bus trace table: a flat table that exposes only the
// rows that fit in the view (the row count) and shows in table row r the
// record with index rowOffset + r of a record file of any size. A bus
// supplies the column titles, the cell texts and the kind of each record;
// this class adds the colours of the three kinds, the cell font and the row
// height, and keeps Qt's model contract (row count changes are announced as
// row insertions and removals, indexes are bounds-checked).
//
// The bus-view controller drives a model only through this class: the record
// count, the file name, the time bases, the data column and a sample row.
class RecordTableModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    // The smallest row height; larger fonts get taller rows (rowHeight()).
    static constexpr int kRowHeight = 18;
    // Role of the parity (0 or 1) of the record a row shows: views shade
    // every other record, so that the shading moves with the records when
    // the window scrolls.
    static constexpr int RecordParityRole = Qt::UserRole + 1;

    explicit RecordTableModel(QObject *parent = nullptr);

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Number of table rows exposed; announced to views when it changes.
    void setRowCount(qulonglong n);
    qulonglong visibleRows() const { return m_rowCount; }
    // Record index shown in table row 0. Emits nothing; call refreshVisibleRows().
    void setRowOffset(qulonglong n) { m_rowOffset = n; }
    qulonglong rowOffset() const { return m_rowOffset; }
    // Emits dataChanged over exactly the exposed rows and columns.
    void refreshVisibleRows();

    // Colours of a record kind; an invalid colour yields no value.
    void setRowColors(RecordRowKind kind, const QColor &text, const QColor &background);
    // Colours of the three kinds from display settings; a colour index
    // outside QColor::colorNames() takes that colour's default.
    void setRowColors(const BUS_DISPLAY_SETTING &setting);
    QFont cellFont() const { return m_font; }
    // The cell font: the family stays a fixed-pitch one, the size follows
    // `font` (the view's font). Changes the row height.
    void setCellFont(const QFont &font);
    // Height of a row for the cell font (never below kRowHeight).
    int rowHeight() const { return m_rowHeight; }
    // The width the text of a cell of `column` has (its column's less the
    // cell's margins; -1: not known). A longer text is cut with an ellipsis
    // and its whole text is the cell's tool tip.
    void setColumnRoom(int column, int pixels);

    // What table row `row` shows, read at once (a table painted in one pass
    // asks this for every row rather than four roles for every cell): its
    // kind's colours (invalid: none) and the parity of its record.
    struct RowLook {
        QColor text;
        QColor background;
        int parity = 0;
    };
    RowLook rowLook(int row) const;
    // The text of a cell of table row `row` (no bounds check beyond the
    // bus's own).
    QString rowText(int row, int column) const { return cellText(m_rowOffset + qulonglong(row), column); }

    // --- what the bus-view controller asks of every bus's model
    // Whole records in the record file.
    virtual qulonglong recordCount() const = 0;
    // The record file shown.
    virtual QString recordFileName() const = 0;
    // Forgets the time bases and caches (the view emptied its file).
    virtual void resetTimeBase() = 0;
    // Index of the column whose cells are the data bytes; -1 when hidden.
    virtual int dataColumn() const { return -1; }
    // A typical text of each column (header order), for the first widths.
    virtual QStringList sampleRow() const { return {}; }
    // Every text the columns of words can show (header order; empty for a
    // column of values), so that each is as wide as the widest word of its
    // table in the current language.
    virtual QList<QStringList> columnWords() const { return {}; }
    // The column titles.
    QStringList headerList() const { return columnTitles(); }
    // The text of a column of record `record` and the record's kind, for
    // any record of the file (not only the exposed rows).
    QString recordText(qulonglong record, int column) const { return cellText(record, column); }
    RecordRowKind recordKind(qulonglong record) const { return rowKind(record); }

protected:
    virtual QStringList columnTitles() const = 0;
    virtual QString cellText(qulonglong record, int column) const = 0;
    virtual RecordRowKind rowKind(qulonglong record) const = 0;

private:
    qulonglong m_rowCount = 0;
    qulonglong m_rowOffset = 0;
    QVariant m_text[3];
    QVariant m_back[3];
    QFont m_font;
    int m_rowHeight = kRowHeight;
    QVector<int> m_room;
};

#endif // RECORDTABLEMODEL_H
