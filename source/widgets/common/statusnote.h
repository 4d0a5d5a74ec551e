#ifndef STATUSNOTE_H
#define STATUSNOTE_H

#include <QString>

class QWidget;

// Confirms a finished action (a file saved, ...) in the status bar of the
// main window that `from` belongs to: its own window, or the window it was
// opened from (a tool window's parent). Nothing happens when there is no
// main window with a status bar.
namespace StatusNote {

void show(QWidget *from, const QString &text, int timeoutMs = 8000);

} // namespace StatusNote

#endif // STATUSNOTE_H
