// What the adapters run by themselves: schedules, lists, timed sends, PWM
// outputs and captures, relays and stored images, read from the state of
// each channel and device (never from the calls alone: a list that ran out
// or a channel stopped ends its work). The calls that start work are noted
// as they are logged, so each entry can say what started it.
#include "running.h"

#include "podlink_sim_autorun.h"
#include "podlink_sim_pwm.h"
#include "podlink_sim_sent.h"
#include "sent.h"

#include <cstdio>
#include <map>
#include <mutex>
#include <tuple>
#include <unordered_map>

namespace podsim {
namespace detail {

namespace {

// The kind of work each start call starts, and the port it runs on.
struct Starter
{
    const char *port;
    const char *kind;
};

const std::unordered_map<std::string, Starter> &starters()
{
    static const std::unordered_map<std::string, Starter> table = {
        {"CAN_StartSch", {"CAN", "CAN schedule"}},
        {"CANFD_StartSch", {"CAN", "CAN schedule"}},
        {"CAN_SendMsgWithTime", {"CAN", "timed send"}},
        {"CANFD_SendMsgWithTime", {"CAN", "timed send"}},
        {"ELINS_MasterStartSch", {"CAN", "ELINS schedule"}},
        {"LUMIBUS_SendMsg", {"CAN", "LUMIBUS list"}},
        {"MELIBU_SendMsg", {"CAN", "MeLiBu list"}},
        {"MELIBU_SendMsgEx", {"CAN", "MeLiBu list"}},
        // The three UART buses share the channel's one list.
        {"UCAN_SendMsg", {"CAN", "UART list"}},
        {"EUCAN_SendMsg", {"CAN", "UART list"}},
        {"NCAN_SendMsg", {"CAN", "UART list"}},
        {"LIN_EX_MasterStartSch", {"LIN", "LIN schedule"}},
        {"SIF_StartList", {"LIN", "SIF list"}},
        {"SENT_SendMsg", {"LIN", "SENT send queue"}},
        {"SENT_StartFastList", {"LIN", "SENT fast list"}},
        {"SENT_StartFastListEx", {"LIN", "SENT fast list"}},
        {"SENT_SendSlowMsg", {"LIN", "SENT slow list"}},
        {"PWM_StartCapture", {"LIN", "PWM capture"}},
        // The output calls take a mask, not a channel: noted per device.
        {"PWM_StartOutput", {"PWM", "PWM output"}},
        {"CAN_SetRelay", {"DEV", "relay"}},
        {"CANFD_SetRelay", {"DEV", "relay"}},
        // An image the adapter runs by itself while no host has it open
        // (a stored conversion, relay or key image).
        {"DEV_WriteUserData", {"DEV", "stored image"}},
    };
    return table;
}

struct Origin
{
    std::string function;
    int64_t timeUs = 0;
};

using OriginKey = std::tuple<uint32_t, std::string, int>; // handle, kind, channel

std::mutex g_m; // a leaf: nothing else is taken while it is held
std::map<OriginKey, Origin> g_origins;
std::vector<DeviceCloseRecord> g_closes;

Origin originOf(uint32_t handle, const std::string &family, int channel)
{
    std::lock_guard<std::mutex> g(g_m);
    auto it = g_origins.find(OriginKey(handle, family, channel));
    if (it == g_origins.end())
        it = g_origins.find(OriginKey(handle, family, -1));
    return it == g_origins.end() ? Origin() : it->second;
}

void add(std::vector<RunningWorkEntry> &out, uint32_t handle, const char *port, int channel, const std::string &kind,
         const std::string &family)
{
    RunningWorkEntry e;
    e.handle = handle;
    e.port = port;
    e.channel = channel;
    e.kind = kind;
    const Origin o = originOf(handle, family, channel);
    e.startedBy = o.function;
    e.sinceUs = o.timeUs;
    out.push_back(std::move(e));
}

void collect(const std::shared_ptr<Device> &d, std::vector<RunningWorkEntry> &out)
{
    const uint32_t h = d->handle;
    for (const std::shared_ptr<CanChannel> &ch : d->can) {
        bool schedule, timed, elins, lumibus, melibu, uart, ncan, eucan;
        {
            std::lock_guard<std::mutex> g(ch->m);
            schedule = ch->schStreams > 0;
            timed = !ch->timed.empty();
            elins = ch->elins.active && ch->elins.sending;
            lumibus = ch->lumibus.active && ch->lumibus.sending;
            melibu = ch->melibu.active && ch->melibu.sending;
            uart = ch->uart.active && ch->uart.sending;
            ncan = ch->uart.ncan;
            eucan = ch->uart.eucan;
        }
        const int c = ch->index;
        if (schedule)
            add(out, h, "CAN", c, "CAN schedule", "CAN schedule");
        if (timed)
            add(out, h, "CAN", c, "timed send", "timed send");
        if (elins)
            add(out, h, "CAN", c, "ELINS schedule", "ELINS schedule");
        if (lumibus)
            add(out, h, "CAN", c, "LUMIBUS list", "LUMIBUS list");
        if (melibu)
            add(out, h, "CAN", c, "MeLiBu list", "MeLiBu list");
        if (uart)
            add(out, h, "CAN", c, ncan ? "NCAN list" : eucan ? "EUCAN list" : "UART-CAN list", "UART list");
    }
    for (const std::shared_ptr<LinChannel> &ch : d->lin) {
        bool schedule, sif;
        {
            std::lock_guard<std::mutex> g(ch->m);
            schedule = ch->schRunning;
            sif = ch->sif.active && ch->sif.listRunning;
        }
        const int c = ch->index;
        if (schedule)
            add(out, h, "LIN", c, "LIN schedule", "LIN schedule");
        if (sif)
            add(out, h, "LIN", c, "SIF list", "SIF list");
        if (c < d->sentCount) {
            // Brings the channel's transmitter up to now first.
            const SentChannelState st = sentChannelState(h, c);
            bool slow = false, queued = false;
            if (st.running) {
                auto sd = sentOf(*d);
                std::lock_guard<std::mutex> g(sd->m);
                slow = sd->ch[c].slowRunning && !sd->ch[c].slow.empty();
                queued = !sd->ch[c].singles.empty();
            }
            if (st.running && st.triggerListRunning)
                add(out, h, "LIN", c, "SENT fast list", "SENT fast list");
            if (slow)
                add(out, h, "LIN", c, "SENT slow list", "SENT slow list");
            if (queued)
                add(out, h, "LIN", c, "SENT send queue", "SENT send queue");
        }
        if (pwmCapture(h, c).running)
            add(out, h, "LIN", c, "PWM capture", "PWM capture");
    }
    for (int bit = 0; bit < 8; ++bit) {
        const PwmOutputState o = pwmOutput(h, bit);
        if (!o.exists || !o.running)
            continue;
        if (o.linChannel >= 0)
            add(out, h, "LIN", o.linChannel, "PWM output", "PWM output");
        else
            add(out, h, "DO", o.digitalOutput, "PWM output", "PWM output");
    }
    // A stored relay image runs as the relay: one entry, the image.
    const StoredImage image = runningImage(h);
    if (relayCodeOf(*d) != 0 && image != StoredImage::Relay)
        add(out, h, "DEV", -1, "relay", "relay");
    if (image != StoredImage::None)
        add(out, h, "DEV", -1, "stored image", "stored image");
}

std::vector<std::shared_ptr<Device>> devicesOf(const uint32_t *only)
{
    Sim &s = simReady();
    std::vector<std::shared_ptr<Device>> list;
    std::shared_lock<std::shared_mutex> g(s.regMutex);
    for (uint32_t h : s.order) {
        if (only && h != *only)
            continue;
        auto it = s.devices.find(h);
        if (it != s.devices.end())
            list.push_back(it->second);
    }
    return list;
}

std::vector<RunningWorkEntry> query(const uint32_t *only)
{
    std::vector<RunningWorkEntry> out;
    for (const std::shared_ptr<Device> &d : devicesOf(only))
        collect(d, out);
    return out;
}

} // namespace

void noteWorkCall(const CallRecord &call)
{
    const auto &table = starters();
    auto it = table.find(call.function);
    if (it == table.end() || call.handle < 0)
        return;
    // What a refused call would have started does not run: its state says
    // so; the origin is kept only for work the query finds running.
    const int channel = std::string(it->second.port) == "PWM" || std::string(it->second.port) == "DEV" ? -1
                                                                                                      : call.channel;
    std::lock_guard<std::mutex> g(g_m);
    g_origins[OriginKey(uint32_t(call.handle), it->second.kind, channel)] = Origin{call.function, call.timeUs};
}

void noteDeviceClosing(const char *function, const std::shared_ptr<Device> &d)
{
    DeviceCloseRecord r;
    r.handle = d->handle;
    r.function = function;
    r.timeUs = simReady().clock.nowUs();
    collect(d, r.work);
    std::lock_guard<std::mutex> g(g_m);
    g_closes.push_back(std::move(r));
    if (g_closes.size() > 4096)
        g_closes.erase(g_closes.begin());
}

void forgetRunningWork()
{
    std::lock_guard<std::mutex> g(g_m);
    g_origins.clear();
    g_closes.clear();
}

} // namespace detail

using namespace detail;

std::vector<RunningWorkEntry> runningWork()
{
    return query(nullptr);
}

std::vector<RunningWorkEntry> runningWork(uint32_t handle)
{
    return query(&handle);
}

std::string describeWork(const RunningWorkEntry &w)
{
    char head[48];
    std::snprintf(head, sizeof head, "%08X ", unsigned(w.handle));
    std::string text = head;
    if (w.channel >= 0)
        text += w.port + std::to_string(w.channel + 1) + ' ';
    text += w.kind;
    if (!w.startedBy.empty())
        text += " (" + w.startedBy + ')';
    return text;
}

std::vector<DeviceCloseRecord> deviceCloses()
{
    std::lock_guard<std::mutex> g(g_m);
    return g_closes;
}

void clearDeviceCloses()
{
    std::lock_guard<std::mutex> g(g_m);
    g_closes.clear();
}

} // namespace podsim
