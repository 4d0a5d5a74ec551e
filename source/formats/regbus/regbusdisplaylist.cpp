/*
 * Reads a display list of a register-bus view back into rows with times, for the bus that a Layout
 * describes. The title line is mapped to the layout's columns first; then the rows are read in up
 * to two passes, one to find out the form of the times and one to hand them to the caller's take
 * function. The cell helpers (hexCell, dataCell, wordCell, channelCell) turn a cell into a value
 * or a reason for refusal. The device must be able to seek, as each pass starts again from where
 * it stood.
 */
#include "regbusdisplaylist.h"
#include "logfile.h"

#include "csvtext.h"
#include "hexfield.h"
#include "traceparse.h"
#include "tracerows.h"

#include <QCoreApplication>
#include <QDebug>
#include <QIODevice>
#include <QTime>

#include <cmath>

namespace RegbusDisplayList {

namespace {

constexpr double kDayUs = 24.0 * 3600.0 * 1e6;
// The highest stamp read returns, 1099511627775 µs or about 12.7 days; later times are held at
// this value.
constexpr quint64 kMaxTimeUs = (quint64(1) << 40) - 1; // 40-bit stamps

// The columns of a file: where each column of the layout is (-1: absent).
struct Map
{
    // Indexed by layout column, holding the cell index in the file.
    QVector<int> at;
    // The least number of cells a row must have; lineFlaw refuses shorter ones, which keeps the
    // indexes in `at` within the row.
    int titles = 0; // cells of the title line
    QString dataTitle;
    QStringList unknown;
};

// Untranslated titles must match exactly, the data title by its start, and the others as a word
// known to FileWords.
Map mapTitles(const QStringList &titles, const Layout &layout)
{
    QList<FileWords::Meaning> meanings;
    // One meaning per column in the same order, so that an index from words.meaning is also a
    // column index.
    for (const Column &c : layout.columns)
        meanings.append({c.title});
    const FileWords words({QString::fromLatin1(layout.context)}, meanings);
    Map m;
    m.at.fill(-1, layout.columns.size());
    m.titles = titles.size();
    for (int i = 0; i < titles.size(); ++i) {
        const QString t = titles.at(i).trimmed();
        if (t.isEmpty())
            continue;
        int found = -1;
        for (int c = 0; c < layout.columns.size() && found < 0; ++c) {
            const Column &col = layout.columns.at(c);
            if (!col.translated) {
                if (t == QLatin1String(col.title))
                    found = c;
            } else if (col.data) {
                // The form stands in brackets after the word, so "数据(Hex)" matches by "数据(". The
                // whole title is kept because parseDisplayListData needs it to read the cells.
                for (const QString &form : words.forms(c)) {
                    if (t.startsWith(form + QLatin1Char('('))) {
                        found = c;
                        m.dataTitle = t;
                        break;
                    }
                }
            }
        }
        if (found < 0) {
            const int w = words.meaning(t);
            // The words cover all the columns, so a hit on an untranslated or data column is
            // turned down here: those have their own stricter match above.
            if (w >= 0 && layout.columns.at(w).translated && !layout.columns.at(w).data)
                found = w;
        }
        // The first title found for a column keeps it; a repeated one is listed as unknown.
        if (found >= 0 && m.at[found] < 0)
            m.at[found] = i;
        else
            m.unknown << t;
    }
    return m;
}

// A time cell: µs, and whether it is a time of day.
bool timeOf(const QString &text, double *us, bool *timeOfDay)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    // A colon marks a time of day: "01:02.03.004" gives 3723004000 µs. A text with a colon that
    // does not parse is no time, and is not tried as seconds.
    if (t.contains(QLatin1Char(':'))) {
        const QTime time = QTime::fromString(t, QStringLiteral("hh:mm.ss.zzz"));
        if (!time.isValid())
            return false;
        *us = double(time.msecsSinceStartOfDay()) * 1000.0;
        *timeOfDay = true;
        return true;
    }
    bool ok = false;
    const double seconds = t.toDouble(&ok);
    if (!ok || !std::isfinite(seconds) || std::fabs(seconds) > 1e12)
        return false;
    *us = seconds * 1e6;
    *timeOfDay = false;
    return true;
}

// Why a line of the file is no row (empty: it is one). `ended`: the line
// has its line end.
QString lineFlaw(const QStringList &f, bool usable, bool ended, const Map &map, const Layout &layout)
{
    if (!usable)
        return QCoreApplication::translate("RegbusDisplayList", "这一行过长或含有零字节");
    if (!ended)
        return FileLineErrors::cutShort();
    // value gives -1 for a column index outside the map, so a layout without that column is
    // handled like a file without it.
    const int at = map.at.value(layout.lineNum, -1);
    if (at < 0 || at >= f.size() || !isDecText(f.at(at).trimmed()))
        return QCoreApplication::translate("RegbusDisplayList", "这一行不是报文行（序号不是数字）");
    if (f.size() < map.titles)
        return FileLineErrors::tooFewFields(f.size(), map.titles);
    return QString();
}

// A blank line splits into a single blank cell; a line of bare commas gives several and is not
// empty.
bool emptyLine(const QStringList &f)
{
    return f.size() == 1 && f.first().trimmed().isEmpty();
}

bool named(const Map &map, const Layout &layout)
{
    bool all = map.at.value(layout.lineNum, -1) >= 0;
    for (int c : layout.required)
        all = all && map.at.value(c, -1) >= 0;
    return all;
}

} // namespace

bool hasTitles(QIODevice &in, const Layout &layout)
{
    // The title line as the reading takes it, then back to where it was.
    const qint64 start = in.pos();
    QString line;
    bool ok = false;
    {
        TraceRowReader rows(in, TraceQuotes::Written);
        ok = rows.titleLine(&line);
    }
    // The reader has moved the device. A caller that reads the file next relies on the old
    // position, so failing to restore it counts as no titles.
    if (!in.seek(start))
        return false;
    return ok && named(mapTitles(csvWrittenCells(line), layout), layout);
}

namespace {
// A column's title in the current language.
QString titleOf(const Layout &layout, int column)
{
    const Column &c = layout.columns.at(column);
    return c.translated ? QCoreApplication::translate(layout.context, c.title) : QString::fromLatin1(c.title);
}
} // namespace

// An empty cell is valid and gives 0. A cell that does not read, or lies above max, returns false
// with the reason in *why and *value left at 0.
bool hexCell(const Row &row, const Layout &layout, int column, quint32 max, quint32 *value, QString *why)
{
    const QString cell = row.cell(column);
    *value = 0;
    if (cell.isEmpty())
        return true;
    const HexField::Number n = HexField::parseNumberUpTo(cell, max);
    if (!n.ok()) {
        // The list files' words for a field that does not read.
        *why = QCoreApplication::translate("ListFile", "“%1”列的“%2”：%3")
                   .arg(titleOf(layout, column), cell, HexField::problem(n));
        return false;
    }
    *value = quint32(n.value);
    return true;
}

// Returns the number of bytes stored, 0 if the layout or the row has no data column, and a
// negative number with *why set if the cell does not read.
int dataCell(const Row &row, const Layout &layout, quint8 *out, int max, QString *why)
{
    int column = -1;
    for (int c = 0; c < layout.columns.size() && column < 0; ++c) {
        if (layout.columns.at(c).data)
            column = c;
    }
    if (column < 0 || !row.has(column))
        return 0;
    QString problem;
    const int stored = parseDisplayListData(row.text(column), row.dataTitle(), out, max, &problem);
    if (stored < 0)
        *why = cellProblem(row.dataTitle(), row.text(column), problem);
    return stored;
}

// *meaning is -1 both for an empty cell and for an unknown word; the return value tells them
// apart, true for the first and false for the second.
bool wordCell(const Row &row, const Layout &layout, int column, const FileWords &words, int *meaning, QString *why)
{
    const QString word = row.cell(column);
    *meaning = word.isEmpty() ? -1 : words.meaning(word);
    if (!word.isEmpty() && *meaning < 0) {
        *why = FileLineErrors::unknownWord(titleOf(layout, column), word, words);
        return false;
    }
    return true;
}

// Names count from 1 and bare numbers from 0: with the prefix "LUMIBUS-", "LUMIBUS-3" gives 2 and
// "3" gives 3. -1 means the cell does not read. There is no upper limit here, so the caller has to
// test the index against its channels.
int channelCell(const QString &cell, QLatin1String prefix)
{
    const QString text = cell.trimmed();
    bool ok = false;
    if (text.startsWith(prefix, Qt::CaseInsensitive)) {
        const int number = text.mid(prefix.size()).toInt(&ok, 10);
        return ok && number >= 1 ? number - 1 : -1;
    }
    const int index = text.toInt(&ok, 10);
    return ok && index >= 0 ? index : -1;
}

// Calls take once for each row that passes lineFlaw, in file order, with the time in µs. Lines
// that are no row, or that take refuses, are noted in the report and do not end the reading.
TraceReadReport read(QIODevice &in, TraceProgress &progress, const Layout &layout,
                     const std::function<Taken(const Row &row, quint64 timeUs, QString *why)> &take)
{
    TraceReadReport report;
    report.format = QString::fromLatin1(layout.format);
    const qint64 start = in.pos();
    Map map;
    {
        TraceRowReader rows(in, TraceQuotes::Written);
        QString titleLine;
        if (!rows.titleLine(&titleLine)) {
            report.fail(TraceReadReport::WrongFormat, QStringLiteral("the file is empty"));
            return report;
        }
        map = mapTitles(csvWrittenCells(titleLine), layout);
        if (!named(map, layout)) {
            report.fail(TraceReadReport::WrongFormat, QStringLiteral("no %1 column titles").arg(report.format));
            return report;
        }
    }
    report.unreadColumns = map.unknown;
    const int timeAt = layout.time >= 0 ? map.at.value(layout.time, -1) : -1;

    // First pass: the time form. Seconds that go back at two rows or more
    // are intervals; the rows that are no row or are refused later do not
    // count.
    bool intervals = false;
    if (timeAt >= 0) {
        if (!in.seek(start)) {
            report.fail(TraceReadReport::Corrupt, QStringLiteral("the file cannot be read again"));
            return report;
        }
        TraceRowReader rows(in, TraceQuotes::Written);
        QString skip;
        rows.titleLine(&skip);
        QStringList f;
        bool usable = false;
        bool have = false;
        double previous = 0;
        int back = 0;
        // The second step back settles the question, so the rest of the file is not read in this
        // pass.
        while (back < 2 && rows.next(f, usable)) {
            if (!progress.tick(rows.position(), report))
                return report;
            double t = 0;
            bool timeOfDay = false;
            if (emptyLine(f) || !lineFlaw(f, usable, rows.lastRowEnded(), map, layout).isEmpty()
                || timeAt >= f.size() || !timeOf(f.at(timeAt), &t, &timeOfDay) || timeOfDay)
                continue;
            // Half a µs of tolerance keeps rounding in the seconds from counting as a step back.
            // Times 0.1, 0.3, 0.2, 0.4, 0.1 go back twice and are intervals; a single step back
            // leaves them absolute.
            if (have && t < previous - 0.5)
                ++back;
            previous = t;
            have = true;
        }
        intervals = back >= 2;
    }
    if (!in.seek(start)) {
        report.fail(TraceReadReport::Corrupt, QStringLiteral("the file cannot be read again"));
        return report;
    }

    // Second pass: the records.
    TraceRowReader rows(in, TraceQuotes::Written);
    QString skip;
    // The title line was mapped above; it is taken off here so that it is not reported as a bad
    // row.
    rows.titleLine(&skip);
    bool haveBase = false;
    double base = 0;
    double day = 0;        // days added to times of day (midnight passed)
    double previousRaw = 0; // the last time of day read, before `day`
    double running = 0;    // µs of the last record
    QStringList f;
    bool usable = false;
    bool stopped = false;
    while (!stopped && rows.next(f, usable)) {
        if (!progress.tick(rows.position(), report))
            break;
        // `usable` is tested first so that a line too long or with zero bytes is reported, even if
        // its cells look empty.
        if (usable && emptyLine(f))
            continue;
        // A last line without its line end: cut short (the reading is
        // Truncated at its end).
        if (usable && report.skipCutRow(rows.lastRowEnded(), rows.lineNumber(), f))
            continue;
        const QString flaw = lineFlaw(f, usable, rows.lastRowEnded(), map, layout);
        if (!flaw.isEmpty()) {
            report.skipLine(rows.lineNumber(), flaw);
            continue;
        }
        double t = 0;
        bool timeOfDay = false;
        // A row without a readable time takes over the time of the last accepted timed record.
        double next = running;
        bool timed = false;
        // The index needs no check: lineFlaw has refused rows with fewer cells than titles.
        if (timeAt >= 0 && timeOf(f.at(timeAt), &t, &timeOfDay)) {
            timed = true;
            if (intervals && !timeOfDay) {
                // Intervals add up: 0.1, 0.3 and 0.2 s give 100000, 400000 and 600000 µs. A
                // negative one adds nothing.
                next = running + qMax(0.0, t);
            } else {
                if (timeOfDay) {
                    // A fall of more than half a day means midnight has passed; a smaller one is a
                    // row out of order. From 23:59.59.900 to 00:00.00.100 a day is added, and the
                    // rows lie 200000 µs apart.
                    if (haveBase && t < previousRaw - kDayUs / 2)
                        day += kDayUs;
                    previousRaw = t;
                    t += day;
                }
                // The first timed row becomes time 0: 5.0 and 5.25 s give 0 and 250000 µs. Rows
                // earlier than it are held at 0.
                if (!haveBase) {
                    haveBase = true;
                    base = t;
                }
                next = qMax(0.0, t - base);
            }
        }
        // To the nearest µs: a text time such as 0.003 s reads as 2999.99... µs.
        const quint64 us = next >= double(kMaxTimeUs) ? kMaxTimeUs : quint64(std::llround(next));
        QString why;
        const Row row(f, map.at, map.dataTitle);
        switch (take(row, us, &why)) {
        case Taken::Yes:
            ++report.frames;
            // `running` moves on just for accepted rows with a time of their own, so a refused row
            // does not shift the intervals after it.
            if (timed)
                running = next;
            break;
        case Taken::Refused:
            report.skipLine(rows.lineNumber(), why);
            break;
        case Taken::Stop:
            report.fail(TraceReadReport::SinkFailed, QStringLiteral("the records could not be stored"));
            stopped = true;
            break;
        }
    }
    if (rows.readError())
        report.fail(TraceReadReport::Corrupt, QStringLiteral("read error"));
    // An earlier failure, such as a read error, explains the missing rows better, so it is not
    // replaced.
    if (report.frames == 0 && report.status == TraceReadReport::Ok)
        report.fail(TraceReadReport::WrongFormat, QStringLiteral("no %1 rows").arg(report.format));
    if (report.cutLine)
        report.fail(TraceReadReport::Truncated, QStringLiteral("the last line (line %1) is cut short").arg(report.cutLine));
    // One warning for the whole file, with the first bad line as a sample; the report carries the
    // details.
    if (report.skipped > 0)
        qCWarning(logData).noquote() << report.format << ":" << report.skipped << "lines are no rows, first at line"
                                     << report.invalidLines.value(0) << report.invalidReasons.value(0);
    return report;
}

} // namespace RegbusDisplayList
