// The Indie and Tinychip loaders end to end against the simulated chips of
// the chip bench, on the virtual clock, and the test-file phase of the loader
// contract with a stand-in sender.
#include "chiploader.h"
#include "chipcrc32.h"
#include "indie_lin_loader.h"
#include "indieframing.h"
#include "simchipbench.h"
#include "testenv.h"
#include "tinychip_lin_loader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace podsim;

namespace {

// Plain int form of the enum value, for calls such as LIN_EX_Init that take the handle as an int.
const int kHandle = int(SimChipBench::Handle);

// What one run reported. A run that gets past the channel start is expected to raise ends to
// exactly 1; a failed channel start sets initFailed and leaves ends at 0. The tests check ends
// beside ok, because ok alone would hide a second end report.
struct Outcome
{
    int ends = 0;
    bool ok = false;
    bool initFailed = false;
    QStringList states;
    // Filled together with states from the same signal, so processes[i] is the progress value that
    // came with states[i].
    QList<int> processes;
    QList<LIN_EX_MSG> frames;
    // Empty when nothing was reported, so a failing test shows a mismatch instead of reading past
    // an empty list.
    QString last() const { return states.isEmpty() ? QString() : states.last(); }
};

// Runs the loader to its end, collecting what it reports.
Outcome run(ChipLoader *loader)
{
    // The lambdas below hold a reference to this local, so a loader goes through run() once; the
    // tests build a new loader for each run.
    Outcome o;
    QObject::connect(loader, &ChipLoader::LoaderState, [&o](int p, const QString &s) {
        o.processes << p;
        o.states << s;
    });
    QObject::connect(loader, &ChipLoader::gotNewData,
                     [&o](int, char, const QList<LIN_EX_MSG> &l) { o.frames += l; });
    QObject::connect(loader, &ChipLoader::processEnd, [&o](int, char, bool ok) {
        ++o.ends;
        o.ok = ok;
    });
    QObject::connect(loader, &ChipLoader::initFailed, [&o](int, char) { o.initFailed = true; });
    loader->start();
    // Waiting here keeps the event loop turning, so queued signals arrive while the loader works.
    // A timeout after 60 s gives just a warning; the caller's check on ends then has to fail the
    // test.
    if (!QTest::qWaitFor([loader] { return loader->isFinished(); }, 60000))
        qWarning("the loader did not end");
    // A sender thread reports to the loader through queued calls, and some may still be waiting
    // when the loader has finished. Without this drain the last frames and progress values could
    // be missing from the outcome.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    return o;
}

// Builds the job record for one channel, counted from 0. On the bench the tests meet indie1 on
// channel 0, indie2 on 1, tiny3 on 2 and tiny4 on 3. The Tinychip tests pass 0x7F as nad instead
// of the default.
ChipRun runRecord(int channel, const QString &app, int chipMode = 0, uint8_t nad = 0x01)
{
    ChipRun r;
    r.dev = SimChipBench::device();
    r.channel = channel;
    // The 19200 here is the channel's own rate: the one the first test-file sender must see, and
    // the one a Tinychip run must return to after a faster download.
    r.lin = LIN_CONFIG{19200, 1, 1, 13};
    r.nad = nad;
    r.appFile = app;
    r.chipMode = chipMode;
    return r;
}

// Makes one Intel HEX line: length, 16-bit address with the high byte first, type, data, checksum.
// The length has a single byte, so data may hold at most 255 bytes; the callers here pass 16 or
// fewer.
QByteArray record(int type, int address, const QByteArray &data)
{
    QByteArray bytes;
    bytes.append(char(data.size()));
    bytes.append(char((address >> 8) & 0xFF));
    bytes.append(char(address & 0xFF));
    bytes.append(char(type));
    bytes += data;
    int sum = 0;
    for (char c : bytes)
        sum += uint8_t(c);
    // Two's complement of the byte sum, so that all bytes of a record add up to 0 modulo 256.
    // Bytes 01 02 at 0x1C10 give 02+1C+10+00+01+02 = 0x31, hence CF. The outer mask turns 0x100
    // into 00 when the sum's low byte is 0.
    bytes.append(char((0x100 - (sum & 0xFF)) & 0xFF));
    return ":" + bytes.toHex().toUpper() + "\n";
}

// Cuts the data into records of 16 bytes, the last one shorter if need be: 100 bytes at 0x2800
// give seven lines, the last with 4 bytes at 0x2860. There are no extended address records, so
// addresses wrap at 64 KiB. Empty data leaves just the end record.
QByteArray hexImage(int address, const QByteArray &data)
{
    QByteArray text;
    for (int off = 0; off < data.size(); off += 16)
        text += record(0, (address + off) & 0xFFFF, data.mid(off, 16));
    return text + ":00000001FF\n";
}

// Repeatable test bytes: the same n and seed give the same content in every run, so a failure can
// be reproduced. Different seeds keep leftovers of one image from passing for another.
QByteArray pattern(int n, int seed)
{
    QByteArray b(n, '\0');
    uint32_t x = uint32_t(seed);
    for (int i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        // Takes bits 16 to 23 of the generator, since the low bits of such a sequence repeat after
        // very few steps. The multiplication wraps in uint32_t, which is well defined.
        b[i] = char(x >> 16);
    }
    return b;
}

// Calls of a function on a channel whose logged bytes start with `head`.
int calls(const char *function, int channel, const QByteArray &head = QByteArray())
{
    int n = 0;
    for (const CallRecord &c : callLog(function)) {
        if (c.channel != channel)
            continue;
        // The logged bytes are compared as raw data. Heads that contain a zero byte, such as 20
        // 00, therefore have to be built with an explicit length, or they would end at the zero.
        const QByteArray bytes(reinterpret_cast<const char *>(c.bytes.data()), int(c.bytes.size()));
        // With the default, empty head this holds for any call, so calls() then counts the whole
        // traffic of the function on that channel.
        if (bytes.startsWith(head))
            ++n;
    }
    return n;
}

// Times of the matching calls in log order, in microseconds. The difference between two entries
// tells how long the loader waited between two requests.
QList<long long> callTimes(const char *function, int channel, const QByteArray &head)
{
    QList<long long> t;
    for (const CallRecord &c : callLog(function)) {
        const QByteArray bytes(reinterpret_cast<const char *>(c.bytes.data()), int(c.bytes.size()));
        if (c.channel == channel && bytes.startsWith(head))
            t << c.timeUs;
    }
    return t;
}

// A loader whose programming succeeds or fails as told, for the test files.
class ScriptedLoader : public ChipLoader
{
public:
    using ChipLoader::ChipLoader;
    // Both switches are read while the loader runs, so a test sets them before it calls run().
    bool programOk = true;
    // Goes into the plan: true spreads 0 to 1000 over the whole file list, false gives every sent
    // file its own 0 and 1000.
    bool perFile = true;

protected:
    // Succeeds without touching an adapter, so the run goes straight on to program() and the test
    // files.
    bool initChannel() override { return true; }
    bool program() override
    {
        // A text is given on failure alone. On success the state list holds nothing but the
        // test-file texts, which lets testFilePhase() compare it as a whole.
        if (!programOk)
            state(0, QStringLiteral("failed"));
        return programOk;
    }
    TestFilePlan testFilePlan() const override
    {
        TestFilePlan p;
        p.perFile = perFile;
        return p;
    }
};

// The hooks a family with its own test-file phase uses.
class HookLoader : public ScriptedLoader
{
public:
    using ScriptedLoader::ScriptedLoader;
    bool addressingOk = true;
    QStringList special;
    QStringList lists;
    // Flat list of pairs: the process value of the sender, then the number of frames in the file.
    QList<int> progress;

protected:
    // Runs ahead of the first test file. Returning false ends the run as failed before a sender is
    // created, and the text given here stays the last one.
    bool beforeTestFiles() override
    {
        if (!addressingOk)
            state(0, QStringLiteral("addressing failed"));
        return addressingOk;
    }
    TestFileKind testFileKind(const QString &path, const QString &suffix) const override
    {
        // Looks at the whole path, not at the suffix: rgb.color.txt has the suffix txt, which the
        // base class would skip. The check has to come before the base class is asked.
        if (path.contains(QLatin1String(".color")))
            return TestFileKind::Special;
        return ChipLoader::testFileKind(path, suffix);
    }
    // The index counts from 0, while the texts shown to the user count files from 1; the first
    // file is logged as "0:rgb.color.txt". Returning true reports the file as sent.
    bool sendSpecialTestFile(int index, int, const QString &path) override
    {
        special << QStringLiteral("%1:%2").arg(index).arg(QFileInfo(path).fileName());
        return true;
    }
    // The flag is written as 0 or 1, so a .lin file that set the channel to 9600 is logged as "lin
    // 9600 1", and a .linlist at the old rate as "linlist 19200 0".
    void beforeListFile(const QString &suffix, uint32_t rate, bool reinitialised) override
    {
        lists << QStringLiteral("%1 %2 %3").arg(suffix).arg(rate).arg(reinitialised);
    }
    void senderProgress(int process, int frames) override { progress << process << frames; }
};

// A link without hardware: it answers 0 to every call and notes the rate of each init(), which
// shows whether a test file made the loader set up the channel again.
class RecordingLink : public ChipLink
{
public:
    // Not owned. The loader owns the link, so the list has to outlive the loader; the tests
    // declare it first for that reason to hold.
    QList<uint32_t> *inits;
    explicit RecordingLink(QList<uint32_t> *i) : inits(i) {}
    int init(uint32_t baud, bool) override
    {
        *inits << baud;
        return 0;
    }
    int initEx(uint32_t) override { return 0; }
    int setSupply(int) override { return 0; }
    int transfer(const LIN_EX_MSG *, LIN_EX_MSG *, int) override { return 0; }
    int udsRequest(const LIN_UDS_ADDR &, const QByteArray &) override { return 0; }
    int udsResponse(const LIN_UDS_ADDR &, QByteArray *, int) override { return 0; }
    QList<LIN_EX_MSG> udsFrames() override { return {}; }
};

// Stands in for a sender thread. It reports one frame and one progress value, then ends at once,
// or stays alive until stopped if hold is set. hold and frames must be set before start(), because
// run() reads them in the new thread.
class FakeSender : public QThread
{
    Q_OBJECT
public:
    // Atomic because the stop callback writes it from another thread while run() polls it.
    std::atomic<bool> stop{false};
    bool hold = false; // runs until stopped
    int frames = 0;
signals:
    // The argument list has to fit ChipLoader::on_gotNewData, and the one below
    // on_currentProgress; fakeSending() connects them.
    void dataSended(int DevHandle, char LINIndex, QList<LIN_EX_MSG> MsgList);
    void currentProgress(int process);

protected:
    void run() override
    {
        // One frame, however many the file has, so the number of relayed frames equals the number
        // of senders that ran.
        emit dataSended(1, 0, QList<LIN_EX_MSG>() << LIN_EX_MSG{});
        emit currentProgress(frames);
        // Polls in real milliseconds, not on the virtual clock. A held sender does not end by
        // itself: if the loader failed to stop it, the run would hang until the wait in run()
        // gives up.
        while (hold && !stop)
            msleep(1);
    }
};

// Shared between a test and the callbacks of fakeSending(). There is one entry in configs per
// sender created, so its size tells how many files got as far as sending.
struct SenderLog
{
    QList<LIN_CONFIG> configs;
    int stops = 0;
    bool hold = false;
};

// Builds the callbacks by which the loader reads a test file and creates, connects, starts and
// stops its sender. They keep the pointer to the log, which therefore has to live as long as the
// loader.
TestFileSending fakeSending(SenderLog *log)
{
    TestFileSending s;
    s.read = [](const QString &path) {
        QList<LIN_EX_MSG> l;
        // Judges by the path and does not open the file. A name with "empty" in it yields no
        // frames, any other yields two, so the name given to a test file matters.
        if (!path.contains(QLatin1String("empty")))
            l << LIN_EX_MSG{} << LIN_EX_MSG{};
        return l;
    };
    s.create = [log](const DEV_STATE &dev, int ch, const QList<LIN_EX_MSG> &frames, QMutex *lock) -> QThread * {
        Q_UNUSED(lock)
        log->configs << dev.LINConfig[ch];
        auto *t = new FakeSender;
        t->hold = log->hold;
        t->frames = frames.size();
        return t;
    };
    s.link = [](QThread *t, ChipLoader *loader) {
        // The cast holds because create above makes nothing but FakeSender objects.
        auto *sender = static_cast<FakeSender *>(t);
        // The signal comes from the sender's thread and the loader object belongs to the test's
        // thread, so the call is queued and needs a turning event loop to arrive.
        QObject::connect(sender, &FakeSender::dataSended, loader, &ChipLoader::on_gotNewData);
        QObject::connect(sender, &FakeSender::currentProgress, loader, &ChipLoader::on_currentProgress);
    };
    s.start = [](QThread *t) { t->start(); };
    // Just raises the flag and returns; the thread ends at its next poll, about a millisecond
    // later.
    s.stop = [log](QThread *t) {
        ++log->stops;
        static_cast<FakeSender *>(t)->stop = true;
    };
    return s;
}

} // namespace

// QtTest calls init() and cleanup() around every data row, not once per function, so each row
// starts on a bench that has been set up anew. The call log, the faults and the chip settings
// belong to the bench and are shared by the tests.
class TestChipLoaderFlows : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void cleanupTestCase() { SimChipBench::tearDown(); }

    void indieProgramsTheChip_data();
    void indieProgramsTheChip();
    void indieFailures_data();
    void indieFailures();
    void badImagesSendNothing_data();
    void badImagesSendNothing();
    void unpluggedAdapterFailsTheChannelStart();
    void indieStopEndsTheRun();
    void tinychipProgramsTheChip_data();
    void tinychipProgramsTheChip();
    void tinychipEraseWait_data();
    void tinychipEraseWait();
    void tinychipFailures_data();
    void tinychipFailures();
    void tinychipStopAbortsTheDownload();
    void stoppedRunPutsNothingMoreOnTheBus();
    void adapterLostMidDownload();
    void tinychipStartAddressPerModel_data();
    void tinychipStartAddressPerModel();
    void tinychipNodeAddressingLimit();
    void testFilePhase();
    void testFilesNotAfterAFailure();
    void stopDuringATestFile();
    void unsendableTestFileFailsTheRun_data();
    void unsendableTestFileFailsTheRun();
    void testFileHooks();

private:
    QString write(const QString &name, const QByteArray &content);
    // One folder for all tests. Files of the same name are overwritten, but nothing is removed in
    // between, so no test may write missing.lin, which another test needs to be absent.
    QTemporaryDir m_dir;
};

// Truncates an existing file and returns its path, or an empty string if it cannot be opened. The
// file is closed when f goes out of scope, so the content is on disk before a loader reads it.
QString TestChipLoaderFlows::write(const QString &name, const QByteArray &content)
{
    const QString path = m_dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    f.write(content);
    return path;
}

void TestChipLoaderFlows::init()
{
    QVERIFY(SimChipBench::setUp());
    // Several tests compare whole-log counts with 0 or 3, so calls made by earlier tests or by the
    // set-up must not be left in the log.
    clearCallLog();
}

void TestChipLoaderFlows::cleanup()
{
    // A fault with count -1 does not run out, so it has to be taken away before the next row.
    clearFaults();
}

void TestChipLoaderFlows::indieProgramsTheChip_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("hex");
    QTest::addColumn<int>("size");
    // Mode 0 images start 8 bytes above 0x1C00, mode 1 images right at it. In both modes the
    // result is read back from 0x1C00.
    QTest::newRow("mode 0, HEX at 0x1C08") << 0 << true << 1000;
    QTest::newRow("mode 0, binary") << 0 << false << 3000;
    QTest::newRow("mode 1, binary") << 1 << false << 1000;
    QTest::newRow("mode 1, HEX at 0x1C00") << 1 << true << 2500;
}

void TestChipLoaderFlows::indieProgramsTheChip()
{
    QFETCH(int, mode);
    QFETCH(bool, hex);
    QFETCH(int, size);
    const QByteArray image = pattern(size, mode * 7 + size);
    // The file suffix selects how the image is read. A binary carries no address, so a start
    // address is given for the HEX form alone.
    const QString path = hex ? write(QStringLiteral("indie.hex"), hexImage(mode == 0 ? 0x1C08 : 0x1C00, image))
                             : write(QStringLiteral("indie.bin"), image);
    IndieChipConfig cfg;
    QVERIFY(indieChipConfig("indie2", &cfg));
    // Chip and run record must agree on the mode, so the same value goes into both. The rest of
    // the chip's settings is kept by reading them first.
    cfg.mode = mode;
    QVERIFY(setIndieChipConfig("indie2", cfg));

    Indie_LIN_Loader loader(runRecord(1, path, mode));
    const Outcome o = run(&loader);
    QCOMPARE(o.ends, 1);
    QVERIFY2(o.ok, qPrintable(o.last()));
    QVERIFY(o.last().startsWith(QStringLiteral("升级成功! 耗时")));
    QVERIFY(o.states.contains(QStringLiteral("正在升级固件...")));
    const IndieChipState st = indieChipState("indie2");
    QVERIFY(st.imageChecked);
    QCOMPARE(st.exits, 1);
    // The same framing the loader's own code base provides supplies the expected bytes, so this
    // compare is about the transfer: what was framed must stand in the chip unchanged. Hex text
    // makes a mismatch readable.
    const IndieFraming f = IndieFraming::frame(image, mode);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(st.memory.data()) + 0x1C00, f.framed.size()).toHex(),
             f.framed.toHex());
    // The sync break of the channel start-up comes first, kind 5 on LIN2.
    QVERIFY(!o.frames.isEmpty());
    // High nibble 5 for the kind, low nibble 1 for the channel counted from 0.
    QCOMPARE(int(o.frames.first().ChannelKind), 0x51);
    // Progress rises to 1000 and never beyond.
    QCOMPARE(*std::max_element(o.processes.begin(), o.processes.end()), 1000);
}

// Each row puts a fault on one step. count says how many answers it spoils, -1 meaning all of
// them. requests is how often the loader must have sent that step's request, and so pins down the
// number of attempts. An empty text means the last state is not checked.
void TestChipLoaderFlows::indieFailures_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("request"); // requests of the step
    QTest::addColumn<int>("requests");

    QTest::newRow("no handshake answer") << int(IndieStep::Handshake) << int(ChipFault::NoAnswer) << -1 << false
                                         << "握手无应答！" << QByteArray("\x20\x00", 2) << 10;
    // A wrong answer ends the handshake at once, while silence is tried ten times; the two rows
    // keep these cases apart.
    QTest::newRow("wrong handshake") << int(IndieStep::Handshake) << int(ChipFault::Wrong) << 1 << false
                                     << "握手出错！" << QByteArray("\x20\x00", 2) << 1;
    QTest::newRow("enter unanswered") << int(IndieStep::Enter) << int(ChipFault::NoAnswer) << -1 << false
                                      << "进入编程模式无应答！" << QByteArray("\x20\x01", 2) << 5;
    QTest::newRow("enter refused") << int(IndieStep::Enter) << int(ChipFault::Negative) << 1 << false
                                   << "进入编程模式出错！" << QByteArray("\x20\x01", 2) << 1;
    // Missing answers to block data do not fail the run. The image has two blocks, so two requests
    // mean that neither block was sent again.
    QTest::newRow("silent block data goes on") << int(IndieStep::BlockData) << int(ChipFault::NoAnswer) << -1
                                               << true << "" << QByteArray("\x21", 1) << 2;
    QTest::newRow("block start unanswered") << int(IndieStep::BlockStart) << int(ChipFault::NoAnswer) << 1 << false
                                            << "发送程序起始地址无响应！" << QByteArray("\x20\xE0", 2) << 1;
    // Wrong answers are tried five times here, whereas the row above ends after a single
    // unanswered request.
    QTest::newRow("block start wrong five times")
        << int(IndieStep::BlockStart) << int(ChipFault::Wrong) << 5 << false << "发送程序起始地址响应出错！"
        << QByteArray("\x20\xE0", 2) << 5;
    QTest::newRow("image check fails") << int(IndieStep::ImageCheck) << int(ChipFault::Wrong) << -1 << false
                                       << "文件校验错误！" << QByteArray("\x20\xE1", 2) << 3;
    // Two of three checks are spoiled and the third passes: three requests and a good run. With
    // the fault left on, as in the row before, the third failure is final.
    QTest::newRow("image check once wrong") << int(IndieStep::ImageCheck) << int(ChipFault::Wrong) << 2 << true << ""
                                            << QByteArray("\x20\xE1", 2) << 3;
    // The run counts as successful when the exit gets no answer, but not when it gets a wrong one,
    // as the next row shows.
    QTest::newRow("exit unanswered counts as left") << int(IndieStep::Exit) << int(ChipFault::NoAnswer) << 1 << true
                                                    << "" << QByteArray("\x20\x02", 2) << 1;
    QTest::newRow("exit refused") << int(IndieStep::Exit) << int(ChipFault::Wrong) << 1 << false
                                  << "退出编程模式错误！" << QByteArray("\x20\x02", 2) << 1;
}

void TestChipLoaderFlows::indieFailures()
{
    QFETCH(int, step);
    QFETCH(int, fault);
    QFETCH(int, count);
    QFETCH(bool, ok);
    QFETCH(QString, text);
    QFETCH(QByteArray, request);
    QFETCH(int, requests);
    const QString path = write(QStringLiteral("f.bin"), pattern(600, 3)); // two blocks
    QVERIFY(failIndieStep("indie1", IndieStep(step), ChipFault(fault), count));
    Indie_LIN_Loader loader(runRecord(0, path));
    const Outcome o = run(&loader);
    QCOMPARE(o.ends, 1);
    QCOMPARE(o.ok, ok);
    // Rows with an empty text are those that succeed; their last state contains a duration and is
    // left out here.
    if (!text.isEmpty())
        QCOMPARE(o.last(), text);
    QCOMPARE(calls("LIN_UDS_Request", 0, request), requests);
    if (step == int(IndieStep::Handshake) && count < 0) {
        // Ten power cycles of 500 ms.
        int offs = 0;
        // Counts the calls that switch the supply off, so each cycle of off and on is counted
        // once. The total matches the ten handshake requests.
        for (const CallRecord &c : callLog("LIN_EX_SetVbatOut"))
            if (c.channel == 0 && c.args == "0")
                ++offs;
        QCOMPARE(offs, 10);
    }
    // The progress text belongs to an answered block. With every block silent it must not appear,
    // even though the run goes on to succeed.
    if (step == int(IndieStep::BlockData))
        QVERIFY(!o.states.contains(QStringLiteral("正在升级固件...")));
}

// Images the loader has to refuse before it sends anything. reason is a fragment expected in the
// error text, such as the start address or the number of the faulty line; where it is empty, the
// fixed beginning of the text is all that counts.
void TestChipLoaderFlows::badImagesSendNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("reason"); // part of the text
    QTest::newRow("HEX at 0x1C10") << "at1c10.hex" << hexImage(0x1C10, pattern(64, 1)) << 0 << "0x1c10";
    QTest::newRow("bad checksum after a good line")
        << "sum.hex" << record(0, 0x1C00, pattern(16, 1)) + QByteArray(":021C100001020F\n:00000001FF\n") << 0 << "2";
    // The first record covers 0x1C00 to 0x1C0F, the second 0x1C04 to 0x1C13; they share 12
    // addresses with different data.
    QTest::newRow("overlapping records")
        << "overlap.hex" << record(0, 0x1C00, pattern(16, 1)) + record(0, 0x1C04, pattern(16, 2)) + ":00000001FF\n"
        << 0 << "";
    // Just over the limit: 0xE3F9 bytes from 0x1C08 put the last byte at 0x10000, the first
    // address that does not fit into 16 bits.
    QTest::newRow("too large for 16-bit addresses") << "big.bin" << pattern(0xE400 - 7, 3) << 0 << "";
    QTest::newRow("far too large") << "huge.bin" << pattern(0x20000, 3) << 0 << "";
    QTest::newRow("mode 1 shorter than its header place") << "short.bin" << pattern(0x80, 3) << 1 << "";
    QTest::newRow("empty") << "empty.bin" << QByteArray() << 0 << "";
}

void TestChipLoaderFlows::badImagesSendNothing()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(int, mode);
    QFETCH(QString, reason);
    Indie_LIN_Loader loader(runRecord(0, write(name, content), mode));
    const Outcome o = run(&loader);
    QCOMPARE(o.ends, 1);
    QVERIFY(!o.ok);
    QVERIFY2(o.last().startsWith(QStringLiteral("App文件错误：")), qPrintable(o.last()));
    QVERIFY2(o.last().contains(reason, Qt::CaseInsensitive), qPrintable(o.last()));
    // Counts the requests of all channels. Zero proves that the file was checked before the first
    // request and not somewhere during the run.
    QCOMPARE(callCount("LIN_UDS_Request"), 0);
    QCOMPARE(indieChipState("indie1").handshakes, 0);
}

void TestChipLoaderFlows::unpluggedAdapterFailsTheChannelStart()
{
    QVERIFY(unplug(SimChipBench::Handle));
    Indie_LIN_Loader indie(runRecord(0, write(QStringLiteral("u.bin"), pattern(100, 1))));
    const Outcome a = run(&indie);
    // A channel that cannot be started is reported by initFailed in place of processEnd, so ends
    // stays 0. Code that waits for processEnd alone would miss this case; both loader families are
    // held to it.
    QVERIFY(a.initFailed);
    QCOMPARE(a.ends, 0);
    Tinychip_LIN_Loader tiny(runRecord(2, write(QStringLiteral("u2.bin"), pattern(100, 1)), 0, 0x7F));
    const Outcome b = run(&tiny);
    QVERIFY(b.initFailed);
    QCOMPARE(b.ends, 0);
}

void TestChipLoaderFlows::indieStopEndsTheRun()
{
    Indie_LIN_Loader loader(runRecord(0, write(QStringLiteral("s.bin"), pattern(3000, 5))));
    // The direct connection runs the lambda inside the loader's emit, so the stop is set before
    // the loader takes its next step. The loader as context would otherwise have the call queued
    // to the test's thread, and more blocks could go out first.
    connect(
        &loader, &ChipLoader::LoaderState, &loader,
        [&loader](int, const QString &s) {
            if (s == QStringLiteral("正在升级固件..."))
                loader.requestStop();
        },
        Qt::DirectConnection);
    const Outcome o = run(&loader);
    QCOMPARE(o.ends, 1);
    QVERIFY(!o.ok);
    QCOMPARE(o.last(), QStringLiteral("烧写已停止！"));
    QCOMPARE(calls("LIN_UDS_Request", 0, QByteArray("\x20\xE1", 2)), 0);
    // 600 bytes already fill two blocks, so 3000 leave work to do. One block request means that
    // the stop took effect right after the first block.
    QCOMPARE(calls("LIN_UDS_Request", 0, QByteArray("\x21", 1)), 1);
}

// The image is padded to the next multiple of 512 before it is cut into blocks. 1500 bytes become
// 1536: three blocks of 512, or one of 1024 and one of 512.
void TestChipLoaderFlows::tinychipProgramsTheChip_data()
{
    QTest::addColumn<int>("blockSize");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("blocks");
    QTest::newRow("512-byte blocks") << 512 << 1500 << 19200 << 3;
    QTest::newRow("1024-byte blocks, last 512") << 1024 << 1500 << 115200 << 2;
    // A size that is already a multiple of 512 still grows by 512: 1024 becomes 1536, which is six
    // blocks of 256 rather than four.
    QTest::newRow("whole blocks gain one") << 256 << 1024 << 9600 << 6;
}

void TestChipLoaderFlows::tinychipProgramsTheChip()
{
    QFETCH(int, blockSize);
    QFETCH(int, size);
    QFETCH(int, speed);
    QFETCH(int, blocks);
    TinychipChipConfig cfg;
    QVERIFY(tinychipChipConfig("tiny3", &cfg));
    // The chip announces its block size and the loader has to take it over, which the check on
    // blockSize() after the run confirms.
    cfg.blockSize = uint16_t(blockSize);
    cfg.blockWaitMs = 1;
    QVERIFY(setTinychipChipConfig("tiny3", cfg));
    const QByteArray image = pattern(size, blockSize);
    Tinychip_LIN_Loader loader(runRecord(2, write(QStringLiteral("t.hex"), hexImage(0x3000, image)), 0, 0x7F));
    // Rate for the download, set before the run. The channel itself starts at 19200 and must be
    // back there at the end.
    loader.setSpeedValue(speed);
    const Outcome o = run(&loader);
    QCOMPARE(o.ends, 1);
    QVERIFY2(o.ok, qPrintable(o.last()));
    QVERIFY(o.states.contains(QStringLiteral("固件校验成功！")));
    QVERIFY(o.states.contains(QStringLiteral("芯片连接成功！")));
    QVERIFY(o.states.filter(QStringLiteral("升级成功! 耗时")).size() == 1);
    QCOMPARE(loader.blockSize(), blockSize);
    const TinychipChipState st = tinychipChipState("tiny3");
    QVERIFY(st.verified);
    QVERIFY(st.finished);
    QCOMPARE(st.blocksAccepted, blocks);
    // Integer division, then one more unit: 1500 / 512 = 2, so 3 * 512 = 1536; 1024 / 512 = 2
    // gives 1536 as well. The filling that follows the image is 0xFF.
    const int padded = (size / 512 + 1) * 512;
    QCOMPARE(int(st.syncSize), padded);
    QByteArray expect = image + QByteArray(padded - size, char(0xFF));
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(st.flash.data()) + 0x3000, padded).toHex(), expect.toHex());
    // Chip and channel are back at the channel's rate.
    QCOMPARE(st.baud, 19200u);
    QCOMPARE(channelState(BusKind::Lin, SimChipBench::Handle, 2).bitrate, 19200u);
    // Counts every block request whatever its number, so a block sent twice would show even if the
    // chip accepted the repeat.
    QCOMPARE(calls("LIN_UDS_Request", 2, QByteArray("\x36", 1)), blocks);
}

// The wait after the erase depends on the chip model. The limits leave room for the requests
// around the wait; the address differs because each model has its own start address.
void TestChipLoaderFlows::tinychipEraseWait_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("minMs");
    QTest::addColumn<int>("maxMs");
    QTest::newRow("TCPL01x") << 0 << 0x3000 << 800 << 1400;
    QTest::newRow("TCM33x") << 2 << 0x2800 << 1500 << 2100;
}

void TestChipLoaderFlows::tinychipEraseWait()
{
    QFETCH(int, model);
    QFETCH(int, address);
    QFETCH(int, minMs);
    QFETCH(int, maxMs);
    TinychipChipConfig cfg;
    QVERIFY(tinychipChipConfig("tiny4", &cfg));
    cfg.model = model;
    QVERIFY(setTinychipChipConfig("tiny4", cfg));
    Tinychip_LIN_Loader loader(runRecord(3, write(QStringLiteral("e.hex"), hexImage(address, pattern(100, 2))), model, 0x7F));
    const Outcome o = run(&loader);
    QVERIFY2(o.ok, qPrintable(o.last()));
    const QList<long long> erase = callTimes("LIN_UDS_Request", 3, QByteArray("\x31\x02", 2));
    const QList<long long> download = callTimes("LIN_UDS_Request", 3, QByteArray("\x34\x01", 2));
    // Both sizes are checked before first() is used, which needs a non-empty list. A single erase
    // request also rules out that a repeat has stretched the gap.
    QCOMPARE(erase.size(), 1);
    QCOMPARE(download.size(), 1);
    // From the erase request to the download request, in whole milliseconds; the part below a
    // millisecond is cut off.
    const long long gapMs = (download.first() - erase.first()) / 1000;
    QVERIFY2(gapMs >= minMs && gapMs <= maxMs, qPrintable(QString::number(gapMs)));
    QCOMPARE(int(tinychipChipState("tiny4").syncStart), address);
}

// The columns work as in indieFailures_data(), but without one for the result: an empty text
// stands for a run that succeeds.
void TestChipLoaderFlows::tinychipFailures_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("requests");
    QTest::newRow("no session answer") << int(TinychipStep::Connect) << int(ChipFault::NoAnswer) << -1
                                       << "握手无应答！" << QByteArray("\x10\x02", 2) << 3;
    QTest::newRow("rate refused") << int(TinychipStep::BaudSelect) << int(ChipFault::Negative) << 1
                                  << "设置波特率出错！" << QByteArray("\x87\x01", 2) << 1;
    QTest::newRow("seed unanswered") << int(TinychipStep::Seed) << int(ChipFault::NoAnswer) << 1 << "安全访问无应答！"
                                     << QByteArray("\x27\x01", 2) << 1;
    QTest::newRow("sync unanswered") << int(TinychipStep::Sync) << int(ChipFault::NoAnswer) << 1
                                     << "同步升级信息无应答！" << QByteArray("\x2E\x01", 2) << 1;
    // Refusals of the erase are tried again up to six requests in all, while a refused rate or
    // verification ends the run at the first answer.
    QTest::newRow("erase refused six times") << int(TinychipStep::Erase) << int(ChipFault::Negative) << -1
                                             << "擦除固件出错！" << QByteArray("\x31\x02", 2) << 6;
    QTest::newRow("download request unanswered") << int(TinychipStep::RequestDownload) << int(ChipFault::NoAnswer)
                                                 << 1 << "请求下载无应答！" << QByteArray("\x34\x01", 2) << 1;
    // A silent chip counts against the block's attempts.
    QTest::newRow("silent block") << int(TinychipStep::BlockCheck) << int(ChipFault::NoAnswer) << -1
                                  << "升级数据无应答！" << QByteArray("\x36\x01", 2) << 11;
    QTest::newRow("wrong block answers") << int(TinychipStep::BlockCheck) << int(ChipFault::Wrong) << -1
                                         << "发送升级数据出错！" << QByteArray("\x36\x01", 2) << 11;
    // Nine silent answers, then a good one: ten requests for the first block and a successful run.
    // With the fault left on, the loader gives up after the eleventh. The head 36 01 includes the
    // block number, so later blocks do not add to the count.
    QTest::newRow("block answered the tenth time") << int(TinychipStep::BlockCheck) << int(ChipFault::NoAnswer) << 9
                                                   << "" << QByteArray("\x36\x01", 2) << 10;
    QTest::newRow("transfer exit refused") << int(TinychipStep::TransferExit) << int(ChipFault::Wrong) << 1
                                           << "退出升级出错！" << QByteArray("\x37\x01", 2) << 1;
    // An unanswered verification never passes.
    QTest::newRow("verification unanswered") << int(TinychipStep::Verify) << int(ChipFault::NoAnswer) << -1
                                             << "固件校验无应答！" << QByteArray("\x31\x01\x02\x02", 4) << 11;
    // The head needs four bytes here: 31 is also the first byte of the erase request, which goes
    // on with 02.
    QTest::newRow("verification refused") << int(TinychipStep::Verify) << int(ChipFault::Negative) << 1
                                          << "固件校验错误！" << QByteArray("\x31\x01\x02\x02", 4) << 1;
}

void TestChipLoaderFlows::tinychipFailures()
{
    QFETCH(int, step);
    QFETCH(int, fault);
    QFETCH(int, count);
    QFETCH(QString, text);
    QFETCH(QByteArray, request);
    QFETCH(int, requests);
    QVERIFY(failTinychipStep("tiny3", TinychipStep(step), ChipFault(fault), count));
    Tinychip_LIN_Loader loader(runRecord(2, write(QStringLiteral("t.bin"), pattern(700, 9)), 0, 0x7F));
    const Outcome o = run(&loader);
    QCOMPARE(o.ends, 1);
    QCOMPARE(o.ok, text.isEmpty());
    if (!text.isEmpty())
        QCOMPARE(o.last(), text);
    QCOMPARE(calls("LIN_UDS_Request", 2, request), requests);
    // A failed run must not have brought the chip to its finished state, whichever step went
    // wrong.
    if (!o.ok)
        QVERIFY(!tinychipChipState("tiny3").finished);
}

void TestChipLoaderFlows::tinychipStopAbortsTheDownload()
{
    Tinychip_LIN_Loader loader(runRecord(2, write(QStringLiteral("stop.bin"), pattern(4000, 4)), 0, 0x7F));
    // Direct, so that the stop is in force before the loader sends the next block.
    connect(
        &loader, &ChipLoader::LoaderState, &loader,
        [&loader](int, const QString &s) {
            if (s == QStringLiteral("正在升级固件..."))
                loader.requestStop();
        },
        Qt::DirectConnection);
    const Outcome o = run(&loader);
    QCOMPARE(o.ends, 1);
    QVERIFY(!o.ok);
    QCOMPARE(o.last(), QStringLiteral("烧写已停止！"));
    // Neither transfer exit nor verification after an aborted download.
    QCOMPARE(calls("LIN_UDS_Request", 2, QByteArray("\x37\x01", 2)), 0);
    QCOMPARE(calls("LIN_UDS_Request", 2, QByteArray("\x31\x01\x02\x02", 4)), 0);
    QVERIFY(!o.states.contains(QStringLiteral("升级成功! 耗时0秒")));
    QVERIFY(!tinychipChipState("tiny3").finished);

    // A sync that announces block size 0 is a wrong answer.
    SimChipBench::setUp();
    TinychipChipConfig cfg;
    QVERIFY(tinychipChipConfig("tiny3", &cfg));
    // init() ran once for this test, so the bench was set up again above to clear away the aborted
    // download. The block size comes from the chip's sync answer, and an image cannot be divided
    // into blocks of 0 bytes; the run must end at that answer.
    cfg.blockSize = 0;
    QVERIFY(setTinychipChipConfig("tiny3", cfg));
    Tinychip_LIN_Loader zero(runRecord(2, write(QStringLiteral("z.bin"), pattern(100, 4)), 0, 0x7F));
    const Outcome z = run(&zero);
    QVERIFY(!z.ok);
    QCOMPARE(z.last(), QStringLiteral("固件升级信息同步请求出错！"));
}

void TestChipLoaderFlows::adapterLostMidDownload()
{
    // The adapter goes away during the download: the pass fails with the
    // adapter's text at once, the run ends once.
    Tinychip_LIN_Loader loader(runRecord(2, write(QStringLiteral("lost.bin"), pattern(4000, 4)), 0, 0x7F));
    // Direct as well: the adapter is gone before the emitting code continues, so the next transfer
    // is the one that meets the error.
    connect(
        &loader, &ChipLoader::LoaderState, &loader,
        [](int, const QString &s) {
            if (s == QStringLiteral("正在升级固件..."))
                unplug(SimChipBench::Handle);
        },
        Qt::DirectConnection);
    const Outcome o = run(&loader);
    QCOMPARE(o.ends, 1);
    QVERIFY(!o.ok);
    QCOMPARE(o.last(), QStringLiteral("发送LIN数据出错！"));
}

// An image must begin at the start address of the chosen model: 0x3000 for model 0, 0x2000 for
// model 3, 0x4000 for model 4. The refused rows use an address that is right for another model.
void TestChipLoaderFlows::tinychipStartAddressPerModel_data()
{
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("address");
    QTest::addColumn<bool>("ok");
    QTest::newRow("TCPL08x at 0x4000") << 4 << 0x4000 << true;
    QTest::newRow("TCPL08x, image for 0x3000") << 4 << 0x3000 << false;
    QTest::newRow("TCPL01x, image for 0x4000") << 0 << 0x4000 << false;
    QTest::newRow("TCPL03x at 0x2000") << 3 << 0x2000 << true;
}

void TestChipLoaderFlows::tinychipStartAddressPerModel()
{
    QFETCH(int, model);
    QFETCH(int, address);
    QFETCH(bool, ok);
    TinychipChipConfig cfg;
    QVERIFY(tinychipChipConfig("tiny3", &cfg));
    // The simulated chip and the run record get the same model, so a refusal can come from the
    // address alone.
    cfg.model = model;
    QVERIFY(setTinychipChipConfig("tiny3", cfg));
    Tinychip_LIN_Loader loader(runRecord(2, write(QStringLiteral("m.hex"), hexImage(address, pattern(64, 1))), model, 0x7F));
    const Outcome o = run(&loader);
    QCOMPARE(o.ok, ok);
    if (!ok) {
        QVERIFY(o.last().startsWith(QStringLiteral("App文件错误：")));
        QCOMPARE(callCount("LIN_UDS_Request"), 0);
    } else {
        QCOMPARE(int(tinychipChipState("tiny3").syncStart), address);
    }
}

void TestChipLoaderFlows::tinychipNodeAddressingLimit()
{
    // AutoAssignNAD() is called directly, without start(), so nobody else sets up the channel; the
    // test has to do it.
    QCOMPARE(LIN_EX_Init(kHandle, 2, 19200, 1), 0);
    Tinychip_LIN_Loader loader(runRecord(2, QString(), 0, 0x7F));
    QStringList states;
    connect(&loader, &ChipLoader::LoaderState, this, [&](int, const QString &s) { states << s; });
    // 16 nodes are refused as a whole: no frame goes out, not even the broadcast steps.
    QVERIFY(!loader.AutoAssignNAD(16));
    QCOMPARE(callCount("LIN_EX_MasterTransfer"), 0);
    QVERIFY(states.last().startsWith(QStringLiteral("自动分配NAD出错！")));
    // No node: the three broadcast steps only.
    QVERIFY(loader.AutoAssignNAD(0));
    // The log still stood at 0 after the refused call, so all three transfers belong to this one.
    QCOMPARE(callCount("LIN_EX_MasterTransfer"), 3);
}

void TestChipLoaderFlows::testFilePhase()
{
    const QString a = write(QStringLiteral("a.linlist"), "x");
    const QString b = write(QStringLiteral("b.txt"), "x");
    // The one file with meaningful content: the loader takes the rate from it, past a comment
    // line. The others may hold anything, as the fake reader does not open them.
    const QString c = write(QStringLiteral("c.LIN"), "*comment\nLINBAUDRATE = 10417\n");
    const QString d = write(QStringLiteral("d.csv"), "x");
    SenderLog log;
    QList<uint32_t> inits;
    ChipRun r = runRecord(0, QString());
    r.testFiles = QStringList{a, b, c, d, b, a};
    ScriptedLoader loader(r);
    loader.setLink(std::make_unique<RecordingLink>(&inits));
    loader.setTestFileSending(fakeSending(&log));
    const Outcome o = run(&loader);
    QCOMPARE(o.ends, 1);
    QVERIFY(o.ok);
    // Six files: 0/166 for the first, 333/500 for the third, 833/1000 for the sixth.
    QCOMPARE(o.states, QStringList({"开始发送第1个测试文件数据...", "第1个测试文件数据发送完毕！",
                                    "开始发送第3个测试文件数据...", "第3个测试文件数据发送完毕！",
                                    "开始发送第6个测试文件数据...", "第6个测试文件数据发送完毕！"}));
    // Start and end of file n lie at (n - 1) * 1000 / 6 and n * 1000 / 6, rounded down: file 3
    // runs from 333 to 500. Skipped files leave gaps, such as 500 to 833.
    QCOMPARE(o.processes, QList<int>({0, 166, 333, 500, 833, 1000}));
    // The ".lin" file re-initialised the channel; every sender got master
    // mode, the supply on and the rate in force.
    QCOMPARE(inits, QList<uint32_t>({10417}));
    // Three senders for six files, and the .linlist sent twice because it is listed twice;
    // duplicates are not dropped.
    QCOMPARE(log.configs.size(), 3);
    QCOMPARE(log.configs.at(0).Baudrate, 19200u);
    QCOMPARE(log.configs.at(1).Baudrate, 10417u);
    for (const LIN_CONFIG &cfg : log.configs) {
        QCOMPARE(int(cfg.MasterMode), 1);
        QCOMPARE(int(cfg.VbatOut), 1);
    }
    QCOMPARE(o.frames.size(), 3); // one frame relayed per sender

    // Melexis-style progress: 0 and 1000 for every file; no files: no texts.
    ScriptedLoader whole(r);
    whole.perFile = false;
    whole.setLink(std::make_unique<RecordingLink>(&inits));
    whole.setTestFileSending(fakeSending(&log));
    QCOMPARE(run(&whole).processes, QList<int>({0, 1000, 0, 1000, 0, 1000}));
    r.testFiles.clear();
    ScriptedLoader none(r);
    none.setTestFileSending(fakeSending(&log));
    const Outcome n = run(&none);
    QVERIFY(n.ok);
    QVERIFY(n.states.isEmpty());
}

void TestChipLoaderFlows::testFilesNotAfterAFailure()
{
    SenderLog log;
    ChipRun r = runRecord(0, QString());
    r.testFiles = QStringList{write(QStringLiteral("a.linlist"), "x")};
    ScriptedLoader loader(r);
    loader.programOk = false;
    loader.setTestFileSending(fakeSending(&log));
    const Outcome o = run(&loader);
    QCOMPARE(o.ends, 1);
    QVERIFY(!o.ok);
    // The programming text is the only one: no test file was announced, and the empty log below
    // shows that none got a sender.
    QCOMPARE(o.states, QStringList({"failed"}));
    QVERIFY(log.configs.isEmpty());
}

void TestChipLoaderFlows::stoppedRunPutsNothingMoreOnTheBus()
{
    // The stop comes as the security access begins, before its first
    // request: the loader has no look at the stop between the requests of
    // one step, the link refuses them.
    Tinychip_LIN_Loader loader(runRecord(2, write(QStringLiteral("sa.bin"), pattern(400, 4)), 0, 0x7F));
    connect(
        &loader, &ChipLoader::LoaderState, &loader,
        [&loader](int, const QString &s) {
            if (s == QStringLiteral("开始安全访问..."))
                loader.requestStop();
        },
        Qt::DirectConnection);
    // Taken before the run, so the later comparison covers the requests of this run alone.
    const int before = podsim::callCount("LIN_UDS_Request");
    const Outcome o = run(&loader);
    QCOMPARE(o.ends, 1);
    QVERIFY(!o.ok);
    // 27 01 asks for the seed and 27 02 sends the key. Both must be absent, since the stop falls
    // between the announcement of the step and its first request.
    QCOMPARE(calls("LIN_UDS_Request", 2, QByteArray("\x27\x01", 2)), 0);
    QCOMPARE(calls("LIN_UDS_Request", 2, QByteArray("\x27\x02", 2)), 0);
    QVERIFY(podsim::callCount("LIN_UDS_Request") > before); // the steps before it went out
    QVERIFY(!tinychipChipState("tiny3").finished);
}

void TestChipLoaderFlows::stopDuringATestFile()
{
    SenderLog log;
    // The sender will not end by itself, so the run can end only if the loader stops it.
    log.hold = true;
    ChipRun r = runRecord(0, QString());
    r.testFiles = QStringList{write(QStringLiteral("a.linlist"), "x"), write(QStringLiteral("b.linlist"), "x")};
    ScriptedLoader loader(r);
    loader.setTestFileSending(fakeSending(&log));
    connect(
        &loader, &ChipLoader::LoaderState, &loader,
        [&loader](int, const QString &s) {
            if (s.startsWith(QStringLiteral("开始发送第1个")))
                loader.requestStop();
        },
        Qt::DirectConnection);
    const Outcome o = run(&loader);
    QCOMPARE(o.ends, 1);
    QVERIFY(!o.ok);
    // Stopped exactly once, and the second file in the list gets no sender.
    QCOMPARE(log.stops, 1);
    QCOMPARE(log.configs.size(), 1);
    QCOMPARE(o.last(), QStringLiteral("烧写已停止！"));
}

// The bad file stands second in the list, hence the 2 in each text. A missing file and a folder
// share one message, a readable file without frames has its own.
void TestChipLoaderFlows::unsendableTestFileFailsTheRun_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("kind"); // 0 missing, 1 a folder, 2 a file without frames
    QTest::addColumn<QString>("text");
    QTest::newRow("missing") << QStringLiteral("missing.lin") << 0 << QStringLiteral("第2个测试文件无法读取：missing.lin");
    QTest::newRow("folder") << QStringLiteral("folder.linlist") << 1
                            << QStringLiteral("第2个测试文件无法读取：folder.linlist");
    // The name has to contain "empty": that is what makes the fake reader return no frames.
    QTest::newRow("no frames") << QStringLiteral("empty.linlist") << 2
                               << QStringLiteral("第2个测试文件中没有可发送的数据：empty.linlist");
}

void TestChipLoaderFlows::unsendableTestFileFailsTheRun()
{
    QFETCH(QString, name);
    QFETCH(int, kind);
    QFETCH(QString, text);
    QString bad = m_dir.filePath(name);
    // For kind 0 nothing is created and the path points nowhere. The folder carries a .linlist
    // suffix, so it passes the choice by suffix and has to be caught when the file is checked.
    if (kind == 1)
        QVERIFY(QDir(m_dir.path()).mkpath(name));
    else if (kind == 2)
        bad = write(name, "x");
    SenderLog log;
    ChipRun r = runRecord(0, QString());
    r.testFiles = QStringList{write(QStringLiteral("a.linlist"), "x"), bad, write(QStringLiteral("b.linlist"), "x")};
    ScriptedLoader loader(r);
    loader.setTestFileSending(fakeSending(&log));
    // Has to stand before the run. QtTest fails the test if the announced warning does not come,
    // so this also checks that the loader logs it. The name is escaped because its dot would match
    // any character.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("test file not sent.*") + QRegularExpression::escape(name)));
    const Outcome o = run(&loader);
    QCOMPARE(o.ends, 1);
    QVERIFY(!o.ok);
    // The row says which file and why; the file after it is not sent.
    QCOMPARE(o.states, QStringList({"开始发送第1个测试文件数据...", "第1个测试文件数据发送完毕！", text}));
    QCOMPARE(log.configs.size(), 1);
}

void TestChipLoaderFlows::testFileHooks()
{
    SenderLog log;
    QList<uint32_t> inits;
    ChipRun r = runRecord(0, QString());
    // One file for each way through the hooks: a special one, a list at the present rate, and a
    // .lin that changes the rate, here written without spaces around the equals sign.
    r.testFiles = QStringList{write(QStringLiteral("rgb.color.txt"), "x"), write(QStringLiteral("a.linlist"), "x"),
                              write(QStringLiteral("b.lin"), "LINBAUDRATE=9600\n")};
    HookLoader loader(r);
    loader.setLink(std::make_unique<RecordingLink>(&inits));
    loader.setTestFileSending(fakeSending(&log));
    const Outcome o = run(&loader);
    QVERIFY(o.ok);
    QCOMPARE(loader.special, QStringList({"0:rgb.color.txt"}));
    QCOMPARE(loader.lists, QStringList({"linlist 19200 0", "lin 9600 1"}));
    // Two pairs, one for each of the two files that go through a sender; the special file does not
    // take that way.
    QCOMPARE(loader.progress, QList<int>({2, 2, 2, 2})); // each fake sender reports 2 of its 2 frames
    // A failing step before the first file fails the run; nothing is sent.
    SenderLog none;
    HookLoader failing(r);
    failing.addressingOk = false;
    failing.setTestFileSending(fakeSending(&none));
    const Outcome f = run(&failing);
    QVERIFY(!f.ok);
    QCOMPARE(f.last(), QStringLiteral("addressing failed"));
    QVERIFY(none.configs.isEmpty());
}

// The .moc include after this is needed because classes with Q_OBJECT are defined in this source
// file rather than in a header.
FERRO_TEST_MAIN(TestChipLoaderFlows)
#include "tst_chiploader_flows.moc"
