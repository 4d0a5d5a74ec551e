/*
 * Shows the program's message boxes, or hands them to an installed hook instead. The four named
 * calls differ only in the Kind they pass to ask(), which looks for a hook first and opens a
 * QMessageBox when none is set. The hook is one value shared by the whole process.
 */
#include "prompter.h"

namespace {

// A function-local static is built on first use, so a hook can be set even during another file's
// static initialisation.
Prompter::Hook &currentHook()
{
    static Prompter::Hook hook;
    return hook;
}

} // namespace

Prompter::Hook Prompter::setHook(Hook hook)
{
    // The old hook is returned so that a caller can put it back later; setting an empty hook
    // brings the real message boxes back. The moved-from slot is overwritten at once, as its
    // content is unspecified.
    Hook previous = std::move(currentHook());
    currentHook() = std::move(hook);
    return previous;
}

bool Prompter::hasHook()
{
    return static_cast<bool>(currentHook());
}

QMessageBox::StandardButton Prompter::ask(Kind kind, QWidget *parent, const QString &title,
                                          const QString &text, QMessageBox::StandardButtons buttons,
                                          QMessageBox::StandardButton defaultButton)
{
    // The hook gets no parent widget, and its answer is returned as it is.
    if (const Hook &hook = currentHook())
        return hook(Prompt{kind, title, text, buttons, defaultButton});
    switch (kind) {
    case Kind::Question:
        return QMessageBox::question(parent, title, text, buttons, defaultButton);
    case Kind::Information:
        return QMessageBox::information(parent, title, text, buttons, defaultButton);
    case Kind::Warning:
        return QMessageBox::warning(parent, title, text, buttons, defaultButton);
    case Kind::Critical:
        return QMessageBox::critical(parent, title, text, buttons, defaultButton);
    }
    // Reached only with a value outside the four kinds.
    return QMessageBox::NoButton;
}

QMessageBox::StandardButton Prompter::question(QWidget *parent, const QString &title, const QString &text,
                                               QMessageBox::StandardButtons buttons,
                                               QMessageBox::StandardButton defaultButton)
{
    return ask(Kind::Question, parent, title, text, buttons, defaultButton);
}

QMessageBox::StandardButton Prompter::information(QWidget *parent, const QString &title,
                                                  const QString &text, QMessageBox::StandardButtons buttons,
                                                  QMessageBox::StandardButton defaultButton)
{
    return ask(Kind::Information, parent, title, text, buttons, defaultButton);
}

QMessageBox::StandardButton Prompter::warning(QWidget *parent, const QString &title, const QString &text,
                                              QMessageBox::StandardButtons buttons,
                                              QMessageBox::StandardButton defaultButton)
{
    return ask(Kind::Warning, parent, title, text, buttons, defaultButton);
}

QMessageBox::StandardButton Prompter::critical(QWidget *parent, const QString &title, const QString &text,
                                               QMessageBox::StandardButtons buttons,
                                               QMessageBox::StandardButton defaultButton)
{
    return ask(Kind::Critical, parent, title, text, buttons, defaultButton);
}
