#ifndef KWPTRACEFILES_H
#define KWPTRACEFILES_H

// The KWP trace files:
//  - display lists ".csv" and ".txt": UTF-8 byte-order mark, the column
//    titles joined by "," and ended by CR LF, one row per record (its
//    running number from 1 and its cells joined by ",") ended by LF; cells
//    through the program's CSV writer (csvtext.h: a cell with a comma,
//    quote or line break quoted);
//  - raw record files ".kwpdat": a 256-byte header "<model>_KWP_DATA" CR LF
//    zero-filled, then the 268-byte records as stored.
// The format of a name is the first of ".txt", ".csv", ".kwpdat" that the
// lower-case name contains.
//
// Reading a ".kwpdat" checks the header line ("..._KWP_DATA") before any
// record is delivered; a file that ends inside a record keeps the records
// before and says it is truncated.

#include "kwpformatter.h"
#include "tracereport.h"
#include "tracewriter.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

namespace KwpTraceFiles {

constexpr const char *kRawKind = "_KWP_DATA";
constexpr const char *kAutoSaveTitle = "PODLKWP Display List File v1.0";

TraceFormat formatOf(const QString &fileName);
// The 256-byte raw header of a model.
QByteArray rawHeader(const QString &model);
// A writer of `format` (Csv, Txt, Raw); null for any other.
std::unique_ptr<TraceWriter> createWriter(TraceFormat format, std::shared_ptr<const TraceRowFormat> formatter,
                                          const QString &model);
// True when the first 256 bytes are a KWP raw header.
bool isRawHeader(const QByteArray &head);
// Reads a raw file image or device: the header, then whole records into
// `deliver` (count records of 268 bytes; false stops). Never reads more
// than it delivers at a time (64 records).
TraceReadReport readRaw(QIODevice &in, const std::function<bool(const char *, int)> &deliver,
                        TraceProgress *progress = nullptr);
// The loader of a ".kwpdat" file for the views.
TraceLoader loader(const QString &fileName);

} // namespace KwpTraceFiles

#endif // KWPTRACEFILES_H
