/*
 * Describes an NCAN send list as one table of column rules, through which titles, ranges, reading
 * and writing all go. The read/write column stores a word instead of a number, and readWriteWords
 * supplies the words it accepts. Callers use normalise to bring a row to the full field count.
 */
#include "ncanlistfile.h"

#include "ncansendrecords.h"
#include "listformat.h"

#include <QCoreApplication>
#include <QDir>

namespace NcanListFile {

const ListFile::Format &format()
{
    using namespace ListFile;
    // QT_TRANSLATE_NOOP3 expands to a braced pair of source text and comment, so it needs a type
    // with two members to initialise and cannot be passed straight to decimal.
    struct NotedText
    {
        const char *source;
        const char *comment;
    };
    static const NotedText kAddress =
        QT_TRANSLATE_NOOP3("NcanListFile", "地址(Hex)", "list file title over a decimal address");
    static const NotedText kCommand =
        QT_TRANSLATE_NOOP3("NcanListFile", "命令(Hex)", "list file title over a decimal command");
    // Built once, on the first call, and shared by all functions here. A send count of 0 is out of
    // range, while the frame period may be empty.
    static const Format f = [] {
        Format f;
        f.magic = kMagic;
        f.context = "NcanListFile";
        // Address and command are stored in decimal: their English titles
        // say so (the page's columns show them in hexadecimal); the Chinese
        // titles are the format's.
        f.columns = {text(QT_TRANSLATE_NOOP("NcanListFile", "选择")),
                     word(QT_TRANSLATE_NOOP("NcanListFile", "读/写"), readWriteWords),
                     decimal(kAddress.source, 0, 63).noted(kAddress.comment),
                     decimal(kCommand.source, 0, 63).noted(kCommand.comment),
                     decimal(QT_TRANSLATE_NOOP("NcanListFile", "DLT"), 0, 1),
                     decimal(QT_TRANSLATE_NOOP("NcanListFile", "DLEN"), 0, 15),
                     hexBytes(QT_TRANSLATE_NOOP("NcanListFile", "数据(Hex)"), NcanSendRecords::kMaxData),
                     decimal(QT_TRANSLATE_NOOP("NcanListFile", "帧周期"), 0, kMaxUInt32, true),
                     decimal(QT_TRANSLATE_NOOP("NcanListFile", "发送次数"), 1, NcanSendRecords::kMaxRowCount),
                     text(QT_TRANSLATE_NOOP("NcanListFile", "注释"))};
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
    // Page 0 and below share the plain name; page 2 gets "NCANListTempFile_2.ncanlist", so that
    // pages do not overwrite each other's list.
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
    // Only the last field, the remark, may be missing: 9 fields are padded to 10, 8 are refused
    // with the row left as it was, and fields past the tenth are dropped.
    if (row->size() < kFields - 1)
        return false;
    while (row->size() < kFields)
        row->append(QString());
    while (row->size() > kFields)
        row->removeLast();
    return true;
}

} // namespace NcanListFile
