// The hub's tables against the classes they connect: every link of every
// view kind, receive-thread family and tool has its hub end on MainWindow
// (or the device dock), and, for every class registered today, its own end
// on that class with arguments that fit. A connection that fails at run time
// anyway counts as a wiring fault, which fails the test program.

#include "appsettings.h"
#include "dialogdevicemanage.h"
#include "hubregistry.h"
#include "mainwindow.h"
#include "metatypes.h"
#include "podlink_sim.h"
#include "receivethread.h"
#include "testenv.h"
#include "wiringcheck.h"

#include <QDockWidget>
#include <QMetaMethod>
#include <QSet>
#include <QtTest>

#include <memory>

namespace {

// Hub ends that do not exist yet: the relays of buses not built so far.
// A bus adds its pair of relays to MainWindow ("Hub relays" in mainwindow.h)
// when it is built, and takes its lines out of this list; the test fails on
// a line whose end exists, and on a registered class that needs one of these.
const QSet<QByteArray> kExpectedHubGaps = {
};

QByteArray norm(const char *signature)
{
    return QMetaObject::normalizedSignature(signature);
}

bool hasSignal(const QMetaObject *meta, const QByteArray &signature)
{
    return meta->indexOfSignal(signature.constData()) >= 0;
}

bool hasSlot(const QMetaObject *meta, const QByteArray &signature)
{
    // Slots and invokable methods both serve a string-based connection.
    return meta->indexOfSlot(signature.constData()) >= 0 || meta->indexOfMethod(signature.constData()) >= 0;
}

// Collects what is wrong, so one run lists every problem at once.
struct Findings
{
    QSet<QByteArray> missingHubEnds;
    QStringList problems;
    // Hub ends needed by classes that are registered.
    QSet<QByteArray> neededByRegistered;

    // One link: `hubMeta` holds the hub's end (signal when the hub sends),
    // `object` the other end when its class is registered (else null).
    void link(const QString &owner, const QMetaObject *hubMeta, bool hubSends, const QByteArray &hubEnd,
              const QMetaObject *object, const QByteArray &objectEnd)
    {
        const bool hubHas = hubSends ? hasSignal(hubMeta, hubEnd) : hasSlot(hubMeta, hubEnd);
        if (!hubHas)
            missingHubEnds.insert(hubEnd);
        if (!object)
            return;
        neededByRegistered.insert(hubEnd);
        const bool objectHas = hubSends ? hasSlot(object, objectEnd) : hasSignal(object, objectEnd);
        if (!objectHas) {
            problems << QStringLiteral("%1 (%2) lacks the %3 %4").arg(owner, QLatin1String(object->className()),
                                                                       hubSends ? "slot" : "signal",
                                                                       QLatin1String(objectEnd));
            return;
        }
        const QByteArray &signal = hubSends ? hubEnd : objectEnd;
        const QByteArray &slot = hubSends ? objectEnd : hubEnd;
        if (hubHas && !QMetaObject::checkConnectArgs(signal.constData(), slot.constData()))
            problems << QStringLiteral("%1: %2 does not fit %3").arg(owner, QLatin1String(signal), QLatin1String(slot));
    }
};

} // namespace

class TestHubLinks : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyLinkHasBothEnds();
    void failedHubConnectionFailsTheProgram();
};

void TestHubLinks::initTestCase()
{
    podsim::reset();
    podsim::addGateway("*", 0);
    initConfigDir();
    registerCoreMetaTypes();
    Hub::registerBuiltInClasses();
    const auto s = openSettings();
    s->setValue(QStringLiteral("Ferrolyzer/AutoFullScreen"), false);
    s->setValue(QStringLiteral("Ferrolyzer/AutoSoftwareUpdate"), false);
    s->sync();
}

void TestHubLinks::everyLinkHasBothEnds()
{
    const QMetaObject *hub = &MainWindow::staticMetaObject;
    const QMetaObject *dock = &DialogDeviceManage::staticMetaObject;
    Findings f;
    const QList<DEV_STATE> noDevices;

    for (Hub::ViewKind kind : Hub::allViewKinds()) {
        const Hub::ViewKindInfo &info = Hub::viewKind(kind);
        std::unique_ptr<QWidget> view(info.create ? info.create(noDevices, 0, nullptr) : nullptr);
        const QMetaObject *meta = view ? view->metaObject() : nullptr;
        for (const Hub::Link &link : info.links) {
            const bool in = link.direction == Hub::Link::In;
            f.link(QLatin1String(info.dockPrefix), hub, in, norm(in ? link.signal : link.slot), meta,
                   norm(in ? link.slot : link.signal));
        }
    }

    for (int family = 0; family < Hub::kThreadFamilyCount; ++family) {
        const Hub::ThreadFamilyInfo &info = Hub::threadFamily(Hub::ThreadFamily(family));
        const QString owner = QStringLiteral("%1 receive thread").arg(QLatin1String(info.name));
        std::unique_ptr<ReceiveThread> thread(info.create ? info.create(DEV_STATE()) : nullptr);
        const QMetaObject *meta = thread ? thread->metaObject() : nullptr;
        f.link(owner, hub, true, norm("DevStateChanged(QList<DEV_STATE>)"), meta,
               norm("on_DevStateChanged(QList<DEV_STATE>)"));
        if (info.pauseSignal)
            f.link(owner, hub, true, norm(info.pauseSignal), meta, norm("pauseFlagStateChanged(int,int,bool)"));
        f.link(owner, hub, false, norm("on_RetryInitDev(int)"), meta, norm("RetryInitDev(int)"));
        QSet<QByteArray> relayed;
        for (const char *recordList : info.recordLists) {
            const QByteArray slot = norm(QByteArray("on_gotNewData(int,char,") + recordList + ')');
            relayed.insert(norm(QByteArray("gotNewData(int,char,") + recordList + ')'));
            if (!hasSlot(hub, slot))
                f.missingHubEnds.insert(slot);
        }
        if (!meta)
            continue;
        // Every record list the thread sends must be one the hub relays for
        // its family, and each of those must exist on the hub.
        int sends = 0;
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
            const QMetaMethod m = meta->method(i);
            if (m.methodType() != QMetaMethod::Signal || m.name() != "gotNewData")
                continue;
            ++sends;
            const QByteArray signature = m.methodSignature();
            const QByteArray slot = "on_" + signature;
            f.neededByRegistered.insert(slot);
            if (!relayed.contains(signature))
                f.problems << QStringLiteral("%1 sends %2, which its family does not relay").arg(owner, QLatin1String(signature));
        }
        if (sends == 0)
            f.problems << QStringLiteral("%1 (%2) sends no records").arg(owner, QLatin1String(meta->className()));
    }

    // Every tool has its entry in one of the menus, at a place of its own.
    QSet<QPair<int, int>> places;
    QSet<int> menus;
    for (const Hub::ToolMenuInfo &m : Hub::toolMenus())
        menus.insert(int(m.menu));
    for (int t = 0; t < Hub::kToolCount; ++t) {
        const Hub::ToolInfo &info = Hub::toolInfo(Hub::Tool(t));
        QCOMPARE(int(info.tool), t);
        QVERIFY2(info.entry.text && *info.entry.text && info.entry.icon && *info.entry.icon, info.name);
        QVERIFY2(menus.contains(int(info.entry.menu)), info.name);
        const QPair<int, int> place(int(info.entry.menu), info.entry.order);
        QVERIFY2(!places.contains(place), info.name);
        places.insert(place);
        QVERIFY2(Hub::toolsIn(info.entry.menu).contains(info.tool), info.name);
        std::unique_ptr<QWidget> window(info.create ? info.create(noDevices, QLatin1String(info.modeText), nullptr)
                                                    : nullptr);
        QObject *source = window && info.outSource ? info.outSource(window.get()) : window.get();
        for (Hub::ToolLink link : info.links) {
            int sender = 0;
            QByteArray signal, slot;
            MainWindow::toolLinkEnds(link, &sender, &signal, &slot);
            QVERIFY2(!signal.isEmpty() && !slot.isEmpty(), info.name);
            signal = norm(signal.constData());
            slot = norm(slot.constData());
            const QString owner = QLatin1String(info.name);
            switch (sender) {
            case 0: // the hub sends
                f.link(owner, hub, true, signal, window ? window->metaObject() : nullptr, slot);
                break;
            case 1: // the device dock sends
                f.link(owner, dock, true, signal, window ? window->metaObject() : nullptr, slot);
                break;
            default: // the tool sends
                f.link(owner, hub, false, slot, source ? source->metaObject() : nullptr, signal);
                break;
            }
        }
    }

    for (const QByteArray &end : f.missingHubEnds) {
        if (!kExpectedHubGaps.contains(end))
            f.problems << QStringLiteral("the hub lacks %1").arg(QLatin1String(end));
        else if (f.neededByRegistered.contains(end))
            f.problems << QStringLiteral("a registered class needs %1, which the hub lacks").arg(QLatin1String(end));
    }
    for (const QByteArray &end : kExpectedHubGaps) {
        if (!f.missingHubEnds.contains(end))
            f.problems << QStringLiteral("%1 exists or is no longer used: remove it from the expected gaps")
                              .arg(QLatin1String(end));
    }
    f.problems.sort();
    QVERIFY2(f.problems.isEmpty(), qPrintable(f.problems.join(QLatin1Char('\n'))));
}

// A view whose class lacks a slot its links name: each connection that
// cannot be made counts as a wiring fault (which fails a test program). Every
// view kind is built, so a bare widget stands in for the EUCAN view.
void TestHubLinks::failedHubConnectionFailsTheProgram()
{
    const Hub::ViewFactory original = Hub::viewKind(Hub::ViewKind::EUCAN).create;
    Hub::setViewFactory(Hub::ViewKind::EUCAN, [](const QList<DEV_STATE> &, int, QWidget *parent) -> QWidget * {
        return new QWidget(parent);
    });
    const int before = wiringFaultCount();
    {
        MainWindow w;
        // Three links: records (no hub relay yet), the device list, closing.
        TestEnv::expectWiringFaults(3);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^wiring fault: hub connection not made: "));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^wiring fault: hub connection not made: "));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^wiring fault: hub connection not made: "));
        w.openView(Hub::ViewKind::EUCAN);
        QCOMPARE(w.views(Hub::ViewKind::EUCAN).size(), 1);
    }
    Hub::setViewFactory(Hub::ViewKind::EUCAN, original);
    QCOMPARE(wiringFaultCount() - before, 3);
}

FERRO_TEST_MAIN(TestHubLinks)
#include "tst_hublinks.moc"
