// The ELINS and LUMIBUS peers ("elinsSlave", "lumibusSlave"): register
// devices on the bus of the CAN-port channel they hang on, serving their
// device IDs (default 1 and 2) while a channel there runs their protocol.
// Each ID has a register file: writes store bytes from the register address
// on, reads answer them (a counting pattern, ID then 0x01, 0x02, ..., where
// nothing was written). The bus adds acknowledge, checksum and event bits
// (api_elins.cpp). Every 100 ms, while no channel on the bus is master, the
// peer's scripted master writes a running counter to register 0x010 of its
// first ID and reads it back.
#include "core.h"
#include "podlink_sim_elins.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

namespace podsim {
namespace detail {

namespace {

constexpr int kRegisters = 2048;

class RegSlaveNode : public RegBusSlave, public std::enable_shared_from_this<RegSlaveNode>
{
public:
    RegSlaveNode(std::shared_ptr<CanChannel> a, int bus)
        : anchor(std::move(a))
        , m_bus(bus)
    {
    }

    int protocol() const override { return m_bus; }

    void start(int64_t nowUs) override { post(nowUs + kRegBusPollUs, gen.load()); }

    bool serve(int id, int reg, bool read, const uint8_t *data, int length, uint8_t *answer) override
    {
        std::lock_guard<std::mutex> g(m);
        if (std::find(ids.begin(), ids.end(), id) == ids.end())
            return false;
        length = std::clamp(length, 0, 64);
        reg = std::clamp(reg, 0, kRegisters - 1);
        auto &file = registers[id];
        if (file.empty()) {
            file.resize(kRegisters);
            for (int i = 0; i < kRegisters; ++i)
                file[size_t(i)] = i == 0 ? uint8_t(id) : uint8_t(i);
        }
        for (int i = 0; i < length && reg + i < kRegisters; ++i) {
            if (read)
                answer[i] = file[size_t(reg + i)];
            else
                file[size_t(reg + i)] = data[i];
        }
        return true;
    }

    void setIds(const std::vector<int> &list)
    {
        std::lock_guard<std::mutex> g(m);
        ids = list;
    }

    std::vector<uint8_t> dataOf(int id, int reg, int length)
    {
        std::vector<uint8_t> out(size_t(std::clamp(length, 0, 64)));
        serve(id, reg, true, nullptr, int(out.size()), out.data());
        return out;
    }

    std::atomic<bool> scripted{true};

private:
    void post(int64_t due, uint64_t g)
    {
        std::weak_ptr<RegSlaveNode> self = shared_from_this();
        sim().sched.post(due, [self, g](int64_t at) {
            auto me = self.lock();
            if (!me || me->gen.load() != g)
                return;
            if (me->enabled.load() && me->scripted.load())
                me->poll(at);
            me->post(at + kRegBusPollUs, g);
        });
    }

    void poll(int64_t at)
    {
        int id;
        {
            std::lock_guard<std::mutex> g(m);
            if (ids.empty())
                return;
            id = ids.front();
        }
        uint8_t data[4];
        const uint32_t n = counter;
        std::memcpy(data, &n, sizeof data);
        if (regBusScriptedPoll(m_bus, anchor, id, data, int(sizeof data), at))
            ++counter;
    }

    std::shared_ptr<CanChannel> anchor;
    const int m_bus;
    std::mutex m;
    std::vector<int> ids{1, 2};
    std::map<int, std::vector<uint8_t>> registers;
    uint32_t counter = 0;
};

} // namespace

std::shared_ptr<RegBusSlave> makeElinsSlave(std::shared_ptr<CanChannel> anchor)
{
    return std::make_shared<RegSlaveNode>(std::move(anchor), 0);
}

std::shared_ptr<RegBusSlave> makeLumibusSlave(std::shared_ptr<CanChannel> anchor)
{
    return std::make_shared<RegSlaveNode>(std::move(anchor), 1);
}

} // namespace detail

bool setRegBusSlaveIds(const std::string &node, const std::vector<int> &ids)
{
    auto n = detail::findNode<detail::RegSlaveNode>(node);
    if (!n)
        return false;
    n->setIds(ids);
    return true;
}

std::vector<uint8_t> regBusSlaveData(const std::string &node, int id, int reg, int length)
{
    auto n = detail::findNode<detail::RegSlaveNode>(node);
    return n ? n->dataOf(id, reg, length) : std::vector<uint8_t>();
}

bool setRegBusScriptedMaster(const std::string &node, bool on)
{
    auto n = detail::findNode<detail::RegSlaveNode>(node);
    if (!n)
        return false;
    n->scripted = on;
    return true;
}

} // namespace podsim
