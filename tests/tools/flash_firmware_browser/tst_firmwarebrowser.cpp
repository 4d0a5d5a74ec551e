// The firmware file browser: the FTP listing reader, the FTP client against a
// tiny FTP server on the loopback interface (fakeftp.h), and the browser
// window of the firmware update dialog, which stays hidden (and contacts
// nobody) until a server is set.

#include "appsettings.h"
#include "dialogbootloader.h"
#include "dialogfirmwarebrowser.h"
#include "fakeftp.h"
#include "ftpclient.h"
#include "ftpreply.h"
#include "ftplisting.h"
#include "modalrunner.h"
#include "podlink_sim.h"
#include "testenv.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QByteArray kListing = "total 5\r\n"
                            "-rw-r--r--   1 ftp  ftp     168 Jan 15 10:30 KQV0503_firmware_v1.9.0.bin\r\n"
                            "-rw-r--r--   1 ftp  ftp     168 Mar  2  2024 KQV0503_firmware_v1.10.0.bin\r\n"
                            "-rw-r--r--   1 ftp  ftp      99 Jan 15 10:30 KQV0403_firmware_v3.0.0.bin\r\n"
                            "-rw-r--r--   1 ftp  ftp       9 Jan 15 10:30 KQV0503_notes.txt\r\n"
                            "lrwxrwxrwx   1 ftp  ftp       9 Jan 15 10:30 latest -> x\r\n"
                            "drwxr-xr-x   2 ftp  ftp    4096 Jan 15 10:30 old\r\n";

} // namespace

class TestFirmwareBrowser : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void listing_data();
    void listing();
    void clientAgainstLocalServer();
    void clientTimeoutAndLimits();
    void browserHiddenUntilSet();
    void serverLine_data();
    void serverLine();
    void browserListsAndDownloads();

private:
    QTemporaryDir m_dir;
};

void TestFirmwareBrowser::initTestCase()
{
    initConfigDir();
    QVERIFY(m_dir.isValid());
    QDir::setCurrent(m_dir.path());
}

void TestFirmwareBrowser::listing_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("folder");
    QTest::addColumn<qint64>("size");
    QTest::newRow("unix") << QByteArray("-rw-r--r--   1 ftp  ftp  24048 Jan 15 10:30 KQV0503_firmware_v1.9.0.bin")
                          << "KQV0503_firmware_v1.9.0.bin" << false << qint64(24048);
    QTest::newRow("unix year, blank in name") << QByteArray("-rw-r--r-- 1 a b 7 Mar  2  2024 my image.bin")
                                              << "my image.bin" << false << qint64(7);
    QTest::newRow("unix no group") << QByteArray("-rw-r--r-- 1 ftp 12 Jan 15 10:30 a.bin") << "a.bin" << false << qint64(12);
    QTest::newRow("unix folder") << QByteArray("drwxr-xr-x 2 ftp ftp 4096 Jan 15 10:30 old") << "old" << true << qint64(4096);
    QTest::newRow("dos file") << QByteArray("01-15-25  10:30AM    24048 KQV0503_v1.0.0.bin") << "KQV0503_v1.0.0.bin" << false
                              << qint64(24048);
    QTest::newRow("dos folder") << QByteArray("01-15-2025  10:30     <DIR>   sub") << "sub" << true << qint64(-1);
    QTest::newRow("parent") << QByteArray("drwxr-xr-x 2 ftp ftp 4096 Jan 15 10:30 ..") << "" << false << qint64(0);
    QTest::newRow("slash") << QByteArray("-rw-r--r-- 1 ftp ftp 1 Jan 15 10:30 ../../etc/x.bin") << "" << false << qint64(0);
    QTest::newRow("backslash") << QByteArray("01-15-25  10:30AM  1 ..\\x.bin") << "" << false << qint64(0);
    QTest::newRow("link") << QByteArray("lrwxrwxrwx 1 ftp ftp 9 Jan 15 10:30 latest -> x") << "" << false << qint64(0);
    QTest::newRow("total") << QByteArray("total 12") << "" << false << qint64(0);
}

void TestFirmwareBrowser::listing()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, name);
    QFETCH(bool, folder);
    QFETCH(qint64, size);
    const QVector<FtpListing::Entry> entries = FtpListing::parse(line + "\r\n");
    if (name.isEmpty()) {
        QVERIFY(entries.isEmpty());
        return;
    }
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries.first().name, name);
    QCOMPARE(entries.first().folder, folder);
    QCOMPARE(entries.first().size, size);
}

void TestFirmwareBrowser::clientAgainstLocalServer()
{
    FakeFtp server;
    server.listings.insert(QStringLiteral("/fw/KQV0503"), kListing);
    server.files.insert(QStringLiteral("/fw/KQV0503/a.bin"), QByteArray(3000, 'x'));
    // The server names another host for the data connection: the client
    // stays with the host it talks to.
    server.pasvHost = "10,0,0,1";
    const quint16 port = server.start();
    {
        FtpClient::Options o;
        o.host = QStringLiteral("127.0.0.1");
        o.port = port;
        o.timeoutMs = 3000;
        FtpClient ftp(o);
        QVERIFY2(ftp.open(), qPrintable(ftp.lastError()));
        QByteArray listing;
        QVERIFY2(ftp.list(QStringLiteral("/fw/KQV0503"), &listing), qPrintable(ftp.lastError()));
        QCOMPARE(listing, kListing);
        QByteArray data;
        QVERIFY2(ftp.retrieve(QStringLiteral("/fw/KQV0503/a.bin"), &data), qPrintable(ftp.lastError()));
        QCOMPARE(data.size(), 3000);
        QVERIFY(!ftp.retrieve(QStringLiteral("/fw/none.bin"), &data));
        QVERIFY(ftp.lastError().startsWith(QStringLiteral("550")));
        // A line break in a path is never sent.
        QVERIFY(!ftp.retrieve(QStringLiteral("a.bin\r\nDELE b.bin"), &data));
    }
    server.stop();
    QVERIFY(server.commands.contains(QStringLiteral("USER anonymous")));
    QVERIFY(!server.commands.join(QLatin1Char('|')).contains(QStringLiteral("DELE")));
}

void TestFirmwareBrowser::clientTimeoutAndLimits()
{
    FakeFtp silent;
    silent.silent = true;
    const quint16 port = silent.start();
    FtpClient::Options o;
    o.host = QStringLiteral("127.0.0.1");
    o.port = port;
    o.timeoutMs = 200;
    {
        FtpClient ftp(o);
        QVERIFY(!ftp.open());
        QCOMPARE(ftp.lastError(), QStringLiteral("no answer from the server"));
    }
    silent.stop();

    FakeFtp server;
    server.files.insert(QStringLiteral("/big.bin"), QByteArray(5000, 'y'));
    o.port = server.start();
    o.timeoutMs = 3000;
    o.maxFile = 4096;
    {
        FtpClient ftp(o);
        QVERIFY(ftp.open());
        QByteArray data;
        QVERIFY(!ftp.retrieve(QStringLiteral("/big.bin"), &data));
        QVERIFY(ftp.lastError().startsWith(QStringLiteral("more than")));
    }
    server.stop();

    // A multi-line answer is read to its last line; a server that keeps
    // sending continuation lines has its answer refused, however fast the
    // lines come (they are all there before the client reads the first).
    for (const int continuations : {10, 5000}) {
        FakeFtp talker;
        talker.greetingContinuations = continuations;
        o.port = talker.start();
        bool opened = false;
        QString error;
        {
            FtpClient ftp(o);
            opened = ftp.open();
            error = ftp.lastError();
        }
        talker.stop();
        if (continuations < FtpReply::kMaxLines) {
            QVERIFY2(opened, qPrintable(error));
        } else {
            QVERIFY(!opened);
            QCOMPARE(error, QStringLiteral("answer too long"));
        }
    }
}

void TestFirmwareBrowser::browserHiddenUntilSet()
{
    podsim::reset();
    openSettings()->remove(QLatin1String(DialogFirmwareBrowser::SettingsKey));
    DEV_STATE rec;
    rec.DevHandle = 0x53010203;
    rec.ModelName = QStringLiteral("KQV0503");
    DialogBootloader dialog(QList<DEV_STATE>{rec}, nullptr);
    QVERIFY(dialog.findChild<QPushButton *>(QStringLiteral("pushButtonFirmwareBrowser"))->isHidden());
    // Without a server the browser says so and contacts nobody.
    DialogFirmwareBrowser browser(QStringLiteral("KQV0503"), m_dir.path());
    browser.refresh();
    QVERIFY(browser.findChild<QLabel *>(QStringLiteral("labelStatus"))->text().contains(
        QLatin1String(DialogFirmwareBrowser::SettingsKey)));
    // Only ftp addresses count.
    openSettings()->setValue(QLatin1String(DialogFirmwareBrowser::SettingsKey), QStringLiteral("http://example.invalid/"));
    QVERIFY(!DialogFirmwareBrowser::serverUrl().isValid());
}

// The window names the folder the list comes from: the address and the
// model joined by one slash, whatever the address ends with, without the
// password.
void TestFirmwareBrowser::serverLine_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("shown");
    QTest::newRow("folder with slash") << "ftp://fw.example.invalid/firmware/" << "ftp://fw.example.invalid/firmware/KQV0503";
    QTest::newRow("folder") << "ftp://fw.example.invalid/firmware" << "ftp://fw.example.invalid/firmware/KQV0503";
    QTest::newRow("host only") << "ftp://fw.example.invalid" << "ftp://fw.example.invalid/KQV0503";
    QTest::newRow("host and slash") << "ftp://fw.example.invalid/" << "ftp://fw.example.invalid/KQV0503";
    QTest::newRow("doubled slashes") << "ftp://user:secret@fw.example.invalid:2121//a//b//"
                                     << "ftp://user@fw.example.invalid:2121/a/b/KQV0503";
}

void TestFirmwareBrowser::serverLine()
{
    QFETCH(QString, setting);
    QFETCH(QString, shown);
    openSettings()->setValue(QLatin1String(DialogFirmwareBrowser::SettingsKey), setting);
    DialogFirmwareBrowser browser(QStringLiteral("KQV0503"), m_dir.path());
    QCOMPARE(browser.findChild<QLabel *>(QStringLiteral("labelServer"))->text(), QStringLiteral("服务器：") + shown);
    openSettings()->remove(QLatin1String(DialogFirmwareBrowser::SettingsKey));
}

void TestFirmwareBrowser::browserListsAndDownloads()
{
    podsim::reset();
    podsim::DeviceSetup d;
    d.handle = 0x53010203;
    QVERIFY(podsim::createDevice(d));
    FakeFtp server;
    server.listings.insert(QStringLiteral("/firmware/KQV0503"), kListing);
    const QByteArray image(168, 'i');
    server.files.insert(QStringLiteral("/firmware/KQV0503/KQV0503_firmware_v1.10.0.bin"), image);
    const quint16 port = server.start();
    openSettings()->setValue(QLatin1String(DialogFirmwareBrowser::SettingsKey),
                             QStringLiteral("ftp://127.0.0.1:%1/firmware/").arg(port));

    DEV_STATE rec;
    rec.DevHandle = 0x53010203;
    rec.ModelName = QStringLiteral("KQV0503");
    DialogBootloader dialog(QList<DEV_STATE>{rec}, nullptr);
    auto *button = dialog.findChild<QPushButton *>(QStringLiteral("pushButtonFirmwareBrowser"));
    QVERIFY(!button->isHidden());
    QStringList rows;
    const auto previous = ModalRunner::setHook([&](QDialog *d) {
        // Listing and download end in callbacks while the window runs.
        auto *browser = qobject_cast<DialogFirmwareBrowser *>(d);
        if (!QTest::qWaitFor([&] { return !browser->isBusy(); }, 20000))
            QTest::qFail("the listing did not end within 20 s", __FILE__, __LINE__);
        auto *table = d->findChild<QTableWidget *>(QStringLiteral("tableWidgetFiles"));
        for (int r = 0; r < table->rowCount(); ++r)
            rows << table->item(r, 0)->text() + QLatin1Char(' ') + table->item(r, 2)->text();
        d->findChild<QPushButton *>(QStringLiteral("pushButtonDownload"))->click();
        if (!QTest::qWaitFor([&] { return !browser->isBusy(); }, 20000))
            QTest::qFail("the download did not end within 20 s", __FILE__, __LINE__);
        return int(QDialog::Accepted);
    });
    button->click();
    ModalRunner::setHook(previous);
    server.stop();
    // Only the model's images, newest first; the first is downloaded into
    // the model's folder and chosen.
    QCOMPARE(rows, (QStringList{"KQV0503_firmware_v1.10.0.bin v1.10.0", "KQV0503_firmware_v1.9.0.bin v1.9.0"}));
    const QString target = QDir::currentPath() + QStringLiteral("/备用固件/KQV0503_firmware_v1.10.0.bin");
    QFile f(target);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), image);
    QCOMPARE(dialog.findChild<QLineEdit *>(QStringLiteral("firmwareFileLineEdit"))->text(), target);
}

FERRO_TEST_MAIN(TestFirmwareBrowser)
#include "tst_firmwarebrowser.moc"
