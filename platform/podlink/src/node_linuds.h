// The simulated LIN UDS slave (see podlink_sim_linuds.h): the services of
// UdsServer over the LIN transport layer, as a node on a LIN bus.
//
// The bus calls onFrame and respond with its own lock held; the node only
// uses its own lock inside them.
#ifndef PODLINK_NODE_LINUDS_H
#define PODLINK_NODE_LINUDS_H

#include "core.h"
#include "podlink_sim_linuds.h"
#include "uds_server.h"

#include <deque>
#include <memory>
#include <mutex>

namespace podsim {
namespace detail {

class LinUdsSlave : public LinNode, public UdsHost
{
public:
    explicit LinUdsSlave(std::shared_ptr<LinChannel> anchor);

    void start(int64_t) override {}
    bool respond(uint8_t id, uint8_t *data, uint8_t *length, bool *enhanced, int64_t atUs) override;
    void onFrame(uint8_t id, const uint8_t *data, uint8_t length) override;

    void setLink(const LinUdsSlaveConfig &link);
    LinUdsSlaveConfig link();

    // UdsHost (podlink_sim_uds.h); each takes the node's lock.
    void setConfig(const UdsEcuConfig &config) override;
    UdsEcuConfig config() override;
    void setFaults(const UdsEcuFaults &faults) override;
    UdsEcuState state() override;
    void reset() override;
    std::vector<uint8_t> readMemory(uint32_t address, uint32_t length) override;
    bool writeMemory(uint32_t address, const std::vector<uint8_t> &data) override;
    void eraseMemory() override;

    std::shared_ptr<LinChannel> anchor;

private:
    struct Rx
    {
        bool active = false;
        bool functional = false;
        uint32_t expected = 0;
        int nextSn = 1;
        std::vector<uint8_t> data;
    };
    struct Tx
    {
        bool active = false;
        std::vector<uint8_t> pdu;
        size_t offset = 0;
        int sn = 1;
    };
    struct Due
    {
        std::vector<uint8_t> pdu;
        int64_t dueUs = 0;
    };

    void handleRequest(const std::vector<uint8_t> &request, bool functional, int64_t endUs);

    std::mutex m;
    UdsServer m_server;
    LinUdsSlaveConfig m_link;
    Rx m_rx;
    Tx m_tx;
    std::deque<Due> m_queue;
};

std::shared_ptr<Node> makeLinUdsSlave(std::shared_ptr<LinChannel> anchor);

} // namespace detail
} // namespace podsim

#endif
