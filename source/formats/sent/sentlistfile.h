#ifndef SENTLISTFILE_H
#define SENTLISTFILE_H

// The SENT send lists as ".sentlist" files, in two kinds (listfile.h):
//   fast channel  magic "QUELLAN Sent FastCh List File V1.0", seven fields:
//                 0 select ("1"/"0"), 1 trigger total time and 2 trigger low
//                 time in ticks (decimal, 0..120), 3 status (base 2),
//                 4 data nibbles (hexadecimal groups), 5 sends (0..255),
//                 6 remark; a record of six fields lacks the status, which
//                 reads as "0000";
//   serial        magic "QUELLAN Sent SlowCh List File V1.0", seven fields:
//                 0 select, 1 frame type (2, 3 or 4), 2 ID, 3 data (decimal,
//                 capped at the type's maxima), 4 sends (0..255), 5 empty,
//                 6 remark.
// Shorter records are skipped. A record with a field outside its range
// (fastRanges, slowRanges) is refused at reading with its line, the column,
// the field as typed and the range allowed (List::errors), never cut or
// masked into the range. A field with a comma, quote or line
// break is quoted when written (older files never were and read as before).
//
// Plain functions; any thread.

#include "listformat.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace SentListFile {

enum class Kind { Fast, Slow };
enum FastField { FSelect, FTotal, FLow, FStatus, FData, FSends, FRemark, FastFieldCount };
enum SlowField { SSelect, SType, SId, SData, SSends, SButton, SRemark, SlowFieldCount };

// Lists hold at most this many rows; a file with more is cut and says so.
constexpr int kMaxRows = 100000;

// The formats: their columns over the list files' reader and writer.
const ListFile::Format &format(Kind kind);
QString magic(Kind kind);
// The column words of line 2, translated.
QStringList titles(Kind kind);

// A record as a normalised row of seven fields; empty when it is too short.
QStringList fastRow(QStringList fields);
QStringList slowRow(const QStringList &fields);
// A number as the lists write it: up to six significant digits, no trailing
// zeros (56, 12.5).
QString number(double v);

// The ranges of a fast-channel record (of six or seven fields): trigger
// times 0..120 ticks, status 0..1111 (binary, may be empty), 0..8 nibbles
// of 0..F each, sends 0..255.
QList<ListFile::FieldRange> fastRanges(const QStringList &record);
// The ranges of a serial record: frame type 2..4, ID and data up to the
// type's maxima (SentSendRecord::slowIdMax, slowDataMax), sends 0..255.
QList<ListFile::FieldRange> slowRanges(const QStringList &record);
// The records of a file image with those outside their ranges refused
// (Content::errors).
ListFile::Content checked(Kind kind, ListFile::Content content);
ListFile::Content readContent(Kind kind, const QString &path);

struct List
{
    ListFile::Status status = ListFile::Status::CannotOpen;
    QList<QStringList> rows; // normalised
    QList<FileLineError> errors; // records refused, with their lines
    bool cut = false;        // more than kMaxRows rows: the rest was left out
};

// The rows of records checked() has passed.
List fromContent(Kind kind, const ListFile::Content &content);
List parse(Kind kind, const QByteArray &bytes);
List read(Kind kind, const QString &path);
bool write(Kind kind, const QString &path, const QList<QStringList> &rows, bool byteOrderMark,
           QString *error = nullptr);

} // namespace SentListFile

#endif // SENTLISTFILE_H
