#ifndef CSVTEXT_H
#define CSVTEXT_H

#include <QByteArray>
#include <QString>
#include <QStringList>

// Cells of comma-separated text files. A cell that holds a comma, a double
// quote, a carriage return or a line feed is written in double quotes with
// its inner quotes doubled (RFC 4180); every other cell is written as it is,
// so files without such texts keep their plain form.

// The cell as it stands in the file.
QString csvCell(const QString &text);
// The same for UTF-8 bytes.
QByteArray csvCell(const QByteArray &utf8);
// The cells joined by ",".
QString csvLine(const QStringList &cells);

#endif // CSVTEXT_H
