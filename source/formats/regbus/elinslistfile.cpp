/*
 * Describes the send-list columns once, as a ListFile::Format, and hands all reading, writing and
 * range checks to it. The other functions are thin calls on format(), so a change to a column
 * there reaches the parser, the writer and the titles together.
 */
#include "elinslistfile.h"

#include "elinssendframe.h"
#include "listformat.h"

#include <QCoreApplication>
#include <QDir>

namespace ElinsListFile {

const ListFile::Format &format()
{
    using namespace ListFile;
    // Built on the first call and kept for the life of the program. C++ makes this initialisation
    // thread-safe, and the returned reference stays valid.
    static const Format f = [] {
        Format f;
        f.magic = kMagic;
        // Has to equal the context named in the QT_TRANSLATE_NOOP marks below, since those only
        // mark the titles for translation and leave the text as it is.
        f.context = "ElinsListFile";
        // The data lengths of every protocol version (ElinsSendFrame::lengthsFor);
        // a send count of -1: sent until stopped (the adapter's 0xFFFF).
        f.columns = {text(QT_TRANSLATE_NOOP("ElinsListFile", "选择")),
                     decimal(QT_TRANSLATE_NOOP("ElinsListFile", "命令"), 0, 2),
                     decimal(QT_TRANSLATE_NOOP("ElinsListFile", "设备ID"), 0, 31),
                     decimal(QT_TRANSLATE_NOOP("ElinsListFile", "寄存器地址"), 0, 2047),
                     decimal(QT_TRANSLATE_NOOP("ElinsListFile", "数据长度"), 1, 4, false,
                             {8, 12, 16, 25, 32, 36, 37, 45, 49, 54, 64}),
                     hexBytes(QT_TRANSLATE_NOOP("ElinsListFile", "数据(Hex)"), ElinsSendFrame::kMaxData),
                     decimal(QT_TRANSLATE_NOOP("ElinsListFile", "帧周期"), 0, kMaxInt32, true),
                     decimal(QT_TRANSLATE_NOOP("ElinsListFile", "发送次数"), -1, 0xFFFF),
                     text(QT_TRANSLATE_NOOP("ElinsListFile", "注释"))};
        f.makesFolder = true;
        return f;
    }();
    return f;
}

QStringList titles()
{
    return format().titles();
}

QString tempFileName()
{
    return QDir::homePath() + QStringLiteral("/quellan/ferrolyzer/ELINSListTempFile.elinslist");
}

QList<ListFile::HexColumn> hexColumns()
{
    return format().hexColumns();
}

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

} // namespace ElinsListFile
