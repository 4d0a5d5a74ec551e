/*
 * Stores samples and turns index windows, value ranges and pixel sizes into ticks, view ranges and
 * trace geometry. SampleArray keeps a dead prefix before its live samples, so its block summary
 * and cached query are keyed by physical buffer position. For a trace the steps chain:
 * windowIndices finds the visible samples, traceSpan adds neighbours, chooseTrace picks the
 * drawing, gapThreshold yields g, and polylineRuns or ColumnAggregator uses it. The free functions
 * keep no state between calls.
 */
#include "curvemath.h"

#include <QDateTime>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>

// ---------------------------------------------------------------------------
// SampleArray

void SampleArray::append(const double *values, int count)
{
    if (count <= 0 || !values)
        return;
    // `values` must not point into this array, because the insertion may move the buffer.
    m_buf.insert(m_buf.end(), values, values + count);
}

void SampleArray::eraseFront(int count)
{
    if (count <= 0)
        return;
    // Without this branch m_head could pass the end of m_buf, and the unsigned difference in
    // size() would wrap.
    if (count >= size()) {
        clear();
        return;
    }
    // With 1000 samples, dropping 400 leaves 600 live and moves nothing; dropping 100 more makes
    // both parts 500 long and compacts.
    m_head += size_t(count);
    // Move the live samples down only once the dead prefix is as long as
    // they are: every sample is then moved at most about once per trim.
    if (m_head >= size_t(size()))
        compact();
}

void SampleArray::resize(int count)
{
    if (count < 0)
        count = 0;
    // The dead prefix stays, so it is added to the wanted length. The summary must go: shrinking
    // and growing again puts new values into blocks that were already summarised.
    m_buf.resize(m_head + size_t(count), 0.0);
    invalidateSummary();
}

void SampleArray::assign(const double *values, int count)
{
    if (count <= 0 || !values) {
        clear();
        return;
    }
    m_buf.assign(values, values + count);
    m_head = 0;
    invalidateSummary();
}

void SampleArray::clear()
{
    m_buf.clear();
    m_head = 0;
    invalidateSummary();
}

void SampleArray::compact()
{
    m_buf.erase(m_buf.begin(), m_buf.begin() + std::ptrdiff_t(m_head));
    m_head = 0;
    invalidateSummary();
}

// Needed after any change that moves or overwrites samples already in the buffer. It is const
// because minMax() fills these mutable fields from const objects.
void SampleArray::invalidateSummary() const
{
    m_blockMin.clear();
    m_blockMax.clear();
    m_cacheValid = false;
}

namespace {

// Widens mn and mx by the finite values of [p, e). Callers start from +inf and -inf, so a range
// without finite values ends with mn > mx.
inline void scanMinMax(const double *p, const double *e, double &mn, double &mx)
{
    for (; p < e; ++p) {
        const double v = *p;
        if (!std::isfinite(v))
            continue;
        if (v < mn)
            mn = v;
        if (v > mx)
            mx = v;
    }
}

} // namespace

bool SampleArray::minMax(int lo, int hi, double &minOut, double &maxOut) const
{
    lo = std::max(lo, 0);
    hi = std::min(hi, size());
    if (lo >= hi)
        return false;
    // Blocks are aligned to the buffer, not to the first live sample, so the query is translated
    // to physical positions first.
    const size_t p0 = m_head + size_t(lo);
    const size_t p1 = m_head + size_t(hi);
    // Appends and front trims leave the samples at their physical positions,
    // so the answer for the same physical range stays valid until the buffer
    // is rewritten (which drops the cache with the summary).
    if (m_cacheValid && m_cacheP0 == p0 && m_cacheP1 == p1) {
        if (!m_cacheFound)
            return false;
        minOut = m_cacheMin;
        maxOut = m_cacheMax;
        return true;
    }
    const double *base = m_buf.data();
    double mn = std::numeric_limits<double>::infinity();
    double mx = -std::numeric_limits<double>::infinity();

    // For p0 = 100 and p1 = 300 this gives blocks 2 and 3 (samples 128 to 255); 100 to 127 and 256
    // to 299 are scanned singly.
    const size_t firstFull = (p0 + kBlock - 1) / kBlock;
    const size_t endFull = p1 / kBlock;
    if (firstFull >= endFull) {
        scanMinMax(base + p0, base + p1, mn, mx);
    } else {
        // Extend the block summary as far as this query needs; the blocks
        // below endFull are complete because p1 <= m_buf.size().
        for (size_t b = m_blockMin.size(); b < endFull; ++b) {
            // Blocks are added in order without skipping, even those before p0, because the
            // position in m_blockMin is the block number.
            double bmn = std::numeric_limits<double>::infinity();
            double bmx = -std::numeric_limits<double>::infinity();
            scanMinMax(base + b * kBlock, base + (b + 1) * kBlock, bmn, bmx);
            m_blockMin.push_back(bmn);
            m_blockMax.push_back(bmx);
        }
        scanMinMax(base + p0, base + firstFull * kBlock, mn, mx);
        for (size_t b = firstFull; b < endFull; ++b) {
            if (m_blockMin[b] < mn)
                mn = m_blockMin[b];
            if (m_blockMax[b] > mx)
                mx = m_blockMax[b];
        }
        scanMinMax(base + endFull * kBlock, base + p1, mn, mx);
    }
    m_cacheValid = true;
    m_cacheP0 = p0;
    m_cacheP1 = p1;
    m_cacheFound = mn <= mx;
    m_cacheMin = mn;
    m_cacheMax = mx;
    if (!m_cacheFound)
        return false;
    minOut = mn;
    maxOut = mx;
    return true;
}

namespace CurveMath {

// ---------------------------------------------------------------------------
// Ticks and labels

QVector<double> niceTicks(double lo, double hi, int target)
{
    // For 0 .. 10 and a target of 4, raw is 2.5, nice becomes 5 and the ticks are 0, 5 and 10.
    QVector<double> ticks;
    // The negated comparison also catches NaN; a NaN `lo` then fails the finite test and gives an
    // empty list.
    if (!(hi > lo))
        hi = lo + 1.0;
    if (!std::isfinite(lo) || !std::isfinite(hi))
        return ticks;
    const int n = std::max(target, 1);
    const double raw = (hi - lo) / n;
    double step = 1.0;
    if (raw > 0.0) {
        const double e = std::floor(std::log10(raw));
        const double p = std::pow(10.0, e);
        const double f = raw / p;
        const double nice = f <= 1.0 ? 1.0 : (f <= 2.0 ? 2.0 : (f <= 5.0 ? 5.0 : 10.0));
        step = p * nice;
    }
    if (!(step > 0.0) || !std::isfinite(step))
        return ticks;
    // The small slack keeps the first tick when lo / step lies a rounding error above a whole
    // number.
    const double start = std::ceil(lo / step - 1e-12) * step;
    const double end = hi + step * 0.5;
    if (end < start)
        return ticks;
    // A step below the resolution of the values would never advance; the cap
    // bounds the list whatever the input.
    constexpr int kMaxTicks = 10000;
    double v = start;
    do {
        const double q = v / step;
        const double r = std::round(q);
        // Rebuilding the tick as a multiple of step keeps rounding errors from adding up over
        // repeated additions.
        const double tick = (std::fabs(q - r) < 1e-9 ? r * step : v) + 0.0; // no negative zero
        ticks.append(tick);
        const double next = tick + step;
        if (!(next > tick) || ticks.size() >= kMaxTicks)
            break;
        v = next;
    } while (v <= end);
    return ticks;
}

int xTickTarget(int widgetWidth)
{
    // Both branches meet at 560 pixels: 560 / 4 / 35 is 4. A width of 700 gives 5.
    return widgetWidth <= 559 ? 4 : (widgetWidth / 4) / 35;
}

int yTickTarget(int widgetHeight)
{
    return widgetHeight <= 134 ? 3 : widgetHeight / 45;
}

int laneTickTarget(int laneTop, int laneBottom)
{
    // h is one less than the lane's row count, hence the h + 1 below.
    const int h = laneBottom - laneTop;
    return h <= 88 ? 2 : (h + 1) / 45;
}

QString formatValue(double v)
{
    const double a = std::fabs(v);
    if (a >= 1e6 || (a > 0.0 && a < 0.001))
        return QString::number(v, 'e', 2);
    return QString::number(v, 'g', 6);
}

QString formatX(double x, int mode, double offsetSec, double visibleSpan)
{
    switch (mode) {
    case LabelRelative:
        return QString::number(x, 'f', 6);
    case LabelSystem: {
        const double msec = (x + offsetSec) * 1000.0;
        // Beyond what a date can hold the value is shown as a plain number.
        if (!std::isfinite(msec) || std::fabs(msec) > 9.0e15)
            return formatValue(x);
        const qint64 ms = qint64(std::llround(msec));
        const char *format = visibleSpan <= 60.0
            ? "HH:mm:ss.zzz"
            : (visibleSpan <= 86400.0 ? "HH:mm:ss" : "yyyy-MM-dd HH:mm");
        return QDateTime::fromMSecsSinceEpoch(ms).toString(QLatin1String(format));
    }
    default:
        return formatValue(x);
    }
}

// ---------------------------------------------------------------------------
// Ranges and view

Range rangeMargin(double a, double b)
{
    // 2 .. 12 gets a pad of 0.8 and becomes 1.2 .. 12.8; a flat line at 20 becomes 19 .. 21.
    double pad = (b - a) * 0.08;
    if (pad <= 0.0)
        pad = a != 0.0 ? std::fabs(a) * 0.05 : 0.5; // a flat line at 0 gets ±0.5, as fitRanges gives it
    return {a - pad, b + pad};
}

Fit fitRanges(bool hasData, double xLo, double xHi, double yLo, double yHi)
{
    if (!hasData)
        return {0.0, 1.0, 0.0, 1.0};
    // Equal extremes are widened before the padding, which would otherwise be 2 % of nothing and
    // leave an empty span to divide by. A single X of 5 becomes 4 .. 6, then 3.96 .. 6.04.
    if (xLo == xHi) {
        xLo -= 1.0;
        xHi += 1.0;
    }
    if (yLo == yHi) {
        yLo -= 0.5;
        yHi += 0.5;
    }
    const double xPad = (xHi - xLo) * 0.02;
    const double yPad = (yHi - yLo) * 0.08;
    return {xLo - xPad, xHi + xPad, yLo - yPad, yHi + yPad};
}

Range streamWindow(double lastX, double windowSec, double windowOverride)
{
    const double w = windowOverride > 0.0 ? windowOverride : windowSec;
    return {lastX - w, lastX};
}

int rightMargin(bool laneMode, bool anyVisibleRightAxis)
{
    return (!laneMode && anyVisibleRightAxis) ? kAxisRightMargin : kNarrowRightMargin;
}

QRect plotRect(int width, int height, int rightMargin)
{
    return QRect(kLeftMargin, kTopMargin,
                 std::max(width - kLeftMargin - rightMargin, 0),
                 std::max(height - kTopMargin - kBottomMargin, 0));
}

QRect laneRect(const QRect &plot, int visibleCount, int k)
{
    if (visibleCount <= 1 || k < 0 || k >= visibleCount)
        return plot;
    // A plot of 100 rows with three lanes gives 33, 33 and 34 rows.
    const int laneH = plot.height() / visibleCount;
    const int top = plot.top() + k * laneH;
    const int bottom = (k == visibleCount - 1) ? plot.bottom() : top + laneH - 1;
    return QRect(QPoint(plot.left(), top), QPoint(plot.right(), bottom));
}

double laneYToPixel(const QRect &lane, double laneMin, double laneMax, double y)
{
    const double span = laneMax - laneMin;
    if (span <= 0.0)
        return lane.top() + lane.height() * 0.5;
    return lane.top() + lane.height() * (laneMax - y) / span;
}

std::pair<int, int> windowIndices(const double *xs, int count, double xMin, double xMax)
{
    if (count <= 0 || !xs)
        return {0, 0};
    const double *e = xs + count;
    // For X values 1, 2, 3, 4 and the window 2 .. 3 the result is {1, 3}; hi is exclusive.
    const int lo = int(std::lower_bound(xs, e, xMin) - xs);
    const int hi = int(std::upper_bound(xs, e, xMax) - xs);
    return {lo, hi};
}

int rangeStride(int n)
{
    if (n <= kRangeSampleLimit)
        return 1;
    // Rounds up in 64 bits, so the sum cannot overflow: 50000 samples give a stride of 3, and
    // 16667 are read.
    return int((qint64(n) + kRangeSampleLimit - 1) / kRangeSampleLimit);
}

bool sampledMinMax(const SampleArray &ys, int lo, int hi, double &minOut, double &maxOut)
{
    lo = std::max(lo, 0);
    hi = std::min(hi, ys.size());
    if (lo >= hi)
        return false;
    const int stride = rangeStride(hi - lo);
    if (stride == 1)
        return ys.minMax(lo, hi, minOut, maxOut);
    double mn = std::numeric_limits<double>::infinity();
    double mx = -std::numeric_limits<double>::infinity();
    const double *d = ys.data();
    // The 64-bit index keeps the last addition of the stride from overflowing.
    for (qint64 k = lo; k < hi; k += stride) {
        const double v = d[k];
        if (!std::isfinite(v))
            continue;
        if (v < mn)
            mn = v;
        if (v > mx)
            mx = v;
    }
    if (!(mn <= mx))
        return false;
    minOut = mn;
    maxOut = mx;
    return true;
}

// ---------------------------------------------------------------------------
// Trace drawing

std::pair<int, int> traceSpan(int n, int lo, int hi)
{
    if (n < 2 || lo >= n || lo >= hi)
        return {0, 0};
    return {lo > 0 ? lo - 1 : 0, hi < n ? hi + 1 : hi};
}

Trace chooseTrace(int m, bool highlighted, int renderMode)
{
    // Tested first, so a large highlighted curve is drawn as columns even in point-by-point mode.
    if (m > kHighlightColumnLimit && highlighted)
        return Trace::Columns;
    if (renderMode == ModePointByPoint || (renderMode == ModeAuto && m <= kPolylineAutoLimit))
        return Trace::Polyline;
    return Trace::Columns;
}

double gapThreshold(const double *xs, int start, int end, std::vector<double> &scratch)
{
    scratch.clear();
    const int m = end - start;
    if (m < 2 || !xs)
        return 0.0;
    // With 10001 samples there are 10000 steps, so every second one is read. Each reading still
    // compares direct neighbours.
    const int step = (m - 1 > 2 * kGapStepSamples - 1) ? (m - 1) / kGapStepSamples : 1;
    scratch.reserve(size_t(std::min(m - 1, kGapStepSamples)));
    for (qint64 k = qint64(start) + 1; k < end; k += step) {
        const double d = xs[k] - xs[k - 1];
        if (d > 0.0)
            scratch.push_back(d);
    }
    const size_t count = scratch.size();
    if (count == 0)
        return 0.0;
    double typical;
    if (count > 8) {
        // The element a full sort would put at count / 2.
        auto mid = scratch.begin() + std::ptrdiff_t(count / 2);
        std::nth_element(scratch.begin(), mid, scratch.end());
        typical = *mid;
    } else {
        // With few steps the median may itself be a gap: steps of 1, 100 and 100 have a median of
        // 100, while the smallest gives a threshold of 10 and finds both gaps.
        typical = *std::min_element(scratch.begin(), scratch.end());
    }
    return 10.0 * typical;
}

void polylineRuns(const double *xs, int start, int end, double g,
                  std::vector<std::pair<int, int>> &runs)
{
    runs.clear();
    int first = start;
    for (int k = start; k < end; ++k) {
        const bool last = k + 1 == end;
        // X values 0, 1, 2, 50, 51 with g = 10 give the runs [0, 3) and [3, 5).
        if (last || (g > 0.0 && xs[k + 1] - xs[k] > g)) {
            if (k + 1 - first >= 2)
                runs.emplace_back(first, k + 1);
            first = k + 1;
        }
    }
}

namespace {
// The marks are reversed (minimum high, maximum low), so the first finite value replaces both.
constexpr float kEmptyMin = FLT_MAX;
constexpr float kEmptyMax = -FLT_MAX;
// Values are kept just inside the float range so that none can be taken for
// the empty mark.
const float kValueLimit = std::nextafter(FLT_MAX, 0.0f);
} // namespace

int ColumnAggregator::stride(int m, double g)
{
    // Gaps are found by comparing direct neighbours, and a stride would skip most of those steps.
    if (m <= kGapStrideLimit && g > 0.0)
        return 1;
    if (m > kColumnSampleTarget)
        return int((qint64(m) + kColumnSampleTarget - 1) / kColumnSampleTarget);
    return 1;
}

bool ColumnAggregator::isEmpty(int i) const
{
    return m_min[size_t(i)] == kEmptyMin;
}

void ColumnAggregator::aggregate(const double *xs, const double *ys, int start, int end,
                                 double xMin, double xMax, int plotWidth, double g)
{
    const int P = std::max(plotWidth, 0);
    const size_t columns = size_t(P) + 1;
    // Reset before the early return, so no columns of the previous curve remain.
    m_min.assign(columns, kEmptyMin);
    m_max.assign(columns, kEmptyMax);
    m_break.assign(columns, 0);
    if (end <= start || !xs || !ys)
        return;

    const int t = stride(end - start, g);
    const double span = xMax - xMin;
    const double lastCol = double(P);
    const double limit = double(kValueLimit);
    float *colMin = m_min.data();
    float *colMax = m_max.data();
    uint8_t *breakAt = m_break.data();
    int prevCol = -1;
    for (qint64 k = start; k < end; k += t) {
        double c = (xs[k] - xMin) / span * P;
        if (c != c)
            c = 0.0;
        // Neighbours outside the window land in the edge columns. Clamping comes before the cast,
        // since converting a double beyond the int range is undefined.
        c = std::min(std::max(c, 0.0), lastCol);
        const int col = int(c);
        // A gap between two samples in the same column is not marked, as there is no connector to
        // leave out.
        if (g > 0.0 && k > start && xs[k] - xs[k - 1] > g && col != prevCol)
            breakAt[col] = 1;
        const double v = ys[k];
        if (std::isfinite(v)) {
            // Branch-free: noisy data would defeat branch prediction.
            const float f = float(std::min(std::max(v, -limit), limit));
            colMin[col] = std::min(colMin[col], f);
            colMax[col] = std::max(colMax[col], f);
        }
        prevCol = col;
    }
}

// ---------------------------------------------------------------------------
// Colours

QColor darkened(const QColor &c, double f)
{
    const QColor rgb = c.toRgb();
    return QColor::fromRgbF(rgb.redF() * (1.0 - f), rgb.greenF() * (1.0 - f),
                            rgb.blueF() * (1.0 - f), 1.0);
}

ColorScheme colorScheme(const QColor &background)
{
    ColorScheme s;
    s.dark = background.lightnessF() < 0.5;
    if (s.dark) {
        s.grid = QColor(44, 47, 56);
        s.frame = QColor(61, 65, 76);
        s.axisText = QColor(154, 160, 170);
        s.hoverFill = QColor(255, 255, 255, 20);
        s.hoverBorder = QColor(255, 255, 255, 70);
    } else {
        s.grid = darkened(background, 0.16);
        s.frame = darkened(background, 0.3);
        s.axisText = darkened(background, 0.55);
        s.hoverFill = QColor(0, 0, 0, 14);
        s.hoverBorder = QColor(0, 0, 0, 50);
    }
    return s;
}

} // namespace CurveMath
