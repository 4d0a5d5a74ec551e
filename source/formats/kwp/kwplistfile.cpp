#include "kwplistfile.h"

#include "kwprecord.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace KwpListFile {

QStringList titles()
{
    auto tr = [](const char *t) { return QCoreApplication::translate("KwpListFile", t); };
    return {tr("选择"), tr("数据类型"), tr("格式"), tr("目标地址"), tr("源地址"),
            tr("服务标识"), tr("数据(Hex)"), tr("帧周期(ms)"), tr("备注")};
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
    const QStringList t = titles();
    return {{2, t.at(2), 2}, {3, t.at(3), 2}, {4, t.at(4), 2}, {5, t.at(5), 2}, {6, t.at(6)}};
}

namespace {

// The data bytes the frame of a row takes: as many as its format byte says.
int dataLimit(const QStringList &row)
{
    return KwpRecord::cellNumber(row.value(2)) & 0x3F;
}

QList<ListFile::FieldRange> rangesWith(const QStringList &row, const QStringList &t)
{
    using R = ListFile::FieldRange;
    const int limit = dataLimit(row);
    return {{6, t.at(6), R::Bytes, 0, limit == 0 ? 254 : limit},
            {7, t.at(7), R::Decimal, 0, ListFile::kMaxInt32, true}};
}

} // namespace

QList<ListFile::FieldRange> fieldRanges(const QStringList &row)
{
    return rangesWith(row, titles());
}

namespace {

QList<ListFile::WordField> wordFields()
{
    return {{1, typeWords(), titles().at(1)}};
}

ListFile::Content checked(ListFile::Content content)
{
    ListFile::checkWords(&content, wordFields());
    ListFile::checkHex(&content, hexColumns());
    // (Built once per data length a format byte allows.)
    const QStringList t = titles();
    ListFile::checkRanges(&content, ListFile::rangesByKind(
                                        0x40, dataLimit, [t](const QStringList &row) { return rangesWith(row, t); }));
    return content;
}

} // namespace

ListFile::Content read(const QString &path)
{
    return checked(ListFile::read(path, QString::fromLatin1(kMagic)));
}

ListFile::Content parse(const QByteArray &bytes)
{
    return checked(ListFile::parse(bytes, QString::fromLatin1(kMagic)));
}

bool write(const QString &path, const QList<QStringList> &rows, QString *error)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    return ListFile::write(path, QString::fromLatin1(kMagic), titles(), ListFile::storedWords(rows, wordFields()),
                           true, error);
}

bool isChecked(const QStringList &row)
{
    return !row.isEmpty() && !row.first().isEmpty() && row.first() != QLatin1String("0");
}

} // namespace KwpListFile
