// ELINS playback: the conversions into playback caches (the edge cases of
// the text and ".elinsdat" readers as a table, the ELINS header check,
// bounded lines), the per-file settings (ID grid, speeds, steps), the
// playback thread on the simulator's virtual clock (batches per step size,
// carried delays, speed, read-back pacing and its shortfall, 21 refusals,
// an unplugged adapter, a prompt stop, the view stamps) and the window
// (rows, the warning for files without data, closing stops the rows and
// deletes their caches and the window).
#include "appsettings.h"
#include "deviceservice.h"
#include "dialogelinsplayback.h"
#include "dialogelinsplaybacksetting.h"
#include "elinsplaybackfile.h"
#include "helpers.h"
#include "metatypes.h"
#include "podlink_elins.h"
#include "podlink_sim.h"
#include "podlink_sim_elins.h"
#include "scriptedprompter.h"
#include "testenv.h"
#include "threadconvelinsfile.h"
#include "threadelinsplayback.h"

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QMutex>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include "threadsignalspy.h"
#include <QSlider>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>

namespace {

const quint32 kHandle = 0x55AB0301;

// Here TimeStamp holds the delay before the record in microseconds, as in a playback cache, and
// not a point in time. The other fields match what the conversions write: a break length of 13 and
// one send. Two payload bytes are filled in even when len is 0 or 1.
ELINS_MSG rec(quint8 cmd, quint8 id, quint32 delayUs, quint8 len = 2)
{
    ELINS_MSG m;
    std::memset(&m, 0, sizeof m);
    m.CmdCode = cmd;
    m.DevID = id;
    m.RegAddr = 0x20;
    m.DataLen = len;
    m.Data[0] = 0x11;
    m.Data[1] = 0x22;
    m.BreakLen = 13;
    m.MsgSendTimes = 1;
    m.TimeStamp = delayUs;
    return m;
}

// Cuts the bytes into records of 88 and drops a shorter rest: 177 bytes give two records. The copy
// through memcpy avoids reading a struct from an address that may not be aligned for it.
QList<ELINS_MSG> records(const QByteArray &bytes)
{
    QList<ELINS_MSG> out;
    for (int at = 0; at + 88 <= bytes.size(); at += 88) {
        ELINS_MSG m;
        std::memcpy(&m, bytes.constData() + at, 88);
        out << m;
    }
    return out;
}

// Runs the text conversion in memory. The list is replaced with whatever reached the cache even
// when the conversion fails, so a test can also see that nothing was written.
bool convertText(const QByteArray &text, QList<ELINS_MSG> *out)
{
    QBuffer in;
    in.setData(text);
    in.open(QIODevice::ReadOnly);
    QBuffer cache;
    cache.open(QIODevice::WriteOnly);
    const bool ok = ElinsPlaybackFile::convertText(in, cache);
    *out = records(cache.data());
    return ok;
}

// Replaces an existing file. It is closed when the function returns, so the path can be handed
// straight to infoOf().
QString writeCache(const QString &path, const QList<ELINS_MSG> &recs)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    for (const ELINS_MSG &m : recs)
        f.write(reinterpret_cast<const char *>(&m), sizeof m);
    return path;
}

ELINS_PLAYBACK_INFO infoOf(const QString &cache)
{
    ELINS_PLAYBACK_INFO info;
    // QVERIFY expands to a plain return and so cannot be used in a function with a result. A
    // failed scan therefore ends the whole run.
    if (!ElinsPlaybackFile::scanFile(cache, &info))
        qFatal("scan");
    return info;
}

// CAN1 master, CAN2 slave on an adapter with an ELINS slave (IDs 1, 2).
DEV_STATE startDevice()
{
    // The clock has to be virtual before the adapter starts, so that the bus and the playback
    // thread count the same time. stopIsPrompt goes back to the real clock after this call.
    podsim::useVirtualClock(true);
    podsim::DeviceSetup def;
    def.handle = kHandle;
    def.product = "NODLCFLI";
    def.canChannels = 4;
    if (!podsim::createDevice(def))
        qFatal("createDevice");
    podsim::addNode("elinsSlave", kHandle, 1, "slave");
    // Without this the slave's scripted master could put frames of its own on the bus and into the
    // counts.
    podsim::setRegBusScriptedMaster("slave", false);
    DEV_OpenUsb(qint32(kHandle));
    DEV_STATE d;
    d.DevHandle = qint32(kHandle);
    d.ModelName = QStringLiteral("KQV0503");
    d.CANChannelNum = 4;
    d.DevOpened = 1;
    for (int ch = 0; ch < 4; ++ch)
        d.ELINSConfig[ch] = defaultELINSConfig();
    d.ELINSConfig[0].Baudrate = 1000000;
    d.ELINSConfig[1].MasterMode = 0;
    // Just the first two of the four channels are started. The bus type and the started flag are
    // set after the channel has been initialised, so the description given to the thread agrees
    // with the simulator.
    for (int ch = 0; ch < 2; ++ch) {
        const ELINS_CONFIG &e = d.ELINSConfig[ch];
        if (ELINS_InitChannel(qint32(kHandle), quint8(ch), e.Baudrate, e.MasterMode, 1, e.ELINSVer) != 0)
            qFatal("InitChannel");
        d.CANBusType[ch] = BUS_ELINS;
        d.CANChStarted[ch] = 1;
    }
    return d;
}

// The worker's clock is the simulator's; each sleep moves it and hands what
// the master channel read back to the thread, as the hub would.
void useSimClock(ThreadELINSPlayBack *t, bool feedReadBack)
{
    // Time passes only when the thread sleeps, so playing seconds of recording takes hardly any
    // real time. It must be installed before startSend().
    t->setClock([] { return qint64(podsim::nowUs()); },
                [t, feedReadBack](qint64 us) {
                    podsim::advanceUs(us);
                    // With feedReadBack off the frames still go out, but the thread is told of
                    // none coming back and has to run into its shortfall wait.
                    if (!feedReadBack)
                        return;
                    ELINS_MSG buf[256];
                    // This empties the master channel's queue during the pass. Tests that want to
                    // see what was on the bus afterwards read the slave channel, 1, instead.
                    const int n = ELINS_GetMsg(qint32(kHandle), 0, buf, 256);
                    if (n > 0)
                        t->addRecvMsgNum(qint32(kHandle), 0, n);
                });
}

// What a thread reported, recorded in the thread: the lists are read once
// it has ended, eventsNow() also while it runs.
struct Run
{
    // One entry per batch that the thread reported, in the order they were reported.
    QList<QList<ELINS_MSG>> groups;
    QStringList events;
    QList<int> progress;
    // Mutable because eventsNow() is const and still has to take the lock while the worker may be
    // appending.
    mutable QMutex lock;

    QStringList eventsNow() const
    {
        QMutexLocker g(&lock);
        return events;
    }
    void note(const char *event)
    {
        QMutexLocker g(&lock);
        events << QLatin1String(event);
    }
};

// Must be called before startSend(), or early signals are missed. The direct connections run the
// handlers in the emitting thread at once. A queued delivery would need the test's event loop, and
// the lists could still be incomplete after wait() has returned.
void watch(ThreadELINSPlayBack *t, Run *run)
{
    QObject::connect(t, &ThreadELINSPlayBack::dataSended, t,
                     [run](int, char, QList<ELINS_MSG> l) {
                         QMutexLocker g(&run->lock);
                         run->groups << l;
                     },
                     Qt::DirectConnection);
    QObject::connect(t, &ThreadPlayBack::dataSendPaused, t, [run](int) { run->note("paused"); },
                     Qt::DirectConnection);
    QObject::connect(t, &ThreadPlayBack::dataSendEnd, t, [run](int) { run->note("end"); }, Qt::DirectConnection);
    QObject::connect(t, &ThreadPlayBack::dataSendFailed, t, [run](int, QString) { run->note("failed"); },
                     Qt::DirectConnection);
}

// Reads the sizes of the accepted batches from the simulator's call log: the first comma-separated
// argument of a logged call is its number of records. Refused calls are left out. The log also
// holds earlier calls, so tests clear it before starting if those would matter.
QList<int> batchSizes()
{
    QList<int> out;
    for (const podsim::CallRecord &c : podsim::callLog("ELINS_MasterStartSch"))
        if (c.result == 0)
            out << QString::fromStdString(c.args).section(',', 0, 0).trimmed().toInt();
    return out;
}

} // namespace

// The conversion and settings tests need no adapter. The thread tests start a worker on the
// simulated one, or on a demonstration device, and compare the simulator's call log with what the
// worker reported. The window tests then drive the same conversions and threads through the
// dialog.
class TestElinsPlayback : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        registerCoreMetaTypes();
        // Registered so that Qt can carry the type in a queued signal from one thread to another.
        qRegisterMetaType<ELINS_PLAYBACK_INFO>();
        initConfigDir();
        resetDataCacheDir();
    }
    void init()
    {
        podsim::reset();
        DeviceService::resetTimingsAndClock();
    }
    void cleanup()
    {
        // The clock of DeviceService goes first, because refusalsAndUnplug makes it call into the
        // simulator that the next lines reset. This runs after a failed check as well.
        DeviceService::resetTimingsAndClock();
        podsim::reset();
        podsim::useVirtualClock(false);
    }

    // ---------------------------------------------------------------- conversions

    void textConversion_data()
    {
        QTest::addColumn<QByteArray>("text");
        // per record "delay/cmd/id/addr/len/data hex"; empty: the conversion fails
        QTest::addColumn<QStringList>("expected");
        const QByteArray head = "序号,命令,设备ID(Hex),地址(Hex),长度,数据(Hex),时间标识\n";
        // Times that keep rising are taken as a running clock, and a record's delay is the
        // difference to the one before: 0, 0.001 and 0.003 s give 0, 1000 and 2000 µs. A read
        // without data keeps its length of 2 over zero bytes.
        QTest::newRow("running seconds") << head + "1,S_WRITE,01,0020,2,11 22,0.000000\n2,S_WRITE,01,0020,2,11 22,0.001000\n"
                                                   "3,S_READ,02,0021,2,,0.003000\n"
                                         << QStringList{"0/2/1/32/2/1122", "1000/2/1/32/2/1122", "2000/3/2/33/2/0000"};
        // A running clock cannot go from 0.002 back to 0.001, so the whole column is read as
        // intervals, the first row included, and each value becomes that row's own delay.
        QTest::newRow("a decrease: intervals")
            << head + "1,S_WRITE,1,0,1,01,0.002000\n2,S_WRITE,1,0,1,01,0.001000\n3,S_WRITE,1,0,1,01,0.004000\n"
            << QStringList{"2000/2/1/0/1/01", "1000/2/1/0/1/01", "4000/2/1/0/1/01"};
        // Unlike plain seconds, a time of day that goes back does not switch the column to
        // intervals. The step across midnight just counts as 0, although 6 ms passed.
        QTest::newRow("time of day, across midnight")
            << head + "1,S_WRITE,1,0,1,01,23:59.59.990\n2,S_WRITE,1,0,1,01,23:59.59.995\n3,S_WRITE,1,0,1,01,00:00.00.001\n"
            << QStringList{"0/2/1/0/1/01", "5000/2/1/0/1/01", "0/2/1/0/1/01"};
        // The view's exports quote a cell with a comma or a quote.
        QTest::newRow("quoted cells")
            << QByteArray("序号,Note,命令,设备ID(Hex),地址(Hex),长度,数据(Hex),时间标识\n"
                          "1,\"a,b\",S_WRITE,01,0020,2,11 22,0.000000\n2,\"say \"\"x\"\"\",S_READ,02,0021,1,,0.001000\n")
            << QStringList{"0/2/1/32/2/1122", "1000/3/2/33/1/00"};
        // A missing command becomes 4, a burst write, and the length is taken from the data. The
        // address 10 is read as hex, giving 16.
        QTest::newRow("no command column: burst writes")
            << QByteArray("序号,设备ID,地址,数据(Hex)\n1,3,10,01 02\n")
            << QStringList{"0/4/3/16/2/0102"};
        // The lone digit 3 is not taken as a byte. A length of 2 stays although three bytes were
        // read and are kept in Data, a length of 5 is lowered to the three bytes there are, and a
        // length of 4 without data stays over zeros.
        QTest::newRow("hex digits and lengths")
            << head + "1,S_WRITE,1,0,2,01 2A ff 3,0\n2,S_WRITE,1,0,5,01 2A ff 3,0\n3,S_WRITE,1,0,4,,0\n"
            << QStringList{"0/2/1/0/2/012AFF", "0/2/1/0/3/012AFF", "0/2/1/0/4/00000000"};
        // Names match in either case. A numeric command loses its length bits, so 0x13 becomes 3,
        // and Reserved is turned into the burst write 4.
        QTest::newRow("commands") << head + "1,s_read,1,0,1,,0\n2,0x13,1,0,1,,0\n3,Reserved,1,0,1,01,0\n"
                                  << QStringList{"0/3/1/0/1/00", "0/3/1/0/1/00", "0/4/1/0/1/01"};
        QTest::newRow("comments and byte-order marks")
            << QByteArray("\xEF\xBB\xBF# exported\n") + head + "# a note\n\n1,S_WRITE,1,0,1,7f,0\n"
            << QStringList{"0/2/1/0/1/7F"};
        // The title selects decimal, so 255 and 16 become FF and 10. The x between them is passed
        // over and does not end the row.
        QTest::newRow("decimal data") << QByteArray("命令,设备ID,地址,数据(Dec)\nS_WRITE,1,0,255 x 16\n")
                                      << QStringList{"0/2/1/0/2/FF10"};
        // Without titles the order is delay, command, device, address, length and then data. The
        // second line has four fields, one short of the five that are required, and is skipped.
        QTest::newRow("headerless") << QByteArray("1000,0x03,0x1F,0x10,2,0x11,0x22\n5,1,2,3\n")
                                    << QStringList{"1000/3/31/16/2/1122"};
        QTest::newRow("a delay beyond 32 bits is capped")
            << QByteArray("99999999999,2,1,0,1,1\n") << QStringList{"4294967295/2/1/0/1/01"};
        QTest::newRow("header without a data column") << QByteArray("命令,设备ID,地址\nS_WRITE,1,0\n") << QStringList{};
        QTest::newRow("no usable row") << QByteArray("# only\n\n\n") << QStringList{};
        QTest::newRow("header only") << head << QStringList{};
        // A line longer than the limit is dropped as a whole and reading goes on with the line
        // after it, so its digits do not turn up as a row of their own.
        QTest::newRow("overlong line skipped")
            << QByteArray("1000,2,1,0,1,1\n") + QByteArray(ElinsPlaybackFile::kMaxLineBytes + 10, '7')
                   + "\n2000,2,1,0,1,2\n"
            << QStringList{"1000/2/1/0/1/01", "2000/2/1/0/1/02"};
    }
    void textConversion()
    {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, expected);
        QList<ELINS_MSG> out;
        const bool ok = convertText(text, &out);
        // An empty list in the table stands for a failed conversion, which therefore must also
        // return false.
        QCOMPARE(ok, !expected.isEmpty());
        QStringList got;
        for (const ELINS_MSG &m : out) {
            // Starts at the stored length and runs on over nonzero bytes behind it, so payload
            // kept beyond DataLen shows in the text. That is why the row with length 2 expects
            // 012AFF and not 012A.
            int n = m.DataLen;
            while (n < 64 && m.Data[n] != 0)
                ++n;
            got << QStringLiteral("%1/%2/%3/%4/%5/%6")
                       .arg(m.TimeStamp)
                       .arg(m.CmdCode)
                       .arg(m.DevID)
                       .arg(m.RegAddr)
                       .arg(m.DataLen)
                       .arg(QString::fromLatin1(
                           QByteArray(reinterpret_cast<const char *>(m.Data), n).toHex().toUpper()));
            QCOMPARE(int(m.BreakLen), 13);
            QCOMPARE(int(m.Reserved0), 0x55);
            QCOMPARE(int(m.MsgSendTimes), 1);
        }
        QCOMPARE(got, expected);
    }

    void elinsDatConversion()
    {
        const QByteArray header = QByteArray("KQV0503_ELINS_DATA\r\n").leftJustified(256, '\0');
        QList<ELINS_MSG> in;
        // Makes a record as a recording holds it: a 40-bit point in time and a send count of 0,
        // both of which the conversion has to change for playback.
        auto stamped = [](quint64 t, quint8 breakLen) {
            ELINS_MSG m = rec(2, 1, 0);
            m.TimeStamp = quint32(t);
            m.TimeStampHigh = quint8(t >> 32);
            m.BreakLen = breakLen;
            m.MsgSendTimes = 0;
            return m;
        };
        in << stamped(1000, 0) << stamped(1000, 10) << stamped(500, 13) << stamped(800, 13)
           << stamped(800 + (quint64(1) << 32), 13);
        QByteArray bytes = header;
        for (const ELINS_MSG &m : in)
            bytes.append(reinterpret_cast<const char *>(&m), 88);
        // Two bytes are too few for a record, and the five complete ones before them still have to
        // be converted.
        bytes.append("\x01\x02", 2); // a partial record at the end
        QBuffer src;
        src.setData(bytes);
        src.open(QIODevice::ReadOnly);
        QBuffer cache;
        cache.open(QIODevice::WriteOnly);
        ElinsPlaybackFile::Counts counts;
        QVERIFY(ElinsPlaybackFile::convertElinsDat(src, cache, &counts));
        const QList<ELINS_MSG> out = records(cache.data());
        QCOMPARE(out.size(), 5);
        QCOMPARE(counts.writes, qint64(5));
        // The delays are the differences between neighbouring stamps. The first record gets 0,
        // equal stamps give 0, the step back from 1000 to 500 is raised to 0, and 500 to 800 gives
        // 300. The last step of 2^32 µs does not fit into TimeStamp and is capped at its maximum.
        const QList<quint32> delays = {0, 0, 0, 300, 0xFFFFFFFFu};
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(out[i].TimeStamp, delays[i]);
            QCOMPARE(int(out[i].TimeStampHigh), 0);
            QCOMPARE(int(out[i].MsgSendTimes), 1);
        }
        // A recorded break length of 0 is replaced by 13, whereas the 10 of the next record is
        // kept.
        QCOMPARE(int(out[0].BreakLen), 13);
        QCOMPARE(int(out[1].BreakLen), 10);

        // Header only, or a file of another kind named ".elinsdat": nothing.
        for (const QByteArray &bad : {header, QByteArray("KQV0503_LUMIBUS_DATA\r\n").leftJustified(256, '\0')
                                                  + QByteArray(88 * 3, '\x02')}) {
            // The second input has three complete records behind its header, so the bus name is
            // what decides. In both cases the cache must stay empty, not merely the result be
            // false.
            QBuffer s;
            s.setData(bad);
            s.open(QIODevice::ReadOnly);
            QBuffer c;
            c.open(QIODevice::WriteOnly);
            QVERIFY(!ElinsPlaybackFile::convertElinsDat(s, c));
            QCOMPARE(c.data().size(), 0);
        }
    }

    void timeTexts()
    {
        bool tod = false;
        double us = -1;
        QVERIFY(ElinsPlaybackFile::parsePlaybackTime(" 01:02.03.004 ", &tod, &us));
        QVERIFY(tod);
        // The format is hours, minutes, seconds and milliseconds. 01:02.03.004 is 3723 s and 4 ms,
        // or 3723004000 µs, and blanks around it are ignored.
        QCOMPARE(us, double((3600 + 2 * 60 + 3) * 1000 + 4) * 1000);
        QVERIFY(ElinsPlaybackFile::parsePlaybackTime("1.5", &tod, &us));
        QVERIFY(!tod);
        QCOMPARE(us, 1500000.0);
        // From here on the calls fail and must leave us alone; the last line of the test still
        // expects the 1500000 from the plain seconds above.
        QVERIFY(!ElinsPlaybackFile::parsePlaybackTime("25:00.00.000", &tod, &us));
        QVERIFY(!ElinsPlaybackFile::parsePlaybackTime("abc", &tod, &us));
        QVERIFY(!ElinsPlaybackFile::parsePlaybackTime("", &tod, &us));
        QCOMPARE(us, 1500000.0); // untouched on failure
    }

    // The ID lists hold an ID once, in the order in which it first appears. The reads here are 7,
    // 5 and 7 again, giving {7, 5}, while the list of both directions starts with the write to 5.
    // Commands 2 and 4 count as writes, 3 and 7 as reads. After a scan the lists of IDs to send
    // equal the full ones, so nothing is filtered until a test narrows them.
    void scanListsIds()
    {
        QTemporaryDir dir;
        const QString cache =
            writeCache(dir.filePath("c"), {rec(2, 5, 0), rec(3, 7, 0), rec(7, 5, 0), rec(4, 5, 0), rec(3, 7, 0)});
        const ELINS_PLAYBACK_INFO info = infoOf(cache);
        QCOMPARE(info.DataFrameSize, 5);
        QCOMPARE(info.AllDevIDList, (QList<quint8>{5, 7}));
        QCOMPARE(info.AllWriteDevIDList, QList<quint8>{5});
        QCOMPARE(info.AllReadDevIDList, (QList<quint8>{7, 5}));
        QCOMPARE(info.SendReadDevIDList, info.AllReadDevIDList);
    }

    // ---------------------------------------------------------------- settings

    void settingsDialog()
    {
        ELINS_PLAYBACK_INFO info;
        // Given out of order on purpose: the boxes are expected ascending, so index 0 is 1, index
        // 4 is 5 and index 8 is 31.
        info.AllWriteDevIDList = {18, 3, 31, 1, 2, 4, 5, 6, 7};
        info.SendWriteDevIDList = {18};
        info.SendSpeed = 0.5;
        info.SendSteps = 5;
        info.DataFileName = "keep";
        DialogELINSPlaybackSetting dialog(info);
        QCOMPARE(dialog.writeBoxes().size(), 9);
        QCOMPARE(dialog.writeBoxes().at(0)->text(), QStringLiteral("0x01"));
        QCOMPARE(dialog.writeBoxes().at(8)->text(), QStringLiteral("0x1F"));
        auto *grid = qobject_cast<QGridLayout *>(dialog.writeBoxes().at(8)->parentWidget()->layout());
        int row = -1, col = -1, rs = 0, cs = 0;
        grid->getItemPosition(grid->indexOf(dialog.writeBoxes().at(8)), &row, &col, &rs, &cs);
        // A grid row holds eight boxes, so the ninth starts the second row.
        QCOMPARE(row, 1);
        QCOMPARE(col, 0);
        QVERIFY(dialog.readBoxes().isEmpty());
        QVERIFY(dialog.findChild<QLabel *>() != nullptr);
        QCOMPARE(dialog.speedBox()->currentText(), QStringLiteral("0.5"));
        QCOMPARE(dialog.speedBox()->count(), 13);
        // Nothing ticked: a warning, the dialog stays.
        for (QCheckBox *b : dialog.writeBoxes())
            b->setChecked(false);
        ScriptedPrompter prompter;
        dialog.on_buttonBox_accepted();
        QCOMPARE(prompter.texts(), QStringList{"写数据设备ID和读数据设备ID至少要勾选一个！"});
        // A result of 0 means that accept() has not been called and the dialog is still open.
        QCOMPARE(dialog.result(), 0);
        dialog.writeBoxes().at(4)->setChecked(true); // 0x05
        dialog.writeBoxes().at(0)->setChecked(true); // 0x01
        // A step count of 0 is stored as -1, the value with which a pass runs through without
        // pausing.
        dialog.stepsBox()->setValue(0);
        dialog.speedBox()->setCurrentText("2");
        dialog.on_buttonBox_accepted();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.PlayBackInfo.SendWriteDevIDList, (QList<quint8>{1, 5}));
        QVERIFY(dialog.PlayBackInfo.SendReadDevIDList.isEmpty());
        QCOMPARE(dialog.PlayBackInfo.SendSteps, -1);
        QCOMPARE(dialog.PlayBackInfo.SendSpeed, 2.0);
        // Fields without a control in the dialog have to come back unchanged; this one leads the
        // thread to its cache.
        QCOMPARE(dialog.PlayBackInfo.DataFileName, QStringLiteral("keep"));
        // 0.3 is not among the 13 speeds offered, and the box then shows 0.01.
        info.SendSpeed = 0.3;
        DialogELINSPlaybackSetting odd(info);
        QCOMPARE(odd.speedBox()->currentText(), QStringLiteral("0.01"));
    }

    // ---------------------------------------------------------------- thread

    void batchesPerStep_data()
    {
        QTest::addColumn<int>("steps");
        QTest::addColumn<QList<int>>("batches");
        QTest::addColumn<int>("pauses");
        // A schedule takes at most 64 records, so 130 records without steps need 64 + 64 + 2. With
        // steps the pass pauses after that many records, and the test stops it there, which leaves
        // one batch.
        QTest::newRow("-1") << -1 << QList<int>{64, 64, 2} << 0;
        QTest::newRow("5") << 5 << QList<int>{5} << 1;
        QTest::newRow("64") << 64 << QList<int>{64} << 1;
    }
    void batchesPerStep()
    {
        QFETCH(int, steps);
        QFETCH(QList<int>, batches);
        QFETCH(int, pauses);
        const DEV_STATE d = startDevice();
        QTemporaryDir dir;
        QList<ELINS_MSG> recs;
        for (int i = 0; i < 130; ++i)
            recs << rec(2, 1, 2000);
        ELINS_PLAYBACK_INFO info = infoOf(writeCache(dir.filePath("c"), recs));
        info.SendSteps = steps;
        ThreadELINSPlayBack t(d, 0, info);
        useSimClock(&t, true);
        Run run;
        watch(&t, &run);
        podsim::clearCallLog();
        t.startSend();
        if (pauses) {
            // The thread waits in its pause until it is resumed or stopped, so the state checked
            // next cannot slip by.
            QTRY_COMPARE(run.eventsNow(), QStringList{"paused"});
            QVERIFY(t.getPauseFlag()); // held before it says so
            t.stopSend();
        }
        QVERIFY(t.wait(20000));
        QCOMPARE(batchSizes(), batches);
        QCOMPARE(run.events.count("paused"), pauses);
        // A pass that was stopped reports its end just like one that ran out of records.
        QCOMPARE(run.events.last(), QStringLiteral("end"));
        if (!pauses) {
            QCOMPARE(t.progress(), 130); // every frame came back
            // StopSch is sent when a pass is broken off, not after a schedule that ran to its end.
            QCOMPARE(podsim::callCount("ELINS_MasterStopSch"), 0);
        } else {
            QCOMPARE(podsim::callCount("ELINS_MasterStopSch"), 1);
        }
    }

    // The recorded gap before the first record of a batch is kept on the
    // bus: 70 records of 30 ms gaps, the boundary's gap as the row says.
    void batchBoundaryKeepsTheGap_data()
    {
        // The index of this record is 64, the first of the second batch, since the first batch
        // takes 64 records.
        QTest::addColumn<int>("gapMs");     // before record 65
        QTest::addColumn<int>("filteredMs"); // a filtered record before it (0: none)
        QTest::addColumn<int>("firstMs");   // before record 1
        QTest::newRow("500 ms") << 500 << 0 << 0;
        QTest::newRow("100 ms") << 100 << 0 << 0;
        QTest::newRow("carried over a filtered record") << 200 << 300 << 0;
        QTest::newRow("first record's delay") << 500 << 0 << 250;
    }
    void batchBoundaryKeepsTheGap()
    {
        QFETCH(int, gapMs);
        QFETCH(int, filteredMs);
        QFETCH(int, firstMs);
        const DEV_STATE d = startDevice();
        QTemporaryDir dir;
        QList<ELINS_MSG> recs;
        for (int i = 0; i < 70; ++i) {
            // The extra record is for device 9, which the write list below leaves out. It is not
            // sent, but its 300 ms must be added to the 200 ms of the record behind it, giving 500
            // ms on the bus.
            if (i == 64 && filteredMs)
                recs << rec(2, 9, quint32(filteredMs) * 1000);
            const int ms = i == 0 ? firstMs : i == 64 ? gapMs : 30;
            recs << rec(2, 1, quint32(ms) * 1000);
        }
        ELINS_PLAYBACK_INFO info = infoOf(writeCache(dir.filePath("c"), recs));
        info.SendWriteDevIDList = {1};
        ThreadELINSPlayBack t(d, 0, info);
        useSimClock(&t, true);
        Run run;
        watch(&t, &run);
        podsim::clearCallLog();
        const qint64 t0 = podsim::nowUs();
        t.startSend();
        QVERIFY(t.wait(20000));
        QCOMPARE(run.events, QStringList{"end"});
        QCOMPARE(batchSizes(), (QList<int>{64, 6}));
        const auto calls = podsim::callLog("ELINS_MasterStartSch");
        // The first record's own delay passes before the schedule is started, so the first call is
        // expected 250 ms after the start in the last row and at once in the others, within 1 ms.
        QVERIFY(qAbs(calls.at(0).timeUs - t0 - firstMs * 1000LL) <= 1000);
        // What the slave channel heard: the played records, stamped on the bus.
        ELINS_MSG heard[256];
        const int n = ELINS_GetMsg(qint32(kHandle), 1, heard, 256);
        QList<qint64> stamps;
        // Rebuilds the 40-bit time of the played records as the slave channel stamped it.
        for (int i = 0; i < n; ++i)
            if (heard[i].DevID == 1)
                stamps << ((qint64(heard[i].TimeStampHigh) << 32) | heard[i].TimeStamp);
        QCOMPARE(stamps.size(), 70);
        // The last gap inside the first batch is a control value: it must be the recorded 30 ms
        // whatever happens at the boundary.
        QVERIFY2(qAbs(stamps.at(63) - stamps.at(62) - 30000) <= 1000, qPrintable(QString::number(stamps.at(63) - stamps.at(62))));
        // From the last record of the first batch to the first of the second. The thread's own
        // pacing decides this gap, not the schedule inside one call.
        const qint64 boundary = stamps.at(64) - stamps.at(63);
        const qint64 want = qint64(gapMs + filteredMs) * 1000;
        QVERIFY2(qAbs(boundary - want) <= 1000, qPrintable(QStringLiteral("%1 us, want %2").arg(boundary).arg(want)));
        QVERIFY(qAbs(stamps.at(65) - stamps.at(64) - 30000) <= 1000);
        // Filtered records count as done too, so the row with the extra one ends at 71 although 70
        // frames were sent.
        QCOMPARE(t.progress(), recs.size());
    }

    // Filtered records add their delays to the next played one, also across
    // a batch boundary; speed scales; the views get replay-time stamps.
    void viewStampsCarryDelays()
    {
        QTemporaryDir dir;
        // startDevice() is not used here, so the test turns on the virtual clock itself. The
        // demonstration device needs no simulated adapter.
        podsim::useVirtualClock(true);
        QList<ELINS_MSG> recs;
        for (int i = 0; i < 5; ++i)
            recs << rec(2, 1, 1000);
        recs << rec(2, 9, 4000) << rec(2, 9, 4000) << rec(3, 1, 1000);
        ELINS_PLAYBACK_INFO info = infoOf(writeCache(dir.filePath("c"), recs));
        info.SendWriteDevIDList = {1};
        // Six records are played, the five writes and the read, which makes two batches of three.
        info.SendSteps = 3;
        info.SendSpeed = 2.0;
        DEV_STATE demo;
        demo.DevHandle = qint32(0xFFFFFF00u);
        demo.VirtualDevice = 1;
        ThreadELINSPlayBack t(demo, 2, info);
        useSimClock(&t, false);
        Run run;
        watch(&t, &run);
        t.startSend();
        // Two pauses have to be released: the pass also pauses after the second batch, with no
        // record left to play.
        for (int step = 0; step < 2; ++step) {
            QTRY_VERIFY(t.getPauseFlag());
            t.setPauseFlag(false);
        }
        QVERIFY(t.wait(10000));
        QList<quint64> stamps;
        for (const auto &g : run.groups)
            for (const ELINS_MSG &m : g) {
                stamps << ((quint64(m.TimeStampHigh) << 32) | m.TimeStamp);
                // The frames for the views carry the channel the thread was created for, not the 0
                // stored in the cache.
                QCOMPARE(int(m.Channel & 3), 2);
            }
        // Delays halved: 500 each; the two filtered 4000 µs records (2000
        // each halved) add 4000 to the read after them, in the second batch.
        QCOMPARE(stamps, (QList<quint64>{500, 1000, 1500, 2000, 2500, 7000}));
        QCOMPARE(run.groups.size(), 2);
    }

    void shortfallMovesProgress()
    {
        const DEV_STATE d = startDevice();
        QTemporaryDir dir;
        QList<ELINS_MSG> recs;
        // The first 35 records are for device 1 and the other 35 for device 9. One batch of 35
        // therefore covers everything that is to be sent.
        for (int i = 0; i < 70; ++i)
            recs << rec(2, i < 35 ? 1 : 9, 1000);
        ELINS_PLAYBACK_INFO info = infoOf(writeCache(dir.filePath("c"), recs));
        info.SendWriteDevIDList = {1}; // half filtered
        ThreadELINSPlayBack t(d, 0, info);
        useSimClock(&t, false); // nobody counts the read-back
        Run run;
        watch(&t, &run);
        const qint64 t0 = podsim::nowUs();
        t.startSend();
        QVERIFY(t.wait(20000));
        QCOMPARE(batchSizes(), QList<int>{35});
        // The shortfall wait (T + 1020 ms) passed, and the progress reached
        // the end through the missing frames and the skipped records.
        QVERIFY(podsim::nowUs() - t0 >= 34 * 1000 + 1020000);
        QCOMPARE(t.progress(), 70);
        QCOMPARE(run.events, QStringList{"end"});
    }

    void refusalsAndUnplug()
    {
        const DEV_STATE d = startDevice();
        // Makes the device service wait on the simulator's clock in milliseconds, so its pauses
        // cost no real time either.
        DeviceService::setClock({[] { return qint64(podsim::nowUs() / 1000); },
                                 [](int ms) { podsim::advanceMs(ms); }});
        QTemporaryDir dir;
        ELINS_PLAYBACK_INFO info = infoOf(writeCache(dir.filePath("c"), {rec(2, 1, 1000), rec(2, 1, 1000)}));
        {
            ThreadELINSPlayBack t(d, 0, info);
            useSimClock(&t, true);
            Run run;
            watch(&t, &run);
            ThreadSignalSpy retries(&t, &ThreadPlayBack::RetryInitDev);
            // Makes the schedule call fail with -3 until clearFaults(). The thread tries once and
            // repeats 20 times, which gives 21 calls but 20 retry signals.
            podsim::failCall("ELINS_MasterStartSch", -3, 1, -1);
            t.startSend();
            QVERIFY(t.wait(20000));
            QCOMPARE(podsim::callCount("ELINS_MasterStartSch"), 21);
            QCOMPARE(retries.count(), 20);
            // The failure is reported before the end, and the end is reported even though nothing
            // was sent.
            QCOMPARE(run.events, (QStringList{"failed", "end"}));
            // The next block uses the same simulator and has to fail because of the pulled cable,
            // not because of this fault.
            podsim::clearFaults();
        }
        {
            // Pulled cable: the reconnect gives up, the pass ends with a reason.
            ThreadELINSPlayBack t(d, 0, info);
            useSimClock(&t, true);
            Run run;
            watch(&t, &run);
            QVERIFY(podsim::unplug(kHandle));
            t.startSend();
            QVERIFY(t.wait(20000));
            QCOMPARE(run.events, (QStringList{"failed", "end"}));
        }
    }

    void stopIsPrompt()
    {
        const DEV_STATE d = startDevice();
        // Has to follow startDevice(), which turns the virtual clock on. The thread then really
        // waits for frames that nobody counts, which gives the stop something to interrupt.
        podsim::useVirtualClock(false);
        QTemporaryDir dir;
        ELINS_PLAYBACK_INFO info = infoOf(writeCache(dir.filePath("c"), {rec(2, 1, 1000), rec(2, 1, 1000)}));
        ThreadELINSPlayBack t(d, 0, info); // real clock, no read-back counted: a 1 s wait
        Run run;
        watch(&t, &run);
        t.startSend();
        // Once the schedule has been handed over the thread is in its wait, so the time measured
        // below is that of leaving it.
        QTRY_VERIFY(podsim::callCount("ELINS_MasterStartSch") == 1);
        QElapsedTimer timer;
        timer.start();
        t.stopSend();
        QVERIFY(t.wait(2000));
        // The limit is half of the wait of about one second, so a thread that merely let the wait
        // run out would not pass.
        QVERIFY2(timer.elapsed() < 500, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(podsim::callCount("ELINS_MasterStopSch"), 1);
    }

    // The row description may change while a pass runs; each batch takes it whole.
    void infoChangesBetweenBatches()
    {
        const DEV_STATE d = startDevice();
        QTemporaryDir dir;
        QList<ELINS_MSG> recs;
        // Even indexes are for device 1 and odd ones for device 2, so the first batch of four
        // holds both.
        for (int i = 0; i < 20; ++i)
            recs << rec(2, i % 2 ? 2 : 1, 1000);
        ELINS_PLAYBACK_INFO info = infoOf(writeCache(dir.filePath("c"), recs));
        info.SendSteps = 4;
        ThreadELINSPlayBack t(d, 0, info);
        useSimClock(&t, true);
        t.startSend();
        QTRY_VERIFY(t.getPauseFlag());
        info.SendWriteDevIDList = {2};
        // Set while the thread is paused, so the change is in place when it gathers the next
        // batch. That batch starts at index 4, filters it and begins with index 5, a record for
        // device 2.
        t.setPlayBackInfo(info);
        t.setPauseFlag(false);
        QTRY_VERIFY(t.getPauseFlag());
        t.stopSend();
        QVERIFY(t.wait(5000));
        QCOMPARE(batchSizes(), (QList<int>{4, 4}));
        const auto calls = podsim::callLog("ELINS_MasterStartSch");
        ELINS_MSG second;
        // The log keeps the records passed to the call, and the first 88 bytes are the first
        // record of the second batch.
        std::memcpy(&second, calls.at(1).bytes.data(), 88);
        QCOMPARE(int(second.DevID), 2);
    }

    // ---------------------------------------------------------------- window

    // An export made under the English interface is read by its titles; a
    // text without a header keeps only lines of numbers and the window says
    // which lines it skipped; bytes that are no text give no playback row.
    void otherLanguageAndSkippedLines()
    {
        const DEV_STATE d = startDevice();
        QTemporaryDir dir;
        QFile english(dir.filePath("english.csv"));
        english.open(QIODevice::WriteOnly);
        english.write("\xEF\xBB\xBFLine Num,Command,Device ID(Hex),Address (hex),Length,Data(Hex),Checksum(Hex),"
                      "Acknowledge (hex),Timestamp,Direction,Channel,Event\r\n"
                      "1,S_WRITE,0A,010,2,01 02,0000,00,0.000000,Send,0,\n"
                      "a note, not a row\n"
                      "2,S_READ,0B,020,2,,0000,,0.001500,Receive,0,\n");
        english.close();
        QFile mixed(dir.filePath("mixed.txt"));
        mixed.open(QIODevice::WriteOnly);
        mixed.write("100,2,0x0A,0x010,1,0x11\nnot,a,row,of,numbers\n200,3,0x0B,0x020,0\n,,,,,\n");
        mixed.close();
        QFile noise(dir.filePath("noise.txt"));
        noise.open(QIODevice::WriteOnly);
        QByteArray bytes;
        // The commas and line breaks give the noise the shape of a table, but the remaining bytes
        // lie between 0x80 and 0xF7, so no field contains a digit.
        for (int i = 0; i < 4000; ++i)
            bytes.append(i % 5 == 0 ? ',' : (i % 41 == 0 ? '\n' : char(0x80 + (i * 37) % 120)));
        noise.write(bytes);
        noise.close();

        // Allocated with new because closing deletes the window; the QPointer turns null when that
        // has happened.
        QPointer<DialogELINSPlayback> dialog = new DialogELINSPlayback({d});
        ThreadSignalSpy added(dialog.data(), &PlaybackDialog::filesAdded);
        ScriptedPrompter prompter;
        dialog->convertFiles({english.fileName(), mixed.fileName(), noise.fileName()});
        // The files are converted in the background, and the rows and messages can be checked once
        // this signal has arrived.
        QVERIFY(added.wait(10000));
        QCOMPARE(dialog->rowCount(), 2);
        const ELINS_PLAYBACK_INFO first = dialog->rowInfo(0);
        QCOMPARE(first.DataFrameSize, 2);
        // The title says hex, so 0A is device 10 although the cell has no 0x in front.
        QCOMPARE(first.AllWriteDevIDList, QList<quint8>{0x0A});
        QCOMPARE(first.AllReadDevIDList, QList<quint8>{0x0B});
        QCOMPARE(dialog->rowInfo(1).DataFrameSize, 2);
        // The first message names the file that gave no row. The second lists the skipped lines
        // per file, and the noise appears in it as well.
        QCOMPARE(prompter.texts().size(), 2);
        QVERIFY(prompter.texts().at(0).contains(QStringLiteral("noise.txt")));
        QCOMPARE(prompter.prompts().at(1).kind, Prompter::Kind::Information);
        QVERIFY2(prompter.texts().at(1).contains(QStringLiteral("mixed.txt：跳过 2 行")), qPrintable(prompter.texts().at(1)));
        // A line after a header that is no row is refused with its own
        // reason, not the headerless texts'.
        QVERIFY2(prompter.texts().at(1).contains(QStringLiteral("english.csv：跳过 1 行\n第 3 行：不是报文行：序号不是数字")),
                 qPrintable(prompter.texts().at(1)));
        QVERIFY(prompter.texts().at(1).contains(QStringLiteral("第 2 行：不是报文行：前五列须为数字")));
        QVERIFY(prompter.texts().at(1).contains(QStringLiteral("第 4 行：不是报文行：前五列须为数字")));
        QVERIFY(prompter.texts().at(1).contains(QStringLiteral("noise.txt")));
        dialog->close();
        // The deletion may need the event loop, which QTRY_VERIFY keeps running while it waits.
        QTRY_VERIFY(dialog.isNull());
    }

    void windowAddsClosesAndCleansUp()
    {
        const DEV_STATE d = startDevice();
        QTemporaryDir dir;
        const QByteArray header = QByteArray("KQV0503_ELINS_DATA\r\n").leftJustified(256, '\0');
        QByteArray dat = header;
        for (int i = 0; i < 3; ++i) {
            ELINS_MSG m = rec(2, 1, quint32(1000 * i));
            dat.append(reinterpret_cast<const char *>(&m), 88);
        }
        // The suffix is in capitals to check that the kind of file is recognised whatever the
        // case.
        QFile f1(dir.filePath("a.ELINSDAT"));
        f1.open(QIODevice::WriteOnly);
        f1.write(dat);
        f1.close();
        QFile f2(dir.filePath("b.csv"));
        f2.open(QIODevice::WriteOnly);
        // Has no row number column. The titles alone assign the cells, and the seconds 0.0 and 0.1
        // give the times.
        f2.write("命令,设备ID,地址,数据(Hex),时间\nS_WRITE,1,0,01,0.0\nS_READ,2,0,,0.1\n");
        f2.close();
        QFile f3(dir.filePath("renamed.elinsdat"));
        f3.open(QIODevice::WriteOnly);
        // The 208 bytes after the header would hold two complete ELINS records, so the file has to
        // be turned down by its header and not for lack of data.
        f3.write(QByteArray("KQV0503_LUMIBUS_DATA\r\n").leftJustified(256, '\0') + QByteArray(52 * 4, '\1'));
        f3.close();

        QPointer<DialogELINSPlayback> dialog = new DialogELINSPlayback({d});
        ThreadSignalSpy added(dialog.data(), &PlaybackDialog::filesAdded);
        ScriptedPrompter prompter;
        dialog->convertFiles({f1.fileName(), f2.fileName(), f3.fileName()});
        QVERIFY(added.wait(10000));
        QCOMPARE(dialog->rowCount(), 2);
        QCOMPARE(prompter.texts().size(), 1);
        QVERIFY(prompter.texts().at(0).startsWith(QStringLiteral("以下文件没有解析出需要发送的数据")));
        QVERIFY(prompter.texts().at(0).contains(QStringLiteral("renamed.elinsdat")));
        const ELINS_PLAYBACK_INFO second = dialog->rowInfo(1);
        QCOMPARE(second.AllReadDevIDList, QList<quint8>{2});
        // The mark equals the row's index, so the second row has 1.
        QCOMPARE(second.ThreadMark, 1);
        // Caches live in the data-cache folder under unique names.
        QVERIFY(second.DataFileName.startsWith(dataCacheDir()));
        QVERIFY(dialog->rowInfo(0).DataFileName != second.DataFileName);
        // The paths are copied now because the dialog that knows them is gone when the files are
        // checked at the end.
        const QString c0 = dialog->rowInfo(0).DataFileName;
        const QString c1 = second.DataFileName;
        QVERIFY(QFile::exists(c0) && QFile::exists(c1));
        // View-only rows hand their frames on.
        QSignalSpy frames(dialog.data(), &DialogELINSPlayback::gotNewData);
        // The click takes the tick away, so the rows started below hand their frames to the views
        // without sending them to the bus.
        dialog->findChild<QCheckBox *>("checkBoxSendToBus")->click();
        // Replaces the clock of row 0 before it starts, so its delays run on virtual time. Row 1
        // keeps its own clock.
        dialog->rowThread(0)->setClock([] { return qint64(podsim::nowUs()); },
                                       [](qint64 us) { podsim::advanceUs(us); });
        dialog->listButtonSend(0);
        // The button goes back to this text when the pass has ended, and the three records must by
        // then have arrived in a single signal.
        QTRY_COMPARE(dialog->rowButtonText(0), QStringLiteral("发送"));
        QCOMPARE(frames.count(), 1);
        QCOMPARE(frames.at(0).at(2).value<QList<ELINS_MSG>>().size(), 3);
        // Closing stops the rows, deletes the caches and the window.
        dialog->listButtonSend(1);
        dialog->close();
        QTRY_VERIFY(dialog.isNull());
        QVERIFY(!QFile::exists(c0));
        QVERIFY(!QFile::exists(c1));
    }
};

FERRO_TEST_MAIN(TestElinsPlayback)
#include "tst_elins_playback.moc"
