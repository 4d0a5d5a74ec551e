// Readers of this program's CAN display lists (the current layout and the
// older CAN-only one).
#include "cantracereaders.h"
#include "canrecords.h"
#include "cantracewords.h"
#include "csvtext.h"
#include "filewords.h"
#include "logfile.h"
#include "tracelinereader.h"
#include "tracereaderutil.h"
#include "tracerows.h"

#include <QDebug>
#include <QIODevice>

#include <cstring>

namespace {

const char kListTitle[] = "PODLCANFD&LIN Display List File";
const char kOldListTitle[] = "PODLCAN&LIN Display List File";

// Time of a display-list time cell, carried from row to row.
struct ListClock {
    quint64 t = 0;     // absolute time, µs
    double delta = 0;  // gap to the previous accepted row, ms
    double p = 0;      // previous clock time, ms
};

// Reads a time cell into the clock. True when the cell is seconds (the
// view's seconds forms: a time since a fixed start), false for the clock
// time of day and a plain number of milliseconds.
bool parseListTime(const QString &cell, bool first, ListClock &c)
{
    QString s = cell;
    s.replace(QLatin1Char(':'), QLatin1Char('-'));
    s.replace(QLatin1Char('.'), QLatin1Char('-'));
    const QStringList parts = s.split(QLatin1Char('-'));
    if (parts.size() == 1) {
        const quint64 n = udec(parts.at(0));
        c.delta = double(n);
        c.t += n * 1000;
    } else if (parts.size() >= 4) {
        const quint64 ms = clockMs(parts);
        c.t = ms * 1000;
        if (first) {
            c.p = double(ms);
        } else if (double(ms) >= c.p && double(ms) - c.p < 5000) {
            c.delta = double(ms) - c.p;
            c.p = double(ms);
        } else {
            // The clock went back (midnight) or jumped: no delay.
            c.delta = 0;
            c.p = double(ms);
        }
    } else if (parts.size() == 2) {
        c.t = secondsUs(parts.at(0) + QLatin1Char('.') + parts.at(1));
        if (!first)
            c.delta = double(c.t) / 1000.0 - c.p;
        c.p = double(c.t) / 1000.0;
        return true;
    }
    return false;
}

} // namespace

namespace {

// True when column `col` is absent or empty, or holds one of the two words.
bool knownWord(const CanTraceWords &words, const QStringList &f, int col, CanTraceWords::Word a, CanTraceWords::Word b)
{
    if (col < 0 || f.at(col).trimmed().isEmpty())
        return true;
    return words.is(a, f.at(col)) || words.is(b, f.at(col));
}

} // namespace

TraceReadReport readCanDisplayList(const CanTraceSource &src, RecordSink<CANFD_MSG> &out)
{
    TraceReadReport report;
    report.format = QStringLiteral("display list");
    // Cells are written through the program's CSV writer (quoted where they
    // hold a comma, a quote or a line break); older lists never quoted.
    TraceRowReader rows(src.in, TraceQuotes::Written);
    QString title;
    if (!rows.title(&title)) {
        report.fail(TraceReadReport::WrongFormat, QStringLiteral("empty file"));
        return report;
    }
    qCDebug(logData) << title;
    if (title != QLatin1String(kListTitle)) {
        // Not this program's list: another tool's CSV layout.
        src.in.seek(0);
        return readCanForeignCsv(src, title, out);
    }

    const CanTraceWords words;
    QStringList titles;
    QString titleLine;
    if (rows.titleLine(&titleLine)) {
        titles = csvWrittenCells(titleLine);
        titles.removeAll(QString());
    }
    int dataCol = -1;
    for (int i = titles.size() - 1; i >= 0 && dataCol < 0; --i) {
        for (const QString &form : words.forms[CanTraceWords::DataPrefix]) {
            if (titles.at(i).contains(form)) {
                dataCol = i;
                break;
            }
        }
    }
    const int lineCol = words.find(titles, CanTraceWords::LineNum);
    const int chCol = words.find(titles, CanTraceWords::Channel);
    const int idCol = words.find(titles, CanTraceWords::Id);
    const int lenCol = words.find(titles, CanTraceWords::Length);
    const int dirCol = words.find(titles, CanTraceWords::Direction);
    const int typeCol = words.find(titles, CanTraceWords::FrameType);
    const int formatCol = words.find(titles, CanTraceWords::FrameFormat);
    const int canTypeCol = words.find(titles, CanTraceWords::CanType);
    const int timeCol = words.find(titles, CanTraceWords::Time);
    if (lineCol < 0) {
        // Without its row-number column no row can be told from a title.
        report.fail(TraceReadReport::WrongFormat, QStringLiteral("no row-number column in the title line"));
        return report;
    }
    const QString dataTitle = dataCol >= 0 ? titles.at(dataCol) : QString();

    TraceEmitter<CANFD_MSG> emitter(out, src.keepTimeStamp);
    ListClock clock;
    QStringList f;
    bool usable;
    while (rows.next(f, usable)) {
        if (!src.progress.tick(rows.position(), report))
            break;
        // A line too long to be a row or with a zero byte is refused with
        // its number.
        if (!usable) {
            report.skipLine(rows.lineNumber());
            continue;
        }
        // The writer ends every row with its line end: a last row without
        // one was cut short.
        if (report.skipCutRow(rows.lastRowEnded(), rows.lineNumber(), f))
            continue;
        if (lineCol >= f.size() || !isDecText(f.at(lineCol))) {
            ++report.skipped; // no row: a title or a comment
            continue;
        }
        if (f.size() < titles.size()) {
            report.skipLine(rows.lineNumber(), FileLineErrors::tooFewFields(f.size(), titles.size()));
            continue;
        }
        CANFD_MSG m;
        std::memset(&m, 0, sizeof m);
        // An error frame's row: no identifier, "错误帧" as its frame format
        // and the description of the error as its data; it reads back as
        // the error frame of that cause on its channel.
        const bool errorRow = formatCol >= 0 && words.is(CanTraceWords::ErrorFrame, f.at(formatCol));
        if (errorRow) {
            quint16 word = 0;
            int code = -1;
            if (dataCol < 0 || !CanErrorWords::fromText(f.at(dataCol), &word, &code)) {
                report.skipLine(rows.lineNumber());
                continue;
            }
            m.ID = kCanErrorId;
            m.DLC = 8;
            m.Data[0] = quint8(code < 0 ? 0 : code << 4);
            m.Data[6] = quint8(word);
            m.Data[7] = quint8(word >> 8);
        } else if (idCol >= 0 && f.at(idCol).isEmpty()) {
            ++report.skipped; // a row without identifier names no frame
            continue;
        }
        // A flag word of neither catalogue (nor of the other tools' forms)
        // names no frame this program could rebuild: the row is refused.
        if (!knownWord(words, f, dirCol, CanTraceWords::Transmit, CanTraceWords::Receive)
            || !knownWord(words, f, typeCol, CanTraceWords::Extended, CanTraceWords::Standard)
            || (!errorRow && !knownWord(words, f, formatCol, CanTraceWords::Remote, CanTraceWords::DataFrame))
            || (canTypeCol >= 0 && !f.at(canTypeCol).trimmed().isEmpty() && f.at(canTypeCol) != QLatin1String("CAN")
                && f.at(canTypeCol) != QLatin1String("CANFD") && !words.is(CanTraceWords::FdFast, f.at(canTypeCol)))) {
            report.skipLine(rows.lineNumber());
            continue;
        }
        if (!errorRow && idCol >= 0)
            m.ID = uhex(f.at(idCol)) & 0x1FFFFFFFu;
        if (!errorRow && dataCol >= 0 && !f.at(dataCol).isEmpty()) {
            QString problem;
            const int n = parseDisplayListData(f.at(dataCol), dataTitle, m.Data, 64, &problem);
            if (n < 0) {
                report.skipLine(rows.lineNumber(), cellProblem(dataTitle, f.at(dataCol), problem));
                continue;
            }
            m.DLC = quint8(n);
        }
        if (dirCol >= 0 && words.is(CanTraceWords::Transmit, f.at(dirCol)))
            m.Flags |= 0x80;
        if (typeCol >= 0 && words.is(CanTraceWords::Extended, f.at(typeCol)))
            m.ID |= 0x80000000u;
        if (formatCol >= 0 && words.is(CanTraceWords::Remote, f.at(formatCol))) {
            m.ID |= 0x40000000u;
            // A remote frame shows no data; its length cell keeps its DLC.
            if (lenCol >= 0)
                m.DLC = quint8(qMin<quint64>(udec(f.at(lenCol)), 64));
        }
        if (canTypeCol >= 0) {
            const QString &t = f.at(canTypeCol);
            if (t == QLatin1String("CANFD"))
                m.Flags |= 0x04;
            else if (words.is(CanTraceWords::FdFast, t))
                m.Flags |= 0x05;
        }
        if (chCol >= 0) {
            // "CAN1" .. "CAN4" give their channel; any other text the second.
            const int ch = canChannelIndex(f.at(chCol));
            m.Flags |= quint8((ch >= 0 ? ch : 1) << 5);
        }
        if (timeCol < 0) {
            emitter.push(m);
            continue;
        }
        // Seconds are the time since the start the file counts from and are
        // kept as they are; clock times count from the first frame.
        if (parseListTime(f.at(timeCol), emitter.count() == 0, clock))
            emitter.pushTimed(m, clock.t, clock.delta);
        else
            emitter.pushRelative(m, clock.t, clock.delta);
    }
    return finishReading(emitter, report);
}

TraceReadReport readCanDisplayListOld(const CanTraceSource &src, RecordSink<CAN_MSG> &out)
{
    TraceReadReport report;
    report.format = QStringLiteral("CAN display list");
    TraceLineReader lines(src.in);
    TraceEmitter<CAN_MSG> emitter(out, src.keepTimeStamp);
    const char *p;
    int n;
    QString title;
    if (lines.next(p, n)) {
        title = lineText(p, n);
        title.remove(QLatin1Char(','));
    }
    qCDebug(logData) << title;
    if (title != QLatin1String(kOldListTitle)) {
        report.fail(TraceReadReport::WrongFormat, QStringLiteral("first line is not \"%1\"").arg(QLatin1String(kOldListTitle)));
        emitter.finish();
        return report;
    }
    const CanTraceWords words;
    double prevMs = 0;
    bool overlong;
    while (lines.next(p, n, &overlong)) {
        if (!src.progress.tick(lines.position(), report))
            break;
        if (!overlong && report.skipCutLine(lines.lastLineEnded(), lines.lineNumber(), p, n))
            continue;
        const QStringList f = overlong ? QStringList() : lineText(p, n).split(QLatin1Char(','));
        if (f.size() < 10 || !isDecText(f.at(0)) || f.at(5).isEmpty()) {
            ++report.skipped;
            continue;
        }
        QString timeCell = f.at(9);
        timeCell.replace(QLatin1Char('.'), QLatin1Char(':'));
        const QStringList parts = timeCell.split(QLatin1Char(':'));
        quint64 t;
        double ms;
        if (parts.size() >= 4) {
            ms = double(clockMs(parts));
            t = quint64(ms) * 1000;
        } else if (parts.size() == 2) {
            t = secondsUs(parts.at(0) + QLatin1Char('.') + parts.at(1));
            ms = double(t) / 1000.0;
        } else {
            ++report.skipped;
            continue;
        }
        CAN_MSG m;
        std::memset(&m, 0, sizeof m);
        m.ID = uhex(f.at(5)) & 0x1FFFFFFFu;
        const QStringList bytes = f.at(7).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (int i = 0; i < bytes.size() && i < 8; ++i)
            m.Data[i] = quint8(uhex(bytes.at(i)));
        m.DataLen = quint8(qMin(bytes.size(), 8));
        if (!words.is(CanTraceWords::DataFrame, f.at(4)))
            m.Flags |= 0x01;
        m.Extended = words.is(CanTraceWords::Standard, f.at(3)) ? 0 : 1;
        const int ch = canChannelIndex(f.at(1));
        m.Flags |= quint8((ch >= 0 ? ch : 1) << 5);
        emitter.pushRelative(m, t, ms - prevMs);
        prevMs = ms;
    }
    return finishReading(emitter, report);
}
