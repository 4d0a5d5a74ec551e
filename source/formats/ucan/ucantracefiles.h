#ifndef UCANTRACEFILES_H
#define UCANTRACEFILES_H

// The UART-CAN trace files:
//  - display lists ".csv" and ".txt": UTF-8 byte-order mark, the titles of
//    the shown columns joined by "," and ended by CR LF, one row per record
//    (its running number from 1 and the shown cells joined by ",") ended by
//    LF;
//  - raw record files ".ucandat" (formats/tracefile/ucandat.h): the 256-byte
//    header "<model>_UCAN_DATA" CR LF zero-filled, then the 136-byte records
//    as stored.
// The format of a name is that of its final suffix (UcanDat::formatOf).

#include "tracewriter.h"
#include "ucanformatter.h"

#include <QString>

#include <memory>

namespace UcanTraceFiles {

constexpr const char *kAutoSaveTitle = "PODLUCAN Display List File v1.0";

std::unique_ptr<TraceWriter> createWriter(TraceFormat format, std::shared_ptr<const UcanFormatter> formatter,
                                          const QString &model);

} // namespace UcanTraceFiles

#endif // UCANTRACEFILES_H
