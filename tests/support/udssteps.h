#ifndef UDSSTEPS_H
#define UDSSTEPS_H

// Steps of UDS programming flows and the results a flow executor reports,
// for the tests of the CAN and LIN executors. Header only: the tests that
// include it link the UDS engines themselves.

#include "clockconductor.h"
#include "imagetext.h"
#include "podlink.h"
#include "udsbootpara.h"
#include "udsflashclock.h"
#include "udsstop.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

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

// What reached the adapter after a stop at stopUs that the stop must have
// kept from it: any UDS request or read made after it (the read under way
// was made before; it asked the adapter for one slice at most).
inline QStringList callsAfterStop(long long stopUs)
{
    QStringList out;
    for (const podsim::CallRecord &c : podsim::callLog()) {
        const QString f = QString::fromStdString(c.function);
        if (!f.contains(QLatin1String("UDS_")))
            continue;
        const int asked = QString::fromStdString(c.args).section(QLatin1Char(','), -1).trimmed().toInt();
        const bool made = c.startUs > stopUs;
        if ((made && (f.contains(QLatin1String("Request")) || f.contains(QLatin1String("Response"))))
            || (!made && c.timeUs > stopUs && f.contains(QLatin1String("Response")) && asked > UdsStop::kSliceMs))
            out << QStringLiteral("%1(%2)").arg(f, QString::fromStdString(c.args));
    }
    return out;
}

// Every adapter call since the call log was last cleared, one line each:
// the function, handle, channel, arguments, the records passed or returned
// in hexadecimal, the result, and when it was entered and returned (µs
// after the first call was entered).
inline QStringList callLogLines()
{
    QStringList out;
    const std::vector<podsim::CallRecord> log = podsim::callLog();
    const long long t0 = log.empty() ? 0 : log.front().startUs;
    for (const podsim::CallRecord &c : log) {
        const QByteArray bytes =
            QByteArray(reinterpret_cast<const char *>(c.bytes.data()), int(c.bytes.size())).toHex(' ').toUpper();
        out << QStringLiteral("%1 %2 ch%3 (%4) [%5] -> %6 @%7..%8%9")
                   .arg(QString::fromStdString(c.function))
                   .arg(c.handle, 0, 16)
                   .arg(c.channel)
                   .arg(QString::fromStdString(c.args), QString::fromLatin1(bytes))
                   .arg(c.result)
                   .arg(c.startUs - t0)
                   .arg(c.timeUs - t0)
                   .arg(c.injected ? QStringLiteral(" injected") : QString());
    }
    return out;
}

// Compares `lines` with the file `expectedPath` (one line each). On a
// difference the lines are written to the working directory, as the file's
// name with ".actual" appended, and the text names the first line that
// differs; empty when they are equal.
inline QString differenceFromFile(const QStringList &lines, const QString &expectedPath)
{
    QFile f(expectedPath);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot read %1").arg(expectedPath);
    const QStringList expected = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (expected == lines)
        return QString();
    QFile actual(QFileInfo(expectedPath).fileName() + QStringLiteral(".actual"));
    if (actual.open(QIODevice::WriteOnly | QIODevice::Truncate))
        actual.write((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    int i = 0;
    while (i < lines.size() && i < expected.size() && lines.at(i) == expected.at(i))
        ++i;
    return QStringLiteral("%1 calls, %2 expected; line %3 is\n  %4\nexpected\n  %5\n(all in %6)")
        .arg(lines.size())
        .arg(expected.size())
        .arg(i + 1)
        .arg(lines.value(i), expected.value(i), QFileInfo(actual).absoluteFilePath());
}

// A run cut short by abortRun.
struct CutRun
{
    QList<Report> reports;
    bool ended = false;   // the worker ended with the clock held two slices past the abort
    long long stopUs = 0; // the clock at the abort
};

// Starts the worker (its parameters set) with the adapter's clock held
// (ClockConductor; the worker's own sleeps wait for the clock too), moves
// the clock `afterMs` into the run, aborts it there and moves the clock two
// slices more.
template<class Worker>
CutRun abortAfter(Worker *worker, int afterMs)
{
    CutRun r;
    QMutex m;
    auto c = QObject::connect(worker, &Worker::UdsResult, worker,
                              [&](int, char, int index, char status, QString text) {
                                  QMutexLocker g(&m);
                                  r.reports.append({index, int(status), text});
                              },
                              Qt::DirectConnection);
    const UdsFlashClock::Clock before = UdsFlashClock::current();
    UdsFlashClock::set({[] { return podsim::nowUs() / 1000; }, [](int ms) { DEV_DelayMs(uint32_t(ms)); }});
    {
        ClockConductor conductor;
        worker->startRun();
        ClockConductor::parked();
        podsim::advanceMs(afterMs);
        ClockConductor::parked();
        r.stopUs = podsim::nowUs();
        worker->abortRun();
        podsim::advanceMs(2 * UdsStop::kSliceMs);
        r.ended = QTest::qWaitFor([worker] { return worker->isFinished(); }, 5000);
    }
    worker->wait();
    UdsFlashClock::set(before);
    QObject::disconnect(c);
    return r;
}

} // namespace UdsSteps

#endif // UDSSTEPS_H
