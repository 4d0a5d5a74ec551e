#ifndef MENUPICK_H
#define MENUPICK_H

#include <QAction>
#include <QMenu>
#include <QString>
#include <QStringList>

#include <functional>

namespace TestEnv {

// A context-menu hook for tests: lists the texts of the menu's entries in
// *offered and picks the entry whose text is *choose (null when none). Both
// strings must outlive the hook.
inline std::function<QAction *(QMenu *)> menuPicker(const QString *choose, QStringList *offered)
{
    return [choose, offered](QMenu *menu) -> QAction * {
        offered->clear();
        QAction *hit = nullptr;
        for (QAction *a : menu->actions()) {
            *offered << a->text();
            if (a->text() == *choose)
                hit = a;
        }
        return hit;
    };
}

} // namespace TestEnv

#endif // MENUPICK_H
