#include "gbtcurveplot.h"

#include "multicurvesplot.h"

#include <QPointer>

namespace {

// The built-in plot: the scope plot (MultiCurvesPlot), which keeps the
// newest ShowTime seconds of every graph, moves its time axis with the
// newest key while following, and offers fit, clear, legend colours and
// measurement cursors.
class ScopeCurvePlot : public GbtCurvePlot
{
public:
    explicit ScopeCurvePlot(QWidget *parent)
        : m_plot(new MultiCurvesPlot(parent))
    {
        m_plot->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
        m_plot->followLatest = false;
    }

    QWidget *widget() override { return m_plot; }

    void addNewGraph(const QString &name, const QString &unit, double lower, double upper) override
    {
        if (m_plot)
            m_plot->addNewGraph(name, unit, lower, upper);
    }

    void addGraphData(int graph, double key, double value) override
    {
        if (!m_plot)
            return;
        m_plot->addGraphData(graph, key, value);
        m_plot->replot(QCustomPlot::rpQueuedReplot);
    }

    void setGraphColor(int graph, const QColor &color) override
    {
        if (m_plot && graph >= 0 && graph < m_plot->graphCount())
            m_plot->graph(graph)->setPen(
                QPen(QBrush(color), m_plot->waveWidth(), Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    }

    void setFollowLatestData(bool on) override
    {
        if (m_plot)
            m_plot->followLatest = on;
    }

    int graphCount() const override { return m_plot ? m_plot->graphCount() : 0; }
    int pointCount(int graph) const override
    {
        return m_plot && graph >= 0 && graph < m_plot->graphCount() ? m_plot->graph(graph)->dataCount() : 0;
    }

private:
    QPointer<MultiCurvesPlot> m_plot;
};

} // namespace

GbtCurvePlot *createGbtCurvePlot(QWidget *parent)
{
    return new ScopeCurvePlot(parent);
}
