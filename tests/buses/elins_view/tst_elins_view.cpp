// The ELINS trace view fed as the hub feeds it: entries of started ELINS
// channels only, ALL routing, the record path in chunks of 1000, counting
// (an error frame counts twice), saving CSV, TXT and ".elinsdat" and opening
// the raw file again (a foreign or unreadable file warns and clears
// nothing), a save into a folder that cannot be written warns, auto-save
// writes every accepted record into rotating files without truncating an
// earlier file, and the temporary files, named without the model text's
// path characters, are removed when the view closes.
#include "appsettings.h"
#include "busviewcontroller.h"
#include "elinscodec.h"
#include "elinsusermodel.h"
#include "formelinsview.h"
#include "helpers.h"
#include "metatypes.h"
#include "scriptedfiledialog.h"
#include "scriptedprompter.h"
#include "testenv.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QtTest>

#include <cstring>

namespace {

// Bit 31 is clear, so the casts to qint32 keep the value, and its hex digits are the ones expected
// in the combo box texts.
const quint32 kHandle = 0x55020301;

// Channels 0 and 1 are started ELINS channels and channel 2 is a started LUMIBUS channel. Channel
// 3 gets a default ELINS configuration but is neither given a bus type nor marked as started here.
// The model name can be replaced, which the temporary file test uses to pass path characters.
DEV_STATE device(const QString &model = QStringLiteral("KQV0505"))
{
    DEV_STATE d;
    d.DevHandle = qint32(kHandle);
    d.ModelName = model;
    d.CANChannelNum = 4;
    for (int ch = 0; ch < 4; ++ch)
        d.ELINSConfig[ch] = defaultELINSConfig();
    for (int ch = 0; ch < 3; ++ch) {
        // Only channel 0 is a master, so the two entries must differ in their Master and Slave
        // endings.
        d.ELINSConfig[ch].MasterMode = ch == 0 ? 1 : 0;
        d.CANBusType[ch] = ch < 2 ? BUS_ELINS : BUS_LUMIBUS;
        d.CANChStarted[ch] = 1;
    }
    return d;
}

// n records of `channel`: writes and reads by turns, every tenth with a CRC error.
QList<ELINS_MSG> traffic(int n, int channel, int first = 0)
{
    QList<ELINS_MSG> out;
    for (int i = 0; i < n; ++i) {
        ELINS_MSG m;
        // Fields not set below, such as Ack and TimeStampHigh, have to read as zero because later
        // tests compare them.
        std::memset(&m, 0, sizeof m);
        // The running number lets batches continue each other: traffic(50, 1, 50) yields k from 50
        // to 99, with data, times and error positions to match.
        const int k = first + i;
        m.CmdCode = (k % 2) ? 0x03 : 0x02;
        m.DataLen = 2;
        // Wraps at 256, so record 256 carries 0 again; the time stamp is what tells long runs
        // apart.
        m.Data[0] = quint8(k);
        // Hits k = 9, 19, 29 and so on. These are odd numbers, so the error frames made here are
        // reads, never writes.
        m.EventFlag = (k % 10 == 9) ? 0x04 : 0;
        m.Channel = quint8(channel);
        m.TimeStamp = quint32(1000 * k);
        out << m;
    }
    return out;
}

// Creates the folder on each call, which is harmless when it exists, so a caller can write to the
// returned path straight away.
QString path(const QString &name)
{
    QDir().mkpath(TestEnv::home() + QStringLiteral("/traces"));
    return TestEnv::home() + QStringLiteral("/traces/") + name;
}

// Returns the raw content of the model's record file, so a comparison covers the stored bytes and
// their order, not just the cells on display.
QByteArray recordBytes(FormELINSView &view)
{
    QFile f(view.model()->recordFileName());
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// The name must be the object name of a QLabel inside the view, since the found pointer is
// dereferenced at once.
QString label(QWidget &view, const char *name)
{
    return view.findChild<QLabel *>(QLatin1String(name))->text();
}

} // namespace

// Each test builds its own views and calls on_gotNewData directly, so no device or hub has to run.
// File dialogs and message boxes are answered by scripted objects that live only inside the test
// that creates them.
class TestElinsView : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the first test. The view tests depend on the registered types, the
    // configuration folder and the cache folder prepared here.
    void initTestCase()
    {
        registerCoreMetaTypes();
        initConfigDir();
        resetDataCacheDir();
    }
    // Qt Test calls this after a failed test too. The auto-save hook holds references to that
    // test's locals, so it must not outlive the test.
    void cleanup() { BusViewController::setDialogHook(nullptr); }

    void entriesRoutingAndCounting()
    {
        FormELINSView view({device()}, 1);
        auto *box = view.findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"));
        QCOMPARE(box->count(), 3); // two ELINS channels and ALL; the LUMIBUS channel is not listed
        QCOMPARE(box->itemText(0), QStringLiteral("KQV0505-[55020301][ELINS1]-Master"));
        QCOMPARE(box->itemText(1), QStringLiteral("KQV0505-[55020301][ELINS2]-Slave"));
        QCOMPARE(box->itemText(2), QStringLiteral("KQV0505-[55020301][ELINS-ALL]"));
        // Index 1 is ELINS2, which is channel 1. The next call, for channel 0, must therefore
        // leave no record.
        box->setCurrentIndex(1);
        view.on_gotNewData(qint32(kHandle), 0, traffic(10, 0)); // another channel: dropped
        view.on_gotNewData(qint32(kHandle), 1, traffic(2500, 1));
        QCOMPARE(view.model()->getMsgNum(), qint64(2500));
        QCOMPARE(view.controller()->appendCallsOf(box->currentText()), qint64(3)); // 1000, 1000, 500
        // Running the tick by hand brings the counter labels up to date before they are read.
        view.controller()->refreshTick();
        // Of k = 0 to 2499, the 1250 even ones are writes and the 1250 odd ones reads. The 250
        // error frames are odd, so they appear both in the receive count and in the error count.
        QCOMPARE(label(view, "labelMsgSendCount"), QStringLiteral("1250"));
        QCOMPARE(label(view, "labelMsgRevCount"), QStringLiteral("1250"));
        QCOMPARE(label(view, "labelMsgError"), QStringLiteral("250"));
        box->setCurrentIndex(2);
        view.on_gotNewData(qint32(kHandle), 0, traffic(3, 0));
        view.on_gotNewData(qint32(kHandle), 1, traffic(4, 1));
        view.on_gotNewData(qint32(kHandle + 1), 1, traffic(4, 1)); // another device
        // 3 + 4 records: the 2500 records taken under the earlier entry no longer count after the
        // switch to ALL, and the four of the other handle are dropped.
        QCOMPARE(view.model()->getMsgNum(), qint64(7));
    }

    void saveAndOpen()
    {
        FormELINSView source({device()}, 1);
        source.findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"))->setCurrentIndex(0);
        source.on_gotNewData(qint32(kHandle), 0, traffic(3, 0));
        // Answers with Yes and keeps the shown texts, which the warning checks further down read.
        ScriptedPrompter prompter(QMessageBox::Yes);
        ScriptedFileDialog dialogs;
        const QStringList filters{QStringLiteral("Comma separated value(*.csv)"), QStringLiteral("Text (*.txt)")};
        for (const char *name : {"t.csv", "t.txt"}) {
            // The answer has to be queued before the action is triggered, because the action asks
            // for the file name. The chosen filter must fit the extension.
            dialogs.acceptNext({path(QLatin1String(name))}, filters.at(QByteArray(name).endsWith("txt") ? 1 : 0));
            source.traceFiles()->ActSaveData_triggered();
            // Saving can go on after the trigger returns. QTRY_VERIFY keeps the event loop running
            // until the view is idle, and only then is the file complete enough to read.
            QTRY_VERIFY(!source.traceFiles()->isBusy());
            QFile f(path(QLatin1String(name)));
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray text = f.readAll();
            QVERIFY(text.startsWith("\xEF\xBB\xBF序号,命令,设备ID(Hex),"));
            // One heading line and three records, each ended by a line feed.
            QCOMPARE(text.count('\n'), 4);
        }
        dialogs.acceptNext({path(QStringLiteral("t.elinsdat"))}, QStringLiteral("ELINS Data (*.elinsdat)"));
        source.traceFiles()->ActSaveData_triggered();
        QTRY_VERIFY(!source.traceFiles()->isBusy());
        // A 256-byte header followed by 88 bytes for each of the three records, 520 bytes in
        // total.
        QCOMPARE(QFileInfo(path(QStringLiteral("t.elinsdat"))).size(), qint64(256 + 3 * 88));

        FormELINSView target({device()}, 2);
        target.findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"))->setCurrentIndex(0);
        // Puts a different record, k = 50, into the target first. The byte comparison below then
        // holds only if opening replaces the old content instead of appending to it.
        target.on_gotNewData(qint32(kHandle), 0, traffic(1, 0, 50));
        dialogs.acceptNext({path(QStringLiteral("t.elinsdat"))});
        target.traceFiles()->ActOpenData_triggered();
        QTRY_VERIFY(!target.traceFiles()->isBusy());
        QCOMPARE(recordBytes(target), recordBytes(source));

        // A LUMIBUS file renamed, a truncated header, a CSV of something else: a warning, nothing cleared.
        QFile foreign(path(QStringLiteral("foreign.elinsdat")));
        QVERIFY(foreign.open(QIODevice::WriteOnly));
        // The header has its full 256 bytes and a body follows, so it is the first line that marks
        // this file as foreign, not its length.
        foreign.write(QByteArray("KQV0505_LUMIBUS_DATA\r\n").leftJustified(256, '\0') + QByteArray(52, '\1'));
        foreign.close();
        QFile cut(path(QStringLiteral("cut.elinsdat")));
        QVERIFY(cut.open(QIODevice::WriteOnly));
        // The first line is the right one, but only 100 of the 256 header bytes exist, so here the
        // length must cause the refusal.
        cut.write(QByteArray("KQV0505_ELINS_DATA\r\n").leftJustified(100, '\0'));
        cut.close();
        // Taken after the successful open, so it holds the three records that each refused file
        // must leave untouched.
        const QByteArray before = recordBytes(target);
        QFile junk(path(QStringLiteral("junk.csv")));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write("a,b,c\r\n1,2,3\r\n");
        junk.close();
        for (const char *name : {"foreign.elinsdat", "cut.elinsdat", "junk.csv"}) {
            // Without this, the warning for one file would also satisfy the check for the next.
            prompter.clear();
            dialogs.acceptNext({path(QLatin1String(name))});
            target.traceFiles()->ActOpenData_triggered();
            QTRY_VERIFY(!target.traceFiles()->isBusy());
            QCOMPARE(recordBytes(target), before);
            QVERIFY2(!prompter.texts().isEmpty(), name);
        }
        // A folder that cannot be written: a warning, not silence.
        prompter.clear();
        dialogs.acceptNext({TestEnv::home() + QStringLiteral("/no/such/dir/x.csv")});
        source.traceFiles()->ActSaveData_triggered();
        QTRY_VERIFY(!source.traceFiles()->isBusy());
        QVERIFY(!prompter.texts().isEmpty());
    }

    // The view opens its own CSV and TXT exports: the records come back
    // with their fields and times; the summary says what was read.
    void opensItsOwnDisplayLists()
    {
        FormELINSView source({device()}, 1);
        source.findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"))->setCurrentIndex(0);
        // Every column carries something: checksums, acknowledges of the
        // writes, an unanswered write and read, a long frame.
        QList<ELINS_MSG> sent = traffic(12, 0);
        for (int i = 0; i < sent.size(); ++i) {
            // A reference, so the edits land in the list itself. The twelve records get device IDs
            // 1 to 12, addresses 0x100 to 0x10B and checksums 0xA000 to 0xA00B, which lets a
            // swapped row or column show up.
            ELINS_MSG &m = sent[i];
            m.DevID = quint8(i + 1);
            m.RegAddr = quint16(0x100 + i);
            m.CheckSum = quint16(0xA000 + i);
            if (m.CmdCode == 0x02 && i != 4)
                m.Ack = 0x5A;
        }
        sent[4].EventFlag = 0x01; // a write without its acknowledge
        sent[7].EventFlag = 0x10; // a read without its answer
        sent[6].CmdCode = 0x06;   // a long write
        // traffic() filled Data[0] only, so the other 39 bytes of this frame are zeros that must
        // survive the export and the import.
        sent[6].DataLen = 40;
        sent[6].Ack = 0x5A;
        source.on_gotNewData(qint32(kHandle), 0, sent);
        ScriptedPrompter prompter(QMessageBox::Yes);
        ScriptedFileDialog dialogs;
        const QStringList filters{QStringLiteral("Comma separated value(*.csv)"), QStringLiteral("Text (*.txt)")};
        for (const char *name : {"own.csv", "own.txt"}) {
            dialogs.acceptNext({path(QLatin1String(name))}, filters.at(QByteArray(name).endsWith("txt") ? 1 : 0));
            source.traceFiles()->ActSaveData_triggered();
            QTRY_VERIFY(!source.traceFiles()->isBusy());
            // A new target for each format, so nothing read from the CSV file can make the TXT
            // pass succeed.
            FormELINSView target({device()}, 2);
            target.findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"))->setCurrentIndex(0);
            target.on_gotNewData(qint32(kHandle), 0, traffic(1, 0, 50));
            prompter.clear();
            dialogs.acceptNext({path(QLatin1String(name))});
            target.traceFiles()->ActOpenData_triggered();
            QTRY_VERIFY(!target.traceFiles()->isBusy());
            // Twelve records, not thirteen: the one fed in beforehand must have been replaced.
            QCOMPARE(target.model()->getMsgNum(), qint64(sent.size()));
            QVERIFY(prompter.prompts().last().kind == Prompter::Kind::Information);
            const QByteArray got = recordBytes(target);
            for (int i = 0; i < sent.size(); ++i) {
                const ELINS_MSG &a = sent.at(i);
                ELINS_MSG b;
                // Records lie 88 bytes apart. Copying into a local avoids reading a struct through
                // a char pointer that may not be aligned for it.
                std::memcpy(&b, got.constData() + i * 88, sizeof b);
                // The masks limit the comparison to the low 3 bits of the command, 5 of the device
                // ID and 11 of the address. The test values fit these widths, so nothing is cut
                // off.
                QCOMPARE(b.CmdCode & 7, a.CmdCode & 7);
                QCOMPARE(b.DevID & 0x1F, a.DevID & 0x1F);
                QCOMPARE(b.RegAddr & 0x7FF, a.RegAddr & 0x7FF);
                QCOMPARE(b.DataLen, a.DataLen);
                // The explicit lengths keep zero bytes in the comparison, which a conversion from
                // a C string would stop at.
                QCOMPARE(QByteArray((const char *)b.Data, b.DataLen), QByteArray((const char *)a.Data, a.DataLen));
                QCOMPARE((quint64(b.TimeStampHigh) << 32) | b.TimeStamp, (quint64(a.TimeStampHigh) << 32) | a.TimeStamp);
                QCOMPARE(b.EventFlag, a.EventFlag);
                QCOMPARE(ElinsCodec::channelOf(b), ElinsCodec::channelOf(a));
                QCOMPARE(b.CheckSum, a.CheckSum);
                QCOMPARE(b.Ack, a.Ack);
                // Every cell the view shows, as the source view shows it.
                QCOMPARE(target.model()->getRowData(i).mid(1), source.model()->getRowData(i).mid(1));
            }
            // Error rows keep their count.
            target.controller()->refreshTick();
            source.controller()->refreshTick();
            // Records 4, 7 and 9 carry an event flag, yet the label reads 2, so not every flag
            // counts as an error.
            QCOMPARE(label(source, "labelMsgError"), QStringLiteral("2"));
            for (const char *counter : {"labelMsgSendCount", "labelMsgRevCount", "labelMsgError"})
                QCOMPARE(label(target, counter), label(source, counter));

        }
    }

    void autoSaveWritesEveryRecordAndRotates()
    {
        const QString folder = TestEnv::home() + QStringLiteral("/auto");
        QDir().mkpath(folder);
        // This name matches the pattern of the auto-save files, so the run must go round it to
        // keep its content.
        QFile old(folder + QStringLiteral("/el_0.csv"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("earlier run\n");
        old.close();
        {
            // The inner scope destroys the view before the files are read back.
            FormELINSView view({device()}, 1);
            view.findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"))->setCurrentIndex(2);
            QAction *act = view.controller()->autoSaveAction();
            // Fills in the settings dialog in place of a user and returns its result. It must be
            // installed before the action is triggered.
            BusViewController::setDialogHook([&](QDialog *d) {
                d->findChild<QComboBox *>(QStringLiteral("comboBox"))->setCurrentIndex(1); // by count
                d->findChild<QLineEdit *>(QStringLiteral("lineEditFileDir"))->setText(folder);
                d->findChild<QLineEdit *>(QStringLiteral("lineEditFileName"))->setText(QStringLiteral("el"));
                d->findChild<QComboBox *>(QStringLiteral("comboBoxFileNameSuffix"))->setCurrentIndex(1);
                // With 100 frames per file, 250 records spread over three files as 100, 100 and
                // 50.
                d->findChild<QSpinBox *>(QStringLiteral("spinBoxFileFrameMaxNum"))->setValue(100);
                d->findChild<QComboBox *>(QStringLiteral("comboBoxFileType"))->setCurrentText(QStringLiteral(".csv"));
                // Calls the slot by its name, so the dialog accepts the values just as it would
                // after a click.
                QMetaObject::invokeMethod(d, "on_buttonBox_accepted");
                return d->result();
            });
            act->trigger();
            QVERIFY(act->isChecked());
            // Five batches of 50 alternate between channels 0 and 1, and the start value i * 50
            // numbers the records from 0 to 249 without a gap.
            for (int i = 0; i < 5; ++i)
                view.on_gotNewData(qint32(kHandle), char(i % 2), traffic(50, i % 2, i * 50));
            view.close();
        }
        QFile kept(folder + QStringLiteral("/el_0.csv"));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("earlier run\n"));
        QStringList files = QDir(folder).entryList({QStringLiteral("el_*.csv")}, QDir::Files, QDir::Name);
        // The pattern also matches the file of the earlier run, which must not enter the file and
        // row counts.
        files.removeAll(QStringLiteral("el_0.csv"));
        QCOMPARE(files.size(), 3);
        int rows = 0;
        for (const QString &f : files) {
            QFile in(QDir(folder).filePath(f));
            QVERIFY(in.open(QIODevice::ReadOnly));
            const QByteArray all = in.readAll();
            QVERIFY(all.startsWith("\xEF\xBB\xBFPODLELINS Display List File v1.0"));
            // Two lines stand before the records of each file. With 100, 100 and 50 records, the
            // 102, 102 and 52 line feeds minus 2 each give 250.
            rows += all.count('\n') - 2;
        }
        QCOMPARE(rows, 250);
    }

    void tempFilesSanitisedAndRemoved()
    {
        QStringList names;
        {
            // Used as it is in a file name, this model text would lead out of the cache folder.
            FormELINSView view({device(QStringLiteral("../../KQV/0505"))}, 7);
            view.findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"))->setCurrentIndex(0);
            view.on_gotNewData(qint32(kHandle), 0, traffic(5, 0));
            names = view.controller()->tempFileNames();
            // An empty list would let both loops below pass without checking a file.
            QVERIFY(!names.isEmpty());
            for (const QString &n : names) {
                QVERIFY2(QFileInfo::exists(n), qPrintable(n));
                // The canonical path resolves ".." and symbolic links, so a file that had landed
                // elsewhere would show here.
                QCOMPARE(QFileInfo(n).canonicalPath(), QDir(dataCacheDir()).canonicalPath());
            }
            view.close();
        }
        for (const QString &n : names)
            QVERIFY2(!QFileInfo::exists(n), qPrintable(n));
    }
};

// The Q_OBJECT class is defined in this .cpp file, so the moc file has to be included after it.
FERRO_TEST_MAIN(TestElinsView)
#include "tst_elins_view.moc"
