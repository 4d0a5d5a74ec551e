#ifndef CSVTEXT_H
#define CSVTEXT_H

#include <QByteArray>
#include <QString>
#include <QStringList>

// Cells of comma-separated text files: the program's one CSV writer, and
// the reader of what it writes. A cell that holds a comma, a double quote, a
// carriage return or a line feed is written in double quotes with its inner
// quotes doubled (RFC 4180); every other cell is written as it is, so files
// without such texts keep their plain form.

// The cell as it stands in the file.
QString csvCell(const QString &text);
// The same for UTF-8 bytes.
QByteArray csvCell(const QByteArray &utf8);
// The cells joined by ",".
QString csvLine(const QStringList &cells);
// The cells of a line as csvLine writes it (without its line end): a cell
// that starts with a double quote runs to the matching quote, "" inside it
// being one quote; a quote inside an unquoted cell is text. A quoted cell
// still open at the end of `line` (it holds a line break) sets *open and
// keeps the rest of the line: a reader that reads line by line then
// appends "\n" and the next line and reads again.
QStringList csvFields(const QString &line, bool *open = nullptr);

#endif // CSVTEXT_H
