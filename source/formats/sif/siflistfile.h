#ifndef SIFLISTFILE_H
#define SIFLISTFILE_H

// The SIF send list as files, and list rows as adapter records. Free of
// widgets: the send page reads its table rows as lists of fields.
//
// The SIF list file (".siflist") is a shared list file (listfile.h): magic
// line "QUELLAN SIF List File V1.0", one title per field (titles(); readers
// skip the line, so files with the older four titles read alike), then one record per
// row with six fields: 0 select ("1"/"0"), 1 data (hexadecimal bytes
// separated by blanks), 2 frame period in ms, 3 send count (0..255), 4 empty
// (the row's button), 5 remark. Records of fewer than 4 fields are skipped;
// a missing remark is empty; a record outside fieldRanges is refused. A field with a comma, a quote or a line
// break is quoted (older files never were, and read as before).
//
// Plain functions; safe from any thread.

#include "listformat.h"
#include "sifmsg.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

namespace SifListFile {

enum Field { Select, Data, Period, Count, Button, Remark, FieldCount };

// Lists hold at most this many rows; a file with more is cut and says so.
constexpr int kMaxRows = 100000;
// Records a list send hands to the adapter at most.
constexpr int kMaxListRecords = 64;

// The format: its columns over the list files' reader and writer.
const ListFile::Format &format();
QString magic();
// The column words of line 2, translated.
QStringList titles();

// A record as a six-field row (count clamped, remark filled in); an empty
// list for a record of fewer than 4 fields.
QStringList normalizedRow(const QStringList &fields);

struct List
{
    ListFile::Status status = ListFile::Status::CannotOpen;
    QList<QStringList> rows; // normalised
    bool cut = false;        // more than kMaxRows rows: the rest was left out
    bool tooLarge = false;   // not read: larger than ListFile::kMaxFileBytes
};

List fromContent(const ListFile::Content &content);
// The hex field, the data bytes: a record whose data does not read is
// refused at reading (Content::errors) with its line, column and place.
QList<ListFile::HexColumn> hexColumns();
// The ranges of a row: 0..20 data bytes (SifRecord::kMaxData), the period
// 0..4294967295 ms and the send count 0..255 (both may be empty). A record
// outside them is refused at reading (Content::errors) with the range
// allowed, not cut into it.
QList<ListFile::FieldRange> fieldRanges(const QStringList &row);
// The first range problem of a page row (empty: none); sends refuse such a
// row before rowRecord.
QString rowProblem(const QStringList &row);
// The records of a file image with those refused: hex fields that do not
// read (hexColumns), values outside fieldRanges.
ListFile::Content checked(ListFile::Content content);
// The file's records with those refused.
ListFile::Content readContent(const QString &path);
List read(const QString &path);
bool write(const QString &path, const QList<QStringList> &rows, bool byteOrderMark, QString *error = nullptr);

// The adapter record of a row: its data bytes (at most 20), period (decimal
// ms; unreadable: 0) and send count. False when the data holds a part that
// is no hexadecimal number (*bad receives it).
bool rowRecord(const QStringList &row, SIF_MSG *out, QString *bad = nullptr);

// Frame time the list estimate counts for a record (ms, whole): sync low and
// high plus the data bits at the logic-0 times.
quint32 frameTimeMs(const SIF_MSG &msg, const SIF_CONFIG &config);
// How long the adapter plays `records` `repeat` times (ms): per record the
// longer of its frame time and its period, times its send count; a 32-bit
// product. 0 for repeat 0 or below.
quint32 playTimeMs(const QVector<SIF_MSG> &records, const SIF_CONFIG &config, int repeat);

} // namespace SifListFile

#endif // SIFLISTFILE_H
