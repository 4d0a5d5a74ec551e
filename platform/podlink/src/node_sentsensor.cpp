// The SENT sensor ("sentSensor"): fast-channel frames at real tick timing
// with moving fast-channel values, serial messages in the status nibbles,
// answers to SPC trigger pulses. What it sends is worked out when a channel
// on its wire reads (sent.h), from the frame's number and start time alone,
// so every receiver hears the same sensor.
#include "sent.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace podsim {
namespace detail {

namespace {

// Plays a SENT sensor to whoever reads the wire, producing the messages that one receiver would
// record up to a given moment. hear() drives it: it copies the setup and the injections under the
// lock, then has build() make frame after frame and emit() translate each for the receiver's own
// settings. The place on the wire (frame number, next start, waiting triggers, used injections)
// lives in the caller's SentStream, so each stream advances on its own. The encoding and CRC
// helpers are shared between both directions, and the functions at the end find a sensor by name
// and forward to it.
const double kPi = 3.14159265358979323846;
const int64_t kMaxCatchUpNs = int64_t(10) * 1000000000;
// Beyond this many waiting triggers hear() drops the oldest ones and counts them as skipped.
const size_t kMaxPendingTriggers = 10000;

// The SENT CRC-4 (x^4+x^3+x^2+1, seed 5) by nibbles.
const uint8_t kCrc4Table[16] = {0, 13, 7, 10, 14, 3, 9, 4, 1, 12, 6, 11, 15, 2, 8, 5};

// The cycle number changes the data but not the types, so the set is always 18 + 18 + 18 + 18 + 16
// = 88 frames long. build() relies on that: it measures the set with cycle 0 before it knows the
// real cycle.
std::vector<SentSerialMessage> defaultCycle(uint8_t sensorType, uint64_t cycle)
{
    std::vector<SentSerialMessage> m(5);
    m[0].type = 3;
    m[0].id = 0x01; // error and status codes: no error
    m[1].type = 3;
    m[1].id = 0x03; // sensor type
    m[1].data = sensorType;
    m[2].type = 3;
    m[2].id = 0x06; // protocol revision: J2716 APR2016
    m[2].data = 4;
    m[3].type = 4;
    m[3].id = 0x2; // humidity word
    // Moves by 37 a cycle and wraps inside 0x4000 to 0x4FFF: cycle 1 gives 0x4025, cycle 111 gives
    // 4107 - 4096 = 11, so 0x400B.
    m[3].data = uint16_t(0x4000 + (cycle * 37) % 0x1000);
    m[4].type = 2;
    m[4].id = 0x0; // air temperature, high byte
    m[4].data = uint16_t(0x40 + cycle % 32);
    return m;
}

// A type other than 2 counts as 18 frames, in step with serialBits(), which lays out such a
// message in the long form.
int framesOf(const SentSerialMessage &m)
{
    return m.type == 2 ? 16 : 18;
}

// Bits 3 and 2 of the status nibble in frame j of a serial message.
void serialBits(const SentSerialMessage &m, int j, int *bit3, int *bit2)
{
    if (m.type == 2) {
        // Bit 3 marks the start; bit 2 carries ID, data and CRC, MSB first.
        const uint8_t nib[3] = {uint8_t(m.id & 0x0F), uint8_t((m.data >> 4) & 0x0F), uint8_t(m.data & 0x0F)};
        uint8_t crc = sentCrc4Of(nib, 3, 0);
        if (m.crcError)
            crc ^= 0x6;
        // Frame j sends bit 15 - j. ID 0 with data 0x40 has CRC 1, so the word is 0x0401 and bit 2
        // is set in frames 5 and 15 alone.
        const uint32_t word = (uint32_t(m.id & 0x0F) << 12) | (uint32_t(m.data & 0xFF) << 4) | crc;
        *bit3 = j == 0 ? 1 : 0;
        *bit2 = int((word >> (15 - j)) & 1);
        return;
    }
    const bool wide = m.type == 4; // configuration bit: 16-bit data with a 4-bit ID
    const uint32_t data = wide ? m.data : (m.data & 0x0FFFu);
    const uint32_t id = wide ? (m.id & 0x0Fu) : m.id;
    // Bit 3 of frames 7..18: 0, C, four bits, 0, four bits, 0.
    const auto b3 = [&](int k) -> int {
        if (k == 6 || k == 12 || k == 17)
            return 0;
        if (k == 7)
            return wide ? 1 : 0;
        // Frames 8 to 11 carry the top four data bits of a type 4 message, or the high half of a
        // type 3 ID. The low ID half follows in 13 to 16: ID 0x06 is 0110, so frames 14 and 15 are
        // set.
        if (k >= 8 && k <= 11)
            return int(((wide ? (data >> 12) : (id >> 4)) >> (11 - k)) & 1);
        return int(((id & 0x0F) >> (16 - k)) & 1); // 13..16
    };
    const auto b2 = [&](int k) -> int { return int(((data & 0x0FFFu) >> (17 - k)) & 1); };
    // The CRC goes out ahead of the bits it covers, so it is worked out from the twelve later
    // frames first. Their bits enter in wire order, bit 3 before bit 2 of each frame; another
    // order would give another CRC.
    if (j < 6) {
        uint8_t bits[24];
        for (int k = 6; k < 18; ++k) {
            bits[2 * (k - 6)] = uint8_t(b3(k));
            bits[2 * (k - 6) + 1] = uint8_t(b2(k));
        }
        uint8_t crc = sentCrc6Of(bits, 24);
        if (m.crcError)
            crc ^= 0x21;
        *bit3 = 1;
        *bit2 = int((crc >> (5 - j)) & 1);
        return;
    }
    *bit3 = b3(j);
    *bit2 = b2(j);
}

// Gives the CRC as it was sent, a deliberate error included, so the reported value agrees with the
// bits in the status nibbles. For the long form it is read back from bit 2 of the first six
// frames.
uint8_t serialCrc(const SentSerialMessage &m)
{
    if (m.type == 2) {
        const uint8_t nib[3] = {uint8_t(m.id & 0x0F), uint8_t((m.data >> 4) & 0x0F), uint8_t(m.data & 0x0F)};
        return uint8_t(sentCrc4Of(nib, 3, 0) ^ (m.crcError ? 0x6 : 0));
    }
    uint8_t crc = 0;
    for (int j = 0; j < 6; ++j) {
        int b3 = 0, b2 = 0;
        serialBits(m, j, &b3, &b2);
        crc = uint8_t((crc << 1) | b2);
    }
    return crc;
}

// m_m guards the setup and the injection list. build() and emit() get copies, so a change made
// while hear() is working shows from the next call on.
class SentSensor : public SentTalker
{
public:
    void start(int64_t) override {}

    // Values are stored as given; the code that uses them clamps tick and nibble count. Frames
    // that have not been heard yet are built with the new setup, even if they started before the
    // change.
    void setSetup(const SentSensorSetup &s)
    {
        std::lock_guard<std::mutex> g(m_m);
        m_setup = s;
    }
    SentSensorSetup setup()
    {
        std::lock_guard<std::mutex> g(m_m);
        return m_setup;
    }
    void injectCrcErrors(int frames, int64_t fromNs)
    {
        std::lock_guard<std::mutex> g(m_m);
        // The frames the sensor sends next: those starting within as many
        // of its longest frames from now (a receiver that starts later
        // hears none of them).
        const double tickNs = std::clamp(m_setup.tickUs, 1.0, 100.0) * 1000.0;
        const int n = std::clamp(m_setup.nibbles, 1, 8);
        // 27 ticks is the longest nibble (12 + 15), and n + 2 counts status and CRC. Six nibbles
        // at 3 us give 56 + 216 + 12 = 284 ticks, or 852000 ns. The extra frame in the window
        // below covers the wait for the next frame start.
        const int64_t longestNs = int64_t(std::ceil((56 + (n + 2) * 27 + 12) * tickNs));
        // Entries are appended and stay: SentStream::injectionsUsed counts by position in this
        // list, so removing or reordering entries would charge frames to the wrong injection.
        m_injections.push_back({fromNs, fromNs + int64_t(frames + 1) * longestNs, frames});
    }

    uint64_t hear(SentStream &s, const SentReceiver &rx, bool spc, int64_t untilNs,
                  std::vector<SENT_MSG> &out) override;

private:
    struct Injection
    {
        int64_t fromNs;
        int64_t untilNs;
        int frames;
    };
    // One frame as it goes on the wire: crc already holds a deliberate error, and serial has
    // meaning only while serialDone is set.
    struct Frame
    {
        uint8_t status = 0;
        uint8_t nib[8] = {};
        uint8_t crc = 0;
        int ticks = 0;
        bool serialDone = false;   // the frame completes a serial message
        SentSerialMessage serial;
    };

    Frame build(const SentSensorSetup &cfg, uint64_t k, int64_t startNs, SentStream &s,
                const std::vector<Injection> &injections) const;
    void emit(const Frame &f, const SentSensorSetup &cfg, const SentReceiver &rx, int64_t endNs,
              const SentTrigger *trigger, std::vector<SENT_MSG> &out) const;

    std::mutex m_m;
    SentSensorSetup m_setup;
    std::vector<Injection> m_injections;
};

SentSensor::Frame SentSensor::build(const SentSensorSetup &cfg, uint64_t k, int64_t startNs, SentStream &s,
                                    const std::vector<Injection> &injections) const
{
    Frame f;
    // An out-of-range format becomes 0, for which sentEncode() leaves all nibbles zero. The clamp
    // on n keeps the loops below inside nib[8] and crcIn[9].
    const int format = cfg.dataFormat < 32 ? cfg.dataFormat : 0;
    const int n = std::clamp(cfg.nibbles, 1, 8);
    uint32_t v1 = cfg.fc1, v2 = cfg.fc2;
    // The values depend on the start time alone: channel 1 swings between 10 and 90 % of its range
    // in 4 s, channel 2 between 15 and 85 % in 6 s. At time 0 a 12-bit channel 1 is 4095 * 0.5,
    // rounded to 2048, and an 8-bit channel 2 is 255 * 0.85, rounded to 217. A width of 0 falls
    // back to 12 or 8 bits.
    if (!cfg.fixedValues) {
        const double t = double(startNs) / 1e9;
        const int w1 = sentChannelWidth(format, 1) ? sentChannelWidth(format, 1) : 12;
        const int w2 = sentChannelWidth(format, 2) ? sentChannelWidth(format, 2) : 8;
        const double max1 = double((1u << w1) - 1), max2 = double((1u << w2) - 1);
        v1 = uint32_t(std::lround(max1 * (0.5 + 0.4 * std::sin(2 * kPi * t / 4.0))));
        v2 = uint32_t(std::lround(max2 * (0.5 + 0.35 * std::cos(2 * kPi * t / 6.0))));
        // These formats have no widths in the table; the frame number serves as the value, and
        // sentEncode() sends its low 28 bits.
        if (format >= 23)
            v1 = uint32_t(k);
    }
    sentEncode(format, v1, v2, uint8_t(format >= 8 ? k % 4 : 0), f.nib);

    // The serial message this frame carries a bit of.
    std::vector<SentSerialMessage> msgs = cfg.serial;
    uint64_t cycleFrames = 0;
    if (msgs.empty())
        msgs = defaultCycle(cfg.sensorType, 0);
    for (const SentSerialMessage &m : msgs)
        cycleFrames += uint64_t(framesOf(m));
    // cycleFrames cannot be 0, because an empty list was replaced above and a message takes at
    // least 16 frames. With the default set, frame 200 is in cycle 2 at position 24, which is
    // frame 6 of the second message.
    const uint64_t cycle = k / cycleFrames;
    if (cfg.serial.empty())
        msgs = defaultCycle(cfg.sensorType, cycle);
    uint64_t pos = k % cycleFrames;
    size_t i = 0;
    // Ends inside the list because pos is below the sum of all the lengths; the set rebuilt for
    // the cycle must therefore keep the lengths of the one measured.
    while (pos >= uint64_t(framesOf(msgs[i]))) {
        pos -= uint64_t(framesOf(msgs[i]));
        ++i;
    }
    int bit3 = 0, bit2 = 0;
    serialBits(msgs[i], int(pos), &bit3, &bit2);
    f.status = uint8_t((bit3 << 3) | (bit2 << 2));
    if (int(pos) == framesOf(msgs[i]) - 1) {
        f.serialDone = true;
        f.serial = msgs[i];
    }

    uint8_t crcIn[9];
    int m = 0;
    if (cfg.checkWithStatus)
        crcIn[m++] = f.status;
    for (int d = 0; d < n; ++d)
        crcIn[m++] = f.nib[d];
    f.crc = sentCrc4Of(crcIn, m, cfg.checkType);
    // Injections may have been added since this stream was last read, so its counters grow with
    // zeros and the older counts stay.
    if (s.injectionsUsed.size() < injections.size())
        s.injectionsUsed.resize(injections.size(), 0);
    bool spoilt = false;
    for (size_t j = 0; j < injections.size(); ++j) {
        if (startNs >= injections[j].fromNs && startNs < injections[j].untilNs
            && s.injectionsUsed[j] < injections[j].frames) {
            ++s.injectionsUsed[j];
            spoilt = true;
            // One frame is charged to one injection at most; where windows overlap, the earlier
            // entry is used up first.
            break;
        }
    }
    // The marks lie at whole periods after originNs. With 100 ms, the first frame starting at or
    // after 100 ms takes the first mark, and the next mark is at 200 ms.
    if (cfg.crcErrorPeriodMs > 0
        && startNs >= s.originNs + (s.periodicSpoiled + 1) * int64_t(cfg.crcErrorPeriodMs) * 1000000) {
        ++s.periodicSpoiled;
        spoilt = true;
    }
    // Has to come before the length is worked out: without a pause pulse the CRC nibble's value
    // sets its duration. A CRC of 3 becomes 5 and makes the frame two ticks longer.
    if (spoilt)
        f.crc ^= 0x6; // a wrong CRC on the wire

    // With the pause pulse all frames last as long as the longest one; without it the length
    // follows the content, and six zero data nibbles with status and CRC zero take 56 + 8 * 12 =
    // 152 ticks.
    if (cfg.pausePulse) {
        f.ticks = 56 + (n + 2) * 27 + 12;
    } else {
        f.ticks = 56 + 12 + f.status + 12 + f.crc;
        for (int d = 0; d < n; ++d)
            f.ticks += 12 + f.nib[d];
    }
    return f;
}

// Turns one frame into what this receiver reports: a fast message, followed by a serial message
// when the frame completes one.
void SentSensor::emit(const Frame &f, const SentSensorSetup &cfg, const SentReceiver &rx, int64_t endNs,
                      const SentTrigger *trigger, std::vector<SENT_MSG> &out) const
{
    const int n = std::clamp(cfg.nibbles, 1, 8);
    // A frame ending before the receiver's zero gets stamp 0; without the clamp the negative
    // difference would wrap to a huge time. The stamp is then split into the low 32 bits and 8
    // more.
    const uint64_t stamp = uint64_t(std::max<int64_t>(0, endNs / 1000 - rx.zeroUs));
    const uint8_t ch = uint8_t((rx.channel & 7) << 4);
    SENT_MSG m;
    std::memset(&m, 0, sizeof m);
    m.TimeStamp = uint32_t(stamp);
    m.TimeStampHigh = uint8_t(stamp >> 32);
    const double tick = std::clamp(cfg.tickUs, 1.0, 100.0);
    // The tolerance is 20 % of the sensor's tick: at 3 us a receiver set to 3.5 us reads the
    // frame, one set to 4 us gets a bare error entry, and no serial message either.
    if (std::fabs(rx.tickUs - tick) > 0.2 * tick) {
        // The receiver finds no sync pulse of its tick: nothing it can read.
        m.MsgType = ch;
        m.CRC = 0x80;
        out.push_back(m);
        return;
    }
    const int rxn = std::min<int>(rx.cfg.NibbleNum, 8);
    m.MsgType = uint8_t(0x01 | ch | (trigger ? 0x08 : 0));
    m.Nibbles = uint8_t((rxn << 4) | f.status);
    for (int d = 0; d < rxn; ++d)
        m.Data[d] = d < n ? f.nib[d] : 0;
    // A different nibble count is an error by itself, and the CRC is then not looked at. Nibbles
    // the sensor does not send read as 0.
    bool error = rxn != n;
    // Checked with the receiver's settings, not the sensor's, so an intact frame can still be
    // reported as an error when the two differ. CheckType 2 turns the check off.
    if (!error && rx.cfg.CheckType != 2) {
        uint8_t crcIn[9];
        int k = 0;
        if (rx.cfg.CheckWithStatus)
            crcIn[k++] = f.status;
        for (int d = 0; d < n; ++d)
            crcIn[k++] = f.nib[d];
        error = sentCrc4Of(crcIn, k, rx.cfg.CheckType) != f.crc;
    }
    m.CRC = uint8_t(f.crc | (error ? 0x80 : 0));
    if (trigger) {
        m.TrigTotalTime = trigger->totalTicks;
        m.TrigLowTime = trigger->lowTicks;
    }
    out.push_back(m);

    // The serial message follows its last frame with the same time stamp, and is reported even if
    // that frame's own CRC was wrong.
    if (f.serialDone) {
        SENT_MSG s;
        std::memset(&s, 0, sizeof s);
        s.TimeStamp = m.TimeStamp;
        s.TimeStampHigh = m.TimeStampHigh;
        const SentSerialMessage &sm = f.serial;
        s.MsgType = uint8_t((sm.type & 0x07) | ch);
        switch (sm.type) {
        case 2:
            s.Data[0] = uint8_t(sm.id & 0x0F);
            s.Data[1] = uint8_t(sm.data & 0xFF);
            break;
        case 3:
            s.Data[0] = sm.id;
            s.Data[1] = uint8_t((sm.data >> 8) & 0x0F);
            s.Data[2] = uint8_t(sm.data & 0xFF);
            break;
        default:
            s.Data[0] = uint8_t(sm.id & 0x0F);
            s.Data[1] = uint8_t(sm.data >> 8);
            s.Data[2] = uint8_t(sm.data & 0xFF);
            break;
        }
        s.CRC = uint8_t(serialCrc(sm) | (sm.crcError ? 0x80 : 0));
        out.push_back(s);
    }
}

// Appends to out what ended by untilNs and returns how many frames or triggers were skipped. A
// frame still running at untilNs leaves nextNs and frame alone, so the next call takes it up
// again.
uint64_t SentSensor::hear(SentStream &s, const SentReceiver &rx, bool spc, int64_t untilNs, std::vector<SENT_MSG> &out)
{
    SentSensorSetup cfg;
    std::vector<Injection> injections;
    {
        std::lock_guard<std::mutex> g(m_m);
        cfg = m_setup;
        injections = m_injections;
    }
    uint64_t skipped = 0;
    if ((rx.cfg.MasterMode & 0x81) == 0x01) {
        // A plain SENT master drives the wire itself: the sensor is not heard.
        s.nextNs = std::max(s.nextNs, untilNs);
        s.pending.clear();
        return 0;
    }
    const double tickNs = std::clamp(cfg.tickUs, 1.0, 100.0) * 1000.0;
    const int n = std::clamp(cfg.nibbles, 1, 8);
    const int64_t longestNs = int64_t(std::ceil((56 + (n + 2) * 27 + 12) * tickNs));
    if (!spc) {
        s.pending.clear();
        if (untilNs - s.nextNs > kMaxCatchUpNs) {
            // Not read for long: what the queue could not have kept anyway
            // is skipped (and counted).
            const uint64_t frames = uint64_t((untilNs - kMaxCatchUpNs - s.nextNs) / longestNs);
            // The frame number moves along with the time, so the serial messages go on as if the
            // frames had been sent. At 852000 ns a frame, a reader 12 s behind skips 2 s / 852000
            // ns = 2347 frames. Dividing by the longest frame keeps nextNs from passing the 10 s
            // limit.
            s.frame += frames;
            s.nextNs += int64_t(frames) * longestNs;
            skipped += frames;
        }
        for (;;) {
            const Frame f = build(cfg, s.frame, s.nextNs, s, injections);
            const int64_t end = s.nextNs + int64_t(std::llround(f.ticks * tickNs));
            if (end > untilNs)
                break;
            emit(f, cfg, rx, end, nullptr, out);
            s.nextNs = end;
            ++s.frame;
        }
        return skipped;
    }
    while (s.pending.size() > kMaxPendingTriggers) {
        s.pending.pop_front();
        ++skipped;
    }
    while (!s.pending.empty()) {
        const SentTrigger tr = s.pending.front();
        // The answer begins when the trigger pulse is over, but not before the previous answer has
        // ended, so close triggers queue up. A pulse of 20 ticks of 3 us at 1000000 ns is answered
        // from 1060000 ns.
        const int64_t start = std::max(tr.atNs + int64_t(std::llround(tr.totalTicks * tickNs)), s.nextNs);
        const Frame f = build(cfg, s.frame, start, s, injections);
        const int64_t end = start + int64_t(std::llround(f.ticks * tickNs));
        // The trigger stays in the queue until its answer has ended; it is removed only after
        // emit().
        if (end > untilNs)
            break;
        emit(f, cfg, rx, end, &tr, out);
        s.nextNs = end;
        ++s.frame;
        s.pending.pop_front();
    }
    return skipped;
}

} // namespace

// Gives the bits of channel 1 or 2 in a format, and 0 for an unused channel or a number out of
// range. Callers have to handle 0 before using it as a width, as build() does.
int sentChannelWidth(int format, int channel)
{
    static const uint8_t widths[32][2] = {
        {0, 0},   {12, 12}, {12, 0},  {12, 0},  {12, 8},  {12, 0},  {14, 10}, {16, 8},  {12, 0}, {12, 0}, {12, 0},
        {12, 0},  {12, 0},  {12, 0},  {16, 0},  {16, 0},  {16, 0},  {16, 0},  {12, 8},  {10, 10}, {16, 12}, {14, 14},
        {12, 12}, {0, 0},   {0, 0},   {0, 0},   {0, 0},   {0, 0},   {0, 0},   {0, 0},   {0, 0},  {0, 0},
    };
    if (format < 0 || format > 31 || channel < 1 || channel > 2)
        return 0;
    return widths[format][channel - 1];
}

// Fills all 8 nibbles, those unused with 0; put() keeps the low four bits, so excess high bits are
// lost. In format 1, 0xABC and 0x123 become A B C 3 2 1: channel 2 goes least significant nibble
// first.
void sentEncode(int f, uint32_t c1, uint32_t c2, uint8_t mux, uint8_t d[8])
{
    std::memset(d, 0, 8);
    const auto put = [d](int i, uint32_t v) { d[i] = uint8_t(v & 0x0F); };
    if (f >= 8 && f <= 31)
        put(0, mux);
    switch (f) {
    case 1: put(0, c1 >> 8), put(1, c1 >> 4), put(2, c1), put(3, c2), put(4, c2 >> 4), put(5, c2 >> 8); break;
    case 2:
    case 5: put(0, c1 >> 8), put(1, c1 >> 4), put(2, c1); break;
    // Three bits a nibble, highest first: 0xABC is 101 010 111 100, sent as 5 2 7 4.
    case 3: d[0] = uint8_t((c1 >> 9) & 7), d[1] = uint8_t((c1 >> 6) & 7), d[2] = uint8_t((c1 >> 3) & 7), d[3] = uint8_t(c1 & 7); break;
    // Here channel 2 goes high nibble first, and the last nibble is the inverse of the first: A
    // ends with 5.
    case 4: put(0, c1 >> 8), put(1, c1 >> 4), put(2, c1), put(3, c2 >> 4), put(4, c2), put(5, ~(c1 >> 8)); break;
    case 6:
        // Nibble 3 is shared: the low two bits of channel 1 sit above the low two of channel 2.
        // 0x1236 and 0x2A5 become 4 8 D 9 9 A. Formats 19 and 21 share a nibble in the same way.
        put(0, c1 >> 10), put(1, c1 >> 6), put(2, c1 >> 2), put(3, ((c1 & 3) << 2) | (c2 & 3)), put(4, c2 >> 2),
            put(5, c2 >> 6);
        break;
    case 7: put(0, c1 >> 12), put(1, c1 >> 8), put(2, c1 >> 4), put(3, c1), put(4, c2), put(5, c2 >> 4); break;
    case 8:
    case 9:
    case 10: put(1, c1 >> 8), put(2, c1 >> 4), put(3, c1); break;
    case 11:
    case 12:
    case 13: put(2, c1 >> 8), put(3, c1 >> 4), put(4, c1); break;
    case 14:
    case 15:
    case 16: put(1, c1 >> 12), put(2, c1 >> 8), put(3, c1 >> 4), put(4, c1); break;
    case 17: put(2, c1 >> 12), put(3, c1 >> 8), put(4, c1 >> 4), put(5, c1); break;
    case 18: put(1, c1 >> 8), put(2, c1 >> 4), put(3, c1), put(4, c2), put(5, c2 >> 4); break;
    case 19:
        put(1, c1 >> 6), put(2, c1 >> 2), put(3, ((c1 & 3) << 2) | (c2 & 3)), put(4, c2 >> 2), put(5, c2 >> 6);
        break;
    case 20:
        put(1, c1 >> 12), put(2, c1 >> 8), put(3, c1 >> 4), put(4, c1), put(5, c2), put(6, c2 >> 4), put(7, c2 >> 8);
        break;
    case 21:
        put(1, c1 >> 10), put(2, c1 >> 6), put(3, c1 >> 2), put(4, ((c1 & 3) << 2) | (c2 & 3)), put(5, c2 >> 2),
            put(6, c2 >> 6), put(7, c2 >> 10);
        break;
    case 22: put(2, c1 >> 8), put(3, c1 >> 4), put(4, c1), put(5, c2), put(6, c2 >> 4), put(7, c2 >> 8); break;
    default:
        if (f >= 23 && f <= 31) {
            for (int i = 1; i < 8; ++i)
                put(i, c1 >> (4 * (7 - i)));
        }
        break;
    }
}

// Masked input and table values below 16 keep crc a valid table index. A single nibble 0 gives
// table[5] = 3 with check type 1, and table[3] = 10 with the others.
uint8_t sentCrc4Of(const uint8_t *nibbles, int count, uint8_t checkType)
{
    uint8_t crc = 5;
    for (int i = 0; i < count; ++i)
        crc = uint8_t((nibbles[i] & 0x0F) ^ kCrc4Table[crc]);
    if (checkType != 1) // the recommended form ends with a zero nibble
        crc = kCrc4Table[crc];
    return crc;
}

// Takes one bit per byte, in the order sent. The six extra rounds push the last message bits
// through the register; without them those bits would not fully count.
uint8_t sentCrc6Of(const uint8_t *bits, int count)
{
    // x^6 + x^4 + x^3 + 1, seed 010101, six zero bits after the message.
    uint8_t crc = 0x15;
    for (int i = 0; i < count + 6; ++i) {
        const uint8_t in = i < count ? uint8_t(bits[i] & 1) : 0;
        const uint8_t top = uint8_t((crc >> 5) & 1);
        crc = uint8_t(((crc << 1) | in) & 0x3F);
        if (top)
            crc ^= 0x19;
    }
    return crc;
}

int sentSerialFrames(const SentSerialMessage &m)
{
    return framesOf(m);
}

// frame counts from 0 and must stay below sentSerialFrames(m); past that the shifts in
// serialBits() would be negative.
void sentSerialBits(const SentSerialMessage &m, int frame, int *bit3, int *bit2)
{
    serialBits(m, frame, bit3, bit2);
}

uint8_t sentSerialCrc(const SentSerialMessage &m)
{
    return serialCrc(m);
}

// The sensor is not tied to a LIN channel, so the anchor is ignored.
std::shared_ptr<Node> makeSentSensor(std::shared_ptr<LinChannel>)
{
    return std::make_shared<SentSensor>();
}

namespace {
std::shared_ptr<SentSensor> sensorNamed(const std::string &name)
{
    return findNode<SentSensor>(name);
}
} // namespace

} // namespace detail

bool setSentSensor(const std::string &node, const SentSensorSetup &setup)
{
    auto s = detail::sensorNamed(node);
    if (!s)
        return false;
    s->setSetup(setup);
    return true;
}

// An unknown name gives a default setup, which looks the same as a sensor that was never changed.
SentSensorSetup sentSensor(const std::string &node)
{
    auto s = detail::sensorNamed(node);
    return s ? s->setup() : SentSensorSetup();
}

bool injectSentCrcErrors(const std::string &node, int frames)
{
    auto s = detail::sensorNamed(node);
    if (!s || frames <= 0)
        return false;
    // The simulation clock counts microseconds; the injection window is compared with frame starts
    // in nanoseconds.
    s->injectCrcErrors(frames, detail::simReady().clock.nowUs() * 1000);
    return true;
}

} // namespace podsim
