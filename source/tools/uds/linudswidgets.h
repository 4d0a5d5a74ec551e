#ifndef LINUDSWIDGETS_H
#define LINUDSWIDGETS_H

// Small pieces the LIN UDS windows build alike: the spin boxes of frame IDs,
// NADs and timings, and the frame of their dialogs (meta types registered,
// object name, title, minimise / maximise / close buttons, size).

#include <QString>

class QDialog;
class QSpinBox;
class QWidget;

namespace LinUdsWidgets {

// A spin box named `name`, min..max, showing `value` in the given base.
QSpinBox *spinBox(QWidget *parent, const char *name, int min, int max, int value, int base = 10);

void setUpDialog(QDialog *dialog, const char *objectName, const QString &title, int width, int height);

} // namespace LinUdsWidgets

#endif // LINUDSWIDGETS_H
