#ifndef SIFTRACEFILES_H
#define SIFTRACEFILES_H

// The SIF views' files:
//
// ".sifdat": the 256-byte raw header (rawrecordfile.h) whose line is the
// model name followed by "_SIF_DATA" and CR LF, zero-filled, then the
// 28-byte SIF_MSG records as the view holds them. Reading checks the header
// line before anything else and takes whole records; a trailing partial
// record is reported as a truncated file, records whose DataLen exceeds 20
// are counted as skipped and left out.
//
// CSV and text saves (".csv", ".txt", the same bytes): a UTF-8 byte-order
// mark, the column titles joined by "," and ended by CR LF, then one line
// per record, its running number from 1 and its cells joined by ",", each
// ended by LF alone. Cells come from the view's formatter and go through the
// program's CSV writer (csvtext.h): a cell with a comma, a quote or a line
// break (text-format data) is quoted, and keeps its text.
//
// Widget-free; readers and writers run in worker threads.

#include "sifmsg.h"
#include "sifformatter.h"
#include "traceemitter.h"
#include "tracereport.h"
#include "tracewriter.h"

#include <QByteArray>
#include <QString>

#include <memory>

class QIODevice;

namespace SifDatFile {

constexpr int kHeaderSize = 256;
constexpr int kRecordSize = int(sizeof(SIF_MSG));
// The kind word of the header line.
extern const char kKind[]; // "_SIF_DATA"

// The header of a file for `model`.
QByteArray header(const QString &model);
// True when the 256 header bytes hold a SIF raw header line; *model gets
// the text before "_SIF_DATA".
bool checkHeader(const QByteArray &head, QString *model = nullptr);
// Reads the records of a ".sifdat" source into `sink`.
TraceReadReport read(QIODevice &in, RecordSink<SIF_MSG> &sink, TraceProgress &progress);
TraceReadReport read(const QString &fileName, RecordSink<SIF_MSG> &sink, TraceProgress &progress);

} // namespace SifDatFile

// The CSV and text save of a SIF view (see above).
class SifTextWriter : public TraceWriter
{
public:
    explicit SifTextWriter(std::shared_ptr<const SifFormatter> format);
    bool append(const char *records, int count) override;

protected:
    void writeHead() override;

private:
    TraceRows m_rows;
    qint64 m_row = 1;
};

// The auto-save files of a SIF view (".csv" or ".txt", the same bytes): a
// UTF-8 byte-order mark, the line "PODLSENT Display List File v1.0", the
// column titles each followed by ",", then per record its number within the
// file counted from 0 and its cells joined by ","; every line ended by LF.
class SifAutoSaveWriter : public TraceWriter
{
public:
    static const char kTitle[]; // "PODLSENT Display List File v1.0"
    explicit SifAutoSaveWriter(std::shared_ptr<const SifFormatter> format);
    bool append(const char *records, int count) override;

protected:
    void writeHead() override;

private:
    TraceRows m_rows;
    qint64 m_row = 0;
};

// A writer of a SIF view's save for a format (Csv, Txt, Raw), or null.
std::unique_ptr<TraceWriter> createSifTraceWriter(TraceFormat format, std::shared_ptr<const SifFormatter> formatter,
                                                  const QString &model);
// The save format a file name asks for: ".sifdat" is the raw format, else
// traceFormatFromName (".csv", ".txt").
TraceFormat sifTraceFormat(const QString &fileName);

#endif // SIFTRACEFILES_H
