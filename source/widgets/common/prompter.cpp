/*
 * The public functions pack their arguments into a Prompt and pass it to ask(), the one place that
 * decides who answers. An installed hook comes first; without one, a prompt with standard texts
 * goes to Qt's static box functions, and one with its own texts gets a box built here. The hook is
 * shared by the whole program through a function-local static.
 */
#include "prompter.h"

#include <QAbstractButton>

namespace {

Prompter::Hook &currentHook()
{
    static Prompter::Hook hook;
    return hook;
}

} // namespace

Prompter::Hook Prompter::setHook(Hook hook)
{
    // The old hook is moved out before the slot is overwritten, so a caller can hand it back later
    // to restore it.
    Hook previous = std::move(currentHook());
    currentHook() = std::move(hook);
    return previous;
}

bool Prompter::hasHook()
{
    return static_cast<bool>(currentHook());
}

QMessageBox::StandardButton Prompter::ask(const Prompt &prompt, QWidget *parent)
{
    // The hook gets the prompt but not the parent widget.
    if (const Hook &hook = currentHook())
        return hook(prompt);
    if (prompt.buttonTexts.isEmpty()) {
        switch (prompt.kind) {
        case Kind::Question:
            return QMessageBox::question(parent, prompt.title, prompt.text, prompt.buttons, prompt.defaultButton);
        case Kind::Information:
            return QMessageBox::information(parent, prompt.title, prompt.text, prompt.buttons, prompt.defaultButton);
        case Kind::Warning:
            return QMessageBox::warning(parent, prompt.title, prompt.text, prompt.buttons, prompt.defaultButton);
        case Kind::Critical:
            return QMessageBox::critical(parent, prompt.title, prompt.text, prompt.buttons, prompt.defaultButton);
        }
        // Reached only when kind holds a value outside the enum.
        return QMessageBox::NoButton;
    }
    // The order must follow Kind, whose value is the index: Kind::Warning is 2 and picks icons[2].
    // A kind added or moved there needs the same change here.
    static const QMessageBox::Icon icons[] = {QMessageBox::Question, QMessageBox::Information,
                                              QMessageBox::Warning, QMessageBox::Critical};
    QMessageBox box(icons[int(prompt.kind)], prompt.title, prompt.text, prompt.buttons, parent);
    for (auto it = prompt.buttonTexts.cbegin(); it != prompt.buttonTexts.cend(); ++it)
        if (QAbstractButton *b = box.button(it.key()))
            b->setText(it.value());
    // NoButton leaves the choice of the default to QMessageBox.
    if (prompt.defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(prompt.defaultButton);
    const int answer = box.exec();
    // A changed text does not change the button's standard value, so a click is mapped back
    // through the box; without a clicked button the result of exec() is returned.
    return box.clickedButton() ? box.standardButton(box.clickedButton()) : QMessageBox::StandardButton(answer);
}

QMessageBox::StandardButton Prompter::withTexts(Kind kind, QWidget *parent, const QString &title,
                                                const QString &text,
                                                const QMap<QMessageBox::StandardButton, QString> &buttonTexts,
                                                QMessageBox::StandardButton defaultButton)
{
    QMessageBox::StandardButtons buttons;
    // The map's keys alone decide which buttons appear: entries for Yes and Cancel give Yes |
    // Cancel. An empty map gives no buttons and sends ask() down its path for standard texts.
    for (auto it = buttonTexts.cbegin(); it != buttonTexts.cend(); ++it)
        buttons |= it.key();
    return ask(Prompt{kind, title, text, buttons, defaultButton, buttonTexts}, parent);
}

// Passes an empty text map, as the three functions below do, which makes ask() use the static box
// functions.
QMessageBox::StandardButton Prompter::question(QWidget *parent, const QString &title, const QString &text,
                                               QMessageBox::StandardButtons buttons,
                                               QMessageBox::StandardButton defaultButton)
{
    return ask(Prompt{Kind::Question, title, text, buttons, defaultButton, {}}, parent);
}

QMessageBox::StandardButton Prompter::information(QWidget *parent, const QString &title,
                                                  const QString &text, QMessageBox::StandardButtons buttons,
                                                  QMessageBox::StandardButton defaultButton)
{
    return ask(Prompt{Kind::Information, title, text, buttons, defaultButton, {}}, parent);
}

QMessageBox::StandardButton Prompter::warning(QWidget *parent, const QString &title, const QString &text,
                                              QMessageBox::StandardButtons buttons,
                                              QMessageBox::StandardButton defaultButton)
{
    return ask(Prompt{Kind::Warning, title, text, buttons, defaultButton, {}}, parent);
}

QMessageBox::StandardButton Prompter::critical(QWidget *parent, const QString &title, const QString &text,
                                               QMessageBox::StandardButtons buttons,
                                               QMessageBox::StandardButton defaultButton)
{
    return ask(Prompt{Kind::Critical, title, text, buttons, defaultButton, {}}, parent);
}
