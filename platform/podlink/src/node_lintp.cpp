// The LIN transport node every diagnostic slave and chip builds on.
#include "node_lintp.h"

namespace podsim {
namespace detail {

LinTpNode::LinTpNode(std::shared_ptr<LinChannel> a, uint8_t nad, bool followsSupply)
    : anchor(std::move(a))
    , m_followsSupply(followsSupply)
{
    tp.setNad(nad);
}

void LinTpNode::onFrame(uint8_t id, const uint8_t *data, uint8_t length)
{
    // Without a time from the bus: the frame ends about one frame time from now.
    onFrameAt(id, data, length, sim().clock.nowUs() + linFrameUs(8, baud.load(), 13));
}

void LinTpNode::onFrameAt(uint8_t id, const uint8_t *data, uint8_t length, int64_t endUs)
{
    std::lock_guard<std::mutex> g(m);
    // Both sides of the comparison are six-bit identifiers: a configured id may carry its parity
    // bits, so 0x7D set as the response id still matches 0x3D in respond().
    if (!isPowered || id != (m_requestId & 0x3F))
        return;
    LinTpSlave::Request request;
    if (!tp.takeFrame(data, length, &request))
        return;
    // A new request cancels an answer that is still due or under way.
    tp.cancelAnswers();
    // The handler runs for functional requests too, so their effects and any step fault they use
    // up stay; only the answers are dropped below.
    std::vector<Reply> answers = handleRequest(request, endUs);
    if (request.functional)
        return; // functional requests are not answered on LIN
    for (auto &a : answers)
        tp.queue(std::move(a.pdu), endUs + a.afterUs);
}

bool LinTpNode::respond(uint8_t id, uint8_t *data, uint8_t *length, bool *enhanced, int64_t atUs)
{
    std::lock_guard<std::mutex> g(m);
    if (!isPowered || id != (m_responseId & 0x3F))
        return false;
    std::vector<uint8_t> finished;
    if (!tp.nextFrame(atUs, data, &finished))
        return false;
    *length = 8;
    *enhanced = false;
    // answerSent() runs after the last frame was handed out and still under m, so an override must
    // not call the locking setters such as setNad().
    if (!finished.empty())
        answerSent(finished, atUs);
    return true;
}

void LinTpNode::onSupply(bool on, int64_t atUs)
{
    if (!m_followsSupply)
        return;
    std::lock_guard<std::mutex> g(m);
    // A repeated report of the same level must not reset the transport again or move poweredAtUs.
    if (on == isPowered)
        return;
    isPowered = on;
    // The transport is reset before powerChanged(), so what an override sets in tp, such as its
    // NAD, is not undone.
    tp.reset();
    if (on)
        poweredAtUs = atUs;
    powerChanged(on, atUs);
}

void LinTpNode::setIds(uint8_t requestId, uint8_t responseId)
{
    std::lock_guard<std::mutex> g(m);
    m_requestId = requestId;
    m_responseId = responseId;
}

void LinTpNode::setNad(uint8_t nad)
{
    std::lock_guard<std::mutex> g(m);
    tp.setNad(nad);
}

uint8_t LinTpNode::nad()
{
    std::lock_guard<std::mutex> g(m);
    return tp.nad();
}

bool LinTpNode::powered()
{
    std::lock_guard<std::mutex> g(m);
    return isPowered;
}

void LinTpNode::failStep(int step, ChipFault fault, int count)
{
    std::lock_guard<std::mutex> g(m);
    if (fault == ChipFault::None || count == 0)
        m_faults.erase(step);
    else
        m_faults[step] = StepFault{fault, count};
}

void LinTpNode::clearStepFaults()
{
    std::lock_guard<std::mutex> g(m);
    m_faults.clear();
}

// Each call uses up one count, so ask once per answer and with m held. With count 2 the first two
// calls return the fault and the third returns None; a negative count is never used up.
ChipFault LinTpNode::stepFault(int step)
{
    auto it = m_faults.find(step);
    if (it == m_faults.end())
        return ChipFault::None;
    // The fault is copied first because the erase below invalidates the iterator.
    const ChipFault f = it->second.fault;
    if (it->second.count > 0 && --it->second.count == 0)
        m_faults.erase(it);
    return f;
}

std::vector<LinTpNode::Reply> LinTpNode::applyFault(ChipFault fault, uint8_t sid, std::vector<Reply> answer)
{
    switch (fault) {
    case ChipFault::None:
        return answer;
    case ChipFault::NoAnswer:
        return {};
    case ChipFault::Wrong:
        // A step without an answer gets one to spoil: for sid B4 the reply F4 00 goes out as AE 00
        // after 1000 us.
        if (answer.empty())
            answer.push_back(Reply{{uint8_t(sid + 0x40), 0x00}, 1000});
        for (auto &a : answer)
            if (!a.pdu.empty())
                a.pdu[0] = uint8_t(a.pdu[0] ^ 0x5A);
        return answer;
    case ChipFault::Negative: {
        const int64_t after = answer.empty() ? 1000 : answer.front().afterUs;
        return {Reply{{0x7F, sid, 0x22}, after}};
    }
    }
    return answer;
}

} // namespace detail
} // namespace podsim
