#ifndef CURVEWIDGET_H
#define CURVEWIDGET_H

#include "curvemath.h"

#include <QColor>
#include <QElapsedTimer>
#include <QPair>
#include <QPolygonF>
#include <QRect>
#include <QTimer>
#include <QVector>
#include <QWidget>

#include <functional>
#include <vector>

class QMenu;

// Custom-painted plot of several curves of (x, y) samples against one shared
// X axis. Owners add a curve per signal and push samples while a bus runs.
// The view can follow the newest samples (streaming) or stand still
// (frozen); the Y ranges follow the data unless the user zoomed them. In lane
// mode every visible curve gets a horizontal band with a scale of its own;
// otherwise curves share a left and a right Y axis. Large data is drawn as a
// per-pixel-column minimum/maximum, so drawing cost follows the plot width,
// not the sample count.
class CurveWidget : public QWidget
{
    Q_OBJECT
public:
    enum RenderMode { RenderAuto = 0, RenderPointByPoint = 1, RenderMinMax = 2 };
    enum XTimeMode { XTimeNumber = 0, XTimeRelative = 1, XTimeSystem = 2 };

    struct Curve
    {
        QString name;
        QColor color;
        SampleArray xs;      // non-decreasing
        SampleArray ys;      // as many as xs
        bool visible = true;
        int axis = 0;        // 0 left, 1 right
        double laneMin = -1.0;
        double laneMax = 1.0;
        bool laneAuto = true;
    };

    // Asks the user for a curve colour; an invalid colour means cancelled.
    using ColorPicker = std::function<QColor(const QColor &initial, QWidget *parent, const QString &title)>;
    // Shows the context menu at a global position and returns when it closed.
    using MenuRunner = std::function<void(QMenu &menu, const QPoint &globalPos)>;

    explicit CurveWidget(QWidget *parent = nullptr);
    ~CurveWidget() override;

    int addCurve(const QString &name, const QColor &color);
    void setCurveData(int id, const QVector<double> &xs, const QVector<double> &ys);
    void clearCurves();
    void setCurveAxis(int id, int axis);
    void setHighlightedCurve(int id);

    // Read access for owners and tests.
    int curveCount() const { return int(m_curves.size()); }
    const Curve &curve(int id) const; // an empty curve for an invalid id
    int highlightedCurve() const { return m_highlightedCurve; }
    double xMin() const { return m_xMin; }
    double xMax() const { return m_xMax; }
    double yMin(int axis) const { return axis == 1 ? m_yMinRight : m_yMinLeft; }
    double yMax(int axis) const { return axis == 1 ? m_yMaxRight : m_yMaxLeft; }
    double windowSec() const { return m_windowSec; }
    int maxPoints() const { return m_maxPoints; }
    int hoveredAxis() const { return m_hoveredAxis; }
    int hoveredLane() const { return m_hoveredLane; }
    QRect legendRect() const { return m_legendRect; }
    const QVector<QPair<int, QRect>> &nameHits() const { return m_nameHits; }

    // View geometry (see CurveMath for the rules).
    QRect plotRect() const;
    QRect laneRect(int id) const;
    int laneAt(int y) const;
    double xToPixel(double x) const;
    double pixelToX(double px) const;
    double yToPixel(double y, int axis) const;
    double pixelToY(double py) const;

    // Replace the colour dialog (the program-wide ColorChooser hook) and the
    // context menu's event loop (tests); an empty function restores the
    // default. Each returns the previous one.
    static ColorPicker setColorPicker(ColorPicker picker);
    static MenuRunner setMenuRunner(MenuRunner runner);

signals:
    void mouseMoved(double worldX, double worldY, bool inside);
    void autoYChanged();
    void curveColorChanged(int id, QColor color);

public slots:
    void setCurveVisible(int id, bool visible);
    void setStreaming(bool on, double windowSec = 10.0);
    bool streaming() const { return m_streaming; }
    void setFrozen(bool on);
    bool frozen() const { return m_frozen; }
    void appendPoint(int id, double x, double y);
    void appendPoints(int id, const double *xs, const double *ys, int count);
    void clearData();
    RenderMode renderMode() const { return m_renderMode; }
    void setRenderMode(RenderMode mode);
    bool laneMode() const { return m_laneMode; }
    void setLaneMode(bool on);
    bool autoYLeft() const { return m_autoYLeft; }
    bool autoYRight() const { return m_autoYRight; }
    void setAutoYLeft(bool on);
    void setAutoYRight(bool on);
    bool autoYRange() const { return m_autoYLeft && m_autoYRight; }
    void setAutoYRange(bool on);
    bool gridVisible() const { return m_gridVisible; }
    void setGridVisible(bool on);
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(QColor color);
    bool namesVisible() const { return m_namesVisible; }
    void setNamesVisible(bool on);
    XTimeMode xTimeMode() const { return m_xTimeMode; }
    void setXTimeMode(XTimeMode mode);
    // The unit of the X axis (such as "s"), shown below the Y axis labels
    // unless the axis shows clock times; empty: none.
    void setXUnit(const QString &unit);
    QString xUnit() const { return m_xUnit; }
    void setXTimeOffsetSec(double offsetSec);
    double xTimeOffsetSec() const { return m_xTimeOffsetSec; }
    void resetView();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    // New data repaints at most this often; what the user does repaints at once.
    static constexpr int kDataRepaintMs = 100;
    void dataChanged();
    QTimer m_dataRepaint;
    QElapsedTimer m_sincePaint;
    bool validId(int id) const { return id >= 0 && id < int(m_curves.size()); }
    int rightMarginPx() const;
    int plotWidthPx() const;   // W - 60 - rm, the divisor of the X mapping
    int visibleCount() const;
    double laneYToPixel(const Curve &c, const QRect &lane, double y) const;
    bool windowMinMax(const Curve &c, double &mn, double &mx) const;
    void trimToMaxPoints(Curve &c);
    QRect curveScreenBounds(int id) const;
    QRect leftStripRect() const;
    QRect rightStripRect() const;
    QRect laneStripRect(int lane) const;

    void fitView();
    void autoRangeY();
    void setAutoY(bool left, bool right);
    void autoRangeLanes();

    void zoomAt(int px, int py, double fx, double fy);
    void zoomAxisY(int axis, int py, double f);
    void zoomLaneY(int id, int py, double f);

    QString formatX(double x) const;
    void drawGrid(QPainter &painter);
    void drawAxes(QPainter &painter);
    void drawLaneLabels(QPainter &painter);
    void drawLegend(QPainter &painter);
    void drawCurve(QPainter &painter, int id, bool highlighted);

    std::vector<Curve> m_curves;
    double m_xMin = 0.0;
    double m_xMax = 1.0;
    double m_yMinLeft = 0.0;
    double m_yMaxLeft = 1.0;
    double m_yMinRight = 0.0;
    double m_yMaxRight = 1.0;
    bool m_viewValid = false;
    bool m_autoYLeft = true;
    bool m_autoYRight = true;
    bool m_laneMode = true;
    bool m_gridVisible = true;
    QColor m_backgroundColor = QColor(22, 23, 27);
    bool m_namesVisible = true;
    RenderMode m_renderMode = RenderAuto;
    XTimeMode m_xTimeMode = XTimeNumber;
    QString m_xUnit;
    double m_xTimeOffsetSec = 0.0;
    bool m_streaming = false;
    bool m_frozen = false;
    double m_windowSec = 10.0;
    double m_windowOverride = 0.0;
    int m_maxPoints = 20000;
    int m_highlightedCurve = -1;
    int m_hoveredAxis = 0;
    int m_hoveredLane = -1;
    QRect m_legendRect;
    QVector<QPair<int, QRect>> m_nameHits;

    // Drag state.
    bool m_dragging = false;
    int m_pressX = 0;
    int m_pressY = 0;
    double m_pressXMin = 0.0;
    double m_pressXMax = 0.0;
    double m_pressYMin = 0.0;
    double m_pressYMax = 0.0;
    int m_pressLane = -1;
    double m_pressLaneMin = 0.0;
    double m_pressLaneMax = 0.0;

    // Buffers reused by every paint.
    CurveMath::ColumnAggregator m_columns;
    QVector<QLineF> m_lines;
    QPolygonF m_polyline;
    std::vector<double> m_gapScratch;
    std::vector<std::pair<int, int>> m_runs;
};

#endif // CURVEWIDGET_H
