// Opening and saving traces in the CAN trace view: each format saved from a
// view and opened again into one, python-can's files opened, the warnings
// and questions, a paused save, and bad files that leave the view as it was.
#include "busviewtracefiles.h"
#include "busviewcontroller.h"
#include "canrecords.h"
#include "canviewentry.h"
#include "canviewform.h"
#include "quiet.h"
#include "recordfile.h"
#include "scriptedfiledialog.h"
#include "scriptedprompter.h"
#include "scrollbarmapper.h"
#include "testenv.h"
#include "threadexporttrace.h"
#include "tracetestkit.h"
#include "cantracewriters.h"
#include "tracewriter.h"
#include "usermodel.h"
#include "viewfeed.h"

#include <QAction>
#include <QDockWidget>
#include <QMainWindow>
#include <QStatusBar>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProgressDialog>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>


// Opening and saving run in a worker: waits until the view's has ended.
#define WAIT_TRACE_IDLE(view) QTRY_VERIFY_WITH_TIMEOUT(!(view).findChild<BusViewTraceFiles *>()->isBusy(), 20000)

namespace {

const qint32 kHandle = 0x5A000001;

DEV_STATE device(bool fd)
{
    return TraceTestKit::canDevice(kHandle, fd, 1);
}

CANFD_MSG fd(quint32 id, int len, quint8 flags, quint64 t)
{
    CANFD_MSG m;
    std::memset(&m, 0, sizeof m);
    m.ID = id;
    m.DLC = quint8(len);
    for (int i = 0; i < len; ++i)
        m.Data[i] = quint8(i + 1);
    m.Flags = flags;
    setRecordTime(m, t);
    return m;
}

// Frames on channels 1 to 4 with microsecond times.
QList<CANFD_MSG> traffic(int n = 12)
{
    QList<CANFD_MSG> out;
    for (int i = 0; i < n; ++i) {
        const quint8 ch = quint8((i % 4) << 5);
        if (i % 3 == 0)
            out << fd(0x100u + quint32(i), 8, ch, 1000001u + quint64(i) * 1001u);
        else if (i % 3 == 1)
            out << fd(0x80000000u | (0x18FF0000u + quint32(i)), 20, quint8(ch | 0x85), 1000001u + quint64(i) * 1001u);
        else
            out << fd(0x7FFu, 3, quint8(ch | 0x04), 1000001u + quint64(i) * 1001u);
    }
    return out;
}

// The save dialog's filter entry for a file name (the dialog appends the
// entry's extension to a name that lacks it).
QString filterFor(const QString &name)
{
    return TraceTestKit::saveFilterFor(name, "CAN raw data (*.cdat)");
}

QByteArray bytesOf(const UserModel *model)
{
    return TraceTestKit::fileBytes(model->fileName());
}

} // namespace

class TestCanViewTrace : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void actionsAndNoDevice();
    void saveAndOpenEachFormat_data();
    void saveAndOpenEachFormat();
    void typedExtensionChoosesFormat_data();
    void typedExtensionChoosesFormat();
    void classicDeviceText();
    void pausedSaveAndEmptyView();
    void badFilesKeepTheView_data();
    void badFilesKeepTheView();
    void truncatedBlfLoadsItsFrames();
    void pythonCanTraceOpens();
    void openedTraceKeepsItsStart();
    void exportStopsWithItsTail();
    void exportOfUnreadableSourceFails();
    void closingTheViewWhileOpeningOrSaving();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

void TestCanViewTrace::actionsAndNoDevice()
{
    // The open and save actions are there and enabled; without a running
    // device opening warns and asks for no file.
    CANViewForm view({}, 1);
    QVERIFY(view.controller()->openAction()->isEnabled());
    QVERIFY(view.controller()->saveAction()->isEnabled());
    ScriptedPrompter prompter;
    ScriptedFileDialog dialogs;
    view.controller()->openAction()->trigger();
    QCOMPARE(prompter.texts(), QStringList{QStringLiteral("请先启动CAN总线！")});
    QVERIFY(dialogs.requests().isEmpty());

    // With a device, answering No stops before the file dialog.
    CANViewForm running({device(true)}, 2);
    prompter.clear();
    prompter.enqueue(QMessageBox::No);
    running.ActOpenData_triggered();
    WAIT_TRACE_IDLE(running);
    QCOMPARE(prompter.texts(), QStringList{QStringLiteral("打开文件会清空当前视图所有数据，是否继续？")});
    QVERIFY(dialogs.requests().isEmpty());
}

void TestCanViewTrace::saveAndOpenEachFormat_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("exact"); // every byte of every record comes back
    for (const char *n : {"v.cdat", "v.blf", "v.asc", "v.txt", "v.csv"})
        QTest::newRow(n) << QString::fromLatin1(n) << (QByteArray(n) == "v.cdat");
}

void TestCanViewTrace::saveAndOpenEachFormat()
{
    QFETCH(QString, name);
    QFETCH(bool, exact);
    const QList<CANFD_MSG> frames = traffic();
    CANViewForm source({device(true)}, 1);
    ViewFeed::quiet(source, kHandle, 0, frames);
    QCOMPARE(source.model()->getMsgNum(), qulonglong(frames.size()));
    ScriptedPrompter prompter(QMessageBox::Yes);
    ScriptedFileDialog dialogs;
    dialogs.acceptNext({path(name)}, filterFor(name));
    source.ActSaveData_triggered();
    WAIT_TRACE_IDLE(source);
    QCOMPARE(dialogs.requests().value(0).caption, QStringLiteral("保存文件"));
    QVERIFY(QFileInfo(path(name)).size() > 0);
    QVERIFY(prompter.prompts().isEmpty());

    // Opening it into a view that holds other frames replaces them; the
    // frames take the path of received frames (the view re-emits them).
    CANViewForm target({device(true)}, 2);
    ViewFeed::quiet(target, kHandle, 0, QList<CANFD_MSG>{fd(0x555, 1, 0x04, 5)});
    int forwarded = 0;
    connect(&target, qOverload<int, uint8_t, QList<CANFD_MSG>>(&CANViewForm::gotNewData),
            [&forwarded](int, uint8_t, QList<CANFD_MSG> list) { forwarded += list.size(); });
    dialogs.acceptNext({path(name)});
    target.ActOpenData_triggered();
    WAIT_TRACE_IDLE(target);
    QCOMPARE(dialogs.requests().last().caption, QStringLiteral("打开记录文件"));
    // The question, then the summary of what was read.
    QCOMPARE(prompter.texts().size(), 2);
    QCOMPARE(prompter.texts().first(), QStringLiteral("打开文件会清空当前视图所有数据，是否继续？"));
    QVERIFY2(prompter.texts().last().contains(QStringLiteral("已读取 %1 帧报文").arg(frames.size())),
             qPrintable(prompter.texts().last()));
    QCOMPARE(target.model()->getMsgNum(), qulonglong(frames.size()));
    QCOMPARE(forwarded, frames.size());
    const QByteArray got = bytesOf(target.model());
    if (exact) {
        QCOMPARE(got, bytesOf(source.model()));
        return;
    }
    // Other formats: every frame's ID, flags, data and channel, and its time
    // to the microsecond as recorded.
    for (int i = 0; i < frames.size(); ++i) {
        CANFD_MSG a = frames.at(i), b;
        std::memcpy(&b, got.constData() + i * 76, 76);
        if (name.endsWith(QLatin1String(".txt")) || name.endsWith(QLatin1String(".csv")))
            a.Flags &= quint8(~0x02);
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(&b), 76).toHex(' '),
                 QByteArray(reinterpret_cast<const char *>(&a), 76).toHex(' '));
    }
}

// The save dialog of the view: the name typed and the entry selected give
// the file written and its format; an existing file is replaced only when
// the user says so.
void TestCanViewTrace::typedExtensionChoosesFormat_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QByteArray>("start"); // the written format's first bytes
    const QString csv = QStringLiteral("Comma separated value(*.csv)");
    const QString blf = QStringLiteral("BLF Frame Logging Files(*.blf)");
    const QString raw = QStringLiteral("CAN raw data (*.cdat)");
    const QByteArray csvStart = "\xEF\xBB\xBFPODLCANFD&LIN Display List File";
    QTest::newRow("blf typed, csv selected") << "e1.blf" << csv << "e1.blf" << QByteArray("LOGG");
    QTest::newRow("raw typed, blf selected") << "e2.cdat" << blf << "e2.cdat" << QByteArray("KQV0503_CAN");
    QTest::newRow("csv typed, raw selected") << "e3.csv" << raw << "e3.csv" << csvStart;
    QTest::newRow("no extension, csv selected") << "e4" << csv << "e4.csv" << csvStart;
    QTest::newRow("other extension, blf selected") << "e5.log" << blf << "e5.log.blf" << QByteArray("LOGG");
}

void TestCanViewTrace::typedExtensionChoosesFormat()
{
    QFETCH(QString, typed);
    QFETCH(QString, selected);
    QFETCH(QString, written);
    QFETCH(QByteArray, start);
    CANViewForm view({device(true)}, 1);
    ViewFeed::quiet(view, kHandle, 0, traffic());
    ScriptedPrompter prompter(QMessageBox::Yes);
    ScriptedFileDialog dialogs;
    dialogs.acceptNext({path(typed)}, selected);
    view.ActSaveData_triggered();
    WAIT_TRACE_IDLE(view);
    QVERIFY(prompter.prompts().isEmpty());
    QVERIFY(!QFile::exists(path(typed + QStringLiteral(".csv"))) || written.endsWith(QLatin1String(".csv")));
    const QByteArray bytes = TraceTestKit::fileBytes(path(written));
    QVERIFY2(bytes.startsWith(start), bytes.left(40).constData());
    const qint64 size = bytes.size();

    // The same name again: asked; No leaves the file as it was and asks
    // for another name (cancelled here), Yes replaces it.
    prompter.enqueue(QMessageBox::No);
    dialogs.acceptNext({path(typed)}, selected);
    QFile::resize(path(written), 1);
    view.ActSaveData_triggered();
    WAIT_TRACE_IDLE(view);
    QCOMPARE(prompter.prompts().size(), 1);
    QVERIFY(prompter.texts().first().contains(QDir::toNativeSeparators(path(written))));
    QCOMPARE(QFileInfo(path(written)).size(), qint64(1));
    prompter.enqueue(QMessageBox::Yes);
    dialogs.acceptNext({path(typed)}, selected);
    view.ActSaveData_triggered();
    WAIT_TRACE_IDLE(view);
    QCOMPARE(prompter.prompts().size(), 2);
    QCOMPARE(QFileInfo(path(written)).size(), size);
}

void TestCanViewTrace::classicDeviceText()
{
    CANViewForm view({device(false)}, 1);
    QList<CAN_MSG> frames;
    for (const CANFD_MSG &m : traffic(6))
        frames << toCANMsg(m);
    ViewFeed::quiet(view, kHandle, 0, frames);
    ScriptedPrompter prompter(QMessageBox::Yes);
    ScriptedFileDialog dialogs;
    dialogs.acceptNext({path("c.txt")}, filterFor("c.txt"));
    view.ActSaveData_triggered();
    WAIT_TRACE_IDLE(view);
    QFile f(path("c.txt"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.readAll().startsWith("\xEF\xBB\xBFPODLCANFD&LIN Display List File\r\n"));
    // The classic view opens its own list again (CAN_MSG records).
    CANViewForm again({device(false)}, 2);
    dialogs.acceptNext({path("c.txt")});
    again.ActOpenData_triggered();
    WAIT_TRACE_IDLE(again);
    QCOMPARE(again.model()->getMsgNum(), qulonglong(frames.size()));
    CAN_MSG m;
    std::memcpy(&m, bytesOf(again.model()).constData() + 20, 20);
    QCOMPARE(m.ID, frames.at(1).ID);
    QCOMPARE(int(m.Extended), 1);
    QCOMPARE(int(m.Flags), int(frames.at(1).Flags));
}

void TestCanViewTrace::pausedSaveAndEmptyView()
{
    ScriptedPrompter prompter(QMessageBox::Yes);
    ScriptedFileDialog dialogs;
    // A view without frames: the dialog, then nothing, no file.
    CANViewForm empty({device(true)}, 1);
    dialogs.acceptNext({path("none.csv")}, filterFor("none.csv"));
    empty.ActSaveData_triggered();
    WAIT_TRACE_IDLE(empty);
    QCOMPARE(dialogs.requests().size(), 1);
    QVERIFY(!QFile::exists(path("none.csv")));

    // Paused: exactly the frames the paused display counts; the main
    // window's status bar confirms the save.
    QMainWindow main;
    auto *dock = new QDockWidget(QStringLiteral("CAN1"), &main);
    auto *view = new CANViewForm({device(true)}, 2);
    dock->setWidget(view);
    main.addDockWidget(Qt::LeftDockWidgetArea, dock);
    QVERIFY(main.statusBar()->currentMessage().isEmpty());
    ViewFeed::quiet(*view, kHandle, 0, traffic(5));
    view->controller()->pauseAction()->trigger();
    ViewFeed::quiet(*view, kHandle, 0, traffic(7));
    QCOMPARE(view->model()->getMsgNum(), qulonglong(12));
    dialogs.acceptNext({path("paused.cdat")}, filterFor("paused.cdat"));
    view->ActSaveData_triggered();
    WAIT_TRACE_IDLE(*view);
    QCOMPARE(QFileInfo(path("paused.cdat")).size(), qint64(256 + 5 * 76));
    QVERIFY2(main.statusBar()->currentMessage().contains(QStringLiteral("paused.cdat")),
             qPrintable(main.statusBar()->currentMessage()));
    QVERIFY(main.statusBar()->currentMessage().contains(QStringLiteral(" 5 ")));

    // An ASC export of error frames only: its head, one line each, its end.
    CANViewForm errors({device(true)}, 3);
    ViewFeed::quiet(errors, kHandle, 0, QList<CANFD_MSG>{fd(kCanErrorId, 8, 0, 1500000)});
    dialogs.acceptNext({path("err.asc")}, filterFor("err.asc"));
    errors.ActSaveData_triggered();
    WAIT_TRACE_IDLE(errors);
    QFile f(path("err.asc"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = f.readAll().split('\n');
    QCOMPARE(lines.size(), 6);
    QVERIFY(lines.at(3).startsWith("   1.500000 1 ErrorFrame"));
    QCOMPARE(lines.at(4), QByteArray("End TriggerBlock\r"));

    // A file that cannot be written is reported.
    prompter.clear();
    dialogs.acceptNext({path("no/such/dir/x.blf")}, filterFor("no/such/dir/x.blf"));
    main.statusBar()->clearMessage();
    view->ActSaveData_triggered();
    WAIT_TRACE_IDLE(*view);
    QCOMPARE(prompter.prompts().size(), 1);
    QVERIFY(main.statusBar()->currentMessage().isEmpty()); // nothing is confirmed
    QVERIFY(prompter.texts().first().contains(QStringLiteral("保存文件失败")));
}

void TestCanViewTrace::badFilesKeepTheView_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("problem");
    QTest::newRow("empty") << "empty.asc" << QByteArray() << "没有可读取的报文";
    QTest::newRow("wrong format") << "photo.blf" << QByteArray("\x89PNG\r\n\x1a\n") << "没有可读取的报文";
    QTest::newRow("send list") << "list.canlist" << QByteArray("QUELLAN CAN List File V1.0\r\n") << "没有可读取的报文";
    QTest::newRow("absurd header") << "big.blf" << (QByteArray("LOGG\xF0\xFF\xFF\x7F", 8) + QByteArray(200, '\0'))
                                   << "文件已损坏";
    QTest::newRow("unknown TRC version") << "v3.trc" << QByteArray(";$FILEVERSION=3.0\n1 0.0 DT 1 0300 Rx - 1 01\n")
                                         << "不支持";
    QTest::newRow("missing") << "gone.asc" << QByteArray("-") << "无法打开文件";
}

void TestCanViewTrace::badFilesKeepTheView()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, problem);
    const QString file = path(name);
    if (content != "-") {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    CANViewForm view({device(true)}, 1);
    ViewFeed::quiet(view, kHandle, 0, traffic(4));
    const QByteArray before = bytesOf(view.model());
    ScriptedPrompter prompter(QMessageBox::Yes);
    ScriptedFileDialog dialogs;
    dialogs.acceptNext({file});
    view.ActOpenData_triggered();
    WAIT_TRACE_IDLE(view);
    QCOMPARE(bytesOf(view.model()), before);
    QCOMPARE(prompter.prompts().size(), 2);
    QVERIFY2(prompter.texts().last().contains(file), qPrintable(prompter.texts().last()));
    QVERIFY2(prompter.texts().last().contains(problem), qPrintable(prompter.texts().last()));
}

void TestCanViewTrace::truncatedBlfLoadsItsFrames()
{
    // A long BLF file cut in its last container: the frames before the cut
    // are loaded and the user is told the file is incomplete.
    CANViewForm source({device(true)}, 1);
    ViewFeed::quiet(source, kHandle, 0, traffic(4000));
    ScriptedPrompter prompter(QMessageBox::Yes);
    ScriptedFileDialog dialogs;
    dialogs.acceptNext({path("long.blf")}, filterFor("long.blf"));
    source.ActSaveData_triggered();
    WAIT_TRACE_IDLE(source);
    QVERIFY(QFile::resize(path("long.blf"), QFileInfo(path("long.blf")).size() - 100));
    CANViewForm view({device(true)}, 2);
    dialogs.acceptNext({path("long.blf")});
    view.ActOpenData_triggered();
    WAIT_TRACE_IDLE(view);
    const qulonglong n = view.model()->getMsgNum();
    QVERIFY(n > 1000 && n < 4000);
    QVERIFY(prompter.texts().last().contains(QStringLiteral("文件不完整")));
    QVERIFY(prompter.texts().last().contains(QString::number(n)));
}

void TestCanViewTrace::pythonCanTraceOpens()
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"), QStringLiteral("import can, sys\n"
                                                  "w = can.ASCWriter(sys.argv[1])\n"
                                                  "for i in range(50):\n"
                                                  "    w.on_message_received(can.Message(timestamp=10 + i / 1000, arbitration_id=0x100 + i, "
                                                  "is_extended_id=False, data=[i], channel=i % 2))\n"
                                                  "w.stop()\n"),
             path("py.asc")});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        FERRO_ORACLE_MISSING("python3-can is not installed");
    CANViewForm view({device(true)}, 1);
    ScriptedPrompter prompter(QMessageBox::Yes);
    ScriptedFileDialog dialogs;
    dialogs.acceptNext({path("py.asc")});
    view.ActOpenData_triggered();
    WAIT_TRACE_IDLE(view);
    QCOMPARE(view.model()->getMsgNum(), qulonglong(50));
    QCOMPARE(prompter.prompts().size(), 2);
    QCOMPARE(view.model()->getRowData(49).value(1), QStringLiteral("0x131"));
    QVERIFY(prompter.texts().last().contains(QStringLiteral("文件通道 2 → CAN2（25 帧）")));

    // A BLF of python-can on channels beyond the view's four opens whole,
    // the mapping on screen.
    QProcess b;
    b.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"), QStringLiteral("import can, sys\n"
                                                  "w = can.BLFWriter(sys.argv[1])\n"
                                                  "for i in range(80):\n"
                                                  "    w.on_message_received(can.Message(timestamp=10 + i / 1000, arbitration_id=0x200 + i, "
                                                  "is_extended_id=False, data=[i], channel=[4, 1, 6, 8][i % 4]))\n"
                                                  "w.stop()\n"),
             path("py.blf")});
    QVERIFY(b.waitForFinished(30000) && b.exitCode() == 0);
    CANViewForm blfView({device(true)}, 1);
    dialogs.acceptNext({path("py.blf")});
    blfView.ActOpenData_triggered();
    WAIT_TRACE_IDLE(blfView);
    QCOMPARE(blfView.model()->getMsgNum(), qulonglong(80));
    const QString summary = prompter.texts().last();
    for (const char *m : {"文件通道 5 → CAN1（20 帧）", "文件通道 2 → CAN2（20 帧）", "文件通道 7 → CAN3（20 帧）",
                          "文件通道 9 → CAN4（20 帧）"})
        QVERIFY2(summary.contains(QString::fromUtf8(m)), qPrintable(summary));
}

void TestCanViewTrace::openedTraceKeepsItsStart()
{
    // A BLF python-can wrote on 2023-11-14, opened and saved as BLF and as
    // ASC: the saved files name the opened file's start, not this session's
    // (judged by python-can's reading of the BLF header and by the ASC
    // lines).
    const qint64 startMs = 1699963200250; // 2023-11-14 12:00:00.250 UTC
    QProcess b;
    b.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"), QStringLiteral("import can, sys\n"
                                                  "w = can.BLFWriter(sys.argv[1])\n"
                                                  "for i in range(20):\n"
                                                  "    w.on_message_received(can.Message(timestamp=%1 + i / 1000, "
                                                  "arbitration_id=0x300 + i, is_extended_id=False, data=[i], channel=0))\n"
                                                  "w.stop()\n").arg(double(startMs) / 1000.0, 0, 'f', 3),
             path("dated.blf")});
    if (!b.waitForFinished(30000) || b.exitCode() != 0)
        FERRO_ORACLE_MISSING("python3-can is not installed");
    CANViewForm view({device(true)}, 1);
    ScriptedPrompter prompter(QMessageBox::Yes);
    ScriptedFileDialog dialogs;
    dialogs.acceptNext({path("dated.blf")});
    view.ActOpenData_triggered();
    WAIT_TRACE_IDLE(view);
    QCOMPARE(view.model()->getMsgNum(), qulonglong(20));

    dialogs.acceptNext({path("resaved.blf")}, filterFor("resaved.blf"));
    view.ActSaveData_triggered();
    WAIT_TRACE_IDLE(view);
    QProcess r;
    r.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"), QStringLiteral("import can, sys\n"
                                                  "print('%.3f' % can.BLFReader(sys.argv[1]).start_timestamp)\n"),
             path("resaved.blf")});
    QVERIFY(r.waitForFinished(30000) && r.exitCode() == 0);
    QCOMPARE(QString::fromLatin1(r.readAllStandardOutput().trimmed()),
             QString::number(double(startMs) / 1000.0, 'f', 3));

    dialogs.acceptNext({path("resaved.asc")}, filterFor("resaved.asc"));
    view.ActSaveData_triggered();
    WAIT_TRACE_IDLE(view);
    const QString start = AscTraceWriter::startText(QDateTime::fromMSecsSinceEpoch(startMs).toLocalTime());
    const QList<QByteArray> lines = TraceTestKit::fileBytes(path("resaved.asc")).split('\n');
    QVERIFY(lines.size() > 3);
    QCOMPARE(QString::fromUtf8(lines.at(0).trimmed()), QStringLiteral("date ") + start);
    QCOMPARE(QString::fromUtf8(lines.at(2).trimmed()), QStringLiteral("Begin TriggerBlock ") + start);
    QVERIFY2(start.contains(QLatin1String("Nov 14")) && start.endsWith(QLatin1String("2023")), qPrintable(start));

    // Opened again, the ASC names the same start to what is saved from it.
    CANViewForm again({device(true)}, 2);
    dialogs.acceptNext({path("resaved.asc")});
    again.ActOpenData_triggered();
    WAIT_TRACE_IDLE(again);
    QCOMPARE(again.model()->getMsgNum(), qulonglong(20));
    dialogs.acceptNext({path("again.asc")}, filterFor("again.asc"));
    again.ActSaveData_triggered();
    WAIT_TRACE_IDLE(again);
    QCOMPARE(QString::fromUtf8(TraceTestKit::fileBytes(path("again.asc")).split('\n').at(0).trimmed()),
             QStringLiteral("date ") + start);

    // An ASC of python-can (its date the writing's, its trigger block the
    // first frame's, in hundredths) saved as BLF: the trigger block's start.
    QProcess a;
    a.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"), QStringLiteral("import can, sys\n"
                                                  "w = can.ASCWriter(sys.argv[1])\n"
                                                  "for i in range(5):\n"
                                                  "    w.on_message_received(can.Message(timestamp=%1 + i / 1000, "
                                                  "arbitration_id=0x300 + i, is_extended_id=False, data=[i], channel=0))\n"
                                                  "w.stop()\n").arg(double(startMs) / 1000.0, 0, 'f', 3),
             path("dated.asc")});
    QVERIFY(a.waitForFinished(30000) && a.exitCode() == 0);
    CANViewForm fromAsc({device(true)}, 3);
    dialogs.acceptNext({path("dated.asc")});
    fromAsc.ActOpenData_triggered();
    WAIT_TRACE_IDLE(fromAsc);
    QCOMPARE(fromAsc.model()->getMsgNum(), qulonglong(5));
    dialogs.acceptNext({path("fromasc.blf")}, filterFor("fromasc.blf"));
    fromAsc.ActSaveData_triggered();
    WAIT_TRACE_IDLE(fromAsc);
    QProcess ra;
    ra.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral("-c"), QStringLiteral("import can, sys\n"
                                                   "print('%.3f' % can.BLFReader(sys.argv[1]).start_timestamp)\n"),
              path("fromasc.blf")});
    QVERIFY(ra.waitForFinished(30000) && ra.exitCode() == 0);
    QCOMPARE(QString::fromLatin1(ra.readAllStandardOutput().trimmed()),
             QString::number(double(startMs) / 1000.0, 'f', 3));
}

void TestCanViewTrace::exportStopsWithItsTail()
{
    // A save stopped before its first record still closes the document.
    CANViewForm view({device(true)}, 1);
    ViewFeed::quiet(view, kHandle, 0, traffic(10));
    ThreadExportTrace thread(view.model()->fileName(), 76, 10,
                             createCanTraceWriter(TraceFormat::Html, view.model()->formatterSnapshot(), QString()),
                             path("stop.html"));
    thread.requestStop();
    thread.start();
    QVERIFY(thread.wait(10000));
    QCOMPARE(thread.written(), qint64(0));
    QFile f(path("stop.html"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.readAll().endsWith("</table>\r\n</body>\r\n</html>"));
}

void TestCanViewTrace::exportOfUnreadableSourceFails()
{
    // A record file that cannot be read, or holds fewer records than
    // counted: the save fails with a reason, and the file already under the
    // name stays as it was (no half file replaces it).
    CANViewForm view({device(true)}, 1);
    ViewFeed::quiet(view, kHandle, 0, traffic(10));
    for (const QString &type : {QStringLiteral("keep.csv"), QStringLiteral("keep.blf")}) {
        {
            QFile old(path(type));
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("the user's file");
        }
        const TraceFormat format = traceFormatFromName(type);
        ThreadExportTrace missing(path("no-such-record-file"), 76, 10,
                                  createCanTraceWriter(format, view.model()->formatterSnapshot(), QString()), path(type));
        missing.start();
        QVERIFY(missing.wait(10000));
        QVERIFY(!missing.succeeded());
        QVERIFY(!missing.errorString().isEmpty());
        ThreadExportTrace tooFew(view.model()->fileName(), 76, 50,
                                 createCanTraceWriter(format, view.model()->formatterSnapshot(), QString()), path(type));
        tooFew.start();
        QVERIFY(tooFew.wait(10000));
        QVERIFY(!tooFew.succeeded());
        QVERIFY(tooFew.errorString().contains(QStringLiteral("10")));
        QFile f(path(type));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("the user's file"));
        QCOMPARE(QDir(QFileInfo(path(type)).path()).entryList({QStringLiteral("*.part")}, QDir::Files), QStringList());
    }
    // Saved from the view: the failure is shown.
    ScriptedPrompter prompter(QMessageBox::Yes);
    ScriptedFileDialog dialogs;
    QFile::remove(view.model()->fileName());
    dialogs.acceptNext({path("view.asc")}, filterFor("view.asc"));
    view.ActSaveData_triggered();
    WAIT_TRACE_IDLE(view);
    QCOMPARE(prompter.prompts().size(), 1);
    QVERIFY(prompter.texts().first().contains(QStringLiteral("保存文件失败")));
    QVERIFY(!QFile::exists(path("view.asc")));
}

// Opening and saving run in a worker: the view's open and save actions
// wait meanwhile, and a view closed in the middle stops the worker (no
// crash, no use of the gone view, no half file under the save's name).
void TestCanViewTrace::closingTheViewWhileOpeningOrSaving()
{
    ScriptedPrompter prompter(QMessageBox::Yes);
    ScriptedFileDialog dialogs;
    {
        CANViewForm source({device(true)}, 1);
        for (int i = 0; i < 20; ++i)
            ViewFeed::quiet(source, kHandle, 0, traffic(10000));
        dialogs.acceptNext({path("big.cdat")}, filterFor("big.cdat"));
        source.ActSaveData_triggered();
        WAIT_TRACE_IDLE(source);
    }
    for (int round = 0; round < 2; ++round) {
        auto *view = new CANViewForm({device(true)}, 2);
        if (round == 0) {
            dialogs.acceptNext({path("big.cdat")});
            view->ActOpenData_triggered();
        } else {
            for (int i = 0; i < 20; ++i)
                ViewFeed::quiet(*view, kHandle, 0, traffic(10000));
            dialogs.acceptNext({path("big.txt")}, filterFor("big.txt"));
            view->ActSaveData_triggered();
        }
        auto *files = view->findChild<BusViewTraceFiles *>();
        QVERIFY(files->isBusy());
        QVERIFY(!view->controller()->openAction()->isEnabled());
        QVERIFY(!view->controller()->saveAction()->isEnabled());
        // Under way: its progress has moved.
        QTRY_VERIFY(view->findChild<QProgressDialog *>() && view->findChild<QProgressDialog *>()->value() > 0);
        QVERIFY(files->isBusy());
        delete view;
    }
    QVERIFY(!QFile::exists(path("big.txt")));
    QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("*.part")}, QDir::Files), QStringList());
}

FERRO_TEST_MAIN(TestCanViewTrace)
#include "tst_can_view_trace.moc"
