// PWM outputs and captures (podlink_pwm.h) and the "pwmSource" node
// (podlink_sim_pwm.h).
//
// Every output and capture of every device is guarded by one mutex, a leaf
// of the lock order: what a call needs of buses and channels (the members of
// a LIN bus, its nodes) is collected before it is taken.
//
// A capture produces its periods lazily: whenever it is read, and before any
// output on its bus changes, it catches up from where it stood to now, walking
// the line's signal piece by piece (an output that runs out, a source node's
// next step) and counting whole periods of each piece. Between those moments
// nothing runs, whatever the signal's frequency.
#include "api.h"
#include "autorun.h"
#include "podlink_sim_pwm.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <limits>

namespace podsim {
namespace detail {

namespace {

std::mutex &pwmMutex()
{
    static std::mutex m;
    return m;
}

// How many unread periods each capture keeps. Atomic because setPwmCaptureBuffer changes it
// without taking pwmMutex; a capture notices a new size when it next stores periods.
std::atomic<uint64_t> g_captureBuffer{262144};

// A capture catches up at most this far back: older periods are not counted.
constexpr int64_t kMaxCatchUpUs = 60 * 1000000LL;

// ---------------------------------------------------------------- models

uint32_t clockOf(const std::string &model)
{
    // The tests differ in strictness: KQV0503 must match exactly, KQV04 is a prefix, and the last
    // two names may stand anywhere in the model. Any other model gets 200 MHz.
    if (model == "KQV0503")
        return 220000000u;
    if (model.compare(0, 5, "KQV04") == 0)
        return 84000000u;
    if (model.find("KQV0504") != std::string::npos)
        return 240000000u;
    if (model.find("KQV0505") != std::string::npos)
        return 320000000u;
    return 200000000u;
}

// What mask bit `bit` drives: a LIN-port channel (*lin) or a digital output
// (*digital); false when the model has no output there.
bool outputOfBit(const Device &d, int bit, int *lin, int *digital)
{
    *lin = -1;
    *digital = -1;
    const std::string &m = d.model;
    if (bit < 0 || bit > 7)
        return false;
    // Example: mask bit 1 drives the first LIN port (channel 0) and bit 2 the second.
    if (m == "KQV0503") {
        if (bit == 1 || bit == 2)
            *lin = bit - 1;
    } else if (m == "KQV0406") {
        // This model must be tested before the KQV04 prefix below, which it matches too and which
        // assigns different bits.
        if (bit < 4)
            *lin = bit;
    } else if (m.compare(0, 5, "KQV04") == 0) {
        if (bit == 6 || bit == 7)
            *lin = bit - 6;
    } else if (m == "KQV0504" || m == "KQV0505") {
        if (bit < 4)
            *lin = bit;
        else if (bit < 6)
            *digital = bit - 4;
    }
    // The tables above name the most a model can have. A LIN output beyond the channels this
    // device really has does not exist, so with two LIN channels bits 2 and 3 of a KQV0504 lead
    // nowhere.
    if (*lin >= d.linCount)
        *lin = -1;
    return *lin >= 0 || *digital >= 0;
}

// The mask bit of output position `pos` (LIN1.. first, then DO0, DO1), -1
// for none.
int bitOfPosition(const Device &d, int pos)
{
    // Searches for the bit by trying outputOfBit on each, so the model tables exist only once.
    // Positions from 4 on mean digital outputs. Example: on a KQV0503 position 0 is mask bit 1; on
    // a KQV0504 position 4 is bit 4.
    for (int bit = 0; bit < 8; ++bit) {
        int lin, digital;
        if (!outputOfBit(d, bit, &lin, &digital))
            continue;
        if ((lin >= 0 && lin == pos) || (digital >= 0 && pos >= 4 && digital == pos - 4))
            return bit;
    }
    return -1;
}

// Example: a KQV0503 with two LIN channels gives 0x06.
uint8_t outputMask(const Device &d)
{
    uint8_t m = 0;
    for (int bit = 0; bit < 8; ++bit) {
        int lin, digital;
        if (outputOfBit(d, bit, &lin, &digital))
            m = uint8_t(m | (1u << bit));
    }
    return m;
}

// ---------------------------------------------------------------- signals

struct Signal
{
    // `high` counts only for a steady signal, the two times only for a periodic one; the unused
    // members keep their defaults so that the comparison below works. It is exact on purpose:
    // catchUp takes any difference as a new signal and starts counting afresh.
    bool periodic = false;
    bool high = true;     // steady level
    double periodUs = 0;
    double highUs = 0;

    bool operator==(const Signal &o) const
    {
        return periodic == o.periodic && high == o.high && periodUs == o.periodUs && highUs == o.highUs;
    }
};

Signal steady(bool high)
{
    Signal s;
    s.high = high;
    return s;
}

Signal wave(double frequencyHz, double highShare)
{
    // Written as a negation so that NaN is caught along with zero and negative values. Without a
    // frequency there are no edges, and the larger share decides the level.
    if (!(frequencyHz > 0))
        return steady(highShare >= 0.5);
    // Shares of 0 and 1 have no edges either and become steady levels, so a periodic signal always
    // has a high part strictly between zero and its period. Example: 1000 Hz at 0.3 gives 1000 µs
    // with 300 µs high.
    if (highShare <= 0)
        return steady(false);
    if (highShare >= 1)
        return steady(true);
    Signal s;
    s.periodic = true;
    s.periodUs = 1e6 / frequencyHz;
    s.highUs = s.periodUs * highShare;
    return s;
}

struct Output
{
    bool configured = false;
    // Stays true after a limited run time has gone by, since no event fires at that moment. Ask
    // runningAt for the real state.
    bool running = false;
    uint16_t prescaler = 0, precision = 0, pulse = 0, phase = 0;
    uint8_t polarity = 0;
    uint32_t runTimeUs = 0;
    int64_t endUs = 0; // 0: endless

    bool runningAt(int64_t t) const { return running && (endUs == 0 || t < endUs); }
    double frequency(uint32_t clock) const
    {
        // Example: a clock of 200 MHz with prescaler 200 and precision 1000 gives 1000 Hz. An
        // unconfigured output or a zero divisor gives 0 instead of a division by zero.
        return configured && prescaler && precision ? double(clock) / (double(prescaler) * double(precision)) : 0.0;
    }
    // A pulse longer than the period counts as fully active.
    double activeShare() const { return precision ? std::min(1.0, double(pulse) / double(precision)) : 0.0; }
    // With polarity set the active part is the low one: pulse 250 of 1000 is 25 % active but 75 %
    // high.
    double highShare() const { return polarity ? 1.0 - activeShare() : activeShare(); }
    Signal signal(uint32_t clock) const
    {
        // Pulse 0 rests at the inactive level, which is high when the polarity is set; a pulse
        // filling the period stays at the active level. Neither depends on the frequency.
        if (pulse == 0)
            return steady(polarity != 0);
        if (pulse >= precision)
            return steady(polarity == 0);
        return wave(frequency(clock), highShare());
    }
};

// Periods that read the same are stored once with a count. The memory in use thus grows with the
// changes of the signal, not with its frequency.
struct Run
{
    PWM_CAPTURE_SAMPLE sample;
    uint64_t count;
};

// One capture on a LIN-port channel. `pending` is the sum of the counts in `runs`, and produced =
// read + pending + dropped holds after every operation; code that touches one of these must keep
// the others in step.
struct Capture
{
    bool running = false;
    int stepUs = 1;
    int64_t originUs = 0; // positions below are µs from here
    int64_t lastUs = 0;   // produced up to here
    bool haveSignal = false;
    Signal signal;        // of the piece produced last
    // A double, because a period need not be a whole number of microseconds and rounding each one
    // would let the count drift.
    double boundary = 0;  // end of the last whole period counted (from originUs)
    std::deque<Run> runs;
    uint64_t pending = 0, produced = 0, read = 0, dropped = 0;
};

} // namespace

// The three members are indexed differently: `out` by mask bit, `pullUp` by output position,
// `captures` by LIN channel. bitOfPosition translates between the first two. Guarded by pwmMutex.
struct PwmData
{
    Output out[8];
    bool pullUp[8] = {};
    std::map<int, Capture> captures;
};

namespace {

// A node that drives the line with a repeating script of waves. It takes no part in LIN traffic:
// it answers no header and ignores frames. lineSignal reads its signal directly through signalAt.
class PwmSource : public LinNode
{
public:
    explicit PwmSource(std::shared_ptr<LinChannel> a)
        : anchor(std::move(a))
    {
        // The default script is a staircase at 1 kHz, one second per step: 10 to 90 % and back
        // down to 20 %. It stops at 20 because the repetition continues with 10; the 16 steps last
        // 16 s.
        for (int d = 10; d <= 90; d += 10)
            script.push_back(PwmSourceStep{1000, double(d), 1000});
        for (int d = 80; d >= 20; d -= 10)
            script.push_back(PwmSourceStep{1000, double(d), 1000});
    }

    void start(int64_t nowUs) override
    {
        // startUs is read by signalAt under the same mutex, so it must be written under it as
        // well.
        std::lock_guard<std::mutex> g(pwmMutex());
        startUs = nowUs;
    }
    bool respond(uint8_t, uint8_t *, uint8_t *, bool *, int64_t) override { return false; }
    void onFrame(uint8_t, const uint8_t *, uint8_t) override {}

    // Holds pwmMutex.
    Signal signalAt(int64_t t, int64_t *next) const
    {
        int64_t cycle = 0;
        // Each step counts for at least 1 ms, here and in the walk below; both must use the same
        // rule or the position would not match the cycle length. Only an empty script leaves the
        // sum at 0, which would otherwise be a division by zero.
        for (const PwmSourceStep &s : script)
            cycle += int64_t(std::max(1, s.holdMs)) * 1000;
        if (cycle <= 0)
            return steady(true);
        // A time before the start is taken as the start of the script.
        int64_t pos = t > startUs ? (t - startUs) % cycle : 0;
        for (const PwmSourceStep &s : script) {
            const int64_t len = int64_t(std::max(1, s.holdMs)) * 1000;
            // Lowers *next to the end of this step and never raises it, so an earlier change found
            // by the caller stays. Example: 2.3 s into the default script is 0.3 s into the third
            // step, 30 %, and the next change is 0.7 s away.
            if (pos < len) {
                *next = std::min(*next, t + (len - pos));
                return wave(s.frequencyHz, s.dutyPercent / 100.0);
            }
            pos -= len;
        }
        return steady(true);
    }

    std::shared_ptr<LinChannel> anchor;
    std::vector<PwmSourceStep> script; // guarded by pwmMutex
    int64_t startUs = 0;
};

// The channels and sources of one LIN bus, collected before pwmMutex is
// taken.
struct LineView
{
    // Each device with the index of its LIN channel on this bus. The shared pointers keep devices
    // and sources alive while the view is in use, even if they leave the bus meanwhile.
    std::vector<std::pair<std::shared_ptr<Device>, int>> members;
    std::vector<std::shared_ptr<PwmSource>> sources;
};

LineView lineOf(Sim &s, const std::shared_ptr<LinChannel> &ch)
{
    LineView v;
    // An empty view is valid: lineSignal reads it as a high line and catchUpLine has nothing to
    // do.
    if (!ch)
        return v;
    std::vector<std::shared_ptr<LinChannel>> members;
    std::vector<std::shared_ptr<LinNode>> nodes;
    if (auto bus = busOf(*ch)) {
        // The bus lock covers only the copying. Devices are looked up after it is released, so the
        // two steps hold no locks together.
        std::lock_guard<std::mutex> g(bus->m);
        members = bus->members;
        nodes = bus->nodes;
    } else {
        members.push_back(ch);
    }
    // Channels whose device is no longer found are left out.
    for (auto &m : members)
        if (auto d = s.device(m->handle))
            v.members.emplace_back(d, m->index);
    for (auto &n : nodes)
        if (auto src = std::dynamic_pointer_cast<PwmSource>(n))
            v.sources.push_back(src);
    return v;
}

PwmData &dataOf(Device &d) // holds pwmMutex
{
    // Created at first use. Code that only looks tests d.pwm itself, so reading the state of a
    // device does not create any data.
    if (!d.pwm)
        d.pwm = std::make_shared<PwmData>();
    return *d.pwm;
}

// What the line carries at t; *next receives when that may change (kept when
// it does not change on its own). Holds pwmMutex.
Signal lineSignal(const LineView &v, int64_t t, int64_t *next)
{
    // The order of precedence: the first running output, then the first enabled source, then the
    // resting level of the first configured output, then high. Signals are never mixed; with two
    // outputs running, the earlier member and the lower bit win.
    const Output *idle = nullptr;
    for (auto &m : v.members) {
        Device &d = *m.first;
        if (!d.pwm)
            continue;
        for (int bit = 0; bit < 8; ++bit) {
            int lin, digital;
            if (!outputOfBit(d, bit, &lin, &digital) || lin != m.second)
                continue;
            const Output &o = d.pwm->out[bit];
            if (!o.configured)
                continue;
            if (o.runningAt(t)) {
                // With a limited run time the signal is known only up to its end; an endless
                // output has endUs 0 and leaves *next alone.
                if (o.endUs > t)
                    *next = std::min(*next, o.endUs);
                return o.signal(clockOf(d.model));
            }
            if (!idle)
                idle = &o;
        }
    }
    for (auto &src : v.sources)
        if (src->enabled.load())
            return src->signalAt(t, next);
    // A configured output that is not running holds its inactive level, so it rests high when its
    // polarity is set.
    if (idle)
        return steady(idle->polarity != 0);
    return steady(true);
}

PWM_CAPTURE_SAMPLE sampleOf(const Signal &s, int stepUs)
{
    PWM_CAPTURE_SAMPLE c;
    if (!s.periodic) {
        // A line without edges has no times to measure: the part at the present level reads 0xFFFF
        // and the other 0.
        c.LowTime = s.high ? 0 : 0xFFFF;
        c.HighTime = s.high ? 0xFFFF : 0;
        return c;
    }
    // The period is counted whole and split at the measured edge, so that the
    // two parts add up to the period.
    const double step = double(std::max(1, stepUs));
    // Example: 25 µs with 12.5 µs high at a step of 10 µs gives period 3 and high 1, so low is 2.
    // Rounding both halves separately would give 1 and 1 and lose a step.
    const double period = std::round(s.periodUs / step);
    const double high = std::min(period, std::round(s.highUs / step));
    // Parts too long for 16 bits stop at 0xFFFF, at a step of 1 µs from about 65.5 ms on. The two
    // parts then no longer add up to the period.
    c.HighTime = high >= 65535.0 ? uint16_t(0xFFFF) : uint16_t(high);
    c.LowTime = period - high >= 65535.0 ? uint16_t(0xFFFF) : uint16_t(period - high);
    return c;
}

void store(Capture &c, const PWM_CAPTURE_SAMPLE &sample, uint64_t n)
{
    if (n == 0)
        return;
    c.produced += n;
    const uint64_t cap = std::max<uint64_t>(1, g_captureBuffer.load());
    // The new periods alone fill the buffer, so everything older goes, and so does what exceeds
    // the buffer. Example: buffer 100, pending 40, n 250 drops 40 + 150 = 190 and leaves 100.
    if (n >= cap) {
        c.dropped += c.pending + (n - cap);
        c.runs.clear();
        c.runs.push_back(Run{sample, cap});
        c.pending = cap;
        return;
    }
    // An equal sample lengthens the last run instead of adding one; a steady wave read in many
    // small pieces therefore remains a single run.
    if (!c.runs.empty() && std::memcmp(&c.runs.back().sample, &sample, sizeof sample) == 0)
        c.runs.back().count += n;
    else
        c.runs.push_back(Run{sample, n});
    c.pending += n;
    // The oldest periods give way first, and the front run may lose only a part. Example: buffer
    // 100, 90 pending and 30 new drop the 20 oldest.
    while (c.pending > cap) {
        Run &front = c.runs.front();
        const uint64_t drop = std::min(front.count, c.pending - cap);
        front.count -= drop;
        c.pending -= drop;
        c.dropped += drop;
        if (front.count == 0)
            c.runs.pop_front();
    }
}

// Counts the periods of the line from where the capture stands to now. Holds
// pwmMutex.
void catchUp(Capture &c, const LineView &v, int64_t now)
{
    // Callers read the clock before they wait for pwmMutex, so a call with an earlier `now` can
    // arrive after a later one. It must not move the capture back, or periods would be counted
    // twice.
    if (!c.running || now <= c.lastUs)
        return;
    int64_t t = c.lastUs;
    if (now - t > kMaxCatchUpUs) {
        // Forgetting the signal makes the loop set a new boundary at t. With the old boundary the
        // skipped time would still be counted in the first piece. The skipped periods appear in
        // none of the counters.
        t = now - kMaxCatchUpUs;
        c.haveSignal = false;
    }
    while (t < now) {
        int64_t next = std::numeric_limits<int64_t>::max();
        const Signal s = lineSignal(v, t, &next);
        // `end` is always later than t, so every round moves on, even if a reported change does
        // not lie ahead.
        const int64_t end = next > t ? std::min(next, now) : now;
        // A new signal starts its periods at the change, and the unfinished period before it is
        // not counted. With an unchanged signal the boundary stays, so a period cut in two by a
        // read is still counted once.
        if (!c.haveSignal || !(s == c.signal)) {
            c.signal = s;
            c.haveSignal = true;
            c.boundary = double(t - c.originUs);
        }
        if (s.periodic) {
            // Example: at 1 kHz with the boundary at 0 and the end at 2500 µs, 2.5 periods fit; 2
            // are stored and the boundary moves to 2000. A catch-up to 3100 finds 1.1 and stores
            // the third. A steady piece stores nothing.
            const double avail = (double(end - c.originUs) - c.boundary) / s.periodUs;
            if (avail >= 1.0) {
                const uint64_t n = uint64_t(std::floor(avail));
                store(c, sampleOf(s, c.stepUs), n);
                c.boundary += double(n) * s.periodUs;
            }
        }
        t = end;
    }
    c.lastUs = now;
}

// Brings every capture on the line up to now. Holds pwmMutex.
void catchUpLine(const LineView &v, int64_t now)
{
    // Captures of other devices on the same bus are included, since a changed output alters the
    // line for all of them.
    for (auto &m : v.members) {
        if (!m.first->pwm)
            continue;
        auto it = m.first->pwm->captures.find(m.second);
        if (it != m.first->pwm->captures.end())
            catchUp(it->second, v, now);
    }
}

std::string valueList(const uint16_t *values)
{
    std::string t;
    for (int i = 0; i < 8; ++i) {
        if (i)
            t += " ";
        // A null pointer is written as eight zeros, because callers log their arguments before
        // they check them.
        t += std::to_string(values ? values[i] : 0);
    }
    return t;
}

// An output call on `mask`: the device, the views of the lines its outputs
// drive (captured up to now before the change), then change(data) under the
// lock. Results: PODLINK_ERR_PARAM for a mask naming no output of the model
// or a bit without one.
template <class Change>
int outputCall(Call &c, int handle, uint8_t mask, bool needMask, Change change)
{
    if (c.faulted())
        return c.injected<int>();
    auto d = usable(c.sim(), handle);
    if (!d)
        return c.ret(PODLINK_ERR_HANDLE);
    const uint8_t outputs = outputMask(*d);
    // Without needMask, which PWM_StopOutput uses, an empty mask and bits without an output are
    // accepted.
    if (needMask && (mask == 0 || (mask & ~outputs) != 0))
        return c.ret(PODLINK_ERR_PARAM);
    std::vector<LineView> lines;
    // Must come before pwmMutex is taken, as lineOf locks the bus. Digital outputs are on no LIN
    // line and need no view.
    for (int bit = 0; bit < 8; ++bit) {
        int lin, digital;
        if ((mask >> bit & 1) && outputOfBit(*d, bit, &lin, &digital) && lin >= 0)
            lines.push_back(lineOf(c.sim(), d->linAt(lin)));
    }
    const int64_t now = c.sim().clock.nowUs();
    std::lock_guard<std::mutex> g(pwmMutex());
    // Has to happen before the change: captures work out the past from the present settings, so
    // time not yet counted would otherwise be counted with the new signal.
    for (auto &v : lines)
        catchUpLine(v, now);
    return c.ret(change(*d, dataOf(*d), now));
}

} // namespace

std::shared_ptr<LinNode> makePwmSource(std::shared_ptr<LinChannel> anchor)
{
    return std::make_shared<PwmSource>(std::move(anchor));
}

// The outputs lose their configuration as well, so PWM_Configure is needed before they can start
// again. Pull-ups are kept. Reading a capture afterwards gives PODLINK_ERR_STATE, since the
// captures are removed altogether.
void Device::stopPwm()
{
    std::lock_guard<std::mutex> g(pwmMutex());
    if (!pwm)
        return;
    for (Output &o : pwm->out) {
        o.running = false;
        o.configured = false;
    }
    pwm->captures.clear();
}

} // namespace detail

// ------------------------------------------------------------ control API

using namespace detail;

PwmOutputState pwmOutput(uint32_t handle, int bit)
{
    PwmOutputState st;
    auto d = simReady().device(handle);
    if (!d)
        return st;
    int lin, digital;
    st.exists = outputOfBit(*d, bit, &lin, &digital);
    if (!st.exists)
        return st;
    st.linChannel = lin;
    st.digitalOutput = digital;
    st.clockHz = clockOf(d->model);
    const int64_t now = simReady().clock.nowUs();
    std::lock_guard<std::mutex> g(pwmMutex());
    // A device whose PWM was never used has no data yet; the answer then holds only what follows
    // from the model.
    if (!d->pwm)
        return st;
    const Output &o = d->pwm->out[bit];
    st.configured = o.configured;
    // Taken from runningAt, so an output whose run time has gone by is reported as stopped.
    st.running = o.runningAt(now);
    st.prescaler = o.prescaler;
    st.precision = o.precision;
    st.pulse = o.pulse;
    st.phase = o.phase;
    st.polarity = o.polarity;
    st.runTimeUs = o.runTimeUs;
    st.frequencyHz = o.frequency(st.clockHz);
    st.dutyPercent = o.activeShare() * 100.0;
    st.highPercent = o.highShare() * 100.0;
    // Pull-ups are kept by position while this call names a mask bit, so the matching position is
    // searched for.
    for (int pos = 0; pos < 8; ++pos)
        if (bitOfPosition(*d, pos) == bit)
            st.pullUp = d->pwm->pullUp[pos];
    return st;
}

// Reports the counters as they stand and does not catch up. They show the state at the last read
// of the capture or the last change on its line, not at this moment.
PwmCaptureState pwmCapture(uint32_t handle, int channel)
{
    PwmCaptureState st;
    auto d = simReady().device(handle);
    if (!d)
        return st;
    std::lock_guard<std::mutex> g(pwmMutex());
    if (!d->pwm)
        return st;
    auto it = d->pwm->captures.find(channel);
    if (it == d->pwm->captures.end())
        return st;
    const Capture &c = it->second;
    st.exists = true;
    st.running = c.running;
    st.stepUs = c.stepUs;
    st.produced = c.produced;
    st.read = c.read;
    st.dropped = c.dropped;
    st.pending = c.pending;
    return st;
}

void setPwmCaptureBuffer(uint64_t periods)
{
    // At least one period must fit. A smaller size takes effect when a capture next stores
    // something; until then its surplus stays readable.
    g_captureBuffer.store(std::max<uint64_t>(1, periods));
}

PwmLineState pwmLine(uint32_t handle, int channel)
{
    PwmLineState st;
    Sim &s = simReady();
    auto d = s.device(handle);
    if (!d || !d->linAt(channel))
        return st;
    const LineView v = lineOf(s, d->linAt(channel));
    const int64_t now = s.clock.nowUs();
    std::lock_guard<std::mutex> g(pwmMutex());
    // lineSignal needs somewhere to report the next change; only the present signal matters here.
    int64_t next = std::numeric_limits<int64_t>::max();
    const Signal sig = lineSignal(v, now, &next);
    st.periodic = sig.periodic;
    st.high = sig.high;
    if (sig.periodic) {
        st.frequencyHz = 1e6 / sig.periodUs;
        st.highPercent = sig.highUs / sig.periodUs * 100.0;
    } else {
        st.highPercent = sig.high ? 100.0 : 0.0;
    }
    return st;
}

// Replaces the script of a source node and starts it from its first step. False for an empty
// script or a name that is no such node, leaving the old script running.
bool setPwmSourceScript(const std::string &node, const std::vector<PwmSourceStep> &steps)
{
    if (steps.empty())
        return false;
    auto src = findNode<PwmSource>(node);
    if (!src)
        return false;
    const LineView v = lineOf(simReady(), src->anchor);
    const int64_t now = simReady().clock.nowUs();
    std::lock_guard<std::mutex> g(pwmMutex());
    // The time up to now is still counted with the old script; after the exchange it could no
    // longer be worked out.
    catchUpLine(v, now);
    src->script = steps;
    for (PwmSourceStep &s : src->script)
        s.holdMs = std::max(1, s.holdMs);
    src->startUs = now;
    return true;
}

} // namespace podsim

// ------------------------------------------------------------------ C API

using namespace podsim;
using namespace podsim::detail;

namespace {

// A setter of configured outputs: PODLINK_ERR_STATE when one under the mask
// was never configured.
template <class Apply>
int setOutputs(Call &c, int handle, uint8_t mask, Apply apply)
{
    return outputCall(c, handle, mask, true, [mask, &apply](Device &, PwmData &p, int64_t) {
        // All outputs are checked before the first is changed, so a refused call leaves every
        // output as it was.
        for (int bit = 0; bit < 8; ++bit)
            if ((mask >> bit & 1) && !p.out[bit].configured)
                return PODLINK_ERR_STATE;
        for (int bit = 0; bit < 8; ++bit)
            if (mask >> bit & 1)
                apply(p.out[bit], bit);
        return PODLINK_OK;
    });
}

} // namespace

namespace {

// A capture call on LIN-port channel `channel`: the device, the view of the
// channel's line, then body(capture data, view, now) under the lock.
template <class Body>
int captureCall(Call &c, int handle, uint8_t channel, Body body)
{
    if (c.faulted())
        return c.injected<int>();
    auto d = usable(c.sim(), handle);
    if (!d)
        return c.ret(PODLINK_ERR_HANDLE);
    // Tells a model without PWM capture (unsupported) from a wrong channel number on a model that
    // has it.
    if (d->pwmCount == 0)
        return c.ret(PODLINK_ERR_UNSUPPORTED);
    if (channel >= d->linCount || channel >= d->pwmCount)
        return c.ret(PODLINK_ERR_PARAM);
    const LineView v = lineOf(c.sim(), d->linAt(channel));
    const int64_t now = c.sim().clock.nowUs();
    std::lock_guard<std::mutex> g(pwmMutex());
    return c.ret(body(dataOf(*d), v, now));
}

} // namespace

extern "C" {

int PWM_Configure(int handle, const PWM_OUTPUT_CONFIG *config)
{
    Call c("PWM_Configure", hKey(handle), -1);
    if (!config) {
        // An injected fault takes precedence over the parameter check. Every early return in these
        // calls asks for it first, as outputCall and captureCall would do so only later.
        if (c.faulted())
            return c.injected<int>();
        return c.ret(PODLINK_ERR_PARAM);
    }
    c.bytes(config, sizeof *config);
    c.args(fmt("0x%02llX", config->ChannelMask));
    const uint8_t mask = config->ChannelMask;
    for (int bit = 0; bit < 8; ++bit) {
        // Only outputs named in the mask are checked; entries of the others may be zero.
        if ((mask >> bit & 1) && (config->Prescaler[bit] == 0 || config->Precision[bit] == 0)) {
            if (c.faulted())
                return c.injected<int>();
            return c.ret(PODLINK_ERR_PARAM);
        }
    }
    return outputCall(c, handle, mask, true, [config, mask](Device &, PwmData &p, int64_t) {
        for (int bit = 0; bit < 8; ++bit) {
            if (!(mask >> bit & 1))
                continue;
            Output &o = p.out[bit];
            // `running` and the end time are left alone, so configuring a running output changes
            // its signal at once without stopping it.
            o.configured = true;
            o.prescaler = config->Prescaler[bit];
            o.precision = config->Precision[bit];
            o.pulse = config->Pulse[bit];
            o.phase = config->Phase[bit];
            o.polarity = config->Polarity[bit] ? 1 : 0;
        }
        return PODLINK_OK;
    });
}

int PWM_StartOutput(int handle, uint8_t mask, uint32_t runTimeUs)
{
    Call c("PWM_StartOutput", hKey(handle), -1);
    c.args(fmt("0x%02llX", mask) + ", " + std::to_string(runTimeUs));
    return outputCall(c, handle, mask, true, [mask, runTimeUs](Device &, PwmData &p, int64_t now) {
        for (int bit = 0; bit < 8; ++bit)
            if ((mask >> bit & 1) && !p.out[bit].configured)
                return PODLINK_ERR_STATE;
        for (int bit = 0; bit < 8; ++bit) {
            if (!(mask >> bit & 1))
                continue;
            Output &o = p.out[bit];
            o.running = true;
            o.runTimeUs = runTimeUs;
            // Starting a running output again counts its time anew from now. Example: 500000 ends
            // it half a second from now, without any event: lineSignal sees that the end has
            // passed.
            o.endUs = runTimeUs ? now + int64_t(runTimeUs) : 0;
        }
        return PODLINK_OK;
    });
}

int PWM_StopOutput(int handle, uint8_t mask)
{
    Call c("PWM_StopOutput", hKey(handle), -1);
    c.args(fmt("0x%02llX", mask));
    // Unconfigured outputs may be stopped too. The settings are kept, so PWM_StartOutput can
    // follow directly.
    return outputCall(c, handle, mask, false, [mask](Device &, PwmData &p, int64_t) {
        for (int bit = 0; bit < 8; ++bit)
            if (mask >> bit & 1)
                p.out[bit].running = false;
        return PODLINK_OK;
    });
}


int PWM_SetDuty(int handle, uint8_t mask, const uint16_t *pulse)
{
    Call c("PWM_SetDuty", hKey(handle), -1);
    // `pulse` needs eight entries whatever the mask says, because the log line lists them all. The
    // entry used for an output is that of its mask bit.
    c.args(fmt("0x%02llX", mask) + ", " + valueList(pulse));
    if (!pulse) {
        if (c.faulted())
            return c.injected<int>();
        return c.ret(PODLINK_ERR_PARAM);
    }
    return setOutputs(c, handle, mask, [pulse](Output &o, int bit) { o.pulse = pulse[bit]; });
}

int PWM_SetFrequency(int handle, uint8_t mask, const uint16_t *prescaler, const uint16_t *precision)
{
    Call c("PWM_SetFrequency", hKey(handle), -1);
    c.args(fmt("0x%02llX", mask) + ", " + valueList(prescaler) + ", " + valueList(precision));
    bool valid = prescaler && precision;
    // The loop tests `valid` first, so null arrays are never read.
    for (int bit = 0; valid && bit < 8; ++bit)
        if ((mask >> bit & 1) && (prescaler[bit] == 0 || precision[bit] == 0))
            valid = false;
    if (!valid) {
        if (c.faulted())
            return c.injected<int>();
        return c.ret(PODLINK_ERR_PARAM);
    }
    // The pulse stays as it is, so a new precision also changes the duty: pulse 500 falls from 50
    // to 25 % when the precision goes from 1000 to 2000.
    return setOutputs(c, handle, mask, [prescaler, precision](Output &o, int bit) {
        o.prescaler = prescaler[bit];
        o.precision = precision[bit];
    });
}

int PWM_SetPhase(int handle, uint8_t mask, const uint16_t *phase)
{
    Call c("PWM_SetPhase", hKey(handle), -1);
    c.args(fmt("0x%02llX", mask) + ", " + valueList(phase));
    if (!phase) {
        if (c.faulted())
            return c.injected<int>();
        return c.ret(PODLINK_ERR_PARAM);
    }
    return setOutputs(c, handle, mask, [phase](Output &o, int bit) { o.phase = phase[bit]; });
}

int PWM_SetPullUp(int handle, uint8_t output, uint8_t on)
{
    Call c("PWM_SetPullUp", hKey(handle), output);
    c.args(std::to_string(on));
    return deviceCall(c, handle, PODLINK_ERR_HANDLE, [output, on](const std::shared_ptr<Device> &d) {
        // `output` is a position, not a mask bit; 255 means every position the model has.
        const bool all = output == 255;
        if (!all && bitOfPosition(*d, output) < 0)
            return PODLINK_ERR_PARAM;
        // No capture is brought up to date here, because pull-ups play no part in the line signal.
        std::lock_guard<std::mutex> g(pwmMutex());
        PwmData &p = dataOf(*d);
        for (int pos = 0; pos < 8; ++pos)
            if ((all && bitOfPosition(*d, pos) >= 0) || pos == output)
                p.pullUp[pos] = on != 0;
        return PODLINK_OK;
    });
}

int PWM_StopChannel(int handle, uint8_t channel)
{
    Call c("PWM_StopChannel", hKey(handle), channel);
    if (c.faulted())
        return c.injected<int>();
    auto d = usable(c.sim(), handle);
    if (!d)
        return c.ret(PODLINK_ERR_HANDLE);
    if (channel >= d->pwmCount)
        return c.ret(PODLINK_ERR_PARAM);
    const int bit = bitOfPosition(*d, channel);
    // A channel within the device's count but without an output has nothing to stop, which counts
    // as success.
    if (bit < 0)
        return c.ret(PODLINK_OK);
    int lin, digital;
    outputOfBit(*d, bit, &lin, &digital);
    // A digital output is on no line; the empty view turns the catch-up below into a no-op.
    const LineView v = lin >= 0 ? lineOf(c.sim(), d->linAt(lin)) : LineView();
    const int64_t now = c.sim().clock.nowUs();
    std::lock_guard<std::mutex> g(pwmMutex());
    catchUpLine(v, now);
    dataOf(*d).out[bit].running = false;
    return c.ret(PODLINK_OK);
}


int PWM_StartCapture(int handle, uint8_t channel, uint8_t stepUs)
{
    Call c("PWM_StartCapture", hKey(handle), channel);
    c.args(std::to_string(stepUs));
    if (stepUs == 0) {
        if (c.faulted())
            return c.injected<int>();
        return c.ret(PODLINK_ERR_PARAM);
    }
    return captureCall(c, handle, channel, [channel, stepUs](PwmData &p, const LineView &, int64_t now) {
        Capture &cap = p.captures[channel];
        // A restart discards unread periods and all counters. Counting begins at this moment, with
        // the first period starting now wherever the wave stands.
        cap = Capture();
        cap.running = true;
        cap.stepUs = stepUs;
        cap.originUs = now;
        cap.lastUs = now;
        return PODLINK_OK;
    });
}

int PWM_ReadCapture(int handle, uint8_t channel, uint32_t *word)
{
    Call c("PWM_ReadCapture", hKey(handle), channel);
    if (!word) {
        if (c.faulted())
            return c.injected<int>();
        return c.ret(PODLINK_ERR_PARAM);
    }
    uint32_t value = 0;
    const int r = captureCall(c, handle, channel, [channel, &value](PwmData &p, const LineView &v, int64_t now) {
        auto it = p.captures.find(channel);
        // A stopped capture is refused like one never started, so its unread periods can no longer
        // be fetched.
        if (it == p.captures.end() || !it->second.running)
            return PODLINK_ERR_STATE;
        // Only brings the capture up to date. The word below describes the line at this moment and
        // takes nothing from the stored periods.
        catchUp(it->second, v, now);
        int64_t next = std::numeric_limits<int64_t>::max();
        const PWM_CAPTURE_SAMPLE s = sampleOf(lineSignal(v, now, &next), it->second.stepUs);
        // Low time in the lower half, high time in the upper. Example: 1 kHz at 30 % with a step
        // of 1 µs is low 700, high 300 and gives 0x012C02BC.
        value = uint32_t(s.LowTime) | uint32_t(s.HighTime) << 16;
        return PODLINK_OK;
    });
    if (r == PODLINK_OK)
        *word = value;
    return r;
}

int PWM_ReadCaptureSamples(int handle, uint8_t channel, PWM_CAPTURE_SAMPLE *samples, int capacity)
{
    Call c("PWM_ReadCaptureSamples", hKey(handle), channel);
    c.args(std::to_string(capacity));
    if (!samples || capacity <= 0) {
        if (c.faulted())
            return c.injected<int>();
        return c.ret(PODLINK_ERR_PARAM);
    }
    int written = 0;
    const int r =
        captureCall(c, handle, channel, [&c, channel, samples, capacity, &written](PwmData &p, const LineView &v,
                                                                                    int64_t now) {
            auto it = p.captures.find(channel);
            if (it == p.captures.end() || !it->second.running)
                return PODLINK_ERR_STATE;
            Capture &cap = it->second;
            catchUp(cap, v, now);
            // Unpacks the runs, oldest first, into one sample per period. A run larger than the
            // space left is taken in part and continues at the next read.
            while (written < capacity && !cap.runs.empty()) {
                Run &run = cap.runs.front();
                const uint64_t take = std::min<uint64_t>(run.count, uint64_t(capacity - written));
                for (uint64_t i = 0; i < take; ++i)
                    samples[written++] = run.sample;
                run.count -= take;
                cap.pending -= take;
                if (run.count == 0)
                    cap.runs.pop_front();
            }
            cap.read += uint64_t(written);
            // Polling an empty capture would fill the log, so such reads are recorded only on
            // request.
            if (written == 0 && !c.sim().log.logEmptyReads.load())
                c.skipLog();
            return written;
        });
    return r;
}

int PWM_StopCapture(int handle, uint8_t channel)
{
    Call c("PWM_StopCapture", hKey(handle), channel);
    if (c.faulted())
        return c.injected<int>();
    auto d = usable(c.sim(), handle);
    if (!d)
        return c.ret(PODLINK_ERR_HANDLE);
    if (channel >= d->pwmCount)
        return c.ret(PODLINK_ERR_PARAM);
    // Periods since the last catch-up are not counted any more. Stopping a capture that does not
    // exist succeeds and creates no data.
    std::lock_guard<std::mutex> g(pwmMutex());
    if (d->pwm) {
        auto it = d->pwm->captures.find(channel);
        if (it != d->pwm->captures.end())
            it->second.running = false;
    }
    return c.ret(PODLINK_OK);
}

} // extern "C"

// The adapter setting its own outputs (a stored CAN-to-PWM image run without
// a host): configure the outputs of `mask` that exist and start or stop them.
// A zero prescaler or precision is refused as PWM_Configure refuses it.
int autorunPwm(Device &d, uint8_t mask, uint16_t prescaler, uint16_t precision, uint16_t pulse, uint16_t phase,
               uint8_t polarity, bool run)
{
    // Bits without an output are dropped here, where PWM_Configure would refuse the call; it fails
    // only if none is left.
    mask = uint8_t(mask & outputMask(d));
    if (mask == 0 || prescaler == 0 || precision == 0)
        return PODLINK_ERR_PARAM;
    std::vector<LineView> lines;
    for (int bit = 0; bit < 8; ++bit) {
        int lin, digital;
        if ((mask >> bit & 1) && outputOfBit(d, bit, &lin, &digital) && lin >= 0)
            lines.push_back(lineOf(simReady(), d.linAt(lin)));
    }
    const int64_t now = simReady().clock.nowUs();
    std::lock_guard<std::mutex> g(pwmMutex());
    // As in outputCall, captures must count the past before the settings change.
    for (auto &v : lines)
        catchUpLine(v, now);
    PwmData &p = dataOf(d);
    for (int bit = 0; bit < 8; ++bit) {
        if (!(mask >> bit & 1))
            continue;
        Output &o = p.out[bit];
        o.configured = true;
        o.prescaler = prescaler;
        o.precision = precision;
        o.pulse = pulse;
        o.phase = phase;
        o.polarity = polarity ? 1 : 0;
        // There is no run time in this path: a started output is endless, and an earlier time
        // limit is cleared.
        o.running = run;
        o.runTimeUs = 0;
        o.endUs = 0;
    }
    return PODLINK_OK;
}
