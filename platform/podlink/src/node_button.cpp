// "buttonModule" and "qz8wSwitch": the key modules of the button benches
// (see podlink_sim_button.h).
#include "button.h"
#include "podlink_sim_button.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>

namespace podsim {
namespace detail {

namespace {

// Ticks are the time unit of both scripts here: ButtonModule and Qz8wSwitch post their next tick
// this far after the current one.
const int64_t kTickUs = 100000;   // key frames every 100 ms
const int64_t kAwakeUs = 1000000; // a cue keeps a module awake for 1 s
// A running bench reads its input pin every few tens of milliseconds; a
// pause this long between reads means the bench that read stopped, and
// reads after it belong to the next bench (opened and started by hand,
// which takes longer than this). Shorter pauses would take a loaded
// machine's stall for a new bench.
const int64_t kReadRunGapUs = 1000000;
// One press therefore takes 2 * kHoldTicks = 6 ticks, or 600 ms. The generic script with its 16
// presses repeats after 96 ticks, 9.6 s.
const int kHoldTicks = 3;         // 300 ms pressed, 300 ms released

// ------------------------------------------------------ digital I/O cues

struct DioActivity
{
    uint64_t device = 0; // identity of the device the times belong to
    int64_t outUs = -1;  // DIO_SetPins / DIO_ResetPins on pin 0
    int64_t readUs = -1; // DIO_ReadPins of pin 0
    int64_t initUs = -1; // DIO_Init of pin 0
    // The reads come in runs, one per bench that reads the pin, apart by
    // kReadRunGapUs or more: the last read of the run before the current
    // one (-1: none). An init after it belongs to the bench reading now.
    int64_t earlierRunEndUs = -1;
};

// Guards g_dio, which noteDioActivity fills and dioActivity reads. The map is keyed by device
// handle, and the identity stored in the entry tells a reused handle from the device the times
// came from.
std::mutex g_dioMutex;
std::map<uint32_t, DioActivity> g_dio;

// Returns a copy, so the caller can compare the times without holding g_dioMutex. A handle without
// a device, without an entry or with another identity yields the default value, whose times are
// all -1 and so count as "not seen".
DioActivity dioActivity(uint32_t handle)
{
    const auto d = sim().device(handle);
    std::lock_guard<std::mutex> g(g_dioMutex);
    auto it = g_dio.find(handle);
    // Times of a device that was removed (a new scenario) do not count.
    return !d || it == g_dio.end() || it->second.device != d->identity ? DioActivity() : it->second;
}

// Sets or clears input pins of a device (levels of DIO_ReadPins).
void driveInput(uint32_t handle, uint32_t mask, bool high)
{
    // A handle without a device is ignored. The level bits are changed under the device's own
    // mutex, and bits outside the mask keep their level, so the module on pin 0 and the switch on
    // pin 1 do not disturb each other.
    auto d = sim().device(handle);
    if (!d)
        return;
    std::lock_guard<std::mutex> g(d->m);
    if (high)
        d->dioIn |= mask;
    else
        d->dioIn &= ~mask;
}

// ------------------------------------------------------------- variants

enum Variant { Unknown = -1, Generic, R362, TW4K, BH7R, BH7R_KB, BH7R_P, UMAT, PAVO, JD9S, GL6Y, kVariants };

// Indexed by Variant, so the order must follow the enum; Unknown (-1) has no entry and must be
// ruled out before indexing, as buttonModuleVariant does.
const char *const kVariantNames[kVariants] = {"generic", "R362", "TW4K", "BH7R", "BH7R_KB",
                                              "BH7R_P",  "UMAT", "PAVO", "JD9S", "GL6Y"};

// "auto" also gives Unknown, just like a misspelt name. Callers that accept "auto" have to compare
// the string themselves before they treat Unknown as an error.
int variantByName(const std::string &name)
{
    for (int i = 0; i < kVariants; ++i)
        if (name == kVariantNames[i])
            return i;
    return Unknown;
}

struct KeyFrame
{
    uint32_t id;     // identifier word
    int length;      // data bytes
    bool fd;         // needs a CAN FD bus
    // Applied on each tick before the press is written, so a pressed field overrides the rest
    // value. Step bytes that rest at 0xFF rely on this.
    std::vector<std::pair<int, uint8_t>> rest; // bytes at rest other than 0
};

// One press of the script: a field of a key frame, an input pin (frame -1)
// or the LIN mode key (frame -2).
struct Press
{
    // Index into VariantScript::frames of the same script. The negative values match no frame in
    // tick(), so such a press leaves the CAN frames at rest.
    int frame;
    int start;
    int width;
    bool motorola;
    uint32_t value;
    int extraByte = -1; // a further byte set while pressed (R362 gear check)
    uint8_t extraValue = 0;
};

// tick() sends every frame of the list on each tick and walks through the presses one at a time,
// starting over after the last one.
struct VariantScript
{
    std::vector<KeyFrame> frames;
    std::vector<Press> presses;
};

// Writes value bit by bit, with start as the position of its lowest bit. Motorola fields continue
// into the byte before, Intel fields into the byte after. Example: start 14, width 3, Motorola
// covers byte 1 bits 6 and 7, then byte 0 bit 0, so value 1 gives 0x40 in byte 1; as an Intel
// field the third bit would be byte 2 bit 0.
void putField(uint8_t *data, int length, int start, int width, bool motorola, uint32_t value)
{
    for (int i = 0; i < width; ++i) {
        int byte = start / 8;
        int pos = start % 8 + i;
        byte += motorola ? -(pos / 8) : pos / 8;
        pos %= 8;
        // Bits beyond the data are dropped, which matters when tick() has cut a frame to 8 bytes
        // for a bus without CAN FD.
        if (byte < 0 || byte >= length)
            continue;
        // Zero bits are cleared as well as ones set: a step value of 0x01 written over a rest byte
        // of 0xFF must give 0x01, not 0xFF.
        if ((value >> i) & 1u)
            data[byte] = uint8_t(data[byte] | (1u << pos));
        else
            data[byte] = uint8_t(data[byte] & ~(1u << pos));
    }
}

Press f(int frame, int start, int width, bool motorola, uint32_t value)
{
    return Press{frame, start, width, motorola, value};
}

// Replaces a whole byte: stepPress(1, 8, 0x81) is an 8-bit Intel field at bit 64 of frame 1.
Press stepPress(int frame, int byte, uint8_t value)
{
    return Press{frame, byte * 8, 8, false, value};
}

// Builds the frames and the press order of one variant. A value without a case gives an empty
// script, for which tick() sends nothing.
VariantScript script(int v)
{
    VariantScript s;
    const bool M = true, I = false;
    switch (v) {
    case Generic: {
        s.frames = {{0x156, 8, false, {}}, {0x157, 8, false, {}}};
        // Bit numbers for frame 0 (l) and frame 1 (r); each becomes a one-bit press, frame 0
        // first.
        const int l[8] = {0, 1, 3, 5, 10, 12, 14, 16}, r[8] = {0, 2, 4, 8, 10, 12, 14, 22};
        for (int b : l)
            s.presses.push_back(f(0, b, 1, I, 1));
        for (int b : r)
            s.presses.push_back(f(1, b, 1, I, 1));
        break;
    }
    case R362:
        s.frames = {{0x239, 16, false, {}}};
        s.presses = {f(0, 0, 2, M, 1),  f(0, 0, 2, M, 2),  f(0, 8, 3, M, 2),  f(0, 8, 3, M, 3),  f(0, 8, 3, M, 4),
                     f(0, 2, 2, M, 2),  f(0, 4, 2, M, 2),  f(0, 14, 3, M, 1), f(0, 14, 3, M, 2), f(0, 11, 3, M, 1),
                     f(0, 11, 3, M, 2), f(0, 11, 3, M, 3), f(0, 11, 3, M, 4), f(0, 45, 2, M, 2)};
        // Each of these values goes into the upper half of byte 7 and is paired with 15 minus
        // itself in byte 8: value 3 gives 0x30 and 0x0C, value 5 gives 0x50 and 0x0A. On a bus
        // without CAN FD the frame ends at byte 7 and the second part is left out.
        for (uint32_t g : {3u, 2u, 4u, 5u}) {
            Press p = f(0, 60, 4, M, g);
            p.extraByte = 8;
            p.extraValue = uint8_t(15 - g);
            s.presses.push_back(p);
        }
        break;
    case TW4K:
    case BH7R_P: {
        s.frames = {{0x2FB, 16, true, {}}};
        // The two variants share the frame and these four positions, but the field is one bit wide
        // for TW4K and two for BH7R_P.
        const int w = v == TW4K ? 1 : 2;
        for (int b : {73, 75, 63, 55})
            s.presses.push_back(f(0, b, w, I, 1));
        // This field crosses a byte border: it starts at bit 31, so its lowest bit is byte 3 bit 7
        // and the other two are byte 4 bits 0 and 1. Value 3 sets byte 3 bit 7 and byte 4 bit 0.
        if (v == BH7R_P)
            for (uint32_t a : {1u, 2u, 3u, 4u})
                s.presses.push_back(f(0, 31, 3, I, a));
        for (int b : {49, 52, 57, 60})
            for (uint32_t a : {1u, 3u, 2u, 4u})
                s.presses.push_back(f(0, b, 3, I, a));
        // This press shows up on LIN instead of CAN: tick() turns it into modeKey, and
        // ModeKeySlave reports that in its answer.
        if (v == BH7R_P)
            s.presses.push_back(Press{-2, 0, 0, false, 1});
        break;
    }
    case BH7R:
        s.frames = {{0x10B, 16, true, {}}, {0x389, 24, true, {}}};
        s.presses = {f(0, 80, 3, M, 1), f(0, 80, 3, M, 3), f(0, 83, 2, M, 1), f(0, 85, 2, M, 1), f(0, 24, 2, M, 1),
                     f(0, 24, 2, M, 2), f(0, 80, 3, M, 2), f(0, 87, 2, M, 1), f(0, 91, 2, M, 1), f(0, 89, 2, M, 1)};
        for (int b : {150, 96, 90, 88, 92, 94, 82, 80})
            s.presses.push_back(f(1, b, 2, M, 1));
        break;
    case BH7R_KB:
        // Bytes 8 and 10 of the second frame rest at 0xFF because the step presses below use 0x01
        // and 0x81 there; the last press of the list pulls the input pin low instead of changing a
        // frame.
        s.frames = {{0x2BC, 24, true, {}}, {0x128, 16, true, {{8, 0xFF}, {10, 0xFF}}}};
        s.presses = {f(0, 164, 2, I, 1), f(0, 164, 2, I, 2), f(0, 64, 2, I, 1), f(0, 66, 2, I, 1), f(0, 176, 2, I, 1),
                     f(0, 114, 2, I, 1), f(0, 94, 2, I, 1), f(0, 96, 2, I, 1), f(0, 68, 2, I, 1), f(0, 70, 2, I, 1),
                     f(0, 166, 2, I, 1), f(0, 166, 2, I, 2), f(1, 78, 2, I, 1), f(1, 94, 2, I, 1),
                     stepPress(1, 8, 0x01), stepPress(1, 8, 0x81), stepPress(1, 10, 0x01), stepPress(1, 10, 0x81),
                     Press{-1, 0, 0, false, 1}};
        break;
    case JD9S:
    case UMAT:
    case PAVO: {
        const bool pavo = v == PAVO;
        // PAVO uses the UMAT layout moved up by 8 bytes: o shifts bit positions by 64 and o / 8
        // shifts byte positions by 8. Start 16 becomes 80, and the step bytes 2 and 3 become 10
        // and 11. The rest bytes of the third frame have to move by the same amount.
        const int o = pavo ? 64 : 0;
        const int len = pavo ? 16 : 8;
        s.frames = {{pavo ? 0x10Bu : 0x1CFu, len, pavo, {}},
                    {pavo ? 0x389u : 0x448u, len, pavo, {}},
                    {pavo ? 0x141u : 0x4D5u, len, pavo, {{2 + o / 8, 0xFF}, {3 + o / 8, 0xFF}}}};
        // JD9S differs from UMAT in the presses of the first frame; the frames, the push list and
        // the steps below are common.
        if (v == JD9S)
            s.presses = {f(0, 23, 2, M, 1), f(0, 16, 3, M, 3), f(0, 16, 3, M, 4), f(0, 16, 3, M, 1), f(0, 16, 3, M, 2),
                         f(0, 21, 2, M, 1)};
        else
            s.presses = {f(0, 19 + o, 2, M, 1), f(0, 21 + o, 2, M, 1), f(0, 16 + o, 3, M, 1), f(0, 16 + o, 3, M, 2),
                         f(0, 16 + o, 3, M, 4), f(0, 16 + o, 3, M, 3), f(0, 23 + o, 2, M, 1)};
        const int push[9] = {16, 22, 44, 18, 24, 28, 26, 34, 38};
        for (int b : push)
            s.presses.push_back(f(1, b + o, 2, M, 1));
        for (int byte : {2, 3})
            for (uint8_t step : {uint8_t(0x01), uint8_t(0x81)})
                s.presses.push_back(stepPress(2, byte + o / 8, step));
        break;
    }
    case GL6Y:
        s.frames = {{0x128, 24, true, {{8, 0xFF}}}};
        s.presses = {f(0, 150, 2, I, 1), f(0, 134, 2, I, 1), f(0, 163, 2, I, 1), f(0, 78, 2, I, 1),
                     stepPress(0, 8, 0x05), stepPress(0, 8, 0xC8), f(0, 128, 2, I, 1), f(0, 138, 2, I, 1),
                     f(0, 136, 2, I, 1), Press{-1, 0, 0, false, 1}};
        break;
    default:
        break;
    }
    return s;
}

// The variant a bench frame points to, or Unknown for frames several
// benches send.
int cueOf(const CANFD_MSG &m)
{
    // Clears bits 29 and 30 of the identifier word and keeps bit 31, so 0x9E87A601 matches only a
    // frame whose bit 31 is set.
    const uint32_t id = m.ID & 0x9FFFFFFFu;
    switch (id) {
    case 0x1B1:
    case 0x1B2: return Generic;
    case 0x3D7: return TW4K;
    case 0x9E87A601u: return BH7R;
    // Two benches send this identifier; byte 3 tells them apart.
    case 0x3D1: return m.Data[3] == 0x10 ? PAVO : BH7R;
    // Without flag bit 0 this frame names no variant, yet it still counts as a bench frame and
    // keeps the module awake.
    case 0x3D5: return (m.Flags & 0x01) ? BH7R_P : Unknown;
    case 0x3E0: return UMAT;
    case 0x508: return JD9S;
    default: return Unknown;
    }
}

// onCanFrame drops whatever this rejects before it asks cueOf, so an identifier added to cueOf has
// to be listed here too. The list is wider than cueOf: 0x1AA, for example, is recorded without
// naming a variant.
bool benchFrame(const CANFD_MSG &m)
{
    const uint32_t id = m.ID & 0x9FFFFFFFu;
    static const uint32_t ids[] = {0x1B1, 0x1B2, 0x1AA, 0x3E1, 0x3D7, 0x3D5, 0x3D1, 0x9E87A601u, 0x413, 0x8681AA02u,
                                   0x3E0, 0x508};
    return std::find(std::begin(ids), std::end(ids), id) != std::end(ids);
}

class ButtonModule;

// BH7R_P's answer to LIN frame 0x15 on the device's LIN1 bus.
class ModeKeySlave : public LinNode
{
public:
    // Weak because the module owns this slave through modeSlave; a shared pointer back would keep
    // both alive for good.
    std::weak_ptr<ButtonModule> module;
    void start(int64_t) override {}
    bool respond(uint8_t id, uint8_t *data, uint8_t *length, bool *enhanced, int64_t atUs) override;
    void onFrame(uint8_t id, const uint8_t *data, uint8_t length) override;
};

// Two inputs meet here. Cues from CAN, LIN and the pins leave time stamps, and the scheduled tick
// asks current() which variant they point to and plays that variant's script. The mutex m guards
// the cue times, the variant choice, heard, framesSent and modeKey; the script position and the
// other private members belong to the tick and are used without it.
class ButtonModule : public Node, public CanListener
{
public:
    explicit ButtonModule(std::shared_ptr<CanChannel> a)
        : anchor(std::move(a))
    {
    }

    // Must be set before start(): post() captures it, and with an empty pointer the callback could
    // not lock the module, so the ticking would end at once.
    std::weak_ptr<ButtonModule> selfRef;
    std::mutex m;
    int fixed = Unknown;     // Unknown: auto
    // In auto mode the variant last recognised. It outlives its cue, so bench frames that name no
    // variant still wake the module in the right role.
    int resolved = Unknown;
    int canVariant = Unknown; // named by the newest frame that names one
    int64_t canCueUs = -1;    // that frame's time
    int64_t benchFrameUs = -1; // the newest bench frame of any kind
    std::deque<HeardFrame> heard;
    long long framesSent = 0;
    bool modeKey = false;
    // Result of the last tick, atomic so that ModeKeySlave::respond and buttonModuleAwake can read
    // it without taking m.
    std::atomic<int> tickVariant{Unknown};
    std::atomic<bool> tickAwake{false};
    int64_t linCueUs = -1;

    void start(int64_t nowUs) override
    {
        // The generation number travels with the posted tick. Once gen has changed, an older chain
        // of ticks stops at its next callback, so a restart does not leave two chains running.
        post(nowUs + kTickUs, gen.load());
    }

    void onCanFrame(const CanChannel &, const CANFD_MSG &frame, int64_t endUs, uint32_t, uint32_t) override
    {
        if (!benchFrame(frame))
            return;
        std::lock_guard<std::mutex> g(m);
        HeardFrame h;
        h.id = frame.ID;
        h.flags = frame.Flags;
        h.length = std::min<uint8_t>(frame.DLC, 64);
        std::memcpy(h.data, frame.Data, 64);
        h.timeUs = endUs;
        heard.push_back(h);
        // Keeps the newest 4096 frames; beyond that the oldest one goes.
        if (heard.size() > 4096)
            heard.pop_front();
        const int cue = cueOf(frame);
        // A frame that names no variant leaves the earlier cue and its time alone, so the earlier
        // cue goes on ageing; benchFrameUs below is renewed in either case.
        if (cue != Unknown) {
            canVariant = cue;
            canCueUs = endUs;
        }
        benchFrameUs = endUs;
    }

    void noteLinCue(int64_t atUs)
    {
        std::lock_guard<std::mutex> g(m);
        linCueUs = atUs;
    }

    // The variant now and whether it is awake at nowUs. A bench gives itself
    // away by a frame only its module hears, the LIN schedule of BH7R_P, the
    // watchdog pin of R362 or reading the input pin (GL6Y initialises the
    // pin first, BH7R_KB does not); the newest of these cues that is still
    // fresh names the variant, so the bench opened last wins at once over
    // the one closed just before. Frames several benches send keep the
    // module awake without naming a variant.
    int current(int64_t nowUs, bool *awake)
    {
        // Fetched before m is taken, which keeps the device look-up and g_dioMutex out of the
        // section guarded by m.
        const DioActivity dio = dioActivity(anchorHandle);
        std::lock_guard<std::mutex> g(m);
        // A time of -1 is never fresh. The limit is exclusive: an age of 999999 us still counts,
        // 1000000 us does not.
        const auto fresh = [nowUs](int64_t atUs) { return atUs >= 0 && nowUs - atUs < kAwakeUs; };
        // The init is GL6Y's when no other bench gave itself away after it.
        const int64_t laterCue = std::max({dio.outUs, dio.earlierRunEndUs, canCueUs, linCueUs});
        // Example: a bench initialises the pin at 5.0 s and reads it until 6.0 s, which gives
        // GL6Y. Another starts reading at 7.5 s without an init; the gap of 1.5 s makes 6.0 s the
        // end of the earlier run, which is later than the init, so the reads now mean BH7R_KB.
        const int readVariant = dio.initUs > laterCue ? GL6Y : BH7R_KB;
        const struct
        {
            int variant;
            int64_t atUs;
        } cues[] = {{canVariant, canCueUs}, {BH7R_P, linCueUs}, {R362, dio.outUs}, {readVariant, dio.readUs}};
        // The comparison below is strict, so of two cues with the same time the one listed first
        // wins.
        int64_t newest = -1;
        int cued = Unknown;
        for (const auto &c : cues)
            if (c.variant != Unknown && fresh(c.atUs) && c.atUs > newest) {
                newest = c.atUs;
                cued = c.variant;
            }
        // With a fixed variant the cues do not change the role, but any fresh cue, even one of
        // another variant, still sets awake.
        if (fixed == Unknown && cued != Unknown)
            resolved = cued;
        const int v = fixed != Unknown ? fixed : resolved;
        *awake = v != Unknown && (cued != Unknown || fresh(benchFrameUs));
        return v;
    }

private:
    void post(int64_t due, uint64_t g)
    {
        // The queued callback holds a weak pointer, so a pending tick does not keep a removed
        // module alive. The next tick is counted from the time handed to this one, so the 100 ms
        // grid does not drift when a callback runs late.
        std::weak_ptr<ButtonModule> self = selfRef;
        sim().sched.post(due, [self, g](int64_t at) {
            auto me = self.lock();
            if (!me || me->gen.load() != g)
                return;
            me->tick(at);
            me->post(at + kTickUs, g);
        });
    }

    void attachLin()
    {
        if (linAttached)
            return;
        // Set before the look-ups, so the attempt is made once; a device that has no first LIN
        // channel at the first tick gets no slave later on.
        linAttached = true;
        auto d = sim().device(anchorHandle);
        auto c = d ? d->linAt(0) : nullptr;
        if (!c)
            return;
        auto slave = std::make_shared<ModeKeySlave>();
        slave->module = selfRef;
        slave->name = name + "/LIN1";
        slave->type = "buttonModuleLin";
        slave->baud.store(d->desc.linBitrate);
        modeSlave = slave;
        // The slave is filled in completely before it joins the bus, because the bus may ask it
        // from then on. The bus list is changed under the bus mutex.
        if (auto bus = busOf(*c)) {
            std::lock_guard<std::mutex> g(bus->m);
            bus->nodes.push_back(slave);
        }
    }

    void tick(int64_t at)
    {
        attachLin();
        // The pin idles high, meaning released. This and the LIN slave are set up at the first
        // tick even when the node is disabled, since the enabled check comes after them.
        if (!inputsSet) {
            inputsSet = true;
            driveInput(anchorHandle, 1, true);
        }
        if (!enabled.load())
            return;
        bool awake = false;
        const int v = current(at, &awake);
        tickVariant.store(v);
        tickAwake.store(awake);
        // Going to sleep resets the position, so a bench that wakes the module sees the script
        // from its first press.
        if (!awake || v == Unknown) {
            ticks = 0;
            return;
        }
        if (v != playing) {
            playing = v;
            play = script(v);
            ticks = 0;
        }
        if (play.presses.empty())
            return;
        const int n = int(play.presses.size());
        // Position in the script from the tick count: ticks 0 to 5 belong to press 0, with 0 to 2
        // pressed and 3 to 5 released. At tick 14, 14 / 6 = 2 selects the third press and 14 % 6 =
        // 2 means it is down.
        const Press &p = play.presses[size_t((ticks / (2 * kHoldTicks)) % n)];
        const bool down = ticks % (2 * kHoldTicks) < kHoldTicks;
        ++ticks;
        {
            // ModeKeySlave reads modeKey while it answers a LIN header, hence the lock.
            std::lock_guard<std::mutex> g(m);
            modeKey = down && p.frame == -2;
        }
        // Pressed means low. The pin is driven just for the two variants whose scripts have a pin
        // press; for the others it keeps its idle level.
        if (v == BH7R_KB || v == GL6Y)
            driveInput(anchorHandle, 1, !(down && p.frame == -1));
        auto bus = busOf(*anchor);
        if (!bus)
            return;
        for (size_t i = 0; i < play.frames.size(); ++i) {
            const KeyFrame &k = play.frames[i];
            const bool fdBus = anchor->fdCapable;
            // Frames that need CAN FD are skipped on a classic bus, while a long frame without
            // that mark, such as the one of R362, is sent cut to 8 bytes.
            if (k.fd && !fdBus)
                continue;
            CANFD_MSG out;
            std::memset(&out, 0, sizeof out);
            out.ID = k.id;
            int len = k.length;
            if (!fdBus && len > 8)
                len = 8;
            out.DLC = uint8_t(len);
            out.Flags = len > 8 ? 0x04 : 0;
            for (const auto &r : k.rest)
                if (r.first < len)
                    out.Data[r.first] = r.second;
            // Outside the pressed half, or when the press belongs to another frame, the frame
            // still goes out with its rest bytes, so the bench sees the release.
            if (down && p.frame == int(i)) {
                putField(out.Data, len, p.start, p.width, p.motorola, p.value);
                if (p.extraByte >= 0 && p.extraByte < len)
                    out.Data[p.extraByte] = p.extraValue;
            }
            // m is not held during the transmission: onCanFrame takes the same mutex, which is not
            // recursive. The counter goes up for each call, whatever the bus makes of the frame.
            bus->transmit(nullptr, &out, 1, at, canNbr.load(), canDbr.load(), nullptr, this);
            std::lock_guard<std::mutex> g(m);
            ++framesSent;
        }
    }

    std::shared_ptr<CanChannel> anchor;
    std::shared_ptr<ModeKeySlave> modeSlave;
    bool linAttached = false;
    bool inputsSet = false;
    int playing = Unknown;
    VariantScript play;
    long long ticks = 0;
};

bool ModeKeySlave::respond(uint8_t id, uint8_t *data, uint8_t *length, bool *enhanced, int64_t atUs)
{
    auto mod = module.lock();
    // Returning false leaves the LIN header unanswered, which is also what happens while the
    // module is disabled, asleep or playing another variant.
    if (!mod || id != 0x15 || !mod->enabled.load())
        return false;
    // The state of the module's last tick (no device look-up under the bus lock).
    (void)atUs;
    if (mod->tickVariant.load() != BH7R_P || !mod->tickAwake.load())
        return false;
    std::memset(data, 0, 8);
    {
        // Byte 1 carries the mode key as bit 3; the other bytes stay 0.
        std::lock_guard<std::mutex> g(mod->m);
        if (mod->modeKey)
            data[1] = 0x08;
    }
    *length = 8;
    *enhanced = true;
    return true;
}

void ModeKeySlave::onFrame(uint8_t id, const uint8_t *data, uint8_t length)
{
    auto mod = module.lock();
    // This schedule frame is the cue that names BH7R_P. It has to be noted even while the module
    // sleeps, since it is what wakes it.
    if (mod && id == 0x38 && length == 8 && data[0] == 0xC8)
        mod->noteLinCue(sim().clock.nowUs());
}

// ------------------------------------------------------------- QZ8W switch

class Qz8wSwitch : public LinNode
{
public:
    explicit Qz8wSwitch(std::shared_ptr<LinChannel> a)
        : anchor(std::move(a))
    {
    }

    // Set by makeQz8wSwitch and needed by post(), as in ButtonModule.
    std::weak_ptr<Qz8wSwitch> selfRef;
    std::mutex m;
    int command = 0;
    int64_t cueUs = -1;
    // False while setQz8wKeys has put the keys under manual control; the tick then leaves keys and
    // the pin alone.
    bool scripted = true;
    uint8_t keys[2] = {};

    void start(int64_t nowUs) override { post(nowUs + kTickUs, gen.load()); }

    bool respond(uint8_t id, uint8_t *data, uint8_t *length, bool *enhanced, int64_t atUs) override
    {
        if (id != 0x20)
            return false;
        std::lock_guard<std::mutex> g(m);
        // The switch answers just while the bench's frame 0x21 is less than a second old; before
        // the first one cueUs is -1 and it stays silent.
        if (cueUs < 0 || atUs - cueUs >= kAwakeUs)
            return false;
        std::memset(data, 0, 8);
        data[0] = keys[0];
        data[1] = keys[1];
        *length = 8;
        *enhanced = true;
        return true;
    }

    void onFrame(uint8_t id, const uint8_t *data, uint8_t length) override
    {
        if (id != 0x21 || length != 8)
            return;
        std::lock_guard<std::mutex> g(m);
        command = data[0];
        cueUs = sim().clock.nowUs();
    }

private:
    void post(int64_t due, uint64_t g)
    {
        std::weak_ptr<Qz8wSwitch> self = selfRef;
        sim().sched.post(due, [self, g](int64_t at) {
            auto me = self.lock();
            if (!me || me->gen.load() != g)
                return;
            me->tick(at);
            me->post(at + kTickUs, g);
        });
    }

    void tick(int64_t at)
    {
        bool awake, script;
        {
            // The shared state is copied under m and the lock released, so that driveInput, which
            // takes the device mutex, runs without m.
            std::lock_guard<std::mutex> g(m);
            awake = cueUs >= 0 && at - cueUs < kAwakeUs;
            script = scripted;
        }
        if (!inputsSet) {
            inputsSet = true;
            driveInput(anchor->handle, 2, true);
        }
        // The position is kept while the script is off, so setQz8wScript(true) goes on from where
        // it stopped.
        if (!script)
            return;
        if (!awake) {
            ticks = 0;
            std::lock_guard<std::mutex> g(m);
            keys[0] = keys[1] = 0;
            return;
        }
        // HYBRID, ELECTRIC, E-SAVE, FUEL_SW in turn.
        const int key = int((ticks / (2 * kHoldTicks)) % 4);
        // Same timing as the button module: four keys of 6 ticks each, so a round takes 2.4 s.
        const bool down = ticks % (2 * kHoldTicks) < kHoldTicks;
        ++ticks;
        {
            std::lock_guard<std::mutex> g(m);
            // Keys 0 and 2 are bits in byte 0 and key 1 is a bit in byte 1. Key 3 has no bit on
            // LIN; the line after this block shows it as a low level on input pin 1.
            keys[0] = uint8_t((down && key == 0 ? 0x04 : 0) | (down && key == 2 ? 0x20 : 0));
            keys[1] = uint8_t(down && key == 1 ? 0x01 : 0);
        }
        driveInput(anchor->handle, 2, !(down && key == 3));
    }

    std::shared_ptr<LinChannel> anchor;
    bool inputsSet = false;
    long long ticks = 0;
};

template <class T>
std::shared_ptr<T> findNode(const std::string &name)
{
    // The first node of that name decides: if it is of another type the cast gives null and the
    // search ends, so callers treat a wrong type like a missing node.
    Sim &s = simReady();
    std::shared_lock<std::shared_mutex> g(s.regMutex);
    for (auto &n : s.nodes)
        if (n->name == name)
            return std::dynamic_pointer_cast<T>(n);
    return nullptr;
}

} // namespace

void noteDioActivity(const Device &device, int op, uint32_t mask)
{
    // Operations that leave out pin 0 give no cue.
    if (!(mask & 1u))
        return;
    const int64_t now = sim().clock.nowUs();
    std::lock_guard<std::mutex> g(g_dioMutex);
    DioActivity &a = g_dio[device.handle];
    // A new device under the same handle starts with empty times, so the old one's init or reads
    // cannot name a variant for it.
    if (a.device != device.identity)
        a = DioActivity();
    a.device = device.identity;
    switch (op) {
    case 0: a.initUs = now; break;
    case 1:
    case 2: a.outUs = now; break;
    default:
        // Must run before readUs is overwritten, because the previous read is the end of the
        // earlier run. The first read of all has no predecessor and leaves earlierRunEndUs at -1.
        if (a.readUs >= 0 && now - a.readUs >= kReadRunGapUs)
            a.earlierRunEndUs = a.readUs;
        a.readUs = now;
        break;
    }
}

void forgetDioActivity()
{
    std::lock_guard<std::mutex> g(g_dioMutex);
    g_dio.clear();
}

bool applyButtonVariant(Node &node, const std::string &variant, std::string *error)
{
    auto *m = dynamic_cast<ButtonModule *>(&node);
    // For "auto" v is Unknown, so the assignments below release the fixed variant and also forget
    // the recognised one; the module then waits for a new cue.
    const int v = variantByName(variant);
    if (!m || (v < 0 && variant != "auto")) {
        if (error)
            *error = !m ? "only a buttonModule node takes a variant"
                        : "unknown variant \"" + variant
                              + "\" (generic, R362, TW4K, BH7R, BH7R_KB, BH7R_P, UMAT, PAVO, JD9S, GL6Y, auto)";
        return false;
    }
    std::lock_guard<std::mutex> g(m->m);
    m->fixed = v;
    m->resolved = v;
    return true;
}

std::shared_ptr<Node> makeButtonModule(std::shared_ptr<CanChannel> anchor)
{
    auto n = std::make_shared<ButtonModule>(anchor);
    // selfRef is set before the module joins the listeners. The channel holds it weakly, so the
    // caller's pointer decides how long the module lives.
    n->selfRef = n;
    std::lock_guard<std::mutex> g(anchor->m);
    anchor->listeners.push_back(std::weak_ptr<CanListener>(std::static_pointer_cast<CanListener>(n)));
    return n;
}

std::shared_ptr<LinNode> makeQz8wSwitch(std::shared_ptr<LinChannel> anchor)
{
    auto n = std::make_shared<Qz8wSwitch>(std::move(anchor));
    n->selfRef = n;
    return n;
}

} // namespace detail

using detail::ButtonModule;
using detail::Qz8wSwitch;

std::vector<HeardFrame> buttonModuleHeard(const std::string &node)
{
    auto n = detail::findNode<ButtonModule>(node);
    if (!n)
        return {};
    std::lock_guard<std::mutex> g(n->m);
    return std::vector<HeardFrame>(n->heard.begin(), n->heard.end());
}

void clearButtonModuleHeard(const std::string &node)
{
    if (auto n = detail::findNode<ButtonModule>(node)) {
        std::lock_guard<std::mutex> g(n->m);
        n->heard.clear();
    }
}

// Evaluates the cues at the present time instead of waiting for a tick. The result is empty for a
// missing node and also while no variant has been recognised.
std::string buttonModuleVariant(const std::string &node)
{
    auto n = detail::findNode<ButtonModule>(node);
    if (!n)
        return {};
    bool awake = false;
    const int v = n->current(detail::sim().clock.nowUs(), &awake);
    return v < 0 ? std::string() : detail::kVariantNames[v];
}

bool setButtonModuleVariant(const std::string &node, const std::string &variant)
{
    // Same rules as applyButtonVariant, but a missing node, a wrong type and an unknown name all
    // end in a plain false.
    auto n = detail::findNode<ButtonModule>(node);
    const int v = detail::variantByName(variant);
    if (!n || (v < 0 && variant != "auto"))
        return false;
    std::lock_guard<std::mutex> g(n->m);
    n->fixed = v;
    n->resolved = v;
    return true;
}

bool buttonModuleAwake(const std::string &node)
{
    auto n = detail::findNode<ButtonModule>(node);
    if (!n)
        return false;
    bool awake = false;
    n->current(detail::sim().clock.nowUs(), &awake);
    // A tick that runs late plays the time it stands for: the module is
    // asleep only once a tick has found it asleep too.
    return awake || n->tickAwake.load();
}

long long buttonModuleFramesSent(const std::string &node)
{
    auto n = detail::findNode<ButtonModule>(node);
    if (!n)
        return 0;
    std::lock_guard<std::mutex> g(n->m);
    return n->framesSent;
}

// -1 means no such switch; 0 is also what a switch reports before its first frame 0x21.
int qz8wCommand(const std::string &node)
{
    auto n = detail::findNode<Qz8wSwitch>(node);
    if (!n)
        return -1;
    std::lock_guard<std::mutex> g(n->m);
    return n->command;
}

bool setQz8wKeys(const std::string &node, uint8_t byte0, uint8_t byte1)
{
    auto n = detail::findNode<Qz8wSwitch>(node);
    if (!n)
        return false;
    std::lock_guard<std::mutex> g(n->m);
    // Takes the keys away from the script first, otherwise the next tick would overwrite them. The
    // values go out while a fresh 0x21 frame keeps the switch answering.
    n->scripted = false;
    n->keys[0] = byte0;
    n->keys[1] = byte1;
    return true;
}

bool setQz8wScript(const std::string &node, bool on)
{
    auto n = detail::findNode<Qz8wSwitch>(node);
    if (!n)
        return false;
    std::lock_guard<std::mutex> g(n->m);
    n->scripted = on;
    return true;
}

} // namespace podsim
