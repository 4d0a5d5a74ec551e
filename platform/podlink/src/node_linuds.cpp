// The simulated LIN UDS slave: the services of UdsServer carried over the
// LIN transport node, which hears the master's request frames (0x3C) and
// answers response headers (0x3D) with single, first and consecutive frames
// when an answer is due; the node keeps the memory image of the server.
#include "node_linuds.h"

namespace podsim {
namespace detail {

LinUdsSlave::LinUdsSlave(std::shared_ptr<LinChannel> a)
    : LinTpNode(std::move(a), 0x01, false)
{
}

std::vector<LinTpNode::Reply> LinUdsSlave::handleRequest(const LinTpSlave::Request &request, int64_t endUs)
{
    auto answers = m_server.handle(request.pdu.data(), request.pdu.size(), request.functional, endUs);
    std::vector<Reply> out;
    for (auto &a : answers)
        out.push_back(Reply{std::move(a.pdu), a.afterUs});
    return out;
}

void LinUdsSlave::setLink(const LinUdsSlaveConfig &link)
{
    {
        std::lock_guard<std::mutex> g(m);
        m_link = link;
    }
    setIds(link.requestId, link.responseId);
    setNad(link.nad);
}

LinUdsSlaveConfig LinUdsSlave::link()
{
    std::lock_guard<std::mutex> g(m);
    return m_link;
}

void LinUdsSlave::setConfig(const UdsEcuConfig &config)
{
    std::lock_guard<std::mutex> g(m);
    m_server.setConfig(config);
}

UdsEcuConfig LinUdsSlave::config()
{
    std::lock_guard<std::mutex> g(m);
    return m_server.config();
}

void LinUdsSlave::setFaults(const UdsEcuFaults &faults)
{
    std::lock_guard<std::mutex> g(m);
    m_server.setFaults(faults);
}

UdsEcuState LinUdsSlave::state()
{
    std::lock_guard<std::mutex> g(m);
    return m_server.state();
}

void LinUdsSlave::reset()
{
    std::lock_guard<std::mutex> g(m);
    m_server.reset();
    tp.reset();
}

std::vector<uint8_t> LinUdsSlave::readMemory(uint32_t address, uint32_t length)
{
    std::lock_guard<std::mutex> g(m);
    return m_server.readMemory(address, length);
}

bool LinUdsSlave::writeMemory(uint32_t address, const std::vector<uint8_t> &data)
{
    std::lock_guard<std::mutex> g(m);
    return m_server.writeMemory(address, data.data(), data.size(), false);
}

void LinUdsSlave::eraseMemory()
{
    std::lock_guard<std::mutex> g(m);
    m_server.eraseAll();
}

std::shared_ptr<Node> makeLinUdsSlave(std::shared_ptr<LinChannel> anchor)
{
    return std::make_shared<LinUdsSlave>(std::move(anchor));
}

} // namespace detail

bool setLinUdsSlaveConfig(const std::string &node, const LinUdsSlaveConfig &config)
{
    auto s = detail::findNode<detail::LinUdsSlave>(node);
    if (s)
        s->setLink(config);
    return bool(s);
}

bool linUdsSlaveConfig(const std::string &node, LinUdsSlaveConfig *config)
{
    auto s = detail::findNode<detail::LinUdsSlave>(node);
    if (s && config)
        *config = s->link();
    return bool(s);
}

} // namespace podsim
