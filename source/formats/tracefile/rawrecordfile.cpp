/*
 * Builds the fixed-size text header of raw record files, reads its first line back, and saves
 * header and records as one file. The CAN functions at the end tie header text to record size:
 * canRawTag() tests a tag through canRawRecordSize(), so writer and readers follow the same rules.
 */
#include "rawrecordfile.h"
#include "safefile.h"

#include "traceparse.h"

#include <QIODevice>
#include <QSaveFile>

namespace RawRecordFile {

QByteArray header(const QString &tag, const char *kindSuffix)
{
    QByteArray text = tag.toLatin1() + kindSuffix;
    // At most 253 bytes of text plus CR LF make 255, so the last header byte stays zero;
    // isHeaderOf() needs that zero.
    text.truncate(HeaderSize - 3);
    text += "\r\n";
    QByteArray h(HeaderSize, '\0');
    h.replace(0, text.size(), text);
    return h;
}

QString headerLine(QIODevice &in)
{
    in.seek(0);
    const QByteArray head = in.read(HeaderSize);
    int end = head.indexOf('\n');
    if (end < 0)
        end = head.size();
    return titleText(head.constData(), end);
}

QString headerLine(const QByteArray &bytes)
{
    const QByteArray head = bytes.left(HeaderSize);
    int end = head.indexOf('\n');
    if (end < 0)
        end = head.size();
    return titleText(head.constData(), end);
}

bool write(const QString &path, const QByteArray &header, const char *records, qint64 size, QString *error)
{
    // QSaveFile writes to a temporary file, so an existing file at the path keeps its contents
    // until the commit.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    file.write(header);
    if (size > 0)
        file.write(records, size);
    return SafeFile::commit(file, error);
}

} // namespace RawRecordFile

int canRawRecordSize(const QString &line)
{
    const bool kind = line.contains(QLatin1String("_CAN_DATA"));
    if (line == QLatin1String("PODLCANFD&LIN_CAN_DATA") || (kind && line.contains(QLatin1String("KQV05"))))
        return 76;
    if (line == QLatin1String("PODLCAN&LIN_CAN_DATA") || line == QLatin1String("PODLINK_CAN_DATA")
        || (kind && line.contains(QLatin1String("KQV04"))))
        return 20;
    return 0;
}

QString canRawTag(const QString &model, bool canFD)
{
    QString tag = model;
    tag.remove(QLatin1Char('\r'));
    tag.remove(QLatin1Char('\n'));
    tag.remove(QLatin1Char(','));
    tag.remove(QChar(0));
    // A model "KQV04" selects 20 bytes; with canFD set, 76 is needed, so the product name is used
    // instead.
    if (canRawRecordSize(tag + QLatin1String("_CAN_DATA")) == (canFD ? 76 : 20))
        return tag;
    return QString::fromLatin1(canFD ? "PODLCANFD&LIN" : "PODLCAN&LIN");
}
