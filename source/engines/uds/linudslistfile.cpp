#include "linudslistfile.h"
#include "safefile.h"

#include "listfile.h"
#include "udslistfile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace LinUdsListFile {

const char *const MagicV1 = "QUELLAN LIN UDS List File V1.0";
const char *const MagicV2 = "QUELLAN LIN UDS List File V2.0";

namespace {

bool ticked(const QStringList &row)
{
    return !row.isEmpty() && row.first() == QLatin1String("1");
}

} // namespace

const ListFile::Format &format(int version)
{
    using namespace ListFile;
    // Version 1.0: the parameters are counted, not read (the page refuses
    // them at its send); the service ID precedes them in a request.
    static const Format v1 = [] {
        Format f;
        f.magic = MagicV1;
        f.context = "FormSendUDSLINMsg";
        f.columns = {text(QT_TRANSLATE_NOOP("FormSendUDSLINMsg", "选择")),
                     number(QT_TRANSLATE_NOOP("FormSendUDSLINMsg", "请求ID"), FieldRange::Number, 0, 0x3F),
                     number(QT_TRANSLATE_NOOP("FormSendUDSLINMsg", "响应ID"), FieldRange::Number, 0, 0x3F),
                     number(QT_TRANSLATE_NOOP("FormSendUDSLINMsg", "节点地址"), FieldRange::Number, 0, 0xFF),
                     number(QT_TRANSLATE_NOOP("FormSendUDSLINMsg", "服务ID"), FieldRange::Number, 0, 0xFF),
                     number(QT_TRANSLATE_NOOP("FormSendUDSLINMsg", "参数"), FieldRange::Bytes, 0,
                            UdsListFile::kMaxPduBytes - 1),
                     decimal(QT_TRANSLATE_NOOP("FormSendUDSLINMsg", "校验模式"), 0, 1),
                     decimal(QT_TRANSLATE_NOOP("FormSendUDSLINMsg", "获取响应"), 0, 1, true),
                     number(QT_TRANSLATE_NOOP("FormSendUDSLINMsg", "帧周期(ms)"), FieldRange::Number, 0, kMaxUInt32),
                     number(QT_TRANSLATE_NOOP("FormSendUDSLINMsg", "响应超时(ms)"), FieldRange::Number, 0, kMaxUInt32),
                     number(QT_TRANSLATE_NOOP("FormSendUDSLINMsg", "延时(ms)"), FieldRange::Number, 0, kMaxUInt32)};
        f.lineEnd = "\n";
        return f;
    }();
    // Version 2.0: the check field has no title.
    static const Format v2 = [] {
        Format f;
        f.magic = MagicV2;
        f.context = "FormLINUDS";
        f.columns = {text(QT_TRANSLATE_NOOP("FormLINUDS", "选择")),
                     text(QT_TRANSLATE_NOOP("FormLINUDS", "名称")),
                     hexBytes(QT_TRANSLATE_NOOP("FormLINUDS", "请求PDU"), UdsListFile::kMaxPduBytes),
                     text(QT_TRANSLATE_NOOP("FormLINUDS", "抑制响应")),
                     untitled(),
                     decimal(QT_TRANSLATE_NOOP("FormLINUDS", "延时(ms)"), 0, kMaxInt32, true)};
        f.lineEnd = "\n";
        return f;
    }();
    return version == 1 ? v1 : v2;
}

QStringList headerV1()
{
    return format(1).titles();
}

QStringList headerV2()
{
    return format(2).titles();
}

QByteArray encode(int version, const Rows &rows)
{
    return format(version).compose(rows, true);
}

QList<ListFile::FieldRange> rangesV1(const QStringList &row)
{
    return format(1).fieldRanges(row);
}

QList<ListFile::FieldRange> rangesV2(const QStringList &row)
{
    return format(2).fieldRanges(row);
}

Content decode(const QByteArray &bytes, int onlyVersion)
{
    Content c;
    // The magic line names the version; the rest is read as the list files
    // are (ListFile::parse): the whole file decoded, a line with a zero byte
    // or bytes that are no UTF-8, a quote left open and a last row cut short
    // refused with their lines.
    for (const int version : {1, 2}) {
        if (onlyVersion != 0 && version != onlyVersion)
            continue;
        // The console's request PDU is hex bytes: a row whose PDU does not
        // read is refused with its line, column and place; values outside
        // their field's range are refused with the range allowed.
        const ListFile::Content content = format(version).parse(bytes);
        if (content.status != ListFile::Status::Ok)
            continue;
        c.version = version;
        c.errors = content.errors;
        for (int i = 0; i < content.records.size(); ++i) {
            // A row of one empty field ("" alone) carries nothing, as an
            // empty line does (and is written as one).
            const QStringList &row = content.records.at(i);
            if (row.size() == 1 && row.first().isEmpty())
                continue;
            c.rows << row;
            c.lines << content.lines.value(i);
        }
        return c;
    }
    c.status = Status::NotAListFile;
    c.reason = FileLineErrors::wrongFirstLine(bytes, QLatin1String(onlyVersion == 1 ? MagicV1 : MagicV2));
    return c;
}

bool save(const QString &path, int version, const Rows &rows, QString *error)
{
    return SafeFile::write(path, encode(version, rows), error);
}

Content load(const QString &path, int onlyVersion)
{
    QFile f(path);
    Content c;
    if (!QFileInfo(path).isFile()) {
        c.status = Status::CannotOpen;
        c.reason = QFileInfo::exists(path) ? QCoreApplication::translate("ListFile", "这不是一个文件")
                                           : QCoreApplication::translate("ListFile", "文件不存在");
        return c;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        c.status = Status::CannotOpen;
        c.reason = QCoreApplication::translate("ListFile", "无法打开文件：%1").arg(f.errorString());
        return c;
    }
    if (f.size() > MaxFileBytes) {
        c.status = Status::TooLarge;
        return c;
    }
    const QByteArray bytes = f.read(MaxFileBytes);
    if (f.error() != QFileDevice::NoError) {
        c.status = Status::CannotOpen;
        c.reason = QCoreApplication::translate("ListFile", "读取文件时出错：%1").arg(f.errorString());
        return c;
    }
    return decode(bytes, onlyVersion);
}

uint32_t parseCNumber(const QString &text)
{
    bool ok = false;
    const uint v = text.trimmed().toUInt(&ok, 0);
    return ok ? v : 0;
}

QStringList v1RowToV2(const QStringList &v1)
{
    if (v1.size() < 11)
        return {};
    bool ok = false;
    const uint sid = v1.at(4).trimmed().toUInt(&ok, 10);
    const QString request = QStringLiteral("%1 %2").arg(ok ? sid : 0u, 2, 16, QLatin1Char('0')).toUpper().arg(v1.at(5));
    return {v1.at(0) == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("0"), QString(), request,
            v1.at(7) == QLatin1String("0") ? QStringLiteral("1") : QStringLiteral("0"), QStringLiteral("0 "),
            v1.at(10)};
}

void moveTickedUp(Rows &rows)
{
    for (int i = 0; i + 1 < rows.size(); ++i)
        if (ticked(rows.at(i)) != ticked(rows.at(i + 1)) && !ticked(rows.at(i)))
            rows.swapItemsAt(i, i + 1);
}

void moveTickedDown(Rows &rows)
{
    for (int i = rows.size() - 1; i >= 1; --i)
        if (ticked(rows.at(i)) != ticked(rows.at(i - 1)) && !ticked(rows.at(i)))
            rows.swapItemsAt(i, i - 1);
}

void removeTicked(Rows &rows)
{
    for (int i = rows.size() - 1; i >= 0; --i)
        if (ticked(rows.at(i)))
            rows.removeAt(i);
}

} // namespace LinUdsListFile
