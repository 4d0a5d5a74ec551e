#include "fitcontents.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTableView>
#include <QTimer>
#include <QTreeView>

#include <cmath>

namespace FitContents {

namespace {

const char kHeaderFitted[] = "fitContentsHeader";

int titleWidth(const QHeaderView *header, int logical)
{
    const QAbstractItemModel *model = header->model();
    if (!model)
        return 0;
    const QString title = model->headerData(logical, header->orientation()).toString();
    if (title.isEmpty())
        return 0;
    const QFontMetrics fm(header->font());
    int width = 0;
    for (const QString &line : title.split(QLatin1Char('\n')))
        width = qMax(width, fm.horizontalAdvance(line));
    // The header's margins on both sides and a little air, plus room for the
    // sort arrow when the view sorts.
    int needs = width + 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) + 4;
    if (header->isSortIndicatorShown())
        needs += header->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header);
    return needs;
}

const char kCellNeeds[] = "fitContentsCells";

// What the widgets in the section's cells need (combo boxes with their
// longest entry, spin boxes with their widest value, buttons with their
// text), found by fitCells.
int cellWidth(const QHeaderView *header, int logical)
{
    const QVariantList needs = header->property(kCellNeeds).toList();
    return logical < needs.size() ? needs.at(logical).toInt() : 0;
}

const char kTextNeeds[] = "fitContentsTexts";

// What the widest text the section's cells can show needs (fitColumnTexts).
int textWidth(const QHeaderView *header, int logical)
{
    return header->property(kTextNeeds).toMap().value(QString::number(logical)).toInt();
}

// A section's least width: its title, the widgets in its cells and the
// texts it was given to hold.
int sectionNeeds(const QHeaderView *header, int logical)
{
    return qMax(qMax(titleWidth(header, logical), cellWidth(header, logical)), textWidth(header, logical));
}

bool stretchedLast(const QHeaderView *header, int logical)
{
    if (!header->stretchLastSection())
        return false;
    // The last section that is not hidden.
    for (int visual = header->count() - 1; visual >= 0; --visual) {
        const int l = header->logicalIndex(visual);
        if (!header->isSectionHidden(l))
            return l == logical;
    }
    return false;
}

const char kLastFloor[] = "fitContentsLastFloor";

// A stretched last section takes what the others leave, which can be less
// than its title when the view is narrow. The size given to it with
// resizeSection is the least it is stretched to, so it keeps its title and
// the view scrolls sideways instead.
void floorLastSection(QHeaderView *header, int logical, int needs)
{
    if (needs <= 0)
        return;
    const QString floor = QStringLiteral("%1:%2:%3").arg(logical).arg(needs).arg(header->count());
    if (header->sectionSize(logical) >= needs && header->property(kLastFloor).toString() == floor)
        return;
    header->setProperty(kLastFloor, floor);
    header->resizeSection(logical, needs);
}

void widenSection(QHeaderView *header, int logical)
{
    if (logical < 0 || logical >= header->count() || header->isSectionHidden(logical))
        return;
    if (stretchedLast(header, logical)) {
        if (header->sectionResizeMode(logical) != QHeaderView::ResizeToContents)
            floorLastSection(header, logical, sectionNeeds(header, logical));
        return;
    }
    if (header->sectionResizeMode(logical) == QHeaderView::Stretch)
        return; // shares the room with the other stretched sections
    const QHeaderView::ResizeMode mode = header->sectionResizeMode(logical);
    if (mode == QHeaderView::ResizeToContents)
        return; // sized by the view, its title included
    const int needs = sectionNeeds(header, logical);
    if (needs > header->sectionSize(logical)) {
        if (mode == QHeaderView::Fixed)
            header->setSectionResizeMode(logical, QHeaderView::Interactive);
        header->resizeSection(logical, needs);
    }
}

void widenAll(QHeaderView *header)
{
    for (int i = 0; i < header->count(); ++i)
        widenSection(header, i);
}

// Raises a fixed, minimum or maximum width that is below what the widget's
// text needs (a minimum width set by the form replaces the widget's own
// minimum, so layouts would squeeze the text below it).
void fitWidth(QWidget *w, int needs)
{
    if (needs <= 0)
        return;
    if (w->minimumWidth() > 0 && w->minimumWidth() < needs && w->minimumWidth() != w->maximumWidth())
        w->setMinimumWidth(needs);
    if (w->maximumWidth() >= needs)
        return;
    const bool fixed = w->minimumWidth() == w->maximumWidth();
    w->setMaximumWidth(needs);
    if (fixed)
        w->setMinimumWidth(needs);
}

} // namespace

namespace {
QHeaderView *columnsOf(QAbstractItemView *view);
QAbstractItemView *cellView(const QWidget *w);
} // namespace

int textsWidth(const QWidget *view, const QFont &font, const QStringList &texts)
{
    // The text is laid out at its exact advance: a fraction of a pixel
    // rounded away would elide it.
    const QFontMetricsF fm(font);
    int widest = 0;
    for (const QString &text : texts) {
        for (const QString &line : text.split(QLatin1Char('\n')))
            widest = qMax(widest, int(std::ceil(fm.horizontalAdvance(line))));
    }
    if (widest == 0)
        return 0;
    // The delegate's text margin on both sides, a pixel of grid line.
    const QStyle *style = view ? view->style() : QApplication::style();
    return widest + 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1) + 1;
}

namespace {

void setTextNeeds(QHeaderView *header, int logical, int needs)
{
    QVariantMap map = header->property(kTextNeeds).toMap();
    const QString key = QString::number(logical);
    if (map.value(key).toInt() == needs)
        return;
    map.insert(key, needs);
    header->setProperty(kTextNeeds, map);
    fitHeaderTitles(header);
    widenAll(header);
}

} // namespace

void fitColumnTexts(QAbstractItemView *view, int logical, const QStringList &texts)
{
    if (view)
        fitColumnTexts(view, logical, texts, view->font());
}

void fitColumnTexts(QAbstractItemView *view, int logical, const QStringList &texts, const QFont &font)
{
    QHeaderView *header = view ? columnsOf(view) : nullptr;
    if (!header)
        return;
    setTextNeeds(header, logical, textsWidth(view, font, texts));
}

namespace {

// The widest item of the column, walked through the model's tree (a
// bound keeps a long one from costing much).
int itemsNeeds(QAbstractItemView *view, int logical, bool shownOnly = false)
{
    const QAbstractItemModel *model = view->model();
    if (!model)
        return 0;
    auto *tree = qobject_cast<QTreeView *>(view);
    const int indent = tree ? tree->indentation() : 0;
    // The item layout gives the check box and the icon the same margin on
    // both sides as the text.
    const int margin = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
    const int icon = (view->iconSize().isValid() ? view->iconSize().width()
                                                 : view->style()->pixelMetric(QStyle::PM_SmallIconSize))
                     + margin;
    int most = 0;
    int budget = 5000;
    QList<QPair<QModelIndex, int>> todo{{view->rootIndex(), tree && tree->rootIsDecorated() ? 1 : 0}};
    while (!todo.isEmpty() && budget > 0) {
        const auto [parent, depth] = todo.takeLast();
        for (int r = 0; r < model->rowCount(parent) && budget > 0; ++r, --budget) {
            const QModelIndex index = model->index(r, logical, parent);
            const QString text = index.data(Qt::DisplayRole).toString();
            QFont font = view->font();
            const QVariant f = index.data(Qt::FontRole);
            if (f.canConvert<QFont>())
                font = f.value<QFont>();
            int needs = textsWidth(view, font, {text});
            if (needs > 0 && !index.data(Qt::DecorationRole).isNull())
                needs += icon;
            if (needs > 0 && index.data(Qt::CheckStateRole).isValid())
                needs += view->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, view) + margin;
            if (logical == 0)
                needs += depth * indent;
            most = qMax(most, needs);
            const QModelIndex first = model->index(r, 0, parent);
            if (model->hasChildren(first) && (!shownOnly || !tree || tree->isExpanded(first)))
                todo.append({first, depth + 1});
        }
    }
    return most;
}

} // namespace

void fitColumnToItems(QAbstractItemView *view, int logical)
{
    QHeaderView *header = view ? columnsOf(view) : nullptr;
    QAbstractItemModel *model = view ? view->model() : nullptr;
    if (!header || !model)
        return;
    // Held as an object: the model may signal while the view is taken down.
    QPointer<QObject> guard(view);
    // Changes in a row coalesce into one measuring once they have run.
    const QByteArray pending = QByteArrayLiteral("fitContentsItemsPending") + QByteArray::number(logical);
    const auto refit = [guard, logical, pending] {
        if (!qobject_cast<QAbstractItemView *>(guard.data()) || guard->property(pending.constData()).toBool())
            return;
        guard->setProperty(pending.constData(), true);
        QTimer::singleShot(0, guard.data(), [guard, logical, pending] {
            auto *v = qobject_cast<QAbstractItemView *>(guard.data());
            if (!v)
                return;
            v->setProperty(pending.constData(), false);
            if (QHeaderView *header = columnsOf(v))
                setTextNeeds(header, logical, itemsNeeds(v, logical));
        });
    };
    QObject::connect(model, &QAbstractItemModel::modelReset, view, refit);
    QObject::connect(model, &QAbstractItemModel::rowsInserted, view, refit);
    QObject::connect(model, &QAbstractItemModel::dataChanged, view, refit);
    setTextNeeds(header, logical, itemsNeeds(view, logical));
}

namespace {

// The least width of a view that shows column `logical` whole: the
// sections before it, the column's title and the items it shows now (a
// tree's collapsed branches not), the frame, the rows' header and the room
// of a scroll bar.
void fitShownWidth(QAbstractItemView *view, int logical)
{
    QHeaderView *header = columnsOf(view);
    if (!header || logical < 0 || logical >= header->count())
        return;
    setTextNeeds(header, logical, itemsNeeds(view, logical, true));
    int width = 0;
    for (int visual = 0; visual <= header->visualIndex(logical); ++visual) {
        const int l = header->logicalIndex(visual);
        if (header->isSectionHidden(l))
            continue;
        width += l == logical ? sectionNeeds(header, l) : header->sectionSize(l);
    }
    if (auto *table = qobject_cast<QTableView *>(view); table && !table->verticalHeader()->isHidden())
        width += table->verticalHeader()->sizeHint().width();
    width += 2 * view->frameWidth() + view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
    if (view->minimumWidth() != width)
        view->setMinimumWidth(width);
}

} // namespace

void keepColumnShown(QAbstractItemView *view, int logical)
{
    QAbstractItemModel *model = view ? view->model() : nullptr;
    if (!model || !columnsOf(view))
        return;
    QPointer<QObject> guard(view);
    const QByteArray pending = QByteArrayLiteral("fitContentsShownPending") + QByteArray::number(logical);
    const auto refit = [guard, logical, pending] {
        if (!qobject_cast<QAbstractItemView *>(guard.data()) || guard->property(pending.constData()).toBool())
            return;
        guard->setProperty(pending.constData(), true);
        QTimer::singleShot(0, guard.data(), [guard, logical, pending] {
            if (auto *v = qobject_cast<QAbstractItemView *>(guard.data())) {
                v->setProperty(pending.constData(), false);
                fitShownWidth(v, logical);
            }
        });
    };
    QObject::connect(model, &QAbstractItemModel::modelReset, view, refit);
    QObject::connect(model, &QAbstractItemModel::rowsInserted, view, refit);
    QObject::connect(model, &QAbstractItemModel::rowsRemoved, view, refit);
    QObject::connect(model, &QAbstractItemModel::dataChanged, view, refit);
    if (auto *tree = qobject_cast<QTreeView *>(view)) {
        QObject::connect(tree, &QTreeView::expanded, view, refit);
        QObject::connect(tree, &QTreeView::collapsed, view, refit);
    }
    fitShownWidth(view, logical);
}

namespace {

// The width a table or tree needs to show every column at least as wide as
// its title and what it was fitted to, beside the view's own frame, row
// header and a vertical scroll bar.
int columnsNeed(const QAbstractItemView *view, const QHeaderView *header)
{
    int width = 0;
    for (int i = 0; i < header->count(); ++i) {
        if (header->isSectionHidden(i))
            continue;
        const QHeaderView::ResizeMode mode = header->sectionResizeMode(i);
        if (mode == QHeaderView::Stretch || stretchedLast(header, i))
            width += sectionNeeds(header, i);
        else if (mode == QHeaderView::ResizeToContents)
            width += header->sectionSize(i);
        else
            width += qMax(header->sectionSize(i), sectionNeeds(header, i));
    }
    if (auto *table = qobject_cast<const QTableView *>(view)) {
        if (!table->verticalHeader()->isHidden())
            width += table->verticalHeader()->sizeHint().width();
    }
    return width + 2 * view->frameWidth() + view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
}

// A window opens wide enough for the columns of its tables (within the
// screen): a table whose columns need more than the window gives it would
// open scrolled sideways, its last columns out of sight. Weighed once the
// window shows, when its views have their sizes, over a few rounds of
// events: the columns widened later and views that share a row with
// others (splitters) get their part of each widening.
void widenToColumns(const QPointer<QWidget> &window, const QSize &room, int rounds)
{
    if (!window || !window->isVisible() || window->isMaximized() || window->isFullScreen())
        return;
    int extra = 0;
    for (QAbstractItemView *view : window->findChildren<QAbstractItemView *>()) {
        if (!view->isVisible() || cellView(view))
            continue;
        QHeaderView *header = columnsOf(view);
        if (!header || header->orientation() != Qt::Horizontal || header->isHidden())
            continue;
        extra = qMax(extra, header->length() - view->viewport()->width());
    }
    const int width = qMin(window->width() + extra, room.width());
    if (extra > 0 && width > window->width()) {
        window->resize(width, window->height());
        // Kept on the screen it opened on.
        if (QScreen *on = window->screen()) {
            const QRect screen = on->availableGeometry();
            const QRect frame = window->frameGeometry();
            if (frame.right() > screen.right())
                window->move(qMax(screen.left(), window->x() - (frame.right() - screen.right())), window->y());
        }
    }
    if (rounds > 1)
        QTimer::singleShot(0, window.data(), [window, room, rounds] { widenToColumns(window, room, rounds - 1); });
}

} // namespace

void widenForColumns(QWidget *window, QAbstractItemView *view)
{
    QHeaderView *header = view ? columnsOf(view) : nullptr;
    if (!window || !header)
        return;
    int width = columnsNeed(view, header);
    // The margins of the layouts the view sits in.
    for (const QWidget *w = view; w && w != window; w = w->parentWidget()) {
        const QWidget *parent = w->parentWidget();
        if (parent && parent->layout()) {
            const QMargins m = parent->layout()->contentsMargins();
            width += m.left() + m.right();
        }
        if (auto *frame = qobject_cast<const QFrame *>(parent))
            width += 2 * frame->frameWidth();
    }
    const int room = qMax(window->width(), screenRoom(window).width());
    if (width > window->width())
        window->resize(qMin(width, room), window->height());
}

namespace {
const char kLabelTexts[] = "fitContentsLabelTexts";
} // namespace

void fitLabelTexts(QLabel *label, const QStringList &texts)
{
    if (!label)
        return;
    label->setProperty(kLabelTexts, texts);
    int widest = 0;
    for (const QString &text : texts)
        widest = qMax(widest, label->fontMetrics().horizontalAdvance(text));
    if (widest == 0)
        return;
    // The frame and the margins around the text, as the label lays it out.
    const int needs = widest + 2 * label->frameWidth() + 2 * label->margin() + 1;
    if (label->minimumWidth() < needs)
        label->setMinimumWidth(needs);
    if (label->maximumWidth() < needs)
        label->setMaximumWidth(needs);
}

QStringList labelTexts(const QLabel *label)
{
    return label ? label->property(kLabelTexts).toStringList() : QStringList();
}

namespace {

// Keeps a sub-window no smaller than its contents need, also as they grow
// (curves and their check list added after it opened).
class SubWindowFloor : public QObject
{
public:
    explicit SubWindowFloor(QMdiSubWindow *sub) : QObject(sub), m_sub(sub) {}

    void apply()
    {
        if (!m_sub)
            return;
        const QSize least = m_sub->minimumSizeHint();
        if (least.isValid() && least != m_sub->minimumSize())
            m_sub->setMinimumSize(least);
        if (m_sub->width() < least.width() || m_sub->height() < least.height())
            m_sub->resize(m_sub->size().expandedTo(least));
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::LayoutRequest && m_sub && watched == m_sub->widget()) {
            QPointer<SubWindowFloor> self(this);
            QTimer::singleShot(0, this, [self] {
                if (self)
                    self->apply();
            });
        }
        return false;
    }

private:
    QPointer<QMdiSubWindow> m_sub;
};

} // namespace

void fitSubWindow(QMdiSubWindow *sub, const QSize &wanted)
{
    if (!sub)
        return;
    QMdiArea *area = sub->mdiArea();
    auto *floor = new SubWindowFloor(sub);
    if (sub->widget())
        sub->widget()->installEventFilter(floor);
    floor->apply();
    const QSize least = sub->minimumSize();
    QSize size = wanted;
    // An area not shown yet has no size to fit into.
    const bool shown = area && area->isVisible() && !area->viewport()->size().isEmpty();
    if (area) {
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
    if (shown)
        size = size.boundedTo(area->viewport()->size());
    size = size.expandedTo(least);
    sub->resize(size);
    if (shown) {
        // Kept inside the area where it can be (the area's own placing
        // cascades windows past its edge).
        const QSize room = area->viewport()->size();
        QPoint at = sub->pos();
        at.setX(qMax(0, qMin(at.x(), room.width() - size.width())));
        at.setY(qMax(0, qMin(at.y(), room.height() - size.height())));
        if (at != sub->pos())
            sub->move(at);
    }
}

int titleNeeds(const QHeaderView *header, int logical)
{
    return header ? titleWidth(header, logical) : 0;
}

void fitHeaderTitles(QHeaderView *header)
{
    if (!header || header->orientation() != Qt::Horizontal || header->property(kHeaderFitted).toBool())
        return;
    header->setProperty(kHeaderFitted, true);
    QPointer<QHeaderView> guard(header);
    // Widened after the change that made a section narrow has run to its
    // end, so that a form sizing its columns itself goes first.
    const auto later = [guard] {
        QTimer::singleShot(0, guard.data(), [guard] {
            if (guard)
                widenAll(guard);
        });
    };
    QObject::connect(header, &QHeaderView::sectionResized, header, [guard](int logical, int, int size) {
        if (guard && size < sectionNeeds(guard, logical))
            QTimer::singleShot(0, guard.data(), [guard, logical] {
                if (guard)
                    widenSection(guard, logical);
            });
    });
    QObject::connect(header, &QHeaderView::sectionCountChanged, header, later);
    if (QAbstractItemModel *model = header->model())
        QObject::connect(model, &QAbstractItemModel::headerDataChanged, header, later);
    QObject::connect(header, &QHeaderView::geometriesChanged, header, later);
    widenAll(header);
}

namespace {

const char kFitted[] = "fitContentsWindow";
const char kComboFitted[] = "fitContentsCombo";
const char kCellsPending[] = "fitContentsCellsPending";

// A combo box's width for its longest entry: the entry and what the style
// draws around the text (frame, arrow, a style sheet's padding).
int comboNeeds(const QComboBox *combo)
{
    QStyleOptionComboBox opt;
    opt.initFrom(combo);
    opt.editable = combo->isEditable();
    opt.rect = QRect(0, 0, 1000, qMax(combo->height(), 20));
    int field = combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo).width();
    // Under a style sheet the application's style still draws the arrow
    // and the label: the narrower of the two fields is what shows.
    if (QStyle *app = QApplication::style(); app && app != combo->style())
        field = qMin(field, app->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, nullptr).width());
    const QFontMetrics fm = combo->fontMetrics();
    int text = 0;
    for (int i = 0; i < combo->count(); ++i) {
        const int icon = combo->itemIcon(i).isNull() ? 0 : combo->iconSize().width() + 4;
        text = qMax(text, fm.horizontalAdvance(combo->itemText(i)) + icon);
    }
    return qMax(combo->sizeHint().width(), text + opt.rect.width() - field + 2);
}

// A spin box's size hint leaves no room for the margins of its line edit,
// so its widest value shows tight or cut.
// It is also measured on the range's ends only: "3d" is wider than "3f".
int spinNeeds(const QAbstractSpinBox *spin)
{
    int needs = spin->sizeHint().width() + 4;
    if (auto *box = qobject_cast<const QSpinBox *>(spin)) {
        const QFontMetrics fm = box->fontMetrics();
        const QString widest = QString::number(box->maximum(), box->displayIntegerBase());
        const QString digits = QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyz").left(box->displayIntegerBase());
        int digit = 0;
        for (const QChar d : digits)
            digit = qMax(digit, fm.horizontalAdvance(d));
        needs += qMax(0, digit * widest.size() - fm.horizontalAdvance(widest));
    }
    return needs;
}

// The view whose cell `w` is (a widget set on an index, or an editor).
QAbstractItemView *cellView(const QWidget *w)
{
    const QWidget *viewport = w ? w->parentWidget() : nullptr;
    auto *view = viewport ? qobject_cast<QAbstractItemView *>(viewport->parentWidget()) : nullptr;
    return view && view->viewport() == viewport ? view : nullptr;
}

QHeaderView *columnsOf(QAbstractItemView *view)
{
    if (auto *table = qobject_cast<QTableView *>(view))
        return table->horizontalHeader();
    if (auto *tree = qobject_cast<QTreeView *>(view))
        return tree->header();
    return nullptr;
}

// A line edit's width for its placeholder text whole: the text, the
// frame, the text margins and the line edit's own margin of 2 px a side.
int placeholderNeeds(const QLineEdit *edit)
{
    const QString hint = edit->placeholderText();
    if (hint.isEmpty())
        return 0;
    QStyleOptionFrame opt;
    opt.initFrom(edit);
    opt.rect = QRect(0, 0, 1000, qMax(edit->height(), 20));
    opt.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, edit) : 0;
    opt.midLineWidth = 0;
    const QRect field = edit->style()->subElementRect(QStyle::SE_LineEditContents, &opt, edit);
    const QMargins m = edit->textMargins();
    return edit->fontMetrics().horizontalAdvance(hint) + (opt.rect.width() - field.width()) + m.left() + m.right()
           + 4 + 1;
}

// What a cell widget needs to show its text whole. Line edits and other
// free-text editors take the column they are given.
int cellNeeds(const QWidget *w)
{
    if (auto *combo = qobject_cast<const QComboBox *>(w))
        return comboNeeds(combo);
    if (auto *spin = qobject_cast<const QAbstractSpinBox *>(w))
        return spinNeeds(spin);
    if (qobject_cast<const QAbstractButton *>(w))
        return qMax(w->sizeHint().width(), w->minimumWidth());
    if (w->layout()) {
        // A cell of check boxes, labels or buttons shows them whole; one
        // with free text takes what its column gives.
        for (const QLineEdit *edit : w->findChildren<QLineEdit *>()) {
            if (!qobject_cast<const QAbstractSpinBox *>(edit->parentWidget()))
                return w->minimumSizeHint().width();
        }
        return w->sizeHint().width();
    }
    return 0;
}

// A column is at least as wide as the widest widget in its cells: the
// needs are kept on the header, which widens the sections now and whenever
// they are made narrower later.
void fitCells(QAbstractItemView *view)
{
    QHeaderView *header = columnsOf(view);
    const QAbstractItemModel *model = view->model();
    if (!header || !model)
        return;
    const QModelIndex root = view->rootIndex();
    // Tables with a widget in each cell are short; a bound keeps a long
    // one from costing much.
    const int rows = qMin(model->rowCount(root), 2000);
    const int columns = model->columnCount(root);
    QVariantList needs;
    for (int c = 0; c < columns; ++c) {
        int most = 0;
        for (int r = 0; r < rows; ++r) {
            if (const QWidget *w = view->indexWidget(model->index(r, c, root)))
                most = qMax(most, cellNeeds(w));
        }
        // The grid line takes a pixel of the section.
        needs << (most > 0 ? most + 1 : 0);
    }
    if (header->property(kCellNeeds).toList() == needs)
        return;
    header->setProperty(kCellNeeds, needs);
    fitHeaderTitles(header);
    widenAll(header);
}

void fitCellsLater(QAbstractItemView *view)
{
    if (!view || view->property(kCellsPending).toBool())
        return;
    view->setProperty(kCellsPending, true);
    QPointer<QAbstractItemView> guard(view);
    QTimer::singleShot(0, view, [guard] {
        if (!guard)
            return;
        guard->setProperty(kCellsPending, false);
        fitCells(guard);
    });
}

// A combo box in a cell keeps the width of its longest entry; its column
// is widened to it.
void fitCellCombo(QComboBox *combo)
{
    if (!cellView(combo))
        return;
    combo->setMinimumWidth(comboNeeds(combo));
    fitCellsLater(cellView(combo));
}

void fitOne(QWidget *w)
{
    if (QAbstractItemView *view = cellView(w))
        fitCellsLater(view);
    if (auto *combo = qobject_cast<QComboBox *>(w)) {
        if (combo->sizeAdjustPolicy() == QComboBox::AdjustToContentsOnFirstShow)
            combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        fitWidth(combo, comboNeeds(combo));
        fitCellCombo(combo);
        // Entries added later (device lists) widen it again.
        if (!combo->property(kComboFitted).toBool() && combo->model()) {
            combo->setProperty(kComboFitted, true);
            QPointer<QComboBox> guard(combo);
            const auto refit = [guard] {
                QTimer::singleShot(0, guard.data(), [guard] {
                    if (guard) {
                        fitWidth(guard, comboNeeds(guard));
                        fitCellCombo(guard);
                    }
                });
            };
            QObject::connect(combo->model(), &QAbstractItemModel::rowsInserted, combo, refit);
            QObject::connect(combo->model(), &QAbstractItemModel::dataChanged, combo, refit);
            QObject::connect(combo->model(), &QAbstractItemModel::modelReset, combo, refit);
        }
    } else if (auto *label = qobject_cast<QLabel *>(w)) {
        if (!label->wordWrap() && label->pixmap(Qt::ReturnByValue).isNull())
            fitWidth(label, label->sizeHint().width());
    } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
        if (!button->text().isEmpty())
            fitWidth(button, button->sizeHint().width());
    } else if (auto *spin = qobject_cast<QAbstractSpinBox *>(w)) {
        const int needs = spinNeeds(spin);
        if (spin->maximumWidth() < needs)
            spin->setMaximumWidth(needs);
        if (spin->minimumWidth() < needs)
            spin->setMinimumWidth(needs);
    } else if (auto *header = qobject_cast<QHeaderView *>(w)) {
        fitHeaderTitles(header);
    } else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
        // A field that tells what to enter shows that whole while empty
        // (the field of a spin box or an editable combo box is theirs).
        if (!cellView(w) && !qobject_cast<QAbstractSpinBox *>(w->parentWidget())
            && !qobject_cast<QComboBox *>(w->parentWidget())) {
            const int needs = placeholderNeeds(edit);
            if (needs > 0 && edit->minimumWidth() < needs)
                edit->setMinimumWidth(needs);
            if (needs > 0 && edit->maximumWidth() < needs)
                edit->setMaximumWidth(needs);
        }
    }
}

bool insideFittedWindow(const QWidget *w)
{
    for (const QWidget *p = w; p; p = p->parentWidget()) {
        if (p->property(kFitted).toBool())
            return true;
    }
    return false;
}

// Widgets that a fitted window creates later (rows of new devices, table
// cells, pages) are fitted when they are polished, just before they show.
class PolishWatch : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Polish && watched->isWidgetType()) {
            auto *w = static_cast<QWidget *>(watched);
            if (insideFittedWindow(w))
                fitOne(w);
        } else if (event->type() == QEvent::LayoutRequest && watched->isWidgetType()) {
            // A cell widget whose contents changed (a check box given its
            // text) may need a wider column.
            QAbstractItemView *view = cellView(static_cast<QWidget *>(watched));
            if (view && insideFittedWindow(view))
                fitCellsLater(view);
        }
        return false;
    }
};

} // namespace

void apply(QWidget *window)
{
    if (!window)
        return;
    static PolishWatch *watch = nullptr;
    if (!watch && qApp) {
        watch = new PolishWatch(qApp);
        qApp->installEventFilter(watch);
    }
    window->setProperty(kFitted, true);
    QList<QWidget *> widgets = window->findChildren<QWidget *>();
    widgets.prepend(window);
    for (QWidget *w : qAsConst(widgets))
        fitOne(w);
}

namespace {
QSize g_screenSize;
const char kScrolled[] = "fitContentsScrolled";
} // namespace

void setScreenSize(const QSize &size)
{
    g_screenSize = size;
}

QSize screenRoom(const QWidget *window)
{
    QSize screen = g_screenSize;
    if (screen.isEmpty()) {
        QScreen *on = window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
        if (!on)
            return QSize();
        screen = on->availableGeometry().size();
    }
    return screen * 9 / 10;
}

bool scrolled(const QWidget *window)
{
    return window && window->property(kScrolled).toBool();
}

namespace {

void fitNow(QWidget *window)
{
    if (!window || !window->isVisible() || !window->layout())
        return;
    window->layout()->activate();
    QSize wanted = window->sizeHint().expandedTo(window->minimumSizeHint()).expandedTo(window->minimumSize());
    const QSize room = screenRoom(window);
    if (!room.isEmpty())
        wanted = wanted.boundedTo(room).expandedTo(window->minimumSizeHint());
    if (wanted != window->size())
        window->resize(wanted);
}

} // namespace

void fitToContents(QWidget *window)
{
    if (!window || !window->isWindow() || !window->layout() || scrolled(window))
        return;
    fitNow(window);
    // Widgets of a new form polished once they show change what it needs:
    // once more when they have.
    QPointer<QWidget> later(window);
    QTimer::singleShot(0, window, [later] { fitNow(later); });
}

bool fitScreen(QWidget *window)
{
    if (!window || !window->isWindow() || qobject_cast<QMainWindow *>(window))
        return false;
    QLayout *layout = window->layout();
    const QSize room = screenRoom(window);
    if (!layout || room.isEmpty())
        return false;
    const QSize needs = window->minimumSizeHint().expandedTo(window->minimumSize());
    if (needs.width() <= room.width() && needs.height() <= room.height()) {
        QPointer<QWidget> shown(window);
        QTimer::singleShot(0, window, [shown, room] { widenToColumns(shown, room, 4); });
        return false;
    }

    // The layout moves to the scrolled page, taking the widgets it manages.
    const QSize wanted = window->sizeHint().expandedTo(needs);
    auto *page = new QWidget;
    page->setObjectName(window->objectName() + QStringLiteral("Page"));
    page->setLayout(layout);
    auto *scroll = new QScrollArea(window);
    scroll->setObjectName(window->objectName() + QStringLiteral("Scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(page);
    auto *outer = new QVBoxLayout(window);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    window->setMinimumSize(0, 0);
    window->setProperty(kScrolled, true);

    const int bar = window->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, window);
    window->resize((wanted + QSize(bar + 4, bar + 4)).boundedTo(room));
    return true;
}

QString twoLineTitle(const QString &title)
{
    if (title.contains(QLatin1Char('\n')))
        return title;
    int best = -1;
    for (int i = 1; i + 1 < title.size(); ++i) {
        // An underscore joins the words of a field's name ("FRM_TYPE"), not
        // a name and its words in another script ("CAN2_数据").
        const bool blank = title.at(i) == QLatin1Char(' ')
                           || (title.at(i) == QLatin1Char('_') && title.at(i + 1).unicode() > 0x7f);
        const bool bracket = title.at(i) == QLatin1Char('(') && title.at(i - 1) != QLatin1Char(' ');
        if ((blank || bracket) && (best < 0 || qAbs(2 * i - title.size()) < qAbs(2 * best - title.size())))
            best = i;
    }
    if (best < 0)
        return title;
    if (title.at(best) != QLatin1Char('('))
        return title.left(best) + QLatin1Char('\n') + title.mid(best + 1);
    return title.left(best) + QLatin1Char('\n') + title.mid(best);
}

QStringList twoLineTitles(const QStringList &titles)
{
    QStringList lines;
    lines.reserve(titles.size());
    for (const QString &t : titles)
        lines << twoLineTitle(t);
    return lines;
}

} // namespace FitContents
