// Opening and saving traces in the LIN trace view: each format saved from a
// view and opened again into another, and bad files that leave the view as
// it was with a message naming the file.
#include "appsettings.h"
#include "busviewtracefiles.h"
#include "busviewcontroller.h"
#include "linformatter.h"
#include "linframes.h"
#include "linrecord.h"
#include "lintracewriters.h"
#include "linusermodel.h"
#include "linviewform.h"
#include "scriptedfiledialog.h"
#include "scriptedprompter.h"
#include "testenv.h"
#include "tracetestkit.h"
#include "viewfeed.h"

#include <QAction>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>

using LinFrames::frame;


// Opening and saving run in a worker: waits until the view's has ended.
#define WAIT_TRACE_IDLE(view) QTRY_VERIFY_WITH_TIMEOUT(!(view).findChild<BusViewTraceFiles *>()->isBusy(), 20000)

namespace {

const qint32 kHandle = 0x5A000001;

DEV_STATE device()
{
    return TraceTestKit::linDevice(kHandle);
}

// A master channel's traffic: writes, reads and a sync break as the
// adapter reports it (PID 0).
QList<LIN_EX_MSG> traffic()
{
    QList<LIN_EX_MSG> out;
    for (int i = 0; i < 10; ++i) {
        const quint8 kind = quint8(i % 2 ? 2 : 1);
        out << frame(quint8(0x10 + i), kind, kind, QByteArray::fromHex("0102030405060708").left(1 + i % 8), 1, 0,
                     1000 + quint64(i) * 10);
    }
    LIN_EX_MSG brk = frame(0, 5, 5, QByteArray(), 0, 0, 1100);
    brk.PID = 0;
    out << brk;
    return out;
}

// The save dialog's filter entry for a file name.
QString filterFor(const QString &name)
{
    return TraceTestKit::saveFilterFor(name, "LIN raw data (*.ldat)");
}

QByteArray bytesOf(const LINUserModel *model)
{
    return TraceTestKit::fileBytes(model->recordFileName());
}

} // namespace

class TestLinViewTrace : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void saveAndOpenEachFormat_data();
    void saveAndOpenEachFormat();
    void saveNamesWhatTheFileDoesNotKeep();
    void badFilesKeepTheView_data();
    void badFilesKeepTheView();
    void displayListKeepsItsTimesOfDay();
    void listFileShowsItsFrames();

private:
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

void TestLinViewTrace::saveAndOpenEachFormat_data()
{
    QTest::addColumn<QString>("name");
    for (const char *n : {"v.ldat", "v.blf", "v.asc", "v.txt", "v.csv", "v.html"})
        QTest::newRow(n) << QString::fromLatin1(n);
}

void TestLinViewTrace::saveAndOpenEachFormat()
{
    QFETCH(QString, name);
    const QList<LIN_EX_MSG> frames = traffic();
    LINViewForm source({device()}, 1);
    QVERIFY(source.controller()->openAction()->isEnabled());
    QVERIFY(source.controller()->saveAction()->isEnabled());
    ViewFeed::quiet(source, kHandle, 0, frames);
    QCOMPARE(source.model()->getMsgNum(), qint64(frames.size()));
    ScriptedPrompter prompter(QMessageBox::Yes);
    ScriptedFileDialog dialogs;
    dialogs.acceptNext({path(name)}, filterFor(name));
    source.ActSaveData_triggered();
    WAIT_TRACE_IDLE(source);
    QVERIFY(QFileInfo(path(name)).size() > 0);
    if (name.endsWith(QLatin1String(".html"))) {
        // A page to read, not a trace to open: the save says so.
        QCOMPARE(prompter.prompts().size(), 1);
        QCOMPARE(prompter.prompts().first().kind, Prompter::Kind::Information);
        QVERIFY(prompter.prompts().first().text.contains(HtmlTraceWriter::notOpenedText()));
        return;
    }
    // Master writes, reads and breaks fit every other format: nothing to name.
    QVERIFY2(prompter.prompts().isEmpty(), qPrintable(prompter.texts().join(QLatin1Char('|'))));

    LINViewForm target({device()}, 2);
    ViewFeed::quiet(target, kHandle, 0, QList<LIN_EX_MSG>{frame(0x3F, 1, 1, QByteArray("\x01", 1))});
    dialogs.acceptNext({path(name)});
    target.ActOpenData_triggered();
    WAIT_TRACE_IDLE(target);
    QCOMPARE(target.model()->getMsgNum(), qint64(frames.size()));
    const QByteArray got = bytesOf(target.model());
    if (name.endsWith(QLatin1String(".ldat"))) {
        QCOMPARE(got, bytesOf(source.model()));
        return;
    }
    for (int i = 0; i < frames.size(); ++i) {
        const LIN_EX_MSG &a = frames.at(i);
        LIN_EX_MSG b;
        std::memcpy(&b, got.constData() + i * 20, 20);
        // Master writes and reads come back as such, a break as a break.
        QCOMPARE(LinRecord::kindOf(b), LinRecord::kindOf(a));
        QCOMPARE(b.MsgType, a.MsgType);
        if (a.MsgType == 5)
            continue; // a break shows no identifier
        QCOMPARE(b.PID, a.PID);
        QCOMPARE(QByteArray((const char *)b.Data, b.DataLen), QByteArray((const char *)a.Data, a.DataLen));
    }
}

// An ASC file has no place for an error frame or a wrong parity: the save
// names them; the BLF file of the same frames keeps them and says nothing.
void TestLinViewTrace::saveNamesWhatTheFileDoesNotKeep()
{
    QList<LIN_EX_MSG> frames = traffic();
    frames << frame(0x20, 0, 0, QByteArray::fromHex("01"), 1, 0, 1200); // error frame
    LIN_EX_MSG parity = frame(0x21, 9, 1, QByteArray::fromHex("02"), 1, 0, 1210);
    parity.PID ^= 0x40;
    frames << parity;
    LINViewForm source({device()}, 1);
    ViewFeed::quiet(source, kHandle, 0, frames);
    for (const char *name : {"lost.asc", "kept.blf"}) {
        ScriptedPrompter prompter(QMessageBox::Ok);
        ScriptedFileDialog dialogs;
        dialogs.acceptNext({path(QLatin1String(name))}, filterFor(QLatin1String(name)));
        source.ActSaveData_triggered();
        WAIT_TRACE_IDLE(source);
        QVERIFY(QFileInfo(path(QLatin1String(name))).size() > 0);
        if (QByteArray(name).endsWith(".blf")) {
            QVERIFY2(prompter.prompts().isEmpty(), qPrintable(prompter.texts().join(QLatin1Char('|'))));
            continue;
        }
        QCOMPARE(prompter.prompts().size(), 1);
        const Prompter::Prompt &p = prompter.prompts().first();
        QCOMPARE(p.kind, Prompter::Kind::Information);
        QVERIFY(p.text.contains(path(QLatin1String(name))));
        const QStringList lost = LinTraceLosses::texts(LinTraceLosses::ErrorFrames | LinTraceLosses::Parity);
        for (const QString &t : lost)
            QVERIFY2(p.text.contains(t), qPrintable(p.text));
        QVERIFY(!p.text.contains(LinTraceLosses::texts(LinTraceLosses::LongData).first()));
    }
}

void TestLinViewTrace::badFilesKeepTheView_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("empty blf") << "e.blf" << QByteArray();
    QTest::newRow("raw header only") << "h.ldat" << QByteArray("PODLINK_LIN_DATA\r\n");
    QTest::newRow("unknown text") << "u.txt" << QByteArray("nothing\n");
    QTest::newRow("missing") << "missing.asc" << QByteArray("-");
    QTest::newRow("vehicle spy without frames") << "v.csv" << QByteArray("Vehicle Spy 3 Bus Traffic File\r\n");
    QTest::newRow("csv of another tool") << "o.csv" << QByteArray("a,b,c\r\n1,2,3\r\n");
    QTest::newRow("corrupt list file") << "l.linlist"
                                       << QByteArray("QUELLAN LIN List File V1.0\r\n") + QByteArray(2000, '\x81');
    QTest::newRow("older list without rows") << "d.txt" << QByteArray("PODLCAN&LIN Display List File\r\n");
}

void TestLinViewTrace::badFilesKeepTheView()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    const QString file = path(name);
    if (content != "-") {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    LINViewForm view({device()}, 1);
    ViewFeed::quiet(view, kHandle, 0, traffic());
    const QByteArray before = bytesOf(view.model());
    ScriptedPrompter prompter(QMessageBox::Yes);
    ScriptedFileDialog dialogs;
    dialogs.acceptNext({file});
    view.ActOpenData_triggered();
    WAIT_TRACE_IDLE(view);
    QCOMPARE(bytesOf(view.model()), before);
    QVERIFY(!prompter.texts().isEmpty());
    QVERIFY2(prompter.texts().last().contains(file), qPrintable(prompter.texts().last()));
}

void TestLinViewTrace::displayListKeepsItsTimesOfDay()
{
    // A V2.0 display list saved with absolute times ("hh:mm.ss.zzz") and
    // opened again shows the same absolute times: the frames follow the
    // list's start time, not the channel's start plus the time of day.
    initConfigDir();
    {
        auto settings = openSettings();
        settings->setValue(QStringLiteral("LINSetting/DisplaySetting/TimeFormat"), 2);
        settings->sync();
    }
    const QList<LIN_EX_MSG> frames = traffic();
    LINViewForm source({device()}, 1);
    ViewFeed::quiet(source, kHandle, 0, frames);
    ScriptedPrompter prompter(QMessageBox::Yes);
    ScriptedFileDialog dialogs;
    dialogs.acceptNext({path("abs.txt")}, filterFor("abs.txt"));
    source.ActSaveData_triggered();
    WAIT_TRACE_IDLE(source);

    // A channel started at another time of day (earlier, then later than
    // the list): the shown times are the list's all the same.
    for (const qint64 shift : {-3 * 3600000LL, 5 * 3600000LL}) {
        DEV_STATE other = device();
        for (int ch = 0; ch < 8; ++ch)
            other.LINStartTime[ch] += shift;
        LINViewForm target({other}, 2);
        dialogs.acceptNext({path("abs.txt")});
        target.ActOpenData_triggered();
        WAIT_TRACE_IDLE(target);
        QCOMPARE(target.model()->getMsgNum(), qint64(frames.size()));
        const auto shown = target.model()->formatterSnapshot();
        const auto saved = source.model()->formatterSnapshot();
        const QByteArray got = bytesOf(target.model());
        const QByteArray want = bytesOf(source.model());
        for (int i = 0; i < frames.size(); ++i) {
            const char *a = want.constData() + i * 20;
            const char *b = got.constData() + i * 20;
            const QTime wantTime = QDateTime::fromMSecsSinceEpoch(saved->traceAbsoluteMs(a)).time();
            const QTime gotTime = QDateTime::fromMSecsSinceEpoch(shown->traceAbsoluteMs(b)).time();
            QCOMPARE(gotTime, wantTime);
            // Never before the channel's start.
            QVERIFY(shown->traceAbsoluteMs(b) >= other.LINStartTime[0]);
        }
    }
    openSettings()->remove(QStringLiteral("LINSetting/DisplaySetting/TimeFormat"));
}

// A send list opened in the view: its frames on the first channel as
// master writes, reads and a break at the list's delays, not error frames
// on the channel of their send count; a list cut inside its last row says
// so.
void TestLinViewTrace::listFileShowsItsFrames()
{
    const QByteArray list = "QUELLAN LIN List File V1.0\r\n"
                            "选择,数据类型,校验模式,帧ID(Hex),数据(Hex),延时(ms),发送次数,备注,E2E,DID(Hex)\r\n"
                            "1,主机写,增强校验,3C,01 02,10,5,,禁止,0\r\n"
                            "1,主机读,标准校验,01,,20,3,,禁止,0\r\n"
                            "1,同步间隔,标准校验,,,7,9,,禁止,0\r\n";
    const struct {
        const char *name;
        QByteArray content;
        int frames;
        bool warned;
    } cases[] = {{"three.linlist", list, 3, false},
                 {"cut.linlist", list + "1,主机写,增强校验,3C,01", 3, true}};
    for (const auto &c : cases) {
        const QString file = path(QString::fromLatin1(c.name));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(c.content);
        f.close();
        LINViewForm view({device()}, 1);
        ScriptedPrompter prompter(QMessageBox::Yes);
        ScriptedFileDialog dialogs;
        dialogs.acceptNext({file});
        view.ActOpenData_triggered();
        WAIT_TRACE_IDLE(view);
        QCOMPARE(view.model()->getMsgNum(), qint64(c.frames));
        const QByteArray got = bytesOf(view.model());
        const quint8 kinds[] = {1, 2, 5};
        const quint32 times[] = {0, 10, 30};
        for (int i = 0; i < c.frames; ++i) {
            LIN_EX_MSG m;
            std::memcpy(&m, got.constData() + i * 20, 20);
            QCOMPARE(int(LinRecord::channelOf(m)), 0);
            QCOMPARE(int(m.ChannelKind >> 4), int(kinds[i]));
            QCOMPARE(m.Timestamp, times[i]);
        }
        QCOMPARE(prompter.prompts().last().kind == Prompter::Kind::Warning, c.warned);
        if (c.warned)
            QVERIFY2(prompter.texts().last().contains(QStringLiteral("文件不完整")), qPrintable(prompter.texts().last()));
    }
}

FERRO_TEST_MAIN(TestLinViewTrace)
#include "tst_lin_view_trace.moc"
