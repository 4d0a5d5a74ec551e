/*
 * Drives the KWP view through its record, counter, save, open, auto-save and cache-folder paths
 * and checks the labels, files and messages that result. Helpers build a fake started device and
 * alternating request and answer records, which ViewFeed hands to the view for a device handle and
 * a channel. Scripted dialogs and prompts stand in for the user, so their answers must be queued
 * before the action that asks for them. File work ends later than the call that starts it, so the
 * tests wait for isBusy() to clear before they read a result. The dialog hook and the stored cache
 * folder are shared by the tests and are put back after use.
 */
#include "busviewcontroller.h"
#include "appsettings.h"
#include "formkwpview.h"
#include "helpers.h"
#include "kwpchecksum.h"
#include "kwprecord.h"
#include "kwpusermodel.h"
#include "scriptedfiledialog.h"
#include "scriptedprompter.h"
#include "testenv.h"
#include "viewchannel.h"
#include "threadautosave.h"
#include "viewfeed.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QtTest>

#include <cstring>

namespace {

// The same digits appear in hexadecimal between the first brackets of each entry text, so a new
// handle also needs new literals in entry() and recordPath().
const qint32 kHandle = 0x55020301;

// Only the first `channels` channels are given a bus type, a started mark and a configuration,
// although LINChannelNum is 8. The view therefore lists two KWP channels for device(2), not eight.
DEV_STATE device(int channels = 2)
{
    DEV_STATE d;
    d.DevHandle = kHandle;
    d.ModelName = QStringLiteral("KQV0505");
    d.LINChannelNum = 8;
    for (int ch = 0; ch < channels; ++ch) {
        d.LINChBusType[ch] = BUS_KWP;
        d.LINChStarted[ch] = 1;
        d.KWPConfig[ch] = defaultKWPConfig();
    }
    return d;
}

// Numbers with an even first + i become requests and odd ones answers, so an even count splits in
// half and traffic(5, 0) gives 3 requests and 2 answers. Passing a later `first` continues the
// numbering, the time stamps and the alternation of an earlier batch.
QList<KWP_MSG> traffic(int n, int channel, int first = 0)
{
    QList<KWP_MSG> out;
    for (int i = 0; i < n; ++i) {
        KWP_MSG m;
        // Clears the bytes that are not assigned below, which would otherwise hold indeterminate
        // values and make the records differ from run to run.
        std::memset(&m, 0, sizeof m);
        const bool request = (first + i) % 2 == 0;
        m.MsgType = request ? 3 : 4;
        // The channel sits above the low nibble and bit 7 marks a request: a request on channel 1
        // gives 0x90, its answer 0x10. The low nibble stays 0, which means no error;
        // errorRowsAreCounted() fills it in.
        m.Flags = quint8((channel << 4) | (request ? 0x80 : 0));
        m.Fmt = 0x82;
        m.TgtAddr = request ? 0x10 : 0xF1;
        m.SrcAddr = request ? 0xF1 : 0x10;
        m.SId = request ? 0x21 : 0x61;
        m.Len = 2;
        m.Data[0] = quint8(first + i);
        // Must come after the other message fields are filled in, because the checksum is computed
        // from the record as it stands at this point.
        m.CheckSum = KwpChecksum::of(m);
        m.TimeStamp = quint32(1000 + 10 * (first + i));
        out << m;
    }
    return out;
}

// Channels count from 0 in the code and from 1 in the text, so entry(1) ends in [KWP2].
QString entry(int channel)
{
    return QStringLiteral("KQV0505-[55020301][KWP%1]").arg(channel + 1);
}

// Creates the folder on every call, so a returned name can be written to at once. The file itself
// is not created.
QString path(const QString &name)
{
    QDir().mkpath(TestEnv::home() + QStringLiteral("/traces"));
    return TestEnv::home() + QStringLiteral("/traces/") + name;
}

// Returns the view's whole record file, so comparing two results covers the number, the order and
// every byte of the records rather than just a count.
QByteArray recordBytes(FormKWPView &view)
{
    QFile f(view.model()->recordFileName());
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

} // namespace

// Qt Test runs the private slots as test functions in the order of declaration, with
// initTestCase() once before them and cleanup() after each one, also after a failed one.
class TestKwpView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        initConfigDir();
        resetDataCacheDir();
    }
    // The hook set by autoSave() captures that test's locals by reference, so it has to be gone
    // before another test can open a dialog.
    void cleanup() { BusViewController::setDialogHook(nullptr); }

    // Entries, channel acceptance, chunked writes, counters; the filter and
    // decode entries are not offered.
    void recordPath()
    {
        FormKWPView view({device(2)}, 1);
        auto *box = view.findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"));
        // Two channels plus the entry for all of them.
        QCOMPARE(box->count(), 3);
        QCOMPARE(box->itemText(2), QStringLiteral("KQV0505-[55020301][KWP-ALL]"));
        QVERIFY(!view.controller()->filterAction()->isVisible());
        QVERIFY(!view.controller()->updateAction()->isVisible());
        box->setCurrentIndex(1);
        QCOMPARE(view.controller()->currentEntry(), entry(1));
        ViewFeed::quiet(view, kHandle, 0, traffic(10, 0)); // another channel: ignored
        // The 2500 records reach the file in 3 append calls, which shows that they are written in
        // large pieces and not one by one. The ten records of channel 0 before them must not
        // appear in the count.
        ViewFeed::quiet(view, kHandle, 1, traffic(2500, 1));
        QCOMPARE(view.model()->getMsgNum(), qint64(2500));
        QCOMPARE(view.controller()->appendCallsOf(viewChannel(quint32(kHandle), "KWP", 1)), qint64(3));
        // Brings the labels up to date before they are read. Half of the 2500 records are
        // requests, hence 1250 in each direction.
        view.controller()->refreshTick();
        QCOMPARE(view.findChild<QLabel *>(QStringLiteral("labelMsgSendCount"))->text(), QStringLiteral("1250"));
        QCOMPARE(view.findChild<QLabel *>(QStringLiteral("labelMsgRevCount"))->text(), QStringLiteral("1250"));
        // Changing the entry starts a new count: 3 records of channel 0 and 4 of channel 1 give 7,
        // not 2507.
        box->setCurrentIndex(2);
        ViewFeed::quiet(view, kHandle, 0, traffic(3, 0));
        ViewFeed::quiet(view, kHandle, 1, traffic(4, 1));
        QTRY_COMPARE(view.model()->getMsgNum(), qint64(7));
    }

    // Every row painted as an error (checksum, no answer, data format, send
    // error) counts once in the error counter; a clean record does not.
    void errorRowsAreCounted()
    {
        FormKWPView view({device(1)}, 1);
        QList<KWP_MSG> rows = traffic(5, 0);
        // One value for each of the five rows; the list and this array must keep the same length,
        // since the loop below indexes both with i.
        const quint8 errorBits[] = {KwpRecord::kFlagChecksum, KwpRecord::kFlagNoAnswer, KwpRecord::kFlagFormat,
                                    0x08, 0x00};
        // Keeps the channel and direction bits and replaces only the error bits. The checksum
        // bytes stay correct, so row 0 is an error by its flag alone.
        for (int i = 0; i < rows.size(); ++i)
            rows[i].Flags = quint8((rows[i].Flags & 0xF0) | errorBits[i]);
        ViewFeed::quiet(view, kHandle, 0, rows);
        view.controller()->refreshTick();
        int painted = 0;
        for (int i = 0; i < rows.size(); ++i)
            painted += view.model()->formatterSnapshot()->kindOf(rows.at(i)) == RecordRowKind::Error ? 1 : 0;
        // The painted rows and the error label must agree on 4. Error rows keep their direction as
        // well: rows 0, 2 and 4 count as sent, rows 1 and 3 as received, so the two direction
        // counters still add up to 5.
        QCOMPARE(painted, 4);
        QCOMPARE(view.findChild<QLabel *>(QStringLiteral("labelMsgError"))->text(), QStringLiteral("4"));
        QCOMPARE(view.findChild<QLabel *>(QStringLiteral("labelMsgSendCount"))->text(), QStringLiteral("3"));
        QCOMPARE(view.findChild<QLabel *>(QStringLiteral("labelMsgRevCount"))->text(), QStringLiteral("2"));
    }

    // Save as CSV and .kwpdat; open the .kwpdat in a second view; a bad
    // file warns and leaves the view as it was.
    void saveAndOpen()
    {
        FormKWPView source({device(1)}, 1);
        ViewFeed::quiet(source, kHandle, 0, traffic(3, 0));
        ScriptedPrompter prompter(QMessageBox::Yes);
        ScriptedFileDialog dialogs;
        dialogs.acceptNext({path(QStringLiteral("t.csv"))});
        source.traceFiles()->ActSaveData_triggered();
        QTRY_VERIFY_WITH_TIMEOUT(!source.traceFiles()->isBusy(), 20000);
        QFile csv(path(QStringLiteral("t.csv")));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QByteArray text = csv.readAll();
        // The CSV begins with the UTF-8 byte order mark followed by the column heads. One head
        // line and three records make the 4 line ends checked next.
        QVERIFY(text.startsWith("\xEF\xBB\xBF序号,"));
        QCOMPARE(text.count('\n'), 4);
        dialogs.acceptNext({path(QStringLiteral("t.kwpdat"))}, QStringLiteral("KWP Data (*.kwpdat)"));
        source.traceFiles()->ActSaveData_triggered();
        QTRY_VERIFY_WITH_TIMEOUT(!source.traceFiles()->isBusy(), 20000);
        // A 256-byte head and 268 bytes for each record: 256 + 3 * 268 = 1060.
        QCOMPARE(QFileInfo(path(QStringLiteral("t.kwpdat"))).size(), qint64(256 + 3 * 268));

        FormKWPView target({device(1)}, 2);
        // Gives the target a record of its own, with data byte 50, so that the comparison after
        // opening fails if the file is added to the old content instead of replacing it.
        ViewFeed::quiet(target, kHandle, 0, traffic(1, 0, 50));
        dialogs.acceptNext({path(QStringLiteral("t.kwpdat"))});
        target.traceFiles()->ActOpenData_triggered();
        QTRY_VERIFY_WITH_TIMEOUT(!target.traceFiles()->isBusy(), 20000);
        // The prompter has collected texts since before the first save, so a total of 2 also shows
        // that neither save asked or reported anything.
        QCOMPARE(recordBytes(target), recordBytes(source));
        // The question before opening, then the summary of what was read.
        QCOMPARE(prompter.texts().size(), 2);
        QVERIFY(prompter.prompts().last().kind == Prompter::Kind::Information);

        // Wrong header, partial record, a CSV: nothing cleared, a warning naming the file.
        QFile bad(path(QStringLiteral("bad.kwpdat")));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        // The length is right for a head and one record, 256 + 268 bytes, so that the file can be
        // refused only for what it contains.
        bad.write(QByteArray("KQV0505_LIN_DATA\r\n").leftJustified(256, '\0') + QByteArray(268, '\1'));
        bad.close();
        const QByteArray before = recordBytes(target);
        for (const QString &name : {QStringLiteral("bad.kwpdat"), QStringLiteral("t.csv")}) {
            // Empties the list so that the text examined below belongs to this attempt and not to
            // the one before.
            prompter.clear();
            dialogs.acceptNext({path(name)});
            target.traceFiles()->ActOpenData_triggered();
            QTRY_VERIFY_WITH_TIMEOUT(!target.traceFiles()->isBusy(), 20000);
            QCOMPARE(recordBytes(target), before);
            QVERIFY(prompter.texts().last().contains(path(name)));
        }
        QFile partial(path(QStringLiteral("p.kwpdat")));
        QVERIFY(partial.open(QIODevice::WriteOnly));
        QFile whole(path(QStringLiteral("t.kwpdat")));
        QVERIFY(whole.open(QIODevice::ReadOnly));
        // Cuts the file to 624 bytes: the head, one complete record and 100 bytes of the second.
        partial.write(whole.readAll().left(256 + 268 + 100));
        partial.close();
        prompter.clear();
        dialogs.acceptNext({path(QStringLiteral("p.kwpdat"))});
        target.traceFiles()->ActOpenData_triggered();
        QTRY_VERIFY_WITH_TIMEOUT(!target.traceFiles()->isBusy(), 20000);
        // Unlike the refused files, this one does change the view: its three records give way to
        // the single complete one, and the message says that the file is incomplete.
        QCOMPARE(target.model()->getMsgNum(), qint64(1));
        QVERIFY(prompter.texts().last().contains(QStringLiteral("不完整")));

        // An unwritable target is reported.
        prompter.clear();
        dialogs.acceptNext({TestEnv::home() + QStringLiteral("/no/such/dir/x.csv")});
        source.traceFiles()->ActSaveData_triggered();
        QTRY_VERIFY_WITH_TIMEOUT(!source.traceFiles()->isBusy(), 20000);
        QVERIFY(!prompter.texts().isEmpty());
    }

    // Auto-save: the shared writer with the view's formatter snapshot,
    // rotation by count, everything written at stop, earlier files kept.
    void autoSave()
    {
        const QString folder = TestEnv::home() + QStringLiteral("/auto");
        QDir().mkpath(folder);
        // A file from an earlier run that already has a name of the pattern the recording uses;
        // its content is compared again after the recording.
        QFile old(folder + QStringLiteral("/kwp_0.csv"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("earlier run\n");
        old.close();
        FormKWPView view({device(1)}, 1);
        QAction *act = view.controller()->autoSaveAction();
        QVERIFY(act->isEnabled());
        // Fills in the dialog in place of a user. The accept slot is called by its name through
        // the meta-object system, and the dialog's own result goes back to the controller as if it
        // had been closed by hand.
        BusViewController::setDialogHook([&](QDialog *d) {
            d->findChild<QComboBox *>(QStringLiteral("comboBox"))->setCurrentIndex(1);
            d->findChild<QLineEdit *>(QStringLiteral("lineEditFileDir"))->setText(folder);
            d->findChild<QLineEdit *>(QStringLiteral("lineEditFileName"))->setText(QStringLiteral("kwp"));
            d->findChild<QComboBox *>(QStringLiteral("comboBoxFileNameSuffix"))->setCurrentIndex(1);
            d->findChild<QSpinBox *>(QStringLiteral("spinBoxFileFrameMaxNum"))->setValue(100);
            d->findChild<QComboBox *>(QStringLiteral("comboBoxFileType"))->setCurrentText(QStringLiteral(".csv"));
            QMetaObject::invokeMethod(d, "on_buttonBox_accepted");
            return d->result();
        });
        act->trigger();
        QVERIFY(act->isChecked());
        // Five batches of 50 make 250 records, and with 100 to a file they need files of 100, 100
        // and 50.
        for (int i = 0; i < 5; ++i)
            ViewFeed::quiet(view, kHandle, 0, traffic(50, 0, i * 50));
        act->trigger(); // off: the queue is written before the files close
        QVERIFY(!act->isChecked());
        QFile kept(folder + QStringLiteral("/kwp_0.csv"));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("earlier run\n"));
        QStringList files = QDir(folder).entryList({QStringLiteral("kwp_*.csv")}, QDir::Files, QDir::Name);
        files.removeAll(QStringLiteral("kwp_0.csv"));
        QCOMPARE(files.size(), 3);
        int rows = 0;
        for (const QString &f : files) {
            QFile in(QDir(folder).filePath(f));
            QVERIFY(in.open(QIODevice::ReadOnly));
            const QByteArray all = in.readAll();
            QVERIFY(all.startsWith("\xEF\xBB\xBFPODLKWP Display List File v1.0"));
            // Two lines stand above the records in every file, so one with 102 line ends holds 100
            // rows.
            rows += all.count('\n') - 2;
        }
        QCOMPARE(rows, 250);
    }

    // A data-cache folder where the temporary files cannot be made (a
    // folder under a regular file, which fails for root too): a warning
    // once, the entry marked, no batch written anywhere.
    void temporaryFileFailure()
    {
        const QString blocker = TestEnv::home() + QStringLiteral("/blocker");
        QFile b(blocker);
        QVERIFY(b.open(QIODevice::WriteOnly));
        b.close();
        {
            auto s = openSettings();
            s->setValue(QStringLiteral("Ferrolyzer/DataCacheDir"), blocker + QStringLiteral("/cache"));
            s->sync();
        }
        // Has to follow the change of the stored folder, so that the view made below already works
        // with the new one. The same pair of steps at the end restores the default.
        resetDataCacheDir();
        ScriptedPrompter prompter;
        {
            // The inner block destroys the view before the folder setting is restored, so the view
            // lives entirely with the unusable folder.
            FormKWPView view({device(1)}, 7);
            QCOMPARE(prompter.texts().size(), 1);
            QVERIFY(prompter.texts().first().contains(QStringLiteral("临时数据文件无法创建")));
            auto *box = view.findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"));
            QCOMPARE(box->itemData(0, Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
            ViewFeed::quiet(view, kHandle, 0, traffic(5, 0));
            // Reports the device again, unchanged, to show that neither new records nor a state
            // change repeats the warning.
            view.on_DevStateChanged({device(1)});
            QCOMPARE(prompter.texts().size(), 1); // no second warning for the writes that follow
        }
        {
            auto s = openSettings();
            s->remove(QStringLiteral("Ferrolyzer/DataCacheDir"));
            s->sync();
        }
        resetDataCacheDir();
    }
};

// The class with Q_OBJECT is defined in this source file and not in a header, which is why the
// generated .moc file has to be included after it.
FERRO_TEST_MAIN(TestKwpView)
#include "tst_kwp_view.moc"
