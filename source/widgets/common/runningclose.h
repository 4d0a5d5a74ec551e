#ifndef RUNNINGCLOSE_H
#define RUNNINGCLOSE_H

#include <QString>

class QWidget;

// Closing a window whose work is running: the user is asked whether to stop
// the work and close ("停止并关闭") or to keep the window open with its work
// going on ("取消"). A window is never hidden while its work goes on.
namespace RunningClose {

// True: the caller stops the work and lets the close happen. False: the
// close is refused (the event ignored). `what` names the work.
bool askStop(QWidget *window, const QString &what);

} // namespace RunningClose

#endif // RUNNINGCLOSE_H
