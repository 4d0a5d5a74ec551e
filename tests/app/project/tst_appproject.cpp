// Project files: save and load against a fake main window, the files they
// write and restore, the question about plug-in libraries, and damaged or
// hand-made project files. An independent reader and writer in Python checks
// the file format from the outside.

#include "appsettings.h"
#include "filewords.h"
#include "projectfile.h"
#include "scriptedfiledialog.h"
#include "scriptedprompter.h"
#include "testenv.h"

#include <QDir>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>
#include <QtTest>

namespace {

// Both tests that run Python look for this interpreter first and report through
// FERRO_ORACLE_MISSING when it is absent.
const char *const kPython = "/usr/bin/python3";
// Becomes decimal text inside settings keys, for example "CANSetting/1402999348/CAN1/DBCFileName".
const quint32 kHandle = 1402999348;

// The main window as far as projects see it: records what it was asked to do.
class FakeHost : public ProjectHost
{
public:
    // Names of the action calls in the order they arrive. The const getters leave no entry, so a
    // test can compare the whole list and catch a missing, extra or reordered step.
    QStringList calls;
    // Two plain views and two wave views, because a load treats them differently: the wave views
    // come back through setPendingViews() and the other two through restoreViews().
    QStringList views = {QStringLiteral("CANView_dock1"), QStringLiteral("LINWaveView_dock2"),
                         QStringLiteral("CANWaveView_dock3"), QStringLiteral("SIFView_dock4")};
    // The length is given because the data holds a zero byte, at which a plain C string would end.
    // Here it is 8 letters and 3 raw bytes, 11 in all; a wrong count would drop bytes or read past
    // the literal.
    QByteArray geometry = QByteArray("GEOMETRY\x00\x01\xff", 11);
    QByteArray state = QByteArray("STATE\x00\x02\xfe layout", 15);
    QStringList restoredViews;
    QStringList pendingViews;
    // The same layout bytes can arrive by two routes: here along with the pending views, and in
    // appliedState when the layout is applied directly. They are kept apart so that a test can
    // check each route.
    QByteArray pendingState;
    QByteArray appliedState;

    QWidget *projectDialogParent() override { return nullptr; }
    void saveCurveWindows() override { calls << QStringLiteral("saveCurveWindows"); }
    void mirrorDevSettings() override { calls << QStringLiteral("mirrorDevSettings"); }
    QStringList viewDockNames() const override { return views; }
    QByteArray projectGeometry() const override { return geometry; }
    QByteArray projectLayoutState() const override { return state; }
    void stopAllChannels() override { calls << QStringLiteral("stopAllChannels"); }
    void closeAllViews() override { calls << QStringLiteral("closeAllViews"); }
    void syncMainSettings() override { calls << QStringLiteral("syncMainSettings"); }
    void restoreViews(const QStringList &names) override
    {
        calls << QStringLiteral("restoreViews");
        restoredViews = names;
    }
    void setPendingViews(const QStringList &names, const QByteArray &layout) override
    {
        calls << QStringLiteral("setPendingViews");
        pendingViews = names;
        pendingState = layout;
    }
    bool restoreProjectLayout(const QByteArray &layout) override
    {
        calls << QStringLiteral("restoreProjectLayout");
        appliedState = layout;
        // The layout is reported as accepted whatever it holds, so these tests do not cover a
        // window that rejects it.
        return true;
    }
    void rescanDevices() override { calls << QStringLiteral("rescanDevices"); }
};

// Stands for the places outside the configuration folder where databases, libraries and project
// files lie. init() deletes it before each test, so nothing in it carries over.
QString work()
{
    return TestEnv::root() + QStringLiteral("/work");
}

// Creates missing parent folders, so callers can name a path in a folder that does not exist yet.
// A failed check marks the running test as failed but returns only from this helper.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    QCOMPARE(f.write(bytes), qint64(bytes.size()));
}

// An unreadable file gives a marker text instead of an empty array, so comparing an absent file
// with an expected empty one fails rather than passing by accident.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return f.readAll();
}

// Every file below `dir`, by relative path, with its bytes.
QMap<QString, QByteArray> snapshot(const QString &dir)
{
    // The map keeps its keys sorted, so keys() can be compared with a fixed list whatever order
    // the file system returns.
    QMap<QString, QByteArray> files;
    // Hidden files are included so that a stray dot file shows up too. Folders get no entry of
    // their own, so an empty folder makes no difference between two snapshots.
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(dir).relativeFilePath(path), readFile(path));
    }
    return files;
}

// Opens the store anew for each call. Array entries can be read by their full key, counted from
// one: index 0 of "Windows" is "Windows/1/DBCFile". An absent key gives an empty string.
QString value(const QString &file, const QString &key)
{
    auto s = openSettings(file);
    return s->value(key).toString();
}

// Repeatable test bytes: the same size and seed give the same array. Every seventh byte is random
// and the rest follow a pattern, so the data compresses in part. Offset 0 is random, offset 1
// holds 1, offset 12 holds 12 and offset 13 holds 0, so zero bytes occur as well.
QByteArray binary(int size, quint32 seed)
{
    QRandomGenerator gen(seed);
    QByteArray b(size, '\0');
    for (int i = 0; i < size; ++i)
        b[i] = char(i % 7 == 0 ? gen.bounded(256) : i % 13);
    return b;
}

// The working set-up of one machine: settings naming databases and plug-in
// libraries in folders outside the configuration folder.
struct Setup
{
    // These members are only paths, computed when the object is built. Nothing exists on disk
    // until create() is called, and the paths stay usable for comparisons after a test has deleted
    // the files.
    QString engineDbc = work() + "/db/engine.dbc";
    QString bodyLdf = work() + "/db/body.ldf";
    // Exists but has no bytes. It must still be collected and restored, unlike a file that does
    // not exist.
    QString emptyLdf = work() + "/db/empty.ldf";
    QString sifDbc = work() + "/db/sif.dbc";
    // Named only by a curve-window file and not by the main settings, which makes it the last file
    // collected. Its name also takes non-Latin characters through saving, restoring and key
    // rewriting.
    QString curveDbc = work() + QString::fromUtf8("/db/曲线.dbc");
    QString e2e = work() + "/plug/e2e.so";
    QString udsKey = work() + "/plug/udskey.so";
    QString seedKey = work() + "/plug/seedkey.so";
    // Named by a setting but never created, so it must not enter the project, and its key must
    // keep this path after a load.
    QString missing = work() + "/db/missing.dbc";

    // Builds a per-channel key: key("LIN", 2, "LDFFileName") gives
    // "LINSetting/1402999348/LIN2/LDFFileName". The first placeholder stands twice in the pattern
    // and both places are filled by the one bus argument.
    QString key(const char *bus, int ch, const char *name) const
    {
        return QStringLiteral("%1Setting/%2/%1%3/%4").arg(QLatin1String(bus)).arg(kHandle).arg(ch).arg(QLatin1String(name));
    }

    // Needs configDir to be set and present, which initTestCase() and init() see to. It leaves
    // four settings files and eight distinct existing files named by them; the tests rely on both
    // counts, so a new file or key here changes their expected numbers.
    void create() const
    {
        writeFile(engineDbc, "VERSION \"engine\"\nBO_ 100 Engine: 8 ECU\n");
        writeFile(bodyLdf, "LIN_description_file;\nLIN_speed = 19.2 kbps;\n");
        writeFile(emptyLdf, QByteArray());
        writeFile(sifDbc, "VERSION \"sif\"\n");
        writeFile(curveDbc, "VERSION \"curve\"\n");
        writeFile(e2e, binary(5000, 1));
        writeFile(udsKey, binary(3000, 2));
        writeFile(seedKey, binary(2000, 3));

        auto s = openSettings();
        s->setValue(key("CAN", 1, "DBCFileName"), engineDbc);
        s->setValue(key("CAN", 1, "CANE2EFileName"), e2e);
        s->setValue(key("CAN", 2, "DBCFileName"), missing);
        s->setValue(key("LIN", 1, "LDFFileName"), bodyLdf);
        s->setValue(key("LIN", 2, "LDFFileName"), emptyLdf);
        s->setValue(key("SIF", 1, "DecodeFile"), sifDbc);
        // These two library keys carry no device handle or channel, so key() cannot build them.
        s->setValue(QStringLiteral("CANUDSSetting/DllFileSetting"), udsKey);
        s->setValue(QStringLiteral("LINSetting/LINUDSSetting/SeedKeyDll"), seedKey);
        s->setValue(QStringLiteral("Ferrolyzer/Font/Size"), 9);
        // Puts the values on disk now, because snapshot() and readFile() look at the file itself
        // and not at this object.
        s->sync();

        auto can = openSettings(QStringLiteral("CANShowWaveWindow.ini"));
        // Index 0 is stored under "Windows/1/", the form in which value() reads it back later.
        can->beginWriteArray(QStringLiteral("Windows"), 1);
        can->setArrayIndex(0);
        can->setValue(QStringLiteral("DBCFile"), curveDbc);
        can->setValue(QStringLiteral("DevHandle"), kHandle);
        can->endArray();
        can->sync();

        auto lin = openSettings(QStringLiteral("LINShowWaveWindow.ini"));
        lin->beginWriteArray(QStringLiteral("Windows"), 1);
        lin->setArrayIndex(0);
        // The second key that names body.ldf. The file must be stored once, yet after a move both
        // this key and the one in the main settings must follow it.
        lin->setValue(QStringLiteral("LDFFile"), bodyLdf);
        lin->endArray();
        lin->sync();

        // A settings file without bytes: it is listed in the project without a "Data" value, and
        // loading leaves whatever file has that name alone.
        writeFile(configDir + "Empty.ini", QByteArray());
        QDir().mkpath(configDir + "Folder.ini"); // not a file: not saved
    }
};

// Writes a project file with the program's own encoder, for hand-made shapes.
struct HandMade
{
    // File name and raw content of each entry. Names are written unchecked, so a test can put in
    // folder parts or library names that a save from real settings would not give.
    QList<QPair<QString, QByteArray>> configs;
    struct Extra
    {
        QString path, name;
        QByteArray data;
    };
    QList<Extra> extras;
    QStringList views;

    // Writes the three arrays but neither a project name nor a layout, so loading such a file also
    // covers the case without a layout.
    void write(const QString &path) const
    {
        auto s = openSettingsAt(path);
        // Drops whatever an earlier file at this path held, so the result depends on the members
        // alone.
        s->clear();
        s->setValue(QStringLiteral("Project/AppVersion"), QStringLiteral("v3.3"));
        s->beginWriteArray(QStringLiteral("ConfigFiles"), configs.size());
        for (int i = 0; i < configs.size(); ++i) {
            s->setArrayIndex(i);
            s->setValue(QStringLiteral("Name"), configs[i].first);
            s->setValue(QStringLiteral("Data"), ProjectFile::encodeData(configs[i].second));
        }
        // Each array is closed before the next one begins; otherwise the keys of the next would be
        // nested below the open one.
        s->endArray();
        s->beginWriteArray(QStringLiteral("ExtraFiles"), extras.size());
        for (int i = 0; i < extras.size(); ++i) {
            s->setArrayIndex(i);
            s->setValue(QStringLiteral("Path"), extras[i].path);
            s->setValue(QStringLiteral("Name"), extras[i].name);
            s->setValue(QStringLiteral("Data"), ProjectFile::encodeData(extras[i].data));
        }
        s->endArray();
        // Passing the size up front stores it even for an empty list, so an array without entries
        // still has a "size" of 0.
        s->beginWriteArray(QStringLiteral("Views"), views.size());
        for (int i = 0; i < views.size(); ++i) {
            s->setArrayIndex(i);
            s->setValue(QStringLiteral("ObjectName"), views[i]);
        }
        s->endArray();
        s->sync();
    }
};

// Runs the checking script and returns the JSON object it prints. A start failure, a run over 60
// seconds, a non-zero exit code and output that is no JSON object all give an empty object, so
// callers must test for that before reading fields.
QJsonObject runPython(const QStringList &args)
{
    QProcess p;
    p.start(QString::fromLatin1(kPython), QStringList{QStringLiteral(PROJECT_CHECK_SCRIPT)} + args);
    // The wait comes first because the exit code means something only once the process has
    // finished.
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        qWarning().noquote() << "python failed:" << p.readAllStandardError();
        return QJsonObject();
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

} // namespace

// Qt Test runs the private slots in order of declaration. A slot ending in "_data" supplies rows
// for the test of the same name, initTestCase() runs once at the start, and init() runs before
// each test and each row, so rows do not see each other's files.
class TestAppProject : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void decodeData_data();
    void decodeData();
    void namesAndKeys();

    void saveWritesEverything();
    void independentReaderSeesSave();
    void sameMachineRoundTrip();
    void otherMachine_data();
    void otherMachine();
    void unsafeNamesSkipped();
    void damagedProjectChangesNothing_data();
    void damagedProjectChangesNothing();
    void declinedLoadChangesNothing();
    void independentWriterLoads();
    void saveDialogName_data();
    void saveDialogName();
    void saveFailureReported();
    void plugInGuardCoversEveryPlacedFile_data();
    void plugInGuardCoversEveryPlacedFile();
    void oversizedProjectRefused_data();
    void oversizedProjectRefused();
    void viewsBounded();
};

void TestAppProject::initTestCase()
{
    initConfigDir();
    // init() deletes configDir with everything in it, so the run must stop here if the folder is
    // not below the test home. After a failure in this slot Qt Test runs none of the tests.
    QVERIFY(configDir.startsWith(TestEnv::home()));
}

// Gives each test an empty configuration folder and an empty work folder with "proj" in it.
// Removing a folder that is not there is no error for the test; failing to create one is.
void TestAppProject::init()
{
    QDir(configDir).removeRecursively();
    QDir(work()).removeRecursively();
    QVERIFY(QDir().mkpath(configDir));
    QVERIFY(QDir().mkpath(work() + "/proj"));
}

void TestAppProject::decodeData_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QByteArray>("bytes");

    const QByteArray text("[CANSetting]\nsize=1\n");
    const QByteArray big = binary(300000, 7);
    // qCompress() puts the unpacked size in four bytes, highest first, before the zlib stream. The
    // text has 20 bytes, so the header reads 0, 0, 0, 20; the rows below damage either this header
    // or the stream.
    const QByteArray packed = qCompress(text, 9);
    auto b64 = [](const QByteArray &b) { return QString::fromLatin1(b.toBase64()); };

    QTest::newRow("text") << ProjectFile::encodeData(text) << true << text;
    QTest::newRow("large binary") << ProjectFile::encodeData(big) << true << big;
    QTest::newRow("no bytes") << ProjectFile::encodeData(QByteArray()) << true << QByteArray();
    QTest::newRow("empty text") << QString() << true << QByteArray();
    // Base64 of plain text must decode to that text without unpacking. The damaged rows therefore
    // start from really compressed data.
    QTest::newRow("uncompressed data taken as is") << b64(text) << true << text;

    QByteArray wrongSize = packed;
    // Raises the lowest size byte from 20 to 21 while the stream still unpacks to 20 bytes, so
    // header and content disagree.
    wrongSize[3] = char(wrongSize[3] + 1);
    QByteArray flipped = packed;
    // Exclusive-or with a non-zero value is certain to change the byte, whatever it was.
    flipped[packed.size() / 2] = char(flipped[packed.size() / 2] ^ 0x55);
    QByteArray huge = packed;
    // Sets the highest size byte, so the header claims 0x7f000014 bytes, about 2 GB, for a 20-byte
    // text. Decoding has to fail with an error here.
    huge[0] = char(0x7f);
    QTest::newRow("not Base64") << QStringLiteral("eJx!AAAA") << false << QByteArray();
    // Padding is at most two characters, so cutting to five below the full length always leaves a
    // count that is no multiple of four: 40 characters become 35.
    QTest::newRow("Base64 without padding") << b64(packed).remove(QLatin1Char('=')).left(b64(packed).size() - 5) << false
                                            << QByteArray();
    QTest::newRow("stream cut short") << b64(packed.left(packed.size() - 6)) << false << QByteArray();
    // A zlib stream marks its own end, so the four added bytes can be told from the data and must
    // lead to a refusal.
    QTest::newRow("bytes after the stream") << b64(packed + "junk") << false << QByteArray();
    QTest::newRow("size header wrong") << b64(wrongSize) << false << QByteArray();
    QTest::newRow("stream damaged") << b64(flipped) << false << QByteArray();
    QTest::newRow("size header forged huge") << b64(huge) << false << QByteArray();
}

void TestAppProject::decodeData()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(QByteArray, bytes);

    // Filled in advance so that the rows expecting no bytes prove that the output was really
    // emptied and not just left alone.
    QByteArray out("sentinel");
    QString error;
    QCOMPARE(ProjectFile::decodeData(text, &out, &error), ok);
    // After a failure only the error text is checked; the content of the output is left open, so
    // callers should not count on it.
    if (ok)
        QCOMPARE(out, bytes);
    else
        QVERIFY(!error.isEmpty());
}

void TestAppProject::namesAndKeys()
{
    // Names made of or starting with dots are allowed as long as they are not exactly "." or "..",
    // since only those two have a meaning as folders.
    for (const char *plain : {"a.dbc", "FerrolyzerSettings.ini", "...", "..a", "车身.ldf"})
        QVERIFY2(ProjectFile::isPlainFileName(QString::fromUtf8(plain)), plain);
    // A backslash counts as a separator here even though Linux allows it in a file name, so a
    // project gets the same answer on any platform.
    for (const char *unsafe : {"", ".", "..", "../a.ini", "a/b.ini", "a\\b.ini", "/etc/passwd"})
        QVERIFY2(!ProjectFile::isPlainFileName(QString::fromUtf8(unsafe)), unsafe);
    // System calls take names as C strings, which end at a zero character, so "a", zero, "b" would
    // reach the disk as "a".
    QVERIFY(!ProjectFile::isPlainFileName(QStringLiteral("a") + QChar(0) + QStringLiteral("b")));

    // The last part of the key decides. The device, channel or array index before it may vary, as
    // the three accepted keys show.
    QVERIFY(ProjectFile::isFileKey(QStringLiteral("SIFSetting/1/SIF1/DecodeFile")));
    QVERIFY(ProjectFile::isFileKey(QStringLiteral("Windows/1/DBCFile")));
    QVERIFY(ProjectFile::isFileKey(QStringLiteral("CANSetting/1/CAN1/DBCFileName")));
    // Starting like a file key is not enough: "DBCFileCodeIndex" begins with "DBCFile" but holds
    // no path. The next check shows that letter case counts as well.
    QVERIFY(!ProjectFile::isFileKey(QStringLiteral("CANSetting/1/CAN1/DBCFileCodeIndex")));
    QVERIFY(!ProjectFile::isFileKey(QStringLiteral("CANSetting/1/CAN1/dbcfilename")));
    // Libraries are known by the key that names them, not by the file's extension. A database key
    // must not match, or loading a plain database would raise the library question.
    QVERIFY(ProjectFile::isPlugInKey(QStringLiteral("CANSetting/1/CAN1/CANE2EFileName")));
    QVERIFY(ProjectFile::isPlugInKey(QStringLiteral("LINSetting/1/LIN2/LINE2EFileName")));
    QVERIFY(ProjectFile::isPlugInKey(QStringLiteral("LINSetting/LINUDSSetting/SeedKeyDll")));
    QVERIFY(ProjectFile::isPlugInKey(QStringLiteral("CANUDSSetting/DllFileSetting")));
    QVERIFY(!ProjectFile::isPlugInKey(QStringLiteral("CANSetting/1/CAN1/DBCFileName")));

    // The extension is compared without regard to case, there must be a name in front of it, and
    // it must come last: "a.ini.so" is a library name and is turned down.
    for (const char *ini : {"FerrolyzerSettings.ini", "CANSendList.INI", "a.Ini"})
        QVERIFY2(ProjectFile::isSettingsFileName(QString::fromUtf8(ini)), ini);
    for (const char *other : {"libevil.so", ".ini", "a.ini.so", "a.dll", "../a.ini", "ini"})
        QVERIFY2(!ProjectFile::isSettingsFileName(QString::fromUtf8(other)), other);
}

// What the save writes, read back through the settings store.
void TestAppProject::saveWritesEverything()
{
    Setup setup;
    setup.create();
    FakeHost host;
    ProjectFile project(&host);
    ScriptedPrompter prompter;
    const QString path = work() + "/proj/Test.frzprj";

    QVERIFY(project.saveProjectToFile(path));
    // The full list shows that saving asks the window for these two steps in this order and
    // neither stops channels nor closes views.
    QCOMPARE(host.calls, (QStringList{"saveCurveWindows", "mirrorDevSettings"}));
    QCOMPARE(prompter.prompts().size(), 1);
    QCOMPARE(prompter.prompts()[0].kind, Prompter::Kind::Information);
    QCOMPARE(prompter.prompts()[0].title, QStringLiteral("保存工程"));
    QCOMPARE(prompter.prompts()[0].text, QStringLiteral("工程已保存到：\n") + path);
    QCOMPARE(project.projectFilePath(), path);

    // Main settings first, then the curve-window files; each file once, only
    // existing files.
    const QStringList collected = project.collectProjectFiles();
    // The set ignores order, and the size check after it rules out duplicates: body.ldf is named
    // by two keys but may appear once. The path of missing.dbc is absent because no such file
    // exists.
    QCOMPARE(QSet<QString>(collected.begin(), collected.end()),
             (QSet<QString>{setup.engineDbc, setup.e2e, setup.bodyLdf, setup.emptyLdf, setup.sifDbc, setup.udsKey,
                            setup.seedKey, setup.curveDbc}));
    QCOMPARE(collected.size(), 8);
    // The LIN curve-window file comes later still but names only body.ldf, already collected from
    // the main settings, so the file from the CAN curve windows stays last.
    QCOMPARE(collected.last(), setup.curveDbc);

    auto s = openSettingsAt(path);
    // The project name is the file name without folder and extension: "Test.frzprj" gives "Test".
    QCOMPARE(s->value("Project/Name").toString(), QStringLiteral("Test"));
    QCOMPARE(s->value("Project/Version").toInt(), 1);
    QCOMPARE(s->value("Project/AppVersion").toString(), QStringLiteral("v3.3"));
    QVERIFY(QDateTime::fromString(s->value("Project/SaveTime").toString(), "yyyy-MM-dd hh:mm:ss").isValid());
    // Layout bytes are stored as Base64 text. The zero bytes in the fake layout would show any
    // step that treats them as a C string.
    QCOMPARE(QByteArray::fromBase64(s->value("Layout/State").toString().toLatin1()), host.state);
    QCOMPARE(QByteArray::fromBase64(s->value("Layout/Geometry").toString().toLatin1()), host.geometry);

    // Reading an array returns its stored size. The four entries are the main settings, two
    // curve-window files and Empty.ini; Folder.ini matches by name but is a folder.
    QCOMPARE(s->beginReadArray("ConfigFiles"), 4);
    // Entries are sorted by name, so index 1, right after CANShowWaveWindow.ini, is Empty.ini.
    s->setArrayIndex(1);
    QCOMPARE(s->value("Name").toString(), QStringLiteral("Empty.ini"));
    // A file without bytes has no "Data" key at all, which is how a load can tell it apart from an
    // entry with content.
    QVERIFY(!s->contains("Data"));
    s->endArray();
    QCOMPARE(s->beginReadArray("Views"), 4);
    s->endArray();
    QCOMPARE(s->beginReadArray("ExtraFiles"), 8);
    s->endArray();
}

void TestAppProject::independentReaderSeesSave()
{
    if (!QFileInfo::exists(QString::fromLatin1(kPython)))
        FERRO_ORACLE_MISSING("python3 is not installed");
    Setup setup;
    setup.create();
    FakeHost host;
    ProjectFile project(&host);
    ScriptedPrompter prompter;
    const QString path = work() + "/proj/Reader.frzprj";
    QVERIFY(project.saveProjectToFile(path));

    // The script prints the project as JSON with binary content in hexadecimal, so the comparison
    // does not depend on the program's own decoder.
    const QJsonObject dump = runPython({"dump", path});
    QVERIFY(!dump.isEmpty());
    QCOMPARE(dump["project"].toObject()["Name"].toString(), QStringLiteral("Reader"));
    // The script passes the stored text on without giving it a type, so the version is compared as
    // a string here and as a number in saveWritesEverything().
    QCOMPARE(dump["project"].toObject()["Version"].toString(), QStringLiteral("1"));
    QCOMPARE(dump["project"].toObject()["AppVersion"].toString(), QStringLiteral("v3.3"));
    QCOMPARE(dump["layout"].toObject()["State"].toString(), QString::fromLatin1(host.state.toHex()));
    QCOMPARE(dump["layout"].toObject()["Geometry"].toString(), QString::fromLatin1(host.geometry.toHex()));

    const QJsonArray configs = dump["configFiles"].toArray();
    QStringList names;
    for (const QJsonValue &v : configs) {
        const QJsonObject e = v.toObject();
        const QString name = e["name"].toString();
        names << name;
        // JSON null stands for an entry without data. The other entries must match the files still
        // on disk byte for byte.
        if (name == QLatin1String("Empty.ini"))
            QVERIFY(e["data"].isNull());
        else
            QCOMPARE(QByteArray::fromHex(e["data"].toString().toLatin1()), readFile(configDir + name));
    }
    QCOMPARE(names, (QStringList{"CANShowWaveWindow.ini", "Empty.ini", "FerrolyzerSettings.ini", "LINShowWaveWindow.ini"}));

    QStringList views;
    for (const QJsonValue &v : dump["views"].toArray())
        views << v.toString();
    QCOMPARE(views, host.views);

    const QJsonArray extras = dump["extraFiles"].toArray();
    QCOMPARE(extras.size(), 8);
    for (const QJsonValue &v : extras) {
        const QJsonObject e = v.toObject();
        const QString p = e["path"].toString();
        // The name beside the path is what the loader uses to place the file in a new folder, so
        // it must be the bare file name.
        QCOMPARE(e["name"].toString(), QFileInfo(p).fileName());
        if (p == setup.emptyLdf)
            QVERIFY2(e["data"].isNull(), "an empty file is stored without data");
        else
            QCOMPARE(QByteArray::fromHex(e["data"].toString().toLatin1()), readFile(p));
    }
}

// Loading on the machine that saved: settings come back byte for byte, no
// extra file is written, views and layout are handed to the window.
void TestAppProject::sameMachineRoundTrip()
{
    Setup setup;
    setup.create();
    FakeHost host;
    ProjectFile project(&host);
    ScriptedPrompter prompter(QMessageBox::Yes);
    const QString path = work() + "/proj/Same.frzprj";
    QVERIFY(project.saveProjectToFile(path));
    // The state that the load has to bring back, taken before the edits below.
    const QMap<QString, QByteArray> saved = snapshot(configDir);

    // Changes after the save, which the load must undo or leave alone.
    {
        auto s = openSettings();
        s->setValue(setup.key("CAN", 1, "DBCFileName"), work() + "/other.dbc");
        s->setValue(QStringLiteral("Ferrolyzer/Font/Size"), 14);
        s->sync();
    }
    writeFile(configDir + "Later.ini", "[General]\nx=1\n");
    // The project lists this file without data. Giving it content now shows that a load does not
    // empty it.
    writeFile(configDir + "Empty.ini", "[kept]\n");
    prompter.clear();
    host.calls.clear();

    // One question is expected although the project holds libraries: they still exist at their own
    // paths, so nothing needs placing and the question about them does not come up.
    QVERIFY(project.loadProjectFromFile(path, true));
    QCOMPARE(prompter.prompts().size(), 1);
    QCOMPARE(prompter.prompts()[0].kind, Prompter::Kind::Question);
    QCOMPARE(prompter.prompts()[0].title, QStringLiteral("打开工程"));
    QCOMPARE(prompter.prompts()[0].text, QStringLiteral("打开工程会停止当前所有通道并恢复工程中的设置，是否继续？"));

    const QMap<QString, QByteArray> now = snapshot(configDir);
    for (const char *name : {"FerrolyzerSettings.ini", "CANShowWaveWindow.ini", "LINShowWaveWindow.ini"})
        QCOMPARE(now.value(QLatin1String(name)), saved.value(QLatin1String(name)));
    QCOMPARE(now.value("Later.ini"), QByteArray("[General]\nx=1\n"));
    QCOMPARE(now.value("Empty.ini"), QByteArray("[kept]\n")); // saved empty: left as it is
    // All eight extra files are still where the settings say, so no copies are made and the keys
    // keep their paths.
    QVERIFY(!QFileInfo::exists(configDir + "ProjectFiles"));
    QCOMPARE(value(kMainSettingsFile, setup.key("CAN", 1, "DBCFileName")), setup.engineDbc);

    // The full order of a load: channels and views are shut down first, then settings are taken
    // over, pending views are handed in before the others are restored, the layout follows the
    // views, and the device scan ends it.
    QCOMPARE(host.calls, (QStringList{"stopAllChannels", "closeAllViews", "syncMainSettings", "setPendingViews",
                                      "restoreViews", "restoreProjectLayout", "rescanDevices"}));
    QCOMPARE(host.restoredViews, (QStringList{"CANView_dock1", "SIFView_dock4"}));
    QCOMPARE(host.pendingViews, (QStringList{"LINWaveView_dock2", "CANWaveView_dock3"}));
    // The layout goes along with the pending views and is also applied at once, so both copies
    // must be complete.
    QCOMPARE(host.pendingState, host.state);
    QCOMPARE(host.appliedState, host.state);
    QCOMPARE(project.projectFilePath(), path);
}

void TestAppProject::otherMachine_data()
{
    // "confirm" is the second argument of loadProjectFromFile(): true asks before loading, false
    // skips that question. The question about libraries is separate and comes in all four rows.
    QTest::addColumn<bool>("confirm");
    QTest::addColumn<bool>("allowPlugIns");
    QTest::newRow("menu, plug-ins allowed") << true << true;
    QTest::newRow("menu, plug-ins refused") << true << false;
    QTest::newRow("command line, plug-ins allowed") << false << true;
    QTest::newRow("command line, plug-ins refused") << false << false;
}

// Loading where none of the named files exist: databases go to
// "ProjectFiles/" and the keys follow them; plug-in libraries only when the
// user allows it, also for a project opened from the command line.
void TestAppProject::otherMachine()
{
    QFETCH(bool, confirm);
    QFETCH(bool, allowPlugIns);

    Setup setup;
    setup.create();
    // Contents are read before the folders are deleted and kept by bare file name, the part that
    // stays the same when a file is placed elsewhere.
    QMap<QString, QByteArray> originals;
    for (const QString &p : {setup.engineDbc, setup.bodyLdf, setup.sifDbc, setup.curveDbc, setup.e2e, setup.udsKey, setup.seedKey})
        originals.insert(QFileInfo(p).fileName(), readFile(p));

    FakeHost host;
    ProjectFile project(&host);
    ScriptedPrompter prompter;
    const QString path = work() + "/proj/Other.frzprj";
    QVERIFY(project.saveProjectToFile(path));

    // The other machine: none of the files, a configuration of its own.
    QVERIFY(QDir(work() + "/db").removeRecursively());
    QVERIFY(QDir(work() + "/plug").removeRecursively());
    QDir(configDir).removeRecursively();
    QDir().mkpath(configDir);
    // A main settings file of its own, without a font size; the value 9 found later can only come
    // from the project.
    writeFile(configDir + "FerrolyzerSettings.ini", "[Ferrolyzer]\nAutoScale=false\n");

    // Answers are used up in the order they are queued, so the one for the confirmation must go in
    // before the one for the libraries, and only when that question will be asked.
    prompter.clear();
    if (confirm)
        prompter.enqueue(QMessageBox::Yes);
    prompter.enqueue(allowPlugIns ? QMessageBox::Yes : QMessageBox::No);
    QVERIFY(project.loadProjectFromFile(path, confirm));

    QCOMPARE(prompter.prompts().size(), confirm ? 2 : 1);
    const Prompter::Prompt &ask = prompter.prompts().last();
    QCOMPARE(ask.kind, Prompter::Kind::Question);
    QCOMPARE(ask.title, QStringLiteral("打开工程"));
    // Refusing is the preselected button, so simply pressing Enter does not bring libraries in.
    QCOMPARE(ask.defaultButton, QMessageBox::No);
    // One question covers all three libraries and names each of them. Databases are placed without
    // asking and so must not be listed.
    for (const char *lib : {"e2e.so", "udskey.so", "seedkey.so"})
        QVERIFY2(ask.text.contains(QLatin1String(lib)), qPrintable(ask.text));
    QVERIFY2(!ask.text.contains(QLatin1String("engine.dbc")), qPrintable(ask.text));

    const QString restored = configDir + "ProjectFiles/";
    for (const char *name : {"engine.dbc", "body.ldf", "sif.dbc"})
        QCOMPARE(readFile(restored + name), originals.value(QLatin1String(name)));
    QCOMPARE(readFile(restored + QString::fromUtf8("曲线.dbc")), originals.value(QString::fromUtf8("曲线.dbc")));
    // Checked first because the size of a file that does not exist is reported as 0 too.
    QVERIFY(QFileInfo(restored + "empty.ldf").isFile());
    QCOMPARE(QFileInfo(restored + "empty.ldf").size(), 0);
    for (const char *name : {"e2e.so", "udskey.so", "seedkey.so"}) {
        if (allowPlugIns)
            QCOMPARE(readFile(restored + name), originals.value(QLatin1String(name)));
        else
            QVERIFY2(!QFileInfo::exists(restored + name), name);
    }

    const QString main = QString::fromLatin1(kMainSettingsFile);
    QCOMPARE(value(main, setup.key("CAN", 1, "DBCFileName")), restored + "engine.dbc");
    QCOMPARE(value(main, setup.key("LIN", 1, "LDFFileName")), restored + "body.ldf");
    QCOMPARE(value(main, setup.key("LIN", 2, "LDFFileName")), restored + "empty.ldf");
    QCOMPARE(value(main, setup.key("SIF", 1, "DecodeFile")), restored + "sif.dbc");
    // This file was not in the project, so there is nothing to place and the key keeps its path.
    QCOMPARE(value(main, setup.key("CAN", 2, "DBCFileName")), setup.missing);
    QCOMPARE(value(main, "Ferrolyzer/Font/Size"), QStringLiteral("9"));
    // Keys inside arrays of the curve-window files are redirected as well. The next line checks
    // the second key for body.ldf, which has to point to the same restored copy as the main
    // settings.
    QCOMPARE(value("CANShowWaveWindow.ini", "Windows/1/DBCFile"), restored + QString::fromUtf8("曲线.dbc"));
    QCOMPARE(value("LINShowWaveWindow.ini", "Windows/1/LDFFile"), restored + "body.ldf");
    // After a refusal the key keeps the path from the saving machine. It is not pointed at
    // "ProjectFiles/", where no such file was written.
    QCOMPARE(value(main, setup.key("CAN", 1, "CANE2EFileName")), allowPlugIns ? restored + "e2e.so" : setup.e2e);
    QCOMPARE(value(main, "CANUDSSetting/DllFileSetting"), allowPlugIns ? restored + "udskey.so" : setup.udsKey);
    QCOMPARE(value(main, "LINSetting/LINUDSSetting/SeedKeyDll"), allowPlugIns ? restored + "seedkey.so" : setup.seedKey);
    QCOMPARE(host.calls.last(), QStringLiteral("rescanDevices"));
}

// Names with folder parts never leave their folder.
void TestAppProject::unsafeNamesSkipped()
{
    HandMade p;
    // Six names that are not plain file names, each with real content, so any that got written
    // would show up in the snapshot. The good entry after them proves that skipping one does not
    // end the load.
    for (const char *name : {"../Escape.ini", "..", ".", "sub/Deep.ini", "a\\b.ini", ""})
        p.configs.append(qMakePair(QString::fromLatin1(name), QByteArray("[evil]\nx=1\n")));
    p.configs.append(qMakePair(QStringLiteral("Good.ini"), QByteArray("[good]\nx=1\n")));
    // The rule for extra files looks at the entry's name. The path is absent from this machine, so
    // each entry would otherwise be placed.
    for (const char *name : {"../evil.dbc", "..", "x/y.dbc"})
        p.extras.append({"/nowhere/evil.dbc", QString::fromLatin1(name), "evil"});
    p.extras.append({"/nowhere/ok.dbc", "ok.dbc", "fine"});
    const QString path = work() + "/proj/Unsafe.frzprj";
    p.write(path);

    // Covers the whole home folder and not just configDir, because "../Escape.ini" would land
    // beside it. The work folder is checked on its own at the end.
    const QMap<QString, QByteArray> homeBefore = snapshot(TestEnv::home());
    FakeHost host;
    ProjectFile project(&host);
    ScriptedPrompter prompter;
    QVERIFY(project.loadProjectFromFile(path, false));
    // Bad names are passed over without a question or a message box, and the load still counts as
    // successful.
    QVERIFY(prompter.prompts().isEmpty());

    QMap<QString, QByteArray> added = snapshot(TestEnv::home());
    // Taking away what was there before leaves just the files this load added.
    for (auto it = homeBefore.begin(); it != homeBefore.end(); ++it)
        added.remove(it.key());
    const QString rel = QDir(TestEnv::home()).relativeFilePath(configDir);
    QCOMPARE(added.keys(), (QStringList{rel + "/Good.ini", rel + "/ProjectFiles/ok.dbc"}));
    QCOMPARE(snapshot(work()).keys(), (QStringList{"proj/Unsafe.frzprj"}));
}

void TestAppProject::damagedProjectChangesNothing_data()
{
    QTest::addColumn<QString>("damage");
    for (const char *d : {"missing file", "cut in half", "last line cut", "data not Base64", "data stream damaged",
                          "data cut short", "array size wrong", "array entry without name", "layout not Base64",
                          "no settings files", "binary garbage", "a folder"})
        QTest::newRow(d) << QString::fromLatin1(d);
}

// A damaged or hand-edited project is refused with a message before anything
// is stopped, closed or written.
void TestAppProject::damagedProjectChangesNothing()
{
    QFETCH(QString, damage);

    Setup setup;
    setup.create();
    FakeHost host;
    ProjectFile project(&host);
    // Would agree to any question, so a load that got as far as asking would carry on and be
    // noticed.
    ScriptedPrompter prompter(QMessageBox::Yes);
    const QString good = work() + "/proj/Good.frzprj";
    QVERIFY(project.saveProjectToFile(good));
    const QByteArray text = readFile(good);

    // A configuration a good load would change: settings edited, databases gone.
    {
        // With these edits a load that went ahead would change the font size back and place the
        // databases, so the comparison at the end cannot pass by chance.
        auto s = openSettings();
        s->setValue(QStringLiteral("Ferrolyzer/Font/Size"), 14);
        s->sync();
    }
    QVERIFY(QDir(work() + "/db").removeRecursively());

    const QString path = work() + "/proj/Damaged.frzprj";
    // Starts from the good text and changes one value through the settings store. The file stays
    // well formed, so the refusal must come from the value and not from broken syntax.
    auto edit = [&](const QString &key, const QString &newValue) {
        writeFile(path, text);
        auto s = openSettingsAt(path);
        s->setValue(key, newValue);
        s->sync();
    };
    // Arrays count from one and entries are sorted by name, so the third is
    // FerrolyzerSettings.ini, which has content to damage.
    const QString data = openSettingsAt(good)->value("ConfigFiles/3/Data").toString();
    if (damage == "cut in half") {
        writeFile(path, text.left(text.size() / 2));
    } else if (damage == "last line cut") {
        writeFile(path, text.left(text.size() - 4));
    } else if (damage == "data not Base64") {
        // Puts a character outside the Base64 alphabet in place of one other, keeping the length
        // the same.
        edit("ConfigFiles/3/Data", data.left(20) + "*" + data.mid(21));
    } else if (damage == "data stream damaged") {
        QByteArray raw = QByteArray::fromBase64(data.toLatin1());
        // The bytes are changed after decoding and encoded again, so the Base64 is valid and the
        // fault lies in the compressed stream alone.
        raw[raw.size() / 2] = char(raw[raw.size() / 2] ^ 0x5a);
        edit("ConfigFiles/3/Data", QString::fromLatin1(raw.toBase64()));
    } else if (damage == "data cut short") {
        // Clearing the two lowest bits rounds down to a multiple of four: 502 becomes 500. The
        // text is still valid Base64, and the cut shows only when unpacking.
        edit("ConfigFiles/3/Data", data.left((data.size() / 2) & ~3));
    } else if (damage == "array size wrong") {
        // The array holds eight entries, so the ninth it now promises does not exist.
        edit("ExtraFiles/size", "9");
    } else if (damage == "array entry without name") {
        writeFile(path, text);
        auto s = openSettingsAt(path);
        s->remove("Views/2/ObjectName");
        // The entry keeps some other key, so it still exists in the array but has no object name.
        s->setValue("Views/2/Other", "x");
        s->sync();
    } else if (damage == "layout not Base64") {
        edit("Layout/State", "#not base64#");
    } else if (damage == "no settings files") {
        writeFile(path, text);
        auto s = openSettingsAt(path);
        // The old entries are removed before a size of 0 is written, which leaves an array that is
        // present but empty.
        s->remove("ConfigFiles");
        s->beginWriteArray("ConfigFiles", 0);
        s->endArray();
        s->sync();
    } else if (damage == "binary garbage") {
        writeFile(path, binary(4096, 9));
    } else if (damage == "a folder") {
        QVERIFY(QDir().mkpath(path));
    } else {
        // Leaves the path without a file. It also catches a new row for which no branch was added,
        // which would otherwise pass as a missing file.
        QCOMPARE(damage, QStringLiteral("missing file"));
    }

    // Taken after the damage is in place and before the load, so it holds exactly what the load
    // must leave untouched.
    const QMap<QString, QByteArray> before = snapshot(TestEnv::home());
    prompter.clear();
    host.calls.clear();
    QVERIFY(!project.loadProjectFromFile(path, true));

    QCOMPARE(prompter.prompts().size(), 1);
    QCOMPARE(prompter.prompts()[0].kind, Prompter::Kind::Warning);
    QCOMPARE(prompter.prompts()[0].title, QStringLiteral("打开工程"));
    // A file that is no text as the store writes it (cut short, not UTF-8)
    // is refused with its lines and why.
    QFile damaged(path);
    // Opening fails for the absent file and for the folder, so both give an empty list and the
    // message then shows just the path.
    const QList<FileLineError> faults = damaged.open(QIODevice::ReadOnly)
                                            ? FileLineErrors::textFaults(damaged.readAll(), true)
                                            : QList<FileLineError>();
    // Ties the rows to the kind of message: three are broken as text, while the others are valid
    // text, or no file at all, and must show no line faults.
    QCOMPARE(!faults.isEmpty(), damage == "cut in half" || damage == "last line cut" || damage == "binary garbage");
    QCOMPARE(prompter.prompts()[0].text, QStringLiteral("工程文件格式不正确或者没有可恢复的配置：\n")
                                             + (faults.isEmpty() ? path : FileLineErrors::report(path, faults)));
    QVERIFY(host.calls.isEmpty());
    QCOMPARE(snapshot(TestEnv::home()), before);
    QCOMPARE(project.projectFilePath(), good); // still the last successful one
}

void TestAppProject::declinedLoadChangesNothing()
{
    Setup setup;
    setup.create();
    FakeHost host;
    ProjectFile project(&host);
    ScriptedPrompter prompter(QMessageBox::No);
    const QString path = work() + "/proj/Declined.frzprj";
    QVERIFY(project.saveProjectToFile(path));
    QVERIFY(QDir(work() + "/db").removeRecursively());
    // A load that went ahead would replace this text, and would place the deleted databases as
    // well.
    writeFile(configDir + "FerrolyzerSettings.ini", "[changed]\n");
    host.calls.clear();
    prompter.clear();

    const QMap<QString, QByteArray> before = snapshot(TestEnv::home());
    QVERIFY(!project.loadProjectFromFile(path, true));
    QCOMPARE(prompter.prompts().size(), 1);
    // The question comes before the first call to the window, so answering No leaves channels and
    // views running.
    QVERIFY(host.calls.isEmpty());
    QCOMPARE(snapshot(TestEnv::home()), before);
}

// A project written by another program (Python's standard library) loads;
// two extra files with one name end up as one file holding the later entry's
// bytes, and the keys that named either point to it.
void TestAppProject::independentWriterLoads()
{
    if (!QFileInfo::exists(QString::fromLatin1(kPython)))
        FERRO_ORACLE_MISSING("python3 is not installed");
    const QString first = "/elsewhere/a/x.dbc";
    const QString second = "/elsewhere/b/x.dbc";
    // In the INI format a backslash separates key parts, so under [CANSetting] the first line is
    // "CANSetting/1402999348/CAN1/DBCFileName". Both paths go into one arg() call, which fills
    // them together.
    const QByteArray settings = QStringLiteral("[CANSetting]\n%1\\CAN1\\DBCFileName=%2\n%1\\CAN2\\DBCFileName=%3\n")
                                    .arg(kHandle)
                                    .arg(first, second)
                                    .toUtf8();
    QJsonObject contents;
    contents["configFiles"] = QJsonArray{QJsonObject{{"name", "FerrolyzerSettings.ini"}, {"data", QString::fromLatin1(settings.toHex())}}};
    contents["extraFiles"] = QJsonArray{QJsonObject{{"path", first}, {"name", "x.dbc"}, {"data", QString::fromLatin1(QByteArray("first").toHex())}},
                                    QJsonObject{{"path", second}, {"name", "x.dbc"}, {"data", QString::fromLatin1(QByteArray("second").toHex())}}};
    contents["views"] = QJsonArray{"LINView_dock1", "CANWaveView_dock2"};
    const QString contentsPath = work() + "/contents.json";
    writeFile(contentsPath, QJsonDocument(contents).toJson());
    const QString path = work() + "/proj/Python.frzprj";
    QProcess p;
    // Run directly and not through runPython(), because "make" is judged by its exit code and by
    // the file it writes, not by printed JSON.
    p.start(QString::fromLatin1(kPython), {QStringLiteral(PROJECT_CHECK_SCRIPT), "make", path, contentsPath});
    QVERIFY(p.waitForFinished(60000));
    QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());

    FakeHost host;
    ProjectFile project(&host);
    ScriptedPrompter prompter;
    QVERIFY(project.loadProjectFromFile(path, false));
    // Neither path exists here, but both are named by database keys, so they are placed without a
    // question.
    QVERIFY(prompter.prompts().isEmpty());

    const QString restored = configDir + "ProjectFiles/x.dbc";
    QCOMPARE(readFile(restored), QByteArray("second"));
    QCOMPARE(value(kMainSettingsFile, QStringLiteral("CANSetting/%1/CAN1/DBCFileName").arg(kHandle)), restored);
    QCOMPARE(value(kMainSettingsFile, QStringLiteral("CANSetting/%1/CAN2/DBCFileName").arg(kHandle)), restored);
    QCOMPARE(host.restoredViews, QStringList{"LINView_dock1"});
    QCOMPARE(host.pendingViews, QStringList{"CANWaveView_dock2"});
    QVERIFY(!host.calls.contains("restoreProjectLayout")); // no layout in the file
}

void TestAppProject::saveDialogName_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved");
    // The project extension is added when it is lacking. Letter case does not matter for that, and
    // a different extension is kept with the right one put after it.
    QTest::newRow("no extension") << "Bench" << "Bench.frzprj";
    QTest::newRow("extension") << "Bench.frzprj" << "Bench.frzprj";
    QTest::newRow("extension in capitals") << "Bench.FRZPRJ" << "Bench.FRZPRJ";
    QTest::newRow("other extension") << "Bench.ini" << "Bench.ini.frzprj";
}

void TestAppProject::saveDialogName()
{
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    FakeHost host;
    ProjectFile project(&host);
    ScriptedPrompter prompter;
    ScriptedFileDialog dialogs;
    // The dialogs answer in the order queued: the first path serves the first save and "Second"
    // the save at the end.
    dialogs.acceptNext({work() + "/proj/" + typed});
    dialogs.acceptNext({work() + "/proj/Second"});

    QVERIFY(project.saveProjectWithDialog());
    QCOMPARE(project.projectFilePath(), work() + "/proj/" + saved);
    QVERIFY(QFileInfo(work() + "/proj/" + saved).isFile());
    QCOMPARE(dialogs.requests().size(), 1);
    QCOMPARE(dialogs.requests()[0].caption, QStringLiteral("保存工程"));
    QCOMPARE(dialogs.requests()[0].filter, QStringLiteral("Ferrolyzer工程文件 (*.frzprj)"));
    // Before any save the dialog suggests a file in the home folder starting with "Project_". What
    // follows is not checked, just the extension.
    QVERIFY(dialogs.requests()[0].directory.startsWith(TestEnv::home() + "/quellan/ferrolyzer/Project_"));
    QVERIFY(dialogs.requests()[0].directory.endsWith(".frzprj"));

    // The next save starts from the project saved last.
    QVERIFY(project.saveProjectWithDialog());
    // The suggestion is the path really written, with the added extension, and not the text that
    // was typed.
    QCOMPARE(dialogs.requests()[1].directory, work() + "/proj/" + saved);
}

void TestAppProject::saveFailureReported()
{
    FakeHost host;
    ProjectFile project(&host);
    ScriptedPrompter prompter;
    ScriptedFileDialog dialogs;
    // A path below a regular file cannot be created whatever rights the user has, so the save
    // fails reliably.
    writeFile(work() + "/plainfile", "x");
    const QString path = work() + "/plainfile/Bad.frzprj";

    QVERIFY(!project.saveProjectToFile(path));
    QCOMPARE(prompter.prompts().size(), 1);
    QCOMPARE(prompter.prompts()[0].kind, Prompter::Kind::Warning);
    QCOMPARE(prompter.prompts()[0].text, QStringLiteral("工程文件保存失败：\n") + path);
    // The path is remembered only after a successful save, so a failed one does not become the
    // suggestion for the next dialog.
    QVERIFY(project.projectFilePath().isEmpty());

    // Cancelled dialogs do nothing at all.
    dialogs.cancelNext();
    // One cancellation each for the save dialog and the open dialog that follow.
    dialogs.cancelNext();
    prompter.clear();
    host.calls.clear();
    QVERIFY(!project.saveProjectWithDialog());
    QVERIFY(!project.openProjectWithDialog());
    QVERIFY(prompter.prompts().isEmpty());
    QVERIFY(host.calls.isEmpty());
    QCOMPARE(dialogs.requests()[1].caption, QStringLiteral("打开工程"));
    QCOMPARE(dialogs.requests()[1].directory, TestEnv::home() + "/quellan/ferrolyzer/");
}

void TestAppProject::plugInGuardCoversEveryPlacedFile_data()
{
    // "allow" is the answer the prompter would give if asked. In the first row it is Yes, which
    // shows that the file stays unwritten without depending on an answer.
    QTest::addColumn<QString>("libraryName");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("allow");
    QTest::addColumn<bool>("written");
    // A library in "ConfigFiles" under a name that is no settings file is
    // never written, and nothing is asked for it.
    QTest::newRow("non-ini name") << "libevil.so" << false << true << false;
    // Under an "*.ini" name it is asked about like an extra file.
    QTest::newRow("ini name, refused") << "evil.ini" << true << false << false;
    QTest::newRow("ini name, allowed") << "evil.ini" << true << true << true;
}

// A hand-made project that places a library through "ConfigFiles" and points
// a plug-in key at it, loaded from the command line (no confirmation).
void TestAppProject::plugInGuardCoversEveryPlacedFile()
{
    QFETCH(QString, libraryName);
    QFETCH(bool, asked);
    QFETCH(bool, allow);
    QFETCH(bool, written);

    // The library would sit directly in the configuration folder, and the settings in the project
    // already name that place.
    const QString target = configDir + libraryName;
    // The literal is split because "E" is also a hexadecimal digit and would otherwise be read as
    // part of the escape. The four bytes are the signature at the start of an ELF file.
    const QByteArray library = QByteArray("\x7f" "ELF", 4) + binary(4000, 5);
    const QByteArray settings = QStringLiteral("[LINSetting]\n%1\\LIN1\\LINE2EFileName=%2\n")
                                    .arg(kHandle)
                                    .arg(target)
                                    .toUtf8();
    HandMade p;
    p.configs.append(qMakePair(QStringLiteral("FerrolyzerSettings.ini"), settings));
    p.configs.append(qMakePair(libraryName, library));
    const QString path = work() + "/proj/Plug.frzprj";
    p.write(path);

    FakeHost host;
    ProjectFile project(&host);
    ScriptedPrompter prompter(allow ? QMessageBox::Yes : QMessageBox::No);
    // Besides keeping the warning out of the log, this makes the test fail if the warning does not
    // come.
    if (!asked)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("libevil\\.so.* skipped"));
    QVERIFY(project.loadProjectFromFile(path, false));

    QCOMPARE(prompter.prompts().size(), asked ? 1 : 0);
    if (asked) {
        QCOMPARE(prompter.prompts()[0].kind, Prompter::Kind::Question);
        QVERIFY(prompter.prompts()[0].text.contains(libraryName));
    }
    QCOMPARE(QFileInfo::exists(target), written);
    if (written)
        QCOMPARE(readFile(target), library);
    // The settings themselves are restored either way.
    QCOMPARE(value("FerrolyzerSettings.ini", QStringLiteral("LINSetting/%1/LIN1/LINE2EFileName").arg(kHandle)), target);
}

void TestAppProject::oversizedProjectRefused_data()
{
    // "shape" picks how the file is built and "reason" is the exact last line of the message. The
    // limits are written out in these texts, so changing a limit means changing them too.
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QString>("reason");
    QTest::newRow("entries inflating beyond the limit")
        << "big entries" << QStringLiteral("工程中的文件“Big1.ini”解压后为65 MB，每个文件最多64 MB。");
    QTest::newRow("entries together beyond the limit")
        << "many entries" << QStringLiteral("工程中的文件解压后共超过256 MB。");
    QTest::newRow("too many entries") << "entry count" << QStringLiteral("工程中的文件多于1000个。");
    QTest::newRow("project file too large") << "file size" << QStringLiteral("工程文件大于128 MB。");
}

// Projects that would take more memory, disk or time than any real set-up
// are refused at once, with the reason, before anything changes.
void TestAppProject::oversizedProjectRefused()
{
    QFETCH(QString, shape);
    QFETCH(QString, reason);

    const QString path = work() + "/proj/Big.frzprj";
    {
        auto s = openSettingsAt(path);
        s->setValue(QStringLiteral("Project/AppVersion"), QStringLiteral("v3.3"));
        // Three entries without data are the basis. The file-size row uses them unchanged, so its
        // contents are within the limits and its length alone is too great.
        int count = 3;
        QString data;
        if (shape == "big entries") {
            // 65 MB is just above the limit of 64 MB for one file. All three entries are too
            // large, and the message names the first.
            data = ProjectFile::encodeData(QByteArray((65 << 20), 'a')); // about 65 KB stored
        } else if (shape == "many entries") {
            count = 5;
            // Each entry stays below the limit for one file, but five of 60 MB make 300 MB, above
            // the 256 MB allowed together.
            data = ProjectFile::encodeData(QByteArray((60 << 20), 'b'));
        } else if (shape == "entry count") {
            // One more than the 1000 allowed. The entries have no data, so no size limit comes
            // into play.
            count = 1001;
        }
        s->beginWriteArray(QStringLiteral("ConfigFiles"), count);
        for (int i = 0; i < count; ++i) {
            s->setArrayIndex(i);
            s->setValue(QStringLiteral("Name"), QStringLiteral("Big%1.ini").arg(i + 1));
            if (!data.isEmpty())
                s->setValue(QStringLiteral("Data"), data);
        }
        s->endArray();
        s->beginWriteArray(QStringLiteral("ExtraFiles"), 0);
        s->endArray();
        s->beginWriteArray(QStringLiteral("Views"), 0);
        s->endArray();
        s->sync();
    }
    if (shape == "file size") {
        QFile f(path);
        // Opened for reading and writing because write-only mode would empty the file, losing the
        // valid project at its start.
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.resize(ProjectFile::kMaxProjectFileBytes + 1)); // sparse: nothing is written
    }

    const QMap<QString, QByteArray> before = snapshot(configDir);
    FakeHost host;
    ProjectFile project(&host);
    ScriptedPrompter prompter(QMessageBox::Yes);
    // Loaded without confirmation, so the one prompt that follows must be the refusal itself.
    QVERIFY(!project.loadProjectFromFile(path, false));

    QCOMPARE(prompter.prompts().size(), 1);
    QCOMPARE(prompter.prompts()[0].kind, Prompter::Kind::Warning);
    QCOMPARE(prompter.prompts()[0].text, QStringLiteral("工程文件超出可以恢复的范围，未加载：\n") + path + "\n" + reason);
    QVERIFY(host.calls.isEmpty());
    QCOMPARE(snapshot(configDir), before);
}

// A project naming thousands of views restores the first few dozen and says so.
void TestAppProject::viewsBounded()
{
    HandMade p;
    // A project without a settings file is refused as damaged, so one is needed for the load to
    // reach the views.
    p.configs.append(qMakePair(QStringLiteral("Good.ini"), QByteArray("[good]\nx=1\n")));
    for (int i = 0; i < 3000; ++i)
        p.views << QStringLiteral("CANView_dock%1").arg(i + 1);
    const QString path = work() + "/proj/Views.frzprj";
    p.write(path);

    FakeHost host;
    ProjectFile project(&host);
    ScriptedPrompter prompter;
    QVERIFY(project.loadProjectFromFile(path, false));
    // The limit keeps the first names in their stored order and drops the rest. The load still
    // succeeds, and the message gives both numbers.
    QCOMPARE(host.restoredViews.size(), ProjectFile::kMaxViews);
    QCOMPARE(host.restoredViews.first(), QStringLiteral("CANView_dock1"));
    QCOMPARE(host.restoredViews.last(), QStringLiteral("CANView_dock%1").arg(ProjectFile::kMaxViews));
    QCOMPARE(prompter.texts(), QStringList{QStringLiteral("工程中有3000个视图，只恢复了前64个。")});
}

FERRO_TEST_MAIN(TestAppProject)
#include "tst_appproject.moc"
