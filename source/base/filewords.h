#ifndef FILEWORDS_H
#define FILEWORDS_H

// Words that files store. Some list and trace formats keep an interface
// word in a field (a frame type, read or write, a message type). Such a file
// must mean the same whatever language wrote it and whatever language reads
// it, so:
//   - writers write the stored form: the word as the code marks it for
//     translation (the Chinese source text), never the running translation;
//   - readers take a word in every form a file may carry: the source text,
//     its translation in each catalogue the program ships ("lang_English.qm",
//     "lang_Chinses.qm" in the application folder, the files start-up loads)
//     for each context that ever wrote it, the running translation and any
//     further fixed forms the vocabulary names (other tools' words);
//   - a word that is none of them is refused with its line (FileLineError),
//     never read as some default meaning.
//
// A FileWords is one field's vocabulary: its meanings in order (the index
// is the meaning, the same order as the interface's combo box). Its forms
// are taken when it is constructed (the translations of that moment); build
// one per read. Const use is safe from any thread; the catalogues are
// loaded once, on first use, and only read afterwards.

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

#include <initializer_list>

class FileWords
{
    Q_DECLARE_TR_FUNCTIONS(FileWords)

public:
    struct Meaning
    {
        const char *source;       // as marked with QT_TRANSLATE_NOOP in the first context
        QStringList extra = {};   // fixed forms besides the catalogues' (other tools' words)
    };

    // `contexts`: the catalogue contexts whose translations of the words a
    // file may hold; the first is the one the interface shows them in.
    FileWords(const QStringList &contexts, std::initializer_list<Meaning> meanings);
    FileWords(const QStringList &contexts, const QList<Meaning> &meanings);

    int count() const { return m_stored.size(); }
    // The meaning of `text` (compared without surrounding blanks, exactly
    // otherwise); -1 when it is none of the forms.
    int meaning(const QString &text) const;
    bool knows(const QString &text) const { return meaning(text) >= 0; }
    // The form files hold (the source word).
    QString stored(int meaning) const { return m_stored.value(meaning); }
    // The running language's form (what the interface shows).
    QString shown(int meaning) const { return m_shown.value(meaning); }
    // Every form of one meaning, the stored one first.
    QStringList forms(int meaning) const { return m_forms.value(meaning); }
    // `text` in the stored form; unknown text is kept as it is.
    QString toStored(const QString &text) const;
    // Forms that name more than one meaning (must stay empty: such a word
    // could not be read back).
    QStringList ambiguous() const;
    // "写数据 / 读数据" in the running language, for messages.
    QString choices() const;

    // Every translation of `source` in `context` that the shipped catalogues
    // and the running translators give (without the source itself).
    static QStringList catalogueForms(const char *context, const char *source);
    // The same from the shipped catalogues only (no running translation),
    // kept per thread after the first look-up: for readers that test a word
    // on every line of a long file.
    static const QStringList &shippedForms(const char *context, const char *source);
    // Where the catalogues are read from: the application folder, unless a
    // folder was set (empty: back to the application folder). The folder is
    // read at the first look-up after the change.
    static void setCatalogueFolder(const QString &folder);
    // True when both catalogues were found and loaded.
    static bool cataloguesLoaded();

private:
    QStringList m_stored;
    QStringList m_shown;
    QList<QStringList> m_forms;
};

// A line of a file that was not taken, and why (in the running language).
struct FileLineError
{
    int line = 0; // 1-based line number in the file
    QString message;
};

namespace FileLineErrors {

// "第 12 行：..." lines of `errors` for a message box, in line order, at
// most `max` of them and a closing line counting the rest; `path` heads the
// text.
QString report(const QString &path, const QList<FileLineError> &errors, int max = 12);
// The same for lines that were read but hold values that cannot be used as
// they stand (kept as the file has them).
QString reportKept(const QString &path, const QList<FileLineError> &notes, int max = 12);
// The message of a field whose word is unknown: the column, the word and
// the words that are known.
QString unknownWord(const QString &column, const QString &word, const FileWords &words);

// A whole file refused for its content: "文件格式错误！", the file and the
// reason, one to a line.
QString wrongFormat(const QString &path, const QString &reason);
// A file that cannot be read at all: the file and the reason.
QString unreadable(const QString &path, const QString &reason);
// The reason for a file whose first line is not `expected` (the file image
// or its start): an empty file, a UTF-16 file, or the first line it has.
QString wrongFirstLine(const QByteArray &bytes, const QString &expected);

// Reasons for a refused line.
QString zeroByte();                        // a zero byte in the line
QString notUtf8();                         // bytes that are no UTF-8
QString cutShort();                        // the last line without its line end
QString openQuote();                       // a quote still open at the end of the file
QString tooLong(int maxBytes);             // longer than a line may be
QString tooFewFields(int fields, int need);

// The lines of a whole text file that cannot be read as they stand
// (TextLines::faults: a zero byte, bytes that are no UTF-8, a last line cut
// short), each with its reason: what a reader of plain text files refuses.
QList<FileLineError> textFaults(const QByteArray &bytes, bool lastLineEnds);

} // namespace FileLineErrors

#endif // FILEWORDS_H
