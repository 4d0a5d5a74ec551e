#ifndef REGISTERBUSTRACEFILES_H
#define REGISTERBUSTRACEFILES_H

// What the trace files of the register buses (ELINS, LUMIBUS, MeLiBu, KWP)
// share:
//  - display lists ".csv" and ".txt": UTF-8 byte-order mark, the titles of
//    the shown columns joined by "," and ended by CR LF, one row per record
//    (its running number from 1 and the shown cells joined by ",") ended by
//    LF, each line through the bus's line writer (displayListLine, the
//    program's CSV writer, unless the bus says otherwise);
//  - raw record files: a 256-byte header "<model><kind>" CR LF zero-filled,
//    then the records as stored.
// The format of a name is the first of ".txt", ".csv" and the bus's raw
// extension that the lower-case name contains.

#include "tracewriter.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

namespace RegisterBusTraceFiles {

using LineText = QString (*)(const QStringList &cells);

TraceFormat formatOf(const QString &fileName, const char *rawExtension);
// The raw header of a model; a model text too long is cut so that the kind,
// CR LF and the closing zero byte still fit (readers look for the kind).
QByteArray rawHeader(const QString &model, const char *rawKind);
// A writer of `format` (Csv, Txt, Raw: `recordSize`-byte records after
// `rawHeader`); null for any other, and for a display list without rows.
std::unique_ptr<TraceWriter> createWriter(TraceFormat format, std::shared_ptr<const TraceRowFormat> rows,
                                          const QByteArray &rawHeader, int recordSize,
                                          LineText line = displayListLine);

} // namespace RegisterBusTraceFiles

#endif // REGISTERBUSTRACEFILES_H
