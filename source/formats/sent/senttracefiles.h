#ifndef SENTTRACEFILES_H
#define SENTTRACEFILES_H

#include "tracereport.h"
#include "tracewriter.h"

#include <QByteArray>
#include <QString>

#include <memory>

class SentFormatter;

// The files of the SENT views.
//
// ".sdat": a 256-byte header holding "<model>_SENT_DATA" and CR LF in
// Latin-1, zero-filled, then the 20-byte SENT_MSG records exactly as the
// view stored them.
//
// ".csv" and ".txt" (the same content): UTF-8 with a byte-order mark, the
// view's column titles joined by "," and ended by CR LF, then one line per
// record, its running number (from 1) and the view's cells joined by ",",
// ended by LF; cells through the program's CSV writer (csvtext.h). A name with none of the three extensions gets the lines
// without the title line.
//
// Every save writes a temporary file beside the target and puts it in the
// target's place only when everything was written: a failed save leaves an
// existing file as it was.
namespace SentTraceFiles {

QByteArray sdatHeader(const QString &model);
// Whether a header line (RawRecordFile::headerLine) names a SENT raw file.
bool isSdatHeaderLine(const QString &line);

// Reads an ".sdat" file into the sink in blocks: the header is checked
// first (a foreign or short file delivers nothing: WrongFormat), then whole
// records are delivered; a file that ends inside a record reports
// Truncated with the records before.
TraceReadReport readSdat(const QString &fileName, TraceByteSink &sink, TraceProgress &progress);

// The writer of a file the user named, formatting with `formatter`: ".sdat"
// as the last extension gives the raw file; a name containing ".txt" or
// ".csv" the text file; any other name the text lines without titles.
std::unique_ptr<TraceWriter> writerFor(const QString &fileName, std::shared_ptr<const SentFormatter> formatter,
                                       const QString &model);

} // namespace SentTraceFiles

// A text file of the SENT view (see above).
class SentTextWriter : public TraceWriter
{
public:
    SentTextWriter(std::shared_ptr<const TraceRowFormat> format, bool titles);
    bool append(const char *records, int count) override;

protected:
    void writeHead() override;

private:
    TraceRows m_rows;
    bool m_titles;
    qint64 m_row = 1;
};

// Writes through another writer into a temporary file beside the target and
// renames it into the target's place when the other writer closed cleanly;
// otherwise the temporary file goes and the target stays as it was.
class ReplacingTraceWriter : public TraceWriter
{
public:
    explicit ReplacingTraceWriter(std::unique_ptr<TraceWriter> inner);
    ~ReplacingTraceWriter() override;
    bool open(const QString &path, bool append = false) override;
    bool append(const char *records, int count) override;
    bool flush() override;
    bool close() override;

private:
    void discard();

    std::unique_ptr<TraceWriter> m_inner;
    QString m_target;
    QString m_temp;
    bool m_open = false;
};

#endif // SENTTRACEFILES_H
