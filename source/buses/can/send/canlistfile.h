#ifndef CANLISTFILE_H
#define CANLISTFILE_H

// The CAN send list file (".canlist"), on the shared list-file format
// (listfile.h): magic line "QUELLAN CAN List File V1.0", the column titles,
// an optional settings record and one record per send-list row.
//
// Settings record: the translated word "设置", the list send mode index
// (0 "顺序发送", 1 "并行发送", 2 "硬件顺序发送", 3 "硬件并行发送"), the fail
// type index (0 "失败终止", 1 "失败重传"), the list send times (-1 while
// looping) and the loop flag ("1"/"0"); 5 to 8 fields, wherever it stands.
//
// Row records have 12 fields (CanSendPlan::RowField). Older writers left
// fields out: 9 fields (no send count: the ninth is the comment) and 10 or
// 11 fields (no E2E and DID) read with the missing fields at their defaults.
// Other records with fewer than 9 fields are ignored.
//
// Words (listwords.h): the settings word and the frame type, CAN type,
// frame format and E2E fields are written in their stored form whatever the
// interface language; reading takes the words of both catalogues and hands
// the rows on with the running language's words (what the page compares
// and shows). A row with a word of neither is refused with its line
// (List::errors); the other rows are read.

#include "listformat.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace CanListFile {

// The format: its columns over the list files' reader and writer.
const ListFile::Format &format();
QString magic();
// The column titles, translated (the ID title is not).
QStringList titles();

struct ListSettings
{
    int mode = 0;
    int failType = 0;
    int listSendTimes = 1;
    bool loop = false;
};

bool isSettingsRecord(const QStringList &fields);
ListSettings settingsOf(const QStringList &fields);
QStringList settingsRecord(const ListSettings &s);

// A row record in the 12-field layout with the defaults of the missing
// fields filled in; an empty list for a record that is no row.
QStringList normalizedRow(const QStringList &fields);

struct List
{
    ListFile::Status status = ListFile::Status::CannotOpen;
    bool hasSettings = false;
    ListSettings settings; // the last settings record
    QList<QStringList> rows; // normalised, words in the running language
    QList<int> lines;        // the file line of each row
    QList<FileLineError> errors; // rows refused
    QString reason;          // why a file that is not Ok was refused (ListFile::Content::reason)
};

// The word fields of a normalised row.
QList<ListFile::WordField> wordFields();
// Its hex fields: the identifier (up to 8 digits), the data bytes and the
// DID (up to 8 digits, may be empty). A row with one that does not read is
// refused at reading (List::errors).
QList<ListFile::HexColumn> hexColumns();

// The ranges of a normalised row (words in the running language): the
// identifier 0..7FF for a standard frame, 0..1FFFFFFF for an extended one;
// the length 0..8 for CAN, also 12, 16, 20, 24, 32, 48 and 64 for CAN FD;
// at most 8 data bytes for CAN, 64 for CAN FD; the delay 0..4294967295 ms
// and the send count 0..2147483647 (both may be empty). A row outside them
// is refused at reading (List::errors), never sent as something else.
QList<ListFile::FieldRange> fieldRanges(const QStringList &row);

List fromContent(const ListFile::Content &content);
// The rows of `list` a send would take (select field not "0") whose data
// field is no hex bytes (HexField) or that leave a range, with their lines: a sender refuses such a
// list before anything is sent.
QList<FileLineError> dataErrors(const List &list);
List read(const QString &path);
// The settings record first, then the rows; with a byte-order mark when bom.
bool write(const QString &path, const ListSettings &settings, const QList<QStringList> &rows, bool bom,
           QString *error = nullptr);
// Records as they stand (settings records and rows) with their words in
// the stored form, and written so.
QList<QStringList> storedRecords(QList<QStringList> records);
bool writeRecords(const QString &path, const QList<QStringList> &records, bool bom, QString *error = nullptr);

} // namespace CanListFile

#endif // CANLISTFILE_H
