/*
 * Turns one complete charging message, given as PGN, bytes and length, into table rows and display
 * calls on a Gbt27930Display. decodeMessage drops unknown or short messages, wraps the bytes in a
 * Msg view and passes it to one of four group methods, which scale the values and write them
 * through row, fieldRow or multiLineRow. Those helpers find the target row by PGN and SPN in the
 * row lists loaded at construction. The state carried between messages is the set of stage flags,
 * which lets enterStage bring a tab forward once per stage instead of on each repeated message.
 * The group methods read bytes without bounds checks of their own, so they depend on the length
 * check made first.
 */
#include "gbt27930decoder.h"

#include "helpers.h"

#include <QDateTime>

using namespace Gbt27930;

namespace {

// Messages by PGN (destination byte cleared).
enum : uint32_t {
    // Matched by plain equality, so the caller has to clear the destination byte first: 9728 is
    // 0x2600 and selects CHM, while 0x2656 would be ignored as unknown.
    CHM = 9728, BHM = 9984, CRM = 256, BRM = 512, BCP = 1536, CTS = 1792, CML = 2048, BRO = 2304, CRO = 2560,
    BCL = 4096, BCS = 4352, CCS = 4608, BSM = 4864, BMV = 5376, BMT = 5632, BSP = 5888, BST = 6400, CST = 6656,
    BSD = 7168, CSD = 7424, BEM = 7680, CEM = 7936,
};

// The state tables are indexed by a two-bit value, so each needs exactly four entries in the order
// 0 to 3. QT_TRANSLATE_NOOP only marks the literals for extraction; the translation happens in
// tr() when a row is written.
const char *const kListN[4] = {QT_TRANSLATE_NOOP("FormGBT27930", "正常"), QT_TRANSLATE_NOOP("FormGBT27930", "故障"),
                               QT_TRANSLATE_NOOP("FormGBT27930", "不可信状态"),
                               QT_TRANSLATE_NOOP("FormGBT27930", "异常数据")};
const char *const kListT[4] = {QT_TRANSLATE_NOOP("FormGBT27930", "温度正常"),
                               QT_TRANSLATE_NOOP("FormGBT27930", "温度过高"),
                               QT_TRANSLATE_NOOP("FormGBT27930", "不可信状态"),
                               QT_TRANSLATE_NOOP("FormGBT27930", "异常数据")};
const char *const kListE[4] = {QT_TRANSLATE_NOOP("FormGBT27930", "正常"), QT_TRANSLATE_NOOP("FormGBT27930", "超时"),
                               QT_TRANSLATE_NOOP("FormGBT27930", "不可信状态"),
                               QT_TRANSLATE_NOOP("FormGBT27930", "异常数据")};

// Decodes one packed BCD byte, tens in the high nibble: 0x59 gives 59.
int bcd(uint8_t b) { return 10 * (b >> 4) + (b & 0x0F); }

// Keeps trailing zeros, so 400 with one decimal stays "400.0" and a changing value keeps its
// number of decimals in the table.
QString fixed(double v, int decimals) { return QString::number(v, 'f', decimals); }

// Text of bytes up to the first zero byte.
QString bytesText(const uint8_t *d, int n)
{
    // The field may fill all n bytes without a terminator, so the length is counted here and never
    // runs past n. A leading zero byte gives an empty text.
    int len = 0;
    while (len < n && d[len] != 0)
        ++len;
    return QString::fromUtf8(reinterpret_cast<const char *>(d), len);
}

// Pads to eight digits, so 0x1A2B becomes "0x00001A2B". Upper-casing applies to the digits alone
// and leaves the prefix in lower case.
QString hex32(uint32_t v) { return QStringLiteral("0x") + QString::number(v, 16).toUpper().rightJustified(8, QLatin1Char('0')); }

} // namespace

// A view of one message for the duration of a decode call. It neither copies nor owns the bytes,
// so nothing may keep a Msg or its pointer afterwards; what goes to the display is text or numbers
// built from it.
struct Gbt27930Decoder::Msg
{
    const uint8_t *d;
    int len;
    // Multi-byte values are low byte first: bytes 0x10 0x27 give 0x2710, or 10000. None of the
    // accessors checks the index against len; the caller must know that the bytes exist.
    uint32_t u16(int a) const { return uint32_t(d[a]) | (uint32_t(d[a + 1]) << 8); }
    uint32_t u24(int a) const { return u16(a) | (uint32_t(d[a + 2]) << 16); }
    // The cast to uint32_t comes before the shift because a byte promotes to int, and shifting a
    // set top bit by 24 would overflow it.
    uint32_t u32(int a) const { return u24(a) | (uint32_t(d[a + 3]) << 24); }
    QString raw(int a, int n) const { return bytesToHexText(d + a, n, 2); }
    QString all() const { return bytesToHexText(d, len, 2); }
    double volts(int a) const { return u16(a) * 0.1; }
    // Currents are sent in 0.1 A steps with an offset of 400 A, so a raw 4000 is 0 A and a raw
    // 3500 is -50 A. Negative results are normal here.
    double amps(int a) const { return u16(a) * 0.1 - 400.0; }
    // Extracts a two-bit state; shift is 0, 2, 4 or 6. The mask keeps the result within 0 to 3,
    // which makes it a valid index into the four-entry text tables.
    int field(int byte, int shift) const { return (d[byte] >> shift) & 3; }
};

// Stores the display pointer, which the decode methods use without a null check, so the display
// has to exist whenever a message is decoded. The default clock returns seconds since the epoch;
// dividing by 1000.0 keeps the milliseconds, so curve points within one second stay apart.
Gbt27930Decoder::Gbt27930Decoder(Gbt27930Display *display)
    : m_display(display)
    , m_lists(spnRowLists())
    , m_clock([] { return QDateTime::currentMSecsSinceEpoch() / 1000.0; })
{
}

// The wording is repeated as literals where the decoder sets the status, so a change here has to
// be made there too. The first text, waiting for a connection, is not sent by any decode method.
QStringList Gbt27930Decoder::statusTexts()
{
    return {tr("等待连接"), tr("充电握手"), tr("参数配置"), tr("正在充电"), tr("充电结束"), tr("停止充电")};
}

// Two digits are a minimum width, not a limit: 135 gives "02:15", and the largest 16-bit value,
// 65535, gives "1092:15". Hours are not wrapped into days.
QString Gbt27930Decoder::hoursMinutes(int minutes)
{
    return QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

// Writes one parameter if the tab's list has a row for this PGN and SPN, and does nothing
// otherwise. Decoding can therefore offer more values than the table has rows, for example for
// cells or probes beyond the listed ones.
void Gbt27930Decoder::row(int tab, uint32_t pgn, uint32_t spn, const QString &raw, const QString &parsed)
{
    const int r = findSpnRow(m_lists[tab], pgn, spn);
    if (r >= 0)
        m_display->updateSpnRow(tab, r, raw, parsed);
}

// Shows a two-bit state. The raw column gets the extracted value, not the whole byte it came from:
// bits 2 and 3 of 0x04 are passed in as 1 and shown as 1.
void Gbt27930Decoder::fieldRow(int tab, uint32_t pgn, uint32_t spn, int value, const char *const texts[4])
{
    const uint8_t b = uint8_t(value);
    row(tab, pgn, spn, bytesToHexText(&b, 1, 2), tr(texts[value & 3]));
}

// Fills a row of the charging table with several lines of text. The tab is fixed because the stop
// reasons of both sides, BST and CST, are listed there and not in a table of their own. The height
// is passed by the caller at 20 per line and must be adjusted when lines are added.
void Gbt27930Decoder::multiLineRow(uint32_t pgn, uint32_t spn, const QString &raw, int height, const QStringList &lines)
{
    const int r = findSpnRow(m_lists[Charging], pgn, spn);
    if (r < 0)
        return;
    m_display->setRowHeight(Charging, r, height);
    m_display->updateSpnRow(Charging, r, raw, lines.join(QLatin1Char('\n')));
}

// Sets the status on every call but switches the tab only when the stage was not already the
// current one. Messages such as BCL repeat throughout charging; without the flag each would pull
// the user back from a tab opened by hand.
void Gbt27930Decoder::enterStage(Stage stage, int tab, const QString &status)
{
    m_display->setStatusText(status);
    if (stageFlags[stage])
        return;
    m_display->showTab(tab);
    // Clearing all flags before setting one keeps at most one stage current. A new session can
    // therefore bring the handshake tab forward again after charging has ended.
    for (bool &f : stageFlags)
        f = false;
    stageFlags[stage] = true;
}

void Gbt27930Decoder::decodeMessage(uint32_t pgn, const uint8_t *data, uint16_t length)
{
    if (!data)
        return;
    // The minimum covers the highest byte that the matching case reads unconditionally; BCS reads
    // a 16-bit value at byte 7 and so needs 9. BMV, BMT and BSP need only 1 because their loops
    // run by length. A new message needs an entry here as well as a case below, or it is
    // discarded.
    static const struct
    {
        uint32_t pgn;
        int minLength;
    } kMinimum[] = {{CHM, 3},  {BHM, 2},  {CRM, 8},  {BRM, 8},  {BCP, 13}, {CTS, 7}, {CML, 8}, {BRO, 1},
                    {CRO, 1},  {BCL, 5},  {BCS, 9},  {CCS, 7},  {BSM, 7},  {BMV, 1}, {BMT, 1}, {BSP, 1},
                    {BST, 4},  {CST, 4},  {BSD, 7},  {CSD, 8},  {BEM, 4},  {CEM, 4}};
    int minimum = -1;
    for (const auto &k : kMinimum)
        if (k.pgn == pgn)
            minimum = k.minLength;
    // A short message is dropped whole, so no row is updated from half of its data. Longer
    // messages pass, and their extra bytes are ignored unless a case looks at the length.
    if (minimum < 0 || length < minimum)
        return;
    const Msg m{data, length};
    switch (pgn) {
    case CHM: case BHM: case CRM: case BRM:
        handshake(pgn, m);
        break;
    case BCP: case CTS: case CML: case BRO: case CRO:
        parameters(pgn, m);
        break;
    case BCL: case BCS: case CCS: case BSM: case BMV: case BMT: case BSP:
        charging(pgn, m);
        break;
    // Unknown PGNs have returned above, so only BST, CST, BSD, CSD, BEM and CEM arrive here.
    default:
        stopAndErrors(pgn, m);
        break;
    }
}

// Fills the handshake table. Only CHM enters the stage; if it was missed, the other messages still
// fill their rows but leave tab and status as they were.
void Gbt27930Decoder::handshake(uint32_t pgn, const Msg &m)
{
    const int tab = Handshake;
    switch (pgn) {
    case CHM:
        enterStage(StageHandshake, Handshake, tr("充电握手"));
        // Byte 0 is the part after the dot and bytes 1 and 2 form the number before it: 01 01 00
        // is shown as V1.1.
        row(tab, CHM, 2600, m.all(), QStringLiteral("V%1.%2").arg(m.u16(1)).arg(m.d[0]));
        break;
    case BHM:
        // Format 'g' with six digits drops trailing zeros, so a raw 7500 reads "750 V", unlike the
        // fixed decimals used in the later stages.
        row(tab, BHM, 2601, m.all(), QStringLiteral("%1 V").arg(QString::number(m.volts(0), 'g', 6)));
        break;
    case CRM: {
        const uint8_t r = m.d[0];
        row(tab, CRM, 2560, m.raw(0, 1), r == 0x00 ? tr("BMS不能识别") : r == 0xAA ? tr("BMS能识别") : tr("数据异常"));
        row(tab, CRM, 2561, m.raw(1, 4), hex32(m.u32(1)));
        row(tab, CRM, 2562, m.raw(5, 3), bytesText(m.d + 5, 3));
        break;
    }
    case BRM:
        row(tab, BRM, 2565, m.raw(0, 3), QStringLiteral("V%1.%2").arg(m.u16(1)).arg(m.d[0]));
        row(tab, BRM, 2566, m.raw(3, 1), batteryTypeText(m.d[3]));
        row(tab, BRM, 2567, m.raw(4, 2), QStringLiteral("%1 Ah").arg(QString::number(m.u16(4) * 0.1, 'g', 6)));
        row(tab, BRM, 2568, m.raw(6, 2), QStringLiteral("%1 V").arg(QString::number(m.volts(6), 'g', 6)));
        // From here on the fields are optional, each guarded by the length that its last byte
        // requires. A message of 20 bytes fills the rows up to the production date, which needs
        // 19, and leaves the cycle count, which needs 22, and everything after it untouched.
        if (m.len >= 12)
            row(tab, BRM, 2569, m.raw(8, 4), bytesText(m.d + 8, 4));
        if (m.len >= 16)
            row(tab, BRM, 2570, m.raw(12, 4), hex32(m.u32(12)));
        // The year is an offset from 1985, so 35 means 2020. If any of the three bytes is 0xFF the
        // date counts as not given and the row is left alone.
        if (m.len >= 19 && m.d[16] != 0xFF && m.d[17] != 0xFF && m.d[18] != 0xFF)
            row(tab, BRM, 2571, m.raw(16, 3), tr("%1年-%2月-%3日").arg(m.d[16] + 1985).arg(m.d[17]).arg(m.d[18]));
        if (m.len >= 22)
            row(tab, BRM, 2572, m.raw(19, 3), tr("%1 次").arg(m.u24(19)));
        if (m.len >= 23)
            row(tab, BRM, 2573, m.raw(22, 1), m.d[22] == 0 ? tr("租赁") : m.d[22] == 1 ? tr("车自有") : tr("未知数据"));
        if (m.len >= 41)
            row(tab, BRM, 2575, m.raw(24, 17), bytesText(m.d + 24, 17).toUpper());
        if (m.len >= 49)
            row(tab, BRM, 2576, m.raw(41, 8),
                tr("%1年-%2月-%3日 第%4次编译版本").arg(m.d[44] * 256 + m.d[45]).arg(m.d[43]).arg(m.d[42]).arg(m.d[41]));
        break;
    default:
        break;
    }
}

// Fills the parameter table. BCP opens this stage; CTS, CML, BRO and CRO only add rows to it.
void Gbt27930Decoder::parameters(uint32_t pgn, const Msg &m)
{
    const int tab = ParaConfig;
    switch (pgn) {
    case BCP:
        enterStage(StageParaConfig, ParaConfig, tr("参数配置"));
        // Cell voltages come in steps of 0.01 V, so volts(), which assumes 0.1 V, can't be used: a
        // raw 365 is 3.65 V. The pack voltages further down do use it.
        row(tab, BCP, 2816, m.raw(0, 2), QStringLiteral("%1 V").arg(fixed(m.u16(0) * 0.01, 2)));
        row(tab, BCP, 2817, m.raw(2, 2), QStringLiteral("%1 A").arg(fixed(m.amps(2), 1)));
        row(tab, BCP, 2818, m.raw(4, 2), QStringLiteral("%1 kW·h").arg(fixed(m.u16(4) * 0.1, 1)));
        row(tab, BCP, 2819, m.raw(6, 2), QStringLiteral("%1 V").arg(fixed(m.volts(6), 1)));
        // Temperatures are sent with an offset of 50, so a byte of 75 means 25 ℃ and 0 means -50
        // ℃.
        row(tab, BCP, 2820, m.raw(8, 1), QStringLiteral("%1 ℃").arg(int(m.d[8]) - 50));
        row(tab, BCP, 2821, m.raw(9, 2), QStringLiteral("%1 ").arg(fixed(m.u16(9) * 0.1, 1)) + QLatin1Char('%'));
        row(tab, BCP, 2822, m.raw(11, 2), QStringLiteral("%1 V").arg(fixed(m.volts(11), 1)));
        break;
    case CTS: {
        // The time is packed BCD with seconds in byte 0 and the year in the last two bytes, high
        // pair last: 0x24 in byte 5 and 0x20 in byte 6 give 2024.
        const int year = 1000 * (m.d[6] >> 4) + 100 * (m.d[6] & 0x0F) + 10 * (m.d[5] >> 4) + (m.d[5] & 0x0F);
        row(tab, CTS, 2823, m.raw(0, 7),
            tr("%1年-%2月-%3日-%4时-%5分钟-%6秒")
                .arg(year)
                .arg(bcd(m.d[4]))
                .arg(bcd(m.d[3]))
                .arg(bcd(m.d[2]))
                .arg(bcd(m.d[1]))
                .arg(bcd(m.d[0])));
        break;
    }
    case CML:
        row(tab, CML, 2824, m.raw(0, 2), QStringLiteral("%1 V").arg(fixed(m.volts(0), 1)));
        row(tab, CML, 2825, m.raw(2, 2), QStringLiteral("%1 V").arg(fixed(m.volts(2), 1)));
        row(tab, CML, 2826, m.raw(4, 2), QStringLiteral("%1 A").arg(fixed(m.amps(4), 1)));
        row(tab, CML, 2827, m.raw(6, 2), QStringLiteral("%1 A").arg(fixed(m.amps(6), 1)));
        break;
    case BRO:
        row(tab, BRO, 2829, m.raw(0, 1),
            m.d[0] == 0x00 ? tr("BMS未做好充电准备") : m.d[0] == 0xAA ? tr("BMS完成充电准备") : tr("无效数据"));
        break;
    case CRO:
        row(tab, CRO, 2830, m.raw(0, 1),
            m.d[0] == 0x00 ? tr("充电机未做好充电准备") : m.d[0] == 0xAA ? tr("充电机完成充电准备") : tr("无效数据"));
        break;
    default:
        break;
    }
}

// Handles the messages that repeat while current flows. Besides the table rows, BCL feeds the
// demand display, BCS the state of charge, remaining time and curves, and CCS the charger's output
// and elapsed time. Only BCL enters the charging stage.
void Gbt27930Decoder::charging(uint32_t pgn, const Msg &m)
{
    const int tab = Charging;
    // Value 2 means "too low" in this table but "not trustworthy" in the next three, so the tables
    // are not interchangeable even where their first entries agree.
    static const char *const kHighLow[4] = {QT_TRANSLATE_NOOP("FormGBT27930", "正常"),
                                            QT_TRANSLATE_NOOP("FormGBT27930", "过高"),
                                            QT_TRANSLATE_NOOP("FormGBT27930", "过低"),
                                            QT_TRANSLATE_NOOP("FormGBT27930", "异常数据")};
    static const char *const kCurrent[4] = {QT_TRANSLATE_NOOP("FormGBT27930", "正常"),
                                            QT_TRANSLATE_NOOP("FormGBT27930", "过流"),
                                            QT_TRANSLATE_NOOP("FormGBT27930", "不可信状态"),
                                            QT_TRANSLATE_NOOP("FormGBT27930", "异常数据")};
    static const char *const kHot[4] = {QT_TRANSLATE_NOOP("FormGBT27930", "正常"),
                                        QT_TRANSLATE_NOOP("FormGBT27930", "过高"),
                                        QT_TRANSLATE_NOOP("FormGBT27930", "不可信状态"),
                                        QT_TRANSLATE_NOOP("FormGBT27930", "异常数据")};
    static const char *const kState[4] = {QT_TRANSLATE_NOOP("FormGBT27930", "正常"),
                                          QT_TRANSLATE_NOOP("FormGBT27930", "不正常"),
                                          QT_TRANSLATE_NOOP("FormGBT27930", "不可信状态"),
                                          QT_TRANSLATE_NOOP("FormGBT27930", "异常数据")};
    static const char *const kAllowed[4] = {QT_TRANSLATE_NOOP("FormGBT27930", "禁止"),
                                            QT_TRANSLATE_NOOP("FormGBT27930", "允许"),
                                            QT_TRANSLATE_NOOP("FormGBT27930", "异常数据"),
                                            QT_TRANSLATE_NOOP("FormGBT27930", "异常数据")};
    switch (pgn) {
    case BCL: {
        enterStage(StageCharging, Charging, tr("正在充电"));
        m_display->setDemand(m.volts(0), m.amps(2));
        row(tab, BCL, 3072, m.raw(0, 2), QStringLiteral("%1 V").arg(fixed(m.volts(0), 1)));
        row(tab, BCL, 3073, m.raw(2, 2), QStringLiteral("%1 A").arg(fixed(m.amps(2), 1)));
        row(tab, BCL, 3074, m.raw(4, 1), m.d[4] == 1 ? tr("恒压充电") : m.d[4] == 2 ? tr("恒流充电") : tr("无效数据"));
        break;
    }
    case BCS: {
        m_display->setStateOfCharge(m.d[6]);
        m_display->setRemainingTime(hoursMinutes(int(m.u16(7))));
        // The curves take the values measured by the vehicle, not the output reported in CCS. The
        // key is the time of decoding, since the message carries no timestamp.
        m_display->addMeasurement(m_clock(), m.volts(0), m.amps(2));
        row(tab, BCS, 3075, m.raw(0, 2), QStringLiteral("%1 V").arg(fixed(m.volts(0), 1)));
        row(tab, BCS, 3076, m.raw(2, 2), QStringLiteral("%1 A").arg(fixed(m.amps(2), 1)));
        // One 16-bit word holds two values: the low 12 bits are the voltage in 0.01 V and the top
        // 4 bits the group number. 0x214A gives 330, so 3.30 V, in group 2.
        const uint32_t v = m.u16(4);
        row(tab, BCS, 3077, m.raw(4, 2),
            tr("最高单体蓄电池电压=%1 V，组号=%2").arg(fixed((v & 0x0FFF) * 0.01, 2)).arg(v >> 12));
        row(tab, BCS, 3078, m.raw(6, 1), QStringLiteral("%1").arg(m.d[6]) + QLatin1Char('%'));
        row(tab, BCS, 3079, m.raw(7, 2), tr("%1 分钟").arg(m.u16(7)));
        break;
    }
    case CCS: {
        static const char *const kPermit[4] = {QT_TRANSLATE_NOOP("FormGBT27930", "暂停"),
                                               QT_TRANSLATE_NOOP("FormGBT27930", "允许"),
                                               QT_TRANSLATE_NOOP("FormGBT27930", "无效数据"),
                                               QT_TRANSLATE_NOOP("FormGBT27930", "无效数据")};
        m_display->setOutput(m.volts(0), m.amps(2));
        m_display->setChargingTime(hoursMinutes(int(m.u16(4))));
        row(tab, CCS, 3081, m.raw(0, 2), QStringLiteral("%1 V").arg(fixed(m.volts(0), 1)));
        row(tab, CCS, 3082, m.raw(2, 2), QStringLiteral("%1 A").arg(fixed(m.amps(2), 1)));
        row(tab, CCS, 3083, m.raw(4, 2), tr("%1 分钟").arg(m.u16(4)));
        row(tab, CCS, 3929, m.raw(6, 1), tr(kPermit[m.field(6, 0)]));
        break;
    }
    case BSM:
        row(tab, BSM, 3085, m.raw(0, 1), QStringLiteral("%1").arg(m.d[0]));
        row(tab, BSM, 3086, m.raw(1, 1), QStringLiteral("%1 ℃").arg(int(m.d[1]) - 50));
        row(tab, BSM, 3087, m.raw(2, 1), QStringLiteral("%1").arg(m.d[2]));
        row(tab, BSM, 3088, m.raw(3, 1), QStringLiteral("%1 ℃").arg(int(m.d[3]) - 50));
        row(tab, BSM, 3089, m.raw(4, 1), QStringLiteral("%1").arg(m.d[4]));
        // Byte 5 holds four states, lowest bits first. 0x41 sets the first and the last to 1 and
        // leaves the two between them at 0, the normal state.
        fieldRow(tab, BSM, 3090, m.field(5, 0), kHighLow);
        fieldRow(tab, BSM, 3091, m.field(5, 2), kHighLow);
        fieldRow(tab, BSM, 3092, m.field(5, 4), kCurrent);
        fieldRow(tab, BSM, 3093, m.field(5, 6), kHot);
        fieldRow(tab, BSM, 3094, m.field(6, 0), kState);
        fieldRow(tab, BSM, 3095, m.field(6, 2), kState);
        fieldRow(tab, BSM, 3096, m.field(6, 4), kAllowed);
        break;
    case BMV: {
        // Two bytes per cell; the division drops an odd last byte, and a message of one byte
        // yields no cells. The cap of 256 keeps the SPNs within 3101 to 3356, below the
        // temperatures that start at 3361.
        const int cells = qMin(m.len / 2, 256);
        for (int i = 0; i < cells; ++i) {
            const uint32_t v = m.u16(2 * i);
            row(tab, BMV, 3101 + uint32_t(i), m.raw(2 * i, 2),
                tr("%1 V 分组号=%2").arg(fixed((v & 0x0FFF) * 0.01, 2)).arg(v >> 12));
        }
        break;
    }
    case BMT:
        // One byte per probe, with SPNs from 3361 to 3488 at most. Rows past the end of the
        // message are not touched.
        for (int j = 0; j < qMin(m.len, 128); ++j)
            row(tab, BMT, 3361 + uint32_t(j), m.raw(j, 1), QStringLiteral("%1 ℃").arg(int(m.d[j]) - 50));
        break;
    case BSP:
        for (int j = 0; j < qMin(m.len, 16); ++j)
            row(tab, BSP, 3491 + uint32_t(j), m.raw(j, 1), QStringLiteral("%1").arg(m.d[j]));
        break;
    default:
        break;
    }
}

namespace {

// One line of a multi-line stop reason: a label, the position of its two-bit state in the message,
// and the four-entry table that names the state. Both texts are kept untranslated so that the
// tables can be static.
struct Line
{
    const char *prefix;
    int byte;
    int shift;
    const char *const *texts;
};

} // namespace

// Covers stop reasons, closing statistics and error reports. BST and CST go to the charging table,
// BSD and CSD to the end table, BEM and CEM to the error table. Only BSD enters a stage, so an
// error report fills its rows without bringing its tab forward.
void Gbt27930Decoder::stopAndErrors(uint32_t pgn, const Msg &m)
{
    static const char *const kSoc[4] = {QT_TRANSLATE_NOOP("FormGBT27930", "未达到所需SOC目标值"), QT_TRANSLATE_NOOP("FormGBT27930", "达到SOC目标值"), QT_TRANSLATE_NOOP("FormGBT27930", "不可信状态"), QT_TRANSLATE_NOOP("FormGBT27930", "异常数据")};
    static const char *const kTotalV[4] = {QT_TRANSLATE_NOOP("FormGBT27930", "未达到总电压设定值"), QT_TRANSLATE_NOOP("FormGBT27930", "达到总电压设定值"), QT_TRANSLATE_NOOP("FormGBT27930", "不可信状态"), QT_TRANSLATE_NOOP("FormGBT27930", "异常数据")};
    static const char *const kCellV[4] = {QT_TRANSLATE_NOOP("FormGBT27930", "未达到单体电压设定值"), QT_TRANSLATE_NOOP("FormGBT27930", "达到单体电压设定值"), QT_TRANSLATE_NOOP("FormGBT27930", "不可信状态"), QT_TRANSLATE_NOOP("FormGBT27930", "异常数据")};
    static const char *const kByCharger[4] = {QT_TRANSLATE_NOOP("FormGBT27930", "正常"), QT_TRANSLATE_NOOP("FormGBT27930", "充电机中止(收到CST帧)"), QT_TRANSLATE_NOOP("FormGBT27930", "不可信状态"), QT_TRANSLATE_NOOP("FormGBT27930", "异常数据")};
    static const char *const kCurrentHigh[4] = {QT_TRANSLATE_NOOP("FormGBT27930", "电流正常"), QT_TRANSLATE_NOOP("FormGBT27930", "电流超过需求值"), QT_TRANSLATE_NOOP("FormGBT27930", "不可信状态"), QT_TRANSLATE_NOOP("FormGBT27930", "异常数据")};
    static const char *const kVoltage[4] = {QT_TRANSLATE_NOOP("FormGBT27930", "正常"), QT_TRANSLATE_NOOP("FormGBT27930", "电压异常"), QT_TRANSLATE_NOOP("FormGBT27930", "不可信状态"), QT_TRANSLATE_NOOP("FormGBT27930", "异常数据")};
    static const char *const kCondition[4] = {QT_TRANSLATE_NOOP("FormGBT27930", "正常"), QT_TRANSLATE_NOOP("FormGBT27930", "达到充电机设定条件中止"), QT_TRANSLATE_NOOP("FormGBT27930", "不可信状态"), QT_TRANSLATE_NOOP("FormGBT27930", "异常数据")};
    static const char *const kManual[4] = {QT_TRANSLATE_NOOP("FormGBT27930", "正常"), QT_TRANSLATE_NOOP("FormGBT27930", "人工中止"), QT_TRANSLATE_NOOP("FormGBT27930", "不可信状态"), QT_TRANSLATE_NOOP("FormGBT27930", "异常数据")};
    static const char *const kFault[4] = {QT_TRANSLATE_NOOP("FormGBT27930", "正常"), QT_TRANSLATE_NOOP("FormGBT27930", "故障中止"), QT_TRANSLATE_NOOP("FormGBT27930", "不可信状态"), QT_TRANSLATE_NOOP("FormGBT27930", "异常数据")};
    static const char *const kByBms[4] = {QT_TRANSLATE_NOOP("FormGBT27930", "正常"), QT_TRANSLATE_NOOP("FormGBT27930", "BMS中止(收到BST帧)"), QT_TRANSLATE_NOOP("FormGBT27930", "不可信状态"), QT_TRANSLATE_NOOP("FormGBT27930", "异常数据")};
    static const char *const kChargerHot[4] = {QT_TRANSLATE_NOOP("FormGBT27930", "温度正常"), QT_TRANSLATE_NOOP("FormGBT27930", "充电机过温"), QT_TRANSLATE_NOOP("FormGBT27930", "不可信状态"), QT_TRANSLATE_NOOP("FormGBT27930", "异常数据")};
    static const char *const kInnerHot[4] = {QT_TRANSLATE_NOOP("FormGBT27930", "正常"), QT_TRANSLATE_NOOP("FormGBT27930", "过温"), QT_TRANSLATE_NOOP("FormGBT27930", "不可信状态"), QT_TRANSLATE_NOOP("FormGBT27930", "异常数据")};
    static const char *const kEnergy[4] = {QT_TRANSLATE_NOOP("FormGBT27930", "电量传送正常"), QT_TRANSLATE_NOOP("FormGBT27930", "电量不能传送"), QT_TRANSLATE_NOOP("FormGBT27930", "不可信状态"), QT_TRANSLATE_NOOP("FormGBT27930", "异常数据")};
    static const char *const kEmergency[4] = {QT_TRANSLATE_NOOP("FormGBT27930", "正常"), QT_TRANSLATE_NOOP("FormGBT27930", "充电机急停"), QT_TRANSLATE_NOOP("FormGBT27930", "不可信状态"), QT_TRANSLATE_NOOP("FormGBT27930", "异常数据")};
    static const char *const kMatch[4] = {QT_TRANSLATE_NOOP("FormGBT27930", "电流匹配"), QT_TRANSLATE_NOOP("FormGBT27930", "充电流不匹配"), QT_TRANSLATE_NOOP("FormGBT27930", "不可信状态"), QT_TRANSLATE_NOOP("FormGBT27930", "异常数据")};

    static const Line kBst3511[] = {{QT_TRANSLATE_NOOP("FormGBT27930", "1(达到需求SOC目标值)："), 0, 0, kSoc}, {QT_TRANSLATE_NOOP("FormGBT27930", "2(达到总电压设定值)："), 0, 2, kTotalV},
                                    {QT_TRANSLATE_NOOP("FormGBT27930", "3(达到单体电压设定值)："), 0, 4, kCellV}, {QT_TRANSLATE_NOOP("FormGBT27930", "4(充电机主动中止)："), 0, 6, kByCharger}};
    // Byte and shift count from the start of the message, not of the parameter, so this second
    // parameter begins at byte 1. Its eight lines use up bytes 1 and 2 completely.
    static const Line kBst3512[] = {{QT_TRANSLATE_NOOP("FormGBT27930", "1(绝缘故障)："), 1, 0, kListN},
                                    {QT_TRANSLATE_NOOP("FormGBT27930", "2(输出连接器过温故障)："), 1, 2, kListN},
                                    {QT_TRANSLATE_NOOP("FormGBT27930", "3(BMS元件、输出连接器过温)："), 1, 4, kListN},
                                    {QT_TRANSLATE_NOOP("FormGBT27930", "4(充电连接器故障)："), 1, 6, kListN},
                                    {QT_TRANSLATE_NOOP("FormGBT27930", "5(电池组温度过高故障)："), 2, 0, kListT},
                                    {QT_TRANSLATE_NOOP("FormGBT27930", "6(高压继电器故障)："), 2, 2, kListN},
                                    {QT_TRANSLATE_NOOP("FormGBT27930", "7(监测点2电压检测故障)："), 2, 4, kListN},
                                    {QT_TRANSLATE_NOOP("FormGBT27930", "8(其他故障)："), 2, 6, kListN}};
    static const Line kBst3513[] = {{QT_TRANSLATE_NOOP("FormGBT27930", "1(电流过大)："), 3, 0, kCurrentHigh}, {QT_TRANSLATE_NOOP("FormGBT27930", "2(电压异常)："), 3, 2, kVoltage}};
    static const Line kCst3521[] = {{QT_TRANSLATE_NOOP("FormGBT27930", "1(达到充电机设定的条件中止)："), 0, 0, kCondition},
                                    {QT_TRANSLATE_NOOP("FormGBT27930", "2(人工中止)："), 0, 2, kManual},
                                    {QT_TRANSLATE_NOOP("FormGBT27930", "3(故障中止)："), 0, 4, kFault},
                                    {QT_TRANSLATE_NOOP("FormGBT27930", "4(BMS主动中止)："), 0, 6, kByBms}};
    static const Line kCst3522[] = {{QT_TRANSLATE_NOOP("FormGBT27930", "1(充电机过温故障)："), 1, 0, kChargerHot}, {QT_TRANSLATE_NOOP("FormGBT27930", "2(充电连接器故障)："), 1, 2, kListN},
                                    {QT_TRANSLATE_NOOP("FormGBT27930", "3(充电机内部过温故障)："), 1, 4, kInnerHot}, {QT_TRANSLATE_NOOP("FormGBT27930", "4(所需电量不能传送)："), 1, 6, kEnergy},
                                    {QT_TRANSLATE_NOOP("FormGBT27930", "5(充电机急停故障)："), 2, 0, kEmergency}, {QT_TRANSLATE_NOOP("FormGBT27930", "6(其他故障)："), 2, 2, kListN}};
    static const Line kCst3523[] = {{QT_TRANSLATE_NOOP("FormGBT27930", "1(电流不匹配)："), 3, 0, kMatch}, {QT_TRANSLATE_NOOP("FormGBT27930", "2(电压异常)："), 3, 2, kVoltage}};

    // Builds the translated lines in table order. With 0x40 in byte 0, the first three BST lines
    // read their state 0 and the fourth, at shift 6, reads state 1, the stop by the charger.
    auto lines = [&m](const Line *begin, const Line *end) {
        QStringList out;
        for (const Line *l = begin; l != end; ++l)
            out << tr(l->prefix) + tr(l->texts[m.field(l->byte, l->shift)]);
        return out;
    };
// Takes the end from sizeof, so it works only on a real array, not on a pointer to its first
// element.
#define LINES(a) lines(a, a + sizeof(a) / sizeof(a[0]))

    switch (pgn) {
    case BST:
        multiLineRow(BST, 3511, m.raw(0, 1), 80, LINES(kBst3511));
        multiLineRow(BST, 3512, m.raw(1, 2), 160, LINES(kBst3512));
        multiLineRow(BST, 3513, m.raw(3, 1), 40, LINES(kBst3513));
        break;
    case CST:
        // Sets the text directly because stopping has no stage flag. The charging stage stays
        // current, so a BCL arriving later restores the charging status without switching tabs.
        m_display->setStatusText(tr("停止充电"));
        multiLineRow(CST, 3521, m.raw(0, 1), 80, LINES(kCst3521));
        // The raw column shows both bytes, but the six lines cover only the low four bits of the
        // second one.
        multiLineRow(CST, 3522, m.raw(1, 2), 120, LINES(kCst3522));
        multiLineRow(CST, 3523, m.raw(3, 1), 40, LINES(kCst3523));
        break;
    case BSD:
        enterStage(StageChargeEnd, ChargeEnd, tr("充电结束"));
        row(ChargeEnd, BSD, 3601, m.raw(0, 1), QStringLiteral("%1").arg(m.d[0]) + QLatin1Char('%'));
        row(ChargeEnd, BSD, 3602, m.raw(1, 2), QStringLiteral("%1 V").arg(fixed(m.u16(1) * 0.01, 2)));
        row(ChargeEnd, BSD, 3603, m.raw(3, 2), QStringLiteral("%1 V").arg(fixed(m.u16(3) * 0.01, 2)));
        row(ChargeEnd, BSD, 3604, m.raw(5, 1), QStringLiteral("%1 ℃").arg(int(m.d[5]) - 50));
        row(ChargeEnd, BSD, 3605, m.raw(6, 1), QStringLiteral("%1 ℃").arg(int(m.d[6]) - 50));
        break;
    case CSD:
        row(ChargeEnd, CSD, 3611, m.raw(0, 2), QStringLiteral("%1").arg(m.u16(0)));
        row(ChargeEnd, CSD, 3612, m.raw(2, 2), QStringLiteral("%1 kW·h").arg(fixed(m.u16(2) * 0.1, 1)));
        row(ChargeEnd, CSD, 3613, m.raw(4, 4), hex32(m.u32(4)));
        break;
    case BEM: {
        // Maps each SPN to its two-bit state. The gaps are intended to be skipped: bytes 0 to 2
        // contribute their low four bits and byte 3 its low two, all within the minimum length of
        // 4.
        static const struct
        {
            uint32_t spn;
            int byte, shift;
        } kFields[] = {{3901, 0, 0}, {3902, 0, 2}, {3903, 1, 0}, {3904, 1, 2}, {3905, 2, 0}, {3906, 2, 2}, {3907, 3, 0}};
        for (const auto &f : kFields)
            fieldRow(Error, BEM, f.spn, m.field(f.byte, f.shift), kListE);
        break;
    }
    case CEM: {
        // The layout differs from BEM: byte 0 holds one state and byte 2 holds three, so the two
        // maps can't be shared.
        static const struct
        {
            uint32_t spn;
            int byte, shift;
        } kFields[] = {{3921, 0, 0}, {3922, 1, 0}, {3923, 1, 2}, {3924, 2, 0}, {3925, 2, 2}, {3926, 2, 4}, {3927, 3, 0}};
        for (const auto &f : kFields)
            fieldRow(Error, CEM, f.spn, m.field(f.byte, f.shift), kListE);
        break;
    }
    default:
        break;
    }
#undef LINES
}
