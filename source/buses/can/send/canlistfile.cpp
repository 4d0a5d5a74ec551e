/*
 * Converts CAN send lists between file records and rows of fields, with one Format describing the
 * columns for checking, reading and writing. Reading goes through fromContent, which separates the
 * settings record from the rows, brings shorter row layouts to full length and lets the format
 * check them; refused rows become errors with their line. Writing puts the settings first and
 * turns language-dependent words into their stored form before the format writes the records.
 */
#include "canlistfile.h"

#include "cansendplanner.h"
#include "cansendtexts.h"
#include "hexfield.h"
#include "listwords.h"

#include <QCoreApplication>

namespace CanListFile {

namespace {

// The ranges by frame format and CAN type (built once per kind of row for a
// whole list).
ListFile::RangesOf canRowRanges(const QList<ListFile::FieldRange> &columns)
{
    using namespace CanSendPlan;
    const QString extendedFrame = CanSendText::extendedFrame();
    const QString can = CanSendText::can();
    // The lambdas capture by value because the returned function outlives this call.
    const auto extended = [extendedFrame](const QStringList &row) { return row.value(FFrameType) == extendedFrame; };
    const auto fd = [can](const QStringList &row) { return row.value(FCanType) != can; };
    // The kind is a number from 0 to 3: bit 0 for an extended frame, bit 1 for FD, so an extended
    // FD row is 3. Ranges are shared within a kind and must depend on nothing else in the row.
    return ListFile::rangesByKind(
        4, [=](const QStringList &row) { return (extended(row) ? 1 : 0) | (fd(row) ? 2 : 0); },
        [=](const QStringList &row) {
            QList<ListFile::FieldRange> ranges = columns;
            // Extended identifiers have 29 bits, against the 11 bits (0x7FF) of the column's own
            // range.
            if (extended(row))
                ListFile::rangeAt(&ranges, FId)->max = 0x1FFFFFFF;
            if (fd(row)) {
                // Above 8 bytes CAN FD has only these lengths, so 12 fits and 13 does not; a
                // larger maximum would let 13 through.
                ListFile::rangeAt(&ranges, FLength)->also = {12, 16, 20, 24, 32, 48, 64};
                ListFile::rangeAt(&ranges, FData)->max = 64;
            }
            return ranges;
        });
}

} // namespace

const ListFile::Format &format()
{
    using namespace ListFile;
    static const Format f = [] {
        Format f;
        f.magic = "QUELLAN CAN List File V1.0";
        f.context = "FormSendMsg";
        // The order must match the CanSendPlan field indexes, by which rows are read elsewhere.
        // The limits are those of a standard classic CAN frame; canRowRanges widens them per row.
        f.columns = {text(QT_TRANSLATE_NOOP("FormSendMsg", "选择")),
                     hexNumber("ID(Hex)", 8).untranslated().within(FieldRange::Hex, 0, 0x7FF),
                     decimal(QT_TRANSLATE_NOOP("FormSendMsg", "数据长度"), 0, 8),
                     hexBytes(QT_TRANSLATE_NOOP("FormSendMsg", "数据(Hex)"), 8),
                     word(QT_TRANSLATE_NOOP("FormSendMsg", "帧类型"), ListWords::canFrameType),
                     word(QT_TRANSLATE_NOOP("FormSendMsg", "CAN类型"), ListWords::canType),
                     word(QT_TRANSLATE_NOOP("FormSendMsg", "帧格式"), ListWords::canFrameFormat),
                     decimal(QT_TRANSLATE_NOOP("FormSendMsg", "延时(ms)"), 0, kMaxUInt32, true),
                     decimal(QT_TRANSLATE_NOOP("FormSendMsg", "发送次数"), 0, kMaxInt32, true),
                     text(QT_TRANSLATE_NOOP("FormSendMsg", "备注")),
                     word("E2E", ListWords::canE2E).untranslated(),
                     hexNumber(QT_TRANSLATE_NOOP("FormSendMsg", "DID(Hex)"), 8, true)};
        f.rowRanges = canRowRanges;
        return f;
    }();
    return f;
}

QString magic()
{
    return format().magicLine();
}

QStringList titles()
{
    return format().titles();
}

bool isSettingsRecord(const QStringList &fields)
{
    // Five fields are what settingsOf reads; the limit of eight keeps out rows, which have at
    // least nine.
    return fields.size() >= 5 && fields.size() <= 8 && ListWords::canSettings().knows(fields.first());
}

ListSettings settingsOf(const QStringList &fields)
{
    // toInt gives 0 for a missing or unreadable field, so a damaged record yields zeros and no
    // loop.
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
    return format().wordFields();
}

QList<ListFile::HexColumn> hexColumns()
{
    return format().hexColumns();
}

QList<ListFile::FieldRange> fieldRanges(const QStringList &row)
{
    return format().fieldRanges(row);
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
    // A row of nine fields has no send count and carries its comment at index 8: it gets count
    // "1", then that comment, then E2E off and DID "0".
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
    // records and lines grow in step, so an error can name the line a row came from.
    ListFile::Content rows;
    for (int i = 0; i < content.records.size(); ++i) {
        const QStringList &fields = content.records.at(i);
        if (isSettingsRecord(fields)) {
            // If several settings records occur, the last one wins.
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
    // The words into the running language's form, then the hex fields as
    // the page reads them, then the ranges: a row with a word of neither
    // catalogue, a hex field that does not read or a value outside its
    // range is refused with its line, column and reason, never sent as
    // something else.
    format().check(&rows);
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
        // Only "0" counts as deselected; an empty field is still checked.
        if (row.value(CanSendPlan::FSelect) == QLatin1String("0"))
            continue;
        QString problem = HexField::problemOf(row.value(CanSendPlan::FData));
        // Ranges are tested only when the hex data reads, so a row reports one problem at most.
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

// Works on its own copy of the list, so the caller's rows keep the words of the running language.
QList<QStringList> storedRecords(QList<QStringList> records)
{
    const QList<ListFile::WordField> fields = wordFields();
    const FileWords settings = ListWords::canSettings();
    for (QStringList &r : records) {
        // Only the leading word of a settings record changes; its numbers do not depend on the
        // language.
        if (isSettingsRecord(r))
            r[0] = settings.stored(0);
        else
            r = ListFile::storedWords({r}, fields).first();
    }
    return records;
}

bool writeRecords(const QString &path, const QList<QStringList> &records, bool bom, QString *error)
{
    return format().writeRecords(path, storedRecords(records), bom, error);
}

} // namespace CanListFile
