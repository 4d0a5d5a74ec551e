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

const char *const kHeaderV1[] = {
    QT_TRANSLATE_NOOP("FormSendUDSLINMsg", "选择"),       QT_TRANSLATE_NOOP("FormSendUDSLINMsg", "请求ID"),
    QT_TRANSLATE_NOOP("FormSendUDSLINMsg", "响应ID"),     QT_TRANSLATE_NOOP("FormSendUDSLINMsg", "节点地址"),
    QT_TRANSLATE_NOOP("FormSendUDSLINMsg", "服务ID"),     QT_TRANSLATE_NOOP("FormSendUDSLINMsg", "参数"),
    QT_TRANSLATE_NOOP("FormSendUDSLINMsg", "校验模式"),   QT_TRANSLATE_NOOP("FormSendUDSLINMsg", "获取响应"),
    QT_TRANSLATE_NOOP("FormSendUDSLINMsg", "帧周期(ms)"), QT_TRANSLATE_NOOP("FormSendUDSLINMsg", "响应超时(ms)"),
    QT_TRANSLATE_NOOP("FormSendUDSLINMsg", "延时(ms)")};
const char *const kHeaderV2[] = {QT_TRANSLATE_NOOP("FormLINUDS", "选择"), QT_TRANSLATE_NOOP("FormLINUDS", "名称"),
                                 QT_TRANSLATE_NOOP("FormLINUDS", "请求PDU"), QT_TRANSLATE_NOOP("FormLINUDS", "抑制响应"),
                                 QT_TRANSLATE_NOOP("FormLINUDS", "延时(ms)")};

QStringList translated(const char *context, const char *const *texts, int n)
{
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << QCoreApplication::translate(context, texts[i]);
    return out;
}

bool ticked(const QStringList &row)
{
    return !row.isEmpty() && row.first() == QLatin1String("1");
}

} // namespace

QStringList headerV1()
{
    return translated("FormSendUDSLINMsg", kHeaderV1, 11);
}

QStringList headerV2()
{
    return translated("FormLINUDS", kHeaderV2, 5);
}

QByteArray encode(int version, const Rows &rows)
{
    QByteArray out("\xEF\xBB\xBF");
    out += version == 1 ? MagicV1 : MagicV2;
    out += '\n';
    out += UdsListFile::joinFields(version == 1 ? headerV1() : headerV2()).toUtf8();
    out += '\n';
    for (const QStringList &row : rows) {
        out += UdsListFile::joinFields(row).toUtf8();
        out += '\n';
    }
    return out;
}

QList<ListFile::FieldRange> rangesV1(const QStringList &)
{
    using R = ListFile::FieldRange;
    const QStringList t = headerV1();
    return {{1, t.at(1), R::Number, 0, 0x3F},
            {2, t.at(2), R::Number, 0, 0x3F},
            {3, t.at(3), R::Number, 0, 0xFF},
            {4, t.at(4), R::Number, 0, 0xFF},
            {5, t.at(5), R::Bytes, 0, UdsListFile::kMaxPduBytes - 1}, // after the service ID
            {6, t.at(6), R::Decimal, 0, 1},
            {7, t.at(7), R::Decimal, 0, 1, true},
            {8, t.at(8), R::Number, 0, ListFile::kMaxUInt32},
            {9, t.at(9), R::Number, 0, ListFile::kMaxUInt32},
            {10, t.at(10), R::Number, 0, ListFile::kMaxUInt32}};
}

QList<ListFile::FieldRange> rangesV2(const QStringList &)
{
    using R = ListFile::FieldRange;
    const QStringList t = headerV2();
    return {{2, t.at(2), R::Bytes, 0, UdsListFile::kMaxPduBytes},
            {5, t.at(4), R::Decimal, 0, ListFile::kMaxInt32, true}};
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
        const QString magic = QLatin1String(version == 1 ? MagicV1 : MagicV2);
        ListFile::Content content = ListFile::parse(bytes, magic);
        if (content.status != ListFile::Status::Ok)
            continue;
        // The console's request PDU is hex bytes: a row whose PDU does not
        // read is refused with its line, column and place.
        // Values outside their field's range are refused with the range
        // allowed (the parameters of a version 1.0 row are kept as typed:
        // the page refuses them at its send).
        if (version == 2)
            ListFile::checkHex(&content, {{2, headerV2().at(2)}});
        ListFile::checkRanges(&content, version == 2 ? rangesV2 : rangesV1);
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
