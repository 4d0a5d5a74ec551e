#ifndef LINUDSMSG_H
#define LINUDSMSG_H

// One LIN UDS request or response, the unit of the LIN UDS request lists and
// of the results the request thread reports, and the texts of the adapter's
// LIN UDS result codes.
//
// LINAddr comes first: the request thread hands its address to the adapter.
// Data and ExpectedResponse are byte arrays with value semantics (a copy
// never shares storage another copy could change). The record travels by
// value through queued signals under the meta-type name "LIN_UDS_MSG"
// (registerUdsMetaTypes).

#include "podlink.h"

#include <QByteArray>
#include <QMetaType>
#include <QString>

#include <stdint.h>

struct LIN_UDS_MSG {
    LIN_UDS_ADDR LINAddr{};       // addressing of this exchange
    int32_t TimeOutMs = 1000;     // response time-out, also the limit of the whole wait
    int32_t DelayMs = 0;          // pause after the request, ms
    bool GetResponse = true;      // false: suppress bit set (two bytes or more), no wait
    bool IsRequest = true;        // set by the thread: a request as sent, or a response
    int64_t TimeStamp = 0;        // ms since the epoch (UTC), set by the thread
    QByteArray Data;              // request or response bytes, service ID first
    bool Selected = true;         // takes part in a list run
    QString Name;                 // entry name of the console's list
    bool CheckResponse = false;   // the console compares the response with ExpectedResponse
    QByteArray ExpectedResponse;  // expected response bytes
};

Q_DECLARE_METATYPE(LIN_UDS_MSG)

// "UDS_OK", "UDS_TIMEOUT", ... for a result of LIN_UDS_Request/Response;
// "UDS_UNKNOWN_ERROR" for any value without a name (a byte count included).
QString udsResultText(int code);

// Display text of a result as the status line shows it: a byte count (a
// response that came) counts as success and reads "UDS_OK".
QString udsStatusText(int status);

#endif // LINUDSMSG_H
