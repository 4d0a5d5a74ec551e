/*
 * The width of the rows feeds both size hints, and a layout request from the rows' widget makes
 * the parent layout read them again.
 */
#include "rowscrollarea.h"

#include <QEvent>
#include <QScrollBar>
#include <QStyle>

RowScrollArea::RowScrollArea(QWidget *parent) : QScrollArea(parent)
{
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

QSize RowScrollArea::minimumSizeHint() const
{
    QSize size = QScrollArea::minimumSizeHint();
    if (const QWidget *rows = widget()) {
        const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
        // Room for the vertical bar is kept even while it is hidden: rows of 300, a bar of 16 and
        // a frame of 1 give 300 + 16 + 2 = 318.
        size.setWidth(qMax(size.width(), rows->minimumSizeHint().width() + bar + 2 * frameWidth()));
    }
    return size;
}

QSize RowScrollArea::sizeHint() const
{
    QSize size = QScrollArea::sizeHint();
    size.setWidth(qMax(size.width(), minimumSizeHint().width()));
    return size;
}

bool RowScrollArea::eventFilter(QObject *watched, QEvent *event)
{
    const bool done = QScrollArea::eventFilter(watched, event);
    // Rows added or made wider widen the area.
    if (watched == widget() && event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return done;
}
