#ifndef REGBUSDISPLAYLIST_H
#define REGBUSDISPLAYLIST_H

// The reading the CSV and TXT exports of the register-bus trace views
// (ELINS, LUMIBUS) share: an export is UTF-8 (byte-order marks dropped), one
// line of column titles (the view's titles in the words of either
// catalogue, any subset, in any order), then one row per record whose first
// cell is its running number; every row ends with its line end. Cells are
// written through the program's CSV writer (a cell with a comma, a quote or
// a line break in quotes, csvtext.h); older exports never quoted and read
// as before (TraceQuotes::Written).
//
// - Titles are found in the words of both catalogues (the formatter's
//   context); the data title is a form of "数据" followed by "(" and its
//   form ("(Hex)", "(Dec)", "(Bin)", "(Str)"). Titles the layout does not
//   know are kept in the report (unreadColumns): their cells are not read.
// - A line that is no row is refused with its line number and counted as
//   invalid (TraceReadReport::skipLine): its running number is no number,
//   it has fewer cells than the titles, it is longer than a line may be or
//   holds a zero byte, it is the last line and has no line end (a file cut
//   short), or the bus's row reader refuses it (an unknown word). Empty
//   lines are passed over.
// - Times ("时间标识") are seconds or "hh:mm.ss.zzz" times of day. Times of
//   day are running times; one more than 12 hours before the time of the
//   row before is on the next day (an export spanning midnight). Seconds are
//   running times too, unless they go back at two rows or more: then the
//   file holds intervals (the time form "from the frame before") and each
//   record's time is the sum of the intervals so far. One time that goes
//   back (a clock set, a damaged cell) is that row's own time and changes
//   no other. Records get µs counted from the first row; a row whose time
//   does not read keeps the time of the row before.
//
// The source must be seekable (it is read twice: the time form first);
// lines are read with a bounded length, so a file of any size costs a
// bounded amount of memory. Plain functions, any thread.

#include "filewords.h"
#include "traceemitter.h"
#include "tracereport.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <vector>

class QIODevice;

namespace RegbusDisplayList {

// One column an export may have.
struct Column
{
    const char *title;      // the formatter's source title, or a fixed title
    bool translated = true; // false: compared as it stands ("FRM_TYPE")
    bool data = false;      // the data title: the word, then "(" and its form
};

struct Layout
{
    const char *format;  // the report's format name
    const char *context; // the formatter's catalogue context
    QVector<Column> columns;
    int lineNum = 0;       // the running-number column (a file must name it)
    QVector<int> required; // further columns a file must name
    int time = -1;         // the time column
};

// One row of a file, its cells found by column.
class Row
{
public:
    Row(const QStringList &cells, const QVector<int> &at, const QString &dataTitle)
        : m_cells(cells)
        , m_at(at)
        , m_dataTitle(dataTitle)
    {
    }
    bool has(int column) const { return m_at.value(column, -1) >= 0; }
    // The cell without surrounding blanks; empty when the file has no such
    // column.
    QString cell(int column) const
    {
        const int i = m_at.value(column, -1);
        return i >= 0 && i < m_cells.size() ? m_cells.at(i).trimmed() : QString();
    }
    // The cell as it stands (data shown as text keeps its blanks and line
    // breaks).
    QString text(int column) const
    {
        const int i = m_at.value(column, -1);
        return i >= 0 && i < m_cells.size() ? m_cells.at(i) : QString();
    }
    // The data title as the file has it ("Data(Hex)"), for parseDisplayListData.
    QString dataTitle() const { return m_dataTitle; }

private:
    const QStringList &m_cells;
    const QVector<int> &m_at;
    const QString &m_dataTitle;
};

// What a bus's row reader did with a row.
enum class Taken { Yes, Refused, Stop };

// Reads the export in `in`. For every row, take(row, timeUs, &why) builds
// and keeps its record (Yes), refuses the row with a reason (Refused: the
// row is counted as invalid with its line) or stops the reading (Stop: the
// records cannot be stored; the report says so). The report counts the
// frames taken; a file without the titles, or without a row, is of another
// format.
TraceReadReport read(QIODevice &in, TraceProgress &progress, const Layout &layout,
                     const std::function<Taken(const Row &row, quint64 timeUs, QString *why)> &take);

// Reads the export in `in` into `out`, handing it the records in batches
// of 4096: recordOf(row, &record, &why) builds a row's record (false: the
// row is refused with the reason), and the record gets the row's time
// (TimeStamp, TimeStampHigh). A batch `out` cannot store stops the reading;
// the report says so.
template <class Msg, class RecordOf>
TraceReadReport readRecords(QIODevice &in, RecordSink<Msg> &out, TraceProgress &progress, const Layout &layout,
                            const RecordOf &recordOf)
{
    constexpr int kBatch = 4096;
    std::vector<Msg> batch;
    batch.reserve(256);
    bool failed = false;
    const auto flush = [&] {
        if (!batch.empty() && !failed && !out.write(batch.data(), int(batch.size())))
            failed = true;
        batch.clear();
        return !failed;
    };
    TraceReadReport report = read(in, progress, layout, [&](const Row &row, quint64 us, QString *why) {
        Msg m;
        if (!recordOf(row, &m, why))
            return Taken::Refused;
        m.TimeStamp = quint32(us & 0xFFFFFFFFu);
        m.TimeStampHigh = quint8(us >> 32);
        batch.push_back(m);
        if (int(batch.size()) >= kBatch && !flush())
            return Taken::Stop;
        return Taken::Yes;
    });
    if (!flush())
        report.fail(TraceReadReport::SinkFailed, QStringLiteral("the records could not be stored"));
    return report;
}

// True when the first line of `in` names the layout's running-number and
// required columns; `in` is back where it was (it must be seekable).
bool hasTitles(QIODevice &in, const Layout &layout);

// The hexadecimal cell of `column` (HexField::parseNumberUpTo), at most
// `max`; an empty cell (a column the view leaves blank for the record) is
// 0. False for a cell that does not read or lies past `max`, never masked
// into the range: `why` then names the column, the cell and the range, and
// the row is refused with its line.
bool hexCell(const Row &row, const Layout &layout, int column, quint32 max, quint32 *value, QString *why);

// The data cell (the layout's data column) in the form the file's data title
// names (parseDisplayListData), at most `max` bytes into `out`: their count,
// 0 when the file has no data column. -1 for a cell that does not read:
// `why` then names the title, the cell and the problem.
int dataCell(const Row &row, const Layout &layout, quint8 *out, int max, QString *why);

// The word of `column` among `words` (FileWords::meaning): true with its
// meaning, or -1 for an empty cell. False for a word of neither catalogue:
// `why` then names the column, the word and the words it may be.
bool wordCell(const Row &row, const Layout &layout, int column, const FileWords &words, int *meaning,
              QString *why);

// The channel index (from 0) of a channel cell: the view's name of the
// channel, `prefix` and its number from 1 ("ELINS1", "LUMIBUS-1"), or the
// index itself as files of earlier versions hold it. -1 when it is neither.
int channelCell(const QString &cell, QLatin1String prefix);

} // namespace RegbusDisplayList

#endif // REGBUSDISPLAYLIST_H
