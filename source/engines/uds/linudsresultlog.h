#ifndef LINUDSRESULTLOG_H
#define LINUDSRESULTLOG_H

// The log lines of the LIN UDS console and send-list pages, one per request
// or response the request thread reports, and the console's counters.
//
//   [09:15:02.318]请求:SID =22 DATA=F1 90
//   [09:15:02.342]应答:RSID=62 DATA=F1 90 31 32
//   [09:15:03.342]应答:UDS_TIMEOUT
//
// The time is the record's TimeStamp as local time; a negative status shows
// its result name in red. Otherwise "SID =" / "RSID=" and the service byte
// in blue, then "DATA=" and the further bytes: green for a response, for a
// request green on the send-list pages and blue in the console. A checked
// response is green when it equals the expected bytes exactly, else red.
//
// Counting (the console): every request is a test; a checked response
// passes or not by the consoles' check (UdsAnswer::passesCheck against the
// request logged before it: a seed answer passes whatever the seed), a
// failed wait for a checked one does not pass, an unchecked response counts
// as unchecked.

#include "linudsmsg.h"
#include "udsresultlog.h"

#include <QCoreApplication>

class LinUdsResultLog
{
    Q_DECLARE_TR_FUNCTIONS(LinUdsResultLog)

public:
    enum class RequestData { Green, Blue };

    UdsResultLog::Line add(int status, const LIN_UDS_MSG &msg, bool showStr = false,
                           RequestData requestData = RequestData::Green);

    const UdsResultLog::Counters &counters() const { return m_counters; }
    void resetCounters() { m_counters = UdsResultLog::Counters(); }

private:
    UdsResultLog::Counters m_counters;
    QByteArray m_request; // the last request logged
};

#endif // LINUDSRESULTLOG_H
