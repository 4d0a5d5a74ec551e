// The serial test tool against the simulated stand-alone adapter on a pty
// pair (socat), and against a pymodbus RTU slave as an independent peer:
// frames written and read back, the reply rules, one exchange at a time,
// port changes, the PWM pages and closing the window.

#include "batchedlogview.h"
#include "quiet.h"
#include "userpaths.h"
#include "dialogserialtest.h"
#include "englishui.h"
#include "fitcontents.h"
#include "modbusrtu.h"
#include "namedchild.h"
#include "ptypair.h"
#include "scriptedfiledialog.h"
#include "scriptedprompter.h"
#include "testenv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QDir>
#include <QTableWidget>
#include <QtTest>

using TestEnv::child;

namespace {

QString log(DialogSerialTest *d, const char *name)
{
    return child<BatchedLogView>(d, name)->logText();
}

QString lastLine(DialogSerialTest *d, const char *name)
{
    return log(d, name).split(QLatin1Char('\n')).last();
}

void waitIdle(DialogSerialTest *d)
{
    QTRY_VERIFY_WITH_TIMEOUT(d->exchange()->isIdle(), 5000);
}

SerialExchange::Settings settingsOf(DialogSerialTest *d)
{
    SerialExchange::Settings s;
    s.port = child<QComboBox>(d, "comboBoxSerialPort")->currentText();
    s.baudRate = child<QComboBox>(d, "comboBoxBaudrate")->currentText().toInt();
    return s;
}

// Arms a fault of the simulated adapter for its next request.
void arm(DialogSerialTest *d, int mode, int code = 0)
{
    const QByteArray req = ModbusRtu::withCrc(QByteArray::fromHex("0110FE00000102") + char(mode) + char(code));
    QCOMPARE(int(d->exchange()->start(req, settingsOf(d), -1)), int(SerialExchange::Start::Started));
    waitIdle(d);
}


} // namespace

class TestSerialTestTool : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(EnglishUi::install()); }
    void init();
    void cleanup();
    void canAndLinFrames();
    void replyRules_data();
    void replyRules();
    void silentDevice();
    void oneExchangeAtATime();
    void portChanges();
    void saveLogs();
    void captureAndClose();
    void outputMeasuredByCapture();
    void userRequestsGoAheadOfPolls();
    void typedChangeReachesTheAdapter();
    void againstPymodbus();

private:
    bool startDevice(const QStringList &args = {});
    PtyPair *pty = nullptr;
    DialogSerialTest *dialog = nullptr;
};

void TestSerialTestTool::init()
{
    if (!PtyPair::haveSocat())
        FERRO_ORACLE_MISSING("socat is not installed");
    pty = new PtyPair;
    dialog = new DialogSerialTest;
}

void TestSerialTestTool::cleanup()
{
    delete dialog;
    dialog = nullptr;
    delete pty;
    pty = nullptr;
}

bool TestSerialTestTool::startDevice(const QStringList &args)
{
    if (!pty->start(QStringLiteral(FERRO_SERIALDEVICE), args))
        return false;
    child<QComboBox>(dialog, "comboBoxSerialPort")->setCurrentText(pty->port);
    return true;
}

void TestSerialTestTool::canAndLinFrames()
{
    QVERIFY(startDevice());
    DialogSerialTest *d = dialog;
    QCOMPARE(d->windowTitle(), QStringLiteral("CAN/LIN Serial Test"));
    QCOMPARE(child<QTabWidget>(d, "tabWidget")->currentIndex(), 3);
    // CAN: a frame at index 0x80 with its ID word, read back.
    auto *index = child<QSpinBox>(d, "spinBoxCANWriteIDIndex");
    QVERIFY(!child<QSpinBox>(d, "spinBoxCANWriteID")->isEnabled());
    index->setValue(0x80);
    QVERIFY(child<QSpinBox>(d, "spinBoxCANWriteID")->isEnabled());
    child<QSpinBox>(d, "spinBoxCANWriteID")->setValue(0x123);
    child<QCheckBox>(d, "checkBoxCANWriteIDE")->setChecked(true);
    child<QLineEdit>(d, "lineEditCANWriteData")->setText(QStringLiteral("11  22\t33"));
    child<QPushButton>(d, "pushButtonCANWrite")->click();
    waitIdle(d);
    QVERIFY2(log(d, "textBrowserCAN").contains(QStringLiteral("01 10 88 80 00 05 0A 80 00 01 23 00 03 11 22 33 FF")),
             qPrintable(log(d, "textBrowserCAN")));
    QVERIFY(lastLine(d, "textBrowserCAN").endsWith(QStringLiteral("[OK]")));
    child<QSpinBox>(d, "spinBoxCANReadIDIndex")->setValue(0x80);
    child<QPushButton>(d, "pushButtonCANRead")->click();
    waitIdle(d);
    QVERIFY(lastLine(d, "textBrowserCAN").endsWith(QStringLiteral("[OK]")));
    QCOMPARE(child<QSpinBox>(d, "spinBoxCANReadID")->value(), 0x123);
    QVERIFY(child<QCheckBox>(d, "checkBoxCANReadIDE")->isChecked());
    QVERIFY(!child<QCheckBox>(d, "checkBoxCANReadRTR")->isChecked());
    QCOMPARE(child<QLineEdit>(d, "lineEditCANReadData")->text(), QStringLiteral("11 22 33"));
    QVERIFY(QRegularExpression(QStringLiteral("^TX\\[\\d\\d:\\d\\d:\\d\\d\\]01 03 88 80 00 07 [0-9A-F]{2} [0-9A-F]{2}$"))
                .match(log(d, "textBrowserCAN").split('\n').value(2))
                .hasMatch());

    // LIN2, identifier 0x12, classic checksum; white space runs separate bytes.
    child<QComboBox>(d, "comboBoxLINWriteChannel")->setCurrentIndex(1);
    child<QSpinBox>(d, "spinBoxLINWriteID")->setValue(0x12);
    child<QComboBox>(d, "comboBoxWriteCheckType")->setCurrentIndex(0);
    child<QLineEdit>(d, "lineEditLINWriteData")->setText(QStringLiteral("11  22"));
    child<QPushButton>(d, "pushButtonLINWrite")->click();
    waitIdle(d);
    QVERIFY(log(d, "textBrowserLIN").contains(QStringLiteral("01 10 81 12 00 02 04 00 02 11 22")));
    child<QComboBox>(d, "comboBoxLINReadChannel")->setCurrentIndex(1);
    child<QSpinBox>(d, "spinBoxLINReadID")->setValue(0x12);
    child<QComboBox>(d, "comboBoxReadCheckType")->setCurrentIndex(1);
    child<QPushButton>(d, "pushButtonLINRead")->click();
    waitIdle(d);
    QVERIFY(lastLine(d, "textBrowserLIN").endsWith(QStringLiteral("[OK]")));
    QCOMPARE(child<QLineEdit>(d, "lineEditLINReadData")->text(), QStringLiteral("11 22"));
    QCOMPARE(child<QComboBox>(d, "comboBoxReadCheckType")->currentIndex(), 0);
    // The empty text is one zero byte.
    child<QLineEdit>(d, "lineEditLINWriteData")->clear();
    child<QPushButton>(d, "pushButtonLINWrite")->click();
    waitIdle(d);
    child<QPushButton>(d, "pushButtonLINRead")->click();
    waitIdle(d);
    QCOMPARE(child<QLineEdit>(d, "lineEditLINReadData")->text(), QStringLiteral("00"));
    child<QPushButton>(d, "pushButtonLINClearLog")->click();
    QCOMPARE(log(d, "textBrowserLIN"), QString());
}

void TestSerialTestTool::replyRules_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("mark");
    QTest::newRow("pieces 20 ms apart") << 4 << 0 << QStringLiteral("[OK]");
    QTest::newRow("pieces 200 ms apart") << 5 << 0 << QStringLiteral("[ERROR-Data error]");
    QTest::newRow("bad CRC") << 1 << 0 << QStringLiteral("[ERROR-CRC error]");
    QTest::newRow("short") << 2 << 0 << QStringLiteral("[ERROR-Data error]");
    QTest::newRow("exception 0x03") << 6 << 0x03 << QStringLiteral("[ERROR-Invalid data]");
    QTest::newRow("exception 0x11") << 6 << 0x11 << QStringLiteral("[ERROR-Channel not configured]");
    QTest::newRow("exception 0x13") << 6 << 0x13 << QStringLiteral("[ERROR-Sending failed]");
    QTest::newRow("exception 0x04") << 6 << 0x04 << QStringLiteral("[ERROR-Unknown error]");
    QTest::newRow("send error") << 7 << 0 << QStringLiteral("[ERROR-Sending failed]");
}

void TestSerialTestTool::replyRules()
{
    QFETCH(int, mode);
    QFETCH(int, code);
    QFETCH(QString, mark);
    QVERIFY(startDevice());
    DialogSerialTest *d = dialog;
    arm(d, mode, code);
    child<QSpinBox>(d, "spinBoxCANWriteIDIndex")->setValue(0x80);
    child<QPushButton>(d, "pushButtonCANWrite")->click();
    waitIdle(d);
    QVERIFY2(lastLine(d, "textBrowserCAN").endsWith(mark), qPrintable(log(d, "textBrowserCAN")));
    const QStringList lines = log(d, "textBrowserCAN").split('\n');
    QCOMPARE(lines.size(), 2); // TX, RX with the mark
    if (mode == 5) // the reply ends at the gap: the first 4 of its 8 bytes
        QVERIFY2(lines[1].contains(QRegularExpression(QStringLiteral("\\]01 10 88 80\\["))), qPrintable(lines[1]));
}

void TestSerialTestTool::silentDevice()
{
    QVERIFY(startDevice());
    DialogSerialTest *d = dialog;
    arm(d, 3);
    QElapsedTimer t;
    t.start();
    child<QPushButton>(d, "pushButtonLINRead")->click();
    QVERIFY(!d->exchange()->isIdle());
    waitIdle(d);
    QVERIFY2(t.elapsed() >= 900 && t.elapsed() < 2500, qPrintable(QString::number(t.elapsed())));
    const QStringList lines = log(d, "textBrowserLIN").split('\n');
    QCOMPARE(lines.size(), 2);
    QVERIFY(QRegularExpression(QStringLiteral("^RX\\[\\d\\d:\\d\\d:\\d\\d\\]\\[ERROR-Data error\\]$")).match(lines[1]).hasMatch());
    // The device that comes back is answered again.
    child<QPushButton>(d, "pushButtonLINRead")->click();
    waitIdle(d);
    QVERIFY(lastLine(d, "textBrowserLIN").endsWith(QStringLiteral("[OK]")));
}

void TestSerialTestTool::oneExchangeAtATime()
{
    QVERIFY(startDevice());
    DialogSerialTest *d = dialog;
    ScriptedPrompter prompter;
    arm(d, 5); // a slow reply
    child<QPushButton>(d, "pushButtonCANRead")->click();
    child<QPushButton>(d, "pushButtonLINRead")->click();
    child<QPushButton>(d, "pushButtonPWMOutStart")->click();
    QCOMPARE(prompter.texts(), (QStringList{QStringLiteral("The previous exchange has not finished yet; please try again shortly!"),
                                            QStringLiteral("The previous exchange has not finished yet; please try again shortly!")}));
    QCOMPARE(child<QPushButton>(d, "pushButtonPWMOutStart")->text(), QStringLiteral("Output PWM"));
    // A capture start sends nothing either; the button stays.
    child<QPushButton>(d, "pushButtonPWMCap")->click();
    QCOMPARE(child<QPushButton>(d, "pushButtonPWMCap")->text(), QStringLiteral("Capture PWM"));
    // A stopped output has nothing to send: the page shows the form's value.
    child<QSpinBox>(d, "spinBoxFrequency")->setValue(2000);
    QCOMPARE(child<QLabel>(d, "labelFrequency")->text(), QStringLiteral("2.000 KHz"));
    waitIdle(d);
    QVERIFY(log(d, "textBrowserLIN").isEmpty());
    QVERIFY(log(d, "textBrowserPWMOut").isEmpty());
    QCOMPARE(log(d, "textBrowserCAN").split('\n').size(), 2);
}

void TestSerialTestTool::portChanges()
{
    QVERIFY(startDevice());
    DialogSerialTest *d = dialog;
    ScriptedPrompter prompter;
    child<QPushButton>(d, "pushButtonCANRead")->click();
    waitIdle(d);
    QVERIFY(d->exchange()->isOpen());
    child<QComboBox>(d, "comboBoxBaudrate")->setCurrentIndex(1);
    QVERIFY(!d->exchange()->isOpen());
    child<QPushButton>(d, "pushButtonCANRead")->click();
    waitIdle(d);
    QVERIFY(d->exchange()->isOpen());
    QVERIFY(lastLine(d, "textBrowserCAN").endsWith(QStringLiteral("[OK]")));
    child<QComboBox>(d, "comboBoxStopBits")->setCurrentIndex(1);
    QVERIFY(!d->exchange()->isOpen());

    // A port that is not there: the warning, and each attempt's error on a
    // line of its own, after the last exchange's line.
    child<QComboBox>(d, "comboBoxSerialPort")->setCurrentText(pty->dir.filePath(QStringLiteral("missing")));
    child<QPushButton>(d, "pushButtonCANRead")->click();
    child<QPushButton>(d, "pushButtonCANRead")->click();
    QCOMPARE(prompter.texts(), (QStringList{"Cannot open the serial port!", "Cannot open the serial port!"}));
    const QStringList lines = log(d, "textBrowserCAN").split(QLatin1Char('\n'));
    QVERIFY(lines.size() > 2);
    QVERIFY(lines.at(lines.size() - 3).endsWith(QStringLiteral("[OK]")));
    const QRegularExpression alone(QStringLiteral("^\\[\\d\\d:\\d\\d:\\d\\d\\]\\[ERROR-Cannot open the serial port\\]$"));
    QVERIFY2(alone.match(lines.at(lines.size() - 2)).hasMatch(), qPrintable(lines.join('\n')));
    QVERIFY2(alone.match(lines.last()).hasMatch(), qPrintable(lines.join('\n')));
    QVERIFY(d->exchange()->isIdle());

    // The device end goes away mid-session: the next request fails cleanly.
    child<QComboBox>(d, "comboBoxSerialPort")->setCurrentText(pty->port);
    child<QPushButton>(d, "pushButtonCANRead")->click();
    waitIdle(d);
    pty->stop();
    child<QPushButton>(d, "pushButtonCANRead")->click();
    waitIdle(d);
    QVERIFY(lastLine(d, "textBrowserCAN").contains(QStringLiteral("[ERROR-")));
}

// Each page's "保存记录" writes that page's log as shown, line by line;
// a file that cannot be written is said so.
void TestSerialTestTool::saveLogs()
{
    QVERIFY(startDevice());
    DialogSerialTest *d = dialog;
    ScriptedPrompter prompter;
    ScriptedFileDialog files;
    child<QPushButton>(d, "pushButtonCANRead")->click();
    waitIdle(d);
    child<QPushButton>(d, "pushButtonLINRead")->click();
    waitIdle(d);
    child<QPushButton>(d, "pushButtonCANRead")->click();
    waitIdle(d);
    struct Page {
        const char *log, *button;
        int lines;
    };
    const Page pages[] = {{"textBrowserCAN", "pushButtonCANSaveLog", 4},
                          {"textBrowserLIN", "pushButtonLINSaveLog", 2},
                          {"textBrowserPWMOut", "pushButtonPWMOutSaveLog", 0},
                          {"textBrowserPWMSniffer", "pushButtonPWMSnifferSaveLog", 0}};
    for (const Page &p : pages) {
        const QString path = pty->dir.filePath(QString::fromLatin1(p.button) + QStringLiteral(".txt"));
        files.acceptNext({path});
        child<QPushButton>(d, p.button)->click();
        QFile f(path);
        QVERIFY2(f.open(QIODevice::ReadOnly), p.button);
        const QString saved = QString::fromUtf8(f.readAll());
        const QString shown = log(d, p.log);
        QCOMPARE(saved, shown.isEmpty() ? QString() : shown + QLatin1Char('\n'));
        QCOMPARE(saved.count(QLatin1Char('\n')), p.lines);
    }
    QVERIFY(log(d, "textBrowserCAN").split('\n').at(1).endsWith(QStringLiteral("[OK]")));
    QVERIFY(prompter.prompts().isEmpty());
    // Cancelled: nothing written, nothing said.
    child<QPushButton>(d, "pushButtonCANSaveLog")->click();
    QVERIFY(prompter.prompts().isEmpty());
    // A folder that is not there: the warning names the file.
    const QString bad = pty->dir.filePath(QStringLiteral("missing/can.txt"));
    files.acceptNext({bad});
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("serial test log not saved")));
    child<QPushButton>(d, "pushButtonCANSaveLog")->click();
    QCOMPARE(prompter.prompts().size(), 1);
    QVERIFY(prompter.texts().first().contains(QStringLiteral("can.txt")));
    QVERIFY(!QFile::exists(bad));
}

void TestSerialTestTool::captureAndClose()
{
    QVERIFY(startDevice({QStringLiteral("--capture"), QStringLiteral("300,100")}));
    DialogSerialTest *d = dialog;
    d->show();
    child<QComboBox>(d, "comboBoxPWMSnifferTimePrec")->setCurrentText(QStringLiteral("10us"));
    child<QSpinBox>(d, "spinBoxPWMSnifferUpdateTime")->setValue(100);
    child<QPushButton>(d, "pushButtonPWMCap")->click();
    waitIdle(d);
    QCOMPARE(child<QPushButton>(d, "pushButtonPWMCap")->text(), QStringLiteral("Stop capture"));
    QVERIFY(!child<QComboBox>(d, "comboBoxPWMSnifferChannel")->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(child<QLabel>(d, "labelPWMSnifferFrequency")->text(), QStringLiteral("250.000 Hz"), 5000);
    QCOMPARE(child<QLabel>(d, "labelPWMSnifferPulse")->text(), QStringLiteral("25.000 %"));
    // Five periods of 205 points, the high quarter first, at the 12 V level.
    const QVector<double> &w = d->waveValues();
    QCOMPARE(w.size(), 1025);
    QCOMPARE(w[0], 12.0);
    QCOMPARE(w[51], 12.0);
    QCOMPARE(w[52], 0.0);
    QCOMPARE(w[205], 12.0);
    QCOMPARE(log(d, "textBrowserPWMSniffer").contains(QStringLiteral("01 03 04 01 2C 00 64")), true);

    // Closing stops the capture and gives the port back once the adapter has
    // answered the stop.
    waitIdle(d);
    d->close();
    QVERIFY(!d->isCaptureRunning());
    QTRY_VERIFY_WITH_TIMEOUT(!d->isVisible(), 5000);
    QVERIFY(!d->exchange()->isOpen());
    QCOMPARE(child<QPushButton>(d, "pushButtonPWMCap")->text(), QStringLiteral("Capture PWM"));
    QVERIFY(log(d, "textBrowserPWMSniffer").endsWith(QStringLiteral("01 10 50 01 00 01 02 00 00 73 91").left(35))
            || log(d, "textBrowserPWMSniffer").contains(QStringLiteral("01 10 50 01 00 01 02 00 00")));
    const int lines = log(d, "textBrowserPWMSniffer").split('\n').size();
    expectQuietFor(400);
    QCOMPARE(log(d, "textBrowserPWMSniffer").split('\n').size(), lines); // no poll after closing
    // The capture is stopped on the adapter: a read is refused.
    const SerialExchange::Start started = d->exchange()->start(ModbusRtu::captureRead(1, 0), settingsOf(d), -1);
    QVERIFY2(started == SerialExchange::Start::Started, qPrintable(d->exchange()->errorText()));
    QByteArray reply;
    connect(d->exchange(), &SerialExchange::finished, this, [&reply](int, const QByteArray &r) { reply = r; });
    waitIdle(d);
    QCOMPARE(ModbusRtu::checkReply(reply).exceptionCode, uint8_t(0x11));
}

void TestSerialTestTool::outputMeasuredByCapture()
{
    QVERIFY(startDevice());
    DialogSerialTest *d = dialog;
    // The first refresh: 1.000 KHz, 50 %, a flat line at 12 V (idle high).
    QCOMPARE(child<QLabel>(d, "labelFrequency")->text(), QStringLiteral("1.000 KHz"));
    QCOMPARE(child<QLabel>(d, "labelPulse")->text(), QStringLiteral("50.000 %"));
    QCOMPARE(d->waveValues().count(12.0), 1025);
    child<QSpinBox>(d, "spinBoxFrequency")->setValue(999);
    QCOMPARE(child<QLabel>(d, "labelFrequency")->text(), QStringLiteral("999.000 Hz"));
    child<QSpinBox>(d, "spinBoxFrequency")->setValue(100000);
    QCOMPARE(child<QLabel>(d, "labelFrequency")->text(), QStringLiteral("100.000 KHz"));
    child<QSpinBox>(d, "spinBoxFrequency")->setValue(1000);
    child<QDoubleSpinBox>(d, "doubleSpinBoxPulse")->setValue(30);
    QCOMPARE(child<QLabel>(d, "labelPulse")->text(), QStringLiteral("70.000 %"));

    child<QPushButton>(d, "pushButtonPWMOutStart")->click();
    waitIdle(d);
    QVERIFY(log(d, "textBrowserPWMOut").contains(QStringLiteral("01 10 58 00 00 05 0A 00 00 03 E8 03 E8 01 2C 01 01")));
    QCOMPARE(child<QPushButton>(d, "pushButtonPWMOutStart")->text(), QStringLiteral("Stop PWM"));
    QVERIFY(!child<QComboBox>(d, "comboBoxPWMOutChannel")->isEnabled());
    QCOMPARE(d->waveValues()[0], 12.0); // high for the first 70 %
    QCOMPARE(d->waveValues()[143], 12.0);
    QCOMPARE(d->waveValues()[144], 0.0);

    // The capture on the paired pin measures it: 700 µs high of 1000 µs.
    child<QComboBox>(d, "comboBoxPWMSnifferChannel")->setCurrentIndex(1);
    child<QSpinBox>(d, "spinBoxPWMSnifferUpdateTime")->setValue(50);
    child<QPushButton>(d, "pushButtonPWMCap")->click();
    waitIdle(d);
    QTRY_COMPARE_WITH_TIMEOUT(child<QLabel>(d, "labelPWMSnifferPulse")->text(), QStringLiteral("70.000 %"), 5000);
    QCOMPARE(child<QLabel>(d, "labelPWMSnifferFrequency")->text(), QStringLiteral("1.000 KHz"));
    child<QPushButton>(d, "pushButtonPWMCap")->click();
    waitIdle(d);
    QVERIFY(!d->isCaptureRunning());

    // Stop: the page shows it stopped once the adapter confirms.
    child<QPushButton>(d, "pushButtonPWMOutStart")->click();
    waitIdle(d);
    QVERIFY(lastLine(d, "textBrowserPWMOut").endsWith(QStringLiteral("[OK]")));
    QCOMPARE(child<QPushButton>(d, "pushButtonPWMOutStart")->text(), QStringLiteral("Output PWM"));
    QVERIFY(child<QComboBox>(d, "comboBoxPWMOutChannel")->isEnabled());
}

void TestSerialTestTool::userRequestsGoAheadOfPolls()
{
    QVERIFY(startDevice({QStringLiteral("--capture"), QStringLiteral("300,100")}));
    DialogSerialTest *d = dialog;
    ScriptedPrompter prompter;
    auto *output = child<QPushButton>(d, "pushButtonPWMOutStart");
    // A capture polling every 10 ms keeps the line busy nearly all the time.
    child<QSpinBox>(d, "spinBoxPWMSnifferUpdateTime")->setValue(10);
    child<QPushButton>(d, "pushButtonPWMCap")->click();
    QTRY_VERIFY_WITH_TIMEOUT(d->isCaptureRunning(), 5000);
    for (int round = 0; round < 3; ++round) {
        QTRY_VERIFY_WITH_TIMEOUT(!d->exchange()->isIdle(), 5000); // a poll is pending
        output->click();
        QTRY_COMPARE_WITH_TIMEOUT(output->text(), QStringLiteral("Stop PWM"), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!d->exchange()->isIdle(), 5000);
        output->click();
        QTRY_COMPARE_WITH_TIMEOUT(output->text(), QStringLiteral("Output PWM"), 5000);
    }
    QCOMPARE(prompter.texts(), QStringList());
    QCOMPARE(log(d, "textBrowserPWMOut").count(QStringLiteral("[OK]")), 6);
    // Stopping the capture while a poll is pending still reaches the adapter.
    QTRY_VERIFY_WITH_TIMEOUT(!d->exchange()->isIdle(), 5000);
    child<QPushButton>(d, "pushButtonPWMCap")->click();
    QVERIFY(!d->isCaptureRunning());
    QTRY_VERIFY_WITH_TIMEOUT(log(d, "textBrowserPWMSniffer").contains(QStringLiteral("01 10 50 01 00 01 02 00 00")), 5000);
    waitIdle(d);

    // A refused stop leaves the output shown running; the next stop ends it.
    output->click();
    waitIdle(d);
    QCOMPARE(output->text(), QStringLiteral("Stop PWM"));
    arm(d, 6, 0x13);
    output->click();
    waitIdle(d);
    QVERIFY(lastLine(d, "textBrowserPWMOut").endsWith(QStringLiteral("[ERROR-Sending failed]")));
    QCOMPARE(output->text(), QStringLiteral("Stop PWM"));
    QVERIFY(!child<QComboBox>(d, "comboBoxPWMOutChannel")->isEnabled());
    QVERIFY(!child<QSpinBox>(d, "spinBoxPWMNAD")->isEnabled());
    output->click();
    waitIdle(d);
    QCOMPARE(output->text(), QStringLiteral("Output PWM"));
    QVERIFY(child<QSpinBox>(d, "spinBoxPWMNAD")->isEnabled());
}

// With the output running and a capture polling on the paired pin, a new
// frequency typed into the form goes to the adapter once the line is free;
// the capture measures it. One the adapter refuses is marked not applied and
// the form shows what the adapter runs. Closing stops both on the adapter.
void TestSerialTestTool::typedChangeReachesTheAdapter()
{
    QTemporaryDir stateDir;
    const QString state = stateDir.filePath(QStringLiteral("running"));
    QVERIFY(startDevice({QStringLiteral("--state"), state}));
    DialogSerialTest *d = dialog;
    ScriptedPrompter prompter;
    d->show();
    const auto measured = [d] { return child<QLabel>(d, "labelPWMSnifferFrequency")->text(); };
    auto *frequency = child<QSpinBox>(d, "spinBoxFrequency");
    child<QPushButton>(d, "pushButtonPWMOutStart")->click();
    waitIdle(d);
    QVERIFY(d->isOutputRunning());
    child<QComboBox>(d, "comboBoxPWMSnifferChannel")->setCurrentIndex(1);
    child<QSpinBox>(d, "spinBoxPWMSnifferUpdateTime")->setValue(10);
    child<QPushButton>(d, "pushButtonPWMCap")->click();
    QTRY_COMPARE_WITH_TIMEOUT(measured(), QStringLiteral("1.000 KHz"), 5000);

    // Typed while a poll is pending: queued, then sent.
    QTRY_VERIFY_WITH_TIMEOUT(!d->exchange()->isIdle(), 5000);
    frequency->setValue(2000);
    QTRY_COMPARE_WITH_TIMEOUT(measured(), QStringLiteral("2.000 KHz"), 5000);
    QVERIFY2(log(d, "textBrowserPWMOut").contains(QStringLiteral("01 10 58 00 00 05 0A 00 00 07 D0")),
             qPrintable(log(d, "textBrowserPWMOut")));
    // Several changes while the line is busy go as one, the latest.
    QTRY_VERIFY_WITH_TIMEOUT(!d->exchange()->isIdle(), 5000);
    frequency->setValue(3000);
    frequency->setValue(4000);
    QTRY_COMPARE_WITH_TIMEOUT(measured(), QStringLiteral("4.000 KHz"), 5000);
    QVERIFY(!log(d, "textBrowserPWMOut").contains(QStringLiteral("01 10 58 00 00 05 0A 00 00 0B B8")));
    QCOMPARE(prompter.texts(), QStringList());

    // Refused by the adapter: marked, and the form goes back to 4000 Hz.
    child<QPushButton>(d, "pushButtonPWMCap")->click();
    waitIdle(d);
    arm(d, 6, 0x03);
    frequency->setValue(5000);
    waitIdle(d);
    QTRY_COMPARE(frequency->value(), 4000);
    QVERIFY2(lastLine(d, "textBrowserPWMOut").contains(QStringLiteral("[Not applied")),
             qPrintable(lastLine(d, "textBrowserPWMOut")));
    QCOMPARE(child<QLabel>(d, "labelFrequency")->text(), QStringLiteral("4.000 KHz"));
    child<QLabel>(d, "labelPWMSnifferFrequency")->clear();
    child<QPushButton>(d, "pushButtonPWMCap")->click();
    QTRY_COMPARE_WITH_TIMEOUT(measured(), QStringLiteral("4.000 KHz"), 5000);

    // Closing stops the output and the capture on the adapter.
    QVERIFY(!d->close());
    QTRY_VERIFY_WITH_TIMEOUT(!d->isVisible(), 5000);
    QVERIFY(!d->isOutputRunning());
    QFile running(state);
    QVERIFY(running.open(QIODevice::ReadOnly));
    QCOMPARE(running.readAll(), QByteArray());
    QCOMPARE(prompter.texts(), QStringList());
}

void TestSerialTestTool::againstPymodbus()
{
    // The tool's requests answered by an independent RTU slave over the same
    // kind of pty pair: what it writes into the registers comes back.
    const QString script = pty->dir.filePath(QStringLiteral("slave.py"));
    QFile f(script);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("import sys\n"
            "try:\n"
            "    from pymodbus.server import StartSerialServer\n"
            "    from pymodbus.datastore import ModbusSequentialDataBlock, ModbusSlaveContext, ModbusServerContext\n"
            "    from pymodbus.transaction import ModbusRtuFramer\n"
            "except ImportError as e:\n"
            "    print('missing', e, flush=True)\n"
            "    sys.exit(3)\n"
            "block = ModbusSequentialDataBlock(0, [0] * 0x8A00)\n"
            "ctx = ModbusServerContext(slaves={1: ModbusSlaveContext(hr=block, zero_mode=True)}, single=False)\n"
            "print('ready', flush=True)\n"
            "StartSerialServer(context=ctx, framer=ModbusRtuFramer, port=sys.argv[1], baudrate=9600, timeout=0.05)\n");
    f.close();
    if (!pty->start(QStringLiteral("/usr/bin/python3"), {script, QStringLiteral("{device}")})) {
        if (pty->output.contains("missing"))
            FERRO_ORACLE_MISSING("python3-pymodbus (with python3-serial-asyncio) is not installed");
        QFAIL(pty->output.constData());
    }
    QVERIFY2(pty->awaitDeviceOpened(), "the Modbus server did not open its port"); // it opens it after printing
    DialogSerialTest *d = dialog;
    child<QComboBox>(d, "comboBoxSerialPort")->setCurrentText(pty->port);

    child<QSpinBox>(d, "spinBoxLINWriteID")->setValue(0x12);
    child<QComboBox>(d, "comboBoxLINWriteChannel")->setCurrentIndex(1);
    child<QLineEdit>(d, "lineEditLINWriteData")->setText(QStringLiteral("11 22 33"));
    child<QPushButton>(d, "pushButtonLINWrite")->click();
    waitIdle(d);
    QVERIFY2(lastLine(d, "textBrowserLIN").endsWith(QStringLiteral("[OK]")), qPrintable(log(d, "textBrowserLIN")));
    child<QSpinBox>(d, "spinBoxLINReadID")->setValue(0x12);
    child<QComboBox>(d, "comboBoxLINReadChannel")->setCurrentIndex(1);
    child<QPushButton>(d, "pushButtonLINRead")->click();
    waitIdle(d);
    QVERIFY(lastLine(d, "textBrowserLIN").endsWith(QStringLiteral("[OK]")));
    QCOMPARE(child<QLineEdit>(d, "lineEditLINReadData")->text(), QStringLiteral("11 22 33"));
    QCOMPARE(child<QComboBox>(d, "comboBoxReadCheckType")->currentIndex(), 1);

    child<QSpinBox>(d, "spinBoxCANWriteIDIndex")->setValue(0x80);
    child<QSpinBox>(d, "spinBoxCANWriteID")->setValue(0x1ABCDEF);
    child<QCheckBox>(d, "checkBoxCANWriteIDE")->setChecked(true);
    child<QCheckBox>(d, "checkBoxCANWriteRTR")->setChecked(true);
    child<QPushButton>(d, "pushButtonCANWrite")->click();
    waitIdle(d);
    QVERIFY(lastLine(d, "textBrowserCAN").endsWith(QStringLiteral("[OK]")));
    child<QSpinBox>(d, "spinBoxCANReadIDIndex")->setValue(0x80);
    child<QPushButton>(d, "pushButtonCANRead")->click();
    waitIdle(d);
    QCOMPARE(child<QSpinBox>(d, "spinBoxCANReadID")->value(), 0x1ABCDEF);
    QVERIFY(child<QCheckBox>(d, "checkBoxCANReadIDE")->isChecked());
    QVERIFY(child<QCheckBox>(d, "checkBoxCANReadRTR")->isChecked());
    QCOMPARE(child<QLineEdit>(d, "lineEditCANReadData")->text(), QStringLiteral("11 22 33 44 55 66 77 88"));

    // PWM output start and stop, capture start, read and stop: all accepted.
    child<QPushButton>(d, "pushButtonPWMOutStart")->click();
    waitIdle(d);
    QCOMPARE(child<QPushButton>(d, "pushButtonPWMOutStart")->text(), QStringLiteral("Stop PWM"));
    child<QPushButton>(d, "pushButtonPWMOutStart")->click();
    waitIdle(d);
    QVERIFY(lastLine(d, "textBrowserPWMOut").endsWith(QStringLiteral("[OK]")));
    child<QPushButton>(d, "pushButtonPWMCap")->click();
    waitIdle(d);
    QVERIFY(d->isCaptureRunning());
    QTRY_VERIFY_WITH_TIMEOUT(log(d, "textBrowserPWMSniffer").count(QStringLiteral("[OK]")) >= 2, 5000);
    // Registers 0x5000.. hold zeros: the input reads as "no signal".
    QCOMPARE(child<QLabel>(d, "labelPWMSnifferPulse")->text(), QStringLiteral("0.0 %"));
    child<QPushButton>(d, "pushButtonPWMCap")->click();
    waitIdle(d);
    QVERIFY(!log(d, "textBrowserPWMSniffer").contains(QStringLiteral("ERROR")));
}

FERRO_TEST_MAIN(TestSerialTestTool)
#include "tst_serialtest_tool.moc"
