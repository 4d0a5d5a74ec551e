#include "udslistfile.h"
#include "csvtext.h"
#include "listfile.h"
#include "safefile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace UdsListFile {

const char *const Magic = "QUELLAN CAN UDS List File V1.0";

namespace {

const char *const kPhysical = QT_TRANSLATE_NOOP("FormCANUDS", "物理地址");
const char *const kFunctional = QT_TRANSLATE_NOOP("FormCANUDS", "功能地址");

// List files are small; anything larger is not one.
constexpr qint64 kMaxFileSize = 64 * 1024 * 1024;

} // namespace

bool operator==(const Row &a, const Row &b)
{
    return a.selected == b.selected && a.name == b.name && a.pdu == b.pdu && a.addrType == b.addrType
           && a.suppress == b.suppress && a.check == b.check && a.expected == b.expected && a.delay == b.delay;
}

const ListFile::Format &format()
{
    using namespace ListFile;
    static const Format f = [] {
        Format f;
        f.magic = Magic;
        f.context = "FormCANUDS";
        // The address type is read by its own rule (addrTypeOf).
        f.columns = {text(QT_TRANSLATE_NOOP("FormCANUDS", "选择")),
                     text(QT_TRANSLATE_NOOP("FormCANUDS", "名称")),
                     hexBytes(QT_TRANSLATE_NOOP("FormCANUDS", "请求PDU"), kMaxPduBytes),
                     text(QT_TRANSLATE_NOOP("FormCANUDS", "请求地址类型")),
                     text(QT_TRANSLATE_NOOP("FormCANUDS", "抑制响应")),
                     text(QT_TRANSLATE_NOOP("FormCANUDS", "校验响应")),
                     decimal(QT_TRANSLATE_NOOP("FormCANUDS", "延时(ms)"), 0, kMaxUInt32, true)};
        f.lineEnd = "\n";
        return f;
    }();
    return f;
}

QStringList headerFields()
{
    return format().titles();
}

QString storedAddrType(uint8_t addrType)
{
    return QString::fromUtf8(addrType ? kFunctional : kPhysical);
}

FileWords addrTypeWords()
{
    return FileWords({QStringLiteral("FormCANUDS"), QStringLiteral("DialogCANUDSSettings")},
                     {{kPhysical, {QStringLiteral("0"), QStringLiteral("Physical"), QStringLiteral("Physical address")}},
                      {kFunctional, {QStringLiteral("1"), QStringLiteral("Functional"), QStringLiteral("Functional address")}}});
}

int addrTypeOf(const QString &text, const FileWords &words)
{
    int m = words.meaning(text);
    if (m < 0) {
        // The English forms in any letter case, as older files wrote them.
        const QString t = text.trimmed();
        for (int i = 0; i < words.count() && m < 0; ++i) {
            for (const QString &f : words.forms(i)) {
                if (t.compare(f, Qt::CaseInsensitive) == 0) {
                    m = i;
                    break;
                }
            }
        }
    }
    return m;
}

QStringList splitLine(const QString &line)
{
    return csvFields(line);
}

QString joinFields(const QStringList &fields)
{
    return csvLine(fields);
}

QByteArray encode(const QList<Row> &rows)
{
    QList<QStringList> records;
    records.reserve(rows.size());
    for (const Row &r : rows) {
        records << QStringList{r.selected ? QStringLiteral("1") : QStringLiteral("0"),
                               r.name,
                               r.pdu,
                               storedAddrType(r.addrType),
                               r.suppress ? QStringLiteral("1") : QStringLiteral("0"),
                               (r.check ? QStringLiteral("1 ") : QStringLiteral("0 ")) + r.expected,
                               r.delay};
    }
    return format().compose(records, true);
}

QList<ListFile::FieldRange> fieldRanges(const QStringList &row)
{
    return format().fieldRanges(row);
}

ReadResult decode(const QByteArray &bytes)
{
    ReadResult r;
    // The list files' reader: the whole file decoded, a line with a zero
    // byte or bytes that are no UTF-8 and a last row cut short refused with
    // their lines, quoted fields over line breaks.
    // The request PDU is hex bytes: a row whose PDU does not read is
    // refused with its line, column and place.
    const ListFile::Content content = format().parse(bytes);
    if (content.status != ListFile::Status::Ok) {
        r.status = ReadStatus::NotAListFile;
        r.reason = content.reason;
        return r;
    }
    r.errors = content.errors;
    const FileWords words = addrTypeWords();
    for (int i = 0; i < content.records.size(); ++i) {
        const QStringList &f = content.records.at(i);
        const int lineNumber = content.lines.value(i);
        if (f.size() < 7) {
            ++r.skippedLines;
            r.errors.append({lineNumber, FileLineErrors::tooFewFields(f.size(), 7)});
            continue;
        }
        const int addrType = addrTypeOf(f.at(3), words);
        if (addrType < 0) {
            r.errors.append({lineNumber, FileLineErrors::unknownWord(headerFields().at(3), f.at(3), words)});
            continue;
        }
        Row row;
        row.selected = f.at(0) == QLatin1String("1");
        row.name = f.at(1);
        row.pdu = f.at(2);
        row.addrType = uint8_t(addrType);
        row.suppress = f.at(4) == QLatin1String("1");
        const QStringList check = f.at(5).split(QLatin1Char(' '));
        row.check = check.at(0) == QLatin1String("1");
        row.expected = check.mid(1).join(QLatin1Char(' '));
        row.delay = f.at(6);
        r.rows.append(row);
    }
    std::stable_sort(r.errors.begin(), r.errors.end(),
                     [](const FileLineError &a, const FileLineError &b) { return a.line < b.line; });
    return r;
}

bool save(const QString &path, const QList<Row> &rows, QString *error)
{
    return SafeFile::write(path, encode(rows), error);
}

ReadResult load(const QString &path)
{
    ReadResult r;
    QFile f(path);
    r.status = ReadStatus::CannotOpen;
    if (!QFileInfo(path).isFile()) {
        r.reason = QFileInfo::exists(path) ? QCoreApplication::translate("ListFile", "这不是一个文件")
                                           : QCoreApplication::translate("ListFile", "文件不存在");
        return r;
    }
    if (f.size() > kMaxFileSize) {
        r.reason = QCoreApplication::translate("UdsListFile", "文件太大（%1 MB），请求列表文件最大 %2 MB")
                       .arg(QString::number(double(f.size()) / (1024.0 * 1024.0), 'f', 1))
                       .arg(kMaxFileSize / (1024 * 1024));
        return r;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        r.reason = QCoreApplication::translate("ListFile", "无法打开文件：%1").arg(f.errorString());
        return r;
    }
    return decode(f.read(kMaxFileSize));
}

void moveSelectedUp(QList<Row> &rows)
{
    for (int i = 0; i + 1 < rows.size(); ++i) {
        if (rows.at(i).selected != rows.at(i + 1).selected && !rows.at(i).selected)
            rows.swapItemsAt(i, i + 1);
    }
}

void moveSelectedDown(QList<Row> &rows)
{
    for (int i = rows.size() - 1; i >= 1; --i) {
        if (rows.at(i).selected != rows.at(i - 1).selected && !rows.at(i).selected)
            rows.swapItemsAt(i, i - 1);
    }
}

void removeSelected(QList<Row> &rows)
{
    for (int i = rows.size() - 1; i >= 0; --i) {
        if (rows.at(i).selected)
            rows.removeAt(i);
    }
}

} // namespace UdsListFile
