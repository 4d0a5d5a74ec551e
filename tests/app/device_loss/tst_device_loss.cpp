// A pulled adapter, as the user meets it on the default scenario: CAN1 and
// LIN1 of the CAN FD adapter started through the device dock, the CAN view
// of CAN1 recording into an ASC file, then the simulator pulls the adapter.
//  - Back within the retry time: the same view counts frames again, the
//    same file grows on one time line (its times never go back), the
//    channels were initialised again once, and the file is complete when
//    the recording ends.
//  - Gone for good: the dock marks the channels stopped and says the device
//    was lost (its row, the line below the tree, a log line; no message
//    box), the recording ends with a complete file, and the CAN send page
//    that sent on CAN1 ends its run: plugged in again later, the adapter
//    hears nothing from the program and runs nothing.
// Judged from outside: the simulator's state and call log, the file's
// bytes, the dock's rows.

#include "appsettings.h"
#include "busviewcontroller.h"
#include "cantracereaders.h"
#include "canviewform.h"
#include "dockwalk.h"
#include "englishui.h"
#include "formsendmsg.h"
#include "formsendmsgtable.h"
#include "hubregistry.h"
#include "hubwindows.h"
#include "mainwindow.h"
#include "metatypes.h"
#include "podlink_sim.h"
#include "scriptedprompter.h"
#include "testenv.h"
#include "usermodel.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMutex>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

namespace {

using DockWalk::Port;

constexpr quint32 kDemo = 0x53010203; // the CAN FD + LIN adapter with the demo nodes
const QString kCan1 = QStringLiteral("[53010203][CAN1]");

// Warnings of the program, as its log gets them.
QMutex g_logMutex;
QStringList g_warnings;
QtMessageHandler g_previousHandler = nullptr;

void keepWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg) {
        QMutexLocker lock(&g_logMutex);
        g_warnings << message;
    }
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

QStringList warnings()
{
    QMutexLocker lock(&g_logMutex);
    return g_warnings;
}

void choose(QWidget *parent, const char *name, const QString &text)
{
    auto *box = parent->findChild<QComboBox *>(QLatin1String(name));
    QVERIFY2(box, name);
    const int i = box->findText(text);
    QVERIFY2(i >= 0, qPrintable(QStringLiteral("%1 has no item \"%2\"").arg(QLatin1String(name), text)));
    box->setCurrentIndex(i);
}

int callsOn(const char *function, quint32 handle)
{
    int n = 0;
    for (const podsim::CallRecord &c : podsim::callLog(function))
        n += c.handle == qint64(handle);
    return n;
}

// An ASC file as its reader and its own lines see it.
struct AscFile
{
    qint64 size = 0;
    int frames = 0;           // "Rx"/"Tx" lines
    bool timesForward = true; // no received frame earlier than the one before
                              // (the adapter's stamps; frames the program
                              // reports as sent carry its own)
    QString timesProblem;
    double firstRx = -1, lastRx = -1; // times of the first and last received frame
    bool ended = false;       // the closing line is the last line
    TraceReadReport report;   // the program's own reader over the whole file
};

AscFile readAsc(const QString &path)
{
    AscFile a;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return a;
    const QByteArray bytes = f.readAll();
    a.size = bytes.size();
    QList<QByteArray> lines = bytes.split('\n');
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    a.ended = !lines.isEmpty() && lines.last().trimmed() == "End TriggerBlock";
    double last = -1;
    for (const QByteArray &raw : qAsConst(lines)) {
        const QByteArray line = raw.trimmed();
        if (!line.contains(" Rx ") && !line.contains(" Tx "))
            continue;
        bool ok = false;
        const double t = line.split(' ').first().toDouble(&ok);
        if (!ok)
            continue;
        ++a.frames;
        if (!line.contains(" Rx "))
            continue;
        if (a.firstRx < 0)
            a.firstRx = t;
        a.lastRx = t;
        if (t < last && a.timesForward) {
            a.timesForward = false;
            a.timesProblem = QStringLiteral("%1 after %2: %3").arg(t, 0, 'f', 6).arg(last, 0, 'f', 6)
                                 .arg(QString::fromLatin1(line));
        }
        last = t;
    }
    f.seek(0);
    TraceProgress progress;
    const TraceSource src{f, path, true, progress};
    QList<CANFD_MSG> records;
    ListSink<CANFD_MSG> sink(records);
    a.report = readCanAsc(src, sink);
    return a;
}

} // namespace

class TestDeviceLoss : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<HubWindows::Session> session;
    MainWindow *w = nullptr;
    std::unique_ptr<ScriptedPrompter> prompter;
    std::unique_ptr<QTemporaryDir> dir;

    DialogDeviceManage *dock() { return w->deviceManager(); }

    void start(Port port, int channel, int protocol, std::function<void(QDialog *)> fill = nullptr)
    {
        DockWalk::Start s;
        s.handle = kDemo;
        s.port = port;
        s.channel = channel;
        s.protocol = protocol;
        s.fill = std::move(fill);
        QString problem;
        QVERIFY2(session->startChannel(s, &problem), qPrintable(problem));
    }

    // The program with CAN1 and LIN1 (a slave, read by the LIN receive
    // thread) of the demo adapter running and the CAN view of CAN1
    // recording into an ASC file of `folder`.
    void startRecording(const QString &folder, QPointer<CANViewForm> *viewOut)
    {
        session = std::make_unique<HubWindows::Session>();
        w = &session->main();
        QVERIFY(DockWalk::waitForDevice(dock(), kDemo));
        start(Port::CAN, 0, BUS_CAN);
        start(Port::LIN, 0, BUS_LIN, [](QDialog *d) { choose(d, "comboBoxMasterMode", QStringLiteral("Slave")); });
        QTRY_VERIFY(!w->views(Hub::ViewKind::CAN).isEmpty());
        QPointer<CANViewForm> view = qobject_cast<CANViewForm *>(w->views(Hub::ViewKind::CAN).first());
        QVERIFY(view);
        QVERIFY2(view->controller()->currentEntry().contains(kCan1), qPrintable(view->controller()->currentEntry()));
        CANViewForm::setDialogHook([&](QDialog *d) {
            if (d->objectName() != QLatin1String("DialogAutoSaveCANSetting"))
                return int(QDialog::Rejected);
            d->findChild<QComboBox *>(QStringLiteral("comboBoxFileType"))->setCurrentText(QStringLiteral(".asc"));
            d->findChild<QLineEdit *>(QStringLiteral("lineEditFileDir"))->setText(folder);
            d->findChild<QSpinBox *>(QStringLiteral("spinBoxFileFrameMaxNum"))->setValue(1000000);
            QMetaObject::invokeMethod(d, "on_buttonBox_accepted");
            return d->result();
        });
        view->controller()->autoSaveAction()->trigger();
        CANViewForm::setDialogHook(nullptr);
        QVERIFY(view->controller()->autoSaveAction()->isChecked());
        QTRY_VERIFY_WITH_TIMEOUT(view->model()->getMsgNum() >= 50, 20000);
        *viewOut = view;
    }

    QString recordedFile(const QString &folder)
    {
        const QStringList files = QDir(folder).entryList({QStringLiteral("*.asc")}, QDir::Files);
        return files.size() == 1 ? QDir(folder).filePath(files.first()) : QString();
    }

    // The start (column 1) and stop (column 2) buttons of a channel row.
    QPushButton *rowButton(Port port, int channel, int column)
    {
        QTreeWidgetItem *row = DockWalk::channelRow(dock(), kDemo, port, channel);
        auto *tree = dock()->findChild<QTreeWidget *>(QStringLiteral("treeWidget"));
        return row ? qobject_cast<QPushButton *>(tree->itemWidget(row, column)) : nullptr;
    }

    bool channelRuns(Port port, int channel)
    {
        QPushButton *stop = rowButton(port, channel, 2);
        QPushButton *start = rowButton(port, channel, 1);
        return stop && start && stop->isEnabled() && !start->isEnabled();
    }

    bool channelStopped(Port port, int channel)
    {
        QPushButton *stop = rowButton(port, channel, 2);
        QPushButton *start = rowButton(port, channel, 1);
        return stop && start && !stop->isEnabled() && start->isEnabled();
    }

    QString statusLine()
    {
        auto *label = dock()->findChild<QLabel *>(QStringLiteral("labelScanStatus"));
        return label && label->isVisibleTo(dock()) ? label->text() : QString();
    }

    void noPrompts()
    {
        QVERIFY2(prompter->prompts().isEmpty(), qPrintable(prompter->texts().join(QLatin1Char('\n'))));
    }

private slots:
    void initTestCase()
    {
        registerCoreMetaTypes();
        initConfigDir();
        resetDataCacheDir();
        auto s = openSettings();
        s->setValue(QStringLiteral("language"), QStringLiteral("English"));
        for (const char *key : {"Ferrolyzer/AutoFullScreen", "Ferrolyzer/AutoSoftwareUpdate",
                                "Ferrolyzer/AutoFirmwareUpdate"})
            s->setValue(QLatin1String(key), false);
        s->sync();
        QVERIFY(EnglishUi::install());
        Hub::registerBuiltInClasses();
        g_previousHandler = qInstallMessageHandler(keepWarnings);
    }

    void cleanupTestCase()
    {
        qInstallMessageHandler(g_previousHandler);
    }

    void init()
    {
        qunsetenv("PODLINK_SCENARIO");
        QVERIFY(podsim::loadScenarioFile("default"));
        prompter = std::make_unique<ScriptedPrompter>(QMessageBox::Yes);
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        QMutexLocker lock(&g_logMutex);
        g_warnings.clear();
    }

    void cleanup()
    {
        CANViewForm::setDialogHook(nullptr);
        session.reset();
        w = nullptr;
        prompter.reset();
        dir.reset();
    }

    void replugWithinTheRetryTime()
    {
        const QString folder = dir->filePath(QStringLiteral("auto"));
        QPointer<CANViewForm> view;
        startRecording(folder, &view);
        if (QTest::currentTestFailed())
            return;
        const QString file = recordedFile(folder);
        QVERIFY(!file.isEmpty());

        podsim::clearCallLog();
        QVERIFY(podsim::unplug(kDemo, 1500));
        QTRY_VERIFY_WITH_TIMEOUT(podsim::devicePresent(kDemo), 10000);
        const qint64 atReplug = view->model()->getMsgNum();
        const qint64 sizeAtReplug = QFileInfo(file).size();

        // The same view goes on counting, the same file goes on growing.
        QTRY_VERIFY_WITH_TIMEOUT(view->model()->getMsgNum() >= atReplug + 100, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(file).size() > sizeAtReplug + 1000, 20000);
        QCOMPARE(recordedFile(folder), file);
        QVERIFY(view->controller()->autoSaveAction()->isChecked());
        // The channels came back once, as they were, and still show running.
        QVERIFY(podsim::deviceOpen(kDemo));
        QVERIFY(podsim::channelState(podsim::BusKind::Can, kDemo, 0).receiving);
        QVERIFY(podsim::channelState(podsim::BusKind::Lin, kDemo, 0).initialised);
        QCOMPARE(callsOn("CANFD_InitChannel", kDemo), 1);
        QCOMPARE(callsOn("LIN_EX_Init", kDemo), 1);
        QVERIFY(channelRuns(Port::CAN, 0));
        QVERIFY(channelRuns(Port::LIN, 0));
        QVERIFY2(statusLine().isEmpty(), qPrintable(statusLine()));

        view->controller()->autoSaveAction()->trigger();
        QVERIFY(!view->controller()->autoSaveAction()->isChecked());
        const AscFile asc = readAsc(file);
        QVERIFY(asc.ended);
        QVERIFY2(asc.timesForward, qPrintable(asc.timesProblem));
        QCOMPARE(asc.report.status, TraceReadReport::Ok);
        QCOMPARE(asc.report.frames, qint64(asc.frames));
        // Frames from before the unplug and after the replug, the gap between.
        QVERIFY2(asc.frames >= 100, qPrintable(QString::number(asc.frames)));
        QVERIFY2(asc.lastRx - asc.firstRx >= 1.5, qPrintable(QStringLiteral("%1 .. %2").arg(asc.firstRx).arg(asc.lastRx)));
        noPrompts();
    }

    void deviceThatStaysAway()
    {
        const QString folder = dir->filePath(QStringLiteral("auto"));
        QPointer<CANViewForm> view;
        startRecording(folder, &view);
        if (QTest::currentTestFailed())
            return;
        const QString file = recordedFile(folder);
        QVERIFY(!file.isEmpty());

        // "Send Data › Send CAN Data › Normal Send": a frame every 20 ms on CAN1.
        w->SendCANDataNormal_triggered();
        auto *window = qobject_cast<FormSendMsgTable *>(w->heldWindow(Hub::Tool::SendCANDataNormal));
        QVERIFY(window);
        window->show();
        QPointer<FormSendMsg> page = qobject_cast<FormSendMsg *>(window->pages().first());
        QVERIFY(page);
        auto *channels = page->findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"));
        QTRY_VERIFY(channels->findText(kCan1, Qt::MatchContains) >= 0);
        channels->setCurrentIndex(channels->findText(kCan1, Qt::MatchContains));
        page->findChild<QSpinBox *>(QStringLiteral("spinBoxMsgID"))->setValue(0x6B2);
        page->findChild<QLineEdit *>(QStringLiteral("lineEditData"))->setText(QStringLiteral("5A A5 3C C3 01 02 03 04"));
        page->findChild<QSpinBox *>(QStringLiteral("spinBoxMsgPeriod"))->setValue(20);
        page->findChild<QSpinBox *>(QStringLiteral("spinBoxSendTimes"))->setValue(1000000);
        page->findChild<QSpinBox *>(QStringLiteral("spinBoxSendMsgNum"))->setValue(1);
        auto *send = page->findChild<QPushButton *>(QStringLiteral("pushButtonSend"));
        const QString idle = send->text();
        send->click();
        QVERIFY(send->text() != idle);
        QTRY_VERIFY_WITH_TIMEOUT(callsOn("CANFD_SendMsg", kDemo) >= 5, 10000);
        noPrompts();

        QVERIFY(podsim::unplug(kDemo));
        // After the retry time the dock shows both channels stopped and the
        // device lost: in red on its row and in the line below the tree.
        QTRY_VERIFY_WITH_TIMEOUT(channelStopped(Port::CAN, 0) && channelStopped(Port::LIN, 0), 20000);
        const QString lost = QStringLiteral("The connection to device KQV0503-[53010203] was lost");
        QTRY_VERIFY2(statusLine().contains(lost), qPrintable(statusLine()));
        QTreeWidgetItem *deviceRow = DockWalk::deviceRow(dock(), kDemo);
        QVERIFY(deviceRow);
        QVERIFY2(deviceRow->toolTip(0).contains(lost), qPrintable(deviceRow->toolTip(0)));
        QCOMPARE(deviceRow->foreground(0).color(), QColor(Qt::red));
        const QStringList log = warnings().filter(QStringLiteral("53010203"));
        QVERIFY2(!log.filter(QStringLiteral("lost")).isEmpty(), qPrintable(log.join(QLatin1Char('\n'))));

        // The recording ended with a complete file, readable to its end.
        QTRY_VERIFY(!view->controller()->autoSaveAction()->isChecked());
        const AscFile asc = readAsc(file);
        QVERIFY(asc.ended);
        QVERIFY2(asc.timesForward, qPrintable(asc.timesProblem));
        QCOMPARE(asc.report.status, TraceReadReport::Ok);
        QCOMPARE(asc.report.frames, qint64(asc.frames));
        QVERIFY(asc.frames >= 50);

        // The send page ended its run, as after a stop.
        QTRY_COMPARE_WITH_TIMEOUT(send->text(), idle, 10000);
        noPrompts();

        // Plugged in again later: nothing of the program reaches it, it runs
        // nothing, and the dock still says what happened.
        podsim::clearCallLog();
        QVERIFY(podsim::replug(kDemo));
        QTest::qWait(500);
        QCOMPARE(callsOn("CANFD_SendMsg", kDemo), 0);
        QCOMPARE(callsOn("CANFD_InitChannel", kDemo), 0);
        QVERIFY(podsim::runningWork(kDemo).empty());
        QVERIFY(!podsim::channelState(podsim::BusKind::Can, kDemo, 0).receiving);
        QVERIFY(statusLine().contains(lost));
        QCOMPARE(send->text(), idle);
        window->close();
        noPrompts();
    }
};

FERRO_TEST_MAIN(TestDeviceLoss)
#include "tst_device_loss.moc"
