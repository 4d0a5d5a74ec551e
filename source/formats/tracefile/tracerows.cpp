#include "tracerows.h"

#include "csvtext.h"
#include "traceparse.h"
#include "tracereaderutil.h"

#include <cstring>
#include <vector>

namespace {
const int kMaxQuotedRow = 64 * 1024;
const int kMaxWrittenLines = 256;
}

TraceRowReader::TraceRowReader(QIODevice &in, TraceQuotes quotes)
    : m_lines(in)
    , m_quotes(quotes)
{
}

bool TraceRowReader::line(const char *&data, int &length, bool &overlong)
{
    if (!m_held.empty()) {
        Held &h = m_held.front();
        m_current = std::move(h.bytes);
        overlong = h.overlong;
        m_ended = h.ended;
        m_end = h.end;
        m_number = h.number;
        m_position = h.position;
        m_held.pop_front();
        data = m_current.constData();
        length = m_current.size();
        return true;
    }
    if (!m_lines.next(data, length, &overlong))
        return false;
    m_ended = m_lines.lastLineEnded();
    m_end = m_lines.lineEnd();
    m_number = m_lines.lineNumber();
    m_position = m_lines.position();
    return true;
}

bool TraceRowReader::title(QString *title)
{
    const char *p;
    int n;
    bool overlong;
    if (!line(p, n, overlong))
        return false;
    *title = lineText(p, n);
    title->remove(QLatin1Char(','));
    return true;
}

bool TraceRowReader::titleLine(QString *text)
{
    const char *p;
    int n;
    bool overlong;
    if (!line(p, n, overlong))
        return false;
    *text = lineText(p, n);
    return true;
}

bool TraceRowReader::next(QStringList &fields, bool &usable)
{
    const char *p;
    int n;
    bool overlong;
    if (!line(p, n, overlong))
        return false;
    // A line too long to be a row, or with a zero byte (no text writes
    // one), is no row: the caller refuses it with its line.
    m_zero = !overlong && std::memchr(p, 0, size_t(n));
    usable = !overlong && !m_zero;
    if (!usable) {
        fields.clear();
        return true;
    }
    QString text = lineText(p, n);
    if (m_quotes == TraceQuotes::None || !text.contains(QLatin1Char('"'))) {
        fields = text.split(QLatin1Char(','));
        return true;
    }
    if (m_quotes == TraceQuotes::Written)
        return nextWritten(text, p, n, fields);
    // A quoted field may run over line ends.
    bool open = false;
    fields = csvFields(text, &open);
    TextLines::End end = m_end;
    while (open) {
        if (text.size() > kMaxQuotedRow || !line(p, n, overlong) || overlong) {
            text += QLatin1Char('"'); // close the quote: the row ends here
            fields = csvFields(text);
            break;
        }
        // The line end inside the quotes is the field's, as it was written.
        text += end == TextLines::CrLf ? QStringLiteral("\r\n") : end == TextLines::Cr ? QStringLiteral("\r")
                                                                                       : QStringLiteral("\n");
        end = m_end;
        text += lineText(p, n);
        fields = csvFields(text, &open);
    }
    return true;
}

bool TraceRowReader::nextWritten(const QString &text, const char *data, int length, QStringList &fields)
{
    const qint64 number = m_number, position = m_position;
    const bool ended = m_ended;
    const TextLines::End end = m_end;
    CsvWrittenRow row;
    // Each line with the CR of its line end: inside a quoted cell the line
    // end is the cell's, as it was written (CR LF, LF or a lone CR).
    const auto withCr = [](QString text, TextLines::End e) {
        if (e == TextLines::CrLf || e == TextLines::Cr)
            text += QLatin1Char('\r');
        return text;
    };
    CsvWrittenRow::State state = row.start(withCr(decodeFileText(data, length), m_end));
    bool lf = m_end == TextLines::Lf || m_end == TextLines::CrLf;
    std::vector<Held> ahead;
    qint64 size = length;
    while (state == CsvWrittenRow::Open) {
        const char *p;
        int n;
        bool overlong;
        if (int(ahead.size()) >= kMaxWrittenLines || size > kMaxQuotedRow || !line(p, n, overlong))
            break;
        ahead.push_back({QByteArray(p, n), overlong, m_ended, m_end, m_number, m_position});
        if (overlong || std::memchr(p, 0, size_t(n)))
            break;
        size += n;
        state = row.more(withCr(decodeFileText(p, n), m_end), lf);
        lf = m_end == TextLines::Lf || m_end == TextLines::CrLf;
    }
    if (state == CsvWrittenRow::Cells) {
        fields = row.cells();
        return true;
    }
    // An older row: its first line split at its commas; the lines read
    // ahead are read again.
    for (auto it = ahead.rbegin(); it != ahead.rend(); ++it)
        m_held.push_front(std::move(*it));
    m_number = number;
    m_position = position;
    m_ended = ended;
    m_end = end;
    fields = text.split(QLatin1Char(','));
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
