// Faults on a simulated LIN bus: rules armed by tests (podsim::injectLinFault)
// or by the "linFaults" scenario node, taken by the next matching frame.
#ifndef PODLINK_LIN_FAULTS_H
#define PODLINK_LIN_FAULTS_H

#include "podlink_sim.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace podsim {
namespace detail {

struct LinChannel;
class Node;

// Held by a LinBus and used under the bus's lock.
struct LinFaultQueue
{
    struct Rule
    {
        LinFault fault = LinFault::Checksum;
        int id = -1;    // -1: any identifier
        int count = 1;  // frames still to hit; -1 every frame
    };
    std::vector<Rule> rules;

    // The fault the next frame with this identifier carries, if any; a
    // rule's count goes down by one (a rule used up goes).
    bool take(uint8_t id, LinFault *fault)
    {
        for (size_t i = 0; i < rules.size(); ++i) {
            Rule &r = rules[i];
            if (r.id >= 0 && r.id != id)
                continue;
            *fault = r.fault;
            if (r.count > 0 && --r.count == 0)
                rules.erase(rules.begin() + long(i));
            return true;
        }
        return false;
    }
};

// The "linFaults" node: every 10 s of bus time it gives the next frame one
// fault, in turn a checksum error, a missing response, a wrong PID parity
// and a wake-up pulse.
std::shared_ptr<Node> makeLinFaults(std::shared_ptr<LinChannel> anchor);

// MsgType of a frame as slave channel `c` reports it: 3 when it answered, 4
// when its slave table knows the identifier, otherwise undirected: 9 with
// data, 7 without (also whenever the PID's parity is wrong).
uint8_t linSlaveMsgType(const LinChannel &c, uint8_t id, bool responded, uint8_t len, bool badParity);

} // namespace detail
} // namespace podsim

#endif // PODLINK_LIN_FAULTS_H
