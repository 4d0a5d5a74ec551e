// The README's walkthroughs of the tools that work on the default
// scenario's adapters, followed as a new user follows them: the program's
// own device dock scans the simulated adapters, the tool opens from the main
// window, its rows are the dock's devices and channels (the scan's model
// table), and the simulated peers answer with their true bus timing. The
// interface is the English one, as the README shows it.
//
// With FERRO_SCREENSHOT_DIR set and a real X server (QT_QPA_PLATFORM=xcb
// under Xvfb) the main window is shown at a size fit for pictures.

#include "listview.h"
#include "appsettings.h"
#include "helpers.h"
#include "buttonbenches.h"
#include "buttonpanels.h"
#include "chipchannelform.h"
#include "chiprunkeeper.h"
#include "chipstation.h"
#include "dialogdevicemanage.h"
#include "dialogcanrelay.h"
#include "dialogcanrelaytype.h"
#include "dialogcanuds.h"
#include "dialogmlxflashloader.h"
#include "docpictures.h"
#include "formcanuds.h"
#include "hubregistry.h"
#include "hubwindows.h"
#include "mainwindow.h"
#include "metatypes.h"
#include "podlink_sim.h"
#include "podlink_sim_button.h"
#include "podlink_sim_chips.h"
#include "podlink_sim_uds.h"
#include "scriptedfiledialog.h"
#include "scriptedprompter.h"
#include "simchipbench.h"
#include "testenv.h"
#include "udslistfile.h"
#include "userpaths.h"

#include "batchedlogview.h"
#include "walkthroughstart.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QScrollArea>
#include <QtTest>

#include <memory>

namespace {

constexpr quint32 kBench = 0x56020303; // the default scenario's chip bench
constexpr quint32 kRelay = 0x53010509; // its relay bench
constexpr quint32 kDemo = 0x53010203;  // its first adapter, CAN FD + LIN, with a UDS ECU and a LIN UDS slave

// The station's row of a channel (rows are built anew when the device list
// is announced).
ChipChannelForm *rowOf(ChipStation *station, quint32 handle, int channel)
{
    for (ChipChannelForm *f : station->forms())
        if (quint32(f->devHandle()) == handle && f->linIndex() == channel)
            return f;
    return nullptr;
}

// When a run of `channel` shows `text`, calls `act` in the GUI thread while
// the loader waits.
void onState(ChipStation *station, int channel, const QString &text, std::function<void()> act)
{
    auto done = std::make_shared<bool>(false);
    QObject::connect(station->keeper(), &ChipRunKeeper::runStarting, station, [=](ChipLoader *loader) {
        if (loader->linIndex() != channel)
            return;
        QObject::connect(
            loader, &ChipLoader::LoaderState, loader,
            [=](int, const QString &s) {
                if (*done || s != text)
                    return;
                *done = true;
                QMetaObject::invokeMethod(station, act, Qt::BlockingQueuedConnection);
            },
            Qt::DirectConnection);
    });
}

// Only the given channels of the chip bench ticked in the station.
void tickOnly(ChipStation *station, const QList<int> &channels)
{
    for (ChipChannelForm *f : station->forms()) {
        auto *box = f->findChild<QCheckBox *>(QStringLiteral("checkBox"));
        const bool on = quint32(f->devHandle()) == kBench && channels.contains(f->linIndex());
        if (box->isChecked() != on)
            box->click();
    }
}

} // namespace

class TestWalkthroughTools : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<HubWindows::Session> session;
    MainWindow *w = nullptr;
    std::unique_ptr<ScriptedPrompter> prompter;

    // The program as it starts on the default scenario, the adapter listed
    // in the device dock.
    bool startProgram(quint32 handle)
    {
        session = std::make_unique<HubWindows::Session>();
        w = &session->main();
        if (!qEnvironmentVariable("FERRO_SCREENSHOT_DIR").isEmpty())
            w->resize(1500, 950);
        return DockWalk::waitForDevice(w->deviceManager(), handle);
    }

    void start(quint32 handle, DockWalk::Port port, int channel, int protocol,
               std::function<void(QDialog *)> fill = nullptr)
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

private slots:
    void initTestCase()
    {
        // In English, as the README's walkthroughs and pictures show it.
        QVERIFY(Walkthrough::prepareEnglishStart());
    }

    void init()
    {
        QVERIFY(podsim::loadScenarioFile("default"));
        prompter = std::make_unique<ScriptedPrompter>(QMessageBox::Ok);
    }

    void cleanup()
    {
        session.reset();
        w = nullptr;
        prompter.reset();
        SimChipBench::useRealTime();
    }

    // (Runs before the chip station, whose seconds of bus time on the
    // virtual clock leave the simulator's clock ahead of the PC's.)
    // CAN relay on the relay bench: CAN1 (demo ECU) and CAN2 started from
    // the dock, a rule relaying 0x100 as 0x200 run by the program
    // ("在线转换"); what the program sends on CAN2 is shown as sent on
    // CAN2, stamped on CAN2's time base like the frames the adapter reports.
    void canRelay()
    {
        QVERIFY(startProgram(kRelay));
        for (int ch = 0; ch < 2; ++ch)
            start(kRelay, DockWalk::Port::CAN, ch, BUS_CAN);
        w->openTool(Hub::Tool::CANRelay);
        QCOMPARE(w->findChildren<DialogCanRelay *>().size(), 1);
        DialogCanRelay *relay = w->findChildren<DialogCanRelay *>().first();
        auto *devices = relay->findChild<QComboBox *>(QStringLiteral("comboBoxCANDevAndChannel"));
        const auto deviceChosen = [&] {
            for (int i = 0; i < devices->count(); ++i)
            if (devices->itemText(i).contains(QStringLiteral("53010509"))) {
                devices->setCurrentIndex(i);
                return true;
            }
            return false;
        };
        QTRY_VERIFY(deviceChosen());
        relay->on_pushButtonClear_clicked();
        relay->on_pushButtonAddNew_clicked();
        QCOMPARE(ListView::rows(relay->table()), 1);
        QVERIFY(ListView::edit(relay->table(), 0, 1, 0x100));
        QVERIFY(ListView::edit(relay->table(), 0, 9, 0x200));
        // "Start conversion" asks for the "Relay type": where the relay runs
        // and which relay (the README's words).
        QCOMPARE(relay->findChild<QPushButton *>(QStringLiteral("pushButtonConvertOnline"))->text(),
                 QStringLiteral("Start conversion"));
        // The file and rule buttons say what they do.
        for (const char *name : {"pushButtonWrite", "pushButtonReadFromChip", "pushButtonAddNew", "pushButtonClear",
                                 "pushButtonOpenFile", "pushButtonSaveFile"}) {
            const QString text = relay->findChild<QPushButton *>(QLatin1String(name))->text();
            QVERIFY2(text.size() > 3 && !text.contains(QLatin1String("...")), name);
        }
        QCOMPARE(relay->findChild<QPushButton *>(QStringLiteral("pushButtonAddNew"))->text(), QStringLiteral("Add row"));
        QCOMPARE(relay->findChild<QPushButton *>(QStringLiteral("pushButtonOpenFile"))->text(), QStringLiteral("Open File"));
        {
            DialogCANRelayType type(0x88);
            QCOMPARE(type.windowTitle(), QStringLiteral("Relay type"));
            QStringList where, which;
            for (int i = 0; i < type.tranBox()->count(); ++i)
                where << type.tranBox()->itemText(i);
            for (int i = 0; i < type.relayBox()->count(); ++i)
                which << type.relayBox()->itemText(i);
            QVERIFY2(where.contains(QStringLiteral("In the adapter")) && where.contains(QStringLiteral("Online conversion")),
                     qPrintable(where.join(QLatin1Char('|'))));
            QVERIFY2(which.contains(QStringLiteral("Custom rules")), qPrintable(which.join(QLatin1Char('|'))));
        }
        DialogCanRelay::setChooser([](unsigned char, unsigned char *type, unsigned char *tran) {
            *type = 0x88; // the rules ...
            *tran = 1;    // ... run by the program
            return true;
        });
        QSignalSpy shown(relay, QOverload<int, char, QList<CANFD_MSG>>::of(&DialogCanRelay::gotNewData));
        relay->on_pushButtonConvertOnline_clicked();
        QVERIFY(relay->running());
        QList<CANFD_MSG> sent;
        const auto relayedShown = [&] {
            sent.clear();
            for (const QList<QVariant> &args : shown)
                if (args.at(1).value<char>() == char(1))
                    for (const CANFD_MSG &m : args.at(2).value<QList<CANFD_MSG>>())
                        if ((m.Flags & 0x80) && (m.ID & 0x1FFFFFFF) == 0x200)
                            sent << m;
            return sent.size() >= 3;
        };
        QTRY_VERIFY_WITH_TIMEOUT(relayedShown(), 5000);
        for (const CANFD_MSG &m : sent) {
            QCOMPARE((m.Flags >> 5) & 3, 1);
            QVERIFY((quint64(m.TimeStampHigh) << 32 | m.TimeStamp) > 0);
        }
        relay->on_pushButtonConvertOnline_clicked();
        QVERIFY(!relay->running());
        DialogCanRelay::setChooser({});
        relay->close();
    }

    // The button test benches on the CAN FD adapter, CAN1 started from the
    // dock, opened from the main window one after another, each right after
    // the one before was closed: every bench starts its test, the key
    // module on CAN1-CAN2 plays that bench's module and the panel of the
    // adapter counts its keys.
    void buttonBenches()
    {
        QVERIFY(startProgram(kDemo));
        start(kDemo, DockWalk::Port::CAN, 0, BUS_CAN);
        const std::string node = "buttonModule@0x53010203/CAN1";
        using Hub::Tool;
        const struct
        {
            const char *opener;
            Tool tool;
            const char *variant;
        } benches[] = {{"on_CarButtonTestAct", Tool::CarButtonTest, "generic"},
                       {"on_CarButtonTestActR362", Tool::CarButtonTestR362, "R362"},
                       {"on_CarButtonTestActTW4K", Tool::CarButtonTestTW4K, "TW4K"},
                       {"on_CarButtonTestActGL6Y", Tool::CarButtonTestGL6Y, "GL6Y"},
                       {"on_CarButtonTestActJD9S", Tool::CarButtonTestJD9S, "JD9S"},
                       {"on_CarButtonTestActPAVO", Tool::CarButtonTestPAVO, "PAVO"},
                       {"on_CarButtonTestActBH7R_KB", Tool::CarButtonTestBH7R_KB, "BH7R_KB"}};
        for (const auto &b : benches) {
            const QString which = QLatin1String(b.opener);
            const QList<ButtonBench::ButtonBenchDialog *> before = w->findChildren<ButtonBench::ButtonBenchDialog *>();
            QCOMPARE(QLatin1String(Hub::toolInfo(b.tool).name), which);
            w->openTool(b.tool);
            QPointer<ButtonBench::ButtonBenchDialog> bench;
            for (ButtonBench::ButtonBenchDialog *d : w->findChildren<ButtonBench::ButtonBenchDialog *>())
                if (!before.contains(d))
                    bench = d;
            QVERIFY2(bench, b.opener);
            ButtonBench::ButtonPanelForm *panel = nullptr;
            for (int i = 0; i < 6 && !panel; ++i)
                if (bench->panel(i) && bench->panel(i)->engine()->devState().DevHandle == int(kDemo))
                    panel = bench->panel(i);
            QVERIFY2(panel, b.opener);
            const bool generic = qstrcmp(b.variant, "generic") == 0;
            if (generic) {
                // The README's picture: the generic bench at "Level-5".
                auto *level = bench->findChild<QComboBox *>(QStringLiteral("comboBoxLigthLevel"));
                QVERIFY(level);
                level->setCurrentIndex(5);
                QCOMPARE(level->currentText(), QStringLiteral("Level-5"));
            }
            auto *startButton = bench->findChild<QPushButton *>(QStringLiteral("pushButtonStart"));
            if (startButton && !startButton->isHidden())
                startButton->click();
            QTRY_COMPARE_WITH_TIMEOUT(QString::fromStdString(podsim::buttonModuleVariant(node)), QString::fromLatin1(b.variant), 5000);
            // A loaded machine may hold the bench's keep-alive back for a moment.
            QTRY_VERIFY2_WITH_TIMEOUT(podsim::buttonModuleAwake(node), b.opener, 5000);
            const ButtonBench::PanelDecoder &keys = panel->engine()->decoder();
            const auto counted = [&keys] {
                uint32_t n = 0;
                for (size_t k = 0; k < keys.def().keys.size(); ++k)
                    n += keys.count(int(k));
                return n;
            };
            QTRY_VERIFY2_WITH_TIMEOUT(counted() > 0, qPrintable(which), 5000);
            if (generic && DocPictures::wanted()) {
                // A moment with a key held down.
                DocPictures::letRunFor(1500);
                QTRY_VERIFY_WITH_TIMEOUT(keys.look(3) == ButtonBench::PanelDecoder::Pressed
                                             || keys.look(5) == ButtonBench::PanelDecoder::Pressed
                                             || keys.look(6) == ButtonBench::PanelDecoder::Pressed,
                                         10000);
                QVERIFY(DocPictures::save(bench.data(), "buttonbench.png", 30));
            }
            bench->close();
            QTRY_VERIFY(bench.isNull());
        }
        QVERIFY2(prompter->prompts().isEmpty(), qPrintable(prompter->texts().join(QLatin1Char('\n'))));
    }

    // CAN UDS diagnostics as the README tells it: CAN1 of the first adapter
    // started from the dock, the window opened, the simulator's key library
    // chosen under "More settings", then "03 - Extended diagnostic session"
    // and "01 - Request seed" clicked in the tree and sent with "Send now".
    // The seed request brings the check that arms the key step: the window
    // computes the key with the library it was given and sends it, and the
    // ECU on CAN2 answers 67 02 (the simulator's call log judges). A send-key request alone gets the ECU's refusal and a
    // word on what the key step needs.
    void udsDiagnostics()
    {
        QVERIFY(startProgram(kDemo));
        {
            start(kDemo, DockWalk::Port::CAN, 0, BUS_CAN);
            w->openTool(Hub::Tool::CANBusUDS);
            const QList<DialogCANUDS *> windows = w->findChildren<DialogCANUDS *>();
            QCOMPARE(windows.size(), 1);
            DialogCANUDS *window = windows.first();
            QTRY_COMPARE(window->servedHandle(), int(kDemo));
            QCOMPARE(window->servedChannel(), 0);
            FormCANUDS *console = window->console();
            const auto button = [](QWidget *in, const QString &text) -> QAbstractButton * {
                for (QAbstractButton *b : in->findChildren<QAbstractButton *>())
                    if (b->text().remove(QLatin1Char('&')).trimmed() == text && b->isVisible())
                        return b;
                return nullptr;
            };

            // "More settings": the key library beside the program, "OK".
            ScriptedFileDialog files;
            files.acceptNext({QStringLiteral(FERRO_TEST_SEEDKEY)});
            bool settingsDone = false;
            QTimer::singleShot(0, [&] {
                QWidget *settings = QApplication::activeModalWidget();
                QVERIFY(settings);
                settings->findChild<QToolButton *>(QStringLiteral("toolButtonOpenFile"))->click();
                QCOMPARE(settings->findChild<QLineEdit *>(QStringLiteral("lineEditSecureUnlockDll"))->text(),
                         QStringLiteral(FERRO_TEST_SEEDKEY));
                QAbstractButton *ok = button(settings, QStringLiteral("OK"));
                QVERIFY(ok);
                ok->click();
                settingsDone = true;
            });
            QAbstractButton *more = button(window, QStringLiteral("More settings"));
            QVERIFY(more);
            more->click();
            QVERIFY(settingsDone);

            auto *tree = console->findChild<QTreeView *>(QStringLiteral("treeViewService"));
            const auto clickEntry = [tree](const QString &service, const QString &entry) {
                const QAbstractItemModel *m = tree->model();
                for (int r = 0; r < m->rowCount(); ++r) {
                    const QModelIndex parent = m->index(r, 0);
                    if (parent.data().toString() != service)
                        continue;
                    for (int c = 0; c < m->rowCount(parent); ++c) {
                        const QModelIndex child = m->index(c, 0, parent);
                        if (child.data().toString() != entry)
                            continue;
                        tree->expand(parent);
                        tree->scrollTo(child);
                        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(child).center());
                        return true;
                    }
                }
                return false;
            };
            QAbstractButton *sendNow = button(console, QStringLiteral("Send now"));
            QVERIFY(sendNow);
            podsim::clearCallLog();
            QVERIFY(clickEntry(QStringLiteral("[10] DiagnosticSessionControl"),
                               QStringLiteral("03 - Extended diagnostic session")));
            sendNow->click();
            QTRY_VERIFY_WITH_TIMEOUT(!console->isSending(), 20000);
            QVERIFY(clickEntry(QStringLiteral("[27] SecurityAccess"), QStringLiteral("01 - Request seed")));
            // The entry brings the answer of the key step, checked.
            QCOMPARE(console->findChild<QLineEdit *>(QStringLiteral("lineEditResponsePDU"))->text(),
                     QStringLiteral("67 02"));
            QCOMPARE(console->findChild<QComboBox *>(QStringLiteral("comboBoxCheckResponse"))->currentText(),
                     QStringLiteral("Yes"));
            sendNow->click();
            QTRY_VERIFY_WITH_TIMEOUT(!console->isSending(), 20000);

            // What reached the adapter: the session, the seed request and the
            // key request with the key the ECU computes from its seed.
            QStringList sent;
            for (const podsim::CallRecord &c : podsim::callLog("CAN_UDS_Request"))
                if (c.handle == qint64(kDemo))
                    sent << QString::fromLatin1(
                        QByteArray(reinterpret_cast<const char *>(c.bytes.data()), int(c.bytes.size())).toHex(' ').toUpper());
            QCOMPARE(sent.size(), 3);
            QCOMPARE(sent.at(0), QStringLiteral("10 03"));
            QCOMPARE(sent.at(1), QStringLiteral("27 01"));
            QVERIFY2(sent.at(2).startsWith(QStringLiteral("27 02 ")) && sent.at(2).size() == 17, qPrintable(sent.at(2)));
            const QString log = console->findChild<BatchedLogView *>(QStringLiteral("textBrowser"))->logText();
            QVERIFY2(log.contains(QStringLiteral("RSID=67 DATA=02")), qPrintable(log));
            QVERIFY(!log.contains(QStringLiteral("7F 27")));
            window->resize(1560, 900);
            QVERIFY(DocPictures::save(window, "canuds.png"));

            // "02 - Send key" alone: no key, the ECU's refusal, and a word.
            QVERIFY(clickEntry(QStringLiteral("[27] SecurityAccess"), QStringLiteral("02 - Send key")));
            sendNow->click();
            QTRY_VERIFY_WITH_TIMEOUT(!console->isSending(), 20000);
            const QString after = console->findChild<BatchedLogView *>(QStringLiteral("textBrowser"))->logText();
            QVERIFY2(after.contains(QStringLiteral("send the seed request \u201c27 01\u201d")), qPrintable(after));
            window->close();
        }
        // Choosing the library was the consent to load it: no question.
        QVERIFY2(prompter->prompts().isEmpty(), qPrintable(prompter->texts().join(QLatin1Char('\n'))));
    }

    // Melexis station: every LIN channel of every adapter is a row, none
    // ticked; LIN5 of the chip bench ticked and programmed over plain LIN
    // with the example images. The run ends SUCCESS, and not before the
    // frames it put on the bus have ended: the bus time is the run's.
    void melexisStation()
    {
        QVERIFY(startProgram(kBench));
        // The seconds of bus time pass on the simulator's virtual clock,
        // moved by the loader's own waits.
        SimChipBench::useVirtualTime();
        w->openTool(Hub::Tool::MLXFlashLoader);
        auto *station = qobject_cast<DialogMLXFlashLoader *>(w->heldWindow(Hub::Tool::MLXFlashLoader));
        QVERIFY(station);
        ChipChannelForm *lin5 = nullptr;
        for (ChipChannelForm *f : station->forms()) {
            auto *box = f->findChild<QCheckBox *>(QStringLiteral("checkBox"));
            QVERIFY(box && !box->isChecked());
            if (quint32(f->devHandle()) == kBench && f->linIndex() == 4)
                lin5 = f;
        }
        QVERIFY(station->forms().size() > 8);
        QVERIFY(lin5);
        lin5->findChild<QCheckBox *>(QStringLiteral("checkBox"))->click();
        // The dock announces its list again (a scan, another channel
        // started): the station keeps its rows as they are, the tick too.
        const QPointer<ChipChannelForm> ticked = lin5;
        w->deviceManager()->emitDevList();
        lin5 = rowOf(station, kBench, 4);
        QVERIFY2(ticked && lin5 == ticked.data(), "the rows were built anew");
        QVERIFY(lin5->channelEnabled());
        QVERIFY(lin5->findChild<QCheckBox *>(QStringLiteral("checkBox"))->isChecked());
        station->loaderFileEdit()->setText(QStringLiteral(FERRO_EXAMPLES "/mlx_loader.hex"));
        station->appFileEdit()->setText(QStringLiteral(FERRO_EXAMPLES "/mlx_app.hex"));
        station->nvramFileEdit()->setText(QStringLiteral(FERRO_EXAMPLES "/mlx_nvram.hex"));
        podsim::clearLinBusLog(kBench, 4);
        int64_t endedAtUs = 0;
        bool succeeded = false;
        connect(station->keeper(), &ChipRunKeeper::processEnd, station, [&](int h, char ch, bool ok) {
            if (quint32(h) == kBench && ch == 4) {
                endedAtUs = podsim::nowUs();
                succeeded = ok;
            }
        });
        const int64_t startedAtUs = podsim::nowUs();
        station->on_pushButtonStartAll_clicked();
        QTRY_VERIFY_WITH_TIMEOUT(endedAtUs != 0, 120000);
        QVERIFY(!station->keeper()->anyRunning());
        lin5 = rowOf(station, kBench, 4); // the rows may have been built anew meanwhile
        QVERIFY(lin5);
        const QString status = lin5->findChild<QLabel *>(QStringLiteral("labelStatus"))->text();
        QVERIFY2(succeeded && status.startsWith(QStringLiteral("Program NVRAM Success!")), qPrintable(status));
        // Only the ticked row ran.
        for (const podsim::CallRecord &c : podsim::callLog("LIN_EX_MasterTransfer"))
            if (quint32(c.handle) == kBench)
                QCOMPARE(c.channel, 4);
        const std::vector<podsim::LinWireFrame> log = podsim::linBusLog(kBench, 4);
        QVERIFY(log.size() > 100);
        QVERIFY(log.front().startUs >= startedAtUs);
        QVERIFY2(endedAtUs >= log.back().endUs,
                 qPrintable(QStringLiteral("the run ended %1 ms before its last frame")
                                .arg((log.back().endUs - endedAtUs) / 1000.0)));
        {
            // The station's rows scrolled to the channel it programmed.
            station->resize(1500, 800);
            if (auto *rows = station->findChild<QScrollArea *>(QStringLiteral("scrollArea")))
                rows->ensureWidgetVisible(lin5);
            showUserPaths(station, {{QStringLiteral(FERRO_EXAMPLES), QStringLiteral("~/ferrolyzer/examples")}});
        }
        QVERIFY(DocPictures::save(station, "mlxstation.png"));
        station->close();
    }

    // The Indie station programs LIN1 of the chip bench; meanwhile the
    // dock's Start of LIN1 is refused with a message naming the station:
    // no channel dialog, no new initialisation, the run goes on to SUCCESS.
    void dockRefusesAChannelAStationHolds()
    {
        QVERIFY(startProgram(kBench));
        SimChipBench::useVirtualTime();
        w->openTool(Hub::Tool::IndieFlashLoader);
        auto *station = qobject_cast<ChipStation *>(w->heldWindow(Hub::Tool::IndieFlashLoader));
        QVERIFY(station);
        tickOnly(station, {0});
        station->findChild<QLineEdit *>(QStringLiteral("lineEditAppFileName"))
            ->setText(QStringLiteral(FERRO_EXAMPLES "/indie_app.hex"));
        int dialogs = 0;
        DialogDeviceManage::setChannelDialogRunner([&](DialogDeviceManage::ChannelDialog, const DEV_STATE &, int,
                                                       QWidget *) {
            ++dialogs;
            return DialogDeviceManage::ChannelDialogResult{};
        });
        const auto guard = qScopeGuard([] { DialogDeviceManage::setChannelDialogRunner({}); });
        bool clicked = false;
        int initsBefore = -1, initsAfter = -1;
        onState(station, 0, QStringLiteral("Updating firmware..."), [&] {
            DialogDeviceManage *dock = w->deviceManager();
            QTreeWidgetItem *row = DockWalk::channelRow(dock, kBench, DockWalk::Port::LIN, 0);
            auto *tree = dock->findChild<QTreeWidget *>(QStringLiteral("treeWidget"));
            auto *start = row ? qobject_cast<QPushButton *>(tree->itemWidget(row, 1)) : nullptr;
            if (!start || !start->isEnabled())
                return;
            initsBefore = podsim::callCount("LIN_EX_Init");
            start->click();
            initsAfter = podsim::callCount("LIN_EX_Init");
            clicked = true;
        });
        bool ended = false, succeeded = false;
        connect(station->keeper(), &ChipRunKeeper::processEnd, station, [&](int h, char ch, bool ok) {
            if (quint32(h) == kBench && ch == 0) {
                ended = true;
                succeeded = ok;
            }
        });
        prompter->clear();
        station->on_pushButtonStartAll_clicked();
        QTRY_VERIFY_WITH_TIMEOUT(ended, 120000);
        QVERIFY(clicked);
        QCOMPARE(dialogs, 0);
        QCOMPARE(initsAfter, initsBefore);
        QVERIFY(succeeded);
        QCOMPARE(prompter->texts(),
                 QStringList{QStringLiteral("Channel LIN1 is in use by “%1”; stop it there before starting the channel.").arg(station->windowTitle())});
        station->close();
    }

    // Closing the main window while a station programs asks once, stops the
    // run, waits for its end and ends the program's event loop.
    void closingTheProgramEndsAStationRun()
    {
        QVERIFY(startProgram(kBench));
        w->setEndsProgram(true); // as the program's start-up sets it
        w->show();
        SimChipBench::useVirtualTime();
        w->openTool(Hub::Tool::IndieFlashLoader);
        auto *station = qobject_cast<ChipStation *>(w->heldWindow(Hub::Tool::IndieFlashLoader));
        QVERIFY(station);
        tickOnly(station, {0, 1});
        station->findChild<QLineEdit *>(QStringLiteral("lineEditAppFileName"))
            ->setText(QStringLiteral(FERRO_EXAMPLES "/indie_app.hex"));
        QList<QPointer<ChipLoader>> loaders;
        connect(station->keeper(), &ChipRunKeeper::runStarting, station,
                [&](ChipLoader *l) { loaders << QPointer<ChipLoader>(l); });
        prompter->clear();
        prompter->setDefaultAnswer(QMessageBox::Yes);
        bool firstCloseWaits = false;
        onState(station, 0, QStringLiteral("Updating firmware..."), [&] { firstCloseWaits = !w->close(); });
        QTimer bound;
        bound.setSingleShot(true);
        connect(&bound, &QTimer::timeout, qApp, [] { QCoreApplication::exit(99); });
        bound.start(60000);
        station->on_pushButtonStartAll_clicked();
        const int code = QCoreApplication::exec();
        bound.stop();
        QCOMPARE(code, 0); // the close ended the loop, not the bound
        QVERIFY(firstCloseWaits);
        QVERIFY(!w->isVisible());
        // The question names what runs: the station.
        QCOMPARE(prompter->texts(), QStringList{QStringLiteral("Work is still running. Stop all of it and exit?\nRunning:\n  ")
                                                + station->windowTitle()});
        QVERIFY(!station->keeper()->anyRunning());
        QVERIFY(!station->batch()->active());
        QVERIFY(!loaders.isEmpty());
        for (const QPointer<ChipLoader> &l : qAsConst(loaders))
            QVERIFY(!l || l->isFinished());
    }
};

FERRO_TEST_MAIN(TestWalkthroughTools)
#include "tst_walkthrough_tools.moc"
