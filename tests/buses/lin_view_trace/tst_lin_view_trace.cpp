// Opening and saving traces in the LIN trace view: each format saved from a
// view and opened again into another, and bad files that leave the view as
// it was with a message naming the file.
#include "busviewtracefiles.h"
#include "busviewcontroller.h"
#include "linframes.h"
#include "linrecord.h"
#include "linusermodel.h"
#include "linviewform.h"
#include "scriptedfiledialog.h"
#include "scriptedprompter.h"
#include "testenv.h"
#include "tracetestkit.h"

#include <QAction>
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

QList<LIN_EX_MSG> traffic()
{
    QList<LIN_EX_MSG> out;
    for (int i = 0; i < 10; ++i) {
        const quint8 kind = quint8(i % 2 ? 2 : 1);
        out << frame(quint8(0x10 + i), kind, kind, QByteArray::fromHex("0102030405060708").left(1 + i % 8), 1, 0,
                     1000 + quint64(i) * 10);
    }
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
    void badFilesKeepTheView_data();
    void badFilesKeepTheView();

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
    source.on_gotNewData(kHandle, 0, frames);
    QCOMPARE(source.model()->getMsgNum(), qint64(frames.size()));
    ScriptedPrompter prompter(QMessageBox::Yes);
    ScriptedFileDialog dialogs;
    dialogs.acceptNext({path(name)}, filterFor(name));
    source.ActSaveData_triggered();
    WAIT_TRACE_IDLE(source);
    QVERIFY(QFileInfo(path(name)).size() > 0);
    QVERIFY(prompter.prompts().isEmpty());
    if (name.endsWith(QLatin1String(".html")))
        return; // a page to read, not a trace to open

    LINViewForm target({device()}, 2);
    target.on_gotNewData(kHandle, 0, QList<LIN_EX_MSG>{frame(0x3F, 1, 1, QByteArray("\x01", 1))});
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
        QCOMPARE(b.PID, a.PID);
        QCOMPARE(QByteArray((const char *)b.Data, b.DataLen), QByteArray((const char *)a.Data, a.DataLen));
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
    view.on_gotNewData(kHandle, 0, traffic());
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

FERRO_TEST_MAIN(TestLinViewTrace)
#include "tst_lin_view_trace.moc"
