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
