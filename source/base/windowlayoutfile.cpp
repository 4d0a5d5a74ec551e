#include "windowlayoutfile.h"

#include <QDataStream>
#include <QFile>

namespace WindowLayoutFile {

namespace {

Result refused(Read read, const QString &reason)
{
    Result r;
    r.read = read;
    r.reason = reason;
    return r;
}

} // namespace

Result parse(const QByteArray &file)
{
    if (file.size() > kMaxBytes)
        return refused(Read::TooLarge, QStringLiteral("larger than %1 bytes").arg(kMaxBytes));
    QDataStream stream(file);
    quint32 length = 0;
    stream >> length;
    if (stream.status() != QDataStream::Ok)
        return refused(Read::Broken, QStringLiteral("no byte array"));
    if (length == 0xFFFFFFFFu || qint64(length) > qint64(file.size()) - 4)
        return refused(Read::Broken, QStringLiteral("the byte array's length %1 is beyond the file's end").arg(length));
    Result r;
    r.state = file.mid(4, int(length));
    QDataStream state(r.state);
    quint32 marker = 0;
    qint32 version = -1;
    state >> marker >> version;
    if (state.status() != QDataStream::Ok || marker != 0xFFu || version != 0)
        return refused(Read::Broken, QStringLiteral("no window state of version 0"));
    r.read = Read::Ok;
    return r;
}

Result readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return refused(Read::CannotOpen, f.errorString());
    if (f.size() > kMaxBytes)
        return refused(Read::TooLarge, QStringLiteral("larger than %1 bytes").arg(kMaxBytes));
    const QByteArray content = f.read(kMaxBytes + 1);
    return parse(content);
}

} // namespace WindowLayoutFile
