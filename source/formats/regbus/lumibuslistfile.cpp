#include "lumibuslistfile.h"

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

ListFile::Content parse(const QByteArray &bytes)
{
    ListFile::Content content = ListFile::parse(bytes, QString::fromLatin1(kMagic));
    ListFile::checkHex(&content, hexColumns());
    return content;
}

ListFile::Content read(const QString &path)
{
    ListFile::Content content = ListFile::read(path, QString::fromLatin1(kMagic));
    ListFile::checkHex(&content, hexColumns());
    return content;
}

bool write(const QString &path, const QList<QStringList> &rows, QString *error)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    return ListFile::write(path, QString::fromLatin1(kMagic), titles(), rows, true, error);
}

} // namespace LumibusListFile
