// Signal coding: raw values in and out of frame data, raw and physical
// values, value descriptions and the layout rules.

#include "dbccoding.h"
#include "tst_dbc.h"

#include <QRandomGenerator>
#include <QtTest>

#include <clocale>
#include <cmath>
#include <cstring>

namespace {

// Pads the test bytes to 64, since extractRawSignal gets a bare pointer and no size. Input beyond
// 64 bytes is cut by qMin, and an empty head leaves just the fill.
QByteArray data64(const QByteArray &head, char fill = 0)
{
    QByteArray d(64, fill);
    std::memcpy(d.data(), head.constData(), size_t(qMin(head.size(), 64)));
    return d;
}

const uint8_t *bytes(const QByteArray &d)
{
    return reinterpret_cast<const uint8_t *>(d.constData());
}

// Sets only the fields the value conversion needs. Start bit, byte order and value type keep the
// defaults of DBC_SIGNAL, which the tests here take to be bit 0, Intel order and integer; a test
// that wants others sets them afterwards.
DBC_SIGNAL intSignal(int length, bool isSigned = false, double factor = 1, double offset = 0)
{
    DBC_SIGNAL s;
    s.Length = uint16_t(length);
    s.IsSigned = isSigned ? 1 : 0;
    s.Factor = factor;
    s.Offset = offset;
    return s;
}

} // namespace

// byteOrder is 1 for Intel and 0 for Motorola. startBit is the position of the least significant
// bit, so Motorola rows convert the most significant bit that a DBC file writes through
// motorolaStartBit.
void TestDBC::extractTable_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<int>("startBit");
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("byteOrder");
    QTest::addColumn<quint64>("raw");

    QTest::newRow("intel byte 0") << QByteArray::fromHex("12") << 0 << 8 << 1 << quint64(0x12);
    QTest::newRow("intel nibbles of two bytes") << QByteArray::fromHex("1234") << 4 << 8 << 1 << quint64(0x41);
    QTest::newRow("motorola 7|16 -> start 8") << QByteArray::fromHex("1234") << int(motorolaStartBit(7, 16)) << 16
                                              << 0 << quint64(0x1234);
    // Five bits from 0xab (01011) are followed by the top seven of 0xcd (1100110); joined,
    // 010111100110 is 0x5E6.
    QTest::newRow("motorola 12|12 -> start 17") << QByteArray::fromHex("00abcd") << int(motorolaStartBit(12, 12))
                                                << 12 << 0 << quint64(0x5E6);
    QTest::newRow("motorola before byte 0 reads 0") << QByteArray::fromHex("ff") << 0 << 16 << 0 << quint64(0xFF);
    QTest::newRow("intel past byte 63 reads 0") << data64(QByteArray(), char(0xAB)) << 504 << 16 << 1 << quint64(0xAB);
    QTest::newRow("length 0") << QByteArray::fromHex("ff") << 0 << 0 << 1 << quint64(0);
    // Start 4 plus 64 bits ends in the ninth byte, so a reader that gathers only eight bytes into
    // one word would lose the top four bits. The next row sets just the outer nibbles to show that
    // both ends arrive.
    QTest::newRow("nine-byte span keeps every bit") << data64(QByteArray(), char(0xFF)) << 4 << 64 << 1
                                                    << ~quint64(0);
    QTest::newRow("nine-byte span, top bits") << data64(QByteArray::fromHex("f0000000000000000f")) << 4 << 64 << 1
                                              << (quint64(0xF) | (quint64(0xF) << 60));
    QTest::newRow("start beyond the data") << data64(QByteArray(), char(0xFF)) << 512 << 8 << 1 << quint64(0);
    QTest::newRow("motorola 64 bits from byte 7") << QByteArray::fromHex("0102030405060708")
                                                  << int(motorolaStartBit(7, 64)) << 64 << 0
                                                  << quint64(0x0102030405060708ull);
}

void TestDBC::extractTable()
{
    QFETCH(QByteArray, data);
    QFETCH(int, startBit);
    QFETCH(int, length);
    QFETCH(int, byteOrder);
    QFETCH(quint64, raw);
    const QByteArray d = data64(data);
    QCOMPARE(quint64(extractRawSignal(uint16_t(startBit), uint8_t(length), bytes(d), byteOrder)), raw);
}

void TestDBC::insertRoundTrip()
{
    QCOMPARE(motorolaStartBit(7, 16), uint16_t(8));
    QCOMPARE(motorolaStartBit(12, 12), uint16_t(17));
    // The rule step by step, also for lengths far beyond 64.
    for (int msb : {0, 7, 8, 13, 511, 600, 4000})
        for (int length : {1, 2, 9, 64, 65, 300, 4000}) {
            int p = msb;
            // Towards the least significant bit the position falls by one inside a byte; from bit
            // 0 it jumps to bit 7 of the next byte, which is 15 higher. From 7, seven steps reach
            // 0, the eighth 15 and the fifteenth 8.
            for (int step = 1; step < length; ++step)
                p = (p % 8 != 0) ? p - 1 : p + 15;
            QCOMPARE(motorolaStartBit(uint16_t(msb), uint16_t(length)), uint16_t(p));
        }
    // Random layouts that fit the 64 bytes, both byte orders, written into
    // ones and zeros: the signal reads back, every other bit is untouched.
    QRandomGenerator rng(1607);
    for (int round = 0; round < 2000; ++round) {
        DBC_SIGNAL s;
        s.Length = uint16_t(1 + rng.bounded(64));
        s.ByteOrder = int(rng.bounded(2));
        // bounded excludes its upper limit, hence the + 1: a 64-bit signal may start at 0 to 448,
        // the last one ending on bit 511.
        if (s.ByteOrder == 1)
            s.StartBit = uint16_t(rng.bounded(512 - s.Length + 1));
        else {
            // An msb position whose walk stays inside the data.
            uint16_t msb;
            // Near the end of the data the walk can run off byte 63, so positions are drawn again
            // until one fits. Position 7 fits every length up to 64, so the loop can always end.
            do {
                msb = uint16_t(rng.bounded(512));
                s.StartBit = motorolaStartBit(msb, s.Length);
            } while (!signalFitsFrame(s, 64));
        }
        const quint64 raw = rng.generate64() & rawMask(s.Length);
        for (char fill : {char(0), char(0xFF)}) {
            QByteArray d(64, fill);
            auto *p = reinterpret_cast<uint8_t *>(d.data());
            insertRawSignal(s, raw, p);
            QCOMPARE(quint64(extractRawSignal(s, p)), raw);
            // Clearing the signal again restores the fill everywhere.
            insertRawSignal(s, fill ? rawMask(s.Length) : 0, p);
            QCOMPARE(d, QByteArray(64, fill));
        }
    }
}

void TestDBC::insertStopsAtFrameEdges()
{
    // A guard byte after the 64 data bytes must never change.
    QByteArray buf(65, char(0x5A));
    auto *p = reinterpret_cast<uint8_t *>(buf.data());

    DBC_SIGNAL intel = intSignal(16);
    intel.StartBit = 504; // the high byte would lie past byte 63
    insertRawSignal(intel, 0xFFFF, p);
    QCOMPARE(uchar(buf.at(63)), uchar(0xFF));
    QCOMPARE(uchar(buf.at(64)), uchar(0x5A));

    buf.fill(char(0x5A));
    DBC_SIGNAL moto = intSignal(16);
    moto.ByteOrder = 0;
    moto.StartBit = 0; // bits 0..7 of byte 0, then the walk ends
    insertRawSignal(moto, 0xFFFF, p);
    QCOMPARE(uchar(buf.at(0)), uchar(0xFF));
    QCOMPARE(buf.mid(1), QByteArray(64, char(0x5A)));

    // Bits of the raw value from bit 64 on are written as 0.
    buf.fill(char(0xFF));
    DBC_SIGNAL wide = intSignal(72);
    insertRawSignal(wide, ~quint64(0), p);
    QCOMPARE(buf.mid(0, 8), QByteArray(8, char(0xFF)));
    QCOMPARE(uchar(buf.at(8)), uchar(0x00));

    // The message form writes every signal, later ones over earlier ones.
    DBC_MESSAGE msg;
    DBC_SIGNAL a = intSignal(8);
    a.RawValue = 0x11;
    DBC_SIGNAL b = intSignal(4);
    b.StartBit = 4;
    b.RawValue = 0xA;
    msg.Signals << a << b;
    // 0x11 goes into byte 0 first, then 0xA replaces its high nibble. In the opposite order the
    // 8-bit signal would cover both and leave 0x11.
    insertRawSignals(msg);
    QCOMPARE(msg.Data[0], uint8_t(0xA1));
}

void TestDBC::physicalValues_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("isSigned");
    QTest::addColumn<int>("valueType");
    QTest::addColumn<double>("factor");
    QTest::addColumn<double>("offset");
    QTest::addColumn<quint64>("raw");
    QTest::addColumn<double>("physical");

    // The value is raw * factor + offset: 200 * 0.5 - 40 = 60. In the signed rows the top bit of
    // the length is the sign, so 0x80 in 8 bits is -128 and gives -128 * 2 + 1 = -255.
    QTest::newRow("unsigned") << 8 << false << 0 << 0.5 << -40.0 << quint64(200) << 60.0;
    QTest::newRow("signed -1") << 8 << true << 0 << 2.0 << 1.0 << quint64(0xFF) << -1.0;
    QTest::newRow("signed -128") << 8 << true << 0 << 2.0 << 1.0 << quint64(0x80) << -255.0;
    QTest::newRow("signed positive") << 8 << true << 0 << 1.0 << 0.0 << quint64(0x7F) << 127.0;
    QTest::newRow("signed 64-bit") << 64 << true << 0 << 1.0 << 0.0 << (quint64(1) << 63) << -9223372036854775808.0;
    QTest::newRow("unsigned 64-bit") << 64 << false << 0 << 1.0 << 0.0 << ~quint64(0) << 18446744073709551615.0;
    // Factor and offset apply to the float value too, as the DBC meaning has it.
    QTest::newRow("float with scale") << 32 << true << 1 << 10.0 << 5.0 << quint64(0x3F800000) << 15.0;
    // valueType 1 takes the raw bits as a 32-bit float, 2 as a 64-bit double. This pattern is 2.5,
    // so 2.5 * 3 + 1 = 8.5.
    QTest::newRow("double") << 64 << false << 2 << 3.0 << 1.0 << quint64(0x4004000000000000ull) << 8.5;
    QTest::newRow("length 0 gives the offset") << 0 << true << 0 << 3.0 << 7.0 << quint64(0) << 7.0;
    QTest::newRow("raw wider than the signal") << 4 << false << 0 << 1.0 << 0.0 << quint64(0x1F) << 15.0;
}

void TestDBC::physicalValues()
{
    QFETCH(int, length);
    QFETCH(bool, isSigned);
    QFETCH(int, valueType);
    QFETCH(double, factor);
    QFETCH(double, offset);
    QFETCH(quint64, raw);
    QFETCH(double, physical);
    DBC_SIGNAL s = intSignal(length, isSigned, factor, offset);
    s.ValueType = valueType;
    QCOMPARE(physicalValue(s, raw), physical);
}

// Unlike physicalValue, rawToPhysical takes the raw value from the signal and writes the masked
// one back: 0x1FF in 8 bits becomes 0xFF. With length 0 no bit remains, so the raw value becomes 0
// and the result is the offset.
void TestDBC::rawToPhysicalClampsInPlace()
{
    DBC_SIGNAL s = intSignal(8);
    s.RawValue = 0x1FF;
    QCOMPARE(rawToPhysical(s), 255.0);
    QCOMPARE(quint64(s.RawValue), quint64(0xFF));

    DBC_SIGNAL zero = intSignal(0, false, 2.0, 3.5);
    zero.RawValue = 12;
    QCOMPARE(rawToPhysical(zero), 3.5);
    QCOMPARE(quint64(zero.RawValue), quint64(0));
}

void TestDBC::physicalToRawClamps_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("isSigned");
    QTest::addColumn<int>("valueType");
    QTest::addColumn<double>("factor");
    QTest::addColumn<double>("offset");
    QTest::addColumn<double>("physical");
    QTest::addColumn<quint64>("raw");

    // The inverse is (physical - offset) / factor, rounded and held inside the range of the
    // signal: (60 + 40) / 0.5 gives 200. Negative results are stored as two's complement cut to
    // the length, so -200 stops at -128, which is 0x80.
    QTest::newRow("rounds") << 8 << false << 0 << 1.0 << 0.0 << 12.6 << quint64(13);
    QTest::newRow("scale and offset") << 8 << false << 0 << 0.5 << -40.0 << 60.0 << quint64(200);
    QTest::newRow("above the range") << 8 << false << 0 << 1.0 << 0.0 << 300.0 << quint64(255);
    QTest::newRow("below the range") << 8 << false << 0 << 1.0 << 0.0 << -5.0 << quint64(0);
    QTest::newRow("signed low") << 8 << true << 0 << 1.0 << 0.0 << -200.0 << quint64(0x80);
    QTest::newRow("signed high") << 8 << true << 0 << 1.0 << 0.0 << 200.0 << quint64(0x7F);
    QTest::newRow("signed -1") << 8 << true << 0 << 1.0 << 0.0 << -1.0 << quint64(0xFF);
    QTest::newRow("40 bits beyond 32") << 40 << false << 0 << 0.001 << 0.0 << 1e9 << quint64(1000000000000ull);
    QTest::newRow("unsigned 64 huge") << 64 << false << 0 << 1.0 << 0.0 << 1e30 << ~quint64(0);
    // The largest unsigned 64-bit value rounds to 2^64 as a double, so a check for "greater than
    // the maximum" would let exactly 2^64 through, and casting that to a 64-bit integer is
    // undefined. This row holds that edge.
    QTest::newRow("unsigned 64 at 2^64") << 64 << false << 0 << 1.0 << 0.0 << 18446744073709551616.0 << ~quint64(0);
    QTest::newRow("signed 64 huge") << 64 << true << 0 << 1.0 << 0.0 << 1e30 << quint64(0x7FFFFFFFFFFFFFFFull);
    QTest::newRow("signed 64 tiny") << 64 << true << 0 << 1.0 << 0.0 << -1e30 << (quint64(1) << 63);
    // Not a number and factor 0 leave no usable quotient and give 0, while infinity clamps to the
    // maximum like any value that is too large.
    QTest::newRow("not a number") << 16 << true << 0 << 1.0 << 0.0 << std::nan("") << quint64(0);
    QTest::newRow("infinite") << 16 << false << 0 << 1.0 << 0.0 << HUGE_VAL << quint64(0xFFFF);
    QTest::newRow("factor 0") << 16 << false << 0 << 0.0 << 0.0 << 5.0 << quint64(0);
    QTest::newRow("single") << 32 << false << 1 << 10.0 << 3.0 << 18.0 << quint64(0x3FC00000);
    QTest::newRow("double") << 64 << false << 2 << 1.0 << 0.0 << 2.5 << quint64(0x4004000000000000ull);
}

void TestDBC::physicalToRawClamps()
{
    QFETCH(int, length);
    QFETCH(bool, isSigned);
    QFETCH(int, valueType);
    QFETCH(double, factor);
    QFETCH(double, offset);
    QFETCH(double, physical);
    QFETCH(quint64, raw);
    DBC_SIGNAL s = intSignal(length, isSigned, factor, offset);
    s.ValueType = valueType;
    QCOMPARE(quint64(physicalToRaw(s, physical)), raw);
    // Every raw value in range comes back from its own physical value.
    if (valueType == 0 && factor != 0 && length <= 32) {
        // Clamped rows thus check the limits as well, for example 0x80 to -128 and back. Factor 0
        // cannot be inverted, and wide lengths are left out because a double holds every integer
        // exactly only up to 2^53.
        QCOMPARE(quint64(physicalToRaw(s, physicalValue(s, raw))), raw);
    }
}

void TestDBC::valueDescriptions()
{
    DBC_SIGNAL s = intSignal(32);
    s.ValueDescs = QStringList{QStringLiteral("1 - On"), QStringLiteral("0 - "), QStringLiteral("5.0 - by hand"),
                               QStringLiteral("1.23457e+06 - big"), QStringLiteral("7 -x"),
                               QStringLiteral("2 - a - b")};
    // Puts a raw value into the shared signal and looks it up. The match compares text: the raw
    // value formatted as by %g against what stands before the separator " - ".
    const auto index = [&s](quint64 raw) {
        s.RawValue = raw;
        return findValueDescIndex(s);
    };
    QCOMPARE(index(1), 0);
    QCOMPARE(index(0), 1);            // empty text after the separator
    QCOMPARE(index(5), -1);           // "5.0" is not the text of 5
    QCOMPARE(index(1234567), 3);      // six significant digits:
    QCOMPARE(index(1234568), 3);      // both format as 1.23457e+06
    QCOMPARE(index(7), -1);           // no separator
    QCOMPARE(index(2), 5);
    s.ValueDescs.clear();
    QCOMPARE(index(1), -1);
}

void TestDBC::formatGeneralMatchesPrintf()
{
    const char *saved = std::setlocale(LC_NUMERIC, nullptr);
    // setlocale returns a pointer to storage that the next call may overwrite, so the name is
    // copied before the locale changes.
    const QByteArray keep = saved ? QByteArray(saved) : QByteArray("C");
    std::setlocale(LC_NUMERIC, "C");
    for (double v : {0.0, 1.0, -1.0, 0.5, 123456.0, 1234567.0, 0.0001, 0.00001, 1e100, -2.5e-7, 87.5, 369.5,
                     18446744073709551615.0, 0.1 + 0.2}) {
        char buf[64];
        // printf takes its decimal point from LC_NUMERIC, so the reference text needs the C
        // locale.
        std::snprintf(buf, sizeof buf, "%g", v);
        QCOMPARE(formatGeneral(v), QString::fromLatin1(buf));
    }
    std::setlocale(LC_NUMERIC, keep.constData());
}

void TestDBC::j1939Pgn_data()
{
    QTest::addColumn<quint32>("a");
    QTest::addColumn<quint32>("b");
    QTest::addColumn<bool>("same");
    QTest::addColumn<quint32>("pgn");
    // A format byte of 0xF0 or more (PDU2) keeps the byte below it in the group number; below 0xF0
    // (PDU1) that byte is a destination and is zeroed. So 0x18FF1021 gives 0xFF10 and 0x18EA1021
    // gives 0xEA00. The source address and bit 31 drop out in both.
    QTest::newRow("PDU2, other source") << 0x18FF1021u << 0x98FF1099u << true << 0xFF10u;
    QTest::newRow("PDU1, other destination") << 0x18EA1021u << 0x18EA2233u << true << 0xEA00u;
    QTest::newRow("PDU1, data page counts") << 0x19EA1021u << 0x18EA1021u << false << 0x1EA00u;
    QTest::newRow("other format") << 0x18FE1021u << 0x18FF1021u << false << 0xFE10u;
}

void TestDBC::j1939Pgn()
{
    QFETCH(quint32, a);
    QFETCH(quint32, b);
    QFETCH(bool, same);
    QFETCH(quint32, pgn);
    QCOMPARE(j1939PGN(a), pgn);
    QCOMPARE(j1939PGN(a) == j1939PGN(b), same);
}

void TestDBC::fitsFrame()
{
    DBC_SIGNAL s = intSignal(16);
    QVERIFY(signalFitsFrame(s, 2));
    s.StartBit = 8;
    QVERIFY(!signalFitsFrame(s, 2));
    QVERIFY(signalFitsFrame(s, 3));

    DBC_SIGNAL m = intSignal(16);
    m.ByteOrder = 0;
    m.StartBit = motorolaStartBit(7, 16);
    QVERIFY(signalFitsFrame(m, 2));
    // From bit 0 the walk goes on with 15 to 8 and then 23 to 17, sixteen bits over three bytes.
    m.StartBit = motorolaStartBit(0, 16); // LSB in byte 2
    QCOMPARE(m.StartBit, uint16_t(17));
    QVERIFY(!signalFitsFrame(m, 2));
    QVERIFY(signalFitsFrame(m, 3));
    m.StartBit = 0; // the walk would run before byte 0
    QVERIFY(!signalFitsFrame(m, 8));
}
