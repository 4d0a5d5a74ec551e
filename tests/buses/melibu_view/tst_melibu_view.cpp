// The MeLiBu trace view and send window: entries of master and slave
// channels, the record path and counters by bus version, saving and opening
// ".mlbdat" and display lists (bad files change nothing), auto-save that
// stops with the view, and the send page against the simulated adapter
// (single sends N times, list sends of at most 192 records, read-back shown
// in a view, refusals restore the buttons, a silent slave gives error rows).
#include "appsettings.h"
#include "busviewcontroller.h"
#include "formmelibuview.h"
#include "helpers.h"
#include "formsendmelibumsg.h"
#include "formsendmelibumsgtable.h"
#include "melibucodec.h"
#include "melibulistfile.h"
#include "melibuusermodel.h"
#include "metatypes.h"
#include "podlink_melibu.h"
#include "podlink_sim.h"
#include "podlink_sim_melibu.h"
#include "simdrain.h"
#include "scriptedfiledialog.h"
#include "scriptedprompter.h"
#include "sendlistmodel.h"
#include "testenv.h"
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
#include <QTableWidget>
#include <QScrollBar>
#include <QTreeView>
#include <QtTest>

#include <cstring>

namespace {

const quint32 kHandle = 0x55020301;

DEV_STATE device(int v1Channels = 0, bool secondMaster = false)
{
    DEV_STATE d;
    d.DevHandle = qint32(kHandle);
    d.ModelName = QStringLiteral("KQV0505");
    d.CANChannelNum = 4;
    for (int ch = 0; ch < 2; ++ch) {
        d.ELINSConfig[ch] = defaultELINSConfig();
        d.ELINSConfig[ch].ELINSVer = ch < v1Channels ? 0 : 1;
        d.ELINSConfig[ch].MasterMode = (ch == 0 || secondMaster) ? 1 : 0;
        d.ELINSConfig[ch].Baudrate = 1000000;
        d.CANBusType[ch] = BUS_MELIBU;
        d.CANChStarted[ch] = 1;
    }
    return d;
}

QList<MELIBU2_MSG> traffic(int n, int channel, int first = 0)
{
    QList<MELIBU2_MSG> out;
    for (int i = 0; i < n; ++i) {
        MELIBU2_MSG m;
        std::memset(&m, 0, sizeof m);
        m.ID = quint16(((first + i) % 2) ? 0x0101 : 0x0001); // V2.0: every other a read
        m.DataLen = 2;
        m.Data[0] = quint8(first + i);
        m.BreakBits = quint8(channel << 4);
        m.FrameTimeUs = quint32(1000 * (first + i));
        out << m;
    }
    return out;
}

QString path(const QString &name)
{
    QDir().mkpath(TestEnv::home() + QStringLiteral("/traces"));
    return TestEnv::home() + QStringLiteral("/traces/") + name;
}

QByteArray recordBytes(FormMeLiBuView &view)
{
    QFile f(view.model()->recordFileName());
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// The adapter with MeLiBu on CAN1 (master) and CAN2 (slave, with the slave node), started.
DEV_STATE startDevice(int version)
{
    podsim::DeviceSetup def;
    def.handle = kHandle;
    def.product = "NODLCFLI";
    def.canChannels = 4;
    if (!podsim::createDevice(def))
        qFatal("createDevice");
    podsim::addNode("melibuSlave", kHandle, 1, "slave");
    DEV_OpenUsb(qint32(kHandle));
    DEV_STATE d = device(version == 0 ? 2 : 0);
    for (int ch = 0; ch < 2; ++ch) {
        const ELINS_CONFIG &e = d.ELINSConfig[ch];
        const int r = version == 0 ? MELIBU_InitChannel(d.DevHandle, quint8(ch), e.Baudrate, e.MasterMode, 1)
                                   : MELIBU_InitChannelEx(d.DevHandle, quint8(ch), e.Baudrate, e.MasterMode, 1);
        if (r != 0)
            qFatal("MELIBU_InitChannel");
    }
    return d;
}

// What the adapter read back on a channel, as the receive thread hands it on.
QList<MELIBU2_MSG> drain(int channel)
{
    const std::vector<MELIBU2_MSG> all = SimDevice::drain<MELIBU2_MSG, 256>(
        [channel](MELIBU2_MSG *buf, int n) { return MELIBU_GetMsg(qint32(kHandle), quint8(channel), buf, n); });
    return QList<MELIBU2_MSG>(all.begin(), all.end());
}

} // namespace

class TestMelibuView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        registerCoreMetaTypes();
        initConfigDir();
        resetDataCacheDir();
    }
    void init()
    {
        podsim::reset();
        QDir(QDir::homePath() + QStringLiteral("/quellan/ferrolyzer")).removeRecursively();
    }
    void cleanup()
    {
        BusViewController::setDialogHook(nullptr);
        podsim::reset();
        podsim::useVirtualClock(false);
    }

    // Entries of master and slave channels and the ALL entry, channel
    // acceptance, chunked writes, counters by each channel's version.
    void recordPath()
    {
        FormMeLiBuView view({device(1)}, 1); // CAN1 V1.0, CAN2 V2.0
        auto *box = view.findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"));
        QCOMPARE(box->count(), 3);
        QCOMPARE(box->itemText(0), QStringLiteral("KQV0505-[55020301][MeLiBu1]-Master"));
        QCOMPARE(box->itemText(1), QStringLiteral("KQV0505-[55020301][MeLiBu2]-Slave"));
        QCOMPARE(box->itemText(2), QStringLiteral("KQV0505-[55020301][MeLiBu-ALL]"));
        box->setCurrentIndex(1);
        ViewFeed::quiet(view, kHandle, 0, traffic(10, 0)); // another channel: ignored
        ViewFeed::quiet(view, kHandle, 1, traffic(2500, 1));
        QCOMPARE(view.model()->getMsgNum(), qint64(2500));
        QCOMPARE(view.controller()->appendCallsOf(ChannelBoxRefill::selected(box)), qint64(3));
        view.controller()->refreshTick();
        QCOMPARE(view.findChild<QLabel *>(QStringLiteral("labelMsgRevCount"))->text(), QStringLiteral("1250"));
        // On the V1.0 channel 0x0101 and 0x0001 have their direction bit (9) clear.
        box->setCurrentIndex(0);
        ViewFeed::quiet(view, kHandle, 0, traffic(4, 0));
        view.controller()->refreshTick();
        QCOMPARE(view.findChild<QLabel *>(QStringLiteral("labelMsgSendCount"))->text(), QStringLiteral("4"));
        QCOMPARE(view.findChild<QLabel *>(QStringLiteral("labelMsgRevCount"))->text(), QStringLiteral("0"));
        box->setCurrentIndex(2);
        ViewFeed::quiet(view, kHandle, 0, traffic(3, 0));
        ViewFeed::quiet(view, kHandle, 1, traffic(4, 1));
        QTRY_COMPARE(view.model()->getMsgNum(), qint64(7));
    }

    // A long trace (rows numbered past 10,000, recorded from 100 s on) in
    // a view of a usual width, in Chinese: the cells of the rows in view
    // show whole (a cut cell tells its text as a tool tip), but the data
    // bytes, which may be longer than a column.
    void longTraceShowsWhole()
    {
        FormMeLiBuView view({device()}, 1);
        view.resize(1100, 500);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        view.findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"))->setCurrentIndex(0);
        for (int k = 0; k < 12; ++k)
            ViewFeed::quiet(view, kHandle, 0, traffic(1000, 0, 100000 + 1000 * k));
        QTRY_COMPARE(view.model()->getMsgNum(), qint64(12000));
        auto *tree = view.findChild<QTreeView *>();
        QVERIFY(tree);
        // Scrolled to the end of the trace, as a user does.
        auto *bar = view.findChild<QScrollBar *>(QStringLiteral("verticalScrollBar"));
        QVERIFY(bar);
        const auto atEnd = [&] {
            view.controller()->refreshTick();
            bar->setValue(bar->maximum());
            const QModelIndex top = tree->indexAt(QPoint(1, 1));
            return top.isValid() && top.data().toString().toInt() > 10000;
        };
        QTRY_VERIFY(atEnd());
        const int data = view.model()->dataColumn();
        QStringList cut;
        for (int y = 1; y < tree->viewport()->height(); y += tree->sizeHintForRow(0)) {
            const QModelIndex row = tree->indexAt(QPoint(1, y));
            for (int c = 0; row.isValid() && c < tree->model()->columnCount(); ++c) {
                const QModelIndex cell = row.sibling(row.row(), c);
                if (c != data && !tree->isColumnHidden(c) && !cell.data(Qt::ToolTipRole).isNull())
                    cut << QStringLiteral("%1: \"%2\" (%3 px)")
                               .arg(tree->model()->headerData(c, Qt::Horizontal).toString(), cell.data().toString())
                               .arg(tree->columnWidth(c));
            }
        }
        cut.removeDuplicates();
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
    }

    // Save CSV with hidden columns and .mlbdat; open the .mlbdat in a second
    // view; bad files warn and change nothing; an unwritable target is shown.
    void saveAndOpen()
    {
        FormMeLiBuView source({device()}, 1);
        auto *box = source.findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"));
        box->setCurrentIndex(0);
        ViewFeed::quiet(source, kHandle, 0, traffic(3, 0));
        ScriptedPrompter prompter(QMessageBox::Yes);
        ScriptedFileDialog dialogs;
        dialogs.acceptNext({path(QStringLiteral("t.csv"))});
        source.traceFiles()->ActSaveData_triggered();
        QTRY_VERIFY(!source.traceFiles()->isBusy());
        QFile csv(path(QStringLiteral("t.csv")));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QByteArray text = csv.readAll();
        QVERIFY(text.startsWith("\xEF\xBB\xBF序号,ID(Hex),"));
        QCOMPARE(text.count('\n'), 4);
        dialogs.acceptNext({path(QStringLiteral("t.mlbdat"))}, QStringLiteral("MeLiBu Data (*.mlbdat)"));
        source.traceFiles()->ActSaveData_triggered();
        QTRY_VERIFY(!source.traceFiles()->isBusy());
        QCOMPARE(QFileInfo(path(QStringLiteral("t.mlbdat"))).size(), qint64(256 + 3 * 148));

        FormMeLiBuView target({device()}, 2);
        target.findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"))->setCurrentIndex(0);
        ViewFeed::quiet(target, kHandle, 0, traffic(1, 0, 50));
        dialogs.acceptNext({path(QStringLiteral("t.mlbdat"))});
        target.traceFiles()->ActOpenData_triggered();
        QTRY_VERIFY(!target.traceFiles()->isBusy());
        QCOMPARE(recordBytes(target), recordBytes(source));

        QFile bad(path(QStringLiteral("bad.mlbdat")));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write(QByteArray("KQV0505_KWP_DATA\r\n").leftJustified(256, '\0') + QByteArray(148, '\1'));
        bad.close();
        const QByteArray before = recordBytes(target);
        for (const QString &name : {QStringLiteral("bad.mlbdat"), QStringLiteral("t.csv")}) {
            prompter.clear();
            dialogs.acceptNext({path(name)});
            target.traceFiles()->ActOpenData_triggered();
            QTRY_VERIFY(!target.traceFiles()->isBusy());
            QCOMPARE(recordBytes(target), before);
            QVERIFY(!prompter.texts().isEmpty());
        }
        prompter.clear();
        dialogs.acceptNext({TestEnv::home() + QStringLiteral("/no/such/dir/x.csv")});
        source.traceFiles()->ActSaveData_triggered();
        QTRY_VERIFY(!source.traceFiles()->isBusy());
        QVERIFY(!prompter.texts().isEmpty());
    }

    // Auto-save writes the view's records with its own formatter and stops,
    // drained, when the view closes; earlier files stay.
    void autoSaveStopsWithView()
    {
        const QString folder = TestEnv::home() + QStringLiteral("/auto");
        QDir().mkpath(folder);
        QFile old(folder + QStringLiteral("/mlb_0.csv"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("earlier run\n");
        old.close();
        {
            FormMeLiBuView view({device()}, 1);
            view.findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"))->setCurrentIndex(0);
            QAction *act = view.controller()->autoSaveAction();
            BusViewController::setDialogHook([&](QDialog *d) {
                d->findChild<QComboBox *>(QStringLiteral("comboBox"))->setCurrentIndex(1);
                d->findChild<QLineEdit *>(QStringLiteral("lineEditFileDir"))->setText(folder);
                d->findChild<QLineEdit *>(QStringLiteral("lineEditFileName"))->setText(QStringLiteral("mlb"));
                d->findChild<QComboBox *>(QStringLiteral("comboBoxFileNameSuffix"))->setCurrentIndex(1);
                d->findChild<QSpinBox *>(QStringLiteral("spinBoxFileFrameMaxNum"))->setValue(100);
                d->findChild<QComboBox *>(QStringLiteral("comboBoxFileType"))->setCurrentText(QStringLiteral(".csv"));
                QMetaObject::invokeMethod(d, "on_buttonBox_accepted");
                return d->result();
            });
            act->trigger();
            QVERIFY(act->isChecked());
            for (int i = 0; i < 5; ++i)
                ViewFeed::quiet(view, kHandle, 0, traffic(50, 0, i * 50));
            view.close(); // stops the recording; the queue is written first
        }
        QFile kept(folder + QStringLiteral("/mlb_0.csv"));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("earlier run\n"));
        QStringList files = QDir(folder).entryList({QStringLiteral("mlb_*.csv")}, QDir::Files, QDir::Name);
        files.removeAll(QStringLiteral("mlb_0.csv"));
        QCOMPARE(files.size(), 3);
        int rows = 0;
        for (const QString &f : files) {
            QFile in(QDir(folder).filePath(f));
            QVERIFY(in.open(QIODevice::ReadOnly));
            const QByteArray all = in.readAll();
            QVERIFY(all.startsWith("\xEF\xBB\xBFPODLMELIBU Display List File v1.0"));
            rows += all.count('\n') - 2;
        }
        QCOMPARE(rows, 250);
    }

    // A single V2.0 frame ten times with read-back reaches a view; the slave
    // answers the read; the button turns back when the time is over.
    void singleSendToView()
    {
        podsim::useVirtualClock(true);
        const DEV_STATE d = startDevice(1);
        FormSendMeLiBuMsg page({d});
        QCOMPARE(page.devChannelBox()->count(), 1); // the master only
        QCOMPARE(page.busVersion(), 1);
        QVERIFY(!page.modeBox()->isEnabled());
        page.rtBox()->setCurrentIndex(1); // read
        page.addressBox()->setValue(2);
        page.dlcBox()->setCurrentText(QStringLiteral("6"));
        page.frameTimeBox()->setValue(1000);
        page.sendTimesBox()->setValue(10);
        page.sendButton()->click();
        QCOMPARE(page.sendButton()->text(), QStringLiteral("停止"));
        QVERIFY(page.sendTimer() != 0);
        podsim::advanceMs(20);
        const QList<MELIBU2_MSG> back = drain(0);
        QCOMPARE(back.size(), 10);
        QCOMPARE(int(back.first().ErrorFlags), 0);
        QCOMPARE(int(back.first().Data[0]), 2);
        FormMeLiBuView view({d}, 3);
        view.findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"))->setCurrentIndex(0);
        ViewFeed::quiet(view, kHandle, 0, back);
        QCOMPARE(view.model()->getMsgNum(), qint64(10));
        view.controller()->refreshTick();
        QCOMPARE(view.findChild<QLabel *>(QStringLiteral("labelMsgRevCount"))->text(), QStringLiteral("10"));
        QTRY_COMPARE(page.sendButton()->text(), QStringLiteral("发送"));

        // Endless: no timer, stopped by the button.
        page.sendTimesBox()->setValue(-1);
        page.sendButton()->click();
        QCOMPARE(page.sendTimer(), 0);
        podsim::advanceMs(5);
        QVERIFY(podsim::melibuChannelState(kHandle, 0).sending);
        page.sendButton()->click();
        QVERIFY(!podsim::melibuChannelState(kHandle, 0).sending);
        QCOMPARE(page.sendButton()->text(), QStringLiteral("发送"));
    }

    // A list of 200 ticked rows sends the first 192, with its duration; a
    // refused send warns and leaves the button; a silent slave gives error
    // records; V1.0 rows keep the instruction out of the F and R/T bits.
    void listSend()
    {
        podsim::useVirtualClock(true);
        const DEV_STATE d = startDevice(1);
        FormSendMeLiBuMsg page({d});
        // A full list (the 192 rows the adapter takes); a further row is refused.
        for (int i = 0; i < 193; ++i) {
            ScriptedPrompter refusal;
            page.addMsgToList({"1", "0", QString::number(i % 3 == 0 ? 0x33 : 1), "0", "0", "0", "2", "0000", "AA BB",
                               "100", "1", QStringLiteral("r%1").arg(i)});
            QCOMPARE(refusal.texts().size(), i < 192 ? 0 : 1);
        }
        page.listSendTimesBox()->setValue(2);
        page.listSendButton()->click();
        QCOMPARE(page.listSendButton()->text(), QStringLiteral("停止发送"));
        QCOMPARE(page.lastListDurationMs(), qint64(2 * 192 * 100 / 1000));
        const std::vector<podsim::CallRecord> calls = podsim::callLog("MELIBU_SendMsgEx");
        QCOMPARE(calls.back().bytes.size(), size_t(192 * 148));
        podsim::advanceMs(200);
        const QList<MELIBU2_MSG> back = drain(0);
        QCOMPARE(back.size(), 2 * 192);
        int silent = 0;
        for (const MELIBU2_MSG &m : back)
            silent += m.ErrorFlags == 0x01;
        QCOMPARE(silent, 2 * 64);
        QTRY_COMPARE(page.listSendButton()->text(), QStringLiteral("列表发送"));

        ScriptedPrompter prompter;
        podsim::failCall("MELIBU_SendMsgEx", -3);
        page.listSendButton()->click();
        QCOMPARE(page.listSendButton()->text(), QStringLiteral("列表发送"));
        QCOMPARE(prompter.texts().size(), 1);
        QVERIFY(prompter.texts().first().contains(QStringLiteral("发送数据失败！")));
        podsim::failCall("MELIBU_SendMsgEx", -3);
        page.sendButton()->click();
        QCOMPARE(page.sendButton()->text(), QStringLiteral("发送"));
        QCOMPARE(prompter.texts().size(), 2);
    }

    // V1.0: a row's instruction (0..7) goes into bits 7..5 only; typing a
    // header word in the editor sets its fields.
    void v1Editor()
    {
        podsim::useVirtualClock(true);
        const DEV_STATE d = startDevice(0);
        FormSendMeLiBuMsg page({d});
        QCOMPARE(page.busVersion(), 0);
        page.idEdit()->setText(QStringLiteral("0508"));
        page.on_lineEditID_editingFinished();
        QCOMPARE(page.addressBox()->value(), 1);
        QCOMPARE(page.funSelBox()->currentIndex(), 1);
        QCOMPARE(page.dlcBox()->currentText(), QStringLiteral("6"));
        QVERIFY(!page.instructionBox()->isEnabled());
        page.addMsgToList({"1", "0", "1", "0", "0", "7", "6", "111111", "01 02 03 04 05 06", "1000", "1", ""});
        const MELIBU2_MSG m = page.getListMsg(0);
        QCOMPARE(int(m.ID), int(MelibuCodec::v1Id(1, 0, 0, 1 | (7 << 3))));
        page.listSendButton()->click();
        podsim::advanceMs(10);
        const QList<MELIBU2_MSG> back = drain(0);
        QCOMPARE(back.size(), 1);
        QCOMPARE(int(back.first().ID), int(m.ID));
        QCOMPARE(int(back.first().ACK), int(podsim::kMelibuSlaveAck));
    }

    // V1.0: a typed header word that does not read, or is wider than 16
    // bits, is refused with the range before anything is sent or listed;
    // the editor's fields keep their values (never read as 0 or cut).
    void v1TypedWordRefused()
    {
        podsim::useVirtualClock(true);
        const DEV_STATE d = startDevice(0);
        FormSendMeLiBuMsg page({d});
        page.idEdit()->setText(QStringLiteral("0508"));
        page.on_lineEditID_editingFinished();
        QCOMPARE(page.addressBox()->value(), 1);
        ScriptedPrompter prompter;
        const struct
        {
            const char *typed;
            const char *refusal;
        } refused[] = {{"1G08", "帧ID：第2个字符“G”不是十六进制数字"}, {"10508", "帧ID：10508超出范围（0～FFFF）"}};
        for (const auto &c : refused) {
            prompter.clear();
            podsim::clearCallLog();
            page.idEdit()->setText(QString::fromUtf8(c.typed));
            page.on_lineEditID_editingFinished();
            QCOMPARE(page.addressBox()->value(), 1);
            page.sendButton()->click();
            QCOMPARE(prompter.texts(), QStringList{QString::fromUtf8(c.refusal)});
            QCOMPARE(podsim::callCount("MELIBU_SendMsgEx") + podsim::callCount("MELIBU_SendMsg"), 0);
            QCOMPARE(page.sendButton()->text(), QStringLiteral("发送"));
        }
    }

    // A list row whose field, edited in its cell, lies outside its range for
    // the channel's version is refused with its row, column and range by
    // its own button and by the list send; nothing reaches the adapter and
    // the row keeps what was typed (never clamped or masked into range).
    void listRowOutOfRangeRefused_data()
    {
        QTest::addColumn<int>("version");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("refusal");
        using MF = MelibuListFile::Field;
        const QStringList t = MelibuListFile::titles();
        const auto range = [&t](int field, const char *value, const char *allowed) {
            return QStringLiteral("第1行：“%1”列的“%2”超出范围，允许的范围为 %3")
                .arg(t.at(field), QString::fromUtf8(value), QString::fromUtf8(allowed));
        };
        QTest::newRow("V1.0 address") << 0 << int(MF::FAddress) << "64" << range(MF::FAddress, "64", "0～63");
        QTest::newRow("V2.0 address") << 1 << int(MF::FAddress) << "256" << range(MF::FAddress, "256", "0～255");
        QTest::newRow("V2.0 I") << 1 << int(MF::FInstrSel) << "2" << range(MF::FInstrSel, "2", "0～1");
        QTest::newRow("V1.0 R/T") << 0 << int(MF::FRt) << "2" << range(MF::FRt, "2", "0～1");
        QTest::newRow("send count") << 1 << int(MF::FSendTimes) << "70000" << range(MF::FSendTimes, "70000", "0～65535");
        QTest::newRow("period") << 0 << int(MF::FFrameTime) << "-1" << range(MF::FFrameTime, "-1", "0～2147483647");
        QTest::newRow("V2.0 word") << 1 << int(MF::FInstruction) << "1FFFF"
                                   << QStringLiteral("第1行：“%1”列的“1FFFF”：多于4位十六进制数字").arg(t.at(MF::FInstruction));
        QTest::newRow("V2.0 word digit") << 1 << int(MF::FInstruction) << "1G"
                                         << QStringLiteral("第1行：“%1”列的“1G”：第2个字符“G”不是十六进制数字").arg(t.at(MF::FInstruction));
    }
    void listRowOutOfRangeRefused()
    {
        QFETCH(int, version);
        QFETCH(int, field);
        QFETCH(QString, value);
        QFETCH(QString, refusal);
        podsim::useVirtualClock(true);
        const DEV_STATE d = startDevice(version);
        FormSendMeLiBuMsg page({d});
        QCOMPARE(page.busVersion(), version);
        page.addMsgToList({"1", "0", "1", "0", "0", "0", "2", "0000", "AA BB", "100", "1", ""});
        page.listModel()->setField(0, field, value);
        ScriptedPrompter prompter;
        podsim::clearCallLog();
        page.listButtonSend(0);
        page.listSendButton()->click();
        QCOMPARE(prompter.texts(), (QStringList{refusal, refusal}));
        QCOMPARE(podsim::callCount("MELIBU_SendMsgEx") + podsim::callCount("MELIBU_SendMsg"), 0);
        QCOMPARE(page.listSendButton()->text(), QStringLiteral("列表发送"));
        QCOMPARE(page.listRows().value(0).value(field), value);
    }

    // Closing the window keeps the list and ends the sending, not the channel.
    void windowClose()
    {
        podsim::useVirtualClock(true);
        const DEV_STATE d = startDevice(1);
        {
            FormSendMeLiBuMsgTable window({d}, QStringLiteral("MELIBUSM_NORMAL"));
            FormSendMeLiBuMsg *page = window.pages().first();
            page->addMsgToList({"1", "0", "1", "0", "0", "0", "2", "0000", "01 02", "1000", "1", "x,y"});
            page->cycleBox()->click();
            page->listSendButton()->click();
            podsim::advanceMs(5);
            QVERIFY(podsim::melibuChannelState(kHandle, 0).sending);
            window.close();
            QVERIFY(!podsim::melibuChannelState(kHandle, 0).sending);
            QVERIFY(podsim::melibuChannelState(kHandle, 0).active);
            QCOMPARE(podsim::callCount("MELIBU_StopChannel"), 0);
        }
        FormSendMeLiBuMsg again({d});
        QCOMPARE(again.listRows().size(), 1);
        QCOMPARE(again.listRows().first().last(), QStringLiteral("x,y"));
        // Without a channel nothing is sent.
        ScriptedPrompter prompter;
        FormSendMeLiBuMsg none({});
        none.sendButton()->click();
        QCOMPARE(prompter.texts().size(), 1);
    }
};

FERRO_TEST_MAIN(TestMelibuView)
#include "tst_melibu_view.moc"
