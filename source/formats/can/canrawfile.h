#ifndef CANRAWFILE_H
#define CANRAWFILE_H

// CAN raw record files (".cdat"): a 256-byte head holding one Latin-1 line,
// a tag and "_CAN_DATA" and CR LF, padded with zero bytes; then fixed-size
// records back to back from offset 256: 76-byte CANFD_MSG or 20-byte CAN_MSG
// records. Time stamps are µs (40 bits: TimeStamp and TimeStampHigh).
//
// The tag tells the record size: writers put the device's model text there
// ("KQV0503"), or the product name of the record kind when the model would
// not read back as that kind; older files name a product. Recognised heads
// (the trace files' rule, canRawRecordSize in rawrecordfile.h):
//   CAN FD records: the line equals "PODLCANFD&LIN_CAN_DATA", or contains
//                   "_CAN_DATA" together with "KQV05";
//   CAN records:    "PODLCAN&LIN_CAN_DATA", "PODLINK_CAN_DATA", or a line
//                   with "_CAN_DATA" and "KQV04".
// A record area that is not a whole number of records ends with a partial
// record; readers drop it.
//
// Plain functions; safe from any thread.

#include "podlink_types.h"

#include <QByteArray>
#include <QString>
#include <QVector>

namespace CanRawFile {

constexpr int kHeadBytes = 256; // RawRecordFile::kHeadBytes

enum class RecordKind { None, CANFD, CAN };

// The record kind a head line announces (CR, LF already removed or not).
RecordKind kindOfHeadLine(const QString &line);

// The 256-byte head for `tag` (a model text): tag + "_CAN_DATA\r\n" in
// Latin-1, zero-padded. A tag too long to fit with its line end and one zero
// byte is cut.
QByteArray head(const QString &tag);

struct Content
{
    bool ok = false;          // the file was read and its head recognised
    RecordKind kind = RecordKind::None;
    QVector<CANFD_MSG> canfd; // kind CANFD
    QVector<CAN_MSG> can;     // kind CAN
    qint64 totalRecords = 0;  // whole records in the file (before maxRecords)
};

// Reads at most maxRecords records (-1: all) of a file image / a file.
Content parse(const QByteArray &bytes, int maxRecords = -1);
Content read(const QString &path, int maxRecords = -1);

// Writes head(tag) and the records. The file is replaced only when
// everything was written; false (with the reason in `error`) otherwise.
bool write(const QString &path, const QString &tag, const QVector<CANFD_MSG> &records, QString *error = nullptr);
bool write(const QString &path, const QString &tag, const QVector<CAN_MSG> &records, QString *error = nullptr);

// The 40-bit time stamp of a record, µs, and setting it.
quint64 timeUs(const CANFD_MSG &m);
quint64 timeUs(const CAN_MSG &m);
void setTimeUs(CANFD_MSG &m, quint64 us);
void setTimeUs(CAN_MSG &m, quint64 us);

} // namespace CanRawFile

#endif // CANRAWFILE_H
