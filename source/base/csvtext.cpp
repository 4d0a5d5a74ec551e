#include "csvtext.h"
#include "textlines.h"

#include <QVector>

namespace {

template <class Text, class Char>
bool needsQuotes(const Text &text)
{
    for (const auto c : text) {
        if (c == Char(',') || c == Char('"') || c == Char('\r') || c == Char('\n') || c == Char('\0'))
            return true;
    }
    return false;
}

} // namespace

QString csvCell(const QString &text)
{
    if (!needsQuotes<QString, QChar>(text))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QByteArray csvCell(const QByteArray &utf8)
{
    if (!needsQuotes<QByteArray, char>(utf8))
        return utf8;
    QByteArray quoted = utf8;
    quoted.replace('"', "\"\"");
    return '"' + quoted + '"';
}

QString csvLine(const QStringList &cells)
{
    QString line;
    for (int i = 0; i < cells.size(); ++i) {
        if (i)
            line += QLatin1Char(',');
        line += csvCell(cells.at(i));
    }
    return line;
}

QByteArray csvLine(const QList<QByteArray> &cells)
{
    QByteArray line;
    for (int i = 0; i < cells.size(); ++i) {
        if (i)
            line += ',';
        line += csvCell(cells.at(i));
    }
    return line;
}

QStringList csvFields(const QString &line, bool *open)
{
    QStringList cells;
    QString cell;
    bool quoted = false;   // inside a quoted cell
    bool cellStart = true; // nothing of the cell read yet
    const int n = line.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = line.at(i);
        if (quoted) {
            if (c != QLatin1Char('"')) {
                cell += c;
            } else if (i + 1 < n && line.at(i + 1) == QLatin1Char('"')) {
                cell += c;
                ++i;
            } else {
                quoted = false;
            }
            continue;
        }
        if (c == QLatin1Char(',')) {
            cells << cell;
            cell.clear();
            cellStart = true;
            continue;
        }
        if (c == QLatin1Char('"') && cellStart) {
            quoted = true;
            cellStart = false;
            continue;
        }
        cell += c;
        cellStart = false;
    }
    cells << cell;
    if (open)
        *open = quoted;
    return cells;
}

CsvWrittenRow::State CsvWrittenRow::start(const QString &line)
{
    m_cells.clear();
    m_cell.clear();
    m_inQuotes = false;
    m_needed = false;
    return scan(line);
}

CsvWrittenRow::State CsvWrittenRow::more(const QString &line, bool lf)
{
    if (!m_inQuotes)
        return Plain;
    if (lf)
        m_cell += QLatin1Char('\n');
    m_needed = true;
    return scan(line);
}

CsvWrittenRow::State CsvWrittenRow::scan(const QString &line)
{
    const int n = line.size();
    // A line starts a cell, unless it goes on with a quoted one.
    bool cellStart = !m_inQuotes;
    bool closed = false; // a quoted cell ended; a comma or the end must follow
    for (int i = 0; i < n; ++i) {
        const QChar c = line.at(i);
        if (m_inQuotes) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < n && line.at(i + 1) == QLatin1Char('"')) {
                    m_cell += c;
                    m_needed = true;
                    ++i;
                    continue;
                }
                // A quoted cell csvCell would not have quoted is no cell
                // of the writer's.
                if (!m_needed)
                    return Plain;
                m_inQuotes = false;
                closed = true;
                continue;
            }
            if (c == QLatin1Char(',') || c == QLatin1Char('\r') || c == QLatin1Char('\n') || c.unicode() == 0)
                m_needed = true;
            m_cell += c;
            continue;
        }
        if (c == QLatin1Char('\r'))
            continue;
        if (c == QLatin1Char(',')) {
            m_cells << m_cell;
            m_cell.clear();
            cellStart = true;
            closed = false;
            continue;
        }
        if (closed)
            return Plain; // text after a closing quote
        if (c == QLatin1Char('"')) {
            if (!cellStart)
                return Plain; // a quote inside a cell is written quoted
            m_inQuotes = true;
            m_needed = false;
            cellStart = false;
            continue;
        }
        m_cell += c;
        cellStart = false;
    }
    if (m_inQuotes)
        return Open;
    m_cells << m_cell;
    m_cell.clear();
    return Cells;
}

QStringList csvWrittenCells(const QString &line)
{
    if (!line.contains(QLatin1Char('"'))) {
        QString text = line;
        text.remove(QLatin1Char('\r'));
        return text.split(QLatin1Char(','));
    }
    CsvWrittenRow row;
    if (row.start(line) == CsvWrittenRow::Cells)
        return row.cells();
    QString text = line;
    text.remove(QLatin1Char('\r'));
    return text.split(QLatin1Char(','));
}

QList<QStringList> csvWrittenRows(const QByteArray &utf8, int maxLineBytes)
{
    constexpr int kMaxRowLines = 16;
    // Each line with the CR of its line end: inside a quoted cell the line
    // end is the cell's (CsvWrittenRow drops a CR outside quotes).
    struct Line {
        QString text;
        bool lf; // its line end holds an LF
    };
    QVector<Line> lines;
    const char *p = utf8.constData();
    const int n = utf8.size();
    for (int at = 0; at < n;) {
        const int end = at + TextLines::findEnd(p + at, n - at);
        Line line{QString::fromUtf8(p + at, qMin(end - at, qMax(0, maxLineBytes))), false};
        int length = 0;
        if (end < n) {
            const TextLines::End kind = TextLines::endAt(p, n, end, &length);
            if (kind != TextLines::Lf)
                line.text += QLatin1Char('\r');
            line.lf = kind != TextLines::Cr;
        }
        lines << line;
        at = end + length;
    }
    QList<QStringList> rows;
    CsvWrittenRow row;
    for (int i = 0; i < lines.size(); ++i) {
        CsvWrittenRow::State state = row.start(lines.at(i).text);
        // A cell runs over a few lines at the most: an older row with a
        // stray quote is not read to the end of the text at every line.
        int last = i;
        int size = lines.at(i).text.size();
        while (state == CsvWrittenRow::Open && last + 1 < lines.size() && last - i < kMaxRowLines
               && size <= maxLineBytes) {
            state = row.more(lines.at(last + 1).text, lines.at(last).lf);
            ++last;
            size += lines.at(last).text.size();
        }
        if (state == CsvWrittenRow::Cells) {
            rows << row.cells();
            i = last;
            continue;
        }
        QString text = lines.at(i).text;
        text.remove(QLatin1Char('\r'));
        rows << text.split(QLatin1Char(','));
    }
    return rows;
}
