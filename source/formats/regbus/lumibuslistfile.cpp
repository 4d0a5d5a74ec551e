/*
 * Describes the LUMIBUS send list as one table of columns and lets ListFile do the work. The
 * functions below ask format() for that table and forward to it, so titles, ranges, reading and
 * writing cannot disagree about a column.
 */
#include "lumibuslistfile.h"

#include "lumibussendframe.h"
#include "listformat.h"

#include <QCoreApplication>
#include <QDir>

namespace LumibusListFile {

// Built on the first call and shared from then on; the language makes the initialisation of a
// local static thread-safe. The column order has to match LumibusSendFrame::Field, since rows are
// indexed by that enum.
const ListFile::Format &format()
{
    using namespace ListFile;
    static const Format f = [] {
        Format f;
        f.magic = kMagic;
        // The same context name as in the QT_TRANSLATE_NOOP marks below, which leave the titles as
        // source text.
        f.context = "LumibusListFile";
        // A send count of -1: sent until stopped (the adapter's 0xFFFF).
        f.columns = {text(QT_TRANSLATE_NOOP("LumibusListFile", "选择")),
                     decimal(QT_TRANSLATE_NOOP("LumibusListFile", "FRM_TYPE"), 0, 1),
                     decimal(QT_TRANSLATE_NOOP("LumibusListFile", "W/R"), 0, 1),
                     decimal(QT_TRANSLATE_NOOP("LumibusListFile", "BCON"), 0, 1),
                     decimal(QT_TRANSLATE_NOOP("LumibusListFile", "CMD"), 0, 2),
                     number(QT_TRANSLATE_NOOP("LumibusListFile", "设备ID(Hex)"), FieldRange::Number, 0, 255),
                     number(QT_TRANSLATE_NOOP("LumibusListFile", "寄存器地址(Hex)"), FieldRange::Number, 0, 255),
                     decimal(QT_TRANSLATE_NOOP("LumibusListFile", "数据长度"), 1, 16, false, {LumibusSendFrame::kMaxData}),
                     hexBytes(QT_TRANSLATE_NOOP("LumibusListFile", "数据(Hex)"), LumibusSendFrame::kMaxData),
                     decimal(QT_TRANSLATE_NOOP("LumibusListFile", "帧周期"), 0, kMaxInt32, true),
                     decimal(QT_TRANSLATE_NOOP("LumibusListFile", "发送次数"), -1, 0xFFFF),
                     text(QT_TRANSLATE_NOOP("LumibusListFile", "备注"))};
        f.makesFolder = true;
        return f;
    }();
    return f;
}

QStringList titles()
{
    return format().titles();
}

// Builds the path and nothing more: no folder or file is created or looked for here.
QString tempFileName()
{
    return QDir::homePath() + QStringLiteral("/quellan/ferrolyzer/LUMIBUSListTempFile.lumibuslist");
}

QList<ListFile::HexColumn> hexColumns()
{
    return format().hexColumns();
}

// LumibusSendFrame::dataRefusal drops the range whose index is FData for commands without data, so
// moving a column here breaks that check.
QList<ListFile::FieldRange> fieldRanges(const QStringList &row)
{
    return format().fieldRanges(row);
}

ListFile::Content parse(const QByteArray &bytes)
{
    return format().parse(bytes);
}

ListFile::Content read(const QString &path)
{
    return format().read(path);
}

bool write(const QString &path, const QList<QStringList> &rows, QString *error)
{
    return format().write(path, rows, true, error);
}

} // namespace LumibusListFile
