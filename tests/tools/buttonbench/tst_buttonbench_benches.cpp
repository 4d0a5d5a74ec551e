// The benches: positions, connections made once, start and stop, the
// backlight cycle with a short minute, stop reaching vacated panels, the
// windows (controls, close), and the LIN button test against the simulated
// QZ8W switch.
#include "benchengine.h"
#include "devicerecovery.h"
#include "deviceservice.h"
#include "buttonbenches.h"
#include "dialogcarbnttest.h"
#include "englishui.h"
#include "fitcontents.h"
#include "podlink.h"
#include "podlink_sim.h"
#include "podlink_sim_button.h"
#include "quiet.h"
#include "testenv.h"
#include "threadgetdata.h"
#include "threadsignalspy.h"

#include <QComboBox>
#include <QGroupBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTimer>
#include <QtTest>

#include <cstring>
#include <memory>

using namespace ButtonBench;
using namespace podsim;

namespace {

const uint32_t kFd = 0x53120001;

DEV_STATE dev(uint32_t handle, bool ch0 = true)
{
    DEV_STATE d;
    d.DevHandle = int32_t(handle);
    d.CANFDSupport = 1;
    d.CANChannelNum = 2;
    d.LINChannelNum = 2;
    d.CANChStarted[0] = ch0 ? 1 : 0;
    d.ModelName = QStringLiteral("KQV0503");
    return d;
}

QList<DEV_STATE> devices(int n)
{
    QList<DEV_STATE> list;
    for (int i = 0; i < n; ++i)
        list << dev(0x5A0B0C00u + uint32_t(i));
    return list;
}

struct Bench
{
    std::vector<std::unique_ptr<PanelEngine>> owned;
    QVector<PanelEngine *> panels;
    std::unique_ptr<BenchEngine> engine;

    explicit Bench(Module m)
    {
        for (int i = 0; i < BenchEngine::kPositions; ++i) {
            owned.emplace_back(new PanelEngine(m, nullptr, false));
            panels << owned.back().get();
        }
        engine.reset(new BenchEngine(benchStyle(m), panels));
    }
};

CANFD_MSG key156(uint8_t b0)
{
    CANFD_MSG m;
    std::memset(&m, 0, sizeof m);
    m.ID = 0x156;
    m.DLC = 8;
    m.Data[0] = b0;
    return m;
}

} // namespace

class TestButtonBenches : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(EnglishUi::install()); }
    void init();
    void positionsOfSevenDevices();
    void connectionsMadeOnce();
    void startStopAndLevel();
    void cycleWithShortMinute();
    void stopReachesVacatedPanels();
    void tw4kBacklightOn();
    void benchWindows();
    void closingStopsAndDestroys();
    void qz8wSwitchToggles();
    void linTestCloseJoinsThread();
    void linTestLostAdapter();
    void defaultScenarioBench();
    void codedBenchesShowLiveKeys_data();
    void codedBenchesShowLiveKeys();
    void codedBenchesOneAfterAnother();
};

void TestButtonBenches::init()
{
    reset();
    useVirtualClock(false);
}

void TestButtonBenches::positionsOfSevenDevices()
{
    Bench b(Module::Generic);
    b.engine->updateDevPanels(devices(7));
    for (int i = 0; i < 6; ++i) {
        QVERIFY(b.engine->shown(i));
        QCOMPARE(b.panels[i]->devState().DevHandle, int(0x5A0B0C00u + uint32_t(i)));
    }
    QCOMPARE(b.engine->title(0), QStringLiteral("5a0b0c00"));
    Bench coded(Module::JD9S);
    coded.engine->updateDevPanels(devices(3));
    QCOMPARE(coded.engine->title(2), QStringLiteral("5A0B0C02"));
    QVERIFY(!coded.engine->shown(3));
}

void TestButtonBenches::connectionsMadeOnce()
{
    Bench b(Module::Generic);
    const QList<DEV_STATE> list = devices(2);
    for (int i = 0; i < 3; ++i)
        b.engine->updateDevPanels(list);
    // Press, release, press in one list: two presses when the list arrives once.
    b.engine->on_gotNewData(list.at(0).DevHandle, char(0), QList<CANFD_MSG>{key156(1), key156(0), key156(1)});
    QCOMPARE(b.panels[0]->decoder().count(0), 2u);
    QCOMPARE(b.panels[1]->decoder().count(0), 0u); // another device's list
    QSignalSpy sent(b.engine.get(), qOverload<int, char, QList<CANFD_MSG>>(&BenchEngine::gotSendData));
    emit b.panels[0]->gotNewData(list.at(0).DevHandle, char(0), QList<CANFD_MSG>{key156(0)});
    QCOMPARE(sent.count(), 1);

    // BH7R_P: the panels' LIN lists reach the main window once, unchanged.
    Bench p(Module::BH7R_P);
    for (int i = 0; i < 3; ++i)
        p.engine->updateDevPanels(list);
    QSignalSpy lin(p.engine.get(), &BenchEngine::linData);
    LIN_EX_MSG r;
    std::memset(&r, 0, sizeof r);
    r.PID = 0x55;
    emit p.panels[1]->gotNewData(list.at(1).DevHandle, char(0), QList<LIN_EX_MSG>{r});
    QCOMPARE(lin.count(), 1);
    QCOMPARE(lin.last().at(0).toInt(), list.at(1).DevHandle);
}

void TestButtonBenches::startStopAndLevel()
{
    Bench b(Module::Generic);
    b.engine->updateDevPanels(devices(2));
    for (PanelEngine *p : b.panels)
        p->setTestRunning(false);
    b.engine->setLevel(5);
    b.engine->setTestState(true);
    QVERIFY(b.panels[0]->testRunning() && b.panels[1]->testRunning());
    QVERIFY(!b.panels[2]->testRunning());
    QCOMPARE(b.panels[1]->backLightLevel(), 5);
    QVERIFY(!b.engine->cycleTimerRunning()); // "Always on": no cycle
    QCOMPARE(b.engine->lamp(), -1);
    b.engine->setTestState(false);
    QVERIFY(!b.panels[0]->testRunning());

    // A slider drag reaches all six panels.
    Bench c(Module::BH7R);
    c.engine->updateDevPanels(devices(1));
    c.engine->sliderMoved(77);
    for (PanelEngine *p : c.panels)
        QCOMPARE(p->backLightLevel(), 77);
}

void TestButtonBenches::cycleWithShortMinute()
{
    Bench b(Module::Generic);
    b.engine->updateDevPanels(devices(2));
    b.engine->setMinuteMs(20);
    b.engine->setCycleMode(1);
    b.engine->setTimes(1, 2);
    b.engine->setLevel(3);
    QSignalSpy lamp(b.engine.get(), &BenchEngine::lampChanged);
    b.engine->setTestState(true);
    QCOMPARE(b.engine->lamp(), 1);
    QVERIFY(b.engine->cycleOnPhase());
    QCOMPARE(b.engine->cycleIntervalMs(), 20);
    QCOMPARE(b.panels[0]->backLightLevel(), 3);
    b.engine->fireCycle();
    QCOMPARE(b.engine->lamp(), 0);
    QCOMPARE(b.panels[0]->backLightLevel(), 0);
    QCOMPARE(b.panels[1]->backLightLevel(), 0);
    QCOMPARE(b.engine->cycleIntervalMs(), 40);
    b.engine->fireCycle();
    QCOMPARE(b.engine->lamp(), 1);
    QCOMPARE(b.panels[0]->backLightLevel(), 3);
    QCOMPARE(b.engine->cycleIntervalMs(), 20);
    // The real timer goes on by itself.
    const int changes = lamp.count();
    QTRY_VERIFY_WITH_TIMEOUT(lamp.count() >= changes + 2, 2000);
    // Off time 0: the off phase keeps the on phase's timer.
    b.engine->setTestState(false);
    QVERIFY(!b.engine->cycleTimerRunning());
    b.engine->setTimes(1, 0);
    b.engine->setTestState(true);
    b.engine->fireCycle();
    QCOMPARE(b.engine->cycleIntervalMs(), 20);
    QVERIFY(b.engine->cycleTimerRunning());
    b.engine->setTestState(false);
    // On time 0: no cycle at all.
    b.engine->setTimes(0, 1);
    b.engine->setTestState(true);
    QVERIFY(!b.engine->cycleTimerRunning());
    b.engine->setTestState(false);
}

void TestButtonBenches::stopReachesVacatedPanels()
{
    Bench b(Module::JD9S);
    b.engine->updateDevPanels(devices(3));
    b.engine->setTestState(true);
    QVERIFY(b.panels[2]->testRunning());
    b.engine->updateDevPanels(devices(1));
    QVERIFY(!b.engine->shown(2));
    QVERIFY(!b.panels[1]->testRunning()); // its position emptied: stopped
    QVERIFY(!b.panels[2]->testRunning());
    b.panels[5]->setTestRunning(true);
    b.engine->setTestState(false);
    for (PanelEngine *p : b.panels)
        QVERIFY(!p->testRunning());
}

void TestButtonBenches::tw4kBacklightOn()
{
    Bench b(Module::TW4K);
    QCOMPARE(b.engine->lamp(), 1); // green from the start
    b.engine->updateDevPanels(devices(2));
    b.engine->setTestState(true);
    QCOMPARE(b.panels[0]->backLightOn(), 1);
    QCOMPARE(b.panels[0]->backLightLevel(), 200);
    b.engine->setTestState(false);
    QCOMPARE(b.panels[0]->backLightOn(), 0);
    QCOMPARE(b.engine->lamp(), 0);
    b.engine->setCycleMode(0); // "Always on" switches every panel's backlight on
    for (PanelEngine *p : b.panels)
        QCOMPARE(p->backLightOn(), 1);
}

void TestButtonBenches::benchWindows()
{
    DeviceSetup s;
    s.handle = kFd;
    s.canfd = 1;
    s.canChannels = 2;
    s.linChannels = 2;
    QVERIFY(createDevice(s));
    DEV_OpenUsb(int(kFd));
    {
        ButtonBenchDialog bench(*findBench(Module::Generic), devices(3));
        QVERIFY(!bench.positionBox(0)->isHidden());
        QVERIFY(bench.positionBox(3)->isHidden());
        QCOMPARE(bench.positionBox(1)->title(), QStringLiteral("5a0b0c01"));
        auto *start = bench.findChild<QPushButton *>(QStringLiteral("pushButtonStart"));
        start->click();
        QCOMPARE(start->text(), QStringLiteral("Stop"));
        QVERIFY(!bench.findChild<QComboBox *>(QStringLiteral("comboBoxLigthLevel"))->isEnabled());
        start->click();
        QCOMPARE(start->text(), QStringLiteral("Start"));
    }
    {
        // GL6Y: no control row; DIO_Init(pin 0) for every shown device.
        clearCallLog();
        QList<DEV_STATE> list{dev(kFd)};
        ButtonBenchDialog bench(*findBench(Module::GL6Y), list);
        QVERIFY(bench.findChild<QPushButton *>(QStringLiteral("pushButtonStart"))->isHidden());
        QCOMPARE(callCount("DIO_Init"), 1);
        bench.on_DevStateChanged(list);
        QCOMPARE(callCount("DIO_Init"), 2);
    }
    {
        ButtonBenchDialog pavo(*findBench(Module::UMAT), devices(1));
        pavo.setVariantMode(true);
        for (int i = 0; i < 6; ++i)
            QVERIFY(pavo.panel(i)->engine()->variantMode());
        QCOMPARE(pavo.findChild<QSlider *>()->value(), 1);
    }
}

void TestButtonBenches::closingStopsAndDestroys()
{
    QPointer<ButtonBenchDialog> bench = makeBench(Module::BH7R, devices(2));
    bench->show();
    bench->findChild<QPushButton *>(QStringLiteral("pushButtonStart"))->click();
    PanelEngine *p = bench->panel(0)->engine();
    QSignalSpy destroyed(p, &QObject::destroyed);
    QVERIFY(p->testRunning());
    bench->close();
    QVERIFY(!p->testRunning()); // stopped at close
    QTRY_VERIFY(bench.isNull()); // and destroyed, not kept hidden
    QCOMPARE(destroyed.count(), 1);
}

void TestButtonBenches::qz8wSwitchToggles()
{
    useVirtualClock(true);
    DeviceSetup s;
    s.handle = kFd;
    s.canfd = 1;
    s.canChannels = 2;
    s.linChannels = 2;
    QVERIFY(createDevice(s));
    DEV_OpenUsb(int(kFd));
    const std::string sw = addNode("qz8wSwitch", kFd, 1);
    QVERIFY(!sw.empty());
    QVERIFY(setQz8wKeys(sw, 0, 0));
    Qz8wPoll poll(int(kFd), 0);
    poll.begin();
    QList<Qz8wPoll::KeyEvent> ev;
    advanceMs(60);
    poll.pass(&ev);
    QVERIFY(ev.isEmpty());
    QCOMPARE(qz8wCommand(sw), 0);
    // The switch releases FUEL_SW (input pin 1 high) at its first tick.
    advanceMs(100);
    poll.pass(&ev);
    QCOMPARE(ev.size(), 1);
    QCOMPARE(ev[0].key, 0);
    QCOMPARE(ev[0].state, 0);
    ev.clear();
    clearCallLog();
    QVERIFY(setQz8wKeys(sw, 0x04, 0)); // HYBRID pressed
    advanceMs(60);
    QList<LIN_EX_MSG> recs = poll.pass(&ev);
    QCOMPARE(ev.size(), 1);
    QCOMPARE(ev[0].key, 1);
    QCOMPARE(ev[0].state, 1);
    bool answer = false;
    for (const LIN_EX_MSG &r : recs)
        if (r.PID == 0x20 && r.DataLen > 1)
            answer = (r.ChannelKind >> 4) == 2;
    QVERIFY(answer);
    QCOMPARE(callCount("LIN_EX_MasterStartSch"), 0);
    ev.clear();
    QVERIFY(setQz8wKeys(sw, 0, 0)); // released: bit 0 of the command flips, the schedule restarts
    advanceMs(60);
    poll.pass(&ev);
    QCOMPARE(ev.size(), 1);
    QCOMPARE(ev[0].state, 0);
    QCOMPARE(int(poll.command()), 0x01);
    QCOMPARE(callCount("LIN_EX_MasterStartSch"), 1);
    advanceMs(60);
    QCOMPARE(qz8wCommand(sw), 0x01);
    // ELECTRIC released twice: bit 2 goes to 1, then back to 0.
    for (int i = 0; i < 2; ++i) {
        QVERIFY(setQz8wKeys(sw, 0, 0x01));
        advanceMs(60);
        poll.pass(&ev);
        QVERIFY(setQz8wKeys(sw, 0, 0));
        advanceMs(60);
        poll.pass(&ev);
        QCOMPARE(int(poll.command()) & 0x04, i == 0 ? 0x04 : 0);
    }
    // E-SAVE
    QVERIFY(setQz8wKeys(sw, 0x20, 0));
    advanceMs(60);
    poll.pass(&ev);
    QVERIFY(setQz8wKeys(sw, 0, 0));
    advanceMs(60);
    poll.pass(&ev);
    QCOMPARE(int(poll.command()), 0x11);
    advanceMs(60);
    QCOMPARE(qz8wCommand(sw), 0x11);
    // FUEL_SW on input pin 1, pressed = 0.
    ev.clear();
    QVERIFY(setDigitalInputs(kFd, 0x0));
    poll.pass(&ev);
    QCOMPARE(ev.size(), 1);
    QCOMPARE(ev[0].state, 1);
    poll.end();
    QVERIFY(!channelState(BusKind::Lin, kFd, 0).scheduleRunning);
    useVirtualClock(false);
}

void TestButtonBenches::linTestCloseJoinsThread()
{
    DeviceSetup s;
    s.handle = kFd;
    s.canfd = 1;
    s.canChannels = 2;
    s.linChannels = 2;
    QVERIFY(createDevice(s));
    DEV_OpenUsb(int(kFd));
    QVERIFY(!addNode("qz8wSwitch", kFd, 1).empty());
    DEV_STATE d = dev(kFd);
    d.LINChStarted[1] = 1;
    d.LINConfig[1].MasterMode = 1;
    d.LINChStarted[0] = 1;
    d.LINConfig[0].MasterMode = 0; // a slave channel gives no item
    QPointer<DialogCarBntTest> w = new DialogCarBntTest({d});
    QCOMPARE(w->channelBox()->count(), 1);
    QCOMPARE(w->channelBox()->itemText(0), QStringLiteral("KQV0503-[53120001][LIN2]"));
    auto *start = w->findChild<QPushButton *>(QStringLiteral("pushButtonStart"));
    QSignalSpy lists(w.data(), &DialogCarBntTest::gotNewData);
    start->click();
    QVERIFY(w->running());
    QTRY_VERIFY(lists.count() > 2);
    // Stop and start again: the old thread ends before the new schedule
    // starts, so its stop cannot kill the new schedule.
    start->click();
    QVERIFY(!w->running());
    start->click();
    QVERIFY(w->running());
    QTRY_VERIFY(channelState(BusKind::Lin, kFd, 1).scheduleRunning);
    expectQuietFor(50); // the old thread's end does not stop it
    QVERIFY(channelState(BusKind::Lin, kFd, 1).scheduleRunning);
    clearCallLog();
    w->close();
    QCOMPARE(callCount("LIN_EX_MasterStopSch"), 1); // joined: the schedule is stopped now
    QVERIFY(!channelState(BusKind::Lin, kFd, 1).scheduleRunning);
    QTRY_VERIFY(w.isNull());
}

// A failed read reconnects the adapter the shared way; one that stays away
// is lost (the device dock is told) and the test ends by itself: the
// button and the boxes as before a start.
void TestButtonBenches::linTestLostAdapter()
{
    static std::atomic<qint64> clock{0};
    DeviceService::setClock({[] { return clock.load(); }, [](int ms) { clock += ms; }});
    DeviceSetup s;
    s.handle = kFd;
    s.canfd = 1;
    s.canChannels = 2;
    s.linChannels = 2;
    QVERIFY(createDevice(s));
    DEV_OpenUsb(int(kFd));
    QVERIFY(!addNode("qz8wSwitch", kFd, 1).empty());
    DEV_STATE d = dev(kFd);
    d.LINChStarted[1] = 1;
    d.LINConfig[1].MasterMode = 1;
    QPointer<DialogCarBntTest> w = new DialogCarBntTest({d});
    auto *start = w->findChild<QPushButton *>(QStringLiteral("pushButtonStart"));
    ThreadSignalSpy lost(DeviceRecovery::notifier(), &DeviceRecovery::Notifier::deviceLost);
    start->click();
    QVERIFY(w->running());
    QVERIFY(!w->channelBox()->isEnabled());
    QVERIFY(unplug(kFd));
    QTRY_VERIFY(!w->running());
    QCOMPARE(lost.count(), 1);
    QVERIFY(DeviceRecovery::isLost(int(kFd)));
    // The window learns of its thread's end through the event loop.
    QTRY_VERIFY(w->channelBox()->isEnabled());
    QCOMPARE(start->text(), DialogCarBntTest::tr("开始"));
    delete w;
    DeviceService::resetTimingsAndClock();
    DeviceRecovery::forget();
}

// The generic bench on the default scenario's CAN FD adapter: its module
// wakes on the panel's frames, keys light up and counters count.
void TestButtonBenches::defaultScenarioBench()
{
    QVERIFY(loadScenarioFile("default"));
    const uint32_t h = 0x53010203;
    QCOMPARE(DEV_OpenUsb(int(h)) & 0xFF, 1);
    for (uint8_t ch : {uint8_t(0), uint8_t(1)}) {
        CANFD_INIT_CONFIG cfg;
        std::memset(&cfg, 0, sizeof cfg);
        QCOMPARE(CANFD_CalcBaudRate(int(h), &cfg, 500000, 2000000), 0);
        QCOMPARE(CANFD_InitChannel(int(h), ch, &cfg), 0);
        CANFD_StartReceive(int(h), ch);
    }
    DEV_STATE d = dev(h);
    d.ModelName = QString::fromStdString(modelName(h));
    d.CANChStarted[1] = 1;
    QPointer<ButtonBenchDialog> bench = makeBench(Module::Generic, {d});
    FitContents::apply(bench); // as the main window opens it
    bench->resize(1200, 420);
    bench->show();
    // The main window's part: the channel's frames go to the bench.
    QTimer poll;
    connect(&poll, &QTimer::timeout, bench.data(), [&] {
        CANFD_MSG buf[256];
        const int n = CANFD_GetMsg(int(h), 0, buf, 256);
        if (n > 0 && bench)
            bench->on_gotNewData(int(h), char(0), QList<CANFD_MSG>(buf, buf + n).toVector().toList());
    });
    poll.start(20);
    auto *level = bench->findChild<QComboBox *>(QStringLiteral("comboBoxLigthLevel"));
    level->setCurrentIndex(5);
    bench->findChild<QPushButton *>(QStringLiteral("pushButtonStart"))->click();
    bench->on_gotNewData(int(h), char(0), QList<CANFD_MSG>());
    const std::string node = "buttonModule@0x53010203/CAN1";
    QTRY_VERIFY_WITH_TIMEOUT(buttonModuleAwake(node), 3000);
    QCOMPARE(QString::fromStdString(buttonModuleVariant(node)), QStringLiteral("generic"));
    const PanelDecoder &dec = bench->panel(0)->engine()->decoder();
    QTRY_VERIFY_WITH_TIMEOUT(dec.count(0) + dec.count(1) > 0, 5000);
    // The level reaches the module's received frames: 0x1B2 byte 3 = 5 << 3.
    bool levelHeard = false;
    for (const HeardFrame &f : buttonModuleHeard(node))
        levelHeard = levelHeard || (f.id == 0x1B2 && f.data[3] == 0x28);
    QVERIFY(levelHeard);
    bench->close();
    QTRY_VERIFY(bench.isNull());
    // No bench, no traffic: the module falls asleep.
    poll.stop();
    QTRY_VERIFY_WITH_TIMEOUT(!buttonModuleAwake(node), 3000);
    const long long sent = buttonModuleFramesSent(node);
    expectQuietFor();
    QCOMPARE(buttonModuleFramesSent(node), sent);
}

void TestButtonBenches::codedBenchesShowLiveKeys_data()
{
    QTest::addColumn<int>("module");
    QTest::addColumn<bool>("pavo");
    QTest::addColumn<QString>("variant");
    // Every bench of the table that names its product (the generic bench:
    // defaultScenarioBench).
    for (const BenchDef &b : benches())
        if (b.namedInTitle)
            QTest::newRow(b.name) << int(b.module) << b.variant << QString::fromLatin1(b.name);
}

namespace {

// The default scenario's CAN FD adapter opened with CAN1 and CAN2 started,
// as the main window leaves it for the benches.
bool openBenchAdapter(uint32_t h)
{
    if (!loadScenarioFile("default") || (DEV_OpenUsb(int(h)) & 0xFF) != 1)
        return false;
    for (uint8_t ch : {uint8_t(0), uint8_t(1)}) {
        CANFD_INIT_CONFIG cfg;
        std::memset(&cfg, 0, sizeof cfg);
        if (CANFD_CalcBaudRate(int(h), &cfg, 500000, 2000000) != 0 || CANFD_InitChannel(int(h), ch, &cfg) != 0)
            return false;
        CANFD_StartReceive(int(h), ch);
    }
    return true;
}

// Opens the coded bench of `module` on the adapter, starts its test and
// waits until the module on CAN1 plays `variant` and the panel counts its
// keys; the bench is closed on return.
void runCodedBench(uint32_t h, Module module, bool pavo, const QString &variant)
{
    QPointer<ButtonBenchDialog> bench = makeBench(module, {dev(h)});
    if (pavo)
        bench->setVariantMode(true);
    // The title names the product the bench tests, as its menu entry does.
    QCOMPARE(bench->windowTitle(), QStringLiteral("Button Test (%1)").arg(variant));
    bench->show();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, bench.data(), [&] {
        CANFD_MSG buf[256];
        const int n = CANFD_GetMsg(int(h), 0, buf, 256);
        if (n > 0 && bench)
            bench->on_gotNewData(int(h), char(0), QList<CANFD_MSG>(buf, buf + n).toVector().toList());
    });
    poll.start(20);
    auto *start = bench->findChild<QPushButton *>(QStringLiteral("pushButtonStart"));
    if (!start->isHidden())
        start->click();
    const std::string node = "buttonModule@0x53010203/CAN1";
    QTRY_VERIFY_WITH_TIMEOUT(buttonModuleAwake(node), 3000);
    QTRY_COMPARE_WITH_TIMEOUT(QString::fromStdString(buttonModuleVariant(node)), variant, 3000);
    const PanelDecoder &dec = bench->panel(0)->engine()->decoder();
    auto counted = [&dec] {
        uint32_t n = 0;
        for (size_t k = 0; k < dec.def().keys.size(); ++k)
            n += dec.count(int(k));
        return n;
    };
    QTRY_VERIFY_WITH_TIMEOUT(counted() > 0, 5000);
    QCOMPARE(QString::fromStdString(buttonModuleVariant(node)), variant);
    if (module == Module::R362)
        QCOMPARE(digitalOutputs(h) & 1u, 0u); // key frames keep the watchdog pin reset
    poll.stop();
    bench->close();
    QTRY_VERIFY(bench.isNull());
}

} // namespace

// Each coded bench on the default scenario's CAN FD adapter: the module
// takes its variant from the bench and the panel shows its keys.
void TestButtonBenches::codedBenchesShowLiveKeys()
{
    QFETCH(int, module);
    QFETCH(bool, pavo);
    QFETCH(QString, variant);
    const uint32_t h = 0x53010203;
    QVERIFY(openBenchAdapter(h));
    runCodedBench(h, Module(module), pavo, variant);
}

// Benches opened one after another on the same adapter, each right after
// the one before was closed (the module still awake from it): every bench
// gets its own module. BH7R_KB reads the input pin as GL6Y does, without
// initialising it first; after GL6Y it is told apart once the pin has not
// been read for a second.
void TestButtonBenches::codedBenchesOneAfterAnother()
{
    const uint32_t h = 0x53010203;
    QVERIFY(openBenchAdapter(h));
    const struct
    {
        Module module;
        bool pavo;
        const char *variant;
        int pauseMs; // before the bench opens
    } runs[] = {{Module::TW4K, false, "TW4K", 0},       {Module::R362, false, "R362", 0},
                {Module::GL6Y, false, "GL6Y", 0},       {Module::BH7R_KB, false, "BH7R_KB", 1200},
                {Module::GL6Y, false, "GL6Y", 0},       {Module::JD9S, false, "JD9S", 0},
                {Module::R362, false, "R362", 0},       {Module::BH7R_KB, false, "BH7R_KB", 0},
                {Module::UMAT, true, "PAVO", 0},        {Module::BH7R, false, "BH7R", 0}};
    for (const auto &r : runs) {
        if (r.pauseMs > 0)
            letRealTimePass(r.pauseMs); // the pin goes unread for that long
        runCodedBench(h, r.module, r.pavo, QLatin1String(r.variant));
        if (QTest::currentTestFailed()) {
            qWarning("the bench of %s, opened after the one before, failed", r.variant);
            return;
        }
    }
}

FERRO_TEST_MAIN(TestButtonBenches)
#include "tst_buttonbench_benches.moc"
