#ifndef LDFBATCHDECODE_H
#define LDFBATCHDECODE_H

#include "ldfdecoder.h"

#include <QList>
#include <QString>
#include <QStringList>

// The batch LIN decode without its dialog: which files of a folder are LIN
// data files, what the decoded file of each is called, and the writing of
// one decoded file.
namespace LDFBatchDecode {

// Names (no folder) of the readable regular files of `dir` that match
// "*.asc", "*.csv" or "*.ldat" in any letter case, sorted by name.
QStringList dataFiles(const QString &dir);

// The output file name of every input, in input order: the input name
// without its last suffix, plus ".csv" (trace.2024.06.asc gives
// trace.2024.06.csv). Names are unique within the batch (a second a.csv
// becomes a_2.csv, then a_3.csv, ...) and never name an input of the batch
// when the output folder is the input folder, so no input is overwritten
// before it is read. Existing files that are no input are replaced.
QStringList outputNames(const QStringList &inputs, const QString &inputDir, const QString &outputDir);

// Writes the decoded file `path`: byte-order mark, title line, then every
// record whose identifier the frames hold, as LDFDecodedWriter::BatchStyle
// writes it. Streams in blocks; false with *error set when the file cannot
// be created or written (what was written stays).
bool writeDecodedFile(const QString &path, const QList<LIN_EX_MSG> &records,
                      const QList<LDFDecoder::LIN_FRAME> &frames, QString *error);

} // namespace LDFBatchDecode

#endif // LDFBATCHDECODE_H
