// Reader of the CAN raw record files (".cdat").
#include "cantracereaders.h"
#include "logfile.h"
#include "rawrecordfile.h"

#include <QDebug>
#include <QIODevice>

#include <vector>

namespace {

// Delay of a record from the one before, in milliseconds: classic records
// count microseconds of the 32-bit field, CAN FD records whole milliseconds
// of the 40-bit time stamp.
double delayStep(const CAN_MSG &m, qint32 &prev, bool first)
{
    const qint32 t = qint32(m.TimeStamp);
    const double gap = first ? 0 : (double(t) - double(prev)) / 1000.0;
    prev = t;
    return gap;
}

double delayStep(const CANFD_MSG &m, qint32 &prev, bool first)
{
    const qint32 t = qint32(recordTime(m) / 1000u);
    const double gap = first ? 0 : double(qint64(t) - qint64(prev));
    prev = t;
    return gap;
}

template <class Rec>
TraceReadReport readRecords(const CanTraceSource &src, RecordSink<Rec> &out, TraceReadReport report)
{
    TraceEmitter<Rec> emitter(out, src.keepTimeStamp);
    if (!src.in.seek(RawRecordFile::HeaderSize)) {
        emitter.finish();
        return report;
    }
    // Blocks of up to 4096 records; a small file gets a small buffer.
    const qint64 records = (src.in.size() - RawRecordFile::HeaderSize) / qint64(sizeof(Rec)) + 1;
    const int batch = int(qBound<qint64>(1, records, 4096));
    std::vector<Rec> buf(static_cast<size_t>(batch));
    qint32 prev = 0;
    qint64 position = RawRecordFile::HeaderSize;
    for (;;) {
        const qint64 want = qint64(batch) * qint64(sizeof(Rec));
        const qint64 got = src.in.read(reinterpret_cast<char *>(buf.data()), want);
        if (got <= 0)
            break;
        position += got;
        const int whole = int(got / qint64(sizeof(Rec)));
        for (int i = 0; i < whole; ++i) {
            const Rec &r = buf[size_t(i)];
            if (src.keepTimeStamp) {
                emitter.push(r);
            } else {
                const double gap = delayStep(r, prev, emitter.count() == 0);
                emitter.push(r, gap > 0 ? gap : 0);
            }
        }
        if (got % qint64(sizeof(Rec))) {
            // Only whole records are read: a fragment at the end is dropped.
            report.fail(TraceReadReport::Truncated, QStringLiteral("the file ends inside a record; %1 bytes ignored")
                                                         .arg(got % qint64(sizeof(Rec))));
            break;
        }
        if (!src.progress.report(position)) {
            report.fail(TraceReadReport::Cancelled, QStringLiteral("cancelled"));
            break;
        }
        if (got < want)
            break;
    }
    return finishReading(emitter, report);
}

} // namespace

TraceReadReport readCanRaw(const CanTraceSource &src, RecordSink<CANFD_MSG> *fdOut, RecordSink<CAN_MSG> *canOut)
{
    TraceReadReport report;
    report.format = QStringLiteral("raw records");
    const QString line = RawRecordFile::headerLine(src.in);
    qCDebug(logData) << line;
    const int size = canRawRecordSize(line);
    if (size == 76 && fdOut)
        return readRecords(src, *fdOut, report);
    if (size == 20 && canOut)
        return readRecords(src, *canOut, report);
    report.fail(TraceReadReport::WrongFormat, size ? QStringLiteral("raw records of the other CAN kind")
                                                   : QStringLiteral("no CAN raw record header"));
    return report;
}
