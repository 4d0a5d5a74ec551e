// LIN auto-save: count splits of every LIN type with files that read back
// whole, channel selection, the settings dialog with the LIN modes and
// types, and the LIN view's "自动保存" switch from start to the files.
#include "busviewtracefiles.h"
#include "appsettings.h"
#include "busviewautosave.h"
#include "busviewcontroller.h"
#include "dialogautosavelinsetting.h"
#include "lindisplaysetting.h"
#include "linfileconverter.h"
#include "linformatter.h"
#include "linframes.h"
#include "linusermodel.h"
#include "linviewform.h"
#include "metatypes.h"
#include "scriptedfiledialog.h"
#include "scriptedprompter.h"
#include "testenv.h"
#include "threadautosavelin.h"
#include "traceemitter.h"
#include "tracetestkit.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

using LinFrames::frame;


// Opening and saving run in a worker: waits until the view's has ended.
#define WAIT_TRACE_IDLE(view) QTRY_VERIFY_WITH_TIMEOUT(!(view).findChild<BusViewTraceFiles *>()->isBusy(), 20000)

namespace {

// channelSelection() uses kHandle + 1 as a foreign device, so the two values must stay different.
const qint32 kHandle = 0x5A000002;

DEV_STATE device()
{
    return TraceTestKit::linDevice(kHandle);
}

// Reads the display settings anew on each call. The formatter is const and held by a shared
// pointer, so a writer thread can use it without depending on the caller's scope.
std::shared_ptr<const LINFormatter> formatter()
{
    return std::make_shared<LINFormatter>(device(), readLINDisplaySetting());
}

// n master-written frames 2 ms apart on `channel`, IDs 0x10.. and data
// that tell them apart.
QList<LIN_EX_MSG> traffic(int n, quint8 channel = 0, int first = 0)
{
    // The first two data bytes hold the frame number, low byte first, which lets countSplit()
    // recover it from a file. Frame 200 gets ID 0x10, data C8 00 00 00 and time 1400.
    QList<LIN_EX_MSG> out;
    for (int i = first; i < first + n; ++i) {
        QByteArray data(4, '\0');
        data[0] = char(i & 0xFF);
        data[1] = char(i >> 8);
        out << frame(quint8(0x10 + i % 8), 1, 1, data, 1, channel, 1000 + quint64(i) * 2);
    }
    return out;
}

// Fixes the base name to "lin", from which the numbered files such as lin_1.csv get their names.
AUTO_SAVE_SETTING setting(const QString &dir, const QString &type, int perFile = 100)
{
    return TraceTestKit::autoSaveSetting(dir, QStringLiteral("lin"), type, perFile, 1, 10);
}

// Reads through the LIN file converter, so a test that uses this checks the written file as a
// reader would take it, not just its bytes.
QList<LIN_EX_MSG> readBack(const QString &file)
{
    return TraceTestKit::readBack<LIN_EX_MSG, LINFileConverter>(file);
}

} // namespace

// The tests share one temporary folder, which is deleted with the test object. Each takes a
// subfolder of its own through dir(), so the files of one are not counted or numbered with those
// of another.
class TestLinAutoSave : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void countSplit_data();
    void countSplit();
    void channelSelection();
    void settingsDialog();
    void viewSwitch();

private:
    QString dir(const QString &name)
    {
        const QString d = m_dir.filePath(name);
        QDir().mkpath(d);
        return d;
    }
    QTemporaryDir m_dir;
};

void TestLinAutoSave::initTestCase()
{
    registerCoreMetaTypes();
    initConfigDir();
    // A failure here keeps Qt Test from running the test functions, all of which need files,
    // except that of the settings dialog.
    QVERIFY(m_dir.isValid());
}

// Runs before countSplit() and supplies one row for each file type; the extension serves both as
// the row's name and as its value.
void TestLinAutoSave::countSplit_data()
{
    QTest::addColumn<QString>("type");
    for (const char *t : {".ldat", ".csv", ".txt", ".asc", ".blf"})
        QTest::newRow(t) << QString::fromLatin1(t);
}

void TestLinAutoSave::countSplit()
{
    // 250 frames by 100: files of 100, 100 and 50 frames, each complete
    // (head and tail) and together holding every frame in order.
    QFETCH(QString, type);
    // One folder for each type, so the numbering can start at lin_1 in every row.
    const QString folder = dir(QStringLiteral("count") + type);
    const QList<LIN_EX_MSG> frames = traffic(250);
    ThreadAutoSaveLIN t(device(), 0, setting(folder, type), formatter());
    t.setCycleMs(5);
    t.start();
    // Batches of 30 do not divide a file of 100 evenly, so a batch has to be split between files:
    // the fourth holds frames 90 to 119, of which 10 end the first file and 20 begin the second.
    // The last batch has only 10 frames, because mid() stops at the end of the list.
    for (int i = 0; i < frames.size(); i += 30)
        t.on_gotNewData(kHandle, 0, frames.mid(i, 30));
    // Asks the writer to finish and then waits for the thread to end. The count and the file list
    // are read only after that, when nothing changes them any more.
    t.stopSave();
    QVERIFY(t.wait(20000));
    QCOMPARE(t.recordsWritten(), qint64(250));
    QCOMPARE(t.files().size(), 3);
    QCOMPARE(QFileInfo(t.files().at(0)).fileName(), QStringLiteral("lin_1") + type);
    QCOMPARE(QFileInfo(t.files().at(2)).fileName(), QStringLiteral("lin_3") + type);
    const int expected[3] = {100, 100, 50};
    // Runs on across the files and is not reset for each, so a lost, repeated or misplaced frame
    // shows up even at the border between two files.
    int next = 0;
    for (int f = 0; f < 3; ++f) {
        const QString file = t.files().at(f);
        const QList<LIN_EX_MSG> back = readBack(file);
        QCOMPARE(back.size(), expected[f]);
        for (const LIN_EX_MSG &m : back) {
            // Puts the number together again from its low and high byte. The shift binds tighter
            // than the OR, and the casts keep a byte such as 0xC8 from turning negative.
            QCOMPARE(int(quint8(m.Data[0]) | quint8(m.Data[1]) << 8), next);
            ++next;
        }
        const QByteArray bytes = TraceTestKit::fileBytes(file);
        // Checks the part of the layout that reading back would not show: the closing line of
        // .asc, the exact size of .ldat and the line ends of the text types. The .blf files are
        // checked by reading alone.
        if (type == QLatin1String(".asc"))
            QVERIFY(bytes.endsWith("End TriggerBlock\r\n"));
        else if (type == QLatin1String(".ldat"))
            QCOMPARE(bytes.size(), 256 + expected[f] * int(sizeof(LIN_EX_MSG)));
        else if (type == QLatin1String(".csv") || type == QLatin1String(".txt")) {
            QVERIFY(bytes.contains("PODLCAN&LIN Display List File V2.0"));
            // The .txt form ends its lines with CR LF and has two lines more than frames, so 102
            // for a full file; the .csv form contains no CR LF at all.
            QCOMPARE(bytes.count("\r\n"), type == QLatin1String(".csv") ? 0 : expected[f] + 2);
        }
    }
    QCOMPARE(next, 250);
}

void TestLinAutoSave::channelSelection()
{
    // A recording of channel 1 takes neither channel 0 nor another device;
    // one of every channel takes both.
    const QString folder = dir(QStringLiteral("channels"));
    // With 1000 frames to a file neither recording is split, so the first file of `one` holds all
    // it recorded.
    ThreadAutoSaveLIN one(device(), 1, setting(folder + QStringLiteral("/one"), QStringLiteral(".ldat"), 1000),
                          formatter());
    ThreadAutoSaveLIN all(device(), ALL_CHANNELS,
                          setting(folder + QStringLiteral("/all"), QStringLiteral(".ldat"), 1000), formatter());
    // Both writers get the same three batches: 10 frames of channel 0, 7 of channel 1 and 5 of
    // another device. That leaves 7 for the first and 10 + 7 = 17 for the second.
    for (ThreadAutoSaveLIN *t : {&one, &all}) {
        t->setCycleMs(5);
        t->start();
        t->on_gotNewData(kHandle, 0, traffic(10, 0));
        t->on_gotNewData(kHandle, 1, traffic(7, 1));
        t->on_gotNewData(kHandle + 1, 1, traffic(5, 1));
        t->stopSave();
        // The threads are local objects, and a QThread must not be destroyed while it runs, so
        // each has to end before the function returns.
        QVERIFY(t->wait(20000));
    }
    QCOMPARE(one.recordsWritten(), qint64(7));
    QCOMPARE(all.recordsWritten(), qint64(17));
    QCOMPARE(readBack(one.files().at(0)).size(), 7);
}

void TestLinAutoSave::settingsDialog()
{
    // The dialog is never shown; its controls are set directly and the accept slot is called by
    // name. Accepting stores the options, so the defaults are compared first, before anything in
    // this program has accepted such a dialog.
    DialogAutoSaveLINSetting d(nullptr);
    QCOMPARE(d.objectName(), QStringLiteral("DialogAutoSaveLINSetting"));
    auto *mode = d.findChild<QComboBox *>(QStringLiteral("comboBox"));
    QCOMPARE(mode->count(), 2);
    QCOMPARE(mode->currentText(), QStringLiteral("定量保存"));
    auto *types = d.findChild<QComboBox *>(QStringLiteral("comboBoxFileType"));
    QStringList items;
    for (int i = 0; i < types->count(); ++i)
        items << types->itemText(i);
    // The extra parentheses are needed because the preprocessor would take the commas inside the
    // braces as separators between macro arguments.
    QCOMPARE(items, (QStringList{".ldat", ".csv", ".asc", ".txt", ".blf"}));
    QCOMPARE(types->currentText(), QStringLiteral(".csv"));
    auto *interval = d.findChild<QSpinBox *>(QStringLiteral("spinBoxAutoSaveTime"));
    QCOMPARE(interval->minimum(), 10);
    QCOMPARE(interval->maximum(), 100000);
    // Moves away from the preselected mode and type, so the checks below cannot pass on values
    // that were there before.
    mode->setCurrentIndex(0);
    interval->setValue(30);
    types->setCurrentIndex(0);
    QMetaObject::invokeMethod(&d, "on_buttonBox_accepted");
    QVERIFY(d.AutoSaveSetting.AutoSaveFlag);
    QCOMPARE(int(d.AutoSaveSetting.SaveType), 0);
    QCOMPARE(d.AutoSaveSetting.SaveTime, 30);
    QCOMPARE(d.AutoSaveSetting.FileTypeStr, QStringLiteral(".ldat"));
    // The stored options are those of the shared group.
    auto settings = openSettings();
    QCOMPARE(settings->value(QStringLiteral("CANSetting/AutoSaveFileSetting/FileTypeStr")).toString(),
             QStringLiteral(".ldat"));
}

void TestLinAutoSave::viewSwitch()
{
    // The LIN view's switch: OK starts a recording ("停止保存"), the view's
    // frames go into rolling files, unchecking writes the rest and closes
    // them; a rolling file opens in another LIN view.
    const QString folder = dir(QStringLiteral("view"));
    LINViewForm view({device()}, 1);
    QAction *act = view.controller()->autoSaveAction();
    QVERIFY(act->isEnabled());
    int dialogs = 0;
    // Any other dialog is refused at once, so it cannot start a recording, and the counter shows
    // that the switch opened exactly one.
    BusViewController::setDialogHook([&](QDialog *d) {
        ++dialogs;
        if (d->objectName() != QLatin1String("DialogAutoSaveLINSetting"))
            return int(QDialog::Rejected);
        d->findChild<QComboBox *>(QStringLiteral("comboBox"))->setCurrentIndex(1);
        d->findChild<QComboBox *>(QStringLiteral("comboBoxFileType"))->setCurrentText(QStringLiteral(".blf"));
        d->findChild<QLineEdit *>(QStringLiteral("lineEditFileDir"))->setText(folder);
        d->findChild<QSpinBox *>(QStringLiteral("spinBoxFileFrameMaxNum"))->setValue(100);
        QMetaObject::invokeMethod(d, "on_buttonBox_accepted");
        return d->result();
    });
    act->trigger();
    QCOMPARE(dialogs, 1);
    QVERIFY(act->isChecked());
    QCOMPARE(act->text(), QStringLiteral("停止保存"));
    for (int i = 0; i < 5; ++i)
        view.on_gotNewData(kHandle, 0, traffic(50, 0, i * 50));
    // The files are listed directly after this call with no further waiting, so switching off has
    // to return only when the remaining frames are on disk.
    act->trigger(); // off
    QVERIFY(!act->isChecked());
    QCOMPARE(act->text(), QStringLiteral("自动保存"));
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.blf")}, QDir::Files, QDir::Name);
    // 250 frames with 100 to a file give three files, and the sum below shows that no frame was
    // dropped between them.
    QCOMPARE(files.size(), 3);
    int total = 0;
    for (const QString &f : files)
        total += readBack(QDir(folder).filePath(f)).size();
    QCOMPARE(total, 250);

    LINViewForm reader({device()}, 2);
    ScriptedPrompter prompter(QMessageBox::Yes);
    ScriptedFileDialog open;
    // The names are sorted, so the first file is a full one; the 100 records expected in the
    // reader are its content.
    open.acceptNext({QDir(folder).filePath(files.first())});
    reader.ActOpenData_triggered();
    WAIT_TRACE_IDLE(reader);
    QCOMPARE(reader.model()->getMsgNum(), qint64(100));

    // Cancelling the dialog leaves auto-save off.
    BusViewController::setDialogHook([](QDialog *) { return int(QDialog::Rejected); });
    // A checkable action changes its state when triggered, so after a refused dialog the view has
    // to switch it back for this check to hold.
    act->trigger();
    QVERIFY(!act->isChecked());
    QVERIFY(!view.controller()->autoSave()->isSaving());
    // The hook belongs to the controller class and not to this view, so it would stay in force for
    // any view made later.
    BusViewController::setDialogHook(nullptr);
}

FERRO_TEST_MAIN(TestLinAutoSave)
#include "tst_lin_autosave.moc"
