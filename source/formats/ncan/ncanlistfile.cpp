#include "ncanlistfile.h"

#include "ncansendrecords.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace NcanListFile {

QStringList titles()
{
    auto tr = [](const char *t, const char *note = nullptr) { return QCoreApplication::translate("NcanListFile", t, note); };
    // Address and command are stored in decimal: their English titles say so
    // (the page's columns show them in hexadecimal); the Chinese titles are
    // the format's.
    return {tr("选择"),
            tr("读/写"),
            tr("地址(Hex)", "list file title over a decimal address"),
            tr("命令(Hex)", "list file title over a decimal command"),
            tr("DLT"),
            tr("DLEN"),
            tr("数据(Hex)"),
            tr("帧周期"),
            tr("发送次数"),
            tr("注释")};
}

QString tempFileName(int page)
{
    const QString dir = QDir::homePath() + QStringLiteral("/quellan/ferrolyzer/");
    return page <= 0 ? dir + QStringLiteral("NCANListTempFile.ncanlist")
                     : dir + QStringLiteral("NCANListTempFile_%1.ncanlist").arg(page);
}

FileWords readWriteWords()
{
    // "Write" and "Read": the English older builds wrote.
    return FileWords({QStringLiteral("FormSendNCANMsg")},
                     {{QT_TRANSLATE_NOOP("FormSendNCANMsg", "写数据"), {QStringLiteral("Write")}},
                      {QT_TRANSLATE_NOOP("FormSendNCANMsg", "读数据"), {QStringLiteral("Read")}}});
}

QList<ListFile::HexColumn> hexColumns()
{
    return {{6, titles().at(6)}};
}

QList<ListFile::FieldRange> fieldRanges(const QStringList &)
{
    using R = ListFile::FieldRange;
    const QStringList t = titles();
    return {{2, t.at(2), R::Decimal, 0, 63},
            {3, t.at(3), R::Decimal, 0, 63},
            {4, t.at(4), R::Decimal, 0, 1},
            {5, t.at(5), R::Decimal, 0, 15},
            {6, t.at(6), R::Bytes, 0, NcanSendRecords::kMaxData},
            {7, t.at(7), R::Decimal, 0, ListFile::kMaxUInt32, true},
            {8, t.at(8), R::Decimal, 1, NcanSendRecords::kMaxRowCount}};
}

namespace {

QList<ListFile::WordField> wordFields()
{
    return {{1, readWriteWords(), titles().at(1)}};
}

ListFile::Content checked(ListFile::Content content)
{
    ListFile::checkWords(&content, wordFields());
    ListFile::checkHex(&content, hexColumns());
    ListFile::checkRanges(&content, fieldRanges);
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
