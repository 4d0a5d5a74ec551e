#ifndef COLORCHOOSER_H
#define COLORCHOOSER_H

#include <QColor>
#include <QString>

#include <functional>

class QWidget;

// The one way the program asks the user for a colour (curve colours, lamp
// colours, graph pens). Normally the standard colour dialog runs; with a
// test hook installed the hook answers instead. An invalid colour means
// that the user cancelled.
namespace ColorChooser {

using Hook = std::function<QColor(const QColor &initial, QWidget *parent, const QString &title)>;

// Installs `hook` (an empty function restores the dialog) and returns the
// previous one.
Hook setHook(Hook hook);

QColor getColor(const QColor &initial, QWidget *parent, const QString &title);

} // namespace ColorChooser

#endif // COLORCHOOSER_H
