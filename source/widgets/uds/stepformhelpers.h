#ifndef STEPFORMHELPERS_H
#define STEPFORMHELPERS_H

// Small pieces the flow editor's step pages share.

#include "udsdata.h"

#include <QList>
#include <QStringList>

class QComboBox;
class QLineEdit;

// The sub-function list a page hands back: every item of its sub-function
// box in order, then the box's current (typed) text when no item has it.
QStringList subServiceTexts(const QComboBox *box);

// The request record a page hands back: its request bytes, expected answer,
// addressing (the index of its addressing box: 0 physical, 1 functional),
// suppression and description; no pause, the check-response flag set.
UDS_DATA stepRequest(const QByteArray &pdu, const QByteArray &expected, const QComboBox *addressing, bool suppress,
                     const QString &description);

// The refusal (HexField::refusal: the part and its place) of the first of
// `fields` whose text is no hex bytes, that field taking the focus with its
// text selected; empty when every field reads. The pages' byte fields are
// refused so before a step is kept.
QString hexFieldsRefusal(const QList<QLineEdit *> &fields);

#endif // STEPFORMHELPERS_H
