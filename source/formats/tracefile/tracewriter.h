#ifndef TRACEWRITER_H
#define TRACEWRITER_H

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <QStringList>

#include <memory>

class GzipEncoder;

// Writers of trace files, the same for every bus. A writer is used by one
// thread at a time (the GUI thread or a worker) and works incrementally:
// open(), append() batches of raw records as many times as needed, flush()
// when a recorder wants the data on disk, close() to write the tail. Output
// is collected and written in large blocks, never per record. Rows of the
// text formats come from the bus's formatter (TraceRowFormat), an immutable
// object shared by pointer; writers never touch a model or a widget.

// The formats a trace is saved in, chosen from a file name.
enum class TraceFormat { None, Csv, Txt, Html, Asc, Raw, Blf };

// The format of a file name: the first of ".blf", ".txt", ".csv", ".html",
// ".cdat", ".ldat" and ".asc" that the lower-case name contains (so
// "x.cdat.txt" is text and "x.BLF" is BLF); None when it contains none.
TraceFormat traceFormatFromName(const QString &fileName);

// What the writers need of a bus's formatter. Implementations are immutable
// and safe to use from any thread.
class TraceRowFormat
{
public:
    virtual ~TraceRowFormat() = default;
    // Bytes per record.
    virtual int traceRecordSize() const = 0;
    // Column titles of the display list, the running number's title first.
    virtual QStringList traceHeader() const = 0;
    // Cells of one record without the running number; `first` and `prev`
    // are the time stamps of the trace's first record and of the record
    // before this one (for relative and delta time cells).
    virtual QStringList traceCells(const char *record, quint64 first, quint64 prev) const = 0;
    // The record's time stamp in its bus's unit.
    virtual quint64 traceTime(const char *record) const = 0;
    // The record's absolute time, ms since the epoch.
    virtual qint64 traceAbsoluteMs(const char *record) const = 0;
    // Time stamp of the first record of the trace the rows belong to (0:
    // the first record written).
    virtual quint64 traceFirstTime() const = 0;
};

// The cells of consecutive records with the time bases the view's rows use:
// the trace's first record and the record before each one.
class TraceRows
{
public:
    explicit TraceRows(std::shared_ptr<const TraceRowFormat> format) : m_format(std::move(format)) {}
    QStringList cells(const char *record);
    const TraceRowFormat &format() const { return *m_format; }

private:
    std::shared_ptr<const TraceRowFormat> m_format;
    bool m_haveFirst = false;
    quint64 m_first = 0, m_prev = 0;
};

class TraceWriter
{
public:
    virtual ~TraceWriter();
    TraceWriter(const TraceWriter &) = delete;
    TraceWriter &operator=(const TraceWriter &) = delete;

    // Starts a new file at `path`, or with `append` continues it: the head
    // is then written only when the file is empty. A new file is written
    // beside `path` and takes its place only when close() succeeds, so an
    // existing file is never truncated and a failed save leaves no half file
    // under the name. False (with errorString()) when the file cannot be
    // opened. A name ending in ".gz" makes a gzip-compressed file (appending
    // adds a gzip member, which readers take as the continuation).
    virtual bool open(const QString &path, bool append = false);
    // Appends `count` records of the bus's record size.
    virtual bool append(const char *records, int count) = 0;
    // Writes what is collected and flushes the file.
    virtual bool flush();
    // Writes the tail and closes the file. True when everything reached it
    // (and a new file took the place of the one at its path).
    virtual bool close();
    // Gives a new file up: nothing replaces the file at its path. (A file
    // continued with `append` keeps what reached it.) The destructor does
    // this with a new file that was not closed.
    virtual void discard();
    bool isOpen() const { return m_file.isOpen(); }
    QString fileName() const { return m_replacing ? m_target : m_file.fileName(); }
    QString errorString() const { return m_error; }
    // Records appended so far.
    qint64 recordsWritten() const { return m_records; }
    // The start the file names for its times, before the first records are
    // appended (a trace opened from a file is saved with the file's start):
    // formats that name a start use it instead of the first record's time;
    // the others name none.
    virtual void setStartTime(const QDateTime &start) { Q_UNUSED(start) }
    // What the file does not keep of the records appended so far, one
    // translated text each (the save names them): empty when it reads back
    // as written.
    virtual QStringList notKept() const { return {}; }

protected:
    TraceWriter();
    // The head, written by open() into an empty file; the tail, by close().
    virtual void writeHead() {}
    virtual void writeTail() {}
    void put(const char *data, int n);
    void put(const QByteArray &data) { put(data.constData(), data.size()); }
    bool drain();
    void setError(const QString &e)
    {
        if (m_error.isEmpty())
            m_error = e;
    }
    bool appending() const { return m_appending; }
    bool compressed() const { return m_gzip != nullptr; }
    // For writers that write through a library by path: the temporary name
    // a new file at `path` is written under (empty with errorString() when
    // none can be made), and its end: renamed over `path` when `ok`, else
    // removed. False when the file did not take its place.
    QString beginReplace(const QString &path);
    bool finishReplace(bool ok);

    QFile m_file;
    QByteArray m_out;
    qint64 m_records = 0;

private:
    bool writeOut(const QByteArray &bytes);
    QString m_error;
    bool m_appending = false;
    std::unique_ptr<GzipEncoder> m_gzip;
    bool m_replacing = false;
    QString m_target;
    QString m_temporary;
};

// One line of a display list: the cells through the program's CSV writer
// (csvtext.h: a cell with a comma, a double quote, a CR or an LF in
// quotes), other control characters (possible in text taken from bus data;
// readers refuse a line with a zero byte) written as ".".
QString displayListLine(const QStringList &cells);

// Display lists (TXT with CR LF, CSV with LF): UTF-8 with a byte-order mark,
// the title line "<listTitle>", the column titles, one row per record: its
// running number and cells, each line as displayListLine writes it. The
// readers take quoted cells back as they were (TraceQuotes::Written).
class DisplayListWriter : public TraceWriter
{
public:
    DisplayListWriter(std::shared_ptr<const TraceRowFormat> format, const QString &listTitle, bool crlf,
                      bool titleTrailingComma = false, qint64 firstRowNumber = 1);
    bool append(const char *records, int count) override;

protected:
    void writeHead() override;

private:
    TraceRows m_rows;
    QString m_listTitle;
    const char *m_eol;
    bool m_trailingComma;
    qint64 m_row;
};

// An HTML table of the same rows; titles and cells are escaped, so text
// from bus data never forms markup.
class HtmlTraceWriter : public TraceWriter
{
public:
    explicit HtmlTraceWriter(std::shared_ptr<const TraceRowFormat> format, qint64 firstRowNumber = 1);
    bool append(const char *records, int count) override;
    static QString escape(const QString &text);
    // A table to look at: no trace reader opens it again (notOpenedText).
    QStringList notKept() const override { return {notOpenedText()}; }
    static QString notOpenedText();

protected:
    void writeHead() override;
    void writeTail() override;

private:
    TraceRows m_rows;
    qint64 m_row;
    bool m_anyRow = false;
};

// Raw record files: the given 256-byte header, then the records as they are.
class RawRecordWriter : public TraceWriter
{
public:
    RawRecordWriter(QByteArray header, int recordSize);
    bool append(const char *records, int count) override;

protected:
    void writeHead() override;

private:
    QByteArray m_header;
    int m_recordSize;
};

// Vector ASC traces, the frame of every bus: UTF-8 without a byte-order mark,
// "date <start>", "base hex timestamps absolute", "Begin TriggerBlock
// <start>", one line per record (the bus's putRecord), "End TriggerBlock"
// when the file is closed. The start is the absolute time of the first
// record (or the time set by setStartTime), in English: "Wed Dec 16
// 04:58:04.250 am 2026".
class AscTraceWriter : public TraceWriter
{
public:
    // Start time of the head instead of the first record's time.
    void setStartTime(const QDateTime &start) override { m_start = start; }
    bool append(const char *records, int count) override;
    static QString startText(const QDateTime &local);
    // The local time of a start as ASC files write it (the text after
    // "date" or "Begin TriggerBlock"); invalid when it is none.
    static QDateTime startOf(const QString &text);

protected:
    explicit AscTraceWriter(std::shared_ptr<const TraceRowFormat> format) : m_format(std::move(format)) {}
    // Puts the line of one record, line end included.
    virtual void putRecord(const char *record) = 0;
    void writeTail() override;
    const TraceRowFormat &format() const { return *m_format; }

private:
    void head(const char *firstRecord);

    std::shared_ptr<const TraceRowFormat> m_format;
    QDateTime m_start;
    bool m_headDone = false;
};

#endif // TRACEWRITER_H
