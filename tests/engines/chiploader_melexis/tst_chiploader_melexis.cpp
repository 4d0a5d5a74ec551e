// The Melexis loaders end to end against simulated Melexis chips on the
// chip bench, on the virtual clock: staged flash programming over plain and
// fast LIN, NVRAM, node addressing, read-outs and colour data.
#include "mlx_loader.h"
#include "mlxcolorfile.h"
#include "simchipbench.h"
#include "testenv.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace podsim;

namespace {

struct Outcome
{
    int ends = 0;
    bool ok = false;
    QStringList states;
    QString last() const { return states.isEmpty() ? QString() : states.last(); }
};

Outcome run(MlxLoader *loader)
{
    Outcome o;
    QObject::connect(loader, &ChipLoader::LoaderState, [&o](int, const QString &s) { o.states << s; });
    QObject::connect(loader, &ChipLoader::processEnd, [&o](int, char, bool ok) {
        ++o.ends;
        o.ok = ok;
    });
    loader->start();
    if (!QTest::qWaitFor([loader] { return loader->isFinished(); }, 120000))
        qWarning("the loader did not end");
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    return o;
}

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
    bytes.append(char((0x100 - (sum & 0xFF)) & 0xFF));
    return ":" + bytes.toHex().toUpper() + "\n";
}

QByteArray hexImage(int address, const QByteArray &data)
{
    QByteArray text;
    for (int off = 0; off < data.size(); off += 16)
        text += record(0, (address + off) & 0xFFFF, data.mid(off, 16));
    return text + ":00000001FF\n";
}

QByteArray pattern(int n, int seed)
{
    QByteArray b(n, '\0');
    uint32_t x = uint32_t(seed);
    for (int i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        b[i] = char(x >> 16);
    }
    return b;
}

QString write(const QTemporaryDir &dir, const QString &name, const QByteArray &text)
{
    QFile f(dir.filePath(name));
    f.open(QIODevice::WriteOnly);
    f.write(text);
    return f.fileName();
}

const uint32_t H = SimChipBench::Handle;

} // namespace

class TestMelexisLoaders : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanupTestCase() { SimChipBench::tearDown(); }

    void programsFreshChip_data();
    void programsFreshChip();
    void resumesFromStage2();
    void stage4AndStage5();
    void badImagesBeforeTraffic();
    void silentChipFails();
    void failuresCarryATextNeverSuccess();
    void nvramChunks();
    void autoAssignsThreeNodes();
    void readOutComplete();
    void colourParse();
    void colourWriteAndVerify();
    void colourResultDecidesTheRun_data();
    void colourResultDecidesTheRun();
    void nvramNotHexRefusedBeforeTraffic_data();
    void nvramNotHexRefusedBeforeTraffic();

private:
    QTemporaryDir m_dir;
    QString m_loader, m_app, m_nvram;
    QByteArray m_appBytes;
};

void TestMelexisLoaders::init()
{
    QVERIFY(SimChipBench::setUp());
    QCOMPARE(addNode("melexisChip", H, 4, "mlx5"), std::string("mlx5"));
    QCOMPARE(addNode("melexisChip", H, 5, "mlx6a"), std::string("mlx6a"));
    QCOMPARE(addNode("melexisChip", H, 5, "mlx6b"), std::string("mlx6b"));
    QCOMPARE(addNode("melexisChip", H, 5, "mlx6c"), std::string("mlx6c"));
    m_loader = write(m_dir, "loader.hex", hexImage(0x8000, pattern(200, 1)));
    m_appBytes = pattern(0x8000, 2);
    m_app = write(m_dir, "app.hex", hexImage(0x4000, m_appBytes));
    m_nvram = write(m_dir, "nvram.hex", hexImage(0x1000, pattern(500, 3)));
}

void TestMelexisLoaders::programsFreshChip_data()
{
    QTest::addColumn<bool>("fast");
    QTest::newRow("LIN") << false;
    QTest::newRow("FastLIN") << true;
}

void TestMelexisLoaders::programsFreshChip()
{
    QFETCH(bool, fast);
    const DEV_STATE dev = SimChipBench::device();
    MlxLoader *l = fast ? static_cast<MlxLoader *>(new MLX_FLIN_Loader(dev, 4, 19200, 0x000D0101, 1, m_loader, m_app, {}))
                        : new MLX_LIN_Loader(dev, 4, 19200, 0x000D0101, 1, m_loader, m_app, {});
    if (fast)
        l->setNodeAddr(0x7F);
    const Outcome o = run(l);
    QCOMPARE(o.ends, 1);
    QVERIFY2(o.ok, qPrintable(o.last()));
    QVERIFY(o.last().startsWith("Program Success!"));
    const MelexisChipState s = melexisChipState("mlx5");
    QCOMPARE(s.loaderState, 4);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(s.flash.data()) + 0x4000, 0x8000).left(0x7F00),
             m_appBytes.left(0x7F00));
    QCOMPARE(s.fast, false);
    delete l;
}

void TestMelexisLoaders::resumesFromStage2()
{
    setMelexisLoaderState("mlx5", 2);
    auto *l = new MLX_LIN_Loader(SimChipBench::device(), 4, 19200, 0x000D0101, 1, m_loader, m_app, {});
    const Outcome o = run(l);
    QVERIFY2(o.ok, qPrintable(o.last()));
    QCOMPARE(melexisChipState("mlx5").loaderState, 4);
    delete l;
    // A short stage-2 image is refused before it writes (no top page in it).
    setMelexisLoaderState("mlx5", 2);
    const QString shortApp = write(m_dir, "short.hex", hexImage(0x4000, pattern(0x4000, 9)));
    l = new MLX_LIN_Loader(SimChipBench::device(), 4, 19200, 0x000D0101, 1, m_loader, shortApp, {});
    const int pages = melexisChipState("mlx5").pagesWritten;
    const Outcome bad = run(l);
    QVERIFY(!bad.ok);
    QCOMPARE(bad.last(), QStringLiteral("App文件错误"));
    QCOMPARE(melexisChipState("mlx5").pagesWritten, pages);
    delete l;
}

void TestMelexisLoaders::stage4AndStage5()
{
    for (int state : {4, 5}) {
        for (bool fast : {false, true}) {
            setMelexisLoaderState("mlx5", state);
            const DEV_STATE dev = SimChipBench::device();
            MlxLoader *l = fast ? static_cast<MlxLoader *>(new MLX_FLIN_Loader(dev, 4, 19200, 0x000D0101, 1, m_loader, m_app, {}))
                                : new MLX_LIN_Loader(dev, 4, 19200, 0x000D0101, 1, m_loader, m_app, {});
            l->setNodeAddr(0x7F);
            const Outcome o = run(l);
            QVERIFY2(o.ok, qPrintable(QStringLiteral("state %1 fast %2: %3").arg(state).arg(fast).arg(o.last())));
            const MelexisChipState s = melexisChipState("mlx5");
            if (state == 5)
                QCOMPARE(s.lastWriteAddress, 0x4000u); // page 0 last
            QCOMPARE(QByteArray(reinterpret_cast<const char *>(s.flash.data()) + 0x4000, 0x8000), m_appBytes);
            delete l;
        }
    }
}

void TestMelexisLoaders::badImagesBeforeTraffic()
{
    const QString atWrongPlace = write(m_dir, "wrong.hex", hexImage(0x6000, pattern(256, 4)));
    for (const QString &app : {atWrongPlace, m_dir.filePath("missing.hex")}) {
        clearCallLog();
        auto *l = new MLX_LIN_Loader(SimChipBench::device(), 4, 19200, 0x000D0101, 1, m_loader, app, {});
        const Outcome o = run(l);
        QVERIFY(!o.ok);
        QVERIFY(o.last().startsWith(QStringLiteral("App文件错误")));
        int frames = 0;
        for (const CallRecord &c : callLog("LIN_EX_MasterTransfer"))
            frames += c.bytes.size() > 8 && c.bytes[4] == 1 ? 1 : 0;
        QCOMPARE(frames, 0);
        delete l;
    }
}

void TestMelexisLoaders::silentChipFails()
{
    failMelexisStep("mlx5", MelexisStep::EnterProg, ChipFault::NoAnswer, -1);
    auto *l = new MLX_LIN_Loader(SimChipBench::device(), 4, 19200, 0x000D0101, 1, m_loader, m_app, {});
    const Outcome o = run(l);
    QVERIFY(!o.ok);
    QCOMPARE(o.states.count(QStringLiteral("进入编程模式，从机无应答")), 3);
    delete l;
    clearFaults();
    failMelexisStep("mlx5", MelexisStep::EnterProg, ChipFault::None, 0);
}

void TestMelexisLoaders::failuresCarryATextNeverSuccess()
{
    // A chip silent in the NVRAM step's entry fails with its text, not silently.
    failMelexisStep("mlx5", MelexisStep::EnterProg, ChipFault::NoAnswer, -1);
    auto *l = new MLX_LIN_Loader(SimChipBench::device(), 4, 19200, 0x000D0101, 1, QString(), QString(), {});
    l->setNVRAMFile(m_nvram);
    Outcome o = run(l);
    QVERIFY(!o.ok);
    QCOMPARE(o.last(), QStringLiteral("进入编程模式，从机无应答"));
    delete l;
    clearFaults();
    failMelexisStep("mlx5", MelexisStep::EnterProg, ChipFault::None, 0);

    // Over fast LIN, a chip reporting software version 0 is not programmed
    // and the run is no success.
    for (bool fast : {false, true}) {
        MelexisChipConfig c;
        c.swVersion = 0;
        QVERIFY(setMelexisChipConfig("mlx5", c));
        const DEV_STATE dev = SimChipBench::device();
        MlxLoader *m = fast ? static_cast<MlxLoader *>(new MLX_FLIN_Loader(dev, 4, 19200, 0x000D0101, 1, m_loader, m_app, {}))
                            : new MLX_LIN_Loader(dev, 4, 19200, 0x000D0101, 1, m_loader, m_app, {});
        m->setNodeAddr(0x7F);
        o = run(m);
        QVERIFY(!o.ok);
        QVERIFY2(o.last().startsWith(QStringLiteral("进入编程模式出错")), qPrintable(o.last()));
        QCOMPARE(melexisChipState("mlx5").pagesWritten, 0);
        delete m;
    }
}

void TestMelexisLoaders::nvramChunks()
{
    for (bool fast : {false, true}) {
        for (int state : {0, 5}) {
            setMelexisLoaderState("mlx5", state);
            clearCallLog();
            const DEV_STATE dev = SimChipBench::device();
            MlxLoader *l = fast ? static_cast<MlxLoader *>(new MLX_FLIN_Loader(dev, 4, 19200, 0x000D0101, 1, QString(), QString(), {}))
                                : new MLX_LIN_Loader(dev, 4, 19200, 0x000D0101, 1, QString(), QString(), {});
            l->setNodeAddr(0x7F);
            l->setNVRAMFile(m_nvram);
            const Outcome o = run(l);
            QVERIFY2(o.ok, qPrintable(o.last()));
            const MelexisChipState s = melexisChipState("mlx5");
            QCOMPARE(QByteArray(reinterpret_cast<const char *>(s.nvram.data()) + 0x1000, 500), pattern(500, 3));
            QCOMPARE(o.states.count(QStringLiteral("Write NVRAM File...")), state == 0 ? 3 : 63);
            if (state == 5)
                QCOMPARE(o.states.count(QStringLiteral("Verify NVRAM File...")), 63);
            delete l;
        }
    }
}

void TestMelexisLoaders::autoAssignsThreeNodes()
{
    auto *l = new MLX_LIN_Loader(SimChipBench::device(), 5, 19200, 0x000D0101, 3, m_loader, m_app, {});
    const Outcome o = run(l);
    QVERIFY2(o.ok, qPrintable(o.last()));
    QCOMPARE(o.states.at(o.states.indexOf(QStringLiteral("[3]自动分配NAD成功！")) + 1), QStringLiteral("[2]自动分配NAD成功！"));
    const MelexisChipState a = melexisChipState("mlx6a"), c = melexisChipState("mlx6c");
    QCOMPARE(a.nad, uint8_t(1));
    QCOMPARE(c.nad, uint8_t(3));
    QCOMPARE(c.frameIds, (std::vector<uint8_t>{0x92, 0x42, 0x06}));
    QCOMPARE(a.frameIds, (std::vector<uint8_t>{0x50, 0x42, 0x06}));
    for (const char *n : {"mlx6a", "mlx6b", "mlx6c"})
        QCOMPARE(melexisChipState(n).loaderState, 4);
    delete l;
    // Counts above the table are refused.
    auto *big = new MLX_LIN_Loader(SimChipBench::device(), 5, 19200, 0x000D0101, 16, m_loader, m_app, {});
    const Outcome bad = run(big);
    QVERIFY(!bad.ok);
    delete big;
}

void TestMelexisLoaders::readOutComplete()
{
    // Program first, then read 200 bytes back over both protocols.
    auto *p = new MLX_LIN_Loader(SimChipBench::device(), 4, 19200, 0x000D0101, 1, m_loader, m_app, {});
    QVERIFY(run(p).ok);
    delete p;
    for (bool fast : {false, true}) {
        const DEV_STATE dev = SimChipBench::device();
        MlxLoader *l = fast ? static_cast<MlxLoader *>(new MLX_FLIN_Loader(dev, 4, 19200, 0x000D0101, 1, {}, {}, {}))
                            : new MLX_LIN_Loader(dev, 4, 19200, 0x000D0101, 1, {}, {}, {});
        l->setNodeAddr(0x7F);
        l->setWorkMode(4);
        l->setReadRange(0x4000, 200);
        const Outcome o = run(l);
        QVERIFY2(o.ok, qPrintable(o.last()));
        QCOMPARE(l->getReadData(), m_appBytes.left(200));
        QCOMPARE(o.states.count(QStringLiteral("Read Flash To File...")), 2); // 128 + 72
        delete l;
    }
    // A silent chip: the read-out ends false with nothing read.
    failMelexisStep("mlx5", MelexisStep::EnterProg, ChipFault::NoAnswer, -1);
    auto *l = new MLX_LIN_Loader(SimChipBench::device(), 4, 19200, 0x000D0101, 1, {}, {}, {});
    l->setWorkMode(4);
    l->setReadRange(0x4000, 200);
    const Outcome o = run(l);
    QVERIFY(!o.ok);
    QVERIFY(!l->readComplete());
    delete l;
    failMelexisStep("mlx5", MelexisStep::EnterProg, ChipFault::None, 0);
}

void TestMelexisLoaders::colourParse()
{
    MlxColorTable t;
    MlxColorFile::parse(" 0x10 , 020 ,\t16\n1,2,3\n4,5,6\n7,8,9\n1,2\n", &t);
    QCOMPARE(t.values[0][0], uint16_t(16));
    QCOMPARE(t.values[0][1], uint16_t(16));
    QCOMPARE(t.values[0][2], uint16_t(16));
    QCOMPARE(t.entries, 4);
    QVERIFY(!t.valid);
    MlxColorTable full;
    MlxColorFile::parse("1,2,3\n1,2,3\n1,2,3\n1,2,3\n1,2,3\n1,2,3\n1,2,3\n0x12345,x,7\n", &full);
    QVERIFY(full.valid);
    QCOMPARE(full.values[7][0], uint16_t(0x2345));
    QCOMPARE(full.values[7][1], uint16_t(0));
}

void TestMelexisLoaders::colourWriteAndVerify()
{
    const QString colour = write(m_dir, "leds.color",
                                 "0x1234,0x5678,0x9ABC\n1,2,3\n4,5,6\n7,8,9\n10,11,12\n13,14,15\n16,17,18\n19,20,21\n");
    auto *l = new MLX_LIN_Loader(SimChipBench::device(), 5, 19200, 0x000D0101, 3, QString(), QString(), {colour});
    const Outcome o = run(l);
    QVERIFY(o.ok);
    QVERIFY(o.states.contains(QStringLiteral("[1]颜色数据写入成功！")));
    QVERIFY(o.states.contains(QStringLiteral("[3]颜色数据写入成功！")));
    const MelexisChipState s = melexisChipState("mlx6b");
    QCOMPARE(s.colour[0], uint16_t(0x1234));
    QCOMPARE(s.colour[23], uint16_t(21));
    delete l;
}

void TestMelexisLoaders::colourResultDecidesTheRun_data()
{
    QTest::addColumn<bool>("readFault");
    QTest::addColumn<QByteArray>("second"); // a second colour file, or none
    QTest::addColumn<QString>("text");      // the failing step's text
    QTest::newRow("read back fails") << true << QByteArray() << QStringLiteral("[1]读取颜色数据出错！");
    // A shorter second file is a table of its own, not laid over the first.
    QTest::newRow("shorter second file") << false << QByteArray("9,9,9\n8,8,8\n7,7,7\n")
                                         << QStringLiteral("[1]颜色数据无效！");
}

void TestMelexisLoaders::colourResultDecidesTheRun()
{
    QFETCH(bool, readFault);
    QFETCH(QByteArray, second);
    QFETCH(QString, text);
    QStringList files{write(m_dir, "first.color",
                            "0x1234,0x5678,0x9ABC\n1,2,3\n4,5,6\n7,8,9\n10,11,12\n13,14,15\n16,17,18\n19,20,21\n")};
    if (!second.isEmpty())
        files << write(m_dir, "second.color", second);
    if (readFault)
        failMelexisStep("mlx6a", MelexisStep::Colour, ChipFault::Wrong, -1);
    auto *l = new MLX_LIN_Loader(SimChipBench::device(), 5, 19200, 0x000D0101, 3, QString(), QString(), files);
    const Outcome o = run(l);
    failMelexisStep("mlx6a", MelexisStep::Colour, ChipFault::None, 0);
    QCOMPARE(o.ends, 1);
    QVERIFY(!o.ok);
    QCOMPARE(o.last(), text);
    if (second.isEmpty()) {
        QVERIFY(!o.states.contains(QStringLiteral("[2]开始写入颜色数据..."))); // the run ended at the failure
    } else {
        // The first file went to every chip; nothing of the second was written.
        QVERIFY(o.states.contains(QStringLiteral("[3]颜色数据写入成功！")));
        for (const char *n : {"mlx6a", "mlx6b", "mlx6c"}) {
            const MelexisChipState s = melexisChipState(n);
            QCOMPARE(s.colour[0], uint16_t(0x1234));
            QCOMPARE(s.colour[3], uint16_t(1));
        }
    }
    delete l;

    // The colour table of a loader is the last file's alone.
    auto *table = new MLX_LIN_Loader(SimChipBench::device(), 5, 19200, 0x000D0101, 3, QString(), QString(), {});
    table->SetColorFile(files.first());
    QVERIFY(table->colorTable().valid);
    table->SetColorFile(write(m_dir, "short.color", "5,5,5\n"));
    QVERIFY(!table->colorTable().valid);
    QCOMPARE(table->colorTable().entries, 1);
    QCOMPARE(table->colorTable().values[1][0], uint16_t(0));
    delete table;
}

void TestMelexisLoaders::nvramNotHexRefusedBeforeTraffic_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("fast");
    QTest::newRow("512-byte bin") << QStringLiteral("nvram.bin") << pattern(512, 7) << false;
    QTest::newRow("512-byte bin, fast") << QStringLiteral("nvram.bin") << pattern(512, 7) << true;
    QTest::newRow("binary named hex") << QStringLiteral("raw.hex") << pattern(64, 8) << false;
    QTest::newRow("text without records") << QStringLiteral("notes.txt") << QByteArray("nvram\n") << false;
}

void TestMelexisLoaders::nvramNotHexRefusedBeforeTraffic()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(bool, fast);
    const DEV_STATE dev = SimChipBench::device();
    // With an application too: not even the application is written.
    MlxLoader *l = fast ? static_cast<MlxLoader *>(new MLX_FLIN_Loader(dev, 4, 19200, 0x000D0101, 1, m_loader, m_app, {}))
                        : new MLX_LIN_Loader(dev, 4, 19200, 0x000D0101, 1, m_loader, m_app, {});
    l->setNVRAMFile(write(m_dir, name, content));
    clearCallLog();
    const Outcome o = run(l);
    QCOMPARE(o.ends, 1);
    QVERIFY(!o.ok);
    QVERIFY2(o.last().startsWith(QStringLiteral("NVRAM文件错误")), qPrintable(o.last()));
    QVERIFY(!o.states.join(' ').contains(QStringLiteral("Success")));
    // Nothing went on the bus, not even the wake-up break.
    for (const CallRecord &c : callLog()) {
        const QString f = QString::fromStdString(c.function);
        for (const char *traffic : {"Master", "UDS", "FLIN_Write", "FLIN_Read", "Break", "Slave"})
            QVERIFY2(!f.contains(QLatin1String(traffic)), qPrintable(f));
    }
    const MelexisChipState s = melexisChipState("mlx5");
    QCOMPARE(s.pagesWritten, 0);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(s.nvram.data()), 512), QByteArray(512, char(0xFF)));
    delete l;
}

QTEST_GUILESS_MAIN(TestMelexisLoaders)
#include "tst_chiploader_melexis.moc"
