#ifndef TRACEROWDELEGATE_H
#define TRACEROWDELEGATE_H

#include <QFont>
#include <QStyledItemDelegate>

// Paints the cells of a trace table: the row's background colour (where it
// is transparent, every other record shaded in the palette's alternate
// base: the shading belongs to the record, not to the table row, so that a
// scrolled window's pixels stay right), the selection, and
// the cell text in the row's text colour, left-aligned in the model's cell
// font. A trace table repaints up to five times a second while it follows
// traffic, so the cell is painted directly, without the style's item
// painting; text beyond the cell's width is not laid out (the cell font has
// a fixed pitch) but ends in an ellipsis, and a cut-off cell shows its full
// text as a tooltip (the view's business).
class TraceRowDelegate : public QStyledItemDelegate
{
public:
    explicit TraceRowDelegate(QObject *parent = nullptr);

    // The font of every cell (the model's cell font).
    void setCellFont(const QFont &font);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // A narrow (fixed-pitch) text as a cell of `fit` characters shows it:
    // whole, or cut with an ellipsis as its last character.
    static QString fittedText(const QString &text, int fit);

private:
    QFont m_font;
    int m_ascent = 0;
    int m_descent = 0;
    int m_charWidth = 1;
};

#endif // TRACEROWDELEGATE_H
