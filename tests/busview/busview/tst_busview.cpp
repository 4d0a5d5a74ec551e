#include "onetimebase.h"
#include "recordfile.h"
#include "recordorder.h"
#include "recordfileset.h"
#include "recordtablemodel.h"
#include "scrollbarmapper.h"
#include "testenv.h"
#include "tracerowdelegate.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QHeaderView>
#include <QScrollBar>
#include <QTreeView>
#include <QStandardItemModel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>

#include <cstring>

#include <csignal>
#include <sys/resource.h>

namespace {
struct Rec {
    quint32 id;
    quint8 flags;
    quint8 pad[15];
};
static_assert(sizeof(Rec) == 20, "20-byte test record");

Rec rec(quint32 id, quint8 flags = 0)
{
    Rec r;
    std::memset(&r, 0, sizeof r);
    r.id = id;
    r.flags = flags;
    return r;
}
} // namespace

class TestBusView : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.path() + QLatin1Char('/') + name; }

private slots:
    void mergeInTimeOrder();
    void appendReadAndCache();
    void openTruncatesAndPartialTailIgnored();
    void missingAndTruncatedFiles();
    void writeFailureKeepsRunning();
    void otherHandleCutsFile();
    void sanitizedNames_data();
    void sanitizedNames();
    void pairBatchPathAndRemoval();
    void twoViewsWriteSeparateFiles();
    void staleFilesRemovedHeldFilesKept();
    void listBatchAndConcurrentReader();
    void fileSetLifetime();
    void mapper_data();
    void mapper();
    void mapperSignals();
    void rowWindow_data();
    void rowWindow();
    void cutCellsEndInEllipsis_data();
    void cutCellsEndInEllipsis();
    void repeatedCellsLookTheSame();
    void tableInOnePassLooksAsCellByCell();
    void cutCellTellsItsWholeText();
    void fittingCellPaintedWhole_data();
    void fittingCellPaintedWhole();
};

// The records of several sources handed on in one time order: each batch
// is sorted in place (records of one moment keep their order), a record
// waits until the newest one seen lies the hold-back after it, a batch
// still as it came goes on whole as the list it came in, at the tick what
// has waited the hold-back goes on, release(true) hands on the rest; drop()
// forgets what waits; no more than the most held wait; a batch that comes
// while records are handed on waits for its turn.
void TestBusView::mergeInTimeOrder()
{
    using namespace OneTimeBase;
    const auto lin = [](quint64 ms, quint8 channel) {
        LIN_EX_MSG m;
        std::memset(&m, 0, sizeof m);
        Stamp<LIN_EX_MSG>::set(m, ms);
        m.ChannelKind = channel;
        return m;
    };
    // A batch reported out of order (a fast init's answer before its request).
    QList<LIN_EX_MSG> exchange{lin(2475, 0), lin(2425, 0), lin(2475, 1), lin(2500, 0)};
    inTimeOrder(exchange);
    QCOMPARE(Stamp<LIN_EX_MSG>::get(exchange.at(0)), quint64(2425));
    QCOMPARE(exchange.at(1).ChannelKind, quint8(0)); // of one moment: as they came
    QCOMPARE(exchange.at(2).ChannelKind, quint8(1));

    using Out = QList<QPair<quint64, quint8>>;
    RecordOrder<LIN_EX_MSG> order;
    Out out;
    QList<const LIN_EX_MSG *> wholeLists; // the list a span came as, or null
    const auto sink = [&](const RecordSpan<LIN_EX_MSG> &records) {
        for (const LIN_EX_MSG &m : records)
            out << qMakePair(Stamp<LIN_EX_MSG>::get(m), m.ChannelKind);
        QCOMPARE(records.list().size(), records.size());
        for (int i = 0; i < records.size(); ++i)
            QCOMPARE(std::memcmp(&records.list().at(i), &records.at(i), sizeof(LIN_EX_MSG)), 0);
        wholeLists << (records.isEmpty() ? nullptr : &records.list().first());
    };
    const quint64 hold = quint64(RecordOrderBase::kHoldBackMs);
    // Channel 1's batch of a receive pass, then channel 2's of the same span.
    order.add({lin(1000, 0), lin(1300, 0), lin(1600, 0)}, sink, 0);
    QVERIFY(out.isEmpty());
    order.add({lin(1000, 1), lin(1200, 1), lin(1700, 1)}, sink, 0);
    // Due: what lies the hold-back before the newest (1700).
    QCOMPARE(out, (Out{{1000, 0}, {1000, 1}, {1200, 1}, {1300, 0}}));
    QVERIFY(order.holds());
    order.release(true);
    QCOMPARE(out.mid(4), (Out{{1600, 0}, {1700, 1}}));
    QVERIFY(!order.holds());

    // One source in time: each batch goes on whole, as the list it came
    // in, once its last record is due; a batch reaching back (a send
    // window's report) is merged among the records that wait.
    out.clear();
    wholeLists.clear();
    const QList<LIN_EX_MSG> first{lin(3000, 0), lin(3100, 0)};
    const QList<LIN_EX_MSG> second{lin(3200, 0), lin(3300, 0)};
    order.add(first, sink, 0);
    order.add(second, sink, 0);
    order.add({lin(3150, 1)}, sink, 0);       // reaches back into `second`'s span
    order.add({lin(3100 + hold, 0)}, sink, 0); // `first` is due whole, the rest not yet
    QCOMPARE(out, (Out{{3000, 0}, {3100, 0}}));
    QCOMPARE(wholeLists, (QList<const LIN_EX_MSG *>{&first.first()}));
    order.add({lin(3300 + hold, 0)}, sink, 0);
    QCOMPARE(out.mid(2), (Out{{3150, 1}, {3200, 0}, {3300, 0}}));
    QVERIFY(wholeLists.last() != &second.first()); // merged: a list of its own
    order.release(true);

    // At the view's tick, what has waited the hold-back goes on, up to the
    // newest record seen then: also the last records before the sources fall
    // quiet; a batch reaching back meanwhile is still in time.
    out.clear();
    order.add({lin(11000, 0), lin(11100, 0)}, sink, 20000);
    order.releaseWaited(20000 + qint64(hold) - 1);
    QVERIFY(out.isEmpty());
    order.add({lin(11050, 1)}, sink, 20000 + qint64(hold) - 1);
    order.releaseWaited(20000 + qint64(hold));
    QCOMPARE(out, (Out{{11000, 0}, {11050, 1}, {11100, 0}}));
    QVERIFY(!order.holds());

    // What the view empties is forgotten.
    out.clear();
    order.add({lin(5000, 0)}, sink, 0);
    order.drop();
    order.release(true);
    QVERIFY(out.isEmpty());
    QVERIFY(!order.holds());

    // A time that stands still: no more than the most held wait.
    QList<LIN_EX_MSG> still;
    for (int i = 0; i < 1000; ++i)
        still << lin(7000, 0);
    for (std::size_t fed = 0; fed <= RecordOrderBase::kMostHeld; fed += std::size_t(still.size()))
        order.add(still, sink, 0);
    QVERIFY(!out.isEmpty());
    QCOMPARE(qulonglong(out.size()), qulonglong((RecordOrderBase::kMostHeld / 1000 + 1) * 1000 - RecordOrderBase::kMostHeld));
    order.release(true);
    out.clear();

    // A batch that comes while records are handed on (a message box's
    // event loop in the record path) goes on after them.
    RecordOrder<LIN_EX_MSG> nested;
    bool added = false;
    const auto reentering = [&](const RecordSpan<LIN_EX_MSG> &records) {
        sink(records);
        if (!added) {
            added = true;
            nested.add({lin(9050, 1), lin(9300, 1)}, sink, 0);
            nested.release(true); // waits for the hand-on that runs
            QVERIFY(nested.handing());
        }
    };
    nested.add({lin(9000, 0), lin(9100, 0)}, reentering, 0);
    nested.add({lin(9200, 0)}, reentering, 0);
    QVERIFY(out.isEmpty());
    nested.release(true);
    QCOMPARE(out, (Out{{9000, 0}, {9100, 0}, {9200, 0}, {9050, 1}, {9300, 1}}));
    QVERIFY(!nested.holds());
}

void TestBusView::appendReadAndCache()
{
    RecordFile f;
    QVERIFY(f.open(path("a.dat"), sizeof(Rec)));
    Rec batch[3] = {rec(1), rec(2), rec(3)};
    QVERIFY(f.append(batch, 3));
    QVERIFY(f.append(batch, 0));
    QCOMPARE(f.count(), qint64(3));
    QCOMPARE(QFileInfo(path("a.dat")).size(), qint64(60));

    Rec out;
    QVERIFY(f.read(1, &out));
    QCOMPARE(out.id, 2u);
    // The one-record cache answers without the file: a second handle that
    // rewrites record 1 is not seen until another record is read.
    {
        QFile other(path("a.dat"));
        QVERIFY(other.open(QIODevice::ReadWrite));
        other.seek(20);
        const quint32 v = 99;
        other.write(reinterpret_cast<const char *>(&v), 4);
    }
    QVERIFY(f.read(1, &out));
    QCOMPARE(out.id, 2u);
    QVERIFY(f.read(2, &out));
    QVERIFY(f.read(1, &out));
    QCOMPARE(out.id, 99u);

    Rec range[5];
    QCOMPARE(f.readRange(1, 5, range), qint64(2));
    QCOMPARE(range[1].id, 3u);
    QCOMPARE(f.readRange(3, 1, range), qint64(0));

    QVERIFY(f.clear());
    QCOMPARE(f.count(), qint64(0));
    QVERIFY(!f.read(0, &out));
    QVERIFY(f.append(batch, 1));
    QCOMPARE(f.count(), qint64(1));
    QVERIFY(f.read(0, &out));
    QCOMPARE(out.id, 1u);
}

void TestBusView::openTruncatesAndPartialTailIgnored()
{
    {
        QFile old(path("b.dat"));
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(200, 'x'));
    }
    RecordFile f;
    QVERIFY(f.open(path("b.dat"), sizeof(Rec)));
    QCOMPARE(f.count(), qint64(0));
    const Rec r = rec(7);
    QVERIFY(f.append(&r, 1));
    {
        // Half a record appended by someone else is not counted, and the
        // next batch starts after the last whole record.
        QFile other(path("b.dat"));
        QVERIFY(other.open(QIODevice::Append));
        other.write(QByteArray(10, 'y'));
    }
    QCOMPARE(f.count(), qint64(1));
    const Rec r2 = rec(8);
    QVERIFY(f.append(&r2, 1));
    QCOMPARE(QFileInfo(path("b.dat")).size(), qint64(40));
    Rec out;
    QVERIFY(f.read(1, &out));
    QCOMPARE(out.id, 8u);
}

void TestBusView::missingAndTruncatedFiles()
{
    RecordFile missing;
    QVERIFY(!missing.openForRead(path("nope.dat"), sizeof(Rec)));
    QCOMPARE(missing.count(), qint64(0));
    Rec out = rec(5);
    QVERIFY(!missing.read(0, &out));
    QCOMPARE(out.id, 0u);
    QVERIFY(!missing.append(&out, 1));

    RecordFile uncreatable;
    QVERIFY(!uncreatable.open(path("no/such/dir/x.dat"), sizeof(Rec)));
    QVERIFY(!uncreatable.writeFailed() == false);
    QCOMPARE(uncreatable.count(), qint64(0));

    {
        QFile t(path("trunc.dat"));
        QVERIFY(t.open(QIODevice::WriteOnly));
        t.write(QByteArray(50, '\1')); // two and a half records
    }
    RecordFile reader;
    QVERIFY(reader.openForRead(path("trunc.dat"), sizeof(Rec)));
    QCOMPARE(reader.count(), qint64(2));
    QVERIFY(reader.read(1, &out));
    QVERIFY(!reader.read(2, &out));
    QVERIFY(!reader.read(-1, &out));
    QVERIFY(!reader.append(&out, 1)); // read-only handle
}

void TestBusView::writeFailureKeepsRunning()
{
    // A file-size limit makes the kernel refuse the write half-way, as a full
    // disk does: the partial batch is rolled back so later records stay
    // aligned, the failure is logged once, and the file keeps working.
    RecordFile f;
    QVERIFY(f.open(path("full.dat"), sizeof(Rec)));
    Rec batch[4] = {rec(1), rec(2), rec(3), rec(4)};
    QVERIFY(f.append(batch, 1));

    struct rlimit old;
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &old), 0);
    void (*oldHandler)(int) = signal(SIGXFSZ, SIG_IGN);
    struct rlimit lim = old;
    lim.rlim_cur = 50;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &lim), 0);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("record file write failed")));
    const bool first = f.append(batch, 4);
    const bool second = f.append(batch, 4); // not logged again
    const bool failed = f.writeFailed();
    const qint64 size = QFileInfo(path("full.dat")).size();
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);

    QVERIFY(!first);
    QVERIFY(!second);
    QVERIFY(failed);
    QCOMPARE(size, qint64(20));
    QCOMPARE(f.count(), qint64(1));
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("writable again")));
    QVERIFY(f.append(batch + 1, 1));
    QVERIFY(!f.writeFailed());
    Rec out;
    QVERIFY(f.read(1, &out));
    QCOMPARE(out.id, 2u);
    QVERIFY(!f.read(2, &out));
}

void TestBusView::otherHandleCutsFile()
{
    RecordFile writer;
    QVERIFY(writer.open(path("c.dat"), sizeof(Rec)));
    Rec batch[3] = {rec(1), rec(2), rec(3)};
    QVERIFY(writer.append(batch, 3));
    RecordFile cutter;
    QVERIFY(cutter.openForRead(path("c.dat"), sizeof(Rec)));
    QVERIFY(QFile::resize(path("c.dat"), 0));
    QVERIFY(writer.append(batch, 1));
    // Written at the new end, not after a hole of zeros.
    QCOMPARE(QFileInfo(path("c.dat")).size(), qint64(20));
}

void TestBusView::sanitizedNames_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("normal") << "KQV0503-[0A000001][CAN1]" << "KQV0503-[0A000001][CAN1]";
    QTest::newRow("slash") << "KQ/V\\05" << "KQ_V_05";
    QTest::newRow("dotdot") << "../../etc/passwd" << "____etc_passwd";
    QTest::newRow("inner dots") << "a..b.c" << "a_b.c";
    QTest::newRow("control") << QString::fromLatin1("KQ\nV\t0\x01") << "KQ_V_0_";
    QTest::newRow("windows") << "a:b*c?d\"e<f>g|h" << "a_b_c_d_e_f_g_h";
    QTest::newRow("empty") << "" << "_";
    QTest::newRow("only dots") << ".." << "_";
    QTest::newRow("hidden") << ".x" << "x";
}

void TestBusView::sanitizedNames()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(sanitizeFileComponent(text), expected);
    const QString name = RecordFilePair::allRecordsName(m_dir.path() + "/", text, 3);
    QCOMPARE(QFileInfo(name).absolutePath(), QFileInfo(m_dir.path()).absoluteFilePath());
    QVERIFY(name.endsWith(expected + "_3.dat"));
    QVERIFY(RecordFilePair::filteredName(m_dir.path() + "/", text, 3).endsWith(expected + "_Filtered_3.dat"));
}

void TestBusView::pairBatchPathAndRemoval()
{
    const QString dir = m_dir.path() + "/";
    RecordFilePair pair;
    QVERIFY(pair.open(dir, "DEV-[00000001][CAN1]", 1, sizeof(Rec)));
    QVERIFY(QFile::exists(dir + "DEV-[00000001][CAN1]_1.dat"));
    QVERIFY(QFile::exists(dir + "DEV-[00000001][CAN1]_Filtered_1.dat"));

    Rec batch[6] = {rec(0x100), rec(0x200, 0x80), rec(0xFFFFFFFF), rec(0x100, 0x80), rec(0x300), rec(0x100)};
    int all = 0, sent = 0, filtered = 0;
    auto pass = [](const Rec &r) { return r.id == 0x100; };
    // Filter off: everything counted and written to the all-records file only.
    QVERIFY(pair.appendBatch(batch, 6, false, pass, [&](const Rec &r) { ++all; sent += r.flags >> 7; },
                             [&](const Rec &) { ++filtered; }));
    QCOMPARE(all, 6);
    QCOMPARE(sent, 2);
    QCOMPARE(filtered, 0);
    QCOMPARE(pair.all().count(), qint64(6));
    QCOMPARE(pair.filtered().count(), qint64(0));
    // Filter on: passing records go to the filtered file in order.
    QVERIFY(pair.appendBatch(batch, 6, true, pass, [&](const Rec &) { ++all; }, [&](const Rec &) { ++filtered; }));
    QCOMPARE(filtered, 3);
    QCOMPARE(pair.all().count(), qint64(12));
    QCOMPARE(pair.filtered().count(), qint64(3));
    Rec out;
    QVERIFY(pair.filtered().read(1, &out));
    QCOMPARE(out.flags, quint8(0x80));

    pair.remove();
    QVERIFY(!QFile::exists(dir + "DEV-[00000001][CAN1]_1.dat"));
    QVERIFY(!QFile::exists(dir + "DEV-[00000001][CAN1]_Filtered_1.dat"));
}

void TestBusView::twoViewsWriteSeparateFiles()
{
    const QString dir = m_dir.path() + "/";
    RecordFilePair view1, view2;
    QVERIFY(view1.open(dir, "E", 1, sizeof(Rec)));
    QVERIFY(view2.open(dir, "E", 2, sizeof(Rec)));
    const Rec r = rec(1);
    auto yes = [](const Rec &) { return true; };
    auto none = [](const Rec &) {};
    QVERIFY(view1.appendBatch(&r, 1, true, yes, none, none));
    QVERIFY(view2.appendBatch(&r, 1, true, yes, none, none));
    QVERIFY(view2.appendBatch(&r, 1, true, yes, none, none));
    QCOMPARE(QFileInfo(dir + "E_1.dat").size(), qint64(20));
    QCOMPARE(QFileInfo(dir + "E_2.dat").size(), qint64(40));
    view1.remove();
    view2.remove();
    QCOMPARE(QDir(dir).entryList(QStringList() << "E_*", QDir::Files).size(), 0);
}

// A killed run leaves its record files; the next start removes those no
// running instance holds, and never touches one that is held: a second
// instance's view with the same number takes other names.
void TestBusView::staleFilesRemovedHeldFilesKept()
{
    const QString dir = m_dir.path() + "/stale/";
    QVERIFY(QDir().mkpath(dir));
    const auto make = [&](const QString &name) {
        QFile f(dir + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(40, 'x'));
    };
    make("KQV0503-[53010203][CAN1]_1.dat");          // left by a killed run
    make("KQV0503-[53010203][CAN1]_Filtered_1.dat");
    make("KQV0503-[53010203][LIN1]-Slave_4-2.dat");
    make("notes.dat");                               // not a record file
    make("keep_1.txt");
    QVERIFY(QFile::link(dir + "notes.dat", dir + "link_7.dat")); // links are never followed

    // Another instance runs view 2 of the same entry.
    RecordFilePair other;
    QVERIFY(other.open(dir, "E", 2, sizeof(Rec)));
    const Rec r = rec(5);
    auto yes = [](const Rec &) { return true; };
    auto none = [](const Rec &) {};
    QVERIFY(other.appendBatch(&r, 1, true, yes, none, none));

    QCOMPARE(removeStaleRecordFiles(dir), 3);
    QStringList left = QDir(dir).entryList(QDir::Files | QDir::System);
    left.sort();
    QCOMPARE(left, (QStringList{"E_2.dat", "E_Filtered_2.dat", "keep_1.txt", "link_7.dat", "notes.dat"}));
    QCOMPARE(QFileInfo(dir + "E_2.dat").size(), qint64(20));

    // This instance's view 2 of "E": the other instance's files stay whole.
    RecordFilePair mine;
    QVERIFY(mine.open(dir, "E", 2, sizeof(Rec)));
    QCOMPARE(mine.all().fileName(), RecordFilePair::allRecordsName(dir, "E", 2, 1));
    QCOMPARE(mine.filtered().fileName(), dir + "E_Filtered_2-1.dat");
    QCOMPARE(QFileInfo(dir + "E_2.dat").size(), qint64(20));
    // Once the other instance is gone, its files are stale.
    other.all().close();
    other.filtered().close();
    QCOMPARE(removeStaleRecordFiles(dir), 2);
    QVERIFY(QFile::exists(mine.all().fileName()));
    mine.remove();
}

void TestBusView::listBatchAndConcurrentReader()
{
    // A worker copies from the all-records file (under its mutex, with
    // positioned reads) while the GUI side appends QList batches: the
    // worker only ever sees whole records, in order.
    RecordFilePair pair;
    QVERIFY(pair.open(m_dir.path() + "/", "L", 1, sizeof(Rec)));
    std::atomic<bool> done{false};
    std::atomic<int> badRecords{0};
    qint64 seen = 0;
    QThread *reader = QThread::create([&] {
        Rec chunk[64];
        while (true) {
            const bool last = done.load();
            qint64 got;
            {
                QMutexLocker lock(&pair.all().mutex());
                got = pair.all().readRange(seen, 64, chunk);
            }
            for (qint64 i = 0; i < got; ++i)
                if (chunk[i].id != quint32(seen + i))
                    ++badRecords;
            seen += got;
            if (last && got == 0)
                break;
        }
    });
    reader->start();
    quint32 next = 0;
    auto none = [](const Rec &) {};
    auto odd = [](const Rec &r) { return r.id & 1; };
    for (int b = 0; b < 200; ++b) {
        QList<Rec> batch;
        for (int i = 0; i < 37; ++i)
            batch.append(rec(next++));
        QVERIFY(pair.appendBatchList(batch, true, odd, none, none));
    }
    done = true;
    reader->wait();
    delete reader;
    QCOMPARE(badRecords.load(), 0);
    QCOMPARE(seen, qint64(200 * 37));
    QCOMPARE(pair.filtered().count(), qint64(200 * 37 / 2));
    Rec out;
    QVERIFY(pair.filtered().read(0, &out));
    QCOMPARE(out.id, 1u);
    pair.remove();
}

void TestBusView::fileSetLifetime()
{
    const QString dir = m_dir.path() + "/set/";
    QVERIFY(QDir().mkpath(dir));
    {
        QFile stale(dir + "A_4.dat"); // left by a run that ended abnormally
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.write(QByteArray(40, 'z'));
    }
    {
        RecordFileSet set(dir, 4);
        RecordFilePair *a = set.ensure("A", sizeof(Rec));
        QCOMPARE(a->all().count(), qint64(0)); // truncated at creation
        const Rec r = rec(1);
        QVERIFY(a->all().append(&r, 1));
        QCOMPARE(set.ensure("A", sizeof(Rec)), a); // listed again: records kept
        QCOMPARE(a->all().count(), qint64(1));
        set.ensure("B/../x", sizeof(Rec));
        QVERIFY(!set.find("C"));
        QCOMPARE(set.fileNames().size(), 4);
        QCOMPARE(QDir(dir).entryList(QDir::Files).size(), 4);
    } // closing the view removes every file
    QCOMPARE(QDir(dir).entryList(QDir::Files).size(), 0);
}

void TestBusView::mapper_data()
{
    QTest::addColumn<qint64>("maximum");
    QTest::addColumn<int>("barMax");
    QTest::addColumn<int>("barPos");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<qint64>("setTo");
    QTest::addColumn<int>("barAfter");
    QTest::newRow("1000 direct") << qint64(1000) << 1000 << 400 << qint64(400) << qint64(700) << 700;
    QTest::newRow("limit direct") << qint64(2000000000) << 2000000000 << 5 << qint64(5) << qint64(1999999999) << 1999999999;
    QTest::newRow("limit+1 proportional") << qint64(2000000001) << 2000000000 << 2000000000 << qint64(2000000001)
                                          << qint64(0) << 0;
    QTest::newRow("4e9 to 1.5e9") << qint64(4000000000LL) << 2000000000 << 1000000000 << qint64(2000000000LL)
                                  << qint64(3000000000LL) << 1500000000;
    QTest::newRow("4e9 1000") << qint64(4000000000LL) << 2000000000 << 0 << qint64(0) << qint64(1000) << 500;
    QTest::newRow("empty") << qint64(0) << 0 << 0 << qint64(0) << qint64(5) << 0;
}

void TestBusView::mapper()
{
    QFETCH(qint64, maximum);
    QFETCH(int, barMax);
    QFETCH(int, barPos);
    QFETCH(qint64, value);
    QFETCH(qint64, setTo);
    QFETCH(int, barAfter);
    QScrollBar bar;
    ScrollBarMapper m(&bar);
    m.setMaximum(maximum);
    QCOMPARE(bar.minimum(), 0);
    QCOMPARE(bar.maximum(), barMax);
    bar.setValue(barPos);
    QCOMPARE(m.value(), value);
    m.setValue(setTo);
    QCOMPARE(bar.value(), barAfter);
}

void TestBusView::mapperSignals()
{
    QScrollBar bar;
    ScrollBarMapper m(&bar);
    QSignalSpy spy(&m, &ScrollBarMapper::valueChanged);
    m.setValue(3); // empty range: nothing moves, nothing is emitted
    QCOMPARE(spy.count(), 0);
    m.setMaximum(4000000000LL);
    m.setValue(3000000000LL);
    QCOMPARE(spy.count(), 2); // the bar's own change first, then the value
    QCOMPARE(spy.at(0).at(0).toLongLong(), 3000000000LL);
    QCOMPARE(spy.at(1).at(0).toLongLong(), 3000000000LL);
    spy.clear();
    m.setValue(3000000000LL); // no movement: one signal
    QCOMPARE(spy.count(), 1);
}

void TestBusView::rowWindow_data()
{
    QTest::addColumn<int>("viewport");
    QTest::addColumn<qint64>("total");
    QTest::addColumn<qint64>("value");
    QTest::addColumn<qint64>("rows");
    QTest::addColumn<qint64>("offset");
    QTest::newRow("15 records fit") << 360 << qint64(15) << qint64(0) << qint64(15) << qint64(0);
    QTest::newRow("1000 at 995") << 360 << qint64(1000) << qint64(995) << qint64(20) << qint64(980);
    QTest::newRow("1000 at 10") << 370 << qint64(1000) << qint64(10) << qint64(20) << qint64(10);
    QTest::newRow("empty") << 360 << qint64(0) << qint64(0) << qint64(0) << qint64(0);
    QTest::newRow("no room") << 10 << qint64(50) << qint64(7) << qint64(0) << qint64(7);
    QTest::newRow("huge") << 360 << qint64(100000000000LL) << qint64(99999999999LL) << qint64(20)
                          << qint64(99999999980LL);
}

void TestBusView::rowWindow()
{
    QFETCH(int, viewport);
    QFETCH(qint64, total);
    QFETCH(qint64, value);
    QFETCH(qint64, rows);
    QFETCH(qint64, offset);
    const RowWindow w = computeRowWindow(total, visibleRowCount(viewport, 18), value);
    QCOMPARE(w.rowCount, rows);
    QCOMPARE(w.offset, offset);
}

void TestBusView::cutCellsEndInEllipsis_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("fit");
    QTest::addColumn<QString>("shown");
    const QString data = QStringLiteral("00 11 22 33 44 55 66 77 88 99");
    QTest::newRow("fits") << data << 29 << data;
    QTest::newRow("wider") << data << 40 << data;
    QTest::newRow("cut") << data << 10 << (QStringLiteral("00 11 22 ") + QChar(0x2026));
    QTest::newRow("two") << data << 2 << (QStringLiteral("0") + QChar(0x2026));
    QTest::newRow("one") << data << 1 << QStringLiteral("0");
    QTest::newRow("none") << data << 0 << QString();
}

void TestBusView::cutCellsEndInEllipsis()
{
    QFETCH(QString, text);
    QFETCH(int, fit);
    QFETCH(QString, shown);
    QCOMPARE(TraceRowDelegate::fittedText(text, fit), shown);
}

int maxChannelDifference(const QImage &a, const QImage &b)
{
    int most = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            most = qMax(most, qMax(qAbs(qRed(p) - qRed(q)), qMax(qAbs(qGreen(p) - qGreen(q)), qAbs(qBlue(p) - qBlue(q)))));
        }
    }
    return most;
}

// A text painted a second time comes from the delegate's stamp cache; it
// must look as when it was drawn directly (the same pixels but for blending
// rounding), for narrow and wide texts, a cut text, a coloured text and a
// coloured row.
void TestBusView::repeatedCellsLookTheSame()
{
    QStandardItemModel model(1, 5);
    const QStringList texts{QStringLiteral("0x18FF0102"), QStringLiteral("CAN1"), QStringLiteral("\u63A5\u6536"),
                            QStringLiteral("00 11 22 33 44 55 66 77 88 99 AA BB CC DD EE FF"), QStringLiteral("8")};
    for (int c = 0; c < texts.size(); ++c)
        model.setData(model.index(0, c), texts.at(c));
    model.setData(model.index(0, 4), QColor(Qt::red), Qt::ForegroundRole);
    model.setData(model.index(0, 1), QColor(Qt::yellow), Qt::BackgroundRole);
    TraceRowDelegate delegate;
    QFont font(QStringLiteral("Monospace"));
    font.setStyleHint(QFont::TypeWriter);
    delegate.setCellFont(font);
    QStyleOptionViewItem option;
    option.rect = QRect(2, 1, 120, 20);
    const qint64 stampedBefore = delegate.stampedCells();
    for (int c = 0; c < texts.size(); ++c) {
        QImage shots[3];
        for (QImage &shot : shots) {
            shot = QImage(130, 24, QImage::Format_ARGB32_Premultiplied);
            shot.fill(Qt::white);
            QPainter p(&shot);
            delegate.paint(&p, option, model.index(0, c));
        }
        QImage blank(130, 24, QImage::Format_ARGB32_Premultiplied);
        blank.fill(Qt::white);
        QVERIFY2(shots[0] != blank, "nothing painted");
        // A stamp's glyphs blend with a rounding of their own: a few levels
        // per channel; a glyph placed a pixel off differs by far more.
        QVERIFY2(maxChannelDifference(shots[0], shots[1]) <= 12, qPrintable(texts.at(c)));
        QVERIFY2(shots[1] == shots[2], qPrintable(texts.at(c)));
    }
    // The second and third paint of each came from its stamp.
    QCOMPARE(delegate.stampedCells() - stampedBefore, qint64(2 * texts.size()));
}

namespace {

// A trace of a few records: every third sent, every fifth an error, texts
// narrow, cut, wide (CJK) and empty.
class SmallTrace : public RecordTableModel
{
public:
    qulonglong recordCount() const override { return 40; }
    QString recordFileName() const override { return QString(); }
    void resetTimeBase() override {}

protected:
    QStringList columnTitles() const override { return {"Index", "ID", "Data", "Dir", "Note"}; }
    QString cellText(qulonglong record, int column) const override
    {
        switch (column) {
        case 0: return QString::number(record);
        case 1: return QStringLiteral("0x%1").arg(0x100 + record % 3, 3, 16, QLatin1Char('0'));
        case 2: return QStringLiteral("00 11 22 33 44 55 66 77 88 99 AA BB %1").arg(record, 2, 16, QLatin1Char('0'));
        case 3: return record % 3 == 1 ? QStringLiteral("\u53D1\u9001") : QStringLiteral("\u63A5\u6536");
        default: return record % 4 == 0 ? QString() : QStringLiteral("note");
        }
    }
    RecordRowKind rowKind(qulonglong record) const override
    {
        return record % 5 == 4 ? RecordRowKind::Error : record % 3 == 1 ? RecordRowKind::Sent : RecordRowKind::Received;
    }
};

// Paints a view's viewport in one pass through the row delegate.
class OnePass : public QObject
{
public:
    OnePass(QTreeView *view, TraceRowDelegate *delegate) : m_view(view), m_delegate(delegate) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched == m_view->viewport())
            return m_delegate->paintTable(m_view, static_cast<QPaintEvent *>(event)->rect());
        return false;
    }

private:
    QTreeView *m_view;
    TraceRowDelegate *m_delegate;
};

} // namespace

void TestBusView::tableInOnePassLooksAsCellByCell()
{
    // The same table painted by the view cell by cell and by the delegate
    // in one pass: the same pixels, with a selected row, a hidden column, a
    // moved column, a cut text, rows coloured by kind and scrolled records.
    SmallTrace model;
    model.setRowColors(RecordRowKind::Sent, QColor(0, 0, 200), QColor());
    model.setRowColors(RecordRowKind::Error, QColor(Qt::white), QColor(200, 0, 0));
    QFont font(QStringLiteral("Monospace"));
    font.setStyleHint(QFont::TypeWriter);
    model.setCellFont(font);
    model.setRowCount(12);
    model.setRowOffset(7);
    QTreeView view;
    view.setIndentation(0);
    view.setUniformRowHeights(true);
    view.setModel(&model);
    TraceRowDelegate delegate;
    delegate.setCellFont(font);
    view.setItemDelegate(&delegate);
    view.resize(520, 260);
    view.header()->resizeSection(2, 150); // the data are cut
    view.header()->moveSection(3, 1);
    view.setColumnHidden(4, true);
    view.selectionModel()->select(model.index(3, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    const QImage cellByCell = view.viewport()->grab().toImage();
    OnePass pass(&view, &delegate);
    view.viewport()->installEventFilter(&pass);
    view.viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    const QImage first = view.viewport()->grab().toImage();
    const QImage again = view.viewport()->grab().toImage(); // repeated texts from stamps now
    QCOMPARE(first.size(), cellByCell.size());
    QCOMPARE(maxChannelDifference(first, cellByCell), 0);
    QVERIFY(maxChannelDifference(again, cellByCell) <= 12);
    QVERIFY(delegate.stampedCells() > 0);

    // A view that is no trace table is left to paint itself.
    QStandardItemModel other(2, 2);
    QTreeView plain;
    plain.setModel(&other);
    plain.setItemDelegate(&delegate);
    QVERIFY(!delegate.paintTable(&plain, QRect(0, 0, 10, 10)));
}

void TestBusView::cutCellTellsItsWholeText()
{
    // A cell whose text is wider than the room its column gives (the data
    // bytes) tells the whole text as its tool tip; a text that fits, and a
    // column whose room is not known, tell none.
    SmallTrace model;
    QFont font(QStringLiteral("Monospace"));
    font.setStyleHint(QFont::TypeWriter);
    model.setCellFont(font);
    model.setRowCount(5);
    const QFontMetrics fm(model.cellFont());
    const QString data = model.index(1, 2).data().toString();
    const int dataWidth = fm.horizontalAdvance(data);
    model.setColumnRoom(0, 200);
    model.setColumnRoom(2, dataWidth - 1);
    QCOMPARE(model.index(1, 2).data(Qt::ToolTipRole).toString(), data);
    QVERIFY(model.index(1, 0).data(Qt::ToolTipRole).isNull());
    QVERIFY(model.index(1, 1).data(Qt::ToolTipRole).isNull()); // no room told
    model.setColumnRoom(2, dataWidth);
    QVERIFY(model.index(1, 2).data(Qt::ToolTipRole).isNull());
}

void TestBusView::fittingCellPaintedWhole_data()
{
    QTest::addColumn<QString>("family");
    // The interface's monospace fonts: the Chinese one holds CJK glyphs
    // too, so its average character is wider than its ASCII glyphs.
    QTest::newRow("latin") << QStringLiteral("DejaVu Sans Mono");
    QTest::newRow("cjk") << QStringLiteral("Noto Sans Mono CJK SC");
}

void TestBusView::fittingCellPaintedWhole()
{
    // A cell as wide as its text by the measure its tool tip uses (the
    // text's width and the cell's margins) paints the text whole: as when
    // painted with room to spare, no ellipsis. One a character narrower
    // ends in an ellipsis.
    QFETCH(QString, family);
    QFont font(family);
    font.setStyleHint(QFont::TypeWriter);
    if (QFontInfo(font).family() != family)
        QSKIP("the font is not installed (tools/install-deps.sh)");
    QStandardItemModel model(1, 3);
    const QStringList texts{QStringLiteral("137.937464"), QStringLiteral("0x18FF0102"), QStringLiteral("10 [50]")};
    for (int c = 0; c < texts.size(); ++c)
        model.setData(model.index(0, c), texts.at(c));
    TraceRowDelegate delegate;
    delegate.setCellFont(font);
    const QFontMetrics fm(font);
    const auto paint = [&](int column, int width) {
        QImage shot(width, 24, QImage::Format_ARGB32_Premultiplied);
        shot.fill(Qt::white);
        QPainter p(&shot);
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, width, 24);
        delegate.paint(&p, option, model.index(0, column));
        return shot;
    };
    const int margins = -TraceRowDelegate::textRoom(0);
    for (int c = 0; c < texts.size(); ++c) {
        const int fits = fm.horizontalAdvance(texts.at(c)) + margins;
        const QImage roomy = paint(c, 400).copy(0, 0, fits, 24);
        QVERIFY2(maxChannelDifference(paint(c, fits), roomy) <= 12, qPrintable(texts.at(c)));
        QCOMPARE(delegate.shownText(texts.at(c), TraceRowDelegate::textRoom(fits)), texts.at(c));
        const int narrower = fits - fm.horizontalAdvance(QLatin1Char('0'));
        QVERIFY2(maxChannelDifference(paint(c, narrower), roomy.copy(0, 0, narrower, 24)) > 12, qPrintable(texts.at(c)));
    }
}

FERRO_TEST_MAIN(TestBusView)
#include "tst_busview.moc"
