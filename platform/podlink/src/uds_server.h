// The diagnostic services of the simulated ECU, apart from any transport:
// sessions, security access, data identifiers, routines, download into a
// memory image, reset and the fault hooks that shape the answers (pending,
// forced negative answers, answers for another service, silence). The CAN
// node (node_uds.cpp) carries the PDUs over ISO-TP; a LIN slave can carry
// the same ones over its own transport.
//
// Not thread-safe: the owning node serialises every call with its lock.
#ifndef PODLINK_UDS_SERVER_H
#define PODLINK_UDS_SERVER_H

#include "podlink_sim_uds.h"

#include <cstdint>
#include <map>
#include <vector>

namespace podsim {
namespace detail {

class UdsServer
{
public:
    struct Answer
    {
        std::vector<uint8_t> pdu;
        int64_t afterUs = 0; // when to send it, counted from the end of the request
    };

    UdsServer();

    void setConfig(const UdsEcuConfig &config) { m_config = config; }
    const UdsEcuConfig &config() const { return m_config; }
    void setFaults(const UdsEcuFaults &faults) { m_faults = faults; }
    const UdsEcuFaults &faults() const { return m_faults; }

    // One request PDU that arrived at nowUs (functional: on the functional
    // identifier). The answers to send, in time order; none for a suppressed
    // positive answer or a silent ECU.
    std::vector<Answer> handle(const uint8_t *request, size_t length, bool functional, int64_t nowUs);

    UdsEcuState state() const;
    // Default session, locked, no download, logs emptied; memory kept.
    void reset();

    std::vector<uint8_t> readMemory(uint32_t address, uint32_t length) const;
    bool writeMemory(uint32_t address, const uint8_t *data, size_t length, bool flashSemantics);
    void eraseAll();

private:
    using Bytes = std::vector<uint8_t>;

    Bytes dispatch(const uint8_t *req, size_t n, int64_t nowUs, int64_t *busyUs);
    Bytes sessionControl(const uint8_t *req, size_t n);
    Bytes ecuReset(const uint8_t *req, size_t n);
    Bytes securityAccess(const uint8_t *req, size_t n, int64_t nowUs);
    Bytes readDataById(const uint8_t *req, size_t n);
    Bytes writeDataById(const uint8_t *req, size_t n);
    Bytes routineControl(const uint8_t *req, size_t n, int64_t *busyUs);
    Bytes requestDownload(const uint8_t *req, size_t n);
    Bytes transferData(const uint8_t *req, size_t n);
    Bytes transferExit(const uint8_t *req, size_t n);
    Bytes readDtc(const uint8_t *req, size_t n);

    bool inRegion(uint32_t address, uint32_t length) const;
    bool readDid(uint16_t did, Bytes *out) const;
    void endSecurity();

    UdsEcuConfig m_config;
    UdsEcuFaults m_faults;

    int m_session = 1;
    int64_t m_lastRequestUs = 0;
    int m_unlockedLevel = 0;
    int m_seedLevel = 0; // level whose seed waits for its key
    Bytes m_lastSeed;
    int m_failedAttempts = 0;
    int64_t m_lockoutUntilUs = 0;
    uint32_t m_seedState = 0x2545F491u;

    bool m_downloading = false;
    uint32_t m_dlAddress = 0, m_dlSize = 0, m_dlReceived = 0;
    uint8_t m_dlCounter = 1;
    bool m_haveLastDownload = false;
    uint32_t m_lastDlAddress = 0, m_lastDlSize = 0;
    std::map<uint16_t, uint8_t> m_routineResults;

    Bytes m_vin;
    Bytes m_userData;
    bool m_dtcsCleared = false;
    int m_resets = 0;

    std::map<uint32_t, Bytes> m_pages; // 4 KiB pages; missing pages are erased

    std::vector<Bytes> m_requests, m_responses;
};

// A node that carries a UdsServer (the CAN ECU, the LIN slave): what the
// control API of podlink_sim_uds.h asks of it. Each call takes the node's lock.
class UdsHost
{
public:
    virtual ~UdsHost() = default;
    virtual void setConfig(const UdsEcuConfig &config) = 0;
    virtual UdsEcuConfig config() = 0;
    virtual void setFaults(const UdsEcuFaults &faults) = 0;
    virtual UdsEcuState state() = 0;
    virtual void reset() = 0;
    virtual std::vector<uint8_t> readMemory(uint32_t address, uint32_t length) = 0;
    virtual bool writeMemory(uint32_t address, const std::vector<uint8_t> &data) = 0;
    virtual void eraseMemory() = 0;
};

} // namespace detail
} // namespace podsim

#endif
