#include "ucanlistfile.h"

#include "ucansendrecords.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace UcanListFile {

QStringList titles()
{
    auto tr = [](const char *t) { return QCoreApplication::translate("UcanListFile", t); };
    return {tr("选择"), tr("数据(Hex)"), tr("帧周期"), tr("发送次数"), tr("注释")};
}

QString tempFileName(int page)
{
    const QString dir = QDir::homePath() + QStringLiteral("/quellan/ferrolyzer/");
    return page <= 0 ? dir + QStringLiteral("UCANListTempFile.ucanlist")
                     : dir + QStringLiteral("UCANListTempFile_%1.ucanlist").arg(page);
}

QList<ListFile::HexColumn> hexColumns()
{
    return {{1, titles().at(1)}};
}

QList<ListFile::FieldRange> fieldRanges(const QStringList &)
{
    using R = ListFile::FieldRange;
    const QStringList t = titles();
    return {{1, t.at(1), R::Bytes, 0, UcanSendRecords::kMaxRowData},
            {2, t.at(2), R::Decimal, 0, ListFile::kMaxUInt32, true},
            {3, t.at(3), R::Decimal, 1, UcanSendRecords::kMaxRowCount}};
}

ListFile::Content read(const QString &path)
{
    ListFile::Content content = ListFile::read(path, QString::fromLatin1(kMagic));
    ListFile::checkHex(&content, hexColumns());
    ListFile::checkRanges(&content, fieldRanges);
    return content;
}

ListFile::Content parse(const QByteArray &bytes)
{
    ListFile::Content content = ListFile::parse(bytes, QString::fromLatin1(kMagic));
    ListFile::checkHex(&content, hexColumns());
    ListFile::checkRanges(&content, fieldRanges);
    return content;
}

bool write(const QString &path, const QList<QStringList> &rows, QString *error)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    return ListFile::write(path, QString::fromLatin1(kMagic), titles(), rows, true, error);
}

bool normalise(QStringList *row)
{
    if (row->size() < kFields)
        return false;
    while (row->size() > kFields)
        row->removeLast();
    return true;
}

} // namespace UcanListFile
