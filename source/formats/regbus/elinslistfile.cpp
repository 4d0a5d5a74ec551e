#include "elinslistfile.h"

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

} // namespace ElinsListFile
