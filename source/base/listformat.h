#ifndef LISTFORMAT_H
#define LISTFORMAT_H

// One list format (".canlist", ".kwplist", ...) as a table of its columns
// over the one reader and writer of list files (listfile.h): the magic line,
// then per column its title (written to line 2 in the running language and
// named in every refusal) and what its field holds:
//   text     taken as it stands;
//   a word   of a vocabulary (FileWords): written in its stored form, read
//            in the forms of both catalogues, an unknown word refused;
//   hex      data bytes or one number of at most so many digits, read as the
//            page's boxes read them (HexField), one that does not read
//            refused with the place in the field;
//   a range  what the value may be (FieldRange: decimal, hexadecimal, C
//            convention, real, binary, data bytes or nibbles counted), one
//            outside it refused with the range allowed.
// A column may be hex and ranged at once (data bytes and their number, an
// identifier and its range). Reading checks the words of every record, then
// their hex fields, then their ranges, and refuses a record with its line,
// column and reason (Content::errors); the other records are read. A format
// whose ranges depend on a record's other fields (the identifier by frame
// format, the data by the length its format byte gives) names that in
// `rowRanges`.
//
// A format is a constant: its texts are source texts, translated when they
// are used, and its vocabularies are built for each read. Const use is safe
// from any thread.

#include "filewords.h"
#include "listfile.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

namespace ListFile {

struct Column
{
    enum Hex { NoHex, HexBytes, HexNumber };

    // The title: its source text in the format's catalogue context (or in
    // `context`), with `note` to tell it from the same text elsewhere; a
    // `fixed` title is the same in every language. A column without a title
    // has none in line 2 (a field the writers leave empty).
    const char *title = nullptr;
    const char *context = nullptr;
    const char *note = nullptr;
    bool fixed = false;
    // A word field: its vocabulary.
    FileWords (*words)() = nullptr;
    // A hex field: data bytes, or a number of at most `digits` digits that
    // with `hexOptional` may be empty.
    Hex hex = NoHex;
    int digits = 0;
    bool hexOptional = false;
    // The range of the field, with `ranged` (FieldRange).
    bool ranged = false;
    FieldRange::Kind kind = FieldRange::Decimal;
    qint64 min = 0;
    qint64 max = 0;
    bool optional = false;
    QVector<qint64> also;

    // The same column with its title in another catalogue context, with a
    // note, or the same in every language.
    Column in(const char *titleContext) const;
    Column noted(const char *titleNote) const;
    Column untranslated() const;
    // The same column with a range (beside its hex check).
    Column within(FieldRange::Kind rangeKind, qint64 from, qint64 to, bool mayBeEmpty = false,
                  const QVector<qint64> &alsoAllowed = {}) const;
};

// Text taken as it stands (a selection, a remark).
Column text(const char *title);
// A column without a title.
Column untitled();
// A word of `words`.
Column word(const char *title, FileWords (*words)());
// Hexadecimal data bytes, at most `maxBytes` of them.
Column hexBytes(const char *title, qint64 maxBytes);
// One hexadecimal number of at most `digits` digits (`optional`: or none).
Column hexNumber(const char *title, int digits, bool optional = false);
// A number of `kind` from `min` to `max` (`optional`: or empty; `also`:
// further values allowed).
Column number(const char *title, FieldRange::Kind kind, qint64 min, qint64 max, bool optional = false,
              const QVector<qint64> &also = {});
// A decimal integer from `min` to `max`.
Column decimal(const char *title, qint64 min, qint64 max, bool optional = false, const QVector<qint64> &also = {});

struct Format
{
    // The magic line and the catalogue context of the titles.
    const char *magic = "";
    const char *context = "";
    // The fields of a record, in order.
    QList<Column> columns;
    // What ends a line the writer writes.
    const char *lineEnd = "\r\n";
    // The writer makes the file's folder first (the pages' temporary lists
    // live in a folder that may not exist yet).
    bool makesFolder = false;
    // Reading hands the words on in their stored form (else in the running
    // language's, what a page compares and shows).
    bool keepsStoredWords = false;
    // The ranges of a record whose ranges depend on its other fields:
    // given the columns' ranges (titles translated), the ranges of each
    // record of a list; called once for a whole list, so it may build the
    // ranges of each kind of record once (rangesByKind).
    RangesOf (*rowRanges)(const QList<FieldRange> &columns) = nullptr;

    QString magicLine() const;
    // The titles of line 2 in the running language (columns without a
    // title left out), and of column `index` (empty for none).
    QStringList titles() const;
    QString title(int index) const;

    QList<WordField> wordFields() const;
    QList<HexColumn> hexColumns() const;
    // The columns' ranges, and those of one record.
    QList<FieldRange> columnRanges() const;
    QList<FieldRange> fieldRanges(const QStringList &record) const;
    // The ranges of the records of a whole list.
    RangesOf ranges() const;

    // Checks every record of `content` (words, hex fields, ranges, in that
    // order), refusing a record with its line, column and reason.
    void check(Content *content) const;
    // A file image or file read and checked.
    Content parse(const QByteArray &bytes) const;
    Content read(const QString &path) const;

    // The records with their word fields in the stored form.
    QList<QStringList> stored(QList<QStringList> records) const;
    // The file image of `records` as they stand: an optional byte-order
    // mark, the magic line, the titles, the records, each line ended by
    // `lineEnd`, fields quoted where needed (csvLine).
    QByteArray compose(const QList<QStringList> &records, bool byteOrderMark) const;
    // Writes the file image of `records` with their words in the stored
    // form (writeRecords: as they stand), replacing the file only when the
    // whole image was written. False with the reason in `error` when not.
    bool write(const QString &path, const QList<QStringList> &records, bool byteOrderMark,
               QString *error = nullptr) const;
    bool writeRecords(const QString &path, const QList<QStringList> &records, bool byteOrderMark,
                      QString *error = nullptr) const;
};

// The range of `index` among `ranges` (null: none), for rowRanges.
FieldRange *rangeAt(QList<FieldRange> *ranges, int index);
// Leaves out the range of `index`.
void dropRange(QList<FieldRange> *ranges, int index);

} // namespace ListFile

#endif // LISTFORMAT_H
