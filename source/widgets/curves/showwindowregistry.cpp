/*
 * Numbers, places and tracks the display windows inside an MDI area. A new window is sized first
 * and then moved to a clear spot; registering it adds a record and installs this object as event
 * filter on the sub-window. From then on moves and resizes refresh the stored geometry, which
 * stands in when a window has no usable geometry at the time the entries are collected. Records
 * are looked up by the pair of type and number. Opening the layout file is separate from the
 * records and yields null if the file fails its checks.
 */
#include "showwindowregistry.h"

#include "appsettings.h"
#include "fitcontents.h"
#include "logfile.h"
#include "prompter.h"

#include <QDebug>
#include <QEvent>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

#include <algorithm>

ShowWindowRegistry::ShowWindowRegistry(QMdiArea *area, QWidget *owner)
    : QObject(owner)
    , m_area(area)
    , m_owner(owner)
{
}

// Returns the counter's value before the step, so each counter starts at 0. Types 2 and 3 both
// land in the default branch: a lamp that takes 0 leaves 1 for the next LCD. Removing a record
// does not give its number back.
int ShowWindowRegistry::takeNumber(int type)
{
    switch (type) {
    case 0:
        return m_waveCount++;
    case 1:
        return m_gaugeCount++;
    default:
        return m_boolLcdCount++;
    }
}

QMdiSubWindow *ShowWindowRegistry::addWindow(QWidget *window, const QSize &size)
{
    QMdiSubWindow *sub = m_area->addSubWindow(window, m_owner->windowFlags() & ~Qt::WindowMaximizeButtonHint);
    window->show();
    // Within the area, its contents whole; the area scrolls to the rest.
    FitContents::fitSubWindow(sub, size);
    // Must follow the fitting, because the search for a spot works with the sub-window's final
    // size.
    placeClear(sub);
    return sub;
}

void ShowWindowRegistry::placeClear(QMdiSubWindow *sub) const
{
    QList<QRect> taken;
    // Hidden, minimised and maximised windows do not count as obstacles, nor does the window being
    // placed.
    for (QMdiSubWindow *other : m_area->subWindowList()) {
        if (other != sub && other->isVisible() && !other->isMinimized() && !other->isMaximized())
            taken << other->geometry();
    }
    // Spots at the area's corner and beside or below each open window, the
    // topmost first, then the leftmost.
    QList<QPoint> spots{QPoint(0, 0)};
    // QRect's right() and bottom() are the last pixels inside, hence the + 1: a 400 x 300 window
    // at (0, 0) offers (400, 0) and (0, 300), which touch it without overlapping.
    for (const QRect &r : qAsConst(taken))
        spots << QPoint(r.right() + 1, r.top()) << QPoint(r.left(), r.bottom() + 1) << QPoint(0, r.bottom() + 1)
              << QPoint(r.right() + 1, 0);
    std::sort(spots.begin(), spots.end(),
              [](const QPoint &a, const QPoint &b) { return a.y() != b.y() ? a.y() < b.y() : a.x() < b.x(); });
    // Falls back to the area's own size while the viewport has none.
    const QSize room = m_area->viewport()->size().isEmpty() ? m_area->size() : m_area->viewport()->size();
    const auto clear = [&taken](const QRect &place) {
        for (const QRect &r : taken) {
            if (r.intersects(place))
                return false;
        }
        return true;
    };
    // The first clear spot within the area; else the clear spot that makes
    // the least of the area to scroll to.
    QPoint best(-1, -1);
    qint64 bestSpan = -1;
    for (const QPoint &at : qAsConst(spots)) {
        const QRect place(at, sub->size());
        if (!clear(place))
            continue;
        // The spots are sorted, so the first one that fits is also the topmost and then leftmost,
        // and the search can stop.
        if (place.right() < room.width() && place.bottom() < room.height()) {
            best = at;
            break;
        }
        // The extent the area would have to cover, in 64 bits so that the product cannot overflow
        // an int. With room for 800 x 600, a place ending at 900 x 300 costs 900 * 600 = 540000
        // and one ending at 400 x 700 costs 800 * 700 = 560000, so the first wins. On a tie the
        // earlier spot stays.
        const qint64 span = qint64(qMax(room.width(), place.right() + 1)) * qMax(room.height(), place.bottom() + 1);
        if (bestSpan < 0 || span < bestSpan) {
            best = at;
            bestSpan = span;
        }
    }
    if (best.x() >= 0 && best != sub->pos())
        sub->move(best);
}

void ShowWindowRegistry::registerWindow(int type, int number, const QStringList &keys, QWidget *subWindow,
                                        uint devHandle, int channel, int protocol, const QString &file)
{
    // Keeps type and number unique among the records, which the lookups rely on since they stop at
    // the first match.
    removeRecord(type, number);
    SHOW_WINDOW_INFO info;
    info.Type = type;
    info.FormIndex = number;
    info.DevHandle = devHandle;
    info.Channel = channel;
    info.Protocol = protocol;
    info.File = file;
    info.Signals = keys;
    info.Window = subWindow;
    info.Geometry = windowGeometry(subWindow);
    m_records.append(info);
    if (subWindow)
        subWindow->installEventFilter(this);
}

void ShowWindowRegistry::removeRecord(int type, int number)
{
    for (int i = 0; i < m_records.size(); ++i) {
        if (m_records.at(i).Type == type && m_records.at(i).FormIndex == number) {
            m_records.removeAt(i);
            return;
        }
    }
}

// The pointer leads into the record list, so do not keep it across a call that adds or removes
// records. Null when no record matches.
SHOW_WINDOW_INFO *ShowWindowRegistry::record(int type, int number)
{
    for (SHOW_WINDOW_INFO &r : m_records) {
        if (r.Type == type && r.FormIndex == number)
            return &r;
    }
    return nullptr;
}

QList<ShowWindowEntry> ShowWindowRegistry::openEntries() const
{
    QList<ShowWindowEntry> entries;
    for (const SHOW_WINDOW_INFO &r : m_records) {
        ShowWindowEntry e;
        e.Type = r.Type;
        e.FormIndex = r.FormIndex;
        e.File = r.File;
        e.DevHandle = r.DevHandle;
        e.Channel = r.Channel;
        e.Protocol = r.Protocol;
        e.Signals = r.Signals;
        const QRect now = windowGeometry(r.Window);
        // A minimised or destroyed window yields an invalid rectangle; the last geometry seen by
        // the event filter is used then.
        e.Geometry = now.isValid() ? now : r.Geometry;
        entries << e;
    }
    return entries;
}

std::unique_ptr<QSettings> ShowWindowRegistry::openLayout(const QString &fileName)
{
    std::unique_ptr<QSettings> settings = openSettings(fileName);
    const QString path = settings->fileName();
    // A line that is no text as the store wrote it (a zero byte, no UTF-8,
    // a file cut short) is named with its line and reason.
    const QList<FileLineError> faults = iniTextFaults(path);
    // All three checks have to pass. A file can fail without any line fault, in which case only
    // its path is reported.
    if (faults.isEmpty() && settings->status() == QSettings::NoError && isReadableIniFile(path))
        return settings;
    const QString what = faults.isEmpty() ? path : FileLineErrors::report(path, faults);
    qCWarning(logData).noquote() << "window layout file cannot be read, it is left as it is:" << what;
    // Every failed attempt is logged, but the flag limits the message box to one per registry,
    // whichever file failed.
    if (!m_layoutWarned) {
        m_layoutWarned = true;
        Prompter::warning(m_owner, tr("警告"),
                          tr("无法读取窗口布局文件，显示窗口不会恢复，该文件也不会被改写：") + QLatin1Char('\n') + what);
    }
    return nullptr;
}

QRect ShowWindowRegistry::windowGeometry(QWidget *window)
{
    if (!window || window->isMinimized())
        return QRect();
    // Storing the maximised size would lose the size the window returns to.
    if (window->isMaximized())
        return window->normalGeometry();
    return window->geometry();
}

void ShowWindowRegistry::applyWindowGeometry(QWidget *subWindow, const QRect &geometry)
{
    // The empty rectangle that stands for "no geometry" is null and ends here, leaving the window
    // as it is.
    if (!subWindow || geometry.width() < 0 || geometry.height() < 0 || geometry.isNull())
        return;
    subWindow->setGeometry(geometry);
    QPointer<QWidget> guarded(subWindow);
    // A zero timer fires only once control is back in the event loop, so this second call
    // overrides a layout pass that changed the geometry in between.
    QTimer::singleShot(0, subWindow, [guarded, geometry] {
        if (guarded)
            guarded->setGeometry(geometry);
    });
}

bool ShowWindowRegistry::eventFilter(QObject *watched, QEvent *event)
{
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && qobject_cast<QMdiSubWindow *>(watched)) {
        for (SHOW_WINDOW_INFO &r : m_records) {
            if (r.Window && r.Window.data() == watched) {
                const QRect g = windowGeometry(r.Window);
                // Minimising also resizes the sub-window; the invalid result keeps the geometry
                // from before.
                if (g.isValid())
                    r.Geometry = g;
                break;
            }
        }
    }
    // The event is only observed: the base class returns false, so the sub-window still handles
    // it.
    return QObject::eventFilter(watched, event);
}
