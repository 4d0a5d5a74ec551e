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
//  - The DBC view's and the LDF view's "Save data" files of a device that
//    stays away end complete, as the trace views' recordings do.
//  - Every receive path of the port families (CAN, LIN as slave and as
//    master running the LDF schedule, SENT, SIF) keeps one time line across
//    a replug: the view's record file and its auto-saved CSV file rise
//    across the pull, with one gap where the adapter was away.
//  - The LIN port's families (LIN slave, SENT, SIF) whose reads keep failing
//    while the adapter answers at once have their channel set up again at
//    most once a second, and read on when the reads work again.
//  - The further protocols of the CAN-port channels (ELINS, LUMIBUS,
//    MeLiBu, UART-CAN, EUCAN, NCAN) go on on one time line too after a
//    replug: their views' record files hold the adapter's records with
//    times that never go back; a device running only such a channel is
//    noticed lost.
// Judged from outside: the simulator's state and call log, the files'
// bytes, the dock's rows.

#include "busviewcontroller.h"
#include "csvtext.h"
#include "dialoglinframe.h"
#include "cantracereaders.h"
#include "canviewform.h"
#include "dockwalk.h"
#include "formsendmelibumsg.h"
#include "formsendmelibumsgtable.h"
#include "formsendmsg.h"
#include "formsendmsgtable.h"
#include "hubregistry.h"
#include "hubwindows.h"
#include "mainwindow.h"
#include "metatypes.h"
#include "podlink_sim.h"
#include "podlink_sim_melibu.h"
#include "podlink_types.h"
#include "podlink_ucan.h"
#include "quiet.h"
#include "scriptedfiledialog.h"
#include "scriptedprompter.h"
#include "testenv.h"
#include "usermodel.h"
#include "walkthroughstart.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMutex>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QRegularExpression>
#include <QtTest>

#include <cstring>
#include <memory>

namespace {

using DockWalk::Port;

constexpr quint32 kDemo = 0x53010203;  // the CAN FD + LIN adapter with the demo nodes
constexpr quint32 kMulti = 0x55020301; // the multi-protocol adapter, its peers on CAN1-CAN2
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

// The adapter's time stamps (40-bit µs counts) of the records in a view's
// record file of one of the further CAN-port protocols: headerless records
// of the protocol's type, each with its time in the type's own fields.
struct StampFile
{
    int records = 0;
    bool forward = true; // no record earlier than the one before
    QString problem;
    quint64 first = 0, last = 0;
    int gaps = 0;        // steps of a second or more between neighbours
    QString gapTexts;

    // One more stamp (µs).
    void take(quint64 t, const QString &where)
    {
        if (records == 0) {
            first = t;
        } else {
            if (t < last && forward) {
                forward = false;
                problem = QStringLiteral("%1 at %2 µs after %3 µs").arg(where).arg(t).arg(last);
            }
            if (t >= last + 1000000) {
                ++gaps;
                gapTexts += QStringLiteral(" %1: %2 -> %3 µs;").arg(where).arg(last).arg(t);
            }
        }
        last = t;
        ++records;
    }
};

template <class Msg>
quint64 stampOf(const Msg &m) { return quint64(m.TimeStampHigh) << 32 | m.TimeStamp; }
template <>
quint64 stampOf(const MELIBU2_MSG &m) { return quint64(m.TimeStampHigh) << 32 | m.FrameTimeUs; }
// LIN and SIF stamps count ms.
template <>
quint64 stampOf(const LIN_EX_MSG &m) { return (quint64(m.TimestampHigh) << 32 | m.Timestamp) * 1000; }
template <>
quint64 stampOf(const SIF_MSG &m) { return (quint64(m.TimeStampHigh) << 32 | m.TimeStamp) * 1000; }

template <class Msg>
StampFile readStampsOf(const QByteArray &bytes)
{
    StampFile f;
    const int n = bytes.size() / int(sizeof(Msg));
    for (int i = 0; i < n; ++i) {
        Msg m;
        std::memcpy(&m, bytes.constData() + qsizetype(i) * qsizetype(sizeof(Msg)), sizeof(Msg));
        f.take(stampOf(m), QStringLiteral("record %1").arg(i));
    }
    return f;
}

// The time column ("Timestamp", seconds) of a CSV file an auto-save wrote.
StampFile readCsvTimes(const QString &path, QString *problem)
{
    StampFile f;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *problem = QStringLiteral("cannot open %1").arg(path);
        return f;
    }
    const QList<QByteArray> lines = file.readAll().split('\n');
    int column = -1;
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = QString::fromUtf8(lines.at(i)).remove(QLatin1Char('\r'));
        if (line.trimmed().isEmpty())
            continue;
        const QStringList cells = csvWrittenCells(line);
        if (column < 0) {
            // The title line, then the column titles.
            column = cells.indexOf(QStringLiteral("Timestamp"));
            if (column < 0 && i > 3) {
                *problem = QStringLiteral("%1: no Timestamp column before line %2").arg(path).arg(i + 1);
                return f;
            }
            continue;
        }
        bool ok = false;
        const double t = cells.value(column).trimmed().toDouble(&ok);
        if (!ok) {
            *problem = QStringLiteral("%1 line %2: no time in \"%3\"").arg(path).arg(i + 1).arg(line);
            return f;
        }
        f.take(quint64(qRound64(t * 1e6)), QStringLiteral("line %1").arg(i + 1));
    }
    return f;
}

StampFile readStamps(const QString &path, int bus)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    switch (bus) {
    case BUS_ELINS: return readStampsOf<ELINS_MSG>(bytes);
    case BUS_LUMIBUS: return readStampsOf<LUMIBUS_MSG>(bytes);
    case BUS_MELIBU: return readStampsOf<MELIBU2_MSG>(bytes);
    default: return readStampsOf<UCAN_RAW_MSG>(bytes);
    }
}

Hub::ViewKind viewKindOf(int bus)
{
    switch (bus) {
    case BUS_ELINS: return Hub::ViewKind::ELINS;
    case BUS_LUMIBUS: return Hub::ViewKind::LUMIBUS;
    case BUS_MELIBU: return Hub::ViewKind::MeLiBu;
    case BUS_EUCAN: return Hub::ViewKind::EUCAN;
    case BUS_NCAN: return Hub::ViewKind::NCAN;
    default: return Hub::ViewKind::UCAN;
    }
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

    void start(Port port, int channel, int protocol, std::function<void(QDialog *)> fill = nullptr,
               quint32 handle = kDemo)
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
        // The file holds what arrives from here on: at least 50 frames.
        const qint64 beforeSaving = view->model()->getMsgNum();
        view->controller()->autoSaveAction()->trigger();
        CANViewForm::setDialogHook(nullptr);
        QVERIFY(view->controller()->autoSaveAction()->isChecked());
        QTRY_VERIFY_WITH_TIMEOUT(qint64(view->model()->getMsgNum()) >= beforeSaving + 50, 20000);
        *viewOut = view;
    }

    QString recordedFile(const QString &folder)
    {
        const QStringList files = QDir(folder).entryList({QStringLiteral("*.asc")}, QDir::Files);
        return files.size() == 1 ? QDir(folder).filePath(files.first()) : QString();
    }

    // The start (column 1) and stop (column 2) buttons of a channel row.
    QPushButton *rowButton(Port port, int channel, int column, quint32 handle = kDemo)
    {
        QTreeWidgetItem *row = DockWalk::channelRow(dock(), handle, port, channel);
        auto *tree = dock()->findChild<QTreeWidget *>(QStringLiteral("treeWidget"));
        return row ? qobject_cast<QPushButton *>(tree->itemWidget(row, column)) : nullptr;
    }

    bool channelRuns(Port port, int channel, quint32 handle = kDemo)
    {
        QPushButton *stop = rowButton(port, channel, 2, handle);
        QPushButton *start = rowButton(port, channel, 1, handle);
        return stop && start && stop->isEnabled() && !start->isEnabled();
    }

    bool channelStopped(Port port, int channel, quint32 handle = kDemo)
    {
        QPushButton *stop = rowButton(port, channel, 2, handle);
        QPushButton *start = rowButton(port, channel, 1, handle);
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
        QVERIFY(Walkthrough::prepareEnglishStart());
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
        BusViewController::setDialogHook(nullptr);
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
        // The recording's file comes with its first records, which the
        // view's time order hands on a moment after they came.
        QTRY_VERIFY_WITH_TIMEOUT(!recordedFile(folder).isEmpty(), 10000);
        const QString file = recordedFile(folder);

        podsim::clearCallLog();
        QVERIFY(podsim::unplug(kDemo, 1500));
        QTRY_VERIFY_WITH_TIMEOUT(podsim::devicePresent(kDemo), 10000);
        const qint64 atReplug = view->model()->getMsgNum();
        const qint64 sizeAtReplug = QFileInfo(file).size();

        // The same view goes on counting, the same file goes on growing.
        QTRY_VERIFY_WITH_TIMEOUT(qint64(view->model()->getMsgNum()) >= atReplug + 100, 20000);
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
        // The recording's file comes with its first records, which the
        // view's time order hands on a moment after they came.
        QTRY_VERIFY_WITH_TIMEOUT(!recordedFile(folder).isEmpty(), 10000);
        const QString file = recordedFile(folder);

        // "Send Data › Send CAN Data › Normal Send": a frame every 20 ms on CAN1.
        w->openTool(Hub::Tool::SendCANDataNormal);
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
        expectQuietFor(500);
        QCOMPARE(callsOn("CANFD_SendMsg", kDemo), 0);
        QCOMPARE(callsOn("CANFD_InitChannel", kDemo), 0);
        QVERIFY(podsim::runningWork(kDemo).empty());
        QVERIFY(!podsim::channelState(podsim::BusKind::Can, kDemo, 0).receiving);
        QVERIFY(statusLine().contains(lost));
        QCOMPARE(send->text(), idle);
        window->close();
        noPrompts();
    }

    // CAN1 with the demo database and LIN1 as a slave with the demo LDF,
    // the DBC view saving CAN1's decoded frames and the LDF view LIN1's;
    // the adapter is pulled for good: both files end complete, as after
    // "Stop saving", and both views say so on their buttons.
    void decodedSavesEndWithTheLostDevice()
    {
        session = std::make_unique<HubWindows::Session>();
        w = &session->main();
        QVERIFY(DockWalk::waitForDevice(dock(), kDemo));
        const QString dbc = QStringLiteral(FERRO_EXAMPLES "/demo.dbc");
        const QString ldf = QStringLiteral(FERRO_EXAMPLES "/demo.ldf");
        start(Port::CAN, 0, BUS_CAN, [dbc](QDialog *d) {
            d->findChild<QLineEdit *>(QStringLiteral("lineEditDBCFileName"))->setText(dbc);
        });
        start(Port::LIN, 0, BUS_LIN, [ldf](QDialog *d) {
            choose(d, "comboBoxMasterMode", QStringLiteral("Slave"));
            d->findChild<QLineEdit *>(QStringLiteral("lineEditLDFFileName"))->setText(ldf);
        });
        if (QTest::currentTestFailed())
            return;
        w->openView(Hub::ViewKind::CANDBC);
        w->openView(Hub::ViewKind::LINLDF);
        QCOMPARE(w->views(Hub::ViewKind::CANDBC).size(), 1);
        QCOMPARE(w->views(Hub::ViewKind::LINLDF).size(), 1);
        struct Saving
        {
            QPointer<QWidget> view;
            QString file;
            QString idle;
            QPushButton *button = nullptr;
        };
        QList<Saving> saves;
        ScriptedFileDialog files;
        for (Hub::ViewKind kind : {Hub::ViewKind::CANDBC, Hub::ViewKind::LINLDF}) {
            Saving save;
            save.view = w->views(kind).first();
            save.file = dir->filePath(kind == Hub::ViewKind::CANDBC ? QStringLiteral("dbc.csv") : QStringLiteral("ldf.csv"));
            save.button = save.view->findChild<QPushButton *>(QStringLiteral("pushButtonSaveDataToFile"));
            QVERIFY(save.button);
            save.idle = save.button->text();
            files.acceptNext({save.file}, QStringLiteral("Comma separated value(*.csv)"));
            save.button->click();
            QVERIFY(save.button->text() != save.idle);
            saves << save;
        }
        // Frames reach both files.
        QTRY_VERIFY_WITH_TIMEOUT(callsOn("CANFD_GetMsg", kDemo) > 20 && callsOn("LIN_EX_SlaveGetDataEx", kDemo) > 20, 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!dock()->scanRunning(), 20000);

        QVERIFY(podsim::unplug(kDemo));
        QTRY_VERIFY_WITH_TIMEOUT(channelStopped(Port::CAN, 0) && channelStopped(Port::LIN, 0), 20000);
        for (const Saving &save : qAsConst(saves)) {
            QVERIFY(save.view);
            QTRY_COMPARE(save.button->text(), save.idle);
            QFile f(save.file);
            QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(save.file));
            const QByteArray bytes = f.readAll();
            // The header and frames, each line whole.
            QVERIFY2(bytes.count('\n') >= 3, qPrintable(QStringLiteral("%1: %2 bytes").arg(save.file).arg(bytes.size())));
            QVERIFY2(bytes.endsWith('\n'), qPrintable(save.file));
        }
        noPrompts();
    }

    // CAN1 of the multi-protocol adapter runs CAN, CAN2 the protocol as a
    // slave of the peers' traffic (MeLiBu: CAN1 is the master, its list
    // sent before the unplug and after the replug). The view of CAN2's
    // records keeps one time line across the replug.
    void furtherProtocolsKeepTheirTimeLine_data()
    {
        QTest::addColumn<int>("bus");
        QTest::newRow("ELINS") << int(BUS_ELINS);
        QTest::newRow("LUMIBUS") << int(BUS_LUMIBUS);
        QTest::newRow("MeLiBu") << int(BUS_MELIBU);
        QTest::newRow("UART-CAN") << int(BUS_UARTCAN);
        QTest::newRow("EUCAN") << int(BUS_EUCAN);
        QTest::newRow("NCAN") << int(BUS_NCAN);
    }

    void furtherProtocolsKeepTheirTimeLine()
    {
        QFETCH(int, bus);
        session = std::make_unique<HubWindows::Session>();
        w = &session->main();
        QVERIFY(DockWalk::waitForDevice(dock(), kMulti));
        const auto mode = [](const QString &m, bool v2) {
            return [m, v2](QDialog *d) {
                choose(d, "comboBoxMasterMode", m);
                if (v2)
                    choose(d, "comboBoxBusVer", QStringLiteral("V2.0"));
            };
        };
        if (bus == BUS_MELIBU)
            start(Port::CAN, 0, BUS_MELIBU, mode(QStringLiteral("Master"), true), kMulti);
        else
            start(Port::CAN, 0, BUS_CAN, nullptr, kMulti);
        start(Port::CAN, 1, bus, mode(QStringLiteral("Slave"), bus == BUS_MELIBU), kMulti);
        if (QTest::currentTestFailed())
            return;

        QPointer<FormSendMeLiBuMsg> page;
        QString idle;
        const auto sendList = [&] {
            QVERIFY(page);
            QPushButton *send = page->listSendButton();
            QTRY_COMPARE_WITH_TIMEOUT(send->text(), idle, 10000);
            send->click();
        };
        if (bus == BUS_MELIBU) {
            w->openTool(Hub::Tool::SendMeLiBuDataNormal);
            auto *window = qobject_cast<FormSendMeLiBuMsgTable *>(w->heldWindow(Hub::Tool::SendMeLiBuDataNormal));
            QVERIFY(window);
            window->show();
            page = window->pages().first();
            QVERIFY(page->openListFile(QStringLiteral(FERRO_EXAMPLES "/melibu-demo.melibulist")));
            idle = page->listSendButton()->text();
            page->listSendTimesBox()->setValue(20);
            sendList();
        }

        // The view of CAN2's records.
        QTRY_VERIFY(!w->views(viewKindOf(bus)).isEmpty());
        QPointer<QWidget> view = w->views(viewKindOf(bus)).first();
        auto *controller = view->findChild<BusViewController *>();
        QVERIFY(controller);
        auto *entries = view->findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"));
        QVERIFY(entries);
        const QRegularExpression channel2(QStringLiteral("\\[55020301\\]\\[[A-Za-z-]+2\\]"));
        int at = -1;
        const auto findEntry = [&] {
            for (int i = 0; i < entries->count() && at < 0; ++i)
                if (channel2.match(entries->itemText(i)).hasMatch())
                    at = i;
            return at >= 0;
        };
        const bool found = QTest::qWaitFor(findEntry, 5000);
        QStringList texts;
        for (int i = 0; i < entries->count(); ++i)
            texts << entries->itemText(i);
        QVERIFY2(found, qPrintable(QStringLiteral("no CAN2 entry among %1").arg(texts.join(QLatin1String(", ")))));
        entries->setCurrentIndex(at);
        QTRY_VERIFY(controller->model() && controller->currentEntry() == entries->itemText(at));
        const auto count = [&] { return controller->model() ? qint64(controller->model()->recordCount()) : 0; };
        QTRY_VERIFY_WITH_TIMEOUT(count() >= 10, 20000);
        const QString file = controller->model()->recordFileName();

        // A scan under way would drop the device it cannot open.
        QTRY_VERIFY_WITH_TIMEOUT(!dock()->scanRunning(), 20000);
        QVERIFY(podsim::unplug(kMulti, 1500));
        QTRY_VERIFY_WITH_TIMEOUT(podsim::devicePresent(kMulti), 10000);
        // Back as they were, the channels initialised again.
        QTRY_VERIFY_WITH_TIMEOUT(podsim::deviceOpen(kMulti), 10000);
        const qint64 atReplug = count();
        if (bus == BUS_MELIBU) {
            // The list again once the master channel is set up anew.
            QTRY_VERIFY_WITH_TIMEOUT(podsim::melibuChannelState(kMulti, 0).active, 10000);
            sendList();
        }
        QTRY_VERIFY_WITH_TIMEOUT(count() >= atReplug + 10, 20000);
        QCOMPARE(controller->model()->recordFileName(), file);

        const StampFile stamps = readStamps(file, bus);
        QVERIFY2(stamps.records >= 20, qPrintable(QString::number(stamps.records)));
        QVERIFY2(stamps.forward, qPrintable(stamps.problem));
        // Records from before the unplug and after the replug, the gap between.
        QVERIFY2(stamps.last - stamps.first >= 1500000,
                 qPrintable(QStringLiteral("%1 .. %2 µs").arg(stamps.first).arg(stamps.last)));
        noPrompts();
        if (page)
            page->window()->close();
    }

    // Every receive path of the port families through a replug, as the
    // user meets it: the channel started in the dock, its view on the
    // channel's entry with Auto Save on (CSV), the adapter pulled for 1.5 s.
    // The view's record file and the saved file hold records from before
    // and after the pull whose times rise, with one gap of the pull.
    void everyReceivePathKeepsItsTimeLine_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("CAN") << QStringLiteral("CAN");
        QTest::newRow("LIN slave") << QStringLiteral("LIN slave");
        QTest::newRow("LIN master, LDF schedule") << QStringLiteral("LIN master");
        QTest::newRow("SENT") << QStringLiteral("SENT");
        QTest::newRow("SIF") << QStringLiteral("SIF");
    }

    void everyReceivePathKeepsItsTimeLine()
    {
        QFETCH(QString, path);
        session = std::make_unique<HubWindows::Session>();
        w = &session->main();
        quint32 handle = kDemo;
        Hub::ViewKind kind = Hub::ViewKind::LIN;
        QString entry;
        if (path == QLatin1String("CAN")) {
            kind = Hub::ViewKind::CAN;
            entry = QStringLiteral("[53010203][CAN1]");
            QVERIFY(DockWalk::waitForDevice(dock(), handle));
            start(Port::CAN, 0, BUS_CAN);
        } else if (path == QLatin1String("LIN slave")) {
            entry = QStringLiteral("[53010203][LIN1]-Slave");
            QVERIFY(DockWalk::waitForDevice(dock(), handle));
            start(Port::LIN, 0, BUS_LIN, [](QDialog *d) { choose(d, "comboBoxMasterMode", QStringLiteral("Slave")); });
        } else if (path == QLatin1String("LIN master")) {
            entry = QStringLiteral("[53010203][LIN1]-Master");
            QVERIFY(DockWalk::waitForDevice(dock(), handle));
            const QString ldf = QStringLiteral(FERRO_EXAMPLES "/demo.ldf");
            start(Port::LIN, 0, BUS_LIN, [ldf](QDialog *d) {
                choose(d, "comboBoxMasterMode", QStringLiteral("Master"));
                d->findChild<QLineEdit *>(QStringLiteral("lineEditLDFFileName"))->setText(ldf);
            });
        } else if (path == QLatin1String("SENT")) {
            handle = kMulti;
            kind = Hub::ViewKind::SENT;
            entry = QStringLiteral("[55020301][SENT1]");
            QVERIFY(DockWalk::waitForDevice(dock(), handle));
            start(Port::LIN, 0, BUS_SENT, [](QDialog *d) {
                // "SENT-从机": a slave hears the sensor.
                auto *mode = d->findChild<QComboBox *>(QStringLiteral("comboBoxMasterMode"));
                QVERIFY(mode && mode->count() > 1);
                mode->setCurrentIndex(0);
            }, handle);
        } else {
            handle = kMulti;
            kind = Hub::ViewKind::SIF;
            entry = QStringLiteral("[55020301][SIF2]");
            QVERIFY(DockWalk::waitForDevice(dock(), handle));
            start(Port::LIN, 1, BUS_SIF, [](QDialog *d) { choose(d, "comboBoxMode", QStringLiteral("Slave")); }, handle);
        }
        if (QTest::currentTestFailed())
            return;

        QPointer<DialogLINFrame> schedule;
        if (path == QLatin1String("LIN master")) {
            // "LDF Send": the schedule of demo.ldf run cyclically on LIN1.
            w->openTool(Hub::Tool::LDFSend);
            const QList<DialogLINFrame *> open = w->findChildren<DialogLINFrame *>();
            QCOMPARE(open.size(), 1);
            schedule = open.first();
            schedule->show();
            auto *cycle = schedule->findChild<QPushButton *>(QStringLiteral("pushButtonCycleExe"));
            QVERIFY(cycle);
            cycle->click();
            QVERIFY(schedule->isRunning());
        }

        // The view on the channel's entry.
        QTRY_VERIFY(!w->views(kind).isEmpty());
        QPointer<QWidget> view = w->views(kind).first();
        auto *controller = view->findChild<BusViewController *>();
        QVERIFY(controller);
        auto *entries = view->findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"));
        QVERIFY(entries);
        const auto entryAt = [&] {
            for (int i = 0; i < entries->count(); ++i)
                if (entries->itemText(i).contains(entry))
                    return i;
            return -1;
        };
        QVERIFY2(QTest::qWaitFor([&] { return entryAt() >= 0; }, 5000), qPrintable(entry));
        entries->setCurrentIndex(entryAt());
        QTRY_VERIFY(controller->model() && controller->currentEntry().contains(entry));
        const auto count = [&] { return controller->model() ? qint64(controller->model()->recordCount()) : 0; };
        QTRY_VERIFY_WITH_TIMEOUT(count() >= 10, 20000);
        const QString file = controller->model()->recordFileName();

        // Auto Save into a CSV file of its own folder.
        const QString folder = dir->filePath(QStringLiteral("auto"));
        BusViewController::setDialogHook([&](QDialog *d) {
            auto *type = d->findChild<QComboBox *>(QStringLiteral("comboBoxFileType"));
            if (!type)
                return int(QDialog::Rejected);
            type->setCurrentText(QStringLiteral(".csv"));
            d->findChild<QLineEdit *>(QStringLiteral("lineEditFileDir"))->setText(folder);
            d->findChild<QSpinBox *>(QStringLiteral("spinBoxFileFrameMaxNum"))->setValue(1000000);
            QMetaObject::invokeMethod(d, "on_buttonBox_accepted");
            return d->result();
        });
        controller->autoSaveAction()->trigger();
        BusViewController::setDialogHook(nullptr);
        QVERIFY(controller->autoSaveAction()->isChecked());
        const qint64 beforePull = count();
        QTRY_VERIFY_WITH_TIMEOUT(count() >= beforePull + 10, 20000);

        // A scan under way would drop the device it cannot open.
        QTRY_VERIFY_WITH_TIMEOUT(!dock()->scanRunning(), 20000);
        QVERIFY(podsim::unplug(handle, 1500));
        QTRY_VERIFY_WITH_TIMEOUT(podsim::devicePresent(handle), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(podsim::deviceOpen(handle), 10000);
        const qint64 atReplug = count();
        QTRY_VERIFY_WITH_TIMEOUT(count() >= atReplug + 20, 20000);
        QCOMPARE(controller->model()->recordFileName(), file);
        controller->autoSaveAction()->trigger();
        QVERIFY(!controller->autoSaveAction()->isChecked());
        if (schedule)
            schedule->close();

        QFile records(file);
        QVERIFY(records.open(QIODevice::ReadOnly));
        const QByteArray bytes = records.readAll();
        StampFile inView;
        if (kind == Hub::ViewKind::CAN)
            inView = readStampsOf<CANFD_MSG>(bytes);
        else if (kind == Hub::ViewKind::SENT)
            inView = readStampsOf<SENT_MSG>(bytes);
        else if (kind == Hub::ViewKind::SIF)
            inView = readStampsOf<SIF_MSG>(bytes);
        else
            inView = readStampsOf<LIN_EX_MSG>(bytes);
        QVERIFY2(inView.records >= 40, qPrintable(QString::number(inView.records)));
        QVERIFY2(inView.forward, qPrintable(inView.problem));
        QVERIFY2(inView.gaps == 1, qPrintable(QStringLiteral("%1 gaps:%2").arg(inView.gaps).arg(inView.gapTexts)));
        QVERIFY2(inView.last - inView.first >= 1500000,
                 qPrintable(QStringLiteral("%1 .. %2 µs").arg(inView.first).arg(inView.last)));

        const QStringList saved = QDir(folder).entryList({QStringLiteral("*.csv")}, QDir::Files);
        QCOMPARE(saved.size(), 1);
        QString problem;
        const StampFile csv = readCsvTimes(QDir(folder).filePath(saved.first()), &problem);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QVERIFY2(csv.records >= 20, qPrintable(QString::number(csv.records)));
        QVERIFY2(csv.forward, qPrintable(csv.problem));
        QVERIFY2(csv.gaps == 1, qPrintable(QStringLiteral("%1 gaps:%2").arg(csv.gaps).arg(csv.gapTexts)));
        noPrompts();
    }

    // The receive threads of the LIN port's families, started in the dock,
    // whose reads keep failing while the adapter answers every reconnect at
    // once: the dock sets the channel up again at most once a second, the
    // adapter is never shown lost, and the channel is read again as soon as
    // its reads work.
    void readsThatKeepFailingReinitialiseAtMostOnceASecond_data()
    {
        QTest::addColumn<int>("bus");
        QTest::newRow("LIN slave") << int(BUS_LIN);
        QTest::newRow("SENT") << int(BUS_SENT);
        QTest::newRow("SIF") << int(BUS_SIF);
    }

    void readsThatKeepFailingReinitialiseAtMostOnceASecond()
    {
        QFETCH(int, bus);
        session = std::make_unique<HubWindows::Session>();
        w = &session->main();
        quint32 handle = kMulti;
        int channel = 0;
        const char *read = "SENT_GetMsg";
        const char *init = "SENT_InitChannel";
        if (bus == BUS_LIN) {
            handle = kDemo;
            read = "LIN_EX_SlaveGetDataEx";
            init = "LIN_EX_Init";
            QVERIFY(DockWalk::waitForDevice(dock(), handle));
            start(Port::LIN, 0, BUS_LIN, [](QDialog *d) { choose(d, "comboBoxMasterMode", QStringLiteral("Slave")); });
        } else if (bus == BUS_SENT) {
            QVERIFY(DockWalk::waitForDevice(dock(), handle));
            start(Port::LIN, 0, BUS_SENT, [](QDialog *d) {
                auto *mode = d->findChild<QComboBox *>(QStringLiteral("comboBoxMasterMode"));
                QVERIFY(mode && mode->count() > 1);
                mode->setCurrentIndex(0);
            }, handle);
        } else {
            channel = 1;
            read = "SIF_GetMsg";
            init = "SIF_InitChannel";
            QVERIFY(DockWalk::waitForDevice(dock(), handle));
            start(Port::LIN, 1, BUS_SIF, [](QDialog *d) { choose(d, "comboBoxMode", QStringLiteral("Slave")); }, handle);
        }
        if (QTest::currentTestFailed())
            return;
        const auto calls = [&](const char *function, bool failedOnly) {
            int n = 0;
            for (const podsim::CallRecord &c : podsim::callLog(function))
                n += c.handle == qint64(handle) && c.channel == channel && (!failedOnly || c.injected);
            return n;
        };
        QTRY_VERIFY(calls(read, false) > 0);
        // A scan under way would drop the device it cannot open.
        QTRY_VERIFY_WITH_TIMEOUT(!dock()->scanRunning(), 20000);

        const int initsBefore = calls(init, false);
        QElapsedTimer failing;
        failing.start();
        podsim::failCall(read, PODLINK_ERR_IO, 1, -1, handle, channel);
        // Three re-initialisations: the third is asked two seconds after the
        // first at the soonest, however often the reads failed meanwhile.
        QTRY_VERIFY_WITH_TIMEOUT(calls(init, false) >= initsBefore + 3, 20000);
        QVERIFY2(failing.elapsed() >= 2000, qPrintable(QStringLiteral("%1 ms").arg(failing.elapsed())));
        QVERIFY2(calls(read, true) > 6, qPrintable(QString::number(calls(read, true))));

        podsim::clearFaults();
        podsim::clearCallLog();
        QTRY_VERIFY(calls(read, false) > 0);
        QVERIFY(!statusLine().contains(QStringLiteral("was lost")));
        QTRY_VERIFY(channelRuns(Port::LIN, channel, handle));
        noPrompts();
    }

    // An adapter whose only running channel is an ELINS channel: pulled for
    // good, the dock shows it lost and its channel stopped.
    void furtherProtocolAloneIsNoticedLost()
    {
        session = std::make_unique<HubWindows::Session>();
        w = &session->main();
        QVERIFY(DockWalk::waitForDevice(dock(), kMulti));
        start(Port::CAN, 1, BUS_ELINS, [](QDialog *d) { choose(d, "comboBoxMasterMode", QStringLiteral("Slave")); },
              kMulti);
        if (QTest::currentTestFailed())
            return;
        QTRY_VERIFY(!w->views(Hub::ViewKind::ELINS).isEmpty());
        // A scan under way would drop the device it cannot open.
        QTRY_VERIFY_WITH_TIMEOUT(!dock()->scanRunning(), 20000);
        QVERIFY(podsim::unplug(kMulti));
        const QString lost = QStringLiteral("The connection to device KQV0505-[55020301] was lost");
        QTRY_VERIFY2_WITH_TIMEOUT(statusLine().contains(lost), qPrintable(statusLine()), 20000);
        QVERIFY(channelStopped(Port::CAN, 1, kMulti));
        QTRY_VERIFY2(statusLine().contains(lost), qPrintable(statusLine()));
        noPrompts();
    }
};

FERRO_TEST_MAIN(TestDeviceLoss)
#include "tst_device_loss.moc"
