/*
 * Cuts the raw bytes of a DBC file into statements and normalises their white space. Each call of
 * next() skips blank lines and decides from the line's first word whether the statement ends with
 * its line or runs to a ";" outside quoted text. The result points into the caller's bytes, leaves
 * out the ";" and carries the line it starts on. Position and line counter advance together until
 * next() returns false. simplify() keeps no state and works on any such range.
 */
#include "dbcstatements.h"

#include <cstring>

namespace {

bool isKeywordChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// The first word of a line: from `p` (white space skipped) up to white
// space, ':' or the line's end.
void firstWord(const char *p, const char *lineEnd, const char **wordBegin, int *size)
{
    while (p < lineEnd && DBCStatementReader::isSpace(*p))
        ++p;
    const char *q = p;
    while (q < lineEnd && !DBCStatementReader::isSpace(*q) && *q != ':')
        ++q;
    *wordBegin = p;
    *size = int(q - p);
}

// Scans [p, end) for a ";" outside quoted text, starting in quote state
// `inQuote`. Returns the position of that ";" or null; `inQuote` holds the
// state at `end` when none was found. `quotes` counts the quotes seen.
const char *findTerminator(const char *p, const char *end, bool &inQuote, int &quotes)
{
    for (; p < end; ++p) {
        const char c = *p;
        if (inQuote) {
            // An escaped quote is skipped as a pair, so it neither ends the text nor counts in
            // `quotes`.
            if (c == '\\' && p + 1 < end && p[1] == '"') {
                ++p;
            } else if (c == '"') {
                inQuote = false;
                ++quotes;
            }
        } else if (c == '"') {
            inQuote = true;
            ++quotes;
        } else if (c == ';') {
            return p;
        }
    }
    return nullptr;
}

} // namespace

// Only pointers into the array are kept, and statements point into it too, so it must stay alive
// and unchanged while either is in use.
DBCStatementReader::DBCStatementReader(const QByteArray &data)
    : m_data(data.constData())
    , m_end(data.constData() + data.size())
    , m_pos(data.constData())
{
    // A byte-order mark before the first statement is no part of it.
    if (data.startsWith("\xEF\xBB\xBF"))
        m_pos += 3;
}

const char *DBCStatementReader::lineEndOf(const char *p) const
{
    const void *nl = std::memchr(p, '\n', size_t(m_end - p));
    return nl ? static_cast<const char *>(nl) : m_end;
}

bool DBCStatementReader::isTerminatedKind(const char *word, int size)
{
    static const char *const kinds[] = {
        "CM_",          "VAL_",        "VAL_TABLE_",     "BA_DEF_",          "BA_DEF_DEF_",  "BA_",
        "SIG_VALTYPE_", "BA_DEF_REL_", "BA_REL_",        "BA_DEF_DEF_REL_",  "BA_DEF_SGTYPE_",
        "BA_SGTYPE_",   "SIG_GROUP_",  "SIG_TYPE_REF_",  "SGTYPE_",          "SGTYPE_VAL_",  "SIGTYPE_VALTYPE_",
        "SG_MUL_VAL_",  "BO_TX_BU_",   "EV_",            "ENVVAR_DATA_",     "CAT_DEF_",     "CAT_",
        "FILTER",       "BU_SG_REL_",  "BU_EV_REL_",     "BU_BO_REL_",       "EV_DATA_",
    };
    for (const char *k : kinds) {
        // The size test makes the match exact: "BA_" does not match "BA_DEF_".
        if (int(std::strlen(k)) == size && std::memcmp(k, word, size_t(size)) == 0)
            return true;
    }
    return false;
}

bool DBCStatementReader::startsWithKeyword(const char *lineBegin, const char *lineEnd) const
{
    const char *w;
    int n;
    firstWord(lineBegin, lineEnd, &w, &n);
    if (n == 0)
        return false;
    // These two lack the closing underscore that the test below asks for.
    if ((n == 7 && std::memcmp(w, "VERSION", 7) == 0) || (n == 6 && std::memcmp(w, "FILTER", 6) == 0))
        return true;
    if (!(w[0] >= 'A' && w[0] <= 'Z') || w[n - 1] != '_')
        return false;
    for (int i = 0; i < n; ++i) {
        if (!isKeywordChar(w[i]))
            return false;
    }
    return true;
}

bool DBCStatementReader::next(DBCStatement &out)
{
    while (m_pos < m_end) {
        const char *start = m_pos;
        const char *lineEnd = lineEndOf(start);
        const int line = m_line;

        const char *w;
        int n;
        firstWord(start, lineEnd, &w, &n);
        // A line that starts with ':' also gives an empty word, but w stops before lineEnd, so it
        // is returned as a statement.
        if (n == 0 && w == lineEnd) { // a blank line
            m_pos = lineEnd < m_end ? lineEnd + 1 : m_end;
            if (lineEnd < m_end)
                ++m_line;
            continue;
        }

        out.line = line;
        out.begin = start;
        out.strayQuote = false;

        if (!isTerminatedKind(w, n)) {
            out.end = lineEnd;
            m_pos = lineEnd < m_end ? lineEnd + 1 : m_end;
            if (lineEnd < m_end)
                ++m_line;
            return true;
        }

        bool inQuote = false;
        int quotes = 0;
        const char *term = findTerminator(w, lineEnd, inQuote, quotes);
        if (term) {
            out.end = term;
            // m_line stays as it is, since the newline is still ahead: two statements on one line
            // get the same number.
            m_pos = term + 1; // the rest of the line may hold another statement
            return true;
        }

        // The statement goes on past its first line.
        const char *segEnd = lineEnd;
        int spanLines = 0;
        bool absorbedInQuote = false;
        bool stray = false;
        for (;;) {
            if (segEnd >= m_end) { // end of file
                stray = inQuote;
                break;
            }
            const char *nextBegin = segEnd + 1;
            const char *nextEnd = lineEndOf(nextBegin);
            // Outside quotes a keyword line ends a statement that lacks its ";", so bare keywords
            // listed one per line come out one by one. Inside quotes the same word is just text.
            if (!inQuote && startsWithKeyword(nextBegin, nextEnd))
                break;
            // The limits bound how far an unclosed quote can reach; they do not apply outside
            // quoted text.
            if (inQuote && (spanLines >= kMaxSpanLines || nextEnd - start > kMaxSpanBytes)) {
                stray = true;
                break;
            }
            absorbedInQuote = absorbedInQuote || inQuote;
            ++spanLines;
            segEnd = nextEnd;
            term = findTerminator(nextBegin, nextEnd, inQuote, quotes);
            if (term)
                break;
        }

        // If CM_ "a lacks its closing quote and the lines CM_ "b"; and CM_ "c;d"; follow, the scan
        // stops at the ";" after c with four quotes counted. One comment text has two, so the join
        // is dropped.
        const bool comment = n == 3 && std::memcmp(w, "CM_", 3) == 0;
        if (!stray && comment && absorbedInQuote && quotes > 2)
            stray = true;

        // Only the first line is given out and reading resumes on the next, so the statements
        // swallowed by the open quote are read on their own.
        if (stray) {
            out.end = lineEnd;
            out.strayQuote = true;
            m_pos = lineEnd < m_end ? lineEnd + 1 : m_end;
            if (lineEnd < m_end)
                ++m_line;
            return true;
        }

        // Count the lines the statement consumed.
        const char *stop = term ? term : segEnd;
        for (const char *p = start; p < stop; ++p) {
            if (*p == '\n')
                ++m_line;
        }
        out.end = stop;
        if (term) {
            m_pos = term + 1;
        } else {
            m_pos = segEnd < m_end ? segEnd + 1 : m_end;
            if (segEnd < m_end)
                ++m_line;
        }
        return true;
    }
    return false;
}

void DBCStatementReader::simplify(const char *begin, const char *end, QByteArray &out)
{
    // Outside quoted text every run of white space becomes one blank; inside
    // it the text stays as written (line breaks and runs of blanks are the
    // author's).
    out.resize(int(end - begin));
    // Each byte read writes at most one, so the input size is enough room.
    char *o = out.data();
    bool pendingBlank = false;
    bool any = false;
    bool inQuote = false;
    for (const char *p = begin; p < end; ++p) {
        const char c = *p;
        if (inQuote) {
            *o++ = c;
            // The same escape rule as in findTerminator(), so both agree where quoted text ends.
            if (c == '\\' && p + 1 < end && p[1] == '"')
                *o++ = *++p;
            else if (c == '"')
                inQuote = false;
            continue;
        }
        if (isSpace(c)) {
            // The blank is only noted here and written before the next visible byte, so white
            // space at either end vanishes.
            pendingBlank = any;
            continue;
        }
        if (pendingBlank) {
            *o++ = ' ';
            pendingBlank = false;
        }
        *o++ = c;
        any = true;
        if (c == '"')
            inQuote = true;
    }
    out.resize(int(o - out.data()));
}
