#ifndef MULTICURVESPLOT_H
#define MULTICURVESPLOT_H

#include <qcustomplot.h>

#include <QHash>
#include <QList>
#include <QMutex>
#include <QPointer>
#include <QStringList>

#include <functional>

class QAction;
class ScopeTraceLine;

// A strip chart of live values over time on QCustomPlot. Every graph gets
// an axis rect of its own, stacked in one column with one shared time axis
// (only the lowest rect shows time labels); with AllOnOne all graphs share
// one rect. Each graph keeps only the newest ShowTime seconds (counted back
// from its newest key); while followLatest is set a 60 ms timer moves the
// time axes so that their right edge is the newest key, keeping the width
// the user zoomed to. The context menu offers "全显" (fit all) and "清空"
// (clear, after a question); double-clicking a legend entry picks the
// graph's colour. Optional measurement cursors: two click-placed cursors
// with distance, average, maximum and minimum of graph 0 between them, and
// a live cursor that follows the mouse (initTracers, setTracerEnabled).
//
// Settings are read once, by the constructor, from the global keys
// "Ferrolyzer/WaveSetting/..." of the main settings file.
//
// Graph registration. Every graph is registered with the plot once: a graph
// that takes over another's place and data (a rect built again for a name
// that exists) removes the old graph from the plot and its legend, so no
// stale or doubled entry stays behind. Hiding a graph in stacked mode takes
// its rect out of the layout and hides it (the graph keeps its index and
// data); showing puts it back at its row.
//
// Threads: GUI thread. dataMutex serializes appending, clearing, the timer
// step and visibility changes; no operation that holds it calls another
// that takes it.
class MultiCurvesPlot : public QCustomPlot
{
    Q_OBJECT

public:
    explicit MultiCurvesPlot(QWidget *parent = nullptr);
    ~MultiCurvesPlot() override;

    // Graph `name` with its value axis on lower .. upper; ignored when a
    // shown graph already has that name.
    void addNewGraph(QString name, QString unit, double lower, double upper);
    // The axis rect and graph of addNewGraph, not put into the layout.
    QCPAxisRect *CreatNewAxisRect(QString name, QString unit, double lower, double upper);
    // Appends (key, value) to graph `graph` and drops its points older than
    // key - ShowTime. An index outside the graphs does nothing.
    void addGraphData(int graph, double key, double value);
    void updateShowMode(bool allOnOne);
    void setEnableDrag(bool enable);
    void setWaveWidth(int width);
    QString graphName(int graph) const;
    void setGraphLineStyle(int graph, int style);
    void clearAllGraphs();
    bool replaceGraph(int index, QCPGraph *graph);

    // Cursors.
    void initTracers();
    void setTracerEnabled(bool on);
    void showTraceData(int graph);

    // Read access (owners, tests).
    int showTime() const { return ShowTime; }
    int timeFormat() const { return TimeFormat; }
    int waveWidth() const { return WaveWidth; }
    bool allOnOne() const { return AllOnOne; }
    QString colorName() const { return ColorName; }
    const QList<QCPAxisRect *> &rects() const { return graphRects; }
    bool tracerEnabled() const { return m_tracerEnabled; }
    int cursorState() const { return m_cursorState; }
    const QStringList &readoutLines() const { return m_readoutLines; }
    QCPItemText *readoutText() const { return m_readout; }
    ScopeTraceLine *cursor(int which) const; // 0, 1: click cursors; 2: live cursor
    // The legend that holds the entry of `graph`, or null.
    QCPLegend *legendOf(const QCPGraph *graph) const;

    // The question of "清空" (tests may answer it); returns true for Yes.
    using Confirm = std::function<bool(QWidget *parent)>;

    bool followLatest = true;

signals:
    void noniusValueChanged(int _curveIdx, QString val);

public slots:
    void clearAllData(bool needConfirm);
    void graphShowStatedChanged(int idx, bool state);
    void syncXAxisRange(QCPRange newRange);
    void showAllGraph();
    void clearAllData();
    void when_legendDoubleClick(QCPLegend *legend, QCPAbstractLegendItem *item, QMouseEvent *event);

protected:
    void timerEvent(QTimerEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QPen graphPen(const QColor &color) const;
    QCPAxisRect *layoutRect(int i) const;      // i-th axis rect of the layout
    int layoutRectCount() const;
    void applyTimeTicker(QCPAxis *axis) const;
    void updateBottomLabels();
    void detachFromLegends(QCPGraph *graph);
    bool toPlotCoords(QMouseEvent *event, double &key, double &value) const;
    void refreshReadout();

    // Settings.
    QString ColorName;
    int ShowTime = 10;
    int WaveType = 1;
    bool ShowLegend = true;
    int TimeFormat = 0;
    int WaveWidth = 1;
    bool EnableDrag = true;
    bool AllOnOne = false;

    double lastKey = 0.0;
    bool dataPending = false;
    QList<QCPAxisRect *> graphRects;
    QCPMarginGroup *marginGroup = nullptr;
    QMutex dataMutex;
    QAction *m_fitAction = nullptr;
    QAction *m_clearAction = nullptr;
    QAction *m_cursorAction = nullptr;
    int m_timerId = 0;
    QHash<const QCPGraph *, QPointer<QCPLegend>> m_legends;

    // Cursors.
    bool m_tracerEnabled = false;
    int m_cursorState = 0;
    ScopeTraceLine *m_cursor1 = nullptr;
    ScopeTraceLine *m_cursor2 = nullptr;
    ScopeTraceLine *m_liveCursor = nullptr;
    QCPItemText *m_readout = nullptr;
    QStringList m_readoutLines;
};

#endif // MULTICURVESPLOT_H
