#ifndef UDSSTEPS_H
#define UDSSTEPS_H

// Steps of UDS programming flows and the results a flow executor reports,
// for the tests of the CAN and LIN executors. Header only: the tests that
// include it link the UDS engines themselves.

#include "imagetext.h"
#include "udsbootpara.h"

#include <QList>
#include <QMutex>
#include <QString>

namespace UdsSteps {

// One UdsResult signal.
struct Report
{
    int index;
    int status;
    QString text;
};

// A general step: request bytes, expected answer bytes, suppress bit.
inline UDS_BOOT_PARA request(const char *pdu, const char *expected = "", bool suppress = false)
{
    UDS_BOOT_PARA s;
    s.UDSData.ReqData = hexBytes(pdu);
    s.ServiceID = uint8_t(s.UDSData.ReqData.at(0));
    s.UDSData.CheckData = hexBytes(expected);
    s.UDSData.SuppressResp = suppress;
    s.UDSData.CheckResp = true;
    return s;
}

// A security-access step that expects 67 to both requests.
inline UDS_BOOT_PARA security(const QString &library, int level = 1, const char *seedRequest = "27 01")
{
    UDS_BOOT_PARA s = request(seedRequest, "67");
    s.GenerateKeyFile = library;
    s.SecurityLevel = level;
    return s;
}

// A delay (0xFF) or pause (0xFE) step of `ms`.
inline UDS_BOOT_PARA delay(uint8_t kind, int ms)
{
    UDS_BOOT_PARA s;
    s.ServiceID = kind;
    s.UDSData.DelayMs = ms;
    return s;
}

// Starts the worker (its parameters set) and returns its reports once its
// run has ended.
template<class Worker>
QList<Report> runToEnd(Worker *worker)
{
    QList<Report> reports;
    QMutex m;
    auto c = QObject::connect(worker, &Worker::UdsResult, worker,
                              [&](int, char, int index, char status, QString text) {
                                  QMutexLocker g(&m);
                                  reports.append({index, int(status), text});
                              },
                              Qt::DirectConnection);
    worker->startRun();
    worker->wait();
    QObject::disconnect(c);
    return reports;
}

} // namespace UdsSteps

#endif // UDSSTEPS_H
