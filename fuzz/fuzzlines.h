#ifndef FUZZLINES_H
#define FUZZLINES_H

// The number of lines of a text as an editor shows them, counted on its own
// (not by the reader under test): LF, CR LF and a lone CR each end a line,
// and the text after the last line end is a line too. A reader that names
// line n of its input names one with n at most this.

#include <QByteArray>

inline int fuzzLineCount(const QByteArray &text)
{
    int ends = 0;
    for (int i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        if (c == '\n' || (c == '\r' && (i + 1 >= text.size() || text.at(i + 1) != '\n')))
            ++ends;
    }
    return ends + 1;
}

#endif // FUZZLINES_H
