#include "listformat.h"

#include "safefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <memory>

namespace ListFile {

Column Column::in(const char *titleContext) const
{
    Column c = *this;
    c.context = titleContext;
    return c;
}

Column Column::noted(const char *titleNote) const
{
    Column c = *this;
    c.note = titleNote;
    return c;
}

Column Column::untranslated() const
{
    Column c = *this;
    c.fixed = true;
    return c;
}

Column Column::within(FieldRange::Kind rangeKind, qint64 from, qint64 to, bool mayBeEmpty,
                      const QVector<qint64> &alsoAllowed) const
{
    Column c = *this;
    c.ranged = true;
    c.kind = rangeKind;
    c.min = from;
    c.max = to;
    c.optional = mayBeEmpty;
    c.also = alsoAllowed;
    return c;
}

Column text(const char *title)
{
    Column c;
    c.title = title;
    return c;
}

Column untitled()
{
    return Column();
}

Column word(const char *title, FileWords (*words)())
{
    Column c = text(title);
    c.words = words;
    return c;
}

Column hexBytes(const char *title, qint64 maxBytes)
{
    Column c = text(title);
    c.hex = Column::HexBytes;
    return c.within(FieldRange::Bytes, 0, maxBytes);
}

Column hexNumber(const char *title, int digits, bool optional)
{
    Column c = text(title);
    c.hex = Column::HexNumber;
    c.digits = digits;
    c.hexOptional = optional;
    return c;
}

Column number(const char *title, FieldRange::Kind kind, qint64 min, qint64 max, bool optional,
              const QVector<qint64> &also)
{
    return text(title).within(kind, min, max, optional, also);
}

Column decimal(const char *title, qint64 min, qint64 max, bool optional, const QVector<qint64> &also)
{
    return number(title, FieldRange::Decimal, min, max, optional, also);
}

namespace {

// The title of every column in the running language, empty for a column
// without one.
QStringList columnTitles(const Format &f)
{
    QStringList t;
    t.reserve(f.columns.size());
    for (const Column &c : f.columns) {
        if (!c.title)
            t << QString();
        else if (c.fixed)
            t << QString::fromUtf8(c.title);
        else
            t << QCoreApplication::translate(c.context ? c.context : f.context, c.title, c.note);
    }
    return t;
}

QList<WordField> wordFieldsWith(const Format &f, const QStringList &t)
{
    QList<WordField> out;
    for (int i = 0; i < f.columns.size(); ++i) {
        if (f.columns.at(i).words)
            out.append({i, f.columns.at(i).words(), t.at(i)});
    }
    return out;
}

QList<HexColumn> hexColumnsWith(const Format &f, const QStringList &t)
{
    QList<HexColumn> out;
    for (int i = 0; i < f.columns.size(); ++i) {
        const Column &c = f.columns.at(i);
        if (c.hex == Column::HexBytes)
            out.append({i, t.at(i)});
        else if (c.hex == Column::HexNumber)
            out.append({i, t.at(i), c.digits, c.hexOptional});
    }
    return out;
}

QList<FieldRange> rangesWith(const Format &f, const QStringList &t)
{
    QList<FieldRange> out;
    for (int i = 0; i < f.columns.size(); ++i) {
        const Column &c = f.columns.at(i);
        if (c.ranged)
            out.append({i, t.at(i), c.kind, c.min, c.max, c.optional, c.also});
    }
    return out;
}

} // namespace

QString Format::magicLine() const
{
    return QString::fromUtf8(magic);
}

QStringList Format::titles() const
{
    QStringList out;
    for (int i = 0; i < columns.size(); ++i) {
        if (columns.at(i).title)
            out << title(i);
    }
    return out;
}

QString Format::title(int index) const
{
    const Column c = columns.value(index);
    if (!c.title)
        return QString();
    if (c.fixed)
        return QString::fromUtf8(c.title);
    return QCoreApplication::translate(c.context ? c.context : context, c.title, c.note);
}

QList<WordField> Format::wordFields() const
{
    return wordFieldsWith(*this, columnTitles(*this));
}

QList<HexColumn> Format::hexColumns() const
{
    return hexColumnsWith(*this, columnTitles(*this));
}

QList<FieldRange> Format::columnRanges() const
{
    return rangesWith(*this, columnTitles(*this));
}

QList<FieldRange> Format::fieldRanges(const QStringList &record) const
{
    return ranges()(record);
}

RangesOf Format::ranges() const
{
    const QList<FieldRange> base = columnRanges();
    if (rowRanges)
        return rowRanges(base);
    return [base](const QStringList &) { return base; };
}

void Format::check(Content *content) const
{
    const QStringList t = columnTitles(*this);
    const QList<WordField> words = wordFieldsWith(*this, t);
    if (!words.isEmpty())
        checkWords(content, words, keepsStoredWords);
    const QList<HexColumn> hex = hexColumnsWith(*this, t);
    if (!hex.isEmpty())
        checkHex(content, hex);
    const QList<FieldRange> base = rangesWith(*this, t);
    if (rowRanges)
        checkRanges(content, rowRanges(base));
    else if (!base.isEmpty())
        checkRanges(content, [&base](const QStringList &) { return base; });
}

Content Format::parse(const QByteArray &bytes) const
{
    Content content = ListFile::parse(bytes, magicLine());
    check(&content);
    return content;
}

Content Format::read(const QString &path) const
{
    Content content = ListFile::read(path, magicLine());
    check(&content);
    return content;
}

QList<QStringList> Format::stored(QList<QStringList> records) const
{
    const QList<WordField> words = wordFields();
    if (words.isEmpty())
        return records;
    return ListFile::storedWords(std::move(records), words);
}

QByteArray Format::compose(const QList<QStringList> &records, bool byteOrderMark) const
{
    return ListFile::compose(magicLine(), titles(), records, byteOrderMark, QString::fromLatin1(lineEnd));
}

bool Format::write(const QString &path, const QList<QStringList> &records, bool byteOrderMark, QString *error) const
{
    return writeRecords(path, stored(records), byteOrderMark, error);
}

bool Format::writeRecords(const QString &path, const QList<QStringList> &records, bool byteOrderMark,
                          QString *error) const
{
    if (makesFolder)
        QDir().mkpath(QFileInfo(path).absolutePath());
    return SafeFile::write(path, compose(records, byteOrderMark), error);
}

FieldRange *rangeAt(QList<FieldRange> *ranges, int index)
{
    for (FieldRange &r : *ranges) {
        if (r.index == index)
            return &r;
    }
    return nullptr;
}

void dropRange(QList<FieldRange> *ranges, int index)
{
    for (int i = 0; i < ranges->size(); ++i) {
        if (ranges->at(i).index == index) {
            ranges->removeAt(i);
            return;
        }
    }
}

} // namespace ListFile
