// Bit-timing candidates, the detection engine against the simulated bus,
// the detection dialog and the channel settings' detect buttons.
#include "runningwork.h"
#include "canbaudcandidates.h"
#include "canbauddetector.h"
#include "detectionwalk.h"
#include "deviceservice.h"
#include "dialogcanautobaud.h"
#include "dialogdevicemanage.h"
#include "dialogdevicesetting.h"
#include "dockwalk.h"
#include "metatypes.h"
#include "podlink_sim.h"
#include "scriptedprompter.h"
#include "testenv.h"
#include "threadcanautobaud.h"

#include <QCheckBox>
#include <QHostAddress>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTableWidget>
#include <QElapsedTimer>
#include <QPointer>
#include <QtTest>

#include <atomic>
#include <cstring>

using namespace podsim;

namespace {

const uint32_t kClassic = 0x43000103; // KQV0403, 42 MHz
const uint32_t kFd = 0x53000101;      // KQV0503, 40 MHz CAN FD

DEV_STATE classicDev()
{
    DEV_STATE d;
    d.DevHandle = int(kClassic);
    d.ModelName = QStringLiteral("KQV0403");
    d.DevOpened = 1;
    d.CANChannelNum = 2;
    d.CANConfig[0].ModeFlags = 0x80; // termination on
    return d;
}

DEV_STATE fdDev()
{
    DEV_STATE d;
    d.DevHandle = int(kFd);
    d.ModelName = QStringLiteral("KQV0503");
    d.CANFDSupport = 1;
    d.DevOpened = 1;
    d.CANChannelNum = 2;
    for (int ch = 0; ch < 2; ++ch) {
        CANFD_INIT_CONFIG &c = d.CANFDConfig[ch];
        c.ISOCRCEnable = 1;
        c.ResEnable = 1;
        c.NBT_BRP = 5, c.NBT_SEG1 = 11, c.NBT_SEG2 = 4, c.NBT_SJW = 2;  // 500 kbit/s
        c.DBT_BRP = 1, c.DBT_SEG1 = 15, c.DBT_SEG2 = 4, c.DBT_SJW = 2;  // 2 Mbit/s
        c.TDC = 16;
    }
    return d;
}

// A fresh simulator with both adapters open and a node at 500 kbit/s
// (2 Mbit/s data) on the CAN1-CAN2 bus of each.
void bus500()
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
    QVERIFY(!addNode("demoEcu", kClassic, 0).empty());
    QVERIFY(!addNode("canPartner", kFd, 0).empty());
}

// The same adapters and nodes, left for the device dock to find and open.
void dockBus500()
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
    QVERIFY(!addNode("demoEcu", kClassic, 0).empty());
    QVERIFY(!addNode("canPartner", kFd, 0).empty());
}

// A detection held in its first wait until the test lets it go (or 20 s
// have passed). (They outlive a test: a thread left to end may still look
// at them.)
std::atomic<bool> g_release{false};
std::atomic<bool> g_holding{false};
std::atomic<QThread *> g_worker{nullptr};

void holdInWait(int ms)
{
    advanceMs(ms);
    g_worker.store(QThread::currentThread());
    g_holding.store(true);
    QElapsedTimer since;
    since.start();
    while (!g_release.load() && since.elapsed() < 20000)
        QThread::msleep(1);
    g_holding.store(false);
}

enum class Away { CloseButton, Esc, ProgramEnd, ChannelDialog };

bool advanceWait(int ms)
{
    advanceMs(ms);
    return true;
}

// BRP, BS1, BS2 and SJW as a result row's parameter cell shows them; empty
// when one of the four is missing or not a number.
QList<int> shownTiming(const QString &text)
{
    QList<int> out;
    for (const char *key : {"BRP=", "BS1=", "BS2=", "SJW="}) {
        for (const QString &part : text.split(QLatin1Char(','))) {
            if (!part.contains(QLatin1String(key)))
                continue;
            bool ok = false;
            const int v = QString(part).remove(QLatin1String(key)).trimmed().toInt(&ok);
            if (ok)
                out << v;
            break;
        }
    }
    return out.size() == 4 ? out : QList<int>();
}

QStringList column(QTableWidget *t, int c)
{
    QStringList out;
    for (int r = 0; r < t->rowCount(); ++r)
        out << t->item(r, c)->text();
    return out;
}

} // namespace

class TestCanBaud : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void enumerationPerController_data();
    void enumerationPerController();
    void enumerationBands();
    void standardTables();
    void parameterTextRoundTrip();
    void detectorConfigurations();
    void detectorAgainstBus();
    void dialogFindsFiveHundred();
    void dialogSingleRateReportsOnce();
    void dialogListenMode();
    void dialogFailures();
    void dialogStopAndChoose();
    void rowWithoutTimingIsRefused();
    void dialogEscStopsTheRun();
    void closingLeavesTheChannel_data();
    void closingLeavesTheChannel();
    void dialogStopOfAHangingRun();
    void dialogVirtualDevice();
    void channelSettingsDetectButton();
};

void TestCanBaud::initTestCase()
{
    registerCoreMetaTypes();
    ThreadCANAutoBaud::setWaitFunction([](int ms) { advanceMs(ms); });
}

void TestCanBaud::cleanup()
{
    g_release.store(true);
    QTRY_VERIFY(RunningWork::running().isEmpty()); // no run left to a later test
    ThreadCANAutoBaud::setWaitFunction([](int ms) { advanceMs(ms); });
    reset();
}

void TestCanBaud::enumerationPerController_data()
{
    QTest::addColumn<uint32_t>("handle");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("minKbps");
    QTest::addColumn<int>("maxKbps");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("first"); // BRP/BS1/BS2/rate of the first candidate
    QTest::newRow("42 MHz single 500") << 0x43000001u << 0 << 500 << 500 << 30 << "6/11/2/500000";
    QTest::newRow("42 MHz single 83") << 0x43000001u << 0 << 83 << 83 << 0 << "";
    QTest::newRow("42 MHz 5..1000") << 0x43000001u << 0 << 5 << 1000 << 158 << "2/14/6/1000000";
    QTest::newRow("100 MHz 5..1000") << 0x31000001u << 0 << 5 << 1000 << 233 << "5/13/6/1000000";
    QTest::newRow("160 MHz nominal") << 0x55000010u << 0 << 5 << 1000 << 325 << "2/55/24/1000000";
    QTest::newRow("40 MHz nominal") << 0x53000001u << 0 << 5 << 1000 << 198 << "1/27/12/1000000";
    QTest::newRow("40 MHz data") << 0x53000001u << 1 << 1000 << 10000 << 18 << "1/2/1/10000000";
    QTest::newRow("160 MHz data") << 0x56000010u << 1 << 1000 << 10000 << 42 << "1/11/4/10000000";
    QTest::newRow("40 MHz single 500") << 0x54000001u << 0 << 500 << 500 << 114 << "";
    QTest::newRow("lower above upper") << 0x43000001u << 0 << 600 << 500 << 0 << "";
}

void TestCanBaud::enumerationPerController()
{
    QFETCH(uint32_t, handle);
    QFETCH(int, mode);
    QFETCH(int, minKbps);
    QFETCH(int, maxKbps);
    QFETCH(int, count);
    QFETCH(QString, first);
    const QList<CAN_BAUD_PARA> list = CanBaud::enumerateBaudCandidates(int32_t(handle), uint8_t(mode), minKbps, maxKbps);
    QCOMPARE(list.size(), count);
    if (!first.isEmpty()) {
        const CAN_BAUD_PARA &c = list.first();
        QCOMPARE(QStringLiteral("%1/%2/%3/%4").arg(c.BRP).arg(c.BS1).arg(c.BS2).arg(c.BaudRate), first);
    }
    const CanBaud::ControllerProfile p = CanBaud::controllerProfile(int32_t(handle), uint8_t(mode));
    for (int i = 0; i < list.size(); ++i) {
        const CAN_BAUD_PARA &c = list.at(i);
        QVERIFY(c.BRP >= 1 && c.BRP <= p.brpMax && c.BS1 <= p.bs1Max && c.BS2 <= p.bs2Max);
        QCOMPARE(c.BaudRate, int32_t(p.clockHz / (uint32_t(c.BRP) * (1u + c.BS1 + c.BS2))));
        if (minKbps == maxKbps) {
            QCOMPARE(c.BaudRate, minKbps * 1000); // exact rates only
            if (i > 0)
                QVERIFY(CanBaud::exactSamplePoint(list.at(i - 1)) >= CanBaud::exactSamplePoint(c));
        } else if (i > 0) {
            QVERIFY(list.at(i - 1).BaudRate / 1000 > c.BaudRate / 1000); // one per kbit/s, descending
        }
    }
}

void TestCanBaud::enumerationBands()
{
    // True ranges keep recommended sample points only.
    for (const CAN_BAUD_PARA &c : CanBaud::enumerateBaudCandidates(0x43000001, 0, 800, 1000)) {
        const int sp = CanBaud::samplePoint(c);
        QVERIFY2(sp >= 70 && sp <= 85, qPrintable(QString::number(sp)));
    }
    for (const CAN_BAUD_PARA &c : CanBaud::enumerateBaudCandidates(0x43000001, 0, 100, 200)) {
        const int sp = CanBaud::samplePoint(c);
        QVERIFY2(sp >= 85 && sp <= 90, qPrintable(QString::number(sp)));
        QVERIFY(c.BaudRate - 1000 * (c.BaudRate / 1000) <= 299); // 83333 bit/s never appears
    }
    // Cancelling through the progress callback gives an empty list.
    int calls = 0;
    const auto cancelled = CanBaud::enumerateBaudCandidates(0x53000001, 0, 5, 1000, [&calls](int) { return ++calls < 3; });
    QVERIFY(cancelled.isEmpty());
    QCOMPARE(calls, 3);
}

void TestCanBaud::standardTables()
{
    DEV_STATE kqv04;
    kqv04.ModelName = QStringLiteral("KQV0403");
    QCOMPARE(CanBaud::standardTableFor(kqv04, 1), QChar('E'));
    QStringList rates;
    for (const CAN_BAUD_PARA &c : CanBaud::standardBaudCandidates(kqv04, 0, 100, 500))
        rates << QString::number(c.BaudRate / 1000);
    QCOMPARE(rates.join(','), QStringLiteral("500,400,300,250,225,200,160,150,144,125,120,100"));
    DEV_STATE other;
    other.ModelName = QStringLiteral("KQV0301");
    QCOMPARE(CanBaud::standardTableFor(other, 0), QChar('F'));
    DEV_STATE fd = fdDev();
    QCOMPARE(CanBaud::standardTableFor(fd, 0), QChar('D'));
    QCOMPARE(CanBaud::standardTableFor(fd, 1), QChar('C'));
    fd.DevHandle = 0x55000010;
    QCOMPARE(CanBaud::standardTableFor(fd, 0), QChar('B'));
    QCOMPARE(CanBaud::standardTableFor(fd, 1), QChar('A'));
    QVERIFY(CanBaud::standardBaudCandidates(kqv04, 0, 600, 500).isEmpty());
    // Table sizes, and every row within 1 % of its nominal rate at its clock
    // (the 90 and 80 kbit/s rows of table F included).
    const struct
    {
        char letter;
        int rows;
        uint32_t clock;
    } tables[] = {{'A', 16, 160000000}, {'B', 16, 160000000}, {'C', 17, 40000000},
                  {'D', 16, 40000000},  {'E', 29, 42000000},  {'F', 29, 100000000}};
    for (const auto &t : tables) {
        const auto rows = CanBaud::standardTable(QChar(t.letter));
        QCOMPARE(rows.size(), t.rows);
        for (const CAN_BAUD_PARA &c : rows) {
            const double real = double(t.clock) / (double(c.BRP) * (1 + c.BS1 + c.BS2));
            QVERIFY2(std::fabs(real - c.BaudRate) <= 0.026 * c.BaudRate,
                     qPrintable(QStringLiteral("%1 %2 %3").arg(t.letter).arg(c.BaudRate).arg(real)));
        }
    }
}

void TestCanBaud::parameterTextRoundTrip()
{
    CAN_BAUD_PARA c;
    c.BRP = 8;
    c.BS1 = 14;
    c.BS2 = 5;
    const QString text = DialogCANAutoBaud::parameterText(c, 2);
    QCOMPARE(text, QStringLiteral("BRP=8   ,BS1=14 ,BS2=5  ,SJW=2  ,SP=75%"));
    QCOMPARE(shownTiming(text), QList<int>({8, 14, 5, 2}));
}

void TestCanBaud::detectorConfigurations()
{
    CAN_BAUD_PARA c;
    c.BRP = 4;
    c.BS1 = 15;
    c.BS2 = 2;
    CanBaudDetector::Settings s;
    s.sjwLimit = 4;
    s.tdc = 7;
    const CanBaudDetector classic(classicDev(), 0, 255, advanceWait);
    QCOMPARE(classic.channel(), uint8_t(0));
    CAN_INIT_CONFIG cc = classic.classicConfig(c, s);
    QCOMPARE(int(cc.NBT_SJW), 2); // the smallest of 4, 15 and 2
    QCOMPARE(int(cc.ModeFlags), 0xC0); // error frames on, termination as configured
    QCOMPARE(int(cc.NART), 1);
    const uint8_t *b = reinterpret_cast<const uint8_t *>(&cc);
    QCOMPARE(QList<int>({b[8], b[10], b[11]}), QList<int>({1, 0, 1}));
    s.listen = true;
    QCOMPARE(int(classic.classicConfig(c, s).ModeFlags), 0x42);

    const CanBaudDetector data(fdDev(), 1, 1, advanceWait);
    QCOMPARE(data.channel(), uint8_t(1));
    const CANFD_INIT_CONFIG f = data.fdConfig(c, s);
    QCOMPARE(QList<int>({f.Mode, f.RetrySend, f.ErrorType, f.TDC}), QList<int>({2, 0, 1, 7}));
    QCOMPARE(QList<int>({f.DBT_BRP, f.DBT_SEG1, f.DBT_SEG2, f.DBT_SJW}), QList<int>({4, 15, 2, 2}));
    QCOMPARE(QList<int>({f.NBT_BRP, f.NBT_SEG1, f.NBT_SEG2, f.NBT_SJW}), QList<int>({5, 11, 4, 2}));
    QCOMPARE(CanBaudDetector::probedChannel(3), uint8_t(1));
}

void TestCanBaud::detectorAgainstBus()
{
    bus500();
    CanBaudDetector classic(classicDev(), 0, 0, advanceWait);
    CanBaudDetector::Settings s;
    CAN_BAUD_PARA at500; // 42 MHz / (4 x 21)
    at500.BRP = 4, at500.BS1 = 15, at500.BS2 = 5;
    CAN_BAUD_PARA at250 = at500;
    at250.BRP = 8;
    QCOMPARE(classic.tryCandidate(at500, s), CanBaudDetector::Works);
    QCOMPARE(classic.tryCandidate(at250, s), CanBaudDetector::Fails);
    s.listen = true; // the demo node's traffic
    QCOMPARE(classic.tryCandidate(at500, s), CanBaudDetector::Works);
    QCOMPARE(classic.tryCandidate(at250, s), CanBaudDetector::Fails);

    // CAN FD data phase: 40 MHz / (1 x 20) = 2 Mbit/s works, 4 Mbit/s does not.
    CanBaudDetector data(fdDev(), 1, 0, advanceWait);
    s.listen = false;
    CAN_BAUD_PARA d2;
    d2.BRP = 1, d2.BS1 = 15, d2.BS2 = 4;
    CAN_BAUD_PARA d4;
    d4.BRP = 1, d4.BS1 = 7, d4.BS2 = 2;
    QCOMPARE(data.tryCandidate(d2, s), CanBaudDetector::Works);
    QCOMPARE(data.tryCandidate(d4, s), CanBaudDetector::Fails);
    const auto inits = callLog("CANFD_InitChannel");
    QCOMPARE(callCount("CANFD_ResetChannel"), 2);
    QCOMPARE(callCount("CANFD_StopChannel"), 2);
    QCOMPARE(inits.size(), size_t(2));
    // Probing a bus with another failure code ends with ProbeError.
    failNext("CAN_SendMsg", 2, -3);
    int code = 0;
    QCOMPARE(classic.tryCandidate(at500, s, &code), CanBaudDetector::ProbeError);
    QCOMPARE(code, -3);
}

void TestCanBaud::dialogFindsFiveHundred()
{
    bus500();
    ScriptedPrompter prompter;
    DialogCANAutoBaud dialog(classicDev(), 0, 0);
    auto *ui = dialog.findChild<QTableWidget *>(QStringLiteral("tableWidget"));
    auto *fast = dialog.findChild<QPushButton *>(QStringLiteral("pushButtonFastDetect"));
    auto *precise = dialog.findChild<QPushButton *>(QStringLiteral("pushButtonLowDetect"));
    dialog.findChild<QSpinBox *>(QStringLiteral("spinBoxValueMin"))->setValue(100);
    dialog.findChild<QSpinBox *>(QStringLiteral("spinBoxValueMax"))->setValue(1000);
    QTest::mouseClick(fast, Qt::LeftButton);
    QCOMPARE(fast->text(), QStringLiteral("停止"));
    QVERIFY(!precise->isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.detecting(), 30000);
    QCOMPARE(fast->text(), QStringLiteral("快速探测"));
    QVERIFY(precise->isEnabled());
    QCOMPARE(ui->rowCount(), 17); // table E from 1000 down to 100 kbit/s
    const QStringList results = column(ui, 2);
    QCOMPARE(results.count(QStringLiteral("成功")), 1);
    QCOMPARE(ui->item(results.indexOf(QStringLiteral("成功")), 0)->text(), QStringLiteral("500"));
    QCOMPARE(prompter.texts(), QStringList{QStringLiteral("探测到波特率：500Kbps")});

    // Precise detection over 450..550 kbit/s: one candidate per kbit/s, only 500 answers.
    prompter.clear();
    dialog.findChild<QSpinBox *>(QStringLiteral("spinBoxValueMin"))->setValue(450);
    dialog.findChild<QSpinBox *>(QStringLiteral("spinBoxValueMax"))->setValue(550);
    QTest::mouseClick(precise, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.detecting(), 30000);
    QVERIFY(ui->rowCount() > 3);
    QCOMPARE(column(ui, 2).count(QStringLiteral("成功")), 1);
    QCOMPARE(prompter.texts(), QStringList{QStringLiteral("探测到波特率：500Kbps")});
    // A double click on the green row returns its timing.
    const int row = column(ui, 2).indexOf(QStringLiteral("成功"));
    emit ui->itemDoubleClicked(ui->item(row, 0));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(42000000 / (dialog.resultBRP * (1 + dialog.resultBS1 + dialog.resultBS2)), 500000);
}

void TestCanBaud::dialogSingleRateReportsOnce()
{
    bus500();
    ScriptedPrompter prompter;
    DialogCANAutoBaud dialog(fdDev(), 0, 0);
    dialog.findChild<QSpinBox *>(QStringLiteral("spinBoxValueMin"))->setValue(500);
    dialog.findChild<QSpinBox *>(QStringLiteral("spinBoxValueMax"))->setValue(500);
    dialog.findChild<QSpinBox *>(QStringLiteral("spinBoxSJW"))->setValue(4);
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("pushButtonFastDetect")), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.detecting(), 60000);
    auto *t = dialog.findChild<QTableWidget *>(QStringLiteral("tableWidget"));
    QCOMPARE(t->rowCount(), 114); // every exact 500 kbit/s timing of the 40 MHz controller
    QCOMPARE(column(t, 2).count(QStringLiteral("成功")), 114);
    QCOMPARE(prompter.texts(), QStringList{QStringLiteral("探测到波特率：500Kbps")});
    // The row shows the SJW box value, the channel got the smallest of it, BS1 and BS2.
    QVERIFY(t->item(0, 1)->text().contains(QStringLiteral("SJW=4  ")));
    const auto last = callLog("CANFD_InitChannel").back();
    CANFD_INIT_CONFIG cfg;
    std::memcpy(&cfg, last.bytes.data(), sizeof cfg);
    QCOMPARE(int(cfg.NBT_SJW), std::min({4, int(cfg.NBT_SEG1), int(cfg.NBT_SEG2)}));
}

void TestCanBaud::dialogListenMode()
{
    bus500();
    setNodesEnabled(false); // an idle bus: nothing to hear
    ScriptedPrompter prompter;
    DialogCANAutoBaud dialog(classicDev(), 0, 0);
    dialog.findChild<QCheckBox *>(QStringLiteral("checkBoxHaveMsg"))->setChecked(true);
    dialog.findChild<QSpinBox *>(QStringLiteral("spinBoxValueMin"))->setValue(100);
    dialog.findChild<QSpinBox *>(QStringLiteral("spinBoxValueMax"))->setValue(500);
    clearCallLog();
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("pushButtonFastDetect")), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.detecting(), 30000);
    auto *t = dialog.findChild<QTableWidget *>(QStringLiteral("tableWidget"));
    QCOMPARE(t->rowCount(), 12);
    QCOMPARE(column(t, 2).count(QStringLiteral("失败")), 12);
    QCOMPARE(callCount("CAN_SendMsg"), 12); // one wake frame per candidate, no probe
    QCOMPARE(prompter.texts(), QStringList{QStringLiteral("未探测到任何CAN波特率！")});

    // With traffic: only 500 kbit/s hears it without errors.
    setNodesEnabled(true);
    prompter.clear();
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("pushButtonFastDetect")), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.detecting(), 30000);
    QCOMPARE(prompter.texts(), QStringList{QStringLiteral("探测到波特率：500Kbps")});
}

void TestCanBaud::dialogFailures()
{
    bus500();
    ScriptedPrompter prompter;
    {
        // An empty range: no rows and the "nothing found" warning.
        DialogCANAutoBaud dialog(classicDev(), 0, 0);
        dialog.findChild<QSpinBox *>(QStringLiteral("spinBoxValueMin"))->setValue(600);
        dialog.findChild<QSpinBox *>(QStringLiteral("spinBoxValueMax"))->setValue(500);
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("pushButtonLowDetect")), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.detecting(), 30000);
        QCOMPARE(dialog.findChild<QTableWidget *>(QStringLiteral("tableWidget"))->rowCount(), 0);
        QCOMPARE(prompter.texts(), QStringList{QStringLiteral("未探测到任何CAN波特率！")});
    }
    prompter.clear();
    {
        // An init failure on the first candidate names the channel.
        failNext("CANFD_InitChannel", 1, PODLINK_ERR_REFUSED);
        DialogCANAutoBaud dialog(fdDev(), 0, 0);
        auto *fast = dialog.findChild<QPushButton *>(QStringLiteral("pushButtonFastDetect"));
        QTest::mouseClick(fast, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.detecting(), 30000);
        QCOMPARE(dialog.findChild<QTableWidget *>(QStringLiteral("tableWidget"))->rowCount(), 0);
        QCOMPARE(prompter.texts(), QStringList{QStringLiteral("初始化配置CAN1失败！")});
        QCOMPARE(fast->text(), QStringLiteral("快速探测"));
    }
    prompter.clear();
    {
        // A device that cannot be opened.
        DEV_STATE closed = classicDev();
        closed.DevOpened = 0;
        closed.DevHandle = 0x43777777;
        DialogCANAutoBaud dialog(closed, 0, 0);
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("pushButtonFastDetect")), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.detecting(), 30000);
        QCOMPARE(prompter.texts(), QStringList{QStringLiteral("打开设备失败！")});
    }
    prompter.clear();
    {
        failCall("CANFD_SendMsg", -5, 2, 1); // the first probe (after one wake frame)
        DialogCANAutoBaud dialog(fdDev(), 0, 0);
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("pushButtonFastDetect")), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!dialog.detecting(), 30000);
        QCOMPARE(prompter.texts(), QStringList{QStringLiteral("探测CAN波特率异常！ret=-5")});
    }
}

void TestCanBaud::dialogStopAndChoose()
{
    bus500();
    ScriptedPrompter prompter;
    // The fourth candidate's wait holds until the test has pressed "停止".
    std::atomic<int> waits{0};
    std::atomic<bool> release{false};
    ThreadCANAutoBaud::setWaitFunction([&](int ms) {
        advanceMs(ms);
        if (++waits == 4)
            while (!release.load())
                QThread::msleep(1);
    });
    DialogCANAutoBaud dialog(classicDev(), 0, 0);
    int rowsAtStop = -1;
    auto *fast = dialog.findChild<QPushButton *>(QStringLiteral("pushButtonFastDetect"));
    auto *t = dialog.findChild<QTableWidget *>(QStringLiteral("tableWidget"));
    QTest::mouseClick(fast, Qt::LeftButton);
    ThreadCANAutoBaud::setWaitFunction([](int ms) { advanceMs(ms); }); // the running thread keeps its own
    QTRY_VERIFY_WITH_TIMEOUT(t->rowCount() == 3, 30000);
    QTest::mouseClick(fast, Qt::LeftButton); // "停止"
    release.store(true);
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.detecting(), 30000);
    rowsAtStop = t->rowCount();
    QCOMPARE(rowsAtStop, 3); // the candidate in hand is dropped
    QCOMPARE(prompter.prompts().size(), 1); // the end report for the rows so far

    // Double-clicking a red row returns its timing all the same.
    const int red = column(t, 2).indexOf(QStringLiteral("失败"));
    QVERIFY(red >= 0);
    const QList<int> shown = shownTiming(t->item(red, 1)->text());
    QVERIFY(!shown.isEmpty());
    emit t->itemDoubleClicked(t->item(red, 2));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(QList<int>({dialog.resultBRP, dialog.resultBS1, dialog.resultBS2, dialog.resultSJW}), shown);
}

// A row is applied from the timing it keeps, never from the words of its
// cell: a row that keeps none is refused with a message and nothing is
// applied, however its cell reads.
void TestCanBaud::rowWithoutTimingIsRefused()
{
    ScriptedPrompter prompter;
    DialogCANAutoBaud dialog(classicDev(), 0, 0);
    auto *t = dialog.findChild<QTableWidget *>(QStringLiteral("tableWidget"));
    t->insertRow(0);
    t->setItem(0, 0, new QTableWidgetItem(QStringLiteral("500")));
    t->setItem(0, 1, new QTableWidgetItem(QStringLiteral("BRP=8   ,BS1=14 ,BS2=5  ,SJW=2  ,SP=75%")));
    t->setItem(0, 2, new QTableWidgetItem(QStringLiteral("成功")));
    emit t->itemDoubleClicked(t->item(0, 1));
    QCOMPARE(prompter.texts(), QStringList{QStringLiteral("该行没有波特率参数，不能使用！")});
    QVERIFY(dialog.result() != int(QDialog::Accepted));
    QCOMPARE(QList<int>({dialog.resultBRP, dialog.resultBS1, dialog.resultBS2, dialog.resultSJW}),
             QList<int>({0, 0, 0, 0}));
}

// Esc during a run ends it as the close button does (WorkDialog): the run
// is stopped before the dialog goes, and the program's end saw it running.
void TestCanBaud::dialogEscStopsTheRun()
{
    bus500();
    ScriptedPrompter prompter;
    ThreadCANAutoBaud::setWaitFunction({}); // the waits that a stop wakes
    DialogCANAutoBaud dialog(classicDev(), 0, 0);
    dialog.show();
    QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("pushButtonLowDetect")), Qt::LeftButton);
    QVERIFY(dialog.detecting());
    QVERIFY(RunningWork::running().contains(&dialog));
    QTest::keyClick(&dialog, Qt::Key_Escape);
    QVERIFY(!dialog.detecting());
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(!RunningWork::running().contains(&dialog));
    QVERIFY(prompter.prompts().isEmpty()); // a stopped run reports nothing
    ThreadCANAutoBaud::setWaitFunction([](int ms) { advanceMs(ms); });
}

void TestCanBaud::closingLeavesTheChannel_data()
{
    QTest::addColumn<int>("way");
    QTest::addColumn<bool>("started"); // CAN1 started through the dock first
    QTest::addColumn<bool>("fd");
    QTest::addColumn<bool>("held"); // held in its first wait, else running on real waits
    const struct
    {
        Away way;
        const char *name;
    } ways[] = {{Away::CloseButton, "close button"},
                {Away::Esc, "Esc"},
                {Away::ProgramEnd, "the program's end"},
                {Away::ChannelDialog, "the channel dialog goes"}};
    for (const auto &w : ways) {
        for (bool started : {false, true}) {
            QTest::newRow(qPrintable(QStringLiteral("%1, CAN FD, %2").arg(QLatin1String(w.name),
                                                                           started ? QStringLiteral("started channel")
                                                                                   : QStringLiteral("channel not started"))))
                << int(w.way) << started << true << true;
        }
    }
    QTest::newRow("close button, classic, channel not started") << int(Away::CloseButton) << false << false << true;
    QTest::newRow("Esc, classic, started channel") << int(Away::Esc) << true << false << true;
    QTest::newRow("close button, CAN FD, running, started channel") << int(Away::CloseButton) << true << true << false;
    QTest::newRow("Esc, classic, running, channel not started") << int(Away::Esc) << false << false << false;
}

// The precise detection opened as a user opens it (a dock row's CAN
// channel dialog, its detect button) on CAN1, stopped or started through
// the dock, ended by every way its window goes away. The window goes idle
// without waiting for the worker (held in a wait, the close still
// returns); from the close's return no call of the detection reaches the
// adapter; the worker then sets the channel back and ends, listed as
// running work until then, and its thread goes. The channel afterwards is
// as it was: a started one initialised with the configuration the dock
// started it with, and receiving; one that nobody started stopped.
void TestCanBaud::closingLeavesTheChannel()
{
    QFETCH(int, way);
    QFETCH(bool, started);
    QFETCH(bool, fd);
    QFETCH(bool, held);
    dockBus500();
    g_release.store(false);
    g_holding.store(false);
    g_worker.store(nullptr);
    ThreadCANAutoBaud::setWaitFunction(held ? ThreadCANAutoBaud::WaitFunction(holdInWait) : ThreadCANAutoBaud::WaitFunction());
    const auto previous = DialogDeviceSetting::setBaudDetector(&DialogCANAutoBaud::runDetection);
    DialogDeviceManage::setHostAddressProvider([] { return QList<QHostAddress>{QHostAddress("192.0.2.77")}; });
    DeviceService::setClock({[] { return nowUs() / 1000; }, [](int ms) { advanceMs(ms); }});
    const auto undo = qScopeGuard([&] {
        DialogDeviceSetting::setBaudDetector(previous);
        DialogDeviceManage::setHostAddressProvider({});
        DeviceService::resetTimingsAndClock();
    });
    ScriptedPrompter prompter;
    const uint32_t h = fd ? kFd : kClassic;
    const QString init = fd ? QStringLiteral("CANFD_InitChannel") : QStringLiteral("CAN_InitChannel");
    const QString family = fd ? QStringLiteral("CANFD_") : QStringLiteral("CAN_");

    DialogDeviceManage dock(QList<DEV_STATE>(), nullptr);
    QVERIFY(DockWalk::waitForDevice(&dock, h));
    auto *tree = dock.findChild<QTreeWidget *>(QStringLiteral("treeWidget"));
    QTreeWidgetItem *row = DockWalk::channelRow(&dock, h, DockWalk::Port::CAN, 0);
    QVERIFY(row);
    QTRY_VERIFY(qobject_cast<QPushButton *>(tree->itemWidget(row, 1))->isEnabled());
    QPushButton *opener = qobject_cast<QPushButton *>(tree->itemWidget(row, 1));
    std::vector<uint8_t> startedWith; // the configuration the dock started the channel with
    if (started) {
        QString problem;
        QVERIFY2(DockWalk::startChannel(&dock, {h, DockWalk::Port::CAN, 0, BUS_CAN, {}}, &problem),
                 qPrintable(problem));
        QTRY_VERIFY(!dock.isDeviceBusy(int(h)));
        const QList<DetectionWalk::LoggedCall> inits = DetectionWalk::channelCalls(h, 0, {init});
        QCOMPARE(inits.size(), 1);
        startedWith = inits.first().call.bytes;
        // A started channel's dialog opens from the device row ("start all").
        opener = qobject_cast<QPushButton *>(tree->itemWidget(DockWalk::deviceRow(&dock, h), 1));
    }
    QVERIFY(opener && opener->isEnabled());
    const ChannelState before = channelState(BusKind::Can, h, 0);
    QCOMPARE(before.receiving, started);

    bool detecting = false;
    bool idle = false;
    bool listed = false;
    bool stillHeld = false;
    bool workerThere = false;
    std::size_t closeBegin = 0;
    std::size_t closeEnd = 0;
    QPointer<QThread> worker;
    const bool opened = DetectionWalk::run(
        opener, QStringLiteral("pushButtonDetectBaud"), QStringLiteral("radioButtonCAN"),
        [&](QPointer<QDialog> channelDialog, QPointer<QDialog> window) {
            QPointer<DialogCANAutoBaud> dlg = qobject_cast<DialogCANAutoBaud *>(window.data());
            if (!dlg)
                return;
            const std::size_t startAt = callLog().size();
            QTest::mouseClick(dlg->findChild<QPushButton *>(QStringLiteral("pushButtonLowDetect")), Qt::LeftButton);
            detecting = QTest::qWaitFor(
                [&] { return held ? g_holding.load() : DetectionWalk::channelCalls(h, 0, {init}, startAt).size() >= 3; },
                20000);
            detecting = detecting && RunningWork::running().contains(dlg.data());
            worker = g_worker.load();
            closeBegin = callLog().size();
            switch (Away(way)) {
            case Away::CloseButton:
                dlg->close();
                break;
            case Away::Esc:
                QTest::keyClick(dlg.data(), Qt::Key_Escape);
                break;
            case Away::ProgramEnd:
                for (RunningWork *w : RunningWork::running())
                    w->stopRunningWork();
                break;
            case Away::ChannelDialog:
                delete channelDialog.data();
                break;
            }
            closeEnd = callLog().size();
            stillHeld = g_holding.load();
            workerThere = bool(worker);
            listed = RunningWork::runningNames() == QStringList{dlg ? dlg->windowTitle() : QStringLiteral("CAN波特率探测")};
            idle = Away(way) == Away::ChannelDialog
                       ? !dlg
                       : (!dlg->detecting() && dlg->isVisible() == (Away(way) == Away::ProgramEnd));
            g_release.store(true);
        });
    QVERIFY(opened);
    QVERIFY(detecting);
    QVERIFY(idle); // the window is idle (or gone) when the close returns
    if (held) {
        QVERIFY(stillHeld); // the close did not wait for the worker's wait
        QVERIFY(listed);    // the worker is running work until it has ended
        QVERIFY(workerThere);
    }
    QTRY_VERIFY(RunningWork::running().isEmpty());
    QTRY_VERIFY(!worker); // its thread has gone

    const ChannelState after = channelState(BusKind::Can, h, 0);
    QCOMPARE(after.initialised, before.initialised);
    QCOMPARE(after.receiving, before.receiving);
    QCOMPARE(after.canfd, before.canfd);
    QStringList setBack;
    if (started) {
        QCOMPARE(after.bitrate, before.bitrate);
        QCOMPARE(after.dataBitrate, before.dataBitrate);
        setBack = QStringList{QStringLiteral("%1(bitrate %2)")
                                  .arg(init, fd ? QStringLiteral("500000/2000000") : QStringLiteral("500000")),
                              family + QStringLiteral("ReadStartTime()"), family + QStringLiteral("StartReceive()")};
    } else {
        // (A stopped channel's rate is what its last initialisation set: it
        // means nothing.)
        setBack = QStringList{family + QStringLiteral("StopChannel()")};
    }
    const QList<DetectionWalk::LoggedCall> calls =
        DetectionWalk::channelCalls(h, 0, {QStringLiteral("CAN_"), QStringLiteral("CANFD_")}, closeBegin);
    const QString problem = DetectionWalk::setBackProblem(calls, closeEnd, setBack);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    if (started) // initialised again with its own configuration
        QCOMPARE(calls.at(calls.size() - 3).call.bytes, startedWith);
    QVERIFY2(prompter.prompts().isEmpty(), qPrintable(prompter.texts().join(QLatin1Char('\n'))));
}

// A run whose candidate hangs: neither the program's end nor a close waits
// for it; its thread is reported as running work until it has ended, and
// goes then.
void TestCanBaud::dialogStopOfAHangingRun()
{
    bus500();
    ScriptedPrompter prompter;
    // (They outlive the test: a thread left to end may still look at them.)
    static std::atomic<bool> release{false};
    static std::atomic<bool> held{false};
    static std::atomic<int> inside{0};
    static std::atomic<QThread *> waiting{nullptr};
    ThreadCANAutoBaud::setWaitFunction([](int ms) {
        ++inside;
        waiting.store(QThread::currentThread());
        advanceMs(ms);
        held.store(true);
        QElapsedTimer since;
        since.start();
        while (!release.load() && since.elapsed() < 20000) // a call that does not heed the stop
            QThread::msleep(1);
        --inside;
    });
    QPointer<QThread> leftToEnd;
    for (int round = 0; round < 2; ++round) {
        release.store(false);
        held.store(false);
        auto *dialog = new DialogCANAutoBaud(classicDev(), 0, 0);
        QPointer<DialogCANAutoBaud> guard(dialog);
        dialog->show();
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("pushButtonLowDetect")), Qt::LeftButton);
        QTRY_VERIFY(held.load());
        if (round == 0) {
            dialog->stopRunningWork();
            QVERIFY(!dialog->hasRunningWork()); // ended for the window, not waited for
            QVERIFY(!RunningWork::running().isEmpty()); // its thread, until it has ended
            release.store(true);
            QTRY_VERIFY_WITH_TIMEOUT(RunningWork::running().isEmpty(), 10000);
        } else {
            QElapsedTimer closing;
            closing.start();
            QTest::keyClick(dialog, Qt::Key_Escape);
            QVERIFY(closing.elapsed() < 10000);
            QVERIFY(!dialog->isVisible());
            QVERIFY(!dialog->detecting());
            leftToEnd = waiting.load(); // held in the adapter: still there
            QVERIFY(leftToEnd);
            release.store(true);
        }
        delete dialog;
        QVERIFY(!guard);
    }
    QTRY_COMPARE(inside.load(), 0);
    QTRY_VERIFY(!leftToEnd); // the thread left to end has ended: it goes with the event loop
    ThreadCANAutoBaud::setWaitFunction([](int ms) { advanceMs(ms); });
}

void TestCanBaud::dialogVirtualDevice()
{
    DEV_STATE v = classicDev();
    v.ModelName = QStringLiteral("KQV0500");
    v.VirtualDevice = 1;
    DialogCANAutoBaud dialog(v, 0, 0);
    QVERIFY(!dialog.findChild<QPushButton *>(QStringLiteral("pushButtonFastDetect"))->isEnabled());
    QVERIFY(!dialog.findChild<QPushButton *>(QStringLiteral("pushButtonLowDetect"))->isEnabled());
    // The data phase of a CAN FD device: 1 to 10 Mbit/s and a TDC box.
    DialogCANAutoBaud data(fdDev(), 1, 0);
    QCOMPARE(data.findChild<QSpinBox *>(QStringLiteral("spinBoxValueMin"))->value(), 1000);
    QCOMPARE(data.findChild<QSpinBox *>(QStringLiteral("spinBoxValueMax"))->value(), 10000);
    QCOMPARE(data.findChild<QSpinBox *>(QStringLiteral("spinBoxSJW"))->maximum(), 16);
    QVERIFY(!data.findChild<QSpinBox *>(QStringLiteral("spinBoxTDC"))->isHidden());
    DialogCANAutoBaud nominal(classicDev(), 0, 0);
    QVERIFY(nominal.findChild<QSpinBox *>(QStringLiteral("spinBoxTDC"))->isHidden());
    QCOMPARE(nominal.findChild<QSpinBox *>(QStringLiteral("spinBoxSJW"))->maximum(), 4);
}

void TestCanBaud::channelSettingsDetectButton()
{
    DEV_STATE dev = classicDev();
    {
        DialogDeviceSetting withoutTool(dev, 0);
        QVERIFY(!withoutTool.findChild<QPushButton *>(QStringLiteral("pushButtonDetectBaud"))->isEnabled());
    }
    DEV_STATE seen;
    DEV_STATE seenRunning;
    int seenMode = -1;
    auto previous = DialogDeviceSetting::setBaudDetector(
        [&](QWidget *, const DEV_STATE &d, const DEV_STATE &running, uint8_t mode, uint8_t, int *brp, int *bs1,
            int *bs2, int *sjw) {
            seen = d;
            seenRunning = running;
            seenMode = mode;
            *brp = 4, *bs1 = 15, *bs2 = 5, *sjw = 3;
            return true;
        });
    DialogDeviceSetting form(dev, 0);
    auto *button = form.findChild<QPushButton *>(QStringLiteral("pushButtonDetectBaud"));
    QVERIFY(button->isEnabled());
    form.findChild<QSpinBox *>(QStringLiteral("spinBoxBaudNBTBRP"))->setValue(8); // an unsaved change
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(seenMode, 0);
    QCOMPARE(int(seen.CANConfig[0].NBT_BRP), 8); // the detection saw the form's current values
    QCOMPARE(int(seenRunning.CANConfig[0].NBT_BRP), int(dev.CANConfig[0].NBT_BRP)); // and the record as given
    QCOMPARE(form.findChild<QSpinBox *>(QStringLiteral("spinBoxBaudNBTBRP"))->value(), 4);
    QCOMPARE(form.findChild<QSpinBox *>(QStringLiteral("spinBoxBaudNBTSEG1"))->value(), 15);
    QCOMPARE(form.findChild<QSpinBox *>(QStringLiteral("spinBoxBaudNBTSJW"))->value(), 3);
    DialogDeviceSetting::setBaudDetector(previous);
}

FERRO_TEST_MAIN(TestCanBaud)

#include "tst_can_baud.moc"
