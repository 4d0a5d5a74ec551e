// The README's walkthroughs of the chip programming stations, the charging
// view, the serial tools and the button benches, followed in English as a
// new user follows them: the program's own device dock scans the simulated
// adapters, channels start through the dock and the channel dialog, the
// windows open from the tool bar's menus, and the simulated peers answer
// with their true bus timing.
//
// With FERRO_SCREENSHOT_DIR set and a real X server (tools/screenshots.sh)
// the walks save the README's pictures of the states they reach.

#include "appsettings.h"
#include "buttonbenches.h"
#include "buttonpanels.h"
#include "docpictures.h"
#include "chipchannelform.h"
#include "chiploader.h"
#include "chiprunkeeper.h"
#include "chipstation.h"
#include "dialogelmosflashloader.h"
#include "dialogserialtest.h"
#include "formgbt27930.h"
#include "gaugepanel.h"
#include "hubregistry.h"
#include "hubwindows.h"
#include "linformatter.h"
#include "linusermodel.h"
#include "linviewform.h"
#include "mainwindow.h"
#include "metatypes.h"
#include "podlink_sim.h"
#include "podlink_sim_button.h"
#include "scriptedprompter.h"
#include "simchipbench.h"
#include "testenv.h"
#include "textmovewidget.h"
#include "userpaths.h"

#include "batchedlogview.h"
#include "walkthroughstart.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QToolBar>
#include <QScrollArea>
#include <QtTest>

#include <memory>

namespace {

constexpr quint32 kBench = 0x56020303;   // the default scenario's chip bench
constexpr quint32 kDemo = 0x53010203;    // its CAN FD + LIN adapter, with a key module on CAN1-CAN2
constexpr quint32 kStore = 0x44010407;   // its adapter with a parameter store
constexpr quint32 kCharging = 0x43010305; // the charging scenario's classic adapter

// A menu entry's text without its accelerator marks ("CAN&&LIN" reads "CAN&LIN").
QString plain(QString text)
{
    text.replace(QLatin1String("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// The action at the end of a menu path of the main window's tool bar
// ({"Advanced", "Indie Firmware Update"}), or null.
QAction *menuAction(MainWindow *w, const QStringList &path)
{
    auto *bar = w->findChild<QToolBar *>(QStringLiteral("mainToolBar"));
    QList<QAction *> actions = bar ? bar->actions() : QList<QAction *>();
    QAction *found = nullptr;
    for (const QString &step : path) {
        found = nullptr;
        for (QAction *a : qAsConst(actions))
            if (plain(a->text()) == step) {
                found = a;
                break;
            }
        if (!found) {
            QStringList texts;
            for (QAction *a : qAsConst(actions))
                texts << plain(a->text());
            qWarning("no \"%s\" among: %s", qPrintable(step), qPrintable(texts.join(QLatin1String(" | "))));
            return nullptr;
        }
        actions = found->menu() ? found->menu()->actions() : QList<QAction *>();
    }
    return found;
}

// Chooses the entry of a combo box whose text is `text`; false when it has none.
bool choose(QWidget *parent, const char *box, const QString &text)
{
    auto *b = parent->findChild<QComboBox *>(QLatin1String(box));
    const int i = b ? b->findText(text) : -1;
    if (i < 0)
        return false;
    b->setCurrentIndex(i);
    return true;
}

// The first item of `box` whose text ends with `tail`, else -1.
int itemEndingWith(QComboBox *box, const QString &tail)
{
    for (int i = 0; i < box->count(); ++i)
        if (box->itemText(i).endsWith(tail, Qt::CaseInsensitive))
            return i;
    return -1;
}

QStringList comboTexts(QComboBox *box)
{
    QStringList texts;
    for (int i = 0; box && i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

// The station's row of a channel of the chip bench (rows are built anew
// when the device list is announced).
ChipChannelForm *rowOf(ChipStation *station, int channel)
{
    for (ChipChannelForm *f : station->forms())
        if (quint32(f->devHandle()) == kBench && f->linIndex() == channel)
            return f;
    return nullptr;
}

QStringList readLines(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}


} // namespace

class TestWalkthroughStations : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<HubWindows::Session> session;
    MainWindow *w = nullptr;
    std::unique_ptr<ScriptedPrompter> prompter;
    QTemporaryDir dir;

    // The program as it starts on the loaded scenario, the adapter listed
    // in the device dock.
    bool startProgram(quint32 handle)
    {
        session = std::make_unique<HubWindows::Session>();
        w = &session->main();
        w->resize(1560, 950);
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

    // Triggers a menu entry of the tool bar; false when the path names none.
    bool openFromMenu(const QStringList &path)
    {
        QAction *a = menuAction(w, path);
        if (!a)
            return false;
        a->trigger();
        return true;
    }

private slots:
    void initTestCase()
    {
        // In English, as the README's walkthroughs and pictures show it.
        QVERIFY(Walkthrough::prepareEnglishStart());
        QVERIFY(dir.isValid());
    }


    // (Each session loads the scenario the program starts with:
    // PODLINK_SCENARIO, else the default.)
    void init()
    {
        prompter = std::make_unique<ScriptedPrompter>(QMessageBox::Ok);
    }

    void cleanup()
    {
        session.reset();
        w = nullptr;
        prompter.reset();
        SimChipBench::useRealTime();
    }

    // Indie, Tinychip and Elmos stations on the chip bench. The Indie and
    // Tinychip walkthrough starts LIN1-LIN4 of the bench in the dock as LIN
    // master and shows the bench's "LIN-ALL" in a LIN view; every station
    // opens from "Advanced", starts with no row ticked, and programs each
    // channel that carries its chips, ticked, with "Program All". Each run
    // ends SUCCESS (its row and the burn log say so), not before the frames
    // it put on the bus have ended, the one pass ends with it, and the
    // runs' frames appear in the LIN view.
    void chipStations_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<int>("tool");
        QTest::addColumn<QList<int>>("channels");
        QTest::addColumn<QString>("speed");
        QTest::newRow("Indie") << "Indie Firmware Update" << int(Hub::Tool::IndieFlashLoader) << QList<int>{0, 1}
                               << QString();
        QTest::newRow("Tinychip") << "Tinychip Chip Programming" << int(Hub::Tool::TinychipFlashLoader)
                                  << QList<int>{2, 3} << "19200";
        QTest::newRow("Elmos") << "Elmos Chip Programming" << int(Hub::Tool::ElmosFlashLoader) << QList<int>{6, 7}
                               << "24";
    }
    void chipStations()
    {
        QFETCH(QString, menu);
        QFETCH(int, tool);
        QFETCH(QList<int>, channels);
        QFETCH(QString, speed);
        const bool elmos = Hub::Tool(tool) == Hub::Tool::ElmosFlashLoader;
        QVERIFY(startProgram(kBench));
        LINViewForm *view = nullptr;
        if (!elmos) {
            for (int ch = 0; ch < 4; ++ch)
                start(kBench, DockWalk::Port::LIN, ch, BUS_LIN, [](QDialog *d) {
                    QVERIFY(choose(d, "comboBoxMasterMode", QStringLiteral("Master")));
                });
            QVERIFY(!QTest::currentTestFailed());
            QTRY_VERIFY(!w->views(Hub::ViewKind::LIN).isEmpty());
            view = qobject_cast<LINViewForm *>(w->views(Hub::ViewKind::LIN).first());
            QVERIFY(view);
            auto *channelBox = view->findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"));
            const QStringList entries = comboTexts(channelBox);
            const QString all = QStringLiteral("-[%1][LIN-ALL]").arg(kBench, 8, 16, QLatin1Char('0')).toUpper();
            int allIndex = -1;
            for (int i = 0; i < entries.size(); ++i)
                if (entries.at(i).endsWith(all, Qt::CaseInsensitive))
                    allIndex = i;
            QVERIFY2(allIndex >= 0, qPrintable(entries.join(QLatin1Char('\n'))));
            channelBox->setCurrentIndex(allIndex);
        }
        // The seconds of bus time pass on the simulator's virtual clock,
        // moved by the loaders' own waits.
        SimChipBench::useVirtualTime();
        QVERIFY(openFromMenu({QStringLiteral("Advanced"), menu}));
        auto *station = qobject_cast<ChipStation *>(w->heldWindow(Hub::Tool(tool)));
        QVERIFY(station);
        QTRY_VERIFY(station->isVisible());
        for (ChipChannelForm *f : station->forms())
            QVERIFY2(!f->findChild<QCheckBox *>(QStringLiteral("checkBox"))->isChecked(),
                     qPrintable(f->findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"))->currentText()));
        const QString family = QString::fromLatin1(QTest::currentDataTag()).toLower();
        station->findChild<QLineEdit *>(QStringLiteral("lineEditAppFileName"))
            ->setText(QStringLiteral(FERRO_EXAMPLES "/%1_app.hex").arg(family));
        if (elmos)
            station->findChild<QLineEdit *>(QStringLiteral("lineEditEEPROMFileName"))
                ->setText(QStringLiteral(FERRO_EXAMPLES "/elmos_eeprom.hex"));
        if (!speed.isEmpty()) {
            auto *box = station->findChild<QComboBox *>(QStringLiteral("comboBoxFastSpeed"));
            QVERIFY2(choose(station, "comboBoxFastSpeed", speed), qPrintable(comboTexts(box).join(QLatin1Char(' '))));
        }
        station->findChild<QSpinBox *>(QStringLiteral("spinBoxPrgCnt"))->setValue(1);
        const QString log = dir.filePath(family + QStringLiteral(".csv"));
        QFile::remove(log);
        station->findChild<QLineEdit *>(QStringLiteral("lineEditPrgLog"))->setText(log);
        QMap<int, int64_t> endedAtUs;
        QMap<int, bool> succeeded;
        connect(station->keeper(), &ChipRunKeeper::processEnd, station, [&](int h, char ch, bool ok) {
            if (quint32(h) == kBench) {
                endedAtUs[int(ch)] = podsim::nowUs();
                succeeded[int(ch)] = ok;
            }
        });
        // One channel ticked at a time: runs side by side would share the
        // virtual clock, each moving it on while the other waits, and a
        // chip's boot window could pass unseen.
        for (int ch : channels) {
            const QString which = QStringLiteral("LIN%1").arg(ch + 1);
            for (ChipChannelForm *f : station->forms()) {
                auto *box = f->findChild<QCheckBox *>(QStringLiteral("checkBox"));
                if (box->isChecked() != (quint32(f->devHandle()) == kBench && f->linIndex() == ch))
                    box->click();
            }
            QVERIFY2(rowOf(station, ch) && rowOf(station, ch)->channelEnabled(), qPrintable(which));
            podsim::clearLinBusLog(kBench, ch);
            const int64_t startedAtUs = podsim::nowUs();
            prompter->clear();
            station->findChild<QPushButton *>(QStringLiteral("pushButtonStartAll"))->click();
            QTRY_VERIFY2_WITH_TIMEOUT(endedAtUs.contains(ch), qPrintable(which), 60000);
            // With its last run the one pass is over: no work is left.
            QTRY_VERIFY(!station->hasRunningWork());
            QCOMPARE(station->findChild<QSpinBox *>(QStringLiteral("spinBoxPrgCntRemain"))->value(), 0);
            QVERIFY2(prompter->prompts().isEmpty(), qPrintable(prompter->texts().join(QLatin1Char('\n'))));
            const QString status = rowOf(station, ch)->findChild<QLabel *>(QStringLiteral("labelStatus"))->text();
            QVERIFY2(succeeded.value(ch), qPrintable(which + QLatin1String(": ") + status));
            const QString last = readLines(log).value(readLines(log).size() - 1);
            QVERIFY2(last.contains(QStringLiteral("%1,%2,").arg(kBench, 8, 16, QLatin1Char('0')).arg(which), Qt::CaseInsensitive)
                         && last.endsWith(QStringLiteral("SUCCESS")),
                     qPrintable(which + QLatin1String(": ") + last));
            // The run took the bus time of its frames.
            const std::vector<podsim::LinWireFrame> bus = podsim::linBusLog(kBench, ch);
            QVERIFY2(bus.size() > 10, qPrintable(which));
            QVERIFY(bus.front().startUs >= startedAtUs);
            QVERIFY2(endedAtUs.value(ch) >= bus.back().endUs,
                     qPrintable(QStringLiteral("%1: the run ended %2 ms before its last frame")
                                    .arg(which)
                                    .arg((bus.back().endUs - endedAtUs.value(ch)) / 1000.0)));
        }
        QCOMPARE(readLines(log).size(), 1 + channels.size());
        if (elmos) {
            // LIN7's program memory read back into a HEX file.
            auto *elmosStation = qobject_cast<DialogElmosFlashLoader *>(station);
            QVERIFY(elmosStation);
            QComboBox *readFrom = elmosStation->readChannelBox();
            const int lin7 = itemEndingWith(readFrom, QStringLiteral("[LIN7]"));
            QVERIFY2(lin7 >= 0, qPrintable(comboTexts(readFrom).join(QLatin1Char('\n'))));
            readFrom->setCurrentIndex(lin7);
            const QString back = dir.filePath(QStringLiteral("lin7_program.hex"));
            elmosStation->readAppFileEdit()->setText(back);
            prompter->clear();
            station->findChild<QPushButton *>(QStringLiteral("pushButtonReadUser"))->click();
            QTRY_VERIFY_WITH_TIMEOUT(!elmosStation->readRunning(), 120000);
            QVERIFY2(QFile::exists(back), qPrintable(prompter->texts().join(QLatin1Char('\n'))));
            if (DocPictures::wanted()) {
                // The programmed rows in view.
                if (auto *rows = station->findChild<QScrollArea *>(QStringLiteral("scrollArea")))
                    rows->ensureWidgetVisible(rowOf(station, channels.last()));
                showUserPaths(station, {{dir.path(), QStringLiteral("~/burn")},
                                        {QStringLiteral(FERRO_EXAMPLES), QStringLiteral("~/ferrolyzer/examples")}});
                QVERIFY(DocPictures::save(station, "elmosstation.png"));
            }
        }
        // The runs' frames reach the LIN view of the bench.
        if (view) {
            const auto shown = [&] {
                QSet<QString> seen;
                LINUserModel *model = view->model();
                for (qint64 i = 0; model && i < model->getMsgNum(); ++i)
                    seen << model->getRowData(i).value(1 + LINFormatter::ColChannel);
                return seen;
            };
            QSet<QString> runs;
            for (int ch : channels)
                runs << QStringLiteral("LIN%1").arg(ch + 1);
            QTRY_COMPARE_WITH_TIMEOUT(shown(), runs, 10000);
            if (Hub::Tool(tool) == Hub::Tool::IndieFlashLoader) {
                // The station's rows scrolled to the channels it programmed.
                station->resize(1500, 640);
                if (auto *rows = station->findChild<QScrollArea *>(QStringLiteral("scrollArea")))
                    rows->ensureWidgetVisible(rowOf(station, channels.last()));
                DocPictures::floatView(view, QSize(1500, 360));
                showUserPaths(station, {{dir.path(), QStringLiteral("~/burn")},
                                        {QStringLiteral(FERRO_EXAMPLES), QStringLiteral("~/ferrolyzer/examples")}});
                QVERIFY(DocPictures::save({station, view}, "chiploaders.png"));
            }
        }
        prompter->clear();
        station->close();
        QVERIFY2(!station->isVisible(), qPrintable(prompter->texts().join(QLatin1Char('\n'))));
        QVERIFY(prompter->prompts().isEmpty());
    }

    // The charging view: the charging scenario, CAN1 of the classic adapter
    // started at 250 kbit/s, "New View" > "New CAN View" > "New Charger
    // Protocol (GBT27930) View": the view follows the session from waiting
    // through the handshake and the battery's identification (its VIN, sent
    // in several frames) into the parameters and charging.
    void chargingView()
    {
        // PODLINK_SCENARIO=charging bash tools/run.sh
        qputenv("PODLINK_SCENARIO", "charging");
        const auto unset = qScopeGuard([] { qunsetenv("PODLINK_SCENARIO"); });
        QVERIFY(startProgram(kCharging));
        start(kCharging, DockWalk::Port::CAN, 0, BUS_CAN, [](QDialog *d) {
            auto *rate = d->findChild<QComboBox *>(QStringLiteral("comboBoxBaudNBT"));
            QVERIFY(rate);
            int i = -1;
            for (int k = 0; k < rate->count() && i < 0; ++k)
                if (rate->itemText(k).startsWith(QStringLiteral("250")))
                    i = k;
            QVERIFY2(i >= 0, qPrintable(comboTexts(rate).join(QLatin1Char(' '))));
            rate->setCurrentIndex(i);
        });
        QVERIFY(!QTest::currentTestFailed());
        const int before = w->views(Hub::ViewKind::GBT27930).size();
        QVERIFY(openFromMenu({QStringLiteral("New View"), QStringLiteral("New CAN View"),
                              QStringLiteral("New Charger Protocol (GBT27930) View")}));
        QCOMPARE(w->views(Hub::ViewKind::GBT27930).size(), before + 1);
        auto *view = qobject_cast<FormGBT27930 *>(w->views(Hub::ViewKind::GBT27930).last());
        QVERIFY(view);
        QCOMPARE(quint32(view->activeHandleValue()), kCharging);
        auto *status = view->findChild<TextMoveWidget *>(QStringLiteral("textMoveWidgetStatus"));
        QVERIFY(status);
        QStringList statuses;
        const auto charging = [&] {
            if (statuses.isEmpty() || statuses.last() != status->text())
                statuses << status->text();
            return status->text() == QStringLiteral("Charging");
        };
        QTRY_VERIFY2_WITH_TIMEOUT(charging(), qPrintable(statuses.join(QLatin1String(" > "))), 40000);
        QVERIFY2(statuses.contains(QStringLiteral("Parameters")), qPrintable(statuses.join(QLatin1String(" > "))));
        QCOMPARE(view->table(0)->item(15, 4)->text(), QStringLiteral("TESTVIN0123456789"));
        QVERIFY(view->findChild<QLabel *>(QStringLiteral("labelTpError"))->text().isEmpty());
        DocPictures::floatView(view, QSize(1300, 860));
        // The gauges read what the table shows of the same moment: each
        // needle at its value, and the value the table's decoded cell of
        // the same signal (BCL demand, CCS output) says.
        const auto decoded = [&](const QString &spn) {
            QTableWidget *t = view->table(2);
            for (int r = 0; t && r < t->rowCount(); ++r)
                if (t->item(r, 1) && t->item(r, 1)->text() == spn)
                    return t->item(r, 4)->text();
            return QString();
        };
        const QList<QPair<QString, QString>> gauges = {{QStringLiteral("gaugePanelBCLBatNeedVol"), QStringLiteral("3072")},
                                                       {QStringLiteral("gaugePanelBCLBatNeedCur"), QStringLiteral("3073")},
                                                       {QStringLiteral("gaugePanelCCSOutVol"), QStringLiteral("3081")},
                                                       {QStringLiteral("gaugePanelCCSOutCur"), QStringLiteral("3082")}};
        QStringList disagree;
        const auto gaugesAgree = [&] {
            disagree.clear();
            for (const auto &g : gauges) {
                auto *gauge = view->findChild<GaugePanel *>(g.first);
                const QString cell = decoded(g.second);
                const double inCell = cell.section(QLatin1Char(' '), 0, 0).toDouble();
                if (!gauge || gauge->shownValue() != gauge->value() || cell.isEmpty() || qAbs(gauge->value() - inCell) > 0.05)
                    disagree << QStringLiteral("%1 shows %2 for %3, the table %4")
                                    .arg(g.first)
                                    .arg(gauge ? gauge->shownValue() : 0)
                                    .arg(gauge ? gauge->value() : 0)
                                    .arg(cell);
            }
            return disagree.isEmpty();
        };
        QTRY_VERIFY2_WITH_TIMEOUT(gaugesAgree(), qPrintable(disagree.join(QLatin1Char('\n'))), 20000);
        QVERIFY(DocPictures::save(view, "gbt27930view.png", 0));
    }

    // Stand-alone settings: "Tools" > "CAN Serial Control Configuration" and
    // "LIN Serial Control Configuration" list the adapter with a parameter store
    // (KQV0404); what is written is stored, confirmed, and read back.
    void serialControlSettings_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("channelBox");
        QTest::addColumn<QString>("write");
        QTest::addColumn<QString>("read");
        QTest::addColumn<QString>("written");
        QTest::newRow("CAN") << "CAN Serial Control Configuration" << "comboBoxCANChannel" << "pushButtonWrite"
                             << "pushButtonRead" << "Parameters saved; they take effect when the device restarts!";
        QTest::newRow("LIN") << "LIN Serial Control Configuration" << "comboBoxLINChannel"
                             << "pushButtonWriteSerialConfig" << "pushButtonReadSerialConfig"
                             << "Serial port parameters written!";
    }
    void serialControlSettings()
    {
        QFETCH(QString, menu);
        QFETCH(QString, channelBox);
        QFETCH(QString, write);
        QFETCH(QString, read);
        QFETCH(QString, written);
        QVERIFY(startProgram(kStore));
        const QString handle = QStringLiteral("%1").arg(kStore, 8, 16, QLatin1Char('0')).toUpper();
        // The settings windows are modal: each visit runs inside exec().
        QAction *opener = menuAction(w, {QStringLiteral("Tools"), menu});
        QVERIFY(opener);
        const auto visit = [&](std::function<void(QDialog *)> act) {
            bool visited = false;
            QTimer::singleShot(0, w, [&] {
                QTRY_VERIFY(qobject_cast<QDialog *>(QApplication::activeModalWidget()));
                auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget());
                act(d);
                visited = true;
                d->reject();
            });
            opener->trigger();
            QVERIFY(visited);
        };
        visit([&](QDialog *d) {
            QCOMPARE(comboTexts(d->findChild<QComboBox *>(QStringLiteral("comboBoxDevHandle"))), QStringList{handle});
            QVERIFY(d->findChild<QComboBox *>(channelBox)->count() >= 2);
            QVERIFY(choose(d, "comboBoxBaudRate", QStringLiteral("19200")));
            prompter->clear();
            d->findChild<QPushButton *>(write)->click();
            QCOMPARE(prompter->texts(), QStringList{written});
        });
        QVERIFY(!QTest::currentTestFailed());
        visit([&](QDialog *d) {
            QVERIFY(choose(d, "comboBoxBaudRate", QStringLiteral("9600")));
            prompter->clear();
            d->findChild<QPushButton *>(read)->click();
            QVERIFY2(prompter->prompts().isEmpty(), qPrintable(prompter->texts().join(QLatin1Char('\n'))));
            QCOMPARE(d->findChild<QComboBox *>(QStringLiteral("comboBoxBaudRate"))->currentText(), QStringLiteral("19200"));
        });
        QVERIFY(!QTest::currentTestFailed());
    }

    // The serial test tool: tools/serial-sim.sh starts the simulated
    // stand-alone adapter on a pseudo-terminal pair and prints the port;
    // "Tools" > "CAN/LIN Serial Test" opens the tool, the printed path is
    // typed into its port box, and a capture on LIN1 at 10 µs resolution
    // reads A = 300, B = 100 (250 Hz, 25 %).
    void serialTestTool()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("socat")).isEmpty())
            QSKIP("socat is not installed: tools/serial-sim.sh needs it");
        QProcess sim;
        sim.setProcessChannelMode(QProcess::SeparateChannels);
        sim.start(QStringLiteral("bash"), {QStringLiteral(FERRO_SOURCE_ROOT "/tools/serial-sim.sh"),
                                           QStringLiteral(FERRO_BUILD_ROOT)});
        QVERIFY(sim.waitForStarted(10000));
        const auto stopSim = qScopeGuard([&sim] {
            if (sim.state() != QProcess::NotRunning) {
                sim.terminate(); // the script's trap stops the device and socat
                if (!sim.waitForFinished(10000))
                    sim.kill();
            }
        });
        QString port;
        const auto printed = [&] {
            const QString out = QString::fromUtf8(sim.readAllStandardOutput());
            const QString head = QStringLiteral("Simulated stand-alone adapter (node 1) on: ");
            for (const QString &line : out.split(QLatin1Char('\n')))
                if (line.startsWith(head))
                    port = line.mid(head.size()).trimmed();
            return !port.isEmpty() || sim.state() == QProcess::NotRunning;
        };
        QTRY_VERIFY_WITH_TIMEOUT(printed(), 20000);
        QVERIFY2(!port.isEmpty(), sim.readAllStandardError().constData());

        QVERIFY(startProgram(kDemo));
        const QList<DialogSerialTest *> before = w->findChildren<DialogSerialTest *>();
        QVERIFY(openFromMenu({QStringLiteral("Tools"), QStringLiteral("CAN/LIN Serial Test")}));
        DialogSerialTest *tool = nullptr;
        for (DialogSerialTest *d : w->findChildren<DialogSerialTest *>())
            if (!before.contains(d))
                tool = d;
        QVERIFY(tool);
        QTRY_VERIFY(tool->isVisible());
        tool->findChild<QComboBox *>(QStringLiteral("comboBoxSerialPort"))->setCurrentText(port);
        QVERIFY(choose(tool, "comboBoxPWMSnifferChannel", QStringLiteral("LIN1")));
        QVERIFY(choose(tool, "comboBoxPWMSnifferTimePrec", QStringLiteral("10us")));
        tool->findChild<QPushButton *>(QStringLiteral("pushButtonPWMCap"))->click();
        QTRY_COMPARE_WITH_TIMEOUT(tool->findChild<QLabel *>(QStringLiteral("labelPWMSnifferFrequency"))->text(),
                                  QStringLiteral("250.000 Hz"), 10000);
        QCOMPARE(tool->findChild<QLabel *>(QStringLiteral("labelPWMSnifferPulse"))->text(), QStringLiteral("25.000 %"));
        // The reply carries A = 0x012C and B = 0x0064.
        QVERIFY(tool->findChild<BatchedLogView *>(QStringLiteral("textBrowserPWMSniffer"))
                    ->logText()
                    .contains(QStringLiteral("01 03 04 01 2C 00 64")));
        QVERIFY2(prompter->prompts().isEmpty(), qPrintable(prompter->texts().join(QLatin1Char('\n'))));
        if (DocPictures::wanted()) {
            // The capture stopped (the tool reads the port box for every
            // exchange), the port shown as a USB serial adapter shows up.
            tool->findChild<QPushButton *>(QStringLiteral("pushButtonPWMCap"))->click();
            QTRY_VERIFY(!tool->isCaptureRunning());
            showUserPaths(tool, {{port, QStringLiteral("/dev/ttyUSB0")}});
            QVERIFY(DocPictures::save(tool, "serialtest.png"));
        }
        tool->close();
        QTRY_VERIFY(!tool->isCaptureRunning());
    }

    // Button benches on the CAN FD adapter, CAN1 started from the dock,
    // opened from "Tools" > "Button Test" one right after the other (the
    // next 1.2 s after the one before closed): the key module plays
    // the module of the bench open now, at once and for as long as the bench
    // runs. GL6Y and BH7R_KB make the same adapter calls but one: GL6Y sets
    // the input pin up before it reads it.
    void benchesOneAfterAnother()
    {
        const QStringList benches{QStringLiteral("GL6Y"), QStringLiteral("BH7R_KB"), QStringLiteral("GL6Y")};
        QVERIFY(startProgram(kDemo));
        start(kDemo, DockWalk::Port::CAN, 0, BUS_CAN);
        QVERIFY(!QTest::currentTestFailed());
        const std::string node = "buttonModule@0x53010203/CAN1";
        int64_t closedAtUs = -1;
        for (const QString &name : benches) {
            // The next bench opens 1.2 s after the last one closed, about
            // as fast as a user goes through the menus.
            if (closedAtUs >= 0)
                QTRY_VERIFY(podsim::nowUs() - closedAtUs >= 1200000);
            const QList<ButtonBench::ButtonBenchDialog *> before = w->findChildren<ButtonBench::ButtonBenchDialog *>();
            QVERIFY(openFromMenu({QStringLiteral("Tools"), QStringLiteral("Button Test"),
                                  QStringLiteral("Button Test (%1)").arg(name)}));
            QPointer<ButtonBench::ButtonBenchDialog> bench;
            for (ButtonBench::ButtonBenchDialog *d : w->findChildren<ButtonBench::ButtonBenchDialog *>())
                if (!before.contains(d))
                    bench = d;
            QVERIFY2(bench, qPrintable(name));
            auto *startButton = bench->findChild<QPushButton *>(QStringLiteral("pushButtonStart"));
            if (startButton && !startButton->isHidden())
                startButton->click();
            const auto plays = [&] {
                return QString::fromStdString(podsim::buttonModuleVariant(node)) == name && podsim::buttonModuleAwake(node);
            };
            QTRY_VERIFY2_WITH_TIMEOUT(plays(), qPrintable(name + QLatin1String(" is not played: ")
                                                          + QString::fromStdString(podsim::buttonModuleVariant(node))),
                                      5000);
            // It keeps playing that module while the bench runs.
            const int64_t sinceUs = podsim::nowUs();
            QTRY_VERIFY(podsim::nowUs() - sinceUs > 1100000);
            QCOMPARE(QString::fromStdString(podsim::buttonModuleVariant(node)), name);
            bench->close();
            QTRY_VERIFY(bench.isNull());
            closedAtUs = podsim::nowUs();
        }
        QVERIFY2(prompter->prompts().isEmpty(), qPrintable(prompter->texts().join(QLatin1Char('\n'))));
    }
};

FERRO_TEST_MAIN(TestWalkthroughStations)
#include "tst_walkthrough_stations.moc"
