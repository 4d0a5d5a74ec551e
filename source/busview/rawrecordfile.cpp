/*
 * Builds and parses the fixed-size text head of a raw record file and writes a complete file in
 * one step. The zero padding left by the head builder lets the parser find where the line stops.
 * Nothing is kept between calls.
 */
#include "rawrecordfile.h"

#include <QSaveFile>

#include <cstring>

namespace RawRecordFile {

QByteArray head(const QString &tag, const char *word)
{
    const int wordLen = int(std::strlen(word));
    QByteArray text = tag.toLatin1();
    // With the 9-character word "_CAN_DATA" this leaves 256 - 9 - 3 = 244 bytes for the tag, so
    // the copy below cannot run past the head.
    const int room = kHeadBytes - wordLen - 3; // CR, LF and a terminating zero
    if (text.size() > room)
        text.truncate(room);
    text += word;
    text += "\r\n";
    QByteArray h(kHeadBytes, '\0');
    std::memcpy(h.data(), text.constData(), size_t(text.size()));
    return h;
}

QString headLine(const QByteArray &bytes)
{
    QByteArray first = bytes.left(kHeadBytes);
    const int end = first.indexOf('\n');
    if (end >= 0)
        first.truncate(end);
    const int zero = first.indexOf('\0');
    if (zero >= 0)
        first.truncate(zero);
    first.replace('\r', QByteArray());
    return QString::fromLatin1(first);
}

bool write(const QString &path, const QByteArray &head, const char *records, qint64 size, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    file.write(head);
    if (size > 0)
        file.write(records, size);
    // QSaveFile remembers a failed write and then refuses to commit, so this one check also covers
    // the writes above.
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace RawRecordFile
