#ifndef TRACEROWS_H
#define TRACEROWS_H

#include "traceemitter.h"
#include "tracelinereader.h"
#include "traceparse.h"
#include "tracereport.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <deque>

// How a row reader takes double quotes.
enum class TraceQuotes {
    // A quote is a character like any other: other tools' exports, read as
    // those tools read them.
    None,
    // RFC 4180 (files whose writers always quoted, such as list files): a
    // field that begins with a double quote runs to its closing quote and
    // may hold commas, doubled quotes and line breaks; a quote left open
    // runs at most 64 KiB of further lines and then ends the row.
    Fields,
    // The program's own display lists, written through its CSV writer now
    // and never quoted by older versions: a row is read as the writer
    // writes it where every quoted field is one the writer writes
    // (CsvWrittenRow, csvtext.h), over at most 256 further lines and 64 KiB;
    // any other row is split at its commas as before, quotes and all, and
    // the lines looked at after it are read again as rows of their own.
    Written,
};

// The comma-separated rows of text traces (display lists, list files and
// other tools' CSV exports, of every bus), read in large blocks.
//
// A row is one line (LF, CR LF and a lone CR end one: TraceLineReader)
// decoded by decodeFileText (UTF-8, else GBK; up to a zero byte; a leading
// byte-order mark dropped) with CR and LF removed, split at
// every comma; empty fields count, so field positions count commas. Quotes
// are read as `quotes` says. Lines longer than the line reader's limit and
// lines with a zero byte are no rows (next() gives them as not usable).
class TraceRowReader
{
public:
    explicit TraceRowReader(QIODevice &in, TraceQuotes quotes = TraceQuotes::None);

    // The first line as text with every comma removed (the form titles are
    // compared in); false when the source holds no line at all.
    bool title(QString *title);
    // The first line as text (decodeFileText, CR and LF removed); false
    // when the source holds no line at all.
    bool titleLine(QString *line);
    // The next row's fields; false at the end of the data. `usable` is false
    // for a line that is too long to be a row or holds a zero byte.
    bool next(QStringList &fields, bool &usable);
    qint64 position() const { return m_position; }
    // The 1-based line number of the last line read (a quoted row spanning
    // lines gives its last line).
    qint64 lineNumber() const { return m_number; }
    bool readError() const { return m_lines.readError(); }
    // False when the last row read ended at the end of the data without a
    // line end (a file cut short ends so).
    bool lastRowEnded() const { return m_ended; }
    // The last row next() gave as not usable held a zero byte.
    bool lastRowHadZeroByte() const { return m_zero; }

private:
    // A line read ahead and given back (a row of the Written form that
    // turned out to be an older one).
    struct Held
    {
        QByteArray bytes;
        bool overlong = false;
        bool ended = false;
        TextLines::End end = TextLines::NoEnd;
        qint64 number = 0;
        qint64 position = 0;
    };
    // The next line, from those given back first; sets the line's number,
    // position and end.
    bool line(const char *&data, int &length, bool &overlong);
    bool nextWritten(const QString &text, const char *data, int length, QStringList &fields);

    TraceLineReader m_lines;
    TraceQuotes m_quotes;
    std::deque<Held> m_held;
    QByteArray m_current; // the bytes of the held line given last
    qint64 m_number = 0;
    qint64 m_position = 0;
    bool m_ended = false;
    bool m_zero = false;
    TextLines::End m_end = TextLines::NoEnd; // the line end of the last line read
};

// The first line of Vehicle Spy 3 bus-traffic exports (CAN and LIN).
constexpr char kVehicleSpyTitle[] = "Vehicle Spy 3 Bus Traffic File";

// Reads the first line: true when it is `title` in the form recognition
// compares; otherwise the report says the file is of another format.
bool expectTraceTitle(TraceRowReader &rows, const char *title, TraceReadReport &report);

// Hands every further row of `rows` to take(fields), which returns false
// for a row it does not accept. Rows with fewer than `minFields` fields,
// and with `decimalFirst` rows whose first field fails isDecText, are not
// offered. Rows not offered or not accepted are counted as skipped, lines
// that are no row (too long, a zero byte) and a last row cut short
// (TraceReadReport::skipCutRow) as invalid with their line numbers; the
// loop ends early when the reading is cancelled or take() asks to stop by
// setting `stop`.
template <class Take>
void forEachTraceRow(TraceRowReader &rows, const TraceSource &src, TraceReadReport &report, int minFields,
                     bool decimalFirst, Take take)
{
    QStringList f;
    bool usable;
    bool stop = false;
    while (!stop && rows.next(f, usable)) {
        if (!src.progress.tick(rows.position(), report))
            break;
        if (!usable)
            report.skipLine(rows.lineNumber(), rows.lastRowHadZeroByte() ? FileLineErrors::zeroByte() : QString());
        else if (report.skipCutRow(rows.lastRowEnded(), rows.lineNumber(), f))
            continue;
        else if (f.size() < minFields || (decimalFirst && !isDecText(f.at(0))) || !take(f, stop))
            ++report.skipped;
    }
    if (rows.readError())
        report.fail(TraceReadReport::Corrupt, QStringLiteral("read error"));
}

// The frame of a reader of comma-separated rows: a report named `format`,
// an emitter into `out`, the first line checked against `title`, then
// body(rows, emitter, report) reads the rest (with forEachTraceRow); at the
// end what is held goes out, and a reading that found no frame is a wrong
// format with `noFrames` (when given). `quotes`: see TraceRowReader.
template <class Rec, class Body>
TraceReadReport readRowTrace(const TraceSource &src, RecordSink<Rec> &out, const char *format, const char *title,
                             bool keepTimeStamp, const char *noFrames, Body body,
                             TraceQuotes quotes = TraceQuotes::None)
{
    TraceReadReport report;
    report.format = QString::fromUtf8(format);
    TraceEmitter<Rec> emitter(out, keepTimeStamp);
    TraceRowReader rows(src.in, quotes);
    if (expectTraceTitle(rows, title, report))
        body(rows, emitter, report);
    return finishReading(emitter, report, noFrames);
}

#endif // TRACEROWS_H
