#ifndef UDSRESULTLOG_H
#define UDSRESULTLOG_H

// The lines of the UDS consoles' result log and its four counters (tests,
// passed, not passed, responses left unchecked), without widgets: a console
// turns each reported exchange into coloured lines here and shows them.
//
// One exchange gives a request line
//   [09:15:02.318]请求：SID =22 DATA=F1 90
// and, unless the request failed or its positive response was suppressed, a
// response line
//   [09:15:02.342]响应：RSID=62 DATA=F1 90 31 32
// Failures show the status text of their code in red. A response that is
// checked counts as passed when it equals the expected bytes exactly (the
// SID included; in a security access a positive answer passes whatever its
// seed, UdsAnswer::passesCheck), else as not passed (data in red); an
// unchecked one counts as unchecked; a missing response (status 0 or below)
// as not passed.

#include "udsdata.h"

#include <QColor>
#include <QList>
#include <QString>

class QTime;

class UdsResultLog
{
public:
    struct Piece
    {
        QString text;
        QColor color;
    };
    using Line = QList<Piece>;

    struct Counters
    {
        int tests = 0;
        int passed = 0;
        int notPassed = 0;
        int unchecked = 0;
    };

    static const QColor Black, Red, Blue, Green;

    // "No Error", "USB Error", ... for the adapter's codes 0 and -98..-108;
    // empty for any other code.
    static QString statusText(int code);
    // The plain text of a line.
    static QString text(const Line &line);

    // The lines of one exchange; counts it. showStr adds the data bytes as
    // characters ("[AB  ]": 0x20..0x7E as themselves, others as blanks).
    QList<Line> add(int reqStatus, int resStatus, const UDS_DATA &result, bool showStr, const QTime &time);
    // A red line with a message of the executor (not counted).
    static Line notice(const QString &message, const QTime &time);

    const Counters &counters() const { return m_counters; }
    void resetCounters() { m_counters = Counters(); }

private:
    Counters m_counters;
};

#endif // UDSRESULTLOG_H
