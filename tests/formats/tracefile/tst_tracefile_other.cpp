// Files of other tools and for other tools: channels beyond the view's,
// gzip-compressed traces, BLF files as other tools write them, times kept
// through a save and an open.
#include "tst_tracefile.h"

#include "binlog.h"
#include "cantracewriters.h"
#include "gzipstream.h"

#include <QBuffer>
#include <QFile>
#include <QtTest>

#include <cstring>
#include <zlib.h>

namespace {

// The rows of CAN FD records for the writers: times in µs, record time 0 at
// 2026-12-16 16:58:04.250 local time.
class FdRows : public TraceRowFormat
{
public:
    int traceRecordSize() const override { return int(sizeof(CANFD_MSG)); }
    QStringList traceHeader() const override { return {QStringLiteral("No.")}; }
    QStringList traceCells(const char *, quint64, quint64) const override { return {}; }
    quint64 traceTime(const char *record) const override
    {
        CANFD_MSG m;
        std::memcpy(&m, record, sizeof m);
        return recordTime(m);
    }
    qint64 traceAbsoluteMs(const char *record) const override
    {
        return QDateTime(QDate(2026, 12, 16), QTime(16, 58, 4, 250)).toMSecsSinceEpoch() + qint64(traceTime(record) / 1000);
    }
    quint64 traceFirstTime() const override { return 0; }
};

QList<CANFD_MSG> mixedTrace(int n)
{
    QList<CANFD_MSG> out;
    for (int i = 0; i < n; ++i) {
        const bool fd = i % 4 == 3;
        QByteArray data;
        for (int k = 0; k < (fd ? 12 + (i % 3) * 4 : i % 9); ++k)
            data += char(i + k);
        const quint8 flags = quint8(((i % 4) << 5) | (i % 3 == 0 ? 0x80 : 0) | (fd ? 0x04 | (i & 1) : 0));
        out << fdMsg(i % 5 == 1 ? 0x98FF0000u + quint32(i) : 0x100u + quint32(i % 0x600), data, flags,
                     5000000 + quint64(i) * 137);
    }
    return out;
}

bool writeTrace(TraceWriter &w, const QString &path, const QList<CANFD_MSG> &recs)
{
    QByteArray bytes;
    for (const CANFD_MSG &m : recs)
        bytes += asBytes(m);
    return w.open(path) && w.append(bytes.constData(), recs.size()) && w.close();
}

} // namespace

void TestTraceFile::channelMapping_data()
{
    QTest::addColumn<QList<int>>("fileChannels"); // in order of appearance
    QTest::addColumn<QList<int>>("views");        // view channel of each (0-based), -1: not shown
    QTest::newRow("four channels keep their numbers") << QList<int>{3, 1, 4, 2} << QList<int>{2, 0, 3, 1};
    QTest::newRow("channels 5 to 8 take CAN1 to CAN4") << QList<int>{5, 6, 7, 8} << QList<int>{0, 1, 2, 3};
    QTest::newRow("a high channel takes the lowest free one") << QList<int>{1, 9, 2} << QList<int>{0, 1, 2};
    QTest::newRow("a fifth channel is not shown") << QList<int>{1, 2, 3, 4, 5, 2} << QList<int>{0, 1, 2, 3, -1, 1};
    QTest::newRow("channel 0 of a file") << QList<int>{0, 1} << QList<int>{0, 1};
}

void TestTraceFile::channelMapping()
{
    QFETCH(QList<int>, fileChannels);
    QFETCH(QList<int>, views);
    TraceReadReport r;
    QList<int> got;
    for (int c : fileChannels)
        got << r.mapChannel(c);
    QCOMPARE(got, views);
    QCOMPARE(r.skippedBy[TraceReadReport::SkipChannel], qint64(views.count(-1)));
    QCOMPARE(r.skipped, qint64(views.count(-1)));
    qint64 frames = 0;
    for (const TraceChannel &c : r.channels)
        frames += c.frames;
    QCOMPARE(frames, qint64(fileChannels.size())); // every frame counted on its channel
    for (int i = 0; i < fileChannels.size(); ++i) {
        if (views.at(i) >= 0)
            QCOMPARE(r.fileChannelOf(views.at(i)), fileChannels.at(i));
    }
}

void TestTraceFile::blfAsOtherToolsWrite()
{
    // Classic frames go out as CAN message 2 objects with their 8 bytes,
    // CAN FD frames as CAN FD message 64 objects with their bytes; times are
    // the records' own, so the file opens with the times it was saved with.
    const QString path = m_dir.filePath(QStringLiteral("own.blf"));
    const QList<CANFD_MSG> recs = mixedTrace(600);
    CanBlfWriter w(std::make_shared<FdRows>());
    QVERIFY(writeTrace(w, path, recs));

    const BLHANDLE h = BLCreateFile(QFile::encodeName(path).constData(), BL_GENERIC_READ);
    QVERIFY(h != BL_INVALID_HANDLE);
    BLObjectHeaderBase base;
    QMap<quint32, int> types;
    while (BLPeekObject(h, &base)) {
        ++types[base.ObjectType];
        if (base.ObjectType == BL_OBJ_TYPE_CAN_FD_MESSAGE_64)
            QVERIFY(base.ObjectSize == 72 + 12 || base.ObjectSize == 72 + 16 || base.ObjectSize == 72 + 20);
        QVERIFY(BLSkipObject(h, &base));
    }
    BLCloseHandle(h);
    QCOMPARE(types.value(BL_OBJ_TYPE_CAN_MESSAGE2), 450);
    QCOMPARE(types.value(BL_OBJ_TYPE_CAN_FD_MESSAGE_64), 150);
    QCOMPARE(types.size(), 2);

    TraceReadReport r;
    QList<CANFD_MSG> back;
    ListSink<CANFD_MSG> sink(back);
    TraceProgress progress;
    r = CANFileConverter::readTrace(path, true, sink, progress);
    QCOMPARE(r.status, TraceReadReport::Ok);
    QCOMPARE(back.size(), recs.size());
    for (int i = 0; i < recs.size(); ++i)
        QCOMPARE(asBytes(back.at(i)).toHex(), asBytes(recs.at(i)).toHex());
}

void TestTraceFile::ascWithoutByteOrderMark()
{
    const QString path = m_dir.filePath(QStringLiteral("own.asc"));
    CanAscWriter w(std::make_shared<FdRows>());
    QVERIFY(writeTrace(w, path, mixedTrace(20)));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // The head names the first record's time: 5 s after record time 0.
    QVERIFY(f.readAll().startsWith("date Wed Dec 16 04:58:09.250 pm 2026\r\n"));
}

void TestTraceFile::gzipTraces_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("asc.gz") << "g.asc.gz";
    QTest::newRow("blf.gz") << "g.blf.gz";
    QTest::newRow("upper-case name") << "G.ASC.GZ";
}

void TestTraceFile::gzipTraces()
{
    // Written compressed by the writers (the save dialog offers .asc.gz and
    // .csv.gz), read back as the plain file reads.
    QFETCH(QString, name);
    const QString path = m_dir.filePath(name);
    const QList<CANFD_MSG> recs = mixedTrace(300);
    auto rows = std::make_shared<FdRows>();
    std::unique_ptr<TraceWriter> w;
    if (name.contains(QLatin1String("blf"), Qt::CaseInsensitive)) {
        // BLF is never written compressed: compress a plain one.
        const QString plain = m_dir.filePath(QStringLiteral("plain.blf"));
        CanBlfWriter bw(rows);
        QVERIFY(writeTrace(bw, plain, recs));
        QFile in(plain);
        QVERIFY(in.open(QIODevice::ReadOnly));
        const QByteArray all = in.readAll();
        gzFile gz = gzopen(QFile::encodeName(path).constData(), "wb");
        QVERIFY(gz);
        QCOMPARE(gzwrite(gz, all.constData(), unsigned(all.size())), all.size());
        gzclose(gz);
    } else {
        w = createCanTraceWriter(traceFormatFromName(name), rows, QStringLiteral("KQV0503"));
        QVERIFY(w);
        QVERIFY(writeTrace(*w, path, recs));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(isGzipHead(f.read(3)));
    }
    TraceReadReport r;
    QList<CANFD_MSG> back;
    ListSink<CANFD_MSG> sink(back);
    TraceProgress progress;
    r = CANFileConverter::readTrace(path, true, sink, progress);
    QCOMPARE(r.status, TraceReadReport::Ok);
    QVERIFY(r.format.endsWith(QLatin1String("(gzip)")));
    QCOMPARE(back.size(), recs.size());
    for (int i = 0; i < recs.size(); ++i)
        QCOMPARE(asBytes(back.at(i)).toHex(), asBytes(recs.at(i)).toHex());

    // Cut off: the frames before the cut, and the reading says it broke off.
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray whole = f.readAll();
    f.close();
    const QString cut = m_dir.filePath(QStringLiteral("cut_") + name);
    QFile c(cut);
    QVERIFY(c.open(QIODevice::WriteOnly));
    c.write(whole.left(whole.size() * 2 / 3));
    c.close();
    back.clear();
    r = CANFileConverter::readTrace(cut, true, sink, progress);
    QVERIFY(r.status == TraceReadReport::Corrupt || r.status == TraceReadReport::Truncated);
    QVERIFY(back.size() < recs.size());
}

void TestTraceFile::gzipDevice()
{
    // Two members back to back read as one stream; seeking back and forth
    // works; a tail of zeros after the last member ends it quietly.
    QByteArray plain;
    for (int i = 0; i < 20000; ++i)
        plain += QByteArray::number(i) + '\n';
    QByteArray packed;
    for (const QByteArray &part : {plain.left(70000), plain.mid(70000)}) {
        GzipEncoder e;
        packed += e.feed(part.constData(), part.size());
        packed += e.finish();
    }
    packed += QByteArray(16, '\0');
    QBuffer src(&packed);
    QVERIFY(src.open(QIODevice::ReadOnly));
    GzipReadDevice dev(src);
    QVERIFY(dev.open(QIODevice::ReadOnly));
    QCOMPARE(dev.readAll(), plain);
    QVERIFY(!dev.hadError());
    QVERIFY(dev.seek(100));
    QCOMPARE(dev.read(10), plain.mid(100, 10));
    QVERIFY(dev.seek(90000));
    QCOMPARE(dev.read(10), plain.mid(90000, 10));
    // Corrupt bytes in the middle: what came before, then an error.
    QByteArray bad = packed;
    for (int i = 2000; i < 2100; ++i)
        bad[i] = char(0xA5 ^ i);
    QBuffer badSrc(&bad);
    QVERIFY(badSrc.open(QIODevice::ReadOnly));
    GzipReadDevice badDev(badSrc);
    QVERIFY(badDev.open(QIODevice::ReadOnly));
    const QByteArray got = badDev.readAll();
    QVERIFY(badDev.hadError());
    QVERIFY(plain.startsWith(got.left(1000)));
}
