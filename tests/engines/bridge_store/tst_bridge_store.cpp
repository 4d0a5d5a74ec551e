// Storing adapter images in the simulated adapter's user flash: the
// firmware gate, the write plans of the one user-flash writer (bridge,
// relay and key plans, the images of the send lists and PWM outputs), every
// failing step, and the thread that runs the writes.

#include "offlinestore.h"
#include "userflash.h"
#include "podlink.h"
#include "podlink_sim.h"
#include "podlink_sim_bridges.h"
#include "testenv.h"

#include <QSignalSpy>
#include "threadsignalspy.h"
#include <QtTest>

namespace {

// The top bit is clear, so the int(kHandle) casts below keep the value positive.
const uint32_t kHandle = 0x53000101;

// Test bytes that climb by 7 and wrap at 256: seed 1 gives 1, 8, 15, 22. As 7 is odd, the bytes
// repeat only after 256 places, so data shifted by a few bytes does not compare equal. Two
// different small seeds differ at every position, which lets a test tell an old image from a new
// one.
QByteArray pattern(int n, int seed = 1)
{
    QByteArray b(n, '\0');
    for (int i = 0; i < n; ++i)
        b[i] = char((i * 7 + seed) & 0xFF);
    return b;
}

// Takes the length of each logged write, in call order, from the text after the first comma of the
// recorded arguments. std::stoi stops at the first character that is not a digit, so anything
// behind the length does no harm.
QList<int> writeLengths()
{
    QList<int> out;
    for (const podsim::CallRecord &r : podsim::callLog("DEV_WriteUserData")) {
        const auto comma = r.args.find(", ");
        out << std::stoi(r.args.substr(comma + 2));
    }
    return out;
}

// Builds the job for one tool and runs it in the calling thread, without the worker. Only the key
// combination passes frames; the other plans leave them empty.
UserFlash::Result store(const QByteArray &image, const OfflineStore::Params &p, const QByteArray &frames = {})
{
    return UserFlash::write(int(kHandle), OfflineStore::job(image, p, frames));
}

// Reads back through the same driver call the writer verifies with. It therefore adds an entry to
// the call log and is subject to injected read faults: count the reads before calling it, and
// clear the faults first.
QByteArray flash(uint32_t at, int n)
{
    QByteArray b(n, '\0');
    DEV_ReadUserData(int(kHandle), at, reinterpret_cast<uint8_t *>(b.data()), uint32_t(n));
    return b;
}

} // namespace

// Qt Test runs init() and cleanup() around each test function and around each data row, so every
// row starts on a newly created adapter and no injected fault reaches the next one.
class TestBridgeStore : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        podsim::reset();
        podsim::DeviceSetup s;
        s.handle = kHandle;
        std::string error;
        QVERIFY(podsim::createDevice(s, &error));
        QVERIFY(DEV_OpenUsb(int(kHandle)));
        // Drops the open made here from the log. eraseRecovery() relies on it: the single
        // DEV_OpenUsb it expects is the reopening by the writer.
        podsim::clearCallLog();
    }
    void cleanup() { podsim::reset(); }

    void firmwareGate_data();
    void firmwareGate();
    void lowFirmwareText();
    void singleWrite();
    void chunkPlan_data();
    void chunkPlan();
    void combination();
    void faults_data();
    void faults();
    void eraseRecovery();
    void tooLargeErasesNothing();
    void unpluggedMidStore();
    void imageJobs_data();
    void imageJobs();
    void imageFaults_data();
    void imageFaults();
    void occupiedAreaWritesNothing();
    void workerThread();
};

// The tool column is an index into the array in firmwareGate(), so the order there and the numbers
// here must change together. The firmware word holds the major version in its top byte and the
// minor one in the next: 0x01070001 is 1.7.1.
void TestBridgeStore::firmwareGate_data()
{
    QTest::addColumn<int>("tool");
    QTest::addColumn<uint>("firmware");
    QTest::addColumn<QString>("model");
    QTest::addColumn<int>("gate");
    using G = OfflineStore::Gate;
    // This row and the next stand on both sides of the limit: the minimum is 1.7.1, so 1.7.0 asks
    // and 1.7.1 itself already passes.
    QTest::newRow("can2lin 1.7.0 asks") << 0 << 0x01070000u << "KQV0503" << int(G::Ask);
    QTest::newRow("can2lin 1.7.1 goes") << 0 << 0x01070001u << "KQV0503" << int(G::Go);
    QTest::newRow("relay 1.6.7 asks") << 1 << 0x01060007u << "KQV0503" << int(G::Ask);
    QTest::newRow("pwm 1.6.5 goes") << 2 << 0x01060005u << "KQV0503" << int(G::Go);
    // The same version makes the relay merely ask, while a key tool is refused outright.
    QTest::newRow("key 1.6.7 refused") << 3 << 0x01060007u << "KQV0503" << int(G::Refuse);
    QTest::newRow("key KQV0504 exempt") << 3 << 0x01000000u << "KQV0504" << int(G::Go);
    QTest::newRow("combination 1.8.1 refused") << 4 << 0x01080001u << "KQV0505" << int(G::Refuse);
    QTest::newRow("combination KQV0504") << 4 << 0x01080001u << "KQV0504" << int(G::Go);
    QTest::newRow("relay ignores KQV0504") << 1 << 0x01000000u << "KQV0504" << int(G::Ask);
    // With the top bit set the word is negative as a signed number, hence below the minimum, and
    // the gate asks. An unsigned comparison would take it for a very new version and let it go.
    QTest::newRow("signed compare") << 0 << 0x81000000u << "KQV0503" << int(G::Ask);
}

void TestBridgeStore::firmwareGate()
{
    QFETCH(int, tool);
    QFETCH(uint, firmware);
    QFETCH(QString, model);
    QFETCH(int, gate);
    // Must stay in the order of the tool column: 0 CAN-to-LIN, 1 relay, 2 PWM, 3 single key, 4 key
    // combination.
    const OfflineStore::Params p[] = {OfflineStore::can2Lin(), OfflineStore::relay(), OfflineStore::can2Pwm(),
                                      OfflineStore::singleKey(), OfflineStore::keyCombination()};
    QCOMPARE(int(OfflineStore::checkFirmware(firmware, model, p[tool])), gate);
}

// Compares the whole text, line breaks included, and with it how both version words are turned
// into digits: 0x01070000 has to read v1.7.0.
void TestBridgeStore::lowFirmwareText()
{
    QCOMPARE(OfflineStore::lowFirmwareText(0x01070000u, OfflineStore::can2Lin()),
             QStringLiteral("当前固件版本太低，可能会导致此功能不正常，请先升级固件！\n要求的最低固件版本为：v1.7.1\n"
                            "当前固件版本为：v1.7.0\n"));
}

// The bridge plan in its simplest form: one erase, the 312 bytes in one write, one read to verify.
// The counts are checked before flash() and OfflineStore::read() add reads of their own.
void TestBridgeStore::singleWrite()
{
    const QByteArray img = pattern(312);
    QCOMPARE(store(img, OfflineStore::can2Lin()), UserFlash::Result::Ok);
    QCOMPARE(podsim::callCount("DEV_EraseDefaultUserData"), 1);
    QCOMPARE(writeLengths(), QList<int>{312});
    QCOMPARE(podsim::callCount("DEV_ReadUserData"), 1);
    QCOMPARE(flash(0, 312), img);
    QByteArray back;
    QVERIFY(OfflineStore::read(int(kHandle), 312, &back));
    QCOMPARE(back, img);
}

void TestBridgeStore::chunkPlan_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<QList<int>>("lengths");
    // An exact multiple of 5120 must not end in an empty third write; one byte more, in the next
    // row, needs a third write of length 1.
    QTest::newRow("10240") << 10240 << QList<int>{5120, 5120};
    QTest::newRow("10241") << 10241 << QList<int>{5120, 5120, 1};
    QTest::newRow("276") << 276 << QList<int>{276};
}

void TestBridgeStore::chunkPlan()
{
    QFETCH(int, size);
    QFETCH(QList<int>, lengths);
    const QByteArray img = pattern(size);
    QCOMPARE(store(img, OfflineStore::singleKey()), UserFlash::Result::Ok);
    QCOMPARE(writeLengths(), lengths);
    // One read for each chunk written: the key plan verifies piece by piece.
    QCOMPARE(podsim::callCount("DEV_ReadUserData"), lengths.size());
    QCOMPARE(flash(0, size), img);
}

// The head goes to address 0 and the frames to an area of their own at 0x080A0000, in larger
// pieces than the single key plan uses: 25000 = 10240 + 10240 + 4520. The head is written first.
void TestBridgeStore::combination()
{
    const QByteArray head = pattern(228);
    const QByteArray frames = pattern(25000, 3);
    QCOMPARE(store(head, OfflineStore::keyCombination(), frames), UserFlash::Result::Ok);
    // The extra parentheses keep the preprocessor from splitting the braced list at its commas
    // into further macro arguments.
    QCOMPARE(writeLengths(), (QList<int>{228, 10240, 10240, 4520}));
    QCOMPARE(podsim::callCount("DEV_EraseUserData"), 1);
    QCOMPARE(flash(0, 228), head);
    QCOMPARE(flash(0x080A0000u, 25000), frames);
    // Frames beyond 0x20000 bytes erase area 3 as well.
    podsim::clearCallLog();
    // 0x20001 is 131073 bytes, one past the limit, so the second erase must appear with the very
    // first byte too many.
    QCOMPARE(store(head, OfflineStore::keyCombination(), pattern(0x20001)),
             UserFlash::Result::Ok);
    QCOMPARE(podsim::callCount("DEV_EraseUserData"), 2);
}

// Each row breaks one step: either the nth call of the named function fails, or, with an empty
// name, a read succeeds but returns a wrong byte at corruptOffset.
void TestBridgeStore::faults_data()
{
    QTest::addColumn<int>("plan"); // 0 CAN-to-LIN, 1 single keys, 2 combinations
    QTest::addColumn<QString>("function");
    QTest::addColumn<int>("nth");
    QTest::addColumn<int>("corruptOffset"); // >= 0: a read-back byte differs instead
    QTest::addColumn<int>("step");
    using S = UserFlash::Result;
    QTest::newRow("can2lin erase") << 0 << "DEV_EraseDefaultUserData" << 1 << -1 << int(S::EraseFailed);
    QTest::newRow("can2lin write") << 0 << "DEV_WriteUserData" << 1 << -1 << int(S::WriteFailed);
    QTest::newRow("can2lin read") << 0 << "DEV_ReadUserData" << 1 << -1 << int(S::ReadFailed);
    QTest::newRow("can2lin compare first") << 0 << "" << 0 << 0 << int(S::Mismatch);
    // 311 is the last byte of the 312-byte image, so a comparison that stops one short would miss
    // it.
    QTest::newRow("can2lin compare last") << 0 << "" << 0 << 311 << int(S::Mismatch);
    QTest::newRow("keys second chunk write") << 1 << "DEV_WriteUserData" << 2 << -1 << int(S::WriteFailed);
    // The key image has 10241 bytes, hence three chunks; the third read verifies the chunk that
    // holds a single byte.
    QTest::newRow("keys last chunk read") << 1 << "DEV_ReadUserData" << 3 << -1 << int(S::ReadFailed);
    QTest::newRow("keys compare") << 1 << "" << 0 << 17 << int(S::Mismatch);
    QTest::newRow("combination area 2 erase") << 2 << "DEV_EraseUserData" << 1 << -1 << int(S::Erase2Failed);
    // Write 1 is the head and write 2 the first 10240 bytes of the frames; write 3 carries the
    // remaining 9760 of 20000.
    QTest::newRow("combination frame write") << 2 << "DEV_WriteUserData" << 3 << -1 << int(S::WriteFailed);
    QTest::newRow("combination head read") << 2 << "DEV_ReadUserData" << 1 << -1 << int(S::ReadFailed);
}

void TestBridgeStore::faults()
{
    QFETCH(int, plan);
    QFETCH(QString, function);
    QFETCH(int, nth);
    QFETCH(int, corruptOffset);
    QFETCH(int, step);
    if (!function.isEmpty())
        podsim::failCall(function.toStdString(), 0, nth);
    if (corruptOffset >= 0)
        podsim::corruptUserDataReads(kHandle, uint32_t(corruptOffset));
    // The image sizes belong to the rows: they decide how many calls a plan makes, and so which
    // step the nth call is.
    UserFlash::Result got;
    if (plan == 0)
        got = store(pattern(312), OfflineStore::can2Lin());
    else if (plan == 1)
        got = store(pattern(10241), OfflineStore::singleKey());
    else
        got = store(pattern(228), OfflineStore::keyCombination(), pattern(20000));
    QCOMPARE(int(got), step);
}

// Four cases run on one adapter. Each later case clears the log and the faults first, so its
// counts start at zero and no earlier fault is left over.
void TestBridgeStore::eraseRecovery()
{
    // A key tool whose erase fails opens the adapter again, erases once
    // more, and then writes and verifies (never success unverified).
    podsim::failCall("DEV_EraseDefaultUserData", 0, 1);
    const QByteArray img = pattern(600);
    QCOMPARE(store(img, OfflineStore::singleKey()), UserFlash::Result::Ok);
    QCOMPARE(podsim::callCount("DEV_OpenUsb"), 1);
    QCOMPARE(podsim::callCount("DEV_EraseDefaultUserData"), 2);
    QCOMPARE(flash(0, 600), img);

    // The repeat fails: the erase warning, nothing written.
    podsim::clearCallLog();
    podsim::clearFaults();
    // The last argument makes two erases in a row fail, the first and its repeat after the
    // reopening.
    podsim::failCall("DEV_EraseDefaultUserData", 0, 1, 2);
    QCOMPARE(store(img, OfflineStore::singleKey()), UserFlash::Result::EraseFailed);
    QCOMPARE(podsim::callCount("DEV_WriteUserData"), 0);

    // The reopen fails: reported as such, nothing written.
    podsim::clearCallLog();
    podsim::clearFaults();
    podsim::failCall("DEV_EraseDefaultUserData", 0, 1);
    podsim::failCall("DEV_OpenUsb", 0, 1);
    QCOMPARE(store(img, OfflineStore::singleKey()), UserFlash::Result::ReopenFailed);
    QCOMPARE(podsim::callCount("DEV_WriteUserData"), 0);

    // The bridges do not retry.
    podsim::clearCallLog();
    podsim::clearFaults();
    podsim::failCall("DEV_EraseDefaultUserData", 0, 1);
    QCOMPARE(store(img, OfflineStore::can2Lin()), UserFlash::Result::EraseFailed);
    QCOMPARE(podsim::callCount("DEV_OpenUsb"), 0);
}

// 65537 is 64 KiB and one byte. The size has to be judged before the erase, or a refused image
// would still cost the user the one already stored.
void TestBridgeStore::tooLargeErasesNothing()
{
    QCOMPARE(store(pattern(65537), OfflineStore::singleKey()),
             UserFlash::Result::TooLarge);
    QCOMPARE(podsim::callCount("DEV_EraseDefaultUserData"), 0);
}

void TestBridgeStore::unpluggedMidStore()
{
    podsim::failCall("DEV_WriteUserData", 0, 2, -1); // the adapter goes away after the first chunk
    QCOMPARE(store(pattern(20000), OfflineStore::singleKey()),
             UserFlash::Result::WriteFailed);
    // With the injected fault gone, the failures below come from the missing adapter alone. The
    // relay plan reports the erase itself, not a failed reopening, since it does not try one.
    podsim::clearFaults();
    QVERIFY(podsim::unplug(kHandle));
    QCOMPARE(store(pattern(300), OfflineStore::relay()), UserFlash::Result::EraseFailed);
    QByteArray out;
    QVERIFY(!OfflineStore::read(int(kHandle), 300, &out));
}

// Lists the expected driver calls in order. The closing write of 4 is the start of the image, held
// back from the first pass, so the lengths add up to the size plus 4.
void TestBridgeStore::imageJobs_data()
{
    QTest::addColumn<bool>("ownArea");
    QTest::addColumn<bool>("eraseFirst");
    QTest::addColumn<int>("size");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QList<int>>("lengths");
    const QString e0 = QStringLiteral("DEV_EraseDefaultUserData");
    const QString eu = QStringLiteral("DEV_EraseUserData");
    const QString w = QStringLiteral("DEV_WriteUserData");
    const QString r = QStringLiteral("DEV_ReadUserData");
    // The default area: erased, written whole and read back, the magic last.
    QTest::newRow("default area") << false << false << 300 << QStringList{e0, w, r, w, r} << QList<int>{300, 4};
    // An own area: chunks of 5120, each read back, the magic last.
    QTest::newRow("own area") << true << false << 10241 << QStringList{w, r, w, r, w, r, w, r}
                              << QList<int>{5120, 5120, 1, 4};
    // 5120 bytes fill exactly one chunk. Only eraseFirst brings DEV_EraseUserData into the
    // sequence; the own area above is written without an erase, while the default area is erased
    // even with the flag off.
    QTest::newRow("own area erased first") << true << true << 5120 << QStringList{eu, w, r, w, r}
                                           << QList<int>{5120, 4};
}

void TestBridgeStore::imageJobs()
{
    QFETCH(bool, ownArea);
    QFETCH(bool, eraseFirst);
    QFETCH(int, size);
    QFETCH(QStringList, calls);
    QFETCH(QList<int>, lengths);
    const uint32_t at = ownArea ? 0x080B0000u : 0;
    const QByteArray img = pattern(size, 5);
    QList<int> seen;
    QCOMPARE(UserFlash::writeImage(int(kHandle), {ownArea, at}, eraseFirst, img,
                                   [&](int done, int total) {
                                       QCOMPARE(total, size);
                                       seen << done;
                                   }),
             UserFlash::Result::Ok);
    QStringList got;
    // Keeps just the flash calls, and is collected before flash() below would add another read to
    // the log.
    for (const podsim::CallRecord &c : podsim::callLog())
        if (QString::fromStdString(c.function).contains(QLatin1String("UserData")))
            got << QString::fromStdString(c.function);
    QCOMPARE(got, calls);
    QCOMPARE(writeLengths(), lengths);
    QCOMPARE(flash(at, size), img);
    // Guards the next line, as last() must not be called on an empty list.
    QVERIFY(!seen.isEmpty());
    QCOMPARE(seen.last(), size);
}

// The magicErased column tells what the first four bytes must be afterwards. The erase rows expect
// 0xFF as well, because nothing had been written to the new adapter yet.
void TestBridgeStore::imageFaults_data()
{
    QTest::addColumn<bool>("ownArea");
    QTest::addColumn<QString>("function");
    QTest::addColumn<int>("nth");
    QTest::addColumn<int>("corruptOffset");
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("magicErased");
    using R = UserFlash::Result;
    QTest::newRow("default erase") << false << "DEV_EraseDefaultUserData" << 1 << -1 << int(R::EraseFailed) << true;
    QTest::newRow("default write") << false << "DEV_WriteUserData" << 1 << -1 << int(R::WriteFailed) << true;
    QTest::newRow("default read") << false << "DEV_ReadUserData" << 1 << -1 << int(R::ReadFailed) << true;
    QTest::newRow("default compare") << false << "" << 0 << 100 << int(R::Mismatch) << true;
    // The default area takes the image in one write, so the second write is the magic.
    QTest::newRow("default magic write") << false << "DEV_WriteUserData" << 2 << -1 << int(R::WriteFailed) << true;
    QTest::newRow("own erase") << true << "DEV_EraseUserData" << 1 << -1 << int(R::EraseFailed) << true;
    QTest::newRow("own second chunk write") << true << "DEV_WriteUserData" << 2 << -1 << int(R::WriteFailed) << true;
    QTest::newRow("own second chunk read") << true << "DEV_ReadUserData" << 2 << -1 << int(R::ReadFailed) << true;
    QTest::newRow("own compare") << true << "" << 0 << 100 << int(R::Mismatch) << true;
    // 6500 bytes make two chunks, 5120 and 1380, so the third read is the one that verifies the
    // magic. It has been written by then, which is why this row alone expects it in place.
    QTest::newRow("own magic read") << true << "DEV_ReadUserData" << 3 << -1 << int(R::ReadFailed) << false;
}

void TestBridgeStore::imageFaults()
{
    // Every step judged alike, and a write that failed half-way leaves the
    // magic erased: the adapter never runs half an image.
    QFETCH(bool, ownArea);
    QFETCH(QString, function);
    QFETCH(int, nth);
    QFETCH(int, corruptOffset);
    QFETCH(int, result);
    QFETCH(bool, magicErased);
    const uint32_t at = ownArea ? 0x080B0000u : 0;
    if (!function.isEmpty())
        podsim::failCall(function.toStdString(), 0, nth);
    if (corruptOffset >= 0)
        podsim::corruptUserDataReads(kHandle, uint32_t(corruptOffset));
    const QByteArray img = pattern(6500, 9);
    // ownArea also serves as eraseFirst, so that the rows for the own area have an erase that can
    // fail.
    QCOMPARE(int(UserFlash::writeImage(int(kHandle), {ownArea, at}, ownArea, img)), result);
    podsim::clearFaults();
    // Both kinds of fault must be off before flash() looks, as its read would be falsified too.
    // The image starts with 9, 16, 23, 30, which cannot be mistaken for erased bytes.
    podsim::corruptUserDataReads(kHandle, 0, 0);
    QCOMPARE(flash(at, 4), magicErased ? QByteArray(4, char(0xFF)) : img.left(4));
}

// The emptiness check has to come before any erase or write. The new image differs from the stored
// one in every byte, so even a partial overwrite would show in the last comparison.
void TestBridgeStore::occupiedAreaWritesNothing()
{
    const uint32_t at = 0x080B0000u;
    QCOMPARE(UserFlash::writeImage(int(kHandle), {true, at}, false, pattern(40, 2)), UserFlash::Result::Ok);
    // Forgets the two writes of the first image, its body and its magic, so that the counts below
    // must be zero.
    podsim::clearCallLog();
    UserFlash::Job job = UserFlash::Job::image({true, at}, false, pattern(40, 3));
    job.mustBeEmpty = true;
    job.emptyAddress = at;
    QCOMPARE(UserFlash::write(int(kHandle), job), UserFlash::Result::Occupied);
    QCOMPARE(podsim::callCount("DEV_WriteUserData"), 0);
    QCOMPARE(podsim::callCount("DEV_EraseUserData"), 0);
    QCOMPARE(flash(at, 40), pattern(40, 2));
}

void TestBridgeStore::workerThread()
{
    // Jobs one after the other; the outcome is counted from the thread's
    // end, so a fast run cannot be missed.
    const UserFlash::Job second = UserFlash::Job::image({true, 0x080B0000u}, false, pattern(300, 4));
    {
        ThreadWriteUserFlash t(int(kHandle), {OfflineStore::job(pattern(10241), OfflineStore::singleKey()), second});
        ThreadSignalSpy done(&t, &ThreadWriteUserFlash::writeFinished);
        ThreadSignalSpy progress(&t, &ThreadWriteUserFlash::progress);
        t.start();
        QVERIFY(t.wait(10000));
        QTRY_COMPARE(done.count(), 1);
        QCOMPARE(done.first().at(0).toInt(), int(UserFlash::Result::Ok));
        // The second argument is the number of jobs finished: 2 here, and 1 in the next case,
        // where the second of three jobs fails.
        QCOMPARE(done.first().at(1).toInt(), 2);
        QCOMPARE(progress.last().first().toInt(), 100);
        QCOMPARE(flash(0, 10241), pattern(10241));
        QCOMPARE(flash(0x080B0000u, 300), pattern(300, 4));
    }
    // A failed job ends the run and names itself.
    {
        podsim::clearCallLog();
        // The first job does not erase the default area, so this fault waits for the second one.
        // That is a bridge plan, which does not repeat the erase, and the third job is never
        // reached.
        podsim::failCall("DEV_EraseDefaultUserData", 0, 1);
        const UserFlash::Job first = UserFlash::Job::image({true, 0x080C0000u}, false, pattern(300, 6));
        ThreadWriteUserFlash t(int(kHandle), {first, OfflineStore::job(pattern(100), OfflineStore::can2Lin()), second});
        ThreadSignalSpy done(&t, &ThreadWriteUserFlash::writeFinished);
        t.start();
        QVERIFY(t.wait(10000));
        QTRY_COMPARE(done.count(), 1);
        QCOMPARE(done.first().at(0).toInt(), int(UserFlash::Result::EraseFailed));
        QCOMPARE(done.first().at(1).toInt(), 1);
        QCOMPARE(flash(0x080C0000u, 300), pattern(300, 6));
        QCOMPARE(podsim::callCount("DEV_WriteUserData"), 2); // the first job's image and magic alone
        podsim::clearFaults();
    }
    // Stopped before it starts: nothing erased.
    {
        podsim::clearCallLog();
        ThreadWriteUserFlash t(int(kHandle), {OfflineStore::job(pattern(100), OfflineStore::can2Lin())});
        ThreadSignalSpy done(&t, &ThreadWriteUserFlash::writeFinished);
        // The request is made before start() and must survive it. The run still reports once, as a
        // caller waiting for writeFinished needs an answer after a stop too.
        t.requestStop();
        t.start();
        QVERIFY(t.wait(5000));
        QTRY_COMPARE(done.count(), 1);
        QCOMPARE(done.first().first().toInt(), int(UserFlash::Result::Cancelled));
        QCOMPARE(podsim::callCount("DEV_EraseDefaultUserData"), 0);
    }
    // The window's reconnect runs in the worker first; an adapter that does
    // not answer is a lost device, and nothing is called on it.
    {
        podsim::clearCallLog();
        ThreadWriteUserFlash t(int(kHandle), {OfflineStore::job(pattern(100), OfflineStore::can2Lin())});
        ThreadSignalSpy done(&t, &ThreadWriteUserFlash::writeFinished);
        QThread *ranIn = nullptr;
        // ranIn is captured by reference and read only after wait() has returned, so the two
        // threads do not touch it at the same time.
        t.setReconnect([&ranIn](const std::function<bool()> &) {
            ranIn = QThread::currentThread();
            return false;
        });
        t.start();
        QVERIFY(t.wait(5000));
        QTRY_COMPARE(done.count(), 1);
        QCOMPARE(done.first().first().toInt(), int(UserFlash::Result::DeviceLost));
        // Inside the run, currentThread() is the thread object itself. The cast gives both sides
        // the same pointer type, which QCOMPARE requires.
        QCOMPARE(ranIn, static_cast<QThread *>(&t));
        QCOMPARE(podsim::callCount("DEV_EraseDefaultUserData"), 0);
    }
}

// The class with Q_OBJECT lives in this source file, so its moc output has to be included here,
// below the definition.
FERRO_TEST_MAIN(TestBridgeStore)
#include "tst_bridge_store.moc"
