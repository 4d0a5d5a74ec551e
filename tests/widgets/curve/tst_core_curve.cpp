// Curve widget: the arithmetic of ticks, labels, ranges, lanes and traces,
// the streaming and frozen states, mouse and wheel interaction, the context
// menu and a few painted pixels.

#include "curvemath.h"
#include "curvewidget.h"
#include "testenv.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QImage>
#include <QMenu>
#include <QSignalSpy>
#include <QtTest>

#include <cmath>
#include <limits>
#include <random>

using namespace CurveMath;

namespace {

// Both values stand in for bad samples and bad bounds. NaN fails every ordered comparison and
// infinity would swamp any minimum or maximum, so the arithmetic has to treat them apart from
// finite numbers.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Counts the paint events a widget receives.
class PaintCounter : public QObject
{
public:
    // Filters the events of the widget without owning it. Declare the counter after the widget's
    // first paints have settled, otherwise those are counted too.
    explicit PaintCounter(QWidget *w) { w->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++count;
        // False passes the event on, so the widget still paints and behaves as it would without
        // the counter.
        return false;
    }
};

// update() only queues a repaint. Delivering the posted events and then the pending system events
// brings such repaints out before a test resets or reads a PaintCounter.
void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// Sends one wheel event straight to the widget. The delta goes into the vertical part of the
// angle, where 120 is one notch of an ordinary mouse wheel. sendEvent returns after the widget has
// handled the event, so the new ranges can be read on the next line.
void wheel(CurveWidget &w, QPoint pos, int delta, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWheelEvent ev(QPointF(pos), QPointF(w.mapToGlobal(pos)), QPoint(), QPoint(0, delta), Qt::NoButton, mods,
                   Qt::NoScrollPhase, false);
    QApplication::sendEvent(&w, &ev);
}

// A move has no button that caused it, hence Qt::NoButton; the buttons argument tells which ones
// are held. A hover passes none, a drag passes the left button.
void moveTo(CurveWidget &w, QPoint pos, Qt::MouseButtons buttons = Qt::NoButton)
{
    QMouseEvent ev(QEvent::MouseMove, QPointF(pos), QPointF(w.mapToGlobal(pos)), Qt::NoButton, buttons,
                   Qt::NoModifier);
    QApplication::sendEvent(&w, &ev);
}

void mouseButton(CurveWidget &w, QEvent::Type type, QPoint pos)
{
    // Qt reports the buttons as they are after the event: a press or double click still holds the
    // left button, a release holds none.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent ev(type, QPointF(pos), QPointF(w.mapToGlobal(pos)), Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(&w, &ev);
}

// The whole distance is covered by a single move event, so the expected pan is simply the
// difference between the two points.
void drag(CurveWidget &w, QPoint from, QPoint to)
{
    mouseButton(w, QEvent::MouseButtonPress, from);
    moveTo(w, to, Qt::LeftButton);
    mouseButton(w, QEvent::MouseButtonRelease, to);
}

// Qt delivers a double click in place of the second press, so the order is press, release, double
// click, release. Building it by hand keeps the test independent of the system's double click
// interval.
void doubleClickAt(CurveWidget &w, QPoint pos)
{
    mouseButton(w, QEvent::MouseButtonPress, pos);
    mouseButton(w, QEvent::MouseButtonRelease, pos);
    mouseButton(w, QEvent::MouseButtonDblClick, pos);
    mouseButton(w, QEvent::MouseButtonRelease, pos);
}

// Paints into an image of the widget's size without needing a visible window. Some tests call it
// just for its side effect: painting records the legend and chip rectangles that nameHits() and
// legendRect() return.
QImage render(CurveWidget &w)
{
    QImage img(w.size(), QImage::Format_RGB32);
    img.fill(Qt::black);
    w.render(&img);
    return img;
}

// A line of samples y = x / 10 at x = 0 .. count - 1.
void setLine(CurveWidget &w, int id, int count, double yOffset = 0.0)
{
    // With count 101 and no offset, X runs 0 .. 100 and Y 0 .. 10. The fitted X range is then -2
    // .. 102 and the automatic Y range -0.8 .. 10.8, the numbers behind most of the interaction
    // tests.
    QVector<double> xs(count), ys(count);
    for (int i = 0; i < count; ++i) {
        xs[i] = i;
        ys[i] = i / 10.0 + yOffset;
    }
    w.setCurveData(id, xs, ys);
}

// Restores the default colour dialog when the test ends.
struct PickerScope
{
    // setColorPicker hands back the picker it replaces, which is kept for the destructor. The
    // setting is static, so a lambda left behind would be called by later tests with references to
    // locals that are gone.
    explicit PickerScope(CurveWidget::ColorPicker p) { previous = CurveWidget::setColorPicker(std::move(p)); }
    ~PickerScope() { CurveWidget::setColorPicker(previous); }
    CurveWidget::ColorPicker previous;
};

// Does the same for the function that runs the context menu, so a test can look at the menu and
// trigger its entries. Declare the scope after the locals its lambda captures: it is then
// destroyed first and the lambda is out of use before they are.
struct MenuScope
{
    explicit MenuScope(CurveWidget::MenuRunner r) { previous = CurveWidget::setMenuRunner(std::move(r)); }
    ~MenuScope() { CurveWidget::setMenuRunner(previous); }
    CurveWidget::MenuRunner previous;
};

// Searches depth first for an exact text, submenus included. An entry is compared before its
// submenu is entered, so a submenu's own title is found as well. Returns null when nothing
// matches.
QAction *findAction(QMenu &menu, const QString &text)
{
    for (QAction *a : menu.actions()) {
        if (a->text() == text)
            return a;
        if (a->menu()) {
            if (QAction *sub = findAction(*a->menu(), text))
                return sub;
        }
    }
    return nullptr;
}

} // namespace

class TestCurveWidget : public QObject
{
    Q_OBJECT

private slots:
    // Arithmetic.
    void niceTicks_data();
    void niceTicks();
    void niceTicksStayOnMultiples();
    void tickTargets();
    void formatValue_data();
    void formatValue();
    void formatX_data();
    void formatX();
    void rangesAndFit();
    void colorSchemes();
    void sampleArrayMatchesPlainVector();
    void sampleArrayRepeatedQueries();
    void chooseTrace_data();
    void chooseTrace();
    void traceSpanIncludesNeighbours();
    void gapThreshold_data();
    void gapThreshold();
    void polylineRunsSplitAtGaps();
    void columnAggregation();

    // Data model and states.
    void defaults();
    void idsAndInvalidIds();
    void trimsToMaxPoints();
    void streamingWindowAndZoomOverride();
    void frozenKeepsViewAndData();
    void flatSignalRanges();
    void lanesSplitThePlot();
    void autoYSignals();
    void highlightStaysWithinTheCurves();

    // Interaction.
    void wheelZoomsXAroundCursor_data();
    void wheelZoomsXAroundCursor();
    void wheelOverLeftLabels();
    void ctrlWheelZoomsLeftYOnly();
    void dragPans_data();
    void dragPans();
    void laneDragNeedsManualRange();
    void mouseMovedReportsLaneValue();
    void doubleClick();
    void contextMenu_data();
    void contextMenu();
    void renderModeMenu();

    // Painting.
    void paintedPixels();
    void legendAndChips();
};

// ---------------------------------------------------------------------------
// Arithmetic

void TestCurveWidget::niceTicks_data()
{
    QTest::addColumn<double>("lo");
    QTest::addColumn<double>("hi");
    QTest::addColumn<int>("target");
    QTest::addColumn<QVector<double>>("expected");
    // The target is a wish, not a count: 1 / 4 gives 0.25, the step becomes 0.5 and three ticks
    // come out.
    QTest::newRow("0..1 by 4") << 0.0 << 1.0 << 4 << QVector<double>{0, 0.5, 1};
    // A raw step of 16 / 4 = 4 becomes 5. Ticks start at the first multiple not below lo, here 5,
    // and 20 lies more than half a step above 17, so 15 is the last.
    QTest::newRow("1..17 by 4") << 1.0 << 17.0 << 4 << QVector<double>{5, 10, 15};
    QTest::newRow("half a step above hi") << 0.0 << 9.0 << 2 << QVector<double>{0, 5, 10};
    // A range without width is treated as one unit wide, 5 .. 6, so that a step can be derived at
    // all.
    QTest::newRow("empty range") << 5.0 << 5.0 << 4 << QVector<double>{5, 5.5, 6};
    // Step 2 starts at -2, the first multiple above -3. The tick at 4 lies exactly half a step
    // above hi and still counts.
    QTest::newRow("negative") << -3.0 << 3.0 << 3 << QVector<double>{-2, 0, 2, 4};
    // The step lies below the resolution of the values: one tick, no hang.
    QTest::newRow("step below resolution") << 1e20 << 1e20 << 4 << QVector<double>{1e20};
    // A bound that is not a number has to give an empty list; no step or first tick can be worked
    // out from it.
    QTest::newRow("not a number") << kNaN << 1.0 << 4 << QVector<double>{};
}

void TestCurveWidget::niceTicks()
{
    QFETCH(double, lo);
    QFETCH(double, hi);
    QFETCH(int, target);
    QFETCH(QVector<double>, expected);
    // The qualifier is needed: inside this class the bare name means the test slot, which hides
    // the function from the namespace. The same holds for formatValue, formatX, chooseTrace and
    // gapThreshold below.
    QCOMPARE(CurveMath::niceTicks(lo, hi, target), expected);
}

void TestCurveWidget::niceTicksStayOnMultiples()
{
    // 0.1 added 30 times drifts away from 3.0; every tick must be an exact
    // multiple of the step instead.
    const QVector<double> ticks = CurveMath::niceTicks(0.0, 3.0, 30);
    // Thirty steps of 0.1 have 31 ends, both bounds included.
    QCOMPARE(ticks.size(), 31);
    for (int i = 0; i < ticks.size(); ++i)
        QCOMPARE(ticks[i], std::round(ticks[i] / 0.1) * 0.1);
    QCOMPARE(ticks.last(), 30 * 0.1);
}

void TestCurveWidget::tickTargets()
{
    QCOMPARE(xTickTarget(559), 4);
    QCOMPARE(xTickTarget(800), 5);
    QCOMPARE(xTickTarget(1920), 13);
    QCOMPARE(yTickTarget(134), 3);
    QCOMPARE(yTickTarget(450), 10);
    // Two neighbouring inputs, 98 and 99, must agree on two ticks; the much larger 309 raises the
    // target to six.
    QCOMPARE(laneTickTarget(10, 98), 2);
    QCOMPARE(laneTickTarget(10, 99), 2);
    QCOMPARE(laneTickTarget(10, 309), 6);
}

void TestCurveWidget::formatValue_data()
{
    QTest::addColumn<double>("v");
    QTest::addColumn<QString>("text");
    QTest::newRow("large") << 1234567.0 << "1.23e+06";
    QTest::newRow("small") << 0.0005 << "5.00e-04";
    // Zero is smaller in magnitude than 0.0005, yet it must not fall into the exponent form used
    // for small values.
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("plain") << 12.5 << "12.5";
    // Values of ordinary size keep six significant digits: 123.456789 becomes 123.457.
    QTest::newRow("six digits") << 123.456789 << "123.457";
    // The choice of the exponent form goes by magnitude. A plain test for a value below a small
    // limit would catch every negative number.
    QTest::newRow("negative small") << -0.0005 << "-5.00e-04";
}

void TestCurveWidget::formatValue()
{
    QFETCH(double, v);
    QFETCH(QString, text);
    QCOMPARE(CurveMath::formatValue(v), text);
}

void TestCurveWidget::formatX_data()
{
    QTest::addColumn<double>("x");
    QTest::addColumn<int>("mode");
    QTest::addColumn<double>("offset");
    QTest::addColumn<double>("span");
    QTest::addColumn<QString>("text");
    const qint64 ms = 1700000000123LL;
    // The expected clock texts are formatted from the same instant in local time, so the rows hold
    // in whatever time zone the test runs.
    const QDateTime t = QDateTime::fromMSecsSinceEpoch(ms);
    QTest::newRow("number") << 1234567.0 << int(LabelNumber) << 0.0 << 10.0 << "1.23e+06";
    QTest::newRow("relative") << 1.5 << int(LabelRelative) << 0.0 << 10.0 << "1.500000";
    // X counts seconds since the epoch, with the milliseconds as its fraction: 1700000000.123 is
    // the instant held in ms. A span of exactly 60 s still shows milliseconds, one of 61 s no
    // longer does.
    QTest::newRow("clock 60 s") << 1700000000.123 << int(LabelSystem) << 0.0 << 60.0
                                << t.toString("HH:mm:ss.zzz");
    QTest::newRow("clock 61 s") << 1700000000.123 << int(LabelSystem) << 0.0 << 61.0 << t.toString("HH:mm:ss");
    // A day has 86400 s. One second more switches to date and minutes, since a bare time would be
    // ambiguous over such a span.
    QTest::newRow("clock above a day") << 1700000000.123 << int(LabelSystem) << 0.0 << 86401.0
                                       << t.toString("yyyy-MM-dd HH:mm");
    // The offset is added to X before the conversion: 0.123 + 1700000000 gives the same instant as
    // the rows above.
    QTest::newRow("clock with offset") << 0.123 << int(LabelSystem) << 1700000000.0 << 10.0
                                       << t.toString("HH:mm:ss.zzz");
}

void TestCurveWidget::formatX()
{
    QFETCH(double, x);
    QFETCH(int, mode);
    QFETCH(double, offset);
    QFETCH(double, span);
    QFETCH(QString, text);
    QCOMPARE(CurveMath::formatX(x, mode, offset, span), text);
}

void TestCurveWidget::rangesAndFit()
{
    // A flat range is opened around its value, by 0.5 at zero and by 5 % of the value at 200,
    // which gives 190 .. 210. A range with a real span grows by 8 % at both ends, so 0 .. 10
    // becomes -0.8 .. 10.8.
    Range r = rangeMargin(0.0, 0.0);
    QCOMPARE(r.lo, -0.5);
    QCOMPARE(r.hi, 0.5);
    r = rangeMargin(200.0, 200.0);
    QCOMPARE(r.lo, 190.0);
    QCOMPARE(r.hi, 210.0);
    r = rangeMargin(0.0, 10.0);
    QCOMPARE(r.lo, -0.8);
    QCOMPARE(r.hi, 10.8);

    // A single point has no span on either axis. The results match X opened to 2 .. 4 plus 2 % of
    // that span, 0.04, and Y opened to 6.5 .. 7.5 plus 8 %, 0.08.
    Fit f = fitRanges(true, 3, 3, 7, 7);
    QCOMPARE(f.xMin, 1.96);
    QCOMPARE(f.xMax, 4.04);
    QCOMPARE(f.yMin, 6.42);
    QCOMPARE(f.yMax, 7.58);
    // Without data the four bounds are ignored and the range 0 .. 1 is returned, the same one a
    // new widget shows.
    f = fitRanges(false, 0, 0, 0, 0);
    QCOMPARE(f.xMin, 0.0);
    QCOMPARE(f.xMax, 1.0);

    // Through the widget: both Y axes take the fitted range; the left one is
    // then narrowed to the data by its automatic range.
    CurveWidget w;
    w.setLaneMode(false);
    w.addCurve("a", Qt::red);
    w.setCurveData(0, {3.0}, {7.0});
    QCOMPARE(w.xMin(), 1.96);
    QCOMPARE(w.xMax(), 4.04);
    // The only curve belongs to the left axis, so the right one has nothing to follow and keeps
    // the fitted range.
    QCOMPARE(w.yMin(1), 6.42);
    QCOMPARE(w.yMax(1), 7.58);
    // The automatic range treats the single value 7 as flat and opens it by 5 %, 0.35 on each
    // side.
    QCOMPARE(w.yMin(0), 6.65);
    QCOMPARE(w.yMax(0), 7.35);
}

void TestCurveWidget::colorSchemes()
{
    const ColorScheme dark = colorScheme(QColor(22, 23, 27));
    QVERIFY(dark.dark);
    QCOMPARE(dark.grid, QColor(44, 47, 56));
    QCOMPARE(dark.frame, QColor(61, 65, 76));

    const ColorScheme light = colorScheme(Qt::white);
    QVERIFY(!light.dark);
    // Storing a channel in 8 bits can move it by up to 1 / 510, about 0.00196, so the tolerance of
    // 0.002 covers the rounding and little more.
    QVERIFY(qAbs(light.grid.redF() - 0.84) < 0.002);
    QVERIFY(qAbs(light.frame.greenF() - 0.70) < 0.002);
    QVERIFY(qAbs(light.axisText.blueF() - 0.45) < 0.002);
    QCOMPARE(light.hoverFill, QColor(0, 0, 0, 14));
}

void TestCurveWidget::sampleArrayMatchesPlainVector()
{
    // Random appends, front trims and resizes against a plain vector; every
    // range query must give the brute-force minimum and maximum of the finite
    // values.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> value(-1000, 1000);
    SampleArray a;
    std::vector<double> ref;
    for (int round = 0; round < 3000; ++round) {
        // Six in ten rounds append, three trim the front and one resizes. This mix makes the array
        // grow, shrink and run empty many times over.
        const int op = int(rng() % 10);
        if (op < 6) {
            const int n = 1 + int(rng() % 200);
            std::vector<double> batch(size_t(n), 0.0);
            for (double &v : batch) {
                // About one value in a hundred is NaN and one is infinite. minMax has to step over
                // both, also when one sits at the edge of the queried range.
                const int r = int(rng() % 100);
                v = r == 0 ? kNaN : (r == 1 ? kInf : value(rng));
            }
            a.append(batch.data(), n);
            ref.insert(ref.end(), batch.begin(), batch.end());
        } else if (op < 9) {
            const int n = int(rng() % 300);
            // The number to erase may exceed the size, in which case the array must end up empty.
            // The plain vector needs the explicit std::min, because erasing past its end is
            // undefined.
            a.eraseFront(n);
            ref.erase(ref.begin(), ref.begin() + std::min<size_t>(size_t(n), ref.size()));
        } else {
            const int n = int(rng() % 3000);
            // The new size may be smaller or larger than the old one. Growing has to fill with
            // zeros, as the reference does.
            a.resize(n);
            ref.resize(size_t(n), 0.0);
        }
        QCOMPARE(a.size(), int(ref.size()));
        // An empty array has no first element, and the modulo by its size below would divide by
        // zero.
        if (ref.empty())
            continue;
        QCOMPARE(a.first(), ref.front());
        const int lo = int(rng() % ref.size());
        // The range is half open and hi may equal lo or the size. With 10 values and lo = 4, hi
        // falls in 4 .. 10, so empty ranges and ranges up to the end are both tried.
        const int hi = lo + int(rng() % (ref.size() - size_t(lo) + 1));
        // Starting with the bounds crossed makes mn <= mx true exactly when a finite value was
        // seen, which is what minMax has to report as found.
        double mn = kInf, mx = -kInf;
        for (int i = lo; i < hi; ++i) {
            if (std::isfinite(ref[size_t(i)])) {
                mn = std::min(mn, ref[size_t(i)]);
                mx = std::max(mx, ref[size_t(i)]);
            }
        }
        double gotMin = 0, gotMax = 0;
        const bool found = a.minMax(lo, hi, gotMin, gotMax);
        QCOMPARE(found, mn <= mx);
        if (found) {
            QCOMPARE(gotMin, mn);
            QCOMPARE(gotMax, mx);
        }
    }
}

void TestCurveWidget::sampleArrayRepeatedQueries()
{
    // The same physical range asked again after appends and trims gives the
    // same answer; a rewrite of the buffer is never answered from before.
    SampleArray a;
    std::vector<double> v(1000);
    for (int i = 0; i < 1000; ++i)
        v[size_t(i)] = i;
    // Values equal their indices here, so each expected extreme can be read off the queried range:
    // 100 .. 900 is half open and ends with 899.
    a.append(v.data(), 1000);
    double mn = 0, mx = 0;
    QVERIFY(a.minMax(100, 900, mn, mx));
    QCOMPARE(mx, 899.0);
    // Both new values exceed the old extremes but lie behind the queried range. If they leaked
    // into the answer, the minimum would become -5000.
    const double more[] = {5000, -5000};
    a.append(more, 2);
    QVERIFY(a.minMax(100, 900, mn, mx));
    QCOMPARE(mn, 100.0);
    a.eraseFront(50);
    // After 50 values are gone from the front, index 50 holds 100 and index 849 holds 899: the
    // same samples as before under shifted indices.
    QVERIFY(a.minMax(50, 850, mn, mx));
    QCOMPARE(mn, 100.0);
    QCOMPARE(mx, 899.0);
    a.resize(100); // 50 .. 149
    a.append(v.data(), 900);
    QVERIFY(a.minMax(50, 850, mn, mx)); // 100 .. 149, 0 .. 749
    QCOMPARE(mn, 0.0);
    QCOMPARE(mx, 749.0);
    // assign replaces the contents, so the short range must be answered from the two new values
    // alone.
    a.assign(more, 2);
    QVERIFY(a.minMax(0, 2, mn, mx));
    QCOMPARE(mn, -5000.0);
    a.clear();
    // The range 0 .. 2 reaches past the end of an empty array; the answer is false, not a stale
    // extreme.
    QVERIFY(!a.minMax(0, 2, mn, mx));
}

void TestCurveWidget::chooseTrace_data()
{
    QTest::addColumn<int>("m");
    QTest::addColumn<bool>("highlighted");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("polyline");
    // The automatic mode connects up to 200 samples point by point, 200 included, and switches to
    // column aggregation from 201.
    QTest::newRow("auto 200") << 200 << false << int(ModeAuto) << true;
    QTest::newRow("auto 201") << 201 << false << int(ModeAuto) << false;
    QTest::newRow("points 60000") << 60000 << false << int(ModePointByPoint) << true;
    // Point by point is honoured at 60000 samples for a normal curve but not for a highlighted
    // one, which still gets it at 50000.
    QTest::newRow("points 60000 highlighted") << 60000 << true << int(ModePointByPoint) << false;
    QTest::newRow("points 50000 highlighted") << 50000 << true << int(ModePointByPoint) << true;
    // Min/max aggregates however few samples there are.
    QTest::newRow("min/max 10") << 10 << false << int(ModeMinMax) << false;
}

void TestCurveWidget::chooseTrace()
{
    QFETCH(int, m);
    QFETCH(bool, highlighted);
    QFETCH(int, mode);
    QFETCH(bool, polyline);
    QCOMPARE(CurveMath::chooseTrace(m, highlighted, mode) == Trace::Polyline, polyline);
}

void TestCurveWidget::traceSpanIncludesNeighbours()
{
    // The count includes one neighbour on each side of the window: a window
    // of 198 samples inside a longer curve draws 200.
    std::vector<double> xs(300);
    for (int i = 0; i < 300; ++i)
        xs[size_t(i)] = i;
    // Both window edges coincide with samples, which count as inside: the indices are 50 .. 248,
    // half open.
    const auto [lo, hi] = windowIndices(xs.data(), 300, 50.0, 247.0);
    QCOMPARE(hi - lo, 198);
    // One sample is added on each side, giving 49 .. 249, so that the line runs on to the plot's
    // edges instead of stopping at the first sample inside.
    const auto [start, end] = traceSpan(300, lo, hi);
    QCOMPARE(end - start, 200);
    // At the ends of the data there is no neighbour to add, so the span stays within 0 .. 300. The
    // two cases below cannot form a line and give an empty span.
    QCOMPARE(traceSpan(300, 0, 300), std::make_pair(0, 300));
    QCOMPARE(traceSpan(1, 0, 1), std::make_pair(0, 0));     // a single sample
    QCOMPARE(traceSpan(300, 300, 300), std::make_pair(0, 0)); // window beyond the data
}

void TestCurveWidget::gapThreshold_data()
{
    QTest::addColumn<QVector<double>>("xs");
    QTest::addColumn<double>("g");
    // The steps are 1, 1, 1, 97, 1 and 1. Their median is 1 and the threshold is ten times that,
    // so the single large step does not raise it.
    QTest::newRow("two groups") << QVector<double>{0, 1, 2, 3, 100, 101, 102} << 10.0;
    QTest::newRow("median of ten steps")
        << QVector<double>{0, 1, 2, 3, 4, 54, 55, 56, 57, 58, 59} << 10.0;
    // One step of 1 and nine of 2 have the median 2, hence 20. Working from the smallest step
    // would give 10.
    QTest::newRow("median, not smallest") << QVector<double>{0, 1, 3, 5, 7, 9, 11, 13, 15, 17, 19} << 20.0;
    // Samples sharing one X have no positive step. The result 0 means no threshold, and
    // polylineRuns then splits nothing.
    QTest::newRow("one X") << QVector<double>{5, 5, 5, 5} << 0.0;
}

void TestCurveWidget::gapThreshold()
{
    QFETCH(QVector<double>, xs);
    QFETCH(double, g);
    std::vector<double> scratch;
    QCOMPARE(CurveMath::gapThreshold(xs.constData(), 0, xs.size(), scratch), g);
}

void TestCurveWidget::polylineRunsSplitAtGaps()
{
    std::vector<std::pair<int, int>> runs;
    const QVector<double> groups{0, 1, 2, 3, 100, 101, 102};
    polylineRuns(groups.constData(), 0, groups.size(), 10.0, runs);
    // Runs are half open index pairs. The step of 97 between indices 3 and 4 exceeds 10 and ends
    // the first run. The vector is reused below, so each call has to replace its contents.
    QCOMPARE(runs, (std::vector<std::pair<int, int>>{{0, 4}, {4, 7}}));

    // A single sample between two gaps draws nothing; without a threshold
    // nothing is split.
    const QVector<double> lone{0, 1, 2, 50, 100, 101};
    polylineRuns(lone.constData(), 0, lone.size(), 10.0, runs);
    QCOMPARE(runs, (std::vector<std::pair<int, int>>{{0, 3}, {4, 6}}));
    polylineRuns(lone.constData(), 0, lone.size(), 0.0, runs);
    QCOMPARE(runs, (std::vector<std::pair<int, int>>{{0, 6}}));
}

void TestCurveWidget::columnAggregation()
{
    QCOMPARE(ColumnAggregator::stride(400000, 1.0), 1);
    // One sample above the limit the stride jumps to 21, which is 400001 / 20000 rounded up. The
    // second pair follows the same division from a lower limit: 20001 / 20000 gives 2.
    QCOMPARE(ColumnAggregator::stride(400001, 1.0), 21);
    QCOMPARE(ColumnAggregator::stride(20000, 0.0), 1);
    QCOMPARE(ColumnAggregator::stride(20001, 0.0), 2);

    ColumnAggregator agg;
    // The neighbour left of the window lands in column 0, a sample exactly at
    // xMax in the last column P.
    {
        const double xs[] = {-1, 0, 5, 10};
        const double ys[] = {1, 2, 3, 4};
        agg.aggregate(xs, ys, 0, 4, 0.0, 10.0, 100, 0.0);
        // A width of 100 needs 101 columns: X = 10 maps to index 100, one past the columns of the
        // pixels 0 .. 99.
        QCOMPARE(agg.columnCount(), 101);
        // Column 0 holds both the neighbour at -1 and the sample at 0, so its minimum is 1 and its
        // maximum 2.
        QCOMPARE(agg.columnMin(0), 1.0f);
        QCOMPARE(agg.columnMax(0), 2.0f);
        QCOMPARE(agg.columnMin(50), 3.0f);
        QCOMPARE(agg.columnMax(100), 4.0f);
        QVERIFY(agg.isEmpty(1));
    }
    // Two groups of ten samples with a gap: the columns on either side stay
    // unconnected, the empty columns inside a group are bridged.
    {
        std::vector<double> xs, ys;
        for (int i = 0; i < 10; ++i) {
            xs.push_back(i * 10);
            ys.push_back(i);
        }
        for (int i = 0; i < 10; ++i) {
            xs.push_back(1000 + i * 10);
            ys.push_back(i);
        }
        std::vector<double> scratch;
        // The steps within the groups are 10 and the jump from 90 to 1000 is 910. The median 10
        // gives a threshold of 100, which the jump alone exceeds.
        const double g = CurveMath::gapThreshold(xs.data(), 0, 20, scratch);
        QCOMPARE(g, 100.0);
        // The window is as wide as the plot, one X unit per column, so column numbers can be read
        // as X values: the second group starts in column 1000.
        agg.aggregate(xs.data(), ys.data(), 0, 20, 0.0, 1090.0, 1090, g);
        QVERIFY(agg.breaksAt(1000));
        QVERIFY(agg.isEmpty(5));
        QVector<QLineF> lines;
        agg.buildLines(lines, 60.0, [](double v) { return 100.0 - v; });
        // One line for each of the 20 occupied columns, plus two connecting lines for each of the
        // 18 neighbouring pairs inside the groups, nine pairs per group. A link across the gap
        // would add two more.
        QCOMPARE(lines.size(), 20 + 2 * 18);
        // The plot starts at pixel 60, which puts column 1000 at 1060. A line starting left of
        // that and ending at or beyond it would bridge the gap.
        for (const QLineF &l : lines)
            QVERIFY2(!(l.x1() < 60 + 1000 && l.x2() >= 60 + 1000), "line across the gap");
    }
}

// ---------------------------------------------------------------------------
// Data model and states

void TestCurveWidget::defaults()
{
    CurveWidget w;
    QVERIFY(w.laneMode());
    QVERIFY(!w.streaming());
    QVERIFY(!w.frozen());
    QCOMPARE(w.windowSec(), 10.0);
    QCOMPARE(w.backgroundColor(), QColor(22, 23, 27));
    QCOMPARE(w.xMin(), 0.0);
    QCOMPARE(w.xMax(), 1.0);
    QCOMPARE(w.yMin(0), 0.0);
    QCOMPARE(w.yMax(1), 1.0);
    QCOMPARE(w.renderMode(), CurveWidget::RenderAuto);
    QCOMPARE(w.xTimeMode(), CurveWidget::XTimeNumber);
    QVERIFY(w.autoYRange());
    QVERIFY(w.gridVisible());
    QVERIFY(w.namesVisible());
    // Without mouse tracking Qt sends move events only while a button is held, and the hover
    // states and the mouseMoved signal would stay silent.
    QVERIFY(w.hasMouseTracking());
    QCOMPARE(w.minimumSize(), QSize(300, 200));
}

void TestCurveWidget::idsAndInvalidIds()
{
    CurveWidget w;
    w.resize(600, 400);
    QCOMPARE(w.addCurve("a", Qt::red), 0);
    QCOMPARE(w.addCurve("b", Qt::green), 1);
    QCOMPARE(w.curveCount(), 2);
    w.appendPoint(0, 1.0, 1.0);
    w.show();
    // The window must be on screen and its first paints done before the counter starts, or they
    // would be taken for repaints caused by the calls below.
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    settle();

    PaintCounter paints(&w);
    const double x[] = {5.0};
    const double y[] = {5.0};
    // Unknown ids and a count of zero must be ignored without even a repaint. With two curves the
    // valid ids are 0 and 1, so 2 is the first one out of range.
    w.appendPoints(5, x, y, 1);
    w.appendPoints(-1, x, y, 1);
    w.appendPoints(0, x, y, 0);
    w.setCurveVisible(2, false);
    w.setCurveAxis(9, 1);
    settle();
    QCOMPARE(paints.count, 0);
    QCOMPARE(w.curve(0).xs.size(), 1);
    QCOMPARE(w.curve(1).xs.size(), 0);

    w.appendPoints(1, x, y, 1);
    // New data repaints within a tenth of a second, not at once.
    QTRY_VERIFY_WITH_TIMEOUT(paints.count > 0, 2000);
    QCOMPARE(w.curve(1).xs.size(), 1);
}

void TestCurveWidget::trimsToMaxPoints()
{
    CurveWidget w;
    w.addCurve("a", Qt::red);
    std::vector<double> xs(25000), ys(25000);
    for (int i = 0; i < 25000; ++i) {
        xs[size_t(i)] = i;
        // Y is the negative of X, so each sample can be recognised in both arrays after the trim.
        ys[size_t(i)] = -i;
    }
    w.appendPoints(0, xs.data(), ys.data(), 25000);
    // At most 20000 samples are kept. The oldest 5000 go, so the first X left is 5000.
    QCOMPARE(w.curve(0).xs.size(), 20000);
    QCOMPARE(w.curve(0).xs.first(), 5000.0);
    QCOMPARE(w.curve(0).ys.last(), -24999.0);

    // One sample at a time keeps the newest 20000 as well.
    for (int i = 25000; i < 26000; ++i)
        w.appendPoint(0, i, -i);
    QCOMPARE(w.curve(0).xs.size(), 20000);
    QCOMPARE(w.curve(0).xs.first(), 6000.0);
    // Index 19999 holds the newest sample only if ys was trimmed as far as xs; otherwise the two
    // arrays would no longer pair up.
    QCOMPARE(w.curve(0).ys[19999], -25999.0);
}

void TestCurveWidget::streamingWindowAndZoomOverride()
{
    CurveWidget w;
    w.resize(668, 440); // plot 600 pixels wide with lanes on
    w.addCurve("a", Qt::red);
    w.setStreaming(true, 10.0);
    w.appendPoint(0, 100.0, 1.0);
    QCOMPARE(w.xMin(), 90.0);
    QCOMPARE(w.xMax(), 100.0);

    // A wheel step along X fixes the window width for the following appends.
    wheel(w, QPoint(360, 200), 120);
    // One notch forward divides the span by 1.2: 10 s become about 8.33 s.
    QCOMPARE(w.xMax() - w.xMin(), 10.0 / 1.2);
    w.appendPoint(0, 101.0, 1.0);
    QCOMPARE(w.xMax(), 101.0);
    // The append moves the right edge to the new sample but keeps the zoomed width, giving a left
    // edge of about 92.67.
    QCOMPARE(w.xMin(), 101.0 - 10.0 / 1.2);

    // setStreaming gives the configured window back.
    w.setStreaming(true, 5.0);
    w.appendPoint(0, 102.0, 1.0);
    QCOMPARE(w.xMin(), 97.0);

    // The X label mode jumps to the newest sample over all curves.
    w.addCurve("b", Qt::green);
    w.appendPoint(1, 50.0, 1.0); // moves the view to 45 .. 50
    QCOMPARE(w.xMax(), 50.0);
    w.setXTimeMode(CurveWidget::XTimeRelative);
    QCOMPARE(w.xMax(), 102.0);
    QCOMPARE(w.xMin(), 97.0);
}

void TestCurveWidget::frozenKeepsViewAndData()
{
    CurveWidget w;
    w.resize(600, 400);
    w.addCurve("a", Qt::red);
    w.addCurve("b", Qt::green);
    w.setStreaming(true, 10.0);
    w.appendPoint(0, 1.0, 1.0);
    w.appendPoint(1, 1.0, 1.0);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // Freezing comes after the first exposure and is followed by settle(), so no repaint it may
    // cause is counted.
    w.setFrozen(true);
    settle();

    PaintCounter paints(&w);
    std::vector<double> xs(25000), ys(25000, 2.0);
    for (int i = 0; i < 25000; ++i)
        xs[size_t(i)] = 10.0 + i;
    w.appendPoints(0, xs.data(), ys.data(), 25000);
    w.appendPoints(1, xs.data(), ys.data(), 25000);
    settle();
    QCOMPARE(paints.count, 0);
    // The view is still the 10 s window that ended at the sample X = 1, although newer data has
    // arrived.
    QCOMPARE(w.xMin(), -9.0);
    QCOMPARE(w.xMax(), 1.0);
    // While frozen, samples are stored but not trimmed: 1 + 25000 exceeds the usual 20000, and
    // nothing visible may be dropped.
    QCOMPARE(w.curve(0).xs.size(), 25001);

    // Unfreezing catches up on both: the view jumps to the newest sample at 25009, and the 5001
    // oldest samples go, X = 1 and 10 .. 5009, so 5010 comes first.
    w.setFrozen(false);
    QCOMPARE(w.xMax(), 25009.0);
    QCOMPARE(w.xMin(), 24999.0);
    QCOMPARE(w.curve(0).xs.size(), 20000);
    QCOMPARE(w.curve(1).xs.size(), 20000);
    QCOMPARE(w.curve(1).xs.first(), 5010.0);

    // Stopping the stream also unfreezes.
    w.setFrozen(true);
    w.setStreaming(false);
    QVERIFY(!w.frozen());
}

void TestCurveWidget::flatSignalRanges()
{
    CurveWidget w;
    w.setLaneMode(false);
    w.addCurve("zero", Qt::red);
    w.addCurve("high", Qt::green);
    // The curve moves to the right axis, so each axis has one flat signal to open around: 0 by
    // 0.5, and 200 by 5 %.
    w.setCurveAxis(1, 1);
    w.setCurveData(0, {0, 1, 2}, {0, 0, 0});
    w.setCurveData(1, {0, 1, 2}, {200, 200, 200});
    QCOMPARE(w.yMin(0), -0.5);
    QCOMPARE(w.yMax(0), 0.5);
    QCOMPARE(w.yMin(1), 190.0);
    QCOMPARE(w.yMax(1), 210.0);

    // In lane mode each curve carries its own scale, derived from its data by the same rule for
    // flat signals.
    w.setLaneMode(true);
    QCOMPARE(w.curve(1).laneMin, 190.0);
    QCOMPARE(w.curve(1).laneMax, 210.0);
}

void TestCurveWidget::lanesSplitThePlot()
{
    CurveWidget w;
    w.resize(600, 342); // plot height 302
    for (int i = 0; i < 4; ++i)
        w.addCurve(QString::number(i), Qt::red);
    // A hidden curve takes no lane. The 302 rows are shared by three curves at 302 / 3 = 100 rows
    // each, and the last lane also takes the two rows left over, ending at 311.
    w.setCurveVisible(1, false);
    const int ids[] = {0, 2, 3};
    const int tops[] = {10, 110, 210};
    const int bottoms[] = {109, 209, 311};
    for (int k = 0; k < 3; ++k) {
        QCOMPARE(w.laneRect(ids[k]).top(), tops[k]);
        QCOMPARE(w.laneRect(ids[k]).bottom(), bottoms[k]);
        QCOMPARE(w.laneRect(ids[k]).left(), 60);
        QCOMPARE(w.laneRect(ids[k]).right(), 600 - 8 - 1);
    }
    QCOMPARE(w.laneRect(1), w.plotRect()); // hidden curve
    QCOMPARE(w.laneAt(110), 2);
    QCOMPARE(w.laneAt(311), 3);
    // Row 312 is the first one below the plot, where no lane is found.
    QCOMPARE(w.laneAt(312), -1);

    // Lane mapping: top row is laneMax, an empty scale maps to the middle.
    const QRect lane(60, 10, 100, 100);
    QCOMPARE(CurveMath::laneYToPixel(lane, -1, 1, 1), 10.0);
    // The minimum maps to top plus height, 110, one past the lane's last row 109.
    QCOMPARE(CurveMath::laneYToPixel(lane, -1, 1, -1), 110.0);
    QCOMPARE(CurveMath::laneYToPixel(lane, 1, 1, 5), 60.0);
}

void TestCurveWidget::autoYSignals()
{
    CurveWidget w;
    QSignalSpy spy(&w, &CurveWidget::autoYChanged);
    w.setAutoYRange(true);
    w.setAutoYLeft(true);
    w.setLaneMode(true);
    // Setting a value that is already in force must stay silent; automatic ranges and lane mode
    // are both on from the start.
    QCOMPARE(spy.count(), 0);
    // Unlike the setters, resetView emits on each call, even when nothing was changed before.
    w.resetView();
    w.resetView();
    QCOMPARE(spy.count(), 2);
    w.setAutoYRight(false);
    QCOMPARE(spy.count(), 3);
    // The combined state is true only while both axes are automatic, so switching off the right
    // one is enough to clear it.
    QVERIFY(!w.autoYRange());
    w.setAutoYRange(true);
    QCOMPARE(spy.count(), 4);
    w.setLaneMode(false);
    // Changing the lane mode emits too, although neither axis flag was touched.
    QCOMPARE(spy.count(), 5);
}

void TestCurveWidget::highlightStaysWithinTheCurves()
{
    CurveWidget w;
    for (int i = 0; i < 3; ++i)
        w.addCurve(QString::number(i), Qt::red);
    w.setHighlightedCurve(7);
    // An id beyond the three curves is turned into -1, no highlight, rather than kept. clearCurves
    // must do likewise, or the highlight would name a curve that is gone.
    QCOMPARE(w.highlightedCurve(), -1);
    w.setHighlightedCurve(2);
    QCOMPARE(w.highlightedCurve(), 2);
    w.clearCurves();
    QCOMPARE(w.highlightedCurve(), -1);
    QCOMPARE(w.curveCount(), 0);
}

// ---------------------------------------------------------------------------
// Interaction

void TestCurveWidget::wheelZoomsXAroundCursor_data()
{
    QTest::addColumn<bool>("lanes");
    QTest::addColumn<int>("delta");
    QTest::addColumn<double>("factor");
    QTest::newRow("lanes off, forward") << false << 120 << 1.0 / 1.2;
    QTest::newRow("lanes off, back") << false << -120 << 1.2;
    // Only the sign of the delta counts. 15 and 960 each make one zoom step, so devices that
    // report fine or coarse movement zoom at the same rate per event.
    QTest::newRow("lanes on, small step") << true << 15 << 1.0 / 1.2;
    QTest::newRow("lanes on, big step back") << true << -960 << 1.2;
}

void TestCurveWidget::wheelZoomsXAroundCursor()
{
    QFETCH(bool, lanes);
    QFETCH(int, delta);
    QFETCH(double, factor);
    CurveWidget w;
    w.resize(668, 440);
    w.setLaneMode(lanes);
    w.addCurve("a", Qt::red);
    setLine(w, 0, 101);
    w.setAutoYLeft(false); // so that only a zoom could move Y
    const QPoint at(250, 200);
    const double under = w.pixelToX(at.x());
    const double span = w.xMax() - w.xMin();
    const double yLo = w.yMin(0);
    wheel(w, at, delta);
    QCOMPARE(w.xMax() - w.xMin(), span * factor);
    // The X value under the cursor is the fixed point of the zoom: the edges move, but this pixel
    // keeps its value.
    QCOMPARE(w.pixelToX(at.x()), under);
    QCOMPARE(w.yMin(0), yLo);

    // No vertical delta: nothing happens.
    const double before = w.xMin();
    wheel(w, at, 0);
    QCOMPARE(w.xMin(), before);
}

void TestCurveWidget::wheelOverLeftLabels()
{
    CurveWidget w;
    w.resize(668, 440);
    w.setLaneMode(false);
    w.addCurve("a", Qt::red);
    setLine(w, 0, 101);
    QSignalSpy spy(&w, &CurveWidget::autoYChanged);
    const double span = w.yMax(0) - w.yMin(0);
    const double xSpan = w.xMax() - w.xMin();
    // Column 30 lies in the left margin, which ends at 60. The wheel there zooms the left axis,
    // makes it manual and leaves the right axis automatic.
    wheel(w, QPoint(30, 200), 120);
    QVERIFY(!w.autoYLeft());
    QVERIFY(w.autoYRight());
    QCOMPARE(spy.count(), 1);
    QCOMPARE(w.yMax(0) - w.yMin(0), span / 1.2);
    wheel(w, QPoint(30, 200), 120);
    // The axis is already manual, so the second step emits nothing but still zooms: 1.2 * 1.2 =
    // 1.44.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(w.yMax(0) - w.yMin(0), span / 1.44);
    QCOMPARE(w.xMax() - w.xMin(), xSpan);

    // The manual range survives new data until the automatic range is back.
    const double manualLo = w.yMin(0);
    setLine(w, 0, 101, 50.0);
    QCOMPARE(w.yMin(0), manualLo);
    w.setAutoYLeft(true);
    // The data now spans 50 .. 60, and the automatic range is back at once, without waiting for
    // new samples.
    QVERIFY(w.yMin(0) > 40.0);
}

void TestCurveWidget::ctrlWheelZoomsLeftYOnly()
{
    CurveWidget w;
    w.resize(720, 440);
    w.setLaneMode(false);
    w.addCurve("left", Qt::red);
    w.addCurve("right", Qt::green);
    w.setCurveAxis(1, 1);
    setLine(w, 0, 101);
    setLine(w, 1, 101, 100.0);
    // A curve on the right axis needs a label margin on that side too: 60 pixels left and 60
    // right.
    QCOMPARE(w.plotRect().width(), 720 - 120);
    const double xLo = w.xMin(), xHi = w.xMax();
    const double rightLo = w.yMin(1), rightHi = w.yMax(1);
    const double leftSpan = w.yMax(0) - w.yMin(0);
    const QPoint at(300, 150);
    const double under = w.pixelToY(at.y());
    QSignalSpy spy(&w, &CurveWidget::autoYChanged);
    // With Ctrl held the wheel inside the plot acts on the left axis instead of X, around the
    // value under the cursor, and makes that axis manual.
    wheel(w, at, 120, Qt::ControlModifier);
    QCOMPARE(spy.count(), 1);
    QVERIFY(!w.autoYLeft());
    QCOMPARE(w.xMin(), xLo);
    QCOMPARE(w.xMax(), xHi);
    QCOMPARE(w.yMax(0) - w.yMin(0), leftSpan / 1.2);
    QCOMPARE(w.pixelToY(at.y()), under);
    QCOMPARE(w.yMin(1), rightLo);
    QCOMPARE(w.yMax(1), rightHi);

    // Over the right margin the right axis zooms and stops following data.
    wheel(w, QPoint(700, 150), -120);
    QVERIFY(!w.autoYRight());
    QCOMPARE(w.yMax(1) - w.yMin(1), (rightHi - rightLo) * 1.2);
}

void TestCurveWidget::dragPans_data()
{
    QTest::addColumn<bool>("autoLeft");
    QTest::newRow("automatic left Y") << true;
    QTest::newRow("manual left Y") << false;
}

void TestCurveWidget::dragPans()
{
    QFETCH(bool, autoLeft);
    CurveWidget w;
    w.resize(668, 440); // plot 600 x 400
    w.setLaneMode(false);
    w.addCurve("a", Qt::red);
    setLine(w, 0, 101);
    w.setAutoYLeft(autoLeft);
    const double xLo = w.xMin(), xSpan = w.xMax() - w.xMin();
    const double yLo = w.yMin(0), ySpan = w.yMax(0) - w.yMin(0);
    drag(w, QPoint(300, 200), QPoint(360, 240));
    // The content follows the cursor: 60 pixels to the right is a tenth of the plot's width, so
    // the window moves left by a tenth of its span, 10.4.
    QCOMPARE(w.xMin(), xLo - 60 * xSpan / 600);
    QCOMPARE(w.xMax() - w.xMin(), xSpan);
    if (autoLeft) {
        // Released: the automatic range follows the data in the new window,
        // X -12.4 .. 91.6, which holds y 0 .. 9.1.
        QCOMPARE(w.xMin(), -12.4);
        QCOMPARE(w.yMin(0), rangeMargin(0.0, 9.1).lo);
        QCOMPARE(w.yMax(0), rangeMargin(0.0, 9.1).hi);
    } else {
        // Dragging down brings higher values into view, so the lower bound rises by 40 of the 400
        // rows.
        QCOMPARE(w.yMin(0), yLo + 40 * ySpan / 400);
    }
    // Releasing the button has to take the grabbing hand away again.
    QVERIFY(w.cursor().shape() != Qt::ClosedHandCursor);
}

void TestCurveWidget::laneDragNeedsManualRange()
{
    CurveWidget w;
    w.resize(668, 440); // two lanes of 200 rows
    w.addCurve("a", Qt::red);
    w.addCurve("b", Qt::green);
    setLine(w, 0, 101);
    setLine(w, 1, 101);
    const double laneMin = w.curve(0).laneMin;
    const double laneMax = w.curve(0).laneMax;
    const double xSpan = w.xMax() - w.xMin();

    // Automatic lane range: a vertical drag only pans X (here: not at all).
    drag(w, QPoint(300, 50), QPoint(300, 150));
    QCOMPARE(w.curve(0).laneMin, laneMin);
    QCOMPARE(w.xMax() - w.xMin(), xSpan);

    // A wheel step over the lane's labels makes it manual ...
    wheel(w, QPoint(30, 110), 120);
    QVERIFY(!w.curve(0).laneAuto);
    QVERIFY(w.curve(1).laneAuto);
    const double zMin = w.curve(0).laneMin;
    const double zMax = w.curve(0).laneMax;
    QCOMPARE(zMax - zMin, (laneMax - laneMin) / 1.2);

    // ... and then a drag moves it with the cursor.
    drag(w, QPoint(300, 50), QPoint(300, 100));
    // A lane of 200 rows shows its whole scale, so 50 rows down shift both bounds up by a quarter
    // of the span.
    QCOMPARE(w.curve(0).laneMin, zMin + (zMax - zMin) / 200 * 50);
    QCOMPARE(w.curve(0).laneMax, zMax + (zMax - zMin) / 200 * 50);

    // Resetting the view makes the lanes automatic again and recomputes their scale from the data.
    w.resetView();
    QVERIFY(w.curve(0).laneAuto);
    QCOMPARE(w.curve(0).laneMin, laneMin);
}

void TestCurveWidget::mouseMovedReportsLaneValue()
{
    CurveWidget w;
    w.resize(668, 440);
    w.addCurve("a", Qt::red);
    w.addCurve("b", Qt::green);
    setLine(w, 0, 101);
    setLine(w, 1, 101, 100.0);
    QSignalSpy spy(&w, &CurveWidget::mouseMoved);

    // The first plot column and the top row of the lane give exact expectations: xMin and the
    // lane's maximum.
    moveTo(w, QPoint(60, w.laneRect(1).top()));
    QCOMPARE(spy.last().at(0).toDouble(), w.xMin());
    QCOMPARE(spy.last().at(1).toDouble(), w.curve(1).laneMax);
    QVERIFY(spy.last().at(2).toBool());
    QCOMPARE(w.hoveredLane(), 1);

    moveTo(w, QPoint(300, 435)); // below the last lane
    // Outside the lanes there is no scale to read a value from, and 0 is reported.
    QCOMPARE(spy.last().at(1).toDouble(), 0.0);
    QCOMPARE(w.hoveredLane(), -1);

    moveTo(w, QPoint(700, 10)); // outside, e.g. while dragging
    QVERIFY(!spy.last().at(2).toBool());
    QCOMPARE(spy.count(), 3);

    // With lanes off the left axis gives the value; the strips light up.
    w.setLaneMode(false);
    // Column 20 lies over the left labels. The strip is reported as hovered axis 1, and 0 means
    // none, which is also the state once the mouse has left.
    moveTo(w, QPoint(20, 10));
    QCOMPARE(spy.last().at(1).toDouble(), w.yMax(0));
    QCOMPARE(w.hoveredAxis(), 1);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&w, &leave);
    QCOMPARE(w.hoveredAxis(), 0);
}

void TestCurveWidget::doubleClick()
{
    CurveWidget w;
    w.resize(668, 440);
    w.setLaneMode(false);
    w.addCurve("alpha", Qt::red);
    w.addCurve("beta", Qt::green);
    setLine(w, 0, 101);
    setLine(w, 1, 101);
    render(w); // records the legend rows
    QCOMPARE(w.nameHits().size(), 2);

    QStringList titles;
    QList<QWidget *> parents;
    // Captured by reference: changing this variable later changes what the picker returns on the
    // next double click.
    QColor answer(1, 2, 3);
    PickerScope picker([&](const QColor &initial, QWidget *parent, const QString &title) {
        Q_UNUSED(initial);
        titles << title;
        parents << parent;
        return answer;
    });
    QSignalSpy colors(&w, &CurveWidget::curveColorChanged);
    QSignalSpy autoY(&w, &CurveWidget::autoYChanged);

    // On a legend row: the colour dialog for that curve.
    const QRect row = w.nameHits().at(1).second;
    // The bottom right pixel belongs to a QRect, so the very edge of the row must still hit.
    doubleClickAt(w, row.bottomRight());
    QCOMPARE(titles, QStringList{QString::fromUtf8("选择曲线颜色：beta")});
    QCOMPARE(parents.value(0), static_cast<QWidget *>(&w));
    QCOMPARE(colors.count(), 1);
    QCOMPARE(colors.at(0).at(0).toInt(), 1);
    QCOMPARE(colors.at(0).at(1).value<QColor>(), answer);
    QCOMPARE(w.curve(1).color, answer);
    // A double click on a name opens the dialog and must not reset the view as well.
    QCOMPARE(autoY.count(), 0);

    // Cancelled: nothing changes.
    answer = QColor();
    doubleClickAt(w, w.nameHits().at(0).second.topLeft());
    QCOMPARE(colors.count(), 1);
    QCOMPARE(w.curve(0).color, QColor(Qt::red));

    // On the empty plot: the view is reset.
    w.setAutoYLeft(false);
    autoY.clear();
    doubleClickAt(w, QPoint(500, 300));
    QCOMPARE(autoY.count(), 1);
    QVERIFY(w.autoYLeft());
    // The count is still the two calls from the legend, the cancelled one included; the click on
    // the plot opened no dialog.
    QCOMPARE(titles.size(), 2);

    // Lane chips are clickable too once painted.
    w.setLaneMode(true);
    // The clickable rectangles come from painting, so the chips must be painted before they can be
    // hit. The legend's rectangle is cleared at the same time.
    render(w);
    QCOMPARE(w.nameHits().size(), 2);
    QVERIFY(w.legendRect().isNull());
    answer = QColor(4, 5, 6);
    doubleClickAt(w, w.nameHits().at(0).second.center());
    QCOMPARE(w.curve(0).color, answer);
    QCOMPARE(titles.last(), QString::fromUtf8("选择曲线颜色：alpha"));
}

void TestCurveWidget::contextMenu_data()
{
    QTest::addColumn<bool>("lanes");
    QTest::addColumn<int>("highlight");
    QTest::addColumn<bool>("swapOffered");
    QTest::newRow("lanes on") << true << 0 << false;
    QTest::newRow("nothing highlighted") << false << -1 << false;
    // Swapping the axis makes sense for one chosen curve on shared axes. With lanes each curve has
    // its own scale, so the entry is left out.
    QTest::newRow("lanes off, highlighted") << false << 0 << true;
}

void TestCurveWidget::contextMenu()
{
    QFETCH(bool, lanes);
    QFETCH(int, highlight);
    QFETCH(bool, swapOffered);
    CurveWidget w;
    w.resize(668, 440);
    w.setLaneMode(lanes);
    w.addCurve("a", Qt::red);
    setLine(w, 0, 101);
    w.setHighlightedCurve(highlight);

    QStringList texts;
    // QPointer turns null when the menu is deleted, which proves that the widget does not keep it.
    QPointer<QMenu> shown;
    MenuScope scope([&](QMenu &menu, const QPoint &) {
        shown = &menu;
        for (QAction *a : menu.actions())
            texts << (a->isSeparator() ? QString("-") : a->text());
        QCOMPARE(menu.parentWidget(), static_cast<QWidget *>(&w));
        // The menu exists only while the runner is active, so the entry has to be triggered in
        // here. Its effect shows in the curve's axis at the end.
        if (QAction *swap = findAction(menu, QString::fromUtf8("切换该曲线Y轴（左/右）")))
            swap->trigger();
    });
    QContextMenuEvent ev(QContextMenuEvent::Mouse, QPoint(300, 200), w.mapToGlobal(QPoint(300, 200)));
    // The event is handled before sendEvent returns, so the runner has filled the list by the next
    // line.
    QApplication::sendEvent(&w, &ev);

    QStringList expected{QString::fromUtf8("重置视图"), QString::fromUtf8("清空数据")};
    if (swapOffered)
        expected << QString::fromUtf8("切换该曲线Y轴（左/右）");
    expected << "-" << QString::fromUtf8("分道显示（每条曲线独立Y轴）") << QString::fromUtf8("渲染模式") << "-"
             << QString::fromUtf8("显示网格") << QString::fromUtf8("自动 Y 范围（左/右轴）");
    QCOMPARE(texts, expected);
    QVERIFY(shown.isNull()); // destroyed after use
    QCOMPARE(w.curve(0).axis, swapOffered ? 1 : 0);
}

void TestCurveWidget::renderModeMenu()
{
    CurveWidget w;
    w.resize(668, 440);
    w.addCurve("a", Qt::red);
    setLine(w, 0, 101);
    bool checkedOnly = false;
    MenuScope scope([&](QMenu &menu, const QPoint &) {
        QAction *points = findAction(menu, QString::fromUtf8("逐点连线"));
        QAction *autoMode = findAction(menu, QString::fromUtf8("自动（推荐）"));
        QAction *minMax = findAction(menu, QString::fromUtf8("Min/Max 聚合"));
        // A failed check leaves only the lambda, not the test. checkedOnly then stays false and
        // the check after the event stops the test.
        QVERIFY(points && autoMode && minMax);
        QVERIFY(autoMode->isChecked());
        points->trigger();
        // The three modes exclude each other: choosing one has to uncheck the others. This is read
        // while the menu still exists.
        checkedOnly = points->isChecked() && !autoMode->isChecked() && !minMax->isChecked();
        // The lane and grid entries switch their settings.
        findAction(menu, QString::fromUtf8("分道显示（每条曲线独立Y轴）"))->trigger();
        findAction(menu, QString::fromUtf8("显示网格"))->trigger();
    });
    QContextMenuEvent ev(QContextMenuEvent::Mouse, QPoint(300, 200), w.mapToGlobal(QPoint(300, 200)));
    QApplication::sendEvent(&w, &ev);
    QVERIFY(checkedOnly);
    QCOMPARE(w.renderMode(), CurveWidget::RenderPointByPoint);
    QVERIFY(!w.laneMode());
    QVERIFY(!w.gridVisible());
}

// ---------------------------------------------------------------------------
// Painting

void TestCurveWidget::paintedPixels()
{
    CurveWidget w;
    w.resize(668, 440); // plot 60 .. 659 x 10 .. 409
    w.setLaneMode(false);
    w.addCurve("gaps", QColor(255, 0, 0));
    w.setCurveData(0, {0, 1, 2, 3, 100, 101, 102}, {0.5, 0.5, 0.5, 0.5, 0.5, 0.5, 0.5});
    // The legend would cover part of the plot and could hide the pixels that are sampled.
    w.setNamesVisible(false);
    const QRgb red = qRgb(255, 0, 0);
    // The flat value 0.5 sits in the middle of its opened range, and so in the middle of the 400
    // rows: 10 + 200 = 210.
    const int row = int(std::lround(w.yToPixel(0.5, 0)));
    QCOMPARE(row, 210);

    QImage img = render(w);
    QCOMPARE(img.pixel(5, 5), QColor(22, 23, 27).rgb());      // background
    QCOMPARE(img.pixel(60, 100), QColor(61, 65, 76).rgb());   // frame
    QCOMPARE(img.pixel(int(w.xToPixel(1.5)), row), red);      // inside the first group
    QCOMPARE(img.pixel(int(w.xToPixel(101.5)), row), red);    // inside the second group
    for (double x : {10.0, 50.0, 90.0})                        // never across the gap
        QVERIFY(img.pixel(int(w.xToPixel(x)), row) != red);

    // The same data as columns: still no line across the gap.
    w.setRenderMode(CurveWidget::RenderMinMax);
    img = render(w);
    QCOMPARE(img.pixel(int(w.xToPixel(1.5)), row), red);
    QVERIFY(img.pixel(int(w.xToPixel(50.0)), row) != red);

    // Without the grid there is no frame either; a light background gives a
    // light scheme.
    w.setGridVisible(false);
    img = render(w);
    QCOMPARE(img.pixel(60, 100), QColor(22, 23, 27).rgb());
    w.setGridVisible(true);
    w.setBackgroundColor(Qt::white);
    img = render(w);
    QCOMPARE(img.pixel(5, 5), qRgb(255, 255, 255));
    QCOMPARE(img.pixel(60, 100), colorScheme(Qt::white).frame.rgb());

    // Lanes: separators between three lanes of a 302-row plot.
    CurveWidget lanes;
    lanes.resize(600, 342);
    for (int i = 0; i < 3; ++i) {
        lanes.addCurve(QString::number(i), Qt::blue);
        lanes.setCurveData(i, {0, 1}, {0, 0});
    }
    lanes.setCurveVisible(0, true);
    img = render(lanes);
    const QRgb frame = QColor(61, 65, 76).rgb();
    QCOMPARE(img.pixel(300, 10 + 302 / 3), frame);
    // The product is divided last: 604 / 3 is 201, so this separator is on row 211, whereas the
    // first is on row 110.
    QCOMPARE(img.pixel(300, 10 + 2 * 302 / 3), frame);
}

void TestCurveWidget::legendAndChips()
{
    CurveWidget w;
    w.resize(668, 440);
    w.setLaneMode(false);
    w.addCurve("A", Qt::red);
    w.addCurve("B", Qt::green);
    // A curve on the right axis gets a suffix in the legend and makes the widget reserve the right
    // margin.
    w.setCurveAxis(0, 1);
    setLine(w, 0, 11);
    setLine(w, 1, 11);
    QCOMPARE(w.plotRect().width(), 668 - 120);
    render(w);
    QFont f = w.font();
    // The expected widths hold only if the text is measured in the size used for the legend, 8.5
    // points.
    f.setPointSizeF(8.5);
    const QFontMetrics fm(f, &w);
    // The widest name sets the width of the legend, and the suffix counts as part of the name.
    const int M = std::max(fm.horizontalAdvance(QString::fromUtf8("A（右轴）")), fm.horizontalAdvance("B"));
    // QRect from two points includes both corners. Rows are 19 pixels high: the first covers 22 ..
    // 40 and the second starts at 41.
    QCOMPARE(w.legendRect(), QRect(QPoint(62, 12), QPoint(M + 103, 19 * 2 + 29)));
    QCOMPARE(w.nameHits().at(0).second, QRect(QPoint(66, 22), QPoint(M + 99, 40)));
    QCOMPARE(w.nameHits().at(1).second.top(), 41);

    w.setNamesVisible(false);
    render(w);
    QVERIFY(w.legendRect().isNull());
    // With the names hidden no rectangle may be left behind, or clicks on the plot would still
    // open the colour dialog.
    QVERIFY(w.nameHits().isEmpty());

    // A lane 300 pixels wide elides its name to 178 pixels at most.
    CurveWidget lanes;
    lanes.resize(368, 300);
    lanes.addCurve(QString(200, QLatin1Char('W')), Qt::red);
    render(lanes);
    QCOMPARE(lanes.laneRect(0).width(), 300);
    QCOMPARE(lanes.nameHits().size(), 1);
    const QRect chip = lanes.nameHits().at(0).second;
    QCOMPARE(chip.topLeft(), QPoint(66, 16));
    // The chip is 26 pixels wider than its text. The lower limit below makes sure the name was
    // shortened to fit and not cut far more than needed.
    QVERIFY(chip.width() - 26 <= 178);
    QVERIFY(chip.width() - 26 > 150);
}

FERRO_TEST_MAIN(TestCurveWidget)
#include "tst_core_curve.moc"
