// The main window as start-up needs it, the delayed project load, and a
// smoke run of the real program.

#include "appsettings.h"
#include "mainwindow.h"
#include "quiet.h"
#include "scriptedprompter.h"
#include "startup.h"
#include "recordfile.h"
#include "testenv.h"

#include <QApplication>
#include <QDataStream>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QMetaType>
#include <QPointer>
#include <QMenu>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kWrongProject = QStringLiteral("工程文件格式不正确或者没有可恢复的配置：\n%1");
const QString kConfirm = QStringLiteral("打开工程会停止当前所有通道并恢复工程中的设置，是否继续？");

void setFullScreen(const QVariant &value)
{
    const auto s = openSettings();
    if (value.isValid())
        s->setValue("Ferrolyzer/AutoFullScreen", value);
    else
        s->remove("Ferrolyzer/AutoFullScreen");
    s->sync();
}

QString writeProject(const QString &name, int configFiles)
{
    const QString path = TestEnv::root() + "/" + name;
    const auto s = openSettingsAt(path);
    s->setValue("Project/Version", 1);
    if (configFiles > 0) {
        s->beginWriteArray("ConfigFiles", configFiles);
        for (int i = 0; i < configFiles; ++i) {
            s->setArrayIndex(i);
            s->setValue("Name", QStringLiteral("File%1.ini").arg(i));
        }
        s->endArray();
        // A complete project: the other two arrays are there, empty.
        s->setValue("ExtraFiles/size", 0);
        s->setValue("Views/size", 0);
    }
    s->sync();
    return path;
}

} // namespace

class TestApp : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void construction_data();
    void construction();
    void readmeListsWhatIsNotBuilt();
    void loadProjectChecks_data();
    void loadProjectChecks();
    void projectLoadedAfterLoopStarts();
    void projectLoadSkippedWhenWindowGone();
    void smokeRunOfProgram();
    void smokeRunWithProject();
    void smokeRunWithUnusableConfigFolder();
    void startRemovesStaleRecordFiles();
    void damagedLayoutRefused();
};

void TestApp::initTestCase()
{
    initConfigDir();
    // No update check against the maker's server from the tests.
    const auto s = openSettings();
    s->setValue("Ferrolyzer/AutoSoftwareUpdate", false);
    s->setValue("Ferrolyzer/AutoFirmwareUpdate", false);
    s->sync();
}

void TestApp::construction_data()
{
    QTest::addColumn<QVariant>("autoFullScreen");
    QTest::addColumn<bool>("maximized");
    QTest::newRow("no key") << QVariant() << true;
    QTest::newRow("true") << QVariant(true) << true;
    QTest::newRow("false") << QVariant(false) << false;
}

void TestApp::construction()
{
    QFETCH(QVariant, autoFullScreen);
    QFETCH(bool, maximized);
    setFullScreen(autoFullScreen);

    MainWindow w;
    QCOMPARE(w.windowTitle(), QStringLiteral("Ferrolyzer v3.3"));
    QCOMPARE(w.objectName(), QStringLiteral("MainWindow"));
    QVERIFY(!w.centralWidget());
    QVERIFY(w.isDockNestingEnabled());
    QCOMPARE(w.contextMenuPolicy(), Qt::NoContextMenu);
    QVERIFY(!w.windowIcon().pixmap(32, 32).isNull());
    QCOMPARE(bool(w.windowState() & Qt::WindowMaximized), maximized);
    if (!maximized)
        QCOMPARE(w.size(), QSize(1414, 815));

    // The device list can travel through queued connections.
    QVERIFY(QMetaType::type("DEV_STATE") != QMetaType::UnknownType);
    QVERIFY(QMetaType::type("QList<DEV_STATE>") != QMetaType::UnknownType);
}

// Every menu entry the program shows disabled (its part is not built) is
// named in the README's "Not built yet" list, by its own text or, for the
// entries every bus has ("新增…视图", "普通发送", "数据回放"), by its bus;
// and no enabled entry is named there.
void TestApp::readmeListsWhatIsNotBuilt()
{
    QFile readme(QStringLiteral(FERRO_README));
    QVERIFY(readme.open(QIODevice::ReadOnly));
    const QString all = QString::fromUtf8(readme.readAll());
    const int from = all.indexOf(QLatin1String("## Not built yet"));
    QVERIFY(from >= 0);
    const int to = all.indexOf(QLatin1String("\n## "), from + 3);
    const QString section = all.mid(from, to < 0 ? -1 : to - from).simplified();

    setFullScreen(false);
    MainWindow w;
    const QRegularExpression busWord(QStringLiteral("^(?:新增|发送)(.+?)(?:视图|数据)$"));
    int examined = 0;
    for (QMenu *menu : w.findChildren<QMenu *>()) {
        for (QAction *a : menu->actions()) {
            if (a->menu() || a->isSeparator() || a->text().isEmpty())
                continue;
            const QString text = QString(a->text()).replace(QLatin1String("&&"), QLatin1String("&"));
            ++examined;
            const bool generic = text == QStringLiteral("普通发送") || text == QStringLiteral("数据回放")
                || busWord.match(text).hasMatch();
            if (a->isEnabled()) {
                if (!generic)
                    QVERIFY2(!section.contains(QLatin1Char('"') + text + QLatin1Char('"')), qPrintable(text));
                continue;
            }
            QString named = text;
            if (generic) {
                const QRegularExpressionMatch m = busWord.match(busWord.match(text).hasMatch() ? text : menu->title());
                QVERIFY2(m.hasMatch(), qPrintable(menu->title() + QLatin1String(" / ") + text));
                named = m.captured(1);
            } else {
                named = QLatin1Char('"') + text + QLatin1Char('"');
            }
            QVERIFY2(section.contains(named), qPrintable(QStringLiteral("README does not name %1 (%2)").arg(named, text)));
        }
    }
    QVERIFY(examined > 0); // every entry may be built by now, but there are entries
}

void TestApp::loadProjectChecks_data()
{
    QTest::addColumn<int>("configFiles");
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("prompts");

    QTest::newRow("empty, no confirm") << 0 << false << int(QMessageBox::Yes) << QStringList{kWrongProject};
    // A broken file is reported before anything is asked.
    QTest::newRow("empty, confirm") << 0 << true << int(QMessageBox::Yes) << QStringList{kWrongProject};
    QTest::newRow("valid, no confirm") << 2 << false << int(QMessageBox::Yes) << QStringList{};
    QTest::newRow("valid, confirm yes") << 2 << true << int(QMessageBox::Yes) << QStringList{kConfirm};
    QTest::newRow("valid, confirm no") << 2 << true << int(QMessageBox::No) << QStringList{kConfirm};
}

void TestApp::loadProjectChecks()
{
    QFETCH(int, configFiles);
    QFETCH(bool, confirm);
    QFETCH(int, answer);
    QFETCH(QStringList, prompts);
    setFullScreen(false);

    // One file per row: the settings store caches files by path, size and time.
    const QString path =
        writeProject(QStringLiteral("check-%1.frzprj").arg(qHash(QTest::currentDataTag())), configFiles);
    ScriptedPrompter prompter{QMessageBox::StandardButton(answer)};
    MainWindow w;
    w.loadProjectFromFile(path, confirm);

    QStringList expected;
    for (const QString &p : prompts)
        expected << (p == kWrongProject ? p.arg(path) : p);
    QCOMPARE(prompter.texts(), expected);
    for (const Prompter::Prompt &p : prompter.prompts()) {
        QCOMPARE(p.title, QStringLiteral("打开工程"));
        if (p.kind == Prompter::Kind::Question)
            QCOMPARE(p.buttons, QMessageBox::StandardButtons(QMessageBox::Yes | QMessageBox::No));
        else
            QCOMPARE(p.kind, Prompter::Kind::Warning);
    }
}

void TestApp::projectLoadedAfterLoopStarts()
{
    setFullScreen(false);
    // Capital extension; a project without settings to restore shows its
    // warning, which tells that the load ran, and no confirmation question.
    const QString path = writeProject("Start.FRZPRJ", 0);
    QCOMPARE(Startup::projectFileArgument({path}), path);

    ScriptedPrompter prompter;
    MainWindow w;
    w.show();
    Startup::scheduleProjectLoad(&w, path);
    QVERIFY(prompter.prompts().isEmpty()); // nothing before the loop runs
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Opening the project .*Start\\.FRZPRJ\" without asking$"));
    QTRY_COMPARE_WITH_TIMEOUT(prompter.prompts().size(), 1, 5000);
    QCOMPARE(prompter.prompts().first().kind, Prompter::Kind::Warning);
    QCOMPARE(prompter.prompts().first().text, kWrongProject.arg(path));
}

void TestApp::projectLoadSkippedWhenWindowGone()
{
    setFullScreen(false);
    const QString path = writeProject("gone.frzprj", 0);
    ScriptedPrompter prompter;
    auto *w = new MainWindow;
    Startup::scheduleProjectLoad(w, path);
    delete w;
    expectQuietFor(800); // past the load's 500 ms: it never comes
    QVERIFY(prompter.prompts().isEmpty());
}

namespace {

struct ProgramRun
{
    int exitCode = -1;
    QProcess::ExitStatus status = QProcess::CrashExit;
    QByteArray output;
};

// Runs the real program under the offscreen platform with a fresh HOME and
// temporary folder below `root`; it ends itself after 1500 ms.
ProgramRun runProgram(const QString &root, const QStringList &arguments)
{
    ProgramRun run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", root + "/home");
    env.insert("TMPDIR", root + "/tmp");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("FERRO_QUIT_AFTER_MS", "1500");
    QProcess proc;
    proc.setProcessEnvironment(env);
    proc.setProcessChannelMode(QProcess::MergedChannels);
    proc.start(QCoreApplication::applicationDirPath() + "/ferrolyzer", arguments);
    if (!proc.waitForStarted(30000) || !proc.waitForFinished(120000)) {
        proc.kill();
        proc.waitForFinished();
        return run;
    }
    run.exitCode = proc.exitCode();
    run.status = proc.exitStatus();
    run.output = proc.readAll();
    return run;
}

QString prepareRoot(const QString &name)
{
    const QString root = TestEnv::root() + "/" + name;
    QDir().mkpath(root + "/home");
    QDir().mkpath(root + "/tmp");
    return root;
}

} // namespace

void TestApp::smokeRunOfProgram()
{
    QVERIFY(QFileInfo(QCoreApplication::applicationDirPath() + "/ferrolyzer").isExecutable());
    const QString root = prepareRoot("smoke");
    const QString home = root + "/home";

    const ProgramRun run = runProgram(root, {});
    QVERIFY2(run.status == QProcess::NormalExit, run.output.constData());
    QCOMPARE(run.exitCode, 0);

    QVERIFY(QFileInfo(home + "/quellan/ferrolyzer/configs").isDir());
    QVERIFY(QFileInfo(root + "/tmp/quellan/ferrolyzer").isDir());
    const QDir logs(home + "/quellan/ferrolyzer/logs");
    QVERIFY(logs.exists());
    const QStringList files = logs.entryList({"log_*.txt"}, QDir::Files);
    QCOMPARE(files.size(), 1);
    QVERIFY(QRegularExpression("^log_\\d{8}_\\d{6}\\.txt$").match(files.first()).hasMatch());

    QFile log(logs.filePath(files.first()));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromLocal8Bit(log.readAll());
    const QStringList lines = text.split("\r\n", Qt::SkipEmptyParts);
    QVERIFY(!lines.isEmpty());
    QVERIFY2(lines.first().contains(": Debug:\t================ Ferrolyzer start, build: "), qPrintable(lines.first()));
    QVERIFY(lines.first().contains(" ================ (file:"));
    // No language stored: the system's, English under the tests' C locale.
    QVERIFY2(text.contains("\tLoading the catalogue lang_English.qm succeeded (file:"), qPrintable(text));
    QVERIFY(text.contains("\tInstalling the catalogue succeeded (file:"));
    // No wiring noise: the main window connects its slots itself.
    QVERIFY2(!text.contains("connectSlotsByName"), qPrintable(text));
    QVERIFY(text.contains("\tProgram folder: \"" + QCoreApplication::applicationDirPath()
                          + "\" (file:"));
}

void TestApp::smokeRunWithProject()
{
    const QString root = prepareRoot("smoke-project");
    {
        QDir().mkpath(root + "/home/quellan/ferrolyzer/configs");
        QSettings seed(root + "/home/quellan/ferrolyzer/configs/FerrolyzerSettings.ini", QSettings::IniFormat);
        seed.setValue("Ferrolyzer/AutoSoftwareUpdate", false);
    }
    const QString project = writeProject("Smoke.FrzPrj", 0);

    const ProgramRun run = runProgram(root, {project});
    QVERIFY2(run.status == QProcess::NormalExit, run.output.constData());
    QCOMPARE(run.exitCode, 0);

    const QDir logs(root + "/home/quellan/ferrolyzer/logs");
    const QStringList files = logs.entryList({"log_*.txt"}, QDir::Files);
    QCOMPARE(files.size(), 1);
    QFile log(logs.filePath(files.first()));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromLocal8Bit(log.readAll());
    QVERIFY2(text.contains("\tOpening the project \"" + project + "\" without asking (file:"), qPrintable(text));
}

void TestApp::smokeRunWithUnusableConfigFolder()
{
    // A file where the program's folder should be: nothing below it can be
    // created. The program says so and runs on.
    const QString root = prepareRoot("smoke-blocked");
    QFile blocker(root + "/home/quellan");
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    const ProgramRun run = runProgram(root, {});
    QVERIFY2(run.status == QProcess::NormalExit, run.output.constData());
    QCOMPARE(run.exitCode, 0);
    QVERIFY2(run.output.contains("cannot create the configuration folder"), run.output.constData());
    // The messages that had no log file reached the default output.
    QVERIFY(run.output.contains("Ferrolyzer start, build:"));
    QVERIFY(!run.output.contains("device not open"));
}

void TestApp::startRemovesStaleRecordFiles()
{
    // A killed run left record files in the data-cache folder; a running
    // instance holds one of its own. The start removes only the stale ones.
    const QString root = prepareRoot("smoke-stale");
    const QString cache = root + "/cache/";
    QDir().mkpath(cache);
    {
        QDir().mkpath(root + "/home/quellan/ferrolyzer/configs");
        QSettings seed(root + "/home/quellan/ferrolyzer/configs/FerrolyzerSettings.ini", QSettings::IniFormat);
        seed.setValue("Ferrolyzer/AutoSoftwareUpdate", false);
        seed.setValue("Ferrolyzer/DataCacheDir", cache);
    }
    for (const char *name : {"KQV0503-[53010203][CAN1]_1.dat", "KQV0503-[53010203][CAN1]_Filtered_1.dat"}) {
        QFile f(cache + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(700, 'x'));
    }
    RecordFilePair running;
    QVERIFY(running.open(cache, "KQV0503-[53010203][LIN1]-Slave", 1, 20));

    const ProgramRun run = runProgram(root, {});
    QVERIFY2(run.status == QProcess::NormalExit, run.output.constData());
    QStringList left = QDir(cache).entryList(QDir::Files);
    left.sort();
    QCOMPARE(left, (QStringList{"KQV0503-[53010203][LIN1]-Slave_1.dat", "KQV0503-[53010203][LIN1]-Slave_Filtered_1.dat"}));
    running.remove();
}

// A window state that would make the window's restore write outside its
// dock areas (a dock area named 4 or more; such a state in a project
// crashed the program) is refused with a log line; the
// window's own state is restored.
void TestApp::damagedLayoutRefused()
{
    setFullScreen(false);
    MainWindow w;
    w.show();
    QVERIFY(w.restoreProjectLayout(w.saveState(0)));
    QByteArray bad;
    {
        QDataStream out(&bad, QIODevice::WriteOnly);
        out << qint32(0xFF) << qint32(0) << quint8(0xFD) << qint32(1) << qint32(0x2D534203) << QSize(100, 300)
            << quint8(0xFC) << quint8(2) << qint32(0) << QSize(500, 400) << qint32(1) << qint32(1) << qint32(2)
            << qint32(2);
    }
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("window layout of the project not restored, it is damaged"));
    QVERIFY(!w.restoreProjectLayout(bad));
}

FERRO_TEST_MAIN(TestApp)
#include "tst_app.moc"
