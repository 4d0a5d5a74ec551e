/*
 * A hook held in a function-local static takes the dialog when one is set; otherwise the dialog
 * runs its own exec().
 */
#include "modalrunner.h"

#include <QDialog>

namespace ModalRunner {

namespace {

Hook &hookRef()
{
    static Hook hook;
    return hook;
}

} // namespace

int exec(QDialog *dialog)
{
    if (hookRef())
        return hookRef()(dialog);
    return dialog->exec();
}

Hook setHook(Hook hook)
{
    Hook previous = std::move(hookRef());
    hookRef() = std::move(hook);
    return previous;
}

} // namespace ModalRunner
