#ifndef SIGNALVIEWSCRIPT_H
#define SIGNALVIEWSCRIPT_H

// Test helpers of the signal view managers: scripted tree menus and tree
// item look-up. Header only (the support library does not link the signal
// displays).

#include "signalviewform.h"

#include <QAction>
#include <QMenu>
#include <QStandardItemModel>
#include <QStringList>
#include <QTreeView>

// While alive, every manager menu chooses the entry of text `choice` (a "/"
// path for submenus), or none; `seen` lists the last menu's entries.
struct MenuScript
{
    QString choice;
    QStringList seen;
    MenuScript()
    {
        SignalViewMenu::setHook([this](QMenu *menu) -> QAction * {
            seen.clear();
            QAction *found = nullptr;
            for (QAction *a : menu->actions()) {
                if (a->menu()) {
                    for (QAction *s : a->menu()->actions()) {
                        seen << a->text() + "/" + s->text();
                        if (a->text() + "/" + s->text() == choice)
                            found = s;
                    }
                } else {
                    seen << a->text();
                    if (a->text() == choice)
                        found = a;
                }
            }
            return found;
        });
    }
    ~MenuScript() { SignalViewMenu::setHook({}); }
};

// The index of top-level item `top` or of its child `child`; invalid when
// there is none.
inline QModelIndex itemIndex(QTreeView *tree, const QString &top, const QString &child = QString())
{
    auto *model = static_cast<QStandardItemModel *>(tree->model());
    for (int r = 0; r < model->rowCount(); ++r) {
        QStandardItem *item = model->item(r);
        if (item->text() != top)
            continue;
        if (child.isEmpty())
            return item->index();
        for (int c = 0; c < item->rowCount(); ++c) {
            if (item->child(c)->text() == child)
                return item->child(c)->index();
        }
    }
    return QModelIndex();
}

#endif // SIGNALVIEWSCRIPT_H
