// Adapter images of the bridges, the relay and key-triggered sending, byte
// for byte (the key images' list files: tests/tools/bridge_keytrigger).

#include "bridgeimages.h"
#include "keyimage.h"
#include "pwmcontrol.h"
#include "testenv.h"

#include <QtTest>

#include <cstring>

using namespace BridgeImage;

namespace {

// Reads four bytes in the host's byte order. It uses memcpy because an offset may be unaligned for
// a uint32_t. Nothing checks at + 4 against the size, so the tests compare the image size before
// they read fields.
uint32_t u32(const QByteArray &b, int at)
{
    uint32_t v;
    std::memcpy(&v, b.constData() + at, 4);
    return v;
}
// The cast matters where char is signed: a stored 0xAA would otherwise come out negative and not
// match uint8_t(0xAA).
uint8_t u8(const QByteArray &b, int at)
{
    return uint8_t(b.at(at));
}

// A rule as the CAN-to-LIN table makes it: mode 0 on LIN channel 0, ID 0x10,
// data AA BB, enhanced checksum.
CAN2LIN_DATA linRule(uint32_t canId, uint8_t mode = 0)
{
    // Zeroing the whole record first is what lets can2LinBytes expect 0 in the bytes that no field
    // below sets.
    CAN2LIN_DATA r = {};
    r.Mode = mode;
    r.PeriodMs = 100;
    r.CANID = canId;
    r.CANDataLen = 2;
    r.CANData[0] = 0x01;
    r.CANData[1] = 0x02;
    // Message type in the low bits, 0x08 for the enhanced checksum, data length from bit 4 up.
    // Mode 0 gives 1 | 0x08 | 0x20 = 0x29, the byte can2LinBytes looks for at rule offset 96.
    r.LINFlags = uint8_t(can2LinMessageType(mode) | 0x08 | (2 << 4));
    r.Sync = 0x55;
    r.PID = linPid(0x10);
    r.LINData[0] = 0xAA;
    r.LINData[1] = 0xBB;
    // The PID has to be set before this, since the enhanced sum starts from it. The result is
    // stored twice: in Checksum, and in LINData right behind the two data bytes.
    r.Checksum = linChecksum(r.PID, r.LINData, 2, true);
    r.LINData[2] = r.Checksum;
    return r;
}

} // namespace

// Qt Test runs the private slots as tests in the order they are declared. A slot ending in _data
// is not a test but fills the rows for its namesake, so the two names must stay in step.
class TestBridgeImages : public QObject
{
    Q_OBJECT

private slots:
    void linPidAndChecksum_data();
    void linPidAndChecksum();
    void can2LinBytes();
    void can2LinParse();
    void relayBytes();
    void can2PwmBytes();
    void dataText();
    void singleKeyImage();
    void combinationImage();
    void storedCountsOutOfRange();
    void pwmControl();
    void pwmMasks_data();
    void pwmMasks();
};

void TestBridgeImages::linPidAndChecksum_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("pid");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("enhanced");
    QTest::addColumn<int>("checksum");
    // The sum folds each carry back in and is inverted at the end: 0x50 + 0xAA = 0xFA, + 0xBB =
    // 0x1B5, folded to 0xB6, inverted 0x49. The classic sum leaves out the PID: 0x165, folded to
    // 0x66, inverted 0x99.
    QTest::newRow("0x10 enhanced") << 0x10 << 0x50 << QByteArray("\xAA\xBB") << true << 0x49;
    QTest::newRow("0x10 classic") << 0x10 << 0x50 << QByteArray("\xAA\xBB") << false << 0x99;
    QTest::newRow("classic empty") << 0x10 << 0x50 << QByteArray() << false << 0xFF;
    // The explicit length sets the byte count without relying on a terminator. IDs 0x00 and 0x3F
    // are the ends of the six-bit range and check both parity bits: 0x80 has only the upper one
    // set, as does 0xBF.
    QTest::newRow("0x00") << 0x00 << 0x80 << QByteArray("\x01", 1) << true << 0x7E;
    QTest::newRow("0x3F") << 0x3F << 0xBF << QByteArray("\xFF\xFF", 2) << true << 0x40;
}

void TestBridgeImages::linPidAndChecksum()
{
    QFETCH(int, id);
    QFETCH(int, pid);
    QFETCH(QByteArray, data);
    QFETCH(bool, enhanced);
    QFETCH(int, checksum);
    QCOMPARE(int(linPid(uint8_t(id))), pid);
    // The checksum gets the expected PID from the row, not the computed one, so an error in linPid
    // does not also show up as a checksum error.
    QCOMPARE(int(linChecksum(uint8_t(pid), reinterpret_cast<const uint8_t *>(data.constData()), data.size(),
                             enhanced)),
             checksum);
}

void TestBridgeImages::can2LinBytes()
{
    CAN2LIN_HEAD head = {};
    head.LINConfig[0] = {19200, 1, 1, 0};
    head.CANConfig[0].NBT_BRP = 0x1234;
    head.CANConfig[0].Enable = 1;
    const QByteArray img = buildCan2Lin(head, {linRule(0x80000123u), linRule(0x456, 3)});
    // An 88-byte head plus two rules of 112 bytes. The length word at offset 8 leaves out the
    // first 12 bytes, so it holds 300, not 312.
    QCOMPARE(img.size(), 312);
    QCOMPARE(u32(img, 0), 0x7BB0F5C0u);
    QCOMPARE(u32(img, 4), 0x00020001u);
    QCOMPARE(u32(img, 8), 76u + 2 * 112u);
    QCOMPARE(u32(img, 12), 19200u);  // LIN1 baud
    QCOMPARE(u8(img, 16), uint8_t(1)); // master
    QCOMPARE(u8(img, 17), uint8_t(1)); // enable
    // Only the low byte of 0x1234 is read, which pins the field as little-endian. The CAN blocks
    // are 20 bytes each from offset 44, so two of them end at 84, where the rule count sits.
    QCOMPARE(u8(img, 44 + 6), uint8_t(0x34)); // CAN1 NBT_BRP
    QCOMPARE(u8(img, 44 + 18), uint8_t(1));   // CAN1 enable
    QCOMPARE(u32(img, 84), 2u);               // rule count
    // The first rule starts right behind the four-byte count at 84. The second follows 112 bytes
    // later, at 200.
    const int r0 = 88;
    QCOMPARE(u8(img, r0 + 0), uint8_t(0));
    QCOMPARE(u32(img, r0 + 4), 100u);
    QCOMPARE(u32(img, r0 + 8), 0x80000123u);
    QCOMPARE(u8(img, r0 + 23), uint8_t(2));
    QCOMPARE(u8(img, r0 + 24), uint8_t(0x01));
    QCOMPARE(u8(img, r0 + 96), uint8_t(0x29));
    QCOMPARE(u8(img, r0 + 98), uint8_t(0x55));
    QCOMPARE(u8(img, r0 + 99), uint8_t(0x50));
    QCOMPARE(u8(img, r0 + 100), uint8_t(0xAA));
    // LINData starts at rule offset 100, so its third byte, the checksum copy, is at 102. The
    // separate Checksum field comes after all eight data bytes, at 108.
    QCOMPARE(u8(img, r0 + 102), uint8_t(0x49));
    QCOMPARE(u8(img, r0 + 108), uint8_t(0x49));
    QCOMPARE(u8(img, 200 + 0), uint8_t(3));
    QCOMPARE(u8(img, 200 + 96) & 7, 3);
    // Reserved bytes stay zero.
    for (int at : {r0 + 2, r0 + 12, r0 + 21, r0 + 88, r0 + 92, r0 + 109, 14 + 4})
        QCOMPARE(u8(img, at), uint8_t(0));

    // Parse -> build gives the same bytes.
    Can2LinImage back;
    QCOMPARE(parseCan2Lin(img, &back), Parse::Ok);
    QCOMPARE(buildCan2Lin(back.head, back.rules), img);
}

void TestBridgeImages::can2LinParse()
{
    QList<CAN2LIN_DATA> rules;
    for (int i = 0; i < 64; ++i)
        rules << linRule(uint32_t(i));
    QByteArray img = buildCan2Lin({}, rules);
    // 64 rules are the most one read covers: 88 + 64 * 112 = 7256 bytes.
    QCOMPARE(img.size(), kCan2LinReadBytes);
    // A count of 70 on a full read fills 64 rules.
    const uint32_t seventy = 70;
    // Only the count is patched; the image still holds 64 rules. The parser has to limit the loop
    // itself, and a count above 64 on a full read does not set cut.
    std::memcpy(img.data() + 84, &seventy, 4);
    Can2LinImage out;
    QCOMPARE(parseCan2Lin(img, &out), Parse::Ok);
    QCOMPARE(out.rules.size(), 64);
    // A file that promises more than it holds: only whole records.
    Can2LinImage part;
    // Three whole rules and 50 bytes of a fourth. The partial record is dropped, and cut tells the
    // caller that the count promised more than was there.
    QCOMPARE(parseCan2Lin(img.left(88 + 112 * 3 + 50), &part), Parse::Ok);
    QCOMPARE(part.rules.size(), 3);
    QVERIFY(part.cut);
    QVERIFY(!out.cut);

    // This starts with one recognisable rule, so the checks at the end can show that none of the
    // refused parses touched the output.
    Can2LinImage keep;
    keep.rules << linRule(7);
    // 11 bytes do not even reach past the 12 bytes in front of the head, and 60 end inside the
    // head. Both give Truncated.
    QCOMPARE(parseCan2Lin(img.left(11), &keep), Parse::Truncated);
    QCOMPARE(parseCan2Lin(img.left(60), &keep), Parse::Truncated);
    // A head that promises rules and not one whole rule behind it.
    QCOMPARE(parseCan2Lin(img.left(88), &keep), Parse::Truncated);
    // One byte short of a whole rule still counts as none, so this is Truncated and not an Ok with
    // an empty list and cut set.
    QCOMPARE(parseCan2Lin(img.left(88 + 111), &keep), Parse::Truncated);
    QCOMPARE(parseCan2Lin(buildRelay({}, {}), &keep), Parse::WrongHead);
    // A complete head with a count of 0 is told apart from a damaged image: NoRules, not
    // Truncated.
    QCOMPARE(parseCan2Lin(buildCan2Lin({}, {}), &keep), Parse::NoRules);
    QCOMPARE(buildCan2Lin({}, {}).size(), 88);
    QCOMPARE(keep.rules.size(), 1);
    QCOMPARE(keep.rules.first().CANID, 7u);
}

void TestBridgeImages::relayBytes()
{
    CAN_RELAY_DATA a = {};
    a.CAN1.ID = 0x123;
    a.CAN1.Flags = 5;
    a.CAN1.DataLen = 3;
    a.CAN1.Data[0] = 1;
    a.CAN2.ID = 0x80000456u;
    a.PeriodMs = 250;
    a.ConvertType = 2;
    a.DataType = 1;
    // The second rule stays all zero; it is there for the count, the size and the round trip.
    CAN_RELAY_DATA b = {};
    CAN_RELAY_HEAD head = {};
    head.CANConfig[0].Enable = 1;
    head.CANConfig[1].Enable = 1;
    head.FilterOut = 1;
    const QByteArray img = buildRelay(head, {a, b});
    // A 60-byte head plus two rules of 168 bytes. As in the CAN-to-LIN image, the length word is
    // the size less 12, here 384.
    QCOMPARE(img.size(), 396);
    QCOMPARE(u32(img, 4), 0x00030002u);
    QCOMPARE(u32(img, 8), 384u);
    QCOMPARE(u8(img, 12 + 18), uint8_t(1));
    QCOMPARE(u8(img, 32 + 18), uint8_t(1));
    QCOMPARE(u32(img, 52), 1u);
    QCOMPARE(u32(img, 56), 2u);
    // The rule holds two CAN sides of 80 bytes each, CAN1 at 0 and CAN2 at 80. The fields shared
    // by both sides follow from 160 on.
    QCOMPARE(u32(img, 60), 0x123u);
    QCOMPARE(u8(img, 60 + 12), uint8_t(5));
    QCOMPARE(u8(img, 60 + 15), uint8_t(3));
    QCOMPARE(u8(img, 60 + 16), uint8_t(1));
    QCOMPARE(u32(img, 60 + 80), 0x80000456u);
    QCOMPARE(u32(img, 60 + 160), 250u);
    QCOMPARE(u8(img, 60 + 164), uint8_t(2));
    QCOMPARE(u8(img, 60 + 165), uint8_t(1));
    RelayImage back;
    QCOMPARE(parseRelay(img, &back), Parse::Ok);
    QCOMPARE(back.rules.size(), 2);
    QCOMPARE(back.rules.first().PeriodMs, 250u);
    QCOMPARE(buildRelay(back.head, back.rules), img);
    // Another image, too short a head, no rules.
    QCOMPARE(parseRelay(buildCan2Lin({}, {}), &back), Parse::WrongHead);
    QCOMPARE(parseRelay(img.left(40), &back), Parse::Truncated);
    QCOMPARE(parseRelay(img.left(60 + 167), &back), Parse::Truncated);
    QCOMPARE(parseRelay(buildRelay(head, {}), &back), Parse::NoRules);
    // The four refused parses above left the two rules from the good parse in place.
    QCOMPARE(back.rules.size(), 2);
    QList<CAN_RELAY_DATA> many;
    for (int i = 0; i < 64; ++i)
        many << a;
    QCOMPARE(buildRelay(head, many).size(), kRelayReadBytes);
}

void TestBridgeImages::can2PwmBytes()
{
    OFFLINE_CAN_CONFIG c1 = {};
    c1.NBT_BRP = 6;
    c1.Enable = 1;
    const QByteArray img = buildCan2Pwm(c1, {}, 0x18FF0102u, 1);
    // The image has a fixed size and no rule list: CAN blocks at 12 and 32, the ID at 52 and the
    // last argument at 56. The parser therefore refuses it when even one byte is missing.
    QCOMPARE(img.size(), 60);
    QCOMPARE(u32(img, 4), 0x00040001u);
    QCOMPARE(u32(img, 8), 48u);
    QCOMPARE(u8(img, 12 + 6), uint8_t(6));
    QCOMPARE(u8(img, 12 + 18), uint8_t(1));
    QCOMPARE(u8(img, 32 + 18), uint8_t(0));
    QCOMPARE(u32(img, 52), 0x18FF0102u);
    QCOMPARE(u8(img, 56), uint8_t(1));
    CAN2PWM_IMAGE back;
    QVERIFY(parseCan2Pwm(img, &back));
    QVERIFY(!parseCan2Pwm(img.left(59), &back));
}

void TestBridgeImages::dataText()
{
    // Runs of blanks, also at the ends, make no empty parts, and a single digit is a whole byte.
    // The next case adds a tab and a 0x prefix.
    QCOMPARE(bytesFromText(QStringLiteral("  1   2 3  "), 8), QByteArray("\x01\x02\x03", 3));
    QString problem;
    QCOMPARE(bytesFromText(QStringLiteral("\t0x1 ff"), 8, &problem), QByteArray("\x01\xFF", 2));
    QCOMPARE(problem, QString());
    QCOMPARE(bytesFromText(QString(), 8, &problem).size(), 0);
    QCOMPARE(problem, QString());
    // A part that is no byte, or more parts than the frame holds, refuses
    // the text: no bytes at all, never a 0, a masked byte or the first eight.
    const struct
    {
        // The messages count parts from 1 and quote the bad part as typed. The strings are UTF-8,
        // hence fromUtf8 in the loop.
        const char *text, *problem;
    } refused[] = {{"11 2G 33", "第2个字节“2G”不是十六进制数（00～FF）"},
                   {"11 1FF 33", "第2个字节“1FF”不是十六进制数（00～FF）"},
                   {"zz", "第1个字节“zz”不是十六进制数（00～FF）"},
                   {"1 2 3 4 5 6 7 8 9 A", "共10个字节，最多8个"}};
    for (const auto &c : refused) {
        QCOMPARE(bytesFromText(QString::fromUtf8(c.text), 8, &problem), QByteArray());
        QCOMPARE(problem, QString::fromUtf8(c.problem));
    }
    const uint8_t d[] = {0x0A, 0xFF};
    // Each byte is followed by a blank, the last one too. bytesFromText ignores it when the text
    // is read back.
    QCOMPARE(textOfBytes(d, 2, true), QStringLiteral("0A FF "));
}

void TestBridgeImages::singleKeyImage()
{
    OFFLINE_KEY_CAN_LIN keys = {};
    keys.KeyMask = 0x3;
    keys.DataTypes = 1; // slot 0 LIN, slot 1 CAN
    KeyImage::SlotFrames lin;
    lin.isLin = true;
    lin.lin << OFFLINE_LIN_DATA{} << OFFLINE_LIN_DATA{};
    KeyImage::SlotFrames can;
    for (int i = 0; i < 3; ++i) {
        OFFLINE_CAN_DATA c = {};
        c.ID = uint32_t(i);
        can.can << c;
    }
    // The second list gives the slot for each entry of the third, so both must have the same order
    // and length. The 228-byte head is followed by 2 * 24 bytes of LIN and 3 * 80 bytes of CAN
    // records.
    const QByteArray img = KeyImage::buildSingle(keys, {0, 1}, {lin, can});
    QCOMPARE(img.size(), 228 + 48 + 240);
    QCOMPARE(u32(img, 4), 0x00060001u);
    QCOMPARE(u32(img, 8), uint32_t(216 + 48 + 240));
    QCOMPARE(u32(img, 12 + 88), 2u);          // FrameNum[0]
    // Offsets count from the start of the image, so the first frames lie right behind the head at
    // 228 and the next slot's at 228 + 48 = 276.
    QCOMPARE(u32(img, 12 + 152), 228u);       // FrameOffset[0]
    QCOMPARE(u32(img, 12 + 88 + 4), 3u);      // FrameNum[1]
    QCOMPARE(u32(img, 12 + 152 + 4), 276u);   // FrameOffset[1]
    QCOMPARE(u32(img, 276 + 80), 1u);         // second CAN record's ID

    // One LIN key alone: 228 + 48, length 264.
    const QByteArray one = KeyImage::buildSingle(keys, {0}, {lin});
    QCOMPARE(one.size(), 276);
    QCOMPARE(u32(one, 8), 264u);

    OFFLINE_KEY_CAN_LIN back;
    QVERIFY(KeyImage::parseKeys(img, BridgeImage::kTypeKeySingle, &back));
    QCOMPARE(back.FrameOffset[1], 276u);
    QVERIFY(!KeyImage::parseKeys(img, BridgeImage::kTypeKeyCombination, &back));
    QVERIFY(!KeyImage::parseKeys(img.left(227), BridgeImage::kTypeKeySingle, &back));

    // 601 frames store 600; two keys of 600 CAN frames exceed 65536 bytes.
    KeyImage::SlotFrames big;
    for (int i = 0; i < 601; ++i)
        big.can << OFFLINE_CAN_DATA{};
    const QByteArray capped = KeyImage::buildSingle(keys, {1}, {big});
    // The count is found under slot 1 although this is the only key passed: the tables are indexed
    // by slot, not by list position.
    QCOMPARE(u32(capped, 12 + 88 + 4), 600u);
    // 228 + 2 * 600 * 80 = 96228 bytes. An image that does not fit comes back empty instead of
    // being cut short.
    QVERIFY(KeyImage::buildSingle(keys, {0, 1}, {big, big}).isEmpty());
}

void TestBridgeImages::combinationImage()
{
    OFFLINE_KEY_CAN_LIN keys = {};
    keys.KeyMask = 0x0006;
    keys.DataTypes = 1u << 2; // row 1 LIN
    KeyImage::SlotFrames none, can, lin;
    for (int i = 0; i < 101; ++i)
        can.can << OFFLINE_CAN_DATA{};
    lin.isLin = true;
    for (int i = 0; i < 129; ++i)
        lin.lin << OFFLINE_LIN_DATA{};
    // Row 2 has its type bit at position 4, two bits per row, unlike the single-key image above,
    // where slot 0 uses bit 0.
    keys.DataTypes = (1u << 4); // row 2 LIN
    const KeyImage::Combination c = KeyImage::buildCombination(keys, {none, can, lin});
    QCOMPARE(c.head.size(), 228);
    QCOMPARE(u32(c.head, 4), 0x00060002u);
    // 101 CAN and 129 LIN frames are one over the limits and are stored as 100 and 128. These are
    // lower than the 600 of a single key.
    QCOMPARE(c.frames.size(), 100 * 80 + 128 * 24);
    // Head and frames are separate arrays here, yet the length word covers both: 216 + 11072 =
    // 11288.
    QCOMPARE(u32(c.head, 8), uint32_t(216 + c.frames.size()));
    QCOMPARE(u32(c.head, 12 + 88 + 4), 100u);
    QCOMPARE(u32(c.head, 12 + 152 + 4), 0u); // the first row with frames lies at 0x080A0000
    QCOMPARE(u32(c.head, 12 + 88 + 8), 128u);
    // Offsets count from the start of the frame block, not from the head. Row 2 follows the 100 *
    // 80 bytes of row 1; the empty row 0 takes no space.
    QCOMPARE(u32(c.head, 12 + 152 + 8), 8000u);
    QCOMPARE(u32(c.head, 12 + 72) & 0xFFFF, 0x0006u);
    OFFLINE_KEY_CAN_LIN back;
    QVERIFY(KeyImage::parseKeys(c.head, BridgeImage::kTypeKeyCombination, &back));
}

void TestBridgeImages::storedCountsOutOfRange()
{
    OFFLINE_KEY_CAN_LIN keys = {};
    KeyImage::SlotFrames can;
    can.can << OFFLINE_CAN_DATA{};
    QByteArray img = KeyImage::buildSingle(keys, {0}, {can});
    OFFLINE_KEY_CAN_LIN back;
    // The unpatched image has to parse, or the refusals below would prove nothing.
    QVERIFY(KeyImage::parseKeys(img, BridgeImage::kTypeKeySingle, &back));
    // Each call patches its own copy: data() detaches b from img, so one bad value does not carry
    // over into the next case.
    auto patched = [&](int at, uint32_t v) {
        QByteArray b = img;
        std::memcpy(b.data() + at, &v, 4);
        return b;
    };
    QVERIFY(!KeyImage::parseKeys(patched(12 + 88, 601), BridgeImage::kTypeKeySingle, &back));
    // A count this large would wrap if multiplied by the 80-byte record size in 32 bits, so it
    // must be refused before such a product is relied on.
    QVERIFY(!KeyImage::parseKeys(patched(12 + 88, 0xFFFFFFFFu), BridgeImage::kTypeKeySingle, &back));
    // 65500 + 80 runs past 65536. The next offset, 100, would put the frames inside the 228-byte
    // head, and a length of 100 is less than the 216 the head alone needs.
    QVERIFY(!KeyImage::parseKeys(patched(12 + 152, 65500), BridgeImage::kTypeKeySingle, &back));
    QVERIFY(!KeyImage::parseKeys(patched(12 + 152, 100), BridgeImage::kTypeKeySingle, &back));
    QVERIFY(!KeyImage::parseKeys(patched(8, 100), BridgeImage::kTypeKeySingle, &back));
    const KeyImage::Combination c = KeyImage::buildCombination(keys, {can});
    QByteArray h = c.head;
    const uint32_t n = 101;
    std::memcpy(h.data() + 12 + 88, &n, 4);
    QVERIFY(!KeyImage::parseKeys(h, BridgeImage::kTypeKeyCombination, &back));
    // One 80-byte CAN record starting here would end 40 bytes past 0x60000. The count is valid
    // again in this copy, so only the offset can cause the refusal.
    const uint32_t off = 0x60000 - 40;
    h = c.head;
    std::memcpy(h.data() + 12 + 152, &off, 4);
    QVERIFY(!KeyImage::parseKeys(h, BridgeImage::kTypeKeyCombination, &back));
}

void TestBridgeImages::pwmControl()
{
    // Prescaler 10, precision 1000, pulse 500 on outputs 1 and 2, run, 12 V.
    const uint8_t d[8] = {10, 0x30, 0xE8, 0x03 | 0x10 | 0x20, 0xF4, 0x01, 0, 0};
    const PwmControl::Settings s = PwmControl::decode(d);
    QCOMPARE(int(s.prescaler), 10);
    QCOMPARE(int(s.precision), 1000);
    QCOMPARE(int(s.pulse), 500);
    QCOMPARE(int(s.outputs), 3);
    QVERIFY(s.run && s.vbat12 && !s.idleHigh);
    double hz, duty;
    QVERIFY(PwmControl::frequency(s, PwmControl::clockOf(QStringLiteral("KQV0503")), &hz));
    QVERIFY(PwmControl::duty(s, &duty));
    // 220 MHz / (10 * 1000) = 22000 Hz, and 500 / 1000 gives the 50 %.
    QCOMPARE(PwmControl::frequencyText(hz), QStringLiteral("22.000 KHz"));
    QCOMPARE(PwmControl::dutyText(duty), QStringLiteral("50.000 %"));
    // Zero divisors give no value instead of a division by zero.
    const uint8_t zero[8] = {0, 0, 0, 0x10, 5, 0, 0, 0};
    QVERIFY(!PwmControl::frequency(PwmControl::decode(zero), 220000000u, &hz));
    QVERIFY(!PwmControl::duty(PwmControl::decode(zero), &duty));
    // hz still held 22000 from above, so this shows that a failed call sets it to 0. That differs
    // from the image parsers, which leave their output alone.
    QCOMPARE(hz, 0.0);
}

void TestBridgeImages::pwmMasks_data()
{
    QTest::addColumn<QString>("model");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("mask");
    QTest::addColumn<QString>("clock");
    // The last bracket names the channel; the text in front of it does not matter, as the rows
    // with a plain x show. The same name gives other bits on another model, so the model has to be
    // passed as well.
    QTest::newRow("0503 LIN1") << "KQV0503" << "KQV0503-[01000001][LIN1]" << 0x02 << "220MHz";
    QTest::newRow("0503 ALL") << "KQV0503" << "KQV0503-[01000001][ALL]" << 0x06 << "220MHz";
    // A channel the model does not have gives an empty mask, while the clock still depends on the
    // model alone.
    QTest::newRow("0503 LIN3") << "KQV0503" << "x[LIN3]" << 0 << "220MHz";
    QTest::newRow("04 LIN2") << "KQV0401" << "x[LIN2]" << 0x80 << "84MHz";
    QTest::newRow("04 ALL") << "KQV0401" << "x[ALL]" << 0xC0 << "84MHz";
    QTest::newRow("0504 DO1") << "KQV0504" << "x[DO1]" << 0x20 << "240MHz";
    QTest::newRow("0504 LIN4") << "KQV0504" << "x[LIN4]" << 0x08 << "240MHz";
    // ALL covers only the low four bits here and leaves out the 0x20 of DO1.
    QTest::newRow("0504 ALL") << "KQV0504" << "x[ALL]" << 0x0F << "240MHz";
    // An unknown model gives mask 0 even for ALL, and an empty clock text.
    QTest::newRow("other") << "KQV0300" << "x[ALL]" << 0 << "";
}

void TestBridgeImages::pwmMasks()
{
    QFETCH(QString, model);
    QFETCH(QString, entry);
    QFETCH(int, mask);
    QFETCH(QString, clock);
    QCOMPARE(int(PwmControl::channelMask(model, entry)), mask);
    QCOMPARE(PwmControl::clockText(model), clock);
}

// The moc include below is needed because the Q_OBJECT class is declared in this source file;
// without it the class's meta-object code would be missing at link time.
FERRO_TEST_MAIN(TestBridgeImages)
#include "tst_bridge_images.moc"
