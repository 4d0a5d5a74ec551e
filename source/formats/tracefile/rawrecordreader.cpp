/*
 * Checks the header of a raw record file and streams its records in chunks through one reused
 * buffer. readRecords() gives up before any delivery when isHeaderOf() rejects the header; after
 * that, how the loop ends decides the status in the report.
 */
#include "rawrecordreader.h"

#include "rawrecordfile.h"

#include <QIODevice>

#include <cstring>

namespace RawRecordFile {

bool isHeaderOf(const QByteArray &head, const char *kindSuffix)
{
    if (head.size() < HeaderSize)
        return false;
    const int end = head.indexOf('\0');
    // A zero byte must lie within the header itself, since it marks where the text ends.
    if (end < 0 || end > HeaderSize - 1)
        return false;
    return QByteArray::fromRawData(head.constData(), end).endsWith(QByteArray(kindSuffix) + "\r\n");
}

TraceReadReport readRecords(QIODevice &in, const char *kindSuffix, int recordSize,
                            const std::function<bool(const char *, int)> &deliver, TraceProgress *progress,
                            const QString &formatName)
{
    TraceReadReport report;
    report.format = formatName;
    if (recordSize <= 0) {
        report.fail(TraceReadReport::WrongFormat, QStringLiteral("no record size"));
        return report;
    }
    const QByteArray head = in.read(HeaderSize);
    if (!isHeaderOf(head, kindSuffix)) {
        report.fail(TraceReadReport::WrongFormat, QStringLiteral("no %1 header").arg(QLatin1String(kindSuffix)));
        return report;
    }
    constexpr int kChunk = 64;
    QByteArray buf(kChunk * recordSize, '\0');
    qint64 pos = HeaderSize;
    int carried = 0; // bytes of a record begun in the previous read
    for (;;) {
        // Fewer bytes than one record are ever carried, so there is always room to read and a
        // result of 0 means no more data, not a full buffer.
        const qint64 got = in.read(buf.data() + carried, buf.size() - carried);
        if (got < 0) {
            report.fail(TraceReadReport::Corrupt, QStringLiteral("read error"));
            break;
        }
        const int have = carried + int(got);
        const int whole = have / recordSize;
        if (whole > 0) {
            if (!deliver(buf.constData(), whole)) {
                report.fail(TraceReadReport::SinkFailed, QStringLiteral("the records could not be stored"));
                break;
            }
            report.frames += whole;
        }
        // With 20-byte records and 50 bytes in the buffer, 2 are delivered and the last 10 bytes
        // move to the front, where the next read continues them.
        carried = have - whole * recordSize;
        if (carried)
            std::memmove(buf.data(), buf.constData() + qint64(whole) * recordSize, size_t(carried));
        pos += got;
        if (got == 0) {
            if (carried)
                report.fail(TraceReadReport::Truncated, QStringLiteral("the file ends inside a record"));
            break;
        }
        if (progress && !progress->tick(pos, report))
            break;
    }
    // A failure reported earlier is kept; only an otherwise good reading without records becomes a
    // wrong format.
    if (report.frames == 0 && report.status == TraceReadReport::Ok)
        report.fail(TraceReadReport::WrongFormat, QStringLiteral("no records"));
    return report;
}

} // namespace RawRecordFile
