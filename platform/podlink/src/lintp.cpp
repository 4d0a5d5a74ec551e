#include "lintp.h"

#include <algorithm>
#include <cstring>

namespace podsim {
namespace detail {

bool LinTpSlave::takeFrame(const uint8_t *data, size_t length, Request *out)
{
    if (!data || length < 8)
        return false;
    const uint8_t nad = data[0];
    if (!forMe(nad))
        return false;
    const uint8_t pci = data[1];
    switch (pci >> 4) {
    case 0x0: {
        m_rx = Rx();
        const size_t n = pci & 0x0F;
        if (n < 1 || n > 6)
            return false;
        if (out) {
            out->pdu.assign(data + 2, data + 2 + n);
            out->nad = nad;
            out->functional = nad == 0x7E;
        }
        return true;
    }
    case 0x1: {
        m_rx = Rx();
        const size_t total = size_t(pci & 0x0F) << 8 | data[2];
        if (total < 7) // a first frame must announce more than a single frame holds
            return false;
        m_rx.active = true;
        m_rx.nad = nad;
        m_rx.expected = total;
        m_rx.nextSn = 1;
        m_rx.data.reserve(total);
        m_rx.data.assign(data + 3, data + 8);
        return false;
    }
    case 0x2: {
        if (!m_rx.active || nad != m_rx.nad)
            return false;
        if ((pci & 0x0F) != m_rx.nextSn) {
            m_rx = Rx(); // a lost frame: the request is dropped
            return false;
        }
        m_rx.nextSn = (m_rx.nextSn + 1) & 0x0F;
        const size_t take = std::min<size_t>(6, m_rx.expected - m_rx.data.size());
        m_rx.data.insert(m_rx.data.end(), data + 2, data + 2 + take);
        if (m_rx.data.size() < m_rx.expected)
            return false;
        if (out) {
            out->pdu = std::move(m_rx.data);
            out->nad = m_rx.nad;
            out->functional = m_rx.nad == 0x7E;
        }
        m_rx = Rx();
        return true;
    }
    default:
        return false;
    }
}

void LinTpSlave::queue(std::vector<uint8_t> pdu, int64_t dueUs)
{
    if (pdu.empty() || pdu.size() > kMaxPdu)
        return;
    if (m_queue.size() >= kMaxQueued)
        m_queue.pop_front();
    m_queue.push_back(Due{std::move(pdu), dueUs});
}

void LinTpSlave::cancelAnswers()
{
    m_queue.clear();
    m_tx = Tx();
}

bool LinTpSlave::nextFrame(int64_t atUs, uint8_t *data, std::vector<uint8_t> *finished)
{
    if (finished)
        finished->clear();
    if (!data)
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
    data[0] = m_nad;
    const size_t n = m_tx.pdu.size();
    bool last = false;
    if (m_tx.offset == 0 && n <= 6) {
        data[1] = uint8_t(n);
        std::memcpy(data + 2, m_tx.pdu.data(), n);
        last = true;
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
        last = m_tx.offset >= n;
    }
    if (last) {
        if (finished)
            *finished = std::move(m_tx.pdu);
        m_tx = Tx();
    }
    return true;
}

void LinTpSlave::reset()
{
    m_rx = Rx();
    m_tx = Tx();
    m_queue.clear();
}

} // namespace detail
} // namespace podsim
