#include "ucandat.h"

#include "rawrecordfile.h"
#include "rawrecordreader.h"

#include <QFile>
#include <QFileInfo>

namespace UcanDat {

namespace {
const QString kFormatName = QStringLiteral("UCAN raw");
}

TraceFormat formatOf(const QString &fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("csv"))
        return TraceFormat::Csv;
    if (suffix == QLatin1String("txt"))
        return TraceFormat::Txt;
    if (suffix == QLatin1String("ucandat"))
        return TraceFormat::Raw;
    return TraceFormat::None;
}

QByteArray rawHeader(const QString &model)
{
    QString tag;
    for (const QChar c : model) {
        if (c.unicode() >= 0x20 && c.unicode() < 0x7F)
            tag.append(c);
    }
    tag.truncate(RawRecordFile::HeaderSize - 3 - int(qstrlen(kRawKind)));
    return RawRecordFile::header(tag, kRawKind);
}

TraceReadReport readRaw(QIODevice &in, const std::function<bool(const char *, int)> &deliver,
                        TraceProgress *progress)
{
    if (!in.isSequential()) {
        const qint64 size = in.size();
        if (size < RawRecordFile::HeaderSize + kRecordSize || (size - RawRecordFile::HeaderSize) % kRecordSize != 0) {
            TraceReadReport r;
            r.format = kFormatName;
            r.fail(TraceReadReport::WrongFormat,
                   QStringLiteral("%1 bytes are no header and whole 136-byte records").arg(size));
            return r;
        }
        const QByteArray head = in.peek(RawRecordFile::HeaderSize);
        if (!RawRecordFile::isHeaderOf(head, kRawKind)) {
            TraceReadReport r;
            r.format = kFormatName;
            r.fail(TraceReadReport::WrongFormat, QStringLiteral("the header names no UCAN raw file"));
            return r;
        }
    }
    return RawRecordFile::readRecords(in, kRawKind, kRecordSize, deliver, progress, kFormatName);
}

TraceReadReport readFile(const QString &fileName, const std::function<bool(const char *, int)> &deliver,
                         TraceProgress *progress)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        TraceReadReport r;
        r.format = kFormatName;
        r.fail(TraceReadReport::OpenFailed, file.errorString());
        return r;
    }
    return readRaw(file, deliver, progress);
}

} // namespace UcanDat
