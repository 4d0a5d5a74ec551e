#include "tracerowdelegate.h"

#include "recordtablemodel.h"

#include <QFontMetrics>
#include <QPainter>

namespace {
const int kMargin = 3;
} // namespace

TraceRowDelegate::TraceRowDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{
    setCellFont(QFont());
}

void TraceRowDelegate::setCellFont(const QFont &font)
{
    m_font = font;
    const QFontMetrics fm(font);
    m_ascent = fm.ascent();
    m_descent = fm.descent();
    m_charWidth = qMax(1, fm.averageCharWidth());
}

QString TraceRowDelegate::fittedText(const QString &text, int fit)
{
    if (text.size() <= fit)
        return text;
    if (fit >= 2)
        return text.left(fit - 1) + QChar(0x2026);
    return text.left(qMax(0, fit));
}

void TraceRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QRect rect = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    if (selected) {
        painter->fillRect(rect, option.palette.brush(QPalette::Highlight));
    } else {
        const QVariant back = index.data(Qt::BackgroundRole);
        const QBrush brush = back.isValid() ? back.value<QBrush>() : QBrush();
        if (brush.style() != Qt::NoBrush && brush.color().alpha() != 0)
            painter->fillRect(rect, brush);
        else if (index.data(RecordTableModel::RecordParityRole).toInt() == 1)
            painter->fillRect(rect, option.palette.brush(QPalette::AlternateBase));
    }
    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty())
        return;
    const QVariant fore = index.data(Qt::ForegroundRole);
    painter->setPen(fore.isValid() ? fore.value<QBrush>().color() : option.palette.color(QPalette::Text));
    painter->setFont(m_font);
    // Only what can show is drawn: the cell font has a fixed pitch, so the
    // characters that fit are counted rather than laid out; wide characters
    // (CJK) take two cells and are clipped instead.
    const int width = rect.width() - 2 * kMargin;
    if (width <= 0)
        return;
    const int fit = width / m_charWidth;
    bool narrow = true;
    for (const QChar c : text) {
        if (c.unicode() >= 0x1100) {
            narrow = false;
            break;
        }
    }
    const QPointF baseline(rect.left() + kMargin, rect.top() + (rect.height() + m_ascent - m_descent) / 2.0);
    // A cut text ends in an ellipsis, so that a cell never looks complete
    // when it is not (its tooltip shows the whole text).
    if (narrow) {
        painter->drawText(baseline, fittedText(text, fit));
    } else {
        const QFontMetrics fm(m_font);
        painter->save();
        painter->setClipRect(rect.adjusted(0, 0, -kMargin, 0));
        painter->drawText(baseline, fm.elidedText(text, Qt::ElideRight, width));
        painter->restore();
    }
}
