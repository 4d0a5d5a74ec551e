#include "listfile.h"
#include "csvtext.h"
#include "hexfield.h"
#include "safefile.h"
#include "textlines.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <climits>
#include <cmath>

namespace ListFile {

namespace {

const char kBom[] = "\xEF\xBB\xBF";

} // namespace

QString joinRecord(const QStringList &fields)
{
    return csvLine(fields);
}

QStringList splitRecord(const QString &line)
{
    return csvFields(line);
}

namespace {

// Why a record of the file is not taken.
enum class Flaw { None, ZeroByte, NotUtf8, OpenQuote, Cut };

QString fieldText(const QByteArray &bytes);

// One record of the text after the magic line: its fields with quotes
// removed, as text (when the scan keeps them), the number of its fields,
// whether the first is empty, the line (1 = the line after the magic line)
// it starts on and what is wrong with it.
struct RawRecord
{
    QStringList fields;
    int count = 0;
    bool firstEmpty = false;
    int line = 1;
    Flaw flaw = Flaw::None;
    int flawLine = 0; // the line the flaw is on
};

// The rules of the list files on the bytes from `start` to the end: outside
// quotes LF, CR LF and a lone CR end a record (textlines.h); a quote opens a
// quoted field only at the field's start and a doubled quote inside stays in
// it; a record without any content or separator is skipped. A line that is
// no text as it should be (TextLines::faults: a zero byte, bytes that are no
// UTF-8, the file ending inside a character) marks its record (all of it,
// however many lines it spans) as flawed with the first such line, and so
// does a quote still open at the end and a last record without its line end
// (a file cut short); the records around it are read as they are.
// take(const RawRecord &) gets every record, with its fields' texts when
// `Texts`.
template <bool Texts, class Take>
void scanRecords(const char *p, int start, int n, Take take)
{
    // Lines count from 1 at `start`, as the scan counts them.
    const QList<TextLines::LineFault> faults = TextLines::faults(QByteArray::fromRawData(p + start, n - start), false);
    int nextFault = 0;
    RawRecord record;
    QByteArray field; // the bytes of the field being read; its buffer is kept
    field.reserve(256);
    bool quoted = false;   // the current field began with a quote
    bool inQuotes = false;
    bool any = false;      // the current record has content or separators
    int line = 1;

    const auto flaw = [&](Flaw f) {
        if (record.flaw == Flaw::None) {
            record.flaw = f;
            record.flawLine = line;
        }
    };
    // The first fault of the text on the lines of the record so far.
    const auto textFault = [&] {
        while (nextFault < faults.size() && faults.at(nextFault).line < record.line)
            ++nextFault;
        if (record.flaw != Flaw::None || nextFault >= faults.size() || faults.at(nextFault).line > line)
            return;
        const TextLines::LineFault &f = faults.at(nextFault);
        record.flaw = f.fault == TextLines::Fault::ZeroByte ? Flaw::ZeroByte
                      : f.fault == TextLines::Fault::NotUtf8 ? Flaw::NotUtf8
                                                              : Flaw::Cut;
        record.flawLine = f.line;
    };
    const auto endField = [&] {
        if (Texts) {
            if (record.count == 0)
                record.fields.reserve(16); // one allocation for a row's fields
            record.fields << fieldText(field);
        }
        if (record.count++ == 0)
            record.firstEmpty = field.isEmpty();
        field.resize(0);
        quoted = false;
    };
    const auto endRecord = [&] {
        endField();
        const bool empty = !any && record.count == 1 && record.firstEmpty;
        if (!empty) {
            textFault();
            take(record);
        }
        record = RawRecord();
        any = false;
    };

    // Bytes that are only ever content where they stand: all but the zero
    // byte, the separator, the line ends and the quote (whether they are
    // text is the faults' to say).
    const auto plain = [](unsigned char c) { return c != 0 && c != ',' && c != '\n' && c != '\r' && c != '"'; };
    for (int i = start; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(p[i]);
        if (plain(c)) {
            // A run of them is taken at once (a quote inside quotes, or at
            // a field's start, ends it: it is never plain).
            int end = i + 1;
            while (end < n && plain(static_cast<unsigned char>(p[end])))
                ++end;
            any = true;
            field.append(p + i, end - i);
            i = end - 1;
            continue;
        }
        if (c == 0) {
            // Content of no field (its line is refused).
            any = true;
            continue;
        }
        if (inQuotes) {
            if (c == '"') {
                if (i + 1 < n && p[i + 1] == '"') {
                    field += '"';
                    ++i;
                } else {
                    inQuotes = false;
                }
            } else {
                // A line end inside quotes is the field's; it counts as a
                // line all the same.
                if (c == '\n' || (c == '\r' && !(i + 1 < n && p[i + 1] == '\n')))
                    ++line;
                field += char(c);
            }
            continue;
        }
        if (c == ',') {
            any = true;
            endField();
        } else if (c == '\n' || c == '\r') {
            if (c == '\r' && i + 1 < n && p[i + 1] == '\n')
                ++i;
            endRecord();
            record.line = ++line;
        } else if (field.isEmpty() && !quoted) {
            // c is a quote at the field's start.
            quoted = true;
            inQuotes = true;
            any = true;
        } else {
            any = true;
            field += char(c);
        }
    }
    if (any || !field.isEmpty() || record.count > 0) {
        // The writers end every record with its line end: a last record
        // without it, or with a quote still open, was cut short (a file
        // that ends inside a character is one of the faults).
        textFault();
        if (inQuotes && record.flaw == Flaw::None) {
            record.flaw = Flaw::OpenQuote;
            record.flawLine = record.line;
        } else if (p[n - 1] != '\n' && p[n - 1] != '\r')
            flaw(Flaw::Cut);
        endRecord();
    }
}

QString flawText(Flaw f)
{
    switch (f) {
    case Flaw::ZeroByte: return FileLineErrors::zeroByte();
    case Flaw::NotUtf8: return FileLineErrors::notUtf8();
    case Flaw::OpenQuote: return FileLineErrors::openQuote();
    case Flaw::Cut: return FileLineErrors::cutShort();
    case Flaw::None: break;
    }
    return QString();
}

// The bytes of a field as text; a byte-order mark in it is a character
// like any other (the decoder would drop one at the field's start).
QString fieldText(const QByteArray &bytes)
{
    if (bytes.size() >= 3 && bytes.at(0) == kBom[0] && bytes.startsWith(kBom))
        return QChar(0xFEFF) + QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    // Most fields are ASCII, which reads the same as Latin-1, faster.
    for (const char c : bytes) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return QString::fromUtf8(bytes);
    }
    return QString::fromLatin1(bytes);
}

// The end of the magic line (its length) and, in *next, where the line
// after it starts (the size of the file when there is none).
int firstLineEnd(const QByteArray &bytes, int *next)
{
    const int end = TextLines::findEnd(bytes.constData(), bytes.size());
    int length = 0;
    if (end < bytes.size())
        TextLines::endAt(bytes.constData(), bytes.size(), end, &length);
    *next = end + length;
    return end;
}

// Where the text after the magic line starts: at `next` (firstLineEnd),
// after a byte-order mark there.
int textStart(const QByteArray &bytes, int next)
{
    int start = next;
    if (bytes.size() - start >= 3 && bytes.mid(start, 3) == kBom)
        start += 3;
    return start;
}

} // namespace

Content parse(const QByteArray &bytes, const QString &magic)
{
    Content content;
    int next = 0;
    const int lineEnd = firstLineEnd(bytes, &next);
    QByteArray first = bytes.left(lineEnd);
    if (first.startsWith(kBom))
        first.remove(0, 3);
    if (first.contains('\0') || QString::fromUtf8(first) != magic) {
        content.status = Status::WrongMagic;
        content.reason = FileLineErrors::wrongFirstLine(bytes, magic);
        return content;
    }
    content.status = Status::Ok;
    if (next >= bytes.size())
        return content;
    scanRecords<true>(bytes.constData(), textStart(bytes, next), bytes.size(), [&](const RawRecord &r) {
        // The title line is the file's line 2 (line 1 of the text after the
        // magic line); lines count from the magic line.
        if (r.line == 1)
            return;
        if (r.flaw != Flaw::None) {
            content.errors.append({r.flawLine + 1, flawText(r.flaw)});
            return;
        }
        content.records << r.fields;
        content.lines << r.line + 1;
    });
    return content;
}

Content read(const QString &path, const QString &magic)
{
    QFile file(path);
    Content refused;
    const QFileInfo info(path);
    if (!info.exists()) {
        refused.reason = QCoreApplication::translate("ListFile", "文件不存在");
        return refused;
    }
    if (!info.isFile()) {
        refused.reason = QCoreApplication::translate("ListFile", "这不是一个文件");
        return refused;
    }
    if (info.size() > kMaxFileBytes) {
        refused.tooLarge = true;
        refused.reason = tooLargeReason(info.size());
        return refused;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        refused.reason = QCoreApplication::translate("ListFile", "无法打开文件：%1").arg(file.errorString());
        return refused;
    }
    const QByteArray bytes = file.read(kMaxFileBytes + 1);
    if (bytes.size() > kMaxFileBytes) {
        refused.tooLarge = true;
        refused.reason = tooLargeReason(bytes.size());
        return refused;
    }
    if (file.error() != QFileDevice::NoError) {
        refused.reason = QCoreApplication::translate("ListFile", "读取文件时出错：%1").arg(file.errorString());
        return refused;
    }
    return parse(bytes, magic);
}

QString tooLargeReason(qint64 bytes)
{
    return QCoreApplication::translate("ListFile", "列表文件太大（%1 MB），列表文件最大 %2 MB")
        .arg(QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1))
        .arg(kMaxFileBytes / (1024 * 1024));
}

QString refusal(const QString &path, const Content &content)
{
    return refusal(path, content.status, content.reason);
}

QString refusal(const QString &path, Status status, const QString &reason)
{
    if (status == Status::WrongMagic)
        return FileLineErrors::wrongFormat(path, reason);
    return FileLineErrors::unreadable(path, reason);
}

int countRecords(const QByteArray &bytes)
{
    // The records parse() keeps: scanned by the same rules, without
    // decoding them.
    int next = 0;
    firstLineEnd(bytes, &next);
    if (next >= bytes.size())
        return 0;
    int records = 0;
    scanRecords<false>(bytes.constData(), textStart(bytes, next), bytes.size(), [&](const RawRecord &r) {
        if (r.line != 1 && r.flaw == Flaw::None)
            ++records;
    });
    return records;
}

QByteArray compose(const QString &magic, const QStringList &titles, const QList<QStringList> &records,
                   bool byteOrderMark, const QString &lineEnd)
{
    QString text = magic + lineEnd + csvLine(titles) + lineEnd;
    for (const QStringList &r : records)
        text += joinRecord(r) + lineEnd;
    QByteArray out;
    if (byteOrderMark)
        out = QByteArray(kBom);
    out += text.toUtf8();
    return out;
}

bool write(const QString &path, const QString &magic, const QStringList &titles, const QList<QStringList> &records,
           bool byteOrderMark, QString *error)
{
    return SafeFile::write(path, compose(magic, titles, records, byteOrderMark), error);
}

// Refuses every record for which problemOf gives a text, with its line;
// the rest stays in order. One pass over the records, in place: the lists
// are only compacted behind the first record refused, never rebuilt.
template <class ProblemOf>
void refuseRecords(Content *content, bool (*skip)(const QStringList &), ProblemOf problemOf)
{
    QList<QStringList> &records = content->records;
    QList<int> &lines = content->lines;
    const int n = records.size();
    int kept = 0;
    for (int r = 0; r < n; ++r) {
        const QString problem = skip && skip(records.at(r)) ? QString() : problemOf(records.at(r));
        if (!problem.isEmpty()) {
            content->errors.append({lines.value(r), problem});
            if (kept == r) {
                // From here on the lines move with their records.
                while (lines.size() < n)
                    lines.append(0);
            }
            continue;
        }
        if (kept != r) {
            records.swapItemsAt(kept, r);
            lines[kept] = lines.at(r);
        }
        ++kept;
    }
    if (kept == n)
        return;
    records.erase(records.begin() + kept, records.end());
    if (lines.size() > kept)
        lines.erase(lines.begin() + kept, lines.end());
}

void checkWords(Content *content, const QList<WordField> &fields, bool stored)
{
    // A record refused leaves the list (refuseRecords); one taken gets its
    // words in the form asked for, in place and only where they differ: a
    // record already in that form stays shared, not copied (a long list
    // checks every record).
    int next = 0; // refuseRecords asks about every record in order
    refuseRecords(content, nullptr, [&](const QStringList &record) -> QString {
        const int at = next++;
        QList<std::pair<int, QString>> forms;
        for (const WordField &f : fields) {
            if (f.index >= record.size())
                continue;
            const int m = f.words.meaning(record.at(f.index));
            if (m < 0)
                return FileLineErrors::unknownWord(f.column, record.at(f.index), f.words);
            const QString form = stored ? f.words.stored(m) : f.words.shown(m);
            if (record.at(f.index) != form)
                forms.append({f.index, form});
        }
        if (!forms.isEmpty()) {
            QStringList &own = content->records[at];
            for (const auto &f : forms)
                own[f.first] = f.second;
        }
        return QString();
    });
}

QString hexProblem(const HexColumn &column, const QString &field)
{
    QString problem;
    if (column.maxDigits <= 0)
        problem = HexField::problemOf(field);
    else if (!(column.optional && field.trimmed().isEmpty()))
        problem = HexField::problem(HexField::parseNumber(field, column.maxDigits));
    if (problem.isEmpty())
        return problem;
    return QCoreApplication::translate("ListFile", "“%1”列的“%2”：%3").arg(column.column, field, problem);
}

void checkHex(Content *content, const QList<HexColumn> &columns, bool (*skip)(const QStringList &))
{
    refuseRecords(content, skip, [&columns](const QStringList &record) {
        for (const HexColumn &c : columns) {
            if (c.index < record.size()) {
                const QString problem = hexProblem(c, record.at(c.index));
                if (!problem.isEmpty())
                    return problem;
            }
        }
        return QString();
    });
}

QString rangeText(const FieldRange &range)
{
    const auto number = [&range](qint64 v) {
        if (range.kind == FieldRange::Hex)
            return QString::number(v, 16).toUpper();
        return QString::number(v, range.kind == FieldRange::Binary ? 2 : 10);
    };
    QString text = range.min == range.max
                       ? number(range.min)
                       : QCoreApplication::translate("ListFile", "%1～%2").arg(number(range.min), number(range.max));
    for (qint64 v : range.also)
        text += QCoreApplication::translate("ListFile", "、") + number(v);
    return text;
}

QString rangeProblem(const FieldRange &range, const QString &field)
{
    const QString trimmed = field.trimmed();
    if (trimmed.isEmpty() && range.optional)
        return QString();
    qint64 value = 0;
    bool ok = false;
    switch (range.kind) {
    case FieldRange::Decimal:
        value = trimmed.toLongLong(&ok, 10);
        if (!ok) {
            return QCoreApplication::translate("ListFile", "“%1”列的“%2”不是十进制整数，允许的范围为 %3")
                .arg(range.column, field, rangeText(range));
        }
        break;
    case FieldRange::Number:
    case FieldRange::Binary:
        value = trimmed.toLongLong(&ok, range.kind == FieldRange::Binary ? 2 : 0);
        if (!ok) {
            return QCoreApplication::translate("ListFile", "“%1”列的“%2”不是整数，允许的范围为 %3")
                .arg(range.column, field, rangeText(range));
        }
        break;
    case FieldRange::Real: {
        const double v = trimmed.toDouble(&ok);
        if (!ok || !std::isfinite(v)) {
            return QCoreApplication::translate("ListFile", "“%1”列的“%2”不是数字，允许的范围为 %3")
                .arg(range.column, field, rangeText(range));
        }
        if (v >= double(range.min) && v <= double(range.max))
            return QString();
        return QCoreApplication::translate("ListFile", "“%1”列的“%2”超出范围，允许的范围为 %3")
            .arg(range.column, field, rangeText(range));
    }
    case FieldRange::Nibbles: {
        const QStringList groups = trimmed.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (int i = 0; i < groups.size(); ++i) {
            const HexField::Number n = HexField::parseNumber(groups.at(i), 8);
            if (!n.ok() || n.value > 0xF) {
                return QCoreApplication::translate("ListFile", "“%1”列的“%2”：第%3个半字节“%4”不是十六进制数（0～F）")
                    .arg(range.column, field, QString::number(i + 1), groups.at(i));
            }
        }
        if (groups.size() < range.min || groups.size() > range.max) {
            return QCoreApplication::translate("ListFile", "“%1”列的“%2”有 %3 个半字节，允许 %4 个")
                .arg(range.column, field, QString::number(groups.size()), rangeText(range));
        }
        return QString();
    }
    case FieldRange::Hex: {
        const HexField::Number n = HexField::parseNumber(field, 16);
        if (!n.ok())
            return QString(); // the hex check names it
        value = n.value > quint64(LLONG_MAX) ? LLONG_MAX : qint64(n.value);
        break;
    }
    case FieldRange::Bytes: {
        const HexField::Result r = HexField::parse(field, 0); // their number only
        if (!r.ok())
            return QString();
        value = r.parts;
        if (value < range.min || value > range.max) {
            return QCoreApplication::translate("ListFile", "“%1”列的“%2”有 %3 个字节，允许 %4 个")
                .arg(range.column, field, QString::number(value), rangeText(range));
        }
        return QString();
    }
    }
    if ((value >= range.min && value <= range.max) || range.also.contains(value))
        return QString();
    return QCoreApplication::translate("ListFile", "“%1”列的“%2”超出范围，允许的范围为 %3")
        .arg(range.column, field, rangeText(range));
}

QString rowRefusal(int row, const QString &problem)
{
    return QCoreApplication::translate("ListFile", "第%1行：%2").arg(QString::number(row + 1), problem);
}

QString rangesProblem(const QList<FieldRange> &ranges, const QStringList &record)
{
    for (const FieldRange &r : ranges) {
        if (r.index < 0 || r.index >= record.size())
            continue;
        const QString problem = rangeProblem(r, record.at(r.index));
        if (!problem.isEmpty())
            return problem;
    }
    return QString();
}

void checkRanges(Content *content, const RangesOf &ranges, bool (*skip)(const QStringList &))
{
    refuseRecords(content, skip, [&ranges](const QStringList &record) { return rangesProblem(ranges(record), record); });
}

QList<QStringList> storedWords(QList<QStringList> records, const QList<WordField> &fields)
{
    for (QStringList &record : records) {
        for (const WordField &f : fields) {
            if (f.index >= record.size())
                continue;
            const QString stored = f.words.toStored(record.at(f.index));
            if (record.at(f.index) != stored)
                record[f.index] = stored;
        }
    }
    return records;
}

} // namespace ListFile
