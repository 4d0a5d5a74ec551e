#ifndef UCANSENDRECORDS_H
#define UCANSENDRECORDS_H

// The UCAN_RAW_MSG send records of the UART-CAN send page, built without
// widgets: the record fields are TimeStamp = frame period (µs),
// TimeStampHigh = sends per pass, BreakBits = the channel's configured break,
// DataLen and Data = the bytes, Flags 0, the rest zero.
//
//  - A single send takes the editor's text with white space collapsed (an
//    empty text is one byte 0), at most 128 bytes, once per pass.
//  - A list row (the list file's fields: select, data, period, count,
//    remark) takes at most 64 bytes; its count must be 1..255 (a count
//    outside is refused with the row's number, never cut to 8 bits); a
//    period that is no number is 0.
//  - A list send takes the checked rows among the first 192.
// Durations are 64-bit milliseconds.
//
// Plain functions, any thread.

#include "ucanmsg.h"

#include "sendrecordlist.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

namespace UcanSendRecords {

constexpr int kMaxSingleData = 128;
constexpr int kMaxRowData = 64;
constexpr int kMaxListRows = 192;
constexpr int kMaxRowCount = 255;

// The bytes of a hex field (HexField), at most `max`: none when a part is no
// byte (rowRecord refuses such a row; the page refuses such a panel).
QVector<quint8> parseHexBytes(const QString &text, int max);

UCAN_RAW_MSG singleRecord(const QString &dataText, quint32 periodUs, quint8 breakBits);

// The record of a list row; false (with the reason in *error) for a count
// outside 1..255 or a row of fewer than 5 fields.
bool rowRecord(const QStringList &fields, quint8 breakBits, UCAN_RAW_MSG *out, QString *error = nullptr);

using ListBuild = SendRecordList<UCAN_RAW_MSG>;
// The checked rows among the first 192 of `rows`.
ListBuild listRecords(const QList<QStringList> &rows, quint8 breakBits);

// The end timer of a send of `passes` passes lasting `passUs` each: 0 for
// none (passes of 0 or -1).
qint64 durationMs(qint64 passUs, qint64 passes);

} // namespace UcanSendRecords

#endif // UCANSENDRECORDS_H
