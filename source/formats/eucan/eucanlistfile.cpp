#include "eucanlistfile.h"

#include "eucansendrecords.h"
#include "listformat.h"

#include <QCoreApplication>
#include <QDir>

namespace EucanListFile {

const ListFile::Format &format()
{
    using namespace ListFile;
    static const Format f = [] {
        Format f;
        f.magic = kMagic;
        f.context = "EucanListFile";
        f.columns = {text(QT_TRANSLATE_NOOP("EucanListFile", "选择")),
                     decimal(QT_TRANSLATE_NOOP("EucanListFile", "命令"), 0, 3),
                     decimal(QT_TRANSLATE_NOOP("EucanListFile", "存储地址"), 0, 255),
                     decimal(QT_TRANSLATE_NOOP("EucanListFile", "设备地址"), 0, 31),
                     decimal(QT_TRANSLATE_NOOP("EucanListFile", "数据长度"), 1, 16),
                     hexBytes(QT_TRANSLATE_NOOP("EucanListFile", "数据(Hex)"), EucanSendRecords::kMaxData),
                     decimal(QT_TRANSLATE_NOOP("EucanListFile", "帧周期"), 0, kMaxInt32, true),
                     decimal(QT_TRANSLATE_NOOP("EucanListFile", "发送次数"), 1, EucanSendRecords::kMaxRowCount),
                     text(QT_TRANSLATE_NOOP("EucanListFile", "注释"))};
        f.makesFolder = true;
        return f;
    }();
    return f;
}

QStringList titles()
{
    return format().titles();
}

QString tempFileName(int page)
{
    const QString dir = QDir::homePath() + QStringLiteral("/quellan/ferrolyzer/");
    return page <= 0 ? dir + QStringLiteral("EUCANListTempFile.eucanlist")
                     : dir + QStringLiteral("EUCANListTempFile_%1.eucanlist").arg(page);
}

QList<ListFile::HexColumn> hexColumns()
{
    return format().hexColumns();
}

QList<ListFile::FieldRange> fieldRanges(const QStringList &row)
{
    return format().fieldRanges(row);
}

ListFile::Content read(const QString &path)
{
    return format().read(path);
}

ListFile::Content parse(const QByteArray &bytes)
{
    return format().parse(bytes);
}

bool write(const QString &path, const QList<QStringList> &rows, QString *error)
{
    return format().write(path, rows, true, error);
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
