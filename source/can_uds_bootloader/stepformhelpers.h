#ifndef STEPFORMHELPERS_H
#define STEPFORMHELPERS_H

// Small pieces the flow editor's step pages share.

#include <QStringList>

class QComboBox;

// The sub-function list a page hands back: every item of its sub-function
// box in order, then the box's current (typed) text when no item has it.
QStringList subServiceTexts(const QComboBox *box);

#endif // STEPFORMHELPERS_H
