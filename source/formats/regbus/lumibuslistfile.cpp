#include "lumibuslistfile.h"

#include "lumibussendframe.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace LumibusListFile {

QStringList titles()
{
    auto tr = [](const char *t) { return QCoreApplication::translate("LumibusListFile", t); };
    return {tr("选择"),     tr("FRM_TYPE"),   tr("W/R"),    tr("BCON"),     tr("CMD"),    tr("设备ID(Hex)"),
            tr("寄存器地址(Hex)"), tr("数据长度"), tr("数据(Hex)"), tr("帧周期"), tr("发送次数"), tr("备注")};
}

QString tempFileName()
{
    return QDir::homePath() + QStringLiteral("/quellan/ferrolyzer/LUMIBUSListTempFile.lumibuslist");
}

QList<ListFile::HexColumn> hexColumns()
{
    return {{8, titles().at(8)}};
}

QList<ListFile::FieldRange> fieldRanges(const QStringList &)
{
    using R = ListFile::FieldRange;
    using namespace LumibusSendFrame;
    const QStringList t = titles();
    return {{FType, t.at(FType), R::Decimal, 0, 1},
            {FWr, t.at(FWr), R::Decimal, 0, 1},
            {FBcon, t.at(FBcon), R::Decimal, 0, 1},
            {FCmd, t.at(FCmd), R::Decimal, 0, 2},
            {FDevId, t.at(FDevId), R::Number, 0, 255},
            {FRegAddr, t.at(FRegAddr), R::Number, 0, 255},
            {FLength, t.at(FLength), R::Decimal, 1, 16, false, {kMaxData}},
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

} // namespace LumibusListFile
