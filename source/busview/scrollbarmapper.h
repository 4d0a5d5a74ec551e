#ifndef SCROLLBARMAPPER_H
#define SCROLLBARMAPPER_H

#include <QObject>
#include <QtGlobal>

class QScrollBar;

// Lets a 32-bit scroll bar stand for a 64-bit record index. Up to
// 2,000,000,000 records a bar position is a record index (direct mode);
// beyond that the bar's positions are spread proportionally over the whole
// range. The bar's position is the state: value() is recomputed from it.
class ScrollBarMapper : public QObject
{
    Q_OBJECT
public:
    ScrollBarMapper(QScrollBar *bar, QObject *parent = nullptr);

    void setMaximum(qint64 max);
    qint64 maximum() const { return m_max; }
    qint64 value() const;
    void setValue(qint64 value);

signals:
    void valueChanged(qlonglong value);

public slots:
    void handleValueChange(int value);

private:
    QScrollBar *m_bar;
    qint64 m_min = 0;
    qint64 m_max = 0;
    const qint64 m_directLimit = 2000000000LL;
};

// The window of table rows a view shows out of its record file.
struct RowWindow {
    qint64 rowCount = 0; // rows the table exposes
    qint64 offset = 0;   // record index shown in table row 0
};

// Rows that fit in a viewport of the given height with rows of the given
// height (whole rows only; 0 for a non-positive row height).
int visibleRowCount(int viewportHeight, int rowHeight);

// The window at 64-bit position `value` over `total` records with `visible`
// rows: all records from 0 when they fit, else from `value`, at most
// total - visible, so that the last window ends with the last record.
RowWindow computeRowWindow(qint64 total, qint64 visible, qint64 value);

#endif // SCROLLBARMAPPER_H
