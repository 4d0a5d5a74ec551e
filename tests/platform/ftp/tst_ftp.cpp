// The FTP client and passive-mode answers: the data port is read only from
// six numbers of at most 255 each; any other answer is refused before a data
// connection is opened.

#include "fakeftp.h"
#include "ftpclient.h"
#include "ftpreply.h"
#include "testenv.h"

#include <QtTest>

// Runs two table-driven tests, in which Qt Test calls each test once per row of the function with
// the same name plus _data. The first passes reply text straight to FtpReply::passivePort, with -1
// as the expected result for a refusal. The second lets a FakeFtp give a chosen passive answer and
// checks that FtpClient::list fails with the matching error.
class TestFtp : public QObject
{
    Q_OBJECT

private slots:
    void passivePort_data();
    void passivePort();
    void clientRefusesBadPassiveReply_data();
    void clientRefusesBadPassiveReply();
};

void TestFtp::passivePort_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("port");
    // The last two numbers are the high and low byte of the port: 195 * 256 + 80 = 50000.
    QTest::newRow("usual") << "Entering Passive Mode (127,0,0,1,195,80)." << 195 * 256 + 80;
    QTest::newRow("no parentheses") << "=10,0,0,1,4,1" << 1025;
    QTest::newRow("highest") << "(127,0,0,1,255,255)" << 65535;
    QTest::newRow("leading zeros") << "(127,0,0,001,004,001)" << 1025;
    // 16777217 * 256 overflows an int and wrapped to port 256.
    QTest::newRow("overflowing port number") << "Entering Passive Mode (127,0,0,1,16777217,0)" << -1;
    QTest::newRow("port number 256") << "(127,0,0,1,256,0)" << -1;
    QTest::newRow("low port number 256") << "(127,0,0,1,4,256)" << -1;
    QTest::newRow("host number 300") << "(300,0,0,1,4,1)" << -1;
    // Four digits are refused even though their value, 0, is in range; by value alone this would
    // be port 1.
    QTest::newRow("long digit run") << "(127,0,0,1,0000,1)" << -1;
    QTest::newRow("huge digit run") << "(127,0,0,1,99999999999999999999,1)" << -1;
    // Both numbers are in range here, but together they give port 0, which is refused too.
    QTest::newRow("port 0") << "(127,0,0,1,0,0)" << -1;
    QTest::newRow("five numbers") << "(127,0,0,1,4)" << -1;
    QTest::newRow("seven numbers") << "(127,0,0,1,4,1,9)" << -1;
    // A search that started inside 1127 would find 127 and five more valid numbers, and return
    // 1025.
    QTest::newRow("a number cut in front") << "(1127,0,0,1,4,1)" << -1;
    QTest::newRow("negative") << "(127,0,0,1,-4,1)" << -1;
    QTest::newRow("other digits") << QString::fromUtf8("(127,0,0,1,\xd9\xa4,1)") << -1;
    QTest::newRow("no numbers") << "Entering Passive Mode" << -1;
}

void TestFtp::passivePort()
{
    QFETCH(QString, text);
    QFETCH(int, port);
    QCOMPARE(FtpReply::passivePort(text), port);
}

void TestFtp::clientRefusesBadPassiveReply_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QString>("error");
    QTest::newRow("overflow") << QByteArray("227 Entering Passive Mode (127,0,0,1,16777217,0)") << "bad passive reply";
    QTest::newRow("256") << QByteArray("227 Entering Passive Mode (127,0,0,1,256,0)") << "bad passive reply";
    QTest::newRow("no numbers") << QByteArray("227 Entering Passive Mode") << "bad passive reply";
    // The code is not 227, so a different error is expected than for an unreadable address.
    QTest::newRow("refused") << QByteArray("425 not now") << "passive mode refused";
}

void TestFtp::clientRefusesBadPassiveReply()
{
    QFETCH(QByteArray, answer);
    QFETCH(QString, error);
    FakeFtp server;
    // The listing has one entry, so an empty result below shows that no data reached the caller.
    server.listings.insert(QStringLiteral("/fw"), "-rw-r--r-- 1 ftp ftp 12 Jan 15 10:30 a.bin\r\n");
    server.pasvReply = answer;
    const quint16 port = server.start();
    {
        // The inner scope destroys the client before server.stop() runs.
        FtpClient::Options o;
        o.host = QStringLiteral("127.0.0.1");
        o.port = port;
        o.timeoutMs = 3000;
        FtpClient ftp(o);
        QVERIFY2(ftp.open(), qPrintable(ftp.lastError()));
        QByteArray listing;
        QVERIFY(!ftp.list(QStringLiteral("/fw"), &listing));
        // Only the start is compared, which leaves room for detail after it.
        QVERIFY2(ftp.lastError().startsWith(error), qPrintable(ftp.lastError()));
        QVERIFY(listing.isEmpty());
    }
    server.stop();
    // The transfer command never went out.
    QVERIFY(!server.commands.join(QLatin1Char('|')).contains(QStringLiteral("LIST")));
}

FERRO_TEST_MAIN(TestFtp)
#include "tst_ftp.moc"
