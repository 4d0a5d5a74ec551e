// The simulated UDS ECU on a CAN bus (see node_uds.h) and its control API
// (podlink_sim_uds.h).
#include "node_uds.h"

#include <algorithm>

namespace podsim {
namespace detail {

namespace {

const int64_t kFlowControlDelayUs = 200;    // from a first frame or block end to the ECU's flow control
const int64_t kFlowControlWaitUs = 1000000; // N_Bs of the ECU
const uint32_t kLargestRequest = 16384;     // longer requests are refused with an overflow flow control
const int64_t kWaitIntervalUs = 500000;     // between the "wait" flow controls of the fault hook

} // namespace

CanUdsEcu::CanUdsEcu(std::shared_ptr<CanChannel> a)
    : anchor(std::move(a))
{
}

void CanUdsEcu::start(int64_t nowUs)
{
    (void)nowUs;
}

void CanUdsEcu::post(int64_t due, std::function<void(CanUdsEcu &, int64_t)> fn)
{
    std::weak_ptr<CanUdsEcu> self = selfRef;
    const uint64_t g = gen.load();
    sim().sched.post(due, [self, g, fn](int64_t at) {
        auto me = self.lock();
        if (!me || me->gen.load() != g)
            return;
        fn(*me, at);
    });
}

void CanUdsEcu::sendFrame(const CANFD_MSG &frame, int64_t atUs)
{
    if (!enabled.load())
        return;
    if (auto bus = busOf(*anchor))
        bus->transmit(nullptr, &frame, 1, atUs, 0, 0, nullptr, this);
}

isotp::TxFormat CanUdsEcu::replyFormat(const CANFD_MSG &frame) const
{
    const UdsEcuConfig &c = m_server.config();
    isotp::TxFormat f;
    f.id = c.extendedIds ? ((c.responseId & 0x1FFFFFFFu) | 0x80000000u) : (c.responseId & 0x7FFu);
    f.fd = frame.Flags & 0x04;
    f.brs = f.fd && (frame.Flags & 0x01);
    f.txDl = f.fd ? std::max(8, isotp::roundUpFrameLength(frame.DLC)) : 8;
    f.pad = frame.DLC >= 8;
    f.fill = c.fillByte;
    f.addrExt = c.addressExtension >= 0 && c.addressExtension <= 255 ? c.addressExtension : -1;
    return f;
}

void CanUdsEcu::onCanFrame(const CanChannel &, const CANFD_MSG &frame, int64_t endUs, uint32_t, uint32_t)
{
    if (!enabled.load() || frame.ID == 0xFFFFFFFFu || (frame.ID & 0x40000000u))
        return;
    std::lock_guard<std::mutex> g(m);
    const UdsEcuConfig &c = m_server.config();
    const bool ext = frame.ID & 0x80000000u;
    const uint32_t id = frame.ID & 0x1FFFFFFFu;
    if (ext != c.extendedIds)
        return;
    const uint32_t mask = ext ? 0x1FFFFFFFu : 0x7FFu;
    const bool physical = id == (c.physicalId & mask);
    const bool functional = id == (c.functionalId & mask);
    if (!physical && !functional)
        return;
    const isotp::Pci pci = isotp::parse(frame, c.addressExtension >= 0);
    const isotp::TxFormat fmt = replyFormat(frame);

    switch (pci.kind) {
    case isotp::Pci::Single:
        m_rx.active = false;
        processLocked(std::vector<uint8_t>(pci.data, pci.data + pci.dataLength), functional && !physical, fmt, endUs);
        break;
    case isotp::Pci::First: {
        m_rx = Rx();
        if (functional && !physical)
            break; // functional requests are single frames
        if (m_faults.silent || m_faults.noFlowControl)
            break;
        if (pci.length > kLargestRequest || m_faults.flowStatus == 2) {
            const CANFD_MSG fc = isotp::flowControl(fmt, 2, 0, 0);
            post(endUs + kFlowControlDelayUs, [fc](CanUdsEcu &me, int64_t at) { me.sendFrame(fc, at); });
            break;
        }
        m_rx.active = true;
        m_rx.expected = pci.length;
        m_rx.data.assign(pci.data, pci.data + std::min<uint32_t>(uint32_t(pci.dataLength), pci.length));
        m_rx.nextSn = 1;
        m_rx.blockLeft = c.blockSize;
        if (m_faults.flowStatus == 1) {
            // "Wait" flow control, again and again while the fault lasts.
            const CANFD_MSG fc = isotp::flowControl(fmt, 1, 0, 0);
            post(endUs + kFlowControlDelayUs, [fc](CanUdsEcu &me, int64_t at) { me.sendWait(fc, at, 20); });
            break;
        }
        const CANFD_MSG fc = isotp::flowControl(fmt, 0, c.blockSize, c.stMin);
        post(endUs + kFlowControlDelayUs, [fc](CanUdsEcu &me, int64_t at) { me.sendFrame(fc, at); });
        break;
    }
    case isotp::Pci::Consecutive: {
        if (!m_rx.active)
            break;
        if (pci.sn != m_rx.nextSn) {
            m_rx = Rx(); // a wrong sequence number ends the reception
            break;
        }
        const size_t take = std::min<size_t>(size_t(pci.dataLength), m_rx.expected - m_rx.data.size());
        m_rx.data.insert(m_rx.data.end(), pci.data, pci.data + take);
        m_rx.nextSn = (m_rx.nextSn + 1) & 0x0F;
        if (m_rx.data.size() >= m_rx.expected) {
            std::vector<uint8_t> request;
            request.swap(m_rx.data);
            m_rx = Rx();
            processLocked(request, false, fmt, endUs);
        } else if (c.blockSize > 0 && --m_rx.blockLeft == 0) {
            m_rx.blockLeft = c.blockSize;
            const CANFD_MSG fc = isotp::flowControl(fmt, 0, c.blockSize, c.stMin);
            post(endUs + kFlowControlDelayUs, [fc](CanUdsEcu &me, int64_t at) { me.sendFrame(fc, at); });
        }
        break;
    }
    case isotp::Pci::FlowControl: {
        if (!m_tx.active || !m_tx.waitingFc)
            break;
        if (pci.status == 0) {
            m_tx.waitingFc = false;
            m_tx.blockLeft = pci.blockSize;
            m_tx.gapUs = isotp::stMinUs(pci.stMin);
            const uint64_t token = m_tx.token;
            post(endUs + m_tx.gapUs, [token](CanUdsEcu &me, int64_t at) { me.sendNextConsecutive(token, at); });
        } else if (pci.status == 1) {
            const uint64_t token = m_tx.token = ++m_tokens;
            post(endUs + kFlowControlWaitUs, [token](CanUdsEcu &me, int64_t) { me.flowControlTimeout(token); });
        } else {
            m_tx.active = false;
            m_tx.token = ++m_tokens;
            startNextQueuedLocked(endUs);
        }
        break;
    }
    case isotp::Pci::Invalid:
        break;
    }
}

void CanUdsEcu::processLocked(const std::vector<uint8_t> &request, bool functional, const isotp::TxFormat &fmt,
                              int64_t endUs)
{
    const std::vector<UdsServer::Answer> answers =
        m_server.handle(request.data(), request.size(), functional, endUs);
    for (const UdsServer::Answer &a : answers) {
        std::vector<uint8_t> pdu = a.pdu;
        post(endUs + a.afterUs, [pdu, fmt](CanUdsEcu &me, int64_t at) { me.sendAnswer(pdu, fmt, at); });
    }
}

void CanUdsEcu::sendAnswer(std::vector<uint8_t> pdu, isotp::TxFormat fmt, int64_t at)
{
    CANFD_MSG first;
    {
        std::lock_guard<std::mutex> g(m);
        if (m_tx.active) {
            m_queue.push_back(Queued{std::move(pdu), fmt});
            return;
        }
        m_tx = Tx();
        m_tx.pdu = std::move(pdu);
        m_tx.format = fmt;
        m_tx.seg.reset(new isotp::Segmenter(m_tx.format, m_tx.pdu.data(), m_tx.pdu.size()));
        first = m_tx.seg->first();
        if (!m_tx.seg->single()) {
            m_tx.active = true;
            m_tx.waitingFc = true;
            m_tx.token = ++m_tokens;
            const uint64_t token = m_tx.token;
            post(at + kFlowControlWaitUs, [token](CanUdsEcu &me, int64_t) { me.flowControlTimeout(token); });
        }
    }
    sendFrame(first, at);
}

void CanUdsEcu::sendNextConsecutive(uint64_t token, int64_t at)
{
    CANFD_MSG frame;
    {
        std::lock_guard<std::mutex> g(m);
        if (!m_tx.active || m_tx.token != token || m_tx.waitingFc)
            return;
        if (m_faults.stallAtFrame > 0 && m_tx.seg->nextIndex() == m_faults.stallAtFrame) {
            m_tx.active = false;
            m_tx.token = ++m_tokens;
            startNextQueuedLocked(at);
            return;
        }
        if (m_faults.dropFrameAt > 0 && m_tx.seg->nextIndex() == m_faults.dropFrameAt && m_tx.seg->hasNext())
            m_tx.seg->skip();
        if (!m_tx.seg->hasNext()) {
            m_tx.active = false;
            startNextQueuedLocked(at);
            return;
        }
        if (m_faults.wrongSnAtFrame > 0 && m_tx.seg->nextIndex() == m_faults.wrongSnAtFrame)
            m_tx.seg->corruptNext();
        frame = m_tx.seg->next();
        if (!m_tx.seg->hasNext()) {
            m_tx.active = false;
            startNextQueuedLocked(at + 1);
        } else if (m_tx.blockLeft > 0 && --m_tx.blockLeft == 0) {
            m_tx.waitingFc = true;
            const uint64_t t = m_tx.token = ++m_tokens;
            post(at + kFlowControlWaitUs, [t](CanUdsEcu &me, int64_t) { me.flowControlTimeout(t); });
        } else {
            post(at + m_tx.gapUs, [token](CanUdsEcu &me, int64_t when) { me.sendNextConsecutive(token, when); });
        }
    }
    sendFrame(frame, at);
}

void CanUdsEcu::sendWait(const CANFD_MSG &fc, int64_t at, int left)
{
    {
        std::lock_guard<std::mutex> g(m);
        if (!m_rx.active || m_faults.flowStatus != 1 || left <= 0)
            return;
    }
    sendFrame(fc, at);
    post(at + kWaitIntervalUs, [fc, left](CanUdsEcu &me, int64_t when) { me.sendWait(fc, when, left - 1); });
}

void CanUdsEcu::flowControlTimeout(uint64_t token)
{
    std::lock_guard<std::mutex> g(m);
    if (!m_tx.active || m_tx.token != token || !m_tx.waitingFc)
        return;
    m_tx.active = false;
    m_tx.token = ++m_tokens;
    startNextQueuedLocked(sim().clock.nowUs());
}

void CanUdsEcu::startNextQueuedLocked(int64_t at)
{
    if (m_queue.empty())
        return;
    Queued q = std::move(m_queue.front());
    m_queue.pop_front();
    post(at, [q](CanUdsEcu &me, int64_t when) { me.sendAnswer(q.pdu, q.format, when); });
}

void CanUdsEcu::setConfig(const UdsEcuConfig &config)
{
    std::lock_guard<std::mutex> g(m);
    m_server.setConfig(config);
}

UdsEcuConfig CanUdsEcu::config()
{
    std::lock_guard<std::mutex> g(m);
    return m_server.config();
}

void CanUdsEcu::setFaults(const UdsEcuFaults &faults)
{
    std::lock_guard<std::mutex> g(m);
    m_faults = faults;
    m_server.setFaults(faults);
}

UdsEcuState CanUdsEcu::state()
{
    std::lock_guard<std::mutex> g(m);
    return m_server.state();
}

void CanUdsEcu::reset()
{
    std::lock_guard<std::mutex> g(m);
    m_server.reset();
    m_rx = Rx();
    m_tx.active = false;
    m_tx.token = ++m_tokens;
    m_queue.clear();
}

std::vector<uint8_t> CanUdsEcu::readMemory(uint32_t address, uint32_t length)
{
    std::lock_guard<std::mutex> g(m);
    return m_server.readMemory(address, length);
}

bool CanUdsEcu::writeMemory(uint32_t address, const std::vector<uint8_t> &data)
{
    std::lock_guard<std::mutex> g(m);
    return m_server.writeMemory(address, data.data(), data.size(), false);
}

void CanUdsEcu::eraseMemory()
{
    std::lock_guard<std::mutex> g(m);
    m_server.eraseAll();
}

std::shared_ptr<Node> makeUdsEcu(std::shared_ptr<CanChannel> anchor)
{
    auto n = std::make_shared<CanUdsEcu>(anchor);
    n->selfRef = n;
    std::lock_guard<std::mutex> g(anchor->m);
    anchor->listeners.push_back(std::weak_ptr<CanListener>(std::static_pointer_cast<CanListener>(n)));
    return n;
}

namespace {

// The CAN ECU or the LIN slave of that name (node_linuds.cpp).
std::shared_ptr<UdsHost> findEcu(const std::string &name)
{
    return findNode<UdsHost>(name);
}

} // namespace

} // namespace detail

using detail::findEcu;

bool setUdsEcuConfig(const std::string &node, const UdsEcuConfig &config)
{
    auto e = findEcu(node);
    if (e)
        e->setConfig(config);
    return bool(e);
}

bool udsEcuConfig(const std::string &node, UdsEcuConfig *config)
{
    auto e = findEcu(node);
    if (e && config)
        *config = e->config();
    return bool(e);
}

bool setUdsEcuFaults(const std::string &node, const UdsEcuFaults &faults)
{
    auto e = findEcu(node);
    if (e)
        e->setFaults(faults);
    return bool(e);
}

bool udsEcuState(const std::string &node, UdsEcuState *state)
{
    auto e = findEcu(node);
    if (e && state)
        *state = e->state();
    return bool(e);
}

bool resetUdsEcu(const std::string &node)
{
    auto e = findEcu(node);
    if (e)
        e->reset();
    return bool(e);
}

std::vector<uint8_t> udsEcuReadMemory(const std::string &node, uint32_t address, uint32_t length)
{
    auto e = findEcu(node);
    return e ? e->readMemory(address, length) : std::vector<uint8_t>();
}

bool udsEcuWriteMemory(const std::string &node, uint32_t address, const std::vector<uint8_t> &data)
{
    auto e = findEcu(node);
    return e && e->writeMemory(address, data);
}

bool udsEcuEraseMemory(const std::string &node)
{
    auto e = findEcu(node);
    if (e)
        e->eraseMemory();
    return bool(e);
}

} // namespace podsim
