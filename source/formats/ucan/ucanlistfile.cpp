/*
 * Describes the send list's five columns once and passes reading, parsing, writing and range
 * checks to that shared ListFile::Format. Rows travel as string lists in column order, and
 * normalise trims them to the fixed width.
 */
#include "ucanlistfile.h"

#include "ucansendrecords.h"
#include "listformat.h"

#include <QCoreApplication>
#include <QDir>

namespace UcanListFile {

const ListFile::Format &format()
{
    using namespace ListFile;
    // Built on the first call and then shared; C++ makes this initialisation thread-safe. The
    // column order is the field order in the file, and the number of columns has to match kFields.
    static const Format f = [] {
        Format f;
        f.magic = kMagic;
        f.context = "UcanListFile";
        f.columns = {text(QT_TRANSLATE_NOOP("UcanListFile", "选择")),
                     hexBytes(QT_TRANSLATE_NOOP("UcanListFile", "数据(Hex)"), UcanSendRecords::kMaxRowData),
                     decimal(QT_TRANSLATE_NOOP("UcanListFile", "帧周期"), 0, kMaxUInt32, true),
                     decimal(QT_TRANSLATE_NOOP("UcanListFile", "发送次数"), 1, UcanSendRecords::kMaxRowCount),
                     text(QT_TRANSLATE_NOOP("UcanListFile", "注释"))};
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
    // Negative pages share the unnumbered file with page 0; page 2 gives
    // "UCANListTempFile_2.ucanlist".
    return page <= 0 ? dir + QStringLiteral("UCANListTempFile.ucanlist")
                     : dir + QStringLiteral("UCANListTempFile_%1.ucanlist").arg(page);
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
    // A short row is left untouched; one of 7 fields loses its last two in place.
    if (row->size() < kFields)
        return false;
    while (row->size() > kFields)
        row->removeLast();
    return true;
}

} // namespace UcanListFile
