#ifndef UDSLISTFILE_H
#define UDSLISTFILE_H

// UDS request list files (".qcul"): the request table of the CAN UDS console.
//
// Format (UTF-8, every line ended by a line feed):
//   the byte-order mark EF BB BF;
//   "QUELLAN CAN UDS List File V1.0";
//   a header line of the seven column names in the interface language;
//   one line per request, seven fields joined by ",":
//     selected ("1"/"0"), name, request PDU (hex bytes separated by blanks),
//     address type, suppress ("1"/"0"), check ("1"/"0", a blank, the
//     expected response bytes), delay in ms.
// Example: 1,reset,11 01,物理地址,0,1 51 01,10
//
// A field holding a comma, a double quote, a line break or a zero character
// is written between double quotes with inner quotes doubled (csvtext.h);
// a field that does not start with a quote is read up to the next comma, so
// files written without quotes read as before. The address type is written as "物理地址" or
// "功能地址" whatever the interface language; reading accepts those, their
// translations in both catalogues, their English forms and "0"/"1"; a row
// whose address type is none of them is refused (ReadResult::errors, with
// its line), never read as a physical request. Readers accept a file
// without the byte-order mark and lines ended by CR LF; fields after the
// seventh are ignored. Reading is the list files' (ListFile::parse): the
// whole file is decoded, and a row with fewer than seven fields, a line
// with a zero byte or bytes that are no UTF-8 and a last row without its
// line end are refused with their lines (ReadResult::errors).

#include "filewords.h"
#include "listformat.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <stdint.h>

namespace UdsListFile {

extern const char *const Magic; // "QUELLAN CAN UDS List File V1.0"

struct Row
{
    bool selected = true;
    QString name;
    QString pdu;           // as typed
    uint8_t addrType = 0;  // 0 physical, 1 functional
    bool suppress = false;
    bool check = false;
    QString expected;      // as typed
    QString delay = QStringLiteral("10");
};

bool operator==(const Row &a, const Row &b);

// The format: its columns over the list files' reader and writer.
const ListFile::Format &format();
// The header line's fields in the current interface language.
QStringList headerFields();
// The bytes a request holds at most (ISO-TP).
constexpr int kMaxPduBytes = 4095;
// The ranges of a row: the request PDU of at most 4095 bytes, the delay
// 0..4294967295 ms (may be empty). A row outside them is refused at reading
// (ReadResult::errors) with the range allowed.
QList<ListFile::FieldRange> fieldRanges(const QStringList &row);

// Address type texts: the stored (untranslated) form and the reading rule.
QString storedAddrType(uint8_t addrType);
// The address-type words: 0 "物理地址", 1 "功能地址".
FileWords addrTypeWords();

// Field splitting and joining with the quoting rule above: the program's
// CSV reader and writer (csvFields, csvLine).
QStringList splitLine(const QString &line);
QString joinFields(const QStringList &fields);

QByteArray encode(const QList<Row> &rows);

enum class ReadStatus { Ok, CannotOpen, NotAListFile };
struct ReadResult
{
    ReadStatus status = ReadStatus::Ok;
    QList<Row> rows;
    int skippedLines = 0; // row lines with fewer than seven fields (among `errors`)
    // Rows refused, in line order: an address type of neither language,
    // fewer than seven fields, a zero byte or bytes that are no UTF-8, a
    // last row cut short.
    QList<FileLineError> errors;
    QString reason; // why a file that is not Ok was refused (running language)
};

ReadResult decode(const QByteArray &bytes);

// Files. save() writes the whole file or reports why it could not.
bool save(const QString &path, const QList<Row> &rows, QString *error = nullptr);
ReadResult load(const QString &path);

// List operations on the ticked rows.
// Every ticked row moves one place up (a block of ticked rows moves as a
// whole; ticked rows at the top stay).
void moveSelectedUp(QList<Row> &rows);
void moveSelectedDown(QList<Row> &rows);
void removeSelected(QList<Row> &rows);

} // namespace UdsListFile

#endif // UDSLISTFILE_H
