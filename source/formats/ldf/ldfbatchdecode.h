#ifndef LDFBATCHDECODE_H
#define LDFBATCHDECODE_H

#include "ldfdecodedwriter.h"
#include "ldfdecoder.h"
#include "safefile.h"
#include "traceemitter.h"

#include <QByteArray>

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

// The decoded file `path` as records stream in from a trace reader:
// byte-order mark, title line, then every record whose identifier the
// frames hold, as LDFDecodedWriter::BatchStyle writes it, in blocks of about
// 1 MiB. The file is written beside `path` and takes its place on finish()
// (an existing file is never truncated first); a failed or abandoned one
// (abandon(), or destruction without finish()) leaves `path` as it was.
class DecodedFileSink : public RecordSink<LIN_EX_MSG>
{
public:
    DecodedFileSink(const QString &path, const QList<LDFDecoder::LIN_FRAME> &frames);
    ~DecodedFileSink() override;
    // False (with error()) when the file cannot be created.
    bool open();
    bool write(const LIN_EX_MSG *records, int count) override;
    // Writes what is left and puts the file in place.
    bool finish();
    void abandon();
    QString error() const { return m_error; }
    qint64 records() const { return m_records; }

private:
    bool drain();

    ReplacingFile m_file;
    LDFDecodedWriter m_writer;
    QByteArray m_block;
    QString m_error;
    qint64 m_records = 0;
};

// Writes the decoded file `path` of `records` through a DecodedFileSink;
// false with *error set when the file cannot be created or written (the
// file at `path` is then left as it was).
bool writeDecodedFile(const QString &path, const QList<LIN_EX_MSG> &records,
                      const QList<LDFDecoder::LIN_FRAME> &frames, QString *error);

} // namespace LDFBatchDecode

#endif // LDFBATCHDECODE_H
