#ifndef RAWRECORDREADER_H
#define RAWRECORDREADER_H

// Reading raw record files (rawrecordfile.h) of one record size: the 256-byte
// header is checked for the bus's kind before any record is delivered, then
// whole records follow, at most 64 at a time, with short reads carried over.
// A file that ends inside a record keeps the records before it and says it
// is truncated; one without records is of the wrong format.
//
// Plain functions, any thread.

#include "tracereport.h"

#include <QByteArray>
#include <QString>

#include <functional>

class QIODevice;

namespace RawRecordFile {

// True when the first 256 bytes of `head` are a header whose text (up to
// its first zero byte) ends in `kindSuffix` and CR LF.
bool isHeaderOf(const QByteArray &head, const char *kindSuffix);
// Reads the header, then whole records into `deliver(records, count)`
// (false stops). `formatName` names the format in the report.
TraceReadReport readRecords(QIODevice &in, const char *kindSuffix, int recordSize,
                            const std::function<bool(const char *, int)> &deliver, TraceProgress *progress,
                            const QString &formatName);

} // namespace RawRecordFile

#endif // RAWRECORDREADER_H
