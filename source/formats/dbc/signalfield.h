#ifndef SIGNALFIELD_H
#define SIGNALFIELD_H

// Typed values of a DBC signal (the raw and physical cells of the send
// pages), read before anything is stored or sent. A value the signal cannot
// hold is refused with the allowed range, never cut, masked or zeroed.

#include "dbcrecords.h"

#include <QString>

#include <stdint.h>

namespace SignalField {

// A raw value in hexadecimal (HexField::parseNumberUpTo): 0 to the largest
// the signal's bits hold; for a signal with a range (Min < Max) its
// physical value lies within it. False, with `problem` set, when refused.
bool readRaw(const DBC_SIGNAL &sig, const QString &text, uint64_t *raw, QString *problem);
// A physical value (NumberField::parseReal): a finite number, within
// [Min, Max] for a signal with a range.
bool readPhysical(const DBC_SIGNAL &sig, const QString &text, double *value, QString *problem);
// True when the raw value's physical value keeps to the signal's range (or
// the signal has none); else `problem` names the range.
bool rawInRange(const DBC_SIGNAL &sig, uint64_t raw, QString *problem);

} // namespace SignalField

#endif // SIGNALFIELD_H
