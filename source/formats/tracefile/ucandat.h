#ifndef UCANDAT_H
#define UCANDAT_H

// Raw record files of the UART buses of the CAN-port channels (".ucandat",
// written by the UART-CAN and EUCAN views; ".ncandat", written by the NCAN
// view): a 256-byte header "<model>_UCAN_DATA" (or "_NCAN_DATA") CR LF,
// zero-filled, then the 136-byte UCAN_RAW_MSG records exactly as stored,
// back to back. Their display lists (".csv", ".txt"): UTF-8 byte-order mark,
// the titles of the shown columns joined by "," and ended by CR LF, one row
// per record (its running number from 1 and the cells joined by ",") ended
// by LF; cells through the program's CSV writer (csvtext.h).
//
// A file is read only when its header names the kind and the bytes after it
// are a whole number of records; otherwise nothing is delivered and the
// report says why. The model text in the header keeps only printable
// characters.
//
// Plain functions, any thread.

#include "tracereport.h"
#include "tracewriter.h"

#include <QByteArray>
#include <QString>

#include <functional>

class QIODevice;

#include <memory>

namespace UcanDat {

constexpr const char *kRawKind = "_UCAN_DATA";
constexpr const char *kNcanRawKind = "_NCAN_DATA";
constexpr int kRecordSize = 136;

// The raw file kind: ".ucandat" (UART-CAN, EUCAN) or ".ncandat" (NCAN).
enum class Kind { Ucan, Ncan };

// The format a file name asks for, by its final suffix alone (".csv",
// ".txt", ".ucandat" or ".ncandat" by kind, any case); None for any other
// name.
TraceFormat formatOf(const QString &fileName, Kind kind = Kind::Ucan);
QByteArray rawHeader(const QString &model, Kind kind = Kind::Ucan);
// Checks the header and the size, then delivers whole records (false from
// `deliver` stops).
TraceReadReport readRaw(QIODevice &in, const std::function<bool(const char *, int)> &deliver,
                        TraceProgress *progress = nullptr, Kind kind = Kind::Ucan);
// The same for a file by name.
TraceReadReport readFile(const QString &fileName, const std::function<bool(const char *, int)> &deliver,
                         TraceProgress *progress = nullptr, Kind kind = Kind::Ucan);
// The display list writer (".csv" and ".txt" alike) of rows of `format`.
std::unique_ptr<TraceWriter> createListWriter(std::shared_ptr<const TraceRowFormat> format);

} // namespace UcanDat

#endif // UCANDAT_H
