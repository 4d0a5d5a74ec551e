// Start-up pieces (folders, settings, translator, project argument, restart)
// and the log file with its message handler.

#include "appsettings.h"
#include "flatsubwindowstyle.h"
#include "logfile.h"
#include "scriptedprompter.h"
#include "startup.h"
#include "testenv.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QRawFont>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStyle>
#include <QTemporaryDir>
#include <QThread>
#include <QTranslator>
#include <QtTest>

#include <memory>

#include <unistd.h>

namespace {

// One log line, CR LF split off at "\n".
const QRegularExpression kLine(QStringLiteral(
    "^\\[ \\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}:\\d{3} \\]: (Debug|Info|Warning|Critical|Fatal):\\t(.*) "
    "\\(file:(.*), line:(\\d+), func: (.*)\\)\\r$"));

QStringList readLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromLocal8Bit(f.readAll()).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

// Points the log globals at `path` and installs the handler; undoes it all
// when destroyed.
class HandlerScope
{
public:
    explicit HandlerScope(const QString &path)
        : file(path)
    {
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        savedFlag = logToFile;
        savedFile = logFile;
        logToFile = true;
        logFile = &file;
        previous = qInstallMessageHandler(logMessageHandler);
    }
    ~HandlerScope()
    {
        qInstallMessageHandler(previous);
        logToFile = savedFlag;
        logFile = savedFile;
    }
    QFile file;

private:
    bool savedFlag;
    QFile *savedFile;
    QtMessageHandler previous;
};

void writeIni(const QString &path, const QByteArray &text)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
}

// HOME for the duration of one test.
class HomeScope
{
public:
    explicit HomeScope(const QString &home)
        : saved(qgetenv("HOME"))
        , savedConfigDir(configDir)
    {
        qputenv("HOME", home.toLocal8Bit());
    }
    ~HomeScope()
    {
        qputenv("HOME", saved);
        configDir = savedConfigDir;
    }

private:
    QByteArray saved;
    QString savedConfigDir;
};

} // namespace

class TestCoreStartup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    // Start-up
    void configFolderCreatedFromScratch();
    void unusableConfigFolder();
    void defaultsWithoutSettingsFile();
    void fontWithoutDefaultFamily();
    void settingsValues_data();
    void settingsValues();
    void translationFile_data();
    void translationFile();
    void translatorLoadsCatalogue();
    void projectArgument_data();
    void projectArgument();
    void exitCodes_data();
    void exitCodes();
    void languageFollowsSystem_data();
    void languageFollowsSystem();
    void settingsFileProblems();

    // Log file and message handler
    void rotation_data();
    void rotation();
    void lineFormat();
    void messageWithoutContext();
    void twoThreadsWriteWholeLines();
    void fatalMessageAborts();
    void loggingOffCreatesNothing();
    void sameSecondRestartKeepsFirstLog();
};

void TestCoreStartup::initTestCase()
{
    // Child mode of fatalMessageAborts: log a fatal message into the named
    // file; the process must abort inside qFatal.
    const QByteArray fatalFile = qgetenv("FERRO_FATAL_CHILD_LOG");
    if (!fatalFile.isEmpty()) {
        auto *file = new QFile(QString::fromLocal8Bit(fatalFile));
        file->open(QIODevice::WriteOnly | QIODevice::Truncate);
        logToFile = true;
        logFile = file;
        qInstallMessageHandler(logMessageHandler);
        qDebug("before the end");
        qFatal("the end %d", 42);
        qDebug("after the end"); // never reached
        ::exit(0);
    }
}

void TestCoreStartup::languageFollowsSystem_data()
{
    QTest::addColumn<QString>("system");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("language");
    QTest::newRow("Chinese system") << "zh_CN" << QVariant() << "Chinese";
    QTest::newRow("Chinese system, Taiwan") << "zh_TW" << QVariant() << "Chinese";
    QTest::newRow("German system") << "de_DE" << QVariant() << "English";
    QTest::newRow("C locale") << "C" << QVariant() << "English";
    QTest::newRow("stored wins over a Chinese system") << "zh_CN" << QVariant("English") << "English";
    QTest::newRow("stored wins over an English system") << "en_GB" << QVariant("Chinses") << "Chinses";
}

// A first start with no stored language follows the system; a stored one wins.
void TestCoreStartup::languageFollowsSystem()
{
    QFETCH(QString, system);
    QFETCH(QVariant, stored);
    QFETCH(QString, language);
    const QString path = TestEnv::root() + "/language.ini";
    QFile::remove(path);
    {
        const auto s = openSettingsAt(path);
        if (stored.isValid())
            s->setValue(QStringLiteral("language"), stored);
    }
    const auto settings = openSettingsAt(path);
    QCOMPARE(Startup::readStartupOptions(*settings, QLocale(system)).language, language);
    QCOMPARE(Startup::currentLanguage(*settings, QLocale(system)), language);
}

// A settings file that cannot be read or kept is named to the user.
void TestCoreStartup::settingsFileProblems()
{
    const QString home = TestEnv::root() + "/home-settings";
    QVERIFY(QDir().mkpath(home));
    HomeScope scope(home);
    QVERIFY(Startup::prepareConfigFolder());
    const QString file = configDir + "FerrolyzerSettings.ini";

    QCOMPARE(Startup::mainSettingsFileProblem(), QString()); // none yet: created on the first save
    writeIni(file, "[Ferrolyzer]\nAutoScale=true\n");
    QCOMPARE(Startup::mainSettingsFileProblem(), QString());

    QVERIFY(QFile::remove(file));
    QVERIFY(QDir().mkpath(file));
    QCOMPARE(Startup::mainSettingsFileProblem(),
             QStringLiteral("设置文件的位置被一个文件夹占用：\n%1\n将使用默认设置，更改的设置也无法保存。").arg(file));
    QVERIFY(QDir(file).removeRecursively());

    // Permissions do not bind the superuser; the rest only for other users.
    if (::geteuid() == 0) {
        qInfo("running as root: the unreadable and unwritable settings-file cases are left out "
              "(permissions do not bind the superuser)");
        return;
    }
    writeIni(file, "[Ferrolyzer]\n");
    QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner));
    QCOMPARE(Startup::mainSettingsFileProblem(), QStringLiteral("设置文件无法写入：\n%1\n更改的设置将无法保存。").arg(file));
    QVERIFY(QFile::setPermissions(file, QFileDevice::WriteOwner));
    QCOMPARE(Startup::mainSettingsFileProblem(),
             QStringLiteral("设置文件无法读取：\n%1\n将使用默认设置，更改的设置也无法保存。").arg(file));
    QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
}

void TestCoreStartup::configFolderCreatedFromScratch()
{
    const QString home = TestEnv::root() + "/home-fresh";
    QVERIFY(QDir().mkpath(home));
    HomeScope scope(home);
    QVERIFY(!QFileInfo::exists(home + "/quellan"));

    QVERIFY(Startup::prepareConfigFolder());
    QCOMPARE(configDir, home + "/quellan/ferrolyzer/configs/");
    QVERIFY(QFileInfo(home + "/quellan").isDir());
    QVERIFY(QFileInfo(home + "/quellan/ferrolyzer").isDir());
    QVERIFY(QFileInfo(home + "/quellan/ferrolyzer/configs").isDir());

    // A second start finds everything in place.
    QVERIFY(Startup::prepareConfigFolder());
    QCOMPARE(configDir, home + "/quellan/ferrolyzer/configs/");
}

void TestCoreStartup::unusableConfigFolder()
{
    // A file where the folder should be: nothing can be created below it.
    const QString home = TestEnv::root() + "/home-blocked";
    QVERIFY(QDir().mkpath(home));
    writeIni(home + "/quellan", "not a folder");
    HomeScope scope(home);

    QVERIFY(!Startup::prepareConfigFolder());
    QCOMPARE(configDir, home + "/quellan/ferrolyzer/configs/");

    // Reading the settings gives the defaults.
    const auto settings = openSettings();
    const Startup::StartupOptions o = Startup::readStartupOptions(*settings);
    QCOMPARE(o.logToFile, true);
    QCOMPARE(o.fontSize, 9);

    ScriptedPrompter prompter;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cannot create the configuration folder"));
    Startup::warnConfigFolderUnusable(configDir);
    QCOMPARE(prompter.prompts().size(), 1);
    const Prompter::Prompt p = prompter.prompts().first();
    QCOMPARE(p.kind, Prompter::Kind::Warning);
    QCOMPARE(p.title, QStringLiteral("提示"));
    QCOMPARE(p.text, QStringLiteral("无法创建配置文件夹：\n") + QDir::toNativeSeparators(configDir));
}

void TestCoreStartup::defaultsWithoutSettingsFile()
{
    const auto settings = openSettingsAt(TestEnv::root() + "/no-such-file.ini");
    const Startup::StartupOptions o = Startup::readStartupOptions(*settings);
    QCOMPARE(o.autoScale, true);
    QCOMPARE(o.logToFile, true);
    QCOMPARE(o.fontFamily, QStringLiteral("SimSun"));
    QCOMPARE(o.fontSize, 9);
    QCOMPARE(o.fontStyleName, QString());
    // The tests run under the C locale: English.
    QCOMPARE(o.language, QStringLiteral("English"));
    QCOMPARE(Startup::translationFileName(o.language), QStringLiteral("lang_English.qm"));
    QVERIFY(o.problems.isEmpty());

    // The style and font those options give.
    Startup::applyStyle();
    auto *style = dynamic_cast<FlatSubWindowStyle *>(QApplication::style());
    QVERIFY(style);
    QCOMPARE(style->baseStyle()->objectName().toLower(), QStringLiteral("fusion"));
    Startup::applyFont(o);
    if (Startup::fontFamilyInstalled(QStringLiteral("SimSun")))
        QCOMPARE(QFontInfo(QApplication::font()).family(), QStringLiteral("SimSun"));
    QCOMPARE(QApplication::font().pointSize(), 9);
    QCOMPARE(QApplication::font().styleName(), QString());

    const QString temp = Startup::prepareTempFolder();
    QCOMPARE(temp, QDir::tempPath() + "/quellan/ferrolyzer");
    QVERIFY(QFileInfo(temp).isDir());
}

// A machine without SimSun (the default family) draws in the system's
// interface font, with the simplified-Chinese font for Han characters, not
// in the serif face the font configuration would put in SimSun's place; a
// family stored in the settings is used as it is.
void TestCoreStartup::fontWithoutDefaultFamily()
{
    if (Startup::fontFamilyInstalled(QStringLiteral("SimSun")))
        QSKIP("SimSun is installed here: the default family is used");
    const QFont before = QApplication::font();
    auto restore = qScopeGuard([before] { QApplication::setFont(before); });
    const QString system = QFontInfo(QFontDatabase::systemFont(QFontDatabase::GeneralFont)).family();

    const auto none = openSettingsAt(TestEnv::root() + "/font-default.ini");
    Startup::applyFont(Startup::readStartupOptions(*none, QLocale(QLocale::Chinese, QLocale::China)));
    const QFontInfo shown(QApplication::font());
    QCOMPARE(shown.family(), system);
    QVERIFY2(!shown.family().contains(QLatin1String("Serif")), qPrintable(shown.family()));
    QVERIFY(!QFontInfo(QApplication::font()).fixedPitch());
    QCOMPARE(QApplication::font().pointSize(), 9);
    if (Startup::cjkFamily().isEmpty())
        FERRO_ORACLE_MISSING("a simplified-Chinese font (Debian package fonts-noto-cjk)");
    QCOMPARE(Startup::cjkFamily(), QStringLiteral("Noto Sans CJK SC"));
    QVERIFY2(QApplication::font().families().contains(Startup::cjkFamily()),
             qPrintable(QApplication::font().families().join(", ")));
    // A Han character is drawn from the Chinese font, not a serif one.
    const QRawFont han = QRawFont::fromFont(QApplication::font(), QFontDatabase::SimplifiedChinese);
    QVERIFY(han.isValid());
    QVERIFY2(!han.familyName().contains(QLatin1String("Serif")), qPrintable(han.familyName()));

    // An explicit family in the settings wins, with its style.
    QString other;
    for (const QString &f : QFontDatabase().families(QFontDatabase::Latin)) {
        if (f != system && !QFontDatabase().isPrivateFamily(f) && !f.contains(QLatin1Char('[')))
            other = f;
        if (other == QLatin1String("DejaVu Serif"))
            break;
    }
    QVERIFY2(!other.isEmpty(), "a second installed family");
    {
        const auto s = openSettingsAt(TestEnv::root() + "/font-explicit.ini");
        s->setValue(QStringLiteral("Ferrolyzer/Font/Family"), other);
        s->setValue(QStringLiteral("Ferrolyzer/Font/Size"), 11);
        s->sync();
        Startup::applyFont(Startup::readStartupOptions(*s));
    }
    QCOMPARE(QFontInfo(QApplication::font()).family(), other);
    QCOMPARE(QApplication::font().pointSize(), 11);

    // A stored family the system lacks is replaced like the default.
    {
        const auto s = openSettingsAt(TestEnv::root() + "/font-missing.ini");
        s->setValue(QStringLiteral("Ferrolyzer/Font/Family"), QStringLiteral("No Such Family Here"));
        s->sync();
        Startup::applyFont(Startup::readStartupOptions(*s));
    }
    QCOMPARE(QFontInfo(QApplication::font()).family(), system);
}

void TestCoreStartup::settingsValues_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("expected");
    QTest::addColumn<bool>("malformed");

    QTest::newRow("size abc") << QByteArray("[Ferrolyzer]\nFont\\Size=abc\n") << "fontSize" << QVariant(9) << true;
    QTest::newRow("size 0") << QByteArray("[Ferrolyzer]\nFont\\Size=0\n") << "fontSize" << QVariant(9) << true;
    QTest::newRow("size 12") << QByteArray("[Ferrolyzer]\nFont\\Size=12\n") << "fontSize" << QVariant(12) << false;
    QTest::newRow("log maybe") << QByteArray("[Ferrolyzer]\nLogToFileFlag=maybe\n") << "logToFile" << QVariant(true)
                               << true;
    QTest::newRow("log false") << QByteArray("[Ferrolyzer]\nLogToFileFlag=false\n") << "logToFile" << QVariant(false)
                               << false;
    QTest::newRow("log empty") << QByteArray("[Ferrolyzer]\nLogToFileFlag=\n") << "logToFile" << QVariant(true)
                               << true;
    QTest::newRow("scale false") << QByteArray("[Ferrolyzer]\nAutoScale=false\n") << "autoScale" << QVariant(false)
                                 << false;
    QTest::newRow("family list") << QByteArray("[Ferrolyzer]\nFont\\Family=A, B\n") << "fontFamily"
                                 << QVariant(QStringLiteral("SimSun")) << true;
    QTest::newRow("family empty") << QByteArray("[Ferrolyzer]\nFont\\Family=\n") << "fontFamily"
                                  << QVariant(QStringLiteral("SimSun")) << true;
    QTest::newRow("family utf8") << QByteArray("[Ferrolyzer]\nFont\\Family=\xe5\xae\x8b\xe4\xbd\x93\n") << "fontFamily"
                                 << QVariant(QStringLiteral("宋体")) << false;
    QTest::newRow("style name") << QByteArray("[Ferrolyzer]\nFont\\StyleName=Bold\n") << "fontStyleName"
                                << QVariant(QStringLiteral("Bold")) << false;
    QTest::newRow("language") << QByteArray("[General]\nlanguage=English\n") << "language"
                              << QVariant(QStringLiteral("English")) << false;
}

void TestCoreStartup::settingsValues()
{
    QFETCH(QByteArray, ini);
    QFETCH(QString, field);
    QFETCH(QVariant, expected);
    QFETCH(bool, malformed);

    // One file per row: the settings store caches files by path, size and time.
    const QString path = TestEnv::root() + "/values-" + QString::number(qHash(QTest::currentDataTag())) + ".ini";
    writeIni(path, ini);
    const auto settings = openSettingsAt(path);
    const Startup::StartupOptions o = Startup::readStartupOptions(*settings);
    const QVariantMap got{{"fontSize", o.fontSize},           {"logToFile", o.logToFile},
                          {"autoScale", o.autoScale},         {"fontFamily", o.fontFamily},
                          {"fontStyleName", o.fontStyleName}, {"language", o.language}};
    QCOMPARE(got.value(field), expected);
    QCOMPARE(!o.problems.isEmpty(), malformed);
}

void TestCoreStartup::translationFile_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("file");
    QTest::newRow("English") << "English" << "lang_English.qm";
    QTest::newRow("english") << "english" << "lang_Chinses.qm";
    QTest::newRow("ENGLISH") << "ENGLISH" << "lang_Chinses.qm";
    QTest::newRow("Chinses") << "Chinses" << "lang_Chinses.qm";
    QTest::newRow("Chinese") << "Chinese" << "lang_Chinses.qm";
    QTest::newRow("empty") << "" << "lang_Chinses.qm";
}

void TestCoreStartup::translationFile()
{
    QFETCH(QString, language);
    QFETCH(QString, file);
    QCOMPARE(Startup::translationFileName(language), file);
}

void TestCoreStartup::translatorLoadsCatalogue()
{
    {
        QTranslator translator;
        QTest::ignoreMessage(QtDebugMsg, "Loading the catalogue lang_English.qm succeeded");
        QTest::ignoreMessage(QtDebugMsg, "Installing the catalogue succeeded");
        QVERIFY(Startup::loadAndInstallTranslator(translator, QStringLiteral("English")));
        QCOMPARE(QCoreApplication::translate("Startup", "提示"), QStringLiteral("Notice"));
    }
    // The Chinese catalogue loads and keeps the source texts.
    QTranslator translator;
    QTest::ignoreMessage(QtDebugMsg, "Loading the catalogue lang_Chinses.qm succeeded");
    QTest::ignoreMessage(QtDebugMsg, "Installing the catalogue succeeded");
    QVERIFY(Startup::loadAndInstallTranslator(translator, QStringLiteral("english")));
    QCOMPARE(QCoreApplication::translate("Startup", "提示"), QStringLiteral("提示"));
}

void TestCoreStartup::projectArgument_data()
{
    const QString dir = TestEnv::root() + "/projects";
    QDir().mkpath(dir);
    QDir().mkpath(dir + "/folder.frzprj");
    for (const char *name : {"upper.FRZPRJ", "lower.frzprj", "other.txt"}) {
        QFile f(dir + "/" + name);
        f.open(QIODevice::WriteOnly);
    }

    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expected");
    QTest::newRow("upper case") << QStringList{dir + "/upper.FRZPRJ"} << dir + "/upper.FRZPRJ";
    QTest::newRow("lower case") << QStringList{dir + "/lower.frzprj", "extra"} << dir + "/lower.frzprj";
    QTest::newRow("missing") << QStringList{dir + "/missing.frzprj"} << QString();
    QTest::newRow("other extension") << QStringList{dir + "/other.txt"} << QString();
    QTest::newRow("folder") << QStringList{dir + "/folder.frzprj"} << QString();
    QTest::newRow("second argument") << QStringList{"-x", dir + "/lower.frzprj"} << QString();
    QTest::newRow("none") << QStringList{} << QString();
}

void TestCoreStartup::projectArgument()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);
    QCOMPARE(Startup::projectFileArgument(arguments), expected);
}

void TestCoreStartup::exitCodes_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("launchResult");
    QTest::addColumn<int>("expected");
    QTest::addColumn<bool>("relaunched");
    QTest::newRow("restart") << 773 << true << 0 << true;
    QTest::newRow("restart, launch failed") << 773 << false << 0 << true;
    QTest::newRow("error") << 1 << true << 1 << false;
    QTest::newRow("normal") << 0 << true << 0 << false;
    QTest::newRow("other") << 772 << true << 772 << false;
}

void TestCoreStartup::exitCodes()
{
    QFETCH(int, code);
    QFETCH(bool, launchResult);
    QFETCH(int, expected);
    QFETCH(bool, relaunched);

    QList<QPair<QString, QStringList>> launches;
    const int result = Startup::finishExitCode(code, [&](const QString &program, const QStringList &args) {
        launches.append({program, args});
        return launchResult;
    });
    QCOMPARE(result, expected);
    QCOMPARE(launches.size(), relaunched ? 1 : 0);
    if (relaunched) {
        QCOMPARE(launches.first().first, QCoreApplication::applicationFilePath());
        QVERIFY(launches.first().second.isEmpty());
    }
}

void TestCoreStartup::rotation_data()
{
    QTest::addColumn<int>("earlier");
    QTest::addColumn<int>("deleted");
    QTest::newRow("25 earlier") << 25 << 6;
    QTest::newRow("20 earlier") << 20 << 1;
    QTest::newRow("19 earlier") << 19 << 0;
    QTest::newRow("none") << 0 << 0;
}

void TestCoreStartup::rotation()
{
    QFETCH(int, earlier);
    QFETCH(int, deleted);

    QTemporaryDir tmp(TestEnv::root() + "/logs-XXXXXX");
    const QString dir = tmp.path();
    // Names run against the modification times, so only the times can
    // decide which files go.
    const QDateTime base = QDateTime::currentDateTime().addDays(-10);
    QStringList byAge; // oldest first
    for (int i = 0; i < earlier; ++i) {
        const QString name = QStringLiteral("log_%1.txt").arg(99 - i);
        QFile f(dir + "/" + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
        QVERIFY(f.setFileTime(base.addSecs(60 * i), QFileDevice::FileModificationTime));
        byAge << name;
    }
    // Not matching "log_*.txt", or not a file: neither counted nor deleted.
    for (const char *other : {"notes.txt", "log_1.log", "mylog_1.txt"}) {
        QFile f(dir + "/" + other);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.setFileTime(base.addDays(-100), QFileDevice::FileModificationTime);
    }
    QVERIFY(QDir(dir).mkdir("log_folder.txt"));

    rotateLogFiles(dir);

    const QStringList left = QDir(dir).entryList({"log_*.txt"}, QDir::Files, QDir::Name);
    QCOMPARE(left.size(), earlier - deleted);
    for (int i = 0; i < earlier; ++i)
        QCOMPARE(QFileInfo::exists(dir + "/" + byAge[i]), i >= deleted);
    for (const char *other : {"notes.txt", "log_1.log", "mylog_1.txt", "log_folder.txt"})
        QVERIFY2(QFileInfo::exists(dir + "/" + other), other);

    // The new run's file makes at most 20.
    std::unique_ptr<QFile> file(openNewLogFile(dir, QDateTime::currentDateTime()));
    QVERIFY(file->isOpen());
    QCOMPARE(QDir(dir).entryList({"log_*.txt"}, QDir::Files).size(), earlier - deleted + 1);
    QVERIFY(QDir(dir).entryList({"log_*.txt"}, QDir::Files).size() <= 20);
}

void TestCoreStartup::lineFormat()
{
    const QString path = TestEnv::root() + "/format.txt";
    int debugLine = 0;
    int warningLine = 0;
    {
        HandlerScope scope(path);
        debugLine = __LINE__ + 1;
        qDebug() << "hello" << 42;
        qInfo("info %s", "text");
        warningLine = __LINE__ + 1;
        qWarning().noquote() << "100%3 done, %1 left";
        qCritical("critical");
    }
    const QStringList lines = readLines(path);
    QCOMPARE(lines.size(), 4);
    const QStringList types{"Debug", "Info", "Warning", "Critical"};
    const QStringList texts{"hello 42", "info text", "100%3 done, %1 left", "critical"};
    for (int i = 0; i < 4; ++i) {
        const QRegularExpressionMatch m = kLine.match(lines[i]);
        QVERIFY2(m.hasMatch(), qPrintable(lines[i]));
        QCOMPARE(m.captured(1), types[i]);
        QCOMPARE(m.captured(2), texts[i]);
        QCOMPARE(m.captured(3), QString::fromUtf8(__FILE__));
        QVERIFY(m.captured(5).contains("lineFormat"));
    }
    QCOMPARE(kLine.match(lines[0]).captured(4).toInt(), debugLine);
    QCOMPARE(kLine.match(lines[2]).captured(4).toInt(), warningLine);

    // The time stamp is the local time of writing.
    const QString stamp = lines[0].mid(2, 23);
    const QDateTime when = QDateTime::fromString(stamp, "yyyy-MM-dd HH:mm:ss:zzz");
    QVERIFY(when.isValid());
    QVERIFY(qAbs(when.secsTo(QDateTime::currentDateTime())) < 60);
}

void TestCoreStartup::messageWithoutContext()
{
    const QString path = TestEnv::root() + "/nocontext.txt";
    {
        HandlerScope scope(path);
        logMessageHandler(QtDebugMsg, QMessageLogContext(), QStringLiteral("bare"));
    }
    const QStringList lines = readLines(path);
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines[0].endsWith(": Debug:\tbare (file:, line:0, func: )\r"), qPrintable(lines[0]));
    QVERIFY(kLine.match(lines[0]).hasMatch());
}

void TestCoreStartup::twoThreadsWriteWholeLines()
{
    const QString path = TestEnv::root() + "/threads.txt";
    const int perThread = 3000;
    {
        HandlerScope scope(path);
        auto worker = [perThread](char tag) {
            return QThread::create([tag, perThread] {
                const QByteArray pad(40, tag);
                for (int i = 0; i < perThread; ++i)
                    qDebug("%c %d %s", tag, i, pad.constData());
            });
        };
        std::unique_ptr<QThread> a(worker('a'));
        std::unique_ptr<QThread> b(worker('b'));
        a->start();
        b->start();
        QVERIFY(a->wait(60000));
        QVERIFY(b->wait(60000));
    }
    const QStringList lines = readLines(path);
    QCOMPARE(lines.size(), 2 * perThread);
    int next[2] = {0, 0};
    for (const QString &line : lines) {
        const QRegularExpressionMatch m = kLine.match(line);
        QVERIFY2(m.hasMatch(), qPrintable(line));
        const QStringList parts = m.captured(2).split(' ');
        QCOMPARE(parts.size(), 3);
        const int t = parts[0] == "a" ? 0 : 1;
        QCOMPARE(parts[1].toInt(), next[t]++); // each thread's lines in order
        QCOMPARE(parts[2], QString(40, parts[0][0]));
    }
    QCOMPARE(next[0], perThread);
    QCOMPARE(next[1], perThread);
}

void TestCoreStartup::fatalMessageAborts()
{
    const QString path = TestEnv::root() + "/fatal.txt";
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("FERRO_FATAL_CHILD_LOG", path);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // initTestCase runs before the named function and ends the child.
    child.start(QCoreApplication::applicationFilePath(), {"fatalMessageAborts"});
    QVERIFY(child.waitForFinished(120000));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);

    const QStringList lines = readLines(path);
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines[0].contains(": Debug:\tbefore the end (file:"));
    const QRegularExpressionMatch m = kLine.match(lines.last());
    QVERIFY2(m.hasMatch(), qPrintable(lines.last()));
    QCOMPARE(m.captured(1), QStringLiteral("Fatal"));
    QCOMPARE(m.captured(2), QStringLiteral("the end 42"));
}

void TestCoreStartup::loggingOffCreatesNothing()
{
    const QString home = TestEnv::root() + "/home-nolog";
    QVERIFY(QDir().mkpath(home));
    HomeScope scope(home);
    const bool savedFlag = logToFile;

    Startup::prepareLogging(false);
    QCOMPARE(logToFile, false);
    QVERIFY(!QFileInfo::exists(home + "/quellan"));
    const QtMessageHandler current = qInstallMessageHandler(nullptr);
    qInstallMessageHandler(current);
    QVERIFY(current != logMessageHandler);

    logToFile = savedFlag;
}

void TestCoreStartup::sameSecondRestartKeepsFirstLog()
{
    QTemporaryDir tmp(TestEnv::root() + "/restart-XXXXXX");
    const QDateTime start(QDate(2025, 3, 3), QTime(14, 5, 9));

    std::unique_ptr<QFile> first(openNewLogFile(tmp.path(), start));
    QVERIFY(first->isOpen());
    QCOMPARE(QFileInfo(*first).fileName(), QStringLiteral("log_20250303_140509.txt"));
    first->write("first run\r\n");
    first->flush();

    std::unique_ptr<QFile> second(openNewLogFile(tmp.path(), start));
    QVERIFY(second->isOpen());
    QCOMPARE(QFileInfo(*second).fileName(), QStringLiteral("log_20250303_140509_1.txt"));
    std::unique_ptr<QFile> third(openNewLogFile(tmp.path(), start));
    QCOMPARE(QFileInfo(*third).fileName(), QStringLiteral("log_20250303_140509_2.txt"));

    QCOMPARE(readLines(first->fileName()), QStringList{"first run\r"});
    // The suffixed names take part in the rotation.
    QCOMPARE(QDir(tmp.path()).entryList({"log_*.txt"}, QDir::Files).size(), 3);

    // A folder that does not exist gives a file that is not open.
    std::unique_ptr<QFile> none(openNewLogFile(tmp.path() + "/missing", start));
    QVERIFY(!none->isOpen());
}

FERRO_TEST_MAIN(TestCoreStartup)
#include "tst_core_startup.moc"
