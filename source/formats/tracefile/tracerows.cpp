#include "tracerows.h"

#include "listfile.h"
#include "traceparse.h"
#include "tracereaderutil.h"

#include <cstring>

namespace {
const int kMaxQuotedRow = 64 * 1024;
}

TraceRowReader::TraceRowReader(QIODevice &in, bool quoted)
    : m_lines(in)
    , m_quoted(quoted)
{
}

bool TraceRowReader::title(QString *title)
{
    const char *p;
    int n;
    if (!m_lines.next(p, n))
        return false;
    *title = lineText(p, n);
    title->remove(QLatin1Char(','));
    return true;
}

bool TraceRowReader::titleLine(QString *line)
{
    const char *p;
    int n;
    if (!m_lines.next(p, n))
        return false;
    *line = lineText(p, n);
    return true;
}

bool TraceRowReader::next(QStringList &fields, bool &usable)
{
    const char *p;
    int n;
    bool overlong;
    if (!m_lines.next(p, n, &overlong))
        return false;
    // A line too long to be a row, or with a zero byte (no text writes
    // one), is no row: the caller refuses it with its line.
    usable = !overlong && !std::memchr(p, 0, size_t(n));
    if (!usable) {
        fields.clear();
        return true;
    }
    QString text = lineText(p, n);
    if (!m_quoted || !text.contains(QLatin1Char('"'))) {
        fields = text.split(QLatin1Char(','));
        return true;
    }
    // A quoted field may run over line ends.
    while (!ListFile::splitRecordText(text, &fields)) {
        if (text.size() > kMaxQuotedRow || !m_lines.next(p, n, &overlong) || overlong) {
            text += QLatin1Char('"'); // close the quote: the row ends here
            ListFile::splitRecordText(text, &fields);
            break;
        }
        text += QLatin1Char('\n');
        text += lineText(p, n);
    }
    return true;
}

bool expectTraceTitle(TraceRowReader &rows, const char *title, TraceReadReport &report)
{
    QString line;
    if (rows.title(&line) && line == QString::fromUtf8(title))
        return true;
    report.fail(TraceReadReport::WrongFormat, QStringLiteral("the first line is not \"%1\"").arg(QString::fromUtf8(title)));
    return false;
}
