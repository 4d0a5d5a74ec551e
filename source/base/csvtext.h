#ifndef CSVTEXT_H
#define CSVTEXT_H

#include <QByteArray>
#include <QString>
#include <QStringList>

// Cells of comma-separated text files: the program's one CSV writer, and
// the reader of what it writes. A cell that holds a comma, a double quote, a
// carriage return, a line feed or a zero character is written in double
// quotes with its inner quotes doubled (RFC 4180); every other cell is
// written as it is, so files without such texts keep their plain form.

// The cell as it stands in the file.
QString csvCell(const QString &text);
// The same for UTF-8 bytes.
QByteArray csvCell(const QByteArray &utf8);
// The cells joined by ",".
QString csvLine(const QStringList &cells);
// The same for UTF-8 bytes.
QByteArray csvLine(const QList<QByteArray> &cells);
// The cells of a line as csvLine writes it (without its line end): a cell
// that starts with a double quote runs to the matching quote, "" inside it
// being one quote; a quote inside an unquoted cell is text. A quoted cell
// still open at the end of `line` (it holds a line break) sets *open and
// keeps the rest of the line: a reader that reads line by line then
// appends "\n" and the next line and reads again.
QStringList csvFields(const QString &line, bool *open = nullptr);

// Rows of files whose older writers wrote every cell as it was and never
// quoted (display lists and trace exports): there a double quote may be
// text, so a row is read as csvLine writes it only where each quoted cell
// is one csvCell writes. Such a cell begins with the quote, holds a
// character that needs quotes (a comma, a quote, CR, LF or a zero
// character), doubles its inner quotes and ends with the quote just before
// a comma or the end of the row. A row with any other quote is an older
// row: its cells are the texts between its commas, quotes and all. CR
// outside quotes is dropped (a CR LF line end).
class CsvWrittenRow
{
public:
    enum State {
        Cells, // the row was read; cells() holds it
        Open,  // the row ends inside a quoted cell: the next line goes on with it (more())
        Plain, // an older row: split the first line at its commas
    };
    // Reads the first line of a row (without its LF; a CR before it may stay).
    State start(const QString &line);
    // Reads the next line of a row start() or more() left Open; `lf`: the
    // line before ended in an LF (false: in a lone CR, which that line
    // holds).
    State more(const QString &line, bool lf = true);
    const QStringList &cells() const { return m_cells; }

private:
    State scan(const QString &line);

    QStringList m_cells;
    QString m_cell;
    bool m_inQuotes = false;
    bool m_needed = false; // the quoted cell holds a character that needs quotes
};

// One line read as CsvWrittenRow reads it, a row left open included (split
// at its commas then): for title lines.
QStringList csvWrittenCells(const QString &line);

// The rows of a whole UTF-8 text of such a file, as CsvWrittenRow reads
// them: lines end in LF, CR LF or a lone CR; a quoted cell goes on over a
// line end, which stays in the cell as it was written. A row that is none
// of csvLine's (an older row, or one still open at the end of the text) is
// its first line split at its commas, and the lines after it are rows of
// their own. A line's bytes after the first maxLineBytes are passed over;
// a row runs over 16 lines and about maxLineBytes characters at the most.
QList<QStringList> csvWrittenRows(const QByteArray &utf8, int maxLineBytes);

#endif // CSVTEXT_H
