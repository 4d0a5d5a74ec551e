// The view a channel start goes to, for every view kind a start in the
// device dock opens: the first start opens the view, showing that channel;
// after another kind's view has come in front, a start of a second channel
// of the kind brings the open view forward again, showing the new channel
// (judged from the entry box's item data, never its caption). A LIN channel
// started again in the other mode is shown in that mode.

#include "busviewcontroller.h"
#include "channelboxrefill.h"
#include "dockwalk.h"
#include "hubwindows.h"
#include "mainwindow.h"
#include "scriptedprompter.h"
#include "testenv.h"

#include <QComboBox>
#include <QDialog>
#include <QPointer>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

using DockWalk::Port;
using Hub::ViewKind;

constexpr quint32 kDemo = 0x53010203;  // CAN FD + LIN
constexpr quint32 kMulti = 0x55020301; // multi-protocol adapter
constexpr quint32 kRelay = 0x53010509; // relay bench, CAN

using Fill = std::function<void(QDialog *)>;

// Sets a combo box of the channel dialog to the item of either text.
Fill choose(const char *name, const QStringList &texts)
{
    return [name, texts](QDialog *d) {
        auto *box = d->findChild<QComboBox *>(QLatin1String(name));
        QVERIFY2(box, name);
        for (const QString &t : texts) {
            const int i = box->findText(t);
            if (i >= 0) {
                box->setCurrentIndex(i);
                return;
            }
        }
        QFAIL(qPrintable(QStringLiteral("%1 has none of %2").arg(QLatin1String(name), texts.join(QStringLiteral(", ")))));
    };
}
const QStringList kMaster{QStringLiteral("Master"), QStringLiteral("主机")};
const QStringList kSlave{QStringLiteral("Slave"), QStringLiteral("从机")};

struct Channel
{
    quint32 handle;
    Port port;
    int channel;
    Fill fill;
};

DockWalk::Start startOf(const Channel &c, int protocol)
{
    DockWalk::Start s;
    s.handle = c.handle;
    s.port = c.port;
    s.channel = c.channel;
    s.protocol = protocol;
    s.fill = c.fill;
    return s;
}

struct KindCase
{
    const char *name;
    ViewKind kind;
    int protocol;
    Channel first;
    Channel second;
};

QList<KindCase> cases()
{
    const Fill master = choose("comboBoxMasterMode", kMaster);
    const Fill slave = choose("comboBoxMasterMode", kSlave);
    const auto melibu = [](const QStringList &mode) {
        const Fill m = choose("comboBoxMasterMode", mode);
        const Fill v = choose("comboBoxBusVer", {QStringLiteral("V2.0")});
        return Fill([m, v](QDialog *d) { m(d); v(d); });
    };
    const auto eucan = [](const QStringList &mode) {
        const Fill m = choose("comboBoxMasterMode", mode);
        const Fill p = choose("comboBoxBusProtocol", {QStringLiteral("ELMOS")});
        return Fill([m, p](QDialog *d) { m(d); p(d); });
    };
    const Fill sentMaster = choose("comboBoxMasterMode", {QStringLiteral("SENT Master"), QStringLiteral("SENT-主机")});
    const Fill sentSlave = choose("comboBoxMasterMode", {QStringLiteral("SENT Slave"), QStringLiteral("SENT-从机")});
    return {
        {"CAN", ViewKind::CAN, BUS_CAN, {kDemo, Port::CAN, 0, {}}, {kRelay, Port::CAN, 0, {}}},
        {"LIN", ViewKind::LIN, BUS_LIN, {kDemo, Port::LIN, 0, slave}, {kMulti, Port::LIN, 0, slave}},
        {"SENT", ViewKind::SENT, BUS_SENT, {kMulti, Port::LIN, 0, sentMaster}, {kMulti, Port::LIN, 1, sentSlave}},
        {"SIF", ViewKind::SIF, BUS_SIF, {kMulti, Port::LIN, 1, {}}, {kMulti, Port::LIN, 0, {}}},
        {"KWP", ViewKind::KWP, BUS_KWP, {kMulti, Port::LIN, 3, {}}, {kMulti, Port::LIN, 3, {}}},
        {"ELINS", ViewKind::ELINS, BUS_ELINS, {kMulti, Port::CAN, 0, master}, {kMulti, Port::CAN, 1, slave}},
        {"LUMIBUS", ViewKind::LUMIBUS, BUS_LUMIBUS, {kMulti, Port::CAN, 0, master}, {kMulti, Port::CAN, 1, slave}},
        {"UCAN", ViewKind::UCAN, BUS_UARTCAN, {kMulti, Port::CAN, 0, master}, {kMulti, Port::CAN, 1, slave}},
        {"MeLiBu", ViewKind::MeLiBu, BUS_MELIBU, {kMulti, Port::CAN, 0, melibu(kMaster)},
         {kMulti, Port::CAN, 1, melibu(kSlave)}},
        {"EUCAN", ViewKind::EUCAN, BUS_EUCAN, {kMulti, Port::CAN, 0, eucan(kMaster)},
         {kMulti, Port::CAN, 1, eucan(kSlave)}},
        {"NCAN", ViewKind::NCAN, BUS_NCAN, {kMulti, Port::CAN, 0, master}, {kMulti, Port::CAN, 1, slave}},
    };
}

// In front: shown and not covered (a tab behind another is hidden).
bool inFront(QWidget *view)
{
    return view && view->isVisible() && !view->visibleRegion().isEmpty();
}

// The channel the view's entry box has selected, from the item's data.
ChannelIdentity shownChannel(QWidget *view)
{
    QComboBox *box = view ? BusViewWidgets::ofForm(view).entryBox : nullptr;
    return box ? ChannelBoxRefill::selected(box) : ChannelIdentity();
}

bool shows(QWidget *view, const Channel &c)
{
    const ChannelIdentity id = shownChannel(view);
    return id.isChannel() && id.handle == c.handle && id.channel == c.channel;
}

QString describe(QWidget *view)
{
    const ChannelIdentity id = shownChannel(view);
    return QStringLiteral("shows %1 %2 ch %3%4, %5")
        .arg(id.handle, 8, 16, QLatin1Char('0'))
        .arg(id.bus)
        .arg(id.channel)
        .arg(id.text)
        .arg(inFront(view) ? QStringLiteral("in front") : QStringLiteral("behind"));
}

bool stopChannel(MainWindow &main, const Channel &c)
{
    DialogDeviceManage *dock = main.deviceManager();
    QTreeWidgetItem *row = DockWalk::channelRow(dock, c.handle, c.port, c.channel);
    auto *tree = dock->findChild<QTreeWidget *>(QStringLiteral("treeWidget"));
    auto *stop = row ? qobject_cast<QPushButton *>(tree->itemWidget(row, 2)) : nullptr;
    if (!stop || !stop->isEnabled())
        return false;
    stop->click();
    return QTest::qWaitFor([&] {
        for (const DEV_STATE &d : main.devStateList())
            if (quint32(d.DevHandle) == c.handle)
                return c.port == Port::CAN ? !d.CANChStarted[c.channel] : !d.LINChStarted[c.channel];
        return false;
    });
}

} // namespace

class TestStartViews : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { prompter = std::make_unique<ScriptedPrompter>(QMessageBox::No); }
    void cleanupTestCase() { prompter.reset(); }
    void theStartedChannelComesForward_data();
    void theStartedChannelComesForward();
    void aLinChannelStartedAgainAsMaster();

private:
    std::unique_ptr<ScriptedPrompter> prompter;
};

void TestStartViews::theStartedChannelComesForward_data()
{
    QTest::addColumn<int>("index");
    const QList<KindCase> all = cases();
    for (int i = 0; i < all.size(); ++i)
        QTest::newRow(all.at(i).name) << i;
}

void TestStartViews::theStartedChannelComesForward()
{
    QFETCH(int, index);
    const KindCase c = cases().at(index);
    HubWindows::Session session;
    QVERIFY(session.ready());
    MainWindow &main = session.main();
    QString problem;

    QVERIFY2(session.startChannel(startOf(c.first, c.protocol), &problem), qPrintable(problem));
    QTRY_COMPARE(main.views(c.kind).size(), 1);
    QPointer<QWidget> view = main.views(c.kind).first();
    QTRY_VERIFY2(inFront(view) && shows(view, c.first), qPrintable(describe(view)));

    // Another kind's view comes in front.
    const bool otherIsLin = c.kind != ViewKind::LIN;
    const Channel other = otherIsLin ? Channel{kDemo, Port::LIN, 0, choose("comboBoxMasterMode", kSlave)}
                                     : Channel{kDemo, Port::CAN, 0, {}};
    QVERIFY2(session.startChannel(startOf(other, otherIsLin ? BUS_LIN : BUS_CAN), &problem), qPrintable(problem));
    const ViewKind otherKind = otherIsLin ? ViewKind::LIN : ViewKind::CAN;
    QTRY_COMPARE(main.views(otherKind).size(), 1);
    QTRY_VERIFY(inFront(main.views(otherKind).first()));
    QTRY_VERIFY(!inFront(view));

    // A second channel of the kind (the same one started again where the
    // adapter has one channel of it): the open view takes it and comes forward.
    if (c.second.handle == c.first.handle && c.second.channel == c.first.channel && c.second.port == c.first.port)
        QVERIFY(stopChannel(main, c.first));
    QVERIFY2(session.startChannel(startOf(c.second, c.protocol), &problem), qPrintable(problem));
    QTRY_VERIFY2(inFront(view) && shows(view, c.second), qPrintable(describe(view)));
    QCOMPARE(main.views(c.kind).size(), 1);
    QVERIFY(!inFront(main.views(otherKind).first()));
}

// LIN1 started as slave, stopped, started as master: the view shows the
// master entry of the channel, and the stopped slave entry is gone.
void TestStartViews::aLinChannelStartedAgainAsMaster()
{
    HubWindows::Session session;
    QVERIFY(session.ready());
    MainWindow &main = session.main();
    QString problem;
    const Channel lin{kDemo, Port::LIN, 0, choose("comboBoxMasterMode", kSlave)};
    QVERIFY2(session.startChannel(startOf(lin, BUS_LIN), &problem), qPrintable(problem));
    QTRY_COMPARE(main.views(ViewKind::LIN).size(), 1);
    QPointer<QWidget> view = main.views(ViewKind::LIN).first();
    QTRY_VERIFY2(shows(view, lin) && shownChannel(view).text.endsWith(QLatin1String("Slave")),
                 qPrintable(describe(view)));
    QVERIFY(stopChannel(main, lin));
    const Channel asMaster{kDemo, Port::LIN, 0, choose("comboBoxMasterMode", kMaster)};
    QVERIFY2(session.startChannel(startOf(asMaster, BUS_LIN), &problem), qPrintable(problem));
    QTRY_VERIFY2(inFront(view) && shows(view, lin) && shownChannel(view).text.endsWith(QLatin1String("Master")),
                 qPrintable(describe(view)));
    QComboBox *box = BusViewWidgets::ofForm(view).entryBox;
    for (int i = 0; i < box->count(); ++i) {
        const ChannelIdentity id = ChannelBoxRefill::identityAt(box, i);
        QVERIFY2(!(id.handle == kDemo && id.channel == 0 && id.text.endsWith(QLatin1String("Slave"))),
                 "the stopped slave entry is still listed");
    }
}

FERRO_TEST_MAIN(TestStartViews)
#include "tst_start_views.moc"
