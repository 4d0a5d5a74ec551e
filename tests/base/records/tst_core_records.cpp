// Shared helpers, the device state record, the channel configuration records
// and the record meta types.

#include "appsettings.h"
#include "channelconfig.h"
#include "devstate.h"
#include "helpers.h"
#include "hexfield.h"
#include "metatypes.h"
#include "testenv.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <cstring>

namespace {

QByteArray bytes(std::initializer_list<int> list)
{
    QByteArray b;
    for (int v : list)
        b.append(char(v));
    return b;
}

const quint8 *u8(const QByteArray &b)
{
    return reinterpret_cast<const quint8 *>(b.constData());
}

void put16(QByteArray &b, int offset, quint32 v)
{
    b[offset] = char(v & 0xFF);
    b[offset + 1] = char((v >> 8) & 0xFF);
}

void put32(QByteArray &b, int offset, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        b[offset + i] = char((v >> (8 * i)) & 0xFF);
}

// A minimal PE image: DOS header, PE header at 0x80, one section at file
// offset 0x200 / RVA 0x1000 holding the export directory, the name-pointer
// table and the names.
struct PeLayout {
    quint32 machine = 0x014C;
    QList<QByteArray> names;
    quint32 lfanew = 0x80;
    quint32 sectionCount = 1;
    bool overrideNameCount = false;
    quint32 nameCount = 0;
    bool pointersOutsideFile = false; // name RVAs inside the section but past the file's data
    bool noExports = false;
    int truncateTo = -1;
    int suffixPointers = 0; // further table entries pointing into the first name, one byte apart
};

quint32 get32(const QByteArray &b, int at)
{
    return quint32(uchar(b[at])) | (quint32(uchar(b[at + 1])) << 8) | (quint32(uchar(b[at + 2])) << 16)
        | (quint32(uchar(b[at + 3])) << 24);
}

QByteArray buildPe(const PeLayout &s)
{
    const int e = 0x80;
    const quint32 sectionRva = 0x1000;
    const int sectionOffset = 0x200;

    QByteArray data(40, '\0'); // export directory
    const quint32 n = quint32(s.names.size());
    const quint32 entries = n + quint32(s.suffixPointers);
    const quint32 tableRva = sectionRva + 40;
    put32(data, 24, s.overrideNameCount ? s.nameCount : entries);
    put32(data, 32, tableRva);
    data.append(QByteArray(int(entries) * 4, '\0'));
    for (quint32 i = 0; i < n; ++i) {
        const quint32 rva = s.pointersOutsideFile ? sectionRva + 0x10000 + i * 16 : sectionRva + quint32(data.size());
        put32(data, int(40 + i * 4), rva);
        if (!s.pointersOutsideFile)
            data.append(s.names[int(i)]).append('\0');
    }
    for (quint32 j = 0; j < quint32(s.suffixPointers); ++j)
        put32(data, int(40 + (n + j) * 4), get32(data, 40) + j);

    QByteArray img(sectionOffset, '\0');
    img[0] = 'M';
    img[1] = 'Z';
    put32(img, 60, s.lfanew);
    img[e] = 'P';
    img[e + 1] = 'E';
    put16(img, e + 4, s.machine);
    put16(img, e + 6, s.sectionCount);
    put16(img, e + 20, 0xE0); // optional header size of a PE32 image
    put32(img, e + 120, s.noExports ? 0 : sectionRva);
    const int sec = e + 24 + 0xE0;
    put32(img, sec + 8, s.pointersOutsideFile ? 0x20000 : quint32(data.size())); // virtual size
    put32(img, sec + 12, sectionRva);
    put32(img, sec + 16, quint32(data.size()));
    put32(img, sec + 20, sectionOffset);
    img.append(data);
    if (s.truncateTo >= 0)
        img.truncate(s.truncateTo);
    return img;
}

// Receives records on the thread it lives in and sends them back changed.
class Echo : public QObject
{
    Q_OBJECT
public slots:
    void onDevices(QList<DEV_STATE> list)
    {
        for (DEV_STATE &d : list)
            d.CANChannelNum += 1;
        emit devices(list);
    }
    void onDevice(DEV_STATE dev)
    {
        dev.LINChannelNum += 1;
        emit device(dev);
    }
signals:
    void devices(QList<DEV_STATE> list);
    void device(DEV_STATE dev);
};

class Collector : public QObject
{
    Q_OBJECT
public:
    QList<DEV_STATE> list;
    DEV_STATE single;
    QThread *listThread = nullptr;
    int got = 0;
public slots:
    void onDevices(QList<DEV_STATE> l)
    {
        list = l;
        listThread = QThread::currentThread();
        ++got;
    }
    void onDevice(DEV_STATE d)
    {
        single = d;
        ++got;
    }
};

class Sender : public QObject
{
    Q_OBJECT
signals:
    void devices(QList<DEV_STATE> list);
    void device(DEV_STATE dev);
};

// A decoder stand-in: any address works, the record never dereferences it.
// The deleter counts how often the last reference went away.
char s_decoderStorage[16];

QSharedPointer<DBCDecoder> fakeDecoder(int *deleted, int slot = 0)
{
    return QSharedPointer<DBCDecoder>(reinterpret_cast<DBCDecoder *>(&s_decoderStorage[slot]),
                                      [deleted](DBCDecoder *) { ++*deleted; });
}

bool allZero(const void *p, size_t n)
{
    const auto *b = static_cast<const unsigned char *>(p);
    for (size_t i = 0; i < n; ++i) {
        if (b[i])
            return false;
    }
    return true;
}

} // namespace

class TestCoreRecords : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    // helpers
    void hexText_data();
    void hexText();
    void hexField_data();
    void hexField();
    void printable_data();
    void printable();
    void modelTag_data();
    void modelTag();
    void throttledFlushPerFile();
    void stdcallExport_data();
    void stdcallExport();
    void stdcallExportLinear();
    void dataCacheDir_data();
    void dataCacheDir();

    // DEV_STATE
    void defaultRecord();
    void equalityAndListLookups();
    void copySharesDecoder();
    void moveEmptiesOwnedKeepsTheRest();
    void buttonsReadNullWhenDeleted();
    void preparedLinIdTable();
    void networkAndMultiProtocol_data();
    void networkAndMultiProtocol();
    void protocolPorts();

    // channel configuration
    void channelDefaults();
    void modeFlags_data();
    void modeFlags();

    // meta types
    void queuedAcrossThreads();
};

void TestCoreRecords::initTestCase()
{
    initConfigDir();
    QVERIFY(configDir.startsWith(TestEnv::home()));
}

void TestCoreRecords::hexText_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("digits");
    QTest::addColumn<QString>("expected");
    QTest::newRow("one byte, two digits") << bytes({0x05}) << 1 << 2 << "05";
    QTest::newRow("one byte, one digit") << bytes({0x05}) << 1 << 1 << "5";
    QTest::newRow("two bytes, two digits") << bytes({0x0A, 0xFF}) << 2 << 2 << "0A FF";
    QTest::newRow("two bytes, one digit") << bytes({0x0A, 0xFF}) << 2 << 1 << "A F";
    QTest::newRow("other digit count: low nibble") << bytes({0x3C, 0xD1}) << 2 << 0 << "C 1";
    QTest::newRow("upper case") << bytes({0xab, 0xcd, 0xef}) << 3 << 2 << "AB CD EF";
    QTest::newRow("length shorter than data") << bytes({0x01, 0x02, 0x03}) << 2 << 2 << "01 02";
    QTest::newRow("empty") << QByteArray() << 0 << 2 << "";
    QTest::newRow("negative length") << bytes({0x01}) << -1 << 2 << "";
}

void TestCoreRecords::hexText()
{
    QFETCH(QByteArray, data);
    QFETCH(int, length);
    QFETCH(int, digits);
    QFETCH(QString, expected);
    const QString text = bytesToHexText(u8(data), length, digits);
    QCOMPARE(text, expected);
    QVERIFY(text.isEmpty() || !text.endsWith(' '));
}

// The one reader of typed hex bytes: a part that is no byte refuses the
// whole field, by position, whatever window it is typed in.
void TestCoreRecords::hexField_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("maxBytes");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<int>("badPart");
    QTest::addColumn<QString>("badText");
    QTest::newRow("bytes") << "00 1 2f A0" << 8 << bytes({0x00, 0x01, 0x2F, 0xA0}) << 0 << "";
    QTest::newRow("runs of blanks and tabs") << "  01		02  " << 8 << bytes({0x01, 0x02}) << 0 << "";
    QTest::newRow("0x prefix") << "0x1F 0XaB" << 8 << bytes({0x1F, 0xAB}) << 0 << "";
    QTest::newRow("empty") << "" << 8 << QByteArray() << 0 << "";
    QTest::newRow("past the length: kept out") << "1 2 3" << 2 << bytes({0x01, 0x02}) << 0 << "";
    QTest::newRow("letters") << "GG 1 2 3 4 5 6 7 8 9 A" << 8 << QByteArray() << 1 << "GG";
    QTest::newRow("three digits") << "00 11 22 33 44 511 22" << 255 << QByteArray() << 6 << "511";
    QTest::newRow("bad past the length") << "1 2 3 XY" << 2 << QByteArray() << 4 << "XY";
    QTest::newRow("comma") << "01,02" << 8 << QByteArray() << 1 << "01,02";
    QTest::newRow("bare prefix") << "0x" << 8 << QByteArray() << 1 << "0x";
    QTest::newRow("sign") << "+1" << 8 << QByteArray() << 1 << "+1";
    QTest::newRow("full-width digit") << "\uFF11" << 8 << QByteArray() << 1 << "\uFF11";
}

void TestCoreRecords::hexField()
{
    QFETCH(QString, text);
    QFETCH(int, maxBytes);
    QFETCH(QByteArray, expected);
    QFETCH(int, badPart);
    QFETCH(QString, badText);
    const HexField::Result r = HexField::parse(text, maxBytes);
    QCOMPARE(QByteArray(reinterpret_cast<const char *>(r.bytes.constData()), r.bytes.size()), expected);
    QCOMPARE(r.badPart, badPart);
    QCOMPARE(r.badText, badText);
    QCOMPARE(r.ok(), badPart == 0);
    QCOMPARE(hexTextToBytes(text, maxBytes), r.bytes);
    const QString refusal = HexField::refusal(text, 2);
    QCOMPARE(refusal.isEmpty(), badPart == 0);
    if (badPart) {
        QVERIFY(refusal.startsWith(QStringLiteral("第3行")));
        QVERIFY(refusal.contains(QStringLiteral("第%1个字节“%2”").arg(badPart).arg(badText)));
    }
}

void TestCoreRecords::printable_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("expected");
    QTest::newRow("controls become blanks") << bytes({0x41, 0x00, 0x7F, 0x42}) << 4 << "A  B";
    QTest::newRow("edges of the printable range") << bytes({0x1F, 0x20, 0x7E, 0x80, 0xFF}) << 5 << "  ~  ";
    QTest::newRow("empty") << QByteArray() << 0 << "";
    QTest::newRow("negative length") << bytes({0x41}) << -3 << "";
}

void TestCoreRecords::printable()
{
    QFETCH(QByteArray, data);
    QFETCH(int, length);
    QFETCH(QString, expected);
    const QString text = bytesToPrintable(u8(data), length);
    QCOMPARE(text, expected);
    QCOMPARE(text.size(), qMax(0, length));
}

void TestCoreRecords::modelTag_data()
{
    QTest::addColumn<quint32>("handle");
    QTest::addColumn<QString>("tag");
    QTest::newRow("all bits set") << 0xFFFFFFFFu << "MFFF";
    QTest::newRow("model 534") << 0x534ABCDEu << "M534";
    QTest::newRow("below 2^20") << 0x000FFFFFu << "M000";
    QTest::newRow("leading zero digits") << 0x00100000u << "M001";
    QTest::newRow("upper-case letters") << 0x0AB12345u << "M0AB";
}

void TestCoreRecords::modelTag()
{
    QFETCH(quint32, handle);
    QFETCH(QString, tag);
    QCOMPARE(::modelTag(handle), tag);
}

void TestCoreRecords::throttledFlushPerFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile a(dir.filePath("a.dat"));
    QFile b(dir.filePath("b.dat"));
    QVERIFY(a.open(QIODevice::WriteOnly)); // buffered: data reaches the disk on flush
    QVERIFY(b.open(QIODevice::WriteOnly));
    auto onDisk = [](const QFile &f) { return QFileInfo(f.fileName()).size(); };

    qint64 now = 5000000;
    setThrottledFlushClock([&now] { return now; });
    resetThrottledFlush();

    throttledFlush(nullptr); // ignored

    a.write("1");
    throttledFlush(&a);
    QCOMPARE(onDisk(a), 1);

    now += 500;
    a.write("2");
    throttledFlush(&a);
    now += 499; // 999 ms after the flush
    a.write("3");
    throttledFlush(&a);
    QCOMPARE(onDisk(a), 1);

    // Another file is throttled on its own.
    b.write("xy");
    throttledFlush(&b);
    QCOMPARE(onDisk(b), 2);

    now += 1; // 1000 ms after the first flush
    throttledFlush(&a);
    QCOMPARE(onDisk(a), 3);

    // A clock set back does not flush.
    now -= 10000;
    a.write("4");
    throttledFlush(&a);
    QCOMPARE(onDisk(a), 3);

    setThrottledFlushClock({});
    resetThrottledFlush();
}

void TestCoreRecords::stdcallExport_data()
{
    QTest::addColumn<QByteArray>("image");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("expected");

    PeLayout good;
    good.names = {"Init@0", "GenerateKeyExOpt@28", "Other"};
    QTest::newRow("i386 decorated export") << buildPe(good) << "GenerateKeyExOpt" << true;
    QTest::newRow("longer name with at sign") << buildPe(good) << "GenerateKey" << true;

    PeLayout plain;
    plain.names = {"GenerateKeyExOpt", "GenerateKeyEx"};
    QTest::newRow("plain name") << buildPe(plain) << "GenerateKeyExOpt" << false;

    PeLayout underscore;
    underscore.names = {"_GenerateKeyExOpt@28"};
    QTest::newRow("leading underscore") << buildPe(underscore) << "GenerateKeyExOpt" << false;

    PeLayout amd64 = good;
    amd64.machine = 0x8664;
    QTest::newRow("AMD64 image") << buildPe(amd64) << "GenerateKeyExOpt" << false;

    PeLayout noExports = good;
    noExports.noExports = true;
    QTest::newRow("no export directory") << buildPe(noExports) << "GenerateKeyExOpt" << false;

    PeLayout truncated = good;
    truncated.truncateTo = 0x200 + 20; // export directory cut
    QTest::newRow("truncated in the export directory") << buildPe(truncated) << "GenerateKeyExOpt" << false;
    truncated.truncateTo = 100;
    QTest::newRow("truncated in the PE header") << buildPe(truncated) << "GenerateKeyExOpt" << false;
    PeLayout lastOnly;
    lastOnly.names = {"Init", "Other", "GenerateKeyExOpt@28"};
    lastOnly.truncateTo = buildPe(lastOnly).size() - 2;
    QTest::newRow("unterminated last name") << buildPe(lastOnly) << "GenerateKeyExOpt" << false;

    PeLayout farHeader = good;
    farHeader.lfanew = 0xFFFFFF00u; // e + 264 wraps in 32-bit arithmetic
    QTest::newRow("header offset near 2^32") << buildPe(farHeader) << "GenerateKeyExOpt" << false;

    PeLayout outside = good;
    outside.pointersOutsideFile = true;
    QTest::newRow("name pointers outside the file") << buildPe(outside) << "GenerateKeyExOpt" << false;

    PeLayout hugeCount;
    hugeCount.names = {"Other@4"};
    hugeCount.overrideNameCount = true;
    hugeCount.nameCount = 0xFFFFFFFFu;
    QTest::newRow("name count past the table") << buildPe(hugeCount) << "GenerateKeyExOpt" << false;
    hugeCount.names = {"GenerateKeyExOpt@28"};
    QTest::newRow("name count past the table, match first") << buildPe(hugeCount) << "GenerateKeyExOpt" << true;

    PeLayout manySections = good;
    manySections.sectionCount = 0xFFFF;
    QTest::newRow("section table past the file") << buildPe(manySections) << "GenerateKeyExOpt" << false;

    PeLayout noSections = good;
    noSections.sectionCount = 0;
    QTest::newRow("no sections") << buildPe(noSections) << "GenerateKeyExOpt" << false;

    QTest::newRow("not an executable") << QByteArray(4096, 'x') << "GenerateKeyExOpt" << false;
    QTest::newRow("empty file") << QByteArray() << "GenerateKeyExOpt" << false;
    QTest::newRow("missing file") << QByteArray("missing") << "GenerateKeyExOpt" << false;
}

void TestCoreRecords::stdcallExport()
{
    QFETCH(QByteArray, image);
    QFETCH(QString, name);
    QFETCH(bool, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath("plugin.dll");
    if (image != "missing") {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(image);
        f.close();
    }
    QCOMPARE(isStdcallExport(path, name), expected);
}

// A crafted export table whose entries all point into one long name: the
// look-up stays linear in the file size (it took seconds per megabyte when
// every entry scanned the name again).
void TestCoreRecords::stdcallExportLinear()
{
    for (const bool decorated : {false, true}) {
        PeLayout def;
        QByteArray name(300000, 'G');
        if (decorated)
            name[name.size() - 3] = '@';
        def.names = {name};
        def.suffixPointers = 100000;
        const QByteArray image = buildPe(def);
        quint64 work = 0;
        const char *why = nullptr;
        QCOMPARE(isStdcallExportInImage(image, "G", &why, &work), decorated);
        QVERIFY(!why);
        QVERIFY2(work <= 4 * quint64(image.size()), qPrintable(QString::number(work)));
    }

    // More sections than the Windows loader takes: rejected before any look-up.
    PeLayout many;
    many.names = {"Init@0"};
    many.sectionCount = 97;
    const char *why = nullptr;
    QVERIFY(!isStdcallExportInImage(buildPe(many), "Init", &why));
    QCOMPARE(QByteArray(why), QByteArray("has more than 96 sections"));
}

void TestCoreRecords::dataCacheDir_data()
{
    QTest::addColumn<bool>("setKey");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected"); // empty: the default location
    const QString configured = TestEnv::root() + "/cache dir/records";
    QTest::newRow("no key") << false << QString() << QString();
    QTest::newRow("blank key") << true << QString("   ") << QString();
    QTest::newRow("configured, trimmed") << true << QString("  " + configured + "\t") << configured + "/";
    QTest::newRow("configured with slash") << true << QString(configured + "/") << configured + "//";
}

void TestCoreRecords::dataCacheDir()
{
    QFETCH(bool, setKey);
    QFETCH(QString, value);
    QFETCH(QString, expected);
    {
        auto s = openSettings();
        if (setKey)
            s->setValue("Ferrolyzer/DataCacheDir", value);
        else
            s->remove("Ferrolyzer/DataCacheDir");
        s->sync();
    }
    if (expected.isEmpty()) {
        expected = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + "/DataCache/";
        QVERIFY(expected.startsWith(TestEnv::root()));
    }
    resetDataCacheDir();
    const QString dir = ::dataCacheDir();
    QCOMPARE(dir, expected);
    QVERIFY(QFileInfo(dir).isDir());

    // Read once per run: a new setting takes effect only at the next start.
    {
        auto s = openSettings();
        s->setValue("Ferrolyzer/DataCacheDir", TestEnv::root() + "/elsewhere");
        s->sync();
    }
    QCOMPARE(::dataCacheDir(), expected);
    resetDataCacheDir();
}

void TestCoreRecords::defaultRecord()
{
    DEV_STATE d;
    QCOMPARE(d.DevHandle, 0);
    QCOMPARE(d.CANChannelNum, 0);
    QVERIFY(d.ModelName.isEmpty());
    QVERIFY(!d.DevTimer.isValid());
    for (int i = 0; i < CAN_PORT_CHANNELS; ++i) {
        QVERIFY(d.pDBCDecoder[i].isNull());
        QVERIFY(d.pCANStartButton[i].isNull());
        QVERIFY(d.CANE2EFileName[i].isEmpty());
        QVERIFY(d.CANFilterIDList[i].isEmpty());
        QCOMPARE(d.CANStartTime[i], qint64(0));
    }
    for (int i = 0; i < LIN_PORT_CHANNELS; ++i) {
        QVERIFY(d.pLDFDecoder[i].isNull());
        QVERIFY(d.pSIFDecoder[i].isNull());
        QCOMPARE(d.SENTTicksTimeUs[i], 0.0);
    }
    QVERIFY(d.pStartAllButton.isNull() && d.pStopAllButton.isNull());
    QVERIFY(allZero(d.LINIDTable, sizeof d.LINIDTable));
    QVERIFY(allZero(&d.DeviceInfo, sizeof d.DeviceInfo));
    QVERIFY(allZero(d.CANFDConfig, sizeof d.CANFDConfig));
    QVERIFY(allZero(d.CANFilterReject, sizeof d.CANFilterReject));
}

void TestCoreRecords::equalityAndListLookups()
{
    DEV_STATE a;
    a.DevHandle = 0x53400010;
    a.ModelName = "KQV0503";
    a.CANChannelNum = 2;
    DEV_STATE b = a;
    b.ModelName = "KQV0401";
    b.CANChannelNum = 1;
    b.NBT[0] = 250000;
    DEV_STATE c;
    c.DevHandle = 0x40100020;

    QVERIFY(a == b);
    QVERIFY(!(a != b));
    QVERIFY(a != c);

    QList<DEV_STATE> list{c, a, b};
    DEV_STATE probe;
    probe.DevHandle = a.DevHandle;
    QCOMPARE(list.indexOf(probe), 1); // the first record with that handle
    QCOMPARE(list.at(list.indexOf(probe)).ModelName, QString("KQV0503"));
    QVERIFY(list.contains(probe));
    QVERIFY(list.removeOne(probe));
    QCOMPARE(list.size(), 2);
    QCOMPARE(list.at(1).ModelName, QString("KQV0401"));
    probe.DevHandle = 1;
    QVERIFY(!list.contains(probe));
}

void TestCoreRecords::copySharesDecoder()
{
    int deleted = 0;
    {
        auto *original = new DEV_STATE;
        original->pDBCDecoder[1] = fakeDecoder(&deleted);
        DEV_STATE copy(*original);
        DEV_STATE assigned;
        assigned = *original;
        QCOMPARE(copy.pDBCDecoder[1].data(), original->pDBCDecoder[1].data());
        QCOMPARE(assigned.pDBCDecoder[1].data(), original->pDBCDecoder[1].data());
        QVERIFY(copy.pDBCDecoder[0].isNull());

        delete original;
        QCOMPARE(deleted, 0); // the copies keep the decoder alive
        QVERIFY(!copy.pDBCDecoder[1].isNull());
        copy = DEV_STATE();
        QCOMPARE(deleted, 0);
    }
    QCOMPARE(deleted, 1); // freed once, with its last reference
}

void TestCoreRecords::moveEmptiesOwnedKeepsTheRest()
{
    int deleted = 0;
    auto filled = [&deleted] {
        DEV_STATE d;
        d.DevHandle = 0x53412345;
        d.ModelName = "KQV0503";
        d.CANChannelNum = 2;
        d.LINChannelNum = 2;
        d.NBT[1] = 125000;
        d.CANE2EFileName[0] = "/plugins/e2e_can.so";
        d.LINE2EFileName[7] = "/plugins/e2e_lin.so";
        d.LDFFileName[1] = "/db/body.ldf";
        d.CANFilterIDList[0] = {0x100, 0x200};
        d.CANFilterReject[0] = 1;
        d.LINStartTime[3] = 1700000000123;
        d.DeviceInfo.FirmwareVersion = 0x01080004;
        d.pDBCDecoder[0] = fakeDecoder(&deleted);
        prepareLINIDTable(d);
        return d;
    };
    auto checkSource = [](const DEV_STATE &s, DBCDecoder *decoder) {
        QVERIFY(s.ModelName.isEmpty());
        QVERIFY(s.CANE2EFileName[0].isEmpty());
        QVERIFY(s.LINE2EFileName[7].isEmpty());
        QVERIFY(s.LDFFileName[1].isEmpty());
        QVERIFY(s.CANFilterIDList[0].isEmpty());
        QCOMPARE(s.DevHandle, 0x53412345);
        QCOMPARE(s.CANChannelNum, 2);
        QCOMPARE(s.NBT[1], 125000u);
        QCOMPARE(s.CANFilterReject[0], quint8(1));
        QCOMPARE(s.LINStartTime[3], qint64(1700000000123));
        QCOMPARE(s.DeviceInfo.FirmwareVersion, 0x01080004u);
        QCOMPARE(s.LINIDTable[1][5].PID, quint8(5));
        QCOMPARE(s.pDBCDecoder[0].data(), decoder);
    };
    auto checkTarget = [](const DEV_STATE &t, DBCDecoder *decoder) {
        QCOMPARE(t.ModelName, QString("KQV0503"));
        QCOMPARE(t.CANE2EFileName[0], QString("/plugins/e2e_can.so"));
        QCOMPARE(t.LINE2EFileName[7], QString("/plugins/e2e_lin.so"));
        QCOMPARE(t.LDFFileName[1], QString("/db/body.ldf"));
        QCOMPARE(t.CANFilterIDList[0], (QList<uint32_t>{0x100, 0x200}));
        QCOMPARE(t.NBT[1], 125000u);
        QCOMPARE(t.LINIDTable[1][5].PID, quint8(5));
        QCOMPARE(t.pDBCDecoder[0].data(), decoder);
    };

    {
        DEV_STATE source = filled();
        DBCDecoder *decoder = source.pDBCDecoder[0].data();
        DEV_STATE target;
        target = std::move(source);
        checkTarget(target, decoder);
        checkSource(source, decoder);
    }
    {
        DEV_STATE source = filled();
        DBCDecoder *decoder = source.pDBCDecoder[0].data();
        DEV_STATE target(std::move(source));
        checkTarget(target, decoder);
        checkSource(source, decoder);
    }
    {
        DEV_STATE self = filled();
        DEV_STATE &alias = self;
        self = std::move(alias);
        QCOMPARE(self.ModelName, QString("KQV0503"));
    }
    QCOMPARE(deleted, 3);
}

void TestCoreRecords::buttonsReadNullWhenDeleted()
{
    DEV_STATE d;
    auto *button = new QPushButton;
    d.pCANStartButton[0] = button;
    d.pStopAllButton = button;
    const DEV_STATE copy = d;
    QCOMPARE(copy.pCANStartButton[0].data(), button);
    delete button; // the device tree rebuilt its rows
    QVERIFY(d.pCANStartButton[0].isNull());
    QVERIFY(copy.pCANStartButton[0].isNull());
    QVERIFY(copy.pStopAllButton.isNull());
}

void TestCoreRecords::preparedLinIdTable()
{
    DEV_STATE d;
    d.LINChannelNum = 2;
    d.LINIDTable[0][10].Data[3] = 0x77; // overwritten: prepared records are zero elsewhere
    d.LINIDTable[0][100].Data[0] = 0x55; // beyond record 63: left alone
    prepareLINIDTable(d);
    for (int c = 0; c < 2; ++c) {
        for (int k = 0; k < 64; ++k) {
            const LIN_EX_MSG &m = d.LINIDTable[c][k];
            const auto *raw = reinterpret_cast<const quint8 *>(&m);
            for (int i = 0; i < int(sizeof m); ++i) {
                quint8 want = 0;
                if (i == 4)
                    want = 4;
                else if (i == 8)
                    want = quint8(k);
                else if (i == 18)
                    want = 13;
                QVERIFY2(raw[i] == want, qPrintable(QString("channel %1 record %2 byte %3").arg(c).arg(k).arg(i)));
            }
        }
        for (int k = 64; k < LIN_ID_TABLE_SIZE; ++k) {
            if (c == 0 && k == 100)
                continue;
            QVERIFY(allZero(&d.LINIDTable[c][k], sizeof(LIN_EX_MSG)));
        }
    }
    QCOMPARE(d.LINIDTable[0][100].Data[0], quint8(0x55));
    for (int c = 2; c < LIN_PORT_CHANNELS; ++c)
        QVERIFY(allZero(d.LINIDTable[c], sizeof d.LINIDTable[c]));

    // Channel counts outside the table are clamped.
    DEV_STATE many;
    many.LINChannelNum = 100;
    prepareLINIDTable(many);
    QCOMPARE(many.LINIDTable[7][63].PID, quint8(63));
    DEV_STATE negative;
    negative.LINChannelNum = -1;
    prepareLINIDTable(negative);
    QVERIFY(allZero(negative.LINIDTable, sizeof negative.LINIDTable));
}

void TestCoreRecords::networkAndMultiProtocol_data()
{
    QTest::addColumn<quint32>("handle");
    QTest::addColumn<QString>("model");
    QTest::addColumn<bool>("network");
    QTest::addColumn<bool>("multi");
    QTest::newRow("network 55") << 0x55123456u << "KQV0503" << true << false;
    QTest::newRow("network 56") << 0x56ABCDE0u << "KQV0401" << true << false;
    QTest::newRow("odd handle is USB") << 0x55000001u << "KQV0503" << false << false;
    QTest::newRow("USB") << 0x53412340u << "KQV0503" << false << false;
    QTest::newRow("KQV0505 by name") << 0x53400000u << "KQV0505" << false << true;
    QTest::newRow("KQV0506 by name") << 0x53400000u << "KQV0506" << false << true;
    QTest::newRow("name must match whole") << 0x53400000u << "KQV05061" << false << false;
    QTest::newRow("by handle") << 0x5A8F1234u << "KQV0599" << false << true;
    QTest::newRow("handle mask miss") << 0x50900000u << "KQV0599" << false << false;
}

void TestCoreRecords::networkAndMultiProtocol()
{
    QFETCH(quint32, handle);
    QFETCH(QString, model);
    QFETCH(bool, network);
    QFETCH(bool, multi);
    DEV_STATE d;
    d.DevHandle = int32_t(handle);
    d.ModelName = model;
    QCOMPARE(isNetworkHandle(d.DevHandle), network);
    QCOMPARE(isMultiProtocolCANDevice(d), multi);
}

void TestCoreRecords::protocolPorts()
{
    const QList<int> can{1, 5, 6, 7, 9, 10, 11};
    const QList<int> lin{2, 3, 4, 8, 12};
    for (int code = -1; code <= 256; ++code) {
        QCOMPARE(isCANPortProtocol(code), can.contains(code));
        QCOMPARE(isLINPortProtocol(code), lin.contains(code));
    }
}

void TestCoreRecords::channelDefaults()
{
    DEV_STATE d;
    // Values the bit-timing calculation and the CAN dialog own.
    d.CANConfig[1].NBT_BRP = 7;
    d.CANConfig[1].ModeFlags = 0x42;
    d.CANConfig[1].Reserved1 = 1;
    d.CANConfig[1].Reserved2 = 256;
    d.CANConfig[1].NART = 1;
    d.CANFDConfig[1].NBT_BRP = 9;
    d.CANFDConfig[1].ISOCRCEnable = 1;
    d.CANFDConfig[1].Mode = 2;
    d.CANFDConfig[1].ErrorType = 1;

    fillCANPortDefaults(d, 1);
    QCOMPARE(d.NBT[1], 500000u);
    QCOMPARE(d.DBT[1], 2000000u);
    QCOMPARE(d.CANBusType[1], quint8(BUS_CAN));
    QCOMPARE(d.CANConfig[1].NBT_BRP, 7u);
    QCOMPARE(d.CANConfig[1].ModeFlags, quint8(0x42));
    QCOMPARE(d.CANConfig[1].Reserved1, quint8(1));
    QCOMPARE(d.CANConfig[1].Reserved2, quint16(256));
    QCOMPARE(d.CANConfig[1].NART, quint8(0));
    QCOMPARE(d.CANFDConfig[1].NBT_BRP, quint8(9));
    QCOMPARE(d.CANFDConfig[1].ISOCRCEnable, quint8(1));
    QCOMPARE(d.CANFDConfig[1].Mode, quint8(0));
    QCOMPARE(d.CANFDConfig[1].RetrySend, quint8(1));
    QCOMPARE(d.CANFDConfig[1].ResEnable, quint8(1));
    QCOMPARE(d.CANFDConfig[1].ErrorType, quint8(0));
    QCOMPARE(d.ELINSConfig[1].Baudrate, 100000u);
    QCOMPARE(d.ELINSConfig[1].VBAT, quint8(2));
    QCOMPARE(d.ELINSConfig[1].TimeoutUs, 1000u);
    QCOMPARE(d.UCANConfig[1].BaudRate, 500000u);
    QCOMPARE(d.UCANConfig[1].VbatOut, quint8(1));
    QCOMPARE(d.NCANConfig[1].RxTimeOutUs, 2000u);
    QCOMPARE(d.NCANConfig[1].VbatOut, quint8(1));
    QCOMPARE(d.NBT[0], 0u); // other channels untouched

    fillLINPortDefaults(d, 7);
    QCOMPARE(d.LINChBusType[7], quint8(BUS_LIN));
    QCOMPARE(d.SENTVbatOut[7], quint8(2));
    QCOMPARE(d.SENTTicksTimeUs[7], 3.0);
    QCOMPARE(d.LINConfig[7].Baudrate, 19200u);
    QCOMPARE(d.LINConfig[7].BreakLen, quint8(13));
    QCOMPARE(d.PWMConfig[7].DutyCycle, quint16(500));
    QCOMPARE(d.PWMConfig[7].Frequency, 1000u);
    QCOMPARE(d.KWPConfig[7].Baudrate, 10400u);
    QCOMPARE(d.KWPConfig[7].Mode, quint8(0));
    QCOMPARE(d.KWPConfig[7].ResTimeOutMs, 1000u);
    QCOMPARE(d.SentConfig[7].TicksTime, quint8(3));
    QCOMPARE(d.SentConfig[7].LowTicks, quint8(5));
    QCOMPARE(d.SentConfig[7].NibbleNum, quint8(6));
    QCOMPARE(d.SIFConfig[7].SyncLowTimeUs, quint16(15500));
    QCOMPARE(d.SIFConfig[7].MaxDLC, quint8(12));
    QCOMPARE(d.LINChBusType[6], quint8(0));

    // Indexes outside the arrays are ignored.
    fillCANPortDefaults(d, 4);
    fillCANPortDefaults(d, -1);
    fillLINPortDefaults(d, 8);
    fillLINPortDefaults(d, ALL_CHANNELS);
}

void TestCoreRecords::modeFlags_data()
{
    QTest::addColumn<quint32>("mode");
    QTest::addColumn<quint32>("resEnable");
    QTest::addColumn<int>("flags");
    QTest::newRow("listen-only, terminated") << 2u << 1u << 130;
    QTest::newRow("normal, open") << 0u << 0u << 0;
    QTest::newRow("mode 300 keeps its low byte") << 300u << 0u << 44;
}

void TestCoreRecords::modeFlags()
{
    QFETCH(quint32, mode);
    QFETCH(quint32, resEnable);
    QFETCH(int, flags);
    QCOMPARE(int(canModeFlags(mode, resEnable)), flags);
}

void TestCoreRecords::queuedAcrossThreads()
{
    registerCoreMetaTypes();
    registerCoreMetaTypes(); // a second call is harmless
    for (const char *name : {"DEV_STATE", "QList<DEV_STATE>", "CAN_MSG", "QList<CAN_MSG>", "CANFD_MSG",
                             "QList<CANFD_MSG>", "LIN_EX_MSG", "QList<LIN_EX_MSG>"})
        QVERIFY2(QMetaType::type(name) != QMetaType::UnknownType, name);
    QCOMPARE(QMetaType::type("DEV_STATE"), qMetaTypeId<DEV_STATE>());
    QCOMPARE(QMetaType::type("QList<CANFD_MSG>"), qMetaTypeId<QList<CANFD_MSG>>());

    int deleted = 0;
    QList<DEV_STATE> list;
    for (int i = 0; i < 3; ++i) {
        DEV_STATE d;
        d.DevHandle = 0x53400000 + i;
        d.ModelName = QString("KQV050%1").arg(i);
        d.LINChannelNum = 2;
        d.CANChannelNum = i;
        d.CANFilterIDList[1] = {uint32_t(i), 0x7FF};
        d.pDBCDecoder[0] = fakeDecoder(&deleted, i);
        prepareLINIDTable(d);
        list.append(d);
    }

    QThread worker;
    Echo echo;
    echo.moveToThread(&worker);
    Sender sender;
    Collector collector;
    // Signature strings, as the program's connections are written.
    QVERIFY(connect(&sender, SIGNAL(devices(QList<DEV_STATE>)), &echo, SLOT(onDevices(QList<DEV_STATE>))));
    QVERIFY(connect(&echo, SIGNAL(devices(QList<DEV_STATE>)), &collector, SLOT(onDevices(QList<DEV_STATE>))));
    QVERIFY(connect(&sender, SIGNAL(device(DEV_STATE)), &echo, SLOT(onDevice(DEV_STATE))));
    QVERIFY(connect(&echo, SIGNAL(device(DEV_STATE)), &collector, SLOT(onDevice(DEV_STATE))));
    worker.start();

    emit sender.devices(list);
    emit sender.device(list.at(2));
    QTRY_COMPARE(collector.got, 2);
    worker.quit();
    QVERIFY(worker.wait(5000));

    QCOMPARE(collector.listThread, QThread::currentThread());
    QCOMPARE(collector.list.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const DEV_STATE &d = collector.list.at(i);
        QCOMPARE(d, list.at(i));
        QCOMPARE(d.CANChannelNum, i + 1);
        QCOMPARE(d.ModelName, list.at(i).ModelName);
        QCOMPARE(d.CANFilterIDList[1], list.at(i).CANFilterIDList[1]);
        QCOMPARE(d.LINIDTable[1][63].PID, quint8(63));
        QCOMPARE(d.pDBCDecoder[0].data(), list.at(i).pDBCDecoder[0].data());
        QCOMPARE(list.at(i).CANChannelNum, i); // the sender's copy is untouched
    }
    QCOMPARE(collector.single.DevHandle, 0x53400002);
    QCOMPARE(collector.single.LINChannelNum, 3);

    list.clear();
    collector.list.clear();
    collector.single = DEV_STATE();
    QCOMPARE(deleted, 3);
}

FERRO_TEST_MAIN(TestCoreRecords)

#include "tst_core_records.moc"
