// Per-device settings in the main settings file: defaults, stored values,
// which keys are written, channel ranges and a randomised round trip.

#include "ldfdecoder.h"
#include "tst_devicebackend.h"

#include "appsettings.h"
#include "devicesettings.h"
#include "devstate.h"
#include "metatypes.h"
#include "podlink.h"
#include "podlink_sim.h"
#include "threadscandevice.h"

#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <cstring>

namespace {

// Tests which settings are written for an adapter and what a load makes of them: defaults from an
// empty file, odd stored values, keys by adapter kind, channel limits and random records. A
// typical test builds a record with makeDev(), writes it with save() or sets keys directly, and
// compares what loadFresh() reads into a new record. The settings file and the simulator are the
// shared state, and init() clears both before a test. Tests that compare default bit timing must
// call addTimingDevices() before they load, since those values come from the adapter library.
const int32_t kClassicHandle = 0x41200001; // a classic CAN adapter
const int32_t kFdHandle = 0x53A01234;      // a CAN FD adapter

// Sets just the identity of a record: handle, adapter kind and channel counts. The counts limit
// what is later read and written; the other fields keep what DEV_STATE starts with, which several
// tests rely on being zero.
DEV_STATE makeDev(int32_t handle, bool canfd, int can, int lin, int pwm, int sent, int sif)
{
    DEV_STATE d;
    d.DevHandle = handle;
    d.CANFDSupport = canfd ? 1 : 0;
    d.CANChannelNum = can;
    d.LINChannelNum = lin;
    d.PWMChannelNum = pwm;
    d.SENTChannelNum = sent;
    d.SIFChannelNum = sif;
    return d;
}

// Takes over only handle, kind and counts from the given record. Whatever else the result holds
// comes from the file or the defaults, so a value that was not saved cannot slip through a
// comparison.
DEV_STATE loadFresh(const DEV_STATE &like)
{
    DEV_STATE d = makeDev(like.DevHandle, like.CANFDSupport, like.CANChannelNum, like.LINChannelNum,
                          like.PWMChannelNum, like.SENTChannelNum, like.SIFChannelNum);
    auto s = openSettings();
    readDevSettingsFromFile(*s, &d);
    return d;
}

void save(const DEV_STATE &d)
{
    auto s = openSettings();
    saveDevSettingsToFile(*s, d);
}

// Puts the handle into the pattern as an unsigned decimal number: 0x41200001 gives 1092616193.
// Without the cast, a handle with its top bit set would yield a key with a minus sign.
QString key(const QString &pattern, int32_t handle)
{
    return pattern.arg(static_cast<quint32>(handle));
}

bool hasKey(const QString &k)
{
    auto s = openSettings();
    return s->contains(k);
}

// One field of a record by name, for the tables.
double field(const DEV_STATE &d, const QString &name)
{
    if (name == "ModeFlags") return d.CANConfig[0].ModeFlags;
    if (name == "Mode") return d.CANFDConfig[0].Mode;
    if (name == "ResEnable") return d.CANFDConfig[0].ResEnable;
    if (name == "NBT") return d.NBT[0];
    if (name == "TicksTime") return d.SentConfig[0].TicksTime;
    if (name == "SENTTicksTimeUs") return d.SENTTicksTimeUs[0];
    if (name == "DutyCycle") return d.PWMConfig[0].DutyCycle;
    if (name == "LINBaudrate") return d.LINConfig[0].Baudrate;
    if (name == "SyncLowTimeUs") return d.SIFConfig[0].SyncLowTimeUs;
    if (name == "UCANBaudRate") return d.UCANConfig[0].BaudRate;
    // A mistyped name in a table row ends the program here instead of comparing against a made-up
    // value.
    qFatal("unknown field %s", qPrintable(name));
    return 0;
}

// The adapters whose bit-timing calculation the defaults come from.
void addTimingDevices()
{
    podsim::DeviceSetup classic;
    classic.handle = kClassicHandle;
    classic.product = "PODLCANB";
    QVERIFY(podsim::createDevice(classic));
    podsim::DeviceSetup fd;
    fd.handle = kFdHandle;
    fd.product = "PODLCANF";
    QVERIFY(podsim::createDevice(fd));
    // The settings are read for devices the scan has opened.
    QVERIFY(DEV_OpenUsb(kClassicHandle) & 0xFF);
    QVERIFY(DEV_OpenUsb(kFdHandle) & 0xFF);
}

// Compares raw memory, including reserved fields and any padding, so both records must have been
// filled completely and in the same way.
bool sameBytes(const void *a, const void *b, size_t n)
{
    return std::memcmp(a, b, n) == 0;
}

} // namespace

// Qt Test calls this once before the first test of the class, so the scan tests depend on it too.
// The slash is checked because configDir is expected to end with one.
void TestDeviceBackend::initTestCase()
{
    initConfigDir();
    QVERIFY(configDir.endsWith('/'));
    // The scan hands its lists over through queued signals.
    registerCoreMetaTypes();
}

// Runs before each test function and again before each data row, so no row sees the keys, devices
// or faults of the one before.
void TestDeviceBackend::init()
{
    // Empty the main settings file through QSettings, so that every cached
    // view of the file agrees.
    auto s = openSettings();
    s->clear();
    s->sync();
    // No simulated devices, an empty call log and no faults.
    podsim::reset();
}

// One channel of each kind exists here, so index 0 shows the defaults and index 1 shows that the
// count was respected.
void TestDeviceBackend::settingsEmptyFileClassicDefaults()
{
    addTimingDevices();
    DEV_STATE d = loadFresh(makeDev(kClassicHandle, false, 1, 1, 1, 1, 1));

    QCOMPARE(int(d.CANBusType[0]), 1);
    QCOMPARE(d.NBT[0], 500000u);
    QCOMPARE(d.DBT[0], 2000000u);
    QCOMPARE(int(d.CANFDConfig[0].Mode), 0);
    QCOMPARE(int(d.CANFDConfig[0].ResEnable), 1);
    QCOMPARE(int(d.CANFDConfig[0].RetrySend), 1);
    QCOMPARE(int(d.CANConfig[0].NART), 0);
    // 128 is bit 7 alone: ResEnable 1 sets it, and Mode 0 adds nothing.
    QCOMPARE(int(d.CANConfig[0].ModeFlags), 128);
    QCOMPARE(int(d.CANVbatOut[0]), 0);

    // Timing as the adapter library computes it for 500 kbit/s.
    CAN_INIT_CONFIG t{};
    CAN_CalcBaudRate(kClassicHandle, &t, 500000);
    // Guards the comparisons below: if the calculation had failed and left zeros, they would also
    // match a record whose timing was never filled in.
    QVERIFY(t.NBT_BRP != 0);
    QCOMPARE(d.CANConfig[0].NBT_BRP, t.NBT_BRP);
    QCOMPARE(d.CANConfig[0].NBT_SEG1, t.NBT_SEG1);
    QCOMPARE(d.CANConfig[0].NBT_SEG2, t.NBT_SEG2);
    QCOMPARE(d.CANConfig[0].NBT_SJW, t.NBT_SJW);
    // A classic device leaves the CAN FD timing alone.
    QCOMPARE(int(d.CANFDConfig[0].NBT_BRP), 0);

    // Every other record of an existing channel holds its defaults.
    const ELINS_CONFIG e = defaultELINSConfig();
    QCOMPARE(d.ELINSConfig[0].Baudrate, e.Baudrate);
    QCOMPARE(int(d.ELINSConfig[0].VBAT), int(e.VBAT));
    QCOMPARE(d.ELINSConfig[0].TimeoutUs, e.TimeoutUs);
    const UCAN_CONFIG u = defaultUCANConfig();
    QVERIFY(sameBytes(&d.UCANConfig[0], &u, sizeof u));
    const NCAN_CONFIG n = defaultNCANConfig();
    QVERIFY(sameBytes(&d.NCANConfig[0], &n, sizeof n));
    const SENT_CONFIG se = defaultSENTConfig();
    QVERIFY(sameBytes(&d.SentConfig[0], &se, sizeof se));
    const SIF_CONFIG si = defaultSIFConfig();
    QVERIFY(sameBytes(&d.SIFConfig[0], &si, sizeof si));
    QCOMPARE(d.SENTTicksTimeUs[0], 3.0);
    QCOMPARE(int(d.SENTVbatOut[0]), 2);
    QCOMPARE(d.LINConfig[0].Baudrate, 19200u);
    QCOMPARE(int(d.LINConfig[0].MasterMode), 0); // slave until configured as master
    QCOMPARE(int(d.LINConfig[0].BreakLen), 13);
    QCOMPARE(int(d.LINChBusType[0]), 2);
    QCOMPARE(int(d.PWMConfig[0].DutyCycle), 500);
    QCOMPARE(d.PWMConfig[0].Frequency, 1000u);
    QCOMPARE(d.KWPConfig[0].Baudrate, 10400u);
    QCOMPARE(d.KWPConfig[0].ResTimeOutMs, 1000u);

    // Channels beyond the counts are not touched.
    QCOMPARE(d.NBT[1], 0u);
    QCOMPARE(d.LINConfig[1].Baudrate, 0u);
}

// The counterpart for CAN FD: nominal and data timing both go into CANFDConfig, for each of the
// two channels. The expected values come from the same library call with 500 kbit/s and 2 Mbit/s,
// so no timing numbers are fixed here.
void TestDeviceBackend::settingsEmptyFileCanFdDefaults()
{
    addTimingDevices();
    DEV_STATE d = loadFresh(makeDev(kFdHandle, true, 2, 2, 2, 2, 2));

    CANFD_INIT_CONFIG t{};
    CANFD_CalcBaudRate(kFdHandle, &t, 500000, 2000000);
    QVERIFY(t.NBT_BRP != 0 && t.DBT_BRP != 0);
    for (int c = 0; c < 2; ++c) {
        const CANFD_INIT_CONFIG &fd = d.CANFDConfig[c];
        QCOMPARE(int(fd.Mode), 0);
        QCOMPARE(int(fd.ResEnable), 1);
        QCOMPARE(int(fd.RetrySend), 1);
        QCOMPARE(fd.ISOCRCEnable, t.ISOCRCEnable);
        QCOMPARE(fd.NBT_BRP, t.NBT_BRP);
        QCOMPARE(fd.NBT_SEG1, t.NBT_SEG1);
        QCOMPARE(fd.NBT_SEG2, t.NBT_SEG2);
        QCOMPARE(fd.NBT_SJW, t.NBT_SJW);
        QCOMPARE(fd.DBT_BRP, t.DBT_BRP);
        QCOMPARE(fd.DBT_SEG1, t.DBT_SEG1);
        QCOMPARE(fd.DBT_SEG2, t.DBT_SEG2);
        QCOMPARE(fd.DBT_SJW, t.DBT_SJW);
        QCOMPARE(fd.TDC, t.TDC);
        QCOMPARE(int(d.CANConfig[c].ModeFlags), 128);
        // The classic timing stays as it was.
        QCOMPARE(d.CANConfig[c].NBT_BRP, 0u);
    }
}

// Each row pairs keys with stored texts by position and names the one field to look at. The %1
// stays in the pattern until the test puts the handle in.
void TestDeviceBackend::settingsStoredValues_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("fieldName");
    QTest::addColumn<double>("expected");

    const QString can = "CANSetting/%1/CAN1/";
    // Mode and termination are separate keys but share one byte: 2 for the mode plus 128 for the
    // termination gives 130.
    QTest::newRow("mode 2 + termination -> ModeFlags 130")
        << QStringList{can + "Mode", can + "ResEnable"} << QStringList{"2", "1"} << "ModeFlags" << 130.0;
    // 300 is 0x12C, and its low byte 0x2C is 44. The next row adds the default termination bit: 44
    // + 128 = 172.
    QTest::newRow("mode 300 -> low 8 bits") << QStringList{can + "Mode"} << QStringList{"300"} << "Mode" << 44.0;
    QTest::newRow("mode 300 -> ModeFlags") << QStringList{can + "Mode"} << QStringList{"300"} << "ModeFlags" << 172.0;
    QTest::newRow("negative keeps its low bits") << QStringList{can + "Mode"} << QStringList{"-1"} << "Mode" << 255.0;
    QTest::newRow("NBT above int range") << QStringList{can + "NBT"} << QStringList{"3000000000"} << "NBT" << 3e9;
    // The same 32 bits written as a signed number: 3000000000 - 4294967296 = -1294967296. Both
    // spellings have to load as the same rate.
    QTest::newRow("NBT written as signed int") << QStringList{can + "NBT"} << QStringList{"-1294967296"} << "NBT" << 3e9;

    const QString sent = "SENTSetting/%1/SENT1/TicksTimeUs";
    // One key feeds two fields: SENTTicksTimeUs keeps the fraction, while TicksTime gets the whole
    // part cut to a byte. So 3.9 becomes 3, not 4, and 300.5 becomes 300 and then 44.
    QTest::newRow("ticks 3.9 -> 3") << QStringList{sent} << QStringList{"3.9"} << "TicksTime" << 3.0;
    QTest::newRow("ticks 3.9 kept") << QStringList{sent} << QStringList{"3.9"} << "SENTTicksTimeUs" << 3.9;
    QTest::newRow("ticks 3.75 -> 3") << QStringList{sent} << QStringList{"3.75"} << "TicksTime" << 3.0;
    QTest::newRow("ticks 3.75 kept") << QStringList{sent} << QStringList{"3.75"} << "SENTTicksTimeUs" << 3.75;
    QTest::newRow("ticks 300.5 -> low 8 bits") << QStringList{sent} << QStringList{"300.5"} << "TicksTime" << 44.0;
    // The duty cycle is a 16-bit field: 70000 - 65536 = 4464.
    QTest::newRow("duty 70000 -> 4464") << QStringList{"PWMSetting/%1/PWM1/DutyCycle"} << QStringList{"70000"}
                                        << "DutyCycle" << 4464.0;

    // Values that are no number keep the key's default.
    QTest::newRow("garbage NBT") << QStringList{can + "NBT"} << QStringList{"fast"} << "NBT" << 500000.0;
    QTest::newRow("empty NBT") << QStringList{can + "NBT"} << QStringList{""} << "NBT" << 500000.0;
    QTest::newRow("hex NBT") << QStringList{can + "NBT"} << QStringList{"0x100"} << "NBT" << 500000.0;
    QTest::newRow("garbage termination") << QStringList{can + "ResEnable"} << QStringList{"on"} << "ResEnable" << 1.0;
    QTest::newRow("garbage termination -> ModeFlags") << QStringList{can + "ResEnable"} << QStringList{"on"}
                                                      << "ModeFlags" << 128.0;
    QTest::newRow("garbage ticks") << QStringList{sent} << QStringList{"slow"} << "SENTTicksTimeUs" << 3.0;
    QTest::newRow("garbage ticks -> TicksTime") << QStringList{sent} << QStringList{"slow"} << "TicksTime" << 3.0;
    QTest::newRow("ticks nan") << QStringList{sent} << QStringList{"nan"} << "SENTTicksTimeUs" << 3.0;
    // inf and 1e300 can be parsed as floating-point numbers but do not fit an integer, so the tick
    // time falls back to 3 before it is converted.
    QTest::newRow("ticks inf") << QStringList{sent} << QStringList{"inf"} << "TicksTime" << 3.0;
    QTest::newRow("ticks 1e300") << QStringList{sent} << QStringList{"1e300"} << "TicksTime" << 3.0;
    QTest::newRow("garbage LIN rate") << QStringList{"LINSetting/%1/LIN1/Baudrate"} << QStringList{"19k2"}
                                      << "LINBaudrate" << 19200.0;
    // An integer key does not accept exponent notation, so "1e3" is not read as 1000.
    QTest::newRow("garbage SIF sync") << QStringList{"SIFSetting/%1/SIF1/SyncLowTimeUs"} << QStringList{"1e3"}
                                      << "SyncLowTimeUs" << 15500.0;
    QTest::newRow("garbage UCAN rate") << QStringList{"UCANSetting/%1/CAN1/BaudRate"} << QStringList{"-"}
                                       << "UCANBaudRate" << 500000.0;
}

// The values are stored as strings, as they would stand in an edited file. No simulated adapter is
// needed, since none of the fields in the table is a calculated timing value.
void TestDeviceBackend::settingsStoredValues()
{
    QFETCH(QStringList, keys);
    QFETCH(QStringList, values);
    QFETCH(QString, fieldName);
    QFETCH(double, expected);

    {
        auto s = openSettings();
        for (int i = 0; i < keys.size(); ++i)
            s->setValue(key(keys.at(i), kClassicHandle), values.at(i));
        s->sync();
    }
    const DEV_STATE d = loadFresh(makeDev(kClassicHandle, false, 1, 1, 1, 1, 1));
    // QCOMPARE on doubles allows a tiny relative difference of about 1e-12. Neighbouring integers
    // near 3e9 differ by about 3e-10, so a rate that is off by one would still fail.
    QCOMPARE(field(d, fieldName), expected);
}

void TestDeviceBackend::settingsReservedAndErrorBitsAfterLoad()
{
    // The reserved bytes of a classic channel belong to the channel dialog:
    // a load leaves them as they were.
    DEV_STATE classic = makeDev(kClassicHandle, false, 1, 1, 0, 0, 0);
    classic.CANConfig[0].Reserved1 = 1;
    classic.CANConfig[0].Reserved2 = 256;
    // 0xC2 is 0x80 for termination, 0x40 for error frames and 0x02 for the mode. For a classic
    // device, bit 6 of this byte is what gets saved as ErrorType; the other two parts are saved
    // from the CANFDConfig fields set below.
    classic.CANConfig[0].ModeFlags = 0xC2; // error frames on, termination on, listen-only
    classic.CANFDConfig[0].Mode = 2;
    classic.CANFDConfig[0].ResEnable = 1;
    save(classic);
    {
        auto s = openSettings();
        // Loads into the same record on purpose: with loadFresh() the reserved bytes would be
        // those of a new record and would prove nothing.
        readDevSettingsFromFile(*s, &classic);
    }
    QCOMPARE(int(classic.CANConfig[0].Reserved1), 1);
    QCOMPARE(int(classic.CANConfig[0].Reserved2), 256);
    QCOMPARE(int(classic.CANConfig[0].ModeFlags), 0xC2); // error frames come back ("ErrorType")

    DEV_STATE fd = makeDev(kFdHandle, true, 1, 1, 0, 0, 0);
    fd.CANFDConfig[0].ErrorType = 1;
    save(fd);
    QCOMPARE(int(loadFresh(fd).CANFDConfig[0].ErrorType), 1);
    // A file from before the key: error frames off.
    {
        auto s = openSettings();
        s->remove(key(QStringLiteral("CANSetting/%1/CAN1/ErrorType"), kFdHandle));
        s->remove(key(QStringLiteral("CANSetting/%1/CAN1/ErrorType"), kClassicHandle));
        s->sync();
    }
    QCOMPARE(int(loadFresh(fd).CANFDConfig[0].ErrorType), 0);
    // With the key gone, 0xC2 loses just its 0x40 and becomes 0x82; mode and termination come from
    // their own keys.
    QCOMPARE(int(loadFresh(classic).CANConfig[0].ModeFlags), 0x82);
}

void TestDeviceBackend::settingsWriteKindSpecificKeys_data()
{
    QTest::addColumn<bool>("canfd");
    QTest::newRow("CAN FD device") << true;
    QTest::newRow("classic device") << false;
}

void TestDeviceBackend::settingsWriteKindSpecificKeys()
{
    QFETCH(bool, canfd);
    const int32_t h = canfd ? kFdHandle : kClassicHandle;
    const QString can = key("CANSetting/%1/CAN1/", h);
    {
        // Older entries of the other kind stay and are read back.
        auto s = openSettings();
        // Seeds the key that this kind of device does not write itself: NART for CAN FD, RetrySend
        // for classic. That is why both keys exist after the save in either case, one seeded and
        // one written.
        s->setValue(can + (canfd ? "NART" : "RetrySend"), canfd ? 1 : 3);
        s->sync();
    }
    DEV_STATE d = makeDev(h, canfd, 1, 0, 0, 0, 0);
    d.CANFDConfig[0].RetrySend = 3;
    d.CANConfig[0].NART = 1;
    save(d);

    QCOMPARE(hasKey(can + "RetrySend"), true);
    QCOMPARE(hasKey(can + "NART"), true);
    QCOMPARE(hasKey(can + "ISOCRCEnable"), canfd);
    QCOMPARE(hasKey(can + "DBT_BRP"), canfd);
    QCOMPARE(hasKey(can + "TDC"), canfd);
    QVERIFY(hasKey(can + "NBT_BRP"));
    QVERIFY(hasKey(can + "NBT_SJW"));
    QVERIFY(hasKey(can + "CANE2EFileName"));
    QVERIFY(!hasKey(can + "DBCFileName")); // no decoder, no decoder keys

    const DEV_STATE back = loadFresh(d);
    QCOMPARE(int(back.CANFDConfig[0].RetrySend), 3);
    QCOMPARE(int(back.CANConfig[0].NART), 1);
}

// The counts bound both directions: save() must not create keys beyond them, and a load must not
// touch record entries beyond them. Keys count channels from 1, arrays from 0.
void TestDeviceBackend::settingsChannelRanges()
{
    // Two LIN-port channels, eight PWM channels, no SENT or SIF channel.
    DEV_STATE d = makeDev(kClassicHandle, false, 1, 2, 8, 0, 0);
    {
        auto s = openSettings();
        s->setValue(key("LINSetting/%1/LIN3/Baudrate", kClassicHandle), 9600);
        s->setValue(key("LINSetting/%1/LIN1/Baudrate", 0x41200003), 10400); // another adapter
        s->sync();
    }
    for (int c = 0; c < 8; ++c)
        d.PWMConfig[c].Frequency = 100 + c;
    d.LINConfig[0].Baudrate = 9600;
    d.LINConfig[1].Baudrate = 10417;
    save(d);

    auto s = openSettings();
    // PWM1 belongs to index 0 and holds 100, PWM8 to index 7 and holds 107.
    for (int n = 1; n <= 8; ++n)
        QCOMPARE(s->value(key("PWMSetting/%1/PWM", kClassicHandle) + QString::number(n) + "/Frequency").toUInt(), 100u + n - 1);
    QVERIFY(!s->contains(key("PWMSetting/%1/PWM9/Frequency", kClassicHandle)));
    QVERIFY(s->contains(key("LINSetting/%1/LIN2/Baudrate", kClassicHandle)));
    // KWP has no count of its own but follows the LIN count: two LIN channels give KWP1 and KWP2
    // and no KWP3.
    QVERIFY(s->contains(key("KWPSetting/%1/KWP2/Baudrate", kClassicHandle)));
    QVERIFY(!s->contains(key("KWPSetting/%1/KWP3/Baudrate", kClassicHandle)));
    QVERIFY(!s->contains(key("SENTSetting/%1/SENT1/TicksTimeUs", kClassicHandle)));
    QVERIFY(!s->contains(key("SIFSetting/%1/SIF1/MaxDLC", kClassicHandle)));
    QVERIFY(!s->contains(key("CANSetting/%1/CAN2/NBT", kClassicHandle)));
    // Keys beyond the counts and of other adapters stay untouched.
    QCOMPARE(s->value(key("LINSetting/%1/LIN3/Baudrate", kClassicHandle)).toUInt(), 9600u);
    QCOMPARE(s->value(key("LINSetting/%1/LIN1/Baudrate", 0x41200003)).toUInt(), 10400u);

    DEV_STATE back = makeDev(kClassicHandle, false, 1, 2, 8, 0, 0);
    // The file holds 9600 for LIN3, so a load that went past the count would replace this marker.
    back.LINConfig[2].Baudrate = 1234; // not read: beyond the count
    {
        auto r = openSettings();
        readDevSettingsFromFile(*r, &back);
    }
    QCOMPARE(back.LINConfig[0].Baudrate, 9600u);
    QCOMPARE(back.LINConfig[1].Baudrate, 10417u);
    QCOMPARE(back.LINConfig[2].Baudrate, 1234u);
    QCOMPARE(back.PWMConfig[7].Frequency, 107u);
}

void TestDeviceBackend::settingsRandomRoundTrip_data()
{
    QTest::addColumn<quint32>("seed");
    // Fixed seeds make a failing row repeatable. Even seeds stand for a CAN FD device and odd ones
    // for a classic device, six rows for each.
    for (quint32 seed = 1; seed <= 12; ++seed)
        QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
}

// Fills the records of every channel, also those beyond the counts, saves them, loads a fresh
// record and compares within the counts. A value inserted among the draws shifts the later ones,
// so a seed then stands for different data.
void TestDeviceBackend::settingsRandomRoundTrip()
{
    QFETCH(quint32, seed);
    QRandomGenerator rng(seed);
    const auto u8 = [&] { return static_cast<uint8_t>(rng.bounded(256)); };
    const auto u16 = [&] { return static_cast<uint16_t>(rng.bounded(65536)); };
    const auto u32 = [&] { return rng.generate(); };
    const auto text = [&] {
        // The characters include those with a meaning in an INI file, such as the separator,
        // quote, backslash, percent sign and brackets, plus spaces and non-ASCII text. A length of
        // 0 to 11 covers the empty name as well.
        static const QString alphabet = QStringLiteral("abcXYZ019 _-,;=\"'\\/@#%[]()通道文件.dll");
        QString t;
        const int len = rng.bounded(12);
        for (int i = 0; i < len; ++i)
            t.append(alphabet.at(rng.bounded(alphabet.size())));
        return t;
    };

    const bool canfd = seed % 2 == 0;
    const int32_t handle = static_cast<int32_t>(rng.generate());
    // There is at least one CAN channel, 1 to 4 in total; the other kinds get 0 to 8, so a kind
    // may be missing altogether.
    DEV_STATE d = makeDev(handle, canfd, 1 + rng.bounded(4), rng.bounded(9), rng.bounded(9), rng.bounded(9),
                          rng.bounded(9));
    for (int c = 0; c < CAN_PORT_CHANNELS; ++c) {
        d.CANBusType[c] = u8();
        d.NBT[c] = u32();
        d.DBT[c] = u32();
        CANFD_INIT_CONFIG &fd = d.CANFDConfig[c];
        fd.Mode = u8();
        fd.ResEnable = u8();
        fd.RetrySend = u8();
        fd.ISOCRCEnable = u8();
        fd.NBT_BRP = u8();
        fd.NBT_SEG1 = u8();
        fd.NBT_SEG2 = u8();
        fd.NBT_SJW = u8();
        fd.DBT_BRP = u8();
        fd.DBT_SEG1 = u8();
        fd.DBT_SEG2 = u8();
        fd.DBT_SJW = u8();
        fd.TDC = u8();
        fd.ErrorType = u8();
        CAN_INIT_CONFIG &cl = d.CANConfig[c];
        cl.ModeFlags = u8();
        cl.NBT_BRP = u32();
        cl.NBT_SJW = u8();
        cl.NBT_SEG1 = u8();
        cl.NBT_SEG2 = u8();
        cl.NART = u8();
        d.CANVbatOut[c] = u8();
        d.CANE2EFileName[c] = text();
        d.ELINSConfig[c] = ELINS_CONFIG{u32(), u8(), u8(), u8(), u8(), u8(), u32()};
        UCAN_CONFIG &uc = d.UCANConfig[c];
        // Cleared first because the record is later compared byte by byte; a field that is not
        // drawn below must be zero on both sides.
        uc = UCAN_CONFIG{};
        uc.BaudRate = u32();
        uc.RxTimeOutUs = u32();
        uc.WordLength = u8();
        uc.StopBits = u8();
        uc.Parity = u8();
        uc.MsbFirst = u8();
        uc.ResEnable = u8();
        uc.MasterMode = u8();
        uc.BreakBits = u8();
        uc.VbatOut = u8();
        uc.BusProtocol = u8();
        d.NCANConfig[c] = NCAN_CONFIG{u32(), u32(), u8(), u8(), u8(), u8()};
    }
    for (int c = 0; c < LIN_PORT_CHANNELS; ++c) {
        d.LINConfig[c] = LIN_CONFIG{u32(), u8(), u8(), u8()};
        d.LINE2EFileName[c] = text();
        d.LINChBusType[c] = u8();
        d.PWMConfig[c] = PWM_CONFIG{u32(), u8(), u8(), u8(), u8(), u16()};
        // Multiples of 1/64 have an exact binary value and at most six decimals, so they survive
        // being stored as text. The largest is 99999 / 64 = 1562.484375.
        d.SENTTicksTimeUs[c] = rng.bounded(100000) / 64.0;
        SENT_CONFIG &se = d.SentConfig[c];
        // The first field must agree with the tick time drawn above, because a load derives it
        // from that key: 1562.48 gives 1562, whose low byte is 26. An independent random byte
        // would not come back.
        se = SENT_CONFIG{static_cast<uint8_t>(static_cast<int>(d.SENTTicksTimeUs[c]) & 0xFF), u8(), u8(), u8(), u8(),
                         u8(), u8(), u8(), u8(), u8()};
        d.SENTVbatOut[c] = u8();
        d.SIFConfig[c] = SIF_CONFIG{u16(), u16(), u16(), u16(), u16(), u16(), u8(), u8(), u8(), u8(), u8(), u8()};
        d.KWPConfig[c] = KWP_CONFIG{u32(), u8(), u8(), u32(), u32()};
    }
    save(d);
    const DEV_STATE b = loadFresh(d);

    for (int c = 0; c < d.CANChannelNum; ++c) {
        QCOMPARE(b.CANBusType[c], d.CANBusType[c]);
        QCOMPARE(b.NBT[c], d.NBT[c]);
        QCOMPARE(b.DBT[c], d.DBT[c]);
        QCOMPARE(b.CANFDConfig[c].Mode, d.CANFDConfig[c].Mode);
        QCOMPARE(b.CANFDConfig[c].ResEnable, d.CANFDConfig[c].ResEnable);
        // The error-frame choice: a CAN FD device's ErrorType, a classic
        // device's bit 6 of the mode byte, in the mode byte after a load.
        const uint8_t errorFrames = canfd ? d.CANFDConfig[c].ErrorType : (d.CANConfig[c].ModeFlags >> 6) & 1;
        QCOMPARE(b.CANFDConfig[c].ErrorType, errorFrames);
        // The expected byte is rebuilt from the saved parts, not copied from the original
        // ModeFlags. Only the lowest bit of ErrorType reaches bit 6: 5 sets it, 4 does not.
        QCOMPARE(b.CANConfig[c].ModeFlags,
                 uint8_t(canModeFlags(d.CANFDConfig[c].Mode, d.CANFDConfig[c].ResEnable) | ((errorFrames & 1) << 6)));
        QCOMPARE(b.CANVbatOut[c], d.CANVbatOut[c]);
        QCOMPARE(b.CANE2EFileName[c], d.CANE2EFileName[c]);
        if (canfd) {
            const CANFD_INIT_CONFIG &expect = d.CANFDConfig[c];
            QVERIFY2(sameBytes(&b.CANFDConfig[c], &expect, sizeof expect), "CAN FD record");
        } else {
            // The classic branch compares the classic timing and NART alone; the CAN FD timing is
            // not saved for such a device, so the random values drawn for it are not expected
            // back.
            QCOMPARE(b.CANConfig[c].NBT_BRP, d.CANConfig[c].NBT_BRP);
            QCOMPARE(b.CANConfig[c].NBT_SJW, d.CANConfig[c].NBT_SJW);
            QCOMPARE(b.CANConfig[c].NBT_SEG1, d.CANConfig[c].NBT_SEG1);
            QCOMPARE(b.CANConfig[c].NBT_SEG2, d.CANConfig[c].NBT_SEG2);
            QCOMPARE(b.CANConfig[c].NART, d.CANConfig[c].NART);
        }
        const ELINS_CONFIG &e = d.ELINSConfig[c];
        const ELINS_CONFIG &eb = b.ELINSConfig[c];
        QVERIFY(e.Baudrate == eb.Baudrate && e.MasterMode == eb.MasterMode && e.ResEnable == eb.ResEnable
                && e.BreakLen == eb.BreakLen && e.ELINSVer == eb.ELINSVer && e.VBAT == eb.VBAT
                && e.TimeoutUs == eb.TimeoutUs);
        QVERIFY2(sameBytes(&b.UCANConfig[c], &d.UCANConfig[c], sizeof(UCAN_CONFIG)), "UCAN record");
        QVERIFY2(sameBytes(&b.NCANConfig[c], &d.NCANConfig[c], sizeof(NCAN_CONFIG)), "NCAN record");
    }
    for (int c = 0; c < d.LINChannelNum; ++c) {
        const LIN_CONFIG &l = d.LINConfig[c];
        const LIN_CONFIG &lb = b.LINConfig[c];
        QVERIFY(l.Baudrate == lb.Baudrate && l.MasterMode == lb.MasterMode && l.VbatOut == lb.VbatOut
                && l.BreakLen == lb.BreakLen);
        QCOMPARE(b.LINE2EFileName[c], d.LINE2EFileName[c]);
        QCOMPARE(b.LINChBusType[c], d.LINChBusType[c]);
        // Compared inside the LIN loop because KWP settings are stored for as many channels as
        // there are LIN channels.
        const KWP_CONFIG &k = d.KWPConfig[c];
        const KWP_CONFIG &kb = b.KWPConfig[c];
        QVERIFY(k.Baudrate == kb.Baudrate && k.VbatOut == kb.VbatOut && k.Mode == kb.Mode
                && k.InterTimeMs == kb.InterTimeMs && k.ResTimeOutMs == kb.ResTimeOutMs);
    }
    for (int c = 0; c < d.PWMChannelNum; ++c) {
        const PWM_CONFIG &p = d.PWMConfig[c];
        const PWM_CONFIG &pb = b.PWMConfig[c];
        QVERIFY(p.Frequency == pb.Frequency && p.Polarity == pb.Polarity && p.VbatOut == pb.VbatOut
                && p.Mode == pb.Mode && p.TimePrecUs == pb.TimePrecUs && p.DutyCycle == pb.DutyCycle);
    }
    for (int c = 0; c < d.SENTChannelNum; ++c) {
        QCOMPARE(b.SENTTicksTimeUs[c], d.SENTTicksTimeUs[c]);
        QVERIFY2(sameBytes(&b.SentConfig[c], &d.SentConfig[c], sizeof(SENT_CONFIG)), "SENT record");
        QCOMPARE(b.SENTVbatOut[c], d.SENTVbatOut[c]);
    }
    for (int c = 0; c < d.SIFChannelNum; ++c)
        QVERIFY2(sameBytes(&b.SIFConfig[c], &d.SIFConfig[c], sizeof(SIF_CONFIG)), "SIF record");
}

// Takes the scan thread's own load path, which reads the channel settings and also creates
// decoders for the files named in the settings. LIN 1 names an existing file and LIN 2 a missing
// one.
void TestDeviceBackend::settingsDecoderFilesAndE2E()
{
    QTemporaryDir dir;
    const QString ldf = dir.filePath("body.ldf");
    {
        // The inner block closes the file, so its content is on disk before the load reads it.
        QFile f(ldf);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("LIN_description_file;\n");
    }
    const int32_t h = kFdHandle;
    {
        auto s = openSettings();
        s->setValue(key("LINSetting/%1/LIN1/LDFFileName", h), ldf);
        s->setValue(key("LINSetting/%1/LIN2/LDFFileName", h), dir.filePath("gone.ldf"));
        s->setValue(key("CANSetting/%1/CAN1/CANE2EFileName", h), "/opt/e2e/libe2e_a.so");
        s->setValue(key("CANSetting/%1/CAN2/CANE2EFileName", h), "/opt/e2e/libe2e_b.so");
        // CAN2 lies beyond the single CAN channel of this record, so neither this path nor the E2E
        // name of CAN2 may be picked up.
        s->setValue(key("CANSetting/%1/CAN2/DBCFileName", h), ldf);
        s->sync();
    }

    // The thread is never started; the load is called directly and runs in the test's thread.
    ThreadScanDevice scan({});
    DEV_STATE d = makeDev(h, true, 1, 2, 0, 0, 0);
    d.CANE2EFileName[1] = "kept"; // beyond the CAN-port count: untouched
    // The patterns leave room for the temporary directory and the measured time. Two files are
    // looked up but only one is read, hence a single line with a duration.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^\\[LoadSettings\\] adapter 0x53a01234 LIN 1 LDF file .*body\\.ldf found$"));
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^\\[LoadSettings\\] adapter 0x53a01234 LIN 2 LDF file .*gone\\.ldf missing$"));
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^\\[LoadSettings\\] LDF file read in \\d+ ms$"));
    scan.loadDevSettingsFromFile(&d);

    QCOMPARE(d.CANE2EFileName[0], QStringLiteral("/opt/e2e/libe2e_a.so"));
    QCOMPARE(d.CANE2EFileName[1], QStringLiteral("kept"));
    // An existing file gets a decoder (valid or not), a missing one none.
    QVERIFY(!d.pLDFDecoder[0].isNull());
    // The header line alone is enough for the decoder to count as valid.
    QVERIFY(d.pLDFDecoder[0]->valid);
    QCOMPARE(d.pLDFDecoder[0]->LdfFilePath, ldf);
    QVERIFY(d.pLDFDecoder[1].isNull());
    QVERIFY(d.pDBCDecoder[0].isNull());
    // The copies of the record share the decoder.
    const DEV_STATE copy = d;
    // The same pointer in both records means that copying a record, as the hand-over lists do,
    // does not parse the file again.
    QCOMPARE(copy.pLDFDecoder[0].data(), d.pLDFDecoder[0].data());
    // The channel settings were read too.
    QCOMPARE(d.NBT[0], 500000u);
    QCOMPARE(d.LINConfig[1].Baudrate, 19200u);
}
