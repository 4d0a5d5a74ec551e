// The LIN UDS windows: the diagnostic window and its console against the
// simulator's LIN UDS slave, the further settings dialog, and the LIN
// programming window running a flow.
#include "quiet.h"
#include "udsflowtable.h"
#include "listview.h"
#include "batchedlogview.h"
#include "appsettings.h"
#include "dialoglinuds.h"
#include "dialoglinudsbootloader.h"
#include "dialoglinudsbootsetting.h"
#include "dialogcanudsbootconfig.h"
#include "englishui.h"
#include "formlinuds.h"
#include "imagefile.h"
#include "linudschannels.h"
#include "linudslistfile.h"
#include "linudssettingstore.h"
#include "podlink.h"
#include "podlink_sim.h"
#include "podlink_sim_linuds.h"
#include "scriptedfiledialog.h"
#include "scriptedprompter.h"
#include "seedkey.h"
#include "simlinudsslave.h"
#include "namedchild.h"
#include "testenv.h"
#include "threadlinudsbootloader.h"
#include "threadsendudslindata.h"
#include "udsflashclock.h"
#include "udssteps.h"

#include <QComboBox>
#include <QTreeView>
#include <QSplitter>
#include <QFrame>
#include <QLabel>
#include <QTabWidget>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTableWidget>
#include <QTextBrowser>
#include <QtTest>

using namespace podsim;
using TestEnv::child;

namespace {

const uint32_t kDev = SimLinUdsSlave::Handle;
const char *const kSlave = "slave";

DEV_STATE device()
{
    return SimLinUdsSlave::device();
}

} // namespace

class TestLinUdsWindows : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void addressingDefaultsAndChannels();
    void dialogForm();
    void settingsDialog();
    void consoleReadsDidAndCounts();
    void consoleListMovesInMemory();
    void consoleListExportOpensAgain();
    void serviceTreeShowsTheNamesWhole();
    void consoleRefusesKeyStepWithoutLibrary();
    void consolePassesSeedWhateverItIs();
    void programmingWindowRunsSeries();
    void programmingWindowProgramsSampleFlow();
    void closeWhileRunningAsksAndStops();
};

void TestLinUdsWindows::initTestCase()
{
    initConfigDir(); // the settings file goes into the test's fresh home
    QVERIFY(EnglishUi::install());
    UdsFlashClock::set({[] { return nowUs() / 1000; }, [](int ms) { advanceMs(ms); }});
}

void TestLinUdsWindows::cleanupTestCase()
{
    UdsFlashClock::set({});
    podsim::reset();
}

void TestLinUdsWindows::init()
{
    QVERIFY(SimLinUdsSlave::setUp());
}

void TestLinUdsWindows::addressingDefaultsAndChannels()
{
    DialogLINUDS dialog({device()});
    QCOMPARE(child<QSpinBox>(&dialog, "spinBoxReqID")->value(), 0x3C);
    QCOMPARE(child<QSpinBox>(&dialog, "spinBoxResID")->value(), 0x3D);
    QCOMPARE(child<QSpinBox>(&dialog, "spinBoxNAD")->value(), 0x7F);
    const LIN_UDSSetting s = dialog.console()->setting();
    QCOMPARE(int(s.FrameTime), 10);
    QCOMPARE(s.TimeOutMs, 1000u);
    QCOMPARE(s.TesterPresentPara, QByteArray::fromHex("3E00"));
    QVERIFY(!s.TesterPresentEnabled);
    QVERIFY(s.TesterPresentNoResp);
    auto *combo = child<QComboBox>(&dialog, "comboBoxDevAndChannel");
    QCOMPARE(combo->count(), 1);
    QCOMPARE(combo->itemText(0), QStringLiteral("KQV0503-[53000401][LIN1]"));
    QCOMPARE(dialog.console()->devHandle(), int(kDev));
    QCOMPARE(dialog.console()->linIndex(), 0);
    // A NAD change is stored and reaches the console.
    child<QSpinBox>(&dialog, "spinBoxNAD")->setValue(0x01);
    QCOMPARE(int(dialog.console()->setting().NAD), 1);
    auto settings = openSettings();
    QCOMPARE(settings->value("LINSetting/LINUDSSetting/NAD").toInt(), 1);
    QCOMPARE(settings->value("LINSetting/LINUDSSetting/TesterPresentPara").toString(), QStringLiteral("3E 00"));
    // PDU texts as stored
    QCOMPARE(LINUDSSettings::pduTextToBytes(QStringLiteral(" 3e  0 ")), QByteArray::fromHex("3E00"));
    QCOMPARE(LINUDSSettings::pduTextToBytes(QString()), QByteArray(1, '\0'));
    // A part that is no byte gives no bytes, never a 00 in its place.
    QCOMPARE(LINUDSSettings::pduTextToBytes(QStringLiteral("0x3E 100 xy")), QByteArray());
    QCOMPARE(LINUDSSettings::bytesToPduText(QByteArray()), QString());
}

void TestLinUdsWindows::dialogForm()
{
    // The window's form: its size, the framed top bar in its order (device
    // and channel, the three hexadecimal boxes, "More settings", "Edit services"),
    // then the tab widget with the console as "UDS Services".
    DialogLINUDS dialog({device()});
    QCOMPARE(dialog.windowTitle(), QStringLiteral("LIN UDS Diagnostics"));
    QCOMPARE(dialog.size(), QSize(1164, 740));
    auto *frame = child<QFrame>(&dialog, "frame_4");
    QCOMPARE(frame->frameShape(), QFrame::Box);
    QCOMPARE(frame->frameShadow(), QFrame::Raised);
    QStringList order;
    for (QWidget *w : frame->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!w->objectName().startsWith(QLatin1String("qt_")))
            order << w->objectName();
    }
    QCOMPARE(order, (QStringList{"label_2", "comboBoxDevAndChannel", "label_3", "spinBoxReqID", "label_4",
                                 "spinBoxResID", "label_5", "spinBoxNAD", "pushButtonSettingMore",
                                 "pushButtonServiceEdit"}));
    QCOMPARE(child<QLabel>(&dialog, "label_2")->text(), QStringLiteral("Device channel:"));
    // No label is cut, in any language: each is at least as wide as its text.
    for (QLabel *label : dialog.findChildren<QLabel *>()) {
        if (!label->text().isEmpty() && !label->wordWrap() && !label->text().contains(QLatin1Char('\n')))
            QVERIFY2(label->minimumWidth() >= label->fontMetrics().horizontalAdvance(label->text()),
                     qPrintable(label->text()));
    }
    QVERIFY(child<QLabel>(&dialog, "label_2")->minimumWidth() >= 60);
    QVERIFY(child<QComboBox>(&dialog, "comboBoxDevAndChannel")->minimumWidth() >= 200);
    QCOMPARE(child<QLabel>(&dialog, "label_3")->text(), QStringLiteral("Request ID (Hex):"));
    QCOMPARE(child<QLabel>(&dialog, "label_4")->text(), QStringLiteral("Response ID (Hex):"));
    QCOMPARE(child<QLabel>(&dialog, "label_5")->text(), QStringLiteral("NAD (Hex):"));
    for (const char *name : {"spinBoxReqID", "spinBoxResID", "spinBoxNAD"}) {
        auto *box = child<QSpinBox>(&dialog, name);
        QCOMPARE(box->displayIntegerBase(), 16);
        QCOMPARE(box->maximum(), 255);
        QCOMPARE(box->sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
    }
    QCOMPARE(child<QPushButton>(&dialog, "pushButtonSettingMore")->text(), QStringLiteral("More settings"));
    QCOMPARE(child<QPushButton>(&dialog, "pushButtonServiceEdit")->text(), QStringLiteral("Edit services"));
    auto *tabs = child<QTabWidget>(&dialog, "tabWidget");
    QCOMPARE(tabs->count(), 1);
    QCOMPARE(tabs->tabText(0), QStringLiteral("UDS Services"));
    QCOMPARE(tabs->widget(0), static_cast<QWidget *>(dialog.console()));
}

void TestLinUdsWindows::settingsDialog()
{
    LIN_UDSSetting in;
    in.CheckType = 1;
    in.NAD = 0x22;
    in.TimeOutMs = 0;
    in.TesterPresentTimeMs = 5;
    in.FrameTime = 255;
    DialogLINUDSBootSetting d(in, false, nullptr);
    child<QLineEdit>(&d, "lineEditTesterPresentPDU")->setText(QStringLiteral("3e  80"));
    QMetaObject::invokeMethod(&d, "on_buttonBox_accepted");
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QCOMPARE(int(d.UDSSetting.CheckType), 0);
    QCOMPARE(int(d.UDSSetting.NAD), 0x22);
    QCOMPARE(d.UDSSetting.TimeOutMs, 1u);
    QCOMPARE(d.UDSSetting.TesterPresentTimeMs, 10u);
    QCOMPARE(int(d.UDSSetting.FrameTime), 255);
    QCOMPARE(child<QSpinBox>(&d, "spinBoxSTmin")->maximum(), 255); // one byte
    QCOMPARE(d.UDSSetting.TesterPresentPara, QByteArray::fromHex("3E80"));
    QVERIFY(!child<QLineEdit>(&d, "lineEdit")->isVisibleTo(&d));
}

void TestLinUdsWindows::consoleReadsDidAndCounts()
{
    LIN_UDSSetting s;
    s.NAD = 0x01;
    s.FrameTime = 1;
    s.TimeOutMs = 300;
    FormLINUDS console(s);
    ScriptedPrompter prompter;
    // Without a device channel: a warning, nothing sent.
    console.on_pushButtonSend_clicked();
    QCOMPARE(prompter.prompts().size(), 1);
    console.setDevChannel(device(), 0);
    int frames = 0;
    connect(&console, &FormLINUDS::gotNewData, this, [&](int, char, QList<LIN_EX_MSG> f) { frames += f.size(); });
    child<QLineEdit>(&console, "lineEditRequestPDU")->setText(QStringLiteral("22 F1 90"));
    child<QLineEdit>(&console, "lineEditResponsePDU")->setText(QStringLiteral("62 F1 90"));
    console.on_pushButtonSend_clicked();
    auto *send = child<QPushButton>(&console, "pushButtonSend");
    QTRY_VERIFY(send->isEnabled());
    QCOMPARE(console.testCount(), 1);
    QCOMPARE(console.noCheckCount(), 1);
    QVERIFY(frames > 0);
    const QString log = child<BatchedLogView>(&console, "textBrowser")->logText();
    QVERIFY2(log.contains(QStringLiteral("SID =22 DATA=F1 90")), qPrintable(log));
    QVERIFY2(log.contains(QStringLiteral("RSID=62 DATA=F1 90")), qPrintable(log));
    // Checked: the whole answer differs from 62 F1 90 -> not passed.
    child<QComboBox>(&console, "comboBoxCheckResponse")->setCurrentIndex(1);
    console.on_pushButtonSend_clicked();
    QTRY_VERIFY(send->isEnabled());
    QCOMPARE(console.notPassCount(), 1);
    // A silent slave: red time-out text, counted as not passed.
    UdsEcuFaults f;
    f.silent = true;
    QVERIFY(setUdsEcuFaults(kSlave, f));
    console.on_pushButtonSend_clicked();
    QTRY_VERIFY(send->isEnabled());
    QVERIFY(child<BatchedLogView>(&console, "textBrowser")->logText().contains(QStringLiteral("UDS_TIMEOUT")));
    QCOMPARE(console.notPassCount(), 2);
    // Results of another channel change nothing.
    LIN_UDS_MSG other;
    console.on_udsResult(int(kDev), 1, 0, other);
    QCOMPARE(console.testCount(), 3);
    console.on_pushButtonReset_clicked();
    QCOMPARE(console.testCount(), 0);
}

void TestLinUdsWindows::consoleListMovesInMemory()
{
    FormLINUDS console{LIN_UDSSetting()};
    QVERIFY(ListView::empty(&console, "tableWidgetUDSList"));
    console.addRowFromV2Fields({"0", "a", "10 01", "0", "0 ", "10"});
    console.addRowFromV2Fields({"1", "b", "10 02", "0", "1 50 02", "10"});
    console.addRowFromV2Fields({"1", "c", "10 03", "1", "0 ", "10"});
    ScriptedPrompter prompter(QMessageBox::Yes);
    console.ActMoveUp_triggered();
    QStringList names;
    for (const QStringList &r : console.tableRows())
        names << r[1];
    QCOMPARE(names, QStringList({"b", "c", "a"}));
    QCOMPARE(console.tableRows()[0][4], QStringLiteral("1 50 02"));
    console.ActDelete_triggered();
    QCOMPARE(console.tableRows().size(), 1);
    // The stored list holds what the table shows.
    QCOMPARE(LinUdsListFile::load(console.listFilePath()).rows, console.tableRows());
}

// The console's list export and import, the same actions as the send
// page's: a name without an extension under "Any file (*)" is written as a
// list that opens again; the console reads lists of any name.
void TestLinUdsWindows::consoleListExportOpensAgain()
{
    FormLINUDS console{LIN_UDSSetting()};
    console.addRowFromV2Fields({"1", "a", "10 01", "0", "0 ", "10"});
    console.addRowFromV2Fields({"0", "b", "22 F1 90", "1", "1 62 F1 90", "20"});
    const LinUdsListFile::Rows rows = console.tableRows();
    QTemporaryDir dir;
    ScriptedFileDialog dialogs;
    ScriptedPrompter prompter(QMessageBox::Yes);
    dialogs.acceptNext({dir.filePath(QStringLiteral("list"))}, QStringLiteral("Any file (*)"));
    console.ActExport_triggered();
    QCOMPARE(LinUdsListFile::load(dir.filePath(QStringLiteral("list.lul"))).rows, rows);
    console.ActClearAll_triggered();
    QVERIFY(console.tableRows().isEmpty());
    QVERIFY(QFile::rename(dir.filePath(QStringLiteral("list.lul")), dir.filePath(QStringLiteral("list.txt"))));
    dialogs.acceptNext({dir.filePath(QStringLiteral("list.txt"))});
    console.ActImport_triggered();
    QCOMPARE(console.tableRows(), rows);
    QCOMPARE(prompter.prompts().size(), 1); // the question before clearing
}

// The tree's pane keeps the services' names whole however far the user
// drags the splitter towards it.
void TestLinUdsWindows::serviceTreeShowsTheNamesWhole()
{
    FormLINUDS console{LIN_UDSSetting()};
    console.resize(1200, 700);
    console.show();
    QVERIFY(QTest::qWaitForWindowExposed(&console));
    auto *tree = console.findChild<QTreeView *>(QStringLiteral("treeViewService"));
    auto *splitter = console.findChild<QSplitter *>();
    QVERIFY(tree && splitter);
    splitter->setSizes({40, 1160});
    QTRY_COMPARE(ListView::firstColumnOutside(tree), QString());
}

// A seed request whose key the console would compute, without a key
// library: refused with a message, nothing sent (never a send-key request
// without its key).
void TestLinUdsWindows::consoleRefusesKeyStepWithoutLibrary()
{
    LIN_UDSSetting s;
    s.NAD = 0x01;
    s.TimeOutMs = 300;
    FormLINUDS console(s);
    console.setDevChannel(device(), 0);
    ScriptedPrompter prompter;
    clearCallLog();
    child<QLineEdit>(&console, "lineEditRequestPDU")->setText(QStringLiteral("27 01"));
    console.on_pushButtonSend_clicked();
    QCOMPARE(prompter.prompts().size(), 1);
    QVERIFY(prompter.texts().first().contains(QStringLiteral("key library")));
    QVERIFY(child<QPushButton>(&console, "pushButtonSend")->isEnabled());
    expectQuietFor(50); // no request is made
    QCOMPARE(callCount("LIN_UDS_Request"), 0);
    // A plain request needs no library.
    child<QLineEdit>(&console, "lineEditRequestPDU")->setText(QStringLiteral("22 F1 90"));
    console.on_pushButtonSend_clicked();
    QTRY_VERIFY(child<QPushButton>(&console, "pushButtonSend")->isEnabled());
    QCOMPARE(callCount("LIN_UDS_Request"), 1);
    QCOMPARE(prompter.prompts().size(), 1);
}

// A checked seed request: a seed is random, so its row passes when the
// positive answer (67 01 and a seed) comes, not only when the seed is the
// one written in the row; the key the console then sends passes with its
// positive answer. A refusal still does not pass.
void TestLinUdsWindows::consolePassesSeedWhateverItIs()
{
    LIN_UDSSetting s;
    s.NAD = 0x01;
    s.TimeOutMs = 300;
    s.SeedKeyDll = QStringLiteral(FERRO_TEST_SEEDKEY);
    FormLINUDS console(s);
    console.setDevChannel(device(), 0);
    ScriptedPrompter prompter(QMessageBox::Yes); // the key library may load
    auto forget = qScopeGuard([] { SeedKey::forgetApprovals(); }); // the next tests see its path again
    auto *send = child<QPushButton>(&console, "pushButtonSend");
    const auto sendPdu = [&](const char *request, const char *expected) {
        child<QLineEdit>(&console, "lineEditRequestPDU")->setText(QString::fromLatin1(request));
        child<QComboBox>(&console, "comboBoxCheckResponse")->setCurrentIndex(expected ? 1 : 0);
        child<QLineEdit>(&console, "lineEditResponsePDU")->setText(QString::fromLatin1(expected ? expected : ""));
        console.on_pushButtonSend_clicked();
        QTRY_VERIFY(send->isEnabled());
    };
    const char *const rowSeed = "67 01 11 22 33 44";
    // In the default session the slave refuses (7F 27 7F): not passed.
    sendPdu("27 01", rowSeed);
    QCOMPARE(console.notPassCount(), 1);
    QCOMPARE(console.passCount(), 0);
    sendPdu("10 03", nullptr);
    console.on_pushButtonReset_clicked();
    sendPdu("27 01", rowSeed);
    UdsEcuState state;
    QVERIFY(udsEcuState(kSlave, &state));
    QCOMPARE(state.unlockedLevel, 1);
    QVERIFY(state.lastSeed != std::vector<uint8_t>({0x11, 0x22, 0x33, 0x44}));
    // Seed request and answer, key request and answer.
    QCOMPARE(console.testCount(), 2);
    QCOMPARE(console.passCount(), 2);
    QCOMPARE(console.notPassCount(), 0);

    // Tester present, due after the row, is not held against the row's
    // expected bytes: its answer counts as unchecked.
    s.TesterPresentEnabled = true;
    s.TesterPresentTimeMs = 0;
    s.TesterPresentNoResp = false;
    console.on_LINUDSAddrUpdated(s);
    console.on_pushButtonReset_clicked();
    sendPdu("10 03", "50 03 00 32 01 F4");
    QCOMPARE(console.testCount(), 2);
    QCOMPARE(console.passCount(), 1);
    QCOMPARE(console.noCheckCount(), 1);
    QCOMPARE(console.notPassCount(), 0);
}

void TestLinUdsWindows::programmingWindowRunsSeries()
{
    DialogLINUDSBootloader w({device()});
    QCOMPARE(child<QComboBox>(&w, "comboBoxDevAndChannel")->count(), 1);
    LIN_UDSSetting s = w.udsSetting();
    QCOMPARE(int(s.PhyAddr), 0x7F);
    w.flowEditor()->UDSBootParaList = {UdsSteps::request("10 03", "50 03"), UdsSteps::request("22 F1 90", "62 F1 90")};
    w.on_ListHaveUpdate();
    QCOMPARE(w.steps().size(), 2);
    child<QSpinBox>(&w, "spinBoxExeTimes")->setValue(3);
    auto *run = child<QPushButton>(&w, "pushButtonUpgrate");
    run->click();
    QTRY_COMPARE_WITH_TIMEOUT(w.exeCount(), 3, 20000);
    QTRY_COMPARE(run->text(), QStringLiteral("Run"));
    UdsEcuState st;
    QVERIFY(udsEcuState(kSlave, &st));
    QCOMPARE(int(st.requests.size()), 6);
    // Closing stores the 13 keys, not NAD or CheckTpe.
    w.close();
    auto settings = openSettings();
    QVERIFY(settings->contains("LINSetting/LINUDSSetting/PhyAddr"));
    QVERIFY(!settings->contains("LINSetting/LINUDSSetting/CheckTpe"));
}

// The shipped sample flow programs the slave from the window: its memory
// then holds the image.
void TestLinUdsWindows::programmingWindowProgramsSampleFlow()
{
    // A copy: the window writes edited flows back to their file.
    QTemporaryDir dir;
    const QString examples = QStringLiteral(FERRO_SOURCE_DIR "/examples/");
    QVERIFY(QFile::copy(examples + "lin_boot_sample.tflash", dir.filePath("flow.tflash")));
    QVERIFY(QFile::copy(examples + "lin_app.hex", dir.filePath("lin_app.hex")));
    DialogLINUDSBootloader w({device()});
    w.setFlowFile(dir.filePath("flow.tflash"));
    QList<UDS_BOOT_PARA> steps = w.steps();
    QCOMPARE(steps.size(), 6);
    QCOMPARE(steps[3].TxFilePara.AppFileName, dir.filePath("lin_app.hex"));
    steps[2].GenerateKeyFile = QStringLiteral(FERRO_TEST_SEEDKEY); // the library beside the program
    w.flowEditor()->UDSBootParaList = steps;
    w.on_ListHaveUpdate();
    ScriptedPrompter prompter(QMessageBox::Yes); // the library's path is shown once
    auto *run = child<QPushButton>(&w, "pushButtonUpgrate");
    run->click();
    QTRY_COMPARE_WITH_TIMEOUT(w.exeCount(), 1, 60000);
    QTRY_COMPARE(run->text(), QStringLiteral("Run"));
    auto *table = child<QTableWidget>(&w, "tableWidgetBootCmdList");
    for (int r = 0; r < table->rowCount(); ++r) // every step green
        QVERIFY2(UdsFlowTable::rowState(table, r) == UdsFlowTable::Done, qPrintable(QString::number(r)));
    const ImageFile::Result image = ImageFile::readImage(dir.filePath("lin_app.hex"), 1, 0);
    QCOMPARE(image.blocks.size(), 1);
    const ImageFile::Block &b = image.blocks.first();
    const std::vector<uint8_t> mem = udsEcuReadMemory(kSlave, b.start, uint32_t(b.data.size()));
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(mem.data()), int(mem.size())), b.data);
    QVERIFY(prompter.prompts().size() == 1);
}

// The LIN programming window and the diagnostic window, closed while they
// send: "取消" keeps them open and sending, "停止并关闭" stops them, and no
// request reaches the slave afterwards.
void TestLinUdsWindows::closeWhileRunningAsksAndStops()
{
    ScriptedPrompter prompter;
    const auto check = [&](QDialog &w, const std::function<bool()> &running) {
        w.show();
        QTRY_VERIFY_WITH_TIMEOUT(callCount("LIN_UDS_Request") > 5, 20000);
        prompter.clear();
        prompter.enqueue(QMessageBox::Cancel);
        QVERIFY(!w.close());
        QCOMPARE(prompter.prompts().size(), 1);
        QVERIFY(w.isVisible());
        QVERIFY(running());
        const int before = callCount("LIN_UDS_Request");
        QTRY_VERIFY(callCount("LIN_UDS_Request") > before + 2);
        prompter.enqueue(QMessageBox::Yes);
        QVERIFY(w.close());
        QVERIFY(!w.isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!running(), 10000);
        const int atStop = callCount("LIN_UDS_Request");
        expectQuietFor();
        QCOMPARE(callCount("LIN_UDS_Request"), atStop);
    };
    {
        DialogLINUDSBootloader w({device()});
        w.flowEditor()->UDSBootParaList = {UdsSteps::request("22 F1 90", "62 F1 90")};
        w.on_ListHaveUpdate();
        child<QSpinBox>(&w, "spinBoxExeTimes")->setValue(100000);
        child<QPushButton>(&w, "pushButtonUpgrate")->click();
        auto *run = child<QPushButton>(&w, "pushButtonUpgrate");
        // The series runs while its button reads "Stop" (between two runs no
        // worker runs); it has ended when neither holds.
        check(w, [&w, run] {
            return run->text() == QStringLiteral("Stop") || (w.worker() && w.worker()->isRunning());
        });
        QCOMPARE(child<QPushButton>(&w, "pushButtonUpgrate")->text(), QStringLiteral("Run"));
    }
    {
        DialogLINUDS w({device()});
        FormLINUDS *console = w.console();
        QVERIFY(ListView::empty(console, "tableWidgetUDSList"));
        console->addRowFromV2Fields({"1", "read", "22 F1 90", "0", "0 ", "1"});
        child<QSpinBox>(console, "spinBoxSendTimes")->setValue(100000);
        clearCallLog();
        console->on_pushButtonListSend_clicked();
        check(w, [console] { return console->isSending(); });
    }
}

FERRO_TEST_MAIN(TestLinUdsWindows)
#include "tst_linuds_windows.moc"
