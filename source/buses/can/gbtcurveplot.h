#ifndef GBTCURVEPLOT_H
#define GBTCURVEPLOT_H

// The curves of the charging view behind a small interface, so that the
// view does not depend on one plot widget: graphs with a name, a unit and a
// value range, points (key = seconds since the epoch, value) appended as
// messages arrive, and an optional follow mode that keeps the newest key at
// the right edge. createGbtCurvePlot makes the plot the view uses.

#include <QColor>
#include <QString>

#include <functional>

class QWidget;

class GbtCurvePlot
{
public:
    virtual ~GbtCurvePlot() = default;
    // The widget to place in the view (owned by its parent).
    virtual QWidget *widget() = 0;
    // Adds a graph unless one of that name exists; the first has index 0.
    virtual void addNewGraph(const QString &name, const QString &unit, double lower, double upper) = 0;
    virtual void addGraphData(int graph, double key, double value) = 0;
    virtual void setGraphColor(int graph, const QColor &color) = 0;
    virtual void setFollowLatestData(bool on) = 0;
    virtual int graphCount() const = 0;
    virtual int pointCount(int graph) const = 0;
};

// A new plot whose widget has `parent` as parent; the caller owns the
// returned object (the widget is deleted with its parent).
GbtCurvePlot *createGbtCurvePlot(QWidget *parent);

#endif // GBTCURVEPLOT_H
