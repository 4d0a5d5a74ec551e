/*
 * Draws curves that grow while they are shown, either one lane (axis rect) per curve or all curves
 * in one area, with optional measurement cursors. Points enter through addGraphData, which marks
 * them as pending; a 60 ms timer then moves the time axes to the newest key and replots, so
 * drawing does not follow the rate of the data. Curves are addressed by their graph index, and in
 * lane mode graphRects holds the rect of a graph at that same index, also while the lane is hidden
 * and out of the layout. dataMutex guards adding, clearing, scrolling and hiding. The cursors have
 * to be made by initTracers before the mouse handlers use them.
 */
#include "multicurvesplot.h"

#include "appsettings.h"
#include "colorchooser.h"
#include "logfile.h"
#include "prompter.h"
#include "scopetraceline.h"

#include <QAction>
#include <QDateTime>
#include <QDebug>
#include <QMouseEvent>
#include <QMutexLocker>
#include <QTimerEvent>

#include <cmath>
#include <cstdlib>

namespace {

// A number of the cursor readout.
QString readoutNumber(double v)
{
    // Fixed notation with six decimals: 0.5 reads "0.500000", and a size below half a millionth
    // reads as zero.
    return QString::number(v, 'f', 6);
}

QString noReadoutValue()
{
    return QStringLiteral("-");
}

// The constructor's keys stand directly below this prefix, without the bus, handle and channel
// parts that waveSettingPrefix adds.
const QString kKeyPrefix = QStringLiteral("Ferrolyzer/WaveSetting/");

} // namespace

MultiCurvesPlot::MultiCurvesPlot(QWidget *parent)
    : QCustomPlot(parent)
{
    // 1-2: interactions and the legend's double click.
    setInteractions(QCP::iRangeDrag | QCP::iRangeZoom | QCP::iSelectLegend);
    connect(this, &QCustomPlot::legendDoubleClick, this, &MultiCurvesPlot::when_legendDoubleClick);

    // 3: settings, read once.
    {
        auto settings = openSettings();
        ColorName = settings->value(kKeyPrefix + QStringLiteral("ColorName"), QStringLiteral("dimgray")).toString();
        // The bounds keep the window at one second or more and inside an int: a stored 0 becomes
        // 1, and 500000000 becomes 100000000.
        ShowTime = int(qBound<qint64>(1, qint64(readSettingUnsigned(*settings, kKeyPrefix + QStringLiteral("ShowTime"), 10)),
                                      100000000));
        WaveType = int(readSettingUnsigned(*settings, kKeyPrefix + QStringLiteral("WaveType"), 1));
        ShowLegend = readSettingBool(*settings, kKeyPrefix + QStringLiteral("ShowLegend"), true);
        TimeFormat = int(readSettingUnsigned(*settings, kKeyPrefix + QStringLiteral("TimeFormat"), 0));
        WaveWidth = int(qBound<quint64>(1, readSettingUnsigned(*settings, kKeyPrefix + QStringLiteral("WaveWidth"), 1), 20));
        EnableDrag = readSettingBool(*settings, kKeyPrefix + QStringLiteral("EnableDrag"), true);
        AllOnOne = readSettingBool(*settings, kKeyPrefix + QStringLiteral("AllOnOne"), false);
    }

    // 4-5.
    setAttribute(Qt::WA_DeleteOnClose);
    // setInteractions above switched range dragging on whatever the settings say; this call brings
    // the plot in line with the value just read.
    setEnableDrag(EnableDrag);

    // 6: legend entries are added by hand; stacked rects touch.
    setAutoAddPlottableToLegend(false);
    plotLayout()->setRowSpacing(0);

    // 7: context menu.
    m_fitAction = new QAction(tr("全显"), this);
    m_clearAction = new QAction(tr("清空"), this);
    connect(m_fitAction, &QAction::triggered, this, &MultiCurvesPlot::showAllGraph);
    // The overload without arguments has to be picked: the bool one would take the action's
    // checked flag, false for a plain action, as needConfirm and clear without asking.
    connect(m_clearAction, &QAction::triggered, this, qOverload<>(&MultiCurvesPlot::clearAllData));
    addAction(m_fitAction);
    addAction(m_clearAction);
    // The measurement cursors: on, two left clicks place them and the
    // readout shows distance, average, maximum and minimum between them.
    m_cursorAction = new QAction(tr("测量游标"), this);
    m_cursorAction->setCheckable(true);
    // The cursors are made on first use. initTracers resets m_tracerEnabled to false, so it has to
    // run before setTracerEnabled, not after it.
    connect(m_cursorAction, &QAction::toggled, this, [this](bool on) {
        if (on && !m_cursor1)
            initTracers();
        setTracerEnabled(on);
        replot(rpQueuedReplot);
    });
    addAction(m_cursorAction);
    setContextMenuPolicy(Qt::ActionsContextMenu);

    // 8-10.
    m_timerId = startTimer(60, Qt::CoarseTimer);
    marginGroup = new QCPMarginGroup(this);
    // A QCustomPlot starts with an axis rect and a legend of its own. Both go here, so that the
    // rect count begins at 0 and the first curve brings its own rect.
    plotLayout()->clear();
    replot(rpQueuedReplot);
}

MultiCurvesPlot::~MultiCurvesPlot()
{
    // The cursors remove their lines while the plot is whole.
    delete m_cursor1;
    delete m_cursor2;
    delete m_liveCursor;
    qCDebug(logWindow) << "delete MultiCurvesPlot";
}

// Both the width change and the colour change build their pens here, so neither loses what the
// other has set.
QPen MultiCurvesPlot::graphPen(const QColor &color) const
{
    return QPen(QBrush(color), WaveWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

// Counts the rects in the layout. A hidden lane is not among them, so a layout index can differ
// from the curve index: with lane 1 of three hidden, layoutRect(1) is the rect at graphRects[2].
int MultiCurvesPlot::layoutRectCount() const
{
    return axisRectCount();
}

QCPAxisRect *MultiCurvesPlot::layoutRect(int i) const
{
    return axisRect(i);
}

QCPLegend *MultiCurvesPlot::legendOf(const QCPGraph *graph) const
{
    return m_legends.value(graph).data();
}

ScopeTraceLine *MultiCurvesPlot::cursor(int which) const
{
    return which == 0 ? m_cursor1 : which == 1 ? m_cursor2 : which == 2 ? m_liveCursor : nullptr;
}

// In this class format 0 is wall clock time, with keys in seconds since the epoch, and 1 is plain
// seconds in steps that are multiples of a millisecond. Any other value leaves the axis its
// default ticker with plain numbers.
void MultiCurvesPlot::applyTimeTicker(QCPAxis *axis) const
{
    if (TimeFormat == 0) {
        QSharedPointer<QCPAxisTickerDateTime> ticker(new QCPAxisTickerDateTime);
        ticker->setDateTimeFormat(QStringLiteral("hh:mm:ss.zzz"));
        ticker->setDateTimeSpec(Qt::LocalTime);
        axis->setTicker(ticker);
    } else if (TimeFormat == 1) {
        QSharedPointer<QCPAxisTickerFixed> ticker(new QCPAxisTickerFixed);
        ticker->setTickStep(0.001);
        ticker->setScaleStrategy(QCPAxisTickerFixed::ssMultiples);
        axis->setTicker(ticker);
    }
}

// The stacked lanes share one time scale, so the bottom lane alone carries its ticks and labels.
// To be called after each change of the layout, because another lane may then be the last.
void MultiCurvesPlot::updateBottomLabels()
{
    const int n = layoutRectCount();
    for (int i = 0; i < n; ++i) {
        QCPAxis *bottom = layoutRect(i)->axis(QCPAxis::atBottom);
        const bool last = i == n - 1;
        bottom->setTickLabels(last);
        bottom->setTicks(last);
        bottom->setSubTicks(last);
    }
}

void MultiCurvesPlot::detachFromLegends(QCPGraph *graph)
{
    // take also drops the map entry, so no key of a graph about to be deleted stays behind.
    if (QCPLegend *legend = m_legends.take(graph))
        graph->removeFromLegend(legend);
}

// Adds an empty curve with its value range. A name already in the layout makes this a no-op; the
// name of a hidden lane brings the curve back in a new rect, with its points and its index kept.
void MultiCurvesPlot::addNewGraph(QString name, QString unit, double lower, double upper)
{
    qCDebug(logWindow) << "Adding curve" << name << "beside" << layoutRectCount() << "axis rectangles";
    for (int i = 0; i < layoutRectCount(); ++i) {
        for (QCPGraph *g : layoutRect(i)->graphs()) {
            if (g->name() == name)
                return;
        }
    }
    // A graph of that name outside the layout (a hidden rect) is taken over
    // by the new rect: remember which rect it stands in.
    int replacedIndex = -1;
    for (int i = 0; i < graphCount(); ++i) {
        if (graph(i)->name() == name) {
            replacedIndex = i;
            break;
        }
    }
    // In lane mode the graph index leads to its rect. Example: with lanes A, B, C and B hidden,
    // adding B again gives replacedIndex 1, and the new rect later takes over graphRects[1], so C
    // keeps index 2.
    QCPAxisRect *oldRect = replacedIndex >= 0 && replacedIndex < graphRects.size() ? graphRects.at(replacedIndex)
                                                                                    : nullptr;

    QCPAxisRect *rect = CreatNewAxisRect(name, unit, lower, upper);
    if (!graphRects.contains(rect)) {
        if (!AllOnOne && oldRect && oldRect != rect) {
            // The graph of that index now stands in the new rect; the old,
            // hidden rect is left without graphs and goes.
            graphRects[replacedIndex] = rect;
            if (oldRect->layout() != plotLayout() && oldRect->graphs().isEmpty())
                delete oldRect;
        } else {
            graphRects.append(rect);
        }
    }
    // Zooming or dragging one lane moves the others through this signal. In one-area mode the same
    // rect comes back for each further curve, and the unique connection keeps it from being
    // connected again.
    connect(rect->axis(QCPAxis::atBottom), qOverload<const QCPRange &>(&QCPAxis::rangeChanged), this,
            &MultiCurvesPlot::syncXAxisRange, Qt::UniqueConnection);

    if (AllOnOne) {
        if (layoutRectCount() == 0)
            plotLayout()->addElement(0, 0, rect);
        QCPAxisRect *first = layoutRect(0);
        first->axis(QCPAxis::atBottom)->setTickLabels(true);
        first->setMinimumMargins(QMargins(5, 10, 10, 5));
    } else {
        plotLayout()->addElement(layoutRectCount(), 0, rect);
        updateBottomLabels();
        const int n = layoutRectCount();
        // QMargins runs left, top, right, bottom. The first of two lanes gives up its bottom
        // margin and the second has no top margin, so with the row spacing of 0 they touch.
        if (n == 1) {
            layoutRect(0)->setMinimumMargins(QMargins(5, 10, 10, 5));
        } else if (n >= 2) {
            layoutRect(0)->setMinimumMargins(QMargins(5, 10, 10, 0));
            layoutRect(n - 1)->setMinimumMargins(QMargins(5, 0, 10, 5));
        }
    }
    replot(rpRefreshHint);
}

// Builds the graph and, where needed, the rect and legend around it. A new rect is not yet in the
// layout; placing it is left to addNewGraph.
QCPAxisRect *MultiCurvesPlot::CreatNewAxisRect(QString name, QString unit, double lower, double upper)
{
    Q_UNUSED(unit)
    int existing = -1;
    for (int i = 0; i < graphCount(); ++i) {
        if (graph(i)->name() == name) {
            existing = i;
            break;
        }
    }

    QCPAxisRect *rect = nullptr;
    QCPGraph *g = nullptr;
    // Further curves in one-area mode join the first rect and its legend. lower and upper are not
    // used on this path, so the value range of the first curve stays.
    if (AllOnOne && layoutRectCount() >= 1) {
        rect = layoutRect(0);
        g = addGraph(rect->axis(QCPAxis::atBottom), rect->axis(QCPAxis::atLeft));
        QCPLegend *legend = nullptr;
        for (int i = 0; i < rect->insetLayout()->elementCount() && !legend; ++i)
            legend = qobject_cast<QCPLegend *>(rect->insetLayout()->elementAt(i));
        if (legend) {
            g->addToLegend(legend);
            m_legends.insert(g, legend);
        }
        qCDebug(logWindow) << "add sys2 legend";
    } else {
        rect = new QCPAxisRect(this, true);
        // The shared margin group gives the lanes equal left and right margins, so the same time
        // stands at the same x in each lane, however wide the value labels are.
        rect->setMarginGroup(QCP::msLeft | QCP::msRight, marginGroup);
        rect->setMinimumMargins(QMargins(0, 0, 0, 0));
        rect->setRangeZoom(Qt::Horizontal | Qt::Vertical);
        QCPAxis *bottom = rect->axis(QCPAxis::atBottom);
        QCPAxis *left = rect->axis(QCPAxis::atLeft);
        applyTimeTicker(bottom);
        bottom->setVisible(true);
        bottom->grid()->setVisible(true);
        left->grid()->setVisible(true);
        left->setRange(lower, upper);
        // The time axis starts out ending at the present: at second 1000 with ShowTime 10 it shows
        // 990 to 1000. With relative seconds it shows 0 to 10.
        if (TimeFormat == 0) {
            const qint64 now = QDateTime::currentMSecsSinceEpoch() / 1000;
            lastKey = double(now);
            bottom->setRange(double(now - ShowTime), double(now));
        } else if (TimeFormat == 1) {
            lastKey = ShowTime;
            bottom->setRange(0, ShowTime);
        }
        bottom->setBasePen(QPen(Qt::white));
        left->setBasePen(QPen(Qt::white));
        bottom->setTickPen(QPen(Qt::black));
        left->setTickPen(QPen(Qt::black));
        rect->setBackground(QBrush(QColor(ColorName)));
        left->setTickLabelSide(QCPAxis::lsOutside);

        auto *legend = new QCPLegend;
        // The legend is made without a plot and gets one by entering the inset layout. setLayer
        // looks the layer up by name in that plot, so it has to come after this line.
        rect->insetLayout()->addElement(legend, Qt::AlignTop | Qt::AlignRight);
        rect->insetLayout()->setMargins(QMargins(2, 2, 2, 2));
        legend->setVisible(ShowLegend);
        legend->setLayer(QStringLiteral("legend"));

        g = addGraph(bottom, left);
        g->addToLegend(legend);
        m_legends.insert(g, legend);
        qCDebug(logWindow) << (AllOnOne ? "add sys1 legend" : "add user legend");
    }

    g->setName(name);
    // Each colour part is 0 to 254, so pure white does not occur.
    g->setPen(graphPen(QColor(std::rand() % 255, std::rand() % 255, std::rand() % 255)));
    // addGraph has appended the new graph, so it is the last one at this point. replaceGraph below
    // may move it to another index, hence the style is set first.
    setGraphLineStyle(graphCount() - 1, WaveType);
    g->setAdaptiveSampling(true);

    // The new graph shares the point container of the old one and then takes over its index, so
    // callers that hold curve indices go on feeding the right curve.
    if (existing >= 0) {
        g->setData(graph(existing)->data());
        replaceGraph(existing, g);
    }
    return rect;
}

// Works on QCustomPlot's own lists, because removeGraph would shift the indices behind the removed
// graph. With A, B, C and a new B2 at the end, index 1 gives A, B2, C. The old graph is deleted
// here, so pointers to it must not be used afterwards.
bool MultiCurvesPlot::replaceGraph(int index, QCPGraph *graph)
{
    if (!graph) {
        qCDebug(logWindow) << Q_FUNC_INFO << "passed graph is zero";
        return false;
    }
    if (index < 0 || index >= mGraphs.size())
        return false;
    QCPGraph *old = mGraphs.at(index);
    if (old == graph)
        return true;
    // The new graph takes the old one's data and place; the old graph leaves
    // the plot for good, so it stays in no list and no legend.
    graph->setData(old->data());
    // The new graph still has its place from addGraph at the end. Without this removal it would be
    // listed twice, at both indices.
    mGraphs.removeAll(graph);
    mGraphs[index] = graph;
    detachFromLegends(old);
    // A plottable deleted directly is not taken out of this list by its destructor, and the next
    // replot would run into the dead pointer.
    mPlottables.removeAll(old);
    delete old;
    return true;
}

// Adds one point and drops those older than the window: with key 25 and ShowTime 10, points before
// 15 go. The plot is not redrawn here; the timer does that. An index without a graph is ignored.
void MultiCurvesPlot::addGraphData(int index, double key, double value)
{
    QMutexLocker lock(&dataMutex);
    if (index < 0 || index >= graphCount())
        return;
    QCPGraph *g = graph(index);
    g->addData(key, value);
    g->data()->removeBefore(key - ShowTime);
    dataPending = true;
    if (followLatest)
        lastKey = key;
}

void MultiCurvesPlot::timerEvent(QTimerEvent *event)
{
    // QCustomPlot may run timers of its own, so foreign ids go on to the base class.
    if (event->timerId() != m_timerId) {
        QCustomPlot::timerEvent(event);
        return;
    }
    QMutexLocker lock(&dataMutex);
    // While the view does not follow, the pending mark stays set, so the first tick after
    // following is switched on again scrolls and draws.
    if (!dataPending || !followLatest)
        return;
    for (int i = 0; i < layoutRectCount(); ++i) {
        QCPAxis *bottom = layoutRect(i)->axis(QCPAxis::atBottom);
        // The span is taken from the axis and not from ShowTime, so a zoom by the user survives
        // the scrolling: a span of 4 with lastKey 42 gives 38 to 42.
        const double span = bottom->range().size();
        bottom->setRange(lastKey - span, lastKey);
    }
    replot(rpQueuedReplot);
    dataPending = false;
}

void MultiCurvesPlot::clearAllData()
{
    clearAllData(true);
}

void MultiCurvesPlot::clearAllData(bool needConfirm)
{
    // The question comes before the mutex is taken, so an open dialog does not hold up the adding
    // of points.
    if (needConfirm
        && Prompter::question(this, tr("请再次确认"), tr("确认清空吗？"), QMessageBox::Yes | QMessageBox::No,
                              QMessageBox::No)
               != QMessageBox::Yes)
        return;
    QMutexLocker lock(&dataMutex);
    for (int i = 0; i < graphCount(); ++i)
        graph(i)->data()->clear();
    replot(rpRefreshHint);
}

void MultiCurvesPlot::clearAllGraphs()
{
    // clearAllData locks dataMutex itself and has released it on return, so the call stands before
    // the lock and not under it.
    clearAllData(false);
    QMutexLocker lock(&dataMutex);
    while (graphCount() > 0) {
        QCPGraph *g = graph(graphCount() - 1);
        // removeGraph looks after the plot's main legend alone. The entry in a lane's own legend
        // has to go first, or it would refer to a deleted graph.
        detachFromLegends(g);
        removeGraph(g);
    }
}

void MultiCurvesPlot::syncXAxisRange(QCPRange newRange)
{
    for (int i = 0; i < layoutRectCount(); ++i) {
        QCPAxis *bottom = layoutRect(i)->axis(QCPAxis::atBottom);
        // setRange emits rangeChanged, which leads back here. Lanes that already have the range
        // are skipped, and that ends the round.
        if (bottom->range() != newRange)
            bottom->setRange(newRange);
    }
}

void MultiCurvesPlot::showAllGraph()
{
    for (int i = 0; i < layoutRectCount(); ++i) {
        QCPAxisRect *rect = layoutRect(i);
        // The argument true leaves invisible graphs out, so a curve switched off in one-area mode
        // does not stretch the axes.
        rect->axis(QCPAxis::atLeft)->rescale(true);
        rect->axis(QCPAxis::atBottom)->rescale(true);
    }
    replot(rpRefreshHint);
}

void MultiCurvesPlot::when_legendDoubleClick(QCPLegend *legend, QCPAbstractLegendItem *item, QMouseEvent *event)
{
    Q_UNUSED(event)
    if (item) {
        for (int i = 0; i < graphCount(); ++i) {
            QCPGraph *g = graph(i);
            // Each lane has a legend of its own, so the graph is found by asking the clicked
            // legend for its entry. A click on the legend's frame comes without an item and
            // changes nothing.
            if (legend && legend->itemWithPlottable(g) == item) {
                QPointer<MultiCurvesPlot> self(this);
                QPointer<QCPGraph> guarded(g);
                const QColor chosen = ColorChooser::getColor(g->pen().color(), this, tr("选择新颜色"));
                // The dialog runs an event loop: the plot or the graph may be gone.
                if (!self)
                    return;
                // An invalid colour means that the choice was cancelled; the curve then keeps its
                // pen.
                if (guarded && chosen.isValid())
                    guarded->setPen(graphPen(chosen));
                deselectAll();
                break;
            }
        }
    }
    replot(rpRefreshHint);
}

void MultiCurvesPlot::graphShowStatedChanged(int idx, bool state)
{
    // MultiCheckBoxes reports -1 when the changed row is a message and not a signal; there is no
    // curve to switch then.
    if (idx < 0)
        return;
    QMutexLocker lock(&dataMutex);
    // In one area a curve is hidden by its own visible flag. A lane is taken out of the layout
    // instead, so that the remaining lanes share its height.
    if (AllOnOne) {
        if (layoutRectCount() > 0) {
            const QList<QCPGraph *> graphs = layoutRect(0)->graphs();
            if (idx < graphs.size())
                graphs.at(idx)->setVisible(state);
        }
    } else {
        if (idx >= graphRects.size())
            return;
        QCPAxisRect *rect = graphRects.at(idx);
        QCPLayoutGrid *grid = plotLayout();
        const bool inLayout = rect->layout() == grid;
        if (state) {
            if (!inLayout) {
                // Example: lanes 0, 1, 2 with lane 1 hidden fill rows 0 and 1; a row is inserted
                // at 1 and lane 1 stands between the others again. If lane 0 alone is shown and
                // lane 3 comes back, insertRow stops at the end and qMin(3, 1) picks the new row
                // 1.
                grid->insertRow(idx);
                grid->addElement(qMin(idx, grid->rowCount() - 1), 0, rect);
                rect->setVisible(true);
            }
        } else if (inLayout) {
            // take hands the rect out without deleting it. graphRects still holds it, and its
            // graph goes on receiving points while hidden.
            grid->take(rect);
            rect->setVisible(false);
        }
        // take leaves an empty cell behind; without simplify its row would stay in the grid.
        grid->simplify();
        updateBottomLabels();
    }
    plotLayout()->updateLayout();
    replot(rpRefreshHint);
}

// Switches between lanes and one area by rebuilding: names and value ranges are noted, everything
// is removed, and the curves are added again in the new mode. They come back without their points
// and with new random colours.
void MultiCurvesPlot::updateShowMode(bool allOnOne)
{
    if (allOnOne == AllOnOne)
        return;
    // Set before the rebuilding, because addNewGraph and CreatNewAxisRect read the mode from this
    // member.
    AllOnOne = allOnOne;
    struct Remembered
    {
        QString name;
        QCPRange range;
    };
    QList<Remembered> remembered;
    for (int i = 0; i < layoutRectCount(); ++i) {
        QCPAxisRect *rect = layoutRect(i);
        for (QCPGraph *g : rect->graphs())
            remembered.append({g->name(), rect->axis(QCPAxis::atLeft)->range()});
    }
    if (layoutRectCount() > 0 || !graphRects.isEmpty()) {
        clearAllGraphs();
        // Rects taken out of the layout (hidden graphs) are not deleted by
        // clearing the layout.
        for (QCPAxisRect *rect : qAsConst(graphRects)) {
            if (rect->layout() != plotLayout())
                delete rect;
        }
        plotLayout()->clear();
        // The rects are deleted by now, and the curves added next fill the list anew from index 0.
        graphRects.clear();
    }
    qCDebug(logWindow) << "Add New";
    for (const Remembered &r : qAsConst(remembered))
        addNewGraph(r.name, QString(), r.range.lower, r.range.upper);
}

// With dragging on, the mouse pulls the ranges along; with it off, the same gesture draws a
// rectangle to zoom into. One is switched off as the other comes on, so they do not compete for
// the mouse.
void MultiCurvesPlot::setEnableDrag(bool enable)
{
    EnableDrag = enable;
    if (enable) {
        setSelectionRectMode(QCP::srmNone);
        setInteraction(QCP::iRangeDrag, true);
    } else {
        setInteraction(QCP::iRangeDrag, false);
        selectionRect()->setPen(QPen(QBrush(Qt::blue), 1, Qt::DashLine, Qt::SquareCap, Qt::BevelJoin));
        selectionRect()->setBrush(QColor(0, 170, 255, 50));
        setSelectionRectMode(QCP::srmZoom);
    }
}

void MultiCurvesPlot::setWaveWidth(int width)
{
    WaveWidth = width;
    for (int i = 0; i < graphCount(); ++i)
        graph(i)->setPen(graphPen(graph(i)->pen().color()));
    replot(rpRefreshHint);
}

QString MultiCurvesPlot::graphName(int index) const
{
    if (index < 0 || index >= graphCount())
        return QString();
    return graph(index)->name();
}

void MultiCurvesPlot::setGraphLineStyle(int index, int style)
{
    if (index < 0 || index >= graphCount())
        return;
    QCPGraph *g = graph(index);
    const int s = qBound(0, style, int(QCPGraph::lsImpulse));
    // The highest line style, lsImpulse, is 5, so a style of 9 is drawn as 5. Style 0 draws no
    // line, which is why it gets squares of size 3 to make the points visible.
    g->setLineStyle(QCPGraph::LineStyle(s));
    g->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssSquare, style == 0 ? 3 : 0));
    replot(rpRefreshHint);
}

// ------------------------------------------------------------------ cursors

void MultiCurvesPlot::initTracers()
{
    // Starts the measurement over: existing lines and readout are removed, and the new ones stay
    // hidden until setTracerEnabled and the mouse show them.
    m_tracerEnabled = false;
    m_cursorState = 0;
    delete m_cursor1;
    delete m_cursor2;
    delete m_liveCursor;
    m_cursor1 = new ScopeTraceLine(this, 2);
    m_cursor2 = new ScopeTraceLine(this, 2);
    m_liveCursor = new ScopeTraceLine(this, 2);
    m_cursor1->setVisible(false);
    m_cursor2->setVisible(false);
    m_liveCursor->setVisible(false);
    m_liveCursor->setHighlighted(true);

    if (m_readout)
        removeItem(m_readout);
    m_readout = new QCPItemText(this);
    // The position is a share of the rect's width and height, so the readout stays in the top left
    // corner when the plot is resized.
    m_readout->position->setType(QCPItemPosition::ptAxisRectRatio);
    if (layoutRectCount() > 0)
        m_readout->position->setAxisRect(layoutRect(0));
    m_readout->position->setCoords(0.01, 0.01);
    m_readout->setPositionAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_readout->setTextAlignment(Qt::AlignLeft);
    QFont f(font().family(), 9);
    m_readout->setFont(f);
    m_readout->setColor(Qt::green);
    m_readout->setPadding(QMargins(2, 2, 2, 4));
    m_readout->setPen(Qt::NoPen);
    m_readout->setBrush(Qt::NoBrush);
    m_readout->setLayer(QStringLiteral("overlay"));

    // Each line is one pattern, so that every language has its own
    // punctuation; a value not known yet reads "-".
    const QString none = noReadoutValue();
    // The order is fixed, as the lines are rewritten by index: showTraceData fills 0 to 4,
    // mouseMoveEvent fills 5. Both check for six lines first.
    m_readoutLines = QStringList{tr("X2―X1：%1").arg(none), tr("Y2―Y1：%1").arg(none), tr("平均值：%1").arg(none),
                                 tr("最大值：%1").arg(none), tr("最小值：%1").arg(none),
                                 tr("游标值：%1，%2").arg(none, none)};
    m_readout->setText(m_readoutLines.join(QLatin1Char('\n')));
    m_readout->setVisible(false);
}

// Switching on shows the readout alone; the lines appear with the next mouse move or click.
// Switching off hides everything.
void MultiCurvesPlot::setTracerEnabled(bool on)
{
    if (m_readout)
        m_readout->setVisible(on);
    if (!on) {
        for (ScopeTraceLine *c : {m_cursor1, m_cursor2, m_liveCursor}) {
            if (c)
                c->setVisible(false);
        }
    }
    m_tracerEnabled = on;
}

void MultiCurvesPlot::refreshReadout()
{
    if (m_readout)
        m_readout->setText(m_readoutLines.join(QLatin1Char('\n')));
}

// Fills the readout from the curve at index between the two cursors, both ends included. Example:
// cursors at 2 and 5 over the points (1, 9), (2, 4), (3, 8), (6, 1) take in two points, giving
// average 6, maximum 8 and minimum 4.
void MultiCurvesPlot::showTraceData(int index)
{
    if (m_readoutLines.size() < 6 || !m_cursor1 || !m_cursor2)
        return;
    const double x1 = m_cursor1->x();
    const double x2 = m_cursor2->x();
    m_readoutLines[0] = tr("X2―X1：%1").arg(readoutNumber(std::fabs(x1 - x2)));
    m_readoutLines[1] = tr("Y2―Y1：%1").arg(readoutNumber(std::fabs(m_cursor1->y() - m_cursor2->y())));
    // The cursors may have been placed in either order, so the limits are sorted first.
    const double lo = qMin(x1, x2);
    const double hi = qMax(x1, x2);
    int count = 0;
    double sum = 0.0;
    double maxValue = 0.0;
    double minValue = 0.0;
    bool first = true;
    if (index >= 0 && index < graphCount()) {
        const QSharedPointer<QCPGraphDataContainer> data = graph(index)->data();
        for (auto it = data->findBegin(lo, false); it != data->constEnd() && it->key <= hi; ++it) {
            if (it->key < lo)
                continue;
            ++count;
            sum += it->value;
            if (first) {
                // The first point sets both extremes. Starting from 0 would give a wrong maximum
                // for values that are all negative.
                maxValue = minValue = it->value;
                first = false;
            } else {
                maxValue = qMax(maxValue, it->value);
                minValue = qMin(minValue, it->value);
            }
        }
    }
    qCDebug(logWindow) << "Points between the cursors:" << count;
    // Without a point between the cursors there is no average, maximum or
    // minimum to show.
    m_readoutLines[2] = tr("平均值：%1").arg(count > 0 ? readoutNumber(sum / count) : noReadoutValue());
    m_readoutLines[3] = tr("最大值：%1").arg(count > 0 ? readoutNumber(maxValue) : noReadoutValue());
    m_readoutLines[4] = tr("最小值：%1").arg(count > 0 ? readoutNumber(minValue) : noReadoutValue());
    refreshReadout();
}

// Reads both coordinates on the axes of the first rect in the layout, after rounding to whole
// pixels (12.5 becomes 13). Without a rect it returns false and leaves key and value alone.
bool MultiCurvesPlot::toPlotCoords(QMouseEvent *event, double &key, double &value) const
{
    if (layoutRectCount() == 0)
        return false;
    QCPAxisRect *rect = layoutRect(0);
    const QPointF pos = event->localPos();
    const double px = std::floor(pos.x() + 0.5);
    const double py = std::floor(pos.y() + 0.5);
    key = rect->axis(QCPAxis::atBottom)->pixelToCoord(px);
    value = rect->axis(QCPAxis::atLeft)->pixelToCoord(py);
    return true;
}

void MultiCurvesPlot::mousePressEvent(QMouseEvent *event)
{
    QCustomPlot::mousePressEvent(event);
    double key = 0;
    double value = 0;
    // Testing m_cursor1 is enough for all three lines, since initTracers makes them together.
    if (m_tracerEnabled && m_cursor1 && toPlotCoords(event, key, value)) {
        const Qt::MouseButtons held = event->buttons();
        if (held & Qt::LeftButton) {
            // Left clicks go round in three steps: place the first line, place the second and
            // compute the readout, hide both.
            if (m_cursorState == 0) {
                m_cursor1->setPosition(key, value);
                m_cursor1->setVisible(true);
                m_cursorState = 1;
                qCDebug(logWindow) << "Cursor placed at" << key << value;
            } else if (m_cursorState == 1) {
                m_cursor2->setPosition(key, value);
                m_cursor2->setVisible(true);
                m_cursorState = 2;
                // The figures are those of curve 0, also when several curves are shown.
                showTraceData(0);
                qCDebug(logWindow) << "Cursor placed at" << key << value;
            } else {
                m_cursor1->setVisible(false);
                m_cursor2->setVisible(false);
                m_cursorState = 0;
            }
        }
        // A right click, which also opens the context menu, clears the lines and starts the
        // sequence over; measuring itself stays switched on.
        if (held & Qt::RightButton) {
            m_cursor1->setVisible(false);
            m_cursor2->setVisible(false);
            m_liveCursor->setVisible(false);
            m_cursorState = 0;
        }
    }
    replot(rpQueuedReplot);
}

void MultiCurvesPlot::mouseReleaseEvent(QMouseEvent *event)
{
    QCustomPlot::mouseReleaseEvent(event);
}

void MultiCurvesPlot::mouseMoveEvent(QMouseEvent *event)
{
    QCustomPlot::mouseMoveEvent(event);
    double key = 0;
    double value = 0;
    // QCustomPlot tracks the mouse without a pressed button, so the live line follows plain
    // movement.
    if (m_tracerEnabled && m_liveCursor && m_readoutLines.size() >= 6 && toPlotCoords(event, key, value)) {
        m_liveCursor->setPosition(key, value);
        m_liveCursor->setVisible(true);
        QString timeText;
        // Wall clock keys are seconds with a fraction, so they are scaled to milliseconds: 12.5
        // becomes 12500.
        if (TimeFormat == 0)
            timeText = QDateTime::fromMSecsSinceEpoch(qint64(key * 1000.0)).toString(QStringLiteral("hh:mm.ss.zzz"));
        else
            timeText = QString::asprintf("%.6f", key);
        m_readoutLines[5] = tr("游标值：%1，%2").arg(timeText, readoutNumber(value));
        refreshReadout();
    }
    // Queued replots are merged, so a burst of mouse moves does not cost one drawing each.
    replot(rpQueuedReplot);
}
