#ifndef LUMIBUSTRACEFILES_H
#define LUMIBUSTRACEFILES_H

// The LUMIBUS trace files:
//  - display lists ".csv" and ".txt": UTF-8 byte-order mark, the titles of
//    the shown columns joined by "," and ended by CR LF, one row per record
//    (its running number from 1 and the shown cells joined by ",") ended by
//    LF; cells with a comma, a double quote or a line break are quoted
//    (displayListLine, the program's CSV writer);
//  - raw record files ".lumidat": a 256-byte header "<model>_LUMIBUS_DATA"
//    CR LF zero-filled, then the 52-byte records as stored.
// The format of a name is the first of ".txt", ".csv", ".lumidat" that the
// lower-case name contains.

#include "lumibusformatter.h"
#include "tracereport.h"
#include "tracewriter.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

namespace LumibusTraceFiles {

constexpr const char *kRawKind = "_LUMIBUS_DATA";
constexpr const char *kAutoSaveTitle = "PODLLUMIBUS Display List File v1.0";

TraceFormat formatOf(const QString &fileName);
QByteArray rawHeader(const QString &model);
std::unique_ptr<TraceWriter> createWriter(TraceFormat format, std::shared_ptr<const TraceRowFormat> formatter,
                                          const QString &model);
// Reads a ".lumidat" image or device (header checked first).
TraceReadReport readRaw(QIODevice &in, const std::function<bool(const char *, int)> &deliver,
                        TraceProgress *progress = nullptr);
// Opens a file for the view: a ".csv" or ".txt" name without the raw header
// is read as a display list (lumibusdisplaylist.h), anything else as a raw
// record file.
TraceLoader loader(const QString &fileName);

} // namespace LumibusTraceFiles

#endif // LUMIBUSTRACEFILES_H
