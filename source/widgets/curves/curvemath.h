#ifndef CURVEMATH_H
#define CURVEMATH_H

#include <QColor>
#include <QLineF>
#include <QRect>
#include <QString>
#include <QVector>

#include <cstdint>
#include <utility>
#include <vector>

// The arithmetic behind CurveWidget, kept free of widget state so that it can
// be tested and measured on its own: tick selection, label texts, view
// fitting, range margins, lane geometry, the streaming window, the choice of
// trace drawing, gap detection, polyline runs and the per-pixel-column
// min/max aggregation.

// A growable array of doubles that drops samples from its front in amortised
// constant time: the live samples are a suffix of one buffer, and the dead
// prefix is only moved away once it is as long as the live part. It also
// answers minimum/maximum queries over index ranges from a summary of blocks
// of 64 samples, built lazily, so that a query over n samples reads about
// n / 64 block entries plus at most 126 samples; the last answer is kept.
class SampleArray
{
public:
    SampleArray() = default;

    int size() const { return int(m_buf.size() - m_head); }
    bool isEmpty() const { return m_buf.size() == m_head; }
    const double *data() const { return m_buf.data() + m_head; }
    const double *begin() const { return data(); }
    const double *end() const { return m_buf.data() + m_buf.size(); }
    double operator[](int i) const { return m_buf[m_head + size_t(i)]; }
    double first() const { return m_buf[m_head]; }
    double last() const { return m_buf.back(); }

    void append(const double *values, int count);
    void append(double value) { append(&value, 1); }
    // Drops the `count` oldest samples (all of them when count >= size()).
    void eraseFront(int count);
    // Keeps `count` samples; new ones are 0.0.
    void resize(int count);
    void assign(const double *values, int count);
    void clear();

    // Minimum and maximum of the finite samples lo .. hi - 1. False (and the
    // outputs untouched) when that range holds no finite sample.
    bool minMax(int lo, int hi, double &minOut, double &maxOut) const;

private:
    static constexpr int kBlock = 64;
    void compact();
    void invalidateSummary() const;

    std::vector<double> m_buf;
    size_t m_head = 0;
    // Per physical block of kBlock samples: minimum and maximum of its finite
    // values (+inf / -inf when it has none). Only complete blocks are kept;
    // appends never change a complete block, so the summary only grows until
    // the buffer is compacted or rewritten.
    mutable std::vector<double> m_blockMin;
    mutable std::vector<double> m_blockMax;
    // The last query and its answer: a streaming view asks the same range of
    // a curve again and again while other curves receive samples.
    mutable bool m_cacheValid = false;
    mutable bool m_cacheFound = false;
    mutable size_t m_cacheP0 = 0;
    mutable size_t m_cacheP1 = 0;
    mutable double m_cacheMin = 0.0;
    mutable double m_cacheMax = 0.0;
};

namespace CurveMath {

// Frame around the plot, in pixels.
constexpr int kLeftMargin = 60;
constexpr int kTopMargin = 10;
constexpr int kBottomMargin = 30;
constexpr int kNarrowRightMargin = 8;
constexpr int kAxisRightMargin = 60;

// The automatic ranges read at most about this many samples per curve.
constexpr int kRangeSampleLimit = 20000;

// Trace drawing thresholds.
constexpr int kPolylineAutoLimit = 200;        // RenderAuto draws a polyline up to this many samples
constexpr int kHighlightColumnLimit = 50000;   // a highlighted curve above this is always drawn as columns
constexpr int kGapStrideLimit = 400000;        // up to this many samples every one is aggregated when gaps are detected
constexpr int kColumnSampleTarget = 20000;     // otherwise about this many samples are aggregated
constexpr int kGapStepSamples = 4096;          // steps read for the gap statistic

// Render modes and X label modes, with the values of CurveWidget's enums.
enum RenderModeValue { ModeAuto = 0, ModePointByPoint = 1, ModeMinMax = 2 };
enum XLabelModeValue { LabelNumber = 0, LabelRelative = 1, LabelSystem = 2 };

struct Range
{
    double lo;
    double hi;
};

// Tick values on round numbers (1, 2 or 5 times a power of ten) covering
// lo .. hi with about `target` steps. The last tick may lie up to half a step
// above hi. Degenerate input (hi <= lo, not-a-number) works on lo .. lo + 1;
// a step too small to advance the value ends the list (at most 10000 ticks).
QVector<double> niceTicks(double lo, double hi, int target);

// How many ticks the X axis, the left/right Y axes and a lane aim at.
int xTickTarget(int widgetWidth);
int yTickTarget(int widgetHeight);
int laneTickTarget(int laneTop, int laneBottom);

// Axis label of a value: exponent form with two decimals for |v| >= 1e6 or
// 0 < |v| < 0.001, else up to six significant digits.
QString formatValue(double v);

// X label by mode: LabelRelative six decimals; LabelSystem the local clock
// time of x + offsetSec seconds since the epoch, with milliseconds for a
// visible span up to 60 s, seconds up to one day, the date and minutes above;
// anything else formatValue.
QString formatX(double x, int mode, double offsetSec, double visibleSpan);

// [a - pad, b + pad] with pad 8 % of b - a, or for a flat range 5 % of |a|
// (0.5 at 0, so that a signal that stayed 0 gets readable ticks).
Range rangeMargin(double a, double b);

struct Fit
{
    double xMin, xMax, yMin, yMax;
};

// The fitted view of data whose X values span xLo .. xHi and Y values
// yLo .. yHi: 2 % added on each side of X, 8 % of Y; equal X extremes are
// widened by 1 and equal Y extremes by 0.5 first. Without data
// (hasData false) X 0 .. 1 and Y 0 .. 1.
Fit fitRanges(bool hasData, double xLo, double xHi, double yLo, double yHi);

// X window of a streaming view ending at lastX: windowOverride when > 0,
// else windowSec wide.
Range streamWindow(double lastX, double windowSec, double windowOverride);

// Right margin: 8 with lanes on or no curve on the right axis, else 60.
int rightMargin(bool laneMode, bool anyVisibleRightAxis);

// Plot rectangle of a widget of the given size.
QRect plotRect(int width, int height, int rightMargin);

// Lane of the k-th of n visible curves in the plot: equal bands of
// plot.height() / n rows, the last one taking the remainder. With n <= 1 or
// k outside 0 .. n - 1 the lane is the plot itself.
QRect laneRect(const QRect &plot, int visibleCount, int k);

// Row of value y in a lane scaled laneMin .. laneMax (middle of the lane for
// an empty scale).
double laneYToPixel(const QRect &lane, double laneMin, double laneMax, double y);

// Samples in the X window: lo = first index with x >= xMin, hi = first index
// with x > xMax (binary searches over non-decreasing X values).
std::pair<int, int> windowIndices(const double *xs, int count, double xMin, double xMax);

// Stride of the automatic ranges for n samples in the window.
int rangeStride(int n);

// Minimum and maximum of the finite samples lo .. hi - 1 of ys as read by the
// automatic ranges: every sample up to kRangeSampleLimit samples, else every
// rangeStride-th from lo. False when nothing finite was read.
bool sampledMinMax(const SampleArray &ys, int lo, int hi, double &minOut, double &maxOut);

// Samples a trace draws for the window samples lo .. hi - 1 of a curve of n
// samples: the window plus one neighbour on each side, as [start, end);
// empty (start == end) when the curve has fewer than two samples or none in
// the window.
std::pair<int, int> traceSpan(int n, int lo, int hi);

enum class Trace { Polyline, Columns };

// How a curve with m samples to draw (window plus neighbours) is drawn.
Trace chooseTrace(int m, bool highlighted, int renderMode);

// Gap threshold of samples start .. end - 1: ten times the median positive X
// step (the smallest when at most 8 were collected), read from at most about
// 8192 steps; 0 (no gap detection) when no step is positive. `scratch` is a
// reusable buffer.
double gapThreshold(const double *xs, int start, int end, std::vector<double> &scratch);

// Index runs [first, last) of a polyline through samples start .. end - 1,
// broken after every step larger than g (g > 0); runs of fewer than two
// samples are left out. `runs` is cleared first.
void polylineRuns(const double *xs, int start, int end, double g,
                  std::vector<std::pair<int, int>> &runs);

// Per-pixel-column minimum and maximum of a trace: P + 1 columns for a plot
// P pixels wide, column i at pixel x0 + i. The buffers are kept between uses.
class ColumnAggregator
{
public:
    // Samples processed per step for m samples to draw and gap threshold g.
    static int stride(int m, double g);

    // Fills the columns from samples start .. end - 1 of the X window
    // xMin .. xMax. Columns where a step larger than g (g > 0) arrives are
    // marked as breaks.
    void aggregate(const double *xs, const double *ys, int start, int end,
                   double xMin, double xMax, int plotWidth, double g);

    int columnCount() const { return int(m_min.size()); }
    bool isEmpty(int i) const;
    float columnMin(int i) const { return m_min[size_t(i)]; }
    float columnMax(int i) const { return m_max[size_t(i)]; }
    bool breaksAt(int i) const { return m_break[size_t(i)] != 0; }

    // Appends the vertical span of every non-empty column and, unless the
    // column is a break, the two connectors from the previous non-empty
    // column. `row` maps a value to a pixel row.
    template <typename RowFn>
    void buildLines(QVector<QLineF> &lines, double x0, RowFn row) const;

private:
    std::vector<float> m_min;
    std::vector<float> m_max;
    std::vector<uint8_t> m_break;
};

// Pixel coordinates handed to the painter are kept inside this band, so that
// extreme values cannot overflow the rasteriser's fixed-point arithmetic.
constexpr double kPixelLimit = 20000.0;
inline double clampPixel(double v)
{
    return v < -kPixelLimit ? -kPixelLimit : (v > kPixelLimit ? kPixelLimit : v);
}

template <typename RowFn>
void ColumnAggregator::buildLines(QVector<QLineF> &lines, double x0, RowFn row) const
{
    const int count = columnCount();
    int prev = -1;
    double prevTop = 0.0;
    double prevBottom = 0.0;
    for (int i = 0; i < count; ++i) {
        if (isEmpty(i))
            continue;
        double top = clampPixel(row(double(m_max[size_t(i)])));
        double bottom = clampPixel(row(double(m_min[size_t(i)])));
        if (top != top || bottom != bottom) // degenerate scale: nothing to place
            continue;
        if (top > bottom)
            std::swap(top, bottom);
        const double x = x0 + i;
        lines.append(QLineF(x, top, x, bottom));
        if (prev >= 0 && !m_break[size_t(i)]) {
            const double px = x0 + prev;
            lines.append(QLineF(px, prevTop, x, top));
            lines.append(QLineF(px, prevBottom, x, bottom));
        }
        prev = i;
        prevTop = top;
        prevBottom = bottom;
    }
}

// Colours derived from the background: a dark scheme when its lightness is
// below 0.5, else shades of the background itself.
struct ColorScheme
{
    bool dark;
    QColor grid;
    QColor frame;
    QColor axisText;
    QColor hoverFill;
    QColor hoverBorder;
};
QColor darkened(const QColor &c, double f);
ColorScheme colorScheme(const QColor &background);

} // namespace CurveMath

#endif // CURVEMATH_H
