#ifndef LINUSERSIGNALFILE_H
#define LINUSERSIGNALFILE_H

// The LIN user-signal file: frames and linear signals a user defined without
// an LDF.
//
//   LIN User Signal File V1.0
//   Frame,<name>,<identifier, decimal>
//   Signal,<name>,<size>,<start bit>,<scale %g>,<offset %g>,<unit>
//
// UTF-8 without byte-order mark, lines ending in CR LF (LF alone reads the
// same). Cells are written by the program's CSV writer (csvtext): a name or
// unit holding a comma, a double quote or a line break is quoted; files of
// older writers, which never quoted, read as they always did
// (CsvWrittenRow). On reading, a frame identifier is cut to
// its low 8 bits; lines of fewer than three fields, signal lines of fewer
// than six fields (a missing seventh field, the unit, reads as empty) and
// lines of another kind are skipped; a field that is not a number reads as
// 0; frames without a name or without signals are dropped, and signal lines
// before the first frame line come to nothing. A signal read gets one
// physical range 0 .. 2^min(size, 32) - 1 with its scale, offset and unit,
// MinValue = offset, MaxValue = offset + max x scale, and the encoding name
// "<name>_coding".
//
// The LIN signal view manager keeps a working copy of its user signals in
// the configuration folder under kWorkingCopyName.

#include "ldfdecoder.h"

#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>

namespace LINUserSignalFile {

extern const char kHeader[];          // "LIN User Signal File V1.0"
extern const char kWorkingCopyName[]; // "LINUserFrameTemp.txt"

// Writes the list, truncating the file. False (and `error`) when it cannot be
// opened or written.
bool write(const QString &fileName, const QList<LDFDecoder::LIN_FRAME> &frames, QString *error = nullptr);

// Reads a file. False when it cannot be opened, is not all text (a zero
// byte, bytes that are no UTF-8 or a last line cut short: `error` names
// the lines and why) or its first line is not the header; `frames` is then
// left untouched. A file with the header and no
// complete frame gives true and an empty list.
bool read(const QString &fileName, QList<LDFDecoder::LIN_FRAME> *frames, QString *error = nullptr);
bool read(QIODevice &device, QList<LDFDecoder::LIN_FRAME> *frames, QString *error = nullptr);

// The lines of the list as written, without line ends.
QStringList lines(const QList<LDFDecoder::LIN_FRAME> &frames);

// A user signal with one linear range, as the file and the dialog make it.
LDFDecoder::LIN_SIGNAL makeSignal(const QString &name, int size, int startBit, double scale, double offset,
                                  const QString &unit);

} // namespace LINUserSignalFile

#endif // LINUSERSIGNALFILE_H
