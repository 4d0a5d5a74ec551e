// The simulated LIN UDS slave: the services of UdsServer carried over the
// LIN transport layer. It hears the master's request frames (0x3C), answers
// response headers (0x3D) with its single, first and consecutive frames when
// an answer is due, and keeps the memory image of the server.
#include "node_linuds.h"

#include <algorithm>
#include <cstring>

namespace podsim {
namespace detail {

LinUdsSlave::LinUdsSlave(std::shared_ptr<LinChannel> a)
    : anchor(std::move(a))
{
}

void LinUdsSlave::onFrame(uint8_t id, const uint8_t *data, uint8_t length)
{
    std::lock_guard<std::mutex> g(m);
    if (id != (m_link.requestId & 0x3F) || length != 8)
        return;
    const uint8_t nad = data[0];
    const bool functional = nad == 0x7E;
    if (nad != m_link.nad && nad != 0x7F && !functional)
        return;
    // A frame ends about one frame time after the master started it.
    const int64_t endUs = sim().clock.nowUs() + linFrameUs(8, baud.load(), 13);
    const uint8_t pci = data[1];
    switch (pci >> 4) {
    case 0x0: {
        const int n = pci & 0x0F;
        m_rx.active = false;
        if (n < 1 || n > 6)
            return;
        handleRequest(std::vector<uint8_t>(data + 2, data + 2 + n), functional, endUs);
        return;
    }
    case 0x1: {
        const uint32_t total = uint32_t(pci & 0x0F) << 8 | data[2];
        if (total < 7) {
            m_rx.active = false;
            return;
        }
        m_rx.active = true;
        m_rx.functional = functional;
        m_rx.expected = total;
        m_rx.nextSn = 1;
        m_rx.data.assign(data + 3, data + 8);
        return;
    }
    case 0x2: {
        if (!m_rx.active)
            return;
        if ((pci & 0x0F) != m_rx.nextSn) {
            m_rx.active = false;  // a lost frame: the request is dropped
            return;
        }
        m_rx.nextSn = (m_rx.nextSn + 1) & 0x0F;
        const size_t take = std::min<size_t>(6, m_rx.expected - m_rx.data.size());
        m_rx.data.insert(m_rx.data.end(), data + 2, data + 2 + take);
        if (m_rx.data.size() >= m_rx.expected) {
            m_rx.active = false;
            handleRequest(m_rx.data, m_rx.functional, endUs);
        }
        return;
    }
    default:
        return;
    }
}

void LinUdsSlave::handleRequest(const std::vector<uint8_t> &request, bool functional, int64_t endUs)
{
    // A new request cancels an answer that is still due or under way.
    m_queue.clear();
    m_tx = Tx();
    auto answers = m_server.handle(request.data(), request.size(), functional, endUs);
    if (functional)
        return;  // functional requests are not answered on LIN
    for (auto &a : answers)
        m_queue.push_back(Due{std::move(a.pdu), endUs + a.afterUs});
}

bool LinUdsSlave::respond(uint8_t id, uint8_t *data, uint8_t *length, bool *enhanced, int64_t atUs)
{
    std::lock_guard<std::mutex> g(m);
    if (id != (m_link.responseId & 0x3F))
        return false;
    if (!m_tx.active) {
        if (m_queue.empty() || m_queue.front().dueUs > atUs)
            return false;
        m_tx.active = true;
        m_tx.pdu = std::move(m_queue.front().pdu);
        m_tx.offset = 0;
        m_tx.sn = 1;
        m_queue.pop_front();
    }
    std::memset(data, 0xFF, 8);
    data[0] = m_link.nad;
    const size_t n = m_tx.pdu.size();
    if (m_tx.offset == 0 && n <= 6) {
        data[1] = uint8_t(n);
        std::memcpy(data + 2, m_tx.pdu.data(), n);
        m_tx = Tx();
    } else if (m_tx.offset == 0) {
        data[1] = uint8_t(0x10 | ((n >> 8) & 0x0F));
        data[2] = uint8_t(n & 0xFF);
        std::memcpy(data + 3, m_tx.pdu.data(), 5);
        m_tx.offset = 5;
    } else {
        const size_t take = std::min<size_t>(6, n - m_tx.offset);
        data[1] = uint8_t(0x20 | m_tx.sn);
        std::memcpy(data + 2, m_tx.pdu.data() + m_tx.offset, take);
        m_tx.offset += take;
        m_tx.sn = (m_tx.sn + 1) & 0x0F;
        if (m_tx.offset >= n)
            m_tx = Tx();
    }
    *length = 8;
    *enhanced = false;
    return true;
}

void LinUdsSlave::setLink(const LinUdsSlaveConfig &link)
{
    std::lock_guard<std::mutex> g(m);
    m_link = link;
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
    m_queue.clear();
    m_tx = Tx();
    m_rx = Rx();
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
