/*
 * Maps between a scroll bar's int position and a 64-bit record index, and works out which table
 * rows to show at such an index. setMaximum() sets the scale that value() and setValue() share, so
 * it has to run before either.
 */
#include "scrollbarmapper.h"

#include <QScrollBar>

ScrollBarMapper::ScrollBarMapper(QScrollBar *bar, QObject *parent)
    : QObject(parent)
    , m_bar(bar)
{
    if (m_bar)
        connect(m_bar, &QScrollBar::valueChanged, this, &ScrollBarMapper::handleValueChange);
}

void ScrollBarMapper::setMaximum(qint64 max)
{
    m_max = max;
    if (!m_bar)
        return;
    const int barMax = max > m_directLimit ? int(m_directLimit) : int(qMax<qint64>(0, max));
    m_bar->setRange(0, barMax);
}

qint64 ScrollBarMapper::value() const
{
    if (!m_bar || m_bar->maximum() == 0)
        return m_min;
    // With m_max at 4,000,000,000 the bar ends at 2,000,000,000, so position 500,000,000 gives
    // record 1,000,000,000 and one step skips two records.
    if (m_max > m_directLimit)
        return m_min + qint64(double(m_max - m_min) * double(m_bar->value()) / double(m_bar->maximum()));
    return m_bar->value();
}

void ScrollBarMapper::setValue(qint64 value)
{
    if (m_min >= m_max)
        return;
    if (m_bar) {
        if (m_max > m_directLimit)
            m_bar->setValue(int(qint64(double(value - m_min) * double(m_bar->maximum()) / double(m_max - m_min))));
        else
            m_bar->setValue(int(qBound<qint64>(0, value, m_directLimit)));
    }
    // Moving the bar may already have sent a rounded index through handleValueChange(); this one
    // comes last and is exact.
    emit valueChanged(value);
}

void ScrollBarMapper::handleValueChange(int)
{
    emit valueChanged(value());
}

int visibleRowCount(int viewportHeight, int rowHeight)
{
    if (rowHeight <= 0 || viewportHeight <= 0)
        return 0;
    return viewportHeight / rowHeight;
}

RowWindow computeRowWindow(qint64 total, qint64 visible, qint64 value)
{
    RowWindow w;
    total = qMax<qint64>(0, total);
    visible = qMax<qint64>(0, visible);
    w.rowCount = qMin(total, visible);
    if (total > visible)
        w.offset = qBound<qint64>(0, value, total - visible);
    return w;
}
