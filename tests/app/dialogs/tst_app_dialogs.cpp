// The application dialogs: update check, about, help, software settings,
// adapter IP configuration and picture viewer.

#include "appsettings.h"
#include "devstate.h"
#include "dialogabout.h"
#include "dialoghelp.h"
#include "dialogipconfig.h"
#include "dialogshowimage.h"
#include "dialogsoftwaresetting.h"
#include "helpers.h"
#include "podlink_sim.h"
#include "quiet.h"
#include "scriptedfiledialog.h"
#include "scriptedprompter.h"
#include "testenv.h"
#include "update.h"
#include "namedchild.h"
#include "threadsignalspy.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTextBrowser>
#include <QtTest>

#include <cstring>

namespace {

// Every URL the code under test asks the desktop to open.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    // Filled by open() and emptied by init() before each test row, so an empty list at the end of
    // a test means that row opened nothing.
    QList<QUrl> urls;
public slots:
    // QDesktopServices finds this slot by the name "open" given in initTestCase(), at run time.
    // Renaming it or changing its argument still compiles, but the addresses no longer arrive
    // here.
    void open(const QUrl &url) { urls << url; }
};

// A one-answer HTTP server on 127.0.0.1 standing in for the update server.
class FakeHttpServer : public QObject
{
    Q_OBJECT
public:
    // Port 0 lets the system pick a free port, so parallel runs do not collide. The real port is
    // known only after listen(), which is why documentUrl() must be called after start().
    bool start()
    {
        connect(&server, &QTcpServer::newConnection, this, &FakeHttpServer::accept);
        return server.listen(QHostAddress::LocalHost, 0);
    }
    QString documentUrl() const
    {
        return QStringLiteral("http://127.0.0.1:%1/file/software/ferrolyzer/software_update.json")
            .arg(server.serverPort());
    }
    // Builds the complete response in advance; accept() sends it unchanged to each request, so set
    // it before the check starts. Content-Length comes from the byte count of the body, which also
    // frames awkward bodies correctly: two spaces with CR LF give 4, and an embedded zero byte
    // counts like another.
    void setAnswer(int status, const QByteArray &body)
    {
        const QByteArray reason = status == 200 ? "OK" : "Not Found";
        response = "HTTP/1.1 " + QByteArray::number(status) + " " + reason
            + "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size())
            + "\r\nConnection: close\r\n\r\n" + body;
    }
    QByteArray request; // the last request head
    int requests = 0;

private slots:
    void accept()
    {
        // One newConnection signal may stand for several queued connections, so the queue is
        // drained until it returns null.
        while (QTcpSocket *socket = server.nextPendingConnection()) {
            // A request head can arrive in several pieces. The shared buffer is held by the
            // lambda, so it keeps its content between readyRead signals and is freed with the
            // connection.
            auto buffer = std::make_shared<QByteArray>();
            connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
                buffer->append(socket->readAll());
                // The blank line ends the request head. The update check sends a GET without a
                // body, so nothing after it needs to be awaited; until it is there, no answer goes
                // out and the request is not counted.
                if (!buffer->contains("\r\n\r\n"))
                    return;
                request = *buffer;
                ++requests;
                socket->write(response);
                // disconnectFromHost() closes only after the pending bytes are written, so the
                // client gets the whole answer before the close that the header announces.
                socket->disconnectFromHost();
            });
            // The server owns its sockets and would keep them until its own end; this frees each
            // one once its connection is over.
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    }

private:
    QTcpServer server;
    QByteArray response;
};

// The values are put in as they are, without JSON escaping, so a quote or backslash in an argument
// would break the document. The single arg() call replaces all four places at once, so a "%1"
// inside a value is not replaced again. Note that the address is the third parameter but the
// second place in the text.
QByteArray releaseJson(const QString &version, const QString &time, const QString &url = "https://example.org/dl",
                       const QString &note = "notes")
{
    return QStringLiteral("{\"Ferrolyzer_WIN7\":{\"LatestVersion\":\"%1\",\"Url\":\"%2\",\"UpdateTime\":\"%3\","
                          "\"ReleaseNote\":\"%4\"}}")
        .arg(version, url, time, note)
        .toUtf8();
}

// Test dates are counted from the build date, so the expected results do not age. With a build
// date of 2025-12-31, a shift of 1 gives 2026-01-01.
QString buildDateShifted(int days)
{
    return QDate::fromString(getBuildDate(), QStringLiteral("yyyy-MM-dd")).addDays(days).toString(QStringLiteral("yyyy-MM-dd"));
}

// An invalid QVariant removes the key, which is how a test sets up "never configured"; false or an
// empty string are stored values and mean something else. The sync() writes the change out before
// the code under test opens settings of its own.
void setSetting(const QString &key, const QVariant &value)
{
    const auto s = openSettings();
    if (value.isValid())
        s->setValue(key, value);
    else
        s->remove(key);
    s->sync();
}

// The sync() first picks up what other settings objects have written. A missing key comes back as
// an invalid QVariant, so callers can tell "not written" from "written as false or empty".
QVariant setting(const QString &key)
{
    const auto s = openSettings();
    s->sync();
    return s->value(key);
}

using TestEnv::child;

// Clicks the real button, so the dialog's own accept and reject connections run as they do for a
// user. The box must contain the button asked for, because button() returns null otherwise.
void pressButtonBox(QDialog &dialog, QDialogButtonBox::StandardButton which)
{
    child<QDialogButtonBox>(dialog, "buttonBox")->button(which)->click();
}

// A new option needs an entry here and in kOptionKeys. settingsDefaults() walks both: the keys to
// seed and check the stored values, the boxes to check what the dialog shows.
const char *const kOptionBoxes[] = {"checkBoxAutoScale",          "checkBoxAutoFullScreen",
                                    "checkBoxAutoFirmwareUpdate", "checkBoxAutoSoftwareUpdate",
                                    "checkBoxForceClearData",     "checkBoxLogToFile"};
const char *const kOptionKeys[] = {"Ferrolyzer/AutoScale",          "Ferrolyzer/AutoFullScreen",
                                   "Ferrolyzer/AutoFirmwareUpdate", "Ferrolyzer/AutoSoftwareUpdate",
                                   "Ferrolyzer/ForceClearData",     "Ferrolyzer/LogToFileFlag"};

// The font chooser answers as the test says.
class ScriptedSettingDialog : public DialogSoftwareSetting
{
public:
    using DialogSoftwareSetting::DialogSoftwareSetting;
    // False plays the cancelled chooser: chooseFont() then leaves the caller's font alone.
    bool confirm = true;
    QFont answer;
    QFont presetSeen;

protected:
    // The font is passed in both directions. On entry it is the preselection, recorded for the
    // test; on return it is the choice, written only when confirmed. Replacing this method keeps
    // the modal font dialog from blocking the test.
    bool chooseFont(QFont &font) override
    {
        presetSeen = font;
        if (confirm)
            font = answer;
        return confirm;
    }
};

// The IP dialog lists this handle and leaves out kUsbHandle, as ipDeviceList() checks. It appears
// there as its hexadecimal digits, "55A01234".
const quint32 kNetHandle = 0x55A01234u;
const quint32 kUsbHandle = 0x53000104u;

// Only the handle is set here, as the tests tell the devices apart by nothing else. The handles
// used are below 0x80000000, so the cast to a signed number keeps their value.
DEV_STATE deviceRecord(quint32 handle)
{
    DEV_STATE d;
    d.DevHandle = int32_t(handle);
    return d;
}

} // namespace

// QtTest finds the private slots by name. A slot ending in _data supplies the rows for the slot
// without that ending, and init() runs before every row, so rows do not inherit each other's
// addresses or opened links.
class TestAppDialogs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    // update check
    void updateDecision_data();
    void updateDecision();
    void updateIgnoresBadDocuments_data();
    void updateIgnoresBadDocuments();
    void updatePromptAnswers_data();
    void updatePromptAnswers();
    void updateSuppressedBySetting();
    void updateAgainstLocalServer();
    void updateServerBodies_data();
    void updateServerBodies();
    void updateAddressRules_data();
    void updateAddressRules();
    void updateRefusesDisallowedAddress();
    void updateOffByDefault();
    void updateAnswerSizeCapped();

    // about and help
    void buildDateParsing_data();
    void buildDateParsing();
    void aboutText();
    void helpLinks();

    // software settings
    void settingsDefaults_data();
    void settingsDefaults();
    void settingsWriteOrderAndValues();
    void settingsCancelWritesNothing();
    void settingsUnlistedFontSize();
    void settingsFontChooser();
    void settingsDataCacheDir();

    // adapter IP configuration
    void ipDeviceList();
    void ipRead_data();
    void ipRead();
    void ipReadFailureChangesNothing();
    void ipWrite_data();
    void ipWrite();
    void ipNothingWrittenUnread();
    void ipNoNetworkAdapter();
    void ipEditsRefuseNonAddressText();

    // picture viewer
    void pictureScaling_data();
    void pictureScaling();
    void pictureDialog();

private:
    UrlCatcher catcher;
    // The schemes that must be refused are listed too. If the code under test did open such an
    // address, the catcher would record it and the test would fail, instead of a program starting
    // on the desktop.
    const QStringList urlSchemes = {"http", "https", "file", "ftp", "javascript", "mailto"};
};

void TestAppDialogs::initTestCase()
{
    // Comes before the first setSetting() call, so that the settings written by the tests go to
    // the configuration folder prepared here.
    initConfigDir();
    // A signal spy keeps the arguments of finished() as QVariants, which needs this pointer type
    // to be known to the meta-type system.
    qRegisterMetaType<QNetworkReply *>();
    // Loopback traffic only, straight to the fake server.
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    for (const QString &scheme : urlSchemes)
        QDesktopServices::setUrlHandler(scheme, &catcher, "open");
    // The maker's server must never be asked: the address points at a
    // closed loopback port unless a test names the fake server.
    setSetting("Ferrolyzer/AutoSoftwareUpdate", false);
}

// The handlers point at a member of this object, so they are taken back before it is destroyed.
void TestAppDialogs::cleanupTestCase()
{
    for (const QString &scheme : urlSchemes)
        QDesktopServices::unsetUrlHandler(scheme);
}

// Runs before each row, so a test may change the address without restoring it. SoftwareUpgrade has
// to be removed as well: the "never again" row stores false there, and that would silence the
// prompt in the rows and tests after it.
void TestAppDialogs::init()
{
    catcher.urls.clear();
    setSetting("Ferrolyzer/UpdateUrl", "http://127.0.0.1:9/software_update.json");
    setSetting("Ferrolyzer/SoftwareUpgrade", QVariant());
}

// ---------------------------------------------------------------- update

void TestAppDialogs::updateDecision_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("time");
    QTest::addColumn<bool>("newer");
    // This is the build date, not the current day. The program compares a release with its own
    // build, so equal dates mean "nothing new".
    const QString today = getBuildDate();
    QTest::newRow("v3.4 is newer") << "v3.4" << today << true;
    // Versions are compared as text, not as numbers: after the common "v3." the character '1'
    // sorts before '3', so v3.10 counts as older than v3.3. The next row rests on the same rule,
    // since 'V' comes before 'v' in the character table.
    QTest::newRow("v3.10 sorts before v3.3") << "v3.10" << today << false;
    QTest::newRow("capital V sorts first") << "V3.4" << today << false;
    QTest::newRow("same version, a day later") << "v3.3" << buildDateShifted(1) << true;
    QTest::newRow("same version, same day") << "v3.3" << today << false;
    QTest::newRow("same version, a day earlier") << "v3.3" << buildDateShifted(-1) << false;
    // Dates are compared as text too. With an equal beginning the longer string is the greater
    // one, so the same day with a time after it counts as later.
    QTest::newRow("date with a time after it") << "v3.3" << today + " 08:00" << true;
    // '/' sorts after '-', so with the same year the fifth character decides for the document. In
    // the next row the year already decides, before any separator is reached.
    QTest::newRow("slashes, this year") << "v3.3" << QString(today).replace('-', '/') << true;
    QTest::newRow("slashes, long ago") << "v3.3" << "2000/01/01" << false;
    // A later date is enough by itself, even with a lower version. Taken together the rows
    // describe an "or": newer version text or newer date text.
    QTest::newRow("older version, later date") << "v3.2" << buildDateShifted(30) << true;
}

void TestAppDialogs::updateDecision()
{
    QFETCH(QString, version);
    QFETCH(QString, time);
    QFETCH(bool, newer);
    // The rows are chosen around v3.3. When the program's version changes, this stops the test at
    // once and shows that the table has to be adapted.
    QCOMPARE(getAppVersion(), QStringLiteral("v3.3"));
    ScriptedPrompter prompter(QMessageBox::No);
    Update update;
    // An announced message that does not arrive fails the test, so this line also checks that the
    // "up to date" notice is logged. It has to be set before the call.
    if (!newer)
        QTest::ignoreMessage(QtDebugMsg, "当前已经是最新版本!");
    // The result is 0 whether or not a release is newer; it only says that the text could be
    // parsed. The number of prompts shows the decision.
    QCOMPARE(update.ParseUpdateJSON(QString::fromUtf8(releaseJson(version, time, "https://example.org/dl", "fixes"))), 0);
    QCOMPARE(prompter.prompts().size(), newer ? 1 : 0);
    if (newer) {
        const Prompter::Prompt &p = prompter.prompts().first();
        QCOMPARE(p.kind, Prompter::Kind::Warning);
        QCOMPARE(p.title, QStringLiteral("检查更新"));
        QCOMPARE(p.text, QStringLiteral("检测到新版本!\n软件版本：%1\n更新时间：%2\n更新说明：fixes").arg(version, time));
        QCOMPARE(p.buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Ignore);
        QCOMPARE(p.defaultButton, QMessageBox::Yes);
    }
    QVERIFY(catcher.urls.isEmpty()); // "不更新"
}

// The result is -1 only where the text does not parse as JSON. Text that parses but holds no
// usable release gives 0. The log pattern tells which check stopped it.
void TestAppDialogs::updateIgnoresBadDocuments_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("log");
    QTest::newRow("HTML page") << "<html><body>502 Bad Gateway</body></html>" << -1 << "^root格式错误$";
    QTest::newRow("truncated JSON") << "{\"Ferrolyzer_WIN7\":{" << -1 << "^root格式错误$";
    QTest::newRow("array") << "[1,2]" << 0 << "not an object";
    QTest::newRow("no release object") << "{\"Other\":{}}" << 0 << "bad version text";
    QTest::newRow("version not a string") << "{\"Ferrolyzer_WIN7\":{\"LatestVersion\":4}}" << 0
                                          << "bad version text";
    // Version and date would both count as newer than this build, so only the check of the
    // version's form keeps the prompt away. The same holds for the next row.
    QTest::newRow("version with junk") << QString::fromUtf8(releaseJson("v9.9<b>", "2999-01-01")) << 0
                                       << "bad version text";
    QTest::newRow("version without v") << QString::fromUtf8(releaseJson("9.9", "2999-01-01")) << 0
                                       << "bad version text";
}

void TestAppDialogs::updateIgnoresBadDocuments()
{
    QFETCH(QString, text);
    QFETCH(int, result);
    QFETCH(QString, log);
    // The scripted answer is Yes on purpose: if a bad document did lead to a prompt, the test
    // would catch the prompt and the opened address as well.
    ScriptedPrompter prompter(QMessageBox::Yes);
    Update update;
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(log));
    QCOMPARE(update.ParseUpdateJSON(text), result);
    QVERIFY(prompter.prompts().isEmpty());
    QVERIFY(catcher.urls.isEmpty());
}

// An empty "opened" means that no address may be opened, and "silenced" that the answer must store
// the setting that stops later prompts. In the refused rows the prompt still appears; the address
// is judged only after the user has said Yes.
void TestAppDialogs::updatePromptAnswers_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("opened");
    QTest::addColumn<bool>("silenced");
    QTest::newRow("download over https") << int(QMessageBox::Yes) << "https://example.org/dl?v=3.4"
                                         << "https://example.org/dl?v=3.4" << false;
    QTest::newRow("download over http") << int(QMessageBox::Yes) << "http://example.org/dl"
                                        << "http://example.org/dl" << false;
    QTest::newRow("local file refused") << int(QMessageBox::Yes) << "file:///etc/passwd" << "" << false;
    QTest::newRow("script refused") << int(QMessageBox::Yes) << "javascript:alert(1)" << "" << false;
    QTest::newRow("ftp refused") << int(QMessageBox::Yes) << "ftp://example.org/x.exe" << "" << false;
    QTest::newRow("empty address refused") << int(QMessageBox::Yes) << "" << "" << false;
    QTest::newRow("not now") << int(QMessageBox::No) << "https://example.org/dl" << "" << false;
    QTest::newRow("never again") << int(QMessageBox::Ignore) << "https://example.org/dl" << "" << true;
}

void TestAppDialogs::updatePromptAnswers()
{
    QFETCH(int, answer);
    QFETCH(QString, url);
    QFETCH(QString, opened);
    QFETCH(bool, silenced);
    ScriptedPrompter prompter{QMessageBox::StandardButton(answer)};
    Update update;
    // A refused address must leave a warning in the log. With No or Ignore the address is not
    // used, so no warning is expected there although "opened" is empty too.
    if (answer == QMessageBox::Yes && opened.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("download address not opened"));
    update.ParseUpdateJSON(QString::fromUtf8(releaseJson("v3.4", getBuildDate(), url)));
    QCOMPARE(prompter.prompts().size(), 1);
    if (opened.isEmpty())
        QVERIFY(catcher.urls.isEmpty());
    else
        QCOMPARE(catcher.urls, QList<QUrl>{QUrl(opened)});
    // Looks at whether the key exists, not only at its value: after Yes or No it must stay
    // missing, so the next check asks again. Only Ignore writes it, as false.
    QCOMPARE(setting("Ferrolyzer/SoftwareUpgrade").isValid(), silenced);
    if (silenced)
        QCOMPARE(setting("Ferrolyzer/SoftwareUpgrade").toBool(), false);
}

void TestAppDialogs::updateSuppressedBySetting()
{
    // The document below is newer than this build, so without this setting the prompt would appear
    // and Yes would open the address.
    setSetting("Ferrolyzer/SoftwareUpgrade", false);
    ScriptedPrompter prompter(QMessageBox::Yes);
    Update update;
    // The comparison is still logged.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^Update check: latest version v3\\.4 of "));
    QCOMPARE(update.ParseUpdateJSON(QString::fromUtf8(releaseJson("v3.4", getBuildDate()))), 0);
    QVERIFY(prompter.prompts().isEmpty());
    QVERIFY(catcher.urls.isEmpty());
    QCOMPARE(setting("Ferrolyzer/SoftwareUpgrade").toBool(), false);
}

void TestAppDialogs::updateAgainstLocalServer()
{
    FakeHttpServer server;
    QVERIFY(server.start());
    // Only the version is newer, which is enough for the prompt. The answer and the address
    // setting are both in place before the Update object is made.
    server.setAnswer(200, releaseJson("v3.4", getBuildDate(), "https://example.org/new"));
    setSetting("Ferrolyzer/UpdateUrl", server.documentUrl());
    ScriptedPrompter prompter(QMessageBox::Yes);

    Update update;
    QCOMPARE(update.updateUrl(), QUrl(server.documentUrl()));
    // The network manager is a child of the Update object, so the test can watch its finished()
    // signal without a special accessor.
    auto *manager = update.findChild<QNetworkAccessManager *>();
    QVERIFY(manager);
    // The spy has to be connected before CheckUpdate(), or a quick answer could be missed.
    ThreadSignalSpy finished(manager, &QNetworkAccessManager::finished);
    update.CheckUpdate();
    // The fake server lives in this same thread, so it can accept and answer only while the wait
    // lets events run. The 10000 is an upper limit, not a fixed delay.
    QVERIFY(finished.wait(10000));

    QCOMPARE(server.requests, 1);
    // The full first line is compared, so the path from documentUrl() must reach the server
    // unchanged and without anything added to it.
    QVERIFY(server.request.startsWith("GET /file/software/ferrolyzer/software_update.json HTTP/1.1\r\n"));
    QVERIFY2(server.request.contains("\r\nUser-Agent: Ferrolyzer\r\n"), server.request.constData());
    QCOMPARE(prompter.prompts().size(), 1);
    QCOMPARE(catcher.urls, QList<QUrl>{QUrl("https://example.org/new")});
}

void TestAppDialogs::updateServerBodies_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("log");
    QTest::newRow("not found, empty body") << 404 << QByteArray() << "empty update document";
    QTest::newRow("blank body") << 200 << QByteArray("  \r\n") << "empty update document";
    QTest::newRow("error page") << 404 << QByteArray("<html><body>Not Found</body></html>") << "^root格式错误$";
    QByteArray withZero = releaseJson("v9.9", "2999-01-01");
    // Position 20 is just behind the second opening brace: the outer brace, the quoted name and
    // the colon take positions 0 to 18 and the inner brace 19. JSON allows no zero byte there, so
    // a release that is otherwise valid and newer must be rejected.
    withZero.insert(20, '\0');
    QTest::newRow("zero byte inside") << 200 << withZero << "^root格式错误$";
}

void TestAppDialogs::updateServerBodies()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(QString, log);
    FakeHttpServer server;
    QVERIFY(server.start());
    server.setAnswer(status, body);
    setSetting("Ferrolyzer/UpdateUrl", server.documentUrl());
    ScriptedPrompter prompter(QMessageBox::Yes);
    Update update;
    ThreadSignalSpy finished(update.findChild<QNetworkAccessManager *>(), &QNetworkAccessManager::finished);
    // Any status but 200 logs a line of its own, and the body is examined all the same. The 404
    // rows therefore expect two messages, this one and the one about the body.
    if (status != 200)
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^update check:"));
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(log));
    update.CheckUpdate();
    QVERIFY(finished.wait(10000));
    QCOMPARE(server.requests, 1);
    QVERIFY(prompter.prompts().isEmpty());
    QVERIFY(catcher.urls.isEmpty());
}

// The two addresses follow different rules. The update document needs https, with plain http
// accepted only for this machine itself; a download page may use http on any host, since it is
// merely handed to the browser. Other schemes and addresses without one are refused for both.
void TestAppDialogs::updateAddressRules_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("document");
    QTest::addColumn<bool>("download");
    QTest::newRow("https") << "https://example.org/u.json" << true << true;
    QTest::newRow("http to another host") << "http://example.org/u.json" << false << true;
    QTest::newRow("http to 127.0.0.1") << "http://127.0.0.1:8080/u.json" << true << true;
    QTest::newRow("http to localhost") << "http://localhost/u.json" << true << true;
    QTest::newRow("http to ::1") << "http://[::1]/u.json" << true << true;
    QTest::newRow("file") << "file:///tmp/u.json" << false << false;
    QTest::newRow("ftp") << "ftp://example.org/u.json" << false << false;
    QTest::newRow("no scheme") << "example.org/u.json" << false << false;
}

// The two checks are static, so they run here without an Update object, settings or network
// traffic.
void TestAppDialogs::updateAddressRules()
{
    QFETCH(QString, url);
    QFETCH(bool, document);
    QFETCH(bool, download);
    QCOMPARE(Update::isAllowedDocumentUrl(QUrl(url, QUrl::TolerantMode)), document);
    QCOMPARE(Update::isAllowedDownloadUrl(QUrl(url, QUrl::TolerantMode)), download);
}

void TestAppDialogs::updateRefusesDisallowedAddress()
{
    // The host is from a range reserved for documentation. The address is plain http to another
    // machine, so the document rule refuses it before any connection is tried.
    setSetting("Ferrolyzer/UpdateUrl", "http://192.0.2.1/software_update.json");
    Update update;
    ThreadSignalSpy finished(update.findChild<QNetworkAccessManager *>(), &QNetworkAccessManager::finished);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("address not allowed"));
    update.CheckUpdate();
    // That something does not happen can be seen only by giving it time to happen, hence the short
    // wait before the count.
    expectQuietFor(50); // no request is made
    QCOMPARE(finished.count(), 0);
}

// Without an address of the user's own, nothing is contacted.
void TestAppDialogs::updateOffByDefault()
{
    // Two forms of "not configured": the key is missing, or it holds only blanks. Both must give
    // an empty address, so blanks do not count as content.
    for (const QVariant &address : {QVariant(), QVariant(QStringLiteral("  "))}) {
        setSetting("Ferrolyzer/UpdateUrl", address);
        Update update;
        QVERIFY(update.updateUrl().isEmpty());
        ThreadSignalSpy finished(update.findChild<QNetworkAccessManager *>(), &QNetworkAccessManager::finished);
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^update check off"));
        update.CheckUpdate();
        expectQuietFor(50); // no request is made
        QCOMPARE(finished.count(), 0);
    }
}

// A server that answers with more than an update document, and a release
// note longer than a message box should hold.
void TestAppDialogs::updateAnswerSizeCapped()
{
    FakeHttpServer server;
    QVERIFY(server.start());
    QByteArray padded = releaseJson("v3.4", getBuildDate());
    // The document alone would cause a prompt, and JSON allows blanks after it, so only the size
    // rule can reject this answer. The padding is as long as the limit, so the total exceeds it by
    // the length of the document.
    padded.append(QByteArray(int(Update::kMaxDocumentBytes), ' '));
    server.setAnswer(200, padded);
    setSetting("Ferrolyzer/UpdateUrl", server.documentUrl());
    // One prompter serves both halves. It must still be empty after the oversized answer, so that
    // the single prompt counted later belongs to the long note.
    ScriptedPrompter prompter(QMessageBox::No);
    {
        Update update;
        ThreadSignalSpy finished(update.findChild<QNetworkAccessManager *>(), &QNetworkAccessManager::finished);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("larger than 65536 bytes, ignored"));
        update.CheckUpdate();
        QVERIFY(finished.wait(10000));
        QVERIFY(prompter.prompts().isEmpty());
    }

    Update update;
    // The second half skips the network and passes the text straight to the parser, since
    // shortening the note happens there and not on receipt.
    const QString note(10000, QLatin1Char('n'));
    update.ParseUpdateJSON(QString::fromUtf8(releaseJson("v3.4", getBuildDate(), "https://example.org/dl", note)));
    QCOMPARE(prompter.prompts().size(), 1);
    const QString text = prompter.prompts().first().text;
    // The note is the last part of the prompt, as updateDecision() shows, so its cut form can be
    // checked at the end of the text: the permitted number of characters, then one ellipsis
    // character to mark the cut.
    QVERIFY(text.endsWith(QString(Update::kMaxReleaseNoteChars, QLatin1Char('n')) + QChar(0x2026)));
}

// ---------------------------------------------------------- about and help

void TestAppDialogs::buildDateParsing_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("date");
    // The compiler's date macro fills a one-digit day with a blank, which gives two blanks after
    // the month. The parser has to accept this form as well as the two-digit one.
    QTest::newRow("one-digit day") << "Mar  7 2025" << "2025-03-07";
    QTest::newRow("two-digit day") << "Dec 25 2024" << "2024-12-25";
    QTest::newRow("first of January") << "Jan  1 2026" << "2026-01-01";
    // An unknown month gives an invalid date, and an invalid QDate turns into an empty string. No
    // exception or message is expected.
    QTest::newRow("not a date") << "Foo 12 2024" << "";
}

void TestAppDialogs::buildDateParsing()
{
    QFETCH(QString, text);
    QFETCH(QString, date);
    QCOMPARE(parseCompilerDate(text).toString("yyyy-MM-dd"), date);
}

void TestAppDialogs::aboutText()
{
    QVERIFY(QRegularExpression("^\\d{4}-\\d{2}-\\d{2}$").match(getBuildDate()).hasMatch());
    const QString buildTime = DialogAbout::getBuildTime();
    QVERIFY2(QRegularExpression("^\\d{4}年\\d{2}月\\d{2}日 \\d{2}:\\d{2}:\\d{2}$").match(buildTime).hasMatch(),
             qPrintable(buildTime));
    // The date appears in two forms, with hyphens for the update comparison and in Chinese for the
    // box. Both must name the same day.
    QVERIFY(buildTime.startsWith(QDate::fromString(getBuildDate(), "yyyy-MM-dd").toString("yyyy年MM月dd日")));

    DialogAbout dialog;
    // The Chinese interface (no catalogue): the box's own words are Chinese.
    QCOMPARE(dialog.windowTitle(), QStringLiteral("关于"));
    QCOMPARE(child<QPushButton>(dialog, "pushButtonAboutQt")->text(), QStringLiteral("关于Qt"));
    QCOMPARE(child<QPushButton>(dialog, "pushButton")->text(), QStringLiteral("确定"));
    const QString text = child<QTextBrowser>(dialog, "textBrowser")->toPlainText();
    QVERIFY(text.contains("Ferrolyzer v3.3"));
    // This program's own name and documentation; no maker's contacts or sites.
    for (const char *foreign : {"Velmora", "quellan", "Quellan", "@", "http", "www.", "QQ"})
        QVERIFY2(!text.contains(QLatin1String(foreign)), foreign);
    QVERIFY(text.contains("README.md"));
    QVERIFY(text.contains("软件版本：v3.3"));
    QVERIFY(text.contains("发布日期：" + buildTime));
    // The text is made from a template. These two checks make sure that the places for version and
    // build time were really replaced, not just that the values occur somewhere.
    QVERIFY(!text.contains("__Version"));
    QVERIFY(!text.contains("__BuildTime"));
    QVERIFY(text.contains("修正历史："));

    // Takes the "about Qt" message in place of a real modal box, which would wait for a click. It
    // must exist before the button is pressed.
    ScriptedPrompter prompter;
    child<QPushButton>(dialog, "pushButtonAboutQt")->click();
    QCOMPARE(prompter.prompts().size(), 1);
    QCOMPARE(prompter.prompts().first().title, QStringLiteral("关于Qt"));
    // Qt's version, and what Qt is in the interface's words.
    const QString aboutQt = prompter.prompts().first().text;
    QVERIFY2(aboutQt.contains(QLatin1String(QT_VERSION_STR)), qPrintable(aboutQt));
    QVERIFY2(aboutQt.contains(QStringLiteral("跨平台应用程序开发")), qPrintable(aboutQt));
    // "toolkit" is a word of Qt's own English description; finding it would mean that the
    // untranslated text was shown.
    QVERIFY2(!aboutQt.contains(QLatin1String("toolkit")), qPrintable(aboutQt));
    child<QPushButton>(dialog, "pushButton")->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

void TestAppDialogs::helpLinks()
{
    DialogHelp dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("帮助"));
    // The documentation of this program, no maker's contacts.
    for (QLabel *label : dialog.findChildren<QLabel *>()) {
        for (const char *foreign : {"quellan", "@", "+86", "QQ", "http"})
            QVERIFY2(!label->text().contains(QLatin1String(foreign)), qPrintable(label->text()));
    }
    QVERIFY(!dialog.findChild<QLabel *>(QStringLiteral("labelOnlineHelp")));
    QVERIFY(!dialog.findChild<QLabel *>(QStringLiteral("label_3")));

    auto *offline = child<QLabel>(dialog, "labelOfflineHelp");
    QVERIFY(offline->text().contains("本地帮助文档"));
    // A label that opens links itself does not emit linkActivated(), so the dialog could not lead
    // the click to the local file.
    QVERIFY(!offline->openExternalLinks());
    const QString readme = DialogHelp::localHelpPath();
    QVERIFY2(readme.endsWith("/README.md") && QFileInfo(readme).isFile(), qPrintable(readme));
    QVERIFY(offline->isEnabled());

    // The link opens the bundled documentation whatever its own target.
    emit offline->linkActivated("https://example.org/help");
    // The address in the signal was a web page, yet only the local file is opened. The catcher
    // sees it because "file" is among the schemes it handles.
    QCOMPARE(catcher.urls, QList<QUrl>{QUrl::fromLocalFile(readme)});

    child<QPushButton>(dialog, "pushButton")->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
}

// ------------------------------------------------------- software settings

void TestAppDialogs::settingsDefaults_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("checked");
    // The invalid value makes setSetting() remove the keys, so this row tests a first start: every
    // option is shown as on.
    QTest::newRow("keys missing: the start-up defaults") << QVariant() << true;
    QTest::newRow("all false") << QVariant(false) << false;
    QTest::newRow("all true") << QVariant(true) << true;
}

void TestAppDialogs::settingsDefaults()
{
    QFETCH(QVariant, stored);
    QFETCH(bool, checked);
    for (const char *key : kOptionKeys)
        setSetting(key, stored);
    // Built after the keys are set, since the boxes take their state from the stored values on
    // opening.
    DialogSoftwareSetting dialog(QApplication::font());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("软件设置"));
    for (const char *box : kOptionBoxes)
        QVERIFY2(child<QCheckBox>(dialog, box)->isChecked() == checked, box);

    // OK keeps what was shown: missing keys are written as on.
    pressButtonBox(dialog, QDialogButtonBox::Ok);
    // A missing key would read as false here, so in the first row the value true also proves that
    // OK has written the keys.
    for (const char *key : kOptionKeys)
        QVERIFY2(setting(key).toBool() == checked, key);
}

void TestAppDialogs::settingsWriteOrderAndValues()
{
    QFont font(QStringLiteral("DejaVu Sans"), 9);
    DialogSoftwareSetting dialog(font);
    child<QCheckBox>(dialog, "checkBoxForceClearData")->setChecked(false);
    child<QComboBox>(dialog, "comboBoxUIFontSize")->setCurrentText("14");
    // The blanks around the path are deliberate: the stored value at the end of this test must be
    // without them.
    child<QLineEdit>(dialog, "lineEditDataCacheDir")->setText("  /data/cache  ");

    QStringList keys;
    // settingValues() gives key and value pairs as a list, so the order can be compared as well as
    // the names. A new setting has to be added at its proper place in the expected list.
    for (const auto &entry : dialog.settingValues())
        keys << entry.first;
    QCOMPARE(keys, (QStringList{"Ferrolyzer/AutoScale", "Ferrolyzer/Font/Family", "Ferrolyzer/Font/Size",
                                "Ferrolyzer/Font/StyleName", "Ferrolyzer/AutoFullScreen",
                                "Ferrolyzer/AutoFirmwareUpdate", "Ferrolyzer/AutoSoftwareUpdate",
                                "Ferrolyzer/ForceClearData", "Ferrolyzer/LogToFileFlag", "Ferrolyzer/DataCacheDir"}));

    QTest::ignoreMessage(QtDebugMsg, "Font = DejaVu Sans 14");
    pressButtonBox(dialog, QDialogButtonBox::Ok);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The size comes from the combo box, 14 instead of the 9 the dialog was opened with, while the
    // family was not touched and stays. The working font and the stored values must agree.
    QCOMPARE(dialog.workingFont().pointSize(), 14);
    QCOMPARE(dialog.workingFont().family(), QStringLiteral("DejaVu Sans"));
    QCOMPARE(setting("Ferrolyzer/Font/Size").toInt(), 14);
    QCOMPARE(setting("Ferrolyzer/Font/Family").toString(), QStringLiteral("DejaVu Sans"));
    QCOMPARE(setting("Ferrolyzer/ForceClearData").toBool(), false);
    QCOMPARE(setting("Ferrolyzer/DataCacheDir").toString(), QStringLiteral("/data/cache"));
}

void TestAppDialogs::settingsCancelWritesNothing()
{
    // With both keys removed first, finding them still missing after Cancel proves that nothing
    // was written, not even a value equal to the old one.
    setSetting("Ferrolyzer/Font/Family", QVariant());
    setSetting("Ferrolyzer/AutoScale", QVariant());
    DialogSoftwareSetting dialog(QFont(QStringLiteral("DejaVu Sans"), 9));
    auto *family = child<QComboBox>(dialog, "comboBoxUIFontName");
    QVERIFY(family->count() > 1);
    // Picks an entry that is surely different from the current one, so there is a real change for
    // Cancel to throw away. This needs at least two font families on the machine.
    family->setCurrentIndex(family->currentIndex() == 0 ? 1 : 0);
    child<QCheckBox>(dialog, "checkBoxAutoScale")->setChecked(false);
    pressButtonBox(dialog, QDialogButtonBox::Cancel);
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(!setting("Ferrolyzer/Font/Family").isValid());
    QVERIFY(!setting("Ferrolyzer/AutoScale").isValid());
}

void TestAppDialogs::settingsUnlistedFontSize()
{
    // 13 is not among the twelve sizes offered. The box then shows its first entry, "6", but that
    // is display only: OK without touching the box must store 13, so opening and confirming the
    // dialog does not shrink the font.
    DialogSoftwareSetting dialog(QFont(QStringLiteral("DejaVu Sans"), 13));
    QCOMPARE(child<QComboBox>(dialog, "comboBoxUIFontSize")->currentText(), QStringLiteral("6"));
    QCOMPARE(child<QComboBox>(dialog, "comboBoxUIFontSize")->count(), 12);
    QCOMPARE(child<QComboBox>(dialog, "comboBoxUIFontName")->currentText(), QStringLiteral("DejaVu Sans"));
    pressButtonBox(dialog, QDialogButtonBox::Ok);
    QCOMPARE(setting("Ferrolyzer/Font/Size").toInt(), 13);
}

void TestAppDialogs::settingsFontChooser()
{
    ScriptedSettingDialog dialog(QFont(QStringLiteral("DejaVu Sans"), 9));
    // 16 is a listed size, so the box can show it and both boxes can be compared with the working
    // font after the choice.
    dialog.answer = QFont(QStringLiteral("DejaVu Serif"), 16);
    child<QPushButton>(dialog, "pushButtonSetFont")->click();
    QCOMPARE(dialog.presetSeen.family(), QStringLiteral("DejaVu Sans"));
    QCOMPARE(dialog.workingFont().family(), QStringLiteral("DejaVu Serif"));
    QCOMPARE(dialog.workingFont().pointSize(), 16);
    QCOMPARE(child<QComboBox>(dialog, "comboBoxUIFontName")->currentText(), QStringLiteral("DejaVu Serif"));
    QCOMPARE(child<QComboBox>(dialog, "comboBoxUIFontSize")->currentText(), QStringLiteral("16"));

    dialog.confirm = false; // cancelled chooser
    // The second chooser is cancelled, so the font chosen the first time must remain, not the one
    // the dialog was opened with.
    child<QPushButton>(dialog, "pushButtonSetFont")->click();
    QCOMPARE(dialog.workingFont().family(), QStringLiteral("DejaVu Serif"));
    QCOMPARE(dialog.workingFont().pointSize(), 16);
}

void TestAppDialogs::settingsDataCacheDir()
{
    setSetting("Ferrolyzer/DataCacheDir", QVariant());
    // The key is removed before the reset, so the default folder is in force when dataCacheDir()
    // is asked on the next line.
    resetDataCacheDir();
    QString shown = dataCacheDir();
    // The folder is returned with a separator at its end, while the dialog shows it without one:
    // "/x/cache/" becomes "/x/cache".
    shown.chop(1);
    DialogSoftwareSetting dialog(QApplication::font());
    auto *edit = child<QLineEdit>(dialog, "lineEditDataCacheDir");
    QCOMPARE(edit->text(), QDir::toNativeSeparators(shown));

    ScriptedFileDialog files;
    // Supplies one answer, for the first click only. The second click further down finds none and
    // counts as cancelled.
    files.acceptNext({TestEnv::root() + "/cache2"});
    child<QPushButton>(dialog, "pushButtonDataCacheDir")->click();
    QCOMPARE(edit->text(), QDir::toNativeSeparators(TestEnv::root() + "/cache2"));
    QCOMPARE(files.requests().last().operation, FileDialogEx::Operation::ExistingDirectory);
    QCOMPARE(files.requests().last().caption, QStringLiteral("选择数据缓存目录"));
    QCOMPARE(files.requests().last().directory, QDir::toNativeSeparators(shown));

    // A cancelled chooser keeps the edit; an empty edit starts in the
    // application's data folder.
    edit->clear();
    child<QPushButton>(dialog, "pushButtonDataCacheDir")->click();
    QCOMPARE(edit->text(), QString());
    QCOMPARE(files.requests().last().directory,
             QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation));

    pressButtonBox(dialog, QDialogButtonBox::Ok);
    QVERIFY(setting("Ferrolyzer/DataCacheDir").isValid());
    // An emptied edit is stored as an empty string; the key is not removed. The check before this
    // one is needed because a missing key would also read as an empty string.
    QCOMPARE(setting("Ferrolyzer/DataCacheDir").toString(), QString());
}

// -------------------------------------------------- adapter IP configuration

namespace {

struct IpSim
{
    // Sets up one network adapter with the given addresses and one USB device, both connected. A
    // staticIp of 1 stands for a fixed address and 0 for automatic, as the rows of ipRead_data()
    // use it. The object must be made before the dialog, which already reads from the adapter
    // while it opens.
    IpSim(int staticIp, const char *ip = "10.0.0.5", const char *mask = "255.0.0.0", const char *gw = "10.0.0.1")
    {
        podsim::reset();
        podsim::DeviceSetup net;
        net.handle = kNetHandle;
        net.product = "NODLCFLI";
        net.ip = ip;
        net.netmask = mask;
        net.gatewayIp = gw;
        net.staticIp = staticIp;
        QVERIFY(podsim::createDevice(net));
        podsim::DeviceSetup usb;
        usb.handle = kUsbHandle;
        usb.product = "PODLCANF";
        QVERIFY(podsim::createDevice(usb));
        QCOMPARE(NET_ConnectDevice(int(kNetHandle)), 1);
        QCOMPARE(DEV_OpenUsb(int(kUsbHandle)), 1);
        // Forgets the calls made during the set-up, so the counts in the tests begin with what the
        // dialog does.
        podsim::clearCallLog();
    }
    // Clears the simulator when the test ends, also when a failed check leaves it early, so
    // devices and planned failures do not reach the next test.
    ~IpSim() { podsim::reset(); }
};

// The order is address, mask, gateway, the same as in the expected lists and in the typed texts of
// ipWrite_data().
QStringList edits(DialogIPConfig &dialog)
{
    return {child<QLineEdit>(dialog, "lineEditIPAddr")->text(), child<QLineEdit>(dialog, "lineEditNetMask")->text(),
            child<QLineEdit>(dialog, "lineEditGWAddr")->text()};
}

// True only when all three fields can be edited. The dialog is not shown in these tests, and
// isEnabled() works without that, whereas visibility would not.
bool editsEnabled(DialogIPConfig &dialog)
{
    return child<QLineEdit>(dialog, "lineEditIPAddr")->isEnabled()
        && child<QLineEdit>(dialog, "lineEditNetMask")->isEnabled()
        && child<QLineEdit>(dialog, "lineEditGWAddr")->isEnabled();
}

} // namespace

void TestAppDialogs::ipDeviceList()
{
    IpSim sim(1);
    // The USB device comes first on purpose. It must be left out, so entry 0 of the box belongs to
    // the second record, and an index into the box is not an index into this list.
    DialogIPConfig dialog({deviceRecord(kUsbHandle), deviceRecord(kNetHandle), deviceRecord(0x56000010u)});
    QCOMPARE(dialog.windowTitle(), QStringLiteral("IP地址配置"));
    auto *devices = child<QComboBox>(dialog, "comboBoxDev");
    QCOMPARE(devices->count(), 2);
    QCOMPARE(devices->itemText(0), QStringLiteral("55A01234"));
    QCOMPARE(devices->itemText(1), QStringLiteral("56000010"));
    // The first adapter's own settings are read when the dialog opens.
    QCOMPARE(podsim::callCount("DEV_ReadIpConfig"), 1);
    QCOMPARE(child<QComboBox>(dialog, "comboBoxStaticIP")->currentText(), QStringLiteral("固定"));
    QCOMPARE(edits(dialog), (QStringList{"10.0.0.5", "255.0.0.0", "10.0.0.1"}));
    QVERIFY(editsEnabled(dialog));

    // Another adapter: its settings (here the simulator's defaults) replace them.
    devices->setCurrentIndex(1);
    QCOMPARE(podsim::callCount("DEV_ReadIpConfig"), 2);
    // QCOMPARE wants the same type on both sides, hence the cast. The handle shows that the second
    // read went to the newly chosen adapter and not to the first again.
    QCOMPARE(podsim::callLog("DEV_ReadIpConfig").back().handle, (long long)0x56000010u);
}

// An adapter whose settings cannot be read: the address fields stay empty,
// so "写入" asks for complete addresses instead of sending examples.
void TestAppDialogs::ipNothingWrittenUnread()
{
    IpSim sim(1);
    // The next single read returns 0, the failure value. This is arranged before the dialog is
    // made because the first read happens in its constructor.
    podsim::failNext("DEV_ReadIpConfig", 1, 0);
    ScriptedPrompter prompter;
    DialogIPConfig dialog({deviceRecord(kNetHandle)});
    QCOMPARE(edits(dialog), (QStringList{"", "", ""}));
    child<QPushButton>(dialog, "pushButtonWrite")->click();
    QCOMPARE(prompter.texts(), QStringList{"请输入完整的IP地址信息！"});
    QCOMPARE(podsim::callCount("DEV_WriteIpConfig"), 0);
}

void TestAppDialogs::ipRead_data()
{
    QTest::addColumn<int>("staticIp");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<bool>("enabled");
    const QStringList defaults = {"", "", ""}; // nothing read: nothing shown
    QTest::newRow("fixed address") << 1 << "固定" << QStringList{"10.0.0.5", "255.0.0.0", "10.0.0.1"} << true;
    // Mode 0 selects "automatic" and locks the fields without filling them in, although the
    // simulated adapter does have addresses. In the next row the mode 2 is neither of the known
    // ones, so the dialog stays as it opened: fixed, empty and editable.
    QTest::newRow("automatic leaves the edits") << 0 << "自动" << defaults << false;
    QTest::newRow("unknown mode ignored") << 2 << "固定" << defaults << true;
}

void TestAppDialogs::ipRead()
{
    QFETCH(int, staticIp);
    QFETCH(QString, mode);
    QFETCH(QStringList, shown);
    QFETCH(bool, enabled);
    IpSim sim(staticIp);
    ScriptedPrompter prompter;
    DialogIPConfig dialog({deviceRecord(kNetHandle)});
    QCOMPARE(edits(dialog), shown); // read when the dialog opens
    // Empties one field, so that in the fixed row the full list afterwards can only come from the
    // new read. The call log is cleared next to leave out the read made on opening.
    child<QLineEdit>(dialog, "lineEditIPAddr")->clear();
    podsim::clearCallLog();
    child<QPushButton>(dialog, "pushButtonRead")->click();
    QCOMPARE(podsim::callCount("DEV_ReadIpConfig"), 1);
    QCOMPARE(podsim::callLog("DEV_ReadIpConfig").front().handle, (long long)kNetHandle);
    QCOMPARE(child<QComboBox>(dialog, "comboBoxStaticIP")->currentText(), mode);
    QCOMPARE(edits(dialog), shown);
    QCOMPARE(editsEnabled(dialog), enabled);
    QVERIFY(prompter.prompts().isEmpty());
}

void TestAppDialogs::ipReadFailureChangesNothing()
{
    // The adapter is set to automatic, the opposite of the dialog's initial "fixed". Had a failed
    // read been used in spite of its result, the mode would change and the fields would be locked.
    IpSim sim(0);
    // Two failures are needed: one for the read on opening and one for the button.
    podsim::failNext("DEV_ReadIpConfig", 2, 0);
    ScriptedPrompter prompter;
    DialogIPConfig dialog({deviceRecord(kNetHandle)});
    child<QPushButton>(dialog, "pushButtonRead")->click();
    QCOMPARE(podsim::callCount("DEV_ReadIpConfig"), 2);
    QCOMPARE(child<QComboBox>(dialog, "comboBoxStaticIP")->currentText(), QStringLiteral("固定"));
    QVERIFY(editsEnabled(dialog));
    QVERIFY(prompter.prompts().isEmpty());
}

void TestAppDialogs::ipWrite_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("typed"); // address, mask, gateway
    QTest::addColumn<bool>("fail");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QByteArray>("sent"); // the 13 bytes the adapter got; empty: nothing sent
    QTest::newRow("fixed") << 1 << QStringList{"172.16.0.9", "255.255.0.0", "172.16.0.1"} << false
                           << "写入IP地址信息成功！"
                           << QByteArray("\xAC\x10\x00\x09\xFF\xFF\x00\x00\xAC\x10\x00\x01\x01", 13);
    // The third dot is there, so the address counts as complete and its empty last part is sent as
    // 0. The gateway "192.168.3" in the next row lacks the fourth part altogether, so nothing is
    // sent.
    QTest::newRow("fixed, empty part reads 0") << 1 << QStringList{"172.16.0.", "255.255.0.0", "172.16.0.1"} << false
                                               << "写入IP地址信息成功！"
                                               << QByteArray("\xAC\x10\x00\x00\xFF\xFF\x00\x00\xAC\x10\x00\x01\x01", 13);
    QTest::newRow("fixed, incomplete gateway") << 1 << QStringList{"172.16.0.9", "255.255.0.0", "192.168.3"} << false
                                               << "请输入完整的IP地址信息！" << QByteArray();
    // In automatic mode the fields are neither checked nor used: the adapter gets thirteen zero
    // bytes, the last of them being the mode 0.
    QTest::newRow("automatic, incomplete") << 0 << QStringList{"172.16", "", "1"} << false << "写入IP地址信息成功！"
                                           << QByteArray(13, '\0');
    // The request does reach the adapter before it is refused, so the bytes are expected here just
    // as in the successful row.
    QTest::newRow("adapter refuses") << 1 << QStringList{"172.16.0.9", "255.255.0.0", "172.16.0.1"} << true
                                     << "写入IP地址信息失败！"
                                     << QByteArray("\xAC\x10\x00\x09\xFF\xFF\x00\x00\xAC\x10\x00\x01\x01", 13);
}

void TestAppDialogs::ipWrite()
{
    QFETCH(int, mode);
    QFETCH(QStringList, typed);
    QFETCH(bool, fail);
    QFETCH(QString, message);
    QFETCH(QByteArray, sent);
    IpSim sim(1);
    if (fail)
        podsim::failNext("DEV_WriteIpConfig", 1, 0);
    ScriptedPrompter prompter;
    DialogIPConfig dialog({deviceRecord(kNetHandle)});
    // The position in the box equals the mode sent to the adapter: 0 automatic, 1 fixed. Changing
    // it also locks or unlocks the fields at once; setText() below still works on locked ones.
    child<QComboBox>(dialog, "comboBoxStaticIP")->setCurrentIndex(mode);
    QCOMPARE(editsEnabled(dialog), mode != 0);
    const char *names[] = {"lineEditIPAddr", "lineEditNetMask", "lineEditGWAddr"};
    for (int i = 0; i < 3; ++i)
        child<QLineEdit>(dialog, names[i])->setText(typed.at(i));
    if (fail)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Writing the IP configuration failed"));
    child<QPushButton>(dialog, "pushButtonWrite")->click();

    QCOMPARE(prompter.texts(), QStringList{message});
    const bool success = message == QStringLiteral("写入IP地址信息成功！");
    QCOMPARE(prompter.prompts().first().title, success ? QStringLiteral("提示") : QStringLiteral("警告"));
    QCOMPARE(prompter.prompts().first().kind, success ? Prompter::Kind::Information : Prompter::Kind::Warning);
    const auto calls = podsim::callLog("DEV_WriteIpConfig");
    // An input error must be caught before the device call, so not even a failed attempt may
    // appear in the log.
    QCOMPARE(int(calls.size()), sent.isEmpty() ? 0 : 1);
    if (sent.isEmpty())
        return;
    // The logged block may be longer than the configuration, so the length is checked first and
    // only the first 13 bytes are compared.
    QVERIFY(calls.front().bytes.size() >= 13);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(calls.front().bytes.data()), 13), sent);
    if (success) { // the adapter keeps what was written
        DEV_IP_CONFIG back;
        // Zeroed first, so that bytes the read might not set cannot pass for the expected ones by
        // chance.
        std::memset(&back, 0, sizeof back);
        QCOMPARE(DEV_ReadIpConfig(int(kNetHandle), &back), 1);
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(&back), 13), sent);
    }
}

void TestAppDialogs::ipNoNetworkAdapter()
{
    IpSim sim(1);
    ScriptedPrompter prompter;
    // With only a USB device the list stays empty. Each button must then show its own warning,
    // giving two equal texts, and no device function may be called.
    DialogIPConfig dialog({deviceRecord(kUsbHandle)});
    QCOMPARE(child<QComboBox>(dialog, "comboBoxDev")->count(), 0);
    child<QPushButton>(dialog, "pushButtonRead")->click();
    child<QPushButton>(dialog, "pushButtonWrite")->click();
    QCOMPARE(prompter.texts(), (QStringList{"请先连接设备！", "请先连接设备！"}));
    QCOMPARE(prompter.prompts().first().title, QStringLiteral("警告"));
    QCOMPARE(podsim::callCount("DEV_ReadIpConfig") + podsim::callCount("DEV_WriteIpConfig"), 0);
}

void TestAppDialogs::ipEditsRefuseNonAddressText()
{
    DialogIPConfig dialog({});
    auto *edit = child<QLineEdit>(dialog, "lineEditIPAddr");
    edit->clear();
    // Typed key by key, because setText() would bypass the input check. Both letters are refused;
    // the 6 is refused since 256 exceeds 255, and the last 0 since 300 does; the final dot would
    // be a fourth one. What is left is 10.25.0.30.
    QTest::keyClicks(edit, "1x0.2a56.0.300.");
    QCOMPARE(edit->text(), QStringLiteral("10.25.0.30"));
}

// ------------------------------------------------------------ picture viewer

void TestAppDialogs::pictureScaling_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<int>("ratio");
    QTest::addColumn<QSize>("pixels");
    // A quarter of each side at ratio 1: 1000 / 4 = 250 and 600 / 4 = 150. At ratio 2 the picture
    // has twice as many pixels per side, 500 by 300, but still covers 250 by 150 on the screen.
    QTest::newRow("1000x600 at ratio 1") << QSize(1000, 600) << 1 << QSize(250, 150);
    QTest::newRow("1000x600 at ratio 2") << QSize(1000, 600) << 2 << QSize(500, 300);
    // 10 / 4 is 2.5 and is cut to 2, not rounded up to 3.
    QTest::newRow("10x10 cut to 2x2") << QSize(10, 10) << 1 << QSize(2, 2);
}

void TestAppDialogs::pictureScaling()
{
    QFETCH(QSize, picture);
    QFETCH(int, ratio);
    QFETCH(QSize, pixels);
    // The size is part of the name, so pictures of different sizes do not overwrite each other;
    // the two rows with the same size use the same file.
    const QString path = TestEnv::root() + QStringLiteral("/picture_%1x%2.png").arg(picture.width()).arg(picture.height());
    QImage image(picture, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QVERIFY(image.save(path));
    const QPixmap pixmap = DialogShowImage::quarterSizePixmap(path, ratio);
    QCOMPARE(pixmap.size(), pixels);
    QCOMPARE(pixmap.devicePixelRatio(), qreal(ratio));
    QCOMPARE(pixmap.size() / ratio, pixels / ratio); // logical size
}

void TestAppDialogs::pictureDialog()
{
    const QString path = TestEnv::root() + "/format.png";
    QImage image(QSize(1000, 600), QImage::Format_RGB32);
    image.fill(Qt::white);
    QVERIFY(image.save(path));
    DialogShowImage dialog(path);
    auto *label = child<QLabel>(dialog, "labelImage");
    QVERIFY(label->hasScaledContents());
    // This argument chooses the form of pixmap() that returns a value. With it, a label without a
    // picture gives a null pixmap, which the last part of this test relies on.
    const QPixmap shown = label->pixmap(Qt::ReturnByValue);
    QVERIFY(!shown.isNull());
    // Divides by the pixmap's own ratio, so the expected size holds on ordinary and high-density
    // screens alike.
    QCOMPARE(shown.size() / shown.devicePixelRatio(), QSize(250, 150));

    // A missing file must not stop the dialog from being made: the label stays without picture and
    // without text, so no placeholder wording is shown.
    DialogShowImage missing(TestEnv::root() + "/no-such-picture.png");
    auto *empty = child<QLabel>(missing, "labelImage");
    QVERIFY(empty->pixmap(Qt::ReturnByValue).isNull());
    QVERIFY(empty->text().isEmpty());
}

// The moc include after this line is needed because the Q_OBJECT classes are defined in this
// source file and not in a header. It supplies their meta-objects, through which QtTest finds the
// test slots.
FERRO_TEST_MAIN(TestAppDialogs)
#include "tst_app_dialogs.moc"
