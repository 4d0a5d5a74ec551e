/*
 * Binds the KWP suffix, header mark and record size to the shared register-bus trace code, and
 * reads raw files itself. loader() returns a function that opens the file when it is called and
 * runs readRaw(), which checks the header, then passes blocks of whole records to the sink. The
 * report carries the outcome: the frames delivered and the reason of a failure.
 */
#include "kwptracefiles.h"

#include "csvtext.h"
#include "kwprecord.h"
#include "rawrecordfile.h"
#include "registerbustracefiles.h"

#include <QBuffer>
#include <QFile>

namespace KwpTraceFiles {

TraceFormat formatOf(const QString &fileName)
{
    return RegisterBusTraceFiles::formatOf(fileName, ".kwpdat");
}

QByteArray rawHeader(const QString &model)
{
    return RegisterBusTraceFiles::rawHeader(model, kRawKind);
}

std::unique_ptr<TraceWriter> createWriter(TraceFormat format, std::shared_ptr<const TraceRowFormat> formatter,
                                          const QString &model)
{
    return RegisterBusTraceFiles::createWriter(format, std::move(formatter), rawHeader(model),
                                               KwpRecord::kSize, csvLine);
}

bool isRawHeader(const QByteArray &head)
{
    if (head.size() < RawRecordFile::HeaderSize)
        return false;
    // The text runs to the first zero byte and ends with "_KWP_DATA" CR LF.
    int end = head.indexOf('\0');
    // The zero has to lie inside the header even when the caller passes more bytes, or record data
    // could end the text.
    if (end < 0 || end > RawRecordFile::HeaderSize - 1)
        return false;
    return QByteArray::fromRawData(head.constData(), end).endsWith(QByteArray(kRawKind) + "\r\n");
}

TraceReadReport readRaw(QIODevice &in, const std::function<bool(const char *, int)> &deliver, TraceProgress *progress)
{
    TraceReadReport report;
    report.format = QStringLiteral("KWP raw");
    const QByteArray head = in.read(RawRecordFile::HeaderSize);
    if (!isRawHeader(head)) {
        report.fail(TraceReadReport::WrongFormat, QStringLiteral("no _KWP_DATA header"));
        return report;
    }
    constexpr int kChunk = 64;
    QByteArray buf(kChunk * KwpRecord::kSize, '\0');
    qint64 pos = RawRecordFile::HeaderSize;
    for (;;) {
        const qint64 got = in.read(buf.data(), buf.size());
        if (got < 0) {
            report.fail(TraceReadReport::Corrupt, QStringLiteral("read error"));
            break;
        }
        const int whole = int(got / KwpRecord::kSize);
        if (whole > 0) {
            // Whole records go out before the remainder is tested, so a cut file still yields
            // them: with 268-byte records, a read of 1708 bytes delivers 6 and then reports
            // Truncated for the 100 left.
            if (!deliver(buf.constData(), whole)) {
                report.fail(TraceReadReport::SinkFailed, QStringLiteral("the records could not be stored"));
                break;
            }
            report.frames += whole;
        }
        pos += got;
        if (got % KwpRecord::kSize) {
            report.fail(TraceReadReport::Truncated, QStringLiteral("the file ends inside a record"));
            break;
        }
        // A short read counts as the end of the data; a file of exactly 64 records needs one more
        // read, which returns 0.
        if (got < buf.size())
            break;
        if (progress && !progress->tick(pos, report))
            break;
    }
    // Only a status still Ok is replaced, so a file cut inside its first record stays Truncated.
    if (report.frames == 0 && report.status == TraceReadReport::Ok)
        report.fail(TraceReadReport::WrongFormat, QStringLiteral("no records"));
    return report;
}

TraceLoader loader(const QString &fileName)
{
    // The name is captured by value because the loader may run after the caller's string is gone.
    return [fileName](TraceByteSink &sink, TraceProgress &progress) {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly)) {
            TraceReadReport r;
            r.format = QStringLiteral("KWP raw");
            r.fail(TraceReadReport::OpenFailed, file.errorString());
            return r;
        }
        return readRaw(file, [&sink](const char *records, int count) { return sink.write(records, count); },
                       &progress);
    };
}

} // namespace KwpTraceFiles
