// A device-and-channel box names its channel by the item's data: the first
// two adapters of the default scenario have captions of the same length
// ("PODLCANF-[53010203]..." and "PODLCANB-[43010305]..."), and a caption
// that changes under a chosen item (another model text, another language)
// does not move the choice.
//  - The CAN relay started on the second adapter's item runs there, even
//    when the two items' captions are swapped.
//  - The CAN send page sends on the chosen item's channel when that item's
//    caption says nothing of a channel any more.
//  - The CAN-to-PWM image enables the chosen item's CAN channel, whatever
//    channel its caption names.
//  - The stand-alone serial windows store on the chosen device, whatever
//    handle its caption reads.
//  - The key trigger stores for the chosen device and channel: a channel
//    entry whose caption names the key's pin does not refuse the key.
//  - A CAN view showing the second adapter's CAN2 (not the box's first
//    entry) goes on showing and recording it, in the same record file, when
//    that entry's caption changes and the device list is refilled (by a
//    start of another bus's channel).
//  - The LIN UDS request-list page offers every started LIN channel, named
//    "-Master" or "-Slave" by its mode; the LIN UDS diagnostic dialog only
//    the masters.

#include "userflashprompt.h"
#include "busviewcontroller.h"
#include "canviewform.h"
#include "dialogcanrelay.h"
#include "dialoglinuds.h"
#include "formsendlinmsgtable.h"
#include "formsendudslinmsg.h"
#include "keyimage.h"
#include "keylistframes.h"
#include "dockwalk.h"
#include "hubregistry.h"
#include "hubwindows.h"
#include "mainwindow.h"
#include "offlinestore.h"
#include "podlink.h"
#include "podlink_sim.h"
#include "scriptedprompter.h"
#include "sendpagewindow.h"
#include "testenv.h"
#include "walkthroughstart.h"

#include <QComboBox>
#include <QFileInfo>
#include <QPointer>
#include <QCheckBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTabWidget>
#include "dialogcanlinkey.h"
#include "listview.h"

#include <QtTest>

#include <cstring>
#include <memory>

namespace {

using DockWalk::Port;

constexpr quint32 kDemo = 0x53010203;    // "PODLCANF": CAN FD + LIN
constexpr quint32 kClassic = 0x43010305; // "PODLCANB": classic CAN + LIN
constexpr quint32 kSerial = 0x44010407;  // stand-alone serial CAN adapter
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
        w->openTool(Hub::Tool::SendCANDataNormal);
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

    void can2PwmImageEnablesTheChosenChannel()
    {
        // Cases: the chosen item, the caption it is given, which CAN
        // channels the written image enables.
        struct Case
        {
            const char *item;
            const char *caption;
            bool can1, can2;
        };
        const Case cases[] = {
            {"[53010203][CAN2]", "PODLCANF-[53010203][CAN1]", false, true},
            {"[53010203][CAN1]", "CAN", true, false},
            {"[53010203][ALL]", "CAN", true, true},
        };
        for (const Case &c : cases) {
            prompter->clear();
            QString problem;
            const bool opened = HubWindows::open(
                *w, HubWindows::entry(QStringLiteral("CAN2PWMAct_triggered")), [&](const HubWindows::Window &window) {
                    QPointer<QWidget> widget = window.widget;
                    auto *box = widget->findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannelCAN"));
                    QVERIFY(box);
                    const int item = itemWith(box, QLatin1String(c.item));
                    QVERIFY2(item >= 0, c.item);
                    box->setCurrentIndex(item);
                    box->setItemText(item, QLatin1String(c.caption));
                    widget->findChild<QPushButton *>(QStringLiteral("pushButtonWriteDev"))->click();
                    QTRY_COMPARE(prompter->prompts().size(), 1);
                    QCOMPARE(prompter->prompts().first().text, UserFlashPrompt::messageOf(UserFlash::Result::Ok, {}));
                    widget->close();
                },
                &problem);
            QVERIFY2(opened, qPrintable(problem));
            uint8_t back[60] = {};
            QVERIFY(DEV_ReadUserData(int(kDemo), 0, back, 60));
            QCOMPARE(int(back[8]), 48);
            QCOMPARE(bool(back[12 + 18]), c.can1);
            QCOMPARE(bool(back[32 + 18]), c.can2);
        }
    }

    void serialWindowsStoreOnTheChosenDevice()
    {
        // The window's menu entry and the button that stores its settings.
        const QPair<const char *, const char *> windows[] = {
            {"SerialCANConfigAct_triggered", "pushButtonWrite"},
            {"SerialConfigAct_triggered", "pushButtonWriteSerialConfig"},
        };
        for (const auto &entry : windows) {
            prompter->clear();
            podsim::clearCallLog();
            QString problem;
            const bool opened = HubWindows::open(
                *w, HubWindows::entry(QLatin1String(entry.first)), [&](const HubWindows::Window &window) {
                    QWidget *d = window.widget;
                    auto *device = d->findChild<QComboBox *>(QStringLiteral("comboBoxDevHandle"));
                    QVERIFY(device);
                    const int item = device->findText(QStringLiteral("44010407"));
                    QVERIFY(item >= 0);
                    device->setCurrentIndex(item);
                    // The caption reads as an adapter that keeps no settings.
                    device->setItemText(item, QStringLiteral("53010203"));
                    d->findChild<QPushButton *>(QLatin1String(entry.second))->click();
                    QTRY_VERIFY(!prompter->prompts().isEmpty());
                    if (QWidget *top = d->window())
                        top->close();
                },
                &problem);
            QVERIFY2(opened, qPrintable(problem));
            const std::vector<podsim::CallRecord> opens = podsim::callLog("DEV_OpenParamStore");
            QVERIFY2(!opens.empty(), entry.first);
            for (const podsim::CallRecord &r : opens)
                QCOMPARE(quint32(r.handle), kSerial);
            QVERIFY2(!prompter->texts().contains(QStringLiteral("当前设备不支持该功能！"))
                         && !prompter->texts().contains(QStringLiteral("The current device does not support this function!")),
                     qPrintable(prompter->texts().join(QLatin1Char('\n'))));
        }
    }

    void keyTriggerStoresForTheChosenChannel()
    {
        QTemporaryDir dir;
        const QString list = dir.filePath(QStringLiteral("key.canlist"));
        OFFLINE_CAN_DATA frame = {};
        frame.ID = 0x123;
        frame.DelayMs = 10;
        frame.SendTimes = 1;
        frame.DataLen = 2;
        KeyListFrames::writeCan(list, {frame});
        prompter->clear();
        podsim::clearCallLog();
        QString problem;
        const bool opened = HubWindows::open(
            *w, HubWindows::entry(QStringLiteral("CANLINKeyConfigAct_triggered")), [&](const HubWindows::Window &window) {
                QPointer<QWidget> widget = window.widget;
                auto *device = widget->findChild<QComboBox *>(QStringLiteral("comboBoxDevHandle"));
                auto *table = widget->findChild<QTableView *>(QStringLiteral("tableWidget"));
                QVERIFY(device && table);
                const int item = device->findText(QStringLiteral("53010203"));
                QVERIFY(item >= 0);
                device->setCurrentIndex(item);
                device->setItemText(item, QStringLiteral("0"));
                QVERIFY(ListView::rows(table) > 0);
                // The row keeps its choices as entry numbers, whatever a
                // caption says.
                using K = DialogCANLINKey;
                QVERIFY(ListView::tick(table, 0, K::SSel, true));
                QVERIFY(ListView::edit(table, 0, K::SPin, QStringLiteral("LIN1")));
                QVERIFY(ListView::choose(table, 0, K::SType, 0)); // CAN
                QVERIFY(ListView::edit(table, 0, K::SChannel, QStringLiteral("CAN2")));
                QVERIFY(ListView::edit(table, 0, K::SFile, list));
                widget->findChild<QPushButton *>(QStringLiteral("pushButtonWrite"))->click();
                QTRY_COMPARE(prompter->prompts().size(), 1);
                QCOMPARE(prompter->prompts().first().text, UserFlashPrompt::messageOf(UserFlash::Result::Ok, {}));
                widget->close();
            },
            &problem);
        QVERIFY2(opened, qPrintable(problem));
        QByteArray img(12 + int(sizeof(OFFLINE_KEY_CAN_LIN)), '\0');
        QVERIFY(DEV_ReadUserData(int(kDemo), 0, reinterpret_cast<uint8_t *>(img.data()), uint32_t(img.size())));
        OFFLINE_KEY_CAN_LIN keys;
        std::memcpy(&keys, img.constData() + 12, sizeof keys);
        QCOMPARE(int(keys.KeyMask), 0x1);
        QCOMPARE(KeyImage::field2(keys.SendChs, 0), 2u); // CAN2
        QCOMPARE(int(keys.CANChConfig[0].Enable), 0);
        QCOMPARE(int(keys.CANChConfig[1].Enable), 1);
    }

    void viewKeepsItsChannelUnderAnotherCaption()
    {
        prompter->clear();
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
        // device list comes anew: a LIN channel started on another adapter
        // (a CAN start would bring its own channel into the view).
        box->setItemText(box->currentIndex(), QStringLiteral("PODLCANX-[43010305][CAN2]"));
        const int entries = box->count();
        start(kRelayBench, Port::LIN, 0, BUS_LIN);
        QTRY_COMPARE(box->currentText(), caption);
        QCOMPARE(box->count(), entries);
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

    void linUdsPagesOfferTheirChannels()
    {
        // LIN1 of the first adapter as master, LIN2 as slave.
        for (int channel : {0, 1}) {
            DockWalk::Start s;
            s.handle = kDemo;
            s.port = Port::LIN;
            s.channel = channel;
            s.protocol = BUS_LIN;
            s.fill = [channel](QDialog *d) {
                auto *mode = d->findChild<QComboBox *>(QStringLiteral("comboBoxMasterMode"));
                QVERIFY(mode && mode->count() == 2);
                mode->setCurrentIndex(channel == 0 ? 1 : 0); // the entry's index is the mode
            };
            QString problem;
            QVERIFY2(session->startChannel(s, &problem), qPrintable(problem));
        }
        const auto items = [](const QComboBox *box) {
            QStringList out;
            for (int i = 0; box && i < box->count(); ++i)
                out << box->itemText(i);
            return out;
        };
        // The first adapter's LIN entries, from the handle on (after the model).
        const auto linEntries = [&items](const QComboBox *box) {
            QStringList out;
            for (const QString &e : items(box).filter(QStringLiteral("-[53010203][LIN")))
                out << e.mid(e.indexOf(QStringLiteral("-[")));
            return out;
        };
        const QString lin1 = QStringLiteral("-[53010203][LIN1]");
        const QString lin2 = QStringLiteral("-[53010203][LIN2]");

        QString problem;
        bool visited = false;
        const bool opened = HubWindows::open(
            *w, HubWindows::entry(QStringLiteral("LINUDSListSend_triggered")),
            [&](const HubWindows::Window &win) {
                auto *window = qobject_cast<FormSendLINMsgTable *>(win.widget);
                QVERIFY(window && !window->pages().isEmpty());
                auto *page = qobject_cast<FormSendUDSLINMsg *>(window->pages().first());
                QVERIFY(page);
                auto *box = page->findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"));
                QTRY_COMPARE(linEntries(box),
                             (QStringList{lin1 + QStringLiteral("-Master"), lin2 + QStringLiteral("-Slave")}));
                // The slave's entry is chosen by its channel.
                const QStringList all = items(box);
                for (int i = 0; i < all.size(); ++i)
                    if (all.at(i).endsWith(lin2 + QStringLiteral("-Slave")))
                        box->setCurrentIndex(i);
                QTRY_COMPARE(page->currentDevHandle(), int(kDemo));
                QCOMPARE(page->currentChannel(), 1);
                visited = true;
                win.widget->close();
            },
            &problem);
        QVERIFY2(opened, qPrintable(problem));
        QVERIFY(visited);

        visited = false;
        const bool diagOpened = HubWindows::open(
            *w, HubWindows::entry(QStringLiteral("LINUDSSend_triggered")),
            [&](const HubWindows::Window &win) {
                auto *box = win.widget->findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"));
                QTRY_COMPARE(linEntries(box), QStringList{lin1});
                visited = true;
                win.widget->close();
            },
            &problem);
        QVERIFY2(diagOpened, qPrintable(problem));
        QVERIFY(visited);
        QVERIFY2(prompter->prompts().isEmpty(), qPrintable(prompter->texts().join(QLatin1Char('\n'))));
    }
};

FERRO_TEST_MAIN(TestChannelBoxes)
#include "tst_channel_boxes.moc"
