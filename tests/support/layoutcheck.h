#ifndef LAYOUTCHECK_H
#define LAYOUTCHECK_H

// What a reader sees of a window on a 1600x1000 screen: no label, button,
// header, tab, group, combo or spin box text cut by its widget (an elided
// text carries a tool tip with the whole), no cell text cut by its column
// in the rows in view, no window larger than the screen or opening with its
// controls behind a scroll bar, no form scrolling sideways, every table and
// plot high enough to read and, in English, no Chinese text outside user
// data. Shared by the check of every window as it opens and by the
// walkthroughs, which judge each state they show with its data.

#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>

class QWidget;

class LayoutCheck
{
public:
    enum Language { English, Chinese };

    // The screen the windows are judged on.
    static QSize screen();

    // Findings are reported as "<name>: <widget path>: <what>". In Chinese
    // the texts are the interface's own (no check for Chinese text).
    explicit LayoutCheck(const QString &name, Language language = English);

    // Judges `top` (a window, a dock or any widget shown) and the pages of
    // its tab widgets that are not in front; adds what it finds to `found`.
    void window(QWidget *top);

    // The layouts' pending requests done.
    static void settle();

    QStringList found;

private:
    QString m_name;
    Language m_language;
    QSet<QString> m_seen;
};

namespace Layout {

// "Window/named ancestor/.../Class name" of a widget, for the findings.
QString pathOf(const QWidget *w, const QWidget *window);

// Lets the window size itself to the end: its own timers, the layouts and
// the widening of what came out too narrow run until nothing changes over a
// few rounds of events (at most 10 s).
void settleSizing(const QWidget *window);

// The size a window opens with on the screen: what it asked for itself, or
// its size hint within two thirds of the screen (what Qt gives a window
// that did not size itself), never below its minimum.
void sizeAsOnTheScreen(QWidget *window);

// A finding without its measures (they depend on the fonts at hand).
QString findingKey(QString line);

// The findings listed in `path` (one a line, "#" lines are remarks), as
// keys. A line starting with "? " is a finding that shows only when certain
// data is in view: it goes into `dependOnData` too.
QSet<QString> readKnown(const QString &path, QSet<QString> *dependOnData = nullptr);

} // namespace Layout

#endif // LAYOUTCHECK_H
