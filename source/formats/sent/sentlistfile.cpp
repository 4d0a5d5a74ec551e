/*
 * Maps the two kinds of SENT send list onto the shared ListFile reader and writer and turns the
 * records into rows of seven fields. format() describes each kind by its columns and a function
 * that adapts the ranges to a record. Reading runs from readContent() or the format's parse()
 * through fromContent(), which normalises each record with fastRow() or slowRow(). Ranges decide
 * which records are refused; the clamps in the row functions come afterwards and leave a number
 * already in range at its value.
 */
#include "sentlistfile.h"

#include "sentsendrecord.h"

#include <QCoreApplication>

#include <cmath>

namespace SentListFile {

namespace {

// Blank and "0" mean not selected; any other text, such as "2" or "x", counts as selected.
QString selectField(const QString &f)
{
    return f.trimmed().isEmpty() || f.trimmed() == QLatin1String("0") ? QStringLiteral("0") : QStringLiteral("1");
}

// Text that is no number, or too big for 64 bits, gives 0, or lo when lo is positive. A readable
// number is clamped: with 0..255, "300" gives 255 and "-4" gives 0.
qlonglong integer(const QString &f, qlonglong lo, qlonglong hi)
{
    bool ok = false;
    const qlonglong v = f.trimmed().toLongLong(&ok);
    if (!ok)
        return lo > 0 ? lo : 0;
    return qBound(lo, v, hi);
}

} // namespace

namespace {

// A record of six fields has no status: its later fields stand one place
// earlier.
ListFile::RangesOf fastRowRanges(const QList<ListFile::FieldRange> &columns)
{
    const auto shifted = [](const QStringList &record) { return record.size() <= 6; };
    // Kind 1 is a record without status, kind 0 a full one. The ranges depend on nothing but this
    // kind, so the two functions must keep using the same test.
    return ListFile::rangesByKind(2, [shifted](const QStringList &record) { return shifted(record) ? 1 : 0; },
                                  [columns, shifted](const QStringList &record) {
                                      QList<ListFile::FieldRange> ranges = columns;
                                      if (shifted(record)) {
                                          // The status range goes first and data moves before
                                          // sends, so no two ranges hold the same index at any
                                          // moment: data goes from 4 to 3, then sends from 5 to 4.
                                          ListFile::dropRange(&ranges, FStatus);
                                          ListFile::rangeAt(&ranges, FData)->index = FData - 1;
                                          ListFile::rangeAt(&ranges, FSends)->index = FSends - 1;
                                      }
                                      return ranges;
                                  });
}

// The serial frame type (2, 3 or 4) as 0..2, -1 for none.
int slowType(const QStringList &record)
{
    // A record too short to have a type yields an empty string here, which fails to convert and so
    // also gives -1.
    bool ok = false;
    const qlonglong type = record.value(SType).trimmed().toLongLong(&ok);
    return ok && type >= 2 && type <= 4 ? int(type - 2) : -1;
}

// The ID and data up to the type's maxima; none without a type.
ListFile::RangesOf slowRowRanges(const QList<ListFile::FieldRange> &columns)
{
    // Adding 1 turns -1..2 into the kinds 0..3: 0 for no valid type, then one for each frame type.
    // The 4 must match that count.
    return ListFile::rangesByKind(4, [](const QStringList &record) { return slowType(record) + 1; },
                                  [columns](const QStringList &record) {
                                      QList<ListFile::FieldRange> ranges = columns;
                                      const int index = slowType(record);
                                      // Without a valid type there are no maxima to measure ID and
                                      // data against. The type's own range 2..4 stays in the list,
                                      // so the wrong type itself can still be reported.
                                      if (index < 0) {
                                          ListFile::dropRange(&ranges, SId);
                                          ListFile::dropRange(&ranges, SData);
                                      } else {
                                          // Type 3 has index 1, for instance, and allows an ID up
                                          // to 255 and data up to 4095.
                                          ListFile::rangeAt(&ranges, SId)->max = SentSendRecord::slowIdMax(index);
                                          ListFile::rangeAt(&ranges, SData)->max = SentSendRecord::slowDataMax(index);
                                      }
                                      return ranges;
                                  });
}

} // namespace

// Each format is built on first use and then shared; C++ makes the initialisation of such statics
// thread-safe, and the reference stays valid until the program ends. The order of the columns must
// match FastField and SlowField, because the rows and ranges are addressed by those indices.
const ListFile::Format &format(Kind kind)
{
    using namespace ListFile;
    static const Format fast = [] {
        Format f;
        f.magic = "QUELLAN Sent FastCh List File V1.0";
        f.context = "FormSendSentMsg";
        f.columns = {text(QT_TRANSLATE_NOOP("FormSendSentMsg", "选择")),
                     number(QT_TRANSLATE_NOOP("FormSendSentMsg", "触发总时间"), FieldRange::Real, 0, 120),
                     number(QT_TRANSLATE_NOOP("FormSendSentMsg", "触发低时间"), FieldRange::Real, 0, 120),
                     number(QT_TRANSLATE_NOOP("FormSendSentMsg", "状态"), FieldRange::Binary, 0, 0xF, true),
                     number(QT_TRANSLATE_NOOP("FormSendSentMsg", "半字节数据"), FieldRange::Nibbles, 0,
                            SentSendRecord::kMaxNibbles),
                     decimal(QT_TRANSLATE_NOOP("FormSendSentMsg", "发送次数"), 0, 255),
                     text(QT_TRANSLATE_NOOP("FormSendSentMsg", "备注"))};
        f.rowRanges = fastRowRanges;
        return f;
    }();
    static const Format slow = [] {
        Format f;
        f.magic = "QUELLAN Sent SlowCh List File V1.0";
        f.context = "FormSendSentMsg";
        // The maxima of ID and data are the frame type's.
        f.columns = {text(QT_TRANSLATE_NOOP("FormSendSentMsg", "选择")),
                     decimal(QT_TRANSLATE_NOOP("FormSendSentMsg", "帧类型"), 2, 4),
                     decimal(QT_TRANSLATE_NOOP("FormSendSentMsg", "ID"), 0, 0),
                     decimal(QT_TRANSLATE_NOOP("FormSendSentMsg", "数据"), 0, 0),
                     decimal(QT_TRANSLATE_NOOP("FormSendSentMsg", "发送次数"), 0, 255),
                     untitled(),
                     text(QT_TRANSLATE_NOOP("FormSendSentMsg", "备注"))};
        f.rowRanges = slowRowRanges;
        return f;
    }();
    return kind == Kind::Fast ? fast : slow;
}

QString magic(Kind kind)
{
    return format(kind).magicLine();
}

QStringList titles(Kind kind)
{
    return format(kind).titles();
}

QString number(double v)
{
    return QString::number(v, 'g', 6);
}

// Status, nibbles and remark pass through as typed; only the select field, trigger times and sends
// are normalised. Fields beyond the seventh are dropped.
QStringList fastRow(QStringList fields)
{
    // Six fields become seven with the status in place 3. Five become six and are turned away by
    // the next test. qMin keeps the insert position valid for records of fewer than three fields.
    if (fields.size() <= 6)
        fields.insert(qMin(3, fields.size()), QStringLiteral("0000"));
    if (fields.size() < FastFieldCount)
        return {};
    QStringList row = fields.mid(0, FastFieldCount);
    row[FSelect] = selectField(row.at(FSelect));
    for (int f : {int(FTotal), int(FLow)}) {
        bool ok = false;
        double v = row.at(f).trimmed().toDouble(&ok);
        if (!ok || !std::isfinite(v) || v < 0)
            v = 0;
        row[f] = number(std::min(v, 120.0));
    }
    row[FSends] = QString::number(integer(row.at(FSends), 0, 255));
    return row;
}

// Returns an empty row for fewer than seven fields, which fromContent() takes as the sign to skip
// the record.
QStringList slowRow(const QStringList &fields)
{
    if (fields.size() < SlowFieldCount)
        return {};
    QStringList row = fields.mid(0, SlowFieldCount);
    row[SSelect] = selectField(row.at(SSelect));
    // The wide limits keep an unknown type visible: "7" stays "7" and is not bent into a valid
    // one. Its ID and data are then capped by the maxima of index 0, 15 and 255.
    const qlonglong type = integer(row.at(SType), -1, 99);
    const int index = type >= 2 && type <= 4 ? int(type - 2) : -1;
    row[SType] = QString::number(type);
    const int idx = index < 0 ? 0 : index;
    row[SId] = QString::number(integer(row.at(SId), 0, SentSendRecord::slowIdMax(idx)));
    row[SData] = QString::number(integer(row.at(SData), 0, SentSendRecord::slowDataMax(idx)));
    row[SSends] = QString::number(integer(row.at(SSends), 0, 255));
    // Emptied whatever the file held, since this field carries no data.
    row[SButton].clear();
    return row;
}

QList<ListFile::FieldRange> fastRanges(const QStringList &record)
{
    return format(Kind::Fast).fieldRanges(record);
}

QList<ListFile::FieldRange> slowRanges(const QStringList &record)
{
    return format(Kind::Slow).fieldRanges(record);
}

// Takes the content by value, so the caller's own copy keeps its records.
ListFile::Content checked(Kind kind, ListFile::Content content)
{
    format(kind).check(&content);
    return content;
}

ListFile::Content readContent(Kind kind, const QString &path)
{
    return format(kind).read(path);
}

// Status and errors are carried over as they are, so a list can hold good rows and refused records
// side by side.
List fromContent(Kind kind, const ListFile::Content &content)
{
    List list;
    list.status = content.status;
    list.errors = content.errors;
    for (const QStringList &record : content.records) {
        const QStringList row = kind == Kind::Fast ? fastRow(record) : slowRow(record);
        if (row.isEmpty())
            continue;
        // Tested after the skip, so short records do not count. The cut flag needs one more usable
        // row: exactly kMaxRows rows are not reported as cut.
        if (list.rows.size() >= kMaxRows) {
            list.cut = true;
            break;
        }
        list.rows << row;
    }
    return list;
}

List parse(Kind kind, const QByteArray &bytes)
{
    return fromContent(kind, format(kind).parse(bytes));
}

List read(Kind kind, const QString &path)
{
    return fromContent(kind, readContent(kind, path));
}

// Hands the rows on without normalising them; callers wanting the standard form run fastRow() or
// slowRow() first.
bool write(Kind kind, const QString &path, const QList<QStringList> &rows, bool byteOrderMark, QString *error)
{
    return format(kind).writeRecords(path, rows, byteOrderMark, error);
}

} // namespace SentListFile
