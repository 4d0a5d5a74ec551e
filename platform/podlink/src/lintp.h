// The slave side of the LIN transport layer (ISO 17987-2), shared by every
// simulated node that speaks diagnostic frames: it gathers the master's
// request frames (identifier 0x3C: NAD, PCI, up to 6 data bytes) into whole
// request PDUs and cuts the node's answer PDUs into response frames for the
// master's headers (identifier 0x3D).
//
// A plain value type without locks or clocks of its own: the node that owns
// it guards it and gives it the bus times. Every input is bounded: frames
// shorter than 8 bytes, PCI values outside the protocol, lengths above
// kMaxPdu and consecutive frames out of sequence are dropped, never
// trusted. The fuzz target fuzz_lintp_slave compiles this file alone.
#ifndef PODLINK_LINTP_H
#define PODLINK_LINTP_H

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

namespace podsim {
namespace detail {

class LinTpSlave
{
public:
    static constexpr size_t kMaxPdu = 4095;   // bytes of a request or answer PDU (12-bit length)
    static constexpr size_t kMaxQueued = 1024; // answers waiting; beyond, the oldest is dropped

    struct Request
    {
        std::vector<uint8_t> pdu;
        uint8_t nad = 0;          // as addressed: the node's own, 0x7F broadcast or 0x7E functional
        bool functional = false;  // 0x7E: the node acts on it but never answers
    };

    // The node's address (the NAD its answers carry and its requests name).
    void setNad(uint8_t nad) { m_nad = nad; }
    uint8_t nad() const { return m_nad; }

    // One master request frame. True when it completes a request addressed
    // to this node (its own NAD, 0x7F or 0x7E), which then lands in *out.
    // A single or first frame for the node drops a request still being
    // gathered; a consecutive frame with the wrong sequence number drops it
    // too (the master starts again).
    bool takeFrame(const uint8_t *data, size_t length, Request *out);

    // An answer for the master's headers from dueUs on. Empty answers and
    // answers above kMaxPdu are dropped.
    void queue(std::vector<uint8_t> pdu, int64_t dueUs);
    // Forgets answers that are due or under way (a new request overrides them).
    void cancelAnswers();

    // A response header at atUs: when an answer is due, fills the 8 data
    // bytes of its next frame (padding 0xFF) and returns true. When that
    // frame was the answer's last, *finished (if given) receives the whole
    // answer PDU; otherwise it is left empty.
    bool nextFrame(int64_t atUs, uint8_t *data, std::vector<uint8_t> *finished = nullptr);

    // True while an answer is queued or partly sent.
    bool answering() const { return m_tx.active || !m_queue.empty(); }
    // Gathering a multi-frame request.
    bool gathering() const { return m_rx.active; }

    // Back to the state after construction (the NAD stays).
    void reset();

private:
    struct Rx
    {
        bool active = false;
        uint8_t nad = 0;
        size_t expected = 0;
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

    bool forMe(uint8_t nad) const { return nad == m_nad || nad == 0x7F || nad == 0x7E; }

    uint8_t m_nad = 0x01;
    Rx m_rx;
    Tx m_tx;
    std::deque<Due> m_queue;
};

} // namespace detail
} // namespace podsim

#endif // PODLINK_LINTP_H
