#include "gbtcurveplot.h"

#include <QPointer>
#include <QTimer>

#include <qcustomplot.h>

namespace {

// The built-in plot: QCustomPlot with a date-time key axis; in follow mode
// a 60 ms timer moves the key axis to end at the newest key (keeping its
// width) and replots when data arrived.
class QcpCurvePlot : public GbtCurvePlot
{
public:
    explicit QcpCurvePlot(QWidget *parent)
        : m_plot(new QCustomPlot(parent))
        , m_timer(new QTimer(m_plot))
    {
        QSharedPointer<QCPAxisTickerDateTime> ticker(new QCPAxisTickerDateTime);
        ticker->setDateTimeFormat(QStringLiteral("hh:mm:ss.zzz"));
        m_plot->xAxis->setTicker(ticker);
        m_plot->xAxis->setRange(0, 60);
        m_plot->setInteractions(QCP::iRangeDrag | QCP::iRangeZoom);
        m_plot->axisRect()->setRangeZoom(Qt::Horizontal | Qt::Vertical);
        m_plot->legend->setVisible(true);
        m_timer->setInterval(60);
        QObject::connect(m_timer, &QTimer::timeout, m_plot, [this] { follow(); });
    }

    ~QcpCurvePlot() override
    {
        if (m_plot)
            m_timer->stop();
    }

    QWidget *widget() override { return m_plot; }

    void addNewGraph(const QString &name, const QString &unit, double lower, double upper) override
    {
        if (!m_plot)
            return;
        for (int i = 0; i < m_plot->graphCount(); ++i)
            if (m_plot->graph(i)->name() == name)
                return;
        QCPGraph *g = m_plot->addGraph();
        g->setName(name);
        m_plot->yAxis->setLabel(unit);
        m_plot->yAxis->setRange(lower, upper);
        m_plot->replot(QCustomPlot::rpQueuedReplot);
    }

    void addGraphData(int graph, double key, double value) override
    {
        if (!m_plot || graph < 0 || graph >= m_plot->graphCount())
            return;
        m_plot->graph(graph)->addData(key, value);
        m_newData = true;
        if (key > m_newestKey)
            m_newestKey = key;
    }

    void setGraphColor(int graph, const QColor &color) override
    {
        if (m_plot && graph >= 0 && graph < m_plot->graphCount())
            m_plot->graph(graph)->setPen(QPen(color, 1));
    }

    void setFollowLatestData(bool on) override
    {
        if (!m_plot)
            return;
        if (on)
            m_timer->start();
        else
            m_timer->stop();
    }

    int graphCount() const override { return m_plot ? m_plot->graphCount() : 0; }
    int pointCount(int graph) const override
    {
        return m_plot && graph >= 0 && graph < m_plot->graphCount() ? m_plot->graph(graph)->dataCount() : 0;
    }

private:
    void follow()
    {
        if (!m_newData || !m_plot)
            return;
        m_newData = false;
        const double width = m_plot->xAxis->range().size();
        m_plot->xAxis->setRange(m_newestKey - width, m_newestKey);
        m_plot->replot(QCustomPlot::rpQueuedReplot);
    }

    QPointer<QCustomPlot> m_plot;
    QTimer *m_timer;
    bool m_newData = false;
    double m_newestKey = 0;
};

GbtCurvePlotFactory &factory()
{
    static GbtCurvePlotFactory f;
    return f;
}

} // namespace

GbtCurvePlot *createGbtCurvePlot(QWidget *parent)
{
    if (factory())
        return factory()(parent);
    return new QcpCurvePlot(parent);
}

GbtCurvePlotFactory setGbtCurvePlotFactory(GbtCurvePlotFactory f)
{
    GbtCurvePlotFactory previous = std::move(factory());
    factory() = std::move(f);
    return previous;
}
