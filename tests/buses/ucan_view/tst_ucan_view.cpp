// The UART-CAN trace view and send window: selection texts and the
// all-channels entry (only UART-CAN channels), two views apart, counting by
// the direction bit, pause and clear, CSV bytes, ".ucandat" saved as header
// and records and opened again (bad files load nothing), the format by the
// final suffix, auto-save that writes the records, temporary files removed
// on close; the send page against the simulated UART bus (single frame and a
// 3-row list sent on CAN1 and heard on CAN2, end timers, refused sends
// restore the buttons, counts out of range are named), and the window
// (mode, first tab, per-page lists, closing stops the sending, not the
// channel).
#include "appsettings.h"
#include "busviewcontroller.h"
#include "channelconfig.h"
#include "dialogautosavesetting.h"
#include "formeucanview.h"
#include "formncanview.h"
#include "formsenducanmsg.h"
#include "formsenducanmsgtable.h"
#include "formucanview.h"
#include "helpers.h"
#include "metatypes.h"
#include "podlink_sim.h"
#include "podlink_sim_ucan.h"
#include "simdrain.h"
#include "scrollbarmapper.h"
#include "scriptedfiledialog.h"
#include "scriptedprompter.h"
#include "testenv.h"
#include "ucanlistfile.h"
#include "ucanusermodel.h"
#include "viewfeed.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>

#include <cstring>

namespace {

// One handle serves the hand-made device states, the simulated adapter and the fed records, so
// they all refer to the same device. Its hex digits also appear in the expected selection texts as
// "[43000103]"; a new value has to be changed there too.
const quint32 kHandle = 0x43000103;

// Builds the state by hand and marks both channels started without calling the adapter, which is
// enough for views that are fed records directly. startDevice() is the variant for tests that
// really send. The default model text comes back in the expected selection texts and in the raw
// file headers.
DEV_STATE device(const QString &model = QStringLiteral("KQV0403"))
{
    DEV_STATE d;
    d.DevHandle = qint32(kHandle);
    d.ModelName = model;
    d.CANChannelNum = 2;
    for (int ch = 0; ch < 2; ++ch) {
        d.UCANConfig[ch] = defaultUCANConfig();
        // CAN1 is the master and CAN2 the slave. The entries' "-Master" and "-Slave" endings
        // follow from this, and so does the send page listing one channel only.
        d.UCANConfig[ch].MasterMode = ch == 0 ? 1 : 0;
        d.UCANConfig[ch].BreakBits = 13;
        d.CANBusType[ch] = BUS_UARTCAN;
        d.CANChStarted[ch] = 1;
    }
    return d;
}

// Makes n records numbered from first; the number sets the first data byte, the direction and the
// time. traffic(3, 0) gives 00 A5 received at 0, 01 A5 sent at 1000 and 02 A5 received at 2000.
// The first data byte repeats after 256 records.
QList<UCAN_RAW_MSG> traffic(int n, int channel, int first = 0)
{
    QList<UCAN_RAW_MSG> out;
    for (int i = 0; i < n; ++i) {
        UCAN_RAW_MSG m;
        // Tests compare whole 136-byte records, so the bytes not set below need a defined value as
        // well.
        std::memset(&m, 0, sizeof m);
        m.DataLen = 2;
        m.Data[0] = quint8(first + i);
        m.Data[1] = 0xA5;
        m.BreakBits = 13;
        // The low bits hold the channel index and bit 7 marks a sent record: on channel 1, even
        // numbers give 0x01 and odd ones 0x81. An even n therefore splits into equal received and
        // sent counts.
        m.Flags = quint8(channel | (((first + i) % 2) ? 0x80 : 0));
        m.TimeStamp = quint32(1000 * (first + i));
        out << m;
    }
    return out;
}

// Creates the folder on each call, so a test can write a file or answer a file dialog with the
// returned name at once.
QString path(const QString &name)
{
    QDir().mkpath(TestEnv::home() + QStringLiteral("/traces"));
    return TestEnv::home() + QStringLiteral("/traces/") + name;
}

// Opened without text translation, so the "\r\n" and "\n" line ends reach the comparisons as they
// are on disk. A file that cannot be opened gives an empty array, not an error.
QByteArray fileBytes(const QString &name)
{
    QFile f(name);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// The view's own record file holds bare records; a saved ".ucandat" has the same bytes after its
// 256-byte header.
QByteArray recordBytes(FormUCANView &view)
{
    return fileBytes(view.model()->recordFileName());
}

// name must be the object name of a QLabel in the view, because the result of findChild is used
// directly.
QString label(QWidget &view, const char *name)
{
    return view.findChild<QLabel *>(QLatin1String(name))->text();
}

// The classic adapter with UART-CAN on CAN1 (master) and CAN2 (slave), started.
DEV_STATE startDevice()
{
    podsim::DeviceSetup def;
    def.handle = kHandle;
    def.product = "PODLCANB";
    // QVERIFY leaves a function with a plain return, which does not compile where a value is
    // returned, so the helper ends the program with qFatal instead.
    if (!podsim::createDevice(def))
        qFatal("createDevice");
    DEV_OpenUsb(qint32(kHandle));
    DEV_STATE d = device();
    // The adapter is set up with the very configurations that the returned state carries, so a
    // page built from that state agrees with the running channels.
    for (int ch = 0; ch < 2; ++ch) {
        if (UCAN_InitChannel(d.DevHandle, quint8(ch), &d.UCANConfig[ch]) != 0)
            qFatal("UCAN_InitChannel");
    }
    return d;
}

// What the adapter delivers on a channel, as the receive thread hands it on.
QList<UCAN_RAW_MSG> drain(int channel)
{
    // The reader is bound to one channel; sendToViews therefore drains CAN1 and CAN2 separately
    // and feeds each result to the view that shows that channel.
    const std::vector<UCAN_RAW_MSG> all = SimDevice::drain<UCAN_RAW_MSG, 256>(
        [channel](UCAN_RAW_MSG *buf, int n) { return UCAN_GetMsg(qint32(kHandle), quint8(channel), buf, n); });
    return QList<UCAN_RAW_MSG>(all.begin(), all.end());
}

} // namespace

// The tests come in two kinds. View tests build a device state by hand and push records in through
// ViewFeed::quiet, then read the model, the labels or the written files. Send tests start the
// simulated adapter under the virtual clock, click the page's buttons and check the adapter's call
// log and channel state. File dialogs, messages and the auto-save dialog are answered by scripts,
// which must be in place before the action that opens them is triggered.
class TestUcanView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        registerCoreMetaTypes();
        initConfigDir();
        // The views' record files are kept in this folder, which modelTextInFileNames relies on.
        resetDataCacheDir();
    }
    // Each test starts with an empty simulator and without the files an earlier test left in this
    // folder. Removing a folder that does not exist counts as success, so the first test needs no
    // special case.
    void init()
    {
        podsim::reset();
        QDir(QDir::homePath() + QStringLiteral("/quellan/ferrolyzer")).removeRecursively();
    }
    void cleanup()
    {
        // The auto-save tests install hooks that capture local variables by reference. They must
        // not outlive the test, and cleanup also runs when a failed check has left the test early.
        BusViewController::setDialogHook(nullptr);
        podsim::reset();
        // The virtual clock is process-wide state too: left on, it would carry over into tests
        // that never asked for it.
        podsim::useVirtualClock(false);
    }

    // Entries, the all-channels entry taking only UART-CAN channels, counts
    // by bit 7, two views apart, pause, clear, temporary files on close.
    void recordPath()
    {
        DEV_STATE d = device();
        // A third started channel on another bus. It must get no entry of its own, so the box
        // holds three items: two channels and the all-channels entry.
        d.CANChannelNum = 3;
        d.CANBusType[2] = BUS_NCAN;
        d.CANChStarted[2] = 1;
        // Declared outside the block so that the names outlive the view and can be checked once it
        // is gone.
        QStringList tempFiles;
        {
            FormUCANView view({d}, 1);
            FormUCANView other({d}, 2);
            auto *box = view.findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"));
            QCOMPARE(box->count(), 3);
            QCOMPARE(box->itemText(0), QStringLiteral("KQV0403-[43000103][UCAN1]-Master"));
            QCOMPARE(box->itemText(1), QStringLiteral("KQV0403-[43000103][UCAN2]-Slave"));
            QCOMPARE(box->itemText(2), QStringLiteral("KQV0403-[43000103][UCAN-ALL]"));
            box->setCurrentIndex(1);
            ViewFeed::quiet(view, kHandle, 0, traffic(10, 0)); // another channel: not stored
            ViewFeed::quiet(view, kHandle, 1, traffic(2500, 1));
            QCOMPARE(view.model()->getMsgNum(), qint64(2500));
            // Records are stored in batches, not one by one: 2500 records make three appends on
            // this entry.
            QCOMPARE(view.controller()->appendCallsOf(ChannelBoxRefill::selected(box)), qint64(3));
            // Called directly so the labels are up to date without waiting for a timer. Of the
            // records 0 to 2499, the 1250 odd ones have bit 7 set and count as sent.
            view.controller()->refreshTick();
            QCOMPARE(label(view, "labelMsgRevCount"), QStringLiteral("1250"));
            QCOMPARE(label(view, "labelMsgSendCount"), QStringLiteral("1250"));
            QCOMPARE(label(view, "labelMsgError"), QStringLiteral("0"));
            QVERIFY(view.model()->recordFileName() != other.model()->recordFileName());
            QCOMPARE(other.model()->getMsgNum(), qint64(0));

            box->setCurrentIndex(2);
            ViewFeed::quiet(view, kHandle, 0, traffic(3, 0));
            ViewFeed::quiet(view, kHandle, 2, traffic(5, 2)); // the NCAN channel: not taken
            ViewFeed::quiet(view, kHandle, 1, traffic(4, 1));
            // 3 records from CAN1 and 4 from CAN2; the 5 of the NCAN channel would make it 12. The
            // wait is needed because this entry hands records on with a delay.
            QTRY_COMPARE(view.model()->getMsgNum(), qint64(7));

            // Pause freezes the window; records are still written and counted.
            view.controller()->refreshTick();
            view.controller()->pauseAction()->setChecked(true);
            ViewFeed::quiet(view, kHandle, 1, traffic(6, 1));
            view.controller()->refreshTick();
            // The scroll range stands for what the window shows. It stays at 7 while the model
            // grows to 7 + 6 = 13, and catches up at the first refresh after the pause.
            QCOMPARE(view.controller()->mapper()->maximum(), qint64(7));
            // The all-channels entry hands records on in time order once the
            // channels have moved past them.
            QTRY_COMPARE(view.model()->getMsgNum(), qint64(13));
            QCOMPARE(view.controller()->mapper()->maximum(), qint64(7));
            view.controller()->pauseAction()->setChecked(false);
            view.controller()->refreshTick();
            QCOMPARE(view.controller()->mapper()->maximum(), qint64(13));

            // Clear empties the shown entry only.
            view.controller()->clearShowData();
            QCOMPARE(view.model()->getMsgNum(), qint64(0));
            box->setCurrentIndex(1);
            // Still 2500: neither the clear nor the ten CAN2 records fed while the all-channels
            // entry was selected have touched this entry.
            QCOMPARE(view.model()->getMsgNum(), qint64(2500));
            tempFiles = view.controller()->tempFileNames();
            QVERIFY(!tempFiles.isEmpty());
            for (const QString &f : tempFiles)
                QVERIFY(QFile::exists(f));
            view.close();
        }
        for (const QString &f : tempFiles)
            QVERIFY2(!QFile::exists(f), qPrintable(f));
    }

    // A model text with path characters stays inside the data-cache folder.
    void modelTextInFileNames()
    {
        FormUCANView view({device(QStringLiteral("../../evil/KQV"))}, 1);
        const QString name = view.model()->recordFileName();
        QVERIFY(name.startsWith(dataCacheDir()));
        // The prefix check alone would accept a name that climbs out again through "../", so no
        // separator may follow the folder part. This needs dataCacheDir() to end with its own
        // separator.
        QVERIFY(!name.mid(dataCacheDir().size()).contains(QLatin1Char('/')));
    }

    // CSV bytes; ".ucandat" = header and records; the format by the final
    // suffix; open loads a good file into another view; bad files warn and
    // change nothing.
    void saveAndOpen()
    {
        FormUCANView source({device()}, 1);
        source.findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"))->setCurrentIndex(0);
        ViewFeed::quiet(source, kHandle, 0, traffic(3, 0));
        ScriptedPrompter prompter(QMessageBox::Yes);
        ScriptedFileDialog dialogs;
        dialogs.acceptNext({path(QStringLiteral("t.csv"))});
        source.traceFiles()->ActSaveData_triggered();
        // Saving goes on after the trigger returns, so the file may be read only once the view is
        // no longer busy.
        QTRY_VERIFY(!source.traceFiles()->isBusy());
        // The title line ends with "\r\n" and the rows with "\n" alone. The comma at a row's end
        // belongs to the empty event column. Time stamps are microseconds shown as seconds: 1000
        // becomes 0.001000.
        QCOMPARE(fileBytes(path(QStringLiteral("t.csv"))),
                 QByteArray("\xEF\xBB\xBF序号,同步间隔,长度,数据(Hex),时间标识,方向,通道,事件\r\n"
                            "1,13,2,00 A5,0.000000,接收,UCAN1,\n"
                            "2,13,2,01 A5,0.001000,发送,UCAN1,\n"
                            "3,13,2,02 A5,0.002000,接收,UCAN1,\n"));
        dialogs.acceptNext({path(QStringLiteral("t.ucandat"))}, QStringLiteral("UCAN Data (*.ucandat)"));
        source.traceFiles()->ActSaveData_triggered();
        QTRY_VERIFY(!source.traceFiles()->isBusy());
        const QByteArray raw = fileBytes(path(QStringLiteral("t.ucandat")));
        QCOMPARE(raw.size(), 256 + 3 * 136);
        QVERIFY(raw.startsWith("KQV0403_UCAN_DATA\r\n"));
        QCOMPARE(raw.mid(256), recordBytes(source));
        // One format per file: the final suffix decides.
        dialogs.acceptNext({path(QStringLiteral("a.ucandat.txt"))}, QStringLiteral("Text (*.txt)"));
        source.traceFiles()->ActSaveData_triggered();
        QTRY_VERIFY(!source.traceFiles()->isBusy());
        const QByteArray text = fileBytes(path(QStringLiteral("a.ucandat.txt")));
        // Four line ends are the title line and three records. Raw records contain zero bytes, so
        // the check for none of them shows that no raw data was written, although ".ucandat" is
        // part of the name.
        QCOMPARE(text.count('\n'), 4);
        QVERIFY(!text.contains('\0'));

        FormUCANView target({device()}, 2);
        target.findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"))->setCurrentIndex(0);
        // The target starts with a different record, so equal record files afterwards show that
        // opening replaces the content and does not append to it.
        ViewFeed::quiet(target, kHandle, 0, traffic(1, 0, 50));
        dialogs.acceptNext({path(QStringLiteral("t.ucandat"))});
        target.traceFiles()->ActOpenData_triggered();
        QTRY_VERIFY(!target.traceFiles()->isBusy());
        QCOMPARE(recordBytes(target), recordBytes(source));

        QFile bad(path(QStringLiteral("bad.ucandat")));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        // The header is valid, but 100 bytes do not fill one 136-byte record.
        bad.write(raw.left(256) + QByteArray(100, '\1')); // not a whole record
        bad.close();
        QFile wrong(path(QStringLiteral("wrong.ucandat")));
        QVERIFY(wrong.open(QIODevice::WriteOnly));
        // The opposite case: the size is right for one record, but the header names another bus.
        wrong.write(QByteArray("KQV0403_NCAN_DATA\r\n").leftJustified(256, '\0') + QByteArray(136, '\1'));
        wrong.close();
        const QByteArray before = recordBytes(target);
        for (const QString &name : {QStringLiteral("bad.ucandat"), QStringLiteral("wrong.ucandat"), QStringLiteral("t.csv")}) {
            // Cleared for each file, so the message found below belongs to this file and not to
            // the one before.
            prompter.clear();
            dialogs.acceptNext({path(name)});
            target.traceFiles()->ActOpenData_triggered();
            QTRY_VERIFY(!target.traceFiles()->isBusy());
            QCOMPARE(recordBytes(target), before);
            QVERIFY(!prompter.texts().isEmpty());
        }
    }

    // Auto-save offers ".csv", ".txt" and ".ucandat" and writes the records.
    void autoSaveWritesRecords()
    {
        const QString folder = TestEnv::home() + QStringLiteral("/auto");
        QDir().mkpath(folder);
        {
            FormUCANView view({device()}, 1);
            view.findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"))->setCurrentIndex(0);
            auto *types = view.autoSaveDialog()->findChild<QComboBox *>(QStringLiteral("comboBoxFileType"));
            QStringList offered;
            for (int i = 0; i < types->count(); ++i)
                offered << types->itemText(i);
            QCOMPARE(offered, (QStringList{".csv", ".txt", ".ucandat"}));
            QAction *act = view.controller()->autoSaveAction();
            // The hook stands in for the user: it fills in the dialog, accepts it through its slot
            // and returns the result. It must be installed before the action is triggered.
            BusViewController::setDialogHook([&](QDialog *d) {
                d->findChild<QComboBox *>(QStringLiteral("comboBox"))->setCurrentIndex(1);
                d->findChild<QLineEdit *>(QStringLiteral("lineEditFileDir"))->setText(folder);
                d->findChild<QLineEdit *>(QStringLiteral("lineEditFileName"))->setText(QStringLiteral("uc"));
                d->findChild<QComboBox *>(QStringLiteral("comboBoxFileNameSuffix"))->setCurrentIndex(1);
                // Far above the 40 records fed, so everything lands in a single file.
                d->findChild<QSpinBox *>(QStringLiteral("spinBoxFileFrameMaxNum"))->setValue(1000);
                d->findChild<QComboBox *>(QStringLiteral("comboBoxFileType"))->setCurrentText(QStringLiteral(".ucandat"));
                QMetaObject::invokeMethod(d, "on_buttonBox_accepted");
                return d->result();
            });
            act->trigger();
            QVERIFY(act->isChecked());
            ViewFeed::quiet(view, kHandle, 0, traffic(40, 0));
            // The view is closed and destroyed before the file is read, so the size check sees the
            // finished file: 256 + 40 × 136 = 5696 bytes.
            view.close();
        }
        const QStringList files = QDir(folder).entryList({QStringLiteral("uc_*.ucandat")}, QDir::Files);
        QCOMPARE(files.size(), 1);
        const QByteArray bytes = fileBytes(QDir(folder).filePath(files.first()));
        QCOMPARE(bytes.size(), 256 + 40 * 136);
        QVERIFY(bytes.startsWith("KQV0403_UCAN_DATA\r\n"));
    }

    void familyAutoSaveWritesRecords_data()
    {
        QTest::addColumn<int>("bus");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QByteArray>("head");
        for (const char *type : {".csv", ".txt"}) {
            QTest::newRow(qPrintable(QStringLiteral("EUCAN %1").arg(QLatin1String(type))))
                << int(BUS_EUCAN) << QString::fromLatin1(type) << QByteArray("PODLEUCAN Display List File v1.0");
            QTest::newRow(qPrintable(QStringLiteral("NCAN %1").arg(QLatin1String(type))))
                << int(BUS_NCAN) << QString::fromLatin1(type) << QByteArray("PODLNCAN Display List File v1.0");
        }
        // EUCAN raw files share the suffix and header of UART-CAN; NCAN has its own of both.
        QTest::newRow("EUCAN raw") << int(BUS_EUCAN) << QStringLiteral(".ucandat") << QByteArray("KQV0403_UCAN_DATA\r\n");
        QTest::newRow("NCAN raw") << int(BUS_NCAN) << QStringLiteral(".ncandat") << QByteArray("KQV0403_NCAN_DATA\r\n");
    }

    // The EUCAN and NCAN views offer the auto-save switch, and their files
    // hold every accepted record: display lists one row each, raw files the
    // records byte for byte.
    void familyAutoSaveWritesRecords()
    {
        QFETCH(int, bus);
        QFETCH(QString, type);
        QFETCH(QByteArray, head);
        // A folder for each bus and type, so the search below finds the file of this data row
        // alone.
        const QString folder = TestEnv::home() + QStringLiteral("/family") + QString::number(bus) + type;
        QDir().mkpath(folder);
        DEV_STATE d = device();
        for (int ch = 0; ch < 2; ++ch)
            d.CANBusType[ch] = quint8(bus);
        const QList<UCAN_RAW_MSG> frames = traffic(40, 0);
        {
            // Both views are handled through their common base, so the same steps check either
            // bus.
            std::unique_ptr<UcanFamilyView> view;
            if (bus == BUS_EUCAN)
                view = std::make_unique<FormEUCANView>(QList<DEV_STATE>{d}, 1);
            else
                view = std::make_unique<FormNCANView>(QList<DEV_STATE>{d}, 1);
            view->findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"))->setCurrentIndex(0);
            QVERIFY(view->familyAutoSaveDialog());
            auto *types = view->familyAutoSaveDialog()->findChild<QComboBox *>(QStringLiteral("comboBoxFileType"));
            QVERIFY(types->findText(type) >= 0);
            QAction *act = view->controller()->autoSaveAction();
            QVERIFY(act->isVisible());
            BusViewController::setDialogHook([&](QDialog *dialog) {
                dialog->findChild<QComboBox *>(QStringLiteral("comboBox"))->setCurrentIndex(1);
                dialog->findChild<QLineEdit *>(QStringLiteral("lineEditFileDir"))->setText(folder);
                dialog->findChild<QLineEdit *>(QStringLiteral("lineEditFileName"))->setText(QStringLiteral("f"));
                dialog->findChild<QComboBox *>(QStringLiteral("comboBoxFileNameSuffix"))->setCurrentIndex(1);
                dialog->findChild<QSpinBox *>(QStringLiteral("spinBoxFileFrameMaxNum"))->setValue(1000);
                dialog->findChild<QComboBox *>(QStringLiteral("comboBoxFileType"))->setCurrentText(type);
                QMetaObject::invokeMethod(dialog, "on_buttonBox_accepted");
                return dialog->result();
            });
            act->trigger();
            QVERIFY(act->isChecked());
            ViewFeed::quiet(*view, kHandle, 0, frames);
            // If these were taken, the file would hold 45 records instead of 40.
            ViewFeed::quiet(*view, kHandle, 1, traffic(5, 1)); // another channel: not this entry's
            view->close();
        }
        const QStringList files = QDir(folder).entryList({QStringLiteral("f_*") + type}, QDir::Files);
        QCOMPARE(files.size(), 1);
        const QByteArray bytes = fileBytes(QDir(folder).filePath(files.first()));
        QVERIFY2(bytes.startsWith(head) || bytes.startsWith("\xEF\xBB\xBF" + head), bytes.left(60).constData());
        // Both raw suffixes end in "dat", while ".csv" and ".txt" do not.
        if (type.endsWith(QLatin1String("dat"))) {
            QCOMPARE(bytes.size(), 256 + frames.size() * 136);
            QCOMPARE(bytes.mid(256, 136), QByteArray(reinterpret_cast<const char *>(&frames.first()), 136));
        } else {
            // The title line, the column titles (as the view's own save
            // writes them: no comma after the last), one row per record.
            QCOMPARE(bytes.count('\n'), 2 + frames.size());
            // Trimming removes a "\r" at the line's end, which would otherwise hide a trailing
            // comma from the check. value(1) gives an empty array if there is no second line.
            const QByteArray titles = bytes.split('\n').value(1).trimmed();
            QVERIFY2(titles.startsWith("序号,") && !titles.endsWith(','), titles.constData());
        }
    }

    // A single frame and a 3-row list from CAN1: the records show as sent on
    // CAN1 and as received on CAN2, with the record bytes in the call log.
    void sendToViews()
    {
        // Simulated bus time now moves only through advanceMs, so the test decides when frames
        // have gone out.
        podsim::useVirtualClock(true);
        const DEV_STATE d = startDevice();
        FormSendUCANMsg page({d});
        QCOMPARE(page.devChannelBox()->count(), 1); // the master only
        page.dataEdit()->setText(QStringLiteral("11 22 33"));
        page.frameTimeBox()->setValue(1000);
        page.sendTimesBox()->setValue(1);
        page.sendButton()->click();
        QCOMPARE(page.sendButton()->text(), QStringLiteral("停止"));
        QCOMPARE(page.lastSendDurationMs(), qint64(1));
        auto calls = podsim::callLog("UCAN_SendMsg");
        QCOMPARE(calls.size(), size_t(1));
        QCOMPARE(calls.back().args, std::string("1, 1, 1"));
        const QByteArray bytes(reinterpret_cast<const char *>(calls.back().bytes.data()), int(calls.back().bytes.size()));
        // The record's first bytes: the frame time 1000 as E8 03 00 00 (low byte first), one send,
        // 13 break bits, length 3, and 11 as the first data byte at offset 8. The explicit length
        // 9 is needed because the literal contains zero bytes.
        QCOMPARE(bytes.left(9), QByteArray("\xE8\x03\x00\x00\x01\x0D\x03\x00\x11", 9));
        podsim::advanceMs(5);
        QTRY_COMPARE(page.sendButton()->text(), QStringLiteral("发送"));

        page.addRowToTable({"1", "01", "1000", "3", "a"});
        // Unchecked by its leading "0": it must be missing from the duration, the call and the
        // views.
        page.addRowToTable({"0", "02", "1000", "1", "b"});
        page.addRowToTable({"1", "03 04", "500", "4", "c"});
        page.addRowToTable({"1", "05", "2000", "1", "d"});
        page.listSendTimesBox()->setValue(2);
        page.listSendButton()->click();
        QCOMPARE(page.listSendButton()->text(), QStringLiteral("停止发送"));
        // One pass takes 1000 × 3 + 500 × 4 + 2000 × 1 = 7000 microseconds, so two passes take 14
        // ms.
        QCOMPARE(page.lastListDurationMs(), qint64(2 * (3000 + 2000 + 2000) / 1000));
        calls = podsim::callLog("UCAN_SendMsg");
        // Three records, two passes: the whole list goes to the adapter in one call, and the
        // adapter does the repeating.
        QCOMPARE(calls.back().args, std::string("3, 2, 1"));
        QCOMPARE(calls.back().bytes.size(), size_t(3 * 136));
        podsim::advanceMs(50);
        FormUCANView tx({d}, 1), rx({d}, 2);
        tx.findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"))->setCurrentIndex(0);
        rx.findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"))->setCurrentIndex(1);
        ViewFeed::quiet(tx, kHandle, 0, drain(0));
        ViewFeed::quiet(rx, kHandle, 1, drain(1));
        tx.controller()->refreshTick();
        rx.controller()->refreshTick();
        QCOMPARE(label(tx, "labelMsgSendCount"), QStringLiteral("17")); // 1 + 2 × 8
        QCOMPARE(label(tx, "labelMsgRevCount"), QStringLiteral("0"));
        QCOMPARE(label(rx, "labelMsgRevCount"), QStringLiteral("17"));
        // Row 0 is the single frame "11 22 33", so row 1 is the first frame of the list; column 3
        // holds the data.
        QCOMPARE(rx.model()->getRowData(1).at(3), QStringLiteral("01"));
        QTRY_COMPARE(page.listSendButton()->text(), QStringLiteral("列表发送"));
    }

    // Refused sends restore the buttons; a count out of range is named and
    // nothing is sent; endless lists run without a timer until stopped.
    void refusalsAndEndless()
    {
        podsim::useVirtualClock(true);
        const DEV_STATE d = startDevice();
        FormSendUCANMsg page({d});
        ScriptedPrompter prompter;
        // The failure hits the single send below; the endless list later in this test is expected
        // to get through.
        podsim::failCall("UCAN_SendMsg", -3);
        page.sendButton()->click();
        QCOMPARE(page.sendButton()->text(), QStringLiteral("发送"));
        QCOMPARE(prompter.texts().size(), 1);
        QVERIFY(prompter.texts().first().contains(QStringLiteral("发送数据失败！")));
        // The record keeps the count in one byte, so 300 does not fit.
        page.addRowToTable({"1", "01", "1000", "300", ""});
        const int before = podsim::callCount("UCAN_SendMsg");
        page.listSendButton()->click();
        QCOMPARE(podsim::callCount("UCAN_SendMsg"), before);
        QCOMPARE(page.listSendButton()->text(), QStringLiteral("列表发送"));
        QVERIFY(prompter.texts().last().contains(QStringLiteral("300")));
        // Replaces the whole list; with the row of 300 still in it, the next send would be refused
        // again.
        page.setListRows({{"1", "01", "1000", "2", ""}});
        page.cycleBox()->click();
        page.listSendButton()->click();
        // A pass count of -1 stands for endless. Such a list has no computable end, hence no timer
        // to restore the button.
        QCOMPARE(podsim::callLog("UCAN_SendMsg").back().args, std::string("1, -1, 1"));
        QCOMPARE(page.listSendTimer(), 0);
        podsim::advanceMs(10);
        // One pass takes 2 ms, so a list that is still sending after 10 ms really repeats. Only
        // the second click ends it.
        QVERIFY(podsim::uartChannelState(kHandle, 0).sending);
        page.listSendButton()->click();
        QVERIFY(!podsim::uartChannelState(kHandle, 0).sending);
        QCOMPARE(page.listSendButton()->text(), QStringLiteral("列表发送"));
        // Without a channel nothing is sent.
        FormSendUCANMsg none({});
        prompter.clear();
        none.sendButton()->click();
        none.listSendButton()->click();
        // One message for each of the two buttons.
        QCOMPARE(prompter.texts().size(), 2);
    }

    // The window: another mode shows no page; the first tab does not close;
    // each page keeps its own list; closing ends the sending, not the channel.
    void window()
    {
        podsim::useVirtualClock(true);
        const DEV_STATE d = startDevice();
        {
            FormSendUCANMsgTable other({d}, QStringLiteral("EUCAN_SSM_NORMAL"));
            QCOMPARE(other.tabWidget()->count(), 0);
            other.tabAddButton_clicked();
            QCOMPARE(other.tabWidget()->count(), 0);
        }
        {
            FormSendUCANMsgTable window({d}, QStringLiteral("EUCAN_SSM_RAW"));
            QCOMPARE(window.tabWidget()->count(), 1);
            window.on_tabWidget_tabCloseRequested(0);
            QCOMPARE(window.tabWidget()->count(), 1);
            window.tabAddButton_clicked();
            QCOMPARE(window.pages().size(), 2);
            window.pages().at(0)->addRowToTable({"1", "01", "1000", "1", "first"});
            window.pages().at(1)->addRowToTable({"1", "02", "1000", "1", "second"});
            FormSendUCANMsg *page = window.pages().first();
            // An endless list is sure to be running still when the window closes, so the stop seen
            // below comes from closing.
            page->cycleBox()->click();
            page->listSendButton()->click();
            podsim::advanceMs(5);
            QVERIFY(podsim::uartChannelState(kHandle, 0).sending);
            window.close();
            QVERIFY(!podsim::uartChannelState(kHandle, 0).sending);
            // The channel stays active and no channel stop was called: views and other windows may
            // still be using it.
            QVERIFY(podsim::uartChannelState(kHandle, 0).active);
            QCOMPARE(podsim::callCount("UCAN_StopChannel"), 0);
            QVERIFY(podsim::callCount("UCAN_StopSend") >= 1);
        }
        // Closing stored each page's list in a file numbered by page. The last field is the note,
        // which tells the two lists apart.
        QCOMPARE(UcanListFile::read(UcanListFile::tempFileName(0)).records.first().last(), QStringLiteral("first"));
        FormSendUCANMsgTable again({d}, QStringLiteral("EUCAN_SSM_RAW"));
        // A new window opens with one page, so the second list is loaded only when the second page
        // is added.
        again.tabAddButton_clicked();
        QCOMPARE(again.pages().at(0)->listRows().first().last(), QStringLiteral("first"));
        QCOMPARE(again.pages().at(1)->listRows().first().last(), QStringLiteral("second"));
    }
};

FERRO_TEST_MAIN(TestUcanView)
#include "tst_ucan_view.moc"
