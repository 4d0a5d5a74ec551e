#ifndef FILEDIALOGEX_H
#define FILEDIALOGEX_H

#include <QFileDialog>
#include <QStringList>

#include <functional>

// The one dialog through which the program asks for file and folder names.
// Each caller builds one per question and runs exactly one operation; an
// empty result (empty string or list) means that the user cancelled.
//
// Where it starts: a caller that names no folder of its own (an empty
// directory, "." or "./", or the program's folder) gets the folder the user
// last chose a file or folder in, else the home folder; a bare file name
// (a proposed save name) is put into that folder. The folder of every
// accepted answer is remembered (in memory and under
// "Ferrolyzer/LastFileDialogFolder" of the main settings file).
class FileDialogEx : public QFileDialog
{
public:
    FileDialogEx(QWidget *parent, const QString &caption, const QString &directory, const QString &filter);
    ~FileDialogEx() override;

    QString getOpenFileName();
    QStringList getOpenFileNames();
    // The name to write: a typed extension that one of the dialog's filter
    // entries names (in any letter case) keeps the name as typed and chooses
    // that entry's format; otherwise the selected entry's extension is
    // appended (see applySaveExtension). When that name exists, the user is
    // asked through Prompter whether to replace it; "No" shows the dialog
    // again.
    QString getSaveFileName();
    // The same for a caller that writes one of several formats: the formats
    // are the dialog's entries that name an extension, in their order, and
    // `format` receives the index among them of the format to write (-1 when
    // the dialog was cancelled). Under a wildcard entry ("Any file (*)") a
    // name whose extension names none of them is written in the first
    // format with its extension appended, so that the file opens again as
    // what it holds; a dialog without such entries gives format 0 and the
    // name as getSaveFileName gives it. The caller writes by `format`, never
    // by comparing the name's suffix.
    QString getSaveFileNameAs(int *format);
    // The entries of `filters` that name an extension: the formats of
    // getSaveFileNameAs.
    static QStringList saveFormats(const QStringList &filters);
    // The same for a caller that settles the name itself (adds its own
    // extension, say): `finish` turns the dialog's name into the name that
    // will be written, and that name is the one asked about.
    QString getSaveFileName(const std::function<QString(const QString &)> &finish);
    // The filter entry whose format the last getSaveFileName chose.
    QString savedNameFilter() const { return m_savedFilter; }
    QString getExistingDirectory();

    // The name a save question returns: `name` with the extension of the
    // selected filter entry appended unless it already ends with it (in any
    // letter case: "UPPER.CSV" stays as typed). The extension is the text between "(*" and ")", e.g.
    // ".csv" for "Comma separated value(*.csv)". An entry without one, or
    // whose pattern is itself a wildcard ("Any file (*)", "All Files (*.*)"),
    // leaves the name unchanged.
    static QString applySaveExtension(const QString &name, const QString &selectedFilter);
    // The save name for a typed `name` under `selectedFilter` among the
    // dialog's `filters` (see getSaveFileName); the entry chosen goes to
    // `chosenFilter`. With `formats` (saveFormats of the filters), a
    // wildcard choice becomes the first format (see getSaveFileNameAs).
    static QString saveName(const QString &name, const QString &selectedFilter, const QStringList &filters,
                            QString *chosenFilter = nullptr, bool inFormats = false);
    // The extensions (".csv") an entry's patterns name; wildcards name none.
    static QStringList filterExtensions(const QString &filter);

    // `filter` as the dialog shows it: the name of each entry in the running
    // language ("逗号分隔值文件(*.csv)" for "Comma separated value(*.csv)" in
    // the Chinese interface), the patterns as they are. Callers name the
    // types in English; the names are translated in the context "FileTypes".
    static QString shownFilter(const QString &filter);

    // The folder a dialog starts in for the caller's `directory` (see above).
    static QString startDirectory(const QString &directory);
    // The folder last chosen in a dialog (empty: none yet).
    static QString lastFolder();

    // Test hook: when set, the operations do not show the dialog but ask the
    // hook, which answers as the user would.
    enum class Operation { OpenFileName, OpenFileNames, SaveFileName, ExistingDirectory };
    struct HookRequest
    {
        Operation operation;
        QString caption;
        QString directory;      // as the caller passed it
        QString startDirectory; // where the dialog starts (startDirectory())
        QString filter;             // as the caller passed it
        const FileDialogEx *dialog; // configured for the operation
        QString shownFilter;        // as the dialog shows it (shownFilter())
    };
    struct HookAnswer
    {
        bool accepted = false;      // false: the user cancelled
        QStringList files;          // the selected files (or the folder)
        QString selectedNameFilter; // empty: the dialog's current entry
    };
    using TestHook = std::function<HookAnswer(const HookRequest &)>;
    static void setTestHook(TestHook hook); // an empty function removes it

private:
    // Runs the dialog (or asks the hook). Accepted: the selected files and
    // the selected filter entry; cancelled: `accepted` false.
    HookAnswer run(Operation operation);
    QString askSaveName(const std::function<QString(const QString &)> &finish, bool inFormats);
    static void rememberFolder(const QString &folder);
    bool confirmReplace(const QString &name);

    QString m_savedFilter;
};

#endif // FILEDIALOGEX_H
