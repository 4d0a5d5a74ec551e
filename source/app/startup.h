#ifndef STARTUP_H
#define STARTUP_H

#include <QFont>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <functional>

class MainWindow;
class QSettings;
class QTranslator;

// The program entry: prepares the configuration folder, settings, style,
// font, temporary folder, log file and translator, shows the main window,
// runs the event loop and restarts the program on exit code 773.
int qMain(int argc, char **argv);

// The pieces of qMain, in the order it runs them.
namespace Startup {

// Exit code with which the main window asks for a restart (language switch).
constexpr int kRestartExitCode = 773;

// The start-up keys of "FerrolyzerSettings.ini". A missing or malformed value
// gives the default.
struct StartupOptions
{
    bool autoScale = true;                         // "Ferrolyzer/AutoScale"
    bool logToFile = true;                         // "Ferrolyzer/LogToFileFlag"
    QString fontFamily = QStringLiteral("SimSun"); // "Ferrolyzer/Font/Family"
    int fontSize = 9;                              // "Ferrolyzer/Font/Size"
    QString fontStyleName;                         // "Ferrolyzer/Font/StyleName"
    QString language = QStringLiteral("Chinese");  // "language"; without it the system's language
    QStringList problems;                          // malformed values met, for the log
};

// Steps 1-2: creates home + "/quellan/ferrolyzer/configs" when missing and
// sets configDir. Returns false when the folder is not there or not writable
// afterwards (start-up goes on; the user is told once the application exists).
bool prepareConfigFolder();

// Steps 3-4 (and the later reads of the same file): the start-up keys. A
// missing "language" follows `system` (see defaultLanguage).
StartupOptions readStartupOptions(QSettings &settings, const QLocale &system = QLocale::system());

// The interface language of a first start, before any is stored: "Chinese"
// when the system's language is Chinese, "English" for every other.
QString defaultLanguage(const QLocale &system);

// The language in effect: the stored "language", else defaultLanguage.
QString currentLanguage(QSettings &settings, const QLocale &system = QLocale::system());

// A problem with the main settings file that means settings cannot be read
// or kept (a folder in its place, a file that cannot be read or written),
// as a message for the user; empty when there is none.
QString mainSettingsFileProblem();

// Step 5. Scaling follows "Ferrolyzer/AutoScale" where the system supports it
// (Windows 10 or later; every Linux desktop); high-DPI pixmaps always.
void applyHighDpiAttributes(bool autoScale);

// Step 8: "fusion" wrapped in FlatSubWindowStyle, owned by the application.
void applyStyle();

// Step 9: the interface font (see interfaceFont).
void applyFont(const StartupOptions &options);

// The font the interface draws in: the configured family when the system
// has it (an explicit family in the settings, or the default SimSun where
// it is installed); otherwise the system's interface font. Either is
// followed, for Chinese texts, by the simplified-Chinese font the set-up
// installs (cjkFamily), so that a missing family is never replaced by whatever serif
// face the font configuration finds. The size is the configured one; the
// style name only goes with the configured family.
QFont interfaceFont(const StartupOptions &options);

// Whether the system has a font of that family (any letter case), not a
// substitute for it.
bool fontFamilyInstalled(const QString &family);

// The sans-serif simplified-Chinese family for Han characters: the first
// installed of the known ones (the set-up's "Noto Sans CJK SC" first), else
// any installed family that writes simplified Chinese and is no serif or
// monospaced face; empty when there is none.
QString cjkFamily();

// Step 10: the system temporary folder + "/quellan/ferrolyzer".
QString prepareTempFolder();

// Step 11: sets logToFile and, when on, starts the log file.
void prepareLogging(bool logToFileFlag);

// Step 13: "lang_English.qm" for exactly "English", else "lang_Chinses.qm".
QString translationFileName(const QString &language);

// Steps 13-14: loads the translation file from the application folder into
// `translator` and installs it, whatever the load gave. Returns the load result.
bool loadAndInstallTranslator(QTranslator &translator, const QString &language);

// Qt's own catalogue for `language`: "qtbase_zh_CN.qm" for every language
// but exactly "English" (for which Qt's texts need none), else empty.
QString qtTranslationFileName(const QString &language);

// Loads Qt's own catalogue (file dialogs, standard buttons) from the
// toolkit's translation folder or the program's "translations" folder and
// installs it. False (with a log line when one was wanted) when none loaded.
bool loadAndInstallQtTranslator(QTranslator &translator, const QString &language);

// Shows the warning about a configuration folder that could not be created.
void warnConfigFolderUnusable(const QString &folder);

// Step 16: the project file named by the first argument (after the program
// name and the toolkit's options), when it ends with ".frzprj" in any letter
// case and exists as a file; otherwise empty.
QString projectFileArgument(const QStringList &arguments);

// Step 16: loads `path` into `window` without asking, 500 ms after the event
// loop starts; nothing happens when the window is gone by then.
void scheduleProjectLoad(MainWindow *window, const QString &path);

// Starts a program detached; returns whether it started.
using Relauncher = std::function<bool(const QString &program, const QStringList &arguments)>;
bool startDetachedRelauncher(const QString &program, const QStringList &arguments);

// Step 18: for exit code 773 starts the program's own executable again
// (no arguments) through `relaunch` and returns 0; any other code is
// returned unchanged and nothing is started.
int finishExitCode(int exitCode, const Relauncher &relaunch);

} // namespace Startup

#endif // STARTUP_H
