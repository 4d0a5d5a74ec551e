#include "runningwork.h"

#include <QApplication>
#include <QWidget>

QList<RunningWork *> RunningWork::running()
{
    QList<RunningWork *> out;
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows) {
        auto *work = dynamic_cast<RunningWork *>(w);
        if (work && work->hasRunningWork())
            out << work;
    }
    return out;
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
        if (!name.isEmpty() && !names.contains(name))
            names << name;
    }
    return names;
}

void RunningWork::lockWhileRunning(std::initializer_list<QWidget *> boxes)
{
    for (QWidget *box : boxes) {
        if (box && !m_lockedBoxes.contains(box))
            m_lockedBoxes << box;
    }
}

QList<QWidget *> RunningWork::lockedBoxes() const
{
    QList<QWidget *> boxes;
    for (const QPointer<QWidget> &box : m_lockedBoxes)
        if (box)
            boxes << box;
    return boxes;
}

void RunningWork::updateWorkLock(bool running)
{
    for (const QPointer<QWidget> &box : qAsConst(m_lockedBoxes)) {
        if (box)
            box->setEnabled(!running);
    }
}
