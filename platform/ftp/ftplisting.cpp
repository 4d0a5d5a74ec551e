/*
 * Turns the text of a listing into entries, trying the Unix pattern on each line first and the
 * MS-DOS one second. Lines that match neither, and names safeName() refuses, are dropped silently,
 * so an empty result does not tell an empty folder from an unreadable answer.
 */
#include "ftplisting.h"

#include <QRegularExpression>
#include <QStringList>

namespace FtpListing {

bool safeName(const QString &name)
{
    // The dot names are refused only as whole names; "..a" passes.
    if (name.isEmpty() || name.size() > 255 || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (const QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7F)
            return false;
    return true;
}

QVector<Entry> parse(const QByteArray &listing)
{
    // perms links owner group size month day time-or-year name
    static const QRegularExpression unixLine(
        QStringLiteral("^([-dlcbps])[-rwxsStTl+.@]{9}\\S*\\s+\\d+\\s+\\S+\\s+(?:\\S+\\s+)?(\\d+)\\s+"
                       "\\S+\\s+\\d{1,2}\\s+(?:\\d{1,2}:\\d{2}|\\d{4})\\s(.+)$"));
    // Blanks before the name are all skipped here, while the Unix pattern takes just one, so there
    // a name keeps its own leading blanks.
    static const QRegularExpression dosLine(
        QStringLiteral("^\\d{2}-\\d{2}-\\d{2,4}\\s+\\d{1,2}:\\d{2}(?:[AaPp][Mm])?\\s+(<DIR>|\\d+)\\s+(.+)$"));
    QVector<Entry> entries;
    const QStringList lines = QString::fromUtf8(listing).split(QLatin1Char('\n'));
    for (QString line : lines) {
        // A carriage return left on the line would cost the entry, since safeName() refuses
        // control characters.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        Entry e;
        const QRegularExpressionMatch u = unixLine.match(line);
        if (u.hasMatch()) {
            const QChar kind = u.captured(1).at(0);
            // Symbolic links match the pattern as well and are dropped here.
            if (kind != QLatin1Char('-') && kind != QLatin1Char('d'))
                continue;
            e.folder = kind == QLatin1Char('d');
            bool ok = false;
            // A number too large for 64 bits leaves the size unknown (-1) but keeps the entry.
            e.size = u.captured(2).toLongLong(&ok);
            if (!ok)
                e.size = -1;
            e.name = u.captured(3);
        } else {
            const QRegularExpressionMatch d = dosLine.match(line);
            if (!d.hasMatch())
                continue;
            e.folder = d.captured(1) == QLatin1String("<DIR>");
            if (!e.folder) {
                bool ok = false;
                e.size = d.captured(1).toLongLong(&ok);
                if (!ok)
                    e.size = -1;
            }
            e.name = d.captured(2);
        }
        if (safeName(e.name))
            entries.append(e);
    }
    return entries;
}

} // namespace FtpListing
