#ifndef MLXCOLORFILE_H
#define MLXCOLORFILE_H

// The colour file of the Melexis station: the first 8 lines each hold three
// numbers separated by commas (white space anywhere is removed); a number
// reads like a C literal (0x hex, leading 0 octal, else decimal), its low
// 16 bits count, a field that is no number counts 0. Further fields and
// lines are not read. A line with fewer than three fields stops the reading:
// the entries before it are kept, the table is not valid.
//
// Bounded: at most kMaxBytes are read from a file (a larger file is
// refused) and a line counts up to its first NUL byte.

#include <QByteArray>
#include <QString>

#include <stdint.h>

struct MlxColorTable
{
    uint16_t values[8][3] = {};
    int entries = 0;      // entries stored
    bool valid = false;   // all 8 stored
};

namespace MlxColorFile {

constexpr qint64 kMaxBytes = 64 * 1024;

// Parses the text into `table` (entries it reaches are overwritten).
void parse(const QByteArray &text, MlxColorTable *table);
// Reads the file; false (with the reason in *error) when it cannot be read
// or is larger than kMaxBytes.
bool read(const QString &path, MlxColorTable *table, QString *error = nullptr);
uint16_t number(const QByteArray &field);

} // namespace MlxColorFile

#endif // MLXCOLORFILE_H
