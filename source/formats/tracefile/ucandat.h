#ifndef UCANDAT_H
#define UCANDAT_H

// Raw record files of the UART buses of the CAN-port channels (".ucandat",
// written by the UART-CAN and EUCAN views): a 256-byte header
// "<model>_UCAN_DATA" CR LF, zero-filled, then the 136-byte UCAN_RAW_MSG
// records exactly as stored, back to back.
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

namespace UcanDat {

constexpr const char *kRawKind = "_UCAN_DATA";
constexpr int kRecordSize = 136;

// The format a file name asks for, by its final suffix alone (".csv",
// ".txt", ".ucandat", any case); None for any other name.
TraceFormat formatOf(const QString &fileName);
QByteArray rawHeader(const QString &model);
// Checks the header and the size, then delivers whole records (false from
// `deliver` stops).
TraceReadReport readRaw(QIODevice &in, const std::function<bool(const char *, int)> &deliver,
                        TraceProgress *progress = nullptr);
// The same for a file by name.
TraceReadReport readFile(const QString &fileName, const std::function<bool(const char *, int)> &deliver,
                         TraceProgress *progress = nullptr);

} // namespace UcanDat

#endif // UCANDAT_H
