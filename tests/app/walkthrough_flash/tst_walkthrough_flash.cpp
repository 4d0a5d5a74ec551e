// The README's walkthroughs of the diagnostic and programming tools,
// followed as a new user follows them in the English program: the device
// dock scans the simulated adapters, channels start through the dock's
// channel dialog, the windows open from the main window's menus by their
// English names, and the simulated peers answer.
//
// With FERRO_SCREENSHOT_DIR set and a real X server (tools/screenshots.sh)
// the walks save the README's pictures of the states they reach.

#include "udsflowtable.h"
#include "listview.h"
#include "appsettings.h"
#include "batchedlogview.h"
#include "dialogbootloader.h"
#include "dialogcanbootloader.h"
#include "dialogcanudsbootloader.h"
#include "dialogfirmwarebrowser.h"
#include "docpictures.h"
#include "userpaths.h"
#include "dialoglinbootloader.h"
#include "dialoglinuds.h"
#include "dialoglinudsbootloader.h"
#include "fakeftp.h"
#include "formlinuds.h"
#include "formsendlinmsgtable.h"
#include "formsendudslinmsg.h"
#include "hubregistry.h"
#include "hubwindows.h"
#include "imagefile.h"
#include "mainwindow.h"
#include "metatypes.h"
#include "modalrunner.h"
#include "nodebootdialog.h"
#include "podlink_sim.h"
#include "podlink_sim_boot.h"
#include "podlink_sim_uds.h"
#include "scandevrangedialog.h"
#include "scriptedfiledialog.h"
#include "scriptedprompter.h"
#include "testenv.h"
#include "threadsendudslindata.h"
#include "walkthroughstart.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

constexpr quint32 kDemo = 0x53010203; // the default scenario's first adapter: CAN FD + LIN, UDS ECU on CAN2, LIN UDS slave on LIN2
constexpr quint32 kBoot = 0x53810203; // the boot loader scenario's adapter: SENT modules, boot nodes on CAN1-CAN2 and LIN1-LIN2

QString plain(QString text)
{
    return text.remove(QLatin1Char('&'));
}

// The action at the end of a menu path of English names, from the main
// window's menus ("Send Data", "Send LIN Data", "LIN UDS Diagnostics").
QAction *menuAction(QWidget *main, const QStringList &path)
{
    for (QMenu *top : main->findChildren<QMenu *>()) {
        if (plain(top->title()) != path.first())
            continue;
        QMenu *menu = top;
        QAction *found = nullptr;
        for (int i = 1; i < path.size() && menu; ++i) {
            found = nullptr;
            for (QAction *a : menu->actions())
                if (plain(a->text()) == path.at(i)) {
                    found = a;
                    break;
                }
            menu = found ? found->menu() : nullptr;
        }
        if (found)
            return found;
    }
    return nullptr;
}

// The button of that name on the window itself (not on a dialog it owns).
QAbstractButton *button(QWidget *window, const char *name)
{
    for (QAbstractButton *b : window->findChildren<QAbstractButton *>(QLatin1String(name)))
        if (b->window() == window)
            return b;
    return nullptr;
}

template <class T>
T *own(QWidget *window, const char *name)
{
    for (T *t : window->findChildren<T *>(QLatin1String(name)))
        if (t->window() == window)
            return t;
    return nullptr;
}

// Every step row of a flow table coloured as done.
bool allGreen(QTableWidget *table, QString *which)
{
    for (int r = 0; r < table->rowCount(); ++r) {
        if (UdsFlowTable::rowState(table, r) != UdsFlowTable::Done) {
            *which = QStringLiteral("step %1 (%2) is not green").arg(r).arg(int(UdsFlowTable::rowState(table, r)));
            return false;
        }
    }
    return table->rowCount() > 0;
}

QStringList column(QTableWidget *t, int c)
{
    QStringList out;
    for (int r = 0; r < t->rowCount(); ++r)
        out << (t->item(r, c) ? t->item(r, c)->text() : QString());
    return out;
}

QStringList repeated(int n, const QString &text)
{
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << text;
    return out;
}

// Waits in the event loop until `done` holds, at most timeoutMs.
bool waitFor(const std::function<bool()> &done, int timeoutMs)
{
    return QTest::qWaitFor(done, timeoutMs);
}

// The new window of a class among the main window's children.
template <class T>
T *newChild(QWidget *main, const QList<T *> &before)
{
    for (T *t : main->findChildren<T *>())
        if (!before.contains(t))
            return t;
    return nullptr;
}

// The Python of the system (its packages serve tools/make-firmware.py), else
// the first on the path.
QString python()
{
    return QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                  : QStringLiteral("python3");
}


} // namespace

class TestWalkthroughFlash : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<HubWindows::Session> session;
    MainWindow *w = nullptr;
    std::unique_ptr<ScriptedPrompter> prompter;
    std::unique_ptr<ScriptedFileDialog> files;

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

    // LIN1 of the adapter as master: the LIN form's mode is its second entry.
    void startLinMaster(quint32 handle, int channel)
    {
        start(handle, DockWalk::Port::LIN, channel, BUS_LIN, [](QDialog *d) {
            auto *mode = d->findChild<QComboBox *>(QStringLiteral("comboBoxMasterMode"));
            QVERIFY(mode && mode->count() == 2);
            QCOMPARE(mode->itemText(1), QStringLiteral("Master"));
            mode->setCurrentIndex(1);
        });
    }

    void trigger(const QStringList &path)
    {
        QAction *a = menuAction(w, path);
        QVERIFY2(a, qPrintable(QStringLiteral("no menu entry %1").arg(path.join(QStringLiteral(" > ")))));
        a->trigger();
    }

    // The example flows name the key library by a path relative to their
    // folder (../build/run/bin): a copy of examples/ beside such a folder,
    // whatever the build folder is called here.
    QString examplesTree(QTemporaryDir &dir, const QStringList &names)
    {
        QDir root(dir.path());
        if (!root.mkpath(QStringLiteral("examples")) || !root.mkpath(QStringLiteral("build/run/bin")))
            return QString();
        for (const QString &n : names)
            if (!QFile::copy(QStringLiteral(FERRO_EXAMPLES "/") + n, root.filePath(QStringLiteral("examples/") + n)))
                return QString();
        if (!QFile::copy(QStringLiteral(FERRO_TEST_SEEDKEY), root.filePath(QStringLiteral("build/run/bin/libpodlink_seedkey.so"))))
            return QString();
        return root.filePath(QStringLiteral("examples"));
    }

    // The README's demo folder of the boot loader scenario: made by
    // tools/make-firmware.py (the SENT module key into the settings file),
    // the program started from there on that scenario.
    QString demoFolder(QTemporaryDir &dir)
    {
        QProcess maker;
        maker.start(python(),
                    {QStringLiteral(FERRO_SOURCE_ROOT "/tools/make-firmware.py"), QStringLiteral("demo"), dir.path(),
                     QStringLiteral("--settings"), openSettings()->fileName()});
        if (!maker.waitForFinished(60000) || maker.exitStatus() != QProcess::NormalExit || maker.exitCode() != 0) {
            qWarning("make-firmware.py: %s%s", maker.readAllStandardOutput().constData(),
                     maker.readAllStandardError().constData());
            return QString();
        }
        qputenv("PODLINK_SCENARIO", "bootloader");
        if (!podsim::loadScenarioFile("bootloader"))
            return QString();
        QDir::setCurrent(dir.path());
        return dir.path();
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
        files = std::make_unique<ScriptedFileDialog>();
    }

    void cleanup()
    {
        session.reset();
        ModalRunner::setHook({});
        openSettings()->setValue(QStringLiteral("Ferrolyzer/AutoFirmwareUpdate"), false);
        qunsetenv("PODLINK_SCENARIO");
        QDir::setCurrent(QDir::homePath());
        w = nullptr;
        files.reset();
        prompter.reset();
    }

    // LIN UDS diagnostics: LIN1 of the first adapter started as master, the
    // window opened from Send Data > Send LIN Data, frame IDs 3C/3D and the
    // slave's NAD 01, the key library kept in ~/flash chosen in the
    // settings, a request list of a session change, a VIN read, security
    // access and tester present: the slave on LIN2 answers every one and
    // unlocks level 1.
    void linUdsDiagnostics()
    {
        const QDir flash(QDir::home().filePath(QStringLiteral("flash")));
        QVERIFY(flash.mkpath(QStringLiteral(".")));
        const QString seedKey = flash.filePath(QStringLiteral("libpodlink_seedkey.so"));
        QVERIFY(QFile::copy(QStringLiteral(FERRO_TEST_SEEDKEY), seedKey));
        QVERIFY(startProgram(kDemo));
        startLinMaster(kDemo, 0);
        trigger({QStringLiteral("Send Data"), QStringLiteral("Send LIN Data"), QStringLiteral("LIN UDS Diagnostics")});
        auto *window = qobject_cast<DialogLINUDS *>(w->heldWindow(Hub::Tool::LINUDSSend));
        QVERIFY(window);
        auto *channels = window->findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"));
        QVERIFY(channels);
        QTRY_VERIFY(channels->currentText().endsWith(QStringLiteral("[53010203][LIN1]")));
        QCOMPARE(window->findChild<QSpinBox *>(QStringLiteral("spinBoxReqID"))->value(), 0x3C);
        QCOMPARE(window->findChild<QSpinBox *>(QStringLiteral("spinBoxResID"))->value(), 0x3D);
        // The window starts on NAD 7F; the scenario's slave answers on 01.
        QCOMPARE(window->findChild<QSpinBox *>(QStringLiteral("spinBoxNAD"))->value(), 0x7F);
        window->findChild<QSpinBox *>(QStringLiteral("spinBoxNAD"))->setValue(0x01);
        FormLINUDS *console = window->console();
        QCOMPARE(console->linIndex(), 0);
        // The key library, as "More settings" hands it to the console.
        LIN_UDSSetting setting = console->setting();
        setting.SeedKeyDll = seedKey;
        console->on_LINUDSAddrUpdated(setting);
        QVERIFY(ListView::empty(console, "tableWidgetUDSList"));
        console->addRowFromV2Fields({"1", "Extended session", "10 03", "0", "1 50 03 00 32 01 F4", "10"});
        console->addRowFromV2Fields({"1", "Read VIN", "22 F1 90", "0", "0 ", "10"});
        console->addRowFromV2Fields({"1", "Unlock level 1", "27 01", "0", "1 67 02", "10"});
        console->addRowFromV2Fields({"1", "Tester present", "3E 00", "0", "1 7E 00", "10"});
        prompter->setDefaultAnswer(QMessageBox::Yes); // the key library's path, shown before it loads
        auto *send = console->findChild<QPushButton *>(QStringLiteral("pushButtonListSend"));
        const QString idle = send->text();
        QCOMPARE(idle, QStringLiteral("Send list"));
        send->click();
        QTRY_VERIFY_WITH_TIMEOUT(!console->isSending(), 20000);
        QTRY_COMPARE(send->text(), idle); // the end of the send reaches the window queued
        const QString log = console->findChild<BatchedLogView *>(QStringLiteral("textBrowser"))->logText();
        // The session, the seed's answer (whatever the seed), the key's
        // answer and tester present as expected.
        QVERIFY2(console->passCount() == 4 && console->notPassCount() == 0,
                 qPrintable(QStringLiteral("%1 passed, %2 not: %3").arg(console->passCount()).arg(console->notPassCount()).arg(log)));
        QVERIFY2(log.contains(QStringLiteral("RSID=62 DATA=F1 90")), qPrintable(log));
        podsim::UdsEcuState st;
        QVERIFY(podsim::udsEcuState("linUdsSlave@0x53010203/LIN2", &st));
        QCOMPARE(st.session, 3);
        QCOMPARE(st.unlockedLevel, 1);
        // At most the key library's path was asked about, once.
        QVERIFY2(prompter->prompts().size() <= 1, qPrintable(prompter->texts().join(QLatin1Char('\n'))));
        if (!prompter->prompts().isEmpty())
            QVERIFY2(prompter->texts().first().contains(seedKey), qPrintable(prompter->texts().first()));
        showUserPaths(window);
        QVERIFY(DocPictures::save(window, "linuds.png"));
        window->close();
    }

    // LIN UDS request lists: LIN1 started as master, the LIN send window
    // opened from Send Data > Send LIN Data with its UDS page on LIN1, two
    // requests to NAD 01 (session change, VIN read) sent as a list twice:
    // the slave answers every one.
    void linUdsRequestLists()
    {
        QVERIFY(startProgram(kDemo));
        startLinMaster(kDemo, 0);
        trigger({QStringLiteral("Send Data"), QStringLiteral("Send LIN Data"), QStringLiteral("LIN UDS Request Lists")});
        auto *window = qobject_cast<FormSendLINMsgTable *>(w->heldWindow(Hub::Tool::LINUDSListSend));
        QVERIFY(window);
        QVERIFY(!window->pages().isEmpty());
        auto *page = qobject_cast<FormSendUDSLINMsg *>(window->pages().first());
        QVERIFY(page);
        QTRY_COMPARE(page->currentDevHandle(), int(kDemo));
        QCOMPARE(page->currentChannel(), 0);
        QVERIFY(ListView::empty(page, "tableWidget"));
        page->addRowFromFields({"1", "0x3C", "0x3D", "1", "0x10", "03", "0", "1", "10", "300", "0"});
        page->addRowFromFields({"1", "0x3C", "0x3D", "1", "0x22", "F1 90", "0", "1", "10", "300", "0"});
        page->findChild<QSpinBox *>(QStringLiteral("spinBoxListSendTimes"))->setValue(2);
        auto *send = page->findChild<QPushButton *>(QStringLiteral("pushButtonListSend"));
        const QString idle = send->text();
        send->click();
        QTRY_VERIFY_WITH_TIMEOUT(send->text() != idle || !page->thread() || page->thread()->isFinished(), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(send->text(), idle, 20000);
        QCOMPARE(page->findChild<QLabel *>(QStringLiteral("labelSendStatus"))->text(), QStringLiteral("UDS_OK"));
        podsim::UdsEcuState st;
        QVERIFY(podsim::udsEcuState("linUdsSlave@0x53010203/LIN2", &st));
        const std::vector<uint8_t> session{0x10, 0x03}, vin{0x22, 0xF1, 0x90};
        QCOMPARE(int(std::count(st.requests.begin(), st.requests.end(), session)), 2);
        QCOMPARE(int(std::count(st.requests.begin(), st.requests.end(), vin)), 2);
        int vinAnswers = 0;
        for (const std::vector<uint8_t> &r : st.responses)
            vinAnswers += r.size() > 3 && r[0] == 0x62 && r[1] == 0xF1 && r[2] == 0x90;
        QCOMPARE(vinAnswers, 2);
        showUserPaths(window);
        QVERIFY(DocPictures::save(window, "linudspage.png"));
        page->stopSend();
        window->close();
    }

    // CAN UDS flash: CAN1 of the first adapter started, the executor opened
    // from Advanced, the example flow chosen and run: every step done and
    // the ECU's memory holds the image, in seconds.
    void canUdsFlash()
    {
        QTemporaryDir dir;
        const QString examples = examplesTree(dir, {QStringLiteral("demo_flash.tflash"), QStringLiteral("demo_app.hex")});
        QVERIFY(!examples.isEmpty());
        QVERIFY(startProgram(kDemo));
        start(kDemo, DockWalk::Port::CAN, 0, BUS_CAN);
        trigger({QStringLiteral("Advanced"), QStringLiteral("CAN UDS Firmware Update")});
        auto *window = qobject_cast<DialogCANUDSBootloader *>(w->heldWindow(Hub::Tool::CANUDSBootloader));
        QVERIFY(window);
        QTRY_COMPARE(int(window->currentDevice().DevHandle), int(kDemo));
        QCOMPARE(int(window->canIndex()), 0);
        files->acceptNext({examples + QStringLiteral("/demo_flash.tflash")});
        button(window, "toolButtonOpenFile")->click();
        QVERIFY2(!window->steps().isEmpty(), qPrintable(window->findChild<QLineEdit *>(QStringLiteral("lineEditFileName"))->text()));
        prompter->setDefaultAnswer(QMessageBox::Yes); // the key library's path, shown before it loads
        auto *run = window->findChild<QPushButton *>(QStringLiteral("pushButtonStart"));
        const QString idle = run->text();
        QElapsedTimer wall;
        wall.start();
        run->click();
        QTRY_COMPARE_WITH_TIMEOUT(window->runCounter(), 1, 60000);
        QTRY_COMPARE_WITH_TIMEOUT(run->text(), idle, 10000);
        qInfo("the example flow ran in %lld ms", wall.elapsed());
        // The key library's path was shown once, before it was loaded.
        QCOMPARE(prompter->prompts().size(), 1);
        QVERIFY2(prompter->texts().first().contains(QStringLiteral("build/run/bin/libpodlink_seedkey.so")),
                 qPrintable(prompter->texts().first()));
        QString which;
        QVERIFY2(allGreen(own<QTableWidget>(window, "tableWidgetBootCmdList"), &which), qPrintable(which));
        const ImageFile::Result image = ImageFile::readImage(examples + QStringLiteral("/demo_app.hex"), 1, 0);
        QVERIFY(!image.blocks.isEmpty());
        for (const ImageFile::Block &b : image.blocks) {
            const std::vector<uint8_t> mem = podsim::udsEcuReadMemory("udsEcu@0x53010203/CAN2", b.start, uint32_t(b.data.size()));
            QCOMPARE(QByteArray(reinterpret_cast<const char *>(mem.data()), int(mem.size())), b.data);
        }
        showUserPaths(window, {{dir.path(), QStringLiteral("~/ferrolyzer")}});
        QVERIFY(DocPictures::save(window, "canudsbootloader.png"));
        window->close();
    }

    // LIN UDS flash: LIN1 of the first adapter started as master, the window
    // opened from Advanced, the sample flow chosen and run: every step done
    // and the slave's memory holds the image, in seconds.
    void linUdsFlash()
    {
        QTemporaryDir dir;
        const QString examples = examplesTree(dir, {QStringLiteral("lin_boot_sample.tflash"), QStringLiteral("lin_app.hex")});
        QVERIFY(!examples.isEmpty());
        QVERIFY(startProgram(kDemo));
        startLinMaster(kDemo, 0);
        trigger({QStringLiteral("Advanced"), QStringLiteral("LIN UDS Firmware Update")});
        auto *window = qobject_cast<DialogLINUDSBootloader *>(w->heldWindow(Hub::Tool::LINUDSBootloader));
        QVERIFY(window);
        QTRY_COMPARE(window->linIndex(), 0);
        files->acceptNext({examples + QStringLiteral("/lin_boot_sample.tflash")});
        button(window, "pushButtonOpenFile")->click();
        QVERIFY(!window->steps().isEmpty());
        prompter->setDefaultAnswer(QMessageBox::Yes);
        auto *run = window->findChild<QPushButton *>(QStringLiteral("pushButtonUpgrate"));
        const QString idle = run->text();
        QElapsedTimer wall;
        wall.start();
        run->click();
        QTRY_COMPARE_WITH_TIMEOUT(window->exeCount(), 1, 60000);
        QTRY_COMPARE_WITH_TIMEOUT(run->text(), idle, 10000);
        qInfo("the sample flow ran in %lld ms", wall.elapsed());
        // The key library's path was shown once, before it was loaded.
        QCOMPARE(prompter->prompts().size(), 1);
        QVERIFY2(prompter->texts().first().contains(QStringLiteral("build/run/bin/libpodlink_seedkey.so")),
                 qPrintable(prompter->texts().first()));
        QString which;
        QVERIFY2(allGreen(own<QTableWidget>(window, "tableWidgetBootCmdList"), &which), qPrintable(which));
        const ImageFile::Result image = ImageFile::readImage(examples + QStringLiteral("/lin_app.hex"), 1, 0);
        QCOMPARE(image.blocks.size(), 1);
        const ImageFile::Block &b = image.blocks.first();
        const std::vector<uint8_t> mem = podsim::udsEcuReadMemory("linUdsSlave@0x53010203/LIN2", b.start, uint32_t(b.data.size()));
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(mem.data()), int(mem.size())), b.data);
        showUserPaths(window, {{dir.path(), QStringLiteral("~/ferrolyzer")}});
        QVERIFY(DocPictures::save(window, "linudsbootloader.png"));
        window->close();
    }

    // The node boot loaders on the boot loader scenario: CAN1 (or LIN1 as
    // master) started, the window opened from Advanced, a range of node
    // addresses scanned, the demo image chosen and every node updated.
    void nodeBootLoaders_data()
    {
        QTest::addColumn<bool>("lin");
        QTest::addColumn<QString>("menu");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<QString>("image");
        QTest::addColumn<QStringList>("nodes");
        QTest::addColumn<QStringList>("addresses");
        QTest::newRow("CAN") << false << "CAN Firmware Update (Custom Protocol)" << 1 << 8 << "can_node_app.hex"
                             << QStringList{"canNode1", "canNode2"} << QStringList{"1", "2"};
        QTest::newRow("LIN") << true << "LIN Firmware Update (Custom Protocol)" << 0x0E << 0x14 << "lin_node_app.s19"
                             << QStringList{"linNode10", "linNode11"} << QStringList{"0x10", "0x11"};
    }

    void nodeBootLoaders()
    {
        QFETCH(bool, lin);
        QFETCH(QString, menu);
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(QString, image);
        QFETCH(QStringList, nodes);
        QFETCH(QStringList, addresses);
        QTemporaryDir dir;
        const QString demo = demoFolder(dir);
        QVERIFY(!demo.isEmpty());
        QVERIFY(startProgram(kBoot));
        if (lin)
            startLinMaster(kBoot, 0);
        else
            start(kBoot, DockWalk::Port::CAN, 0, BUS_CAN);
        const QList<NodeBootDialog *> before = w->findChildren<NodeBootDialog *>();
        trigger({QStringLiteral("Advanced"), menu});
        NodeBootDialog *window = newChild(w, before);
        QVERIFY(window);
        QVERIFY(lin ? bool(qobject_cast<DialogLINBootloader *>(window)) : bool(qobject_cast<DialogCANBootloader *>(window)));
        QTRY_VERIFY(window->findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"))->currentText().endsWith(
            lin ? QStringLiteral("[53810203][LIN1]") : QStringLiteral("[53810203][CAN1]")));
        // The scan asks for the range of node addresses.
        QStringList asked;
        ModalRunner::setHook([&](QDialog *d) {
            asked << QString::fromLatin1(d->metaObject()->className());
            if (auto *range = qobject_cast<ScanDevRangeDialog *>(d)) {
                range->findChild<QSpinBox *>(QStringLiteral("spinBoxEndAddr"))->setValue(last);
                range->findChild<QSpinBox *>(QStringLiteral("spinBoxStartAddr"))->setValue(first);
                range->findChild<QPushButton *>(QStringLiteral("pushButtonConfirm"))->click();
            }
            return d->result();
        });
        auto *table = window->findChild<QTableWidget *>(QStringLiteral("nodeListTableWidget"));
        window->findChild<QPushButton *>(QStringLiteral("pushButtonScanNode"))->click();
        QTRY_VERIFY_WITH_TIMEOUT(!window->isBusy(), 30000);
        QCOMPARE(asked, QStringList{QStringLiteral("ScanDevRangeDialog")});
        QCOMPARE(column(table, 1), addresses);
        QCOMPARE(column(table, 4), repeated(addresses.size(), QStringLiteral("Waiting")));
        files->acceptNext({demo + QStringLiteral("/node-images/") + image});
        window->findChild<QPushButton *>(QStringLiteral("openFirmwareFilePushButton"))->click();
        QCOMPARE(window->findChild<QLineEdit *>(QStringLiteral("firmwareLineEdit"))->text(),
                 demo + QStringLiteral("/node-images/") + image);
        window->findChild<QPushButton *>(QStringLiteral("updateFirmwarePushButton"))->click();
        QTRY_VERIFY_WITH_TIMEOUT(!window->isBusy(), 30000);
        QVERIFY2(prompter->prompts().isEmpty(), qPrintable(prompter->texts().join(QLatin1Char('\n'))));
        QCOMPARE(column(table, 4), repeated(addresses.size(), QStringLiteral("Firmware updated!")));
        const ImageFile::Result content = ImageFile::readImage(demo + QStringLiteral("/node-images/") + image, 1, 0);
        QCOMPARE(content.blocks.size(), 1);
        for (const QString &node : nodes) {
            const podsim::BootNodeState st = podsim::bootNodeState(node.toStdString());
            QVERIFY2(st.exists && !st.bootMode, qPrintable(node));
            const ImageFile::Block &b = content.blocks.first();
            const uint32_t flashStart = lin ? 0 : 0x8000; // the scenario's nodes
            QVERIFY(b.start >= flashStart && b.start - flashStart + uint32_t(b.data.size()) <= st.flash.size());
            QCOMPARE(QByteArray(reinterpret_cast<const char *>(st.flash.data()) + (b.start - flashStart), b.data.size()),
                     b.data);
        }
        showUserPaths(window, {{dir.path(), QStringLiteral("~/ferrolyzer")}});
        QVERIFY(DocPictures::save(window, lin ? "linbootloader.png" : "canbootloader.png"));
        window->close();
    }

    // The adapter firmware on the boot loader scenario: the device dock
    // offers the demo's newer image of the backup folder and upgrades the
    // adapter; Tools > Adapter Firmware Update reads the adapter's
    // information and upgrades its SENT modules from the SENT module image
    // under the key the demo stored; last, "Online Firmware" against a file
    // server on this machine: the download is chosen and upgrades the
    // adapter once more.
    void firmwareUpdate()
    {
        QTemporaryDir dir;
        const QString demo = demoFolder(dir);
        QVERIFY(!demo.isEmpty());
        const QString folder = demo + QStringLiteral("/备用固件/GD32H7/"); // the backup folder
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("KQV0503_firmware_v1.9.0.bin")));
        // A firmware file server on this machine offers a newer image still.
        const QString newer = dir.filePath(QStringLiteral("KQV0503_firmware_v1.10.0.bin"));
        QCOMPARE(QProcess::execute(python(),
                                   {QStringLiteral(FERRO_SOURCE_ROOT "/tools/make-firmware.py"), QStringLiteral("adapter"),
                                    QStringLiteral("--model"), QStringLiteral("0x53"), QStringLiteral("--version"),
                                    QStringLiteral("1.10.0"), newer}),
                 0);
        QFile newerFile(newer);
        QVERIFY(newerFile.open(QIODevice::ReadOnly));
        const QByteArray newerImage = newerFile.readAll();
        FakeFtp server;
        server.listings.insert(QStringLiteral("/firmware/KQV0503"),
                               "-rw-r--r--   1 ftp  ftp  " + QByteArray::number(newerImage.size())
                                   + " Jan 15 10:30 KQV0503_firmware_v1.10.0.bin\r\n");
        server.files.insert(QStringLiteral("/firmware/KQV0503/KQV0503_firmware_v1.10.0.bin"), newerImage);
        const quint16 port = server.start();
        const auto serverStops = qScopeGuard([&server] { server.stop(); });
        openSettings()->setValue(QLatin1String(DialogFirmwareBrowser::SettingsKey),
                                 QStringLiteral("ftp://127.0.0.1:%1/firmware/").arg(port));
        // The device dock offers the backup folder's newer image by itself
        // once it lists the adapter; "Update" upgrades it in the background.
        QCOMPARE(podsim::adapterBootState(kBoot).firmwareVersion, 0x01080001u);
        openSettings()->setValue(QStringLiteral("Ferrolyzer/AutoFirmwareUpdate"), true);
        prompter->setDefaultAnswer(QMessageBox::Yes);
        QVERIFY(startProgram(kBoot));
        QTRY_VERIFY_WITH_TIMEOUT(prompter->texts().contains(QStringLiteral("Firmware updated!")), 30000);
        // The offer names the adapter and both versions (as the README quotes it).
        QCOMPARE(prompter->texts().first(), QStringLiteral("A newer firmware exists for this device. Update it?\nDevice: "
                                                           "KQV0503-[53810203], firmware: v1.8.1, new firmware: v1.9.0"));
        QCOMPARE(podsim::adapterBootState(kBoot).firmwareVersion, 0x01090000u);
        QVERIFY(podsim::adapterBootState(kBoot).present);
        QVERIFY(menuAction(w, {QStringLiteral("Tools"), QStringLiteral("Adapter Firmware Update")}));
        bool visited = false;
        QString problem;
        const bool opened = HubWindows::open(*w, HubWindows::entry(QStringLiteral("BootloaderAct_triggered")),
                                             [&](const HubWindows::Window &win) {
            auto *dialog = qobject_cast<DialogBootloader *>(win.widget);
            QVERIFY(dialog);
            visited = true;
            auto *devices = dialog->findChild<QComboBox *>(QStringLiteral("comboBoxDevHandle"));
            QTRY_VERIFY(devices->findText(QStringLiteral("53810203")) >= 0);
            devices->setCurrentIndex(devices->findText(QStringLiteral("53810203")));
            // Device information read from the adapter, which runs the new image.
            dialog->findChild<QPushButton *>(QStringLiteral("getFirmwareInfoPushButton"))->click();
            QTRY_VERIFY(!dialog->isBusy());
            QString log = dialog->findChild<BatchedLogView *>(QStringLiteral("logTextBrowser"))->logText();
            QVERIFY2(log.contains(QStringLiteral("Firmware version:v1.9.0")), qPrintable(log.right(700)));
            // The SENT modules.
            QVERIFY(!dialog->findChild<QPushButton *>(QStringLiteral("pushButtonUpgradeSentFirmware"))->isHidden());
            files->acceptNext({folder + QStringLiteral("sent_module_firmware_v1.0.0.bin")});
            dialog->findChild<QPushButton *>(QStringLiteral("pushButtonOpenSentModuleFile"))->click();
            dialog->findChild<QPushButton *>(QStringLiteral("pushButtonUpgradeSentFirmware"))->click();
            QTRY_VERIFY_WITH_TIMEOUT(!dialog->isBusy(), 30000);
            log = dialog->findChild<BatchedLogView *>(QStringLiteral("logTextBrowser"))->logText();
            QVERIFY2(log.trimmed().endsWith(QStringLiteral("Firmware updated!")), qPrintable(log.right(700)));
            for (int module = 0; module < 2; ++module) {
                const podsim::SentModuleState st = podsim::sentModuleState(kBoot, module);
                QVERIFY(st.exists && !st.inBootloader);
                QVERIFY(st.erasedLength > 0);
                QCOMPARE(st.badFrames, 0);
            }
            // Online firmware: the server's images of the model listed, the
            // newest downloaded into the firmware folder and chosen, and the
            // adapter upgraded from it.
            QStringList listed;
            ModalRunner::setHook([&](QDialog *d) {
                auto *browser = qobject_cast<DialogFirmwareBrowser *>(d);
                if (!browser)
                    return int(QDialog::Rejected);
                auto *table = d->findChild<QTableWidget *>(QStringLiteral("tableWidgetFiles"));
                waitFor([&] { return !browser->isBusy() && table->rowCount() > 0; }, 20000);
                for (int r = 0; r < table->rowCount(); ++r)
                    listed << table->item(r, 0)->text();
                table->selectRow(0);
                d->findChild<QPushButton *>(QStringLiteral("pushButtonDownload"))->click();
                waitFor([&] { return !browser->isBusy(); }, 20000);
                if (DocPictures::wanted()) {
                    d->show();
                    showUserPaths(d, {{dir.path(), QStringLiteral("~/ferrolyzer")}});
                    DocPictures::save(d, "firmwarebrowser.png");
                }
                return int(QDialog::Accepted);
            });
            auto *online = dialog->findChild<QPushButton *>(QStringLiteral("pushButtonFirmwareBrowser"));
            QVERIFY(online && !online->isHidden());
            online->click();
            ModalRunner::setHook({});
            QCOMPARE(listed, QStringList{QStringLiteral("KQV0503_firmware_v1.10.0.bin")});
            const QString chosen = dialog->findChild<QLineEdit *>(QStringLiteral("firmwareFileLineEdit"))->text();
            QCOMPARE(QFileInfo(chosen).fileName(), QStringLiteral("KQV0503_firmware_v1.10.0.bin"));
            QFile downloaded(chosen);
            QVERIFY(downloaded.open(QIODevice::ReadOnly));
            QCOMPARE(downloaded.readAll(), newerImage);
            dialog->findChild<QPushButton *>(QStringLiteral("upgradeFirmwarePushButton"))->click();
            QTRY_VERIFY_WITH_TIMEOUT(!dialog->isBusy(), 30000);
            log = dialog->findChild<BatchedLogView *>(QStringLiteral("logTextBrowser"))->logText();
            QVERIFY2(log.contains(QStringLiteral("Device reconnected!")), qPrintable(log.right(700)));
            QCOMPARE(podsim::adapterBootState(kBoot).firmwareVersion, 0x010A0000u);
            showUserPaths(dialog, {{dir.path(), QStringLiteral("~/ferrolyzer")}});
            QVERIFY(DocPictures::save(dialog, "firmwareupdate.png"));
        }, &problem);
        QVERIFY2(opened, qPrintable(problem));
        QVERIFY(visited);
    }
};

FERRO_TEST_MAIN(TestWalkthroughFlash)
#include "tst_walkthrough_flash.moc"
