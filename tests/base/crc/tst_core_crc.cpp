// CRC engine and CRC model table.

#include "crc.h"
#include "testenv.h"

#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <random>
#include <thread>
#include <vector>

namespace {

const QByteArray kDigits("123456789");

const quint8 *u8(const QByteArray &b)
{
    return reinterpret_cast<const quint8 *>(b.constData());
}

CrcModel model(quint8 width, quint32 poly, quint32 init, quint32 xorout, bool refin, bool refout)
{
    CrcModel m;
    m.name = QStringLiteral("edited");
    m.width = width;
    m.poly = poly;
    m.init = init;
    m.xorout = xorout;
    m.refin = refin;
    m.refout = refout;
    return m;
}

// Bit-by-bit CRC with the same parameters, written independently of the
// table-driven engine.
quint32 referenceCrc(const CrcModel &m, const QByteArray &data)
{
    const quint32 mask = m.width >= 32 ? 0xFFFFFFFFu : (1u << m.width) - 1u;
    const quint32 top = 1u << (m.width - 1);
    quint32 crc = m.init & mask;
    for (char ch : data) {
        quint8 b = quint8(ch);
        for (int i = 0; i < 8; ++i) {
            const int bit = m.refin ? i : 7 - i;
            const bool in = (b >> bit) & 1;
            const bool out = (crc & top) != 0;
            crc = (crc << 1) & mask;
            if (in != out)
                crc ^= m.poly & mask;
        }
    }
    if (m.refout) {
        quint32 r = 0;
        for (int i = 0; i < m.width; ++i) {
            if (crc & (1u << i))
                r |= 1u << (m.width - 1 - i);
        }
        crc = r;
    }
    return (crc ^ m.xorout) & mask;
}

int rowIndex(const QString &name)
{
    const QVector<CrcModel> &table = crcModelTable();
    for (int i = 0; i < table.size(); ++i) {
        if (table.at(i).name == name)
            return i;
    }
    return -1;
}

} // namespace

class TestCoreCrc : public QObject
{
    Q_OBJECT

private slots:
    void checkValues_data();
    void checkValues();
    void emptyInput_data();
    void emptyInput();
    void mixedReflection();
    void matchesBitwiseReference();
    void tableEntries();
    void bitsAboveWidthIgnored();
    void reflectBitsValues_data();
    void reflectBitsValues();
    void kermit();
    void widthOutOfRange();
    void concurrentModels();
    void againstCrcmod();
};

void TestCoreCrc::checkValues_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("name");
    QTest::addColumn<quint32>("check");
    const struct {
        const char *name;
        quint32 check;
    } rows[] = {
        {"CRC4_ITU", 0x7},          {"CRC5_EPC", 0x00},           {"CRC5_ITU", 0x07},
        {"CRC5_USB", 0x19},         {"CRC6_ITU", 0x06},           {"CRC7_MMC", 0x75},
        {"CRC8", 0xF4},             {"CRC8_ITU", 0xA1},           {"CRC8_ROHC", 0xD0},
        {"CRC8_MAXIM", 0xA1},       {"CRC16_IBM", 0xBB3D},        {"CRC16_MAXIM", 0x44C2},
        {"CRC16_USB", 0xB4C8},      {"CRC16_MODBUS", 0x4B37},     {"CRC16_CCITT", 0x2189},
        {"CRC16_CCITT_FALSE", 0x29B1}, {"CRC16_X25", 0x906E},     {"CRC16_XMODEM", 0x31C3},
        {"CRC16_DNP", 0xEA82},      {"CRC32", 0xCBF43926},        {"CRC32_MPEG2", 0x0376E6E7},
        {"CRC32_Brenk", 0xFC891918}, {"CRC32_OEM1", 0x363507CD},
    };
    int i = 0;
    for (const auto &r : rows) {
        QTest::newRow(r.name) << i << QString(r.name) << r.check;
        ++i;
    }
}

void TestCoreCrc::checkValues()
{
    QFETCH(int, index);
    QFETCH(QString, name);
    QFETCH(quint32, check);
    const QVector<CrcModel> &table = crcModelTable();
    QCOMPARE(table.size(), kCrcModelCount);
    const CrcModel &m = table.at(index);
    QCOMPARE(m.name, name); // files store the index: the order is fixed
    QCOMPARE(m.refin, m.refout);
    QCOMPARE(calcCrc(m, u8(kDigits), quint32(kDigits.size())), check);
    QCOMPARE(calcCrc(m, u8(kDigits), quint32(kDigits.size())), referenceCrc(m, kDigits));
}

void TestCoreCrc::emptyInput_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<quint32>("expected");
    QTest::newRow("CRC32") << "CRC32" << 0x00000000u;
    QTest::newRow("CRC32_MPEG2") << "CRC32_MPEG2" << 0xFFFFFFFFu;
    QTest::newRow("CRC16_MODBUS") << "CRC16_MODBUS" << 0xFFFFu;
    QTest::newRow("CRC16_CCITT_FALSE") << "CRC16_CCITT_FALSE" << 0xFFFFu;
    QTest::newRow("CRC8_ITU") << "CRC8_ITU" << 0x55u;
    QTest::newRow("CRC5_EPC") << "CRC5_EPC" << 0x09u;
    QTest::newRow("CRC5_USB") << "CRC5_USB" << 0x00u; // reflect(1F) ^ 1F
    QTest::newRow("CRC32_OEM1") << "CRC32_OEM1" << (0x57CC21C6u ^ 0xFFFFFFFFu);
}

void TestCoreCrc::emptyInput()
{
    QFETCH(QString, name);
    QFETCH(quint32, expected);
    const int i = rowIndex(name);
    QVERIFY(i >= 0);
    const CrcModel &m = crcModelTable().at(i);
    QCOMPARE(calcCrc(m, u8(kDigits), 0), expected);
    QCOMPARE(calcCrc(m, nullptr, 0), expected);
}

void TestCoreCrc::mixedReflection()
{
    QCOMPARE(calcCrc(model(16, 0x1021, 0, 0, false, true), u8(kDigits), 9), 0xC38Cu);
    QCOMPARE(calcCrc(model(16, 0x1021, 0, 0, true, false), u8(kDigits), 9), 0x9184u);
}

void TestCoreCrc::matchesBitwiseReference()
{
    std::mt19937 rng(20240601);
    QByteArray data(300, '\0');
    for (char &c : data)
        c = char(rng());
    const int lengths[] = {0, 1, 2, 3, 7, 64, 300};

    for (const CrcModel &m : crcModelTable()) {
        for (int len : lengths)
            QCOMPARE(calcCrc(m, u8(data), quint32(len)), referenceCrc(m, data.left(len)));
    }
    // Edited models: every width, both reflections, random parameters.
    for (int width = 1; width <= 32; ++width) {
        for (int refl = 0; refl < 4; ++refl) {
            const CrcModel m = model(quint8(width), rng(), rng(), rng(), refl & 1, refl & 2);
            for (int len : lengths) {
                const quint32 got = calcCrc(m, u8(data), quint32(len));
                QVERIFY2(got == referenceCrc(m, data.left(len)),
                         qPrintable(QString("width %1 refin %2 refout %3 length %4").arg(width).arg(m.refin).arg(m.refout).arg(len)));
                if (width < 32)
                    QVERIFY(got >> width == 0);
            }
        }
    }
}

void TestCoreCrc::tableEntries()
{
    CrcTable t;
    buildCrcTable(crcModelTable().at(rowIndex("CRC5_EPC")), t);
    QCOMPARE(t[1], 0x48u);
    buildCrcTable(crcModelTable().at(rowIndex("CRC8")), t);
    QCOMPARE(t[1], 0x07u);
    QCOMPARE(t[128], 0x89u);
    buildCrcTable(crcModelTable().at(rowIndex("CRC32")), t);
    QCOMPARE(t[0], 0u);
    QCOMPARE(t[1], 0x77073096u);
    QCOMPARE(t[128], 0xEDB88320u);
    buildCrcTable(crcModelTable().at(rowIndex("CRC16_XMODEM")), t);
    QCOMPARE(t[1], 0x1021u);
}

void TestCoreCrc::bitsAboveWidthIgnored()
{
    for (bool refl : {false, true}) {
        const quint32 a = calcCrc(model(5, 0x05, 0x3F, 0x00, refl, refl), u8(kDigits), 9);
        const quint32 b = calcCrc(model(5, 0x05, 0x1F, 0x00, refl, refl), u8(kDigits), 9);
        QCOMPARE(a, b);
        const quint32 c = calcCrc(model(5, 0xFFFFFFE5, 0x1F, 0xFFFFFFE0, refl, refl), u8(kDigits), 9);
        QCOMPARE(c, b);
        const quint32 d = calcCrc(model(16, 0xABCD1021, 0x1234FFFF, 0, refl, refl), u8(kDigits), 9);
        QCOMPARE(d, calcCrc(model(16, 0x1021, 0xFFFF, 0, refl, refl), u8(kDigits), 9));
    }
}

void TestCoreCrc::reflectBitsValues_data()
{
    QTest::addColumn<quint32>("value");
    QTest::addColumn<int>("width");
    QTest::addColumn<quint32>("expected");
    QTest::newRow("one bit of four") << 0x1u << 4 << 0x8u;
    QTest::newRow("bits above width dropped") << 0xF3u << 4 << 0xCu;
    QTest::newRow("width 0") << 0xFFFFFFFFu << 0 << 0u;
    QTest::newRow("width 32") << 0x1u << 32 << 0x80000000u;
    QTest::newRow("poly 0x04C11DB7") << 0x04C11DB7u << 32 << 0xEDB88320u;
    QTest::newRow("poly 0x1021") << 0x1021u << 16 << 0x8408u;
}

void TestCoreCrc::reflectBitsValues()
{
    QFETCH(quint32, value);
    QFETCH(int, width);
    QFETCH(quint32, expected);
    QCOMPARE(reflectBits(value, quint8(width)), expected);
}

void TestCoreCrc::kermit()
{
    QCOMPARE(crc16Kermit(0xFFFF, u8(kDigits), 9), quint16(0x6F91));
    QCOMPARE(crc16Kermit(0x0000, u8(kDigits), 9), quint16(0x2189));
    QCOMPARE(crc16Kermit(0xABCDFFFF, u8(kDigits), 9), quint16(0x6F91)); // only the low 16 bits count
    QCOMPARE(crc16Kermit(0x1234, u8(kDigits), 0), quint16(0x1234));
    // The same value as the engine's reflected 0x1021 row with start 0.
    QByteArray data(1000, '\0');
    std::mt19937 rng(7);
    for (char &c : data)
        c = char(rng());
    QCOMPARE(quint32(crc16Kermit(0, u8(data), 1000)),
             calcCrc(crcModelTable().at(rowIndex("CRC16_CCITT")), u8(data), 1000));
}

void TestCoreCrc::widthOutOfRange()
{
    QCOMPARE(calcCrc(model(0, 0x07, 0xFF, 0xFF, false, false), u8(kDigits), 9), 0u);
    QCOMPARE(calcCrc(model(33, 0x07, 0xFF, 0xFF, true, true), u8(kDigits), 9), 0u);
    CrcTable t;
    t[5] = 123;
    buildCrcTable(model(0, 0x07, 0, 0, false, false), t);
    QCOMPARE(t[5], 0u);
}

void TestCoreCrc::concurrentModels()
{
    // Four threads, each on other models, all at once: no call may see
    // another call's table.
    const QVector<CrcModel> &table = crcModelTable();
    std::mt19937 rng(99);
    QByteArray data(4096, '\0');
    for (char &c : data)
        c = char(rng());
    QVector<quint32> expected;
    for (const CrcModel &m : table)
        expected.append(referenceCrc(m, data));

    std::atomic<int> wrong{0};
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            ++ready;
            while (ready.load() < 4)
                std::this_thread::yield();
            for (int round = 0; round < 300; ++round) {
                for (int i = t; i < table.size(); i += 4) {
                    if (calcCrc(table.at(i), u8(data), quint32(data.size())) != expected.at(i))
                        ++wrong;
                }
            }
        });
    }
    for (std::thread &th : threads)
        th.join();
    QCOMPARE(wrong.load(), 0);
}

void TestCoreCrc::againstCrcmod()
{
    // The 8-, 16- and 32-bit models of the table against python3-crcmod's
    // predefined algorithms (and its generator for the one it lacks), on
    // data of several lengths. Check codes of flash downloads use them.
    const QHash<QString, QString> names = {
        {"CRC8", "crc-8"}, {"CRC8_ITU", "crc-8-itu"}, {"CRC8_ROHC", "crc-8-rohc"}, {"CRC8_MAXIM", "crc-8-maxim"},
        {"CRC16_IBM", "crc-16"}, {"CRC16_MAXIM", "crc-16-maxim"}, {"CRC16_USB", "crc-16-usb"},
        {"CRC16_MODBUS", "modbus"}, {"CRC16_CCITT", "kermit"}, {"CRC16_CCITT_FALSE", "crc-ccitt-false"},
        {"CRC16_X25", "x-25"}, {"CRC16_XMODEM", "xmodem"}, {"CRC16_DNP", "crc-16-dnp"}, {"CRC32", "crc-32"},
        {"CRC32_MPEG2", "crc-32-mpeg"}, {"CRC32_Brenk", "crc-32-bzip2"}};
    const QString script = QStringLiteral(
        "import sys, json, crcmod, crcmod.predefined\n"
        "names = json.loads(sys.argv[1])\n"
        "out = {}\n"
        "for path in sys.argv[2:]:\n"
        "    data = open(path, 'rb').read()\n"
        "    r = {m: crcmod.predefined.mkPredefinedCrcFun(n)(data) for m, n in names.items()}\n"
        "    r['CRC32_OEM1'] = crcmod.mkCrcFun(0x104C11DB7, initCrc=0x57CC21C6 ^ 0xFFFFFFFF, rev=True,\n"
        "                                      xorOut=0xFFFFFFFF)(data)\n"
        "    out[path] = r\n"
        "print(json.dumps(out))\n");
    QTemporaryDir dir;
    std::mt19937 rng(16);
    QStringList files;
    for (int size : {0, 1, 9, 1000, 100003}) {
        QByteArray data(size, '\0');
        for (char &c : data)
            c = char(rng());
        const QString path = dir.filePath(QStringLiteral("d%1.bin").arg(size));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(data);
        files << path;
    }
    QJsonObject names8;
    for (auto it = names.begin(); it != names.end(); ++it)
        names8.insert(it.key(), it.value());
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            QStringList{QStringLiteral("-c"), script, QString::fromUtf8(QJsonDocument(names8).toJson(QJsonDocument::Compact))}
                << files);
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        if (p.readAllStandardError().contains("No module named"))
            FERRO_ORACLE_MISSING("python3-crcmod is not installed");
        QFAIL("python3 failed");
    }
    const QJsonObject all = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
    int compared = 0;
    for (const QString &path : files) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray data = f.readAll();
        const QJsonObject theirs = all.value(path).toObject();
        for (const CrcModel &m : crcModelTable()) {
            if (!theirs.contains(m.name))
                continue;
            QCOMPARE(quint64(calcCrc(m, u8(data), quint32(data.size()))),
                     quint64(theirs.value(m.name).toDouble()));
            ++compared;
        }
    }
    QCOMPARE(compared, 17 * files.size());
}

FERRO_TEST_MAIN(TestCoreCrc)

#include "tst_core_crc.moc"
