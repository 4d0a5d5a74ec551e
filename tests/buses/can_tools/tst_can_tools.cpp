// The bus status window, the filter dialog and the bus load meter and
// window, against the simulated adapter.
#include "busloadmeter.h"
#include "canfilterrules.h"
#include "canstatusinfo.h"
#include "dialogcanfiltersetting.h"
#include "dialogcanloadrate.h"
#include "dialogcanstatus.h"
#include "podlink_sim.h"
#include "scriptedfiledialog.h"
#include "scriptedprompter.h"
#include "testenv.h"
#include "toolchannelentries.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>

using namespace podsim;

namespace {

const uint32_t kClassic = 0x43000103; // KQV0403
const uint32_t kFd = 0x53000101;      // KQV0503

DEV_STATE device(uint32_t handle, bool fd, QString model)
{
    DEV_STATE d;
    d.DevHandle = int(handle);
    d.ModelName = std::move(model);
    d.CANFDSupport = fd ? 1 : 0;
    d.DevOpened = 1;
    d.CANChannelNum = 2;
    d.LINChannelNum = 2;
    for (int ch = 0; ch < 2; ++ch) {
        d.CANBusType[ch] = BUS_CAN;
        d.LINChBusType[ch] = BUS_LIN;
        d.NBT[ch] = 500000;
        d.DBT[ch] = 2000000;
        d.CANFDConfig[ch].ISOCRCEnable = 1;
        d.LINConfig[ch].Baudrate = 19200;
        d.LINConfig[ch].BreakLen = 13;
    }
    return d;
}

void simulator()
{
    reset();
    useVirtualClock(true);
    DeviceSetup a;
    a.handle = kClassic;
    a.product = "PODLCANB";
    DeviceSetup b;
    b.handle = kFd;
    b.product = "PODLCANF";
    QVERIFY(createDevice(a));
    QVERIFY(createDevice(b));
    QCOMPARE(DEV_OpenUsb(int(kClassic)), 1);
    QCOMPARE(DEV_OpenUsb(int(kFd)), 1);
}

void startClassic(int ch, uint32_t brp = 4)
{
    CAN_INIT_CONFIG c;
    std::memset(&c, 0, sizeof c);
    c.NBT_BRP = brp;
    c.NBT_SEG1 = 15;
    c.NBT_SEG2 = 5;
    c.NBT_SJW = 1;
    QCOMPARE(CAN_InitChannel(int(kClassic), uint8_t(ch), &c), 0);
    QCOMPARE(CAN_StartReceive(int(kClassic), uint8_t(ch)), 0);
}

void startFd(int ch)
{
    CANFD_INIT_CONFIG cfg;
    std::memset(&cfg, 0, sizeof cfg);
    QCOMPARE(CANFD_CalcBaudRate(int(kFd), &cfg, 500000, 2000000), 0);
    QCOMPARE(CANFD_InitChannel(int(kFd), uint8_t(ch), &cfg), 0);
    QCOMPARE(CANFD_StartReceive(int(kFd), uint8_t(ch)), 0);
}

bool samePixmap(QLabel *l, const char *resource)
{
    return l->pixmap(Qt::ReturnByValue).toImage() == QPixmap(QString::fromLatin1(resource)).toImage();
}

} // namespace

class TestCanTools : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { reset(); }

    void channelEntries();
    void statusTexts();
    void statusWindowPolls();
    void statusWindowWithoutChannels();
    void filterArithmetic_data();
    void filterArithmetic();
    void filterTokens_data();
    void filterTokens();
    void filterDialogForm();
    void filterDialogHardware_data();
    void filterDialogHardware();
    void filterDialogSoftware();
    void filterSeenOnTheBus();
    void busLoadMath();
    void busLoadAcceptance();
    void busLoadWindowAndCsv();
    void busLoadCsvCannotBeWritten();
};

void TestCanTools::channelEntries()
{
    DEV_STATE d = device(0x5A0012AB, false, QStringLiteral("KQV0503"));
    d.CANChStarted[1] = 1;
    d.LINChStarted[0] = 1;
    DEV_STATE other = device(0x12345678, false, QStringLiteral("KQV0403"));
    other.CANChStarted[0] = 1;
    other.CANBusType[0] = BUS_ELINS; // started, but another protocol
    other.LINChStarted[1] = 1;
    other.LINChBusType[1] = BUS_SENT;
    const QList<DEV_STATE> list{d, other};
    QCOMPARE(toolChannelEntries(list, true),
             QStringList({"KQV0503-[5A0012AB][CAN2]", "KQV0503-[5A0012AB][LIN1]"}));
    QCOMPARE(toolChannelEntries(list), QStringList({"KQV0503-[5A0012AB][CAN2]"}));
    // The box's items carry the channels: read back by data, not by text.
    QComboBox box;
    setChannelEntries(&box, toolChannelEntries(list, true) << QStringLiteral("KQV0503"));
    ToolChannel tc;
    QVERIFY(selectedToolChannel(&box, &tc));
    QCOMPARE(tc.handle, 0x5A0012AB);
    QCOMPARE(tc.canIndex, 1);
    QCOMPARE(tc.linIndex, -1);
    QVERIFY(toolChannelAt(&box, 1, &tc));
    QCOMPARE(tc.linIndex, 0);
    QCOMPARE(tc.canIndex, -1);
    QVERIFY(!toolChannelAt(&box, 2, &tc)); // an entry that names no channel
    box.setItemText(0, QStringLiteral("renamed"));
    QVERIFY(selectedToolChannel(&box, &tc));
    QCOMPARE(tc.handle, 0x5A0012AB);
    box.setCurrentIndex(-1);
    QVERIFY(!selectedToolChannel(&box, &tc));
    DEV_STATE four = device(0x55000010, true, QStringLiteral("KQV0505"));
    four.CANChannelNum = 6;
    for (int ch = 0; ch < 4; ++ch)
        four.CANChStarted[ch] = 1, four.CANBusType[ch] = BUS_CAN;
    QCOMPARE(toolChannelEntries({four}).size(), 4);
}

void TestCanTools::statusTexts()
{
    QCOMPARE(CanStatusInfo::canFdErrorText(0x0104), QStringLiteral("发送显性电平，但监视的总线值为隐性"));
    QCOMPARE(CanStatusInfo::canFdErrorText(0x0004), QStringLiteral("发送报文未应答"));
    QCOMPARE(CanStatusInfo::canFdErrorText(0x8000), QStringLiteral("DLC不匹配"));
    QCOMPARE(CanStatusInfo::canFdErrorText(0x3000), QStringLiteral("CRC错误")); // 0x2020 comes before 0x1010
    QCOMPARE(CanStatusInfo::canFdErrorText(0), QStringLiteral("无错误"));
    QCOMPARE(CanStatusInfo::classicErrorText(3), QStringLiteral("应答错误"));
    QVERIFY(CanStatusInfo::classicErrorText(7).isNull());
    CANFD_STATUS fd{};
    fd.Flags = 0x10;
    QVERIFY(CanStatusInfo::fromCanFd(fd).passive);
    fd.Flags = 0x08;
    QVERIFY(CanStatusInfo::fromCanFd(fd).passive && !CanStatusInfo::fromCanFd(fd).busOff);
    CAN_STATUS st{};
    st.ErrorStatus = 0x7F800035;
    const CanStatusInfo::View v = CanStatusInfo::fromClassic(st);
    QVERIFY(v.warning && !v.passive && v.busOff);
    QCOMPARE(v.tec, 0x80);
    QCOMPARE(v.rec, 0x7F);
    QCOMPARE(CanStatusInfo::lastErrorCode(st), 3);
}

void TestCanTools::statusWindowPolls()
{
    simulator();
    QVERIFY(!addNode("demoEcu", kClassic, 0).empty());
    startClassic(0);
    startClassic(1, 8); // 250 kbit/s on a 500 kbit/s bus: receive errors
    DEV_STATE d = device(kClassic, false, QStringLiteral("KQV0403"));
    d.CANChStarted[0] = d.CANChStarted[1] = 1;
    DialogCANStatus w({d});
    auto *box = w.findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"));
    QCOMPARE(box->count(), 2);
    auto *busOff = w.findChild<QLabel *>(QStringLiteral("labelCANBusStatus"));
    auto *warning = w.findChild<QLabel *>(QStringLiteral("labelCANErrorWarning"));
    auto *passive = w.findChild<QLabel *>(QStringLiteral("labelCANErrorPassive"));
    auto *tec = w.findChild<QLineEdit *>(QStringLiteral("lineEditCANTEC"));
    auto *rec = w.findChild<QLineEdit *>(QStringLiteral("lineEditCANREC"));
    auto *msg = w.findChild<QLineEdit *>(QStringLiteral("lineEditCANErrorMsg"));
    QVERIFY(samePixmap(busOff, ":/image/trafficlight_gray_24px.png"));
    w.poll();
    QVERIFY(samePixmap(busOff, ":/image/trafficlight_green_24px.png"));
    QCOMPARE(tec->text(), QStringLiteral("0"));
    QCOMPARE(msg->text(), QStringLiteral("无错误"));

    box->setCurrentIndex(1);
    advanceMs(1000); // the node's traffic, heard at the wrong rate
    w.poll();
    QVERIFY(rec->text().toInt() >= 128);
    QVERIFY(samePixmap(warning, ":/image/trafficlight_red_24px.png"));
    QVERIFY(samePixmap(passive, ":/image/trafficlight_red_24px.png"));
    QVERIFY(samePixmap(busOff, ":/image/trafficlight_green_24px.png"));
    QCOMPARE(msg->text(), QStringLiteral("填充错误"));
    // Injected transmit errors up to bus-off.
    QVERIFY(injectCanBusErrors(kClassic, 1, 40, 0, 5, 0x0202));
    w.poll();
    QVERIFY(samePixmap(busOff, ":/image/trafficlight_red_24px.png"));
    QCOMPARE(tec->text(), QStringLiteral("255"));
    // Last error code 7 keeps the text; a failed read keeps everything.
    QCOMPARE(msg->text(), QStringLiteral("位显性错误"));
    QVERIFY(injectCanBusErrors(kClassic, 0, 1, 0, 7, 0));
    box->setCurrentIndex(0);
    w.poll();
    QCOMPARE(msg->text(), QStringLiteral("位显性错误"));
    QCOMPARE(tec->text(), QStringLiteral("8"));
    failNext("CAN_ReadStatus", 1, -3);
    QVERIFY(injectCanBusErrors(kClassic, 0, 1, 0, 1, 0));
    w.poll();
    QCOMPARE(tec->text(), QStringLiteral("8"));

    // A CAN FD device: status and error flags.
    startFd(0);
    QVERIFY(injectCanBusErrors(kFd, 0, 0, 100, 1, 0x0104));
    DEV_STATE fd = device(kFd, true, QStringLiteral("KQV0503"));
    fd.CANChStarted[0] = 1;
    w.on_DevStateChanged({d, fd});
    QCOMPARE(box->currentIndex(), 0); // the selection stays
    box->setCurrentIndex(2);
    w.poll();
    QCOMPARE(rec->text(), QStringLiteral("100"));
    QCOMPARE(msg->text(), QStringLiteral("发送显性电平，但监视的总线值为隐性"));
    QVERIFY(samePixmap(warning, ":/image/trafficlight_red_24px.png"));
    // The selected channel stops: the first remaining item is selected.
    fd.CANChStarted[0] = 0;
    w.on_DevStateChanged({d, fd});
    QCOMPARE(box->currentIndex(), 0);
    // Closing stops the poll.
    QVERIFY(w.polling());
    w.show();
    w.findChild<QPushButton *>(QStringLiteral("pushButton"))->click();
    QVERIFY(!w.polling());
    QVERIFY(w.isHidden());
}

void TestCanTools::statusWindowWithoutChannels()
{
    simulator();
    DEV_STATE v = device(0xFFFFFF10, false, QStringLiteral("KQV0500"));
    v.VirtualDevice = 1;
    v.CANChStarted[0] = 1;
    DEV_STATE stopped = device(kClassic, false, QStringLiteral("KQV0403"));
    DialogCANStatus w({v, stopped});
    QCOMPARE(w.findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"))->count(), 1);
    clearCallLog();
    w.poll();
    QCOMPARE(callCount("CAN_ReadStatus"), 0); // the virtual device is never polled
    QCOMPARE(w.findChild<QLineEdit *>(QStringLiteral("lineEditCANErrorMsg"))->text(), QStringLiteral("无"));
    QVERIFY(samePixmap(w.findChild<QLabel *>(QStringLiteral("labelCANBusStatus")), ":/image/trafficlight_gray_24px.png"));
}

void TestCanTools::filterArithmetic_data()
{
    QTest::addColumn<bool>("extended");
    QTest::addColumn<uint32_t>("high");
    QTest::addColumn<uint32_t>("count");
    QTest::addColumn<uint32_t>("id");
    QTest::addColumn<uint32_t>("mask");
    QTest::addColumn<uint32_t>("fdId");
    QTest::addColumn<uint32_t>("fdMask");
    QTest::addColumn<uint32_t>("highest");
    QTest::newRow("extended 0x1234 x 0x100") << true << 0x1234u << 0x100u << 0x123400u << 0x1FFFFF00u << 0x80123400u
                                             << 0x9FFFFF00u << 0x1234FFu;
    QTest::newRow("standard 0x12 x 0x10") << false << 0x12u << 0x10u << 0x120u << 0x1FFFFFF0u << 0x120u << 0x9FFFFFF0u
                                          << 0x12Fu;
    QTest::newRow("all extended") << true << 0u << 0x20000000u << 0u << 0u << 0x80000000u << 0x80000000u << 0x1FFFFFFFu;
    QTest::newRow("one standard") << false << 0x7FFu << 1u << 0x7FFu << 0x1FFFFFFFu << 0x7FFu << 0x9FFFFFFFu << 0x7FFu;
}

void TestCanTools::filterArithmetic()
{
    QFETCH(bool, extended);
    QFETCH(uint32_t, high);
    QFETCH(uint32_t, count);
    QFETCH(uint32_t, id);
    QFETCH(uint32_t, mask);
    QFETCH(uint32_t, fdId);
    QFETCH(uint32_t, fdMask);
    QFETCH(uint32_t, highest);
    CanFilterRules::Rule r;
    r.extended = extended;
    r.high = high;
    r.count = count;
    QCOMPARE(CanFilterRules::ruleId(r), id);
    QCOMPARE(CanFilterRules::ruleMask(r), mask);
    QCOMPARE(CanFilterRules::highestId(r), highest);
    const CAN_HW_FILTER c = CanFilterRules::classicFilter(r, 3);
    QCOMPARE(QList<uint32_t>({c.Enable, c.Index, c.Mode, c.Extended, c.ID, c.Format, c.Remote, c.IDMask, c.FormatMask,
                              c.RemoteMask}),
             QList<uint32_t>({1, 3, 0, extended ? 1u : 0u, id, extended ? 1u : 0u, 0, mask, 1, 0}));
    const CANFD_HW_FILTER f = CanFilterRules::fdFilter(r, 7);
    QCOMPARE(QList<uint32_t>({f.Enable, f.Index, f.ID, f.Mask}), QList<uint32_t>({1, 7, fdId, fdMask}));
}

void TestCanTools::filterTokens_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QList<uint32_t>>("ids");
    QTest::addColumn<QString>("shown");
    QTest::newRow("token list") << "123 0x456x\n7ffX" << true << QList<uint32_t>{0x123, 0x80000456u, 0x800007FFu}
                                 << "0x123 0x456x 0x7FFx";
    QTest::newRow("empty") << "   \n" << true << QList<uint32_t>{} << "";
    QTest::newRow("remote bit kept") << "0x40000123" << true << QList<uint32_t>{0x40000123u} << "0x40000123";
    QTest::newRow("garbage") << "123 abz 0x7" << false << QList<uint32_t>{} << "";
    QTest::newRow("lone x") << "x" << false << QList<uint32_t>{} << "";
    QTest::newRow("too long") << "123456789" << false << QList<uint32_t>{} << "";
    QTest::newRow("leading zeros") << "0000000123x cccccccA" << true << QList<uint32_t>{0x80000123u, 0xCCCCCCCAu} << "0x123x 0x4CCCCCCAx";
    QTest::newRow("inner x") << "0x1x2" << false << QList<uint32_t>{} << "";
}

void TestCanTools::filterTokens()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(QList<uint32_t>, ids);
    QFETCH(QString, shown);
    QList<uint32_t> got;
    QString bad;
    QCOMPARE(CanFilterRules::parseIdList(text, &got, &bad), ok);
    QCOMPARE(got, ids);
    if (ok)
        QCOMPARE(CanFilterRules::formatIdList(got), shown);
    else
        QVERIFY(!bad.isEmpty());
}

void TestCanTools::filterDialogForm()
{
    DialogCANFilterSetting d({});
    auto *type = d.findChild<QComboBox *>(QStringLiteral("comboBoxFrameType"));
    auto *count = d.findChild<QComboBox *>(QStringLiteral("comboBoxIDNum"));
    auto *high = d.findChild<QSpinBox *>(QStringLiteral("spinBoxIDHighBits"));
    auto *lo = d.findChild<QSpinBox *>(QStringLiteral("spinBoxIDMin"));
    auto *hi = d.findChild<QSpinBox *>(QStringLiteral("spinBoxIDMax"));
    auto *label = d.findChild<QLabel *>(QStringLiteral("labelIDHighBit"));
    QCOMPARE(type->currentText(), QStringLiteral("扩展帧"));
    QCOMPARE(count->currentText(), QStringLiteral("0x20000000"));
    QCOMPARE(high->maximum(), 0);
    QCOMPARE(label->text(), QStringLiteral("ID高0位值(Hex)："));
    QCOMPARE(lo->value(), 0);
    QCOMPARE(hi->value(), 0x1FFFFFFF);
    type->setCurrentIndex(0);
    QCOMPARE(count->count(), 12);
    QCOMPARE(count->currentText(), QStringLiteral("0x00000001"));
    QCOMPARE(label->text(), QStringLiteral("ID高11位值(Hex)："));
    QCOMPARE(high->maximum(), 0x7FF);
    count->setCurrentText(QStringLiteral("0x00000800"));
    QCOMPARE(high->maximum(), 0);
    QCOMPARE(hi->value(), 0x7FF);
    count->setCurrentText(QStringLiteral("0x00000010"));
    high->setValue(0x12);
    QCOMPARE(label->text(), QStringLiteral("ID高7位值(Hex)："));
    QCOMPARE(lo->value(), 0x120);
    QCOMPARE(hi->value(), 0x12F);
    // No started channel: adding and setting warn.
    ScriptedPrompter prompter;
    d.findChild<QPushButton *>(QStringLiteral("pushButtonAddToList"))->click();
    d.findChild<QPushButton *>(QStringLiteral("pushButtonSetFilter"))->click();
    QCOMPARE(prompter.texts(), QStringList({"请先启动CAN总线！", "请先启动CAN总线！"}));
}

void TestCanTools::filterDialogHardware_data()
{
    QTest::addColumn<bool>("fd");
    QTest::addColumn<int>("failAtCall"); // 0 = no failure
    QTest::addColumn<int>("calls");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("classic") << false << 0 << 14 << QStringList{"设置过滤器成功，立即生效！"};
    QTest::newRow("CAN FD") << true << 0 << 32 << QStringList{"设置过滤器成功，立即生效！"};
    // Slot 5 of a CAN FD adapter fails: slots 5..31 are switched off.
    QTest::newRow("CAN FD, slot 5 fails") << true << 6 << 6 + 27 << QStringList{"配置过滤器失败！"};
}

void TestCanTools::filterDialogHardware()
{
    QFETCH(bool, fd);
    QFETCH(int, failAtCall);
    QFETCH(int, calls);
    QFETCH(QStringList, messages);
    simulator();
    const uint32_t h = fd ? kFd : kClassic;
    if (fd)
        startFd(0);
    else
        startClassic(0);
    DEV_STATE dev = device(h, fd, fd ? QStringLiteral("KQV0503") : QStringLiteral("KQV0403"));
    dev.CANChStarted[0] = 1;
    DialogCANFilterSetting d({dev});
    QSignalSpy emitted(&d, SIGNAL(DevStateChanged(QList<DEV_STATE>)));
    auto *type = d.findChild<QComboBox *>(QStringLiteral("comboBoxFrameType"));
    auto *count = d.findChild<QComboBox *>(QStringLiteral("comboBoxIDNum"));
    auto *high = d.findChild<QSpinBox *>(QStringLiteral("spinBoxIDHighBits"));
    auto *add = d.findChild<QPushButton *>(QStringLiteral("pushButtonAddToList"));
    auto *table = d.findChild<QTableWidget *>(QStringLiteral("tableWidget"));
    type->setCurrentIndex(0);
    count->setCurrentText(QStringLiteral("0x00000010"));
    high->setValue(0x12);
    add->click();
    QCOMPARE(table->item(0, 1)->text(), QStringLiteral("标准帧"));
    QCOMPARE(table->item(0, 2)->text(), QStringLiteral("0x12"));
    QCOMPARE(table->item(0, 3)->text(), QStringLiteral("0x00000010"));
    QCOMPARE(table->item(0, 4)->text(), QStringLiteral("0x120"));
    QCOMPARE(table->item(0, 5)->text(), QStringLiteral("0x12F"));
    add->click(); // a row that gets unticked takes no slot
    table->item(1, 0)->setCheckState(Qt::Unchecked);
    QVERIFY(!d.rowChecked(1));
    type->setCurrentIndex(1);
    count->setCurrentText(QStringLiteral("0x00000100"));
    high->setValue(0x1234);
    add->click();
    add->click();
    if (failAtCall) // eight ticked rows: the sixth record fails
        for (int i = 0; i < 5; ++i)
            add->click();
    d.findChild<QPlainTextEdit *>(QStringLiteral("plainTextEditID"))->setPlainText(QStringLiteral("0x7"));
    if (failAtCall)
        failCall(fd ? "CANFD_ConfigFilter" : "CAN_ConfigFilter", PODLINK_ERR_REFUSED, failAtCall, 1);
    clearCallLog();
    ScriptedPrompter prompter;
    d.findChild<QPushButton *>(QStringLiteral("pushButtonSetFilter"))->click();
    QCOMPARE(prompter.texts(), messages);
    const auto log = callLog(fd ? "CANFD_ConfigFilter" : "CAN_ConfigFilter");
    QCOMPARE(int(log.size()), calls);
    QCOMPARE(emitted.count(), 0); // hardware filters leave the software list alone
    const std::vector<CanFilterSlot> slotList = canFilters(h, 0);
    if (!failAtCall) {
        QCOMPARE(slotList.size(), size_t(3));
        QCOMPARE(slotList[0].idWord, fd ? 0x120u : 0x120u);
        QCOMPARE(slotList[1].idWord & 0x1FFFFFFFu, 0x123400u);
    } else {
        QCOMPARE(slotList.size(), size_t(5)); // slots 0..4 written, slot 5 failed, the rest switched off
        QCOMPARE(int(log[5].result), int(PODLINK_ERR_REFUSED));
        CANFD_HW_FILTER off;
        std::memcpy(&off, log[6].bytes.data(), sizeof off);
        QCOMPARE(int(off.Index), 5); // switching off starts at the failed slot
        QCOMPARE(int(off.Enable), 0);
    }
    // The slot limit: after 14 (32) ticked rows no more are added.
    const int limit = fd ? 32 : 14;
    for (int i = d.checkedRowCount(); i < limit; ++i)
        add->click();
    prompter.clear();
    add->click();
    QCOMPARE(prompter.texts(), QStringList{"已达当前设备支持的过滤器数上限！请先删除部分过滤器配置后再重试！"});
    QCOMPARE(d.checkedRowCount(), limit);
}

void TestCanTools::filterDialogSoftware()
{
    simulator();
    DEV_STATE a = device(kClassic, false, QStringLiteral("KQV0403"));
    a.CANChStarted[0] = a.CANChStarted[1] = 1;
    DEV_STATE b = device(kFd, true, QStringLiteral("KQV0503"));
    b.CANChStarted[0] = 1;
    DialogCANFilterSetting d({a, b});
    QSignalSpy emitted(&d, SIGNAL(DevStateChanged(QList<DEV_STATE>)));
    auto *box = d.findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"));
    auto *text = d.findChild<QPlainTextEdit *>(QStringLiteral("plainTextEditID"));
    auto *rule = d.findChild<QComboBox *>(QStringLiteral("comboBoxFilterRules"));
    QCOMPARE(box->count(), 3);
    QCOMPARE(rule->currentIndex(), 1); // rule 0 stored: pass only the listed
    box->setCurrentIndex(1);
    text->setPlainText(QStringLiteral("123 0x456x 7ffX"));
    rule->setCurrentIndex(0);
    ScriptedPrompter prompter;
    clearCallLog();
    d.findChild<QPushButton *>(QStringLiteral("pushButtonSetFilter"))->click();
    QCOMPARE(prompter.texts(), QStringList{"设置过滤器成功，立即生效！"});
    QCOMPARE(callLog().size(), size_t(0)); // the adapter is not called
    QCOMPARE(emitted.count(), 1);
    const QList<DEV_STATE> out = emitted.at(0).at(0).value<QList<DEV_STATE>>();
    QCOMPARE(out.size(), 2);
    QCOMPARE(out[0].CANFilterIDList[1], (QList<uint32_t>{0x123, 0x80000456u, 0x800007FFu}));
    QCOMPARE(int(out[0].CANFilterReject[1]), 1);
    QVERIFY(out[0].CANFilterIDList[0].isEmpty());
    // The list is shown as stored; the fan-out that comes back, and any
    // other that keeps the channel, leave what is typed next alone.
    QCOMPARE(text->toPlainText(), QStringLiteral("0x123 0x456x 0x7FFx"));
    text->setPlainText(QStringLiteral("0x1"));
    d.on_DevStateChanged(out);
    QCOMPARE(box->currentIndex(), 1);
    QCOMPARE(text->toPlainText(), QStringLiteral("0x1"));
    QCOMPARE(rule->currentIndex(), 0);
    // A list stored from elsewhere meanwhile is shown.
    QList<DEV_STATE> changed = out;
    changed[0].CANFilterIDList[1] = {0x200};
    changed[0].CANFilterReject[1] = 0;
    d.on_DevStateChanged(changed);
    QCOMPARE(text->toPlainText(), QStringLiteral("0x200"));
    QCOMPARE(rule->currentIndex(), 1);
    // The channel gone: the first one left is shown.
    changed[0].CANChStarted[1] = 0;
    d.on_DevStateChanged(changed);
    QCOMPARE(box->currentIndex(), 0);
    QVERIFY(box->currentText().contains(QStringLiteral("[CAN1]")));
    QCOMPARE(text->toPlainText(), QString());
    d.on_DevStateChanged(out); // channel 2 back: the selection stays where it is
    QCOMPARE(box->currentIndex(), 0);
    box->setCurrentIndex(1);
    QCOMPARE(text->toPlainText(), QStringLiteral("0x123 0x456x 0x7FFx"));

    // A token that is no identifier is refused; nothing is stored.
    prompter.clear();
    text->setPlainText(QStringLiteral("0x100 zz1"));
    d.findChild<QPushButton *>(QStringLiteral("pushButtonSetFilter"))->click();
    QCOMPARE(prompter.texts(), QStringList{"ID格式错误：zz1，ID须为十六进制数！"});
    QCOMPARE(emitted.count(), 1);
    // An empty text stores an empty list: the channel receives everything again.
    text->clear();
    d.findChild<QPushButton *>(QStringLiteral("pushButtonSetFilter"))->click();
    QCOMPARE(emitted.count(), 2);
    QVERIFY(emitted.at(1).at(0).value<QList<DEV_STATE>>()[0].CANFilterIDList[1].isEmpty());
}

void TestCanTools::filterSeenOnTheBus()
{
    // A rule row written into the adapter: only matching demo frames reach the channel.
    simulator();
    QVERIFY(!addNode("demoEcu", kClassic, 0).empty());
    startClassic(1);
    CanFilterRules::Rule r;
    r.extended = false;
    r.high = 0x1; // 0x100..0x1FF
    r.count = 0x100;
    QVERIFY(CanFilterRules::writeHardwareFilters(int(kClassic), 1, false, {r}).ok());
    advanceMs(500);
    CAN_MSG rx[512];
    const int n = CAN_GetMsgWithSize(int(kClassic), 1, rx, 512);
    QVERIFY(n > 40);
    for (int i = 0; i < n; ++i)
        QCOMPARE(rx[i].ID & 0xF00u, 0x100u);
}

void TestCanTools::busLoadMath()
{
    LIN_EX_MSG brk{};
    brk.MsgType = 5;
    LIN_EX_MSG full{};
    full.MsgType = 1;
    full.DataLen = 8;
    LIN_EX_MSG header{};
    header.MsgType = 2;
    QCOMPARE(BusLoadMeter::linFrameUs(brk, 13, 19200), 13 * 1e6 / 19200);
    QCOMPARE(BusLoadMeter::linFrameUs(full, 13, 19200), 6406.25);
    QCOMPARE(BusLoadMeter::linFrameUs(header, 13, 19200), 1718.75);
    QCOMPARE(BusLoadMeter::linFrameUs(full, 13, 0), 0.0);

    BusLoadMeter m;
    QCOMPARE(m.rateHistory().size(), 100);
    DEV_STATE d = device(kClassic, false, QStringLiteral("KQV0403"));
    m.setChannel(d, 0, -1);
    QList<CAN_MSG> frames;
    for (int i = 0; i < 150; ++i)
        frames << CAN_MSG{};
    m.addFrames(int(kClassic), 0, frames);
    QCOMPARE(m.msgCount(), 150);
    QCOMPARE(m.busTimeUs(), 150 * 106.0); // 53 bits at 500 kbit/s each
    m.closePeriod(200);
    QCOMPARE(m.latestRate(), 0.75);
    QCOMPARE(m.rateHistory().size(), 100);
    QCOMPARE(m.rateHistory().count(0.0), 99);
    QCOMPARE(m.latestLoad(), 150 * 106.0 * 100 / 200000);
    // The load is capped at 100 %.
    for (int i = 0; i < 2400; ++i)
        frames << CAN_MSG{};
    m.addFrames(int(kClassic), 0, frames); // 2550 frames x 106 µs > 200 ms
    m.closePeriod(200);
    QCOMPARE(m.latestLoad(), 100.0);
    QCOMPARE(m.loadHistory().size(), 100);
    QCOMPARE(BusLoadMeter::valueText(37.5), QStringLiteral("37.5"));
    QCOMPARE(BusLoadMeter::valueText(1234567.0), QStringLiteral("1.23457e+06"));
    QCOMPARE(BusLoadMeter::valueText(750.0), QStringLiteral("750"));
}

void TestCanTools::busLoadAcceptance()
{
    DEV_STATE d = device(kFd, true, QStringLiteral("KQV0503"));
    BusLoadMeter m;
    m.setChannel(d, 1, -1);
    CANFD_MSG f{};
    f.DLC = 8;
    m.addFrames(int(kFd), 0, QList<CANFD_MSG>{f});      // another channel
    m.addFrames(int(kClassic), 1, QList<CANFD_MSG>{f}); // another device
    m.addFrames(int(kFd), 1, QList<CANFD_MSG>{});
    QCOMPARE(m.msgCount(), 0);
    m.addFrames(int(kFd), 1, QList<CANFD_MSG>{f});
    QCOMPARE(m.msgCount(), 1);
    // Self-receive mode: CAN FD frames count only with the sent flag.
    d.CANFDConfig[1].Mode = 1;
    m.setChannel(d, 1, -1);
    m.restartPeriod();
    m.addFrames(int(kFd), 1, QList<CANFD_MSG>{f, f});
    QCOMPARE(m.msgCount(), 0);
    f.Flags = 0x80;
    m.addFrames(int(kFd), 1, QList<CANFD_MSG>{f});
    QCOMPARE(m.msgCount(), 1);
    // A LIN channel.
    m.setChannel(d, -1, 0);
    m.restartPeriod();
    LIN_EX_MSG l{};
    l.MsgType = 5;
    m.addFrames(int(kFd), 0, QList<LIN_EX_MSG>{l});
    QCOMPARE(m.msgCount(), 1);
    QCOMPARE(m.busTimeUs(), 13 * 1e6 / 19200);
    m.addFrames(int(kFd), 0, QList<CAN_MSG>{CAN_MSG{}}); // CAN lists are not for a LIN channel
    QCOMPARE(m.msgCount(), 1);
}

void TestCanTools::busLoadWindowAndCsv()
{
    DEV_STATE d = device(0x5A0012AB, false, QStringLiteral("KQV0503"));
    d.CANChStarted[1] = 1;
    d.LINChStarted[0] = 1;
    DialogCANLoadRate w({d});
    auto *box = w.findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"));
    QCOMPARE(box->count(), 2);
    QCOMPARE(w.meter().canIndex(), 1);
    QVERIFY(w.timerId() != 0);
    box->setCurrentIndex(1);
    QCOMPARE(w.meter().canIndex(), -1);
    QCOMPARE(w.meter().linIndex(), 0);
    box->setCurrentIndex(0);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("load"));
    ScriptedFileDialog files;
    files.acceptNext({path}, QStringLiteral("Comma separated value(*.csv)"));
    auto *save = w.findChild<QPushButton *>(QStringLiteral("pushButtonSaveToFile"));
    save->click();
    QCOMPARE(save->text(), QStringLiteral("停止保存"));
    QVERIFY(w.saving());
    QList<CAN_MSG> frames;
    for (int i = 0; i < 150; ++i)
        frames << CAN_MSG{};
    w.on_gotNewData(0x5A0012AB, 1, frames);
    w.tick();
    w.tick();
    QCOMPARE(w.findChild<QLabel *>(QStringLiteral("labelBusRate"))->text(), QStringLiteral("0"));
    save->click();
    QCOMPARE(save->text(), QStringLiteral("实时保存"));
    QFile csv(path + QStringLiteral(".csv"));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QByteArray content = csv.readAll();
    QCOMPARE(content, QString::fromUtf8("总线负载,总线速率\r\n%1,750\r\n0,0\r\n")
                          .arg(BusLoadMeter::valueText(150 * 106.0 * 100 / 200000))
                          .toUtf8());
    // Changing the refresh period re-spaces the keys; the histories stay.
    w.findChild<QComboBox *>(QStringLiteral("comboBoxRefreshTime"))->setCurrentText(QStringLiteral("1000"));
    QCOMPARE(w.meter().rateHistory().count(0.0), 99);
}

void TestCanTools::busLoadCsvCannotBeWritten()
{
    DialogCANLoadRate w({});
    QCOMPARE(w.timerId(), 0); // no channel, no timer
    ScriptedFileDialog files;
    files.acceptNext({QStringLiteral("/nonexistent-folder/sub/load.csv")}, QStringLiteral("Comma separated value(*.csv)"));
    ScriptedPrompter prompter;
    auto *save = w.findChild<QPushButton *>(QStringLiteral("pushButtonSaveToFile"));
    save->click();
    QCOMPARE(prompter.prompts().size(), 1);
    QVERIFY(prompter.texts().first().startsWith(QStringLiteral("无法创建文件：")));
    QCOMPARE(save->text(), QStringLiteral("实时保存"));
    QVERIFY(!w.saving());
    // A cancelled dialog changes nothing.
    save->click();
    QCOMPARE(save->text(), QStringLiteral("实时保存"));
}

FERRO_TEST_MAIN(TestCanTools)

#include "tst_can_tools.moc"
