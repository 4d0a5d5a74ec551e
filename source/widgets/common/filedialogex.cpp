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
    : QFileDialog(parent, caption, startDirectory(directory), shownFilter(filter))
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
        const QString filter = property(kFilterProperty).toString();
        const HookRequest request{operation,
                                  windowTitle(),
                                  property(kDirectoryProperty).toString(),
                                  property(kStartProperty).toString(),
                                  filter,
                                  this,
                                  shownFilter(filter)};
        answer = hook(request);
        if (answer.accepted && answer.selectedNameFilter.isEmpty())
            answer.selectedNameFilter = selectedNameFilter();
        // An entry named as the caller wrote it is the entry the dialog shows
        // in its place.
        const int entry = filter.split(QStringLiteral(";;")).indexOf(answer.selectedNameFilter);
        if (answer.accepted && entry >= 0)
            answer.selectedNameFilter = nameFilters().value(entry, answer.selectedNameFilter);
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

namespace {

// The names of the file types the callers' filters give, for the catalogues.
[[maybe_unused]] const char *const kFileTypeNames[] = {
    QT_TRANSLATE_NOOP("FileTypes", "All File"),
    QT_TRANSLATE_NOOP("FileTypes", "All Files"),
    QT_TRANSLATE_NOOP("FileTypes", "All Support Files"),
    QT_TRANSLATE_NOOP("FileTypes", "Any file"),
    QT_TRANSLATE_NOOP("FileTypes", "ASCII File"),
    QT_TRANSLATE_NOOP("FileTypes", "ASCII File, gzip"),
    QT_TRANSLATE_NOOP("FileTypes", "BLF Frame Logging Files"),
    QT_TRANSLATE_NOOP("FileTypes", "Bin File"),
    QT_TRANSLATE_NOOP("FileTypes", "Binary File"),
    QT_TRANSLATE_NOOP("FileTypes", "Binary Files"),
    QT_TRANSLATE_NOOP("FileTypes", "CAN File"),
    QT_TRANSLATE_NOOP("FileTypes", "CAN List File"),
    QT_TRANSLATE_NOOP("FileTypes", "CAN Relay List File"),
    QT_TRANSLATE_NOOP("FileTypes", "CAN UDS List File"),
    QT_TRANSLATE_NOOP("FileTypes", "CAN raw data"),
    QT_TRANSLATE_NOOP("FileTypes", "CAN2LIN List File"),
    QT_TRANSLATE_NOOP("FileTypes", "CANdb Network"),
    QT_TRANSLATE_NOOP("FileTypes", "Color File"),
    QT_TRANSLATE_NOOP("FileTypes", "Comma separated value"),
    QT_TRANSLATE_NOOP("FileTypes", "Comma separated value, gzip"),
    QT_TRANSLATE_NOOP("FileTypes", "Dynamic Link Library"),
    QT_TRANSLATE_NOOP("FileTypes", "ELINS Data"),
    QT_TRANSLATE_NOOP("FileTypes", "ELINS List File"),
    QT_TRANSLATE_NOOP("FileTypes", "ELINS playback file"),
    QT_TRANSLATE_NOOP("FileTypes", "EUCAN List File"),
    QT_TRANSLATE_NOOP("FileTypes", "Elmos File"),
    QT_TRANSLATE_NOOP("FileTypes", "Hex File"),
    QT_TRANSLATE_NOOP("FileTypes", "Hex Files"),
    QT_TRANSLATE_NOOP("FileTypes", "Hexadecimal File"),
    QT_TRANSLATE_NOOP("FileTypes", "Hyper Text Markup Language"),
    QT_TRANSLATE_NOOP("FileTypes", "KWP Data"),
    QT_TRANSLATE_NOOP("FileTypes", "KWP List File"),
    QT_TRANSLATE_NOOP("FileTypes", "LIN Configuration Description File"),
    QT_TRANSLATE_NOOP("FileTypes", "LIN List File"),
    QT_TRANSLATE_NOOP("FileTypes", "LIN Trace"),
    QT_TRANSLATE_NOOP("FileTypes", "LIN Trc File"),
    QT_TRANSLATE_NOOP("FileTypes", "LIN UDS List File"),
    QT_TRANSLATE_NOOP("FileTypes", "LIN raw data"),
    QT_TRANSLATE_NOOP("FileTypes", "LUMIBUS Data"),
    QT_TRANSLATE_NOOP("FileTypes", "LUMIBUS List File"),
    QT_TRANSLATE_NOOP("FileTypes", "MLX LIN List File"),
    QT_TRANSLATE_NOOP("FileTypes", "MeLiBu Data"),
    QT_TRANSLATE_NOOP("FileTypes", "MeLiBu List File"),
    QT_TRANSLATE_NOOP("FileTypes", "Motorola format for EEPROM programming"),
    QT_TRANSLATE_NOOP("FileTypes", "NCAN Data"),
    QT_TRANSLATE_NOOP("FileTypes", "NCAN List File"),
    QT_TRANSLATE_NOOP("FileTypes", "PCAN-View Trace Data"),
    QT_TRANSLATE_NOOP("FileTypes", "PWM List File"),
    QT_TRANSLATE_NOOP("FileTypes", "Seed-to-key library"),
    QT_TRANSLATE_NOOP("FileTypes", "Sent Data"),
    QT_TRANSLATE_NOOP("FileTypes", "Sent List File"),
    QT_TRANSLATE_NOOP("FileTypes", "Shared Library"),
    QT_TRANSLATE_NOOP("FileTypes", "Shared library"),
    QT_TRANSLATE_NOOP("FileTypes", "Sif Data"),
    QT_TRANSLATE_NOOP("FileTypes", "Sif List File"),
    QT_TRANSLATE_NOOP("FileTypes", "Text"),
    QT_TRANSLATE_NOOP("FileTypes", "Text File"),
    QT_TRANSLATE_NOOP("FileTypes", "Text file"),
    QT_TRANSLATE_NOOP("FileTypes", "UCAN Data"),
    QT_TRANSLATE_NOOP("FileTypes", "UCAN List File"),
    QT_TRANSLATE_NOOP("FileTypes", "gzip-compressed traces"),
};

} // namespace

QString FileDialogEx::shownFilter(const QString &filter)
{
    QStringList entries = filter.split(QStringLiteral(";;"));
    for (QString &entry : entries) {
        const int open = entry.indexOf(QLatin1Char('('));
        const QString name = (open >= 0 ? entry.left(open) : entry).trimmed();
        if (name.isEmpty())
            continue;
        const QString shown = QCoreApplication::translate("FileTypes", name.toUtf8().constData());
        if (shown != name)
            entry = shown + (open >= 0 ? entry.mid(open) : QString());
    }
    return entries.join(QStringLiteral(";;"));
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
