#include "layoutcheck.h"

#include "fitcontents.h"
#include "quiet.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QFile>
#include <QFontComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemDelegate>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyleOptionFrame>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QStyleOptionSpinBox>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTextDocument>
#include <QToolButton>
#include <QTreeView>
#include <QPainter>
#include <QImage>

#include <typeinfo>

namespace {

const QSize kScreen(1600, 1000);

// Han characters, CJK punctuation and the full-width forms.
const QRegularExpression kCjk(QStringLiteral("[\\x{3000}-\\x{303F}\\x{3400}-\\x{4DBF}\\x{4E00}-\\x{9FFF}\\x{FF00}-\\x{FFEF}]"));

bool hasCjk(const QString &text)
{
    return kCjk.match(text).hasMatch();
}

// The choice of the interface's language names each language in its own
// words.
bool languageName(const QString &text)
{
    return text == QStringLiteral("简体中文");
}

// A text without the names that stay Chinese in both languages: the
// backup firmware folder "备用固件" keeps its name (a path in English shows it).
QString keptNamesOut(QString text)
{
    return text.remove(QStringLiteral("备用固件"));
}

int lineWidth(const QFontMetrics &fm, const QString &text)
{
    int width = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        width = qMax(width, fm.horizontalAdvance(line));
    return width;
}

QString withoutMnemonic(QString text)
{
    text.replace(QLatin1String("&&"), QLatin1String("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// An elided text is fine when the widget tells the whole in its tool tip.
bool elidedWithTip(const QWidget *w, const QString &text)
{
    return text.contains(QChar(0x2026)) && !w->toolTip().isEmpty();
}

// How much of a widget set on a view's cell its neighbours cover: a cell
// widget that wants more than its column is laid out wider, under the
// next cells.
int coveredInCell(const QWidget *w)
{
    const QWidget *viewport = w->parentWidget();
    auto *view = viewport ? qobject_cast<const QAbstractItemView *>(viewport->parentWidget()) : nullptr;
    if (!view || view->viewport() != viewport)
        return 0;
    const QModelIndex index = view->indexAt(w->geometry().topLeft() + QPoint(1, 1));
    if (!index.isValid() || view->indexWidget(index) != w)
        return 0;
    return qMax(0, w->width() - view->visualRect(index).width());
}


// What the window's sizing decides: the geometry of every widget shown and
// the sections of every header.
QVector<int> sizing(const QWidget *window)
{
    QVector<int> state;
    QList<QWidget *> widgets = window->findChildren<QWidget *>();
    widgets.prepend(const_cast<QWidget *>(window));
    for (const QWidget *w : qAsConst(widgets)) {
        if (!w->isVisible())
            continue;
        const QRect g = w->geometry();
        state << g.x() << g.y() << g.width() << g.height();
        if (auto *header = qobject_cast<const QHeaderView *>(w)) {
            for (int c = 0; c < header->count(); ++c)
                state << header->sectionSize(c);
        }
    }
    return state;
}

class Checker
{
public:
    QStringList found;

    Checker(const QString &windowName, bool chinese, QSet<QString> &seen)
        : m_name(windowName), m_chinese(chinese), m_seen(seen)
    {
    }

    void window(QWidget *top)
    {
        m_window = top;
        cjk(top, QStringLiteral("title"), top->windowTitle());
        const QSize size = top->isWindow() ? top->frameGeometry().size() : top->size();
        if (size.width() > kScreen.width() || size.height() > kScreen.height())
            add(top, QStringLiteral("window %1x%2 larger than the screen").arg(size.width()).arg(size.height()));
        const QSize min = top->minimumSizeHint().expandedTo(top->minimumSize());
        if (min.width() > kScreen.width() || min.height() > kScreen.height())
            add(top, QStringLiteral("window needs at least %1x%2").arg(min.width()).arg(min.height()));
        if (FitContents::scrolled(top))
            add(top, QStringLiteral("window needs more than the screen: its controls open behind a scroll bar"));
        scrollBars(top);
        subWindows(top);
        cells(top);
        subtree(top);
        editors(top);
        // The pages of the tab widgets that are not shown now.
        for (QTabWidget *tabs : top->findChildren<QTabWidget *>()) {
            if (!tabs->isVisible())
                continue;
            const int current = tabs->currentIndex();
            for (int i = 0; i < tabs->count(); ++i) {
                if (i == current || !tabs->isTabEnabled(i))
                    continue;
                tabs->setCurrentIndex(i);
                Layout::settleSizing(tabs->widget(i));
                subtree(tabs->widget(i));
                editors(tabs->widget(i));
            }
            tabs->setCurrentIndex(current);
            Layout::settleSizing(top);
        }
    }

private:
    QString m_name;
    bool m_chinese;
    QSet<QString> &m_seen;
    QWidget *m_window = nullptr;

    void add(const QWidget *w, const QString &what)
    {
        QString line = QStringLiteral("%1: %2: %3").arg(m_name, Layout::pathOf(w, m_window), what);
        line.replace(QLatin1Char('\n'), QLatin1String("\\n"));
        if (!m_seen.contains(line)) {
            m_seen.insert(line);
            found << line;
        }
    }

    void cjk(const QWidget *w, const QString &what, const QString &text)
    {
        if (!m_chinese && hasCjk(keptNamesOut(text)) && !languageName(text))
            add(w, QStringLiteral("%1 \"%2\" is not English").arg(what, text));
    }

    // A form that scrolls sideways hides the ends of its rows; a plot or a
    // table squeezed below a few lines of text shows nothing a user can read.
    void scrollBars(QWidget *root)
    {
        for (QAbstractScrollArea *area : root->findChildren<QAbstractScrollArea *>()) {
            if (!area->isVisible() || qobject_cast<QAbstractItemView *>(area))
                continue;
            if (qobject_cast<QScrollArea *>(area) && area->horizontalScrollBar()->isVisible())
                add(area, QStringLiteral("controls behind a sideways scroll bar"));
        }
        for (QWidget *w : root->findChildren<QWidget *>()) {
            if (!w->isVisible())
                continue;
            const int line = w->fontMetrics().height();
            if (auto *view = qobject_cast<QAbstractItemView *>(w)) {
                if (qobject_cast<QHeaderView *>(view) || cellView(view))
                    continue;
                const int rows = view->viewport()->height() / qMax(1, line + 4);
                if (rows < 2)
                    add(w, QStringLiteral("view shows less than 2 rows (has %1 px)").arg(view->viewport()->height()));
            } else if (w->inherits("QCustomPlot") && w->height() < 6 * line) {
                add(w, QStringLiteral("plot has %1 px, needs %2").arg(w->height()).arg(6 * line));
            }
        }
    }

    // The texts of the rows a view shows (its first screenful), each within
    // its cell: the delegate elides what is wider than the cell.
    void cells(QWidget *root)
    {
        for (QAbstractItemView *view : root->findChildren<QAbstractItemView *>()) {
            auto *table = qobject_cast<QTableView *>(view);
            auto *tree = qobject_cast<QTreeView *>(view);
            QHeaderView *header = table ? table->horizontalHeader() : tree ? tree->header() : nullptr;
            QAbstractItemModel *model = view->model();
            if (!view->isVisible() || !header || !model || cellView(view))
                continue;
            const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
            const QRect shown = view->viewport()->rect();
            int checked = 0;
            QSet<int> cutColumns;
            for (QModelIndex row = view->indexAt(QPoint(1, 1)); row.isValid() && checked < 40; ++checked) {
                const QRect line = view->visualRect(row);
                if (line.top() > shown.bottom())
                    break;
                for (int c = 0; c < header->count(); ++c) {
                    if (header->isSectionHidden(c))
                        continue;
                    const QModelIndex index = row.sibling(row.row(), c);
                    const QString text = shownText(view, index);
                    // A delegate that paints from data of its own (no item
                    // text) is judged by what it paints.
                    if (text.isEmpty() && !view->indexWidget(index) && isView(view) && !cutColumns.contains(c)) {
                        const QRect cell = view->visualRect(index);
                        const int has = qMin(cell.right(), shown.right()) - cell.left() + 1;
                        const Painted painted = paintedCell(view, index, cell, has);
                        if (painted != Painted::Whole) {
                            cutColumns.insert(c);
                            add(view, QStringLiteral("cells of column \"%1\" %2: has %3")
                                          .arg(model->headerData(c, Qt::Horizontal).toString(),
                                               painted == Painted::Beyond ? QStringLiteral("painted beyond their cell")
                                                                          : QStringLiteral("cut as painted"))
                                          .arg(has));
                        }
                    }
                    if (text.isEmpty() || view->indexWidget(index) || text.contains(QLatin1Char('\n')))
                        continue;
                    QFont font = view->font();
                    const QVariant f = index.data(Qt::FontRole);
                    if (f.canConvert<QFont>())
                        font = f.value<QFont>();
                    int needs = QFontMetrics(font).horizontalAdvance(text) + 2 * margin;
                    // The item layout gives a check box and an icon the
                    // text's margins on both sides.
                    if (!index.data(Qt::DecorationRole).isNull())
                        needs += (view->iconSize().isValid() ? view->iconSize().width() : 16) + 2 * margin;
                    if (index.data(Qt::CheckStateRole).isValid())
                        needs += view->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, view) + 2 * margin;
                    QRect cell = view->visualRect(index);
                    int has = qMin(cell.right(), shown.right()) - cell.left() + 1;
                    // The last column past the edge of a trace or signal
                    // view that scrolls on to it shows its whole width there
                    // (a tool window's table shows its columns at once).
                    const QScrollBar *across = view->horizontalScrollBar();
                    if (cell.right() > shown.right() && across->value() < across->maximum() && isView(view))
                        has = qMin(cell.width(), has + qMax(0, header->length() - header->offset() - header->width()));
                    // One finding a column (the texts are the data's). A
                    // cell past the view's right edge is cut by it when it
                    // is the last column (nothing to scroll to beside it).
                    const bool inView = cell.right() <= shown.right() || (c == lastShown(header) && cell.left() < shown.right());
                    // A view's own delegate paints its cells itself: what
                    // it cuts is judged as it paints them.
                    if (needs <= has && inView && isView(view) && !cutColumns.contains(c)
                        && index.data(Qt::ToolTipRole).toString().isEmpty()
                        && paintedCell(view, index, cell, has) != Painted::Whole) {
                        cutColumns.insert(c);
                        add(view, QStringLiteral("cells of column \"%1\" cut as painted: needs %2 px, has %3")
                                      .arg(model->headerData(c, Qt::Horizontal).toString())
                                      .arg(needs)
                                      .arg(has));
                    }
                    if (needs > has && inView
                        && index.data(Qt::ToolTipRole).toString().isEmpty() && !cutColumns.contains(c)) {
                        cutColumns.insert(c);
                        add(view, QStringLiteral("cells of column \"%1\" cut: needs %2 px, has %3")
                                      .arg(model->headerData(c, Qt::Horizontal).toString())
                                      .arg(needs)
                                      .arg(has));
                    }
                }
                const QModelIndex next = view->indexAt(QPoint(1, line.bottom() + 2));
                if (next == row)
                    break;
                row = next;
            }
        }
    }

    enum class Painted { Whole, Cut, Beyond };

    // How the delegate of a view's own (one that paints its cells itself)
    // paints the cell `index` of `cell`'s width, of which `has` pixels
    // show: beyond the cell (over its neighbours), or cut (the cell painted
    // at its width and at a width with room to spare differ in what
    // shows), or whole. Each is painted twice, so that a delegate's caches
    // of texts met before take part alike.
    static Painted paintedCell(QAbstractItemView *view, const QModelIndex &index, const QRect &cell, int has)
    {
        QAbstractItemDelegate *delegate = view->itemDelegate(index);
        if (!delegate || typeid(*delegate) == typeid(QStyledItemDelegate) || typeid(*delegate) == typeid(QItemDelegate))
            return Painted::Whole;
        const QVariant align = index.data(Qt::TextAlignmentRole);
        if (align.isValid() && (align.toInt() & Qt::AlignHorizontal_Mask) && !(align.toInt() & Qt::AlignLeft))
            return Painted::Whole; // a text that moves with the width
        QStyleOptionViewItem option;
        option.initFrom(view->viewport());
        option.widget = view;
        option.font = view->font();
        option.state &= ~(QStyle::State_HasFocus | QStyle::State_Selected | QStyle::State_MouseOver);
        option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        option.decorationSize = view->iconSize();
        const int room = cell.width() * 3 + 400;
        const QColor base = option.palette.color(QPalette::Base);
        const auto paint = [&](int width) {
            QImage image(room, cell.height(), QImage::Format_ARGB32_Premultiplied);
            for (int round = 0; round < 2; ++round) {
                image.fill(base);
                QPainter painter(&image);
                painter.setFont(view->font());
                option.rect = QRect(0, 0, width, cell.height());
                delegate->paint(&painter, option, index);
            }
            return image;
        };
        const QImage narrow = paint(cell.width());
        const auto differs = [](QRgb p, QRgb q) {
            return qAbs(qRed(p) - qRed(q)) + qAbs(qGreen(p) - qGreen(q)) + qAbs(qBlue(p) - qBlue(q)) > 96;
        };
        for (int y = 0; y < cell.height(); ++y) {
            for (int x = cell.width(); x < room; ++x) {
                if (differs(narrow.pixel(x, y), base.rgb()))
                    return Painted::Beyond;
            }
        }
        const QImage wide = paint(room);
        // The text ends short of the cell's right edge (its margin).
        const int upTo = qMin(has, cell.width() - 3);
        for (int y = 0; y < cell.height(); ++y) {
            for (int x = 0; x < upTo; ++x) {
                if (differs(narrow.pixel(x, y), wide.pixel(x, y)))
                    return Painted::Cut;
            }
        }
        return Painted::Whole;
    }

    // The text a cell shows: its display role as the delegate writes it
    // (a choice column's delegate shows the word of a stored number).
    static QString shownText(const QAbstractItemView *view, const QModelIndex &index)
    {
        const QVariant value = index.data(Qt::DisplayRole);
        if (auto *delegate = qobject_cast<QStyledItemDelegate *>(view->itemDelegate(index)))
            return value.isValid() ? delegate->displayText(value, view->locale()) : QString();
        return value.toString();
    }

    // A sub-window of an MDI area fits the area or the area scrolls to it,
    // and shows its contents whole (no smaller than their least size).
    void subWindows(QWidget *root)
    {
        for (QMdiArea *area : root->findChildren<QMdiArea *>()) {
            if (!area->isVisible())
                continue;
            const QRect room = area->viewport()->rect();
            const bool across = area->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
            const bool down = area->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff;
            for (QMdiSubWindow *sub : area->subWindowList()) {
                if (!sub->isVisible() || sub->isMinimized() || sub->isShaded())
                    continue;
                const QRect g = sub->geometry();
                const bool wide = g.left() < room.left() || g.right() > room.right();
                const bool high = g.top() < room.top() || g.bottom() > room.bottom();
                if ((wide && !across) || (high && !down))
                    add(sub, QStringLiteral("sub-window %1x%2 beyond its area %3x%4, which does not scroll")
                                 .arg(g.width())
                                 .arg(g.height())
                                 .arg(room.width())
                                 .arg(room.height()));
                QWidget *inner = sub->widget();
                if (!inner || !inner->isVisible())
                    continue;
                const QSize least = inner->minimumSizeHint().expandedTo(inner->minimumSize());
                if (inner->width() < least.width() || inner->height() < least.height())
                    add(sub, QStringLiteral("sub-window contents clipped: has %1x%2, needs %3x%4")
                                 .arg(inner->width())
                                 .arg(inner->height())
                                 .arg(least.width())
                                 .arg(least.height()));
            }
        }
    }

    static QAbstractItemView *cellView(const QWidget *w)
    {
        const QWidget *viewport = w->parentWidget();
        auto *view = viewport ? qobject_cast<QAbstractItemView *>(viewport->parentWidget()) : nullptr;
        return view && view->viewport() == viewport ? view : nullptr;
    }

    void cut(const QWidget *w, const QString &what, const QString &text, int needs, int has)
    {
        if (needs > has && !elidedWithTip(w, text))
            add(w, QStringLiteral("%1 \"%2\" cut: needs %3 px, has %4").arg(what, text).arg(needs).arg(has));
    }

    // The editors a view's own delegates open, one column at a time, on the
    // first row that takes edits in it (widgets set on cells are part of
    // the subtree).
    void editors(QWidget *root)
    {
        for (QAbstractItemView *view : root->findChildren<QAbstractItemView *>()) {
            QAbstractItemModel *model = view->model();
            if (!view->isVisible() || !model || model->rowCount(view->rootIndex()) == 0)
                continue;
            const int rows = qMin(model->rowCount(view->rootIndex()), 100);
            for (int c = 0; c < model->columnCount(view->rootIndex()); ++c) {
                // The first row whose cell in the column can be edited (a
                // column may take edits only in rows of some kind).
                QModelIndex index;
                for (int r = 0; r < rows && !index.isValid(); ++r) {
                    const QModelIndex at = model->index(r, c, view->rootIndex());
                    if (model->flags(at) & Qt::ItemIsEditable)
                        index = at;
                }
                if (!index.isValid() || view->indexWidget(index))
                    continue;
                QAbstractItemDelegate *delegate = view->itemDelegateForColumn(c);
                if (!delegate)
                    delegate = view->itemDelegate();
                const QMetaObject *kind = delegate ? delegate->metaObject() : nullptr;
                if (!kind || kind == &QStyledItemDelegate::staticMetaObject || kind == &QItemDelegate::staticMetaObject)
                    continue; // a plain line edit for free text
                view->openPersistentEditor(index);
                Layout::settleSizing(view);
                if (QWidget *editor = view->indexWidget(index))
                    subtree(editor);
                view->closePersistentEditor(index);
            }
        }
    }

    void subtree(QWidget *root)
    {
        visit(root);
        for (QWidget *w : root->findChildren<QWidget *>())
            visit(w);
    }

    void visit(QWidget *w)
    {
        if (!w->isVisible() || w->width() <= 0)
            return;
        const QFontMetrics fm = w->fontMetrics();
        QStyle *style = w->style();
        if (auto *label = qobject_cast<QLabel *>(w)) {
            QString text = label->text();
            cjk(w, QStringLiteral("label"), text);
            if (label->pixmap(Qt::ReturnByValue).isNull() && !label->wordWrap() && !text.isEmpty()) {
                int needs = 0;
                if (Qt::mightBeRichText(text) && label->textFormat() != Qt::PlainText) {
                    QTextDocument doc;
                    doc.setDefaultFont(label->font());
                    doc.setHtml(text);
                    doc.setDocumentMargin(0);
                    needs = int(doc.idealWidth());
                    text = doc.toPlainText();
                } else {
                    needs = lineWidth(fm, text);
                }
                const int has = label->contentsRect().width() - 2 * label->margin() - label->indent() * 0;
                cut(w, QStringLiteral("label"), text, needs - 1, has);
            }
            // The words the window shows in it while it runs, each whole.
            if (!label->wordWrap()) {
                const int has = label->contentsRect().width() - 2 * label->margin();
                QString widest;
                for (const QString &state : FitContents::labelTexts(label)) {
                    cjk(w, QStringLiteral("label state"), state);
                    if (lineWidth(fm, state) > lineWidth(fm, widest))
                        widest = state;
                }
                if (!widest.isEmpty())
                    cut(w, QStringLiteral("label state"), widest, lineWidth(fm, widest) - 1, has);
            }
        } else if (auto *button = qobject_cast<QAbstractButton *>(w)) {
            const QString text = withoutMnemonic(button->text());
            cjk(w, QStringLiteral("button"), text);
            if (!text.isEmpty()) {
                const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
                int has = w->width();
                if (auto *tool = qobject_cast<QToolButton *>(w)) {
                    if (tool->toolButtonStyle() != Qt::ToolButtonIconOnly || tool->icon().isNull())
                        cut(w, QStringLiteral("button"), text, tool->sizeHint().width(), has);
                    return;
                }
                if (qobject_cast<QPushButton *>(w)) {
                    QStyleOptionButton opt;
                    opt.initFrom(button);
                    opt.text = button->text();
                    opt.icon = button->icon();
                    opt.iconSize = button->iconSize();
                    const QRect contents = style->subElementRect(QStyle::SE_PushButtonContents, &opt, w);
                    has = contents.width();
                    // The text and the margins of a push button's label.
                    has -= 2 * style->pixelMetric(QStyle::PM_ButtonMargin, &opt, w) / 2;
                    // A label of several lines needs their height.
                    const int lines = text.count(QLatin1Char('\n')) + 1;
                    if (lines > 1 && lines * fm.height() > contents.height())
                        add(w, QStringLiteral("button \"%1\" cut: needs %2 px high, has %3")
                                   .arg(text)
                                   .arg(lines * fm.height())
                                   .arg(contents.height()));
                } else if (qobject_cast<QCheckBox *>(w) || qobject_cast<QRadioButton *>(w)) {
                    QStyleOptionButton opt;
                    opt.initFrom(button);
                    opt.text = button->text();
                    const auto element = qobject_cast<QCheckBox *>(w) ? QStyle::SE_CheckBoxContents
                                                                      : QStyle::SE_RadioButtonContents;
                    has = style->subElementRect(element, &opt, w).width();
                }
                cut(w, QStringLiteral("button"), text, lineWidth(fm, text) + icon, has - coveredInCell(w));
            }
        } else if (auto *box = qobject_cast<QGroupBox *>(w)) {
            cjk(w, QStringLiteral("group"), box->title());
            const QString title = withoutMnemonic(box->title());
            const int check = box->isCheckable() ? style->pixelMetric(QStyle::PM_IndicatorWidth) + 6 : 0;
            if (!title.isEmpty()) {
                cut(w, QStringLiteral("group"), title, fm.horizontalAdvance(title) + check + 8, box->width());
                // Where the style puts the title: within the box.
                QStyleOptionGroupBox opt;
                opt.initFrom(box);
                opt.text = box->title();
                opt.lineWidth = 1;
                opt.midLineWidth = 0;
                opt.textAlignment = box->alignment();
                opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
                if (box->isCheckable())
                    opt.subControls |= QStyle::SC_GroupBoxCheckBox;
                opt.features = box->isFlat() ? QStyleOptionFrame::Flat : QStyleOptionFrame::None;
                const QRect label = style->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, w);
                if (label.right() >= box->width() && fm.horizontalAdvance(title) + check + 8 <= box->width())
                    cut(w, QStringLiteral("group"), title, label.right() + 1, box->width());
            }
        } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
            // System font families are the system's data.
            const bool fonts = qobject_cast<QFontComboBox *>(w)
                || (combo->count() > 0 && QFontDatabase().families().contains(combo->itemText(0)));
            if (fonts)
                return;
            for (int i = 0; i < combo->count(); ++i)
                cjk(w, QStringLiteral("combo entry"), combo->itemText(i));
            const QString text = combo->currentIndex() < 0 ? combo->placeholderText() : combo->currentText();
            cjk(w, QStringLiteral("combo"), text);
            if (!text.isEmpty() && !combo->isEditable()) {
                QStyleOptionComboBox opt;
                opt.initFrom(combo);
                opt.editable = false;
                opt.currentText = text;
                QRect field = style->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, w);
                // Under a style sheet the application's style draws the
                // arrow and the label: the narrower field shows.
                if (QApplication::style() != style)
                    field &= QApplication::style()->subControlRect(QStyle::CC_ComboBox, &opt,
                                                                   QStyle::SC_ComboBoxEditField, nullptr);
                const QIcon icon = combo->itemIcon(combo->currentIndex());
                const int iconWidth = icon.isNull() ? 0 : combo->iconSize().width() + 4;
                cut(w, QStringLiteral("combo"), text, fm.horizontalAdvance(text) + iconWidth,
                    field.width() - coveredInCell(w));
            }
        } else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
            // The field of a spin box or an editable combo box is theirs.
            if (qobject_cast<QAbstractSpinBox *>(w->parentWidget()) || qobject_cast<QComboBox *>(w->parentWidget()))
                return;
            const QString hint = edit->placeholderText();
            cjk(w, QStringLiteral("placeholder"), hint);
            if (edit->text().isEmpty() && !hint.isEmpty()) {
                QStyleOptionFrame opt;
                opt.initFrom(edit);
                opt.rect = edit->rect();
                opt.lineWidth = edit->hasFrame() ? style->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, w) : 0;
                opt.midLineWidth = 0;
                opt.state |= QStyle::State_Sunken;
                QRect field = style->subElementRect(QStyle::SE_LineEditContents, &opt, w);
                field = field.marginsRemoved(edit->textMargins());
                // The line edit's own margin of 2 px on each side, and the
                // room of the actions it shows (a clear button, icons).
                int actions = 0;
                for (const QToolButton *b : edit->findChildren<QToolButton *>(QString(), Qt::FindDirectChildrenOnly))
                    actions += b->isVisibleTo(edit) ? b->width() : 0;
                cut(w, QStringLiteral("placeholder"), hint, fm.horizontalAdvance(hint), field.width() - 4 - actions
                    - coveredInCell(w));
            }
        } else if (auto *spin = qobject_cast<QAbstractSpinBox *>(w)) {
            const QString text = spin->text();
            cjk(w, QStringLiteral("spin box"), text);
            if (!text.isEmpty()) {
                QStyleOptionSpinBox opt;
                opt.initFrom(spin);
                opt.frame = spin->hasFrame();
                opt.buttonSymbols = spin->buttonSymbols();
                opt.subControls = QStyle::SC_SpinBoxFrame | QStyle::SC_SpinBoxEditField;
                if (spin->buttonSymbols() != QAbstractSpinBox::NoButtons)
                    opt.subControls |= QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
                const QRect field = style->subControlRect(QStyle::CC_SpinBox, &opt, QStyle::SC_SpinBoxEditField, w);
                // The line edit's own margins and cursor.
                cut(w, QStringLiteral("spin box"), text, fm.horizontalAdvance(text) + 4,
                    field.width() - coveredInCell(w));
            }
        } else if (auto *tabs = qobject_cast<QTabBar *>(w)) {
            for (int i = 0; i < tabs->count(); ++i) {
                const QString text = withoutMnemonic(tabs->tabText(i));
                cjk(w, QStringLiteral("tab"), text);
                if (text.isEmpty() || !tabs->isTabVisible(i))
                    continue;
                const int icon = tabs->tabIcon(i).isNull() ? 0 : tabs->iconSize().width() + 4;
                int extra = 0;
                for (auto side : {QTabBar::LeftSide, QTabBar::RightSide}) {
                    if (QWidget *b = tabs->tabButton(i, side))
                        extra += b->width();
                }
                const int needs = fm.horizontalAdvance(text) + icon + extra
                    + style->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, w);
                cut(w, QStringLiteral("tab"), text, needs, tabs->tabRect(i).width());
            }
        } else if (auto *header = qobject_cast<QHeaderView *>(w)) {
            if (header->orientation() != Qt::Horizontal || !header->model())
                return;
            const QFontMetrics hfm(header->font());
            const int margin = 2 * style->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
            for (int c = 0; c < header->count(); ++c) {
                if (header->isSectionHidden(c))
                    continue;
                const QString text = header->model()->headerData(c, Qt::Horizontal).toString();
                cjk(w, QStringLiteral("header"), text);
                if (text.isEmpty())
                    continue;
                const QString tip = header->model()->headerData(c, Qt::Horizontal, Qt::ToolTipRole).toString();
                if (!tip.isEmpty())
                    continue;
                const int needs = lineWidth(hfm, text) + margin;
                if (needs > header->sectionSize(c))
                    add(w, QStringLiteral("header \"%1\" cut: needs %2 px, has %3")
                               .arg(text)
                               .arg(needs)
                               .arg(header->sectionSize(c)));
                // The last column takes the rest of the view: one that runs
                // past the view's right edge shows its title in part (a
                // view of more columns than its width holds scrolls
                // sideways from the columns before).
                const int at = header->sectionViewportPosition(c);
                // A trace or signal view that scrolls on to it shows it
                // whole there.
                const QAbstractScrollArea *owner = qobject_cast<QAbstractScrollArea *>(header->parentWidget());
                const QScrollBar *across = owner ? owner->horizontalScrollBar() : nullptr;
                const int beyond = across && across->value() < across->maximum() && isView(header)
                                       ? qMax(0, header->length() - header->offset() - header->width())
                                       : 0;
                if (c == lastShown(header) && at >= 0 && at < header->width()
                    && at + header->sectionSize(c) > header->width() && header->width() - at + beyond < needs)
                    add(w, QStringLiteral("header \"%1\" cut by the view's edge: needs %2 px, has %3")
                               .arg(text)
                               .arg(needs)
                               .arg(header->width() - at));
                // A tool window's table whose last column starts past the
                // view's right edge hides it whole behind a sideways scroll.
                if (c == lastShown(header) && at >= header->width() && !isView(header))
                    add(w, QStringLiteral("header \"%1\" beyond the view's edge: starts at #, view has #").arg(text));
            }
        } else {
            moving(w);
        }
    }

    // A trace or signal view (docked in the main window or taken out of
    // it), which scrolls sideways through its columns, unlike a tool
    // window's table that shows them at once.
    static bool isView(const QWidget *w)
    {
        if (w->window()->inherits("QMainWindow"))
            return true;
        for (const QWidget *p = w; p; p = p->parentWidget()) {
            if (qobject_cast<const QDockWidget *>(p))
                return true;
        }
        return false;
    }

    static int lastShown(const QHeaderView *header)
    {
        for (int v = header->count() - 1; v >= 0; --v) {
            const int logical = header->logicalIndex(v);
            if (!header->isSectionHidden(logical))
                return logical;
        }
        return -1;
    }

    // A widget painting a text of its own (a `text` property) in a font of
    // `textSize` pixels, from `offset` (a text moving across its widget):
    // the whole text in view.
    void moving(QWidget *w)
    {
        const QMetaObject *kind = w->metaObject();
        const int text = kind->indexOfProperty("text");
        const int size = kind->indexOfProperty("textSize");
        if (text < 0 || size < 0 || kind->property(text).userType() != QMetaType::QString)
            return;
        const QString shown = w->property("text").toString();
        if (shown.isEmpty())
            return;
        QFont font = w->font();
        font.setPixelSize(qMax(1, w->property("textSize").toInt()));
        const int needs = QFontMetrics(font).horizontalAdvance(shown);
        const QVariant offset = w->property("offset");
        const int from = offset.isValid() ? offset.toInt() : 0;
        if (from < 0 || from + needs > w->width())
            add(w, QStringLiteral("text \"%1\" shown in part: needs %2 px, has %3")
                       .arg(shown)
                       .arg(needs)
                       .arg(qMax(0, qMin(w->width(), from + needs) - qMax(0, from))));
    }
};

} // namespace

QSize LayoutCheck::screen()
{
    return kScreen;
}

LayoutCheck::LayoutCheck(const QString &name, Language language) : m_name(name), m_language(language) {}

void LayoutCheck::window(QWidget *top)
{
    Checker check(m_name, m_language == Chinese, m_seen);
    check.window(top);
    found << check.found;
}

void LayoutCheck::settle()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

namespace Layout {

QString pathOf(const QWidget *w, const QWidget *window)
{
    QStringList parts;
    for (const QWidget *p = w; p && p != window; p = p->parentWidget()) {
        if (!p->objectName().isEmpty() && !p->objectName().startsWith(QLatin1String("qt_"))) {
            parts.prepend(p->objectName());
            if (p != w)
                break;
        } else if (p == w) {
            parts.prepend(QLatin1String(p->metaObject()->className()));
        }
    }
    return parts.join(QLatin1Char('/'));
}


void settleSizing(const QWidget *window)
{
    QElapsedTimer clock;
    clock.start();
    QVector<int> last = sizing(window);
    int quiet = 0;
    // Settled once the sizes hold still over three rounds of this length.
    constexpr int kRoundMs = 40;
    while (quiet < 3 && clock.elapsed() < 10000) {
        expectQuietFor(kRoundMs);
        LayoutCheck::settle();
        const QVector<int> now = sizing(window);
        quiet = now == last ? quiet + 1 : 0;
        last = now;
    }
}


void sizeAsOnTheScreen(QWidget *window)
{
    if (window->isMaximized() || window->isFullScreen()) {
        window->resize(kScreen);
    } else if (!window->testAttribute(Qt::WA_Resized)) {
        window->resize(window->sizeHint().boundedTo(kScreen * 2 / 3).expandedTo(window->minimumSizeHint()));
    }
    LayoutCheck::settle();
}


QString findingKey(QString line)
{
    static const QRegularExpression measures(QStringLiteral("(needs|has|least) \\d+(x\\d+| px)?|\\d+x\\d+"));
    return line.replace(measures, QStringLiteral("#"));
}

QSet<QString> readKnown(const QString &path, QSet<QString> *dependOnData)
{
    QSet<QString> known;
    QFile f(path);
    if (f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        for (const QString &line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
            if (!line.trimmed().isEmpty() && !line.startsWith(QLatin1Char('#'))) {
                const bool onData = line.startsWith(QLatin1String("? "));
                known.insert(onData ? line.mid(2) : line);
                if (onData && dependOnData)
                    dependOnData->insert(line.mid(2));
            }
        }
    }
    return known;
}

} // namespace Layout
