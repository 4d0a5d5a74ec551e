// The simulated LIN UDS slave (see podlink_sim_linuds.h): the services of
// UdsServer over the LIN transport node (node_lintp.h), as a node on a LIN
// bus. It does not follow the bus's supply.
#ifndef PODLINK_NODE_LINUDS_H
#define PODLINK_NODE_LINUDS_H

#include "core.h"
#include "node_lintp.h"
#include "podlink_sim_linuds.h"
#include "uds_server.h"

#include <memory>
#include <mutex>

namespace podsim {
namespace detail {

class LinUdsSlave : public LinTpNode, public UdsHost
{
public:
    explicit LinUdsSlave(std::shared_ptr<LinChannel> anchor);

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

protected:
    std::vector<Reply> handleRequest(const LinTpSlave::Request &request, int64_t endUs) override;

private:
    UdsServer m_server;
    LinUdsSlaveConfig m_link;
};

std::shared_ptr<Node> makeLinUdsSlave(std::shared_ptr<LinChannel> anchor);

} // namespace detail
} // namespace podsim

#endif
