#include "colorchooser.h"

#include <QColorDialog>

namespace ColorChooser {

namespace {

Hook &hookRef()
{
    static Hook hook;
    return hook;
}

} // namespace

Hook setHook(Hook hook)
{
    Hook previous = std::move(hookRef());
    hookRef() = std::move(hook);
    return previous;
}

QColor getColor(const QColor &initial, QWidget *parent, const QString &title)
{
    if (hookRef())
        return hookRef()(initial, parent, title);
    return QColorDialog::getColor(initial, parent, title);
}

} // namespace ColorChooser
