/*
 * Moves LIN send lists between their file forms, the text rows of the send page and the adapter's
 * requests. A list file passes through fromContent, which pads and checks each record, and pageRow
 * then brings a row to the form the page keeps. requestOf turns such a row into a request, and
 * expects rowRefusal or rowDataRefusal to have turned down bad values first. Raw data must go
 * through toDelays before rowsOfRecords, while exportRecords makes running times out of the delays
 * again. The functions share no changing state; the one format object is built once and then only
 * read.
 */
#include "linlistfile.h"

#include "helpers.h"
#include "hexfield.h"
#include "textlines.h"
#include "linfileconverter.h"
#include "linrecord.h"
#include "linsendtexts.h"
#include "rawrecordfile.h"

#include <QFile>
#include <QSet>
#include <QFileInfo>

#include <algorithm>
#include <climits>
#include <cstring>

namespace LinListFile {

namespace {

// Both written into the head by writeRaw and searched for by isRawHeadLine, so a changed word
// would also stop existing raw files from being recognised.
const char kLinWord[] = "_LIN_DATA";

QString hex2(uint v)
{
    return QStringLiteral("%1").arg(v & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
}

QString src(const char *word)
{
    // The stored words hold non-ASCII text such as "禁止", so a Latin-1 conversion would garble them
    // and no comparison with a row would match.
    return QString::fromUtf8(word);
}

uint64_t timeOf(const LIN_EX_MSG &m)
{
    // The high part is widened before the shift, because shifting a 32-bit value by 32 is
    // undefined. A high part of 1 with a low part of 5 gives 4294967301.
    return (uint64_t(m.TimestampHigh) << 32) | m.Timestamp;
}

} // namespace

namespace {

// No identifier in a sync break row; the DID goes to the adapter only with
// E2E on: then it must read as a 32-bit hexadecimal number (none typed: 0),
// never be taken as 0. (Built once per kind of row for a whole list: break
// or not, E2E on or off.)
ListFile::RangesOf linRowRanges(const QList<ListFile::FieldRange> &columns)
{
    // Bit 0 marks a sync break, bit 1 a row with E2E on; an E2E word that is not recognised counts
    // as on. A break row with E2E off gives 1 and loses both the ID and the DID range, a master
    // write with E2E on gives 2 and keeps both.
    const auto kindOf = [](const QStringList &row) {
        return (LinSendText::typeIndex(row.value(Type)) == LinSendText::SyncBreak ? 1 : 0)
               | (LinSendText::e2eIndex(row.value(E2E)) == 0 ? 0 : 2);
    };
    // The 4 covers every value kindOf can return (0 to 3) and must grow with any further bit. The
    // captures are copies, since the returned function lives longer than this call and its
    // parameter.
    return ListFile::rangesByKind(4, kindOf, [columns, kindOf](const QStringList &row) {
        QList<ListFile::FieldRange> ranges = columns;
        const int kind = kindOf(row);
        if (kind & 1)
            ListFile::dropRange(&ranges, Id);
        if (!(kind & 2))
            ListFile::dropRange(&ranges, DID);
        return ranges;
    });
}

} // namespace

const ListFile::Format &format()
{
    using namespace ListFile;
    // A function-local static is initialised exactly once even when several threads call first,
    // and the returned reference stays valid. QT_TRANSLATE_NOOP only marks the titles, so the
    // language in use at the first call is not frozen into the format.
    static const Format f = [] {
        Format f;
        f.magic = "QUELLAN LIN List File V1.0";
        f.context = "FormSendLINMsg";
        // The order must be that of enum Field, because rows are indexed by it everywhere: the
        // fourth entry here is the ID and Id is 3.
        f.columns = {text(QT_TRANSLATE_NOOP("FormSendLINMsg", "选择")),
                     word(QT_TRANSLATE_NOOP("FormSendLINMsg", "数据类型"), ListWords::linType),
                     word(QT_TRANSLATE_NOOP("FormSendLINMsg", "校验模式"), ListWords::linCheck),
                     // A break row may leave its identifier empty.
                     hexNumber(QT_TRANSLATE_NOOP("FormSendLINMsg", "帧ID(Hex)"), 2, true).within(FieldRange::Hex, 0, 0x3F, true),
                     hexBytes(QT_TRANSLATE_NOOP("FormSendLINMsg", "数据(Hex)"), 8),
                     decimal(QT_TRANSLATE_NOOP("FormSendLINMsg", "延时(ms)"), 0, kMaxUInt32, true),
                     decimal(QT_TRANSLATE_NOOP("FormSendLINMsg", "发送次数"), 0, kMaxInt32, true),
                     text(QT_TRANSLATE_NOOP("FormSendLINMsg", "备注")),
                     word("E2E", ListWords::linE2E),
                     hexNumber(QT_TRANSLATE_NOOP("FormSendLINMsg", "DID(Hex)"), 8, true).within(FieldRange::Hex, 0, kMaxUInt32, true)};
        // Rows keep the stored words.
        f.keepsStoredWords = true;
        f.rowRanges = linRowRanges;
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

QStringList normalizedRow(const QStringList &fields)
{
    // A record has to reach at least the delay (index 5), the last field for which no default
    // exists.
    if (fields.size() <= 5)
        return {};
    // Fields past the tenth are dropped. The steps below append at the end, so they must run in
    // ascending order: a record of 6 fields grows to 7, 8, 9 and 10. The result is therefore
    // either empty or exactly FieldCount long, which lets callers use at() after one isEmpty()
    // test.
    QStringList r = fields.mid(0, FieldCount);
    if (r.size() < 7)
        r << QStringLiteral("1");
    if (r.size() < 8)
        r << QString();
    if (r.size() < 9)
        r << src(LinSendText::kE2E[0]);
    if (r.size() < 10)
        r << QStringLiteral("0");
    return r;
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

List fromContent(const ListFile::Content &content)
{
    List l;
    l.status = content.status;
    l.reason = content.reason;
    ListFile::Content rows;
    for (int i = 0; i < content.records.size(); ++i) {
        const QStringList row = normalizedRow(content.records.at(i));
        if (row.isEmpty()) {
            // Too few fields to be a row: refused with its line, not dropped.
            rows.errors.append({content.lines.value(i), FileLineErrors::tooFewFields(content.records.at(i).size(), 6)});
            continue;
        }
        // Records and line numbers grow together, so that a later refusal can name the line in the
        // file although short records were left out.
        rows.records << row;
        rows.lines << content.lines.value(i);
    }
    // Words of either catalogue become the stored words the page keeps,
    // then the hex fields as the page reads them, then the ranges: a row
    // with a word of neither, a hex field that does not read or a value
    // outside its range is refused with its line, column and reason, never
    // sent as something else.
    format().check(&rows);
    // Errors from reading come first, then those gathered here, so the combined list need not be
    // in line order.
    l.errors = content.errors + rows.errors;
    for (int i = 0; i < rows.records.size(); ++i) {
        // The limit counts accepted rows only, and is tested before the append: exactly kMaxRows
        // good rows are not a cut, one more is. Errors of lines beyond the cut are still reported.
        if (l.rows.size() >= kMaxRows) {
            l.cut = true;
            break;
        }
        l.rows << rows.records.at(i);
        l.lines << rows.lines.at(i);
    }
    return l;
}

QList<FileLineError> dataErrors(const List &list)
{
    QList<FileLineError> errors;
    for (int i = 0; i < list.rows.size(); ++i) {
        const QStringList &row = list.rows.at(i);
        // Only "0" exempts a row here; one with an empty select field is checked, whereas
        // rowDataRefusal passes over it.
        if (row.value(Select) == QLatin1String("0"))
            continue;
        // The ranges are looked at only when the data reads as hex, so a row yields at most one
        // error.
        QString problem = HexField::problemOf(row.value(Data));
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

QStringList pageRow(const QStringList &fields)
{
    QStringList f = normalizedRow(fields);
    if (f.isEmpty())
        return f;
    // A field is written only where it changes, so a row that is kept as it
    // stands stays shared with the record it came from.
    const auto set = [&f](int i, const QString &value) {
        // at() reads without detaching; the non-const f[i] detaches the shared list even if the
        // value stays the same.
        if (f.at(i) != value)
            f[i] = value;
    };
    const QString &select = f.at(Select);
    // Worked out before set() runs, as select refers to the very string that set() may replace.
    const bool off = select.isEmpty() || select == QLatin1String("0");
    set(Select, off ? QStringLiteral("0") : QStringLiteral("1"));
    int type = LinSendText::typeIndex(f.at(Type));
    if (type < 0)
        type = LinSendText::MasterWrite;
    set(Type, LinSendText::storedTypes().at(type));
    int check = LinSendText::checkIndex(f.at(Check));
    if (check < 0)
        check = 1;
    set(Check, LinSendText::storedChecks().at(check));
    if (type == LinSendText::SyncBreak && !f.at(Id).isEmpty())
        f[Id].clear();
    // The type decided above, including the fallback to a master write, governs this: an unknown
    // type keeps its data. The isEmpty() test avoids a detach for nothing.
    if (type != LinSendText::MasterWrite) {
        if (!f.at(Data).isEmpty())
            f[Data].clear();
    } else if (f.at(Data).contains(QLatin1Char('\r')) || f.at(Data).contains(QLatin1Char('\n'))) {
        QString &data = f[Data];
        data.remove(QLatin1Char('\r'));
        data.remove(QLatin1Char('\n'));
    }
    set(E2E, LinSendText::storedE2E().at(LinSendText::e2eIndex(f.at(E2E)) == 0 ? 0 : 1));
    return f;
}

List readPage(const QString &path)
{
    List list = read(path);
    // Every row of a read is normalised: pageRow keeps it a row.
    for (QStringList &row : list.rows)
        row = pageRow(row);
    return list;
}

bool write(const QString &path, const QList<QStringList> &rows, bool byteOrderMark, QString *error)
{
    return format().write(path, rows, byteOrderMark, error);
}

// ------------------------------------------------------------------ requests

LIN_SEND_MSG_INFO requestOf(const QStringList &rowIn, const LIN_CONFIG &channel, bool e2eLibrary,
                            const QString &model)
{
    const QStringList row = normalizedRow(rowIn);
    LIN_SEND_MSG_INFO r;
    r.DevTypeStr = model;
    // A record too short to be a row gives a request that carries the model and otherwise its
    // defaults.
    if (row.isEmpty())
        return r;
    int type = LinSendText::typeIndex(row.at(Type));
    if (type < 0)
        type = LinSendText::MasterWrite;
    LIN_EX_MSG &m = r.Msg;
    m.MsgType = LinSendText::msgTypeOf(type);
    // The type sits in the upper four bits, so a type of 5 is stored as 0x50.
    m.ChannelKind = uint8_t(m.MsgType << 4);
    const int check = LinSendText::checkIndex(row.at(Check));
    m.CheckType = uint8_t(check < 0 ? 1 : check);
    // The cast keeps the low 8 bits only; the range check beforehand is what guarantees 0 to 3F.
    m.PID = type == LinSendText::SyncBreak ? 255 : uint8_t(HexField::parseNumber(row.at(Id), 2).value);
    if (type == LinSendText::MasterWrite) {
        const QVector<quint8> data = hexTextToBytes(row.at(Data), 8);
        m.DataLen = uint8_t(data.size());
        std::copy(data.begin(), data.end(), m.Data);
    }
    // In a request these two fields are no time stamp: the high byte carries the break length and
    // the low part the delay. exportRecords overwrites both in its copy with a real time.
    m.TimestampHigh = channel.BreakLen;
    m.Timestamp = row.at(Delay).trimmed().toUInt();
    bool ok = false;
    // An unsigned parse makes "-3" fail, which then counts as 1 like "0" or an empty field. The
    // upper bound keeps a huge count from turning negative in the signed field.
    const qulonglong count = row.at(Count).trimmed().toULongLong(&ok);
    r.SendMsgNum = ok && count > 0 ? qint64(std::min<qulonglong>(count, qulonglong(LLONG_MAX))) : 1;
    r.SendTimes = 1;
    r.SendIntervalTimeMs = 0;
    if (LinSendText::e2eIndex(row.at(E2E)) != 0 && e2eLibrary) {
        r.E2EEnable = 1;
        r.E2EState = 0;
        // rowRefusal() refused a DID that does not read.
        const HexField::Number did = HexField::parseNumberUpTo(row.at(DID), 0xFFFFFFFFu);
        r.DID = did.ok() ? uint32_t(did.value) : 0;
    }
    return r;
}

QString rowRefusal(const QStringList &fields, int index)
{
    // value() is used because the row may still be short here; the hex data is judged before the
    // defaults are filled in.
    const QString refusal = HexField::refusal(fields.value(Data), index);
    if (!refusal.isEmpty())
        return refusal;
    // A value outside its field's range is refused, never masked into it
    // (an identifier past 3F, a ninth data byte, a negative delay).
    const QStringList row = normalizedRow(fields);
    QString problem;
    // A DID typed with E2E on that does not read is refused, never sent as 0.
    if (!row.isEmpty() && LinSendText::e2eIndex(row.at(E2E)) != 0)
        problem = ListFile::hexProblem({DID, titles().at(DID), 8, true}, row.at(DID));
    // The ranges come last, so text that does not read as a number is reported as such and not as
    // a range problem.
    if (problem.isEmpty())
        problem = ListFile::rangesProblem(fieldRanges(row), row);
    return problem.isEmpty() ? problem : ListFile::rowRefusal(index, problem);
}

QString rowDataRefusal(const QList<QStringList> &rows)
{
    for (int r = 0; r < rows.size(); ++r) {
        const QString sel = rows.at(r).value(Select);
        // The same test for an unticked row as in pageRow. Skipped rows still count in r, so the
        // refusal names the row's place in the whole list.
        if (sel.isEmpty() || sel == QLatin1String("0"))
            continue;
        const QString refusal = rowRefusal(rows.at(r), r);
        if (!refusal.isEmpty())
            return refusal;
    }
    return QString();
}

LIN_MSG_INFO entryOf(const LIN_SEND_MSG_INFO &request)
{
    LIN_MSG_INFO e;
    // Clears the fields not assigned below as well as any padding.
    std::memset(&e, 0, sizeof e);
    e.Msg = request.Msg;
    // Limited before narrowing: 3000000000 becomes 2147483647 and not a negative count.
    e.SendCount = int32_t(std::min<int64_t>(request.SendMsgNum, INT32_MAX));
    e.E2EEnable = request.E2EEnable;
    e.E2EDID = request.DID;
    e.E2EState = int32_t(request.E2EState);
    return e;
}

// -------------------------------------------------------------- raw LIN data

bool isRawHeadLine(const QString &line)
{
    return line.contains(QLatin1String(kLinWord));
}

Raw parseRaw(const QByteArray &bytes)
{
    Raw r;
    if (!isRawHeadLine(RawRecordFile::headerLine(bytes)))
        return r;
    r.ok = true;
    // Negative for a file shorter than the head, which then gives no records. The division drops
    // an incomplete record at the end: 50 bytes after the head hold two 20-byte records, and the
    // last 10 bytes are ignored.
    const qint64 area = bytes.size() - RawRecordFile::HeaderSize;
    qint64 n = area > 0 ? area / qint64(sizeof(LIN_EX_MSG)) : 0;
    if (n > kMaxRows) {
        n = kMaxRows;
        r.cut = true;
    }
    // The limit above makes the narrowing to int harmless.
    r.records.resize(int(n));
    if (n > 0)
        std::memcpy(r.records.data(), bytes.constData() + RawRecordFile::HeaderSize, size_t(n) * sizeof(LIN_EX_MSG));
    return r;
}

Raw readRaw(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Raw();
    // The head and at most kMaxRows records and one more (to tell a cut).
    return parseRaw(file.read(RawRecordFile::HeaderSize + (qint64(kMaxRows) + 1) * qint64(sizeof(LIN_EX_MSG))));
}

void toDelays(QVector<LIN_EX_MSG> &records)
{
    // Works in place and must run forwards: record i is overwritten only after its difference to
    // the still untouched record i + 1 was taken. Times 100, 130, 120 become 30, 0, 0. A second
    // run would take the delays for times.
    for (int i = 0; i < records.size(); ++i) {
        uint64_t d = 0;
        if (i + 1 < records.size()) {
            const uint64_t a = timeOf(records.at(i));
            const uint64_t b = timeOf(records.at(i + 1));
            d = b > a ? std::min<uint64_t>(b - a, 0xFFFFFFFFu) : 0;
        }
        records[i].Timestamp = uint32_t(d);
        records[i].TimestampHigh = 0;
    }
}

QList<QStringList> rowsOfRecords(const QVector<LIN_EX_MSG> &records)
{
    QList<QStringList> rows;
    for (const LIN_EX_MSG &m : records) {
        const int kind = LinRecord::kindOf(m);
        const int type = kind == 5 ? LinSendText::SyncBreak
                                   : kind == 2 ? LinSendText::MasterRead : LinSendText::MasterWrite;
        // The length comes from the record, so it is limited to the 8 bytes Data holds.
        const QString data = type == LinSendText::MasterWrite ? bytesToHexText(m.Data, std::min<int>(m.DataLen, 8))
                                                             : QString();
        // Fields in the order of enum Field. The mask strips the two parity bits from the
        // protected identifier, so C1 becomes "01"; the Timestamp is written as the delay.
        rows << QStringList{QStringLiteral("1"),
                            src(LinSendText::kTypes[type]),
                            src(LinSendText::kChecks[m.CheckType != 0 ? 1 : 0]),
                            hex2(m.PID & 0x3F),
                            data,
                            QString::number(m.Timestamp),
                            QStringLiteral("1"),
                            QString(),
                            src(LinSendText::kE2E[0]),
                            QStringLiteral("0")};
    }
    return rows;
}

QVector<LIN_EX_MSG> exportRecords(const QList<LIN_SEND_MSG_INFO> &requests)
{
    QVector<LIN_EX_MSG> out;
    out.reserve(requests.size());
    uint64_t t = 0;
    // One record per request, whatever its send count.
    for (const LIN_SEND_MSG_INFO &r : requests) {
        LIN_EX_MSG m = r.Msg;
        m.Timestamp = uint32_t(t);
        m.TimestampHigh = uint8_t(t >> 32);
        m.ChannelKind = uint8_t((m.MsgType & 0x0F) << 4);
        if (m.MsgType == 5) {
            m.PID = 0;
            m.DataLen = 0;
        } else {
            // Must precede the checksum, since the enhanced model includes the protected
            // identifier in its sum.
            m.PID = LinRecord::pidOf(m.PID & 0x3F);
        }
        if (m.MsgType == 1)
            m.Check = LinRecord::checksum(m.PID, m.Data, m.DataLen, m.CheckType != 0);
        else
            m.DataLen = 0;
        out << m;
        // Added after the record is stored, so each delay moves the next record: delays 10, 20, 5
        // give times 0, 10, 30. The delay is read from r because m already holds the time. The
        // mask wraps t at the 40 bits that the two time fields can hold.
        t = (t + r.Msg.Timestamp) & 0xFFFFFFFFFFull;
    }
    return out;
}

bool writeRaw(const QString &path, const QString &model, const QVector<LIN_EX_MSG> &records, QString *error)
{
    return RawRecordFile::write(path, RawRecordFile::header(model, kLinWord),
                                reinterpret_cast<const char *>(records.constData()),
                                qint64(records.size()) * qint64(sizeof(LIN_EX_MSG)), error);
}

// ---------------------------------------------------------------- Melexis

bool splitMlxLine(const QString &lineIn, MlxLine *out)
{
    const QString line = lineIn.simplified();
    if (line.isEmpty() || line.startsWith(QLatin1Char('*')))
        return false;
    const int colon = line.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return false;
    // From here on `out` is filled even if a later test fails, so its contents count only when the
    // result is true.
    out->remark = line.left(colon).trimmed();
    QString body = line.mid(colon + 1).section(QLatin1Char(':'), 0, 0);
    body.remove(QLatin1Char(' '));
    body.remove(QLatin1Char(';'));
    out->items = body.split(QLatin1Char(','));
    const QStringList &f = out->items;
    // Direction, ID and checksum item are the least a frame needs; parseMlxLine relies on this
    // when it reads item 1 unchecked.
    if (f.size() < 3)
        return false;
    const QString dir = f.first().toUpper();
    if (dir == QLatin1String("M2S"))
        out->type = LinSendText::MasterWrite;
    else if (dir == QLatin1String("S2M"))
        out->type = LinSendText::MasterRead;
    else
        return false;
    // Matched anywhere in the item and in upper case only, unlike the direction word.
    const QString last = f.last();
    if (last.contains(QLatin1String("CK13")))
        out->check = 0;
    else if (last.contains(QLatin1String("CK20")))
        out->check = 1;
    else
        return false;
    return true;
}

bool parseMlxLine(const QString &lineIn, QStringList *row)
{
    MlxLine l;
    if (!splitMlxLine(lineIn, &l))
        return false;
    const QStringList &f = l.items;
    // Drops the first character whatever it is: "$3C" gives "3C". Neither the ID nor the data is
    // checked here, so they remain text until rowRefusal judges them.
    const QString id = f.at(1).mid(1);
    QStringList data;
    // Items 2 to 9 are at most eight data bytes. The "$" test also keeps out the checksum item,
    // which falls in this span on short lines: "M2S,$3C,$01,$02,CK20" gives "01 02".
    for (int i = 2; i < f.size() && i <= 9; ++i)
        if (f.at(i).contains(QLatin1Char('$')))
            data << f.at(i).mid(1);
    *row = QStringList{QStringLiteral("1"),
                       src(LinSendText::kTypes[l.type]),
                       src(LinSendText::kChecks[l.check]),
                       id,
                       data.join(QLatin1Char(' ')),
                       QStringLiteral("20"),
                       QStringLiteral("1"),
                       l.remark,
                       src(LinSendText::kE2E[0]),
                       QStringLiteral("0")};
    return true;
}

Mlx readMlx(const QString &path)
{
    Mlx m;
    QFile file(path);
    // A file over the size limit is reported like one that cannot be opened, with ok false.
    if (!file.open(QIODevice::ReadOnly) || file.size() > ListFile::kMaxFileBytes)
        return m;
    m.ok = true;
    // LF, CR LF and a lone CR end a line, as in every list file; a line
    // that is no text is refused and named, never read in part.
    const QByteArray bytes = file.read(ListFile::kMaxFileBytes);
    m.errors = FileLineErrors::textFaults(bytes, false);
    QSet<int> refused;
    for (const FileLineError &e : m.errors)
        refused.insert(e.line);
    const QStringList lines = TextLines::split(QString::fromUtf8(bytes));
    for (int i = 0; i < lines.size(); ++i) {
        // Error lines count from 1, the index from 0.
        if (refused.contains(i + 1))
            continue;
        const QString &line = lines.at(i);
        QStringList row;
        // Comments and lines without a frame are passed over without an error.
        if (!parseMlxLine(line, &row))
            continue;
        // Tested only once a further line has parsed, so comments after the last permitted row do
        // not mark the list as cut.
        if (m.rows.size() >= kMaxRows) {
            m.cut = true;
            break;
        }
        m.rows << row;
    }
    return m;
}

// -------------------------------------------------------------- any LIN file

QList<LIN_EX_MSG> getLINMsgFromFile(const QString &path)
{
    // suffix() is the part after the last dot, compared in lower case, so "a.b.LIN" is read as a
    // Melexis list too.
    if (QFileInfo(path).suffix().toLower() == QLatin1String("lin"))
        return LINFileConverter::getMlxListFileLIN(path);
    return LINFileConverter::getLINMsg(path, 0);
}

} // namespace LinListFile
