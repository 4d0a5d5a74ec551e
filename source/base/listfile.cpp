#include "listfile.h"
#include "safefile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace ListFile {

namespace {

const char kBom[] = "\xEF\xBB\xBF";

bool needsQuotes(const QString &field)
{
    for (const QChar c : field) {
        // A zero byte outside quotes ends a line's content when read.
        if (c == QLatin1Char(',') || c == QLatin1Char('"') || c == QLatin1Char('\r') || c == QLatin1Char('\n')
            || c.unicode() == 0)
            return true;
    }
    return false;
}

// Splits `text` into records. Outside quotes CR is dropped, LF ends a record
// and a zero byte drops the rest of its line. `open` (when given) tells
// whether the text ends inside a quoted field; `lines` (when given) gets
// the 1-based line of the text each record starts on.
QList<QStringList> tokenize(const QString &text, bool *open = nullptr, QList<int> *lines = nullptr)
{
    QList<QStringList> records;
    QStringList fields;
    QString field;
    bool quoted = false;   // the current field began with a quote
    bool inQuotes = false;
    bool any = false;      // the current record has content or separators
    int line = 1;          // the line at the current position
    int recordLine = 1;    // the line the current record started on
    const int n = text.size();

    auto endField = [&] {
        fields << field;
        field.clear();
        quoted = false;
    };
    auto endRecord = [&] {
        endField();
        // An empty line carries nothing; skip it.
        const bool empty = !any && fields.size() == 1 && fields.first().isEmpty();
        if (!empty) {
            records << fields;
            if (lines)
                lines->append(recordLine);
        }
        fields.clear();
        any = false;
    };

    for (int i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (inQuotes) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < n && text.at(i + 1) == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    inQuotes = false;
                }
            } else {
                if (c == QLatin1Char('\n'))
                    ++line;
                field += c;
            }
            continue;
        }
        if (c == QLatin1Char(',')) {
            any = true;
            endField();
        } else if (c == QLatin1Char('\n')) {
            endRecord();
            recordLine = ++line;
        } else if (c == QLatin1Char('\r')) {
            continue;
        } else if (c.unicode() == 0) {
            while (i + 1 < n && text.at(i + 1) != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('"') && field.isEmpty() && !quoted) {
            quoted = true;
            inQuotes = true;
            any = true;
        } else {
            any = true;
            field += c;
        }
    }
    if (open)
        *open = inQuotes;
    if (any || !field.isEmpty() || !fields.isEmpty())
        endRecord();
    return records;
}

} // namespace

QString joinRecord(const QStringList &fields)
{
    QString line;
    for (int i = 0; i < fields.size(); ++i) {
        if (i)
            line += QLatin1Char(',');
        const QString &f = fields.at(i);
        if (needsQuotes(f)) {
            QString q = f;
            q.replace(QLatin1String("\""), QLatin1String("\"\""));
            line += QLatin1Char('"') + q + QLatin1Char('"');
        } else {
            line += f;
        }
    }
    return line;
}

QStringList splitRecord(const QString &line)
{
    const QList<QStringList> r = tokenize(line);
    return r.isEmpty() ? QStringList{QString()} : r.first();
}

bool splitRecordText(const QString &text, QStringList *fields)
{
    bool open = false;
    QList<QStringList> r = tokenize(text, &open);
    if (open)
        return false;
    // Line breaks inside quotes belong to the fields; one record remains.
    *fields = r.isEmpty() ? QStringList{QString()} : r.first();
    return true;
}

Content parse(const QByteArray &bytes, const QString &magic)
{
    Content content;
    int lineEnd = bytes.indexOf('\n');
    if (lineEnd < 0)
        lineEnd = bytes.size();
    QByteArray first = bytes.left(lineEnd);
    if (first.startsWith(kBom))
        first.remove(0, 3);
    const int zero = first.indexOf('\0');
    if (zero >= 0)
        first.truncate(zero);
    QString firstLine = QString::fromUtf8(first);
    firstLine.remove(QLatin1Char('\r'));
    if (firstLine != magic) {
        content.status = Status::WrongMagic;
        return content;
    }
    content.status = Status::Ok;
    if (lineEnd >= bytes.size())
        return content;
    QList<int> lines;
    QList<QStringList> records = tokenize(QString::fromUtf8(bytes.mid(lineEnd + 1)), nullptr, &lines);
    // The title line is the file's line 2 (line 1 of the text after the magic line).
    if (!records.isEmpty() && lines.first() == 1) {
        records.removeFirst();
        lines.removeFirst();
    }
    for (int &l : lines)
        ++l; // counted from the magic line
    content.records = records;
    content.lines = lines;
    return content;
}

Content read(const QString &path, const QString &magic)
{
    QFile file(path);
    Content tooLarge;
    tooLarge.tooLarge = true;
    if (QFileInfo(path).size() > kMaxFileBytes)
        return tooLarge;
    if (!file.open(QIODevice::ReadOnly))
        return Content();
    const QByteArray bytes = file.read(kMaxFileBytes + 1);
    if (bytes.size() > kMaxFileBytes)
        return tooLarge;
    return parse(bytes, magic);
}

int countRecords(const QByteArray &bytes)
{
    // The rules of tokenize() on the bytes: a quote opens a quoted field
    // only at the field's start, a doubled quote inside stays in the field,
    // CR is dropped, a record without
    // any content or separator is skipped.
    const int magicEnd = bytes.indexOf('\n');
    if (magicEnd < 0)
        return 0;
    const char *p = bytes.constData();
    // The text after the magic line is decoded up to its first zero byte.
    int n = bytes.indexOf('\0', magicEnd + 1);
    if (n < 0)
        n = bytes.size();
    int start = magicEnd + 1;
    // The decoder drops a byte-order mark at the start of the text.
    if (n - start >= 3 && bytes.mid(start, 3) == kBom)
        start += 3;
    int records = 0;
    bool first = true;      // the record that starts on the title line
    bool any = false;       // the current record has content or separators
    bool inQuotes = false;
    bool quoted = false;    // the current field began with a quote
    bool fieldEmpty = true;
    const auto endRecord = [&] {
        if (any && !first)
            ++records;
        first = false;
        any = false;
        quoted = false;
        fieldEmpty = true;
    };
    for (int i = start; i < n; ++i) {
        const char c = p[i];
        if (inQuotes) {
            if (c == '"') {
                if (i + 1 < n && p[i + 1] == '"') {
                    fieldEmpty = false;
                    ++i;
                } else {
                    inQuotes = false;
                }
            } else {
                fieldEmpty = false;
            }
            continue;
        }
        if (c == ',') {
            any = true;
            quoted = false;
            fieldEmpty = true;
        } else if (c == '\n') {
            endRecord();
        } else if (c == '\r') {
            continue;
        } else if (c == '"' && fieldEmpty && !quoted) {
            quoted = true;
            inQuotes = true;
            any = true;
        } else {
            any = true;
            fieldEmpty = false;
        }
    }
    if (any)
        endRecord();
    return records;
}

QByteArray compose(const QString &magic, const QStringList &titles, const QList<QStringList> &records,
                   bool byteOrderMark)
{
    QString text = magic + QLatin1String("\r\n") + titles.join(QLatin1Char(',')) + QLatin1String("\r\n");
    for (const QStringList &r : records)
        text += joinRecord(r) + QLatin1String("\r\n");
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

void checkWords(Content *content, const QList<WordField> &fields, bool stored)
{
    QList<QStringList> kept;
    QList<int> keptLines;
    for (int r = 0; r < content->records.size(); ++r) {
        QStringList record = content->records.at(r);
        const int line = content->lines.value(r);
        QString problem;
        for (const WordField &f : fields) {
            if (f.index >= record.size())
                continue;
            const int m = f.words.meaning(record.at(f.index));
            if (m < 0) {
                problem = FileLineErrors::unknownWord(f.column, record.at(f.index), f.words);
                break;
            }
            record[f.index] = stored ? f.words.stored(m) : f.words.shown(m);
        }
        if (!problem.isEmpty()) {
            content->errors.append({line, problem});
            continue;
        }
        kept << record;
        keptLines << line;
    }
    content->records = kept;
    content->lines = keptLines;
}

QList<QStringList> storedWords(QList<QStringList> records, const QList<WordField> &fields)
{
    for (QStringList &record : records) {
        for (const WordField &f : fields) {
            if (f.index < record.size())
                record[f.index] = f.words.toStored(record.at(f.index));
        }
    }
    return records;
}

} // namespace ListFile
