#include "elinslistfile.h"

#include "elinssendframe.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace ElinsListFile {

QStringList titles()
{
    auto tr = [](const char *t) { return QCoreApplication::translate("ElinsListFile", t); };
    return {tr("选择"),     tr("命令"),   tr("设备ID"),   tr("寄存器地址"), tr("数据长度"),
            tr("数据(Hex)"), tr("帧周期"), tr("发送次数"), tr("注释")};
}

QString tempFileName()
{
    return QDir::homePath() + QStringLiteral("/quellan/ferrolyzer/ELINSListTempFile.elinslist");
}

QList<ListFile::HexColumn> hexColumns()
{
    return {{5, titles().at(5)}};
}

QList<ListFile::FieldRange> fieldRanges(const QStringList &)
{
    using R = ListFile::FieldRange;
    using namespace ElinsSendFrame;
    const QStringList t = titles();
    // The lengths of every protocol version (lengthsFor).
    return {{FCommand, t.at(FCommand), R::Decimal, 0, 2},
            {FDevId, t.at(FDevId), R::Decimal, 0, 31},
            {FRegAddr, t.at(FRegAddr), R::Decimal, 0, 2047},
            {FLength, t.at(FLength), R::Decimal, 1, 4, false, {8, 12, 16, 25, 32, 36, 37, 45, 49, 54, 64}},
            {FData, t.at(FData), R::Bytes, 0, kMaxData},
            {FFrameTime, t.at(FFrameTime), R::Decimal, 0, ListFile::kMaxInt32, true},
            // -1: sent until stopped (the adapter's 0xFFFF).
            {FSendTimes, t.at(FSendTimes), R::Decimal, -1, 0xFFFF}};
}

ListFile::Content parse(const QByteArray &bytes)
{
    ListFile::Content content = ListFile::parse(bytes, QString::fromLatin1(kMagic));
    ListFile::checkHex(&content, hexColumns());
    ListFile::checkRanges(&content, fieldRanges);
    return content;
}

ListFile::Content read(const QString &path)
{
    ListFile::Content content = ListFile::read(path, QString::fromLatin1(kMagic));
    ListFile::checkHex(&content, hexColumns());
    ListFile::checkRanges(&content, fieldRanges);
    return content;
}

bool write(const QString &path, const QList<QStringList> &rows, QString *error)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    return ListFile::write(path, QString::fromLatin1(kMagic), titles(), rows, true, error);
}

} // namespace ElinsListFile
