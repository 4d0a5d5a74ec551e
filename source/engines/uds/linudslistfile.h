#ifndef LINUDSLISTFILE_H
#define LINUDSLISTFILE_H

// LIN UDS request list files (".lul"), rows handled as lists of fields.
//
// Both versions: UTF-8, the byte-order mark EF BB BF, a magic line, a header
// line of column titles in the interface language (readers skip it), one
// line per row, every line ended by a single line feed.
//
// Version 1.0, "QUELLAN LIN UDS List File V1.0", the send-list pages' file:
// eleven fields: selected "1"/"0", request ID, response ID, NAD, service ID
// (decimal when written; read in the C convention: 0x.. hexadecimal, 0..
// octal), parameter bytes as hex text, checksum model (0 classic, 1
// enhanced), get response "1"/"0", frame period, response time-out, delay
// (ms, decimal). Example: 1,60,61,127,16,00 11 22 33 44 55 66 77,0,1,10,100,0
//
// Version 2.0, "QUELLAN LIN UDS List File V2.0", the console's file: six
// fields: selected, name, request PDU as typed, suppress "1"/"0", check
// ("1"/"0", a blank, the expected bytes as typed), delay as typed.
// Example: 1,read VIN,22 F1 90,0,1 62 F1 90,10
//
// A field holding a comma, a double quote or a line break is written
// between double quotes with inner quotes doubled (the program's CSV
// writer), so a name with a comma survives a save; fields without them are
// written bare, exactly as before. Readers accept CR LF line ends and a
// missing byte-order mark. Reading is the list files' (ListFile::parse):
// the whole file is decoded; empty lines are passed over; a line with a
// zero byte or bytes that are no UTF-8, a quote left open and a last row
// without its line end are refused with their lines (Content::errors), the
// other rows read as they are.

#include "filewords.h"
#include "listformat.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <stdint.h>

namespace LinUdsListFile {

extern const char *const MagicV1; // "QUELLAN LIN UDS List File V1.0"
extern const char *const MagicV2; // "QUELLAN LIN UDS List File V2.0"

using Rows = QList<QStringList>;

// The formats of version 1 and 2: their columns over the list files'
// reader and writer.
const ListFile::Format &format(int version);
QStringList headerV1();
QStringList headerV2();

// Whole file bytes of a version (1 or 2) with the given rows.
QByteArray encode(int version, const Rows &rows);

enum class Status { Ok, CannotOpen, NotAListFile, TooLarge };

// A list file holds a few hundred requests; a larger file than this is not
// read (TooLarge).
constexpr qint64 MaxFileBytes = 8 * 1024 * 1024;
struct Content
{
    Status status = Status::Ok;
    int version = 0;  // 1, 2, or 0: the first line is neither magic line
    Rows rows;        // split lines after the header, as they stand
    QList<int> lines; // the file line (1-based) each row starts on
    QList<FileLineError> errors; // rows refused, with their lines
    QString reason;   // why a file that is not Ok was refused (running language)
};
// A file of either version, or with `onlyVersion` (1 or 2) only of that one
// (a file of the other is NotAListFile).
Content decode(const QByteArray &bytes, int onlyVersion = 0);

bool save(const QString &path, int version, const Rows &rows, QString *error = nullptr);
Content load(const QString &path, int onlyVersion = 0);

// An unsigned number in the C convention (0x hexadecimal, leading 0 octal,
// else decimal); 0 when it does not read.
uint32_t parseCNumber(const QString &text);
// The ranges of a version 1.0 row: request and response ID 0..3F, NAD and
// service ID 0..FF (C convention), at most 4094 parameter bytes (the
// service ID and they make a request),
// checksum model and get response 0..1, frame period, response time-out
// and delay 0..4294967295 (C convention).
QList<ListFile::FieldRange> rangesV1(const QStringList &row);
// The ranges of a version 2.0 row: a request PDU of at most 4095 bytes, the
// delay 0..2147483647 ms (may be empty).
QList<ListFile::FieldRange> rangesV2(const QStringList &row);

// A version 1.0 row as a version 2.0 row: no name, request = service ID in
// hexadecimal (at least two digits) and the parameters, suppress when no
// response is expected, check off, the delay. Empty for a row with fewer
// than eleven fields.
QStringList v1RowToV2(const QStringList &v1);

// The rows whose first field is "1" move one place up (down) as a block; a
// ticked row at the edge stays. removeTicked drops every ticked row.
void moveTickedUp(Rows &rows);
void moveTickedDown(Rows &rows);
void removeTicked(Rows &rows);

} // namespace LinUdsListFile

#endif // LINUDSLISTFILE_H
