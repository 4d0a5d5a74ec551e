#ifndef MELIBUTRACEFILES_H
#define MELIBUTRACEFILES_H

// The MeLiBu trace files:
//  - display lists ".csv" and ".txt": UTF-8 byte-order mark, the titles of
//    the shown columns joined by "," and ended by CR LF, one row per record
//    (its running number from 1 and the shown cells joined by ",") ended by
//    LF; cells with a comma, a double quote or a line break are quoted
//    (displayListLine, the program's CSV writer);
//  - raw record files ".mlbdat": a 256-byte header "<model>_MELIBU_DATA"
//    CR LF zero-filled, then the 148-byte records as stored.
// The format of a name is the first of ".txt", ".csv", ".mlbdat" that the
// lower-case name contains.

#include "melibuformatter.h"
#include "tracereport.h"
#include "tracewriter.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

namespace MelibuTraceFiles {

constexpr const char *kRawKind = "_MELIBU_DATA";
constexpr const char *kAutoSaveTitle = "PODLMELIBU Display List File v1.0";

TraceFormat formatOf(const QString &fileName);
QByteArray rawHeader(const QString &model);
std::unique_ptr<TraceWriter> createWriter(TraceFormat format, std::shared_ptr<const TraceRowFormat> formatter,
                                          const QString &model);
// Reads a ".mlbdat" image or device (header checked first).
TraceReadReport readRaw(QIODevice &in, const std::function<bool(const char *, int)> &deliver,
                        TraceProgress *progress = nullptr);
TraceLoader loader(const QString &fileName);

} // namespace MelibuTraceFiles

#endif // MELIBUTRACEFILES_H
