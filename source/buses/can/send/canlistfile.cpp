#include "canlistfile.h"

#include "cansendplanner.h"
#include "cansendtexts.h"
#include "hexfield.h"
#include "listwords.h"

#include <QCoreApplication>

namespace CanListFile {

QString magic()
{
    return QStringLiteral("QUELLAN CAN List File V1.0");
}

QStringList titles()
{
    auto t = [](const char *s) { return QCoreApplication::translate("FormSendMsg", s); };
    return {t("选择"), QStringLiteral("ID(Hex)"), t("数据长度"), t("数据(Hex)"), t("帧类型"), t("CAN类型"),
            t("帧格式"), t("延时(ms)"), t("发送次数"), t("备注"), QStringLiteral("E2E"), t("DID(Hex)")};
}

bool isSettingsRecord(const QStringList &fields)
{
    return fields.size() >= 5 && fields.size() <= 8 && ListWords::canSettings().knows(fields.first());
}

ListSettings settingsOf(const QStringList &fields)
{
    ListSettings s;
    s.mode = fields.value(1).trimmed().toInt();
    s.failType = fields.value(2).trimmed().toInt();
    s.listSendTimes = fields.value(3).trimmed().toInt();
    s.loop = fields.value(4).trimmed().toInt() != 0;
    return s;
}

QStringList settingsRecord(const ListSettings &s)
{
    return {ListWords::canSettings().stored(0), QString::number(s.mode), QString::number(s.failType),
            QString::number(s.listSendTimes), s.loop ? QStringLiteral("1") : QStringLiteral("0")};
}

QList<ListFile::WordField> wordFields()
{
    using namespace CanSendPlan;
    const QStringList t = titles();
    return {{FFrameType, ListWords::canFrameType(), t.at(4)},
            {FCanType, ListWords::canType(), t.at(5)},
            {FFrameFormat, ListWords::canFrameFormat(), t.at(6)},
            {FE2E, ListWords::canE2E(), t.at(10)}};
}

QList<ListFile::HexColumn> hexColumns()
{
    using namespace CanSendPlan;
    const QStringList t = titles();
    return {{FId, t.at(1), 8}, {FData, t.at(3)}, {FDid, t.at(11), 8, true}};
}

namespace {

// What the ranges of a row depend on: its frame format and its CAN type.
struct RowKind
{
    bool extended;
    bool fd;
};

RowKind kindOf(const QStringList &row, const QString &extendedFrame)
{
    using namespace CanSendPlan;
    return {row.value(FFrameType) == extendedFrame, row.value(FCanType) != CanSendText::can()};
}

QList<ListFile::FieldRange> rangesOf(RowKind kind, const QStringList &t)
{
    using namespace CanSendPlan;
    using R = ListFile::FieldRange;
    const bool extended = kind.extended;
    const bool fd = kind.fd;
    R length{FLength, t.at(FLength), R::Decimal, 0, 8};
    if (fd)
        length.also = {12, 16, 20, 24, 32, 48, 64};
    return {{FId, t.at(FId), R::Hex, 0, extended ? 0x1FFFFFFF : 0x7FF},
            length,
            {FData, t.at(FData), R::Bytes, 0, fd ? 64 : 8},
            {FDelay, t.at(FDelay), R::Decimal, 0, ListFile::kMaxUInt32, true},
            {FSendCount, t.at(FSendCount), R::Decimal, 0, ListFile::kMaxInt32, true}};
}

} // namespace

QList<ListFile::FieldRange> fieldRanges(const QStringList &row)
{
    return rangesOf(kindOf(row, CanSendText::extendedFrame()), titles());
}

QStringList normalizedRow(const QStringList &f)
{
    using namespace CanSendPlan;
    const int n = f.size();
    if (n < 9)
        return {};
    if (n == RowFieldCount)
        return f; // already a row of every field, in order: kept as it is (shared)
    QStringList row = f.mid(0, FDelay + 1);
    row << (n == 9 ? QStringLiteral("1") : f.at(FSendCount));
    row << (n == 9 ? f.at(8) : f.at(FComment));
    if (n >= 12) {
        row << f.at(FE2E);
        row << f.at(FDid);
    } else {
        row << CanSendText::e2eOff() << QStringLiteral("0");
    }
    return row;
}

List fromContent(const ListFile::Content &content)
{
    List list;
    list.status = content.status;
    list.reason = content.reason;
    list.errors = content.errors;
    ListFile::Content rows;
    for (int i = 0; i < content.records.size(); ++i) {
        const QStringList &fields = content.records.at(i);
        if (isSettingsRecord(fields)) {
            list.hasSettings = true;
            list.settings = settingsOf(fields);
            continue;
        }
        const QStringList row = normalizedRow(fields);
        if (!row.isEmpty()) {
            rows.records << row;
            rows.lines << content.lines.value(i);
        } else {
            // Too few fields to be a row: refused with its line, not dropped.
            list.errors.append({content.lines.value(i), FileLineErrors::tooFewFields(fields.size(), 9)});
        }
    }
    // The words into the running language's form; rows with a word of
    // neither catalogue are refused with their line.
    ListFile::checkWords(&rows, wordFields());
    // Hex fields that the page would not read: refused here with their
    // line, column and place, not sent as something else later.
    ListFile::checkHex(&rows, hexColumns());
    // Values outside their field's range: refused with the range allowed,
    // not cut or masked into it when sent.
    // The ranges of each kind of row built once for the whole list.
    const QStringList t = titles();
    const QString extendedFrame = CanSendText::extendedFrame();
    ListFile::checkRanges(&rows, ListFile::rangesByKind(
                                     4,
                                     [extendedFrame](const QStringList &row) {
                                         const RowKind kind = kindOf(row, extendedFrame);
                                         return (kind.extended ? 1 : 0) | (kind.fd ? 2 : 0);
                                     },
                                     [extendedFrame, t](const QStringList &row) {
                                         return rangesOf(kindOf(row, extendedFrame), t);
                                     }));
    list.rows = rows.records;
    list.lines = rows.lines;
    list.errors += rows.errors;
    return list;
}

QList<FileLineError> dataErrors(const List &list)
{
    QList<FileLineError> errors;
    for (int i = 0; i < list.rows.size(); ++i) {
        const QStringList &row = list.rows.at(i);
        if (row.value(CanSendPlan::FSelect) == QLatin1String("0"))
            continue;
        QString problem = HexField::problemOf(row.value(CanSendPlan::FData));
        if (problem.isEmpty())
            problem = ListFile::rangesProblem(fieldRanges(row), row);
        if (!problem.isEmpty())
            errors.append({list.lines.value(i), problem});
    }
    return errors;
}

List read(const QString &path)
{
    return fromContent(ListFile::read(path, magic()));
}

bool write(const QString &path, const ListSettings &settings, const QList<QStringList> &rows, bool bom,
           QString *error)
{
    QList<QStringList> records;
    records.reserve(rows.size() + 1);
    records << settingsRecord(settings);
    records += rows;
    return writeRecords(path, records, bom, error);
}

QList<QStringList> storedRecords(QList<QStringList> records)
{
    const QList<ListFile::WordField> fields = wordFields();
    const FileWords settings = ListWords::canSettings();
    for (QStringList &r : records) {
        if (isSettingsRecord(r))
            r[0] = settings.stored(0);
        else
            r = ListFile::storedWords({r}, fields).first();
    }
    return records;
}

bool writeRecords(const QString &path, const QList<QStringList> &records, bool bom, QString *error)
{
    return ListFile::write(path, magic(), titles(), storedRecords(records), bom, error);
}

} // namespace CanListFile
