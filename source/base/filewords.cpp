#include "filewords.h"
#include "logfile.h"
#include "textlines.h"

#include <QDebug>
#include <QDir>
#include <QHash>
#include <QPair>
#include <QMutex>
#include <QMutexLocker>
#include <QTranslator>

#include <algorithm>
#include <memory>

namespace {

const char *const kCatalogueFiles[] = {"lang_English.qm", "lang_Chinses.qm"};

struct Catalogues
{
    QMutex mutex;
    QString folder;       // set by setCatalogueFolder (empty: application folder)
    bool loaded = false;  // the translators below belong to `loadedFrom`
    QString loadedFrom;
    int found = 0;
    // Kept for the life of the process: look-ups may run in any thread.
    std::unique_ptr<QTranslator> translators[2];
};

Catalogues &catalogues()
{
    static Catalogues *c = new Catalogues; // never destroyed: used up to the last moment
    return *c;
}

// Loads the catalogues of the current folder when not done yet; the caller
// holds the mutex.
void ensureLoaded(Catalogues &c)
{
    QString folder = c.folder;
    if (folder.isEmpty() && QCoreApplication::instance())
        folder = QCoreApplication::applicationDirPath();
    if (c.loaded && c.loadedFrom == folder)
        return;
    c.loaded = true;
    c.loadedFrom = folder;
    c.found = 0;
    for (int i = 0; i < 2; ++i) {
        c.translators[i].reset();
        if (folder.isEmpty())
            continue;
        auto t = std::make_unique<QTranslator>();
        if (t->load(folder + QLatin1Char('/') + QLatin1String(kCatalogueFiles[i]))) {
            c.translators[i] = std::move(t);
            ++c.found;
        } else {
            qCWarning(logData) << "FileWords: catalogue not found:"
                               << folder + QLatin1Char('/') + QLatin1String(kCatalogueFiles[i]);
        }
    }
}

void addForm(QStringList *forms, const QString &form)
{
    const QString f = form.trimmed();
    if (!f.isEmpty() && !forms->contains(f))
        forms->append(f);
}

// The forms of the text in every catalogue shipped with the program.
void addCatalogueForms(QStringList *forms, const char *context, const char *source)
{
    Catalogues &c = catalogues();
    QMutexLocker lock(&c.mutex);
    ensureLoaded(c);
    for (const auto &t : c.translators) {
        if (t)
            addForm(forms, t->translate(context, source));
    }
}

} // namespace

QStringList FileWords::catalogueForms(const char *context, const char *source)
{
    QStringList forms;
    addCatalogueForms(&forms, context, source);
    addForm(&forms, QCoreApplication::translate(context, source));
    forms.removeAll(QString::fromUtf8(source).trimmed());
    return forms;
}

const QStringList &FileWords::shippedForms(const char *context, const char *source)
{
    thread_local QHash<QPair<const char *, const char *>, QStringList> cache;
    const auto key = qMakePair(context, source);
    auto it = cache.find(key);
    if (it == cache.end()) {
        QStringList forms;
        addCatalogueForms(&forms, context, source);
        forms.removeAll(QString::fromUtf8(source).trimmed());
        it = cache.insert(key, forms);
    }
    return it.value();
}

void FileWords::setCatalogueFolder(const QString &folder)
{
    Catalogues &c = catalogues();
    QMutexLocker lock(&c.mutex);
    c.folder = folder;
}

bool FileWords::cataloguesLoaded()
{
    Catalogues &c = catalogues();
    QMutexLocker lock(&c.mutex);
    ensureLoaded(c);
    return c.found == 2;
}

FileWords::FileWords(const QStringList &contexts, std::initializer_list<Meaning> meanings)
    : FileWords(contexts, QList<Meaning>(meanings))
{
}

FileWords::FileWords(const QStringList &contexts, const QList<Meaning> &meanings)
{
    const QByteArray first = contexts.value(0).toUtf8();
    for (const Meaning &m : meanings) {
        const QString source = QString::fromUtf8(m.source);
        m_stored << source;
        m_shown << QCoreApplication::translate(first.constData(), m.source);
        QStringList forms;
        addForm(&forms, source);
        for (const QString &context : contexts) {
            const QByteArray ctx = context.toUtf8();
            for (const QString &f : catalogueForms(ctx.constData(), m.source))
                addForm(&forms, f);
        }
        for (const QString &f : m.extra)
            addForm(&forms, f);
        m_forms << forms;
    }
}

int FileWords::meaning(const QString &text) const
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return -1;
    for (int i = 0; i < m_forms.size(); ++i) {
        if (m_forms.at(i).contains(t))
            return i;
    }
    return -1;
}

QString FileWords::toStored(const QString &text) const
{
    const int m = meaning(text);
    return m < 0 ? text : stored(m);
}

QStringList FileWords::ambiguous() const
{
    QStringList out;
    for (int i = 0; i < m_forms.size(); ++i) {
        for (const QString &f : m_forms.at(i)) {
            for (int j = i + 1; j < m_forms.size(); ++j) {
                if (m_forms.at(j).contains(f) && !out.contains(f))
                    out << f;
            }
        }
    }
    return out;
}

QString FileWords::choices() const
{
    return m_shown.join(QStringLiteral(" / "));
}

namespace FileLineErrors {

namespace {

QString lineReport(const QString &head, const QList<FileLineError> &errors, int max)
{
    QList<FileLineError> sorted = errors;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const FileLineError &a, const FileLineError &b) { return a.line < b.line; });
    QStringList lines;
    lines << head;
    for (int i = 0; i < sorted.size() && i < max; ++i)
        lines << FileWords::tr("第 %1 行：%2").arg(sorted.at(i).line).arg(sorted.at(i).message);
    if (sorted.size() > max)
        lines << FileWords::tr("……另有 %1 行").arg(sorted.size() - max);
    return lines.join(QLatin1Char('\n'));
}

} // namespace

QString report(const QString &path, const QList<FileLineError> &errors, int max)
{
    return lineReport(FileWords::tr("%1 中有 %n 行未读取：", nullptr, errors.size()).arg(QDir::toNativeSeparators(path)),
                      errors, max);
}

QString reportKept(const QString &path, const QList<FileLineError> &notes, int max)
{
    return lineReport(FileWords::tr("%1 中有 %n 行的值无法按原样使用（已按文件保留）：", nullptr, notes.size())
                          .arg(QDir::toNativeSeparators(path)),
                      notes, max);
}

QString unknownWord(const QString &column, const QString &word, const FileWords &words)
{
    return FileWords::tr("“%1”列的“%2”无法识别（应为 %3）").arg(column, word, words.choices());
}

QString wrongFormat(const QString &path, const QString &reason)
{
    return FileWords::tr("文件格式错误！") + QLatin1Char('\n')
        + FileWords::tr("文件：%1").arg(QDir::toNativeSeparators(path)) + QLatin1Char('\n') + reason;
}

QString unreadable(const QString &path, const QString &reason)
{
    return FileWords::tr("无法读取文件“%1”：%2").arg(QDir::toNativeSeparators(path), reason);
}

QString wrongFirstLine(const QByteArray &bytes, const QString &expected)
{
    QByteArray b = bytes;
    if (b.isEmpty())
        return FileWords::tr("文件是空的");
    // UTF-16: its mark, or every second byte of the first characters zero.
    const auto zeroAt = [&b](int i) { return i < b.size() && b.at(i) == '\0'; };
    if (b.startsWith("\xFF\xFE") || b.startsWith("\xFE\xFF")
        || (b.size() >= 4 && ((zeroAt(1) && zeroAt(3) && !zeroAt(0) && !zeroAt(2))
                              || (zeroAt(0) && zeroAt(2) && !zeroAt(1) && !zeroAt(3)))))
        return FileWords::tr("文件是 UTF-16 编码的，应为 UTF-8 编码");
    b.truncate(TextLines::findEnd(b.constData(), b.size()));
    if (b.startsWith("\xEF\xBB\xBF"))
        b.remove(0, 3);
    if (b.contains('\0'))
        return FileWords::tr("第一行含有零字节，应为“%1”").arg(expected);
    QString first = QString::fromUtf8(b.left(400)).remove(QLatin1Char('\r'));
    if (first.trimmed().isEmpty())
        return FileWords::tr("第一行是空的，应为“%1”").arg(expected);
    if (first.size() > 60)
        first = first.left(60) + QStringLiteral("…");
    return FileWords::tr("第一行是“%1”，应为“%2”").arg(first, expected);
}

QList<FileLineError> textFaults(const QByteArray &bytes, bool lastLineEnds)
{
    QList<FileLineError> out;
    for (const TextLines::LineFault &f : TextLines::faults(bytes, lastLineEnds)) {
        switch (f.fault) {
        case TextLines::Fault::ZeroByte: out.append({f.line, zeroByte()}); break;
        case TextLines::Fault::NotUtf8: out.append({f.line, notUtf8()}); break;
        case TextLines::Fault::Cut: out.append({f.line, cutShort()}); break;
        case TextLines::Fault::None: break;
        }
    }
    return out;
}

QString zeroByte()
{
    return FileWords::tr("这一行含有零字节");
}

QString notUtf8()
{
    return FileWords::tr("这一行含有不是 UTF-8 编码的字节");
}

QString cutShort()
{
    return FileWords::tr("最后一行没有行尾，文件可能在这一行中断");
}

QString openQuote()
{
    return FileWords::tr("引号没有闭合，文件在这一行开始的记录中结束");
}

QString tooLong(int maxBytes)
{
    return FileWords::tr("这一行超过 %1 字节").arg(maxBytes);
}

QString tooFewFields(int fields, int need)
{
    return FileWords::tr("这一行只有 %1 个字段，至少应有 %2 个").arg(fields).arg(need);
}

} // namespace FileLineErrors
