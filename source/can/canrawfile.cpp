/*
 * Reads and writes raw CAN record files: a head of fixed size, then records stored as plain memory
 * images. The text line in the head decides whether the records are CAN or CAN FD, and parse()
 * fills the matching list. read() loads only the part of the file that is needed, passes it to
 * parse() and then corrects the total from the file size.
 */
#include "canrawfile.h"

#include "rawrecordfile.h"

#include <QFile>

#include <cstring>

namespace CanRawFile {

namespace {

const QLatin1String kSuffix("_CAN_DATA");

template <class Rec>
void takeRecords(const QByteArray &bytes, int maxRecords, QVector<Rec> *out, qint64 *total)
{
    const qint64 area = bytes.size() - kHeadBytes;
    // Integer division drops an incomplete record at the end, and a file no longer than its head
    // holds none.
    const qint64 n = area > 0 ? area / qint64(sizeof(Rec)) : 0;
    *total = n;
    // A negative limit means all records; the total stays the full count either way.
    const qint64 take = maxRecords < 0 ? n : qMin<qint64>(n, maxRecords);
    out->resize(int(take));
    if (take > 0)
        std::memcpy(out->data(), bytes.constData() + kHeadBytes, size_t(take) * sizeof(Rec));
}

template <class Rec>
bool writeRecords(const QString &path, const QString &tag, const QVector<Rec> &records, QString *error)
{
    // The bytes go out as they lie in memory, so changing the layout of a record struct changes
    // the file format.
    return RawRecordFile::write(path, head(tag), reinterpret_cast<const char *>(records.constData()),
                                qint64(records.size()) * qint64(sizeof(Rec)), error);
}

} // namespace

RecordKind kindOfHeadLine(const QString &lineIn)
{
    QString line = lineIn;
    line.remove(QLatin1Char('\r'));
    line.remove(QLatin1Char('\n'));
    // Without the suffix the bytes are not a CAN record file, whatever else the line names.
    if (!line.contains(kSuffix))
        return RecordKind::None;
    if (line == QLatin1String("PODLCANFD&LIN_CAN_DATA") || line.contains(QLatin1String("KQV05"))
        || line.contains(QLatin1String("CANFD")))
        return RecordKind::CANFD;
    return RecordKind::CAN;
}

QByteArray head(const QString &tag)
{
    return RawRecordFile::head(tag, "_CAN_DATA");
}

Content parse(const QByteArray &bytes, int maxRecords)
{
    Content c;
    c.kind = kindOfHeadLine(RawRecordFile::headLine(bytes));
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
    // The kind is unknown until the head is read, so the limit is sized for CAN FD records with
    // their 64 data bytes.
    if (maxRecords >= 0)
        want = qMin<qint64>(want, kHeadBytes + qint64(maxRecords) * qint64(sizeof(CANFD_MSG)));
    Content c = parse(file.read(want), maxRecords);
    if (c.ok) {
        const qint64 size = c.kind == RecordKind::CANFD ? qint64(sizeof(CANFD_MSG)) : qint64(sizeof(CAN_MSG));
        // parse() may have seen only the start of the file and counted too few records, so the
        // total is taken again from the whole size.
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
    return quint64(m.TimeStamp) | (quint64(m.TimeStampHigh) << 32);
}

quint64 timeUs(const CAN_MSG &m)
{
    return quint64(m.TimeStamp) | (quint64(m.TimeStampHigh) << 32);
}

void setTimeUs(CANFD_MSG &m, quint64 us)
{
    m.TimeStamp = quint32(us);
    // Only 40 bits of time fit, and higher ones are dropped. 5000000000 is stored as high byte 1
    // and low word 705032704.
    m.TimeStampHigh = quint8(us >> 32);
}

void setTimeUs(CAN_MSG &m, quint64 us)
{
    m.TimeStamp = quint32(us);
    m.TimeStampHigh = quint8(us >> 32);
}

} // namespace CanRawFile
