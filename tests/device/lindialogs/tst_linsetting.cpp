// The LIN channel settings form: what it shows, what SyncSettings writes, the
// remembered files, the LDF path and the E2E plug-in checks.
#include "pendingtimers.h"
#include "tst_lindialogs.h"

#include "appsettings.h"
#include "dialogautobaudrate.h"
#include "dialoglinsetting.h"
#include "ldfdecoder.h"
#include "scriptedfiledialog.h"
#include "scriptedprompter.h"
#include "testenv.h"
#include "namedchild.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

namespace {

const QString kPlugin = QStringLiteral(FERRO_TEST_E2E_PLUGIN);
const QString kNoExport = QStringLiteral(FERRO_TEST_E2E_NOEXPORT);
const QString kE2EWarning = QStringLiteral(
    "获取E2E安全算法函数失败！要求函数原型为：\nint E2E_Calculate(unsigned int canID, unsigned int dataID,unsigned "
    "int *counter, const unsigned char* rawData,unsigned int rawDataLen,unsigned char* outData,unsigned int "
    "outDataSize);");
const QString kLdfWarning = QStringLiteral("当前文件不是合法的ldf文件，请重新选择正确的文件！");

DEV_STATE linDevice(int channels)
{
    DEV_STATE d;
    d.DevHandle = int(TestLinDialogs::kDev);
    d.LINChannelNum = channels;
    for (int i = 0; i < LIN_PORT_CHANNELS; ++i)
        d.LINConfig[i] = defaultLINConfig();
    return d;
}

using TestEnv::child;

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &content)
{
    const QString path = dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(content) != content.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

bool sameConfig(const LIN_CONFIG &a, const LIN_CONFIG &b)
{
    return a.Baudrate == b.Baudrate && a.MasterMode == b.MasterMode && a.VbatOut == b.VbatOut
           && a.BreakLen == b.BreakLen;
}

} // namespace

void TestLinDialogs::showsAndSyncsOneChannel()
{
    DEV_STATE dev = linDevice(2);
    dev.LINConfig[1] = LIN_CONFIG{9600, 0, 0, 20};
    ScriptedPrompter prompter;
    DialogLINSetting form(dev, 1, nullptr);

    // A stored external supply warns while the form opens; a slave has no
    // break to set.
    QCOMPARE(prompter.texts(),
             QStringList{QStringLiteral("若不使能适配器的5V转12V，则需要在VBAT引脚外接LIN总线电压到适配器才能正常工作！")});
    QCOMPARE(prompter.prompts().first().title, QStringLiteral("警告"));
    auto *rate = child<QComboBox>(&form, "comboBoxBaudRate");
    auto *mode = child<QComboBox>(&form, "comboBoxMasterMode");
    auto *vbat = child<QComboBox>(&form, "comboBoxVbatOut");
    auto *breakLen = child<QComboBox>(&form, "comboBoxBreakLen");
    QVERIFY(rate->isEditable());
    QCOMPARE(rate->currentText(), QStringLiteral("9600"));
    QCOMPARE(mode->currentIndex(), 0);
    QVERIFY(!breakLen->isEnabled());
    QCOMPARE(vbat->currentIndex(), 0);
    QCOMPARE(breakLen->currentText(), QStringLiteral("20"));
    QCOMPARE(breakLen->count(), 31);

    rate->setEditText(QStringLiteral("10417"));
    mode->setCurrentIndex(1);
    QVERIFY(breakLen->isEnabled());
    vbat->setCurrentIndex(2);
    breakLen->setCurrentText(QStringLiteral("40"));
    form.SyncSettings();
    QVERIFY(sameConfig(form.DevState.LINConfig[1], LIN_CONFIG{10417, 1, 2, 40}));
    QCOMPARE(form.DevState.LINChBusType[1], uint8_t(2));
    QVERIFY(sameConfig(form.DevState.LINConfig[0], defaultLINConfig())); // the other channel is untouched
    QCOMPARE(form.DevState.LINChBusType[0], uint8_t(0));
    QCOMPARE(form.DevState.LINE2EFileName[1], QString());
    QCOMPARE(prompter.prompts().size(), 1);
}

void TestLinDialogs::bitRateText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<uint32_t>("stored");
    QTest::newRow("custom without a number") << QStringLiteral("自定义") << 1000u;
    QTest::newRow("below 1000") << QStringLiteral("500") << 1000u;
    QTest::newRow("10417") << QStringLiteral("10417") << 10417u;
    QTest::newRow("negative") << QStringLiteral("-5") << 1000u;
    QTest::newRow("beyond 32 bits") << QStringLiteral("4294968296") << 1000u;
    QTest::newRow("not a number") << QStringLiteral("19k2") << 1000u;
}

void TestLinDialogs::bitRateText()
{
    QFETCH(QString, text);
    QFETCH(uint32_t, stored);
    DialogLINSetting form(linDevice(1), 0, nullptr);
    child<QComboBox>(&form, "comboBoxBaudRate")->setEditText(text);
    form.SyncSettings();
    QCOMPARE(form.DevState.LINConfig[0].Baudrate, stored);
}

void TestLinDialogs::syncsAllChannels()
{
    DEV_STATE dev = linDevice(3);
    dev.LINConfig[0] = LIN_CONFIG{19200, 1, 1, 13};
    dev.LINConfig[2] = LIN_CONFIG{2400, 0, 2, 30};
    dev.LINE2EFileName[3] = QStringLiteral("untouched");
    DialogLINSetting form(dev, 255, nullptr);
    QCOMPARE(child<QComboBox>(&form, "comboBoxBaudRate")->currentText(), QStringLiteral("19200")); // channel 0
    child<QComboBox>(&form, "comboBoxBaudRate")->setEditText(QStringLiteral("9600"));
    child<QComboBox>(&form, "comboBoxBreakLen")->setCurrentText(QStringLiteral("15"));
    child<QLineEdit>(&form, "lineEditE2EFileName")->setText(kPlugin);
    form.SyncSettings();
    for (int i = 0; i < 3; ++i) {
        QVERIFY(sameConfig(form.DevState.LINConfig[i], LIN_CONFIG{9600, 1, 1, 15}));
        QCOMPARE(form.DevState.LINChBusType[i], uint8_t(2));
        QCOMPARE(form.DevState.LINE2EFileName[i], kPlugin);
    }
    // Channels beyond the device's count keep what they had.
    QVERIFY(sameConfig(form.DevState.LINConfig[3], defaultLINConfig()));
    QCOMPARE(form.DevState.LINChBusType[3], uint8_t(0));
    QCOMPARE(form.DevState.LINE2EFileName[3], QStringLiteral("untouched"));
}

void TestLinDialogs::e2ePlugin_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("with E2E_Calculate") << kPlugin << true;
    QTest::newRow("without the export") << kNoExport << false;
    QTest::newRow("not a library") << QStringLiteral("notalibrary.so") << false;
    QTest::newRow("missing file") << QStringLiteral("/nonexistent/e2e.so") << false;
}

void TestLinDialogs::e2ePlugin()
{
    QFETCH(QString, file);
    QFETCH(bool, accepted);
    QTemporaryDir dir;
    if (file == QLatin1String("notalibrary.so"))
        file = writeFile(dir, file, "just text\n");

    DEV_STATE dev = linDevice(2);
    dev.LINE2EFileName[1] = kPlugin; // shown at opening
    ScriptedPrompter prompter;
    ScriptedFileDialog dialogs;
    dialogs.acceptNext({file});
    DialogLINSetting form(dev, 1, nullptr);
    auto *line = child<QLineEdit>(&form, "lineEditE2EFileName");
    QCOMPARE(line->text(), kPlugin);
    child<QToolButton>(&form, "toolButtonE2EOpenFile")->click();
    QCOMPARE(dialogs.requests().size(), 1);
    QCOMPARE(dialogs.requests().first().caption, QStringLiteral("打开E2E安全算法文件"));
    QVERIFY(dialogs.requests().first().filter.contains(QLatin1String("*.so")));

    if (accepted) {
        QCOMPARE(prompter.prompts().size(), 0);
        QCOMPARE(line->text(), file);
        QCOMPARE(form.DevState.LINE2EFileName[1], file);
    } else {
        QCOMPARE(prompter.texts(), QStringList{kE2EWarning});
        QCOMPARE(prompter.prompts().first().title, QStringLiteral("警告"));
        QCOMPARE(line->text(), kPlugin);                   // the line keeps its text,
        QCOMPARE(form.DevState.LINE2EFileName[1], QString()); // the channel's entry is emptied at once
    }
    // OK takes the line again.
    form.SyncSettings();
    QCOMPARE(form.DevState.LINE2EFileName[1], accepted ? file : kPlugin);

    // An empty line clears the channel's plug-in without a message; a line
    // naming a library without the export clears it with the warning.
    prompter.clear();
    line->clear();
    form.SyncSettings();
    QCOMPARE(form.DevState.LINE2EFileName[1], QString());
    QCOMPARE(prompter.prompts().size(), 0);
    line->setText(kNoExport);
    form.SyncSettings();
    QCOMPARE(form.DevState.LINE2EFileName[1], QString());
    QCOMPARE(prompter.texts(), QStringList{kE2EWarning});
    QCOMPARE(form.DevState.LINE2EFileName[0], QString()); // only the form's channel
}

void TestLinDialogs::ldfFileChoice_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: the file does not exist
    QTest::addColumn<bool>("accepted");
    QTest::newRow("LDF") << QByteArray("LIN_description_file;\nLIN_protocol_version = \"2.1\";\nLIN_speed = 19.2 kbps;\n")
                         << true;
    QTest::newRow("no LIN_description_file") << QByteArray("Nodes { Master: BCM; }\n") << false;
    QTest::newRow("keyword after a zero byte") << QByteArray("junk\0LIN_description_file;\n", 28) << false;
    QTest::newRow("keyword in lower case") << QByteArray("lin_description_file;\n") << false;
    QTest::newRow("unreadable") << QByteArray() << false;
}

void TestLinDialogs::ldfFileChoice()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, accepted);
    QTemporaryDir dir;
    const QString path = content.isEmpty() ? dir.filePath(QStringLiteral("missing.ldf"))
                                           : writeFile(dir, QStringLiteral("bus.ldf"), content);
    ScriptedPrompter prompter;
    ScriptedFileDialog dialogs;
    dialogs.acceptNext({path});
    dialogs.cancelNext();
    DialogLINSetting form(linDevice(1), 0, nullptr);
    auto *line = child<QLineEdit>(&form, "lineEditLDFFileName");
    line->setText(QStringLiteral("before.ldf"));
    child<QToolButton>(&form, "toolButtonOpenFile")->click();
    QCOMPARE(dialogs.requests().first().caption, QStringLiteral("打开LDF文件"));
    QCOMPARE(dialogs.requests().first().filter, QStringLiteral("LIN Configuration Description File(*.ldf)"));
    if (accepted) {
        QCOMPARE(prompter.prompts().size(), 0);
        QCOMPARE(line->text(), path);
    } else {
        QCOMPARE(prompter.texts(), QStringList{kLdfWarning});
        QCOMPARE(line->text(), QStringLiteral("before.ldf"));
    }
    // Cancelling the file dialog changes nothing.
    child<QToolButton>(&form, "toolButtonOpenFile")->click();
    QCOMPARE(line->text(), accepted ? path : QStringLiteral("before.ldf"));
    QCOMPARE(prompter.prompts().size(), accepted ? 0 : 1);
    // An accepted file becomes the channel's decoder; its speed the rate.
    QCOMPARE(form.DevState.pLDFDecoder[0].isNull(), !accepted);
    if (accepted) {
        QCOMPARE(form.DevState.pLDFDecoder[0]->LdfFilePath, path);
        QCOMPARE(child<QComboBox>(&form, "comboBoxBaudRate")->currentText(), QStringLiteral("19200"));
    }
}

void TestLinDialogs::ldfDecoders()
{
    QTemporaryDir dir;
    const QString fast = writeFile(dir, QStringLiteral("fast.ldf"), "LIN_description_file;\nLIN_speed = 10.417 kbps;\n");
    const QString noSpeed = writeFile(dir, QStringLiteral("nospeed.ldf"), "LIN_description_file;\n");
    const QString broken = writeFile(dir, QStringLiteral("broken.ldf"),
                                     "LIN_description_file;\nLIN_speed = 19.2 kbps;\nSignals {\n  S1 8, 0, M, S;\n}\n");

    // Every channel of "all channels" gets a decoder of its own.
    {
        DEV_STATE dev = linDevice(3);
        DialogLINSetting form(dev, ALL_CHANNELS, nullptr);
        auto *line = child<QLineEdit>(&form, "lineEditLDFFileName");
        line->setText(fast);
        QTRY_VERIFY(!form.DevState.pLDFDecoder[2].isNull());
        QVERIFY(form.DevState.pLDFDecoder[0] != form.DevState.pLDFDecoder[1]);
        QCOMPARE(form.DevState.pLDFDecoder[1]->getBaudrate(), 10417);
        QCOMPARE(child<QComboBox>(&form, "comboBoxBaudRate")->currentText(), QStringLiteral("10417"));
        form.SyncSettings();
        QCOMPARE(form.DevState.LINConfig[2].Baudrate, 10417u);

        // The same file again keeps the decoder; a file without a speed
        // keeps the rate.
        const QSharedPointer<LDFDecoder> kept = form.DevState.pLDFDecoder[0];
        line->setText(fast + QStringLiteral("x"));
        line->setText(fast);
        QVERIFY(awaitTimersRan(&form)); // the path settled and was looked at
        QCOMPARE(form.DevState.pLDFDecoder[0], kept);
        line->setText(noSpeed);
        QTRY_COMPARE(form.DevState.pLDFDecoder[0]->LdfFilePath, noSpeed);
        QCOMPARE(child<QComboBox>(&form, "comboBoxBaudRate")->currentText(), QStringLiteral("10417"));
        // The replaced decoder lives on where a copy still points to it.
        QCOMPARE(kept->LdfFilePath, fast);
    }

    // A record's decoder names the file the form opens with; the rate is
    // the channel's own (the file's speed was taken when it was chosen, the
    // user may have set another one since), also once the path settled.
    {
        DEV_STATE dev = linDevice(2);
        dev.pLDFDecoder[1] = QSharedPointer<LDFDecoder>::create(fast);
        dev.LINConfig[1].Baudrate = 9600;
        DialogLINSetting form(dev, 1, nullptr);
        QCOMPARE(child<QLineEdit>(&form, "lineEditLDFFileName")->text(), fast);
        QCOMPARE(child<QComboBox>(&form, "comboBoxBaudRate")->currentText(), QStringLiteral("9600"));
        QVERIFY(awaitTimersRan(&form)); // the path settled and was looked at
        QCOMPARE(form.DevState.pLDFDecoder[1], dev.pLDFDecoder[1]); // not parsed again
        QCOMPARE(child<QComboBox>(&form, "comboBoxBaudRate")->currentText(), QStringLiteral("9600"));
        form.SyncSettings();
        QCOMPARE(form.DevState.LINConfig[1].Baudrate, 9600u);
    }

    // A chosen file with unreadable content: the decoder holds the rest and
    // a warning names the file and line.
    {
        ScriptedPrompter prompter;
        ScriptedFileDialog dialogs;
        dialogs.acceptNext({broken});
        DialogLINSetting form(linDevice(1), 0, nullptr);
        child<QToolButton>(&form, "toolButtonOpenFile")->click();
        QCOMPARE(prompter.prompts().size(), 1);
        QVERIFY2(prompter.texts().first().contains(broken + QStringLiteral(":4:")), qPrintable(prompter.texts().first()));
        QVERIFY(form.DevState.pLDFDecoder[0]->valid);
    }
}

void TestLinDialogs::ldfPathDebounced()
{
    DialogLINSetting form(linDevice(1), 0, nullptr);
    auto *timer = form.findChild<QTimer *>();
    QVERIFY(timer);
    QVERIFY(timer->isSingleShot());
    QSignalSpy settled(timer, &QTimer::timeout);
    auto *line = child<QLineEdit>(&form, "lineEditLDFFileName");
    QVERIFY(!timer->isActive()); // nothing remembered, nothing pending
    // A burst of keystrokes: the path is taken once, 300 ms after the last.
    // The pauses between them do not run the event loop, so a stalled test
    // process cannot let the timer fire inside the burst; together they are
    // longer than the interval, so only a timer that each keystroke restarts
    // is still pending after the last one.
    bool first = true;
    for (const char *text : {"/tmp/a", "/tmp/ab", "/tmp/abc", "/tmp/abc.", "/tmp/abc.ldf"}) {
        if (!first)
            QTest::qSleep(80);
        first = false;
        line->setText(QLatin1String(text));
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 300);
    }
    QVERIFY(timer->remainingTime() > 0);
    QCOMPARE(settled.count(), 0);
    QTRY_COMPARE(settled.count(), 1);
    QVERIFY(!timer->isActive()); // once
    QCOMPARE(line->text(), QStringLiteral("/tmp/abc.ldf"));
    QVERIFY(form.DevState.pLDFDecoder[0].isNull());
}

void TestLinDialogs::rememberedFiles()
{
    QTemporaryDir dir;
    const QString ldf = writeFile(dir, QStringLiteral("model.ldf"), "LIN_description_file;\n");
    const QString handle = QString::number(kDev); // 0x53000201: model tags M530 and M5300
    {
        auto s = openSettings();
        s->setValue(QStringLiteral("LINSetting/M530/LIN2/LDFFileName"), ldf);
        s->setValue(QStringLiteral("LINSetting/M5300/LIN2/LDFFileName"), QStringLiteral("/four/digits.ldf"));
        s->setValue(QStringLiteral("LINSetting/%1/LIN2/LINE2EFileName").arg(handle), kPlugin);
        s->setValue(QStringLiteral("LINSetting/M530/LIN2/LINE2EFileName"), kNoExport);
        s->setValue(QStringLiteral("LINSetting/M5300/LIN1/LDFFileName"), QStringLiteral("/gone/away.ldf"));
        s->sync();
    }
    {
        // Channel 2: the device's own plug-in beats its model's; the model's
        // LDF file beats the four-digit tag's. A plug-in path in the record
        // that does not exist is replaced, too.
        DEV_STATE dev = linDevice(2);
        dev.LINE2EFileName[1] = QStringLiteral("/no/such/plugin.so");
        DialogLINSetting form(dev, 1, nullptr);
        QCOMPARE(child<QLineEdit>(&form, "lineEditE2EFileName")->text(), kPlugin);
        QCOMPARE(child<QLineEdit>(&form, "lineEditLDFFileName")->text(), ldf);
        QVERIFY(form.findChild<QTimer *>()->isActive()); // taken 300 ms after opening
    }
    {
        // Channel 1: only the four-digit tag remembers an LDF file, which is
        // gone; it is shown all the same. The record's existing plug-in stays.
        DEV_STATE dev = linDevice(2);
        dev.LINE2EFileName[0] = kNoExport;
        QTest::ignoreMessage(QtDebugMsg, "LDF file not found: \"/gone/away.ldf\"");
        DialogLINSetting form(dev, 0, nullptr);
        QCOMPARE(child<QLineEdit>(&form, "lineEditLDFFileName")->text(), QStringLiteral("/gone/away.ldf"));
        QCOMPARE(child<QLineEdit>(&form, "lineEditE2EFileName")->text(), kNoExport);
    }
    {
        // Another device of another model remembers nothing.
        DEV_STATE dev = linDevice(2);
        dev.DevHandle = 0x43000105;
        DialogLINSetting form(dev, 1, nullptr);
        QCOMPARE(child<QLineEdit>(&form, "lineEditLDFFileName")->text(), QString());
        QCOMPARE(child<QLineEdit>(&form, "lineEditE2EFileName")->text(), QString());
    }
}

void TestLinDialogs::detectButtonOpensDetection()
{
    DEV_STATE dev = linDevice(2);
    DialogLINSetting form(dev, 1, nullptr);
    // Each click opens a modal detection of its own, and the closed one is
    // gone: none is left behind with the form.
    for (int click = 0; click < 3; ++click) {
        QPointer<DialogAutoBaudRate> opened;
        bool modal = false;
        QString title;
        QObject *parent = nullptr;
        QTimer::singleShot(0, [&] {
            const auto open = form.findChildren<DialogAutoBaudRate *>();
            opened = open.value(0);
            QCOMPARE(open.size(), 1);
            if (opened) {
                modal = opened->isModal();
                title = opened->windowTitle();
                parent = opened->parent();
                opened->reject();
            }
        });
        child<QPushButton>(&form, "pushButtonAutoBaudRate")->click();
        QVERIFY(modal);
        QCOMPARE(title, QStringLiteral("波特率自动识别"));
        QCOMPARE(parent, &form);
        QVERIFY(!opened);
        QVERIFY(form.findChildren<DialogAutoBaudRate *>().isEmpty());
    }
}
