// The online run every bridge window shares (OnlineConversionPart): the
// thread it runs and ticks, what the window shows and locks while it runs,
// and the end of the thread's adapter calls at its stop (call log), in a
// window that is nothing but the part.

#include "metatypes.h"
#include "onlineconversionpart.h"
#include "podlink.h"
#include "podlink_sim.h"
#include "testenv.h"
#include "threadcanrelay.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>
#include <QtTest>

#include "quiet.h"

#include <atomic>

namespace {

const uint32_t kDev = 0x43000103;  // the adapter that relays
const uint32_t kPeer = 0x43000104; // a node on both of its buses

// A thread that counts its ticks and runs until stopped.
class CountingThread : public QThread
{
public:
    void stop() { m_run = false; }
    void tick() { ++ticks; }
    std::atomic_int ticks{0};

protected:
    void run() override
    {
        while (m_run)
            QThread::msleep(1);
    }

private:
    std::atomic_bool m_run{true};
};

struct Window
{
    QWidget widget;
    QPushButton *button = nullptr;
    OnlineConversionPart *part = nullptr;

    Window()
    {
        auto *v = new QVBoxLayout(&widget);
        button = new QPushButton(QStringLiteral("Start"), &widget);
        v->addWidget(button);
        part = new OnlineConversionPart(&widget, button, QStringLiteral("Start"), QStringLiteral("Stop"));
        widget.resize(400, 300);
    }
};

QPoint centreOf(const QWidget *w)
{
    return w->geometry().center();
}

void openClassic(uint32_t handle)
{
    podsim::DeviceSetup s;
    s.handle = handle;
    s.product = "PODLCANB";
    s.canfd = 0;
    s.wirePairs = false; // CAN1 and CAN2 on buses of their own
    std::string e;
    QVERIFY2(podsim::createDevice(s, &e), e.c_str());
    QCOMPARE(DEV_OpenUsb(int(handle)), 1);
    for (int ch = 0; ch < 2; ++ch) {
        CAN_INIT_CONFIG c = {};
        QCOMPARE(CAN_CalcBaudRate(int(handle), &c, 500000), 0);
        QCOMPARE(CAN_InitChannel(int(handle), uint8_t(ch), &c), 0);
        QCOMPARE(CAN_StartReceive(int(handle), uint8_t(ch)), 0);
    }
}

CAN_MSG frame(uint32_t id)
{
    CAN_MSG m = {};
    m.ID = id;
    m.DataLen = 2;
    m.Data[0] = 0x11;
    m.Data[1] = 0x22;
    return m;
}

int receivedOn(uint32_t handle, int ch)
{
    int n = 0;
    CAN_MSG buf[64];
    int got;
    while ((got = CAN_GetMsgWithSize(int(handle), uint8_t(ch), buf, 64)) > 0)
        for (int i = 0; i < got; ++i)
            n += (buf[i].Flags & 0x80) ? 0 : 1;
    return n;
}

} // namespace

class TestOnlineConversionPart : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { registerCoreMetaTypes(); }
    void init() { podsim::reset(); }
    void cleanup() { podsim::reset(); }

    void runsTicksShowsAndStops();
    void stopEndsTheAdapterCalls();
    void windowGoingEndsTheThread();
};

void TestOnlineConversionPart::runsTicksShowsAndStops()
{
    Window w;
    w.widget.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.widget));
    QVERIFY(!w.part->thread());
    QVERIFY(!w.part->busyLabel()->isVisible());

    auto *thread = new CountingThread;
    QPointer<QThread> guard(thread);
    w.part->start(thread);
    w.part->showRunning(QStringLiteral("Converting"));
    QCOMPARE(w.part->thread(), static_cast<QThread *>(thread));
    QVERIFY(thread->isRunning());
    // Ticked from the GUI thread every 10 ms.
    QTRY_VERIFY(thread->ticks.load() >= 3);
    QCOMPARE(w.button->text(), QStringLiteral("Stop"));
    QLabel *busy = w.part->busyLabel();
    QVERIFY(busy->isVisible());
    QCOMPARE(busy->text(), QStringLiteral("Converting"));
    QCOMPARE(centreOf(busy), w.widget.rect().center());
    // The label stays in the middle of a resized window.
    w.widget.resize(700, 500);
    QTRY_COMPARE(centreOf(busy), w.widget.rect().center());

    w.part->stopThread("the test thread");
    QVERIFY(guard.isNull()); // joined and deleted
    QVERIFY(!w.part->thread());
    // Stopped, the window still shows the run until it says otherwise.
    QVERIFY(w.part->shownRunning());
    w.part->showStopped();
    QVERIFY(!w.part->shownRunning());
    QCOMPARE(w.button->text(), QStringLiteral("Start"));
    QVERIFY(!busy->isVisible());

    // A run of the adapter's own: shown, no thread.
    w.part->showRunning(QStringLiteral("Relaying"));
    QVERIFY(!w.part->thread());
    QCOMPARE(w.button->text(), QStringLiteral("Stop"));
    w.part->stopThread("nothing");
    w.part->showStopped();
}

// The software relay through the part on the simulated adapter: it relays
// while it runs; after the stop it reads and sends nothing more.
void TestOnlineConversionPart::stopEndsTheAdapterCalls()
{
    openClassic(kDev);
    openClassic(kPeer);
    QVERIFY(podsim::connect(podsim::BusKind::Can, kDev, 0, kPeer, 0));
    QVERIFY(podsim::connect(podsim::BusKind::Can, kDev, 1, kPeer, 1));
    DEV_STATE dev;
    dev.DevHandle = int32_t(kDev);
    dev.CANChannelNum = 2;
    dev.CANChStarted[0] = dev.CANChStarted[1] = 1;
    CAN_RELAY_DATA rule = {};
    rule.CAN1.ID = 0x100;
    rule.CAN2.ID = 0x200;
    rule.ConvertType = 0; // CAN1 -> CAN2, the frame as received

    Window w;
    auto *relay = new ThreadCANRelay(dev, {rule});
    QPointer<QThread> guard(relay);
    w.part->start(relay);
    const CAN_MSG m = frame(0x100);
    QCOMPARE(CAN_SendMsg(int(kPeer), 0, &m, 1), 1);
    int relayed = 0;
    QTRY_VERIFY((relayed += receivedOn(kPeer, 1)) > 0);
    QCOMPARE(relayed, 1);
    QVERIFY(podsim::callCount("CAN_SendMsg") >= 2); // the peer's and the relay's

    w.part->stopThread("the software relay");
    QVERIFY(guard.isNull());
    podsim::clearCallLog();
    QCOMPARE(CAN_SendMsg(int(kPeer), 0, &m, 1), 1);
    expectQuietFor(50);
    for (const podsim::CallRecord &c : podsim::callLog())
        QVERIFY2(c.handle != kDev, c.function.c_str());
    QCOMPARE(receivedOn(kPeer, 1), 0);
}

// A window that goes with its thread running ends the thread first.
void TestOnlineConversionPart::windowGoingEndsTheThread()
{
    auto *w = new Window;
    auto *thread = new CountingThread;
    QPointer<QThread> guard(thread);
    w->part->start(thread);
    QVERIFY(thread->isRunning());
    delete w;
    QVERIFY(guard.isNull());
}

QTEST_MAIN(TestOnlineConversionPart)
#include "tst_onlineconversionpart.moc"
