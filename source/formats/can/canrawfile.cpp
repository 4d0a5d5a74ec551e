/*
 * Turns a raw CAN record file into typed record vectors and back. The head line decides which of
 * the two record types the bytes are copied into, so the structs' memory layout is the file
 * layout. Loading from a path reads just a prefix and hands it to the in-memory parser, then
 * corrects the total from the real file size.
 */
#include "canrawfile.h"

#include "canrecords.h"
#include "rawrecordfile.h"

#include <QFile>

#include <cstring>

namespace CanRawFile {

namespace {

template <class Rec>
void takeRecords(const QByteArray &bytes, int maxRecords, QVector<Rec> *out, qint64 *total)
{
    const qint64 area = bytes.size() - kHeadBytes;
    // Integer division drops a partial record at the end: 50 bytes after the head hold two 20-byte
    // records. An image shorter than the head gives zero.
    const qint64 n = area > 0 ? area / qint64(sizeof(Rec)) : 0;
    *total = n;
    // The total is set before this cap, so it can exceed the number of records returned.
    const qint64 take = maxRecords < 0 ? n : qMin<qint64>(n, maxRecords);
    out->resize(int(take));
    if (take > 0)
        std::memcpy(out->data(), bytes.constData() + kHeadBytes, size_t(take) * sizeof(Rec));
}

template <class Rec>
bool writeRecords(const QString &path, const QString &tag, const QVector<Rec> &records, QString *error)
{
    // A tag that would not read back as this record kind names the product.
    return RawRecordFile::write(path, head(canRawTag(tag, sizeof(Rec) == sizeof(CANFD_MSG))),
                                reinterpret_cast<const char *>(records.constData()),
                                qint64(records.size()) * qint64(sizeof(Rec)), error);
}

} // namespace

// The format itself (head layout and recognition) is the trace files' one.
RecordKind kindOfHeadLine(const QString &lineIn)
{
    QString line = lineIn;
    line.remove(QLatin1Char('\r'));
    line.remove(QLatin1Char('\n'));
    // The size alone selects the kind, which works because the two structs differ in size.
    switch (canRawRecordSize(line)) {
    case int(sizeof(CANFD_MSG)): return RecordKind::CANFD;
    case int(sizeof(CAN_MSG)): return RecordKind::CAN;
    default: return RecordKind::None;
    }
}

QByteArray head(const QString &tag)
{
    return RawRecordFile::header(tag, "_CAN_DATA");
}

Content parse(const QByteArray &bytes, int maxRecords)
{
    Content c;
    QByteArray first = bytes.left(kHeadBytes);
    const int end = first.indexOf('\n');
    if (end >= 0)
        first.truncate(end);
    const int zero = first.indexOf('\0');
    if (zero >= 0)
        first.truncate(zero);
    c.kind = kindOfHeadLine(QString::fromLatin1(first));
    if (c.kind == RecordKind::None)
        return c;
    c.ok = true;
    if (c.kind == RecordKind::CANFD)
        takeRecords(bytes, maxRecords, &c.canfd, &c.totalRecords);
    else
        takeRecords(bytes, maxRecords, &c.can, &c.totalRecords);
    return c;
}

Content read(const QString &path, int maxRecords)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Content();
    // Only as much as the records wanted need.
    qint64 want = file.size();
    // The kind is not known before the head is read, so the larger record sizes the read. For 10
    // records that is 256 + 760 bytes; a CAN file may deliver 38 records there, and parse() cuts
    // them to 10.
    if (maxRecords >= 0)
        want = qMin<qint64>(want, kHeadBytes + qint64(maxRecords) * qint64(sizeof(CANFD_MSG)));
    Content c = parse(file.read(want), maxRecords);
    if (c.ok) {
        const qint64 size = c.kind == RecordKind::CANFD ? qint64(sizeof(CANFD_MSG)) : qint64(sizeof(CAN_MSG));
        // parse() counted just the bytes loaded. The maximum keeps a file shorter than its head at
        // zero instead of a negative count.
        c.totalRecords = qMax<qint64>(0, (file.size() - kHeadBytes) / size);
    }
    return c;
}

bool write(const QString &path, const QString &tag, const QVector<CANFD_MSG> &records, QString *error)
{
    return writeRecords(path, tag, records, error);
}

bool write(const QString &path, const QString &tag, const QVector<CAN_MSG> &records, QString *error)
{
    return writeRecords(path, tag, records, error);
}

quint64 timeUs(const CANFD_MSG &m)
{
    return recordTime(m);
}

quint64 timeUs(const CAN_MSG &m)
{
    return recordTime(m);
}

void setTimeUs(CANFD_MSG &m, quint64 us)
{
    setRecordTime(m, us);
}

void setTimeUs(CAN_MSG &m, quint64 us)
{
    setRecordTime(m, us);
}

} // namespace CanRawFile
