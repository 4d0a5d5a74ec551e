#ifndef LISTFILE_H
#define LISTFILE_H

// Send-list files (".canlist", ".linlist", ...): UTF-8 text, CR LF line ends
// written (LF, CR LF and a lone CR read as line ends: textlines.h),
// an optional byte-order mark, then
//   line 1  the magic line of the bus (compared exactly, case-sensitive),
//   line 2  column titles (readers skip it),
//   line 3… one record per line, fields separated by ",".
// Fields are written through the program's CSV writer (csvtext.h): as they
// are unless they hold a ",", a double quote, a CR, an LF or a zero
// character; such a field is written in double quotes with its quotes
// doubled (RFC 4180). Readers accept both forms, so files of older writers
// (never quoted) read as before, and a comment with a comma survives a
// save and load.
//
// Reading never fails half-way: a file is read and parsed completely before
// the caller sees anything. The whole file is decoded: a line that the one
// check of text lines faults (TextLines::faults: a zero byte, bytes that are
// no UTF-8, the file ending inside a character) refuses its record with its
// line (Content::errors), and so does a last record without its line end or
// with a quote left open (every writer ends its records with its line end,
// so such a record was cut short); the other records are read. A format's
// columns and what they hold are a ListFile::Format (listformat.h). Writing goes through a
// temporary file that replaces the target only once it is complete, so a
// failed write leaves the old file as it was.
//
// Plain functions without state; safe from any thread.

#include "filewords.h"

#include <QByteArray>
#include <QList>
#include <QVector>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace ListFile {

// Files larger than this are refused as malformed (a list holds at most a
// few thousand lines of a few hundred bytes).
constexpr qint64 kMaxFileBytes = 32 * 1024 * 1024;

enum class Status {
    Ok,
    CannotOpen,  // missing, unreadable or too large
    WrongMagic,  // the first line is not the expected magic line
};

struct Content
{
    Status status = Status::CannotOpen;
    // The records after the title line, each split into its fields, in file
    // order. Empty lines are skipped.
    QList<QStringList> records;
    // The file line (1-based, the magic line is 1) each record starts on;
    // as many as `records`.
    QList<int> lines;
    // Records refused with their lines: by the parse (a zero byte, bytes
    // that are no UTF-8, a record cut short) and by checkWords.
    QList<FileLineError> errors;
    // Records read as they stand whose values the page cannot use as they
    // are (shown with FileLineErrors::reportKept; the reader of the page
    // fills it).
    QList<FileLineError> kept;
    // CannotOpen because the file is larger than kMaxFileBytes.
    bool tooLarge = false;
    // Why a file that is not Ok was refused (running language): the file
    // missing or unreadable, its size, an empty file, a UTF-16 file, the
    // first line it has instead of the magic line.
    QString reason;
};

// The message for a file that was refused: the file and the reason
// (FileLineErrors::wrongFormat for WrongMagic, FileLineErrors::unreadable
// otherwise).
QString refusal(const QString &path, const Content &content);
QString refusal(const QString &path, Status status, const QString &reason);
// The reason for a file of `bytes` bytes, over kMaxFileBytes.
QString tooLargeReason(qint64 bytes);

// A field that holds a word (filewords.h): its index in a record, its
// vocabulary and its column title for messages.
struct WordField
{
    int index;
    FileWords words;
    QString column;
};

// Checks the word fields of every record: a known word is put into the
// running language's form (what the interface compares and shows) or, with
// `stored`, into the stored form; a record with an unknown word is removed
// and reported in `errors` with its line. Fields a record does not have are
// not checked.
void checkWords(Content *content, const QList<WordField> &fields, bool stored = false);
// The records with their word fields in the stored form (for writers);
// unknown words are written as they are.
QList<QStringList> storedWords(QList<QStringList> records, const QList<WordField> &fields);

// A field that holds hexadecimal text: its index in a record, its column
// title for messages and what it holds: data bytes (maxDigits 0, read by
// HexField::parse; an empty field is no bytes) or one number of at most
// maxDigits digits (HexField::parseNumber), which with `optional` may be
// empty.
struct HexColumn
{
    int index;
    QString column;
    int maxDigits = 0;
    bool optional = false;
};

// The message of a hex field that does not read (empty: it reads): the
// column, the field, and the part or character that is no hex with its
// place in the field.
QString hexProblem(const HexColumn &column, const QString &field);
// Checks the hex fields of every record as the page's boxes read them: a
// record with a field that does not read is removed and reported in
// `errors` with its line, its column and the place in the field (the
// report names the file). Fields a record does not have are not checked;
// `skip` (when given) exempts records that are no rows (a settings record).
void checkHex(Content *content, const QList<HexColumn> &columns,
              bool (*skip)(const QStringList &record) = nullptr);

// The range a field of a row must keep: beside the hex check, what a row
// may hold before it is sent. A field holds
//   Decimal  a decimal integer (blanks around it allowed),
//   Hex      a hexadecimal number (read as HexField::parseNumber reads it;
//            one that does not read is left to checkHex),
//   Bytes    data bytes (HexField::parse), the range is their number,
//   Number   an integer in the C convention ("0x" hexadecimal, a leading 0
//            octal, else decimal),
//   Real     a decimal number with or without fraction (12.5),
//   Binary   binary digits ("0101"),
//   Nibbles  hexadecimal groups separated by blanks, each one nibble
//            (0..F, "0x" and leading zeros allowed), the range their number,
// and it must lie from min to max or be one of `also` (the lengths of a CAN
// FD frame past 8). With `optional` an empty field is taken (the reader
// fills in its default). Nothing is ever cut or masked into the range: a
// row outside it is refused whole.
struct FieldRange
{
    enum Kind { Decimal, Hex, Bytes, Number, Real, Binary, Nibbles };
    int index;
    QString column;
    Kind kind = Decimal;
    qint64 min = 0;
    qint64 max = 0;
    bool optional = false;
    QVector<qint64> also = {};
};
// The ranges of one record: a format declares them by the record's other
// fields (the identifier by frame format, the length by CAN type). A check
// of a whole list may hand in ranges it built once per kind of record.
using RangesOf = std::function<QList<FieldRange>(const QStringList &record)>;

// The values a range allows as text, e.g. "0～8", "0～8、12、16" or, for a
// hex field, "0～7FF" (running language).
QString rangeText(const FieldRange &range);
// The message of a field outside its range (empty: inside it): the column,
// the field as typed and the range allowed.
QString rangeProblem(const FieldRange &range, const QString &field);
// The first problem of a record's fields by `ranges` (empty: every field is
// inside). Fields a record does not have are not checked.
QString rangesProblem(const QList<FieldRange> &ranges, const QStringList &record);
// Checks every record by the ranges its format declares for it, after
// checkHex: a record with a field outside its range is removed and reported
// in `errors` with its line (the report names the file); `skip` (when
// given) exempts records that are no rows.
void checkRanges(Content *content, const RangesOf &ranges, bool (*skip)(const QStringList &record) = nullptr);
// Ranges for a check of a whole list, built once per kind of record rather
// than for every record: kindOf(record) gives its kind (0 <= kind < kinds),
// build(record) the ranges of a record of that kind.
template <class KindOf, class Build>
RangesOf rangesByKind(int kinds, KindOf kindOf, Build build)
{
    auto built = std::make_shared<QVector<QList<FieldRange>>>(kinds);
    auto known = std::make_shared<QVector<bool>>(kinds, false);
    return [=](const QStringList &record) {
        const int kind = kindOf(record);
        if (kind < 0 || kind >= kinds)
            return build(record);
        if (!known->at(kind)) {
            (*built)[kind] = build(record);
            (*known)[kind] = true;
        }
        return built->at(kind);
    };
}

// What a send page shows when it refuses a row of its table (0-based `row`)
// for `problem`: "第n行：" and the problem.
QString rowRefusal(int row, const QString &problem);

// The largest 32-bit values, for ranges.
constexpr qint64 kMaxUInt32 = 0xFFFFFFFFll;
constexpr qint64 kMaxInt32 = 0x7FFFFFFFll;

// Parses a whole file image. The first line is decoded as UTF-8 with a
// leading byte-order mark dropped, then CR and LF are removed; it must
// equal `magic` (a first line with a zero byte is none). A byte-order mark
// at the start of line 2 is dropped too.
Content parse(const QByteArray &bytes, const QString &magic);

// Reads and parses the file at `path`.
Content read(const QString &path, const QString &magic);
// The number of records a file image holds (non-empty lines after the
// magic and title lines, line breaks inside quotes kept in their record,
// refused records not counted), counted on the bytes without building
// them: a list too long for its adapter is refused before any record is
// built. The same number as the records parse() yields.
int countRecords(const QByteArray &bytes);

// One record as a line without its CR LF, fields quoted where needed
// (csvLine).
QString joinRecord(const QStringList &fields);

// Splits one line (without line end) into fields, honouring quotes
// (csvFields).
QStringList splitRecord(const QString &line);

// The file image: optional byte-order mark, the magic line, the titles
// joined by ",", then every record, each line ended by `lineEnd` (CR LF, or
// the LF of the request lists).
QByteArray compose(const QString &magic, const QStringList &titles, const QList<QStringList> &records,
                   bool byteOrderMark, const QString &lineEnd = QStringLiteral("\r\n"));

// Writes compose(...) to `path`, replacing the file only when the whole
// image was written. False when the folder or file cannot be written;
// `error` then receives the reason.
bool write(const QString &path, const QString &magic, const QStringList &titles, const QList<QStringList> &records,
           bool byteOrderMark, QString *error = nullptr);

} // namespace ListFile

#endif // LISTFILE_H
