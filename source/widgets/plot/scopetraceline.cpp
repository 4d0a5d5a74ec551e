/*
 * Draws a measurement cursor as one or two straight-line items that a plot owns. The mode given at
 * construction decides which line pointers are filled, and a pointer left null makes the later
 * calls skip that line. Moving the cursor rewrites the two points that define each line.
 */
#include "scopetraceline.h"

#include <qcustomplot.h>

namespace {

QPen cursorPen(bool highlighted)
{
    return QPen(QBrush(highlighted ? Qt::yellow : Qt::green), 1, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin);
}

} // namespace

ScopeTraceLine::ScopeTraceLine(QCustomPlot *plot, int mode)
    : QObject(plot)
    , m_mode(mode)
    , m_plot(plot)
{
    // Without a plot both line pointers stay null; setPosition then only stores the coordinates.
    if (!plot)
        return;
    if (mode == 0 || mode == 2)
        m_vLine = makeLine();
    if (mode == 1 || mode == 2)
        m_hLine = makeLine();
}

ScopeTraceLine::~ScopeTraceLine()
{
    // The cursor is also a child of the plot. When the plot's own destruction deletes it, the
    // QPointer is already null and the items must not be touched.
    if (!m_plot)
        return;
    if (m_vLine)
        m_plot->removeItem(m_vLine);
    if (m_hLine)
        m_plot->removeItem(m_hLine);
}

QCPItemStraightLine *ScopeTraceLine::makeLine()
{
    auto *line = new QCPItemStraightLine(m_plot);
    line->setPen(cursorPen(false));
    line->setLayer(QStringLiteral("axes"));
    line->setClipToAxisRect(true);
    if (QCPAxisRect *rect = m_plot->axisRectCount() > 0 ? m_plot->axisRect(0) : nullptr) {
        line->setClipAxisRect(rect);
        line->point1->setAxes(rect->axis(QCPAxis::atBottom), rect->axis(QCPAxis::atLeft));
        line->point2->setAxes(rect->axis(QCPAxis::atBottom), rect->axis(QCPAxis::atLeft));
    }
    // Both points coincide here, so the line has no direction until setPosition separates them.
    line->point1->setCoords(0, 0);
    line->point2->setCoords(0, 0);
    return line;
}

void ScopeTraceLine::setVisible(bool visible)
{
    if (m_vLine)
        m_vLine->setVisible(visible);
    if (m_hLine)
        m_hLine->setVisible(visible);
}

bool ScopeTraceLine::isVisible() const
{
    return (m_vLine && m_vLine->visible()) || (m_hLine && m_hLine->visible());
}

void ScopeTraceLine::setHighlighted(bool on)
{
    if (m_vLine)
        m_vLine->setPen(cursorPen(on));
    if (m_hLine)
        m_hLine->setPen(cursorPen(on));
}

void ScopeTraceLine::setPosition(double x, double y)
{
    m_x = x;
    m_y = y;
    // Straight lines run through both points across the whole rect: the
    // ends of the axes now only give the line its direction.
    if (m_vLine) {
        const QCPAxis *valueAxis = m_vLine->point1->valueAxis();
        const QCPRange r = valueAxis ? valueAxis->range() : QCPRange(0, 1);
        m_vLine->point1->setCoords(x, r.lower);
        // A range of zero width would merge the points: with 2..2 they become 2 and 3, which keeps
        // the line vertical.
        m_vLine->point2->setCoords(x, r.upper == r.lower ? r.lower + 1 : r.upper);
    }
    if (m_hLine) {
        const QCPAxis *keyAxis = m_hLine->point1->keyAxis();
        const QCPRange r = keyAxis ? keyAxis->range() : QCPRange(0, 1);
        m_hLine->point1->setCoords(r.lower, y);
        m_hLine->point2->setCoords(r.upper == r.lower ? r.lower + 1 : r.upper, y);
    }
}
