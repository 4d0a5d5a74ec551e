#ifndef SCOPETRACELINE_H
#define SCOPETRACELINE_H

#include <QObject>
#include <QPointer>

class QCPAxis;
class QCPItemStraightLine;
class QCustomPlot;

// One measurement cursor of a plot: a vertical line (mode 0), a horizontal
// line (mode 1) or both (mode 2, a crosshair); other modes create no line.
// The lines are straight-line items of the plot on the layer "axes",
// clipped to the first axis rect and placed in the coordinates of its bottom
// (key) and left (value) axes, so they stay through the cursor's point when
// the view is panned or zoomed. The cursor removes its lines from the plot
// when it is destroyed; once the plot is being destroyed the plot frees them
// itself.
class ScopeTraceLine : public QObject
{
    Q_OBJECT

public:
    ScopeTraceLine(QCustomPlot *plot, int mode);
    ~ScopeTraceLine() override;

    void setVisible(bool visible);
    // Dashed green pen, yellow instead of green when `on`.
    void setHighlighted(bool on);
    void setPosition(double x, double y);

    int mode() const { return m_mode; }
    double x() const { return m_x; }
    double y() const { return m_y; }
    bool isVisible() const;

private:
    QCPItemStraightLine *makeLine();

    int m_mode;
    QPointer<QCustomPlot> m_plot;
    QCPItemStraightLine *m_vLine = nullptr;
    QCPItemStraightLine *m_hLine = nullptr;
    double m_x = -999.0;
    double m_y = -999.0;
};

#endif // SCOPETRACELINE_H
