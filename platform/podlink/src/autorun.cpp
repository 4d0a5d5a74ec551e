// The adapters running their stored images without a host (see
// podlink_sim_autorun.h) and the "linResponder" node.
#include "autorun.h"
#include "api.h"
#include "podlink_sim_autorun.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>


namespace {

using namespace podsim::detail;

constexpr uint32_t kMagic = 0x7BB0F5C0u;
constexpr uint32_t kCan2Lin = 0x00020001u;
constexpr uint32_t kRelay = 0x00030002u;
constexpr uint32_t kCan2Pwm = 0x00040001u;
constexpr uint32_t kSingle = 0x00060001u;
constexpr uint32_t kCombination = 0x00060002u;
constexpr int kMaxRepeats = 1000; // repetitions of one stored frame per key event

#pragma pack(push, 1)
// The records up to KeyLin are copied byte for byte out of the stored image, so their packing,
// field order and sizes must not change.
struct CanEntry {
    uint16_t nbtSjw, nbtSeg1, nbtSeg2, nbtBrp, dbtSjw, dbtSeg1, dbtSeg2, dbtBrp;
    uint8_t isoCrc, res, enable, tdc;
};
struct LinEntry {
    uint32_t baud;
    uint8_t master, enable;
    uint16_t res;
};
// One conversion rule. Mode 0 turns a CAN frame into a LIN frame, 1 polls a LIN slave and forwards
// its answer to CAN, 2 forwards a LIN frame heard on the bus to CAN, and 3 puts CAN data into a
// LIN slave answer. dataMode 0 passes the received bytes on; other values send the stored ones.
// Bits 3 and 4 of canFlags are the CAN channel; linFlags holds the check type in bit 3 and a
// length in its high nibble.
struct Can2LinRule {
    uint8_t mode, dataMode;
    uint16_t r0;
    uint32_t periodMs, canId;
    uint8_t r1[8];
    uint8_t canFlags, r2[2], canLen, canData[64];
    uint32_t linStamp, r3;
    uint8_t linFlags, linChannel, sync, pid, linData[8], check, r4[3];
};
// trigTypes, dataTypes and sendChs pack two bits per slot, read with field2. A slot is a key
// number, or with key combinations the combined value; frameNum and frameOffset locate its frames.
struct KeyRecord {
    CanEntry can[2];
    LinEntry lin[4];
    uint16_t keyMask, res;
    uint32_t trigTypes, dataTypes, sendChs, frameNum[16], frameOffset[16];
};
struct KeyCan {
    uint32_t id, delayMs, sendTimes;
    uint8_t flags, res[2], len, data[64];
};
// info packs the message type in bits 0 to 2, the check type in bit 3 and the data length in the
// high nibble.
struct KeyLin {
    uint32_t periodMs, sendTimes;
    uint8_t info, res, sync, id, data[8];
    uint32_t res2;
};
#pragma pack(pop)
// The offsets in Runner::start rest on these sizes: the 12-byte head and a KeyRecord of 216 bytes
// make the 228 checked there.
static_assert(sizeof(CanEntry) == 20 && sizeof(LinEntry) == 8 && sizeof(Can2LinRule) == 112 &&
                  sizeof(KeyRecord) == 216 && sizeof(KeyCan) == 80 && sizeof(KeyLin) == 24,
              "stored image records");

// Slot 3 of 0xC0 is 3: the word is shifted right by 6 and its low two bits are kept.
uint32_t field2(uint32_t word, int slot)
{
    return (word >> (2 * slot)) & 3u;
}

class Runner;
struct SendChain;

// Listens on one CAN channel for the runner. It holds the runner weakly, so a tap still registered
// on a channel doesn't keep a dropped runner alive.
class CanTap : public CanListener
{
public:
    CanTap(std::weak_ptr<Runner> r, int side) : m_runner(std::move(r)), m_side(side) {}
    void onCanFrame(const CanChannel &at, const CANFD_MSG &frame, int64_t endUs, uint32_t nbr, uint32_t dbr) override;

private:
    std::weak_ptr<Runner> m_runner;
    int m_side;
};

// A pure listener on a LIN bus: respond returns false, so it never answers a header. Frames are
// taken from onFrameAt because the conversion needs their end time.
class LinTap : public LinNode
{
public:
    LinTap(std::weak_ptr<Runner> r, int channel) : m_runner(std::move(r)), m_channel(channel) {}
    void start(int64_t) override {}
    bool respond(uint8_t, uint8_t *, uint8_t *, bool *, int64_t) override { return false; }
    void onFrame(uint8_t, const uint8_t *, uint8_t) override {}
    void onFrameAt(uint8_t id, const uint8_t *data, uint8_t length, int64_t endUs) override;

private:
    std::weak_ptr<Runner> m_runner;
    int m_channel;
};

// Runs the stored image of one device. The taps and inputsChanged bring events in; what they cause
// is mostly posted to the scheduler, and the event checks gen again when it runs. m guards the
// state, and start and stop let go of it before they touch a bus or a channel.
class Runner : public std::enable_shared_from_this<Runner>
{
public:
    std::weak_ptr<Device> dev;
    uint32_t handle = 0;
    bool powered = false;
    // Stays None until start has finished, so the taps and input changes do nothing while the
    // channels are still being set up.
    podsim::StoredImage image = podsim::StoredImage::None;
    std::mutex m;
    uint64_t gen = 0; // a stop voids every event posted before it
    // Frame lists of single keys are read from here, those of key combinations from area.
    std::vector<uint8_t> flash;
    std::vector<uint8_t> area;
    // CAN-to-LIN
    std::vector<Can2LinRule> rules;
    // Parallel to rules, in microseconds; -1 means the rule has not fired yet.
    std::vector<int64_t> lastFireUs;
    LinEntry linEntries[4] = {};
    // CAN-to-PWM
    uint32_t pwmId = 0;
    bool pwmExtended = false;
    // keys
    KeyRecord keys = {};
    uint32_t inputs = 0;
    // Value of the last combination seen. -1 matches no real value, so the first input change
    // after a start counts as a new combination.
    int comboValue = -1;
    uint64_t slotGen[16] = {}; // a new event of a slot voids the sending of the one before
    std::shared_ptr<CanTap> canTaps[2];
    std::vector<std::pair<std::weak_ptr<LinBus>, std::shared_ptr<LinTap>>> linTaps;
    podsim::AutorunCounters counters;

    void stop();
    void start(const std::shared_ptr<Device> &d);
    void canHeard(int side, const CANFD_MSG &f, int64_t endUs);
    void linHeard(int channel, uint8_t id, const uint8_t *data, uint8_t len, int64_t endUs);
    void inputsChanged(uint32_t before, uint32_t after);

private:
    bool startCan(const std::shared_ptr<Device> &d, int ch, const CanEntry &e);
    bool startLin(const std::shared_ptr<Device> &d, int ch, const LinEntry &e);
    void tapLin(const std::shared_ptr<Device> &d, int ch);
    // The callers of sendCan, runLin, canToLin, fireSlot and throttled hold m, since these read
    // gen or the rules. The bus work itself waits for a posted event, which runs without the
    // caller's lock.
    void sendCan(int ch, const CANFD_MSG &f, int64_t atUs);
    void runLin(int ch, const LinHeader &h, int64_t atUs, bool read, const Can2LinRule *toCan);
    void masterReadLoop(size_t rule, int64_t atUs, uint64_t g);
    void canToLin(const Can2LinRule &r, const CANFD_MSG &f, int64_t atUs);
    void fireSlot(int slot, bool combination, int64_t atUs);
    void postChain(const std::shared_ptr<SendChain> &chain, int64_t atUs);
    // Called from a chain's event without m. Both transmit functions return the time the frame
    // leaves the bus, from which the chain works out its next step.
    int64_t transmitCan(Device &d, int ch, const CANFD_MSG &f, int64_t atUs);
    int64_t transmitLin(Device &d, int ch, const LinHeader &h, int64_t atUs);
    bool throttled(size_t rule, int64_t nowUs);
};

std::mutex g_mutex;
std::map<uint32_t, std::shared_ptr<Runner>> g_runners;

std::shared_ptr<Runner> runnerOf(uint32_t handle)
{
    std::lock_guard<std::mutex> g(g_mutex);
    auto it = g_runners.find(handle);
    if (it == g_runners.end())
        return nullptr;
    // A runner of a device that was removed (a reset) is gone with it.
    if (it->second->dev.lock() != sim().device(handle)) {
        // The device now under this handle is a different one, so autorunSetPower has to make a
        // new runner for it.
        g_runners.erase(it);
        return nullptr;
    }
    return it->second;
}

void CanTap::onCanFrame(const CanChannel &at, const CANFD_MSG &frame, int64_t endUs, uint32_t nbr, uint32_t)
{
    // A frame at a nominal rate that doesn't match the channel's is not heard, just as a real
    // controller couldn't decode it.
    if (!at.initialised || !ratesMatch(at.nbr, nbr, 0.01))
        return;
    if (auto r = m_runner.lock())
        r->canHeard(m_side, frame, endUs);
}

void LinTap::onFrameAt(uint8_t id, const uint8_t *data, uint8_t length, int64_t endUs)
{
    if (auto r = m_runner.lock())
        r->linHeard(m_channel, id, data, length, endUs);
}

// Clock divided by prescaler times time quanta per bit, where the 1 is the sync segment. 40 MHz
// with brp 2, seg1 31 and seg2 8 gives 40000000 / (2 * 40) = 500000. The fallback avoids a
// division by zero.
uint32_t rateOf(uint32_t clock, uint16_t brp, uint16_t seg1, uint16_t seg2, uint32_t fallback)
{
    if (brp == 0 || clock == 0)
        return fallback;
    return uint32_t(clock / (uint64_t(brp) * (1u + seg1 + seg2)));
}

bool Runner::startCan(const std::shared_ptr<Device> &d, int ch, const CanEntry &e)
{
    auto c = d->canAt(ch);
    if (!c || e.enable != 1)
        return false;
    {
        std::lock_guard<std::mutex> g(c->m);
        // Clears what ran on the channel before, so the image starts from a stopped channel.
        c->stopLocked();
        c->initialised = true;
        // The image gets its frames through the tap, so the channel's own reception stays off.
        c->receiving = false;
        c->fdMode = d->canfd;
        c->mode = 0;
        c->nbr = rateOf(d->canClockHz, e.nbtBrp, e.nbtSeg1, e.nbtSeg2, 500000);
        c->dbr = rateOf(d->canClockHz, e.dbtBrp, e.dbtSeg1, e.dbtSeg2, 2000000);
        c->startMs = sim().clock.nowMs();
    }
    return true;
}

bool Runner::startLin(const std::shared_ptr<Device> &d, int ch, const LinEntry &e)
{
    auto c = d->linAt(ch);
    if (!c || e.enable != 1)
        return false;
    std::lock_guard<std::mutex> g(c->m);
    c->stopLocked();
    c->initialised = true;
    c->master = e.master != 0;
    // A rate outside 1000 to 200000 is replaced by 19200; 500 becomes 19200, while 9600 is kept.
    c->baud = e.baud >= 1000 && e.baud <= 200000 ? e.baud : 19200;
    c->startMs = sim().clock.nowMs();
    return true;
}

void Runner::tapLin(const std::shared_ptr<Device> &d, int ch)
{
    auto c = d->linAt(ch);
    auto bus = c ? busOf(*c) : nullptr;
    if (!bus)
        return;
    auto tap = std::make_shared<LinTap>(weak_from_this(), ch);
    tap->baud.store(c->baud);
    {
        std::lock_guard<std::mutex> g(bus->m);
        // The bus owns its nodes, so the tap lives on until stop takes it out again. linTaps
        // remembers the bus and the tap for that.
        bus->nodes.push_back(tap);
    }
    std::lock_guard<std::mutex> g(m);
    linTaps.emplace_back(bus, tap);
}

void Runner::start(const std::shared_ptr<Device> &d)
{
    // The image is parsed under the runner's lock; the channels are started
    // and tapped without it (a tap is called with the bus's locks held and
    // then takes the runner's).
    std::vector<uint8_t> fl, ar;
    {
        std::lock_guard<std::mutex> dg(d->m);
        fl = d->defaultFlash;
        ar = d->areaFlash;
    }
    uint32_t head[3] = {};
    // Too short for the head, or another magic word: nothing is stored to run, and the runner
    // stays as stop left it.
    if (fl.size() < 12)
        return;
    std::memcpy(head, fl.data(), 12);
    if (head[0] != kMagic)
        return;
    CanEntry can[2] = {};
    LinEntry lin[4] = {};
    bool tapCanSide[2] = {false, false};
    bool tapLinCh[4] = {false, false, false, false};
    podsim::StoredImage kind = podsim::StoredImage::None;
    uint64_t g0;
    {
        std::lock_guard<std::mutex> g(m);
        // Remembered as g0, so that the end of start can tell whether a stop or another start came
        // in between.
        g0 = ++gen;
        image = podsim::StoredImage::None;
        flash = fl;
        area = ar;
        switch (head[1]) {
        case kCan2Lin: {
            // 88 is the head (12), four LIN entries (32), two CAN entries (40) and the rule count
            // (4).
            if (fl.size() < 88)
                return;
            // Kept in the runner as well as in the local copy, because the rules check the
            // channel's enable and master fields at run time.
            std::memcpy(linEntries, fl.data() + 12, sizeof linEntries);
            std::memcpy(can, fl.data() + 44, sizeof can);
            std::memcpy(lin, linEntries, sizeof lin);
            uint32_t count = 0;
            std::memcpy(&count, fl.data() + 84, 4);
            // Limited to 64 before the size check. Three rules need 88 + 3 * 112 = 424 bytes; a
            // shorter image is not run.
            count = std::min<uint32_t>(count, 64);
            if (88 + size_t(count) * sizeof(Can2LinRule) > fl.size())
                return;
            rules.resize(count);
            if (count)
                std::memcpy(rules.data(), fl.data() + 88, count * sizeof(Can2LinRule));
            lastFireUs.assign(count, -1);
            tapCanSide[0] = tapCanSide[1] = true;
            // Taps are for channels that are slaves here. Where the adapter is the master, runLin
            // gets the answer straight from the frame it runs.
            for (int ch = 0; ch < 4; ++ch)
                tapLinCh[ch] = !lin[ch].master;
            kind = podsim::StoredImage::CanToLin;
            break;
        }
        case kRelay:
            if (fl.size() < 60)
                return;
            std::memcpy(can, fl.data() + 12, sizeof can);
            can[0].enable = can[1].enable = 1; // a relay always has both sides
            kind = podsim::StoredImage::Relay;
            break;
        case kCan2Pwm:
            if (fl.size() < 60)
                return;
            // The PWM identifier follows the two CAN entries at 12 + 40 = 52, its extended flag at
            // 56.
            std::memcpy(can, fl.data() + 12, sizeof can);
            std::memcpy(&pwmId, fl.data() + 52, 4);
            pwmExtended = fl[56] == 1;
            tapCanSide[0] = tapCanSide[1] = true;
            kind = podsim::StoredImage::CanToPwm;
            break;
        case kSingle:
        case kCombination:
            if (fl.size() < 228)
                return;
            std::memcpy(&keys, fl.data() + 12, sizeof keys);
            std::memcpy(can, keys.can, sizeof can);
            std::memcpy(lin, keys.lin, sizeof lin);
            // Forgets the combination of an earlier run, so that the same key position can fire
            // again.
            comboValue = -1;
            kind = head[1] == kSingle ? podsim::StoredImage::SingleKeys : podsim::StoredImage::KeyCombinations;
            break;
        default:
            return;
        }
    }
    for (int ch = 0; ch < 2; ++ch) {
        // startCan comes first in the condition, so the channel is started even when the image
        // needs no tap on it.
        if (!startCan(d, ch, can[ch]) || !tapCanSide[ch])
            continue;
        auto c = d->canAt(ch);
        auto tap = std::make_shared<CanTap>(weak_from_this(), ch);
        {
            std::lock_guard<std::mutex> g(m);
            // The channel's listener list holds weak pointers; this one keeps the tap alive.
            canTaps[ch] = tap;
        }
        std::lock_guard<std::mutex> cg(c->m);
        c->listeners.push_back(tap);
    }
    for (int ch = 0; ch < 4; ++ch)
        if (startLin(d, ch, lin[ch]) && tapLinCh[ch])
            tapLin(d, ch);
    // The relay needs both channels up first. If it can't be switched on, image stays None and
    // stop has no relay to switch off.
    if (kind == podsim::StoredImage::Relay && autorunSetRelay(d, 0x88) != PODLINK_OK)
        return;
    uint32_t in;
    {
        std::lock_guard<std::mutex> dg(d->m);
        in = d->dioIn;
    }
    std::lock_guard<std::mutex> g(m);
    // The lock was released while the channels were set up. If the generation moved meanwhile,
    // this start is outdated and must not announce its image.
    if (gen != g0)
        return;
    inputs = in;
    // From here on the taps and input changes have an effect.
    image = kind;
    const int64_t now = sim().clock.nowUs();
    // Polling rules get their first read one period after the start; a period below 10 ms counts
    // as 10 ms.
    if (kind == podsim::StoredImage::CanToLin)
        for (size_t i = 0; i < rules.size(); ++i)
            if (rules[i].mode == 1)
                masterReadLoop(i, now + int64_t(std::max<uint32_t>(rules[i].periodMs, 10)) * 1000, gen);
}

// Ends the image: voids its pending events, takes its taps off the buses and switches the relay
// off. The channels' initialised state is not touched here.
void Runner::stop()
{
    std::vector<std::pair<std::weak_ptr<LinBus>, std::shared_ptr<LinTap>>> lins;
    std::shared_ptr<CanTap> cans[2];
    bool relay;
    {
        std::lock_guard<std::mutex> g(m);
        ++gen;
        relay = image == podsim::StoredImage::Relay;
        image = podsim::StoredImage::None;
        // The taps are moved out under m but unregistered after it is released. A bus calls a tap
        // with its own locks held and the tap then takes m, so the opposite order here could
        // deadlock.
        lins.swap(linTaps);
        cans[0] = std::move(canTaps[0]);
        cans[1] = std::move(canTaps[1]);
    }
    auto d = dev.lock();
    for (auto &t : lins)
        if (auto bus = t.first.lock()) {
            std::lock_guard<std::mutex> g(bus->m);
            bus->nodes.erase(std::remove(bus->nodes.begin(), bus->nodes.end(), t.second), bus->nodes.end());
        }
    if (!d)
        return;
    for (int ch = 0; ch < 2; ++ch) {
        auto c = d->canAt(ch);
        if (!c || !cans[ch])
            continue;
        std::lock_guard<std::mutex> g(c->m);
        auto &ls = c->listeners;
        ls.erase(std::remove_if(ls.begin(), ls.end(),
                                [&](const std::weak_ptr<CanListener> &w) {
                                    auto l = w.lock();
                                    // Expired listeners of others are swept out on the same pass.
                                    return !l || l == cans[ch];
                                }),
                 ls.end());
    }
    if (relay)
        autorunSetRelay(d, 0);
}

// Posts the frame instead of sending it on the spot, because the caller may be inside a bus
// callback with locks held.
void Runner::sendCan(int ch, const CANFD_MSG &f, int64_t atUs)
{
    std::weak_ptr<Runner> self = weak_from_this();
    const uint64_t g = gen;
    sim().sched.post(atUs, [self, ch, f, g](int64_t due) {
        auto r = self.lock();
        auto d = r ? r->dev.lock() : nullptr;
        if (!d)
            return;
        std::shared_ptr<CanTap> origin;
        {
            std::lock_guard<std::mutex> lg(r->m);
            // The image was stopped or replaced after the event was posted, so its frame must not
            // appear any more.
            if (r->gen != g)
                return;
            origin = r->canTaps[ch];
            ++r->counters.converted;
        }
        auto c = d->canAt(ch);
        auto bus = c ? busOf(*c) : nullptr;
        if (!bus)
            return;
        // The rates are copied under the channel's lock, which is let go before the bus is called.
        uint32_t nbr, dbr;
        {
            std::lock_guard<std::mutex> cg(c->m);
            if (!c->initialised)
                return;
            nbr = c->nbr;
            dbr = c->dbr;
        }
        bus->transmit(c.get(), &f, 1, due, nbr, dbr, nullptr, origin.get(), false);
    });
}

CANFD_MSG canOf(const Can2LinRule &r, const uint8_t *linData, int linLen)
{
    CANFD_MSG f;
    std::memset(&f, 0, sizeof f);
    // Clears bit 29 and keeps bit 31 (extended), bit 30 (remote) and the identifier.
    f.ID = r.canId & 0xDFFFFFFFu;
    // Bits 0 and 2, rate switch and CAN FD, go on the wire; bits 3 and 4 are the channel number
    // and must not.
    f.Flags = r.canFlags & 5;
    // Mode 0 takes length and bytes from the LIN frame, so 3 bytes heard give DLC 3. Otherwise the
    // stored CAN data is sent, at most 64 bytes.
    if (r.dataMode == 0) {
        f.DLC = uint8_t(std::min(linLen, 8));
        std::memcpy(f.Data, linData, f.DLC);
    } else {
        f.DLC = std::min<uint8_t>(r.canLen, 64);
        std::memcpy(f.Data, r.canData, f.DLC);
    }
    return f;
}

void Runner::runLin(int ch, const LinHeader &h, int64_t atUs, bool read, const Can2LinRule *toCan)
{
    std::weak_ptr<Runner> self = weak_from_this();
    const uint64_t g = gen;
    const bool withRule = toCan != nullptr;
    // Copied by value: a later start may resize rules, and a pointer into it would dangle when the
    // event runs.
    const Can2LinRule rule = toCan ? *toCan : Can2LinRule{};
    sim().sched.post(atUs, [self, ch, h, g, read, withRule, rule](int64_t due) {
        auto r = self.lock();
        auto d = r ? r->dev.lock() : nullptr;
        if (!d)
            return;
        {
            std::lock_guard<std::mutex> lg(r->m);
            if (r->gen != g)
                return;
            // A read is counted further down as heard, and only when an answer arrived and passed
            // the filter.
            if (!read)
                ++r->counters.converted;
        }
        auto c = d->linAt(ch);
        auto bus = c ? busOf(*c) : nullptr;
        if (!bus)
            return;
        uint32_t baud;
        {
            std::lock_guard<std::mutex> cg(c->m);
            if (!c->initialised)
                return;
            baud = c->baud;
        }
        int64_t end = due;
        const LIN_EX_MSG rec = bus->runFrame(c.get(), h, due, baud, &end);
        // No data means that no slave answered the header, so there is nothing to forward.
        if (!read || !withRule || rec.DataLen == 0)
            return;
        // A high nibble of 8 compares eight stored bytes. The comparison applies to answers of
        // exactly that length; 0 switches it off.
        const int want = rule.linFlags >> 4;
        if (want > 0 && rec.DataLen == want && std::memcmp(rec.Data, rule.linData, size_t(want)) != 0)
            return;
        // The lock was free while the frame ran on the bus, so a stop may have come in; gen is
        // checked a second time.
        std::lock_guard<std::mutex> lg(r->m);
        if (r->gen != g)
            return;
        ++r->counters.heard;
        // The CAN frame is due when the LIN answer has ended, not when its header went out.
        r->sendCan((rule.canFlags >> 3) & 1, canOf(rule, rec.Data, rec.DataLen), end);
    });
}

// Polls one rule by posting itself again. The loop ends when the generation changes, which is how
// stop ends it.
void Runner::masterReadLoop(size_t i, int64_t atUs, uint64_t g)
{
    std::weak_ptr<Runner> self = weak_from_this();
    sim().sched.post(atUs, [self, i, g](int64_t due) {
        auto r = self.lock();
        if (!r)
            return;
        std::lock_guard<std::mutex> lg(r->m);
        if (r->gen != g || i >= r->rules.size())
            return;
        const Can2LinRule &rule = r->rules[i];
        const int linCh = rule.linChannel & 0x0F;
        const int canCh = (rule.canFlags >> 3) & 3;
        // Tested on each turn. A rule whose LIN channel is not an enabled master, or whose CAN
        // channel is out of range, sends nothing while its loop goes on.
        if (linCh < 4 && canCh < 2 && r->linEntries[linCh].enable == 1 && r->linEntries[linCh].master == 1) {
            LinHeader h;
            h.id = rule.pid & 0x3F;
            // 2 asks a slave for data; canToLin uses 1 for frames whose data the master supplies.
            h.msgType = 2;
            h.checkType = (rule.linFlags >> 3) & 1;
            r->lastFireUs[i] = due;
            r->runLin(linCh, h, due, true, &rule);
        }
        // Counted from the due time, so delays in running the event don't add up. A period of 5 ms
        // is stretched to 10 ms.
        r->masterReadLoop(i, due + int64_t(std::max<uint32_t>(rule.periodMs, 10)) * 1000, g);
    });
}

// Tells whether the rule fired less than its period ago and, if not, notes this firing. A
// suppressed frame leaves the time alone: with a period of 100 ms and a firing at 0, a frame at 50
// ms is dropped and one at 100 ms passes. Period 0 means no limit.
bool Runner::throttled(size_t i, int64_t nowUs)
{
    const Can2LinRule &r = rules[i];
    if (r.periodMs && lastFireUs[i] >= 0 && nowUs - lastFireUs[i] < int64_t(r.periodMs) * 1000)
        return true;
    lastFireUs[i] = nowUs;
    return false;
}

void Runner::canToLin(const Can2LinRule &r, const CANFD_MSG &f, int64_t atUs)
{
    const int linCh = r.linChannel & 0x0F;
    LinHeader h;
    h.id = r.pid & 0x3F;
    h.msgType = 1;
    h.checkType = (r.linFlags >> 3) & 1;
    if (r.dataMode == 0) {
        // A LIN frame carries at most 8 bytes, so a CAN FD frame of 12 bytes is cut to its first
        // 8.
        h.length = uint8_t(std::min<int>(f.DLC, 8));
        std::memcpy(h.data, f.Data, h.length);
    } else {
        h.length = uint8_t(std::min(r.linFlags >> 4, 8));
        std::memcpy(h.data, r.linData, h.length);
    }
    // Mode 0 sends at once as a master frame. The other mode canHeard passes in, 3, stores the
    // data, which goes out when a master next asks for the identifier.
    if (r.mode == 0) {
        runLin(linCh, h, atUs, false, nullptr);
        return;
    }
    // The channel's slave answer for that identifier from now on.
    auto d = dev.lock();
    auto c = d ? d->linAt(linCh) : nullptr;
    if (!c)
        return;
    std::lock_guard<std::mutex> g(c->m);
    LinIdEntry &e = c->ids[h.id];
    e.valid = true;
    std::memset(&e.msg, 0, sizeof e.msg);
    e.msg.MsgType = 3;
    e.msg.CheckType = h.checkType;
    e.msg.DataLen = h.length;
    e.msg.PID = h.id;
    std::memcpy(e.msg.Data, h.data, 8);
    // Counted here because this path posts no event; for mode 0 the event of runLin does the
    // counting.
    ++counters.converted;
}

void Runner::canHeard(int side, const CANFD_MSG &f, int64_t endUs)
{
    std::lock_guard<std::mutex> g(m);
    // Read bit by bit this value would be an extended remote frame with the highest identifier, so
    // it is dropped before any matching.
    if (f.ID == 0xFFFFFFFFu)
        return;
    if (image == podsim::StoredImage::CanToPwm) {
        // Takes data frames with the stored identifier in the stored format and at least 8 bytes,
        // since all eight are decoded below.
        if ((f.ID & 0x1FFFFFFFu) != pwmId || bool(f.ID >> 31) != pwmExtended || (f.ID & 0x40000000u) || f.DLC < 8)
            return;
        ++counters.heard;
        const uint8_t *d8 = f.Data;
        // Low byte first, with the upper four bits in the low nibble of the next byte. Bytes 0x10,
        // 0x32 give prescaler 0x210 = 528 and, from the high nibble, outputs 3.
        const uint16_t prescaler = uint16_t(d8[0] + 256 * (d8[1] & 0x0F));
        const uint16_t precision = uint16_t(d8[2] + 256 * (d8[3] & 0x0F));
        // Full 16 bits, low byte first: E8 03 is 1000.
        const uint16_t pulse = uint16_t(d8[4] + 256 * d8[5]);
        const uint16_t phase = uint16_t(d8[6] + 256 * d8[7]);
        const uint8_t outputs = uint8_t(d8[1] >> 4);
        const bool run = d8[3] & 0x10, vbat12 = d8[3] & 0x20, idleHigh = d8[3] & 0x40;
        auto d = dev.lock();
        if (!d)
            return;
        // The outputs sit at different bit positions depending on the model. Outputs 3 become 0x06
        // with the shift by 1 and 0xC0 with the shift by 6; the latter leaves room for two
        // outputs, as higher bits fall out of the byte.
        uint8_t mask = outputs;
        if (d->model == "KQV0503")
            mask = uint8_t(outputs << 1);
        else if (d->model.compare(0, 5, "KQV04") == 0 && d->model != "KQV0406")
            mask = uint8_t(outputs << 6);
        std::weak_ptr<Runner> self = weak_from_this();
        const uint64_t gg = gen;
        // Applied after the frame, outside the bus's locks.
        sim().sched.post(endUs, [self, gg, mask, prescaler, precision, pulse, phase, idleHigh, run, vbat12,
                                      outputs](int64_t) {
            auto r = self.lock();
            auto dv = r ? r->dev.lock() : nullptr;
            if (!dv)
                return;
            {
                std::lock_guard<std::mutex> lg(r->m);
                if (r->gen != gg)
                    return;
            }
            // The supply is set before the outputs are driven, and is left alone when neither of
            // the first two outputs is addressed.
            if (outputs & 3) {
                std::lock_guard<std::mutex> dg(dv->m);
                dv->vbat[0] = vbat12 ? 1 : 2;
            }
            // Run without m; the lock is taken again just for the counter, which counts settings
            // that were accepted.
            if (autorunPwm(*dv, mask, prescaler, precision, pulse, phase, idleHigh, run) == PODLINK_OK) {
                std::lock_guard<std::mutex> lg(r->m);
                ++r->counters.converted;
            }
        });
        return;
    }
    if (image != podsim::StoredImage::CanToLin)
        return;
    // Counts the frames the tap hears, whether a rule matches them or not.
    ++counters.heard;
    const bool ext = f.ID & 0x80000000u, rtr = f.ID & 0x40000000u;
    const uint32_t id = f.ID & 0x1FFFFFFFu;
    // Two separate searches, so one CAN frame can both send a LIN frame (mode 0) and renew a slave
    // answer (mode 3), with at most one rule used for each.
    for (uint8_t mode : {uint8_t(0), uint8_t(3)}) {
        for (size_t i = 0; i < rules.size(); ++i) {
            const Can2LinRule &r = rules[i];
            if (r.mode != mode || bool(r.canId & 0x80000000u) != ext || bool(r.canId & 0x40000000u) != rtr ||
                (r.canId & 0x1FFFFFFFu) != id || ((r.canFlags >> 3) & 3) != side)
                continue;
            const int linCh = r.linChannel & 0x0F;
            if (linCh >= 4 || linEntries[linCh].enable == 0)
                continue;
            // Rule and frame must both be CAN FD or both classic.
            if ((r.canFlags & 4) != (f.Flags & 4))
                continue;
            // The stored data acts as a filter when its length equals the frame's; with canLen 0
            // the contents are not looked at.
            if (r.canLen != 0 && r.canLen == f.DLC && std::memcmp(r.canData, f.Data, f.DLC) != 0)
                continue;
            if (!throttled(i, endUs))
                canToLin(r, f, endUs);
            // The first matching rule ends the search even when its period held it back; otherwise
            // a later rule for the same identifier would jump in.
            break;
        }
    }
}

void Runner::linHeard(int channel, uint8_t id, const uint8_t *data, uint8_t len, int64_t endUs)
{
    std::lock_guard<std::mutex> g(m);
    // A header without an answer carries nothing to forward.
    if (image != podsim::StoredImage::CanToLin || len == 0)
        return;
    ++counters.heard;
    for (size_t i = 0; i < rules.size(); ++i) {
        const Can2LinRule &r = rules[i];
        // The low six bits are the identifier; the two parity bits of the protected form are left
        // out on both sides.
        if (r.mode != 2 || (r.linChannel & 0x0F) != channel || (r.pid & 0x3F) != (id & 0x3F))
            continue;
        const int canCh = (r.canFlags >> 3) & 3;
        if (canCh >= 2)
            continue;
        const int want = r.linFlags >> 4;
        if (want > 0 && len == want && std::memcmp(data, r.linData, size_t(want)) != 0)
            continue;
        if (!throttled(i, endUs))
            sendCan(canCh, canOf(r, data, len), endUs);
        // As in canHeard, a rule held back by its period still uses up the frame.
        break;
    }
}

// One key event's frames, sent one after the other: each frame (all its
// channels) when the one before has left the bus and its delay or period
// has passed, so a key's list costs one pending event at a time whatever
// its counts. A new event of the same slot replaces a list still running.
struct SendChain {
    int slot = 0;
    bool lin = false;
    std::vector<KeyCan> can;
    std::vector<KeyLin> lins;
    std::vector<int> channels;
    // Position in the list and repetitions done of the frame there. A chain has at most one
    // pending event, and that event alone changes them.
    size_t index = 0;
    int rep = 0;
    uint64_t gen = 0;     // the runner's generation when it began
    uint64_t slotGen = 0; // the slot's generation when it began
};

void Runner::fireSlot(int slot, bool combination, int64_t atUs)
{
    // With more than four keys in the mask a combination value can reach 16 or more, for which
    // there is no slot.
    if (slot < 0 || slot >= 16)
        return;
    const uint32_t n = keys.frameNum[slot];
    if (n == 0)
        return;
    auto chain = std::make_shared<SendChain>();
    chain->slot = slot;
    chain->lin = field2(keys.dataTypes, slot) == 1;
    const uint32_t code = field2(keys.sendChs, slot);
    const size_t size = chain->lin ? sizeof(KeyLin) : sizeof(KeyCan);
    const std::vector<uint8_t> &src = combination ? area : flash;
    const uint64_t begin = keys.frameOffset[slot];
    // The offset comes from the stored image. The sum is made in 64 bits so that a large offset
    // can't wrap around and pass the check.
    if (n > 600 || begin + uint64_t(n) * size > src.size())
        return;
    auto d = dev.lock();
    if (!d)
        return;
    // For CAN, a combination's code names one channel by its low bit, while a single key's code is
    // a bit mask: 3 sends on channels 0 and 1.
    if (!chain->lin) {
        if (combination)
            chain->channels.push_back(int(code & 1));
        else
            for (int c = 0; c < 2; ++c)
                if (code >> c & 1)
                    chain->channels.push_back(c);
    } else if (!combination && d->linCount <= 2) {
        // With one or two LIN channels a single key's code is a bit mask as well. In the other LIN
        // cases the code is the channel number, so 2 means channel 2.
        for (int c = 0; c < 2; ++c)
            if (code >> c & 1)
                chain->channels.push_back(c);
    } else {
        chain->channels.push_back(int(code));
    }
    for (uint32_t i = 0; i < n; ++i) {
        const uint8_t *p = src.data() + begin + size_t(i) * size;
        if (chain->lin) {
            KeyLin k;
            std::memcpy(&k, p, sizeof k);
            const int type = k.info & 7;
            // Keeps the message types 1 (master sends data) and 2 (slave answers) and leaves out
            // other entries, so the list can end up shorter than n or empty.
            if (type == 1 || type == 2)
                chain->lins.push_back(k);
        } else {
            KeyCan k;
            std::memcpy(&k, p, sizeof k);
            chain->can.push_back(k);
        }
    }
    chain->gen = gen;
    // Raised after the checks above, so an event with no usable list doesn't cut off the one still
    // being sent.
    chain->slotGen = ++slotGen[slot];
    postChain(chain, atUs);
}

void Runner::postChain(const std::shared_ptr<SendChain> &chain, int64_t atUs)
{
    std::weak_ptr<Runner> self = weak_from_this();
    sim().sched.post(atUs, [self, chain](int64_t due) {
        auto r = self.lock();
        auto d = r ? r->dev.lock() : nullptr;
        if (!d)
            return;
        {
            std::lock_guard<std::mutex> lg(r->m);
            // Ends the chain when the image was stopped or when the same slot has fired again
            // since.
            if (r->gen != chain->gen || r->slotGen[chain->slot] != chain->slotGen)
                return;
        }
        const size_t count = chain->lin ? chain->lins.size() : chain->can.size();
        if (chain->index >= count)
            return;
        int64_t end = due, wait = 0;
        uint32_t times = 1;
        if (!chain->lin) {
            const KeyCan &k = chain->can[chain->index];
            CANFD_MSG f;
            std::memset(&f, 0, sizeof f);
            f.ID = k.id & 0xDFFFFFFFu;
            f.Flags = k.flags & 5;
            f.DLC = std::min<uint8_t>(k.len, 64);
            std::memcpy(f.Data, k.data, f.DLC);
            // All channels get the frame for the same due time; the slowest one decides when the
            // next frame may follow.
            for (int ch : chain->channels)
                end = std::max(end, r->transmitCan(*d, ch, f, due));
            wait = int64_t(k.delayMs) * 1000;
            times = k.sendTimes;
        } else {
            const KeyLin &k = chain->lins[chain->index];
            LinHeader h;
            h.id = k.id & 0x3F;
            h.msgType = uint8_t(k.info & 7);
            h.checkType = (k.info >> 3) & 1;
            h.length = uint8_t(std::min(k.info >> 4, 8));
            std::memcpy(h.data, k.data, 8);
            for (int ch : chain->channels)
                end = std::max(end, r->transmitLin(*d, ch, h, due));
            wait = int64_t(k.periodMs) * 1000;
            times = k.sendTimes;
        }
        {
            std::lock_guard<std::mutex> lg(r->m);
            ++r->counters.converted;
        }
        // A count of 0 still sends once, and 5000 is held to 1000.
        const int repeats = int(std::min<uint32_t>(std::max<uint32_t>(times, 1), kMaxRepeats));
        // With a count of 3 the same index is posted twice more; the third time clears rep and
        // moves to the next frame.
        if (++chain->rep >= repeats) {
            chain->rep = 0;
            ++chain->index;
        }
        // The next step waits for the longer of delay and bus time. Due at 0 with a 10 ms delay
        // and an end at 250 us it runs at 10000 us; with no delay it runs at 250 us.
        if (chain->index < count)
            r->postChain(chain, std::max(due + wait, end));
    });
}

int64_t Runner::transmitCan(Device &d, int ch, const CANFD_MSG &f, int64_t atUs)
{
    auto c = d.canAt(ch);
    auto bus = c ? busOf(*c) : nullptr;
    // Where the frame can't be sent, the start time is returned as its end, so the chain carries
    // on with its delays alone.
    if (!bus)
        return atUs;
    uint32_t nbr, dbr;
    {
        std::lock_guard<std::mutex> cg(c->m);
        if (!c->initialised)
            return atUs;
        nbr = c->nbr;
        dbr = c->dbr;
    }
    return bus->transmit(c.get(), &f, 1, atUs, nbr, dbr, nullptr, nullptr, false);
}

int64_t Runner::transmitLin(Device &d, int ch, const LinHeader &h, int64_t atUs)
{
    auto c = d.linAt(ch);
    auto bus = c ? busOf(*c) : nullptr;
    if (!bus)
        return atUs;
    uint32_t baud;
    {
        std::lock_guard<std::mutex> cg(c->m);
        if (!c->initialised)
            return atUs;
        baud = c->baud;
    }
    // Preset to the start time and moved by runFrame to the end of the frame.
    int64_t end = atUs;
    bus->runFrame(c.get(), h, atUs, baud, &end);
    return end;
}

void Runner::inputsChanged(uint32_t before, uint32_t after)
{
    std::lock_guard<std::mutex> g(m);
    inputs = after;
    const int64_t now = sim().clock.nowUs();
    if (image == podsim::StoredImage::SingleKeys) {
        for (int k = 0; k < 16; ++k) {
            // Inputs outside the mask are not keys of this image.
            if (!(keys.keyMask >> k & 1))
                continue;
            const bool was = before >> k & 1, is = after >> k & 1;
            if (was == is)
                continue;
            ++counters.heard;
            // 0 and 2 fire when the input goes to 0, 1 and 3 when it goes to 1. The other edge is
            // counted as heard but sends nothing.
            const uint32_t trig = field2(keys.trigTypes, k);
            const bool fire = (trig == 0 && !is) || (trig == 1 && is) || (trig == 2 && !is) || (trig == 3 && is);
            if (fire)
                fireSlot(k, false, now);
        }
    } else if (image == podsim::StoredImage::KeyCombinations) {
        // Packs the masked inputs into a dense number, lowest key first. With keys 1 and 3 in the
        // mask and only input 3 high, key 1 gives bit 0 = 0 and key 3 gives bit 1 = 1, so slot 2
        // fires.
        int value = 0, bit = 0;
        for (int k = 0; k < 16; ++k)
            if (keys.keyMask >> k & 1)
                value |= int(after >> k & 1) << bit++;
        // A change on an input outside the mask gives the same value and must not send the list
        // again.
        if (value == comboValue)
            return;
        comboValue = value;
        ++counters.heard;
        fireSlot(value, true, now);
    }
}

// Brings the runner in line with power and host. It stops whatever runs first, then starts again
// only when the device is powered and no host has it open; calling it with nothing changed
// restarts the image.
void refresh(uint32_t handle)
{
    auto r = runnerOf(handle);
    if (!r)
        return;
    auto d = r->dev.lock();
    r->stop();
    if (!d || !r->powered || d->open.load())
        return;
    r->start(d);
}

// ---------------------------------------------------------------- responder

class LinResponder : public LinNode
{
public:
    struct Answer {
        std::vector<uint8_t> data;
        bool enhanced = true;
    };
    std::mutex m;
    std::map<uint8_t, Answer> answers;
    std::deque<podsim::LinHeardFrame> heard;

    // Two identifiers are answered from the beginning, 0x21 with 8 bytes and 0x22 with 4;
    // setLinResponse can change or remove them.
    LinResponder()
    {
        answers[0x21] = Answer{{0x21, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07}, true};
        answers[0x22] = Answer{{0xA0, 0xA1, 0xA2, 0xA3}, true};
    }
    void start(int64_t) override {}
    bool respond(uint8_t id, uint8_t *data, uint8_t *length, bool *enhanced, int64_t) override
    {
        std::lock_guard<std::mutex> g(m);
        // The parity bits are masked off, so 0x61 finds the answer of 0x21.
        auto it = answers.find(id & 0x3F);
        if (it == answers.end())
            return false;
        // A longer stored answer is cut here to the 8 bytes a LIN frame can hold.
        const size_t n = std::min<size_t>(it->second.data.size(), 8);
        std::memcpy(data, it->second.data.data(), n);
        *length = uint8_t(n);
        *enhanced = it->second.enhanced;
        return true;
    }
    void onFrame(uint8_t, const uint8_t *, uint8_t) override {}
    void onFrameAt(uint8_t id, const uint8_t *data, uint8_t length, int64_t endUs) override
    {
        std::lock_guard<std::mutex> g(m);
        podsim::LinHeardFrame f;
        f.id = id & 0x3F;
        f.data.assign(data, data + std::min<int>(length, 8));
        f.endUs = endUs;
        heard.push_back(std::move(f));
        // Keeps the newest 4096 frames; the oldest goes first.
        if (heard.size() > 4096)
            heard.pop_front();
    }
};

} // namespace

void autorunHostChanged(uint32_t handle)
{
    refresh(handle);
}

void autorunInputsChanged(uint32_t handle, uint32_t before, uint32_t after)
{
    // Writing the same input state again is no event for the keys.
    if (before == after)
        return;
    if (auto r = runnerOf(handle))
        r->inputsChanged(before, after);
}

std::shared_ptr<LinNode> makeLinResponder(std::shared_ptr<LinChannel>)
{
    return std::make_shared<LinResponder>();
}

void autorunSetPower(const std::shared_ptr<Device> &d, bool on)
{
    const uint32_t handle = d->handle;
    std::shared_ptr<Runner> r = runnerOf(handle);
    // Made on the first power call for the device, or when runnerOf has dropped the runner of a
    // removed one. Until then the device has no runner and the other entry points find nothing to
    // do.
    if (!r) {
        r = std::make_shared<Runner>();
        r->dev = d;
        r->handle = handle;
        std::lock_guard<std::mutex> g(g_mutex);
        g_runners[handle] = r;
    }
    // Must be set before refresh, which reads it to decide whether the image starts.
    r->powered = on;
    refresh(handle);
}

namespace podsim {

bool setChargerPower(uint32_t handle, bool on)
{
    auto d = simReady().device(handle);
    if (!d)
        return false;
    autorunSetPower(d, on);
    return true;
}

StoredImage runningImage(uint32_t handle)
{
    auto r = runnerOf(handle);
    if (!r)
        return StoredImage::None;
    std::lock_guard<std::mutex> g(r->m);
    return r->image;
}

AutorunCounters autorunCounters(uint32_t handle)
{
    auto r = runnerOf(handle);
    if (!r)
        return {};
    std::lock_guard<std::mutex> g(r->m);
    return r->counters;
}

bool setLinResponse(const std::string &node, uint8_t id, const std::vector<uint8_t> &data, bool enhanced)
{
    auto n = findNode<LinResponder>(node);
    if (!n)
        return false;
    std::lock_guard<std::mutex> g(n->m);
    // Empty data removes the answer, so the identifier then stays unanswered; this also works for
    // the two built-in ones.
    if (data.empty())
        n->answers.erase(id & 0x3F);
    else
        n->answers[id & 0x3F] = LinResponder::Answer{data, enhanced};
    return true;
}

std::vector<LinHeardFrame> linResponderHeard(const std::string &node)
{
    auto n = findNode<LinResponder>(node);
    if (!n)
        return {};
    std::lock_guard<std::mutex> g(n->m);
    // Returns a copy made under the node's lock, so the caller can go through it while new frames
    // arrive.
    return std::vector<LinHeardFrame>(n->heard.begin(), n->heard.end());
}

void clearLinResponderHeard(const std::string &node)
{
    if (auto n = findNode<LinResponder>(node)) {
        std::lock_guard<std::mutex> g(n->m);
        n->heard.clear();
    }
}

} // namespace podsim
