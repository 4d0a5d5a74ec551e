#include "kwplistfile.h"

#include "kwprecord.h"
#include "listformat.h"

#include <QCoreApplication>
#include <QDir>

namespace KwpListFile {

namespace {

// The data bytes the frame of a row takes: as many as its format byte says.
int dataLimit(const QStringList &row)
{
    return KwpRecord::cellNumber(row.value(2)) & 0x3F;
}

// The data bytes by the format byte (built once per data length a format
// byte allows).
ListFile::RangesOf rowRanges(const QList<ListFile::FieldRange> &columns)
{
    return ListFile::rangesByKind(0x40, dataLimit, [columns](const QStringList &row) {
        QList<ListFile::FieldRange> ranges = columns;
        const int limit = dataLimit(row);
        ListFile::rangeAt(&ranges, 6)->max = limit == 0 ? 254 : limit;
        return ranges;
    });
}

} // namespace

const ListFile::Format &format()
{
    using namespace ListFile;
    static const Format f = [] {
        Format f;
        f.magic = kMagic;
        f.context = "KwpListFile";
        f.columns = {text(QT_TRANSLATE_NOOP("KwpListFile", "选择")),
                     word(QT_TRANSLATE_NOOP("KwpListFile", "数据类型"), typeWords),
                     hexNumber(QT_TRANSLATE_NOOP("KwpListFile", "格式"), 2),
                     hexNumber(QT_TRANSLATE_NOOP("KwpListFile", "目标地址"), 2),
                     hexNumber(QT_TRANSLATE_NOOP("KwpListFile", "源地址"), 2),
                     hexNumber(QT_TRANSLATE_NOOP("KwpListFile", "服务标识"), 2),
                     hexBytes(QT_TRANSLATE_NOOP("KwpListFile", "数据(Hex)"), 254),
                     decimal(QT_TRANSLATE_NOOP("KwpListFile", "帧周期(ms)"), 0, kMaxInt32, true),
                     text(QT_TRANSLATE_NOOP("KwpListFile", "备注"))};
        f.makesFolder = true;
        f.rowRanges = rowRanges;
        return f;
    }();
    return f;
}

QStringList titles()
{
    return format().titles();
}

QString byteField(int value)
{
    return QStringLiteral("0x%1").arg(value & 0xFF, 2, 16, QLatin1Char('0'));
}

QString tempFileName()
{
    return QDir::homePath() + QStringLiteral("/quellan/ferrolyzer/SifListTempFile.kwplist");
}

FileWords typeWords()
{
    return FileWords({QStringLiteral("FormSendKWPMsg")}, {{QT_TRANSLATE_NOOP("FormSendKWPMsg", "5波特率初始化")},
                                                          {QT_TRANSLATE_NOOP("FormSendKWPMsg", "快速初始化")},
                                                          {QT_TRANSLATE_NOOP("FormSendKWPMsg", "请求数据")},
                                                          {QT_TRANSLATE_NOOP("FormSendKWPMsg", "响应数据")}});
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

bool isChecked(const QStringList &row)
{
    return !row.isEmpty() && !row.first().isEmpty() && row.first() != QLatin1String("0");
}

} // namespace KwpListFile
