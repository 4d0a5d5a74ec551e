// The SIF view on the shared bus-view engine: entries and the record path
// (chunks of 1000, counters, SIF-ALL, pause), the record files, saving and
// opening ".sifdat", CSV and text, auto-save (rotation, draining, no
// truncation, a settings change while saving, a folder that cannot be
// written), the decode panel and the display settings.
#include "appsettings.h"
#include "busviewautosave.h"
#include "busviewcontroller.h"
#include "busviewtracefiles.h"
#include "dbcdecoder.h"
#include "devicesettings.h"
#include "dialogautosavesetting.h"
#include "dialogsifdisplaysetting.h"
#include "formsifview.h"
#include "helpers.h"
#include "metatypes.h"
#include "scriptedfiledialog.h"
#include "scriptedprompter.h"
#include "sifdecodepanel.h"
#include "sifrecord.h"
#include "siftracefiles.h"
#include "sifusermodel.h"
#include "testenv.h"
#include "viewchannel.h"
#include "threadautosave.h"
#include "viewfeed.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

#include <cstring>

namespace {

const qint32 kHandle = 0x55020301;

// The multi-protocol adapter with SIF on LIN5 (master) and LIN6 (slave).
DEV_STATE device(bool both = true)
{
    DEV_STATE d;
    d.DevHandle = kHandle;
    d.ModelName = QStringLiteral("KQV0505");
    d.LINChannelNum = 8;
    d.SIFChannelNum = 8;
    for (int ch = 0; ch < 8; ++ch) {
        d.SIFConfig[ch] = defaultSIFConfig();
        d.LINStartTime[ch] = 1700000000000LL;
    }
    d.LINChBusType[4] = d.LINChBusType[5] = BUS_SIF;
    d.LINChStarted[5] = 1;
    d.LINChStarted[4] = both ? 1 : 0;
    d.SIFConfig[4].MasterMode = 1;
    return d;
}

const QString kLin5 = QStringLiteral("KQV0505-[55020301][SIF5]-Master");
const QString kLin6 = QStringLiteral("KQV0505-[55020301][SIF6]-Slave");
// Its channel: the view keeps its files by it.
const ChannelIdentity kLin6Channel = viewChannel(0x55020301u, "SIF", 5, "-Slave");
const QString kAll = QStringLiteral("KQV0505-[55020301][SIF-ALL]");

// n frames of `channel` (Flags bits 4-6 set as the receive thread sets
// them), every 7th a check error, every 3rd sent; 12 data bytes.
QList<SIF_MSG> batch(int n, int channel = 5, quint64 start = 0)
{
    QList<SIF_MSG> list;
    for (int i = 0; i < n; ++i) {
        SIF_MSG m;
        std::memset(&m, 0, sizeof m);
        m.DataLen = 12;
        for (int b = 0; b < 12; ++b)
            m.Data[b] = quint8(i + b);
        m.Data[12] = 0x5A;
        m.Flags = quint8((i % 3 == 0 ? 0x80 : 0) | (i % 7 == 6 ? 0x04 : 0));
        SifRecord::markChannel(m, channel);
        SifRecord::setTimeStamp(m, start + quint64(i) * 250);
        list << m;
    }
    return list;
}

QString label(QWidget &w, const char *name)
{
    return w.findChild<QLabel *>(QLatin1String(name))->text();
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void selectEntry(FormSifView &view, const QString &text)
{
    auto *box = view.findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"));
    box->setCurrentIndex(box->findText(text));
}

// Accepts the auto-save options dialog with `setting`.
void acceptAutoSave(const AUTO_SAVE_SETTING &setting)
{
    BusViewController::setDialogHook([setting](QDialog *d) {
        if (auto *a = qobject_cast<DialogAutoSaveSetting *>(d)) {
            a->AutoSaveSetting = setting;
            a->AutoSaveSetting.AutoSaveFlag = true;
            return int(QDialog::Accepted);
        }
        return int(QDialog::Rejected);
    });
}

AUTO_SAVE_SETTING byCount(const QString &folder, int perFile, int firstSn)
{
    AUTO_SAVE_SETTING s;
    s.SaveType = 1;
    s.SaveMsgMaxNum = perFile;
    s.FileDir = folder;
    s.FileName = QStringLiteral("trace");
    s.FileSuffix = 1;
    s.FileSn = firstSn;
    s.FileTypeStr = QStringLiteral(".csv");
    return s;
}

QStringList lines(const QByteArray &bytes)
{
    return QString::fromUtf8(bytes).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

class TestSifView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        registerCoreMetaTypes();
        initConfigDir();
        resetDataCacheDir();
    }
    void cleanup()
    {
        BusViewController::setDialogHook({});
    }

    // The model text is the adapter's own and may hold brackets: the entry
    // is still its channel, and the view records that channel's frames.
    void bracketsInTheModelName()
    {
        DEV_STATE d = device(false);
        d.ModelName = QStringLiteral("KQV[2]-[00000007][SIF1]");
        FormSifView view({d}, 4, nullptr);
        auto *box = view.findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"));
        QCOMPARE(box->count(), 1);
        QCOMPARE(ChannelBoxRefill::selected(box), kLin6Channel);
        QSignalSpy accepted(&view, &FormSifView::gotNewData);
        ViewFeed::quiet(view, kHandle, 5, batch(20));
        QCOMPARE(accepted.count(), 1);
        QCOMPARE(QFileInfo(view.createShowTempFileName(kLin6Channel)).size(), qint64(20 * 28));
    }

    void recordPathAndEntries()
    {
        FormSifView view({device()}, 3, nullptr);
        view.resize(900, 500);
        auto *box = view.findChild<QComboBox *>(QStringLiteral("comboBoxDevAndChannel"));
        QCOMPARE(box->count(), 3);
        QCOMPARE(box->itemText(2), kAll);
        QVERIFY(!view.controller()->filterAction()->isVisible()); // no filter in the SIF view
        QVERIFY(!view.controller()->updateAction()->isVisible());
        QVERIFY(view.createShowTempFileName(kLin6Channel).endsWith(QStringLiteral("_3.dat")));
        QVERIFY(view.createShowTempFileName(kLin6Channel).startsWith(dataCacheDir()));

        selectEntry(view, kLin6);
        QSignalSpy accepted(&view, &FormSifView::gotNewData);
        ViewFeed::quiet(view, kHandle, 5, batch(2500));
        ViewFeed::quiet(view, kHandle, 4, batch(10, 4)); // another channel: not shown, not passed on
        ViewFeed::quiet(view, 0x1234, 5, batch(10));    // another device
        QCOMPARE(accepted.count(), 1);
        QCOMPARE(view.controller()->appendCallsOf(kLin6Channel), qint64(3)); // 1000, 1000, 500
        QCOMPARE(QFileInfo(view.createShowTempFileName(kLin6Channel)).size(), qint64(2500 * 28));
        // 834 sent (every third), 357 check errors, counted once each; the
        // counters show at the next tick.
        view.controller()->refreshTick();
        QCOMPARE(label(view, "labelMsgSendCount"), QStringLiteral("834"));
        QCOMPARE(label(view, "labelMsgRevCount"), QStringLiteral("1666"));
        QCOMPARE(label(view, "labelMsgError"), QStringLiteral("357"));
        view.controller()->refreshTick();
        QCOMPARE(view.model()->getMsgNum(), qint64(2500));
        QCOMPARE(view.model()->getRowData(6).value(7), QStringLiteral("校验错误"));

        // While paused the file and the counters grow, the range stays.
        view.controller()->pauseAction()->setChecked(true);
        ViewFeed::quiet(view, kHandle, 5, batch(100));
        view.controller()->refreshTick();
        QCOMPARE(view.controller()->mapper()->maximum(), qint64(2500));
        QCOMPARE(view.model()->getMsgNum(), qint64(2600));
        view.controller()->pauseAction()->setChecked(false);
        QCOMPARE(view.controller()->mapper()->maximum(), qint64(2600));

        // All channels of the device: both channels are stored.
        selectEntry(view, kAll);
        ViewFeed::quiet(view, kHandle, 4, batch(5, 4));
        ViewFeed::quiet(view, kHandle, 5, batch(5, 5));
        QTRY_COMPARE(view.model()->getMsgNum(), qint64(10));
        QCOMPARE(view.model()->getRowData(0).value(6), QStringLiteral("SIF5"));
        QCOMPARE(view.model()->getRowData(9).value(6), QStringLiteral("SIF6"));

        // Closing removes the view's files and says so once.
        const QStringList files = view.controller()->tempFileNames();
        QVERIFY(!files.isEmpty());
        QSignalSpy closed(&view, &FormSifView::windowClosed);
        view.close();
        view.close();
        QCOMPARE(closed.count(), 1);
        QCOMPARE(closed.first().first().toInt(), 3);
        for (const QString &f : files)
            QVERIFY2(!QFileInfo::exists(f), qPrintable(f));
    }

    void saveAndOpen()
    {
        QTemporaryDir dir;
        FormSifView view({device()}, 4, nullptr);
        view.resize(900, 500);
        selectEntry(view, kLin6);
        ViewFeed::quiet(view, kHandle, 5, batch(250));

        const QString raw = dir.filePath(QStringLiteral("trace.sifdat"));
        view.traceFiles()->saveTo(raw);
        QTRY_VERIFY_WITH_TIMEOUT(!view.traceFiles()->isBusy(), 20000);
        const QByteArray bytes = readAll(raw);
        QCOMPARE(bytes.size(), 256 + 250 * 28); // 7256
        QVERIFY(bytes.startsWith("KQV0505_SIF_DATA\r\n"));
        QCOMPARE(bytes.mid(18, 256 - 18), QByteArray(238, '\0'));
        QCOMPARE(bytes.mid(256, 28), QByteArray(reinterpret_cast<const char *>(&batch(1).first()), 28));

        const QString csv = dir.filePath(QStringLiteral("trace.CSV"));
        view.traceFiles()->saveTo(csv);
        QTRY_VERIFY_WITH_TIMEOUT(!view.traceFiles()->isBusy(), 20000);
        const QByteArray text = readAll(csv);
        QVERIFY(text.startsWith("\xEF\xBB\xBF序号,数据长度,数据(Hex),校验(Hex),时间标识,方向,通道,事件\r\n"));
        const QList<QByteArray> rows = text.mid(3).split('\n');
        QCOMPARE(rows.size(), 252); // the title, 250 rows, nothing after the last LF
        QVERIFY(!rows.at(1).endsWith('\r'));
        QCOMPARE(rows.at(1), QByteArray("1,12,00 01 02 03 04 05 06 07 08 09 0A 0B,5A,0.000000,发送,SIF6,"));

        // Saving while paused writes what the paused view shows.
        view.controller()->pauseAction()->setChecked(true);
        ViewFeed::quiet(view, kHandle, 5, batch(10));
        const QString paused = dir.filePath(QStringLiteral("paused.sifdat"));
        view.traceFiles()->saveTo(paused);
        QTRY_VERIFY_WITH_TIMEOUT(!view.traceFiles()->isBusy(), 20000);
        QCOMPARE(QFileInfo(paused).size(), qint64(256 + 250 * 28));
        view.controller()->pauseAction()->setChecked(false);

        // Opening: the .sifdat replaces the shown records; a file that is no
        // .sifdat, or a damaged one, leaves them and says why.
        ScriptedPrompter prompter(QMessageBox::Yes);
        ScriptedFileDialog dialogs;
        dialogs.acceptNext({csv});
        view.ActOpenData_triggered();
        QTRY_VERIFY_WITH_TIMEOUT(!view.traceFiles()->isBusy(), 20000);
        QCOMPARE(view.model()->getMsgNum(), qint64(260));
        QCOMPARE(prompter.prompts().size(), 2); // "打开文件会清空...", then the refusal
        QVERIFY(prompter.prompts().last().text.contains(QStringLiteral("当前视图未改变")));

        dialogs.acceptNext({raw});
        view.ActOpenData_triggered();
        QTRY_VERIFY_WITH_TIMEOUT(!view.traceFiles()->isBusy(), 20000);
        QCOMPARE(view.model()->getMsgNum(), qint64(250));
        view.controller()->refreshTick();
        QCOMPARE(label(view, "labelMsgSendCount"), QStringLiteral("84"));
        QCOMPARE(view.model()->getRowData(249).value(2), QStringLiteral("F9 FA FB FC FD FE FF 00 01 02 03 04"));

        QByteArray cut = bytes.left(256 + 10 * 28 + 5);
        const QString truncated = dir.filePath(QStringLiteral("cut.sifdat"));
        QFile f(truncated);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(cut);
        f.close();
        prompter.clear();
        dialogs.acceptNext({truncated});
        view.ActOpenData_triggered();
        QTRY_VERIFY_WITH_TIMEOUT(!view.traceFiles()->isBusy(), 20000);
        QCOMPARE(view.model()->getMsgNum(), qint64(10));
        QVERIFY(prompter.prompts().last().text.contains(QStringLiteral("10")));

        // No answer in the file dialog, or No: nothing changes.
        prompter.clear();
        prompter.setDefaultAnswer(QMessageBox::No);
        view.ActOpenData_triggered();
        QTRY_VERIFY_WITH_TIMEOUT(!view.traceFiles()->isBusy(), 20000);
        QCOMPARE(view.model()->getMsgNum(), qint64(10));
        QCOMPARE(dialogs.requests().size(), 3);

        // A save target that cannot be written is reported.
        prompter.setDefaultAnswer(QMessageBox::Ok);
        prompter.clear();
        view.traceFiles()->saveTo(dir.filePath(QStringLiteral("no/such/folder/x.sifdat")));
        QTRY_VERIFY_WITH_TIMEOUT(!view.traceFiles()->isBusy(), 20000);
        QCOMPARE(prompter.prompts().size(), 1);
        QVERIFY(prompter.prompts().first().text.contains(QStringLiteral("保存文件失败")));
    }

    void autoSaveRotatesAndDrains()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("auto"));
        FormSifView view({device()}, 5, nullptr);
        selectEntry(view, kLin6);
        QAction *act = view.controller()->autoSaveAction();
        acceptAutoSave(byCount(folder, 3, 7));
        act->trigger();
        QVERIFY(act->isChecked());
        QCOMPARE(act->text(), QStringLiteral("停止保存"));
        ViewFeed::quiet(view, kHandle, 5, batch(7));
        ViewFeed::quiet(view, kHandle, 4, batch(7, 4)); // not the shown channel
        act->trigger(); // off at once: the queue is written before the files close
        QVERIFY(!act->isChecked());
        QCOMPARE(act->text(), QStringLiteral("自动保存"));
        const QStringList files = QDir(folder).entryList({QStringLiteral("*.csv")}, QDir::Files, QDir::Name);
        QCOMPARE(files, (QStringList{"trace_7.csv", "trace_8.csv", "trace_9.csv"}));
        const QByteArray first = readAll(QDir(folder).filePath(files.at(0)));
        QVERIFY(first.startsWith("\xEF\xBB\xBFPODLSENT Display List File v1.0\n"
                                 "序号,数据长度,数据(Hex),校验(Hex),时间标识,方向,通道,事件,\n0,12,"));
        QCOMPARE(lines(first).size(), 2 + 3);
        QVERIFY(lines(first).last().startsWith(QStringLiteral("2,")));
        QCOMPARE(lines(readAll(QDir(folder).filePath(files.at(2)))).size(), 2 + 1);

        // The next run starts at the same number again: the files of the
        // first run are kept, the new ones take free numbers.
        act->trigger();
        ViewFeed::quiet(view, kHandle, 5, batch(2));
        act->trigger();
        QCOMPARE(QDir(folder).entryList({QStringLiteral("*.csv")}, QDir::Files, QDir::Name),
                 (QStringList{"trace_10.csv", "trace_7.csv", "trace_8.csv", "trace_9.csv"}));
        QCOMPARE(lines(readAll(QDir(folder).filePath(files.at(0)))).size(), 5);
    }

    void autoSaveFollowsTheView()
    {
        // New display settings and another entry while saving: the thread
        // formats with its own snapshot and follows (run under ASan).
        QTemporaryDir dir;
        FormSifView view({device()}, 6, nullptr);
        selectEntry(view, kLin6);
        QAction *act = view.controller()->autoSaveAction();
        acceptAutoSave(byCount(dir.path(), 100000, 1));
        act->trigger();
        int fed = 0;
        for (int round = 0; round < 4; ++round) {
            ViewFeed::quiet(view, kHandle, 5, batch(300));
            fed += 300;
            BusViewController::setDialogHook([round](QDialog *d) {
                auto *s = qobject_cast<DialogSifDisplaySetting *>(d);
                if (!s)
                    return int(QDialog::Rejected);
                s->initUI();
                s->findChild<QCheckBox *>(QStringLiteral("checkBoxEvent"))->setChecked(round % 2);
                s->on_buttonBox_accepted();
                return s->result();
            });
            view.controller()->displaySettingAction()->trigger();
            // The recording has taken the round's records before the next change.
            QTRY_COMPARE(view.controller()->autoSave()->thread()->recordsWritten(), qint64(fed));
        }
        selectEntry(view, kAll);
        ViewFeed::quiet(view, kHandle, 4, batch(50, 4));
        fed += 50;
        ThreadAutoSave *thread = view.controller()->autoSave()->thread();
        QVERIFY(thread);
        act->trigger();
        int rows = 0;
        for (const QString &f : QDir(dir.path()).entryList({QStringLiteral("*.csv")}, QDir::Files))
            rows += qMax(0, lines(readAll(QDir(dir.path()).filePath(f))).size() - 2);
        QCOMPARE(rows, fed);
        auto settings = openSettings();
        settings->remove(QStringLiteral("SifSetting"));
    }

    void autoSaveFailureStops()
    {
        // A folder that cannot be made (a file stands in its place): the
        // recording ends with a message.
        QTemporaryDir dir;
        const QString blocker = dir.filePath(QStringLiteral("file"));
        QFile f(blocker);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        FormSifView view({device()}, 7, nullptr);
        selectEntry(view, kLin6);
        QAction *act = view.controller()->autoSaveAction();
        acceptAutoSave(byCount(blocker + QStringLiteral("/sub"), 10, 1));
        ScriptedPrompter prompter(QMessageBox::Ok);
        act->trigger();
        ViewFeed::quiet(view, kHandle, 5, batch(5));
        QTRY_COMPARE_WITH_TIMEOUT(prompter.prompts().size(), 1, 5000);
        QVERIFY(prompter.prompts().first().text.contains(QStringLiteral("自动保存已停止")));
        QVERIFY(!act->isChecked());
        QVERIFY(!view.controller()->autoSave()->isSaving());
        ViewFeed::quiet(view, kHandle, 5, batch(5)); // the view goes on
        QCOMPARE(view.model()->getMsgNum(), qint64(10));

        // Cancelling the options dialog starts nothing.
        BusViewController::setDialogHook([](QDialog *) { return int(QDialog::Rejected); });
        act->trigger();
        QVERIFY(!act->isChecked());
    }

    void recordFileFailureReportedOnce()
    {
        // The record file's name is taken by a folder: the view reports it
        // once and keeps running.
        const QString name = QStringLiteral("KQV0505-[55020301][SIF6]-Slave_8.dat");
        QDir(dataCacheDir()).mkpath(name);
        ScriptedPrompter prompter(QMessageBox::Ok);
        {
            FormSifView view({device(false)}, 8, nullptr);
            ViewFeed::quiet(view, kHandle, 5, batch(3));
            ViewFeed::quiet(view, kHandle, 5, batch(3));
            QCOMPARE(prompter.prompts().size(), 1);
            view.controller()->refreshTick();
            QCOMPARE(label(view, "labelMsgRevCount"), QStringLiteral("4"));
        }
        QDir(dataCacheDir()).rmdir(name);
    }

    void decodePanel()
    {
        DEV_STATE d = device();
        d.pSIFDecoder[5] = buildDBCDecoder(QStringLiteral(SIF_DEMO_DBC), false, false);
        QVERIFY(d.pSIFDecoder[5]->FileRead);
        FormSifView view({d}, 9, nullptr);
        view.resize(900, 600);
        selectEntry(view, kLin6);
        QTableWidget *panel = view.decodePanel()->table();
        QCOMPARE(panel->rowCount(), 11);
        QCOMPARE(panel->item(0, 0)->text(), QString()); // rows wait for the first frame
        view.decodeAction()->trigger();
        QVERIFY(!panel->isHidden());
        SIF_MSG m = batch(1).first();
        const quint8 frame[12] = {0xE8, 0x03, 0x90, 0x81, 0x01, 0x3C, 0x03, 0xE8, 0x32, 0x82, 0x0F, 0xE0};
        std::memcpy(m.Data, frame, 12);
        SifRecord::markChannel(m, 5);
        ViewFeed::quiet(view, kHandle, 5, {m});
        QVERIFY(view.decodePanel()->flush());
        QStringList shown;
        for (int r = 0; r < panel->rowCount(); ++r)
            shown << panel->item(r, 0)->text() + QLatin1Char('=') + panel->item(r, 2)->text();
        // The values python3-canmatrix reads from the same bytes.
        QCOMPARE(shown, (QStringList{"MotorSpeed=500", "BatteryVoltage=40", "MotorCurrent=1.2", "ControllerTemp=20",
                                     "Torque=0", "ThrottlePosition=50", "BrakeActive=0", "AssistLevel=2",
                                     "FaultCode=8", "RollingCounter=0", "SlopeAngle=-3.2"}));
        QCOMPARE(panel->item(0, 1)->text(), QStringLiteral("3e8"));
        QVERIFY(!view.decodePanel()->flush()); // nothing new
        view.controller()->pauseAction()->setChecked(true);
        std::memset(m.Data, 0, 12);
        ViewFeed::quiet(view, kHandle, 5, {m});
        QVERIFY(!view.decodePanel()->flush()); // paused: the panel stays
    }
};

FERRO_TEST_MAIN(TestSifView)
#include "tst_sif_view.moc"
