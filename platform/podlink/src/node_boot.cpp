// "canBootNode" and "linBootNode": target nodes with the maker's boot loader
// on a CAN or a LIN bus (the protocol itself is BootTarget's).
#include "api.h"
#include "boot.h"

#include <cstring>

namespace podsim {
namespace detail {

namespace {

class HasBootTarget
{
public:
    explicit HasBootTarget(const BootNodeConfig &cfg)
        : target(cfg)
    {
    }
    virtual ~HasBootTarget() = default;
    BootTarget target;
};

// On CAN: requests on requestId in the format of `extended`, answers on
// responseId in the same format, 8 data bytes each, at the node's rate.
class CanBootNode : public Node, public CanListener, public HasBootTarget
{
public:
    CanBootNode(std::shared_ptr<CanChannel> a, const BootNodeConfig &cfg)
        : HasBootTarget(cfg)
        , anchor(std::move(a))
    {
    }

    std::weak_ptr<Node> selfRef;

    void start(int64_t) override {}

    void onCanFrame(const CanChannel &, const CANFD_MSG &f, int64_t endUs, uint32_t nbr, uint32_t) override
    {
        if (!enabled.load() || (nbr != 0 && !ratesMatch(canNbr.load(), nbr, 0.01)))
            return;
        const BootNodeConfig &s = target.config();
        const bool ext = f.ID & 0x80000000u;
        if ((f.ID & 0x40000000u) || ext != s.extended || (f.ID & 0x1FFFFFFFu) != (s.requestId & 0x1FFFFFFFu)
            || f.DLC != 8)
            return;
        const BootTarget::Reply r = target.onRequest(f.Data, endUs);
        if (!r.any)
            return;
        CANFD_MSG out;
        std::memset(&out, 0, sizeof out);
        out.ID = (s.responseId & 0x1FFFFFFFu) | (s.extended ? 0x80000000u : 0);
        out.DLC = 8;
        std::memcpy(out.Data, r.payload, 8);
        // The answer goes out from the scheduler: the bus is busy with the
        // request while this runs.
        std::weak_ptr<Node> self = selfRef;
        const uint64_t g = gen.load();
        sim().sched.post(r.readyUs, [self, g, out](int64_t at) {
            auto me = std::static_pointer_cast<CanBootNode>(self.lock());
            if (!me || me->gen.load() != g || !me->enabled.load())
                return;
            if (auto bus = busOf(*me->anchor))
                bus->transmit(nullptr, &out, 1, at, me->canNbr.load(), me->canDbr.load());
        });
    }

private:
    std::shared_ptr<CanChannel> anchor;
};

// On LIN: requests are master writes on requestId; the answer waits for
// the master's next header on responseId.
class LinBootNode : public LinNode, public HasBootTarget
{
public:
    LinBootNode(std::shared_ptr<LinChannel> a, const BootNodeConfig &cfg)
        : HasBootTarget(cfg)
        , anchor(std::move(a))
    {
    }

    void start(int64_t) override {}

    bool respond(uint8_t id, uint8_t *data, uint8_t *length, bool *enhanced, int64_t atUs) override
    {
        std::lock_guard<std::mutex> g(m);
        if (id != (target.config().responseId & 0x3F) || !pending.any || atUs < pending.readyUs)
            return false;
        std::memcpy(data, pending.payload, 8);
        pending.any = false;
        *length = 8;
        *enhanced = false;
        return true;
    }

    void onFrame(uint8_t id, const uint8_t *data, uint8_t length) override
    {
        if (id != (target.config().requestId & 0x3F) || length != 8)
            return;
        const BootTarget::Reply r = target.onRequest(data, sim().clock.nowUs());
        std::lock_guard<std::mutex> g(m);
        if (r.any)
            pending = r;
        else if (data[0] == target.config().nad || data[0] == 0x7F)
            pending.any = false; // a new request of this node: an old answer is gone
    }

private:
    std::shared_ptr<LinChannel> anchor;
    std::mutex m;
    BootTarget::Reply pending;
};

} // namespace

std::shared_ptr<Node> makeCanBootNode(std::shared_ptr<CanChannel> anchor, const BootNodeConfig &cfg)
{
    auto n = std::make_shared<CanBootNode>(anchor, cfg);
    n->selfRef = n;
    std::lock_guard<std::mutex> g(anchor->m);
    anchor->listeners.push_back(std::weak_ptr<CanListener>(std::static_pointer_cast<CanListener>(n)));
    return n;
}

std::shared_ptr<LinNode> makeLinBootNode(std::shared_ptr<LinChannel> anchor, const BootNodeConfig &cfg)
{
    return std::make_shared<LinBootNode>(std::move(anchor), cfg);
}

BootTarget *bootTargetOf(Node &node)
{
    auto *t = dynamic_cast<HasBootTarget *>(&node);
    return t ? &t->target : nullptr;
}

namespace {

std::shared_ptr<Node> findNode(const std::string &name)
{
    Sim &s = simReady();
    std::shared_lock<std::shared_mutex> g(s.regMutex);
    for (auto &n : s.nodes)
        if (n->name == name)
            return n;
    return nullptr;
}

} // namespace

} // namespace detail

using namespace detail;

std::string addBootNode(BusKind kind, uint32_t handle, int channel, const BootNodeConfig &cfg, const std::string &name,
                        std::string *error)
{
    Sim &s = simReady();
    std::unique_lock<std::shared_mutex> g(s.regMutex);
    return s.addNodeLocked(kind == BusKind::Can ? "canBootNode" : "linBootNode", handle, channel, name, true, error, &cfg);
}

BootNodeState bootNodeState(const std::string &name)
{
    auto n = findNode(name);
    BootTarget *t = n ? bootTargetOf(*n) : nullptr;
    return t ? t->state() : BootNodeState();
}

bool failBootCommand(const std::string &name, uint8_t command, uint8_t status, int count)
{
    auto n = findNode(name);
    BootTarget *t = n ? bootTargetOf(*n) : nullptr;
    if (!t)
        return false;
    t->failCommand(command, status, count);
    return true;
}

bool setBootNodeBufferSize(const std::string &name, uint32_t bufferSize)
{
    auto n = findNode(name);
    BootTarget *t = n ? bootTargetOf(*n) : nullptr;
    if (!t)
        return false;
    t->setBufferSize(bufferSize);
    return true;
}

} // namespace podsim
