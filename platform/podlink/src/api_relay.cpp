// The adapter's own CAN relays between CAN1 and CAN2: the fixed relays
// (0x01 CAN1 to CAN2, 0x10 CAN2 to CAN1, 0x11 both ways) and the relay
// image stored in the default user area (0x88), switched by CAN_SetRelay /
// CANFD_SetRelay (0 off). A frame heard on one side goes out on the other
// side's bus when its last bit has passed (the sending channel reports it
// with the sent bit); frames the relay puts on a bus are never relayed again (so a relay between two channels of one bus does
// not loop).
#include "api.h"
#include "autorun.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace {

using namespace podsim::detail;

constexpr uint32_t kRelayMagic = 0x7BB0F5C0u;
constexpr uint32_t kRelayType = 0x00030002u;

#pragma pack(push, 1)
struct RelaySide {
    uint32_t id;
    uint8_t reserved0[8];
    uint8_t flags;
    uint8_t reserved1[2];
    uint8_t len;
    uint8_t data[64];
};
struct RelayRule {
    RelaySide side[2];
    uint32_t periodMs;
    uint8_t convert;
    uint8_t dataType;
    uint16_t reserved;
};
#pragma pack(pop)
static_assert(sizeof(RelayRule) == 168, "relay rule record");

thread_local bool t_relaying = false;

class AdapterRelay;

class RelayTap : public CanListener
{
public:
    RelayTap(AdapterRelay *owner, int side) : m_owner(owner), m_side(side) {}
    void onCanFrame(const CanChannel &at, const CANFD_MSG &frame, int64_t endUs, uint32_t nbr, uint32_t dbr) override;

private:
    AdapterRelay *m_owner;
    int m_side;
};

class AdapterRelay : public std::enable_shared_from_this<AdapterRelay>
{
public:
    uint8_t code = 0;
    bool filterOut = false;
    std::vector<RelayRule> rules;
    std::vector<int64_t> lastFireUs;
    std::shared_ptr<CanChannel> ch[2];
    std::shared_ptr<RelayTap> tap[2];
    std::mutex m;

    void heard(int side, const CanChannel &at, const CANFD_MSG &f, int64_t endUs, uint32_t nbr)
    {
        if (t_relaying || !at.initialised || !ratesMatch(at.nbr, nbr, 0.01))
            return;
        if (&at != ch[side].get())
            return;
        const bool forward = (side == 0 && (code == 0x01 || code == 0x11)) ||
                             (side == 1 && (code == 0x10 || code == 0x11)) || code == 0x88;
        if (!forward)
            return;
        CANFD_MSG out = f;
        out.Flags &= 0x07;
        if (code == 0x88 && !applyRules(side, f, endUs, &out))
            return;
        std::weak_ptr<AdapterRelay> self = shared_from_this();
        const int dest = side == 0 ? 1 : 0;
        sim().sched.post(endUs, [self, dest, out](int64_t due) {
            auto r = self.lock();
            if (!r)
                return;
            auto dst = r->ch[dest];
            auto bus = dst ? dst->bus.lock() : nullptr;
            if (!bus)
                return;
            uint32_t nbr2, dbr2;
            {
                std::lock_guard<std::mutex> g(dst->m);
                if (!dst->initialised)
                    return;
                nbr2 = dst->nbr;
                dbr2 = dst->dbr;
            }
            // The sending channel reports what the relay put on its bus as
            // sent frames, so a view of that channel shows the relayed traffic.
            t_relaying = true;
            bus->transmit(dst.get(), &out, 1, due, nbr2, dbr2, nullptr, r->tap[dest].get(), true);
            t_relaying = false;
        });
    }

    bool applyRules(int side, const CANFD_MSG &f, int64_t nowUs, CANFD_MSG *out)
    {
        std::lock_guard<std::mutex> g(m);
        for (size_t i = 0; i < rules.size(); ++i) {
            const RelayRule &r = rules[i];
            const bool starts = (side == 0 && (r.convert == 0 || r.convert == 2)) ||
                                (side == 1 && (r.convert == 1 || r.convert == 2));
            if (!starts)
                continue;
            const RelaySide &s = r.side[side];
            if ((s.id & 0x1FFFFFFFu) != (f.ID & 0x1FFFFFFFu) || (s.id & 0xC0000000u) != (f.ID & 0xC0000000u))
                continue;
            const int len = std::min<int>(s.len, 64);
            if (len && (f.DLC < len || std::memcmp(s.data, f.Data, size_t(len)) != 0))
                continue;
            if (r.periodMs && lastFireUs[i] >= 0 && nowUs - lastFireUs[i] < int64_t(r.periodMs) * 1000)
                return false;
            lastFireUs[i] = nowUs;
            const RelaySide &d = r.side[side == 0 ? 1 : 0];
            if (r.dataType == 2)
                return false;
            std::memset(out, 0, sizeof *out);
            out->ID = d.id & 0xDFFFFFFFu;
            out->Flags = d.flags & 5;
            if (r.dataType == 0) {
                out->DLC = f.DLC;
                std::memcpy(out->Data, f.Data, 64);
            } else {
                out->DLC = std::min<uint8_t>(d.len, 64);
                std::memcpy(out->Data, d.data, out->DLC);
            }
            return true;
        }
        return !filterOut;
    }
};

void RelayTap::onCanFrame(const CanChannel &at, const CANFD_MSG &frame, int64_t endUs, uint32_t nbr, uint32_t)
{
    m_owner->heard(m_side, at, frame, endUs, nbr);
}

std::mutex g_relayMutex;
std::map<uint32_t, std::shared_ptr<AdapterRelay>> g_relays;

void removeRelay(uint32_t handle)
{
    std::shared_ptr<AdapterRelay> old;
    {
        std::lock_guard<std::mutex> g(g_relayMutex);
        auto it = g_relays.find(handle);
        if (it == g_relays.end())
            return;
        old = it->second;
        g_relays.erase(it);
    }
    for (int s = 0; s < 2; ++s)
        if (old->ch[s]) {
            std::lock_guard<std::mutex> g(old->ch[s]->m);
            auto &ls = old->ch[s]->listeners;
            ls.erase(std::remove_if(ls.begin(), ls.end(),
                                    [&](const std::weak_ptr<CanListener> &w) {
                                        auto l = w.lock();
                                        return !l || l == old->tap[s];
                                    }),
                     ls.end());
        }
}

int applyRelay(const std::shared_ptr<Device> &d, int handle, uint8_t code)
{
    if (code != 0 && code != 0x01 && code != 0x10 && code != 0x11 && code != 0x88)
        return PODLINK_ERR_PARAM;
    removeRelay(uint32_t(handle));
    if (code == 0)
        return PODLINK_OK;
    auto r = std::make_shared<AdapterRelay>();
    r->code = code;
    r->ch[0] = d->canAt(0);
    r->ch[1] = d->canAt(1);
    if (!r->ch[0] || !r->ch[1])
        return PODLINK_ERR_UNSUPPORTED;
    if (code == 0x88) {
        // The stored relay image: refused when the default area holds none.
        std::lock_guard<std::mutex> g(d->m);
        const std::vector<uint8_t> &f = d->defaultFlash;
        uint32_t head[3] = {};
        if (f.size() < 60)
            return PODLINK_ERR_STATE;
        std::memcpy(head, f.data(), 12);
        if (head[0] != kRelayMagic || head[1] != kRelayType)
            return PODLINK_ERR_STATE;
        uint32_t filter = 0, count = 0;
        std::memcpy(&filter, f.data() + 52, 4);
        std::memcpy(&count, f.data() + 56, 4);
        count = std::min<uint32_t>(count, 64);
        if (60 + size_t(count) * sizeof(RelayRule) > f.size())
            return PODLINK_ERR_STATE;
        r->filterOut = filter != 0;
        r->rules.resize(count);
        if (count)
            std::memcpy(r->rules.data(), f.data() + 60, count * sizeof(RelayRule));
        r->lastFireUs.assign(count, -1);
    }
    for (int s = 0; s < 2; ++s) {
        r->tap[s] = std::make_shared<RelayTap>(r.get(), s);
        std::lock_guard<std::mutex> g(r->ch[s]->m);
        r->ch[s]->listeners.push_back(r->tap[s]);
    }
    std::lock_guard<std::mutex> g(g_relayMutex);
    g_relays[uint32_t(handle)] = r;
    return PODLINK_OK;
}

int setRelay(const char *name, int handle, uint8_t code)
{
    Call c(name, hKey(handle), -1);
    c.args(std::to_string(code));
    if (c.faulted())
        return c.injected<int>();
    auto d = usable(c.sim(), handle);
    if (!d)
        return c.ret(PODLINK_ERR_HANDLE);
    return c.ret(applyRelay(d, handle, code));
}

} // namespace

namespace podsim {
namespace detail {

uint8_t relayCodeOf(const Device &d)
{
    std::lock_guard<std::mutex> g(g_relayMutex);
    auto it = g_relays.find(d.handle);
    if (it == g_relays.end())
        return 0;
    // A relay of a device the registry has since replaced is not this one's.
    const std::shared_ptr<AdapterRelay> &r = it->second;
    return r->ch[0] == d.canAt(0) && r->ch[1] == d.canAt(1) ? r->code : 0;
}

} // namespace detail
} // namespace podsim

// The adapter switching its own relay (a stored relay image run without a
// host): as CAN_SetRelay, without a call of the host.
int autorunSetRelay(const std::shared_ptr<Device> &d, uint8_t code)
{
    return applyRelay(d, int(d->handle), code);
}

int CAN_SetRelay(int handle, uint8_t code)
{
    return setRelay("CAN_SetRelay", handle, code);
}

int CANFD_SetRelay(int handle, uint8_t code)
{
    return setRelay("CANFD_SetRelay", handle, code);
}
