// A device-state change rebuilds a window only when what it shows changed.
// On the default scenario, with channels started through the device dock:
//  - every tool window the hub registry opens on the device list (and the
//    CAN and LIN trace views) is opened with its channel chosen; another
//    channel is started in the dock and stopped again (two fan-outs of the
//    whole device list). The chosen entries stay chosen, the boxes signal
//    nothing, and the window's widgets, plots and table models are the same
//    objects as before.
//  - a CAN playback row playing by hand keeps its channel: the channel box
//    is locked, keys do not reach it, and the adapter is asked to send on
//    that channel only; a change of the box that comes all the same (a
//    program) ends the row on the channel it played on, and the adapter
//    goes quiet.
//  - adapter work a window started (a relay, a PWM output) goes on through
//    fan-outs that keep its channel and ends when its channel goes.

#include "dialogcanplayback.h"
#include "dialogcanrelay.h"
#include "dockwalk.h"
#include "helpers.h"
#include "hubregistry.h"
#include "hubwindows.h"
#include "mainwindow.h"
#include "metatypes.h"
#include "podlink_sim.h"
#include "scriptedprompter.h"
#include "testenv.h"
#include "threadplayback.h"
#include "walkthroughstart.h"
#include "threadsignalspy.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

namespace {

using DockWalk::Port;

constexpr quint32 kDemo = 0x53010203;    // CAN FD + LIN adapter: the windows' channels
constexpr quint32 kClassic = 0x43010305; // classic CAN + LIN adapter: the channel started meanwhile

// The windows of the table: the registry's tools that take the device list,
// without the send windows (their pages follow the device list on their own
// terms) and without those that need a protocol channel this scenario does
// not start here (ELINS playback); and the two trace views.
bool inTable(const HubWindows::Entry &e)
{
    if (e.isView())
        return e.view == Hub::ViewKind::CAN || e.view == Hub::ViewKind::LIN;
    if (e.isModal())
        return false;
    const Hub::ToolInfo &info = Hub::toolInfo(e.tool);
    const bool devices = info.links.contains(Hub::ToolLink::DevIn);
    const bool sendWindow = info.modeText && *info.modeText;
    // The LIN UDS request page is a tool of its own on the LIN send window.
    if (e.tool == Hub::Tool::LINUDSListSend)
        return true;
    return devices && !sendWindow && e.tool != Hub::Tool::ELINSPlayBack
           && e.tool != Hub::Tool::LINListFileSend && e.tool != Hub::Tool::CANListFileSend;
}

// A device-and-channel entry: "<model>-[HHHHHHHH][...]...".
bool isChannelEntry(const QString &text)
{
    static const QRegularExpression entry(QStringLiteral("\\[[0-9A-Fa-f]{8}\\]\\["));
    return entry.match(text).hasMatch();
}

bool isChannelBox(const QComboBox *box)
{
    for (int i = 0; i < box->count(); ++i)
        if (isChannelEntry(box->itemText(i)))
            return true;
    return box->objectName().contains(QLatin1String("DevAndChannel"))
           || box->objectName().contains(QLatin1String("DevChannel"));
}

// What a rebuild would replace: the window's widgets, the plottables of its
// plots and the models of its tables.
struct Snapshot
{
    QList<QPointer<QObject>> objects;
    QStringList names;

    void take(QWidget *window)
    {
        const auto add = [this](QObject *o) {
            objects << QPointer<QObject>(o);
            names << QStringLiteral("%1 \"%2\"").arg(QLatin1String(o->metaObject()->className()), o->objectName());
        };
        add(window);
        for (QObject *o : window->findChildren<QObject *>()) {
            if (o->isWidgetType() || o->inherits("QCPAbstractPlottable"))
                add(o);
            if (auto *view = qobject_cast<QAbstractItemView *>(o))
                if (view->model())
                    add(view->model());
        }
    }
    // The objects that are gone.
    QStringList lost() const
    {
        QStringList out;
        for (int i = 0; i < objects.size(); ++i)
            if (!objects.at(i))
                out << names.at(i);
        return out;
    }
};

struct Box
{
    QPointer<QComboBox> box;
    QString name;
    QString chosen;
    std::shared_ptr<QSignalSpy> indexSpy;
    std::shared_ptr<QSignalSpy> textSpy;
};

QString where(const QComboBox *box)
{
    QStringList path;
    for (const QObject *o = box; o; o = o->parent())
        if (!o->objectName().isEmpty())
            path.prepend(o->objectName());
    return path.join(QLatin1Char('/'));
}

QList<Box> channelBoxes(QWidget *window)
{
    QList<Box> boxes;
    for (QComboBox *box : window->findChildren<QComboBox *>()) {
        if (!isChannelBox(box))
            continue;
        Box b;
        b.box = box;
        b.name = where(box);
        b.chosen = box->currentText();
        b.indexSpy = std::make_shared<QSignalSpy>(box, QOverload<int>::of(&QComboBox::currentIndexChanged));
        b.textSpy = std::make_shared<QSignalSpy>(box, &QComboBox::currentTextChanged);
        boxes << b;
    }
    return boxes;
}

// The adapter's sends on a CAN channel of the demo adapter since the log was cleared.
int sendsOn(int channel)
{
    int n = 0;
    for (const podsim::CallRecord &r : podsim::callLog("CANFD_SendMsgWithTime"))
        if (r.handle == kDemo && r.channel == channel && r.result > 0)
            ++n;
    return n;
}

// The adapter's running work on the CAN channels of the demo adapter.
QStringList canWorkOf(quint32 handle)
{
    QStringList work;
    for (const podsim::RunningWorkEntry &e : podsim::runningWork(handle))
        if (e.port == "CAN")
            work << QString::fromStdString(podsim::describeWork(e));
    return work;
}

// A CAN trace of `frames` frames 1 ms apart.
QString writeTrace(const QString &path, int frames)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    QByteArray text = "date Thu Dec 17 07:00:00.000 am 2026\r\nbase hex timestamps absolute\r\n"
                      "Begin TriggerBlock Thu Dec 17 07:00:00.000 am 2026\r\n";
    for (int i = 0; i < frames; ++i)
        text += QByteArray::number(0.001 * i, 'f', 6) + " 1 " + QByteArray::number(0x300 + i % 4, 16)
                + " Rx d 2 01 02\r\n";
    text += "End TriggerBlock\r\n";
    f.write(text);
    return path;
}

int itemWith(const QComboBox *box, const QString &part)
{
    for (int i = 0; box && i < box->count(); ++i)
        if (box->itemText(i).contains(part))
            return i;
    return -1;
}

} // namespace

class TestWindowRefills : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<HubWindows::Session> session;
    MainWindow *w = nullptr;
    std::unique_ptr<ScriptedPrompter> prompter;

    void start(quint32 handle, Port port, int channel, int protocol, std::function<void(QDialog *)> fill = {})
    {
        DockWalk::Start s;
        s.handle = handle;
        s.port = port;
        s.channel = channel;
        s.protocol = protocol;
        s.fill = std::move(fill);
        QString problem;
        QVERIFY2(session->startChannel(s, &problem), qPrintable(problem));
    }

    void stop(quint32 handle, Port port, int channel)
    {
        DialogDeviceManage *dock = w->deviceManager();
        QTreeWidgetItem *row = DockWalk::channelRow(dock, handle, port, channel);
        QVERIFY(row);
        auto *tree = dock->findChild<QTreeWidget *>(QStringLiteral("treeWidget"));
        auto *button = qobject_cast<QPushButton *>(tree->itemWidget(row, 2));
        QVERIFY(button && button->isEnabled());
        button->click();
        QTRY_VERIFY(!button->isEnabled());
    }

    // The channels the windows choose: CAN1 and CAN2 of the demo adapter
    // (CAN tools, the relay's CAN1&CAN2), LIN1 as master with the demo LDF
    // (LIN tools, the LDF windows); its LIN2 and the other adapters' LIN
    // channels stay free (PWM, chip stations).
    void startWindowChannels()
    {
        start(kDemo, Port::CAN, 0, BUS_CAN);
        start(kDemo, Port::CAN, 1, BUS_CAN);
        start(kDemo, Port::LIN, 0, BUS_LIN, [](QDialog *d) {
            auto *mode = d->findChild<QComboBox *>(QStringLiteral("comboBoxMasterMode"));
            QVERIFY(mode);
            mode->setCurrentIndex(mode->findText(QStringLiteral("主机")));
            d->findChild<QLineEdit *>(QStringLiteral("lineEditLDFFileName"))
                ->setText(QStringLiteral(FERRO_EXAMPLES "/demo.ldf"));
        });
    }

private slots:
    void initTestCase()
    {
        Walkthrough::prepareStart();
        qunsetenv("PODLINK_SCENARIO");
        QVERIFY(podsim::loadScenarioFile("default"));
        prompter = std::make_unique<ScriptedPrompter>(QMessageBox::Ok);
        session = std::make_unique<HubWindows::Session>();
        w = &session->main();
        QVERIFY(session->ready());
        startWindowChannels();
    }

    void cleanupTestCase()
    {
        session.reset();
        w = nullptr;
        prompter.reset();
    }

    void fanOutKeepsTheWindow_data()
    {
        QTest::addColumn<QString>("entry");
        for (const HubWindows::Entry &e : HubWindows::entries())
            if (inTable(e))
                QTest::newRow(qPrintable(e.name)) << e.name;
    }

    void fanOutKeepsTheWindow()
    {
        QFETCH(QString, entry);
        const HubWindows::Entry e = HubWindows::entry(entry);
        QString problem;
        bool visited = false;
        const bool opened = HubWindows::open(*w, e, [&](const HubWindows::Window &window) {
            visited = true;
            QPointer<QWidget> widget = window.widget;
            // The window has chosen its channels (some pages fill their box
            // a moment after they open).
            QList<Box> boxes;
            QTRY_VERIFY2_WITH_TIMEOUT(
                [&] {
                    boxes = channelBoxes(widget);
                    for (const Box &b : qAsConst(boxes))
                        if (!isChannelEntry(b.chosen))
                            return false;
                    return true;
                }(),
                qPrintable(QStringLiteral("a channel box of %1 has no channel chosen").arg(entry)), 5000);
            Snapshot before;
            before.take(widget);
            prompter->clear();
            QSignalSpy fanOuts(w, SIGNAL(DevStateChanged(QList<DEV_STATE>)));

            const auto kept = [&](const char *when) {
                QVERIFY2(widget, qPrintable(entry + QStringLiteral(": the window went away ") + when));
                const QStringList lost = before.lost();
                QVERIFY2(lost.isEmpty(), qPrintable(entry + QStringLiteral(": rebuilt ") + when + QStringLiteral(": ")
                                                    + lost.mid(0, 8).join(QStringLiteral(", "))));
                for (const Box &b : qAsConst(boxes)) {
                    QVERIFY2(b.box, qPrintable(b.name));
                    QVERIFY2(b.box->currentText() == b.chosen,
                             qPrintable(QStringLiteral("%1 %2: \"%3\" became \"%4\"")
                                            .arg(b.name, QLatin1String(when), b.chosen, b.box->currentText())));
                    QVERIFY2(b.indexSpy->isEmpty() && b.textSpy->isEmpty(),
                             qPrintable(QStringLiteral("%1 %2: %3 change signals")
                                            .arg(b.name, QLatin1String(when))
                                            .arg(b.indexSpy->size() + b.textSpy->size())));
                }
                QVERIFY2(prompter->prompts().isEmpty(), qPrintable(prompter->texts().join(QLatin1Char('\n'))));
            };

            // Another adapter's CAN1 started, then stopped again: the whole
            // device list reaches the window twice.
            start(kClassic, Port::CAN, 0, BUS_CAN);
            QTRY_VERIFY(!fanOuts.isEmpty());
            kept("when CAN1 of 43010305 started");
            fanOuts.clear();
            stop(kClassic, Port::CAN, 0);
            QTRY_VERIFY(!fanOuts.isEmpty());
            kept("when CAN1 of 43010305 stopped");

            if (widget && !window.dock)
                widget->close();
        }, &problem);
        QVERIFY2(opened && visited, qPrintable(problem));
        QVERIFY2(prompter->prompts().isEmpty(), qPrintable(prompter->texts().join(QLatin1Char('\n'))));
        prompter->clear();
    }

    void playbackKeepsItsChannel()
    {
        QString problem;
        const bool opened = HubWindows::open(*w, HubWindows::entry(QStringLiteral("CANPlayBack_triggered")),
                                             [&](const HubWindows::Window &window) {
            QPointer<DialogCANPlayback> dialog = qobject_cast<DialogCANPlayback *>(window.widget);
            QVERIFY(dialog);
            auto *box = dialog->findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"));
            QVERIFY(box);
            const int can1 = itemWith(box, QStringLiteral("[53010203][CAN1]"));
            const int can2 = itemWith(box, QStringLiteral("[53010203][CAN2]"));
            QVERIFY(can1 >= 0 && can2 >= 0);
            box->setCurrentIndex(can1);
            dialog->findChild<QCheckBox *>(QStringLiteral("checkBoxSendToBus"))->setChecked(true);
            ThreadSignalSpy added(dialog.data(), &PlaybackDialog::filesAdded);
            const QString trace = writeTrace(TestEnv::root() + QStringLiteral("/refill-playback.asc"), 60000);
            QVERIFY(!trace.isEmpty());
            dialog->convertFiles({trace});
            QVERIFY(added.wait(30000));
            QCOMPARE(dialog->rowCount(), 1);
            QVERIFY(prompter->prompts().isEmpty());

            // The row plays by hand on CAN1: the box is locked.
            podsim::clearCallLog();
            dialog->pressRowButton(0);
            QTRY_VERIFY(sendsOn(0) > 0);
            QVERIFY2(!box->isEnabled(), "the channel box is not locked while the row plays");
            QTest::keyClick(box, Qt::Key_Down);
            QCOMPARE(box->currentIndex(), can1);
            podsim::clearCallLog();
            QTRY_VERIFY(sendsOn(0) > 0);
            QCOMPARE(sendsOn(1), 0);

            // A held row keeps it locked too.
            dialog->pressRowButton(0);
            QTRY_VERIFY(dialog->playbackThread(0)->getPauseFlag());
            QVERIFY(!box->isEnabled());
            dialog->pressRowButton(0);
            QVERIFY(!dialog->playbackThread(0)->getPauseFlag());

            // A program changes the box all the same: the row ends on CAN1
            // (its frames are not moved to CAN2) and the adapter goes quiet.
            podsim::clearCallLog();
            box->setCurrentIndex(can2);
            QTRY_VERIFY_WITH_TIMEOUT(!dialog->playbackThread(0)->passRunning(), 10000);
            QTRY_VERIFY(box->isEnabled());
            QCOMPARE(sendsOn(1), 0);
            QTRY_VERIFY2(canWorkOf(kDemo).isEmpty(), qPrintable(canWorkOf(kDemo).join(QStringLiteral(", "))));

            // A new pass plays on the box's channel now.
            podsim::clearCallLog();
            dialog->pressRowButton(0);
            QTRY_VERIFY(sendsOn(1) > 0);
            QCOMPARE(sendsOn(0), 0);
            QVERIFY(!box->isEnabled());
            dialog->close();
            QTRY_VERIFY2(canWorkOf(kDemo).isEmpty(), qPrintable(canWorkOf(kDemo).join(QStringLiteral(", "))));
        }, &problem);
        QVERIFY2(opened, qPrintable(problem));
        QVERIFY2(prompter->prompts().isEmpty(), qPrintable(prompter->texts().join(QLatin1Char('\n'))));
    }

    // Work the adapter runs for a window goes on through a fan-out that
    // keeps its channel, and ends with its channel: the adapter relay on
    // CAN1&CAN2 of the demo adapter (CAN2 stopped in the dock), a PWM output
    // on LIN3 of the multi-protocol adapter (LIN3 started as LIN).
    void runEndsWithItsChannel_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::newRow("relay") << QStringLiteral("CANRelayAct_triggered");
        QTest::newRow("PWM output") << QStringLiteral("PWMOutAct_triggered");
    }

    void runEndsWithItsChannel()
    {
        QFETCH(QString, entry);
        const bool relay = entry == QLatin1String("CANRelayAct_triggered");
        constexpr quint32 kMulti = 0x55020301;
        const quint32 handle = relay ? kDemo : kMulti;
        const auto work = [relay, handle] {
            QStringList out;
            for (const podsim::RunningWorkEntry &e : podsim::runningWork(handle))
                if (relay ? e.kind == "relay" : e.kind == "PWM output")
                    out << QString::fromStdString(podsim::describeWork(e));
            return out;
        };
        QString problem;
        const bool opened = HubWindows::open(*w, HubWindows::entry(entry), [&](const HubWindows::Window &window) {
            QPointer<QWidget> widget = window.widget;
            auto *box = widget->findChild<QComboBox *>(relay ? QStringLiteral("comboBoxCANDevAndChannel")
                                                             : QStringLiteral("comboBoxDevAndChannel"));
            QVERIFY(box);
            const int at =
                itemWith(box, relay ? QStringLiteral("[53010203][CAN1&CAN2]") : QStringLiteral("[55020301][LIN3]"));
            QVERIFY(at >= 0);
            box->setCurrentIndex(at);
            if (relay)
                DialogCanRelay::setChooser([](unsigned char, unsigned char *type, unsigned char *tran) {
                    *type = 0x01; // CAN1 -> CAN2, run by the adapter
                    *tran = 0;
                    return true;
                });
            widget->findChild<QPushButton *>(relay ? QStringLiteral("pushButtonConvertOnline")
                                                   : QStringLiteral("pushButtonStart"))
                ->click();
            QTRY_VERIFY2(!work().isEmpty(), "the adapter runs nothing");

            // A fan-out that keeps the channel keeps the work.
            start(kClassic, Port::CAN, 0, BUS_CAN);
            stop(kClassic, Port::CAN, 0);
            QVERIFY2(widget, "the window went away");
            QCOMPARE(box->currentIndex(), at);
            QVERIFY2(!work().isEmpty(), "the work ended with a fan-out that kept its channel");

            // The channel goes: the work ends as its stop would end it.
            if (relay)
                stop(kDemo, Port::CAN, 1);
            else
                start(kMulti, Port::LIN, 2, BUS_LIN);
            QTRY_VERIFY2(work().isEmpty(), qPrintable(work().join(QStringLiteral(", "))));
            QTRY_VERIFY(box->isEnabled());
            widget->close();
            if (relay)
                start(kDemo, Port::CAN, 1, BUS_CAN);
            else
                stop(kMulti, Port::LIN, 2);
        }, &problem);
        DialogCanRelay::setChooser({});
        QVERIFY2(opened, qPrintable(problem));
        QVERIFY2(prompter->prompts().isEmpty(), qPrintable(prompter->texts().join(QLatin1Char('\n'))));
    }
};

FERRO_TEST_MAIN(TestWindowRefills)
#include "tst_window_refills.moc"
