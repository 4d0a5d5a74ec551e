// The CAN UDS flash windows: the step pages' getters and round trips, the
// CRC and settings dialogs, the flow editor's insertion and update rules and
// its flow-file buttons, and the executor window's device box, settings and
// series of runs against the simulated ECU.
#include "quiet.h"
#include "udsflowtable.h"
#include "appsettings.h"
#include "clockconductor.h"
#include "dialogcanudsbootconfig.h"
#include "dialogcanudsbootloader.h"
#include "dialoglinudsbootloader.h"
#include "dialogcanudssettings.h"
#include "dialogcrcsetting.h"
#include "englishui.h"
#include "formcanudsdelay.h"
#include "formcanudsdownloadfile.h"
#include "formcanudsrequest.h"
#include "formcanudssecureaccess.h"
#include "imagetext.h"
#include "podlink_sim.h"
#include "podlink_sim_uds.h"
#include "scriptedfiledialog.h"
#include "scriptedprompter.h"
#include "seedkey.h"
#include "simudsecu.h"
#include "testenv.h"
#include "threadudsbootloader.h"
#include "udsflashclock.h"
#include "udsflowfile.h"
#include "udssteptext.h"
#include "udsstop.h"
#include "namedchild.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QtTest>

#include <memory>

using namespace podsim;

namespace {

QByteArray hex(const char *text)
{
    return hexBytes(text);
}

using TestEnv::child;

QString cellText(QTableWidget *t, int row, int column)
{
    const QTableWidgetItem *item = t->item(row, column);
    return item ? item->text() : QString();
}

QString catalogue(const QTemporaryDir &dir)
{
    const QString path = dir.filePath(QStringLiteral("catalogue.json"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(R"({"services": [
      {"enable": true, "id": "0x10", "name": "DiagnosticSessionControl", "subitems": [
        {"number": "0x01", "data": "", "desc": "defaultSession"},
        {"number": "0x02", "data": "", "desc": "programmingSession"},
        {"number": "0x03", "data": "", "desc": "extendedSession"}]},
      {"enable": true, "id": "0x11", "name": "ECUReset"},
      {"enable": true, "id": "0x22", "name": "ReadDataByIdentifier"},
      {"enable": true, "id": "0x27", "name": "SecurityAccess", "subitems": [
        {"number": "0x01", "data": "", "desc": "requestSeed"}, {"number": "0x02", "data": "", "desc": "sendKey"}]},
      {"enable": true, "id": "0x34", "name": "RequestDownload", "subitems": [
        {"number": "0x00", "data": "", "desc": "plain"}]},
      {"enable": true, "id": "0x87", "name": "LinkControl", "subitems": [
        {"number": "0x01", "data": "13", "desc": "verifyFixed"}]}]})");
    return path;
}

// Accepts (or rejects) the next modal dialog once it is shown.
void answerNextModal(bool accept)
{
    QTimer::singleShot(0, [accept] {
        if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            accept ? d->accept() : d->reject();
    });
}

// The simulated ECU's adapter with CAN1 started.
DEV_STATE ecuDevice()
{
    DEV_STATE dev;
    dev.DevHandle = int(SimUdsEcu::Handle);
    dev.ModelName = QStringLiteral("KQV0503");
    dev.CANFDSupport = 1;
    dev.CANChannelNum = 2;
    dev.CANChStarted[0] = 1;
    dev.CANBusType[0] = BUS_CAN;
    dev.NBT[0] = 500000;
    dev.DBT[0] = 2000000;
    return dev;
}

} // namespace

class TestCanUdsBoot : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void crcDialog();
    void requestPages_data();
    void requestPages();
    void linkControlPage();
    void securityPage();
    void delayPage();
    void downloadPageDefaults();
    void downloadPageRoundTrip();
    void downloadPageChecksAndErase();
    void settingsDialog_data();
    void settingsDialog();
    void editorInsertionRules();
    void editorUpdateAndMoves();
    void editorFileButtons();
    void editorKeepsARequestStepsKind();
    void executorsWriteBackOnlyFlowFiles_data();
    void executorsWriteBackOnlyFlowFiles();
    void executorsWriteBackOnlyTheEditedStep_data();
    void executorsWriteBackOnlyTheEditedStep();
    void executorDeviceBox();
    void executorSettingsKeys();
    void executorSeries_data();
    void executorSeries();
    void executorPauseEndsOnAClickOfItsRow();
    void executorAsksBeforeLoadingKeyLibrary();
    void executorCloseWhileRunningAsksAndStops();
    void executorGoingAwayCutsTheResponseWait_data();
    void executorGoingAwayCutsTheResponseWait();

private:
    QTemporaryDir m_dir;
    QString m_catalogue;
};

void TestCanUdsBoot::initTestCase()
{
    initConfigDir();
    m_catalogue = catalogue(m_dir);
    UdsFlashClock::set({[] { return nowUs() / 1000; }, [](int ms) { advanceMs(ms); }});
}

void TestCanUdsBoot::cleanupTestCase()
{
    UdsFlashClock::set({});
    reset();
}

void TestCanUdsBoot::crcDialog()
{
    ScriptedPrompter prompter;
    DialogCRCSetting d(crcModelTable().at(19));
    QCOMPARE(child<QLineEdit>(&d, "lineEditCRCPoly")->text(), QStringLiteral("0x04C11DB7"));
    QCOMPARE(child<QLineEdit>(&d, "lineEditCRCInitValue")->text(), QStringLiteral("0xFFFFFFFF"));
    QVERIFY(child<QCheckBox>(&d, "checkBoxCRCNotInput")->isChecked());
    QCOMPARE(DialogCRCSetting::hexText(7, 8), QStringLiteral("0x07"));
    QCOMPARE(DialogCRCSetting::hexText(3, 4), QStringLiteral("0x3"));
    QCOMPARE(DialogCRCSetting::hexText(0x8005, 16), QStringLiteral("0x8005"));
    child<QLineEdit>(&d, "lineEditCRCName")->setText(QStringLiteral("mine"));
    child<QLineEdit>(&d, "lineEditCRCWidth")->setText(QStringLiteral("300"));
    child<QLineEdit>(&d, "lineEditCRCPoly")->setText(QStringLiteral("1021"));
    child<QLineEdit>(&d, "lineEditCRCInitValue")->setText(QStringLiteral("zz"));
    child<QLineEdit>(&d, "lineEditCRCXOROutput")->setText(QStringLiteral("0x1FFFFFFFF"));
    child<QCheckBox>(&d, "checkBoxCRCNotOutput")->setChecked(false);
    QTimer::singleShot(0, [&] { child<QDialogButtonBox>(&d, "buttonBox")->button(QDialogButtonBox::Ok)->click(); });
    QCOMPARE(d.exec(), int(QDialog::Accepted));
    QCOMPARE(d.CRCModel.name, QStringLiteral("mine"));
    QCOMPARE(int(d.CRCModel.width), 255);  // a one-byte field is limited, not wrapped
    QCOMPARE(d.CRCModel.poly, 0x1021u);
    // Fields that do not read keep the model's values and are named.
    QCOMPARE(d.CRCModel.init, crcModelTable().at(19).init);
    QCOMPARE(d.CRCModel.xorout, crcModelTable().at(19).xorout);
    QCOMPARE(prompter.prompts().size(), 2);
    QVERIFY(d.CRCModel.refin && !d.CRCModel.refout);

    DialogCRCSetting cancelled(crcModelTable().at(6));
    child<QLineEdit>(&cancelled, "lineEditCRCName")->setText(QStringLiteral("x"));
    QTimer::singleShot(0, [&] { cancelled.reject(); });
    QCOMPARE(cancelled.exec(), int(QDialog::Rejected));
    QCOMPARE(cancelled.CRCModel.name, QStringLiteral("CRC8"));
}

void TestCanUdsBoot::requestPages_data()
{
    QTest::addColumn<QString>("service");
    QTest::addColumn<QStringList>("subs");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("pdu");
    QTest::addColumn<QString>("reloaded");

    QTest::newRow("no sub-function") << "[22] ReadDataByIdentifier" << QStringList{"00"} << 0 << "F1 90"
                                     << "22 F1 90" << "F1 90";
    QTest::newRow("session") << "[10] DiagnosticSessionControl" << QStringList{"01 - a", "03 - extendedSession"} << 1
                             << "" << "10 03" << "";
    QTest::newRow("four-digit token") << "[31] RoutineControl" << QStringList{"01 - startRoutine"} << 0 << "FF00"
                                      << "31 01 FF 00" << "FF 00";
    QTest::newRow("three digits, tabs") << "[2E] Write" << QStringList{"00"} << 0 << "123\t  7" << "2E 01 23 07"
                                        << "01 23 07";
    // Five digits name no byte: the data is refused, the request holds only its service.
    QTest::newRow("five digits refused") << "[2E] Write" << QStringList{"00"} << 0 << "123 12345 7" << "2E" << "";
    QTest::newRow("no catalogue sub-function") << "[11] ECUReset" << QStringList{"00"} << 0 << "" << "11 00" << "";
    QTest::newRow("catalogue entry with bytes")
        << "[31] RoutineControl" << QStringList{"01 FF 00 - Erase memory", "01 FF 01 - Check"} << 1 << "" << "31 01 FF 01"
        << "FF 01";
}

void TestCanUdsBoot::requestPages()
{
    QFETCH(QString, service);
    QFETCH(QStringList, subs);
    QFETCH(int, index);
    QFETCH(QString, data);
    QFETCH(QString, pdu);
    QFETCH(QString, reloaded);
    FormCANUDSNormal page(service, subs, index);
    if (!data.isEmpty())
        child<QLineEdit>(&page, "lineEditData")->setText(data);
    QCOMPARE(page.getPDUText(), pdu);
    const UDS_DATA d = page.getUDSData();
    QCOMPARE(d.CheckData.at(0), char(uint8_t(UdsStepText::serviceId(service) + 0x40)));
    QVERIFY(d.CheckResp);
    QCOMPARE(child<QComboBox>(&page, "comboBoxSubService")->isEnabled(), !service.startsWith(QLatin1String("[22]"))
                                                                               && !service.startsWith(QLatin1String("[2E]")));
    UDS_BOOT_PARA step;
    step.ServiceID = UdsStepText::serviceId(service);
    step.UDSData = d;
    step.SubServiceList = page.getSubServiceStrList();
    step.SubService = page.getSubServiceText();
    FormCANUDSNormal again(step);
    QCOMPARE(child<QLineEdit>(&again, "lineEditData")->text(), reloaded);
    QCOMPARE(again.getPDUText(), pdu);
}

void TestCanUdsBoot::linkControlPage()
{
    FormCANUDSLinkControl page(QStringLiteral("[87] LinkControl"), {QStringLiteral("01 - verify")}, 0);
    QCOMPARE(page.getNewBaud(), 1200);
    QCOMPARE(child<QLineEdit>(&page, "lineEditCheckResp")->text(), QStringLiteral("C7"));
    child<QLineEdit>(&page, "lineEditCheckResp")->setText(QStringLiteral("C7  01 1FF"));
    // A part that is no byte: refused with its place, no bytes taken.
    QVERIFY2(page.hexRefusal().contains(QStringLiteral("1FF")), qPrintable(page.hexRefusal()));
    QCOMPARE(page.getUDSData().CheckData, QByteArray());
    child<QLineEdit>(&page, "lineEditCheckResp")->setText(QStringLiteral("C7  01 FF"));
    QCOMPARE(page.hexRefusal(), QString());
    QCOMPARE(page.getUDSData().CheckData, hex("C7 01 FF"));
    UDS_BOOT_PARA step;
    step.ServiceID = 0x87;
    step.LinkControlBaud = 500000;
    step.SubService = QStringLiteral("01 - verify");
    step.SubServiceList = QStringList{step.SubService};
    QCOMPARE(FormCANUDSLinkControl(step).getNewBaud(), 500000);
    step.LinkControlBaud = 20000000;
    QCOMPARE(FormCANUDSLinkControl(step).getNewBaud(), 10000000);
    // The general page hides the bit rate.
    FormCANUDSNormal normal(QStringLiteral("[10] X"), {QStringLiteral("00")}, 0);
    QVERIFY(child<QSpinBox>(&normal, "spinBoxNewBaud")->isHidden());
}

void TestCanUdsBoot::securityPage()
{
    const struct {
        const char *sub;
        const char *pdu;
    } cases[] = {{"01 - requestSeed", "2701"}, {"02 - sendKey", "2701"}, {"00", "2701"},
                 {"05 - x", "2705"},           {"06", "2705"},           {"xyz", "2701"}, {"12", "2711"}};
    for (const auto &c : cases) {
        FormCANUDSSecureAccess page(QStringLiteral("[27] SecurityAccess"), {QString::fromLatin1(c.sub)}, 0);
        QCOMPARE(QString::fromLatin1(page.getPDU().toHex()), QString::fromLatin1(c.pdu));
    }
    FormCANUDSSecureAccess page(QStringLiteral("[27] SecurityAccess"), {QStringLiteral("01 - requestSeed")}, 0);
    QCOMPARE(page.getDescribe(), QStringLiteral("SecurityAccess"));
    QCOMPARE(child<QLineEdit>(&page, "lineEditCheckResp")->text(), QStringLiteral("67"));
    auto *levels = child<QComboBox>(&page, "comboBoxSecurityLevel");
    QCOMPARE(levels->count(), 37);
    QCOMPARE(levels->itemText(36), QStringLiteral("0x24"));
    QCOMPARE(page.getSecurityLevel(), 0);

    UDS_BOOT_PARA step;
    step.ServiceID = 0x27;
    step.UDSData = page.getUDSData();
    step.SubServiceList = page.getSubServiceStrList();
    step.SubService = page.getSubServiceText();
    step.GenerateKeyFile = QStringLiteral("/keys/ecu_key.so");
    FormCANUDSSecureAccess stored(step);
    stored.setSecurityLevel(3);
    QCOMPARE(child<QComboBox>(&stored, "comboBoxSecurityLevel")->currentText(), QStringLiteral("0x03"));
    stored.getExSeed();
    QCOMPARE(stored.getSecurityLevel(), 3);
    QCOMPARE(stored.getFileLabel(), QStringLiteral("解锁文件：ecu_key.so"));
    stored.setSecurityLevel(40);
    stored.getExSeed();
    QCOMPARE(stored.getSecurityLevel(), -1);

    // The chooser takes libraries with a key export only.
    ScriptedFileDialog files;
    ScriptedPrompter prompter;
    files.acceptNext({QStringLiteral(FERRO_TEST_SEEDKEY_NOEXPORT)});
    QMetaObject::invokeMethod(&stored, "on_toolButtonOpenFile_clicked");
    QCOMPARE(stored.getUnlockDllFile(), QStringLiteral("/keys/ecu_key.so"));
    QCOMPARE(prompter.prompts().size(), 1);
    files.acceptNext({QStringLiteral(FERRO_TEST_SEEDKEY_OPT)});
    QMetaObject::invokeMethod(&stored, "on_toolButtonOpenFile_clicked");
    QCOMPARE(stored.getUnlockDllFile(), QStringLiteral(FERRO_TEST_SEEDKEY_OPT));
    QVERIFY(SeedKey::isApproved(QStringLiteral(FERRO_TEST_SEEDKEY_OPT)));
}

void TestCanUdsBoot::delayPage()
{
    UDS_BOOT_PARA step;
    step.ServiceID = 0xFF;
    step.UDSData.DelayMs = 2000000;
    step.UDSData.Name = QStringLiteral("wait");
    FormCANUDSDelay page(step);
    QCOMPARE(page.getDelayTime(), 1000000);
    QCOMPARE(page.getDescribe(), QStringLiteral("wait"));
    step.UDSData.DelayMs = -5;
    QCOMPARE(FormCANUDSDelay(step).getDelayTime(), 0);
}

void TestCanUdsBoot::downloadPageDefaults()
{
    FormCANUDSDownloadFile page(QStringLiteral("[34] RequestDownload"), {QStringLiteral("01 - x")}, 0);
    QCOMPARE(QString::fromLatin1(page.getPDU().toHex(' ')), QStringLiteral("34 01"));
    const UDSTxFilePara t = page.getUDSTxFilePara();
    QCOMPARE(int(t.EraseMode), 0);
    QVERIFY(t.ErasePara.isEmpty());  // no erase: no erase request, whatever the fields hold
    QCOMPARE(t.EraseTimeoutMs, 1000);
    QCOMPARE(int(t.AddrSize), 4);
    QCOMPARE(int(t.LenSize), 4);
    QCOMPARE(t.Crc.name, QStringLiteral("CRC32"));
    QCOMPARE(t.CRCResp, hex("71"));
    QCOMPARE(t.CRCParaType1, hex("37"));
    QCOMPARE(t.CRCParaType2, hex("31 01 F1 A0"));
    QCOMPARE(t.CRCParaType3, hex("31 01 02 02"));
    QVERIFY(!t.CRCCheckEnable[0] && !t.CRCCheckEnable[1] && t.CRCCheckEnable[2]);
    QCOMPARE(t.StartAddr, 0xFFFFFFFFu);
    QCOMPARE(child<QLineEdit>(&page, "lineEditErasePara")->text(), QStringLiteral("01 FF 00 44"));
    QVERIFY(!page.getUDSData().SuppressResp);
    child<QComboBox>(&page, "comboBoxNoResp")->setCurrentIndex(1);
    QVERIFY(!page.getUDSData().SuppressResp);
    FormCANUDSDownloadFile other(QStringLiteral("[34] RequestDownload"), {QStringLiteral("zz")}, 0);
    QCOMPARE(QString::fromLatin1(other.getPDU().toHex(' ')), QStringLiteral("34 00"));
}

void TestCanUdsBoot::downloadPageRoundTrip()
{
    // An image of three blocks; the page lists them and a stored step comes back unchanged.
    const QString path = m_dir.filePath(QStringLiteral("three.hex"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(intelHexRecord(4, 0, hex("08 00")) + intelHexRecord(0, 0x8000, hex("01 02 03 04")) + intelHexRecord(0, 0x9000, hex("05 06 07 08"))
            + intelHexRecord(0, 0xA000, hex("09 10 11 12")) + ":00000001FF\n");
    f.close();
    ScriptedFileDialog files;
    ScriptedPrompter prompter;
    FormCANUDSDownloadFile page(QStringLiteral("[34] RequestDownload"), {QStringLiteral("00 - plain")}, 0);
    files.acceptNext({path});
    QMetaObject::invokeMethod(&page, "on_toolButtonOpenFile_clicked");
    QCOMPARE(page.blockBoxes().size(), 3);
    QCOMPARE(page.blockBoxes().at(0)->text(), QStringLiteral("1.地址[0x08008000],长度[4]"));
    // Changing the model lists the image again: ticks made before are lost.
    page.blockBoxes().at(1)->setChecked(true);
    child<QComboBox>(&page, "comboBoxCRCType")->setCurrentText(QStringLiteral("CRC16_MODBUS"));
    QVERIFY(!page.blockBoxes().at(1)->isChecked());
    page.blockBoxes().at(0)->setChecked(true);
    page.blockBoxes().at(2)->setChecked(true);
    child<QComboBox>(&page, "comboBoxErase")->setCurrentIndex(2);
    child<QComboBox>(&page, "comboBoxExitTranPara")->setCurrentIndex(1);
    child<QLineEdit>(&page, "lineEditExitTranPara")->setText(QStringLiteral("AA BB"));
    child<QCheckBox>(&page, "checkBoxCRCCheckType1")->setChecked(true);
    UDS_BOOT_PARA step;
    step.ServiceID = 0x34;
    step.UDSData = page.getUDSData();
    step.SubServiceList = page.getSubServiceStrList();
    step.SubService = page.getSubServiceText();
    step.TxFilePara = page.getUDSTxFilePara();
    QCOMPARE(step.TxFilePara.CRCParaType1, hex("37 AA BB"));
    QCOMPARE(step.TxFilePara.ErasePara, hex("31 01 FF 00 44"));
    QCOMPARE(step.TxFilePara.EraseResp, hex("71"));
    QCOMPARE(int(step.TxFilePara.BlockEnable[0]) + int(step.TxFilePara.BlockEnable[1]) * 2
                 + int(step.TxFilePara.BlockEnable[2]) * 4,
             5);

    FormCANUDSDownloadFile stored(step);
    const UDSTxFilePara back = stored.getUDSTxFilePara();
    QVERIFY(back.BlockEnable == step.TxFilePara.BlockEnable);
    QCOMPARE(back.CRCParaType1, step.TxFilePara.CRCParaType1);
    QCOMPARE(back.ErasePara, step.TxFilePara.ErasePara);
    QCOMPARE(back.Crc.name, QStringLiteral("CRC16_MODBUS"));
    QCOMPARE(back.Crc.poly, 0x8005u);
    QCOMPARE(back.EraseMode, step.TxFilePara.EraseMode);
    QCOMPARE(back.MemType, uint8_t(1));
    QVERIFY(prompter.prompts().isEmpty());

    // A ".bin" image asks for its address once per choice.
    const QString bin = m_dir.filePath(QStringLiteral("x.bin"));
    QFile b(bin);
    QVERIFY(b.open(QIODevice::WriteOnly));
    b.write(QByteArray(64, 'x'));
    b.close();
    files.acceptNext({bin});
    answerNextModal(false);
    QMetaObject::invokeMethod(&page, "on_toolButtonOpenFile_clicked");
    QCOMPARE(page.getUDSTxFilePara().StartAddr, 0u);
    child<QComboBox>(&page, "comboBoxMemType")->setCurrentIndex(1);  // relists, no question
    QCOMPARE(page.blockBoxes().size(), 1);

    // A file that cannot be parsed: a warning, no blocks.
    const QString bad = m_dir.filePath(QStringLiteral("bad.hex"));
    QFile bf(bad);
    QVERIFY(bf.open(QIODevice::WriteOnly));
    bf.write(intelHexRecord(0, 0, hex("01 02 03 04")));  // no end record
    bf.close();
    files.acceptNext({bad});
    QMetaObject::invokeMethod(&page, "on_toolButtonOpenFile_clicked");
    QCOMPARE(page.blockBoxes().size(), 0);
    QCOMPARE(prompter.prompts().size(), 1);
    QVERIFY(prompter.texts().first().startsWith(QStringLiteral("解析固件程序文件失败！")));
}

void TestCanUdsBoot::downloadPageChecksAndErase()
{
    FormCANUDSDownloadFile page(QStringLiteral("[34] RequestDownload"), {QStringLiteral("00")}, 0);
    auto *erase = child<QComboBox>(&page, "comboBoxErase");
    auto *label = child<QLabel>(&page, "labelEraseType");
    auto *resp = child<QLineEdit>(&page, "lineEditEraseCheckResp");
    erase->setCurrentIndex(1);
    QCOMPARE(label->text(), QStringLiteral("+块地址+块长度"));
    QCOMPARE(resp->text(), QStringLiteral("71"));
    child<QSpinBox>(&page, "spinBoxEraseSID")->setValue(0x2E);
    erase->setCurrentIndex(2);
    QCOMPARE(label->text(), QStringLiteral("+文件地址+总长度"));
    QCOMPARE(resp->text(), QStringLiteral("6e"));
    erase->setCurrentIndex(3);
    QCOMPARE(label->text(), QString());
    erase->setCurrentIndex(0);
    QCOMPARE(label->text(), QStringLiteral("无"));
    QVERIFY(resp->text().isEmpty());

    auto *c2 = child<QCheckBox>(&page, "checkBoxCRCCheckType2");
    auto *c3 = child<QCheckBox>(&page, "checkBoxCRCCheckType3");
    c2->click();
    QVERIFY(c2->isChecked() && !c3->isChecked());
    QCOMPARE(child<QLineEdit>(&page, "lineEditCRCCheckResp")->text(), QStringLiteral("71"));
    child<QSpinBox>(&page, "spinBoxCRCSIDCheckType1")->setValue(0x37);
    child<QCheckBox>(&page, "checkBoxCRCCheckType1")->click();
    QCOMPARE(child<QLineEdit>(&page, "lineEditCRCCheckResp")->text(), QStringLiteral("77"));
    c3->click();
    QVERIFY(c3->isChecked() && !c2->isChecked());
}

void TestCanUdsBoot::settingsDialog_data()
{
    QTest::addColumn<int>("msgType");
    QTest::addColumn<int>("maxDlc");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("length");
    QTest::addColumn<int>("backType");
    QTest::addColumn<int>("backDlc");

    QTest::newRow("FD, BRS, extended, adaptive") << 0x87 << 8 << "CANFD加速" << "自适应" << 0x87 << 8;
    QTest::newRow("FD 64") << 0x02 << 64 << "CANFD" << "64" << 0x02 << 64;
    QTest::newRow("classic") << 0x00 << 8 << "CAN" << "8" << 0x00 << 8;
}

void TestCanUdsBoot::settingsDialog()
{
    QFETCH(int, msgType);
    QFETCH(int, maxDlc);
    QFETCH(QString, kind);
    QFETCH(QString, length);
    QFETCH(int, backType);
    QFETCH(int, backDlc);
    CAN_UDSSetting s;
    s.ReqMsgType = uint8_t(msgType);
    s.ReqMaxDLC = uint8_t(maxDlc);
    s.PhyAddr = 0x18DA10F1;
    s.TesterPresentTimeMs = 50;
    DialogCANUDSSettings d(s);
    QCOMPARE(child<QComboBox>(&d, "comboBoxCANType")->currentText(), kind);
    QCOMPARE(child<QComboBox>(&d, "comboBoxDataLen")->currentText(), length);
    QCOMPARE(child<QComboBox>(&d, "comboBoxDataLen")->isEnabled(), kind != QLatin1String("CAN"));
    QTimer::singleShot(0, [&] { child<QDialogButtonBox>(&d, "buttonBox")->button(QDialogButtonBox::Ok)->click(); });
    QCOMPARE(d.exec(), int(QDialog::Accepted));
    QCOMPARE(int(d.UDSSetting.ReqMsgType), backType);
    QCOMPARE(int(d.UDSSetting.ReqMaxDLC), backDlc);
    QCOMPARE(d.UDSSetting.TesterPresentTimeMs, 100);
    QCOMPARE(d.UDSSetting.PhyAddr, msgType & 1 ? 0x18DA10F1u : 0x7FFu);

    // Switching to CAN forces "8"; unticking extended cuts identifiers to 0x7FF.
    DialogCANUDSSettings e(s);
    child<QComboBox>(&e, "comboBoxCANType")->setCurrentIndex(0);
    QCOMPARE(child<QComboBox>(&e, "comboBoxDataLen")->currentText(), QStringLiteral("8"));
    QTimer::singleShot(0, [&] { e.reject(); });
    e.exec();
    QCOMPARE(int(e.UDSSetting.ReqMsgType), msgType);  // cancel keeps the record
}

void TestCanUdsBoot::editorInsertionRules()
{
    DialogCANUDSBootConfig editor(nullptr, m_catalogue);
    auto *tree = child<QTreeView>(&editor, "treeViewService");
    auto *table = child<QTableWidget>(&editor, "tableWidgetBootCmdList");
    QCOMPARE(tree->model()->rowCount(), 6);  // no raw-message entry
    QCOMPARE(editor.getSubServiceStr(0x10, 0x03), QStringLiteral("03 - extendedSession"));
    QCOMPARE(editor.getSubServiceStr(0x10, 0x09), QStringLiteral("09"));
    QCOMPARE(editor.getSubServiceStrList(0x11), QStringList{"00"});

    auto clickService = [&](int row, int sub = -1) {
        QModelIndex idx = tree->model()->index(row, 0);
        if (sub >= 0)
            idx = tree->model()->index(sub, 0, idx);
        QMetaObject::invokeMethod(&editor, "on_treeViewService_clicked", Q_ARG(QModelIndex, idx));
    };
    auto add = [&] { child<QPushButton>(&editor, "pushButtonAddToList")->click(); };

    clickService(0, 2);  // extended session
    add();
    clickService(1);     // ECU reset: "00"
    add();
    QCOMPARE(editor.UDSBootParaList.size(), 2);
    QCOMPARE(cellText(table, 0, 1), QStringLiteral("10 03"));
    QCOMPARE(cellText(table, 1, 1), QStringLiteral("11 00"));

    // First row current: appended at the end.
    table->setCurrentCell(0, 0);
    child<QToolButton>(&editor, "toolButtonInsertDelay")->click();
    QCOMPARE(cellText(table, 2, 0), QStringLiteral("延时"));
    // Row 1 current: two insertions land directly after it, the later first.
    table->setCurrentCell(1, 0);
    child<QSpinBox>(&editor, "spinBoxDelay")->setValue(7);
    child<QToolButton>(&editor, "toolButtonInsertPause")->click();
    child<QToolButton>(&editor, "toolButtonInsertDelay")->click();
    QCOMPARE(cellText(table, 2, 1), QStringLiteral("延时：7 ms"));
    QCOMPARE(cellText(table, 3, 1), QStringLiteral("暂停：7 ms"));
    QCOMPARE(editor.UDSBootParaList.at(2).ServiceID, uint8_t(0xFF));
    QCOMPARE(editor.UDSBootParaList.at(3).ServiceID, uint8_t(0xFE));

    // setUDSParaList: n rows, no current row.
    const QList<UDS_BOOT_PARA> copy = editor.UDSBootParaList;
    editor.setUDSParaList(copy);
    QCOMPARE(table->rowCount(), 5);
    QCOMPARE(table->currentRow(), -1);
    // Up on the first row, Down on the last, nothing without a current row.
    child<QToolButton>(&editor, "toolButtonUp")->click();
    child<QToolButton>(&editor, "toolButtonDelete")->click();
    QCOMPARE(table->rowCount(), 5);
}

void TestCanUdsBoot::editorUpdateAndMoves()
{
    DialogCANUDSBootConfig editor(nullptr, m_catalogue);
    auto *table = child<QTableWidget>(&editor, "tableWidgetBootCmdList");
    UDS_BOOT_PARA msg;
    msg.ServiceID = 0xFD;
    msg.UDSData.Name = QStringLiteral("发送数据");
    msg.SubService = QStringLiteral("/data/trace.asc");
    UDS_BOOT_PARA general;
    general.ServiceID = 0x10;
    general.UDSData.ReqData = hex("10 01");
    general.UDSData.Name = QStringLiteral("default");
    editor.setUDSParaList({msg, general});
    QCOMPARE(cellText(table, 0, 1), QStringLiteral("数据文件：/data/trace.asc"));

    // Row click: update mode; updating rewrites the row with the file name only.
    table->setCurrentCell(0, 0);
    QMetaObject::invokeMethod(&editor, "on_tableWidgetBootCmdList_clicked", Q_ARG(QModelIndex, table->model()->index(0, 0)));
    auto *button = child<QPushButton>(&editor, "pushButtonAddToList");
    QCOMPARE(button->text(), QStringLiteral("更新到列表"));
    button->click();
    QCOMPARE(cellText(table, 0, 1), QStringLiteral("数据文件：trace.asc"));
    QCOMPARE(editor.UDSBootParaList.size(), 2);

    // Down moves the step and shows it; Delete keeps the shown page; update
    // then overwrites the row that is current now.
    child<QToolButton>(&editor, "toolButtonDown")->click();
    QCOMPARE(table->currentRow(), 1);
    QCOMPARE(editor.UDSBootParaList.at(1).ServiceID, uint8_t(0xFD));
    QCOMPARE(cellText(table, 0, 0), QStringLiteral("default"));
    child<QToolButton>(&editor, "toolButtonDown")->click();  // last row: nothing
    QCOMPARE(editor.UDSBootParaList.at(1).ServiceID, uint8_t(0xFD));
    child<QToolButton>(&editor, "toolButtonClear")->click();
    button->click();  // no current row: nothing
    QVERIFY(editor.UDSBootParaList.isEmpty());

    // Apply: the owner hears it before the editor closes.
    QSignalSpy spy(&editor, &DialogCANUDSBootConfig::listHaveUpdate);
    child<QPushButton>(&editor, "pushButtonUpdateToFlow")->click();
    QCOMPARE(spy.count(), 1);
}

void TestCanUdsBoot::editorFileButtons()
{
    DialogCANUDSBootConfig editor(nullptr, m_catalogue);
    ScriptedFileDialog files;
    ScriptedPrompter prompter;
    UDS_BOOT_PARA general;
    general.ServiceID = 0x10;
    general.UDSData.ReqData = hex("10 03");
    general.SubService = QStringLiteral("03 - extendedSession");
    editor.setUDSParaList({general});

    // Exported in this program's format only: a ".zflash" name (which
    // would be read back through the other tool's maps) gets ".tflash".
    const QString path = m_dir.filePath(QStringLiteral("flow"));
    files.acceptNext({path + QStringLiteral(".zflash")}, QStringLiteral("All Files (*.*)"));
    child<QToolButton>(&editor, "toolButtonExport")->click();
    QVERIFY(!QFileInfo::exists(path + QStringLiteral(".zflash")));
    QVERIFY(QFileInfo::exists(path + QStringLiteral(".zflash.tflash")));
    QVERIFY(files.requests().last().filter.contains(QLatin1String("tflash")));
    QVERIFY(!files.requests().last().filter.contains(QLatin1String("zflash")));

    // An import that cannot be parsed leaves the editor as it was.
    const QString bad = m_dir.filePath(QStringLiteral("bad.tflash"));
    QFile f(bad);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("<flow><item");
    f.close();
    files.acceptNext({bad});
    child<QToolButton>(&editor, "toolButtonImport")->click();
    QCOMPARE(editor.UDSBootParaList.size(), 1);
    QCOMPARE(prompter.prompts().size(), 1);
    files.cancelNext();
    child<QToolButton>(&editor, "toolButtonImport")->click();
    QCOMPARE(editor.UDSBootParaList.size(), 1);

    files.acceptNext({path + QStringLiteral(".zflash.tflash")});
    child<QToolButton>(&editor, "toolButtonImport")->click();
    QCOMPARE(editor.UDSBootParaList.size(), 1);
    QCOMPARE(editor.UDSBootParaList.at(0).SubService, QStringLiteral("03 - extendedSession"));

    // An export into a folder that does not exist says so.
    files.acceptNext({m_dir.filePath(QStringLiteral("no/such/x.tflash"))});
    child<QToolButton>(&editor, "toolButtonExport")->click();
    QCOMPARE(prompter.prompts().size(), 2);

}

void TestCanUdsBoot::editorKeepsARequestStepsKind()
{
    // General steps sending a bare request download and a security access
    // request: imported, their descriptions edited on their page, exported
    // and read again, they are the same general steps with their own bytes.
    const QString in = m_dir.filePath(QStringLiteral("raw_requests.tflash"));
    QFile f(in);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("<?xml version = \"1.0\" encoding = \"utf-8\"?>\n<flow>\n"
            " <item type=\"general\"><desc>Raw download</desc><sid>34</sid><data>00 44 08 00 00 00 00 01 00 00</data>"
            "<need_ckeck_resp>true</need_ckeck_resp><expect_resp_data>74 20 0F FF</expect_resp_data></item>\n"
            " <item type=\"general\"><desc>Raw seed</desc><sid>27</sid><data>11</data>"
            "<expect_resp_data>67 11</expect_resp_data></item>\n</flow>\n");
    f.close();
    DialogCANUDSBootConfig editor(nullptr, m_catalogue);
    ScriptedFileDialog files;
    ScriptedPrompter prompter;
    auto *table = child<QTableWidget>(&editor, "tableWidgetBootCmdList");
    files.acceptNext({in});
    child<QToolButton>(&editor, "toolButtonImport")->click();
    QCOMPARE(table->rowCount(), 2);
    QCOMPARE(cellText(table, 0, 1), QStringLiteral("34 00 44 08 00 00 00 00 01 00 00"));
    QCOMPARE(cellText(table, 1, 1), QStringLiteral("27 11"));
    for (int row = 0; row < 2; ++row) {
        table->setCurrentCell(row, 0);
        QMetaObject::invokeMethod(&editor, "on_tableWidgetBootCmdList_clicked",
                                  Q_ARG(QModelIndex, table->model()->index(row, 0)));
        // Shown on the general page, not on the download or security page.
        QVERIFY(editor.findChild<QWidget *>(QStringLiteral("FormCANUDSNormal")));
        QVERIFY(!editor.findChild<FormCANUDSDownloadFile *>());
        QVERIFY(!editor.findChild<FormCANUDSSecureAccess *>());
        child<QLineEdit>(&editor, "lineEditDescribe")->setText(QStringLiteral("Edited %1").arg(row));
        child<QPushButton>(&editor, "pushButtonAddToList")->click();
    }
    QCOMPARE(cellText(table, 0, 1), QStringLiteral("34 00 44 08 00 00 00 00 01 00 00"));

    const QString out = m_dir.filePath(QStringLiteral("raw_requests_saved.tflash"));
    files.acceptNext({out});
    child<QToolButton>(&editor, "toolButtonExport")->click();
    QFile saved(out);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    QCOMPARE(bytes.count("<item type=\"general\">"), 2);
    QVERIFY(!bytes.contains("download") && !bytes.contains("security") && !bytes.contains("erase"));
    const UdsFlowFile::ReadResult back = UdsFlowFile::read(out, UdsFlowFile::SubServiceLookup());
    QCOMPARE(back.steps.size(), 2);
    QCOMPARE(back.steps.at(0).UDSData.ReqData, hex("34 00 44 08 00 00 00 00 01 00 00"));
    QCOMPARE(back.steps.at(0).UDSData.CheckData, hex("74 20 0F FF"));
    QCOMPARE(back.steps.at(0).UDSData.Name, QStringLiteral("Edited 0"));
    QCOMPARE(back.steps.at(1).UDSData.ReqData, hex("27 11"));
    QCOMPARE(back.steps.at(1).UDSData.CheckData, hex("67 11"));
    for (const UDS_BOOT_PARA &s : back.steps) {
        QCOMPARE(UdsStep::kindOf(s), UdsStep::PlainRequest);
        QVERIFY(s.TxFilePara.ErasePara.isEmpty());
    }
    QVERIFY(prompter.prompts().isEmpty());
}

void TestCanUdsBoot::executorsWriteBackOnlyFlowFiles_data()
{
    QTest::addColumn<bool>("lin");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("answer"); // to the question, when one is asked
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QString>("written"); // "picked", "new" or "" (nothing written)
    for (const bool lin : {false, true}) {
        const QByteArray exec = lin ? "LIN " : "CAN ";
        QTest::newRow(exec + "trace chosen by mistake, kept") << lin << "trace" << int(QMessageBox::Cancel) << true << "";
        QTest::newRow(exec + "trace replaced as asked") << lin << "trace" << int(QMessageBox::Yes) << true << "picked";
        QTest::newRow(exec + "trace, flow saved under a new name")
            << lin << "trace" << int(QMessageBox::Save) << true << "new";
        QTest::newRow(exec + "XML of another kind, kept") << lin << "xml" << int(QMessageBox::Cancel) << true << "";
        QTest::newRow(exec + "other tool's flow, kept") << lin << "zflash" << int(QMessageBox::Cancel) << true << "";
        QTest::newRow(exec + "own flow file, written back") << lin << "tflash" << 0 << false << "picked";
    }
}

void TestCanUdsBoot::executorsWriteBackOnlyFlowFiles()
{
    // "Flow File ..." takes any file; "Apply to Executor" in the flow editor
    // writes the flow back only to a flow of this program, and asks before
    // anything else is replaced. Judged by the files' bytes.
    QFETCH(bool, lin);
    QFETCH(QString, kind);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(QString, written);
    QTemporaryDir dir;
    QByteArray before;
    QString picked;
    if (kind == QLatin1String("tflash")) {
        picked = dir.filePath(QStringLiteral("own.tflash"));
        UDS_BOOT_PARA session;
        session.ServiceID = 0x10;
        session.UDSData.ReqData = hex("10 03");
        QVERIFY(UdsFlowFile::save({session}, picked));
    } else {
        const QMap<QString, QPair<QString, QByteArray>> files{
            {QStringLiteral("trace"),
             {QStringLiteral("drive.asc"), "date Mon Dec 28 06:00:00 2026\nbase hex  timestamps absolute\n"
                                           "   0.001000 1  123             Rx   d 2 01 02\n"}},
            {QStringLiteral("xml"), {QStringLiteral("layout.xml"), "<?xml version=\"1.0\"?><layout><item/></layout>\n"}},
            {QStringLiteral("zflash"),
             {QStringLiteral("vendor.zflash"), "<flow><item type=\"delay\"><value>5</value></item></flow>\n"}}};
        picked = dir.filePath(files.value(kind).first);
        QVERIFY(writeFileBytes(picked, files.value(kind).second));
    }
    {
        QFile f(picked);
        QVERIFY(f.open(QIODevice::ReadOnly));
        before = f.readAll();
    }
    const QString fresh = dir.filePath(QStringLiteral("fresh.tflash"));

    ScriptedFileDialog files;
    ScriptedPrompter prompter{QMessageBox::StandardButton(answer)};
    std::unique_ptr<QDialog> window;
    QLineEdit *name = nullptr;
    if (lin) {
        window.reset(new DialogLINUDSBootloader({}));
        name = child<QLineEdit>(window.get(), "lineEditFlowName");
        files.acceptNext({picked});
        child<QAbstractButton>(window.get(), "pushButtonOpenFile")->click();
        child<QAbstractButton>(window.get(), "toolButtonSetting")->click();
    } else {
        window.reset(new DialogCANUDSBootloader({}, nullptr));
        name = child<QLineEdit>(window.get(), "lineEditFileName");
        files.acceptNext({picked});
        child<QAbstractButton>(window.get(), "toolButtonOpenFile")->click();
        child<QAbstractButton>(window.get(), "toolButtonFlowConfig")->click();
    }
    QCOMPARE(name->text(), picked);
    if (answer == int(QMessageBox::Save))
        files.acceptNext({fresh});
    auto *editor = window->findChild<DialogCANUDSBootConfig *>();
    QVERIFY(editor);
    child<QToolButton>(editor, "toolButtonInsertDelay")->click();
    const QList<UDS_BOOT_PARA> flow = editor->UDSBootParaList;
    child<QPushButton>(editor, "pushButtonUpdateToFlow")->click();

    QCOMPARE(prompter.prompts().size(), asked ? 1 : 0);
    if (asked)
        QVERIFY2(prompter.prompts().first().text.contains(QDir::toNativeSeparators(picked)),
                 qPrintable(prompter.prompts().first().text));
    QFile after(picked);
    QVERIFY(after.open(QIODevice::ReadOnly));
    if (written == QLatin1String("picked"))
        QCOMPARE(after.readAll(), UdsFlowFile::serialize(flow));
    else
        QCOMPARE(after.readAll(), before);
    QCOMPARE(QFileInfo::exists(fresh), written == QLatin1String("new"));
    if (written == QLatin1String("new")) {
        QFile f(fresh);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), UdsFlowFile::serialize(flow));
        QCOMPARE(name->text(), fresh); // the new file is the executor's flow from now on
    }
}

void TestCanUdsBoot::executorsWriteBackOnlyTheEditedStep_data()
{
    QTest::addColumn<bool>("lin");
    QTest::addColumn<bool>("english");
    for (const bool lin : {false, true}) {
        for (const bool english : {false, true})
            QTest::newRow(QByteArray(lin ? "LIN" : "CAN") + (english ? ", English" : ", Chinese")) << lin << english;
    }
}

void TestCanUdsBoot::executorsWriteBackOnlyTheEditedStep()
{
    // The shipped flow opened in an executor, a delay step added in the flow
    // editor and applied: the file differs from the one opened by that step
    // only (the other steps keep their response checks, relative paths and
    // sub-function texts), and the step's description is the same word in
    // both languages.
    QFETCH(bool, lin);
    QFETCH(bool, english);
    if (english)
        QVERIFY(EnglishUi::install());
    const auto chinese = qScopeGuard([] { EnglishUi::uninstall(); });
    QTemporaryDir dir;
    const QString example = QStringLiteral(FERRO_SOURCE_DIR "/examples/")
        + (lin ? QStringLiteral("lin_boot_sample.tflash") : QStringLiteral("demo_flash.tflash"));
    const QString flow = dir.filePath(QStringLiteral("flow.tflash"));
    QVERIFY(QFile::copy(example, flow));
    QFile f(flow);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray original = f.readAll();
    f.close();

    ScriptedFileDialog files;
    ScriptedPrompter prompter;
    std::unique_ptr<QDialog> window;
    files.acceptNext({flow});
    if (lin) {
        window.reset(new DialogLINUDSBootloader({}));
        child<QAbstractButton>(window.get(), "pushButtonOpenFile")->click();
        child<QAbstractButton>(window.get(), "toolButtonSetting")->click();
    } else {
        window.reset(new DialogCANUDSBootloader({}, nullptr));
        child<QAbstractButton>(window.get(), "toolButtonOpenFile")->click();
        child<QAbstractButton>(window.get(), "toolButtonFlowConfig")->click();
    }
    auto *editor = window->findChild<DialogCANUDSBootConfig *>();
    QVERIFY(editor);
    auto *table = child<QTableWidget>(editor, "tableWidgetBootCmdList");
    QCOMPARE(table->rowCount(), 6);
    table->setCurrentCell(2, 0);
    child<QSpinBox>(editor, "spinBoxDelay")->setValue(250);
    child<QToolButton>(editor, "toolButtonInsertDelay")->click();
    QCOMPARE(cellText(table, 3, 0), english ? QStringLiteral("Delay") : QStringLiteral("延时"));
    child<QPushButton>(editor, "pushButtonUpdateToFlow")->click();
    QCOMPARE(prompter.prompts().size(), 0);

    QByteArray expected = original;
    int at = -1;
    for (int k = 0; k < 3; ++k)
        at = expected.indexOf("</item>", at + 1);
    expected.insert(at + 7, QByteArray("\n <item type=\"delay\">\n  <desc>延时</desc>\n  <value>250</value>\n </item>"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), expected);
    f.close();

    // The security step updated on its page (another level): the file
    // differs in that value only.
    child<QAbstractButton>(window.get(), lin ? "toolButtonSetting" : "toolButtonFlowConfig")->click();
    table->setCurrentCell(2, 0);
    QMetaObject::invokeMethod(editor, "on_tableWidgetBootCmdList_clicked", Q_ARG(QModelIndex, table->model()->index(2, 0)));
    auto *level = editor->findChild<QComboBox *>(QStringLiteral("comboBoxSecurityLevel"));
    QVERIFY(level);
    level->setCurrentIndex(3);
    child<QPushButton>(editor, "pushButtonAddToList")->click();
    child<QPushButton>(editor, "pushButtonUpdateToFlow")->click();
    QCOMPARE(prompter.prompts().size(), 0);
    expected.replace("<level>1</level>", "<level>3</level>");
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), expected);
}

void TestCanUdsBoot::executorDeviceBox()
{
    DEV_STATE a;
    a.DevHandle = 0x53000101;
    a.ModelName = QStringLiteral("KQV0503");
    a.CANChannelNum = 2;
    a.CANChStarted[0] = 1;
    a.CANBusType[0] = BUS_CAN;
    a.CANChStarted[1] = 1;
    a.CANBusType[1] = BUS_ELINS;
    DEV_STATE b = a;
    b.DevHandle = 0x0a0b0c0d;
    b.CANBusType[1] = BUS_CAN;
    ScriptedPrompter prompter;
    DialogCANUDSBootloader w({}, nullptr);
    auto *box = child<QComboBox>(&w, "comboBoxDevChannel");
    QCOMPARE(box->count(), 0);
    child<QPushButton>(&w, "pushButtonStart")->click();
    QCOMPARE(prompter.texts(), QStringList{"请先启动CAN总线！"});

    w.on_DevStateChanged({a, b});
    QCOMPARE(box->count(), 3);
    QCOMPARE(box->itemText(0), QStringLiteral("KQV0503-[53000101][CAN1]"));
    QCOMPARE(box->itemText(2), QStringLiteral("KQV0503-[0A0B0C0D][CAN2]"));
    box->setCurrentIndex(2);
    QCOMPARE(w.currentDevice().DevHandle, b.DevHandle);
    QCOMPARE(int(w.canIndex()), 1);
    // The selected entry vanishes: the first entry takes over.
    w.on_DevStateChanged({a});
    QCOMPARE(w.currentDevice().DevHandle, a.DevHandle);
    QCOMPARE(int(w.canIndex()), 0);

    // Extended identifiers and their range.
    auto *phy = child<QSpinBox>(&w, "spinBoxPhysicalAddress");
    child<QCheckBox>(&w, "checkBoxExID")->click();
    phy->setValue(0x18DA10F1);
    QCOMPARE(phy->value(), 0x18DA10F1);
    child<QCheckBox>(&w, "checkBoxExID")->click();
    QCOMPARE(phy->value(), 0x7FF);
}

void TestCanUdsBoot::executorSettingsKeys()
{
    {
        DialogCANUDSBootloader w({}, nullptr);
        child<QComboBox>(&w, "comboBoxCANType")->setCurrentIndex(1);
        child<QComboBox>(&w, "comboBoxDataLen")->setCurrentIndex(8);
        child<QSpinBox>(&w, "spinBoxPhysicalAddress")->setValue(0x710);
        w.close();
    }
    auto s = openSettings();
    QCOMPARE(s->value(QStringLiteral("CANSetting/CANUDSSetting/CANType")).toInt(), 0x82);
    QCOMPARE(s->value(QStringLiteral("CANSetting/CANUDSSetting/PhyAddr")).toInt(), 0x710);
    QCOMPARE(s->value(QStringLiteral("CANSetting/CANUDSSetting/TimeOutMs")).toInt(), 10000);
    DialogCANUDSBootloader again({}, nullptr);
    QCOMPARE(child<QComboBox>(&again, "comboBoxDataLen")->currentIndex(), 8);
    QCOMPARE(child<QSpinBox>(&again, "spinBoxPhysicalAddress")->value(), 0x710);
}

void TestCanUdsBoot::executorSeries_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("runs");
    QTest::addColumn<QString>("buttonAfter");
    QTest::newRow("three runs") << "ok" << 3 << "执行";
    QTest::newRow("failure in the second run") << "fail" << 1 << "执行";
    QTest::newRow("stop in the first run") << "stop" << 1 << "执行";
}

void TestCanUdsBoot::executorSeries()
{
    QFETCH(QString, mode);
    QFETCH(int, runs);
    QFETCH(QString, buttonAfter);
    QVERIFY(SimUdsEcu::setUp(true));
    UdsEcuConfig c;
    QVERIFY(udsEcuConfig(SimUdsEcu::Node, &c));
    c.responseDelayMs = 1;
    QVERIFY(setUdsEcuConfig(SimUdsEcu::Node, c));
    const DEV_STATE dev = ecuDevice();

    // A flow file: session, a pause for the stop case, a request that fails
    // in the second run (the ECU is told so between runs).
    UDS_BOOT_PARA session;
    session.ServiceID = 0x10;
    session.UDSData.ReqData = hex("10 03");
    session.UDSData.CheckData = hex("50 03");
    session.UDSData.Name = QStringLiteral("session");
    UDS_BOOT_PARA wait;
    wait.ServiceID = 0xFF;
    wait.UDSData.DelayMs = 100;
    UDS_BOOT_PARA read;
    read.ServiceID = 0x22;
    read.UDSData.ReqData = hex("22 F1 90");
    read.UDSData.CheckData = hex("62 F1 90");
    const QString flow = m_dir.filePath(QStringLiteral("series.tflash"));
    QVERIFY(UdsFlowFile::save({session, wait, read}, flow));

    ScriptedPrompter prompter;
    DialogCANUDSBootloader w({dev}, nullptr);
    QFile log(m_dir.filePath(QStringLiteral("run.log")));
    QVERIFY(log.open(QIODevice::WriteOnly | QIODevice::Truncate));
    w.setLogFile(&log);
    child<QComboBox>(&w, "comboBoxCANType")->setCurrentIndex(1);
    child<QSpinBox>(&w, "spinBoxPhysicalAddress")->setValue(0x700);  // the ECU's, whatever was stored
    child<QLineEdit>(&w, "lineEditFileName")->setText(flow);
    QCOMPARE(w.steps().size(), 3);
    child<QSpinBox>(&w, "spinBoxExeTimes")->setValue(3);
    auto *start = child<QPushButton>(&w, "pushButtonStart");
    auto *table = child<QTableWidget>(&w, "tableWidgetBootCmdList");

    if (mode == QLatin1String("fail"))
        failCall("CAN_UDS_Response", -103, 4, 1);  // the second run's read: a transport error
    start->click();
    QCOMPARE(start->text(), QStringLiteral("停止"));
    if (mode == QLatin1String("stop"))
        start->click();
    QTRY_COMPARE_WITH_TIMEOUT(start->text(), buttonAfter, 20000);
    QTRY_VERIFY(!w.worker()->isRunning());
    QCoreApplication::processEvents();
    QCOMPARE(w.runCounter(), runs);
    QCOMPARE(child<QLabel>(&w, "labelExeTimes")->text(), QString::number(runs));
    if (mode == QLatin1String("ok")) {
        for (int row = 0; row < 3; ++row)
            QCOMPARE(UdsFlowTable::rowState(table, row), UdsFlowTable::Done);
        QCOMPARE(cellText(table, 2, 2), QStringLiteral("成功"));
    } else if (mode == QLatin1String("fail")) {
        QCOMPARE(UdsFlowTable::rowState(table, 2), UdsFlowTable::Failed);
        QCOMPARE(cellText(table, 2, 2), QStringLiteral("响应错误[]"));
        clearFaults();
    }
    log.close();
    QFile in(log.fileName());
    QVERIFY(in.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(in.readAll());
    QVERIFY(text.contains(QStringLiteral("[INFO] [0]开始升级刷写")));
    if (mode == QLatin1String("ok"))
        QVERIFY(text.contains(QStringLiteral("[INFO] [2]升级刷写完毕")));
    if (mode == QLatin1String("fail"))
        QVERIFY(text.contains(QStringLiteral("[ERROR] [1]{}{22 F1 90}{响应错误[]}")));
}

// A pause step waits until the user clicks its row.
void TestCanUdsBoot::executorPauseEndsOnAClickOfItsRow()
{
    QVERIFY(SimUdsEcu::setUp(true));
    const DEV_STATE dev = ecuDevice();
    UDS_BOOT_PARA pause;
    pause.ServiceID = 0xFE;
    pause.UDSData.DelayMs = 0; // until clicked
    UDS_BOOT_PARA session;
    session.ServiceID = 0x10;
    session.UDSData.ReqData = hex("10 03");
    session.UDSData.CheckData = hex("50 03");
    const QString flow = m_dir.filePath(QStringLiteral("pause.tflash"));
    QVERIFY(UdsFlowFile::save({pause, session}, flow));

    ScriptedPrompter prompter;
    DialogCANUDSBootloader w({dev}, nullptr);
    child<QComboBox>(&w, "comboBoxCANType")->setCurrentIndex(1);
    child<QSpinBox>(&w, "spinBoxPhysicalAddress")->setValue(0x700);
    child<QLineEdit>(&w, "lineEditFileName")->setText(flow);
    QCOMPARE(w.steps().size(), 2);
    auto *table = child<QTableWidget>(&w, "tableWidgetBootCmdList");
    QVERIFY(!table->cellWidget(0, 0)); // painted items, no widgets
    auto *start = child<QPushButton>(&w, "pushButtonStart");
    const QString idle = start->text();
    start->click();
    QTRY_COMPARE(UdsFlowTable::rowState(table, 0), UdsFlowTable::Busy);
    emit table->cellClicked(0, 2);
    QTRY_COMPARE_WITH_TIMEOUT(start->text(), idle, 20000);
    QCOMPARE(UdsFlowTable::rowState(table, 0), UdsFlowTable::Done);
    QCOMPARE(UdsFlowTable::rowState(table, 1), UdsFlowTable::Done);
}

void TestCanUdsBoot::executorAsksBeforeLoadingKeyLibrary()
{
    QVERIFY(SimUdsEcu::setUp(true));
    const DEV_STATE dev = ecuDevice();
    const QString library = m_dir.filePath(QStringLiteral("shared_key.so"));
    QVERIFY(QFile::copy(QStringLiteral(FERRO_TEST_SEEDKEY_OPT), library));
    UDS_BOOT_PARA sec;
    sec.ServiceID = 0x27;
    sec.UDSData.ReqData = hex("27 01");
    sec.GenerateKeyFile = library;
    const QString flow = m_dir.filePath(QStringLiteral("shared.tflash"));
    QVERIFY(UdsFlowFile::save({sec}, flow));

    ScriptedPrompter prompter(QMessageBox::No);
    DialogCANUDSBootloader w({dev}, nullptr);
    child<QLineEdit>(&w, "lineEditFileName")->setText(flow);
    auto *start = child<QPushButton>(&w, "pushButtonStart");
    start->click();
    // The library's path is shown before anything loads it; "No" runs nothing.
    QCOMPARE(prompter.prompts().size(), 1);
    QVERIFY(prompter.prompts().first().text.contains(library));
    QCOMPARE(start->text(), QStringLiteral("执行"));
    QVERIFY(!w.worker());
    QVERIFY(!SeedKey::isApproved(library));
    prompter.setDefaultAnswer(QMessageBox::Yes);
    start->click();
    QVERIFY(SeedKey::isApproved(library));
    QTRY_COMPARE(start->text(), QStringLiteral("执行"));
    // Confirmed once, not asked again.
    start->click();
    QCOMPARE(prompter.prompts().size(), 2);
    QTRY_COMPARE(start->text(), QStringLiteral("执行"));

    // A flow file that is not XML is refused at Start with its reason.
    QFile bad(m_dir.filePath(QStringLiteral("broken.tflash")));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("<flow><item type=");
    bad.close();
    child<QLineEdit>(&w, "lineEditFileName")->setText(bad.fileName());
    QVERIFY(w.steps().isEmpty());
    start->click();
    QCOMPARE(prompter.prompts().size(), 3);
    QVERIFY(prompter.prompts().last().text.contains(QLatin1String("broken.tflash")));
}

// Closing the executor while a long series runs asks: "取消" keeps the
// window open and the series going; "停止并关闭" stops it, and after that no
// request reaches the adapter.
void TestCanUdsBoot::executorCloseWhileRunningAsksAndStops()
{
    QVERIFY(SimUdsEcu::setUp(true));
    UdsEcuConfig c;
    QVERIFY(udsEcuConfig(SimUdsEcu::Node, &c));
    c.responseDelayMs = 1;
    QVERIFY(setUdsEcuConfig(SimUdsEcu::Node, c));
    UDS_BOOT_PARA read;
    read.ServiceID = 0x22;
    read.UDSData.ReqData = hex("22 F1 90");
    read.UDSData.CheckData = hex("62 F1 90");
    const QString flow = m_dir.filePath(QStringLiteral("long.tflash"));
    QVERIFY(UdsFlowFile::save({read, read}, flow));

    ScriptedPrompter prompter;
    DialogCANUDSBootloader w({ecuDevice()}, nullptr);
    child<QComboBox>(&w, "comboBoxCANType")->setCurrentIndex(1);
    child<QSpinBox>(&w, "spinBoxPhysicalAddress")->setValue(0x700);
    child<QLineEdit>(&w, "lineEditFileName")->setText(flow);
    child<QSpinBox>(&w, "spinBoxExeTimes")->setValue(100000);
    w.show();
    auto *start = child<QPushButton>(&w, "pushButtonStart");
    start->click();
    QTRY_VERIFY_WITH_TIMEOUT(callCount("CAN_UDS_Request") > 10, 20000);

    prompter.enqueue(QMessageBox::Cancel);
    QVERIFY(!w.close());
    QCOMPARE(prompter.prompts().size(), 1);
    QVERIFY(prompter.texts().first().contains(QStringLiteral("关闭窗口会停止它")));
    QVERIFY(w.isVisible());
    const int before = callCount("CAN_UDS_Request");
    QTRY_VERIFY(callCount("CAN_UDS_Request") > before + 5); // still running

    prompter.enqueue(QMessageBox::Yes);
    QVERIFY(w.close());
    QVERIFY(!w.isVisible());
    QCOMPARE(start->text(), QStringLiteral("执行"));
    QTRY_VERIFY_WITH_TIMEOUT(!w.worker()->isRunning(), 10000);
    const int atStop = callCount("CAN_UDS_Request");
    expectQuietFor();
    QCOMPARE(callCount("CAN_UDS_Request"), atStop);
    // Esc on an idle window closes without a question.
    w.show();
    prompter.clear();
    QVERIFY(w.close());
    QVERIFY(prompter.prompts().isEmpty());
}

void TestCanUdsBoot::executorGoingAwayCutsTheResponseWait_data()
{
    QTest::addColumn<bool>("programEnd");
    QTest::newRow("closed, stop confirmed") << false;
    QTest::newRow("the program ends") << true;
}

// The window goes while the flow waits for a silent ECU (time-out 10 s):
// its run ends with the adapter's clock held a little past the stop, and
// nothing more reaches the adapter; the window reports its work until then.
void TestCanUdsBoot::executorGoingAwayCutsTheResponseWait()
{
    QFETCH(bool, programEnd);
    QVERIFY(SimUdsEcu::setUp(true));
    UdsEcuFaults f;
    f.silent = true;
    QVERIFY(setUdsEcuFaults(SimUdsEcu::Node, f));
    UDS_BOOT_PARA read;
    read.ServiceID = 0x22;
    read.UDSData.ReqData = hex("22 F1 90");
    read.UDSData.CheckData = hex("62 F1 90");
    const QString flow = m_dir.filePath(QStringLiteral("silent.tflash"));
    QVERIFY(UdsFlowFile::save({read, read}, flow));

    ScriptedPrompter prompter(QMessageBox::Yes);
    ClockConductor conductor;
    DialogCANUDSBootloader w({ecuDevice()}, nullptr);
    child<QComboBox>(&w, "comboBoxCANType")->setCurrentIndex(1);
    child<QSpinBox>(&w, "spinBoxPhysicalAddress")->setValue(0x700);
    child<QLineEdit>(&w, "lineEditFileName")->setText(flow);
    w.show();
    clearCallLog();
    child<QPushButton>(&w, "pushButtonStart")->click();
    QVERIFY(ClockConductor::parked()); // in the first response wait
    advanceMs(1500);
    QVERIFY(ClockConductor::parked());
    QVERIFY(w.hasRunningWork());
    const long long stopUs = nowUs();
    if (programEnd)
        w.stopRunningWork();
    else
        QVERIFY(w.close());
    advanceMs(2 * UdsStop::kSliceMs);
    QTRY_VERIFY_WITH_TIMEOUT(!w.worker()->isRunning(), 5000);
    QVERIFY(!w.hasRunningWork());
    QCOMPARE(callCount("CAN_UDS_Request"), 1);
    // The read under way asked the adapter for one slice at most.
    for (const CallRecord &c : callLog("CAN_UDS_Response")) {
        if (c.timeUs > stopUs)
            QVERIFY2(QString::fromStdString(c.args).section(QLatin1Char(','), -1).toInt() <= UdsStop::kSliceMs,
                     c.args.c_str());
    }
}

FERRO_TEST_MAIN(TestCanUdsBoot)
#include "tst_canudsboot.moc"
