#include "eucanlistfile.h"

#include "eucansendrecords.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace EucanListFile {

QStringList titles()
{
    auto tr = [](const char *t) { return QCoreApplication::translate("EucanListFile", t); };
    return {tr("选择"),      tr("命令"),   tr("存储地址"), tr("设备地址"), tr("数据长度"),
            tr("数据(Hex)"), tr("帧周期"), tr("发送次数"), tr("注释")};
}

QString tempFileName(int page)
{
    const QString dir = QDir::homePath() + QStringLiteral("/quellan/ferrolyzer/");
    return page <= 0 ? dir + QStringLiteral("EUCANListTempFile.eucanlist")
                     : dir + QStringLiteral("EUCANListTempFile_%1.eucanlist").arg(page);
}

QList<ListFile::HexColumn> hexColumns()
{
    return {{5, titles().at(5)}};
}

QList<ListFile::FieldRange> fieldRanges(const QStringList &)
{
    using R = ListFile::FieldRange;
    const QStringList t = titles();
    return {{1, t.at(1), R::Decimal, 0, 3},
            {2, t.at(2), R::Decimal, 0, 255},
            {3, t.at(3), R::Decimal, 0, 31},
            {4, t.at(4), R::Decimal, 1, 16},
            {5, t.at(5), R::Bytes, 0, EucanSendRecords::kMaxData},
            {6, t.at(6), R::Decimal, 0, ListFile::kMaxInt32, true},
            {7, t.at(7), R::Decimal, 1, EucanSendRecords::kMaxRowCount}};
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
    if (row->size() < kFields - 1)
        return false;
    while (row->size() < kFields)
        row->append(QString());
    while (row->size() > kFields)
        row->removeLast();
    return true;
}

} // namespace EucanListFile
