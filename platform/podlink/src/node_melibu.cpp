// The MeLiBu peer ("melibuSlave"): a light controller on the bus of the CAN-port
// channel it hangs on. It serves its slave addresses (default 0x01, 0x02 and
// 0x10) while that channel runs MeLiBu: write frames store their data per
// address, read frames are answered with the stored bytes, or with a counting
// pattern (address, then 0x01, 0x02, ...) for an address never written; the
// bus adds the node's acknowledge byte and the CRC (api_melibu.cpp).
#include "core.h"
#include "podlink_sim_melibu.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <set>

namespace podsim {
namespace detail {

namespace {

class MelibuSlaveNode : public MelibuSlave
{
public:
    explicit MelibuSlaveNode(std::shared_ptr<CanChannel> a)
        : anchor(std::move(a))
    {
    }

    void start(int64_t) override {}

    bool serve(int, int address, bool read, const uint8_t *data, int length, uint8_t *answer) override
    {
        std::lock_guard<std::mutex> g(m);
        if (!addresses.count(address))
            return false;
        length = std::clamp(length, 0, 128);
        if (read) {
            auto it = stored.find(address);
            for (int i = 0; i < length; ++i) {
                if (it != stored.end() && i < int(it->second.size()))
                    answer[i] = it->second[size_t(i)];
                else
                    answer[i] = i == 0 ? uint8_t(address) : uint8_t(i);
            }
        } else {
            stored[address].assign(data, data + length);
        }
        return true;
    }

    void setAddresses(const std::vector<int> &list)
    {
        std::lock_guard<std::mutex> g(m);
        addresses.clear();
        for (int a : list)
            addresses.insert(a & 0xFF);
    }

    std::vector<uint8_t> dataOf(int address)
    {
        std::lock_guard<std::mutex> g(m);
        auto it = stored.find(address);
        return it == stored.end() ? std::vector<uint8_t>() : it->second;
    }

private:
    std::shared_ptr<CanChannel> anchor;
    std::mutex m;
    std::set<int> addresses{0x01, 0x02, 0x10};
    std::map<int, std::vector<uint8_t>> stored;
};

} // namespace

std::shared_ptr<MelibuSlave> makeMelibuSlave(std::shared_ptr<CanChannel> anchor)
{
    return std::make_shared<MelibuSlaveNode>(std::move(anchor));
}

} // namespace detail

bool setMelibuSlaveAddresses(const std::string &node, const std::vector<int> &addresses)
{
    auto n = detail::findNode<detail::MelibuSlaveNode>(node);
    if (!n)
        return false;
    n->setAddresses(addresses);
    return true;
}

std::vector<uint8_t> melibuSlaveData(const std::string &node, int address)
{
    auto n = detail::findNode<detail::MelibuSlaveNode>(node);
    return n ? n->dataOf(address) : std::vector<uint8_t>();
}

} // namespace podsim
