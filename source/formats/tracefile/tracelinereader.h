#ifndef TRACELINEREADER_H
#define TRACELINEREADER_H

#include "textlines.h"

#include <QString>
#include <QtGlobal>

#include <vector>

class QIODevice;

// Reads a text trace line by line in large blocks, without a copy or an
// allocation per line. A line ends at LF, CR LF or a lone CR (textlines.h,
// the rule of every text reader); its line end is not part of it, and
// lineEnd() tells which one it had. A line longer
// than the limit is cut at the limit and marked overlong, and the rest of
// it is passed over, so one absurd line never costs more memory than the
// limit. The last line of a file may lack its LF.
class TraceLineReader
{
public:
    explicit TraceLineReader(QIODevice &device, int maxLine = 1 << 20);

    // The next line; false at the end of the data (or on a read error).
    // `data` stays valid until the next call.
    bool next(const char *&data, int &length, bool *overlong = nullptr);
    // Bytes of the device consumed so far (for progress).
    qint64 position() const { return m_consumed; }
    // The 1-based number of the line next() gave last (overlong lines count).
    qint64 lineNumber() const { return m_lines; }
    bool readError() const { return m_error; }
    // False when the line next() gave last ended without its line end (the
    // end of the data, or an overlong line).
    bool lastLineEnded() const { return m_lastEnded; }
    // The line end of the line next() gave last.
    TextLines::End lineEnd() const { return m_lastEnd; }

private:
    bool fill();

    QIODevice &m_device;
    int m_max;
    std::vector<char> m_buf;
    size_t m_begin = 0;
    size_t m_end = 0;
    bool m_eof = false;
    bool m_error = false;
    bool m_skipPending = false;
    bool m_lastEnded = false;
    // A lone CR ended the last line where the byte after it was not yet
    // read: an LF that follows belongs to that line end.
    bool m_skipLf = false;
    TextLines::End m_lastEnd = TextLines::NoEnd;
    qint64 m_consumed = 0;
    qint64 m_lines = 0;
};

// Hands every line of `lines` to take(data, length), which returns false
// for a line it does not accept; lines longer than the reader's limit are
// not offered, and a last line cut short (TraceReadReport::skipCutLine) or
// a line with a zero byte is refused with its number and reason. Lines not offered or not accepted are
// counted as skipped in
// `report`; the loop ends early when the reading is cancelled or take()
// sets `stop`. A read error marks the reading corrupt.
template <class Source, class Report, class Take>
void forEachTraceLine(TraceLineReader &lines, const Source &src, Report &report, Take take)
{
    const char *p;
    int n;
    bool overlong;
    bool stop = false;
    while (!stop && lines.next(p, n, &overlong)) {
        if (!src.progress.tick(lines.position(), report))
            break;
        if (!overlong && report.skipCutLine(lines.lastLineEnded(), lines.lineNumber(), p, n))
            continue;
        if (overlong || !take(p, n, stop))
            ++report.skipped;
    }
    if (lines.readError())
        report.fail(Report::Corrupt, QStringLiteral("read error"));
}

#endif // TRACELINEREADER_H
