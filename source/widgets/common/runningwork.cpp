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
