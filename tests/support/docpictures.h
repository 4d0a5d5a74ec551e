#ifndef DOCPICTURES_H
#define DOCPICTURES_H

// The documentation's pictures, taken by the tests that reach the state a
// picture shows as a user does. tools/screenshots.sh runs every test program
// whose source reads the variable FERRO_SCREENSHOT_DIR under a virtual X
// server with the variable set to docs/; without it nothing is drawn.
//
// Every state a picture shows is judged as a reader sees it (the shared
// layout check, tests/support/layoutcheck.h), whether the picture is drawn
// or not: a cut text or a squeezed table fails the walkthrough that shows it.

#include "layoutcheck.h"

#include <QCoreApplication>
#include <QDockWidget>
#include <QList>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
#include <QSize>
#include <QString>
#include <QTest>
#include <QWidget>

namespace DocPictures {

inline QString dir()
{
    return qEnvironmentVariable("FERRO_SCREENSHOT_DIR");
}

inline bool wanted()
{
    return !dir().isEmpty();
}

// Lets the program run on for `ms` before a picture is taken, so that it
// shows what builds up over time (curves drawn, rows of a running list, an
// error that comes every few seconds). Only for pictures, and only while
// they are wanted: a check awaits its condition instead.
inline void letRunFor(int ms)
{
    if (wanted())
        QTest::qWait(ms);
}

// Sizes the windows among `widgets` as a picture shows them: as large as
// they ask to be (within what a README page shows), as they open on a
// screen with room.
void sizeForPicture(const QList<QWidget *> &widgets);

// Judges what `widgets` show as the picture `name`: prints each finding
// with the picture's name and returns false when there is one that
// tests/support/cut-states.txt does not list, or when a finding listed
// there for the picture no longer shows (the list only shrinks).
bool judge(const QList<QWidget *> &widgets, const QString &name);

// The pictures whose judging failed since the last call (for the states
// shown inside a dialog's event loop, where a QVERIFY cannot stop the test:
// the test's cleanup() checks them).
QStringList takeFailed();

// The verdict on a view judged docked before it was taken out (floatView),
// kept for the picture taken next: save() fails when it was a failure.
void noteDocked(bool whole);
bool takeDockedVerdict();

// The program's own texts `widgets` show (field captions ending in ":",
// buttons, group and tab titles, column titles; no text with a digit, which
// is data), sorted, one a line.
QStringList shownTexts(const QList<QWidget *> &widgets);

// With pictures wanted, writes the texts beside the picture (docs/name.texts,
// committed with it); otherwise compares them with those written when the
// picture was drawn, so a picture that shows texts the program no longer
// has fails its walkthrough. True when written or alike.
bool textsAsDrawn(const QList<QWidget *> &widgets, const QString &name);

// Judges what `widgets` show, one below the other, as the picture `name`
// (after `settleMs` for the windows to draw their data), and saves it in
// the pictures' folder when pictures are wanted. True when the state shows
// whole and, if wanted, the picture was saved.
inline bool save(const QList<QWidget *> &widgets, const QString &name, int settleMs = 400)
{
    for (QWidget *w : widgets) {
        if (!w)
            return false;
    }
    sizeForPicture(widgets);
    QTest::qWait(settleMs);
    QList<QPixmap> parts;
    int width = 0, height = 0;
    if (wanted()) {
        for (QWidget *w : widgets) {
            parts << w->grab();
            width = qMax(width, parts.last().width());
            height += parts.last().height();
        }
    }
    const bool dockedWhole = takeDockedVerdict();
    if (!judge(widgets, name) || !dockedWhole)
        return false;
    if (!textsAsDrawn(widgets, name))
        return false;
    if (!wanted())
        return true;
    QPixmap all(width, height);
    all.fill(Qt::white);
    QPainter p(&all);
    int y = 0;
    for (const QPixmap &part : qAsConst(parts)) {
        p.drawPixmap(0, y, part);
        y += part.height();
    }
    p.end();
    return all.save(dir() + QLatin1Char('/') + name);
}

// A view docked in the main window taken out of it at `size`, as a user
// drags a view out to see it whole. What the view showed docked, as the
// user saw it first, is judged before (as the state "docked <view>": the
// test's cleanup finds a failure through takeFailed()).
inline void floatView(QWidget *view, const QSize &size)
{
    if (!view)
        return;
    if (auto *dock = qobject_cast<QDockWidget *>(view->parentWidget())) {
        if (!dock->isFloating() && dock->isVisible()) {
            dock->raise();
            Layout::settleSizing(dock);
            noteDocked(judge({dock}, QStringLiteral("docked %1").arg(QLatin1String(view->metaObject()->className()))));
        }
        dock->setFloating(true);
        dock->resize(size);
        Layout::settleSizing(dock);
    }
}

inline bool save(QWidget *w, const QString &name, int settleMs = 400)
{
    return save(QList<QWidget *>{w}, name, settleMs);
}

} // namespace DocPictures

#endif // DOCPICTURES_H
