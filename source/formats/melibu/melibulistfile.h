#ifndef MELIBULISTFILE_H
#define MELIBULISTFILE_H

// MeLiBu send lists: ".melibulist" files and the pages' temporary list file,
// in the list-file family of ListFile (magic "QUELLAN MeLiBu List File V1.0",
// the column titles, one row per line of 12 fields: select "1"/"0", mode
// index, slave address (decimal), R/T index, F index, I index (V1.0: the
// instruction 0..7), data length, instruction text (V2.0: the instruction
// word in hexadecimal; V1.0: the length field in hexadecimal, for reading
// only), data text, frame period (µs), send count, remark; fields holding ","
// are quoted). Reading is all or nothing; writing replaces the file only
// when complete. Lines of fewer than 8 fields add no row.
//
// Plain functions, any thread.

#include "listformat.h"
#include "melibucodec.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace MelibuListFile {

// The format: its columns over the list files' reader and writer.
const ListFile::Format &format();

constexpr const char *kMagic = "QUELLAN MeLiBu List File V1.0";
constexpr int kFields = 12;

enum Field {
    FSelect,
    FMode,
    FAddress,
    FRt,
    FFunSel,
    FInstrSel,
    FLength,
    FInstruction,
    FData,
    FFrameTime,
    FSendTimes,
    FRemark
};

// The column titles of line 2, in the current language.
QStringList titles();
// home + "/quellan/ferrolyzer/MeLiBuListTempFile.melibulist".
QString tempFileName();

// The hex fields, the instruction word (up to 4 digits, may be empty) and
// the data bytes: reading refuses a line whose field does not read
// (Content::errors) with its line, column and place.
QList<ListFile::HexColumn> hexColumns();
// The ranges of a row: mode 0..1, slave address 0..255, R/T 0..1, F 0..1,
// I 0..7, data length 0..128, at most 128 data bytes, frame period
// 0..2147483647 µs (may be empty), send count 0..65535. Reading refuses a
// line outside them (Content::errors) with the range allowed, never masks
// it into them.
QList<ListFile::FieldRange> fieldRanges(const QStringList &row);

ListFile::Content read(const QString &path);
ListFile::Content parse(const QByteArray &bytes);
bool write(const QString &path, const QList<QStringList> &rows, QString *error = nullptr);
// A row read from a file, padded to 12 fields; false for fewer than 8.
bool normalise(QStringList *row);

// The refusal of a list row (0-based `index`) before it is sent on a
// channel of `version`: data that is no hex bytes (HexField::refusal), a
// V2.0 instruction word that does not read (hexColumns), or a field outside
// fieldRanges or what the version holds (V1.0: slave address 0..63; V2.0:
// I 0..1), with the column, the value and the range allowed. Empty when the
// row reads. Nothing is clamped or masked into a range: the pages refuse
// the row before anything is sent.
QString rowRefusal(const QStringList &row, int version, int index);

// The frame of a row on a channel of `version`, for a row rowRefusal
// passed (texts that are no number give 0).
MelibuCodec::SendFields sendFields(const QStringList &row, int version, quint8 breakBits);

} // namespace MelibuListFile

#endif // MELIBULISTFILE_H
