#include "ncanlistfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace NcanListFile {

QStringList titles()
{
    auto tr = [](const char *t) { return QCoreApplication::translate("NcanListFile", t); };
    return {tr("选择"),      tr("读/写"),  tr("地址(Hex)"), tr("命令(Hex)"), tr("DLT"),
            tr("DLEN"),      tr("数据(Hex)"), tr("帧周期"),  tr("发送次数"),  tr("注释")};
}

QString tempFileName(int page)
{
    const QString dir = QDir::homePath() + QStringLiteral("/quellan/ferrolyzer/");
    return page <= 0 ? dir + QStringLiteral("NCANListTempFile.ncanlist")
                     : dir + QStringLiteral("NCANListTempFile_%1.ncanlist").arg(page);
}

ListFile::Content read(const QString &path)
{
    return ListFile::read(path, QString::fromLatin1(kMagic));
}

ListFile::Content parse(const QByteArray &bytes)
{
    return ListFile::parse(bytes, QString::fromLatin1(kMagic));
}

bool write(const QString &path, const QList<QStringList> &rows, QString *error)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    return ListFile::write(path, QString::fromLatin1(kMagic), titles(), rows, true, error);
}

bool normalise(QStringList *row)
{
    if (row->size() < kFields - 1)
        return false;
    while (row->size() < kFields)
        row->append(QString());
    while (row->size() > kFields)
        row->removeLast();
    return true;
}

} // namespace NcanListFile
