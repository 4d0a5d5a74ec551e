#ifndef DOCPICTURES_H
#define DOCPICTURES_H

// The documentation's pictures, taken by the tests that reach the state a
// picture shows as a user does. tools/screenshots.sh runs every test program
// whose source reads the variable FERRO_SCREENSHOT_DIR under a virtual X
// server with the variable set to docs/; without it nothing is drawn.

#include <QCoreApplication>
#include <QDockWidget>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>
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

// Saves what `widgets` show, one below the other, as `name` in the
// pictures' folder (after `settleMs` for the windows to draw their data).
// True when no picture is wanted or it was saved.
inline bool save(const QList<QWidget *> &widgets, const QString &name, int settleMs = 400)
{
    if (!wanted())
        return true;
    // A window as large as it asks to be (within what a README page shows),
    // as it opens on a screen with room.
    for (QWidget *w : widgets) {
        if (w && w->isWindow() && !w->isMaximized()) {
            QSize hint = w->sizeHint();
            // A window whose contents were put into a scroll area asks for
            // the area's size, not for the contents'.
            auto *scroll = w->findChild<QScrollArea *>(QString(), Qt::FindDirectChildrenOnly);
            if (scroll && scroll->widget())
                hint = scroll->widget()->sizeHint() + (w->size() - scroll->viewport()->size());
            const QSize wanted = hint.expandedTo(w->size()).boundedTo(QSize(1560, 1000));
            if (wanted != w->size())
                w->resize(wanted);
        }
    }
    QTest::qWait(settleMs);
    QList<QPixmap> parts;
    int width = 0, height = 0;
    for (QWidget *w : widgets) {
        if (!w)
            return false;
        parts << w->grab();
        width = qMax(width, parts.last().width());
        height += parts.last().height();
    }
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
// drags a view out to see it whole (only when pictures are drawn).
inline void floatView(QWidget *view, const QSize &size)
{
    if (!wanted() || !view)
        return;
    if (auto *dock = qobject_cast<QDockWidget *>(view->parentWidget())) {
        dock->setFloating(true);
        dock->resize(size);
        QTest::qWait(300);
    }
}

inline bool save(QWidget *w, const QString &name, int settleMs = 400)
{
    return save(QList<QWidget *>{w}, name, settleMs);
}

} // namespace DocPictures

#endif // DOCPICTURES_H
