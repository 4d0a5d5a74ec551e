/*
 * Running work is found from two sources, the application's top-level widgets and a static list of
 * works without a window; the names are built from that result. Separately, each object keeps its
 * own boxes to lock, grouped by part.
 */
#include "runningwork.h"

#include <algorithm>

#include <QApplication>
#include <QWidget>

QList<RunningWork *> RunningWork::running()
{
    QList<RunningWork *> out;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows) {
        // Casts across from the widget to its other base class; it gives null for windows that do
        // not derive from RunningWork.
        auto *work = dynamic_cast<RunningWork *>(w);
        if (work && work->hasRunningWork())
            out << work;
    }
    for (RunningWork *work : qAsConst(listedWork())) {
        // A listed work that is also a top-level window is not entered twice.
        if (work->hasRunningWork() && !out.contains(work))
            out << work;
    }
    return out;
}

QList<RunningWork *> &RunningWork::listedWork()
{
    static QList<RunningWork *> listed;
    return listed;
}

void RunningWork::keepListed(RunningWork *work)
{
    if (work && !listedWork().contains(work))
        listedWork().append(work);
}

void RunningWork::unlist(RunningWork *work)
{
    listedWork().removeAll(work);
}

QString RunningWork::nameOf(const RunningWork *work)
{
    QString name = work->runningWorkName();
    if (name.isEmpty()) {
        if (auto *w = dynamic_cast<const QWidget *>(work))
            name = w->windowTitle();
    }
    return name.trimmed();
}

QStringList RunningWork::runningNames()
{
    QStringList names;
    for (RunningWork *work : running()) {
        const QString name = nameOf(work);
        // Two works of one name give one entry, and a work without any name gives none, so this
        // list can be shorter than running().
        if (!name.isEmpty() && !names.contains(name))
            names << name;
    }
    return names;
}

void RunningWork::lockWhileRunning(std::initializer_list<QWidget *> boxes, int part)
{
    for (QWidget *box : boxes) {
        // A box named again keeps its first part: named under 0 and then under 1, it still follows
        // part 0 only.
        const bool named = std::any_of(m_lockedBoxes.cbegin(), m_lockedBoxes.cend(),
                                       [box](const LockedBox &l) { return l.box == box; });
        if (box && !named)
            m_lockedBoxes.append({box, part});
    }
}

QList<QWidget *> RunningWork::lockedBoxes() const
{
    QList<QWidget *> boxes;
    for (const LockedBox &l : m_lockedBoxes)
        if (l.box)
            boxes << l.box;
    return boxes;
}

void RunningWork::updateWorkLock(bool running, int part)
{
    for (const LockedBox &l : qAsConst(m_lockedBoxes)) {
        // A box deleted meanwhile has turned its QPointer null and is passed over.
        if (l.box && l.part == part)
            l.box->setEnabled(!running);
    }
}

