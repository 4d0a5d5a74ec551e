#include "csvtext.h"

namespace {

template <class Text, class Char>
bool needsQuotes(const Text &text)
{
    for (const auto c : text) {
        if (c == Char(',') || c == Char('"') || c == Char('\r') || c == Char('\n'))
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
