// The CAN UDS window: the advanced settings dialog's mapping, the addressing
// dialog's settings, device list and one-window-per-channel rule, and the
// console: service tree, request table and list files, sends against the
// simulated ECU, the result log and its files.
#include "batchedlogview.h"
#include "appsettings.h"
#include "clockconductor.h"
#include "dialogcanuds.h"
#include "dialogudssetting.h"
#include "formcanuds.h"
#include "listview.h"
#include "podlink.h"
#include "podlink_sim.h"
#include "podlink_sim_uds.h"
#include "quiet.h"
#include "scriptedfiledialog.h"
#include "scriptedprompter.h"
#include "seedkey.h"
#include "simudsecu.h"
#include "namedchild.h"
#include "testenv.h"
#include "threadsendcanudsdata.h"
#include "udsstop.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>

#include <cstring>

using namespace podsim;

namespace {

const uint32_t kFd = SimUdsEcu::Handle;

DEV_STATE device(int32_t handle, int channels, QList<int> started, uint8_t busType = 1)
{
    DEV_STATE d;
    d.DevHandle = handle;
    d.ModelName = QStringLiteral("KQV0503");
    d.CANChannelNum = channels;
    for (int c : started) {
        d.CANChStarted[c] = 1;
        d.CANBusType[c] = busType;
    }
    return d;
}

QStringList comboTexts(QComboBox *c)
{
    QStringList out;
    for (int i = 0; i < c->count(); ++i)
        out << c->itemText(i);
    return out;
}

bool itemEnabled(QComboBox *c, int i)
{
    auto *m = qobject_cast<QStandardItemModel *>(c->model());
    return m->item(i)->isEnabled();
}

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// Runs `edit` on the next modal DialogUDSSetting and ends it with OK or Cancel.
void onNextSettingsDialog(std::function<void(DialogUDSSetting *)> edit, bool ok)
{
    QTimer::singleShot(0, [edit, ok] {
        auto *d = qobject_cast<DialogUDSSetting *>(QApplication::activeModalWidget());
        if (!d) {
            qWarning("no settings dialog");
            return;
        }
        edit(d);
        auto *box = TestEnv::child<QDialogButtonBox>(d, "buttonBox");
        box->button(ok ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)->click();
    });
}

} // namespace

class TestCanUds : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    // advanced settings dialog
    void settingsDialogMapping_data();
    void settingsDialogMapping();
    void settingsDialogIdentifiersAndPdu();
    void settingsDialogKeyLibraryChooser();

    // addressing dialog
    void firstUseWritesAllKeys();
    void deviceChannelEntries();
    void deviceListChangesKeepTheChoice();
    void identifierRangesFollowTheFrameFormat();
    void advancedSettingsAcceptedOrCancelled();
    void requestAddressTypeReachesTheConsole();
    void oneWindowPerChannel();
    void closedWindowIsGone();
    void closingCutsTheResponseWait();

    // console
    void treeToRequest();
    void serviceTreeShowsTheNamesWhole();
    void addedRowsAndColumnWidths();
    void isoTpSettingsReachTheAdapter();
    void listSendCountsAndLogs();
    void sendRefusedWhileAListRuns();
    void malformedPdusAreRefused();
    void keyLibraryPathShownBeforeFirstLoad();
    void listFilesThroughTheMenu();
    void realTimeLogAndExport();
    void catalogueProblemsAreShown();

private:
    FormCANUDS *openConsole(DialogCANUDS **dialog = nullptr);
    void waitIdle(FormCANUDS *console);
    QSettings *settings();
    QList<DialogCANUDS *> m_dialogs;
};

void TestCanUds::initTestCase()
{
    initConfigDir();
}

void TestCanUds::init()
{
    // The console runs on the real clock, as in the program.
    QVERIFY(SimUdsEcu::setUp(false));
    QFile::remove(configDir + QLatin1String(kMainSettingsFile));
    QFile::remove(TestEnv::home() + QStringLiteral("/quellan/ferrolyzer/CANUDSListTempFile.qcul"));
    SeedKey::forgetApprovals();
    clearCallLog();
}

void TestCanUds::cleanup()
{
    qDeleteAll(m_dialogs);
    m_dialogs.clear();
}

void TestCanUds::cleanupTestCase()
{
    reset();
}

FormCANUDS *TestCanUds::openConsole(DialogCANUDS **dialog)
{
    auto *d = new DialogCANUDS({device(int32_t(kFd), 2, {0})});
    m_dialogs.append(d);
    if (dialog)
        *dialog = d;
    return d->console();
}

void TestCanUds::waitIdle(FormCANUDS *console)
{
    QVERIFY(QTest::qWaitFor([console] { return !console->isSending(); }, 20000));
}

// ---------------------------------------------------------------- DialogUDSSetting

void TestCanUds::settingsDialogMapping_data()
{
    QTest::addColumn<int>("flagsIn");
    QTest::addColumn<int>("dlcIn");
    QTest::addColumn<QString>("canType");  // shown
    QTest::addColumn<QString>("dataLen");  // shown
    QTest::addColumn<bool>("lenEnabled");
    QTest::addColumn<int>("flagsOut");
    QTest::addColumn<int>("dlcOut");

    QTest::newRow("CAN with adaptive bit") << 0x80 << 8 << "CAN" << "8" << false << 0x00 << 8;
    QTest::newRow("CAN, 29-bit, adaptive bit") << 0x81 << 8 << "CAN" << "8" << false << 0x01 << 8;
    QTest::newRow("CAN FD, no such length") << 0x02 << 10 << "CANFD" << "8" << true << 0x02 << 8;
    QTest::newRow("bits 1-2 = 2") << 0x04 << 8 << "CANFD加速" << "8" << true << 0x06 << 8;
    QTest::newRow("CAN FD adaptive, 29-bit") << 0x83 << 8 << "CANFD" << "自适应" << true << 0x83 << 8;
    QTest::newRow("CAN FD + BRS, 64") << 0x06 << 64 << "CANFD加速" << "64" << true << 0x06 << 64;
}

void TestCanUds::settingsDialogMapping()
{
    QFETCH(int, flagsIn);
    QFETCH(int, dlcIn);
    QFETCH(QString, canType);
    QFETCH(QString, dataLen);
    QFETCH(bool, lenEnabled);
    QFETCH(int, flagsOut);
    QFETCH(int, dlcOut);
    CAN_UDSSetting s;
    s.ReqMsgType = uint8_t(flagsIn);
    s.ReqMaxDLC = uint8_t(dlcIn);
    s.ResMsgType = 0x55;
    s.ResMaxDLC = 33;
    DialogUDSSetting d(s);
    QCOMPARE(TestEnv::child<QComboBox>(&d, "comboBoxCANType")->currentText(), canType);
    QCOMPARE(TestEnv::child<QComboBox>(&d, "comboBoxDataLen")->currentText(), dataLen);
    QCOMPARE(TestEnv::child<QComboBox>(&d, "comboBoxDataLen")->isEnabled(), lenEnabled);
    TestEnv::child<QDialogButtonBox>(&d, "buttonBox")->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QCOMPARE(int(d.UDSAddrSetting.ReqMsgType), flagsOut);
    QCOMPARE(int(d.UDSAddrSetting.ResMsgType), flagsOut);
    QCOMPARE(int(d.UDSAddrSetting.ReqMaxDLC), dlcOut);
    QCOMPARE(int(d.UDSAddrSetting.ResMaxDLC), 8);
}

void TestCanUds::settingsDialogIdentifiersAndPdu()
{
    CAN_UDSSetting s;
    s.ReqMsgType = 0x01;
    s.PhyAddr = 0x18DA10F1;
    s.FuncAddr = 0x18DB33F1;
    s.RespAddr = 0x18DAF110;
    s.TimeOutMs = 50;
    s.TesterPresentPara = hex("3E 80");
    {
        DialogUDSSetting d(s);
        QCOMPARE(TestEnv::child<QLineEdit>(&d, "lineEditTesterPresentPDU")->text(), QStringLiteral("3E 80"));
        QCOMPARE(TestEnv::child<QSpinBox>(&d, "spinBoxResTimeout")->value(), 100);
        TestEnv::child<QDialogButtonBox>(&d, "buttonBox")->button(QDialogButtonBox::Ok)->click();
        QCOMPARE(d.UDSAddrSetting.PhyAddr, 0x18DA10F1u);
        QCOMPARE(d.UDSAddrSetting.FuncAddr, 0x18DB33F1u);
        QCOMPARE(d.UDSAddrSetting.RespAddr, 0x18DAF110u);
        QCOMPARE(d.UDSAddrSetting.TimeOutMs, 100u);
    }
    // A tester-present PDU with a part that is no byte is refused, naming
    // the part; the dialog stays open and keeps the record as it came.
    struct Case
    {
        const char *typed;
        QByteArray stored;
        const char *refused; // the part named, or nullptr
    };
    const Case cases[] = {{"3e  00 ", hex("3E 00"), nullptr}, {"", QByteArray(), nullptr},
                          {"   ", QByteArray(), nullptr},     {"3E00", hex("3E 80"), "3E00"},
                          {"zz 01", hex("3E 80"), "zz"}};
    ScriptedPrompter prompter;
    for (const Case &c : cases) {
        prompter.clear();
        DialogUDSSetting d(s);
        // 11-bit identifiers clamp the 29-bit ones.
        TestEnv::child<QComboBox>(&d, "comboBoxMsgType")->setCurrentIndex(0);
        QCOMPARE(TestEnv::child<QSpinBox>(&d, "spinBoxPhysicalAddress")->value(), 0x7FF);
        TestEnv::child<QComboBox>(&d, "comboBoxCANType")->setCurrentIndex(1);
        TestEnv::child<QComboBox>(&d, "comboBoxDataLen")->setCurrentText(QStringLiteral("64"));
        TestEnv::child<QComboBox>(&d, "comboBoxCANType")->setCurrentIndex(0);
        QCOMPARE(TestEnv::child<QComboBox>(&d, "comboBoxDataLen")->currentText(), QStringLiteral("8"));
        TestEnv::child<QComboBox>(&d, "comboBoxCANType")->setCurrentIndex(1);
        QVERIFY(TestEnv::child<QComboBox>(&d, "comboBoxDataLen")->isEnabled());
        QCOMPARE(TestEnv::child<QComboBox>(&d, "comboBoxDataLen")->currentText(), QStringLiteral("8"));
        TestEnv::child<QLineEdit>(&d, "lineEditTesterPresentPDU")->setText(QString::fromLatin1(c.typed));
        TestEnv::child<QDialogButtonBox>(&d, "buttonBox")->button(QDialogButtonBox::Ok)->click();
        QCOMPARE(d.UDSAddrSetting.TesterPresentPara, c.stored);
        if (c.refused) {
            QCOMPARE(prompter.prompts().size(), 1);
            QVERIFY2(prompter.texts().first().contains(QLatin1String(c.refused)), qPrintable(prompter.texts().first()));
            QCOMPARE(d.result(), 0);
            QCOMPARE(d.UDSAddrSetting.PhyAddr, s.PhyAddr);
            continue;
        }
        QVERIFY2(prompter.prompts().isEmpty(), qPrintable(prompter.texts().join(QLatin1Char('\n'))));
        QCOMPARE(d.UDSAddrSetting.PhyAddr, 0x7FFu);
    }
    // Cancel leaves the record as it came, also after edits.
    DialogUDSSetting d(s);
    TestEnv::child<QLineEdit>(&d, "lineEditSeedEx")->setText(QStringLiteral("x"));
    TestEnv::child<QDialogButtonBox>(&d, "buttonBox")->button(QDialogButtonBox::Cancel)->click();
    QCOMPARE(d.result(), int(QDialog::Rejected));
    QVERIFY(d.UDSAddrSetting == s);
}

void TestCanUds::settingsDialogKeyLibraryChooser()
{
    ScriptedPrompter prompter;
    ScriptedFileDialog files;
    CAN_UDSSetting s;
    s.DllFileSetting = QStringLiteral("/old/lib.so");
    DialogUDSSetting d(s);
    auto *edit = TestEnv::child<QLineEdit>(&d, "lineEditSecureUnlockDll");
    files.acceptNext({QStringLiteral(FERRO_TEST_SEEDKEY_NOEXPORT)});
    TestEnv::child<QToolButton>(&d, "toolButtonOpenFile")->click();
    QCOMPARE(edit->text(), QStringLiteral("/old/lib.so"));
    QCOMPARE(prompter.prompts().size(), 1);
    QCOMPARE(prompter.prompts().at(0).title, QStringLiteral("警告"));
    QVERIFY(prompter.prompts().at(0).text.contains(QStringLiteral("GenerateKeyEx(")));
    files.acceptNext({QStringLiteral(FERRO_TEST_SEEDKEY_OPT)});
    TestEnv::child<QToolButton>(&d, "toolButtonOpenFile")->click();
    QCOMPARE(edit->text(), QStringLiteral(FERRO_TEST_SEEDKEY_OPT));
    QVERIFY(SeedKey::isApproved(QStringLiteral(FERRO_TEST_SEEDKEY_OPT))); // picked by the user: seen
    QVERIFY(files.requests().at(0).filter.contains(QStringLiteral("*.so")));
    // Cancel keeps the opener's library.
    TestEnv::child<QDialogButtonBox>(&d, "buttonBox")->button(QDialogButtonBox::Cancel)->click();
    QCOMPARE(d.UDSAddrSetting.DllFileSetting, QStringLiteral("/old/lib.so"));
}

// ---------------------------------------------------------------- DialogCANUDS

void TestCanUds::firstUseWritesAllKeys()
{
    DialogCANUDS *d = nullptr;
    openConsole(&d);
    QCOMPARE(TestEnv::child<QSpinBox>(d, "spinBoxPhysicalAddress")->text(), QStringLiteral("700"));
    QCOMPARE(TestEnv::child<QSpinBox>(d, "spinBoxFunctionAddress")->text(), QStringLiteral("7df"));
    QCOMPARE(TestEnv::child<QSpinBox>(d, "spinBoxResponseAddress")->text(), QStringLiteral("701"));
    QCOMPARE(TestEnv::child<QComboBox>(d, "comboBoxRequestAddressType")->currentIndex(), 0);
    QSettings s(configDir + QLatin1String(kMainSettingsFile), QSettings::IniFormat);
    s.beginGroup(QStringLiteral("CANUDSSetting"));
    QCOMPARE(s.childKeys().size(), 25);
    QCOMPARE(s.value(QStringLiteral("PhyAddr")).toString(), QStringLiteral("1792"));
    QCOMPARE(s.value(QStringLiteral("UDSFillByte")).toString(), QStringLiteral("204"));
    QCOMPARE(s.value(QStringLiteral("TesterPresentPara")).toString(), QString());
    QCOMPARE(d->windowTitle(), QStringLiteral("CAN UDS诊断"));
    QCOMPARE(TestEnv::child<QTabWidget>(d, "tabWidget")->tabText(0), QStringLiteral("UDS服务"));
}

void TestCanUds::deviceChannelEntries()
{
    DEV_STATE four = device(0x43000103, 4, {0, 1, 2, 3});
    DEV_STATE mixed = device(0x0000ABCD, 4, {1, 2});
    mixed.CANBusType[2] = 5; // ELINS
    auto *d = new DialogCANUDS({four, mixed});
    m_dialogs.append(d);
    auto *combo = TestEnv::child<QComboBox>(d, "comboBoxDevAndChannel");
    QCOMPARE(comboTexts(combo), (QStringList{"KQV0503-[43000103][CAN1]", "KQV0503-[43000103][CAN2]",
                                             "KQV0503-[43000103][CAN3]", "KQV0503-[43000103][CAN4]",
                                             "KQV0503-[0000ABCD][CAN2]"}));
    clearCallLog();
    combo->setCurrentIndex(2);
    QCOMPARE(d->servedHandle(), 0x43000103);
    QCOMPARE(d->servedChannel(), 2);
    const std::vector<CallRecord> calls = callLog("CAN_UDS_Config");
    QCOMPARE(calls.size(), size_t(1));
    QCOMPARE(calls[0].channel, 2);
}

void TestCanUds::deviceListChangesKeepTheChoice()
{
    DEV_STATE a = device(0x43000103, 2, {0, 1});
    DEV_STATE b = device(0x43000104, 2, {0});
    auto *d = new DialogCANUDS({a, b});
    m_dialogs.append(d);
    auto *combo = TestEnv::child<QComboBox>(d, "comboBoxDevAndChannel");
    combo->setCurrentIndex(2); // b, CAN1
    QCOMPARE(d->servedHandle(), 0x43000104);
    clearCallLog();
    d->on_DevStateChanged({b, a});
    QCOMPARE(combo->currentText(), QStringLiteral("KQV0503-[43000104][CAN1]"));
    // The channel stays: the console keeps it, nothing is configured again.
    QCOMPARE(callCount("CAN_UDS_Config"), 0);
    d->on_DevStateChanged({a});
    QCOMPARE(combo->currentText(), QStringLiteral("KQV0503-[43000103][CAN1]"));
    QCOMPARE(d->servedHandle(), 0x43000103);
    d->on_DevStateChanged({});
    QCOMPARE(combo->count(), 0);
    QCOMPARE(d->servedHandle(), 0x43000103); // the console keeps its device
}

void TestCanUds::identifierRangesFollowTheFrameFormat()
{
    {
        QSettings s(configDir + QLatin1String(kMainSettingsFile), QSettings::IniFormat);
        s.setValue(QStringLiteral("CANUDSSetting/ReqMsgType"), 7);
        s.setValue(QStringLiteral("CANUDSSetting/ResMsgType"), 0);
        s.setValue(QStringLiteral("CANUDSSetting/PhyAddr"), 0x18DA10F1);
    }
    DialogCANUDS *d = nullptr;
    openConsole(&d);
    QCOMPARE(TestEnv::child<QSpinBox>(d, "spinBoxPhysicalAddress")->maximum(), 0x1FFFFFFF);
    QCOMPARE(TestEnv::child<QSpinBox>(d, "spinBoxFunctionAddress")->maximum(), 0x1FFFFFFF);
    QCOMPARE(TestEnv::child<QSpinBox>(d, "spinBoxResponseAddress")->maximum(), 2047);
    QCOMPARE(d->setting().PhyAddr, 0x18DA10F1u);
}

void TestCanUds::advancedSettingsAcceptedOrCancelled()
{
    DialogCANUDS *d = nullptr;
    openConsole(&d);
    auto *more = TestEnv::child<QPushButton>(d, "pushButtonSettingMore");
    QSignalSpy updates(d, &DialogCANUDS::CANUDSAddrUpdated);
    const auto edit = [](DialogUDSSetting *s) {
        TestEnv::child<QSpinBox>(s, "spinBoxPhysicalAddress")->setValue(0x710);
        TestEnv::child<QSpinBox>(s, "spinBoxFunctionAddress")->setValue(0x7DE);
        TestEnv::child<QSpinBox>(s, "spinBoxResponseAddress")->setValue(0x718);
        TestEnv::child<QLineEdit>(s, "lineEditSeedEx")->setText(QStringLiteral("FERR"));
    };
    onNextSettingsDialog(edit, false);
    more->click();
    QCOMPARE(updates.count(), 0);
    QCOMPARE(d->setting().PhyAddr, 0x700u);

    onNextSettingsDialog(edit, true);
    more->click();
    QCOMPARE(updates.count(), 1); // one save, with all three identifiers
    const CAN_UDSSetting got = updates.at(0).at(0).value<CAN_UDSSetting>();
    QCOMPARE(got.PhyAddr, 0x710u);
    QCOMPARE(got.FuncAddr, 0x7DEu);
    QCOMPARE(got.RespAddr, 0x718u);
    QCOMPARE(TestEnv::child<QSpinBox>(d, "spinBoxResponseAddress")->value(), 0x718);
    QSettings s(configDir + QLatin1String(kMainSettingsFile), QSettings::IniFormat);
    QCOMPARE(s.value(QStringLiteral("CANUDSSetting/RespAddr")).toUInt(), 0x718u);
    QCOMPARE(s.value(QStringLiteral("CANUDSSetting/SeedEx")).toString(), QStringLiteral("FERR"));
}

void TestCanUds::requestAddressTypeReachesTheConsole()
{
    DialogCANUDS *d = nullptr;
    FormCANUDS *console = openConsole(&d);
    TestEnv::child<QComboBox>(d, "comboBoxRequestAddressType")->setCurrentIndex(1);
    QSettings s(configDir + QLatin1String(kMainSettingsFile), QSettings::IniFormat);
    QCOMPARE(s.value(QStringLiteral("CANUDSSetting/ReqAddrType")).toInt(), 1);
    // A single send now goes to the functional identifier.
    TestEnv::child<QLineEdit>(console, "lineEditRequestPDU")->setText(QStringLiteral("3E 00"));
    clearCallLog();
    TestEnv::child<QPushButton>(console, "pushButtonSend")->click();
    waitIdle(console);
    const std::vector<CallRecord> calls = callLog("CAN_UDS_Request");
    QCOMPARE(calls.size(), size_t(1));
    QVERIFY(QString::fromStdString(calls[0].args).startsWith(QStringLiteral("0x7DF,")));
}

void TestCanUds::oneWindowPerChannel()
{
    const QList<DEV_STATE> list = {device(int32_t(kFd), 2, {0, 1})};
    auto *first = new DialogCANUDS(list);
    auto *second = new DialogCANUDS(list);
    m_dialogs << first << second;
    QCOMPARE(first->servedChannel(), 0);
    // The channel the first window serves is listed but not selectable.
    auto *combo = TestEnv::child<QComboBox>(second, "comboBoxDevAndChannel");
    QCOMPARE(second->servedChannel(), 1);
    QVERIFY(!itemEnabled(combo, 0));
    QVERIFY(itemEnabled(combo, 1));
    QCOMPARE(combo->currentIndex(), 1);
    // Choosing it by hand changes nothing.
    combo->setCurrentIndex(0);
    QCOMPARE(second->servedChannel(), 1);
    combo->setCurrentIndex(1);
    // When the first window closes, its channel is free again.
    QPointer<DialogCANUDS> guard(first);
    first->close();
    QTRY_VERIFY(guard.isNull());
    m_dialogs.removeAll(first);
    QVERIFY(itemEnabled(combo, 0));
}

void TestCanUds::closedWindowIsGone()
{
    DialogCANUDS *d = nullptr;
    FormCANUDS *console = openConsole(&d);
    // A list send runs while the window closes: the window stops it, waits
    // for it and goes away; the request table reaches the temporary file.
    console->setTableRows({UdsListFile::Row()});
    auto *table = TestEnv::child<QTableView>(console, "tableWidgetUDSList");
    table->model()->setData(table->model()->index(0, 2), QStringLiteral("3E 00"));
    table->model()->setData(table->model()->index(0, 6), QStringLiteral("100000"));
    TestEnv::child<QPushButton>(console, "pushButtonListSend")->click();
    QVERIFY(console->isSending());
    QPointer<DialogCANUDS> guard(d);
    m_dialogs.removeAll(d);
    clearCallLog();
    d->close();
    QTRY_VERIFY(guard.isNull());
    // It no longer follows the device list: nothing reconfigures the channel.
    QCOMPARE(callCount("CAN_UDS_Config"), 0);
    const UdsListFile::ReadResult saved =
        UdsListFile::load(TestEnv::home() + QStringLiteral("/quellan/ferrolyzer/CANUDSListTempFile.qcul"));
    QCOMPARE(saved.rows.size(), 1);
    QCOMPARE(saved.rows.at(0).pdu, QStringLiteral("3E 00"));
}

// The window goes while a list request waits for a silent ECU: it reports
// its work until the executor has ended (the program closes no device under
// it); the executor ends with the adapter's clock held a little past the
// close, and the list's next request never goes out.
void TestCanUds::closingCutsTheResponseWait()
{
    QVERIFY(SimUdsEcu::setUp(true));
    UdsEcuFaults f;
    f.silent = true;
    QVERIFY(setUdsEcuFaults(SimUdsEcu::Node, f));
    ClockConductor conductor;
    // The executor's own time follows the adapter's clock too.
    struct VirtualTime {
        VirtualTime() { ThreadSendCANUDSData::setClock({[] { return nowUs() / 1000; }, [](int ms) { DEV_DelayMs(uint32_t(ms)); }}); }
        ~VirtualTime() { ThreadSendCANUDSData::setClock({}); }
    } virtualTime;
    DialogCANUDS *d = nullptr;
    FormCANUDS *console = openConsole(&d);
    UdsListFile::Row row;
    row.pdu = QStringLiteral("10 03");
    row.delay = QStringLiteral("0");
    console->setTableRows({row, row});
    clearCallLog();
    TestEnv::child<QPushButton>(console, "pushButtonListSend")->click();
    QVERIFY(ClockConductor::parked()); // in the first response wait
    advanceMs(1000);
    QVERIFY(ClockConductor::parked());
    QPointer<DialogCANUDS> guard(d);
    QPointer<ThreadSendCANUDSData> executor(console->executor());
    m_dialogs.removeAll(d);
    d->close();
    const bool reported = d->hasRunningWork();
    QVERIFY2(reported || !executor->isRunning(), "the window said its work had ended while its executor ran");
    advanceMs(2 * UdsStop::kSliceMs);
    QTRY_VERIFY_WITH_TIMEOUT(guard.isNull(), 5000);
    QCOMPARE(callCount("CAN_UDS_Request"), 1);
}

// ---------------------------------------------------------------- FormCANUDS

void TestCanUds::treeToRequest()
{
    FormCANUDS *console = openConsole();
    auto *tree = TestEnv::child<QTreeView>(console, "treeViewService");
    auto *model = qobject_cast<QStandardItemModel *>(tree->model());
    auto *req = TestEnv::child<QLineEdit>(console, "lineEditRequestPDU");
    auto *res = TestEnv::child<QLineEdit>(console, "lineEditResponsePDU");
    QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("服务列表"));
    QCOMPARE(model->item(0)->text(), QStringLiteral("原始报文"));
    QStandardItem *session = nullptr, *security = nullptr;
    for (int r = 0; r < model->rowCount(); ++r) {
        if (model->item(r)->text().startsWith(QLatin1String("[10]")))
            session = model->item(r);
        if (model->item(r)->text().startsWith(QLatin1String("[27]")))
            security = model->item(r);
    }
    QVERIFY(session && security);
    QMetaObject::invokeMethod(console, "on_treeViewService_clicked", Q_ARG(QModelIndex, session->index()));
    QCOMPARE(req->text(), QStringLiteral("10"));
    QCOMPARE(res->text(), QStringLiteral("50"));
    auto *check = TestEnv::child<QComboBox>(console, "comboBoxCheckResponse");
    QCOMPARE(check->currentIndex(), 0);
    QMetaObject::invokeMethod(console, "on_treeViewService_clicked", Q_ARG(QModelIndex, security->child(0)->index()));
    QCOMPARE(req->text(), QStringLiteral("27 01"));
    // The seed entry brings the answer of its key step, checked: what arms
    // the key step of the executor.
    QCOMPARE(res->text(), QStringLiteral("67 02"));
    QCOMPARE(check->currentIndex(), 1);
    QMetaObject::invokeMethod(console, "on_treeViewService_clicked", Q_ARG(QModelIndex, security->child(1)->index()));
    QCOMPARE(req->text(), QStringLiteral("27 02"));
    QCOMPARE(res->text(), QStringLiteral("67"));
    QMetaObject::invokeMethod(console, "on_treeViewService_doubleClicked", Q_ARG(QModelIndex, model->item(0)->index()));
    QVERIFY(req->text().isEmpty() && res->text().isEmpty());
    // The context menu without a current item: the same emptying, no menu.
    req->setText(QStringLiteral("11 01"));
    tree->setCurrentIndex(QModelIndex());
    QMetaObject::invokeMethod(console, "on_treeViewService_customContextMenuRequested", Q_ARG(QPoint, QPoint()));
    QVERIFY(req->text().isEmpty());
}

// The tree's pane keeps the services' names whole however far the user
// drags the splitter towards it, a service's opened branch included.
void TestCanUds::serviceTreeShowsTheNamesWhole()
{
    DialogCANUDS *d = nullptr;
    FormCANUDS *console = openConsole(&d);
    auto *tree = TestEnv::child<QTreeView>(console, "treeViewService");
    d->resize(1200, 700);
    d->show();
    QVERIFY(QTest::qWaitForWindowExposed(d));
    auto *splitter = TestEnv::child<QSplitter>(console, "splitterMain");
    splitter->setSizes({40, 1160});
    QTRY_COMPARE(ListView::firstColumnOutside(tree), QString());
    int branch = -1;
    for (int r = 0; r < tree->model()->rowCount() && branch < 0; ++r)
        if (tree->model()->hasChildren(tree->model()->index(r, 0)))
            branch = r;
    QVERIFY(branch >= 0);
    tree->expand(tree->model()->index(branch, 0));
    splitter->setSizes({40, 1160});
    QTRY_COMPARE(ListView::firstColumnOutside(tree), QString());
    d->hide();
}

void TestCanUds::addedRowsAndColumnWidths()
{
    DialogCANUDS *d = nullptr;
    FormCANUDS *console = openConsole(&d);
    auto *table = TestEnv::child<QTableView>(console, "tableWidgetUDSList");
    TestEnv::child<QPushButton>(console, "pushButtonAddToList")->click();
    QCOMPARE(table->model()->rowCount(), 1);
    const UdsListFile::Row r = console->tableRows().at(0);
    QVERIFY(r.selected);
    QVERIFY(r.name.isEmpty() && r.pdu.isEmpty());
    QCOMPARE(r.addrType, uint8_t(0));
    QCOMPARE(r.delay, QStringLiteral("10"));
    QCOMPARE(table->model()->index(0, 3).data().toString(), QStringLiteral("物理地址"));
    QCOMPARE(table->rowHeight(0), 25);
    // No widget in a cell: the choices, ticks and texts are painted.
    QVERIFY(!table->indexWidget(table->model()->index(0, 3)));
    QCOMPARE(table->model()->index(0, 5).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    QVERIFY(table->model()->setData(table->model()->index(0, 5), Qt::Checked, Qt::CheckStateRole));
    QVERIFY(console->tableRows().at(0).check);
    QVERIFY(table->model()->setData(table->model()->index(0, 3), QStringLiteral("功能地址")));
    QCOMPARE(console->tableRows().at(0).addrType, uint8_t(1));

    // Columns are as wide as their titles and texts, at any width of the pane.
    const QString pdu = QStringLiteral("2E F1 90 00 11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF");
    table->model()->setData(table->model()->index(0, 2), pdu);
    d->resize(1700, 800);
    d->show();
    TestEnv::child<QSplitter>(console, "splitterMain")->setSizes({1200, 450});
    QTRY_VERIFY(table->columnWidth(2) >= table->fontMetrics().horizontalAdvance(pdu));
    for (int c = 0; c < table->model()->columnCount(); ++c) {
        const QString title = table->model()->headerData(c, Qt::Horizontal).toString();
        QVERIFY2(table->columnWidth(c) >= table->horizontalHeader()->fontMetrics().horizontalAdvance(title),
                 qPrintable(title));
    }
    d->hide();
}

void TestCanUds::isoTpSettingsReachTheAdapter()
{
    FormCANUDS *console = openConsole();
    CAN_UDSSetting s;
    s.UDSSTmin = 3;
    s.UDSBlockSize = 4;
    s.UDSFillByte = 0x55;
    s.UDSN_Bs = 0x100;
    s.UDSN_Cr = 2;
    s.UDSN_As = 3;
    s.UDSN_Ar = 4;
    clearCallLog();
    console->on_CANUDSAddrUpdated(s);
    std::vector<CallRecord> calls = callLog("CAN_UDS_Config");
    QCOMPARE(calls.size(), size_t(1));
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(calls[0].bytes.data()), int(calls[0].bytes.size())).toHex(' '),
             QByteArray("03 04 55 00 00 01 00 00 02 00 00 00 03 00 00 00 04 00 00 00"));
    QCOMPARE(calls[0].result, 0);
    clearCallLog();
    console->setDevChannel(device(int32_t(kFd), 4, {}), 4);
    console->setDevChannel(DEV_STATE(), 0);
    QCOMPARE(callCount("CAN_UDS_Config"), 0);
}

void TestCanUds::listSendCountsAndLogs()
{
    ScriptedPrompter prompter(QMessageBox::Yes);
    {
        QSettings s(configDir + QLatin1String(kMainSettingsFile), QSettings::IniFormat);
        s.setValue(QStringLiteral("CANUDSSetting/DllFileSetting"), QStringLiteral(FERRO_TEST_SEEDKEY));
    }
    FormCANUDS *console = openConsole();
    auto rowOf = [](const char *name, const char *pdu, const char *expected) {
        UdsListFile::Row r;
        r.name = QString::fromLatin1(name);
        r.pdu = QString::fromLatin1(pdu);
        r.check = true;
        r.expected = QString::fromLatin1(expected);
        r.delay = QStringLiteral("0");
        return r;
    };
    UdsListFile::Row skipped = rowOf("not ticked", "11 01", "51 01");
    skipped.selected = false;
    console->setTableRows({rowOf("default", "10 01", "50 01 00 32 01 F4"), rowOf("extended", "10 03", "50 03 00 32 01 F4"),
                           skipped, rowOf("seed", "27 01", "67 02"),
                           rowOf("VIN", "22 F1 90", "62 F1 90 46 52 5A 44 45 4D 4F 30 31 32 33 34 35 36 37 38 39")});
    TestEnv::child<QSpinBox>(console, "spinBoxSendTimes")->setValue(3);
    auto *listSend = TestEnv::child<QPushButton>(console, "pushButtonListSend");
    listSend->click();
    QCOMPARE(listSend->text(), QStringLiteral("停止发送"));
    QVERIFY(!TestEnv::child<QPushButton>(console, "pushButtonSend")->isEnabled());
    waitIdle(console);
    QCOMPARE(listSend->text(), QStringLiteral("列表发送"));
    // The library's path was shown before it was loaded.
    QCOMPARE(prompter.prompts().size(), 1);
    QVERIFY(prompter.prompts().at(0).text.contains(QStringLiteral("podlink_seedkey")));
    // Per pass: 10 01, 10 03, the seed, the key exchange and the VIN: five
    // tests, all passed (the row's seed answer 67 01 and a random seed
    // passes, as the key's answer 67 02 does).
    QCOMPARE(TestEnv::child<QLabel>(console, "labelTestNum")->text(), QStringLiteral("15"));
    QCOMPARE(TestEnv::child<QLabel>(console, "labelPassNum")->text(), QStringLiteral("15"));
    QCOMPARE(TestEnv::child<QLabel>(console, "labelNotPassNum")->text(), QStringLiteral("0"));
    QCOMPARE(TestEnv::child<QLabel>(console, "labelNoCheckRespNum")->text(), QStringLiteral("0"));
    const QString log = TestEnv::child<BatchedLogView>(console, "textBrowser")->logText();
    QCOMPARE(log.count(QStringLiteral("请求：SID =22 DATA=F1 90")), 3);
    QCOMPARE(log.count(QStringLiteral("响应：RSID=67 DATA=02")), 3);
    QVERIFY(!log.contains(QStringLiteral("SID =11")));
    TestEnv::child<QPushButton>(console, "pushButtonReset")->click();
    QCOMPARE(TestEnv::child<QLabel>(console, "labelTestNum")->text(), QStringLiteral("0"));
    TestEnv::child<QPushButton>(console, "pushButtonClearLog")->click();
    QVERIFY(TestEnv::child<BatchedLogView>(console, "textBrowser")->logText().isEmpty());
}

void TestCanUds::sendRefusedWhileAListRuns()
{
    FormCANUDS *console = openConsole();
    UdsListFile::Row slow;
    slow.pdu = QStringLiteral("3E 00");
    slow.delay = QStringLiteral("100000");
    console->setTableRows({slow});
    TestEnv::child<QSpinBox>(console, "spinBoxSendTimes")->setValue(-1);
    auto *listSend = TestEnv::child<QPushButton>(console, "pushButtonListSend");
    listSend->click();
    QVERIFY(QTest::qWaitFor([] { return callCount("CAN_UDS_Request") >= 1; }, 5000));
    TestEnv::child<QLineEdit>(console, "lineEditRequestPDU")->setText(QStringLiteral("11 01"));
    QVERIFY(!TestEnv::child<QPushButton>(console, "pushButtonSend")->isEnabled());
    QMetaObject::invokeMethod(console, "on_pushButtonSend_clicked");
    expectQuietFor(50); // no request of its own while the list runs
    QCOMPARE(callCount("CAN_UDS_Request"), 1);
    listSend->click(); // stop
    QCOMPARE(listSend->text(), QStringLiteral("列表发送"));
    waitIdle(console);
    QVERIFY(listSend->isEnabled());
    QVERIFY(TestEnv::child<QPushButton>(console, "pushButtonSend")->isEnabled());
}

void TestCanUds::malformedPdusAreRefused()
{
    ScriptedPrompter prompter;
    FormCANUDS *console = openConsole();
    TestEnv::child<QLineEdit>(console, "lineEditRequestPDU")->setText(QStringLiteral("10 0G"));
    TestEnv::child<QPushButton>(console, "pushButtonSend")->click();
    TestEnv::child<QLineEdit>(console, "lineEditRequestPDU")->setText(QString());
    TestEnv::child<QPushButton>(console, "pushButtonSend")->click();
    UdsListFile::Row bad;
    bad.pdu = QStringLiteral("22 F190");
    console->setTableRows({bad});
    TestEnv::child<QPushButton>(console, "pushButtonListSend")->click();
    QCOMPARE(prompter.prompts().size(), 3);
    QVERIFY(prompter.prompts().at(2).text.contains(QStringLiteral("22 F190")));
    QCOMPARE(callCount("CAN_UDS_Request"), 0);
    QVERIFY(!console->isSending());
}

void TestCanUds::keyLibraryPathShownBeforeFirstLoad()
{
    ScriptedPrompter prompter(QMessageBox::No);
    {
        QSettings s(configDir + QLatin1String(kMainSettingsFile), QSettings::IniFormat);
        s.setValue(QStringLiteral("CANUDSSetting/DllFileSetting"), QStringLiteral(FERRO_TEST_SEEDKEY));
    }
    FormCANUDS *console = openConsole();
    TestEnv::child<QLineEdit>(console, "lineEditRequestPDU")->setText(QStringLiteral("27 01"));
    TestEnv::child<QLineEdit>(console, "lineEditResponsePDU")->setText(QStringLiteral("67 02"));
    TestEnv::child<QComboBox>(console, "comboBoxCheckResponse")->setCurrentIndex(1);
    TestEnv::child<QPushButton>(console, "pushButtonSend")->click();
    QCOMPARE(prompter.prompts().size(), 1);
    QCOMPARE(prompter.prompts().at(0).title, QStringLiteral("安全访问"));
    QVERIFY(!console->isSending());
    QCOMPARE(callCount("CAN_UDS_Request"), 0);
    QVERIFY(!SeedKey::isApproved(QStringLiteral(FERRO_TEST_SEEDKEY)));
    // A request that cannot need the library asks nothing.
    TestEnv::child<QComboBox>(console, "comboBoxCheckResponse")->setCurrentIndex(0);
    TestEnv::child<QPushButton>(console, "pushButtonSend")->click();
    waitIdle(console);
    QCOMPARE(prompter.prompts().size(), 1);
    QCOMPARE(callCount("CAN_UDS_Request"), 1);
}

void TestCanUds::listFilesThroughTheMenu()
{
    ScriptedPrompter prompter(QMessageBox::Yes);
    ScriptedFileDialog files;
    QTemporaryDir dir;
    FormCANUDS *console = openConsole();
    UdsListFile::Row a;
    a.name = QStringLiteral("Read, VIN");
    a.pdu = QStringLiteral("22 F1 90");
    a.addrType = 1;
    UdsListFile::Row b;
    b.name = QStringLiteral("b");
    b.selected = false;
    b.check = true;
    b.expected = QStringLiteral("50 03");
    console->setTableRows({b, a});
    const QList<UdsListFile::Row> table = console->tableRows();

    const QString exported = dir.filePath("out");
    files.acceptNext({exported}, QStringLiteral("CAN UDS List File (*.qcul)"));
    console->ActExport_triggered();
    QCOMPARE(UdsListFile::load(exported + QStringLiteral(".qcul")).rows, table);

    console->ActMoveUp_triggered(); // a (ticked) moves above b
    QCOMPARE(console->tableRows().at(0).name, QStringLiteral("Read, VIN"));
    QCOMPARE(UdsListFile::load(console->tempListFilePath()).rows, console->tableRows());
    console->ActDelete_triggered();
    QCOMPARE(console->tableRows().size(), 1);
    QCOMPARE(console->tableRows().at(0).name, QStringLiteral("b"));
    console->ActClearAll_triggered();
    QCOMPARE(console->tableRows().size(), 0);
    QFile temp(console->tempListFilePath());
    QVERIFY(temp.open(QIODevice::ReadOnly));
    QCOMPARE(temp.readAll().count('\n'), 2); // the marked magic line and the header
    temp.close();

    files.acceptNext({exported + QStringLiteral(".qcul")});
    console->ActImport_triggered();
    QCOMPARE(console->tableRows(), table);
    // Not a list file, and a file that cannot be opened: a message, the table stays.
    prompter.clear();
    const QString plain = TestEnv::plainTextFile();
    files.acceptNext({plain});
    console->ActImport_triggered();
    files.acceptNext({dir.filePath("missing.qcul")});
    console->ActImport_triggered();
    // Each names the file and why.
    QCOMPARE(prompter.texts().size(), 2);
    QVERIFY(prompter.texts().at(0).startsWith(QStringLiteral("文件格式错误！")));
    QVERIFY(prompter.texts().at(0).contains(QDir::toNativeSeparators(plain)));
    QVERIFY(prompter.texts().at(0).contains(QStringLiteral("应为“QUELLAN CAN UDS List File V1.0”")));
    QCOMPARE(prompter.texts().at(1), QStringLiteral("无法读取文件“%1”：文件不存在")
                                         .arg(QDir::toNativeSeparators(dir.filePath("missing.qcul"))));
    QCOMPARE(console->tableRows(), table);
    // Rows the reader refuses are shown with their lines: a zero byte, a row
    // of too few fields, the last row cut short; the rows between are read.
    {
        QFile cut(dir.filePath("cut.qcul"));
        QVERIFY(cut.open(QIODevice::WriteOnly));
        cut.write(QByteArray("QUELLAN CAN UDS List File V1.0\nh\n1,z") + '\0'
                  + QByteArray("ero,10,物理地址,0,0 ,10\n1,kept,11 01,物理地址,0,0 ,10\n1,few,10\n"
                               "1,cut,10 03,物理地址,0,0 ,2"));
    }
    prompter.clear();
    files.acceptNext({dir.filePath("cut.qcul")});
    console->ActImport_triggered();
    QCOMPARE(console->tableRows().size(), 1);
    QCOMPARE(console->tableRows().at(0).name, QStringLiteral("kept"));
    QCOMPARE(prompter.texts().size(), 1);
    const QString refused = prompter.texts().first();
    QVERIFY2(refused.contains(QStringLiteral("中有 3 行未读取")), qPrintable(refused));
    for (const char *line : {"第 3 行：", "第 5 行：", "第 6 行："})
        QVERIFY2(refused.contains(QString::fromUtf8(line)), qPrintable(refused));
    console->setTableRows(table);
    // Select all and invert.
    console->ActSelectAll_triggered();
    QVERIFY(console->tableRows().at(0).selected && console->tableRows().at(1).selected);
    console->ActUnSelectAll_triggered();
    QVERIFY(!console->tableRows().at(0).selected && !console->tableRows().at(1).selected);
    // A new console reads what the last one left in the temporary file.
    console->ActMoveDown_triggered();
    FormCANUDS *again = openConsole();
    QCOMPARE(again->tableRows(), console->tableRows());
}

void TestCanUds::realTimeLogAndExport()
{
    ScriptedPrompter prompter;
    ScriptedFileDialog files;
    QTemporaryDir dir;
    FormCANUDS *console = openConsole();
    auto *save = TestEnv::child<QPushButton>(console, "pushButtonSaveLog");
    // A file that cannot be created: a message, the button stays.
    files.acceptNext({dir.filePath("no/such/dir/log.txt")});
    save->click();
    QCOMPARE(save->text(), QStringLiteral("实时保存"));
    QCOMPARE(prompter.prompts().size(), 1);

    TestEnv::child<QLineEdit>(console, "lineEditRequestPDU")->setText(QStringLiteral("3E 00"));
    TestEnv::child<QPushButton>(console, "pushButtonSend")->click();
    waitIdle(console);
    QTRY_COMPARE(TestEnv::child<QLabel>(console, "labelTestNum")->text(), QStringLiteral("1"));
    const QString path = dir.filePath("live.txt");
    files.acceptNext({path});
    save->click();
    QCOMPARE(save->text(), QStringLiteral("停止保存"));
    TestEnv::child<QCheckBox>(console, "checkBoxShowStr")->setChecked(true);
    TestEnv::child<QLineEdit>(console, "lineEditRequestPDU")->setText(QStringLiteral("22 F1 90"));
    TestEnv::child<QPushButton>(console, "pushButtonSend")->click();
    waitIdle(console);
    QTRY_COMPARE(TestEnv::child<QLabel>(console, "labelTestNum")->text(), QStringLiteral("2"));
    save->click();
    QCOMPARE(save->text(), QStringLiteral("实时保存"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly | QIODevice::Text));
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 4);
    QVERIFY(lines.at(0).endsWith(QStringLiteral("请求：SID =3E DATA=00")));
    QVERIFY(lines.at(1).endsWith(QStringLiteral("响应：RSID=7E DATA=00")));
    QVERIFY(lines.at(3).endsWith(QStringLiteral("[  FRZDEMO0123456789]")));

    const QString exported = dir.filePath("export.txt");
    files.acceptNext({exported}, QStringLiteral("Text File (*.txt)"));
    TestEnv::child<QPushButton>(console, "pushButtonExportLog")->click();
    QFile e(exported);
    QVERIFY(e.open(QIODevice::ReadOnly | QIODevice::Text));
    QCOMPARE(QString::fromUtf8(e.readAll()), TestEnv::child<BatchedLogView>(console, "textBrowser")->logText());
}

void TestCanUds::catalogueProblemsAreShown()
{
    // The console reads the catalogue beside the program; a broken one is
    // named in the log and leaves the raw-message row.
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/config/uds_service_editor.json");
    const QString keep = path + QStringLiteral(".keep");
    QFile::remove(keep);
    QVERIFY(QFile::rename(path, keep));
    QFile broken(path);
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("{\"services\": [");
    broken.close();
    FormCANUDS *console = openConsole();
    QFile::remove(path);
    QVERIFY(QFile::rename(keep, path));
    QCOMPARE(TestEnv::child<QTreeView>(console, "treeViewService")->model()->rowCount(), 1);
    QVERIFY(TestEnv::child<BatchedLogView>(console, "textBrowser")->logText().contains(QStringLiteral("uds_service_editor.json")));
}

FERRO_TEST_MAIN(TestCanUds)
#include "tst_canuds.moc"
