/*
 * Runs the program's start-up sequence and supplies the steps it is made of. qMain reads the
 * settings into one StartupOptions value before the application object exists, then hands that
 * value to the scaling, style, font, logging and translation steps. Unusable settings are
 * collected as text on the way and logged once logging is set up. The order matters: scaling
 * attributes come before QApplication, fonts and message boxes after it, and the translators
 * before the main window, whose texts they supply. After the event loop ends, one special exit
 * code starts the program anew.
 */
#include "startup.h"

#include "appsettings.h"
#include "flatsubwindowstyle.h"
#include "helpers.h"
#include "logfile.h"
#include "mainwindow.h"
#include "prompter.h"
#include "recordfile.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLibraryInfo>
#include <QOperatingSystemVersion>
#include <QProcess>
#include <QSettings>
#include <QStyleFactory>
#include <QTimer>
#include <QTranslator>

#include <memory>

namespace Startup {

namespace {

bool readBool(QSettings &settings, const QString &key, bool fallback, QStringList &problems)
{
    return readSettingBool(settings, key, fallback, &problems);
}

// A missing key gives the fallback silently; a value that is present but unusable gives it too and
// adds a line to `problems`. QSettings reads an unquoted INI value with a comma, such as A,B, as a
// string list, so it fails the String test and is reported as "A,B". Trimming serves the blank
// test alone; the text is returned as stored.
QString readString(QSettings &settings, const QString &key, const QString &fallback, bool allowEmpty,
                   QStringList &problems)
{
    const QVariant v = settings.value(key);
    if (!v.isValid())
        return fallback;
    if (v.type() == QVariant::String) {
        const QString text = v.toString();
        if (allowEmpty || !text.trimmed().isEmpty())
            return text;
    }
    // The three-string form of arg() fills all places in one pass, so a stored value that itself
    // contains "%3" is shown as written.
    problems << QStringLiteral("%1 = \"%2\" is not usable, using \"%3\"")
                    .arg(key, v.toStringList().join(QLatin1Char(',')), fallback);
    return fallback;
}

// Text is trimmed and must be a whole number above zero: " 12 " gives 12, while "0", "-3", "9.5"
// and a number too large for int give the fallback and a line in `problems`.
int readPositiveInt(QSettings &settings, const QString &key, int fallback, QStringList &problems)
{
    const QVariant v = settings.value(key);
    if (!v.isValid())
        return fallback;
    bool ok = false;
    const int value = v.type() == QVariant::String ? v.toString().trimmed().toInt(&ok) : v.toInt(&ok);
    if (ok && value > 0)
        return value;
    problems << QStringLiteral("%1 = \"%2\" is not a positive number, using %3")
                    .arg(key, v.toStringList().join(QLatin1Char(',')))
                    .arg(fallback);
    return fallback;
}

} // namespace

// initConfigDir() has to run first, because configDir is read right after it. False also covers a
// path that exists but is a file. qMain keeps the result until a QApplication exists, since no
// message box can be shown earlier.
bool prepareConfigFolder()
{
    initConfigDir();
    const QFileInfo folder(configDir);
    return folder.isDir() && folder.isWritable();
}

// The test is on the language alone, so a Chinese locale of any region or script gives "Chinese",
// and a German one gives "English".
QString defaultLanguage(const QLocale &system)
{
    return system.language() == QLocale::Chinese ? QStringLiteral("Chinese") : QStringLiteral("English");
}

// Follows the same rule as the language read in readStartupOptions, so both agree on one file; a
// refused value is not reported a second time here.
QString currentLanguage(QSettings &settings, const QLocale &system)
{
    QStringList ignored;
    return readString(settings, QStringLiteral("language"), defaultLanguage(system), true, ignored);
}

// Returns a text for the user, or an empty string when there is nothing to report. The checks
// build on each other: existence, then being a file, then reading, then writing, so the first one
// that fails names the cause.
QString mainSettingsFileProblem()
{
    const QString path = configDir + QLatin1String(kMainSettingsFile);
    const QFileInfo info(path);
    const QString shown = QDir::toNativeSeparators(path);
    if (!info.exists()) {
        const QFileInfo folder(configDir);
        if (folder.isDir() && !folder.isWritable())
            return QCoreApplication::translate("Startup", "设置文件无法创建：\n%1\n更改的设置将无法保存。").arg(shown);
        // A settings file that does not exist yet is normal, for instance on a first run, and the
        // defaults apply.
        return QString();
    }
    if (!info.isFile())
        return QCoreApplication::translate("Startup", "设置文件的位置被一个文件夹占用：\n%1\n将使用默认设置，更改的设置也无法保存。")
            .arg(shown);
    if (!info.isReadable())
        return QCoreApplication::translate("Startup", "设置文件无法读取：\n%1\n将使用默认设置，更改的设置也无法保存。").arg(shown);
    if (!info.isWritable())
        return QCoreApplication::translate("Startup", "设置文件无法写入：\n%1\n更改的设置将无法保存。").arg(shown);
    return QString();
}

// Nothing is logged here, because this runs before prepareLogging; refused values travel in
// `problems`. A blank font family is refused since it names no font, whereas an empty style name
// is a valid choice and also the default.
StartupOptions readStartupOptions(QSettings &settings, const QLocale &system)
{
    StartupOptions o;
    QStringList problems;
    o.autoScale = readBool(settings, QStringLiteral("Ferrolyzer/AutoScale"), true, problems);
    o.logToFile = readBool(settings, QStringLiteral("Ferrolyzer/LogToFileFlag"), true, problems);
    o.fontFamily = readString(settings, QStringLiteral("Ferrolyzer/Font/Family"), QStringLiteral("SimSun"),
                              false, problems);
    o.fontSize = readPositiveInt(settings, QStringLiteral("Ferrolyzer/Font/Size"), 9, problems);
    o.fontStyleName = readString(settings, QStringLiteral("Ferrolyzer/Font/StyleName"), QString(), true,
                                 problems);
    o.language = readString(settings, QStringLiteral("language"), defaultLanguage(system), true, problems);
    o.problems = problems;
    return o;
}

// Must run before the QApplication is constructed, as Qt reads the scaling attribute while it sets
// up the screens. This is why the settings are read so early.
void applyHighDpiAttributes(bool autoScale)
{
    // On Windows the scaling follows the setting only from Windows 10 on;
    // the other systems always honour it.
#ifdef Q_OS_WIN
    const bool systemScales = QOperatingSystemVersion::current() >= QOperatingSystemVersion::Windows10;
#else
    const bool systemScales = true;
#endif
    if (systemScales && autoScale)
        QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
}

void applyStyle()
{
    // QApplication takes ownership of the style, so it is not deleted here.
    QApplication::setStyle(new FlatSubWindowStyle(QStyleFactory::create(QStringLiteral("fusion"))));
}

// Needs the application object, because it queries the font database. Letter case and a foundry
// suffix do not count: "helvetica" matches "Helvetica [Adobe]", whose part before " [" is compared
// as well.
bool fontFamilyInstalled(const QString &family)
{
    const QString wanted = family.trimmed();
    if (wanted.isEmpty())
        return false;
    const QStringList families = QFontDatabase().families();
    for (const QString &f : families) {
        // Foundry-qualified names read "Family [Foundry]".
        if (f.compare(wanted, Qt::CaseInsensitive) == 0
            || f.section(QStringLiteral(" ["), 0, 0).compare(wanted, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Finds a family for Chinese characters in two passes. The list is in order of preference: with
// both "WenQuanYi Zen Hei" and "Microsoft YaHei" installed, the former wins. Otherwise the first
// proportional family with Simplified Chinese support and neither "Serif" nor "Mono" in its name
// is taken. An empty result means none was found, which interfaceFont handles.
QString cjkFamily()
{
    static const char *const known[] = {"Noto Sans CJK SC", "Source Han Sans SC", "Source Han Sans CN",
                                        "WenQuanYi Micro Hei", "WenQuanYi Zen Hei", "Microsoft YaHei",
                                        "PingFang SC", "Droid Sans Fallback"};
    for (const char *name : known) {
        if (fontFamilyInstalled(QString::fromLatin1(name)))
            return QString::fromLatin1(name);
    }
    QFontDatabase db;
    for (const QString &f : db.families(QFontDatabase::SimplifiedChinese)) {
        if (!f.contains(QLatin1String("Serif"), Qt::CaseInsensitive) && !f.contains(QLatin1String("Mono"), Qt::CaseInsensitive)
            && !db.isFixedPitch(f))
            return f.section(QStringLiteral(" ["), 0, 0);
    }
    return QString();
}

QFont interfaceFont(const StartupOptions &options)
{
    QFont font = QApplication::font();
    const QString cjk = cjkFamily();
    if (fontFamilyInstalled(options.fontFamily)) {
        // The second family supplies characters the first one lacks. With SimSun configured and
        // "Microsoft YaHei" found, the list is SimSun, Microsoft YaHei; the comparison keeps the
        // same family from being listed twice.
        QStringList families{options.fontFamily};
        if (!cjk.isEmpty() && cjk.compare(options.fontFamily, Qt::CaseInsensitive) != 0)
            families << cjk;
        font.setFamily(options.fontFamily);
        font.setFamilies(families);
        font.setStyleName(options.fontStyleName);
    } else {
        // The family the system's interface font resolves to (the theme may
        // name an alias or a family the font configuration replaces).
        const QString system = QFontInfo(QFontDatabase::systemFont(QFontDatabase::GeneralFont)).family();
        QStringList families{system};
        if (!cjk.isEmpty() && !families.contains(cjk))
            families << cjk;
        font.setFamily(families.first());
        font.setFamilies(families);
        // The configured style name belongs to the family that is not installed, so it is not
        // carried over to the replacement.
        font.setStyleName(QString());
        // A sans-serif face also where the system names none of its own.
        font.setStyleHint(QFont::SansSerif);
        qCInfo(logWindow).noquote() << "font family" << options.fontFamily << "is not installed, using"
                          << families.join(QStringLiteral(", "));
    }
    // The configured size applies in both cases, also when the family was replaced.
    font.setPointSize(options.fontSize);
    return font;
}

void applyFont(const StartupOptions &options)
{
    QApplication::setFont(interfaceFont(options));
}

QString prepareTempFolder()
{
    const QString dir = QDir::tempPath() + QStringLiteral("/quellan/ferrolyzer");
    if (!QFileInfo::exists(dir))
        makePath(dir);
    return dir;
}

void prepareLogging(bool logToFileFlag)
{
    logToFile = logToFileFlag;
    if (logToFile)
        startLogFile();
}

// Any value other than exactly "English" selects the second catalogue, so an unknown language
// still gets a file name.
QString translationFileName(const QString &language)
{
    return language == QLatin1String("English") ? QStringLiteral("lang_English.qm")
                                                : QStringLiteral("lang_Chinses.qm");
}

// The result tells whether the catalogue was loaded, not whether it was installed. Without a
// catalogue, translate() returns the source texts, which are Chinese in this code. The caller must
// keep `translator` alive as long as its texts are needed, since a destroyed translator is removed
// from the application.
bool loadAndInstallTranslator(QTranslator &translator, const QString &language)
{
    const QString file = translationFileName(language);
    const bool loaded = translator.load(QCoreApplication::applicationDirPath() + QLatin1Char('/') + file);
    qCDebug(logWindow).noquote() << QStringLiteral("Loading the catalogue ") + file << (loaded ? "succeeded" : "failed");
    const bool installed = QCoreApplication::installTranslator(&translator);
    qCDebug(logWindow) << "Installing the catalogue" << (installed ? "succeeded" : "failed");
    return loaded;
}

QString qtTranslationFileName(const QString &language)
{
    return language == QLatin1String("English") ? QString() : QStringLiteral("qtbase_zh_CN.qm");
}

// False means either that English needs no catalogue or that no folder had the file; only the
// second case is logged as a warning. The first folder that has the file wins.
bool loadAndInstallQtTranslator(QTranslator &translator, const QString &language)
{
    const QString file = qtTranslationFileName(language);
    if (file.isEmpty())
        return false; // Qt's own texts are English
    // The toolkit's translation folder, else a "translations" folder next to
    // the program (an installation that brings its own copy).
    const QStringList folders{QLibraryInfo::location(QLibraryInfo::TranslationsPath),
                              QCoreApplication::applicationDirPath() + QStringLiteral("/translations")};
    for (const QString &folder : folders) {
        if (translator.load(file, folder)) {
            qCDebug(logWindow).noquote() << QStringLiteral("Loaded the catalogue ") + folder + QLatin1Char('/') + file;
            QCoreApplication::installTranslator(&translator);
            return true;
        }
    }
    qCWarning(logData).noquote() << "Qt's own translation" << file << "not found in"
                                 << folders.join(QStringLiteral(", "))
                                 << "- its dialogs and buttons stay English";
    return false;
}

void warnConfigFolderUnusable(const QString &folder)
{
    qCWarning(logWindow) << "cannot create the configuration folder" << folder;
    // The box has no parent because the main window is created later.
    Prompter::warning(nullptr, QCoreApplication::translate("Startup", "提示"),
                      QCoreApplication::translate("Startup", "无法创建配置文件夹：\n%1")
                          .arg(QDir::toNativeSeparators(folder)));
}

// Looks at the first argument alone: an existing "a.FRZPRJ" is accepted, but an argument placed
// before it hides it. A folder with that ending gives an empty string.
QString projectFileArgument(const QStringList &arguments)
{
    if (arguments.isEmpty())
        return QString();
    const QString path = arguments.first();
    if (!path.endsWith(QLatin1String(".frzprj"), Qt::CaseInsensitive))
        return QString();
    return QFileInfo(path).isFile() ? path : QString();
}

void scheduleProjectLoad(MainWindow *window, const QString &path)
{
    // The timer fires from an event loop, so the window is shown first. Passing `window` as
    // context drops the call if the window is destroyed earlier, and `path` is captured by value
    // because the caller's string may be gone by then.
    QTimer::singleShot(500, window, [window, path] { window->loadProjectFromFile(path, false); });
}

bool startDetachedRelauncher(const QString &program, const QStringList &arguments)
{
    return QProcess::startDetached(program, arguments);
}

// An ordinary code passes through unchanged. The restart code becomes 0 for the calling process,
// whether or not a relauncher is given. The new instance gets no arguments, so a project named on
// the first command line is not loaded again.
int finishExitCode(int exitCode, const Relauncher &relaunch)
{
    if (exitCode != kRestartExitCode)
        return exitCode;
    if (relaunch)
        relaunch(QCoreApplication::applicationFilePath(), QStringList());
    return 0;
}

} // namespace Startup

int qMain(int argc, char **argv)
{
    using namespace Startup;

    // 1-2: the configuration folder and configDir.
    const bool configUsable = prepareConfigFolder();
    // 3-4: the main settings file, read before the application object exists.
    StartupOptions options;
    {
        // The scope closes the settings object before the application is constructed; later steps
        // use the copies in `options`.
        const std::unique_ptr<QSettings> settings = openSettings();
        options = readStartupOptions(*settings);
    }
    // 5
    applyHighDpiAttributes(options.autoScale);
    // 6
    QApplication app(argc, argv);
    // Test runs of the real program end themselves after FERRO_QUIT_AFTER_MS,
    // also while a message box of the start-up is open.
    bool quitRequested = false;
    bool quitOk = false;
    const int quitAfterMs = qEnvironmentVariableIntValue("FERRO_QUIT_AFTER_MS", &quitOk);
    if (quitOk && quitAfterMs > 0) {
        // The countdown starts with the first event processing (the event
        // loop, or a start-up message box), so a slow start on a loaded
        // machine does not eat into it.
        QTimer::singleShot(0, &app, [&app, &quitRequested, quitAfterMs] {
            QTimer::singleShot(quitAfterMs, &app, [&quitRequested] {
                // exit() ends the loops running now but has no effect on one started later. If a
                // start-up message box is open, the flag makes qMain skip app.exec(), which would
                // otherwise run on with no countdown left.
                quitRequested = true;
                QCoreApplication::exit(0); // ends nested loops too
            });
        });
    }
    // 8-9 (7 is part of the options)
    applyStyle();
    applyFont(options);
    // 10
    prepareTempFolder();
    // 11
    prepareLogging(options.logToFile);
    // Record files a killed or crashed run left behind; those of instances
    // still running are locked and stay.
    removeStaleRecordFiles(dataCacheDir());
    // The values were refused back when the settings were read; they are logged here because
    // logging has just been set up.
    for (const QString &problem : options.problems)
        qCWarning(logWindow).noquote() << "A setting of FerrolyzerSettings.ini was refused:" << problem;
    // 12
    qCDebug(logWindow) << "Program folder:" << QCoreApplication::applicationDirPath();
    // 13-14
    QTranslator translator;
    // Both translators are installed before the warnings below and the main window, so those texts
    // come out translated, and both live until after the window is destroyed.
    loadAndInstallTranslator(translator, options.language);
    // Qt's own dialogs and standard buttons follow the interface language.
    QTranslator qtTranslator;
    loadAndInstallQtTranslator(qtTranslator, options.language);
    // At most one of the two warnings appears: with an unusable folder, checking the file in it
    // would add nothing.
    if (!configUsable) {
        warnConfigFolderUnusable(configDir);
    } else {
        const QString problem = mainSettingsFileProblem();
        if (!problem.isEmpty()) {
            qCWarning(logWindow).noquote() << "FerrolyzerSettings.ini cannot be used:" << problem;
            Prompter::warning(nullptr, QCoreApplication::translate("Startup", "提示"), problem);
        }
    }

    // 15
    auto window = std::make_unique<MainWindow>();
    window->setEndsProgram(true);
    window->show();

    // 16: what is left of the command line after the toolkit took its options.
    QStringList arguments;
    // Index 0 is the program itself. QApplication has already removed its own options and lowered
    // argc, so "-style fusion x.frzprj" leaves x.frzprj as the first argument.
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const QString project = projectFileArgument(arguments);
    if (!project.isEmpty())
        scheduleProjectLoad(window.get(), project);

    // 17
    int exitCode = quitRequested ? 0 : app.exec();
    // 18
    exitCode = finishExitCode(exitCode, startDetachedRelauncher);
    // 19
    window.reset();
    return exitCode;
}
