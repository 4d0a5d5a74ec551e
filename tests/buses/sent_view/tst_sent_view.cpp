// The SENT view end to end: its selector, record path, counters, temporary
// files, slow-channel table and curves, filter, files (".sdat", CSV, text,
// opening ".sdat"), auto-save; the SENT receive thread against the simulated
// adapter; the hub's SENT view and thread with the simulated sensor; bad
// input.
#include "appsettings.h"
#include "busviewautosave.h"
#include "busviewcontroller.h"
#include "devicerecovery.h"
#include "deviceservice.h"
#include "dialogdevicemanage.h"
#include "dialogautosavesentsetting.h"
#include "dialogsentsetting.h"
#include "dialogsentmsgsoftfilter.h"
#include "formsentview.h"
#include "formwaveshowall.h"
#include "helpers.h"
#include "hubregistry.h"
#include "mainwindow.h"
#include "metatypes.h"
#include "podlink_sim.h"
#include "quiet.h"
#include "recordfile.h"
#include "scriptedfiledialog.h"
#include "scriptedprompter.h"
#include "curvewidget.h"
#include "sentdecode.h"
#include "sentfiledata.h"
#include "sentslowtable.h"
#include "sentsensordetector.h"
#include "senttracefiles.h"
#include "sentusermodel.h"
#include "sentviewentry.h"
#include "testenv.h"
#include "viewchannel.h"
#include "viewentry.h"
#include "threadautosavesent.h"
#include "threadgetsentdata.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include "threadsignalspy.h"
#include "viewfeed.h"
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeView>
#include <QScrollBar>
#include <QtTest>

#include <atomic>
#include <cstring>

namespace {

const qint32 kHandle = 0x55020301;
const QString kModel = QStringLiteral("KQV0505");

// A device whose SENT channels of `started` (bit n: channel n) run, with
// the master modes of `modes` (one byte per channel).
DEV_STATE device(unsigned started, quint64 modes = 0, int format = 1, qint32 handle = kHandle,
                 const QString &model = kModel)
{
    DEV_STATE d;
    d.DevHandle = handle;
    d.ModelName = model;
    d.LINChannelNum = 8;
    d.SENTChannelNum = 8;
    for (int ch = 0; ch < 8; ++ch) {
        d.LINChBusType[ch] = BUS_SENT;
        d.LINChStarted[ch] = (started >> ch) & 1;
        d.SentConfig[ch] = defaultSENTConfig();
        d.SentConfig[ch].MasterMode = quint8(modes >> (8 * ch));
        d.SentConfig[ch].DataFormat = quint8(format);
        d.SENTTicksTimeUs[ch] = 3.0;
        d.SENTVbatOut[ch] = 2;
    }
    return d;
}

QString entry(int channel, quint8 mode = 0, const QString &model = kModel)
{
    return sentChannelEntryText(model, kHandle, channel, mode);
}

// The channel of entry(channel, mode): SENT or SPC by the mode, its master
// or slave mode an entry of its own.
ChannelIdentity channelOf(int channel, quint8 mode = 0)
{
    return viewChannel(quint32(kHandle), (mode & 0x80) ? "SPC" : "SENT", channel, (mode & 1) ? "-Master" : "-Slave");
}

SENT_MSG fast(int i, int channel = 0, bool crc = false, bool sent = false)
{
    SENT_MSG m;
    std::memset(&m, 0, sizeof m);
    m.MsgType = quint8(0x01 | (channel << 4) | (sent ? 0x80 : 0));
    m.Nibbles = 0x60 | quint8(i & 0x3);
    for (int k = 0; k < 6; ++k)
        m.Data[k] = quint8((i + k) & 0x0F);
    m.CRC = quint8((i & 0x0F) | (crc ? 0x80 : 0));
    SentRecord::setTimeUs(m, quint64(1000 + i * 852));
    return m;
}

SENT_MSG serial(quint8 id, quint16 data, int channel = 0)
{
    SENT_MSG m;
    std::memset(&m, 0, sizeof m);
    m.MsgType = quint8(0x03 | (channel << 4));
    m.Data[0] = id;
    m.Data[1] = quint8((data >> 8) & 0x0F);
    m.Data[2] = quint8(data & 0xFF);
    return m;
}

// n fast frames, every fifth with a CRC error.
QList<SENT_MSG> batch(int n, int channel = 0, int first = 0)
{
    QList<SENT_MSG> list;
    for (int i = first; i < first + n; ++i)
        list << fast(i, channel, i % 5 == 4);
    return list;
}

void feed(FormSentView &view, const QList<SENT_MSG> &list, int ch = 0, qint32 handle = kHandle)
{
    ViewFeed::quiet(view, handle, char(ch), list);
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString label(QWidget &view, const char *name)
{
    return view.findChild<QLabel *>(QLatin1String(name))->text();
}

// Accepts the auto-save dialog with `setting`.
void acceptAutoSave(const AUTO_SAVE_SETTING &setting)
{
    BusViewController::setDialogHook([setting](QDialog *d) {
        auto *dialog = qobject_cast<DialogAutoSaveSENTSetting *>(d);
        if (!dialog)
            return int(QDialog::Rejected);
        dialog->AutoSaveSetting = setting;
        dialog->AutoSaveSetting.AutoSaveFlag = true;
        return int(QDialog::Accepted);
    });
}

QStringList lines(const QString &path)
{
    QString text = QString::fromUtf8(readFile(path));
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    QStringList l = text.split(QLatin1Char('\n'));
    if (!l.isEmpty() && l.last().isEmpty())
        l.removeLast();
    return l;
}

} // namespace

class TestSentView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        registerCoreMetaTypes();
        initConfigDir();
        resetDataCacheDir();
        for (const char *key : {"Ferrolyzer/AutoFullScreen", "Ferrolyzer/AutoSoftwareUpdate",
                                "Ferrolyzer/AutoFirmwareUpdate"}) {
            auto s = openSettings();
            s->setValue(QLatin1String(key), false);
            s->sync();
        }
    }
    void init()
    {
        podsim::reset();
        DeviceService::resetTimingsAndClock();
        // Nothing of an earlier test's lost or recovered adapters.
        DeviceRecovery::forget();
    }
    void cleanup()
    {
        BusViewController::setDialogHook({});
        DeviceService::resetTimingsAndClock();
        ThreadGetSentData::setRetryInitInterval(1000);
        podsim::reset();
    }

    // ------------------------------------------------------------ view

    void selectorTexts()
    {
        QCOMPARE(entry(0, 0x01), QStringLiteral("KQV0505-[55020301][SENT1]-Master"));
        QCOMPARE(entry(1, 0x81), QStringLiteral("KQV0505-[55020301][SPC2]-Master"));
        QCOMPARE(entry(2, 0x80), QStringLiteral("KQV0505-[55020301][SPC3]-Slave"));
        // One channel: no SENT-ALL; channels 4 and up never appear.
        QCOMPARE(ViewEntry::textsOf(sentViewEntries({device(0x1)})), QStringList{entry(0)});
        QVERIFY(sentViewEntries({device(0xF0)}).isEmpty());
        const ChannelEntries three = sentViewEntries({device(0x1A, quint64(0x81) << 8)});
        QCOMPARE(ViewEntry::textsOf(three),
                 (QStringList{entry(1, 0x81), entry(3), sentAllChannelsEntryText(kModel, kHandle)}));
        // Each entry is made with its channel: an SPC channel is another
        // entry than the SENT one, and so is its other mode.
        QCOMPARE(three.at(0).identity, channelOf(1, 0x81));
        QCOMPARE(three.at(1).identity, channelOf(3));
        QCOMPARE(three.at(2).identity, viewChannel(quint32(kHandle), "SENT", ChannelIdentity::kAllChannels));
        DEV_STATE lin = device(0x3);
        lin.LINChBusType[1] = BUS_LIN;
        QCOMPARE(ViewEntry::textsOf(sentViewEntries({lin})), QStringList{entry(0)});
    }

    void recordPathCountsAndChannels()
    {
        FormSentView view({device(0x3)}, 1, nullptr);
        auto *box = view.findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"));
        QCOMPARE(box->count(), 3);
        QCOMPARE(box->currentText(), entry(0));
        const QString all = view.createShowTempFileName(channelOf(0), false);
        QSignalSpy relayed(&view, SIGNAL(gotNewData(int,uint8_t,QList<SENT_MSG>)));
        QVERIFY(relayed.isValid());
        feed(view, batch(2500));
        QCOMPARE(QFileInfo(all).size(), 2500 * 20);
        QCOMPARE(view.controller()->appendCallsOf(channelOf(0)), 3); // 1000, 1000, 500
        QCOMPARE(relayed.size(), 1);
        // A CRC error counts as error and as received.
        QCOMPARE(view.controller()->msgNum(all), (MSG_NUM{0, 2500, 500}));
        QCOMPARE(view.model()->getMsgNum(), 2500);
        QList<SENT_MSG> sent{fast(1, 0, true, true)};
        feed(view, sent);
        QCOMPARE(view.controller()->msgNum(all), (MSG_NUM{1, 2500, 501}));

        // Other channels and devices are ignored; SENT-ALL takes every channel
        // of its device, in time order.
        feed(view, batch(5, 1), 1);
        feed(view, batch(5), 0, kHandle + 1);
        QCOMPARE(view.model()->getMsgNum(), 2501);
        box->setCurrentIndex(2);
        feed(view, batch(3, 0), 0);
        feed(view, batch(3, 1), 1);
        QTRY_COMPARE(view.model()->getMsgNum(), 6);
        SENT_MSG m;
        QVERIFY(!view.model()->fileData()->readMsg(3, &m));
        QCOMPARE(SentRecord::channelOf(m), quint8(1));
        view.controller()->refreshTick();
        QCOMPARE(label(view, "labelMsgRevCount"), QStringLiteral("6"));
        QCOMPARE(label(view, "labelMsgError"), QStringLiteral("0"));

        // The rows, coloured after the display settings.
        box->setCurrentIndex(0);
        SentUserModel *model = view.model();
        model->setRowCount(5);
        model->setRowOffset(0);
        QCOMPARE(model->index(0, 0).data().toString(), QStringLiteral("1"));
        const QColor red(QStringLiteral("red"));
        QCOMPARE(model->index(4, 1).data(Qt::ForegroundRole).value<QColor>(), red);
        QCOMPARE(model->index(3, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(QStringLiteral("dodgerblue")));
        QCOMPARE(model->getShowRowData(4).value(model->getHeaderList().indexOf(QStringLiteral("事件"))),
                 QStringLiteral("校验错误"));
        // The trigger columns only for an SPC channel, FC only for F formats.
        QVERIFY(!model->getHeaderList().contains(QStringLiteral("触发总时间")));
        QVERIFY(!model->getHeaderList().contains(QStringLiteral("FC")));
        QCOMPARE(FormSentView::entryShowMask(0xFFFFFFFFu, device(0x1, 0x80, 20), 0), 0xFFFFFFFFu);
        QCOMPARE(FormSentView::entryShowMask(0xFFFFFFFFu, device(0x1, 0x00, 1), 0), 0xFFFFFD9Fu);
        QCOMPARE(FormSentView::entryShowMask(0xFFFFFFFFu, device(0x3), 255), 0xFFFFFFFFu);
    }

    void temporaryFilesNamedSafelyAndRemoved()
    {
        // The model text comes from the adapter: path characters stay in the
        // data-cache folder, and a leftover of a crashed run is emptied.
        const QString model = QStringLiteral("../../evil/KQV");
        const QString text = entry(0, 0, model);
        const QString stale = RecordFilePair::allRecordsName(dataCacheDir(), text, 7);
        QCOMPARE(QFileInfo(stale).absolutePath(), QFileInfo(dataCacheDir() + QStringLiteral("x")).absolutePath());
        {
            QFile f(stale);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(400, 'x'));
        }
        auto *view = new FormSentView({device(0x1, 0, 1, kHandle, model)}, 7, nullptr);
        QCOMPARE(QFileInfo(stale).size(), 0);
        QCOMPARE(view->model()->getMsgNum(), 0);
        feed(*view, batch(10));
        const QStringList files = view->controller()->tempFileNames();
        QCOMPARE(files.size(), 2);
        for (const QString &f : files)
            QVERIFY2(QFileInfo(f).absolutePath() == QFileInfo(stale).absolutePath(), qPrintable(f));
        QSignalSpy closed(view, &FormSentView::windowClosed);
        view->close();
        QCOMPARE(closed.count(), 1);
        for (const QString &f : files)
            QVERIFY(!QFile::exists(f));
        delete view;
    }

    void unwritableCacheIsReportedOnce()
    {
        QTemporaryDir tmp;
        QFile blocker(tmp.filePath(QStringLiteral("file")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        auto s = openSettings();
        s->setValue(QStringLiteral("Ferrolyzer/DataCacheDir"), tmp.filePath(QStringLiteral("file/cache")));
        s->sync();
        resetDataCacheDir();
        {
            ScriptedPrompter prompter(QMessageBox::Ok);
            FormSentView view({device(0x1)}, 8, nullptr);
            feed(view, batch(10));
            feed(view, batch(10));
            QCOMPARE(prompter.prompts().size(), 1);
            QVERIFY(prompter.prompts().first().text.contains(QStringLiteral("临时数据文件无法创建")));
            // The view goes on: counters and the relay still work.
            QCOMPARE(view.controller()->msgNum(view.createShowTempFileName(channelOf(0), false)).RevMsgNum, 20);
        }
        s->remove(QStringLiteral("Ferrolyzer/DataCacheDir"));
        s->sync();
        resetDataCacheDir();
    }

    void slowTableAndCurves()
    {
        FormSentView view({device(0x1)}, 2, nullptr);
        auto *table = view.findChild<QTableWidget *>(QStringLiteral("tableWidgetSent"));
        QVERIFY(table->isHidden());
        QCOMPARE(view.controller()->updateAction()->text(), QStringLiteral("显示慢速通道数据"));
        QVERIFY(view.controller()->dataMenu()->actions().contains(view.controller()->updateAction()));
        view.controller()->updateAction()->trigger();
        QVERIFY(!table->isHidden());
        QCOMPARE(table->columnCount(), 4);
        QCOMPARE(table->horizontalHeaderItem(3)->text(), QStringLiteral("帧数量"));
        feed(view, {serial(0x05, 1), fast(1), serial(0x03, 0x02), serial(0x05, 3)});
        QTRY_COMPARE((view.controller()->updateTick(), table->rowCount()), 2);
        const QVector<LatestPerKeyWorker::Row> rows = view.slowTable()->rowsWithTexts();
        QCOMPARE(rows.at(0).texts.value(2), QStringLiteral("[002]-Pressure"));
        QCOMPARE(rows.at(1).texts.value(3), QStringLiteral("2"));
        // Paused: the table is not fed.
        view.controller()->pauseAction()->trigger();
        feed(view, {serial(0x06, 4)});
        expectQuietFor(50);
        QCOMPARE(view.slowTable()->rowCount(), 2);
        view.controller()->pauseAction()->trigger();

        // The curves: H1 makes two; frames reach them while the panel is on,
        // also while paused.
        FormWaveShowAll *wave = view.wavePanel();
        QVERIFY(wave->isHidden() || !wave->isVisibleTo(&view));
        QCOMPARE(wave->curveCount(), 2);
        QCOMPARE(wave->sentIndex(), quint8(0));
        view.waveAction()->trigger();
        QVERIFY(wave->isVisibleTo(&view));
        view.controller()->pauseAction()->trigger();
        feed(view, batch(10));
        QCOMPARE(wave->plot()->curve(0).xs.size(), 8); // two of ten carry CRC errors
    }

    void filterClearAndHandOver()
    {
        FormSentView view({device(0x1)}, 3, nullptr);
        const QString all = view.createShowTempFileName(channelOf(0), false);
        const QString filtered = view.createShowTempFileName(channelOf(0), true);
        feed(view, batch(20));
        feed(view, {serial(0x03, 6)});
        BusViewController::setDialogHook([](QDialog *d) {
            auto *dialog = qobject_cast<DialogSENTMsgSoftFilter *>(d);
            dialog->findChild<QComboBox *>(QStringLiteral("comboBoxType"))->setCurrentIndex(1);
            dialog->on_buttonBox_accepted();
            return dialog->result();
        });
        view.controller()->filterAction()->trigger();
        QVERIFY(view.controller()->isFilterOn());
        QCOMPARE(int(view.filterSetting().FrameType), 1);
        QTRY_VERIFY(view.controller()->isFilterDone());
        QCOMPARE(view.model()->recordFileName(), filtered);
        QCOMPARE(view.model()->getMsgNum(), 16); // fast frames without CRC error
        feed(view, batch(5, 0, 20));
        QCOMPARE(QFileInfo(filtered).size(), (16 + 4) * 20);
        // Clearing with the filter on empties the filtered file and its counts only.
        view.controller()->clearShowData();
        QCOMPARE(QFileInfo(filtered).size(), 0);
        QCOMPARE(view.controller()->msgNum(filtered), MSG_NUM());
        QCOMPARE(QFileInfo(all).size(), 26 * 20);
        view.controller()->filterAction()->trigger();
        QCOMPARE(view.model()->recordFileName(), all);
        QCOMPARE(view.model()->getMsgNum(), 26);
    }

    // ------------------------------------------------------------ files

    void saveFiles()
    {
        QTemporaryDir tmp;
        FormSentView view({device(0x1)}, 4, nullptr);
        feed(view, batch(3));
        ScriptedPrompter prompter(QMessageBox::Ok);

        // ".sdat": the 256-byte header and the three records.
        const QString sdat = tmp.filePath(QStringLiteral("three.sdat"));
        view.traceFiles()->saveTo(sdat);
        QTRY_VERIFY_WITH_TIMEOUT(!view.traceFiles()->isBusy(), 20000);
        const QByteArray raw = readFile(sdat);
        QCOMPARE(raw.size(), 316);
        QVERIFY(raw.startsWith("KQV0505_SENT_DATA\r\n"));
        QCOMPARE(raw.mid(19, 256 - 19), QByteArray(256 - 19, '\0'));
        QCOMPARE(raw.mid(256), readFile(view.createShowTempFileName(channelOf(0), false)));

        // CSV (any case): byte-order mark, titles with CR LF, rows with LF.
        const QString csv = tmp.filePath(QStringLiteral("trace.CSV"));
        view.traceFiles()->saveTo(csv);
        QTRY_VERIFY_WITH_TIMEOUT(!view.traceFiles()->isBusy(), 20000);
        const QByteArray text = readFile(csv);
        QVERIFY(text.startsWith("\xEF\xBB\xBF"));
        const QString header = view.model()->getHeaderList().join(QLatin1Char(','));
        QVERIFY(text.contains((header + QStringLiteral("\r\n")).toUtf8()));
        const QStringList rows = lines(csv);
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows.at(1), view.model()->getRowData(0).join(QLatin1Char(',')));
        QVERIFY(rows.at(3).startsWith(QStringLiteral("3,")));
        QCOMPARE(text.count("\r\n"), 1);
        // "a.txt.sdat" is a raw file (its last extension), not text before records.
        const QString both = tmp.filePath(QStringLiteral("a.txt.sdat"));
        view.traceFiles()->saveTo(both);
        QTRY_VERIFY_WITH_TIMEOUT(!view.traceFiles()->isBusy(), 20000);
        QCOMPARE(readFile(both).size(), 316);
        // A name of no known kind: the rows without titles.
        const QString other = tmp.filePath(QStringLiteral("rows.dat"));
        view.traceFiles()->saveTo(other);
        QTRY_VERIFY_WITH_TIMEOUT(!view.traceFiles()->isBusy(), 20000);
        QCOMPARE(lines(other).size(), 3);
        QVERIFY(lines(other).first().startsWith(QStringLiteral("1,")));

        // Paused: the frames up to the pause.
        view.controller()->pauseAction()->trigger();
        feed(view, batch(5));
        view.traceFiles()->saveTo(sdat);
        QTRY_VERIFY_WITH_TIMEOUT(!view.traceFiles()->isBusy(), 20000);
        QCOMPARE(readFile(sdat).size(), 256 + 3 * 20);
        view.controller()->pauseAction()->trigger();
        view.traceFiles()->saveTo(sdat);
        QTRY_VERIFY_WITH_TIMEOUT(!view.traceFiles()->isBusy(), 20000);
        QCOMPARE(readFile(sdat).size(), 256 + 8 * 20);
        QCOMPARE(prompter.prompts().size(), 0);
        QVERIFY(QDir(tmp.path()).entryList({QStringLiteral("*.part")}, QDir::Files).isEmpty());

        // A target that cannot be replaced: a warning; what was there stays.
        const QString dir = tmp.filePath(QStringLiteral("kept.csv"));
        QVERIFY(QDir().mkpath(dir + QStringLiteral("/inside")));
        view.traceFiles()->saveTo(dir);
        QTRY_VERIFY_WITH_TIMEOUT(!view.traceFiles()->isBusy(), 20000);
        QCOMPARE(prompter.prompts().size(), 1);
        QVERIFY(prompter.prompts().first().text.contains(QStringLiteral("保存文件失败")));
        QVERIFY(QFileInfo(dir + QStringLiteral("/inside")).isDir());
        QVERIFY(QDir(tmp.path()).entryList({QStringLiteral("*.part")}, QDir::Files).isEmpty());
        view.traceFiles()->saveTo(tmp.filePath(QStringLiteral("no/such/folder/x.csv")));
        QTRY_VERIFY_WITH_TIMEOUT(!view.traceFiles()->isBusy(), 20000);
        QCOMPARE(prompter.prompts().size(), 2);
    }

    void failedWriteKeepsTheOldFile()
    {
        // A writer that fails half-way: the target keeps its content.
        class Failing : public TraceWriter
        {
        public:
            bool append(const char *, int) override
            {
                setError(QStringLiteral("disk full"));
                return false;
            }
        };
        QTemporaryDir tmp;
        const QString target = tmp.filePath(QStringLiteral("old.csv"));
        {
            QFile f(target);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("precious");
        }
        ReplacingTraceWriter w(std::make_unique<Failing>());
        QVERIFY(w.open(target));
        const SENT_MSG m = fast(1);
        QVERIFY(!w.append(reinterpret_cast<const char *>(&m), 1));
        QVERIFY(!w.close());
        QCOMPARE(w.errorString(), QStringLiteral("disk full"));
        QCOMPARE(readFile(target), QByteArray("precious"));
        QCOMPARE(QDir(tmp.path()).entryList(QDir::Files), QStringList{QStringLiteral("old.csv")});
    }

    void openSdat()
    {
        QTemporaryDir tmp;
        FormSentView view({device(0x3)}, 5, nullptr);
        feed(view, batch(7));
        const QString good = tmp.filePath(QStringLiteral("good.sdat"));
        view.traceFiles()->saveTo(good);
        QTRY_VERIFY_WITH_TIMEOUT(!view.traceFiles()->isBusy(), 20000);
        feed(view, batch(3));
        QCOMPARE(view.model()->getMsgNum(), 10);

        ScriptedFileDialog dialogs;
        ScriptedPrompter prompter(QMessageBox::Yes);
        const auto open = [&](const QString &path) {
            dialogs.acceptNext({path}, QStringLiteral("Sent Data (*.sdat)"));
            view.controller()->openAction()->trigger();
            QTRY_VERIFY_WITH_TIMEOUT(!view.traceFiles()->isBusy(), 20000);
        };
        // A good file: the view's records are replaced by the file's.
        open(good);
        QCOMPARE(view.model()->getMsgNum(), 7);
        // The question, then the summary of what was read.
        QCOMPARE(prompter.prompts().size(), 2);
        QVERIFY(prompter.prompts().last().kind == Prompter::Kind::Information);
        QVERIFY(dialogs.requests().first().filter.contains(QStringLiteral("*.sdat")));

        // A foreign, a short and an empty file: a warning, nothing cleared.
        feed(view, batch(2));
        QFile cdat(tmp.filePath(QStringLiteral("foreign.sdat")));
        QVERIFY(cdat.open(QIODevice::WriteOnly));
        cdat.write(SentTraceFiles::sdatHeader(QStringLiteral("KQV0505")).replace("_SENT_DATA", "_CAN_DATA!"));
        cdat.write(QByteArray(40, '\x01'));
        cdat.close();
        QFile shorty(tmp.filePath(QStringLiteral("short.sdat")));
        QVERIFY(shorty.open(QIODevice::WriteOnly));
        shorty.write("KQV0505_SENT_DATA\r\n");
        shorty.close();
        QFile empty(tmp.filePath(QStringLiteral("empty.sdat")));
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.write(SentTraceFiles::sdatHeader(QStringLiteral("KQV0505")));
        empty.close();
        for (const QString &bad : {cdat.fileName(), shorty.fileName(), empty.fileName()}) {
            prompter.clear();
            open(bad);
            QCOMPARE(view.model()->getMsgNum(), 9);
            QCOMPARE(prompter.prompts().size(), 2);
            QVERIFY(prompter.prompts().last().text.contains(QStringLiteral("当前视图未改变")));
        }

        // A file cut inside a record: the whole records before are read, and
        // the warning says so.
        QByteArray cut = readFile(good);
        cut.chop(7);
        QFile truncated(tmp.filePath(QStringLiteral("cut.sdat")));
        QVERIFY(truncated.open(QIODevice::WriteOnly));
        truncated.write(cut);
        truncated.close();
        prompter.clear();
        open(truncated.fileName());
        QCOMPARE(view.model()->getMsgNum(), 6);
        QVERIFY(prompter.prompts().last().text.contains(QStringLiteral("文件不完整")));

        // No running channel: the view says so.
        FormSentView idle({device(0x0)}, 6, nullptr);
        prompter.clear();
        idle.controller()->openAction()->trigger();
        QCOMPARE(prompter.texts(), QStringList{QStringLiteral("请先启动SENT总线！")});
    }

    // ------------------------------------------------------------ auto-save

    void autoSaveRotatesByCount()
    {
        QTemporaryDir tmp;
        FormSentView view({device(0x1)}, 9, nullptr);
        AUTO_SAVE_SETTING s;
        s.SaveType = 1;
        s.SaveMsgMaxNum = 1000;
        s.FileDir = tmp.path();
        s.FileName = QStringLiteral("bench");
        s.FileSuffix = 1;
        s.FileSn = 7;
        s.FileTypeStr = QStringLiteral(".csv");
        acceptAutoSave(s);
        view.controller()->autoSaveAction()->trigger();
        QVERIFY(view.controller()->autoSave()->isSaving());
        QCOMPARE(view.controller()->autoSaveAction()->text(), QStringLiteral("停止保存"));
        // Paused display: auto-save goes on.
        view.controller()->pauseAction()->trigger();
        feed(view, batch(2500));
        view.controller()->autoSaveAction()->trigger(); // off: every queued frame is written
        QVERIFY(!view.controller()->autoSave()->isSaving());
        QCOMPARE(QDir(tmp.path()).entryList(QDir::Files),
                 (QStringList{"bench_7.csv", "bench_8.csv", "bench_9.csv"}));
        const QStringList first = lines(tmp.filePath(QStringLiteral("bench_7.csv")));
        QCOMPARE(first.size(), 1002);
        QCOMPARE(first.at(0), QStringLiteral("PODLSENT Display List File v1.0"));
        QVERIFY(first.at(1).startsWith(QStringLiteral("序号,状态,")));
        QVERIFY(first.at(1).endsWith(QLatin1Char(',')));
        QVERIFY(first.at(2).startsWith(QStringLiteral("0,")));
        QVERIFY(first.at(1001).startsWith(QStringLiteral("999,")));
        QVERIFY(!readFile(tmp.filePath(QStringLiteral("bench_7.csv"))).contains('\r'));
        QCOMPARE(lines(tmp.filePath(QStringLiteral("bench_9.csv"))).size(), 502);
        QVERIFY(lines(tmp.filePath(QStringLiteral("bench_8.csv"))).at(2).startsWith(QStringLiteral("0,")));
    }

    void autoSaveByTimeNamesAndEnd()
    {
        QTemporaryDir tmp;
        DEV_STATE d = device(0x1);
        // By time: a file holding rows is closed after the period.
        std::atomic<qint64> now{0};
        AUTO_SAVE_SETTING s;
        s.SaveType = 0;
        s.SaveTime = 60;
        s.FileDir = tmp.path();
        s.FileSuffix = 1;
        s.FileSn = 1;
        s.FileTypeStr = QStringLiteral(".txt");
        s.AutoSaveFlag = true;
        auto formatter = std::make_shared<SentFormatter>(d, SENT_DISPLAY_SETTING());
        {
            ThreadAutoSaveSENT t(d, 0, s, formatter);
            t.setCycleMs(5);
            t.setClock([&now] { return now.load(); });
            t.start();
            t.on_gotNewData(kHandle, 0, batch(3));
            t.on_gotNewData(kHandle, 1, batch(3, 1)); // another channel: not saved
            QTRY_COMPARE(t.recordsWritten(), qint64(3));
            now += 61000;
            QTRY_COMPARE(t.files().size(), 2);
            t.on_gotNewData(kHandle, 0, batch(2));
            t.stopSave();
            QVERIFY(t.wait(5000));
            QCOMPARE(t.recordsWritten(), qint64(5));
        }
        QCOMPARE(lines(tmp.filePath(QStringLiteral("1.txt"))).size(), 5);
        QCOMPARE(lines(tmp.filePath(QStringLiteral("2.txt"))).size(), 4);

        // Date-time names started within one millisecond never overwrite
        // each other; stopping writes every queued frame.
        QTemporaryDir fast;
        AUTO_SAVE_SETTING quick = s;
        quick.FileDir = fast.path();
        quick.FileSuffix = 0;
        quick.SaveType = 1;
        quick.SaveMsgMaxNum = 10;
        {
            ThreadAutoSaveSENT t(d, 255, quick, formatter);
            t.start();
            t.on_gotNewData(kHandle, 2, batch(5000, 2));
            t.stopSave();
            QVERIFY(t.wait(20000));
            QCOMPARE(t.recordsWritten(), qint64(5000));
            QCOMPARE(t.recordsLost(), qint64(0));
        }
        // 500 full files and the next one, opened after the last row and
        // left empty (a file gets its head with its first row).
        const QStringList files = QDir(fast.path()).entryList(QDir::Files);
        QCOMPARE(files.size(), 501);
        int full = 0;
        for (const QString &f : files) {
            const int n = lines(fast.filePath(f)).size();
            QVERIFY(n == 12 || QFileInfo(fast.filePath(f)).size() == 0);
            full += n == 12 ? 1 : 0;
        }
        QCOMPARE(full, 500);
    }

    void autoSaveFailureStopsWithAMessage()
    {
        QTemporaryDir tmp;
        QFile blocker(tmp.filePath(QStringLiteral("file")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        FormSentView view({device(0x1)}, 10, nullptr);
        AUTO_SAVE_SETTING s;
        s.FileDir = tmp.filePath(QStringLiteral("file/sub"));
        s.FileTypeStr = QStringLiteral(".csv");
        acceptAutoSave(s);
        ScriptedPrompter prompter(QMessageBox::Ok);
        view.controller()->autoSaveAction()->trigger();
        feed(view, batch(5));
        QTRY_VERIFY(!view.controller()->autoSave()->isSaving());
        QVERIFY(!view.controller()->autoSaveAction()->isChecked());
        QCOMPARE(view.controller()->autoSaveAction()->text(), QStringLiteral("自动保存"));
        QCOMPARE(prompter.prompts().size(), 1);
        QVERIFY(prompter.prompts().first().text.contains(QStringLiteral("自动保存已停止")));
        // The view itself goes on.
        feed(view, batch(5));
        QCOMPARE(view.model()->getMsgNum(), 10);
    }

    // ------------------------------------------------------------ receive thread

    void receiveThreadStampsChannels()
    {
        podsim::useVirtualClock(false);
        podsim::DeviceSetup def;
        def.handle = kHandle;
        def.product = "NODLCFLI";
        def.canChannels = 4;
        def.linChannels = 8;
        def.sentChannels = 8;
        QVERIFY(podsim::createDevice(def));
        QCOMPARE(podsim::addNode("sentSensor", kHandle, 1, "sensor"), std::string("sensor"));
        QCOMPARE(DEV_OpenUsb(kHandle) & 0xFF, 1);
        DEV_STATE d = device(0x2);
        QCOMPARE(SENT_InitChannel(kHandle, 1, &d.SentConfig[1]), 0);
        QCOMPARE(SENT_SetTickTime(kHandle, 1, 3.0), 0);

        ThreadGetSentData t(d);
        QList<int> channels;
        QList<SENT_MSG> got;
        connect(&t, &ThreadGetSentData::gotNewData, &t, [&](int h, char ch, QList<SENT_MSG> l) {
            QCOMPARE(h, kHandle);
            channels << ch;
            got << l;
        });
        t.start();
        QTRY_VERIFY(got.size() > 50);
        for (const SENT_MSG &m : got)
            QCOMPARE(SentRecord::channelOf(m), quint8(1));
        QVERIFY(!channels.contains(0));
        // The channel byte keeps the other bits.
        QCOMPARE(ThreadGetSentData::stampChannel(0x89, 2), quint8(0xA9));
        QCOMPARE(ThreadGetSentData::stampChannel(0x7F, 0), quint8(0x0F));

        // Paused: not read; the frames wait in the adapter.
        t.pauseFlagStateChanged(kHandle, 1, true);
        t.pauseFlagStateChanged(kHandle + 1, 1, false); // another device: nothing
        t.pauseFlagStateChanged(kHandle, 8, false);     // no such channel: nothing
        expectQuietFor(120); // a read under way as the pause came may still land
        const int before = got.size();
        expectQuietFor(150);
        QCOMPARE(got.size(), before);
        QVERIFY(podsim::sentChannelState(kHandle, 1).queued > 0);
        t.pauseFlagStateChanged(kHandle, 1, false);
        QTRY_VERIFY(got.size() > before);

        // Every channel stopped through a new device state: the loop ends.
        t.on_DevStateChanged({device(0x0)});
        QVERIFY(t.wait(2000));
    }

    void receiveThreadEndsOrIdles()
    {
        // No SENT channel: one pass, then the end.
        DEV_STATE none = device(0x0);
        none.SENTChannelNum = 0;
        ThreadGetSentData t(none);
        QElapsedTimer clock;
        clock.start();
        t.start();
        QVERIFY(t.wait(2000));
        QVERIFY(clock.elapsed() >= 45);
        // The demonstration device is never read but keeps its thread.
        DEV_STATE demo = device(0x1);
        demo.VirtualDevice = 1;
        ThreadGetSentData v(demo);
        ThreadSignalSpy data(&v, &ThreadGetSentData::gotNewData);
        v.start();
        expectQuietFor(150);
        QVERIFY(v.isRunning());
        QCOMPARE(podsim::callCount("SENT_GetMsg"), 0);
        QCOMPARE(data.size(), 0);
        QVERIFY(v.stopAndWait(2000));
    }

    void receiveThreadReconnects()
    {
        static std::atomic<qint64> clock{0};
        DeviceService::setClock({[] { return clock.load(); }, [](int ms) { clock += ms; }});
        podsim::DeviceSetup def;
        def.handle = kHandle;
        def.product = "NODLCFLI";
        def.canChannels = 4;
        def.linChannels = 8;
        def.sentChannels = 8;
        QVERIFY(podsim::createDevice(def));
        QCOMPARE(DEV_OpenUsb(kHandle) & 0xFF, 1);
        DEV_STATE d = device(0x3);
        QCOMPARE(SENT_InitChannel(kHandle, 0, &d.SentConfig[0]), 0);
        QCOMPARE(SENT_InitChannel(kHandle, 1, &d.SentConfig[1]), 0);

        // 1. A read error, the device answers at once: RetryInitDev, and the
        //    channel is read again; while reads keep failing, RetryInitDev
        //    comes at most once per interval.
        ThreadGetSentData::setRetryInitInterval(300);
        {
            ThreadGetSentData t(d);
            ThreadSignalSpy retried(&t, &ThreadGetSentData::RetryInitDev);
            ThreadSignalSpy lost(&t, &ThreadGetSentData::DevConnectLost);
            // What the device dock does with each request: the channels are
            // set up again, the loss is over (here without a dock).
            QObject::connect(&t, &ThreadGetSentData::RetryInitDev, &t,
                             [](int h) { DeviceRecovery::reinitialised(h); }, Qt::DirectConnection);
            podsim::failCall("SENT_GetMsg", PODLINK_ERR_IO, 1, -1, kHandle, 0);
            QElapsedTimer running;
            running.start();
            t.start();
            QTRY_VERIFY_WITH_TIMEOUT(retried.size() >= 3, 10000);
            // At most one per interval: the third comes two intervals after the first at the soonest.
            QVERIFY2(running.elapsed() >= 600, qPrintable(QString::number(running.elapsed())));
            QCOMPARE(lost.size(), 0);
            QVERIFY(podsim::callCount("DEV_ReconnectUsb") > retried.size());
            // Channel 1 is still read in every pass.
            QTRY_VERIFY(podsim::callLog("SENT_GetMsg").size() > 10);
            QVERIFY(t.stopAndWait(3000));
            podsim::clearFaults();
        }
        // 2. The device stays away on channel 0 while channel 1 runs: the
        //    thread goes on; 3. on the last running channel: it ends.
        {
            ThreadGetSentData t(d);
            ThreadSignalSpy lost(&t, &ThreadGetSentData::DevConnectLost);
            podsim::failCall("SENT_GetMsg", PODLINK_ERR_IO, 1, -1, kHandle, 0);
            podsim::failCall("DEV_ReconnectUsb", 0, 1, -1);
            t.start();
            QTRY_VERIFY(lost.size() >= 2);
            QVERIFY(t.isRunning());
            t.on_DevStateChanged({device(0x1)});
            QVERIFY(t.wait(5000));
            QCOMPARE(lost.first().first().toInt(), kHandle);
            podsim::clearFaults();
        }
    }

    // ------------------------------------------------------------ hub

    void hubOpensViewAndStartsThread()
    {
        QVERIFY(Hub::viewKind(Hub::ViewKind::SENT).create);
        QVERIFY(Hub::threadFamily(Hub::ThreadFamily::SENT).create);
        auto w = std::make_unique<MainWindow>();
        QObject::disconnect(w->deviceManager(), nullptr, w.get(), nullptr);
        const QMetaObject *hub = w->metaObject();
        for (const Hub::Link &l : Hub::viewKind(Hub::ViewKind::SENT).links) {
            const QMetaObject *from = l.direction == Hub::Link::In ? hub : &FormSentView::staticMetaObject;
            const QMetaObject *to = l.direction == Hub::Link::In ? &FormSentView::staticMetaObject : hub;
            QVERIFY2(from->indexOfSignal(l.signal) >= 0, l.signal);
            QVERIFY2(to->indexOfSlot(l.slot) >= 0 || to->indexOfMethod(l.slot) >= 0, l.slot);
        }
        QVERIFY(ThreadGetSentData::staticMetaObject.indexOfSignal("gotNewData(int,char,QList<SENT_MSG>)") >= 0);
        QVERIFY(hub->indexOfSlot("on_gotNewData(int,char,QList<SENT_MSG>)") >= 0);

        podsim::DeviceSetup def;
        def.handle = kHandle;
        def.product = "NODLCFLI";
        def.canChannels = 4;
        def.linChannels = 8;
        def.sentChannels = 8;
        QVERIFY(podsim::createDevice(def));
        podsim::addNode("sentSensor", kHandle, 1, "sensor");
        DEV_STATE d = device(0x2);
        QCOMPARE(DEV_OpenUsb(kHandle) & 0xFF, 1);
        QCOMPARE(SENT_InitChannel(kHandle, 1, &d.SentConfig[1]), 0);
        QCOMPARE(SENT_SetTickTime(kHandle, 1, 3.0), 0);
        w->on_DevStateChanged(QList<DEV_STATE>{d});
        w->on_DevStartGetData(d);
        QCOMPARE(w->views(Hub::ViewKind::SENT).size(), 1);
        auto *view = qobject_cast<FormSentView *>(w->views(Hub::ViewKind::SENT).first());
        QVERIFY(view);
        auto *t = w->receiveThread(Hub::ThreadFamily::SENT, d.DevHandle);
        QVERIFY(t && t->isRunning());
        // The sensor's frames and serial messages arrive through the hub.
        QTRY_VERIFY(view->model() && view->model()->getMsgNum() > 100);
        QCOMPARE(view->model()->getRowData(0).value(2), QStringLiteral("快速通道帧"));
        view->controller()->updateAction()->trigger();
        QTRY_VERIFY(view->slowTable()->rowCount() >= 3);
        w->on_DevStartGetData(d); // running: nothing more
        QCOMPARE(w->views(Hub::ViewKind::SENT).size(), 1);
        t->stopAndWait(5000);
    }

    // A view narrower than its columns' start widths keeps every column
    // whole, its title and its values: the data gives way down to its
    // floor, then the titles' air, and the view scrolls sideways to the
    // rest; a column the user sized keeps its width, and a wide view gives
    // the columns their start widths again.
    void columnsKeepTitlesAndValues()
    {
        FormSentView view({device(0x1, 0x80, 20)}, 12, nullptr);
        view.resize(2400, 600);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QList<SENT_MSG> frames = batch(6);
        frames << serial(3, 0x123);
        feed(view, frames);
        view.controller()->refreshTick();
        auto *tree = view.findChild<QTreeView *>(QStringLiteral("treeViewSent"));
        QVERIFY(tree);
        QHeaderView *header = tree->header();
        const int count = header->count();
        QCOMPARE(view.model()->getHeaderList().size(), count);
        QVERIFY(view.model()->getHeaderList().contains(QStringLiteral("FC")));
        const QFontMetrics titles(header->font());
        const auto titleOf = [&](int c) { return titles.horizontalAdvance(view.model()->getHeaderList().at(c)); };
        QVector<int> start;
        int starts = 0;
        int least = 0;
        for (int c = 0; c < count; ++c) {
            start << header->sectionSize(c);
            if (c + 1 < count)
                starts += start.at(c);
            least += titleOf(c) + 12;
        }
        const int type = SentFormatter::columnIndex(view.displaySetting().ShowMask, SentFormatter::ColType);
        const int direction = SentFormatter::columnIndex(view.displaySetting().ShowMask, SentFormatter::ColDirection);
        const int data = view.model()->dataColumn();
        QVERIFY(type > 0 && direction > 0 && data > 0);

        const int frame = view.width() - tree->viewport()->width();
        // Every title whole, and every cell in view but the data's: no
        // cell tells a cut text as its tooltip.
        const auto checkShown = [&](const char *where) {
            for (int c = 0; c < count; ++c)
                QVERIFY2(header->sectionSize(c) >= titleOf(c), qPrintable(QStringLiteral("%1: column %2").arg(where).arg(c)));
            for (int r = 0; r < view.model()->rowCount(); ++r) {
                for (int c = 0; c < count; ++c) {
                    const QModelIndex cell = view.model()->index(r, c);
                    QVERIFY2(c == data || cell.data(Qt::ToolTipRole).isNull(),
                             qPrintable(QStringLiteral("%1: \"%2\" cut in column %3").arg(where, cell.data().toString()).arg(c)));
                }
            }
        };
        view.resize((starts + least) / 2 + frame, 600);
        QTRY_COMPARE(tree->viewport()->width(), (starts + least) / 2);
        checkShown("half way");
        // A frame's nibbles stay in view (the data's floor).
        QCOMPARE(header->sectionSize(data), start.at(data));
        // A column of words keeps them whole.
        const QFontMetrics cells(view.model()->cellFont());
        for (const QString &word : {QStringLiteral("发送"), QStringLiteral("接收")})
            QVERIFY(header->sectionSize(direction) > cells.horizontalAdvance(word));

        // Narrower still: the columns stay whole and the view scrolls.
        view.resize(least + 60 + frame, 600);
        QTRY_COMPARE(tree->viewport()->width(), least + 60);
        checkShown("titles");
        QVERIFY(tree->horizontalScrollBar()->maximum() > 0);
        QVERIFY(cells.horizontalAdvance(view.model()->index(0, type).data().toString()) <= header->sectionSize(type));

        // The user's width stays; a wide view: the start widths again.
        tree->setColumnWidth(direction, 150);
        view.resize(2400, 600);
        QTRY_COMPARE(header->sectionSize(type), start.at(type));
        QCOMPARE(header->sectionSize(direction), 150);
        for (int c = 0; c + 1 < count; ++c) {
            if (c != direction)
                QCOMPARE(header->sectionSize(c), start.at(c));
        }
    }

    void outOfRangeSettingsAreReported()
    {
        auto s = openSettings();
        s->setValue(QStringLiteral("SentSetting/DisplaySetting/ErrorMsgColorIndex"), 1000);
        s->setValue(QStringLiteral("SentSetting/DisplaySetting/TimeFormat"), -4);
        s->sync();
        ScriptedPrompter prompter(QMessageBox::Ok);
        {
            FormSentView view({device(0x1)}, 11, nullptr);
            QTRY_COMPARE(prompter.prompts().size(), 1);
            QVERIFY(prompter.prompts().first().text.contains(QStringLiteral("ErrorMsgColorIndex = 1000")));
            QCOMPARE(view.displaySetting().ErrorMsgColorIndex, 119);
            QCOMPARE(view.displaySetting().TimeFormat, 3);
            feed(view, batch(4));
            QCOMPARE(view.model()->getMsgNum(), 4);
        }
        s->remove(QStringLiteral("SentSetting"));
        s->sync();
    }
};

FERRO_TEST_MAIN(TestSentView)
#include "tst_sent_view.moc"
