// CAN auto-save: count and time splits with the files' heads and tails,
// sampling, names with prefix, date and serial number, error records per
// format, BLF times, an unwritable folder and a full disk, the settings
// dialog, and the CAN view's "自动保存" switch from start to the files.
#include "busviewtracefiles.h"
#include "appsettings.h"
#include "autosavesetting.h"
#include "busviewautosave.h"
#include "busviewcontroller.h"
#include "candisplaysetting.h"
#include "canfileconverter.h"
#include "canformatter.h"
#include "canrecords.h"
#include "canviewform.h"
#include "quiet.h"
#include "threadsignalspy.h"
#include "dialogautosavecansetting.h"
#include "metatypes.h"
#include "scriptedfiledialog.h"
#include "scriptedprompter.h"
#include "testenv.h"
#include "threadautosavecan.h"
#include "traceemitter.h"
#include "tracetestkit.h"
#include "usermodel.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/resource.h>
#include <csignal>
#include <cstring>
#include <atomic>


// Opening and saving run in a worker: waits until the view's has ended.
#define WAIT_TRACE_IDLE(view) QTRY_VERIFY_WITH_TIMEOUT(!(view).findChild<BusViewTraceFiles *>()->isBusy(), 20000)

namespace {

const qint32 kHandle = 0x5300A1F2;

DEV_STATE device(bool fd)
{
    return TraceTestKit::canDevice(kHandle, fd, 2);
}

std::shared_ptr<const CANFormatter> formatter(bool fd)
{
    return std::make_shared<CANFormatter>(device(fd), readCANDisplaySetting());
}

CANFD_MSG fdFrame(uint32_t id, quint64 t, quint8 channel = 0)
{
    CANFD_MSG m;
    std::memset(&m, 0, sizeof m);
    m.ID = id;
    m.DLC = 8;
    m.Flags = quint8(0x04 | (channel << 5));
    for (int i = 0; i < 8; ++i)
        m.Data[i] = quint8(i);
    setRecordTime(m, t);
    return m;
}

// n frames 1.5 ms apart; every tenth is an error record.
QList<CANFD_MSG> traffic(int n, bool errors = false)
{
    QList<CANFD_MSG> out;
    for (int i = 0; i < n; ++i)
        out << fdFrame(errors && i % 10 == 9 ? kCanErrorId : 0x100u + uint32_t(i % 5), 2000000u + quint64(i) * 1500u);
    return out;
}

AUTO_SAVE_SETTING setting(const QString &dir, const QString &type, int saveType = 1, int perFile = 100)
{
    return TraceTestKit::autoSaveSetting(dir, QStringLiteral("run"), type, perFile, saveType, 1);
}

QList<CANFD_MSG> readBack(const QString &file)
{
    return TraceTestKit::readBack<CANFD_MSG, CANFileConverter>(file);
}

// A millisecond clock the test moves.
struct TestClock
{
    std::atomic<qint64> ms{1000};
    std::function<qint64()> fn()
    {
        return [this] { return ms.load(); };
    }
};

// Waits until the writer thread has run `n` more cycles.
void cycles(ThreadAutoSave &t, int n)
{
    const int target = t.cycles() + n;
    QTRY_VERIFY_WITH_TIMEOUT(t.cycles() >= target, 10000);
}

} // namespace

class TestCanAutoSave : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void countSplit_data();
    void countSplit();
    void emptyRunLeavesEmptyFile();
    void timeSplitOnlyWithFrames();
    void sampling();
    void slowTrafficGathersBeforeItIsWritten();
    void names();
    void twoViewsAndSecondRunNeverCollide_data();
    void twoViewsAndSecondRunNeverCollide();
    void channelAndDeviceSelection();
    void blfTimesAndClassicRaw();
    void unwritableFolderIsReported();
    void fullDiskIsReported();
    void settingsDialog();
    void emptyFolderIsTheHomeDataFolder();
    void viewSwitch();
    void viewShowsFailure();

private:
    QString dir(const QString &name)
    {
        const QString d = m_dir.filePath(name);
        QDir().mkpath(d);
        return d;
    }
    QTemporaryDir m_dir;
};

void TestCanAutoSave::initTestCase()
{
    registerCoreMetaTypes();
    initConfigDir();
    QVERIFY(m_dir.isValid());
}

void TestCanAutoSave::countSplit_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("keepsErrors");
    for (const char *t : {".csv", ".txt", ".cdat", ".asc", ".blf"})
        QTest::newRow(t) << QString::fromLatin1(t) << (QByteArray(t) != ".asc" && QByteArray(t) != ".blf");
}

void TestCanAutoSave::countSplit()
{
    // 250 frames (plus error records) by 100: files of 100, 100 and 50
    // frames; error records are frames in .cdat/.csv/.txt and left out of
    // .asc/.blf, where they do not count.
    QFETCH(QString, type);
    QFETCH(bool, keepsErrors);
    const QString folder = dir(QStringLiteral("count") + type);
    const int withErrors = keepsErrors ? 250 : 277; // 277 records hold 27 error records
    const QList<CANFD_MSG> frames = traffic(withErrors, true);
    ThreadAutoSaveCAN t(device(true), 0, setting(folder, type), formatter(true));
    t.setCycleMs(5);
    t.start();
    for (int i = 0; i < frames.size(); i += 40)
        t.on_gotNewData(kHandle, 0, frames.mid(i, 40));
    t.stopSave();
    QVERIFY(t.wait(20000));
    QCOMPARE(t.files().size(), 3);
    QCOMPARE(QFileInfo(t.files().first()).fileName(), QStringLiteral("run_1") + type);
    const int expected[3] = {100, 100, 50};
    for (int f = 0; f < 3; ++f) {
        const QString file = t.files().at(f);
        const QByteArray bytes = TraceTestKit::fileBytes(file);
        if (type == QLatin1String(".csv") || type == QLatin1String(".txt"))
            QCOMPARE(bytes.count('\n') - 2, expected[f]); // the reader skips error rows
        else
            QCOMPARE(readBack(file).size(), expected[f]);
        if (type == QLatin1String(".asc")) {
            QVERIFY(bytes.endsWith("End TriggerBlock\r\n")); // every file, the last one too
            QVERIFY(!bytes.contains(" Error"));
        } else if (type == QLatin1String(".csv") || type == QLatin1String(".txt")) {
            const QByteArray eol = type == QLatin1String(".csv") ? "\n" : "\r\n";
            const QList<QByteArray> lines = bytes.split('\n');
            QVERIFY(lines.at(0).startsWith("\xEF\xBB\xBFPODLCANFD&LIN Display List File"));
            QVERIFY(lines.at(1).endsWith(eol == "\n" ? QByteArray(",") : QByteArray(",\r")));
            QVERIFY(lines.at(2).startsWith("1,"));      // every file counts from 1
            QCOMPARE(bytes.count("\r\n"), eol == "\n" ? 0 : expected[f] + 2);
        } else if (type == QLatin1String(".cdat")) {
            QCOMPARE(bytes.size(), 256 + expected[f] * 76);
        }
    }
    if (type == QLatin1String(".cdat"))
        QCOMPARE(readBack(t.files().at(0)).at(9).ID, kCanErrorId);
    else if (keepsErrors)
        QVERIFY(TraceTestKit::fileBytes(t.files().at(0)).split('\n').at(11).startsWith("10,")); // the error row
    QCOMPARE(t.recordsWritten(), qint64(250));
}

void TestCanAutoSave::emptyRunLeavesEmptyFile()
{
    for (const char *type : {".csv", ".asc", ".cdat", ".blf"}) {
        ThreadAutoSaveCAN t(device(true), 0, setting(dir(QStringLiteral("empty")), QString::fromLatin1(type)),
                            formatter(true));
        t.setCycleMs(5);
        t.start();
        cycles(t, 2);
        t.stopSave();
        QVERIFY(t.wait(10000));
        QCOMPARE(t.files().size(), 1);
        QCOMPARE(QFileInfo(t.files().first()).size(), qint64(0));
    }
}

void TestCanAutoSave::timeSplitOnlyWithFrames()
{
    TestClock clock;
    AUTO_SAVE_SETTING s = setting(dir(QStringLiteral("time")), QStringLiteral(".asc"), 0);
    s.SaveTime = 2;
    ThreadAutoSaveCAN t(device(true), 0, s, formatter(true));
    t.setCycleMs(2);
    t.setClock(clock.fn());
    t.start();
    const QList<CANFD_MSG> frames = traffic(30);
    t.on_gotNewData(kHandle, 0, frames.mid(0, 10));
    cycles(t, 2);
    clock.ms += 2500; // the interval is over: a new file
    cycles(t, 2);
    QCOMPARE(t.files().size(), 2);
    clock.ms += 2500; // over again, but the new file is empty: it stays
    cycles(t, 2);
    QCOMPARE(t.files().size(), 2);
    t.on_gotNewData(kHandle, 0, frames.mid(10, 20));
    t.stopSave();
    QVERIFY(t.wait(10000));
    QCOMPARE(readBack(t.files().at(0)).size(), 10);
    QCOMPARE(readBack(t.files().at(1)).size(), 20);
    for (const QString &f : t.files())
        QVERIFY(TraceTestKit::fileBytes(f).endsWith("End TriggerBlock\r\n"));
}

void TestCanAutoSave::sampling()
{
    // One frame (the newest) per interval; at the end every frame queued
    // since the last sample.
    TestClock clock;
    AUTO_SAVE_SETTING s = setting(dir(QStringLiteral("sample")), QStringLiteral(".csv"), 2, 1000);
    ThreadAutoSaveCAN t(device(true), 0, s, formatter(true));
    t.setCycleMs(2);
    t.setClock(clock.fn());
    t.start();
    const QList<CANFD_MSG> frames = traffic(40);
    t.on_gotNewData(kHandle, 0, frames.mid(0, 10));
    cycles(t, 2);
    QCOMPARE(t.recordsWritten(), qint64(0));
    clock.ms += 1500;
    cycles(t, 2);
    QCOMPARE(t.recordsWritten(), qint64(1));
    t.on_gotNewData(kHandle, 0, frames.mid(10, 10));
    cycles(t, 2);
    QCOMPARE(t.recordsWritten(), qint64(1)); // the interval has not passed again
    t.on_gotNewData(kHandle, 0, frames.mid(20, 5));
    t.stopSave();
    QVERIFY(t.wait(10000));
    const QList<CANFD_MSG> back = readBack(t.files().first());
    QCOMPARE(back.size(), 1 + 15);
    QCOMPARE(back.first().ID, frames.at(9).ID);
}

void TestCanAutoSave::slowTrafficGathersBeforeItIsWritten()
{
    // A frame per cycle: written to the disk once a second (by the test's
    // clock), all of them in the file at the end.
    TestClock clock;
    ThreadAutoSaveCAN t(device(true), 0, setting(dir(QStringLiteral("gather")), QStringLiteral(".cdat"), 1, 1000),
                        formatter(true));
    t.setCycleMs(2);
    t.setClock(clock.fn());
    t.start();
    const QList<CANFD_MSG> frames = traffic(30);
    for (int i = 0; i < 10; ++i) {
        t.on_gotNewData(kHandle, 0, frames.mid(i, 1));
        cycles(t, 2);
    }
    QCOMPARE(t.files().size(), 1);
    const QString file = t.files().first();
    QCOMPARE(QFileInfo(file).size(), qint64(0)); // gathered, not yet written
    clock.ms += 1000;
    cycles(t, 2);
    QCOMPARE(readBack(file).size(), 10);
    for (int i = 10; i < 30; ++i)
        t.on_gotNewData(kHandle, 0, frames.mid(i, 1));
    t.stopSave();
    QVERIFY(t.wait(10000));
    const QList<CANFD_MSG> back = readBack(file);
    QCOMPARE(back.size(), 30);
    for (int i = 0; i < 30; ++i)
        QCOMPARE(back.at(i).ID, frames.at(i).ID);
}

void TestCanAutoSave::names()
{
    const QString folder = dir(QStringLiteral("names"));
    {
        // Serial numbers from 7 without a prefix: no "_" before the number.
        AUTO_SAVE_SETTING s = setting(folder, QStringLiteral(".cdat"), 1, 100);
        s.FileName.clear();
        s.FileSn = 7;
        ThreadAutoSaveCAN t(device(true), 0, s, formatter(true));
        t.setCycleMs(2);
        t.start();
        t.on_gotNewData(kHandle, 0, traffic(250));
        t.stopSave();
        QVERIFY(t.wait(10000));
        QStringList names;
        for (const QString &f : t.files())
            names << QFileInfo(f).fileName();
        QCOMPARE(names, (QStringList{"7.cdat", "8.cdat", "9.cdat"}));
    }
    {
        // Date and time, with a made-up folder that is created; splits in the
        // same millisecond never overwrite each other.
        AUTO_SAVE_SETTING s = setting(folder + QStringLiteral("/new/sub"), QStringLiteral(".csv"), 1, 100);
        s.FileSuffix = 0;
        ThreadAutoSaveCAN t(device(true), 0, s, formatter(true));
        t.setCycleMs(2);
        t.start();
        t.on_gotNewData(kHandle, 0, traffic(250));
        t.stopSave();
        QVERIFY(t.wait(10000));
        QCOMPARE(t.files().size(), 3);
        const QRegularExpression re(QStringLiteral("^run_\\d{8}_\\d{9}(_\\d+)?\\.csv$"));
        for (const QString &f : t.files()) {
            QVERIFY2(re.match(QFileInfo(f).fileName()).hasMatch(), qPrintable(f));
            QCOMPARE(readBack(f).size(), f == t.files().last() ? 50 : 100);
        }
    }
}

void TestCanAutoSave::twoViewsAndSecondRunNeverCollide_data()
{
    QTest::addColumn<int>("suffix");
    QTest::newRow("serial") << 1;
    QTest::newRow("date-time") << 0;
}

// Two views auto-saving with the same options into one folder, then a second
// run with the same options: every frame of every run is on disk, in files
// of its own, and no file of the first run was truncated.
void TestCanAutoSave::twoViewsAndSecondRunNeverCollide()
{
    QFETCH(int, suffix);
    const QString folder = dir(QStringLiteral("collide%1").arg(suffix));
    AUTO_SAVE_SETTING s = setting(folder, QStringLiteral(".cdat"), 1, 100);
    s.FileSuffix = uint8_t(suffix);
    s.FileSn = 1;
    QStringList all;
    qint64 total = 0;
    for (int run = 0; run < 2; ++run) {
        ThreadAutoSaveCAN a(device(true), 0, s, formatter(true));
        ThreadAutoSaveCAN b(device(true), 0, s, formatter(true));
        a.setCycleMs(1);
        b.setCycleMs(1);
        a.start();
        b.start();
        const QList<CANFD_MSG> frames = traffic(500);
        for (int i = 0; i < 500; i += 50) {
            a.on_gotNewData(kHandle, 0, frames.mid(i, 50));
            b.on_gotNewData(kHandle, 0, frames.mid(i, 50));
        }
        a.stopSave();
        b.stopSave();
        QVERIFY(a.wait(10000));
        QVERIFY(b.wait(10000));
        QCOMPARE(a.recordsWritten() + b.recordsWritten(), qint64(1000));
        for (const QString &f : a.files())
            QVERIFY2(!b.files().contains(f), qPrintable(f));
        all << a.files() << b.files();
        total += 1000;
    }
    QCOMPARE(all.size(), QSet<QString>(all.begin(), all.end()).size());
    qint64 onDisk = 0;
    for (const QString &f : qAsConst(all))
        onDisk += readBack(f).size();
    QCOMPARE(onDisk, total);
}

void TestCanAutoSave::channelAndDeviceSelection()
{
    // Channel 255 records every channel of the device; other devices and,
    // for a channel, other channels are ignored. A classic list into a CAN
    // FD recording is converted.
    const QString folder = dir(QStringLiteral("select"));
    for (quint8 channel : {quint8(1), quint8(255)}) {
        ThreadAutoSaveCAN t(device(true), channel, setting(folder, QStringLiteral(".cdat"), 1, 1000), formatter(true));
        t.start();
        t.on_gotNewData(kHandle, 0, traffic(5));
        t.on_gotNewData(kHandle, 1, traffic(7));
        t.on_gotNewData(kHandle + 1, 1, traffic(11));
        CAN_MSG c;
        std::memset(&c, 0, sizeof c);
        c.ID = 0x55;
        c.DataLen = 2;
        t.on_gotNewData(kHandle, 1, QList<CAN_MSG>{c});
        t.stopSave();
        QVERIFY(t.wait(10000));
        QCOMPARE(t.recordsWritten(), qint64(channel == 255 ? 13 : 8));
        QCOMPARE(readBack(t.files().first()).last().ID, 0x55u);
    }
}

void TestCanAutoSave::blfTimesAndClassicRaw()
{
    // BLF: objects at the records' own times (the file opens with the times
    // it was saved with), the next one 1.5 ms later.
    const QString folder = dir(QStringLiteral("blf"));
    ThreadAutoSaveCAN t(device(true), 0, setting(folder, QStringLiteral(".blf"), 1, 100), formatter(true));
    t.start();
    t.on_gotNewData(kHandle, 0, traffic(150));
    t.stopSave();
    QVERIFY(t.wait(10000));
    for (const QString &f : t.files()) {
        const QList<CANFD_MSG> back = readBack(f);
        QVERIFY(!back.isEmpty());
        QCOMPARE(recordTime(back.at(1)) - recordTime(back.at(0)), quint64(1500));
    }
    // A classic device's raw file holds 20-byte records after its header.
    CAN_MSG c;
    std::memset(&c, 0, sizeof c);
    c.ID = 0x321;
    c.DataLen = 8;
    ThreadAutoSaveCAN classic(device(false), 0, setting(folder, QStringLiteral(".cdat"), 1, 100), formatter(false));
    classic.start();
    classic.on_gotNewData(kHandle, 0, QList<CAN_MSG>{c, c, c});
    classic.stopSave();
    QVERIFY(classic.wait(10000));
    const QByteArray raw = TraceTestKit::fileBytes(classic.files().first());
    QCOMPARE(raw.size(), 256 + 3 * 20);
    QVERIFY(raw.startsWith("KQV0401"));
}

void TestCanAutoSave::unwritableFolderIsReported()
{
    // A folder below a plain file cannot be made: saveFailed once, frames
    // kept in a bounded queue (the oldest dropped and counted), nothing
    // written, the loss counted at the end.
    QFile blocker(m_dir.filePath(QStringLiteral("blocker")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ThreadAutoSaveCAN t(device(true), 0, setting(blocker.fileName() + QStringLiteral("/x"), QStringLiteral(".csv")),
                        formatter(true));
    t.setCycleMs(2);
    t.setQueueLimitBytes(100 * 76);
    ThreadSignalSpy failed(&t, &ThreadAutoSave::saveFailed);
    t.start();
    t.on_gotNewData(kHandle, 0, traffic(60));
    cycles(t, 3);
    t.on_gotNewData(kHandle, 0, traffic(60));
    cycles(t, 3);
    QVERIFY(t.failing());
    t.stopSave();
    QVERIFY(t.wait(10000));
    QCOMPARE(failed.size(), 1);
    QVERIFY(t.recordsDropped() > 0);
    QCOMPARE(t.recordsWritten(), qint64(0));
    QCOMPARE(t.recordsDropped() + t.recordsLost(), qint64(120));
}

void TestCanAutoSave::fullDiskIsReported()
{
    // Files may not grow beyond 8 KiB (a write fails as on a full disk): the
    // writer reports it, gives the file up with what reached it and goes on
    // in a new file; no frame is claimed as saved that is not in a file.
    struct rlimit old;
    getrlimit(RLIMIT_FSIZE, &old);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 8192;
    ThreadAutoSaveCAN t(device(true), 0, setting(dir(QStringLiteral("full")), QStringLiteral(".cdat"), 1, 100000),
                        formatter(true));
    t.setCycleMs(2);
    ThreadSignalSpy failed(&t, &ThreadAutoSave::saveFailed);
    QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
    t.start();
    t.on_gotNewData(kHandle, 0, traffic(500));
    cycles(t, 3);
    t.stopSave();
    const bool ended = t.wait(10000);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
    QVERIFY(ended);
    QVERIFY(failed.size() >= 1);
    QVERIFY(t.files().size() > 1);
    qint64 onDisk = 0;
    for (const QString &f : t.files()) {
        QVERIFY(QFileInfo(f).size() <= 8192);
        onDisk += readBack(f).size();
    }
    QVERIFY(onDisk >= t.recordsWritten());
    QCOMPARE(t.recordsWritten() + t.recordsLost() + t.recordsDropped(), qint64(500));
}

void TestCanAutoSave::settingsDialog()
{
    {
        DialogAutoSaveCANSetting d(nullptr);
        auto *mode = d.findChild<QComboBox *>(QStringLiteral("comboBox"));
        QCOMPARE(mode->currentText(), QStringLiteral("定量保存"));
        QVERIFY(d.findChild<QWidget *>(QStringLiteral("widgetAutoSaveTime"))->isHidden());
        QVERIFY(d.findChild<QWidget *>(QStringLiteral("widgetStartNum"))->isHidden());
        auto *types = d.findChild<QComboBox *>(QStringLiteral("comboBoxFileType"));
        QCOMPARE(types->count(), 5);
        QCOMPARE(types->itemText(4), QStringLiteral(".blf"));
        QCOMPARE(types->currentText(), QStringLiteral(".csv"));
        mode->setCurrentIndex(0);
        QVERIFY(!d.findChild<QWidget *>(QStringLiteral("widgetAutoSaveTime"))->isHidden());
        QVERIFY(d.findChild<QWidget *>(QStringLiteral("widgetFileFrameMaxNum"))->isHidden());
        d.findChild<QSpinBox *>(QStringLiteral("spinBoxAutoSaveTime"))->setValue(2);
        d.findChild<QComboBox *>(QStringLiteral("comboBoxTimeUnits"))->setCurrentIndex(1);
        types->setCurrentIndex(4);
        QMetaObject::invokeMethod(&d, "on_buttonBox_accepted");
        QVERIFY(d.AutoSaveSetting.AutoSaveFlag);
        QCOMPARE(d.AutoSaveSetting.SaveTime, 120);
        QCOMPARE(d.AutoSaveSetting.FileTypeStr, QStringLiteral(".blf"));
        // A rejection after an OK clears the flag.
        d.reject();
        QVERIFY(!d.AutoSaveSetting.AutoSaveFlag);
        // A cancelled folder chooser keeps the text.
        ScriptedFileDialog dialogs;
        d.findChild<QLineEdit *>(QStringLiteral("lineEditFileDir"))->setText(QStringLiteral("/kept"));
        dialogs.cancelNext();
        QMetaObject::invokeMethod(&d, "on_pushButtonSelectDir_clicked");
        QCOMPARE(d.findChild<QLineEdit *>(QStringLiteral("lineEditFileDir"))->text(), QStringLiteral("/kept"));
    }
    // A new dialog shows the stored file type and unit, the interval at its
    // form value; the 1,000,000 hours the form allows stay in range.
    DialogAutoSaveCANSetting d(nullptr);
    QCOMPARE(d.findChild<QComboBox *>(QStringLiteral("comboBoxFileType"))->currentText(), QStringLiteral(".blf"));
    QCOMPARE(d.findChild<QComboBox *>(QStringLiteral("comboBoxTimeUnits"))->currentIndex(), 1);
    QCOMPARE(d.findChild<QSpinBox *>(QStringLiteral("spinBoxAutoSaveTime"))->value(), 1);
    auto settings = openSettings();
    QCOMPARE(settings->value(QStringLiteral("CANSetting/AutoSaveFileSetting/SaveTime")).toInt(), 120);
    d.findChild<QSpinBox *>(QStringLiteral("spinBoxAutoSaveTime"))->setValue(1000000);
    d.findChild<QComboBox *>(QStringLiteral("comboBoxTimeUnits"))->setCurrentIndex(2);
    QMetaObject::invokeMethod(&d, "on_buttonBox_accepted");
    QVERIFY(d.AutoSaveSetting.SaveTime > 0);
}

void TestCanAutoSave::emptyFolderIsTheHomeDataFolder()
{
    // No folder never means the working folder (the program's own when it
    // is started from a desktop): OK puts the data folder in the home folder
    // into the field and the options, and the writer uses it for an empty or
    // relative folder too.
    const QString home = TestEnv::home() + QStringLiteral("/quellan/ferrolyzer/AutoSave");
    DialogAutoSaveCANSetting d(nullptr);
    auto *folder = d.findChild<QLineEdit *>(QStringLiteral("lineEditFileDir"));
    QCOMPARE(folder->placeholderText(), home);
    folder->setText(QStringLiteral("  "));
    d.setTarget(QStringLiteral("CAN视图1"), QStringLiteral("KQV0503-[5300A1F2][CAN1]"));
    auto *target = d.findChild<QLabel *>(QStringLiteral("labelTarget"));
    QVERIFY(!target->isHidden());
    QCOMPARE(target->text(), QStringLiteral("应用于：CAN视图1  KQV0503-[5300A1F2][CAN1]"));
    QMetaObject::invokeMethod(&d, "on_buttonBox_accepted");
    QCOMPARE(d.AutoSaveSetting.FileDir, home);
    QCOMPARE(folder->text(), home);
    QCOMPARE(autoSaveFolder(QStringLiteral("runs")), home + QStringLiteral("/runs"));
    QCOMPARE(autoSaveFolder(m_dir.path()), m_dir.path());

    const QString work = dir(QStringLiteral("work"));
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(work));
    ThreadAutoSaveCAN t(device(true), 0, setting(QString(), QStringLiteral(".csv")), formatter(true));
    t.setCycleMs(5);
    t.start();
    t.on_gotNewData(kHandle, 0, traffic(10));
    t.stopSave();
    QVERIFY(t.wait(20000));
    QDir::setCurrent(before);
    QCOMPARE(t.files().size(), 1);
    QCOMPARE(QFileInfo(t.files().first()).absolutePath(), home);
    QCOMPARE(readBack(t.files().first()).size(), 10);
    QVERIFY(QDir(work).entryList(QDir::Files).isEmpty());
}

void TestCanAutoSave::viewSwitch()
{
    // The CAN view's switch: OK starts a recording ("停止保存"), the view's
    // frames go into the files, unchecking writes the rest and closes them.
    const QString folder = dir(QStringLiteral("view"));
    CANViewForm view({device(true)}, 1);
    QAction *act = view.controller()->autoSaveAction();
    QVERIFY(act->isEnabled());
    int dialogs = 0;
    QString targetText;
    BusViewController::setDialogHook([&](QDialog *d) {
        ++dialogs;
        if (d->objectName() != QLatin1String("DialogAutoSaveCANSetting"))
            return int(QDialog::Rejected);
        // The dialog names the channel it records.
        targetText = d->findChild<QLabel *>(QStringLiteral("labelTarget"))->text();
        d->findChild<QComboBox *>(QStringLiteral("comboBoxFileType"))->setCurrentText(QStringLiteral(".asc"));
        d->findChild<QLineEdit *>(QStringLiteral("lineEditFileDir"))->setText(folder);
        d->findChild<QSpinBox *>(QStringLiteral("spinBoxFileFrameMaxNum"))->setValue(100);
        QMetaObject::invokeMethod(d, "on_buttonBox_accepted");
        return d->result();
    });
    act->trigger();
    QCOMPARE(dialogs, 1);
    QVERIFY2(targetText.contains(view.controller()->currentEntry()), qPrintable(targetText));
    QVERIFY(act->isChecked());
    QCOMPARE(act->text(), QStringLiteral("停止保存"));
    for (int i = 0; i < 5; ++i)
        view.on_gotNewData(kHandle, 0, traffic(50));
    act->trigger(); // off
    QVERIFY(!act->isChecked());
    QCOMPARE(act->text(), QStringLiteral("自动保存"));
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.asc")}, QDir::Files, QDir::Name);
    QCOMPARE(files.size(), 3);
    int total = 0;
    for (const QString &f : files)
        total += readBack(QDir(folder).filePath(f)).size();
    QCOMPARE(total, 250);

    // A rolling file opens in another view like any trace.
    CANViewForm reader({device(true)}, 2);
    ScriptedPrompter prompter(QMessageBox::Yes);
    ScriptedFileDialog open;
    open.acceptNext({QDir(folder).filePath(files.first())});
    reader.ActOpenData_triggered();
    WAIT_TRACE_IDLE(reader);
    QCOMPARE(reader.model()->getMsgNum(), qulonglong(100));

    // Cancelling the dialog leaves auto-save off.
    BusViewController::setDialogHook([](QDialog *) { return int(QDialog::Rejected); });
    act->trigger();
    QVERIFY(!act->isChecked());
    QVERIFY(!view.controller()->autoSave()->isSaving());
    BusViewController::setDialogHook(nullptr);
}

void TestCanAutoSave::viewShowsFailure()
{
    // A folder that cannot be made: one warning naming the file, the menu
    // entry says writing fails, and stopping says how many frames were not
    // saved.
    QFile blocker(m_dir.filePath(QStringLiteral("blocker2")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    CANViewForm view({device(true)}, 1);
    QAction *act = view.controller()->autoSaveAction();
    BusViewController::setDialogHook([&](QDialog *d) {
        d->findChild<QLineEdit *>(QStringLiteral("lineEditFileDir"))->setText(blocker.fileName() + QStringLiteral("/x"));
        QMetaObject::invokeMethod(d, "on_buttonBox_accepted");
        return d->result();
    });
    ScriptedPrompter prompter;
    act->trigger();
    BusViewController::setDialogHook(nullptr);
    view.on_gotNewData(kHandle, 0, traffic(30));
    QTRY_COMPARE_WITH_TIMEOUT(act->text(), QStringLiteral("停止保存（写入失败）"), 10000);
    view.on_gotNewData(kHandle, 0, traffic(30));
    expectQuietFor(); // no second message
    QCOMPARE(prompter.prompts().size(), 1);
    QVERIFY(prompter.texts().first().contains(QStringLiteral("blocker2")));
    act->trigger();
    QCOMPARE(prompter.prompts().size(), 2);
    QCOMPARE(prompter.texts().last(), QStringLiteral("自动保存已结束，有 60 帧报文未能写入文件。"));
    QCOMPARE(act->text(), QStringLiteral("自动保存"));
}

FERRO_TEST_MAIN(TestCanAutoSave)
#include "tst_can_autosave.moc"
