// LIN bit-rate detection: the worker thread and its dialog against the
// simulated adapter, whose clock the per-candidate wait moves.
#include "batchedlogview.h"
#include "detectionwalk.h"
#include "dockwalk.h"
#include "quiet.h"
#include "tst_lindialogs.h"

#include "appsettings.h"
#include "deviceservice.h"
#include "dialogautobaudrate.h"
#include "dialogdevicemanage.h"
#include "metatypes.h"
#include "podlink_sim.h"
#include "runningwork.h"
#include "scriptedprompter.h"
#include "testenv.h"
#include "threadautobaudrate.h"
#include "threadsignalspy.h"
#include "namedchild.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QComboBox>
#include <QPushButton>
#include <QSemaphore>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextBrowser>

#include <atomic>
#include <cmath>

using namespace podsim;

namespace {

DEV_STATE device(uint8_t virtualDevice = 0)
{
    DEV_STATE d;
    d.DevHandle = int(TestLinDialogs::kDev);
    d.LINChannelNum = 2;
    d.VirtualDevice = virtualDevice;
    return d;
}

using TestEnv::child;

void startSweep(DialogAutoBaudRate &dlg, int min, int max, bool haveMaster, int delayIndex = 1)
{
    child<QSpinBox>(&dlg, "spinBoxBaudRateMin")->setValue(min);
    child<QSpinBox>(&dlg, "spinBoxBaudRateMax")->setValue(max);
    child<QCheckBox>(&dlg, "checkBoxHaveMaster")->setChecked(haveMaster);
    child<QComboBox>(&dlg, "comboBoxCheckDelay")->setCurrentIndex(delayIndex);
    child<QPushButton>(&dlg, "pushButtonStart")->click();
}

QStringList browserLines(DialogAutoBaudRate &dlg)
{
    return child<BatchedLogView>(&dlg, "textBrowser")->logText().split(QLatin1Char('\n'));
}

// Colour of the last piece of text of a line of the log.
QColor verdictColour(DialogAutoBaudRate &dlg, int line)
{
    auto *log = child<BatchedLogView>(&dlg, "textBrowser");
    log->flush();
    QTextBlock block = log->document()->findBlockByNumber(line);
    QColor colour;
    for (auto it = block.begin(); !it.atEnd(); ++it)
        colour = it.fragment().charFormat().foreground().color();
    return colour;
}

QString probeLine(int rate, bool match)
{
    return QStringLiteral("探测波特率%1...\t%2").arg(rate).arg(match ? QStringLiteral("[匹配]") : QStringLiteral("[不匹配]"));
}

struct Sweep
{
    QList<QList<QVariant>> status; // msg, BaudRate, state
    int ends = 0;
};

Sweep runThread(int min, int max, bool haveMaster, unsigned char channel = 0)
{
    ThreadAutoBaudRate thread(device(), channel, min, max, 100, haveMaster);
    ThreadSignalSpy status(&thread, &ThreadAutoBaudRate::autoBaudRateStatus);
    ThreadSignalSpy end(&thread, &ThreadAutoBaudRate::autoBaudRateEnd);
    thread.start();
    thread.wait();
    Sweep s;
    s.status = status;
    s.ends = end.count();
    return s;
}

// A sweep held in its listening period until the test lets it go (or 20 s
// have passed): a close meanwhile shows whether the window waits for it.
// (They outlive a test: a thread left to end may still look at them.)
std::atomic<bool> g_release{false};
std::atomic<bool> g_holding{false};
std::atomic<QThread *> g_worker{nullptr};

void holdInListeningPeriod(int)
{
    g_worker.store(QThread::currentThread());
    g_holding.store(true);
    QElapsedTimer since;
    since.start();
    while (!g_release.load() && since.elapsed() < 20000)
        QThread::msleep(1);
    g_holding.store(false);
}

} // namespace

void TestLinDialogs::initTestCase()
{
    initConfigDir();
    registerCoreMetaTypes();
}

void TestLinDialogs::init()
{
    openSettings()->clear(); // nothing remembered from an earlier test
    reset();
    useVirtualClock(true);
    DeviceSetup desc;
    desc.handle = kDev;
    desc.product = "PODLCANF";
    desc.wirePairs = false;
    QVERIFY(createDevice(desc));
    // A listening period moves the simulated bus time instead of sleeping.
    ThreadAutoBaudRate::setWaitFunction([](int ms) { advanceMs(ms); });
}

void TestLinDialogs::cleanup()
{
    g_release.store(true);
    QTRY_VERIFY(RunningWork::running().isEmpty()); // no sweep left to a later test
    ThreadAutoBaudRate::setWaitFunction({});
    DialogDeviceManage::setHostAddressProvider({});
    DeviceService::resetTimingsAndClock();
    reset();
}

void TestLinDialogs::detection_data()
{
    QTest::addColumn<bool>("haveMaster");
    QTest::addColumn<uint32_t>("trueRate");
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::newRow("polling slaves at 9600") << false << 9600u << 9000 << 10000;
    QTest::newRow("polling slaves at 19200") << false << 19200u << 18500 << 20000;
    QTest::newRow("listening to a master at 9600") << true << 9600u << 9000 << 10000;
    QTest::newRow("listening to a master at 19200") << true << 19200u << 18500 << 20000;
}

void TestLinDialogs::detection()
{
    QFETCH(bool, haveMaster);
    QFETCH(uint32_t, trueRate);
    QFETCH(int, min);
    QFETCH(int, max);
    QVERIFY(!addNode(haveMaster ? "linMaster" : "linSlave", kDev, 0).empty());
    QVERIFY(setLinBitrate(kDev, 0, trueRate));
    std::atomic<int> waitedMs{0};
    ThreadAutoBaudRate::setWaitFunction([&waitedMs](int ms) {
        waitedMs.store(ms);
        advanceMs(ms);
    });

    ScriptedPrompter prompter;
    DialogAutoBaudRate dlg(device(), 255, nullptr); // 255 probes the first channel
    auto *start = child<QPushButton>(&dlg, "pushButtonStart");
    startSweep(dlg, min, max, haveMaster);
    QCOMPARE(start->text(), QStringLiteral("停止"));
    QVERIFY(!child<QCheckBox>(&dlg, "checkBoxHaveMaster")->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(prompter.prompts().size(), 1, 30000);

    // Every candidate has its line; the slaves (or the listener) match within
    // 2 % of the true rate, and the middle of the first and last match is
    // announced.
    QStringList expected;
    for (int r = min; r <= max; r += 50)
        expected << probeLine(r, std::fabs(double(trueRate) - r) <= 0.02 * r);
    const QStringList lines = browserLines(dlg);
    QCOMPARE(lines, expected);
    const int firstMatch = int(expected.indexOf(QRegularExpression(QStringLiteral(".*\\[匹配\\]$"))));
    QCOMPARE(verdictColour(dlg, firstMatch), QColor(0, 255, 0));
    QCOMPARE(verdictColour(dlg, 0), QColor(255, 0, 0));
    const Prompter::Prompt p = prompter.prompts().first();
    QCOMPARE(p.kind, Prompter::Kind::Information);
    QCOMPARE(p.title, QStringLiteral("消息"));
    QCOMPARE(p.text, QStringLiteral("识别到波特率：%1").arg(trueRate));
    QCOMPARE(waitedMs.load(), 100);
    // One set-up per candidate, then the channel is set back: nobody had
    // started it, so it is left a LIN slave at its (default) rate.
    QCOMPARE(callCount(haveMaster ? "UART_Init" : "LIN_EX_Init"), expected.size() + (haveMaster ? 0 : 1));
    QCOMPARE(callLog("LIN_EX_Init").back().args, std::string("19200, 0"));
    QCOMPARE(callLog(haveMaster ? "UART_Read" : "LIN_EX_SendBreak").front().channel, 0);

    QCOMPARE(start->text(), QStringLiteral("开始"));
    QVERIFY(start->isEnabled());
    QVERIFY(child<QCheckBox>(&dlg, "checkBoxHaveMaster")->isEnabled());
}

void TestLinDialogs::candidates_data()
{
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<QList<int>>("rates");
    QList<int> all;
    for (int r = 2000; r <= 20000; r += 50)
        all << r;
    QTest::newRow("defaults: 361 candidates") << 2000 << 20000 << all;
    QTest::newRow("minimum equals maximum") << 9600 << 9600 << QList<int>{9600};
    QTest::newRow("maximum off the grid") << 2000 << 2075 << QList<int>{2000, 2050};
    QTest::newRow("minimum above maximum") << 2100 << 2000 << QList<int>{};
}

void TestLinDialogs::candidates()
{
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(QList<int>, rates);
    const Sweep s = runThread(min, max, true);
    QList<int> probed;
    for (const auto &args : s.status) {
        QCOMPARE(args.at(2).toBool(), false); // nobody on the bus
        if (args.at(0).toString().startsWith(QStringLiteral("探测波特率")))
            probed << args.at(1).toInt();
    }
    QCOMPARE(probed, rates);
    QCOMPARE(s.status.size(), 2 * rates.size()); // each with its verdict
    QCOMPARE(s.ends, 1);
}

void TestLinDialogs::pollingStopsAtFirstAnswer()
{
    QVERIFY(!addNode("linSlave", kDev, 1).empty()); // answers 0x20 and 0x21 at 19200
    Sweep s = runThread(19200, 19200, false, 1);
    QCOMPARE(s.status.size(), 2);
    QCOMPARE(s.status.at(1).at(0).toString(), QStringLiteral("[匹配]"));
    QVERIFY(s.status.at(1).at(2).toBool());
    auto reads = callLog("LIN_EX_MasterRead");
    QCOMPARE(int(reads.size()), 0x21); // identifiers 0 .. 0x20, none after the answer
    QCOMPARE(reads.back().args, std::string("0x20"));
    QCOMPARE(reads.back().channel, 1);
    QCOMPARE(callLog("LIN_EX_Init").front().args, std::string("19200, 1"));
    QCOMPARE(callCount("LIN_EX_SendBreak"), 1);

    clearCallLog();
    s = runThread(15000, 15000, false, 1);
    QCOMPARE(s.status.at(1).at(0).toString(), QStringLiteral("[不匹配]"));
    QCOMPARE(callCount("LIN_EX_MasterRead"), 64);
    QCOMPARE(s.ends, 1);
}

void TestLinDialogs::pidParityMatchesLinRule()
{
    for (int b = 0; b < 256; ++b)
        QCOMPARE(ThreadAutoBaudRate::isValidPID(uint8_t(b)), linPid(uint8_t(b & 0x3F)) == b);
    QVERIFY(ThreadAutoBaudRate::isValidPID(0x80));
    QVERIFY(ThreadAutoBaudRate::isValidPID(0xC1));
    QVERIFY(!ThreadAutoBaudRate::isValidPID(0x00));
    QVERIFY(!ThreadAutoBaudRate::isValidPID(0x01));
}

void TestLinDialogs::listeningVerdict_data()
{
    QTest::addColumn<QByteArray>("heard");
    QTest::addColumn<bool>("match");
    QTest::newRow("identifier 0 (0x80)") << QByteArray::fromHex("005580") << true;
    QTest::newRow("identifier 1 (0xC1)") << QByteArray::fromHex("0055C1AA") << true;
    QTest::newRow("0x00 after sync") << QByteArray::fromHex("005500") << false;
    QTest::newRow("0x01 after sync") << QByteArray::fromHex("005501") << false;
    QTest::newRow("two bytes") << QByteArray::fromHex("5580") << false;
    QTest::newRow("sync only at position 0") << QByteArray::fromHex("558000") << false;
    QTest::newRow("pair further in") << QByteArray::fromHex("00123455C1") << true;
    QTest::newRow("sync as last byte") << QByteArray::fromHex("00123455") << false;
    QTest::newRow("pair beyond ten bytes") << QByteArray::fromHex("00000000000000000000005580") << false;
    QTest::newRow("nothing heard") << QByteArray() << false;
}

void TestLinDialogs::listeningVerdict()
{
    QFETCH(QByteArray, heard);
    QFETCH(bool, match);
    // What the channel hears during the listening period.
    ThreadAutoBaudRate::setWaitFunction([heard](int) {
        injectUart(kDev, 0, reinterpret_cast<const uint8_t *>(heard.constData()), heard.size());
    });
    const Sweep s = runThread(9600, 9600, true);
    QCOMPARE(s.status.size(), 2);
    QCOMPARE(s.status.at(1).at(0).toString(), match ? QStringLiteral("[匹配]") : QStringLiteral("[不匹配]"));
    QCOMPARE(s.status.at(1).at(1).toInt(), 9600);
    QCOMPARE(s.status.at(1).at(2).toBool(), match);
    QCOMPARE(callLog("UART_Init").front().bytes, (std::vector<uint8_t>{0x80, 0x25, 0, 0, 0, 0, 0, 0}));
    QCOMPARE(callLog("UART_Read").front().args, std::string("10"));
}

void TestLinDialogs::failuresEndTheSweep_data()
{
    QTest::addColumn<QString>("function");
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("haveMaster");
    QTest::addColumn<QString>("message");
    QTest::newRow("device cannot be opened") << "DEV_OpenUsb" << 0 << false << QStringLiteral("打开设备出错！");
    QTest::newRow("UART mode refused") << "UART_Init" << -3 << true << QStringLiteral("初始化设备出错！");
    QTest::newRow("LIN init fails") << "LIN_EX_Init" << -2 << false << QStringLiteral("探测波特率出错！Init ret=-2");
    QTest::newRow("break fails") << "LIN_EX_SendBreak" << -3 << false << QStringLiteral("探测波特率出错！Break ret=-3");
    QTest::newRow("master read fails") << "LIN_EX_MasterRead" << -3 << false
                                       << QStringLiteral("探测波特率出错！Read ret=-3");
}

void TestLinDialogs::failuresEndTheSweep()
{
    QFETCH(QString, function);
    QFETCH(int, result);
    QFETCH(bool, haveMaster);
    QFETCH(QString, message);
    failNext(function.toStdString(), 1, result);

    ScriptedPrompter prompter;
    DialogAutoBaudRate dlg(device(), 0, nullptr);
    startSweep(dlg, 9600, 10000, haveMaster);
    // The end arrives also after an early failure: the hint box, then idle.
    QTRY_COMPARE_WITH_TIMEOUT(prompter.prompts().size(), 1, 10000);
    const Prompter::Prompt p = prompter.prompts().first();
    QCOMPARE(p.kind, Prompter::Kind::Warning);
    QCOMPARE(p.title, QStringLiteral("警告"));
    QCOMPARE(p.text.split(QLatin1Char('\n')).size(), 7);
    QVERIFY(p.text.startsWith(QStringLiteral("未识别到波特率，可能是以下原因：\n1，")));
    QVERIFY(browserLines(dlg).contains(message));
    QCOMPARE(browserLines(dlg).filter(QStringLiteral("探测波特率9650")).size(), 0); // no further candidate
    auto *start = child<QPushButton>(&dlg, "pushButtonStart");
    QCOMPARE(start->text(), QStringLiteral("开始"));
    QVERIFY(start->isEnabled());
    QVERIFY(child<QCheckBox>(&dlg, "checkBoxHaveMaster")->isEnabled());
    expectQuietFor(20); // no second message
    QCOMPARE(prompter.prompts().size(), 1);
}

void TestLinDialogs::stopFinishesTheCandidate()
{
    QSemaphore gate;
    std::atomic<int> waits{0};
    std::atomic<int> waitedMs{0};
    ThreadAutoBaudRate::setWaitFunction([&](int ms) {
        waitedMs.store(ms);
        ++waits;
        gate.acquire();
        advanceMs(ms);
    });

    ScriptedPrompter prompter;
    DialogAutoBaudRate dlg(device(), 1, nullptr);
    auto *start = child<QPushButton>(&dlg, "pushButtonStart");
    startSweep(dlg, 2000, 20000, false, 3); // "400 ms "
    QTRY_COMPARE(waits.load(), 1);
    gate.release();
    QTRY_COMPARE(waits.load(), 2); // second candidate is listening
    start->click();
    QCOMPARE(start->text(), QStringLiteral("开始"));
    QVERIFY(!start->isEnabled()); // no new sweep before this one has ended
    QVERIFY(dlg.hasRunningWork());
    // What the sweep tries stays as shown while its last candidate runs.
    for (const char *box : {"checkBoxHaveMaster", "spinBoxBaudRateMin", "spinBoxBaudRateMax", "comboBoxCheckDelay"})
        QVERIFY2(!child<QWidget>(&dlg, box)->isEnabled(), box);
    gate.release(100);

    QTRY_COMPARE(prompter.prompts().size(), 1);
    QVERIFY(!dlg.hasRunningWork());
    for (const char *box : {"checkBoxHaveMaster", "spinBoxBaudRateMin", "spinBoxBaudRateMax", "comboBoxCheckDelay"})
        QVERIFY2(child<QWidget>(&dlg, box)->isEnabled(), box);
    QCOMPARE(prompter.prompts().first().kind, Prompter::Kind::Warning);
    QCOMPARE(browserLines(dlg), (QStringList{probeLine(2000, false), probeLine(2050, false)}));
    QCOMPARE(waitedMs.load(), 400);
    QCOMPARE(callCount("LIN_EX_Init"), 3); // two candidates, then the channel set back
    QCOMPARE(callLog("LIN_EX_Init").back().args, std::string("19200, 0"));
    QCOMPARE(callCount("LIN_EX_MasterRead"), 64); // the stopped candidate asks nobody
    QVERIFY(start->isEnabled());
}

// The calls of a sweep on the adapter.
int sweepCalls()
{
    int n = 0;
    for (const char *f : {"LIN_EX_Init", "LIN_EX_SendBreak", "LIN_EX_MasterRead", "UART_Init", "UART_Read"})
        n += callCount(f);
    return n;
}

void TestLinDialogs::destroyWhileRunning()
{
    // The real listening period: three seconds per candidate, cut short.
    ThreadAutoBaudRate::setWaitFunction({});
    ScriptedPrompter prompter;
    auto *dlg = new DialogAutoBaudRate(device(), 0, nullptr);
    startSweep(*dlg, 2000, 20000, false, 7);
    QTRY_VERIFY(!child<BatchedLogView>(dlg, "textBrowser")->logText().isEmpty());
    QVERIFY(dlg->detecting());
    delete dlg; // ends the sweep; nothing waits for its thread
    QTRY_VERIFY(RunningWork::running().isEmpty()); // listed until its thread has ended
    QCOMPARE(callCount("LIN_EX_MasterRead"), 0);
    // At most the candidate's set-up, and then the channel set back.
    const auto inits = callLog("LIN_EX_Init");
    QVERIFY(inits.size() <= 2);
    if (!inits.empty())
        QCOMPARE(inits.back().args, std::string("19200, 0"));
    const int calls = sweepCalls();
    expectQuietFor();
    QCOMPARE(sweepCalls(), calls);
    QCOMPARE(prompter.prompts().size(), 0); // nobody left to announce a result

    // The demonstration device cannot start a sweep.
    DialogAutoBaudRate demo(device(1), 0, nullptr);
    QVERIFY(!child<QPushButton>(&demo, "pushButtonStart")->isEnabled());
}

namespace {

enum class Away { CloseButton, Esc, ProgramEnd, ChannelDialog };

} // namespace

void TestLinDialogs::closingEndsTheSweep_data()
{
    QTest::addColumn<int>("way");
    QTest::addColumn<bool>("started");    // LIN1 started through the dock first
    QTest::addColumn<bool>("haveMaster"); // listening as a UART, else polling as master
    QTest::addColumn<bool>("held");       // held in its listening period, else running on 50 ms periods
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
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(w.name),
                                                                   started ? QStringLiteral("started channel")
                                                                           : QStringLiteral("channel not started"))))
                << int(w.way) << started << false << true;
        }
    }
    QTest::newRow("close button, listening, channel not started") << int(Away::CloseButton) << false << true << true;
    QTest::newRow("Esc, listening, started channel") << int(Away::Esc) << true << true << true;
    QTest::newRow("close button, reading, channel not started") << int(Away::CloseButton) << false << false << false;
    QTest::newRow("Esc, reading, started channel") << int(Away::Esc) << true << false << false;
}

// The sweep opened as a user opens it (a dock row's channel dialog, its
// detect button) on LIN1, stopped or started through the dock, ended by
// every way its window goes away. The window goes idle without waiting for
// the worker (held in its listening period, the close still returns); from
// the close's return no call of the sweep reaches the adapter; the worker
// then sets the channel back and ends, listed as running work until then,
// and its thread goes. The channel afterwards is as it was: a started one
// with its rate, mode and time base; one that nobody started is left a LIN
// slave at its configured rate (the adapter cannot undo an initialisation).
void TestLinDialogs::closingEndsTheSweep()
{
    QFETCH(int, way);
    QFETCH(bool, started);
    QFETCH(bool, haveMaster);
    QFETCH(bool, held);
    g_release.store(false);
    g_holding.store(false);
    g_worker.store(nullptr);
    if (held)
        ThreadAutoBaudRate::setWaitFunction(holdInListeningPeriod);
    else
        ThreadAutoBaudRate::setWaitFunction({}); // the real period, cut short by the close
    DialogDeviceManage::setHostAddressProvider([] { return QList<QHostAddress>{QHostAddress("192.0.2.77")}; });
    DeviceService::setClock({[] { return nowUs() / 1000; }, [](int ms) { advanceMs(ms); }});
    ScriptedPrompter prompter;

    DialogDeviceManage dock(QList<DEV_STATE>(), nullptr);
    QVERIFY(DockWalk::waitForDevice(&dock, kDev));
    auto *tree = dock.findChild<QTreeWidget *>(QStringLiteral("treeWidget"));
    QTreeWidgetItem *row = DockWalk::channelRow(&dock, kDev, DockWalk::Port::LIN, 0);
    QVERIFY(row);
    QTRY_VERIFY(qobject_cast<QPushButton *>(tree->itemWidget(row, 1))->isEnabled());
    QPushButton *opener = qobject_cast<QPushButton *>(tree->itemWidget(row, 1));
    if (started) {
        QString problem;
        QVERIFY2(DockWalk::startChannel(&dock, {kDev, DockWalk::Port::LIN, 0, BUS_LIN, {}}, &problem),
                 qPrintable(problem));
        QTRY_VERIFY(!dock.isDeviceBusy(int(kDev)));
        // A started channel's dialog opens from the device row ("start all").
        opener = qobject_cast<QPushButton *>(tree->itemWidget(DockWalk::deviceRow(&dock, kDev), 1));
    }
    QVERIFY(opener && opener->isEnabled());
    const ChannelState before = channelState(BusKind::Lin, kDev, 0);
    QCOMPARE(before.initialised, started);

    bool sweeping = false;
    bool idle = false;
    bool listed = false;
    bool stillHeld = false;
    bool workerThere = false;
    std::size_t closeBegin = 0;
    std::size_t closeEnd = 0;
    QPointer<QThread> worker;
    const bool opened = DetectionWalk::run(
        opener, QStringLiteral("pushButtonAutoBaudRate"), QStringLiteral("radioButtonLIN"),
        [&](QPointer<QDialog> channelDialog, QPointer<QDialog> window) {
            QPointer<DialogAutoBaudRate> dlg = qobject_cast<DialogAutoBaudRate *>(window.data());
            if (!dlg)
                return;
            startSweep(*dlg, 2000, 20000, haveMaster, held ? 7 : 0);
            sweeping = QTest::qWaitFor(
                [&] { return held ? g_holding.load() : callCount(haveMaster ? "UART_Read" : "LIN_EX_MasterRead") > 3; },
                10000);
            sweeping = sweeping && RunningWork::running().contains(dlg.data());
            worker = g_worker.load();
            closeBegin = callLog().size();
            switch (Away(way)) {
            case Away::CloseButton:
                dlg->close();
                break;
            case Away::Esc: {
                QWidget *focus = dlg->focusWidget();
                QTest::keyClick(focus ? focus : dlg.data(), Qt::Key_Escape);
                break;
            }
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
            listed = RunningWork::runningNames() == QStringList{QStringLiteral("波特率自动识别")};
            idle = Away(way) == Away::ChannelDialog ? !dlg : (!dlg->detecting() && dlg->isVisible() == (Away(way) == Away::ProgramEnd));
            g_release.store(true);
        });
    QVERIFY(opened);
    QVERIFY(sweeping);
    QVERIFY(idle); // the window is idle (or gone) when the close returns
    if (held) {
        QVERIFY(stillHeld); // the close did not wait for the worker's period
        QVERIFY(listed);    // the worker is running work until it has ended
        QVERIFY(workerThere);
    }
    QTRY_VERIFY(RunningWork::running().isEmpty());
    QTRY_VERIFY(!worker); // its thread has gone

    const ChannelState after = channelState(BusKind::Lin, kDev, 0);
    QStringList setBack;
    if (started) {
        QVERIFY(after.initialised);
        QCOMPARE(after.uart, before.uart);
        QCOMPARE(after.master, before.master);
        QCOMPARE(after.bitrate, before.bitrate);
        QCOMPARE(after.startTimeMs, before.startTimeMs); // its records go on on their time line
        setBack = QStringList{QStringLiteral("LIN_EX_Init(19200, %1)").arg(before.master ? 1 : 0),
                              QStringLiteral("LIN_EX_ReadStartTime()"),
                              QStringLiteral("LIN_EX_SetVbatOut(1)"),
                              QStringLiteral("LIN_EX_SetStartTime(%1)").arg(before.startTimeMs)};
    } else {
        QVERIFY(after.initialised);
        QVERIFY(!after.master);
        QVERIFY(!after.uart);
        QCOMPARE(after.bitrate, 19200u);
        setBack = QStringList{QStringLiteral("LIN_EX_Init(19200, 0)")};
    }
    const QString problem = DetectionWalk::setBackProblem(
        DetectionWalk::channelCalls(kDev, 0, {QStringLiteral("LIN_"), QStringLiteral("UART_")}, closeBegin), closeEnd,
        setBack);
    QVERIFY2(problem.isEmpty(), qPrintable(problem));
    QVERIFY2(prompter.prompts().isEmpty(), qPrintable(prompter.texts().join(QLatin1Char('\n')))); // a closed sweep announces nothing
}

FERRO_TEST_MAIN(TestLinDialogs)
