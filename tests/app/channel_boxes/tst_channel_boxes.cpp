// A device-and-channel box names its channel by the item's data: the first
// two adapters of the default scenario have captions of the same length
// ("PODLCANF-[53010203]..." and "PODLCANB-[43010305]..."), and a caption
// that changes under a chosen item (another model text, another language)
// does not move the choice.
//  - The CAN relay started on the second adapter's item runs there, even
//    when the two items' captions are swapped.
//  - The CAN send page sends on the chosen item's channel when that item's
//    caption says nothing of a channel any more.
//  - A CAN view showing the second adapter's CAN2 (not the box's first
//    entry) goes on showing and recording it, in the same record file, when
//    that entry's caption changes and the device list is refilled.

#include "busviewcontroller.h"
#include "canviewform.h"
#include "dialogcanrelay.h"
#include "dockwalk.h"
#include "hubregistry.h"
#include "hubwindows.h"
#include "mainwindow.h"
#include "podlink_sim.h"
#include "scriptedprompter.h"
#include "sendpagewindow.h"
#include "testenv.h"
#include "walkthroughstart.h"

#include <QComboBox>
#include <QFileInfo>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include <memory>

namespace {

using DockWalk::Port;

constexpr quint32 kDemo = 0x53010203;    // "PODLCANF": CAN FD + LIN
constexpr quint32 kClassic = 0x43010305; // "PODLCANB": classic CAN + LIN
constexpr quint32 kRelayBench = 0x53010509;

int itemWith(const QComboBox *box, const QString &part)
{
    for (int i = 0; box && i < box->count(); ++i)
        if (box->itemText(i).contains(part))
            return i;
    return -1;
}

QStringList relaysOn(quint32 handle)
{
    QStringList out;
    for (const podsim::RunningWorkEntry &e : podsim::runningWork(handle))
        if (e.kind == "relay")
            out << QString::fromStdString(podsim::describeWork(e));
    return out;
}

// The adapter's accepted sends on a channel since the call log was cleared.
int sendsOn(quint32 handle, int channel)
{
    int n = 0;
    for (const podsim::CallRecord &r : podsim::callLog())
        if (r.handle == handle && r.channel == channel && r.result > 0
            && r.function.find("SendMsg") != std::string::npos)
            ++n;
    return n;
}

} // namespace

class TestChannelBoxes : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<HubWindows::Session> session;
    MainWindow *w = nullptr;
    std::unique_ptr<ScriptedPrompter> prompter;

    void start(quint32 handle, Port port, int channel, int protocol)
    {
        DockWalk::Start s;
        s.handle = handle;
        s.port = port;
        s.channel = channel;
        s.protocol = protocol;
        QString problem;
        QVERIFY2(session->startChannel(s, &problem), qPrintable(problem));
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
        for (quint32 handle : {kDemo, kClassic})
            for (int channel : {0, 1})
                start(handle, Port::CAN, channel, BUS_CAN);
    }

    void cleanupTestCase()
    {
        session.reset();
        w = nullptr;
        prompter.reset();
    }

    void relayRunsOnTheChosenItem()
    {
        DialogCanRelay::setChooser([](unsigned char, unsigned char *type, unsigned char *tran) {
            *type = 0x01; // CAN1 -> CAN2, run by the adapter
            *tran = 0;
            return true;
        });
        QString problem;
        const bool opened = HubWindows::open(
            *w, HubWindows::entry(QStringLiteral("CANRelayAct_triggered")), [&](const HubWindows::Window &window) {
                QPointer<QWidget> widget = window.widget;
                auto *box = widget->findChild<QComboBox *>(QStringLiteral("comboBoxCANDevAndChannel"));
                QVERIFY(box);
                const int demo = itemWith(box, QStringLiteral("[53010203][CAN1&CAN2]"));
                const int classic = itemWith(box, QStringLiteral("[43010305][CAN1&CAN2]"));
                QVERIFY(demo >= 0 && classic >= 0);
                const QString demoText = box->itemText(demo);
                const QString classicText = box->itemText(classic);
                QCOMPARE(demoText.size(), classicText.size());
                box->setCurrentIndex(classic);
                // The captions change places: the chosen item now reads as
                // the other adapter's.
                box->setItemText(classic, demoText);
                box->setItemText(demo, classicText);
                widget->findChild<QPushButton *>(QStringLiteral("pushButtonConvertOnline"))->click();
                QTRY_VERIFY2(!relaysOn(kClassic).isEmpty(), "the chosen adapter relays nothing");
                QVERIFY2(relaysOn(kDemo).isEmpty(), qPrintable(relaysOn(kDemo).join(QStringLiteral(", "))));
                widget->findChild<QPushButton *>(QStringLiteral("pushButtonConvertOnline"))->click();
                QTRY_VERIFY2(relaysOn(kClassic).isEmpty(), qPrintable(relaysOn(kClassic).join(QStringLiteral(", "))));
                widget->close();
            },
            &problem);
        DialogCanRelay::setChooser({});
        QVERIFY2(opened, qPrintable(problem));
        QVERIFY2(prompter->prompts().isEmpty(), qPrintable(prompter->texts().join(QLatin1Char('\n'))));
    }

    void sendPageSendsOnTheChosenItem()
    {
        w->SendCANDataNormal_triggered();
        QPointer<SendPageWindow> window = qobject_cast<SendPageWindow *>(w->heldWindow(Hub::Tool::SendCANDataNormal));
        QVERIFY(window);
        window->show();
        QWidget *page = window->tabWidget()->widget(0);
        QVERIFY(page);
        auto *box = page->findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"));
        QVERIFY(box);
        QTRY_VERIFY(itemWith(box, QStringLiteral("[43010305][CAN2]")) >= 0);
        const int classic = itemWith(box, QStringLiteral("[43010305][CAN2]"));
        box->setCurrentIndex(classic);
        // The chosen item's caption changes to one that names no channel.
        box->setItemText(classic, QStringLiteral("CAN"));
        podsim::clearCallLog();
        page->findChild<QPushButton *>(QStringLiteral("pushButtonSend"))->click();
        QVERIFY2(prompter->prompts().isEmpty(), qPrintable(prompter->texts().join(QLatin1Char('\n'))));
        QTRY_VERIFY_WITH_TIMEOUT(sendsOn(kClassic, 1) > 0, 5000);
        QCOMPARE(sendsOn(kClassic, 0) + sendsOn(kDemo, 0) + sendsOn(kDemo, 1), 0);
        window->close();
        QTRY_VERIFY(!window || !window->isVisible());
    }

    void viewKeepsItsChannelUnderAnotherCaption()
    {
        QTRY_VERIFY(!w->views(Hub::ViewKind::CAN).isEmpty());
        QPointer<CANViewForm> view = qobject_cast<CANViewForm *>(w->views(Hub::ViewKind::CAN).first());
        QVERIFY(view);
        BusViewController *controller = view->controller();
        auto *box = view->findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"));
        QVERIFY(box);
        const QString part = QStringLiteral("[43010305][CAN2]");
        QTRY_VERIFY(itemWith(box, part) > 0);
        box->setCurrentIndex(itemWith(box, part));
        QTRY_VERIFY(controller->model() && controller->currentEntry().contains(part));
        const QString caption = controller->currentEntry();
        const auto records = [&] { return controller->model() ? qint64(controller->model()->recordCount()) : 0; };
        QTRY_VERIFY_WITH_TIMEOUT(records() >= 5, 10000);
        const QString file = controller->model()->recordFileName();

        // The chosen entry's caption changes (another model text), then the
        // device list comes anew: a channel started on another adapter.
        box->setItemText(box->currentIndex(), QStringLiteral("PODLCANX-[43010305][CAN2]"));
        const int entries = box->count();
        start(kRelayBench, Port::CAN, 0, BUS_CAN);
        QTRY_COMPARE(box->count(), entries + 1);

        QCOMPARE(box->currentText(), caption);
        QCOMPARE(controller->currentEntry(), caption);
        QVERIFY(controller->model());
        QCOMPARE(controller->model()->recordFileName(), file);
        QVERIFY(controller->accepts(int(kClassic), 1));
        QVERIFY(!controller->accepts(int(kDemo), 0));
        // Recording goes on in the same file: its bytes grow with the frames shown.
        const qint64 shown = records();
        const qint64 size = QFileInfo(file).size();
        QTRY_VERIFY_WITH_TIMEOUT(records() >= shown + 5, 10000);
        QTRY_VERIFY(QFileInfo(file).size() > size);
        QCOMPARE(controller->model()->recordFileName(), file);
        QVERIFY2(prompter->prompts().isEmpty(), qPrintable(prompter->texts().join(QLatin1Char('\n'))));
    }
};

FERRO_TEST_MAIN(TestChannelBoxes)
#include "tst_channel_boxes.moc"
