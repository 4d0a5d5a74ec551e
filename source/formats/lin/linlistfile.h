#ifndef LINLISTFILE_H
#define LINLISTFILE_H

// The LIN send list as files, and one list row as a send request. Free of
// widgets: the send page reads its table rows as lists of fields and hands
// them here.
//
// The LIN list file (".linlist") is a shared list file (listfile.h): magic
// line "QUELLAN LIN List File V1.0", the column titles, then one record per
// row with ten fields:
//   0 select ("1"/"0"), 1 frame type, 2 checksum model, 3 ID (hex; empty for
//   a sync break), 4 data (hex bytes separated by blanks), 5 delay (ms),
//   6 send count, 7 remark, 8 E2E, 9 DID (hex).
// Records with 5 fields or fewer are skipped; 6 to 9 fields take the
// defaults of the missing ones (send count "1", empty remark, E2E off, DID
// "0"). Words are written as source words and read in the words of both
// catalogues (listwords.h); rows keep the source words. A row whose word is
// neither is refused with its line (List::errors). A field with a comma, a
// quote or a line break is quoted (older files never were, and read as
// before).
//
// Imports: raw LIN data (".ldat": model text + "_LIN_DATA" head, 20-byte
// LIN_EX_MSG records whose 40-bit Timestamp is ms) becomes rows whose delay
// is the time to the next record (the last 0); Melexis-style ".lin" lists
// become rows line by line (parseMlxLine). Export to raw LIN data writes the
// rows' frames with running times: record k at the sum of the delays of the
// rows before it, so that an import gives the delays back.
//
// Plain functions; safe from any thread.

#include "channelconfig.h"
#include "filewords.h"
#include "linmsginfo.h"
#include "linsendmsg.h"
#include "listformat.h"
#include "podlink_types.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

namespace LinListFile {

enum Field { Select, Type, Check, Id, Data, Delay, Count, Remark, E2E, DID, FieldCount };

// Lists hold at most this many rows; a file or import with more is cut and
// says so.
constexpr int kMaxRows = 100000;

// The format: its columns over the list files' reader and writer.
const ListFile::Format &format();
QString magic();
// The ten column titles, translated.
QStringList titles();

// A record as a ten-field row with the defaults of missing fields; an empty
// list for a record with 5 fields or fewer.
QStringList normalizedRow(const QStringList &fields);

struct List
{
    ListFile::Status status = ListFile::Status::CannotOpen;
    QList<QStringList> rows; // normalised, source words
    QList<int> lines;        // the file line of each row
    QList<FileLineError> errors; // rows refused
    bool cut = false;        // more than kMaxRows rows: the rest was left out
    QString reason;          // why a file that is not Ok was refused (ListFile::Content::reason)
};

// The word fields of a normalised row.
QList<ListFile::WordField> wordFields();
// Its hex fields: the frame ID (up to 2 digits, empty in a break row), the
// data bytes and the DID
// (up to 8 digits, may be empty); a row with one that does not read is
// refused at reading (List::errors).
QList<ListFile::HexColumn> hexColumns();

// The ranges of a normalised row (stored words): the identifier 0..3F
// (none in a sync break row), at most 8 data bytes, the delay
// 0..4294967295 ms and the send count 0..2147483647 (each may be empty). A
// row outside them is refused at reading (List::errors), never sent as
// something else.
QList<ListFile::FieldRange> fieldRanges(const QStringList &row);

List fromContent(const ListFile::Content &content);
// The rows of `list` a send would take (select field not "0") whose data
// field is no hex bytes (HexField) or that leave a range, with their lines: a sender refuses such a
// list before anything is sent.
QList<FileLineError> dataErrors(const List &list);
List read(const QString &path);

// A row as the send page keeps it: ticked "1" or "0", the stored words (a
// frame type of neither catalogue a master write, a checksum model of
// neither enhanced, an E2E word other than "禁止" on), no ID for a sync
// break, data without line breaks and only for a master write. Empty for a
// record of 5 fields or fewer. A row that is kept so already comes back
// shared with `fields`, not copied: a long list is not copied row by row.
QStringList pageRow(const QStringList &fields);
// The file's rows as the page keeps them (pageRow), read as read() does:
// the whole read, also from a thread of the page's reader.
List readPage(const QString &path);
bool write(const QString &path, const QList<QStringList> &rows, bool byteOrderMark, QString *error = nullptr);

// ---------------------------------------------------------------- requests

// The send request of a row (normalised fields, inside fieldRanges: sends
// refuse other rows first, rowDataRefusal): type, checksum model, ID (hex;
// 255 for a sync break), data (at most 8 bytes,
// none unless a master write), delay (decimal ms) in the template's
// Timestamp, the channel's break length in TimestampHigh, the type in bits
// 4..7 of ChannelKind; SendMsgNum the send count (1 when it reads as 0, is
// empty, negative or unreadable); SendTimes 1; E2E on when the row asks for
// it and the channel has an E2E library (e2eLibrary), with DID from the row.
LIN_SEND_MSG_INFO requestOf(const QStringList &row, const LIN_CONFIG &channel, bool e2eLibrary,
                            const QString &model = QString());

// The refusal of the first selected row (select field neither empty nor
// "0", as the page ticks it) whose data field is no hex bytes
// (HexField::refusal) or that holds a value outside its field's range
// (fieldRanges, ListFile::rowRefusal); empty when every selected row reads. Sends and writes refuse such a list before anything goes out.
QString rowDataRefusal(const QList<QStringList> &rows);
// The same for one row (0-based `index`, named in the refusal), selected or
// not: its row send refuses it so.
QString rowRefusal(const QStringList &row, int index);

// The list entry of a request: the template, the send count (at most
// INT32_MAX), the E2E flag, DID and state.
LIN_MSG_INFO entryOf(const LIN_SEND_MSG_INFO &request);

// ----------------------------------------------------------- raw LIN data

struct Raw
{
    bool ok = false; // read, and its head names LIN records
    QVector<LIN_EX_MSG> records;
    bool cut = false; // more than kMaxRows records
};

// True when a head line names raw LIN records (contains "_LIN_DATA").
bool isRawHeadLine(const QString &line);
Raw parseRaw(const QByteArray &bytes);
Raw readRaw(const QString &path);
// Every record's Timestamp becomes the time to the next record (40-bit ms
// difference, at most 32 bits; a later record stamped earlier gives 0), the
// last 0, TimestampHigh 0.
void toDelays(QVector<LIN_EX_MSG> &records);
// Rows of delay-mode records: selected; the type from bits 4..6 of
// ChannelKind (5 sync break, 2 master read, anything else master write);
// the checksum model (CheckType not 0: enhanced); the ID; the data of a
// master write (at most 8 bytes); the delay; send count 1, no remark, E2E
// off, DID 0.
QList<QStringList> rowsOfRecords(const QVector<LIN_EX_MSG> &records);
// The records of requests for a raw LIN data file: the frame (protected
// identifier, checksum of a master write, the type in ChannelKind) with its
// running time.
QVector<LIN_EX_MSG> exportRecords(const QList<LIN_SEND_MSG_INFO> &requests);
bool writeRaw(const QString &path, const QString &model, const QVector<LIN_EX_MSG> &records,
              QString *error = nullptr);

// ------------------------------------------------------ Melexis ".lin" lists

// One line of a Melexis-style list, e.g. "Lamp: M2S, $3C, $01, $02, CK20;":
// white space simplified; empty lines, lines starting with "*" and lines
// without ":" give nothing (false). The remark is the part before the first
// ":"; of the second part, blanks and ";" removed, split at ",": the first
// field "M2S" (master write) or "S2M" (master read), any case; the last field
// holds "CK13" (classic) or "CK20" (enhanced); the ID is the second field
// without its first character; the data are the third to tenth fields that
// contain "$", each without its first character. The row: selected, delay
// 20, send count 1.
bool parseMlxLine(const QString &line, QStringList *row);
// The parts of such a line that parseMlxLine and the Melexis trace reader
// share: the remark, the items (blanks and ";" removed), the type index
// (MasterWrite or MasterRead) and the checksum model (0 classic, 1
// enhanced). False for lines that carry no frame (as parseMlxLine, which
// also needs an ID item).
struct MlxLine
{
    QString remark;
    QStringList items;
    int type = 0;
    int check = 0;
};
bool splitMlxLine(const QString &line, MlxLine *out);
struct Mlx
{
    bool ok = false; // the file could be read
    QList<QStringList> rows;
    bool cut = false;
    // Lines not read: a zero byte, bytes that are no UTF-8, a file that
    // ends inside a character (FileLineErrors::textFaults).
    QList<FileLineError> errors;
};
Mlx readMlx(const QString &path);

// ------------------------------------------------------------ any LIN file

// Frames for the LIN flash loaders: a ".lin" file read as a Melexis list
// (LINFileConverter::getMlxListFileLIN), anything else as any LIN file the
// converter recognises, in delay mode. Empty when the file cannot be read or
// is none of them.
QList<LIN_EX_MSG> getLINMsgFromFile(const QString &path);

} // namespace LinListFile

#endif // LINLISTFILE_H
