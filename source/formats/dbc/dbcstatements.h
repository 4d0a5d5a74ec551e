#ifndef DBCSTATEMENTS_H
#define DBCSTATEMENTS_H

// Cuts the bytes of a DBC file into statements, for the parser.
//
// A statement begins at the start of a line (leading white space skipped).
// Statements of the kinds that end with ";" (comments, value descriptions,
// attributes, value types, value tables, ...) run to their first ";" outside
// quoted text, across lines if need be:
//  - while a quoted text is open, the next line always belongs to it (a
//    comment line that starts with "BO_ " is text, not a message);
//  - outside quoted text, the next line belongs to the statement unless it
//    starts with a keyword (an upper-case word ending in "_", or VERSION or
//    FILTER), so that a missing ";" costs nothing more.
// A quoted text still open after kMaxSpanLines lines or kMaxSpanBytes bytes,
// or at the end of the file, or a comment that would span lines with more
// than one quoted text, is taken for a stray quote: the statement is then
// its first line alone and the reader reports it. Text after the ";" on the
// same line starts the next statement. Every other line is a statement of
// its own. Each line is looked at a bounded number of times, so the reader
// is linear in the file size.
//
// Inside quoted text a backslash escapes the following quote.

#include <QByteArray>

struct DBCStatement {
    int line = 0;           // 1-based line where the statement begins
    const char *begin = nullptr; // bytes of the statement, not including a terminating ";"
    const char *end = nullptr;
    bool strayQuote = false; // cut back to its first line because of an unclosed quote
};

class DBCStatementReader
{
public:
    static constexpr int kMaxSpanLines = 1000;
    static constexpr int kMaxSpanBytes = 256 * 1024;

    // `data` must outlive the reader and the statements it hands out.
    explicit DBCStatementReader(const QByteArray &data);

    // The next statement; false after the last one.
    bool next(DBCStatement &out);

    // White space of DBC text: blank, tab, CR, LF, VT, FF.
    static bool isSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
    // Collapses every run of white space outside quoted text into one blank
    // and trims both ends; quoted text stays as it is.
    static void simplify(const char *begin, const char *end, QByteArray &out);

private:
    bool startsWithKeyword(const char *lineBegin, const char *lineEnd) const;
    static bool isTerminatedKind(const char *word, int size);
    const char *lineEndOf(const char *p) const;

    const char *m_data;
    const char *m_end;
    const char *m_pos;
    int m_line = 1; // line number of m_pos
};

#endif // DBCSTATEMENTS_H
