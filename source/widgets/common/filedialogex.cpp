#include "filedialogex.h"

#include "appsettings.h"
#include "prompter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QVariant>

#include <algorithm>

namespace {

FileDialogEx::TestHook &testHook()
{
    static FileDialogEx::TestHook hook;
    return hook;
}

// The hook is told what the caller passed, not what the dialog made of it.
const char *const kDirectoryProperty = "_ferro_directory";
const char *const kFilterProperty = "_ferro_filter";
const char *const kStartProperty = "_ferro_start";
const char kLastFolderKey[] = "Ferrolyzer/LastFileDialogFolder";

QString &rememberedFolder()
{
    static QString folder;
    return folder;
}

bool namesNoFolder(const QString &directory)
{
    const QString d = directory.trimmed();
    if (d.isEmpty() || d == QLatin1String(".") || d == QLatin1String("./"))
        return true;
    const QString app = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
    return !app.isEmpty() && QDir::cleanPath(d) == QDir::cleanPath(app);
}

} // namespace

FileDialogEx::FileDialogEx(QWidget *parent, const QString &caption, const QString &directory,
                           const QString &filter)
    : QFileDialog(parent, caption, startDirectory(directory), filter)
{
    setProperty(kStartProperty, startDirectory(directory));
    setWindowFlags(Qt::Dialog | Qt::WindowCloseButtonHint);
    setModal(true);
    setProperty(kDirectoryProperty, directory);
    setProperty(kFilterProperty, filter);
}

FileDialogEx::~FileDialogEx() = default;

void FileDialogEx::setTestHook(TestHook hook)
{
    testHook() = std::move(hook);
}

FileDialogEx::HookAnswer FileDialogEx::run(Operation operation)
{
    const TestHook &hook = testHook();
    HookAnswer answer;
    if (!hook) {
        answer.accepted = exec() == QDialog::Accepted;
        if (answer.accepted) {
            answer.files = selectedFiles();
            answer.selectedNameFilter = selectedNameFilter();
        }
    } else {
        const HookRequest request{operation, windowTitle(), property(kDirectoryProperty).toString(),
                                  property(kStartProperty).toString(), property(kFilterProperty).toString(), this};
        answer = hook(request);
        if (answer.accepted && answer.selectedNameFilter.isEmpty())
            answer.selectedNameFilter = selectedNameFilter();
    }
    if (answer.accepted && !answer.files.isEmpty() && !answer.files.first().isEmpty()) {
        const QString first = answer.files.first();
        rememberFolder(operation == Operation::ExistingDirectory ? first : QFileInfo(first).absolutePath());
    }
    return answer;
}

QString FileDialogEx::lastFolder()
{
    QString &folder = rememberedFolder();
    if (folder.isEmpty() && !configDir.isEmpty())
        folder = openSettings()->value(QLatin1String(kLastFolderKey)).toString();
    return folder;
}

void FileDialogEx::rememberFolder(const QString &folder)
{
    const QString clean = QDir::cleanPath(folder);
    if (clean.isEmpty() || clean == rememberedFolder())
        return;
    rememberedFolder() = clean;
    if (configDir.isEmpty())
        return;
    auto settings = openSettings();
    settings->setValue(QLatin1String(kLastFolderKey), clean);
    settings->sync();
}

QString FileDialogEx::startDirectory(const QString &directory)
{
    const bool bareName = !directory.isEmpty() && !namesNoFolder(directory) && QFileInfo(directory).isRelative()
        && !directory.contains(QLatin1Char('/'));
    if (!namesNoFolder(directory) && !bareName)
        return directory;
    const QString last = lastFolder();
    const QString folder = !last.isEmpty() && QFileInfo(last).isDir() ? last : QDir::homePath();
    return bareName ? folder + QLatin1Char('/') + directory : folder;
}

namespace {

QString firstOf(const QStringList &files)
{
    return files.isEmpty() ? QString() : files.first();
}

} // namespace

QString FileDialogEx::getOpenFileName()
{
    setAcceptMode(QFileDialog::AcceptOpen);
    const HookAnswer answer = run(Operation::OpenFileName);
    return answer.accepted ? firstOf(answer.files) : QString();
}

QStringList FileDialogEx::getOpenFileNames()
{
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(QFileDialog::ExistingFiles);
    const HookAnswer answer = run(Operation::OpenFileNames);
    return answer.accepted ? answer.files : QStringList();
}

QString FileDialogEx::getSaveFileName()
{
    return getSaveFileName(std::function<QString(const QString &)>());
}

QString FileDialogEx::getSaveFileName(const std::function<QString(const QString &)> &finish)
{
    return askSaveName(finish, false);
}

QString FileDialogEx::getSaveFileNameAs(int *format)
{
    const QString name = askSaveName(std::function<QString(const QString &)>(), true);
    if (format)
        *format = name.isEmpty() ? -1 : std::max(0, int(saveFormats(nameFilters()).indexOf(m_savedFilter)));
    return name;
}

QStringList FileDialogEx::saveFormats(const QStringList &filters)
{
    QStringList formats;
    for (const QString &f : filters) {
        if (!filterExtensions(f).isEmpty())
            formats << f;
    }
    return formats;
}

QString FileDialogEx::askSaveName(const std::function<QString(const QString &)> &finish, bool inFormats)
{
    setAcceptMode(QFileDialog::AcceptSave);
    // The platform dialog would ask for the name as typed, before the
    // extension is settled; the question is asked below for the name that
    // is written.
    setOption(QFileDialog::DontConfirmOverwrite, true);
    const QStringList filters = nameFilters();
    for (;;) {
        const HookAnswer answer = run(Operation::SaveFileName);
        if (!answer.accepted)
            return QString();
        const QString typed = firstOf(answer.files);
        if (typed.isEmpty())
            return typed;
        QString filter;
        QString name = saveName(typed, answer.selectedNameFilter, filters, &filter, inFormats);
        if (finish)
            name = finish(name);
        if (!QFileInfo::exists(name) || confirmReplace(name)) {
            m_savedFilter = filter;
            return name;
        }
        // Not to be replaced: the dialog is asked again.
    }
}

bool FileDialogEx::confirmReplace(const QString &name)
{
    const QString title = QCoreApplication::translate("FileDialogEx", "确认另存为");
    const QString text = QCoreApplication::translate("FileDialogEx", "%1 已存在。\n要替换它吗？")
                             .arg(QDir::toNativeSeparators(name));
    QWidget *owner = parentWidget() ? parentWidget() : this;
    return Prompter::question(owner, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

QStringList FileDialogEx::filterExtensions(const QString &filter)
{
    QStringList out;
    const int open = filter.indexOf(QLatin1Char('('));
    const int close = filter.indexOf(QLatin1Char(')'), open + 1);
    if (open < 0 || close < 0)
        return out;
    const QStringList patterns = filter.mid(open + 1, close - open - 1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString &p : patterns) {
        if (!p.startsWith(QLatin1String("*.")))
            continue;
        const QString ext = p.mid(1);
        if (ext.size() > 1 && !ext.contains(QLatin1Char('*')) && !ext.contains(QLatin1Char('?')))
            out << ext;
    }
    return out;
}

QString FileDialogEx::saveName(const QString &name, const QString &selectedFilter, const QStringList &filters,
                               QString *chosenFilter, bool inFormats)
{
    // A typed extension that one of the dialog's entries names chooses that
    // entry (the selected one first), and the name stays as typed.
    QStringList candidates{selectedFilter};
    candidates += filters;
    const QString fileName = QFileInfo(name).fileName();
    for (const QString &f : qAsConst(candidates)) {
        for (const QString &ext : filterExtensions(f)) {
            if (fileName.size() > ext.size() && fileName.endsWith(ext, Qt::CaseInsensitive)) {
                if (chosenFilter)
                    *chosenFilter = f;
                return name;
            }
        }
    }
    // A wildcard entry names no format: a caller that writes one of several
    // takes its first, with that format's extension.
    const QStringList formats = inFormats ? saveFormats(filters) : QStringList();
    const QString chosen = filterExtensions(selectedFilter).isEmpty() && !formats.isEmpty() ? formats.first()
                                                                                            : selectedFilter;
    if (chosenFilter)
        *chosenFilter = chosen;
    return applySaveExtension(name, chosen);
}

QString FileDialogEx::getExistingDirectory()
{
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    setFileMode(QFileDialog::DirectoryOnly);
    QT_WARNING_POP
    const HookAnswer answer = run(Operation::ExistingDirectory);
    return answer.accepted ? firstOf(answer.files) : QString();
}

QString FileDialogEx::applySaveExtension(const QString &name, const QString &selectedFilter)
{
    const int open = selectedFilter.indexOf(QLatin1Char('('));
    const int close = selectedFilter.indexOf(QLatin1Char(')'));
    if (open < 0 || close < open + 2)
        return name; // No "(*...)" pattern: nothing to append.
    const QString ext = selectedFilter.mid(open + 2, close - open - 2);
    // "(*.*)" and the like name no extension at all.
    if (ext.contains(QLatin1Char('*')) || ext.contains(QLatin1Char('?')))
        return name;
    if (name.endsWith(ext, Qt::CaseInsensitive))
        return name;
    return name + ext;
}
