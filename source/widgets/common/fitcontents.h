#ifndef FITCONTENTS_H
#define FITCONTENTS_H

class QAbstractItemView;
class QFont;
class QHeaderView;
class QLabel;
class QMdiSubWindow;
class QString;
class QStringList;
class QSize;
class QString;
class QWidget;

// Makes a window's texts fit their widgets, for every language: called by
// the main window on each view and tool window it opens, before showing it.
//  - combo boxes follow their entries (also entries added after the first
//    show, such as device lists), never narrower than the longest one;
//  - labels, buttons and boxes whose fixed or maximum width is below what
//    their text needs get that width;
//  - spin boxes get room for their widest value;
//  - the horizontal headers of tables and trees keep every section at least
//    as wide as its title and as the widgets in its cells (combo boxes with
//    their longest entry, spin boxes, buttons), also after the model or the
//    window changes them.
// Widgets the window creates later (rows for new devices, table cells,
// pages) get the same when they are polished, just before they first show.
namespace FitContents {

void apply(QWidget *window);

// Puts the contents of a top-level `window` into a scroll area when what
// they need is more than the screen it opens on gives, and sizes the window
// within the screen. Returns whether it did.
bool fitScreen(QWidget *window);

// The room a window may take on the screen it opens on: 90 % of what the
// screen gives. A check of how windows open on a given screen sets the
// screen's size (an empty size goes back to the screen's own).
QSize screenRoom(const QWidget *window);
void setScreenSize(const QSize &size);

// Sizes a shown `window` to what its contents need now (a form swapped in
// or out of it), within the room the screen gives: it shrinks with them as
// it grows with them. A window whose contents fitScreen scrolled keeps its
// size.
void fitToContents(QWidget *window);

// Whether fitScreen put the window's contents into a scroll area.
bool scrolled(const QWidget *window);

// The width a cell needs to show the widest of `texts` in `font` whole
// (the delegate's text margins included).
int textsWidth(const QWidget *view, const QFont &font, const QStringList &texts);

// Keeps column `logical` of `view` at least as wide as the widest of
// `texts`: every entry of the word table the column shows (types, events,
// choices) in the current language, not one sample.
void fitColumnTexts(QAbstractItemView *view, int logical, const QStringList &texts);
// The same for cells drawn in `font` (a model's own font role).
void fitColumnTexts(QAbstractItemView *view, int logical, const QStringList &texts, const QFont &font);

// The same for the texts the view's model holds in the column (a tree's
// items with their indentation and icons), measured again when the model
// changes. For short lists such as service trees.
void fitColumnToItems(QAbstractItemView *view, int logical);

// Keeps column `logical` as wide as its title and the items it shows (a
// tree's open branches, not its closed ones) and `view` at least as wide
// as its columns up to that one need, so that a pane of a splitter, such
// as a tree of services beside a form, shows the column whole instead of
// scrolling it sideways. Measured again when the model changes or a branch
// opens or closes. In place of fitColumnToItems.
void keepColumnShown(QAbstractItemView *view, int logical);

// Widens `window` (never beyond the room the screen gives, never
// narrower) so that `view`, laid out across it, shows its columns side by
// side at their present widths. For a window sizing itself before it opens.
void widenForColumns(QWidget *window, QAbstractItemView *view);

// A label whose text the window sets while it runs (a status, a result
// word) from a table of `texts`: it keeps the width of the widest of them,
// and the layout check judges each (labelTexts).
void fitLabelTexts(QLabel *label, const QStringList &texts);
QStringList labelTexts(const QLabel *label);

// Sizes a sub-window of an MDI area as it opens: `wanted`, within what the
// area shows (so that a window's side panes are in view), never below what
// its contents need (they are not clipped, then or when the user shrinks
// it), and placed inside the area. The area scrolls to a sub-window that
// does not fit it (a large one, or one the user moved away).
void fitSubWindow(QMdiSubWindow *sub, const QSize &wanted);

// The least width of section `logical` of `header` that shows its title
// whole (the header's margins, a little air and a sort arrow's room when
// the view sorts): what fitHeaderTitles keeps.
int titleNeeds(const QHeaderView *header, int logical);

// Keeps the sections of `header` no narrower than their titles. A
// stretched last section still takes the rest of the view, but never less
// than its title: a narrow view scrolls sideways instead.
void fitHeaderTitles(QHeaderView *header);

// A column title on two lines, broken at the blank (or underscore) nearest
// its middle or before a bracket that follows a word ("ID(Hex)" as "ID"
// over "(Hex)", "CAN1_数据" as "CAN1" over "数据"):
// for a table of many columns whose titles are wider than what the columns
// show. A title without such a place, or already on two lines, stays.
QString twoLineTitle(const QString &title);
QStringList twoLineTitles(const QStringList &titles);

} // namespace FitContents

#endif // FITCONTENTS_H
