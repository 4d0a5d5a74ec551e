#ifndef SIFSIGNALS_H
#define SIFSIGNALS_H

// The signals of a SIF channel's decode database (a DBC file: a SIF frame
// has no identifier, so every signal is placed by its start bit in the
// frame's data) for the view's decode panel and the send form. Decoding and
// encoding are the DBC library's (dbccoding.h): 64-bit raw values, Intel and
// Motorola, signed, IEEE single and double, factor and offset, and nothing
// read or written outside the 64 data bytes of a message.
//
// Widget-free; safe from any thread.

#include "dbcrecords.h"

#include <QList>
#include <QString>
#include <QtGlobal>

class DBCDecoder;

namespace SifSignals {

// Data bytes a message holds; typed bytes and placed bits beyond are ignored.
constexpr int kDataBytes = 64;

// Every signal of every message of the database, in ascending order of start
// bit; equal start bits keep the file's order (messages, then signals).
QList<DBC_SIGNAL> ordered(const DBCDecoder &db);

// Raw values of the signals over `data` (`length` bytes; bytes after them
// read as 0), stored in each signal's RawValue.
void decode(QList<DBC_SIGNAL> &signalList, const quint8 *data, int length);

// The raw value in lower-case hexadecimal without prefix ("123", "0").
QString rawText(quint64 raw);
// The physical value of a raw value in the "%g" form.
QString physicalText(const DBC_SIGNAL &sig, quint64 raw);

} // namespace SifSignals

#endif // SIFSIGNALS_H
