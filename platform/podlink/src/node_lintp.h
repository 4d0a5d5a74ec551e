// A simulated LIN node that speaks diagnostic frames: the LIN UDS slave and
// every chip with a LIN boot loader build on it. It hears the master's
// request frames, hands each whole request to the node (handleRequest),
// and answers the master's response headers with the frames of the answers
// the node returned, once they are due.
//
// Supply: a node that follows the bus's supply (the chips) is silent while
// it is off; switching it off resets it (powerChanged), switching it on
// records the time (poweredAtUs), from which a boot loader measures its
// boot window.
//
// Faults per step: a node names its steps by number and asks stepFault()
// what to do with the answer of a step: answer, stay silent, answer with a
// wrong or with a negative answer. podsim::ChipFault is the kind.
//
// Locking: the bus calls respond and onFrameAt with its own lock held,
// onSupply without; the node takes only its own lock `m`, and
// handleRequest, powerChanged and answerSent run with it held.
#ifndef PODLINK_NODE_LINTP_H
#define PODLINK_NODE_LINTP_H

#include "core.h"
#include "lintp.h"
#include "podlink_sim_chips.h"

#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace podsim {
namespace detail {

class LinTpNode : public LinNode
{
public:
    LinTpNode(std::shared_ptr<LinChannel> anchor, uint8_t nad, bool followsSupply);

    void start(int64_t) override {}
    bool respond(uint8_t id, uint8_t *data, uint8_t *length, bool *enhanced, int64_t atUs) override;
    void onFrame(uint8_t id, const uint8_t *data, uint8_t length) override;
    void onFrameAt(uint8_t id, const uint8_t *data, uint8_t length, int64_t endUs) override;
    void onSupply(bool on, int64_t atUs) override;

    // The frame identifiers and NAD the node uses.
    void setIds(uint8_t requestId, uint8_t responseId);
    void setNad(uint8_t nad);
    uint8_t nad();
    bool powered();
    // The next `count` answers of step `step` are replaced (count -1: every one).
    void failStep(int step, ChipFault fault, int count);
    void clearStepFaults();

    std::shared_ptr<LinChannel> anchor;

protected:
    struct Reply
    {
        std::vector<uint8_t> pdu;
        int64_t afterUs = 0; // after the end of the request's last frame
    };

    // A whole request addressed to the node (its NAD, broadcast or
    // functional); the answers to queue. m is held.
    virtual std::vector<Reply> handleRequest(const LinTpSlave::Request &request, int64_t endUs) = 0;
    // The supply went off (reset the node) or on. m is held.
    virtual void powerChanged(bool on, int64_t atUs)
    {
        (void)on;
        (void)atUs;
    }
    // The last frame of an answer went out at atUs (e.g. a bit-rate switch
    // takes effect now). m is held.
    virtual void answerSent(const std::vector<uint8_t> &pdu, int64_t atUs)
    {
        (void)pdu;
        (void)atUs;
    }

    // What happens to this answer of `step` (m held): None = as it is.
    ChipFault stepFault(int step);
    // Whether the chip does the step's work under this fault: a silent chip
    // did it and only its answer is lost; a wrong or negative answer means
    // it refused.
    static bool works(ChipFault f) { return f == ChipFault::None || f == ChipFault::NoAnswer; }
    // `answer` as the fault makes it: none, a wrong answer (first byte
    // changed) or a negative answer (7F sid 22) for the request `sid`.
    static std::vector<Reply> applyFault(ChipFault fault, uint8_t sid, std::vector<Reply> answer);

    std::mutex m;
    LinTpSlave tp;
    bool isPowered = true;
    int64_t poweredAtUs = 0;

private:
    struct StepFault
    {
        ChipFault fault = ChipFault::None;
        int count = 0;
    };

    const bool m_followsSupply;
    uint8_t m_requestId = 0x3C;
    uint8_t m_responseId = 0x3D;
    std::map<int, StepFault> m_faults;
};

} // namespace detail
} // namespace podsim

#endif // PODLINK_NODE_LINTP_H
