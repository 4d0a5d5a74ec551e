// The simulated UDS ECU on a CAN bus: ISO-TP on both sides of its
// identifiers, the services of UdsServer, and the frame-level fault hooks
// (wrong sequence numbers, dropped or stalled consecutive frames, missing or
// refusing flow control).
//
// Frames reach it through its CanListener (under the bus's locks, so it only
// records and posts); everything it sends goes out from scheduler events,
// without its own lock held.
#ifndef PODLINK_NODE_UDS_H
#define PODLINK_NODE_UDS_H

#include "core.h"
#include "isotp.h"
#include "uds_server.h"

#include <deque>
#include <memory>
#include <mutex>

namespace podsim {
namespace detail {

class CanUdsEcu : public Node, public CanListener, public UdsHost
{
public:
    explicit CanUdsEcu(std::shared_ptr<CanChannel> anchor);

    void start(int64_t nowUs) override;
    void onCanFrame(const CanChannel &at, const CANFD_MSG &frame, int64_t endUs, uint32_t nbr, uint32_t dbr) override;

    // Control (podlink_sim_uds.h); each takes the node's lock.
    void setConfig(const UdsEcuConfig &config) override;
    UdsEcuConfig config() override;
    void setFaults(const UdsEcuFaults &faults) override;
    UdsEcuState state() override;
    void reset() override;
    std::vector<uint8_t> readMemory(uint32_t address, uint32_t length) override;
    bool writeMemory(uint32_t address, const std::vector<uint8_t> &data) override;
    void eraseMemory() override;

    std::shared_ptr<CanChannel> anchor;
    std::weak_ptr<CanUdsEcu> selfRef;

private:
    struct Rx
    {
        bool active = false;
        std::vector<uint8_t> data;
        uint32_t expected = 0;
        int nextSn = 1;
        int blockLeft = 0;
    };
    struct Tx
    {
        bool active = false;
        std::vector<uint8_t> pdu;
        isotp::TxFormat format;
        std::unique_ptr<isotp::Segmenter> seg;
        bool waitingFc = false;
        int blockLeft = 0; // consecutive frames until the next flow control; 0 = no limit
        int64_t gapUs = 0;
        uint64_t token = 0;
    };
    struct Queued
    {
        std::vector<uint8_t> pdu;
        isotp::TxFormat format;
    };

    // The format of answers to a request whose first frame was `frame`.
    isotp::TxFormat replyFormat(const CANFD_MSG &frame) const;
    void processLocked(const std::vector<uint8_t> &request, bool functional, const isotp::TxFormat &fmt, int64_t endUs);
    void post(int64_t due, std::function<void(CanUdsEcu &, int64_t)> fn);
    void sendFrame(const CANFD_MSG &frame, int64_t atUs);
    // Scheduler events.
    void sendAnswer(std::vector<uint8_t> pdu, isotp::TxFormat fmt, int64_t at);
    void sendNextConsecutive(uint64_t token, int64_t at);
    void flowControlTimeout(uint64_t token);
    void sendWait(const CANFD_MSG &fc, int64_t at, int left);
    void startNextQueuedLocked(int64_t at);

    std::mutex m;
    UdsServer m_server;
    UdsEcuFaults m_faults;
    Rx m_rx;
    Tx m_tx;
    std::deque<Queued> m_queue;
    uint64_t m_tokens = 0; // every transmission and every wait for flow control gets a new one
};

} // namespace detail
} // namespace podsim

#endif
