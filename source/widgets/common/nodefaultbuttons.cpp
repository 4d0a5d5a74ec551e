/*
 * Clears the default marks once at apply() and again from an event filter whenever the window is
 * polished or shown. The same filter ends Return and Enter at the window, unless a button box
 * below it needs them.
 */
#include "nodefaultbuttons.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QVariant>
#include <QWidget>

namespace {

void clearButtons(QWidget *window)
{
    for (QPushButton *b : window->findChildren<QPushButton *>()) {
        if (qobject_cast<QDialogButtonBox *>(b->parentWidget()))
            continue;
        // Clearing default alone is not enough: a QDialog can make an autoDefault button its
        // default again.
        b->setAutoDefault(false);
        b->setDefault(false);
    }
}

bool hasButtonBox(QWidget *window)
{
    return !window->findChildren<QDialogButtonBox *>().isEmpty();
}

class Guard : public QObject
{
public:
    explicit Guard(QWidget *window) : QObject(window), m_window(window) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_window)
            return false;
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Polish:
            clearButtons(m_window);
            break;
        case QEvent::KeyPress: {
            const auto *key = static_cast<QKeyEvent *>(event);
            // With a button box present the key passes on, so that the dialog can still press the
            // box's default button.
            if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && !hasButtonBox(m_window))
                return true; // nothing to press
            break;
        }
        default:
            break;
        }
        return false;
    }

private:
    QWidget *m_window;
};

} // namespace

namespace NoDefaultButtons {

void apply(QWidget *window)
{
    if (!window)
        return;
    clearButtons(window);
    // The property keeps a repeated apply() from stacking guards; the one guard is the window's
    // child and goes with it.
    const char *const kGuarded = "ferroNoDefaultButtons";
    if (!window->property(kGuarded).toBool()) {
        window->setProperty(kGuarded, true);
        window->installEventFilter(new Guard(window));
    }
}

} // namespace NoDefaultButtons
