/*
 * Lays items out from left to right and starts a new line when the width is used up, and can
 * replace an existing box row by such a layout. Measuring and placing run through the same
 * arrange() pass, so the height promised for a width matches the lines drawn at that width. The
 * layout owns the items in m_items, and wrap() moves a row's items into it before deleting the
 * row.
 */
#include "flowlayout.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QStyle>
#include <QWidget>

FlowLayout::FlowLayout(QWidget *parent) : QLayout(parent) {}

// QLayout does not delete the items of a subclass, so they are taken out and freed here; takeAt()
// returns null once the list is empty, which ends the loop.
FlowLayout::~FlowLayout()
{
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

int FlowLayout::count() const
{
    return m_items.size();
}

// value() gives null for an index out of range, which is how Qt's layout code finds the end of the
// items.
QLayoutItem *FlowLayout::itemAt(int index) const
{
    return m_items.value(index);
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

Qt::Orientations FlowLayout::expandingDirections() const
{
    return {};
}

bool FlowLayout::hasHeightForWidth() const
{
    return true;
}

int FlowLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::minimumSize() const
{
    // The widest item alone on a line (the height the lines take at a
    // width is what heightForWidth gives the parent layout).
    QSize size;
    for (const QLayoutItem *item : m_items) {
        if (!item->isEmpty())
            size = size.expandedTo(item->minimumSize());
    }
    const QMargins m = contentsMargins();
    size += QSize(m.left() + m.right(), m.top() + m.bottom());
    return size;
}

QSize FlowLayout::sizeHint() const
{
    // All items on one line.
    int width = 0;
    int height = 0;
    int shown = 0;
    for (const QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        width += hint.width();
        height = qMax(height, hint.height());
        ++shown;
    }
    // A negative spacing() means there is no uniform value; arrange() uses the same 6, so the hint
    // and the lines count gaps alike.
    const int gap = spacing() >= 0 ? spacing() : 6;
    const QMargins m = contentsMargins();
    return QSize(width + gap * qMax(0, shown - 1) + m.left() + m.right(), height + m.top() + m.bottom());
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

// Returns the height used, margins included, and moves items only when `place` is set. With 300
// pixels inside the margins, a gap of 6 and three items 100 wide, the line reaches 100, then 206;
// the third would make 312 and starts a new line.
int FlowLayout::arrange(const QRect &rect, bool place) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    const int gap = spacing() >= 0 ? spacing() : 6;
    int y = area.y();
    QList<QLayoutItem *> line;
    int used = 0;
    int high = 0;
    // A line's items that grow (a data field) share what it leaves free.
    const auto finish = [&] {
        if (line.isEmpty())
            return;
        int growing = 0;
        for (const QLayoutItem *item : qAsConst(line))
            growing += (item->expandingDirections() & Qt::Horizontal) ? 1 : 0;
        int free = qMax(0, area.width() - used);
        int x = area.x();
        for (QLayoutItem *item : qAsConst(line)) {
            const QSize hint = item->sizeHint().expandedTo(item->minimumSize());
            // An item wider than the area is cut to the area's width, but never below one pixel.
            int width = qMin(hint.width(), qMax(area.width(), 1));
            if (growing > 0 && (item->expandingDirections() & Qt::Horizontal)) {
                // Dividing what is left by the items still to grow loses no pixel to rounding: 10
                // pixels among three give 3, 3 and 4.
                const int more = free / growing;
                width += more;
                free -= more;
                --growing;
            }
            if (place)
                item->setGeometry(QRect(QPoint(x, y), QSize(width, hint.height())));
            x += width + gap;
        }
        y += high + gap;
        line.clear();
        used = 0;
        high = 0;
    };
    for (QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint().expandedTo(item->minimumSize());
        const int add = hint.width() + (line.isEmpty() ? 0 : gap);
        if (!line.isEmpty() && used + add > area.width())
            finish();
        // The line is tested again because finish() may just have emptied it, and a line's first
        // item has no gap before it.
        used += line.isEmpty() ? hint.width() : hint.width() + gap;
        high = qMax(high, hint.height());
        line << item;
    }
    const bool any = used > 0;
    finish();
    // Each finished line adds a gap below itself, so the last one is taken off. Without visible
    // items y has not moved and only the margins count.
    if (any || y > area.y())
        y -= gap;
    const QMargins m = contentsMargins();
    return qMax(0, y - rect.y() + m.bottom());
}

// Returns null and leaves the row untouched when it has no suitable place; these checks therefore
// come before any item is taken. On success the row is deleted and pointers to it are dead.
FlowLayout *FlowLayout::wrap(QBoxLayout *row)
{
    if (!row)
        return nullptr;
    // The row is an item of a box or grid layout, or a widget's own layout.
    QLayout *parent = qobject_cast<QLayout *>(row->parent());
    QWidget *owner = parent ? nullptr : row->parentWidget();
    if (owner && owner->layout() != row)
        return nullptr;
    auto *box = qobject_cast<QBoxLayout *>(parent);
    auto *grid = qobject_cast<QGridLayout *>(parent);
    if (!owner && !box && !grid)
        return nullptr;
    const int at = parent ? parent->indexOf(row) : 0;
    if (at < 0)
        return nullptr;
    auto *flow = new FlowLayout;
    flow->setContentsMargins(row->contentsMargins());
    flow->setSpacing(row->spacing());
    QList<QLayoutItem *> items;
    while (QLayoutItem *item = row->takeAt(0)) {
        if (item->spacerItem()) {
            delete item;
            continue;
        }
        if (QLayout *inner = item->layout())
            inner->setParent(nullptr); // taken over by the flow layout or a pair
        items << item;
    }
    // A label ending in a colon stays with the field after it, and a unit
    // label ("ms") with the field before it: a line never starts with a
    // field whose label ended the line before.
    const auto labelText = [](QLayoutItem *item) -> QString {
        // A null string marks an item that is not a label; the pairing test below relies on it.
        auto *label = item ? qobject_cast<QLabel *>(item->widget()) : nullptr;
        return label ? label->text().trimmed() : QString();
    };
    const auto takes = [](const QString &text) {
        // 0xFF1A is the full-width colon used in Chinese text.
        return text.endsWith(QLatin1Char(':')) || text.endsWith(QChar(0xFF1A));
    };
    // addItem() only stores the item, so a nested layout is given its parent by hand;
    // parentWidget() finds the widget through that chain.
    const auto adopt = [](QLayout *into, QLayoutItem *item) {
        into->addItem(item);
        if (QLayout *inner = item->layout())
            inner->setParent(into);
    };
    for (int i = 0; i < items.size(); ++i) {
        const QString text = labelText(items.at(i));
        // "Rate:", field, "ms", "Mode:", combo box becomes two pairs, the first with three items.
        // A colon label that comes last or before another label stands alone.
        if (!takes(text) || i + 1 >= items.size() || !labelText(items.at(i + 1)).isNull()) {
            adopt(flow, items.at(i));
            continue;
        }
        auto *pair = new QHBoxLayout;
        pair->setContentsMargins(0, 0, 0, 0);
        pair->setSpacing(row->spacing());
        adopt(pair, items.at(i));
        adopt(pair, items.at(++i));
        while (i + 1 < items.size()) {
            const QString unit = labelText(items.at(i + 1));
            if (unit.isEmpty() || takes(unit))
                break;
            adopt(pair, items.at(++i));
        }
        flow->addItem(pair);
        pair->setParent(flow);
    }
    if (owner) {
        // A widget refuses a second layout, so the row has to go first; it is empty by now and
        // takes no items with it.
        delete row;
        owner->setLayout(flow);
        return flow;
    }
    if (box) {
        box->takeAt(at);
        box->insertLayout(at, flow);
    } else {
        int r = 0, c = 0, rs = 1, cs = 1;
        // The cell and its spans are read before takeAt(), after which the index no longer refers
        // to the row.
        grid->getItemPosition(at, &r, &c, &rs, &cs);
        grid->takeAt(at);
        grid->addLayout(flow, r, c, rs, cs);
    }
    row->setParent(nullptr);
    delete row;
    return flow;
}
