#ifndef UDSDATA_H
#define UDSDATA_H

// One UDS request with its result, as the consoles build it and the request
// executors report it. A value type (byte arrays and text are implicitly
// shared) that travels by value through queued signals under the meta-type
// name "UDS_DATA" (registerUdsMetaTypes).

#include <QByteArray>
#include <QMetaType>
#include <QString>

#include <stdint.h>

struct UDS_DATA {
    QByteArray ReqData;        // request PDU: SID first, sub-function second
    QByteArray ResData;        // response PDU, filled by the executor
    QByteArray CheckData;      // expected response; for SID 0x27 its second byte arms the key step
    uint8_t AddrType = 0;      // 0 physical identifier, otherwise functional
    int32_t DelayMs = 0;       // pause after the request; 0 or less: none
    bool SuppressResp = false; // suppress the positive response (bit 7 of the second byte)
    bool CheckResp = false;    // compare the response with CheckData
    QString Name;              // service name shown by the console
};

Q_DECLARE_METATYPE(UDS_DATA)

#endif // UDSDATA_H
