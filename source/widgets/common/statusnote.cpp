#include "statusnote.h"

#include <QMainWindow>
#include <QStatusBar>

namespace StatusNote {

void show(QWidget *from, const QString &text, int timeoutMs)
{
    // Climbs from window to parent window until one can show the text.
    for (QWidget *w = from ? from->window() : nullptr; w; w = w->parentWidget() ? w->parentWidget()->window() : nullptr) {
        if (auto *main = qobject_cast<QMainWindow *>(w)) {
            // findChild() is used because QMainWindow::statusBar() would create a missing bar.
            if (QStatusBar *bar = main->findChild<QStatusBar *>(QString(), Qt::FindDirectChildrenOnly)) {
                bar->showMessage(text, timeoutMs);
                return;
            }
        }
    }
}

} // namespace StatusNote
