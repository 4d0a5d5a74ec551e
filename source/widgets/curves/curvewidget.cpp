/*
 * Draws curves over a shared X window, against a left and a right Y axis or in one lane per
 * visible curve, and handles mouse, wheel and menu input. Data enters through setCurveData or
 * appendPoints, which adjust the view and then request a repaint; painting works from that stored
 * view. m_viewValid tells fitView whether the view still stands. Pointer handlers change the same
 * view fields, after which autoRangeY or autoRangeLanes refits the ranges still marked automatic.
 * Painting also records the rectangles of the legend and curve names, which highlighting and
 * double clicks use later.
 */
#include "curvewidget.h"

#include "colorchooser.h"

#include <QActionGroup>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace CurveMath;

namespace {

// One hook shared by all widgets, created on first use. While it is empty, contextMenuEvent() runs
// the menu itself.
CurveWidget::MenuRunner &menuRunnerHook()
{
    static CurveWidget::MenuRunner hook;
    return hook;
}

// Every line is drawn with a solid pen of square caps and bevel joins.
QPen linePen(const QColor &color, double width = 1.0)
{
    return QPen(QBrush(color), width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

// Event positions are rounded to the nearest pixel, halves away from zero.
QPoint roundedPos(const QPointF &p)
{
    return QPoint(int(std::lround(p.x())), int(std::lround(p.y())));
}

const QColor kLegendBoxColor(0, 0, 0, 150);
const QColor kLegendTextColor(208, 212, 219);
const QColor kRightAxisDefaultColor(154, 160, 170);
// The factors scale the visible span, so a value below 1 zooms in. They are reciprocal: one step
// in and one step out at the same place restore the view up to rounding.
constexpr double kZoomIn = 1.0 / 1.2;
constexpr double kZoomOut = 1.2;

} // namespace

CurveWidget::CurveWidget(QWidget *parent)
    : QWidget(parent)
{
    // Without tracking, move events arrive only while a button is held, and both the hover marks
    // and mouseMoved would stop following the pointer.
    setMouseTracking(true);
    setMinimumSize(300, 200);
    m_dataRepaint.setSingleShot(true);
    connect(&m_dataRepaint, &QTimer::timeout, this, [this] { update(); });
}

void CurveWidget::dataChanged()
{
    // Traffic delivers batches many times a second; a curve that follows it
    // is drawn ten times a second, which the eye cannot tell from more.
    if (m_dataRepaint.isActive())
        return;
    // Before the first paint the clock is not valid; the interval then counts as elapsed and the
    // widget is updated at once.
    const qint64 since = m_sincePaint.isValid() ? m_sincePaint.elapsed() : kDataRepaintMs;
    // The timer waits only for what is left of the interval since the last paint. Batches that
    // arrive while it runs return early above and share its one repaint.
    if (since >= kDataRepaintMs)
        update();
    else
        m_dataRepaint.start(int(kDataRepaintMs - since));
}

CurveWidget::~CurveWidget() = default;

CurveWidget::ColorPicker CurveWidget::setColorPicker(ColorPicker picker)
{
    return ColorChooser::setHook(std::move(picker));
}

CurveWidget::MenuRunner CurveWidget::setMenuRunner(MenuRunner runner)
{
    // The former hook is handed back so that a caller can install it again later.
    MenuRunner previous = std::move(menuRunnerHook());
    menuRunnerHook() = std::move(runner);
    return previous;
}

const CurveWidget::Curve &CurveWidget::curve(int id) const
{
    // An unknown id still needs an object to refer to, hence the static empty curve. Do not keep
    // the returned reference across clearCurves(), which destroys the curves.
    static const Curve empty;
    return validId(id) ? m_curves[size_t(id)] : empty;
}

// ---------------------------------------------------------------------------
// Curves

int CurveWidget::addCurve(const QString &name, const QColor &color)
{
    Curve c;
    c.name = name;
    c.color = color;
    m_curves.push_back(std::move(c));
    // The next data call must fit the view again, since the new curve may lie outside the present
    // one.
    m_viewValid = false;
    // The id is the index in m_curves. It stays the same as further curves are added, because
    // curves are removed only all at once, by clearCurves().
    return int(m_curves.size()) - 1;
}

void CurveWidget::setCurveData(int id, const QVector<double> &xs, const QVector<double> &ys)
{
    if (!validId(id))
        return;
    // Both arrays must pair up; an unmatched tail is dropped.
    const int n = std::min(xs.size(), ys.size());
    Curve &c = m_curves[size_t(id)];
    // The X values must be non-decreasing: windowIndices() finds the visible part by binary
    // search, and nothing here sorts them.
    c.xs.assign(xs.constData(), n);
    c.ys.assign(ys.constData(), n);
    // A view that is still valid is kept, so replacing the data of a curve does not undo the
    // user's zoom in X. The automatic Y ranges are refitted in either case.
    if (!m_viewValid)
        fitView();
    autoRangeY();
    update();
}

void CurveWidget::clearCurves()
{
    m_curves.clear();
    m_highlightedCurve = -1;
    m_viewValid = false;
    // A null rectangle makes paintEvent() call drawLegend() on the next paint of the plot, which
    // measures the legend anew.
    m_legendRect = QRect();
    update();
}

void CurveWidget::setCurveAxis(int id, int axis)
{
    if (!validId(id))
        return;
    Curve &c = m_curves[size_t(id)];
    if (axis == c.axis)
        return;
    // Any non-zero axis is stored as 1, because the rest of the class tests for exactly 1 to pick
    // the right axis.
    c.axis = axis != 0 ? 1 : 0;
    autoRangeY();
    update();
}

void CurveWidget::setHighlightedCurve(int id)
{
    // An unknown id removes the highlight; -1 stands for no curve.
    if (!validId(id))
        id = -1;
    if (id == m_highlightedCurve)
        return;
    // Three areas change their look: the old curve loses its thick line, the new one gains it, and
    // the legend text changes colour. Only these are repainted. Without a recorded legend
    // rectangle, as in lane mode, the whole widget is.
    const QRect before = curveScreenBounds(m_highlightedCurve);
    m_highlightedCurve = id;
    const QRect after = curveScreenBounds(id);
    if (m_legendRect.isNull()) {
        update();
        return;
    }
    if (!before.isEmpty())
        update(before);
    if (!after.isEmpty())
        update(after);
    update(m_legendRect);
}

void CurveWidget::setCurveVisible(int id, bool visible)
{
    if (!validId(id))
        return;
    m_curves[size_t(id)].visible = visible;
    // Hidden curves do not count for the automatic ranges, so showing or hiding one can change the
    // scale of the others.
    autoRangeY();
    update();
}

// ---------------------------------------------------------------------------
// Streaming, freezing and appending

void CurveWidget::setStreaming(bool on, double windowSec)
{
    m_streaming = on;
    // Freezing belongs to streaming: ending the stream ends it too, and the next appendPoints()
    // trims its curve again.
    if (!on)
        m_frozen = false;
    // A length of zero or less keeps the window length set before.
    if (on && windowSec > 0.0)
        m_windowSec = windowSec;
    // Every call drops the width chosen with the wheel, so the stream goes back to m_windowSec.
    m_windowOverride = 0.0;
    update();
}

void CurveWidget::trimToMaxPoints(Curve &c)
{
    // Both arrays lose the same number of samples, which keeps each X paired with its Y.
    const int excess = c.xs.size() - m_maxPoints;
    if (excess > 0) {
        c.xs.eraseFront(excess);
        c.ys.eraseFront(excess);
    }
}

void CurveWidget::setFrozen(bool on)
{
    if (on == m_frozen)
        return;
    m_frozen = on;
    // While frozen, appendPoints() stored samples without trimming them or moving the window, so
    // both are made up for here. With a window of 10 s showing 90 .. 100 and samples up to 130,
    // the view jumps to 120 .. 130.
    if (!on && m_streaming) {
        // Starting from the present right edge keeps the window from moving back when all curves
        // end before it.
        double latest = m_xMax;
        for (Curve &c : m_curves) {
            trimToMaxPoints(c);
            if (!c.xs.isEmpty())
                latest = std::max(latest, c.xs.last());
        }
        const Range w = streamWindow(latest, m_windowSec, m_windowOverride);
        m_xMin = w.lo;
        m_xMax = w.hi;
        m_viewValid = true;
        if (m_laneMode)
            autoRangeLanes();
        else
            autoRangeY();
    }
    update();
}

void CurveWidget::appendPoint(int id, double x, double y)
{
    appendPoints(id, &x, &y, 1);
}

void CurveWidget::appendPoints(int id, const double *xs, const double *ys, int count)
{
    if (!validId(id) || count <= 0 || !xs || !ys)
        return;
    Curve &c = m_curves[size_t(id)];
    // New X values must not be smaller than those already stored, or the binary searches over the
    // window give wrong indices.
    c.xs.append(xs, count);
    c.ys.append(ys, count);
    // Trimming is skipped as well, since it could remove the very samples the frozen view shows.
    // setFrozen(false) does the trimming later.
    if (m_frozen)
        return;
    trimToMaxPoints(c);
    if (m_streaming) {
        // The right edge follows the last X of this batch. With m_windowOverride at 4 and a last X
        // of 100, the window is 96 .. 100 whatever m_windowSec says.
        const Range w = streamWindow(xs[count - 1], m_windowSec, m_windowOverride);
        m_xMin = w.lo;
        m_xMax = w.hi;
        m_viewValid = true;
        if (m_laneMode)
            autoRangeLanes();
        else
            autoRangeY();
    } else {
        // The fit has to come first: autoRangeY() reads the samples inside the X window, so it
        // needs that window to be in place.
        if (!m_viewValid)
            fitView();
        autoRangeY();
    }
    // Goes through the rate limit instead of update(), as batches can arrive far more often than a
    // repaint is useful.
    dataChanged();
}

void CurveWidget::clearData()
{
    for (Curve &c : m_curves) {
        c.xs.clear();
        c.ys.clear();
    }
    // Curves keep their ids, names, colours and axes. The view is only marked stale, so the axes
    // stay as they are until new data brings a fit.
    m_viewValid = false;
    update();
}

// ---------------------------------------------------------------------------
// Settings

void CurveWidget::setRenderMode(RenderMode mode)
{
    m_renderMode = mode;
    update();
}

void CurveWidget::setLaneMode(bool on)
{
    if (on == m_laneMode)
        return;
    m_laneMode = on;
    // The hovered lane and the legend rectangle belong to the layout being left, so both are
    // dropped.
    m_hoveredLane = -1;
    m_legendRect = QRect();
    if (on) {
        // Entering lane mode fits every lane afresh; ranges zoomed by hand in an earlier lane view
        // are not kept.
        for (Curve &c : m_curves)
            c.laneAuto = true;
        autoRangeLanes();
    }
    update();
    emit autoYChanged();
}

void CurveWidget::setAutoYLeft(bool on)
{
    setAutoY(on, m_autoYRight);
}

void CurveWidget::setAutoYRight(bool on)
{
    setAutoY(m_autoYLeft, on);
}

void CurveWidget::setAutoYRange(bool on)
{
    setAutoY(on, on);
}

// A side that turns automatic fits its range to the curves at once.
void CurveWidget::setAutoY(bool left, bool right)
{
    if (left == m_autoYLeft && right == m_autoYRight)
        return;
    // Turning a side off leaves its present range in place as the starting point for manual
    // zooming, so only a side that turns on needs a fit.
    const bool turnedOn = (left && !m_autoYLeft) || (right && !m_autoYRight);
    m_autoYLeft = left;
    m_autoYRight = right;
    if (turnedOn)
        autoRangeY();
    update();
    emit autoYChanged();
}

void CurveWidget::setGridVisible(bool on)
{
    m_gridVisible = on;
    update();
}

void CurveWidget::setBackgroundColor(QColor color)
{
    if (color == m_backgroundColor)
        return;
    m_backgroundColor = color;
    update();
}

void CurveWidget::setNamesVisible(bool on)
{
    if (on == m_namesVisible)
        return;
    m_namesVisible = on;
    update();
}

void CurveWidget::setXUnit(const QString &unit)
{
    if (unit == m_xUnit)
        return;
    m_xUnit = unit;
    update();
}

void CurveWidget::setXTimeMode(XTimeMode mode)
{
    if (mode == m_xTimeMode)
        return;
    m_xTimeMode = mode;
    // A running stream gets its window set again from the newest stored sample. A frozen view is
    // left where it is.
    if (m_streaming && !m_frozen) {
        bool any = false;
        double latest = 0.0;
        for (const Curve &c : m_curves) {
            if (c.xs.isEmpty())
                continue;
            // The first curve with data sets the value instead of being compared with 0.0, so
            // streams whose X values are all negative work too.
            latest = any ? std::max(latest, c.xs.last()) : c.xs.last();
            any = true;
        }
        if (any) {
            const Range w = streamWindow(latest, m_windowSec, m_windowOverride);
            m_xMin = w.lo;
            m_xMax = w.hi;
            m_viewValid = true;
        }
    }
    update();
}

void CurveWidget::setXTimeOffsetSec(double offsetSec)
{
    if (offsetSec == m_xTimeOffsetSec)
        return;
    m_xTimeOffsetSec = offsetSec;
    update();
}

void CurveWidget::resetView()
{
    // Must be cleared before fitView(), which returns at once while the view counts as valid.
    m_viewValid = false;
    m_windowOverride = 0.0;
    fitView();
    if (m_laneMode) {
        for (Curve &c : m_curves)
            c.laneAuto = true;
        autoRangeLanes();
    } else {
        // Both flags must be set before autoRangeY(), which writes the range of a side only when
        // that side is automatic.
        m_autoYLeft = true;
        m_autoYRight = true;
        autoRangeY();
    }
    update();
    emit autoYChanged();
}

// ---------------------------------------------------------------------------
// Geometry

int CurveWidget::visibleCount() const
{
    int n = 0;
    for (const Curve &c : m_curves)
        n += c.visible ? 1 : 0;
    return n;
}

int CurveWidget::rightMarginPx() const
{
    bool anyRight = false;
    for (const Curve &c : m_curves) {
        // A hidden curve on the right axis does not widen the margin, so showing or hiding one can
        // change the plot width.
        if (c.visible && c.axis == 1) {
            anyRight = true;
            break;
        }
    }
    return rightMargin(m_laneMode, anyRight);
}

int CurveWidget::plotWidthPx() const
{
    // Unlike plotRect(), this is not clamped and can be zero or negative in a very narrow widget.
    // The coordinate conversions use at least 1, and drawCurve() tests for it before it fills
    // columns.
    return width() - kLeftMargin - rightMarginPx();
}

QRect CurveWidget::plotRect() const
{
    return CurveMath::plotRect(width(), height(), rightMarginPx());
}

QRect CurveWidget::laneRect(int id) const
{
    const QRect plot = plotRect();
    if (!validId(id) || !m_curves[size_t(id)].visible)
        return plot;
    // Lanes are numbered by visible curves. With curves 0, 1 and 2 and curve 1 hidden, curve 2
    // gets lane 1 of two.
    int k = 0;
    for (int i = 0; i < id; ++i)
        k += m_curves[size_t(i)].visible ? 1 : 0;
    return CurveMath::laneRect(plot, visibleCount(), k);
}

int CurveWidget::laneAt(int y) const
{
    // Returns the id of the curve whose lane holds row y, not the lane's position; -1 above, below
    // or without lanes.
    for (int i = 0; i < int(m_curves.size()); ++i) {
        if (!m_curves[size_t(i)].visible)
            continue;
        const QRect lane = laneRect(i);
        if (lane.top() <= y && y <= lane.bottom())
            return i;
    }
    return -1;
}

double CurveWidget::xToPixel(double x) const
{
    const int d = std::max(plotWidthPx(), 1);
    // m_xMin falls on the left plot edge. In a widget 668 pixels wide with the narrow margin the
    // plot is 600 wide, so with a window of 0 .. 10 the value 2.5 falls on pixel 210.
    return kLeftMargin + (x - m_xMin) / (m_xMax - m_xMin) * d;
}

double CurveWidget::pixelToX(double px) const
{
    const int d = std::max(plotWidthPx(), 1);
    return m_xMin + (px - kLeftMargin) / d * (m_xMax - m_xMin);
}

double CurveWidget::yToPixel(double y, int axis) const
{
    const double lo = axis == 1 ? m_yMinRight : m_yMinLeft;
    const double hi = axis == 1 ? m_yMaxRight : m_yMaxLeft;
    // The 40 is the top and bottom margin together. Rows grow downwards, so the upper limit sits
    // at the top: at a height of 440 and a range of 0 .. 10, the value 2.5 falls on row 310.
    return kTopMargin + (height() - 40) * (hi - y) / (hi - lo);
}

double CurveWidget::pixelToY(double py) const
{
    const int h = std::max(height() - 40, 1);
    // Inverse of yToPixel() for the left axis only; positions reported through mouseMoved and the
    // anchor of zoomAt() are therefore in left-axis values.
    return m_yMaxLeft - (py - kTopMargin) / h * (m_yMaxLeft - m_yMinLeft);
}

double CurveWidget::laneYToPixel(const Curve &c, const QRect &lane, double y) const
{
    return CurveMath::laneYToPixel(lane, c.laneMin, c.laneMax, y);
}

QRect CurveWidget::leftStripRect() const
{
    // Last row of the plot, inclusive: top margin 10 plus the plot height minus 1. A height of 440
    // gives rows 10 to 409.
    const int bottom = 9 + std::max(height() - 40, 0);
    return QRect(QPoint(0, kTopMargin), QPoint(kLeftMargin - 1, bottom));
}

QRect CurveWidget::rightStripRect() const
{
    const int bottom = 9 + std::max(height() - 40, 0);
    return QRect(QPoint(width() - rightMarginPx(), kTopMargin), QPoint(width() - 1, bottom));
}

QRect CurveWidget::laneStripRect(int lane) const
{
    const QRect l = laneRect(lane);
    return QRect(QPoint(0, l.top()), QPoint(kLeftMargin - 1, l.bottom()));
}

QRect CurveWidget::curveScreenBounds(int id) const
{
    if (!validId(id))
        return QRect();
    const Curve &c = m_curves[size_t(id)];
    if (!c.visible || c.xs.size() < 2)
        return QRect();
    const auto [lo, hi] = windowIndices(c.xs.data(), c.xs.size(), m_xMin, m_xMax);
    if (lo >= hi)
        return QRect();
    double yLo, yHi;
    // Uses the exact query rather than the strided sampledMinMax(), so every finite sample in the
    // window counts towards the rectangle. The block summary keeps this cheap for long curves.
    if (!c.ys.minMax(lo, hi, yLo, yHi))
        return QRect();
    const double x0 = xToPixel(c.xs[lo]);
    const double x1 = xToPixel(c.xs[hi - 1]);
    double y0, y1;
    if (m_laneMode) {
        const QRect lane = laneRect(id);
        y0 = laneYToPixel(c, lane, yHi);
        y1 = laneYToPixel(c, lane, yLo);
    } else {
        y0 = yToPixel(yHi, c.axis);
        y1 = yToPixel(yLo, c.axis);
    }
    // An empty X or Y span makes the mapping divide by zero, and a non-finite value must not reach
    // the integer casts below.
    if (!std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0) || !std::isfinite(y1))
        return QRect();
    const QRect pixels(QPoint(int(std::floor(clampPixel(std::min(x0, x1)))), int(std::floor(clampPixel(std::min(y0, y1))))),
                       QPoint(int(std::ceil(clampPixel(std::max(x0, x1)))), int(std::ceil(clampPixel(std::max(y0, y1))))));
    const QRect inPlot = pixels.intersected(plotRect());
    if (inPlot.isEmpty())
        return QRect();
    // The margin leaves room for the width of the pen, up to 1.9 pixels for a highlighted curve,
    // and for its smoothed edge.
    return inPlot.adjusted(-2, -2, 2, 2);
}

// ---------------------------------------------------------------------------
// Ranges

bool CurveWidget::windowMinMax(const Curve &c, double &mn, double &mx) const
{
    const auto [lo, hi] = windowIndices(c.xs.data(), c.xs.size(), m_xMin, m_xMax);
    // Reads the strided version, as this runs for each automatic range on every append; a long
    // window costs at most about kRangeSampleLimit samples per curve.
    return sampledMinMax(c.ys, lo, hi, mn, mx);
}

void CurveWidget::fitView()
{
    // Callers that want a new fit clear m_viewValid first.
    if (m_viewValid)
        return;
    bool anyX = false;
    bool anyY = false;
    double xLo = std::numeric_limits<double>::infinity();
    double xHi = -xLo;
    double yLo = xLo;
    double yHi = -xLo;
    for (const Curve &c : m_curves) {
        // Hidden curves are not skipped here, unlike in autoRangeY(), so the fitted X window spans
        // their samples too.
        if (c.xs.isEmpty())
            continue;
        double lo, hi;
        if (c.xs.minMax(0, c.xs.size(), lo, hi)) {
            anyX = true;
            xLo = std::min(xLo, lo);
            xHi = std::max(xHi, hi);
        }
        if (c.ys.minMax(0, c.ys.size(), lo, hi)) {
            anyY = true;
            yLo = std::min(yLo, lo);
            yHi = std::max(yHi, hi);
        }
    }
    // Both a finite X and a finite Y are needed; otherwise the infinite start values are ignored
    // and the view becomes 0 .. 1.
    const Fit f = fitRanges(anyX && anyY, xLo, xHi, yLo, yHi);
    m_xMin = f.xMin;
    m_xMax = f.xMax;
    // Both axes start with one common range over all curves. The autoRangeY() call that follows
    // fits the automatic sides to their own curves.
    m_yMinLeft = m_yMinRight = f.yMin;
    m_yMaxLeft = m_yMaxRight = f.yMax;
    m_viewValid = true;
}

void CurveWidget::autoRangeY()
{
    if (m_laneMode) {
        autoRangeLanes();
        return;
    }
    bool foundLeft = false;
    bool foundRight = false;
    double leftLo = 0.0, leftHi = 0.0, rightLo = 0.0, rightHi = 0.0;
    for (const Curve &c : m_curves) {
        if (!c.visible || c.xs.isEmpty())
            continue;
        double mn, mx;
        if (!windowMinMax(c, mn, mx))
            continue;
        if (c.axis == 1) {
            // The first curve found sets the range, because comparing with the initial 0.0 would
            // pull zero into the scale.
            rightLo = foundRight ? std::min(rightLo, mn) : mn;
            rightHi = foundRight ? std::max(rightHi, mx) : mx;
            foundRight = true;
        } else {
            leftLo = foundLeft ? std::min(leftLo, mn) : mn;
            leftHi = foundLeft ? std::max(leftHi, mx) : mx;
            foundLeft = true;
        }
    }
    // A side without finite samples in the window keeps its range, so the scale does not jump when
    // the view moves over an empty stretch.
    if (foundLeft && m_autoYLeft) {
        const Range r = rangeMargin(leftLo, leftHi);
        m_yMinLeft = r.lo;
        m_yMaxLeft = r.hi;
    }
    if (foundRight && m_autoYRight) {
        const Range r = rangeMargin(rightLo, rightHi);
        m_yMinRight = r.lo;
        m_yMaxRight = r.hi;
    }
}

void CurveWidget::autoRangeLanes()
{
    for (Curve &c : m_curves) {
        // A lane zoomed by hand has laneAuto off and keeps its range here until resetView() or a
        // new switch to lane mode.
        if (!c.visible || c.xs.isEmpty() || !c.laneAuto)
            continue;
        double mn, mx;
        if (!windowMinMax(c, mn, mx))
            continue;
        const Range r = rangeMargin(mn, mx);
        c.laneMin = r.lo;
        c.laneMax = r.hi;
    }
}

// ---------------------------------------------------------------------------
// Painting

QString CurveWidget::formatX(double x) const
{
    return CurveMath::formatX(x, int(m_xTimeMode), m_xTimeOffsetSec, m_xMax - m_xMin);
}

void CurveWidget::paintEvent(QPaintEvent *event)
{
    // Restarted by every paint, whatever caused it; dataChanged() measures its interval from here.
    m_sincePaint.start();
    QPainter painter(this);
    const QRect r = event->rect();
    const int W = width();
    const int H = height();
    const int rm = rightMarginPx();
    const QRect plot = plotRect();

    // A repaint limited to an axis strip, such as a hover mark, skips the grid and the curves,
    // which are the expensive part.
    const bool plotHit = r.intersects(plot);
    const QRect leftStrip(QPoint(0, 0), QPoint(kLeftMargin - 1, H - 1));
    const QRect rightStrip(QPoint(W - rm, 0), QPoint(W - 1, H - 1));
    const QRect bottomStrip(QPoint(0, plot.top() + plot.height()), QPoint(W - 1, H - 1));
    const bool axisHit = r.intersects(leftStrip) || r.intersects(rightStrip) || r.intersects(bottomStrip);

    painter.fillRect(rect(), m_backgroundColor);
    if (plotHit) {
        if (m_gridVisible)
            drawGrid(painter);
        for (int i = 0; i < int(m_curves.size()); ++i) {
            if (m_curves[size_t(i)].visible)
                drawCurve(painter, i, i == m_highlightedCurve);
        }
        drawAxes(painter);
    } else if (axisHit) {
        drawAxes(painter);
    }
    // With no rectangle recorded, drawLegend() has to run to find out whether there is a legend
    // and where. Once it is known, the legend is drawn only when the repaint touches it.
    if ((m_legendRect.isNull() && plotHit) || (!m_legendRect.isNull() && r.intersects(m_legendRect)))
        drawLegend(painter);
}

void CurveWidget::drawGrid(QPainter &painter)
{
    const ColorScheme scheme = colorScheme(m_backgroundColor);
    const int W = width();
    const int H = height();
    const int E = m_laneMode ? W - kNarrowRightMargin : W - rightMarginPx();
    const QVector<double> xTicks = niceTicks(m_xMin, m_xMax, xTickTarget(W));

    // Grid and frame are axis-parallel one-pixel lines: filled as spans,
    // which costs a fraction of drawing them pixel by pixel as lines.
    QColor ink = scheme.grid;
    // The +1 makes both end rows part of the line. `ink` is captured by reference, so assigning it
    // later recolours the lines drawn after that.
    const auto vLine = [&](double x, double y1, double y2) {
        const int xi = int(std::lround(x));
        const int a = int(std::lround(std::min(y1, y2)));
        const int b = int(std::lround(std::max(y1, y2)));
        painter.fillRect(QRect(xi, a, 1, b - a + 1), ink);
    };
    const auto hLine = [&](double x1, double x2, double y) {
        const int yi = int(std::lround(y));
        const int a = int(std::lround(std::min(x1, x2)));
        const int b = int(std::lround(std::max(x1, x2)));
        painter.fillRect(QRect(a, yi, b - a + 1, 1), ink);
    };
    painter.setBrush(Qt::NoBrush);
    for (double t : xTicks) {
        const double px = xToPixel(t);
        // niceTicks() may return a last tick up to half a step past the end, so ticks outside the
        // plot are dropped here.
        if (px >= kLeftMargin && px <= E)
            vLine(px, kTopMargin, H - kBottomMargin);
    }

    if (m_laneMode) {
        int n = 0;
        for (int i = 0; i < int(m_curves.size()); ++i) {
            const Curve &c = m_curves[size_t(i)];
            if (!c.visible)
                continue;
            ++n;
            const QRect lane = laneRect(i);
            const QVector<double> ticks = niceTicks(c.laneMin, c.laneMax, laneTickTarget(lane.top(), lane.bottom()));
            for (double t : ticks) {
                const double py = laneYToPixel(c, lane, t);
                // The half pixel at either end keeps grid lines off the lane borders, where the
                // separators are drawn.
                if (py >= lane.top() + 0.5 && py <= lane.bottom() - 0.5)
                    hLine(kLeftMargin, E, py);
            }
        }
        ink = scheme.frame;
        const int plotH = std::max(H - 40, 0);
        for (int k = 1; n >= 2 && k < n; ++k) {
            const int y = kTopMargin + (k * plotH) / n;
            hLine(kLeftMargin, E, y);
        }
    } else {
        // Horizontal grid lines follow the left axis; the right axis gets labels but no lines of
        // its own.
        const QVector<double> yTicks = niceTicks(m_yMinLeft, m_yMaxLeft, yTickTarget(H));
        for (double t : yTicks) {
            const double py = yToPixel(t, 0);
            if (py >= kTopMargin && py <= H - kBottomMargin)
                hLine(kLeftMargin, E, py);
        }
        ink = scheme.frame;
    }
    // The frame, as drawRect() with a one-pixel pen places it.
    const int fx = kLeftMargin, fy = kTopMargin, fw = E - kLeftMargin, fh = H - 40;
    // With a one-pixel pen, drawRect() covers one pixel more than the width and height, so the far
    // edges lie at fx + fw and fy + fh.
    hLine(fx, fx + fw, fy);
    hLine(fx, fx + fw, fy + fh);
    vLine(fx, fy, fy + fh);
    vLine(fx + fw, fy, fy + fh);
}

void CurveWidget::drawAxes(QPainter &painter)
{
    const ColorScheme scheme = colorScheme(m_backgroundColor);
    const int W = width();
    const int H = height();
    QFont f = font();
    f.setPointSizeF(8.0);
    painter.setFont(f);
    painter.setBrush(Qt::NoBrush);
    const QVector<double> xTicks = niceTicks(m_xMin, m_xMax, xTickTarget(W));

    const int E = m_laneMode ? W - kNarrowRightMargin : W - rightMarginPx();
    auto drawXLabels = [&]() {
        painter.setPen(linePen(scheme.axisText));
        for (double t : xTicks) {
            const double px = xToPixel(t);
            if (px >= kLeftMargin && px <= E)
                painter.drawText(QRectF(px - 55, H - 27, 110, 26), Qt::AlignHCenter | Qt::AlignTop, formatX(t));
        }
        // The axis unit in the corner below the Y labels (clock times need none).
        if (!m_xUnit.isEmpty() && m_xTimeMode != XTimeSystem)
            painter.drawText(QRectF(0, H - 27, kLeftMargin - 8, 26), Qt::AlignRight | Qt::AlignTop, m_xUnit);
    };

    if (m_laneMode) {
        if (m_hoveredLane >= 0) {
            const QRect lane = laneRect(m_hoveredLane);
            painter.fillRect(QRect(QPoint(0, lane.top()), QPoint(kLeftMargin - 1, lane.bottom())), scheme.hoverFill);
            painter.setPen(linePen(scheme.hoverBorder));
            // The outline extends one pixel past its rectangle to the right and below, so the
            // rectangle is one smaller and the outline ends on the edge of the fill.
            painter.drawRect(QRect(QPoint(0, lane.top()), QPoint(kLeftMargin - 2, lane.bottom() - 1)));
        }
        drawLaneLabels(painter);
        drawXLabels();
        return;
    }

    const int B = 9 + std::max(H - 40, 0);
    const QVector<double> yTicks = niceTicks(m_yMinLeft, m_yMaxLeft, yTickTarget(H));
    // 1 stands for the left axis, 2 for the right one and 0 for none, as mouseMoveEvent() sets it.
    if (m_hoveredAxis == 1) {
        painter.fillRect(QRect(QPoint(0, kTopMargin), QPoint(kLeftMargin - 1, B)), scheme.hoverFill);
        painter.setPen(linePen(scheme.hoverBorder));
        painter.drawRect(QRect(QPoint(0, kTopMargin), QPoint(kLeftMargin - 2, B - 1)));
    } else if (m_hoveredAxis == 2) {
        const int rm = rightMarginPx();
        painter.fillRect(QRect(QPoint(W - rm, kTopMargin), QPoint(W - 1, B)), scheme.hoverFill);
        painter.setPen(linePen(scheme.hoverBorder));
        painter.drawRect(QRect(QPoint(W - rm, kTopMargin), QPoint(W - 2, B - 1)));
    }
    drawXLabels();

    QColor leftColor = scheme.axisText;
    QColor rightColor = kRightAxisDefaultColor;
    bool anyRight = false;
    bool leftFound = false;
    // Each axis takes its label colour from its first visible curve in id order. An axis without
    // one keeps the default, and the right axis then gets no labels at all.
    for (const Curve &c : m_curves) {
        if (!c.visible)
            continue;
        if (c.axis == 1) {
            if (!anyRight)
                rightColor = c.color;
            anyRight = true;
        } else if (!leftFound) {
            leftColor = c.color;
            leftFound = true;
        }
    }

    painter.setPen(linePen(leftColor.lighter(140)));
    for (double t : yTicks) {
        const double py = yToPixel(t, 0);
        if (py >= kTopMargin && py <= H - kBottomMargin)
            painter.drawText(QRectF(0, py - 8, 52, 16), Qt::AlignRight | Qt::AlignVCenter, formatValue(t));
    }
    if (anyRight) {
        const QVector<double> rightTicks = niceTicks(m_yMinRight, m_yMaxRight, yTickTarget(H));
        painter.setPen(linePen(rightColor.lighter(140)));
        for (double t : rightTicks) {
            const double py = yToPixel(t, 1);
            if (py >= kTopMargin && py <= H - kBottomMargin)
                painter.drawText(QRectF(E + 6, py - 8, 46, 16), Qt::AlignLeft | Qt::AlignVCenter, formatValue(t));
        }
    }
}

void CurveWidget::drawLaneLabels(QPainter &painter)
{
    // The clickable name areas are rebuilt while the names are drawn, so a double click is tested
    // against what was last painted.
    m_nameHits.clear();
    painter.save();
    QFont f = painter.font();
    f.setPointSizeF(8.5);
    painter.setFont(f);
    const QFontMetrics fm(f, this);
    for (int i = 0; i < int(m_curves.size()); ++i) {
        const Curve &c = m_curves[size_t(i)];
        if (!c.visible)
            continue;
        const QRect lane = laneRect(i);
        const QVector<double> ticks = niceTicks(c.laneMin, c.laneMax, laneTickTarget(lane.top(), lane.bottom()));
        painter.setPen(linePen(c.color.lighter(150)));
        for (double t : ticks) {
            const double py = laneYToPixel(c, lane, t);
            if (py >= lane.top() + 1 && py <= lane.bottom() - 1)
                painter.drawText(QRectF(0, py - 8, 50, 16), Qt::AlignRight | Qt::AlignVCenter, formatValue(t));
        }
        if (!m_namesVisible)
            continue;
        const int w = lane.width();
        // A name may use about two thirds of the lane, less room for the box, and never less than
        // 38 pixels: a lane 300 wide allows 178, one of 91 or less gets 38.
        const int maxWidth = 2 * w <= 182 ? 38 : (2 * w) / 3 - 22;
        const QString text = fm.elidedText(c.name, Qt::ElideRight, maxWidth);
        const int tw = fm.horizontalAdvance(text);
        const int left = lane.left();
        const int top = lane.top();
        // Covers exactly the chip drawn below, tw + 26 pixels wide and 18 high, and carries the
        // curve id rather than the lane number.
        m_nameHits.append(qMakePair(i, QRect(QPoint(left + 6, top + 6), QPoint(left + 31 + tw, top + 23))));
        painter.setPen(Qt::NoPen);
        painter.setBrush(kLegendBoxColor);
        painter.drawRoundedRect(QRectF(left + 6, top + 6, tw + 26, 18), 3, 3);
        painter.setBrush(c.color);
        painter.drawRoundedRect(QRectF(left + 12, top + 10, 10, 10), 2, 2);
        painter.setPen(linePen(c.color.lighter(160)));
        painter.drawText(QPointF(left + 26, top + 19), text);
    }
    painter.restore();
}

void CurveWidget::drawLegend(QPainter &painter)
{
    if (m_laneMode)
        return; // the lane chips recorded by drawLaneLabels are the clickable names
    // Cleared before the early return below, so names that are switched off cannot be clicked.
    m_nameHits.clear();
    QStringList labels;
    QVector<int> ids;
    for (int i = 0; i < int(m_curves.size()); ++i) {
        const Curve &c = m_curves[size_t(i)];
        if (!c.visible)
            continue;
        ids.append(i);
        labels.append(c.axis == 1 ? c.name + tr("（右轴）") : c.name);
    }
    const int n = ids.size();
    if (!m_namesVisible || n < 1) {
        m_legendRect = QRect();
        return;
    }
    QFont f = font();
    f.setPointSizeF(8.5);
    painter.setFont(f);
    const QFontMetrics fm(f, this);
    int M = 0;
    for (const QString &label : labels)
        M = std::max(M, fm.horizontalAdvance(label));

    // The drawn box plus 4 pixels on every side. Two labels of at most 100 pixels give a box of
    // 134 by 48 at (66, 16) and a rectangle from (62, 12) to (203, 67).
    m_legendRect = QRect(QPoint(62, 12), QPoint(M + 103, 19 * n + 29));
    painter.setPen(Qt::NoPen);
    painter.setBrush(kLegendBoxColor);
    painter.drawRoundedRect(QRectF(66, 16, M + 34, 19 * n + 10), 5, 5);
    for (int row = 0; row < n; ++row) {
        const int id = ids[row];
        const Curve &c = m_curves[size_t(id)];
        const int y = 24 + 19 * row;
        m_nameHits.append(qMakePair(id, QRect(QPoint(66, y - 2), QPoint(M + 99, y + 16))));
        painter.setPen(Qt::NoPen);
        painter.setBrush(c.color);
        painter.drawRoundedRect(QRectF(73, y + 2, 12, 12), 2, 2);
        painter.setPen(linePen(id == m_highlightedCurve ? c.color.lighter(160) : kLegendTextColor));
        painter.drawText(QPointF(92, y + 13), labels[row]);
    }
}

void CurveWidget::drawCurve(QPainter &painter, int id, bool highlighted)
{
    // The member buffers used below (m_gapScratch, m_runs, m_polyline, m_columns, m_lines) are
    // shared by all curves to avoid allocating for each. Their content counts only until the next
    // curve is drawn.
    const Curve &c = m_curves[size_t(id)];
    const int n = c.xs.size();
    if (n < 2)
        return;
    const double *xs = c.xs.data();
    const double *ys = c.ys.data();
    const auto [lo, hi] = windowIndices(xs, n, m_xMin, m_xMax);
    // The neighbours just outside the window let the line run to the plot edge instead of stopping
    // at the first and last visible sample.
    const auto [start, end] = traceSpan(n, lo, hi);
    const int m = end - start;
    if (m <= 0)
        return;
    const Trace trace = chooseTrace(m, highlighted, int(m_renderMode));
    const int P = plotWidthPx();
    if (trace == Trace::Columns && P <= 0)
        return; // no pixel column to draw into

    // One threshold serves both ways of drawing, so a gap is judged by the same rule as a polyline
    // or as columns; 0 means no gap is looked for.
    const double g = gapThreshold(xs, start, end, m_gapScratch);
    const QRect lane = m_laneMode ? laneRect(id) : plotRect();

    painter.save();
    painter.setPen(linePen(c.color, highlighted ? 1.9 : 1.3));
    // Needed because the neighbours outside the window, and values beyond a fixed Y range, would
    // otherwise be drawn over the margins or into other lanes.
    painter.setClipRect(lane, Qt::ReplaceClip);

    if (trace == Trace::Polyline) {
        polylineRuns(xs, start, end, g, m_runs);
        // Draws the points gathered so far and starts over. A single point has no line to draw and
        // is dropped.
        auto flush = [&]() {
            if (m_polyline.size() >= 2)
                painter.drawPolyline(m_polyline);
            m_polyline.clear();
        };
        for (const auto &run : m_runs) {
            m_polyline.clear();
            for (int k = run.first; k < run.second; ++k) {
                const double px = xToPixel(xs[k]);
                const double py = m_laneMode ? laneYToPixel(c, lane, ys[k]) : yToPixel(ys[k], c.axis);
                if (!std::isfinite(px) || !std::isfinite(py)) {
                    flush(); // a sample without a place breaks the line
                    continue;
                }
                m_polyline.append(QPointF(clampPixel(px), clampPixel(py)));
            }
            flush();
        }
    } else {
        // Columns are whole pixels apart: a one-pixel cosmetic pen draws
        // them as the thicker line would, through the rasteriser's fast
        // line path instead of the general stroker.
        if (!highlighted) {
            QPen thin(c.color, 0);
            thin.setCapStyle(Qt::SquareCap);
            painter.setPen(thin);
        }
        m_columns.aggregate(xs, ys, start, end, m_xMin, m_xMax, P, g);
        m_lines.clear();
        if (m_laneMode) {
            m_columns.buildLines(m_lines, kLeftMargin, [&](double v) { return laneYToPixel(c, lane, v); });
        } else {
            const double yLo = c.axis == 1 ? m_yMinRight : m_yMinLeft;
            const double yHi = c.axis == 1 ? m_yMaxRight : m_yMaxLeft;
            // The same mapping as yToPixel(), with the division done once for the curve instead of
            // for each column.
            const double inv = 1.0 / (yHi - yLo);
            const double h = height() - 40;
            m_columns.buildLines(m_lines, kLeftMargin, [&](double v) { return (yHi - v) * inv * h + kTopMargin; });
        }
        painter.drawLines(m_lines);
    }
    painter.restore();
}

// ---------------------------------------------------------------------------
// Mouse, wheel and context menu

void CurveWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        const QPoint p = roundedPos(event->localPos());
        m_dragging = true;
        m_pressX = p.x();
        m_pressY = p.y();
        m_pressLane = -1;
        // The view at the press is kept, and each move is computed from it. Rounding therefore
        // does not build up over many moves, and bringing the pointer back restores the view.
        m_pressXMin = m_xMin;
        m_pressXMax = m_xMax;
        m_pressYMax = m_yMaxLeft;
        m_pressYMin = m_yMinLeft;
        if (m_laneMode) {
            m_pressLane = laneAt(p.y());
            if (m_pressLane >= 0) {
                m_pressLaneMax = m_curves[size_t(m_pressLane)].laneMax;
                m_pressLaneMin = m_curves[size_t(m_pressLane)].laneMin;
            }
        }
        setCursor(Qt::ClosedHandCursor);
    }
    QWidget::mousePressEvent(event);
}

void CurveWidget::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint p = roundedPos(event->localPos());
    const int x = p.x();
    const int y = p.y();
    const int W = width();
    const int H = height();
    const int rm = rightMarginPx();

    if (m_dragging) {
        const int dx = x - m_pressX;
        const int dy = y - m_pressY;
        if (m_laneMode) {
            // 68 is the left margin plus the narrow right one. Dragging right lowers the window so
            // the curves follow the pointer: 60 pixels on a plot 600 wide turn 0 .. 10 into -1 ..
            // 9.
            const double t = dx * (m_pressXMax - m_pressXMin) / std::max(W - 68, 1);
            m_xMin = m_pressXMin - t;
            m_xMax = m_pressXMax - t;
            // An automatic lane does not follow vertical dragging, since the fit on release would
            // discard the shift.
            if (validId(m_pressLane) && !m_curves[size_t(m_pressLane)].laneAuto) {
                Curve &c = m_curves[size_t(m_pressLane)];
                const QRect lane = laneRect(m_pressLane);
                const int h = std::max(lane.bottom() - lane.top() + 1, 1);
                // Dragging down gives a positive dy and raises both limits, which moves the curve
                // down with the pointer.
                const double s = (m_pressLaneMax - m_pressLaneMin) / h * dy;
                c.laneMin = m_pressLaneMin + s;
                c.laneMax = m_pressLaneMax + s;
            }
        } else {
            const double t = dx * (m_pressXMax - m_pressXMin) / std::max(W - kLeftMargin - rm, 1);
            m_xMin = m_pressXMin - t;
            m_xMax = m_pressXMax - t;
            // Only the left axis can be dragged vertically, and only while it is not automatic;
            // the right range stays as it is.
            if (!m_autoYLeft) {
                const double v = dy * (m_pressYMax - m_pressYMin) / std::max(H - 40, 1);
                m_yMinLeft = m_pressYMin + v;
                m_yMaxLeft = m_pressYMax + v;
            }
        }
        update();
    }

    int lane = -1;
    if (m_laneMode) {
        lane = laneAt(y);
        // Repaints happen only when the hovered lane changes, and then just for the strip left and
        // the strip entered.
        if (lane != m_hoveredLane) {
            const int previous = m_hoveredLane;
            m_hoveredLane = lane;
            if (previous >= 0)
                update(laneStripRect(previous));
            if (lane >= 0)
                update(laneStripRect(lane));
        }
        m_hoveredAxis = 0;
    } else {
        const int a = x <= kLeftMargin - 1 ? 1 : (x > W - rm ? 2 : 0);
        if (a != m_hoveredAxis) {
            m_hoveredAxis = a;
            update(leftStripRect());
            update(rightStripRect());
        }
    }

    // Computed after the drag has moved the window, so the reported position fits the new view.
    const double worldX = pixelToX(x);
    double worldY = 0.0;
    if (!m_laneMode) {
        worldY = pixelToY(y);
    } else if (lane >= 0) {
        const Curve &c = m_curves[size_t(lane)];
        const QRect l = laneRect(lane);
        // The inverse of the lane mapping, with one step per row. Outside all lanes worldY stays
        // 0.
        const int h = std::max(l.bottom() - l.top() + 1, 1);
        worldY = c.laneMax - (double(y - l.top()) / h) * (c.laneMax - c.laneMin);
    }
    // Refers to the whole widget, margins included. It is false when a drag continues beyond the
    // edge, as moves keep arriving while the button is held.
    const bool inside = x >= 0 && y >= 0 && x <= W - 1 && y <= H - 1;
    emit mouseMoved(worldX, worldY, inside);
    QWidget::mouseMoveEvent(event);
}

void CurveWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_dragging) {
        m_dragging = false;
        unsetCursor();
        // Dragging changes the X window without refitting, so the automatic ranges catch up with
        // the newly visible samples here.
        autoRangeY();
        update();
    }
    QWidget::mouseReleaseEvent(event);
}

void CurveWidget::leaveEvent(QEvent *event)
{
    if (m_laneMode) {
        if (m_hoveredLane >= 0) {
            const int previous = m_hoveredLane;
            // Cleared before the repaint is requested, so the strip is drawn without its mark.
            m_hoveredLane = -1;
            update(laneStripRect(previous));
        }
    } else if (m_hoveredAxis != 0) {
        m_hoveredAxis = 0;
        update(leftStripRect());
        update(rightStripRect());
    }
    QWidget::leaveEvent(event);
}

void CurveWidget::zoomAt(int px, int py, double fx, double fy)
{
    // A factor of 1 leaves its axis exactly as it is.
    if (fx != 1.0) {
        // The value under the pointer keeps its place while the distances to both limits are
        // scaled. With 0 .. 12, the pointer at 6 and a factor of 1.2, the window becomes -1.2 ..
        // 13.2.
        const double ax = pixelToX(px);
        const double lo = ax - fx * (ax - m_xMin);
        const double hi = ax + fx * (m_xMax - ax);
        m_xMin = lo;
        m_xMax = hi;
    }
    if (fy != 1.0) {
        // Only the left range is scaled; the right axis has zoomAxisY().
        const double ay = pixelToY(py);
        const double hi = ay + fy * (m_yMaxLeft - ay);
        const double lo = ay - fy * (ay - m_yMinLeft);
        m_yMaxLeft = hi;
        m_yMinLeft = lo;
    }
}

void CurveWidget::zoomAxisY(int axis, int py, double f)
{
    // References to the chosen side. Both new limits are worked out before either is written,
    // because each needs the old range.
    double &lo = axis == 1 ? m_yMinRight : m_yMinLeft;
    double &hi = axis == 1 ? m_yMaxRight : m_yMaxLeft;
    if (hi - lo <= 0.0)
        return;
    const double ay = hi - double(py - kTopMargin) / std::max(height() - 40, 1) * (hi - lo);
    const double newHi = ay + f * (hi - ay);
    const double newLo = ay - f * (ay - lo);
    hi = newHi;
    lo = newLo;
}

void CurveWidget::zoomLaneY(int id, int py, double f)
{
    if (!validId(id))
        return;
    Curve &c = m_curves[size_t(id)];
    if (c.laneMax - c.laneMin <= 0.0)
        return;
    const QRect lane = laneRect(id);
    const int h = std::max(lane.bottom() - lane.top() + 1, 1);
    // From here on autoRangeLanes() leaves this lane alone; otherwise the next append would undo
    // the zoom. It comes after the empty-range test, so a lane that cannot be zoomed stays
    // automatic.
    c.laneAuto = false;
    const double ay = c.laneMax - (c.laneMax - c.laneMin) * (py - lane.top()) / h;
    const double lo = ay - f * (ay - c.laneMin);
    const double hi = ay + f * (c.laneMax - ay);
    c.laneMin = lo;
    c.laneMax = hi;
}

void CurveWidget::wheelEvent(QWheelEvent *event)
{
    const int delta = event->angleDelta().y();
    // No vertical movement, as with a sideways wheel: the event is ignored so that the parent can
    // use it.
    if (delta == 0) {
        event->ignore();
        return;
    }
    // Each event zooms by one fixed factor; the size of delta does not matter, only its sign.
    const double f = delta > 0 ? kZoomIn : kZoomOut;
    const QPoint p = roundedPos(event->position());
    const int px = p.x();
    const int py = p.y();
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const int W = width();

    if (!m_laneMode) {
        const int rm = rightMarginPx();
        if (px <= kLeftMargin - 1) {
            zoomAxisY(0, py, f);
            // Zooming an axis by hand ends its automatic range, which would otherwise be fitted
            // over the zoom at the next data or view change.
            if (m_autoYLeft) {
                m_autoYLeft = false;
                emit autoYChanged();
            }
        } else if (px > W - rm) {
            zoomAxisY(1, py, f);
            if (m_autoYRight) {
                m_autoYRight = false;
                emit autoYChanged();
            }
        } else if (ctrl) {
            // The flag must be off before autoRangeY() runs below, or that call would replace the
            // zoomed left range at once. The right axis is still refitted when it is automatic.
            if (m_autoYLeft) {
                m_autoYLeft = false;
                emit autoYChanged();
            }
            zoomAt(px, py, 1.0, f);
            autoRangeY();
        } else {
            zoomAt(px, py, f, 1.0);
            // The zoomed width is remembered for the stream; without it the next append would
            // return to m_windowSec.
            if (m_streaming)
                m_windowOverride = m_xMax - m_xMin;
            autoRangeY();
        }
    } else {
        const int lane = laneAt(py);
        // In lane mode a plain wheel over the plot zooms the common X window. With Ctrl, or over
        // the margins, it zooms the Y range of the lane under the pointer.
        if (px >= kLeftMargin && px <= W - kNarrowRightMargin && !ctrl) {
            zoomAt(px, py, f, 1.0);
            if (m_streaming)
                m_windowOverride = m_xMax - m_xMin;
            autoRangeLanes();
        } else if (lane >= 0) {
            zoomLaneY(lane, py, f);
        }
    }
    event->accept();
    update();
}

void CurveWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    const QPoint p = roundedPos(event->localPos());
    int id = -1;
    bool hit = false;
    for (const auto &entry : qAsConst(m_nameHits)) {
        if (entry.second.contains(p)) {
            id = entry.first;
            hit = true;
            break;
        }
    }
    // A double click anywhere but on a curve name resets the view.
    if (!hit) {
        resetView();
        return;
    }
    // The name areas stem from the last paint, and clearCurves() does not empty them, so an id may
    // no longer exist.
    if (!validId(id))
        return;

    const QString title = tr("选择曲线颜色：%1").arg(m_curves[size_t(id)].name);
    const QColor initial = m_curves[size_t(id)].color;
    QPointer<CurveWidget> self(this);
    const QColor chosen = ColorChooser::getColor(initial, this, title);
    // The dialog runs an event loop: the widget or the curve may be gone.
    if (!self || !chosen.isValid() || !validId(id))
        return;
    m_curves[size_t(id)].color = chosen;
    update();
    emit curveColorChanged(id, chosen);
}

void CurveWidget::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = new QMenu(this);
    QPointer<QMenu> menuGuard(menu);

    QAction *reset = menu->addAction(tr("重置视图"));
    connect(reset, &QAction::triggered, this, [this]() { resetView(); });

    QAction *clear = menu->addAction(tr("清空数据"));
    // Empties the samples and drops the highlight; the curves themselves remain and can receive
    // data again.
    connect(clear, &QAction::triggered, this, [this]() {
        clearData();
        m_highlightedCurve = -1;
        m_legendRect = QRect();
        update();
    });

    // Offered only with a highlighted curve and outside lane mode, where every curve has its own
    // scale and the axis has no effect on the drawing.
    if (!m_laneMode && m_highlightedCurve >= 0) {
        QAction *swap = menu->addAction(tr("切换该曲线Y轴（左/右）"));
        connect(swap, &QAction::triggered, this, [this]() {
            if (validId(m_highlightedCurve))
                setCurveAxis(m_highlightedCurve, m_curves[size_t(m_highlightedCurve)].axis == 0 ? 1 : 0);
        });
    }
    menu->addSeparator();

    QAction *lanes = menu->addAction(tr("分道显示（每条曲线独立Y轴）"));
    lanes->setCheckable(true);
    // The check mark is set before the signal is connected, so showing the present state does not
    // trigger the slot. The other toggles below keep the same order.
    lanes->setChecked(m_laneMode);
    connect(lanes, &QAction::toggled, this, &CurveWidget::setLaneMode);

    QMenu *render = menu->addMenu(tr("渲染模式"));
    QActionGroup *group = new QActionGroup(menu);
    group->setExclusive(true);
    const QPair<RenderMode, QString> modes[] = {
        {RenderAuto, tr("自动（推荐）")},
        {RenderPointByPoint, tr("逐点连线")},
        {RenderMinMax, tr("Min/Max 聚合")},
    };
    for (const auto &mode : modes) {
        QAction *a = render->addAction(mode.second);
        a->setCheckable(true);
        a->setData(int(mode.first));
        a->setChecked(m_renderMode == mode.first);
        group->addAction(a);
        // A copy for the lambda, because `mode` refers to an element of a local array.
        const RenderMode value = mode.first;
        connect(a, &QAction::triggered, this, [this, value]() {
            m_renderMode = value;
            update();
        });
    }
    menu->addSeparator();

    QAction *grid = menu->addAction(tr("显示网格"));
    grid->setCheckable(true);
    grid->setChecked(m_gridVisible);
    connect(grid, &QAction::toggled, this, &CurveWidget::setGridVisible);

    QAction *autoY = menu->addAction(tr("自动 Y 范围（左/右轴）"));
    autoY->setCheckable(true);
    autoY->setChecked(autoYRange());
    // The entry switches both sides together, so using it also ends a state in which only one of
    // them is automatic.
    connect(autoY, &QAction::toggled, this, &CurveWidget::setAutoYRange);

    // A hook set through setMenuRunner() takes the place of exec() and receives the finished menu
    // with the global position.
    if (menuRunnerHook())
        menuRunnerHook()(*menu, event->globalPos());
    else
        menu->exec(event->globalPos());
    // The menu is a child: when the widget went away meanwhile, so did it.
    if (menuGuard)
        delete menu;
}
