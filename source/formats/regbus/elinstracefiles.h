#ifndef ELINSTRACEFILES_H
#define ELINSTRACEFILES_H

// The ELINS trace files:
//  - display lists ".csv" and ".txt": UTF-8 byte-order mark, the titles of
//    the shown columns joined by "," and ended by CR LF, one row per record
//    (its running number from 1 and the shown cells joined by ",") ended by
//    LF; cells with a comma, a double quote or a line break are quoted
//    (displayListLine, the program's CSV writer);
//  - raw record files ".elinsdat": a 256-byte header "<model>_ELINS_DATA"
//    CR LF zero-filled, then the 88-byte records as stored.
// The format of a name is the first of ".txt", ".csv", ".elinsdat" that the
// lower-case name contains.

#include "elinsformatter.h"
#include "tracereport.h"
#include "tracewriter.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

namespace ElinsTraceFiles {

constexpr const char *kRawKind = "_ELINS_DATA";
constexpr const char *kAutoSaveTitle = "PODLELINS Display List File v1.0";

TraceFormat formatOf(const QString &fileName);
QByteArray rawHeader(const QString &model);
std::unique_ptr<TraceWriter> createWriter(TraceFormat format, std::shared_ptr<const TraceRowFormat> formatter,
                                          const QString &model);
// Reads a ".elinsdat" image or device (header checked first).
TraceReadReport readRaw(QIODevice &in, const std::function<bool(const char *, int)> &deliver,
                        TraceProgress *progress = nullptr);
// The view's CSV or TXT export (or a hand-written text the ELINS playback
// reads, elinsplaybackfile.h) as trace records: each at the sum of the
// delays before it (µs), send count 0.
TraceReadReport readText(QIODevice &in, TraceByteSink &sink, TraceProgress &progress);
// Opens a file for the view: a ".csv" or ".txt" name without the raw header
// is read as a display list, anything else as a raw record file.
TraceLoader loader(const QString &fileName);

} // namespace ElinsTraceFiles

#endif // ELINSTRACEFILES_H
