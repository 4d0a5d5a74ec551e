#ifndef CANUSERSIGNALFILE_H
#define CANUSERSIGNALFILE_H

// The CAN user-signal file: messages and signals a user defined without a
// DBC database.
//
//   CAN User Signal File V1.0
//   Message,<name>,<identifier in lower-case hex, flag bits included>
//   Signal,<name>,<length>,<start bit>,<factor %g>,<offset %g>,<signed 0/1>,
//          <byte order 1 Intel / 0 Motorola>,<value type 0/1/2>,<unit>
//
// Lines end in CR LF (LF alone reads the same); no byte-order mark; the
// first line ASCII, the others UTF-8. Cells are written by the program's
// CSV writer (csvtext): a name or unit holding a comma, a double quote or a
// line break is quoted; files of older writers, which never quoted, read as
// they always did (CsvWrittenRow). Messages without signals are written
// but dropped on reading; signal lines before the first message line, lines
// of fewer than three fields and signal lines of fewer than ten fields are
// ignored; fields after the tenth are ignored; a field that is not a number
// reads as 0.
//
// What the file does not hold takes these values when read: message length
// 8, no CAN FD or bit-rate switch, cycle time 10 ms, the rest empty; a
// signal's Min and Max follow the default range rule.
//
// The signal view manager keeps a working copy of its user signals in the
// configuration folder under kWorkingCopyName (not in the current working
// directory, where it would be lost when the program starts elsewhere).

#include "dbcrecords.h"

#include <QIODevice>
#include <QList>
#include <QString>

namespace CANUserSignalFile {

extern const char kHeader[];          // "CAN User Signal File V1.0"
extern const char kWorkingCopyName[]; // "CANUserMsgTemp.txt"

// Writes the list, truncating the file. False (and the file as it was) when
// it cannot be opened for writing; `error` says why.
bool write(const QString &fileName, const QList<DBC_MESSAGE> &messages, QString *error = nullptr);

// Reads a file. False when it cannot be opened or its first line is not the
// header; then `messages` is left untouched and `error` says why. A file of
// the right header and no complete message gives true and an empty list.
bool read(const QString &fileName, QList<DBC_MESSAGE> *messages, QString *error = nullptr);
// The same from an open device (read from its current position).
bool read(QIODevice &device, QList<DBC_MESSAGE> *messages, QString *error = nullptr);

// The lines of the list as written (without line ends), for tests and
// previews.
QStringList lines(const QList<DBC_MESSAGE> &messages);

} // namespace CANUserSignalFile

#endif // CANUSERSIGNALFILE_H
